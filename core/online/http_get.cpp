/*
 * Fetches one address with libcurl into memory and runs that fetch on a QThread of its own.
 * HttpGet picks up to three tries (authenticating proxy, named or environment proxy, direct) and
 * merges their outcomes into one reply. RunTry configures one easy handle per try; WriteBody
 * collects the body and enforces the stop flag and the byte limit, and TransferInfo aborts on
 * stop. Each request thread sits in a mutex-guarded set from construction until its run or Deliver
 * ends, and StopAllHttpRequests and LiveHttpRequestCount read that set.
 */
#include "core/online/http_get.h"
#include "core/util/program_version.h"

#include "core/online/service_addresses.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QElapsedTimer>

#include <curl/curl.h>

#include <cmath>
#include <mutex>
#include <vector>

namespace {

// curl_global_init must run before the first easy handle exists; call_once keeps it to a single
// run even when several request threads start at the same moment, and HttpGet calls this at the
// start of every request.
void EnsureCurlGlobalInit()
{
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The environment's proxy variables that the transfer library reads by itself.
bool EnvironmentHasProxy()
{
  // A non-empty value in any of these means the Environment try may have gone through a proxy, so
  // HttpGet adds a Direct try after it.
  for (const char* name : {"http_proxy", "HTTPS_PROXY", "https_proxy", "ALL_PROXY", "all_proxy"})
    if (!qEnvironmentVariableIsEmpty(name))
      return true;
  return false;
}

// The kinds of try, in the order HttpGet queues them; RunTry sets the proxy options differently
// for each.
enum class TTryKind { AuthenticatingProxy, NamedProxy, Environment, Direct };

// State one try's two callbacks share through curl's user pointer; Stop and Callbacks are borrowed
// from the caller and are used only while RunTry runs.
struct TTransfer {
  CURL* Handle = nullptr;
  QByteArray Body;
  qint64 MaxBytes = 0;
  bool TooLarge = false;
  const std::atomic_bool* Stop = nullptr;
  const THttpGetCallbacks* Callbacks = nullptr;
};

// Returning less than Size*Count makes curl abort with a write error, so returning 0 serves both
// stop and limit; TooLarge tells them apart. Example: MaxBytes 100, Body 90, a 16-byte chunk gives
// 106 > 100, so the chunk is refused.
size_t WriteBody(char* Ptr, size_t Size, size_t Count, void* User)
{
  auto* t = static_cast<TTransfer*>(User);
  const size_t n = Size * Count;
  if (t->Stop->load())
    return 0;
  if (t->Body.size() + static_cast<qint64>(n) > t->MaxBytes) {
    t->TooLarge = true;
    return 0;
  }
  t->Body.append(Ptr, static_cast<qsizetype>(n));
  if (t->Callbacks->Progress) {
    // Stays -1 when the server sent no length; HttpProgressPercent then assumes 65536.
    curl_off_t length = -1;
    curl_easy_getinfo(t->Handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    t->Callbacks->Progress(HttpProgressPercent(t->Body.size(), length));
  }
  return n;
}

// curl calls this regularly during the transfer, also while no bytes arrive, so a stop is noticed
// on a stalled connection; a non-zero return aborts it.
int TransferInfo(void* User, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
  return static_cast<TTransfer*>(User)->Stop->load() ? 1 : 0;
}

struct TTryOutcome {
  bool HandleFailed = false; // the library could not even make a handle
  bool Opened = false;       // a server (or proxy) answered
  long Status = 0;
  bool Complete = false;     // the whole body arrived
  bool TooLarge = false;     // refused at MaxBytes
  QByteArray Body;
  QString Error;
};

TTryOutcome RunTry(const THttpGetOptions& O, TTryKind Kind, const std::atomic_bool& Stop, const THttpGetCallbacks& Callbacks)
{
  TTryOutcome r;
  CURL* h = curl_easy_init();
  if (!h) {
    r.HandleFailed = true;
    return r;
  }
  TTransfer t;
  t.Handle = h;
  t.MaxBytes = O.MaxBytes;
  t.Stop = &Stop;
  t.Callbacks = &Callbacks;
  // curl writes its failure text here; when it stays empty, curl_easy_strerror gives the text
  // instead.
  char error[CURL_ERROR_SIZE] = {0};

  const QByteArray url = O.Url.toUtf8();
  const QByteArray agent = HttpUserAgent(O.DiscogsFlag, O.ProductPageUrl).toUtf8();
  const QByteArray proxy = O.Proxy.ProxyServer.trimmed().toUtf8();
  const QByteArray user = O.Proxy.ProxyUser.toUtf8();
  const QByteArray password = O.Proxy.ProxyPassword.toUtf8();

  curl_easy_setopt(h, CURLOPT_URL, url.constData());
  // The protocol limits hold for the first request and for every redirect, of which at most 8 are
  // followed.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 8L);
  // Without NOSIGNAL, curl's timeouts rely on signals, which are not thread-safe in a program with
  // several request threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, agent.constData());
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(O.ConnectTimeoutSeconds));
  // Together with LOW_SPEED_TIME: under 1 byte per second for that many seconds aborts the
  // transfer.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(O.LowSpeedTimeSeconds));
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
  // Progress must be switched on or TransferInfo is never called.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, TransferInfo);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
  // Never an answer from a cache on the way.
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, "Cache-Control: no-cache");
  headers = curl_slist_append(headers, "Pragma: no-cache");
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);

