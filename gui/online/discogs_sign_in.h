#pragma once
// The window side of the Discogs sign-in: each request runs in a request
// thread while a local event loop keeps the window alive; the authorisation
// page opens in the browser (https only); the code is asked in the program's
// input box; errors show in a message box. A window that closes during a
// request ends the wait at once, and the request ends on its own.

#include "core/online/discogs_auth.h"
#include "core/settings/main_options.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QLabel;
class QProgressBar;
class QWidget;

class TDiscogsSignInUi : public QObject {
  Q_OBJECT
public:
  // Owner: the window the requests and questions belong to; Status and
  // Progress may be nullptr.
  TDiscogsSignInUi(QWidget* Owner, const TProxySettings& Proxy, QLabel* Status = nullptr,
                   QProgressBar* Progress = nullptr);
  ~TDiscogsSignInUi() override;

  TDiscogsSignIn::THooks Hooks();
  // Ends a running wait (the window is closing); the reply is dropped.
  void Abandon();
  bool Waiting() const { return FWaiting; }

  // How addresses reach the browser (tests replace it).
  std::function<bool(const QUrl&)> OpenUrl;
  // How the code is asked (tests replace it); nullopt: cancelled.
  std::function<std::optional<QString>()> AskVerifier;

private:
  QByteArray Fetch(const QString& Url);
  QPointer<QWidget> FOwner;
  TProxySettings FProxy;
  QPointer<QLabel> FStatus;
  QPointer<QProgressBar> FProgress;
  bool FWaiting = false;
  bool FAbandoned = false;
  std::function<void()> FEndWait;
  QString FFetchError; // the last request's refusal (a reply too large), else empty
};
