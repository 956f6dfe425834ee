/*
 * The user-interface side of a Discogs sign-in: Hooks gives TDiscogsSignIn callbacks for fetching,
 * opening the browser, asking for the verification code and showing errors. Fetch runs a request
 * thread and waits in a local event loop, so the caller sees a blocking call while the window
 * keeps handling events. Abandon, also run by the destructor, sets a flag that turns every hook
 * into a no-op and ends a wait in progress. OpenUrl and AskVerifier are replaceable members whose
 * defaults are set in the constructor.
 */
#include "gui/online/discogs_sign_in.h"

#include "core/online/http_get.h"
#include "core/online/service_addresses.h"
#include "gui/common/message_box.h"
#include "gui/editor/genres_editor.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

TDiscogsSignInUi::TDiscogsSignInUi(QWidget* Owner, const TProxySettings& Proxy, QLabel* Status, QProgressBar* Progress)
    : QObject(Owner), FOwner(Owner), FProxy(Proxy), FStatus(Status), FProgress(Progress)
{
  OpenUrl = [](const QUrl& Url) { return QDesktopServices::openUrl(Url); };
  AskVerifier = [this]() -> std::optional<QString> {
    // The program's own input box (in the interface font chosen, centred on
    // the screen): an editor made only for it, never shown.
    QStringList standard, additional;
    TFormGenresEditor editor(FOwner, &standard, &additional);
    QString text;
    // Cancelling the input box gives nullopt, meaning no code was entered.
    if (!editor.ShowEnterWindow(tr("Discogs Autorization"), QString(), tr("Enter autorization code"), text))
      return std::nullopt;
    return text;
  };
}

TDiscogsSignInUi::~TDiscogsSignInUi() { Abandon(); }

void TDiscogsSignInUi::Abandon()
{
  FAbandoned = true;
  // FEndWait is set only while Fetch waits. Calling it quits that loop, so Fetch returns at once.
  if (FEndWait)
    FEndWait();
}

QByteArray TDiscogsSignInUi::Fetch(const QString& Url)
{
  if (FAbandoned)
    return QByteArray();
  auto* t = new TorvHttpGetStringTread(Url, FProxy, true);
  QPointer<TorvHttpGetStringTread> thread(t);
  if (FStatus)
    connect(t, &TorvHttpGetStringTread::DownloadStatus, FStatus.data(), &QLabel::setText);
  if (FProgress) {
    FProgress->setValue(0);
    FProgress->show();
    connect(t, &TorvHttpGetStringTread::DownloadProgress, FProgress.data(), &QProgressBar::setValue);
  }
  QByteArray reply;
  // Cleared for each fetch, so FetchError reports only the latest request. It is set only when the
  // reply is marked too large.
  FFetchError.clear();
  QEventLoop loop;
  connect(t, &TorvHttpGetStringTread::Loaded, &loop, [&](const TMyStrClass& R) {
    reply = R.Data;
    if (R.TooLarge)
      FFetchError = R.Error;
    loop.quit();
  });
  // The lambda captures the loop on Fetch's stack. FEndWait is reset as soon as exec returns, so
  // Abandon never reaches a loop that no longer exists.
  FEndWait = [&loop] { loop.quit(); };
  FWaiting = true;
  t->start();
  loop.exec();
  FWaiting = false;
  FEndWait = nullptr;
  if (thread) {
    // The wait ended early: the request ends by itself, nobody listens.
    disconnect(thread, nullptr, &loop, nullptr);
    if (FStatus)
      disconnect(thread, nullptr, FStatus.data(), nullptr);
    if (FProgress)
      disconnect(thread, nullptr, FProgress.data(), nullptr);
    thread->Terminate();
  }
  if (FProgress)
    FProgress->hide();
  // An abandoned fetch returns empty data even if a reply arrived before the wait ended.
  return FAbandoned ? QByteArray() : reply;
}

TDiscogsSignIn::THooks TDiscogsSignInUi::Hooks()
{
  TDiscogsSignIn::THooks h;
  h.Fetch = [this](const QString& Url) { return Fetch(Url); };
  h.OpenBrowser = [this](const QString& Url) {
    // Strict parsing plus IsWebAddress mean only addresses that function accepts are handed to
    // OpenUrl, and nothing is opened after Abandon.
    const QUrl url(Url, QUrl::StrictMode);
    if (!FAbandoned && IsWebAddress(url))
      OpenUrl(url);
  };
  h.AskVerifier = [this]() -> std::optional<QString> {
    if (FAbandoned)
      return std::nullopt;
    return AskVerifier();
  };
  h.FetchError = [this] { return FFetchError; };
  h.ShowError = [this](const QString& Text) {
    if (!FAbandoned)
      OrvlMessageDlg(Text, mtError, mbOK);
  };
  return h;
}
