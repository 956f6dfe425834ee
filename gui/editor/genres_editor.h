#pragma once
// The genre list editor (which standard genres the tag panel offers, and the
// user's own genres) and the program's input box (ShowEnterWindow), which the
// editor, the number tools and the online sign-in use.

#include <QDialog>
#include <QRect>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The bare form the input box and the auto-fill question are built on: in
// the main window's font, centred on the screen when it shows; Esc closes it.
class TGenreEnterForm : public QDialog {
  Q_OBJECT
public:
  explicit TGenreEnterForm(QWidget* Owner);

protected:
  void showEvent(QShowEvent* Event) override;
};

class TFormGenresEditor : public QDialog {
  Q_OBJECT
public:
  // StdGenresList, AdditionalGenresList: the main window's lists, changed on
  // OK; GenreCombo (may be nullptr): the tag panel's genre box, refilled on OK.
  TFormGenresEditor(QWidget* Owner, QStringList* StdGenresList, QStringList* AdditionalGenresList,
                    QComboBox* GenreCombo = nullptr);
  ~TFormGenresEditor() override; // stores the window's place

  // The input box: true and the text as typed when OK is pressed; false and
  // Input untouched on Cancel, Esc or closing.
  bool ShowEnterWindow(const QString& ACaption, const QString& AText, const QString& ALabelCaption, QString& Input);
  // The input box's window while it is shown (for tests and the keyboard).
  TGenreEnterForm* EnterForm() const { return FEnterForm; }

  QListWidget* ListBoxStandardGenres;
  QListWidget* ListBoxAdditionalGenres;
  QPushButton* ButtonSelectAll;
  QPushButton* ButtonSelectNone;
  QPushButton* ButtonAdd;
  QPushButton* ButtonDelete;
  QPushButton* ButtonOk;
  QPushButton* ButtonCancel;

  void ButtonAddClick();
  void ListBoxAdditionalGenresDblClick();
  void ButtonDeleteClick();
  void ButtonOkClick();

protected:
  void moveEvent(QMoveEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;

private:
  // The window's last known bounds, stored when it goes; empty while it has
  // none (never shown and nothing stored).
  QRect FFormRect;
  QStringList* FStd;
  QStringList* FAdditional;
  QComboBox* FGenreCombo;
  TGenreEnterForm* FEnterForm = nullptr;
};