  switch (Kind) {
  case TTryKind::AuthenticatingProxy:
    curl_easy_setopt(h, CURLOPT_PROXY, proxy.constData());
    curl_easy_setopt(h, CURLOPT_PROXYPORT, static_cast<long>(O.Proxy.ProxyPort));
    curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, user.constData());
    curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, password.constData());
    curl_easy_setopt(h, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
    break;
  case TTryKind::NamedProxy:
    curl_easy_setopt(h, CURLOPT_PROXY, proxy.constData());
    curl_easy_setopt(h, CURLOPT_PROXYPORT, static_cast<long>(O.Proxy.ProxyPort));
    break;
  case TTryKind::Environment:
    break; // the library reads the proxy variables itself
  case TTryKind::Direct:
    curl_easy_setopt(h, CURLOPT_PROXY, ""); // no proxy at all, the environment's neither
    break;
  }

  const CURLcode code = curl_easy_perform(h);
  // Stays 0 when no HTTP reply came at all; a proxy's own reply (such as 407) counts as an answer.
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &r.Status);
  r.Opened = r.Status > 0;
  r.Complete = code == CURLE_OK;
  // A stop also ends the transfer with an error, but it never sets t.TooLarge, so it is not
  // reported as too large.
  r.TooLarge = !r.Complete && t.TooLarge;
  // A partial body is dropped: only a complete transfer hands its bytes over.
  if (r.Complete)
    r.Body = std::move(t.Body);
  else if (r.TooLarge)
    r.Error = HttpTooLargeStatus(O.MaxBytes);
  else
    r.Error = QString::fromUtf8(error[0] ? error : curl_easy_strerror(code));
  curl_slist_free_all(headers);
  curl_easy_cleanup(h);
  return r;
}

// Function-local statics are built on first use, so the mutex and set exist before any thread
// constructor needs them.
QMutex& LiveMutex()
{
  static QMutex m;
  return m;
}

QSet<TorvHttpGetStringTread*>& LiveThreads()
{
  static QSet<TorvHttpGetStringTread*> s;
  return s;
}

} // namespace

// With DiscogsFlag, the program's own name and version followed by the product page; otherwise a
// fixed browser-like string.
QString HttpUserAgent(bool DiscogsFlag, const QString& ProductPageUrl)
{
  if (DiscogsFlag)
    return QStringLiteral("Lyrano " LYRANO_VERSION " +") + ProductPageUrl;
  return QStringLiteral("Internet Explorer 5.x");
}

