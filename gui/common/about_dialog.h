#pragma once
// The About box: product name, version, copyright, the interface language and
// its translator, the web page and contact address as links, a legal notice,
// and a credits panel shown in place of the left part on demand.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// "Lyrano" and the version: the caption of the About box and of the notices the user
// may silence.
QString ProgramNameAndVersion();

class TFormAbout : public QDialog {
  Q_OBJECT
public:
  // AboutActionCaption: the caption the Acknowledgments button shows while
  // the credits are visible (the main window's About command).
  explicit TFormAbout(QWidget* Owner = nullptr, const QString& AboutActionCaption = QString());

  QLabel* Image;
  QLabel* LabelTR;
  QLabel* LabelVersion;
  QLabel* LabelCopyright;
  QLabel* LabelLanguage;
  QLabel* LabelTranslatedBy;
  QLabel* LabelTranslatedMail;
  QLabel* LabelDownload;
  QLabel* LabelUrl;
  QLabel* LabelContact;
  QLabel* LabelContactMail;
  QLabel* LabelWarning;
  QPushButton* ButtonOk;
  QPushButton* ButtonAcknowlegements;
  QWidget* Panel;
  QLabel* LabelAcknowlegements;
  QPlainTextEdit* MemoAcknowlegements;

  void ButtonAcknowlegementsClick();
  // The address a link label opens (its hint).
  static QString LinkTarget(const QLabel* Label);

  // The program's own texts.
  static QString WebPage();
  static QString ContactMail();
  static QString CompanyName();

protected:
  void showEvent(QShowEvent* Event) override;

private:
  void FormShow();
  void FitContents();
  QString FAboutActionCaption;
  QString FAcknowlegementsCaption;
};

// The translator named in the About box and the address it mails to: a
// translation supplies both by translating "Enter Your Name Here!" and
// "Enter Your E-MAIL here"; untranslated, the maker stands in.
struct TTranslatorCredit {
  QString Name;
  QString MailTo; // "mailto:..."
};
TTranslatorCredit TranslatorCredit(const QString& TranslatedName, const QString& TranslatedMail);
