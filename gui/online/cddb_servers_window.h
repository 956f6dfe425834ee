#pragma once
// "Load Freedb Servers List": asks the CDDB server in the options for the
// servers it knows and fills the options' server box with them (lower-cased,
// then the built-in servers it lacks). The request runs in a request thread;
// closing the window drops it.

#include "core/online/http_get.h"
#include "core/settings/main_options.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

class TFormFreedbGetServers : public QDialog {
  Q_OBJECT
public:
  // ServerBox: the options' server box, filled on success.
  TFormFreedbGetServers(QWidget* Owner, QComboBox* ServerBox, const QString& Email1, const QString& Email2,
                        const TProxySettings& Proxy);
  ~TFormFreedbGetServers() override;

  void Button1Click(); // "&Get"
  bool RequestRunning() const { return !FHttpGetTread.isNull(); }
  // How errors are shown (tests); empty: the program's message box.
  std::function<void(const QString&)> ShowError;

  QPushButton* Button1;
  QPushButton* ButtonCancel;
  QLabel* ImageDone;
  QLabel* StatusText;
  QProgressBar* ProgressBar;

private:
  void ServersListLoaded(const TMyStrClass& Reply);
  void StopRequest();
  void Error(const QString& Text);
  QPointer<QComboBox> FServerBox;
  QString FEmail1, FEmail2;
  TProxySettings FProxy;
  QPointer<TorvHttpGetStringTread> FHttpGetTread;
};