// Examples: 32768 bytes with no length give 50; 1 of 3 gives 33; 100000 with no length gives 153,
// clamped to 100.
int HttpProgressPercent(qint64 Received, qint64 Expected)
{
  if (Expected <= 0)
    Expected = 65536;
  const double p = std::round(static_cast<double>(Received) * 100.0 / static_cast<double>(Expected));
  return p >= 100.0 ? 100 : static_cast<int>(p);
}

// The code only tells the call sites apart: 1 no handle, 2 a try got no answer, 3 an answer came
// without a body.
QString HttpErrorStatus(int Code)
{
  return QThread::tr("Cannot resolve host, error %1").arg(Code);
}

QString HttpTooLargeStatus(qint64 MaxBytes)
{
  // The explicit context files this text under the thread class, while the other texts use
  // QThread's context.
  return QCoreApplication::translate("TorvHttpGetStringTread", "The reply is larger than %1 bytes.").arg(MaxBytes);
}

QString HttpLoadedStatus(qint64 Bytes) { return QThread::tr("%1 bytes loaded.").arg(Bytes); }

TMyStrClass HttpGet(const THttpGetOptions& Options, const std::atomic_bool& Stop, const THttpGetCallbacks& Callbacks)
{
  EnsureCurlGlobalInit();
  TMyStrClass r;
  // After a stop, no status text reaches the caller.
  const auto status = [&](const QString& Text) {
    if (Callbacks.Status && !Stop.load())
      Callbacks.Status(Text);
  };

  // Examples: proxy needing credentials gives AuthenticatingProxy, NamedProxy, Direct; proxy
  // without credentials gives NamedProxy, Direct; no proxy but one in the environment gives
  // Environment, Direct; neither gives Environment alone.
  std::vector<TTryKind> tries;
  // A server name of only spaces counts as no proxy.
  const bool useProxy = Options.Proxy.UseProxy && !Options.Proxy.ProxyServer.trimmed().isEmpty();
  if (useProxy && Options.Proxy.AuthenticationRequired)
    tries.push_back(TTryKind::AuthenticatingProxy);
  tries.push_back(useProxy ? TTryKind::NamedProxy : TTryKind::Environment);
  // Without a proxy anywhere the environment's try already was a direct one.
  if (useProxy || EnvironmentHasProxy())
    tries.push_back(TTryKind::Direct);

  bool opened = false;
  bool tooLarge = false; // some try was refused at the size limit
  for (const TTryKind kind : tries) {
    if (Stop.load())
      break;
    TTryOutcome o = RunTry(Options, kind, Stop, Callbacks);
    // A handle that cannot be made ends all tries; the later ones would fail the same way.
    if (o.HandleFailed) {
      status(HttpErrorStatus(1));
      break;
    }
    // Error keeps the text of the latest failing try; it is cleared when a try delivers a body.
    if (!o.Error.isEmpty())
      r.Error = o.Error;
    tooLarge = tooLarge || o.TooLarge;
    // A silent authenticating try reports nothing, because the NamedProxy try that always follows
    // it uses the same server.
    if (!o.Opened) {
      if (kind != TTryKind::AuthenticatingProxy)
        status(HttpErrorStatus(2));
      continue;
    }
    // A proxy that refuses the credentials is asked again without them.
    if (kind == TTryKind::AuthenticatingProxy && o.Status == 407)
      continue;
    // An answer with an empty or incomplete body marks the request opened but goes on to the next
    // try; an error page with a body ends the loop like any other body.
    opened = true;
    if (o.Complete && !o.Body.isEmpty()) {
      r.Data = std::move(o.Body);
      r.HttpStatus = o.Status;
      r.Error.clear();
      break;
    }
  }

  // A stop seen after the loop drops even a body that has already arrived.
  if (Stop.load()) {
    r.Data.clear();
    r.HttpStatus = 0;
    r.Stopped = true;
    return r;
  }
  // When no try ever answered, no final status is sent beyond the per-try texts.
  if (!r.Data.isEmpty()) {
    status(HttpLoadedStatus(r.Data.size()));
  } else if (tooLarge) {
    // Bytes did come, too many of them: "no bytes came" would mislead.
    r.TooLarge = true;
    r.Error = HttpTooLargeStatus(Options.MaxBytes);
    status(r.Error);
  } else if (opened) {
    status(HttpErrorStatus(3));
  }
  return r;
}

