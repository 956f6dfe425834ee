#pragma once
// "Load Freedb Servers List": fetches the list of CDDB servers (the sites
// command) from the server named in the options dialog and puts the offered
// servers into the options dialog's server box. The request runs in its own
// thread; the window can be closed at any time and then drops the reply.

#include "core/online/http_get.h"
#include "core/settings/main_options.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TFormFreedbGetServers : public QDialog {
  Q_OBJECT
public:
  // ServerBox: the options dialog's server box (its text names the server
  // asked, its items receive the list); Email1, Email2: the options dialog's
  // e-mail edits; Options: the main window's fields (e-mail parts checked,
  // proxy used).
  TFormFreedbGetServers(QWidget* Owner, QComboBox* ServerBox, QLineEdit* Email1, QLineEdit* Email2,
                        const TMainFormOptions& Options);
  ~TFormFreedbGetServers() override;

  void Button1Click();
  bool RequestRunning() const { return !FHttpGetTread.isNull(); }

  QPushButton* ButtonGet;
  QPushButton* ButtonCancel;
  QLabel* ImageDone;
  QLabel* StatusText;
  QProgressBar* ProgressBar;

private:
  void ServersListLoaded(const TMyStrClass& Reply);
  void StopRequest();

  QPointer<QComboBox> FServerBox;
  QPointer<QLineEdit> FEmail1;
  QPointer<QLineEdit> FEmail2;
  const TMainFormOptions& FOptions;
  QPointer<TorvHttpGetStringTread> FHttpGetTread;
};

// The message shown while an e-mail part is missing.
QString FreedbEmailMissingText();
