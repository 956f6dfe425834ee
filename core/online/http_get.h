#pragma once
// One HTTP GET of one address into a byte buffer, in a worker thread of its
// own: the CDDB requests, the web searches, the Discogs sign-in, covers and
// the update check all go through here. The transfer itself (HttpGet) is a
// plain blocking function so tests can call it directly; the thread wraps it,
// reports status and progress as signals and hands the reply over on the
// thread the request was made on.
//
// Only http and https are spoken (redirects included). A request tries, in
// order: the proxy with its credentials (when it needs them), the proxy
// without them or the environment's proxy, then a direct connection; the
// first try that brings a body, whatever its status, gives the reply. A
// stopped request skips the remaining tries.

#include "core/settings/main_options.h"

#include <QByteArray>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

// The reply buffer handed to the caller: empty means nothing arrived.
struct TMyStrClass {
  QByteArray Data;
  long HttpStatus = 0;  // of the try that gave the reply; 0 when none
  bool Stopped = false; // the caller asked the request to stop
  QString Error;        // the transfer library's text of the last failure
  bool TooLarge = false; // the reply passed THttpGetOptions::MaxBytes and was dropped; Error says so
  int DataSize() const { return static_cast<int>(Data.size()); }
};

// How one request is made.
struct THttpGetOptions {
  QString Url;
  TProxySettings Proxy;
  bool DiscogsFlag = false;   // the program's own agent; otherwise a plain browser agent
  QString ProductPageUrl;     // named in the program's own agent
  int ConnectTimeoutSeconds = 20;
  int LowSpeedTimeSeconds = 30; // a transfer slower than 1 byte/s for this long ends
  qint64 MaxBytes = 64 * 1024 * 1024; // a longer reply is refused, not kept
};

// "Lyrano 3.9.14 +" and the product page, or "Internet Explorer 5.x".
QString HttpUserAgent(bool DiscogsFlag, const QString& ProductPageUrl);

// Progress in percent of the expected length: Content-Length, or 65536 when
// the server gives none (or gives 0); clamped to 100.
int HttpProgressPercent(qint64 Received, qint64 Expected);

// The status texts shown while a request runs.
QString HttpErrorStatus(int Code); // "Cannot resolve host, error %d"
QString HttpTooLargeStatus(qint64 MaxBytes); // "The reply is larger than %1 bytes."
QString HttpLoadedStatus(qint64 Bytes); // "%d bytes loaded."

struct THttpGetCallbacks {
  std::function<void(const QString&)> Status;
  std::function<void(int Percent)> Progress;
};

// Runs the request on the calling thread. Stop may be set from any thread:
// the transfer ends at once and nothing is kept.
TMyStrClass HttpGet(const THttpGetOptions& Options, const std::atomic_bool& Stop,
                    const THttpGetCallbacks& Callbacks = {});

// The request thread. The caller connects Loaded (its reply handler) and
// calls start(); the thread deletes itself after Loaded has been delivered on
// the caller's thread. A caller that goes away first disconnects its handler
// and calls Terminate: the thread then ends on its own, its reply dropped.
class TorvHttpGetStringTread : public QThread {
  Q_OBJECT
public:
  TorvHttpGetStringTread(const QString& AUrl, const TProxySettings& AProxySettings, bool ADiscogsFlag,
                         QObject* Parent = nullptr);
  ~TorvHttpGetStringTread() override;

  // May be changed until start().
  THttpGetOptions& Options() { return FOptions; }

  // Asks the transfer to stop (any thread).
  void Terminate() { FStop = true; }
  bool Terminated() const { return FStop; }

signals:
  void DownloadStatus(const QString& Text);
  void DownloadProgress(int Percent);
  // On the thread that owns this object, after the transfer has ended.
  void Loaded(const TMyStrClass& Reply);

protected:
  void run() override;

private:
  void Deliver();
  THttpGetOptions FOptions;
  std::atomic_bool FStop{false};
  TMyStrClass FReply;
};

// The requests still running. At shutdown the program stops them all and
// waits for them, at most TimeoutMs in all; returns true when none is left.
bool StopAllHttpRequests(int TimeoutMs);
int LiveHttpRequestCount();