// ---- the thread ----

TorvHttpGetStringTread::TorvHttpGetStringTread(const QString& AUrl, const TProxySettings& AProxySettings,
                                               bool ADiscogsFlag, QObject* Parent)
    : QThread(Parent)
{
  // Timeouts and MaxBytes keep THttpGetOptions' defaults unless Options() changes them before
  // start().
  FOptions.Url = AUrl;
  FOptions.Proxy = AProxySettings;
  FOptions.DiscogsFlag = ADiscogsFlag;
  FOptions.ProductPageUrl = ProductPageUrl();
  // finished comes from the worker; Deliver runs on the owner's thread, so
  // whether a handler is still attached is decided there.
  connect(this, &QThread::finished, this, &TorvHttpGetStringTread::Deliver, Qt::QueuedConnection);
  // Registration begins at construction, so a thread counts as live before start().
  QMutexLocker lock(&LiveMutex());
  LiveThreads().insert(this);
}

TorvHttpGetStringTread::~TorvHttpGetStringTread()
{
  // Stopping and waiting first keeps run() from touching members being destroyed; the removal
  // covers a thread that never ran, and removing twice is harmless.
  FStop = true;
  wait();
  QMutexLocker lock(&LiveMutex());
  LiveThreads().remove(this);
}

void TorvHttpGetStringTread::run()
{
  THttpGetCallbacks callbacks;
  // Both callbacks run on the worker thread; the signals reach receivers on other threads queued,
  // and nothing is emitted after Terminate.
  callbacks.Status = [this](const QString& Text) {
    if (!FStop)
      emit DownloadStatus(Text);
  };
  // A local captured by reference is valid here because HttpGet returns before run() does; only a
  // changed percentage is emitted.
  int lastPercent = -1;
  callbacks.Progress = [this, &lastPercent](int Percent) {
    if (!FStop && Percent != lastPercent) {
      lastPercent = Percent;
      emit DownloadProgress(Percent);
    }
  };
  // FReply is written on the worker; Deliver reads it only after finished, which is queued after
  // run() returns.
  FReply = HttpGet(FOptions, FStop, callbacks);
  // Removing here keeps StopAllHttpRequests from waiting on a thread whose transfer is over.
  QMutexLocker lock(&LiveMutex());
  LiveThreads().remove(this);
}

// Runs on the owner's thread and emits Loaded even for a stopped request (Reply.Stopped is set); a
// caller that disconnected receives nothing. deleteLater frees the object once control returns to
// the event loop.
void TorvHttpGetStringTread::Deliver()
{
  {
    QMutexLocker lock(&LiveMutex());
    LiveThreads().remove(this);
  }
  emit Loaded(FReply);
  deleteLater();
}

// The set is copied under the lock, and every thread is told to stop before any wait, so the
// transfers wind down in parallel. The waits share one deadline: with TimeoutMs 2000 and a first
// wait of 1500, the next waits at most 500, and later ones 0.
bool StopAllHttpRequests(int TimeoutMs)
{
  QList<TorvHttpGetStringTread*> live;
  {
    QMutexLocker lock(&LiveMutex());
    live = LiveThreads().values();
  }
  for (TorvHttpGetStringTread* t : live)
    t->Terminate();
  QElapsedTimer timer;
  timer.start();
  bool allEnded = true;
  for (TorvHttpGetStringTread* t : live) {
    const qint64 left = qMax<qint64>(0, TimeoutMs - timer.elapsed());
    if (!t->wait(QDeadlineTimer(left)))
      allEnded = false;
  }
  return allEnded;
}

int LiveHttpRequestCount()
{
  QMutexLocker lock(&LiveMutex());
  return static_cast<int>(LiveThreads().size());
}

// Compiled here rather than in the library's one moc object, so a program
// that uses only other parts of the library does not link what this needs.
#include "moc_http_get.cpp"
