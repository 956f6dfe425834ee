#include "core/online/http_get.h"

#include "tests/core/online/online_test_util.h"

#include <QElapsedTimer>
#include <QPointer>

#include <gtest/gtest.h>

using namespace lytest;

namespace {

// The environment's proxy variables would send loopback requests elsewhere.
void ClearProxyEnvironment()
{
  for (const char* n : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
    qunsetenv(n);
}

struct TRun {
  TMyStrClass Reply;
  QStringList Status;
  QList<int> Progress;
};

TRun Fetch(const QString& Url, const TProxySettings& Proxy = {}, bool Discogs = false, int LowSpeedSeconds = 30,
           qint64 MaxBytes = THttpGetOptions().MaxBytes)
{
  ClearProxyEnvironment();
  TRun r;
  THttpGetOptions o;
  o.Url = Url;
  o.Proxy = Proxy;
  o.DiscogsFlag = Discogs;
  o.ProductPageUrl = QStringLiteral("https://lyrano.example/");
  o.ConnectTimeoutSeconds = 5;
  o.LowSpeedTimeSeconds = LowSpeedSeconds;
  o.MaxBytes = MaxBytes;
  std::atomic_bool stop{false};
  THttpGetCallbacks cb;
  cb.Status = [&](const QString& S) { r.Status << S; };
  cb.Progress = [&](int P) { r.Progress << P; };
  r.Reply = HttpGet(o, stop, cb);
  return r;
}

} // namespace

TEST(HttpGet, ProgressIsShareOfTheAnnouncedLength)
{
  EXPECT_EQ(HttpProgressPercent(50, 200), 25);
  EXPECT_EQ(HttpProgressPercent(1, 3), 33);
  EXPECT_EQ(HttpProgressPercent(2, 3), 67);
  EXPECT_EQ(HttpProgressPercent(32768, -1), 50);  // no Content-Length: 65536
  EXPECT_EQ(HttpProgressPercent(100000, -1), 100); // past the mark: clamped
  EXPECT_EQ(HttpProgressPercent(10, 0), 0);        // Content-Length 0 and still bytes: no division by 0
  EXPECT_EQ(HttpProgressPercent(70000, 0), 100);
}

TEST(HttpGet, AgentsAndStatusTexts)
{
  EXPECT_EQ(HttpUserAgent(false, QStringLiteral("https://x.example/")), QStringLiteral("Internet Explorer 5.x"));
  EXPECT_EQ(HttpUserAgent(true, QStringLiteral("https://x.example/")), QStringLiteral("Lyrano 3.9.14 +https://x.example/"));
  EXPECT_EQ(HttpErrorStatus(3), QStringLiteral("Cannot resolve host, error 3"));
  EXPECT_EQ(HttpLoadedStatus(12), QStringLiteral("12 bytes loaded."));
}

TEST(HttpGet, RepliesOfALoopbackServer)
{
  QJsonObject noLength = Route(QStringLiteral("/nolength"), 200, QStringLiteral("streamed body"));
  noLength[QStringLiteral("no_length")] = true;
  QJsonObject redirect = Route(QStringLiteral("/moved"), 302, QString());
  redirect[QStringLiteral("headers")] = QJsonObject{{QStringLiteral("Location"), QStringLiteral("/ok")}};
  QJsonObject toFile = Route(QStringLiteral("/tofile"), 302, QStringLiteral("x"));
  toFile[QStringLiteral("headers")] = QJsonObject{{QStringLiteral("Location"), QStringLiteral("file:///etc/passwd")}};
  QJsonObject toFtp = Route(QStringLiteral("/toftp"), 301, QStringLiteral("x"));
  toFtp[QStringLiteral("headers")] = QJsonObject{{QStringLiteral("Location"), QStringLiteral("ftp://127.0.0.1/x")}};
  TFakeServer server({Route(QStringLiteral("/ok"), 200, QStringLiteral("hello")),
                      Route(QStringLiteral("/missing"), 404, QStringLiteral("not here")),
                      Route(QStringLiteral("/empty"), 200, QString()), noLength, redirect, toFile, toFtp});
  ASSERT_TRUE(server.Ok());

  struct TCase {
    const char* Path;
    QByteArray Data;
    long Status;
    QString LastStatus;
  } cases[] = {
      {"/ok", "hello", 200, QStringLiteral("5 bytes loaded.")},
      {"/missing", "not here", 404, QStringLiteral("8 bytes loaded.")}, // the body counts, whatever the status
      {"/empty", "", 0, QStringLiteral("Cannot resolve host, error 3")}, // Content-Length 0
      {"/nolength", "streamed body", 200, QStringLiteral("13 bytes loaded.")},
      {"/moved", "hello", 200, QStringLiteral("5 bytes loaded.")},
      {"/tofile", "", 0, QStringLiteral("Cannot resolve host, error 3")}, // leaves http(s): refused
      {"/toftp", "", 0, QStringLiteral("Cannot resolve host, error 3")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path);
    const TRun r = Fetch(server.Base() + QLatin1String(c.Path));
    EXPECT_EQ(r.Reply.Data, c.Data);
    EXPECT_EQ(r.Reply.HttpStatus, c.Status);
    ASSERT_FALSE(r.Status.isEmpty());
    EXPECT_EQ(r.Status.last(), c.LastStatus);
    if (!c.Data.isEmpty()) {
      EXPECT_EQ(r.Progress.last(), QLatin1String(c.Path) == QLatin1String("/nolength") ? 0 : 100);
    }
  }
  // The redirect to a file was never followed: only http(s) requests came.
  for (const QString& t : server.Targets())
    EXPECT_TRUE(t.startsWith(QLatin1Char('/'))) << t.toStdString();
}

TEST(HttpGet, OnlyWebAddressesAreFetched)
{
  for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/", "gopher://127.0.0.1/", "/etc/hostname"}) {
    SCOPED_TRACE(url);
    const TRun r = Fetch(QString::fromLatin1(url));
    EXPECT_TRUE(r.Reply.Data.isEmpty());
    EXPECT_FALSE(r.Reply.Error.isEmpty());
  }
}

TEST(HttpGet, NobodyListeningGivesNoReply)
{
  const TRun r = Fetch(QStringLiteral("http://127.0.0.1:%1/x").arg(ClosedLoopbackPort()));
  EXPECT_TRUE(r.Reply.Data.isEmpty());
  ASSERT_FALSE(r.Status.isEmpty());
  EXPECT_EQ(r.Status.last(), QStringLiteral("Cannot resolve host, error 2"));
}

TEST(HttpGet, AStalledServerHitsTheLowSpeedLimit)
{
  QJsonObject slow = Route(QStringLiteral("/slow"), 200, QStringLiteral("first part "));
  slow[QStringLiteral("chunks")] = QJsonArray{QJsonArray{20, QStringLiteral("too late")}};
  TFakeServer server({slow});
  ASSERT_TRUE(server.Ok());
  QElapsedTimer timer;
  timer.start();
  const TRun r = Fetch(server.Base() + QStringLiteral("/slow"), {}, false, 1);
  EXPECT_LT(timer.elapsed(), 15000); // ended by the limit, not by the server
  // A reply cut short is no reply.
  EXPECT_TRUE(r.Reply.Data.isEmpty());
  EXPECT_FALSE(r.Reply.Error.isEmpty());
  EXPECT_EQ(r.Status.last(), QStringLiteral("Cannot resolve host, error 3"));
}

// A reply past the size limit is dropped and says why, in its status and its
// error, whether the server announced its length or not; one at the limit is
// kept. Through a proxy that sends too much, the direct try that cannot
// connect does not hide the reason either.
TEST(HttpGet, AReplyPastTheLimitSaysSo)
{
  QJsonObject exact = Route(QStringLiteral("/exact"), 200, QStringLiteral("ab"));
  exact[QStringLiteral("fill")] = 998;
  QJsonObject over = Route(QStringLiteral("/over"), 200, QStringLiteral("ab"));
  over[QStringLiteral("fill")] = 999;
  QJsonObject unannounced = over;
  unannounced[QStringLiteral("match")] = QStringLiteral("/unannounced");
  unannounced[QStringLiteral("no_length")] = true;
  QJsonObject viaProxy = over;
  viaProxy[QStringLiteral("match")] = QStringLiteral("http://origin.invalid/");
  TFakeServer server({exact, over, unannounced, viaProxy});
  ASSERT_TRUE(server.Ok());
  const QString tooLarge = QStringLiteral("The reply is larger than 1000 bytes.");
  EXPECT_EQ(HttpTooLargeStatus(1000), tooLarge);
  const TProxySettings proxy{true, QStringLiteral("127.0.0.1"), server.Port(), false, QString(), QString()};
  struct TCase {
    const char* Name;
    QString Url;
    TProxySettings Proxy;
    bool Kept;
  } cases[] = {
      {"at the limit", server.Base() + QStringLiteral("/exact"), {}, true},
      {"one byte over", server.Base() + QStringLiteral("/over"), {}, false},
      {"over, no length announced", server.Base() + QStringLiteral("/unannounced"), {}, false},
      {"over through a proxy", QStringLiteral("http://origin.invalid/x"), proxy, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRun r = Fetch(c.Url, c.Proxy, false, 30, 1000);
    ASSERT_FALSE(r.Status.isEmpty());
    if (c.Kept) {
      EXPECT_EQ(r.Reply.Data.size(), 1000);
      EXPECT_FALSE(r.Reply.TooLarge);
      EXPECT_EQ(r.Status.last(), QStringLiteral("1000 bytes loaded."));
      continue;
    }
    EXPECT_TRUE(r.Reply.Data.isEmpty());
    EXPECT_EQ(r.Reply.HttpStatus, 0);
    EXPECT_TRUE(r.Reply.TooLarge);
    EXPECT_EQ(r.Reply.Error, tooLarge);
    EXPECT_EQ(r.Status.last(), tooLarge);
  }
}

TEST(HttpGet, TheAgentFollowsTheDiscogsFlag)
{
  TFakeServer server({Route(QStringLiteral("/"), 200, QStringLiteral("x"))});
  ASSERT_TRUE(server.Ok());
  Fetch(server.Base() + QStringLiteral("/a"), {}, false);
  Fetch(server.Base() + QStringLiteral("/b"), {}, true);
  const QList<QJsonObject> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2);
  EXPECT_EQ(requests[0][QStringLiteral("headers")][QStringLiteral("User-Agent")].toString(), QStringLiteral("Internet Explorer 5.x"));
  EXPECT_EQ(requests[1][QStringLiteral("headers")][QStringLiteral("User-Agent")].toString(),
            QStringLiteral("Lyrano 3.9.14 +https://lyrano.example/"));
}

// The proxy chain: the proxy with its credentials, the proxy without them,
// then a direct connection; the loopback server plays proxy and origin.
TEST(HttpGet, ProxyChain)
{
  {
    SCOPED_TRACE("the proxy takes the credentials");
    QJsonObject viaProxy = Route(QStringLiteral("http://origin.invalid/"), 200, QStringLiteral("via proxy"));
    viaProxy[QStringLiteral("proxy_auth")] = QStringLiteral("anna:s3cret");
    TFakeServer proxy({viaProxy});
    ASSERT_TRUE(proxy.Ok());
    TProxySettings p{true, QStringLiteral(" 127.0.0.1 "), proxy.Port(), true, QStringLiteral("anna"), QStringLiteral("s3cret")};
    const TRun r = Fetch(QStringLiteral("http://origin.invalid/page"), p);
    EXPECT_EQ(r.Reply.Data, QByteArray("via proxy"));
    ASSERT_EQ(proxy.Requests().size(), 1);
    EXPECT_EQ(proxy.Requests()[0][QStringLiteral("target")].toString(), QStringLiteral("http://origin.invalid/page"));
  }
  {
    SCOPED_TRACE("the proxy refuses the credentials: asked again without them, its answer counts");
    QJsonObject refusing = Route(QStringLiteral("http://origin.invalid/"), 200, QStringLiteral("never"));
    refusing[QStringLiteral("proxy_auth")] = QStringLiteral("someone:else");
    TFakeServer proxy({refusing});
    ASSERT_TRUE(proxy.Ok());
    TProxySettings p{true, QStringLiteral("127.0.0.1"), proxy.Port(), true, QStringLiteral("anna"), QStringLiteral("wrong")};
    const TRun r = Fetch(QStringLiteral("http://origin.invalid/page"), p);
    EXPECT_EQ(r.Reply.Data, QByteArray("proxy says no"));
    EXPECT_EQ(r.Reply.HttpStatus, 407);
    const QList<QJsonObject> requests = proxy.Requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[0][QStringLiteral("headers")].toObject().contains(QStringLiteral("Proxy-Authorization")));
    EXPECT_FALSE(requests[1][QStringLiteral("headers")].toObject().contains(QStringLiteral("Proxy-Authorization")));
  }
  {
    SCOPED_TRACE("no proxy answers: a direct connection");
    TFakeServer origin({Route(QStringLiteral("/page"), 200, QStringLiteral("direct"))});
    ASSERT_TRUE(origin.Ok());
    TProxySettings p{true, QStringLiteral("127.0.0.1"), ClosedLoopbackPort(), true, QStringLiteral("anna"), QStringLiteral("pw")};
    const TRun r = Fetch(origin.Base() + QStringLiteral("/page"), p);
    EXPECT_EQ(r.Reply.Data, QByteArray("direct"));
    EXPECT_EQ(origin.Targets(), QStringList{QStringLiteral("/page")});
  }
}

TEST(HttpGetThread, DeliversOnTheOwnersThreadAndFreesItself)
{
  EnsureCoreApplication();
  ClearProxyEnvironment();
  TFakeServer server({Route(QStringLiteral("/ok"), 200, QStringLiteral("thread body"))});
  ASSERT_TRUE(server.Ok());
  auto* t = new TorvHttpGetStringTread(server.Base() + QStringLiteral("/ok"), {}, false);
  QPointer<TorvHttpGetStringTread> alive(t);
  bool loaded = false;
  QByteArray data;
  QStringList status;
  QObject::connect(t, &TorvHttpGetStringTread::DownloadStatus, [&](const QString& s) { status << s; });
  QObject::connect(t, &TorvHttpGetStringTread::Loaded, [&](const TMyStrClass& r) {
    EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    loaded = true;
    data = r.Data;
  });
  t->start();
  ASSERT_TRUE(WaitUntil([&] { return loaded && !alive; }));
  EXPECT_EQ(data, QByteArray("thread body"));
  EXPECT_EQ(status.last(), QStringLiteral("11 bytes loaded."));
  EXPECT_EQ(LiveHttpRequestCount(), 0);
}

TEST(HttpGetThread, StopMidTransfer)
{
  EnsureCoreApplication();
  ClearProxyEnvironment();
  QJsonObject slow = Route(QStringLiteral("/slow"), 200, QStringLiteral("first part"));
  slow[QStringLiteral("chunks")] = QJsonArray{QJsonArray{20, QStringLiteral("rest")}};
  TFakeServer server({slow});
  ASSERT_TRUE(server.Ok());

  {
    SCOPED_TRACE("the caller stops and keeps listening: an empty, stopped reply");
    auto* t = new TorvHttpGetStringTread(server.Base() + QStringLiteral("/slow"), {}, false);
    bool progressed = false;
    bool loaded = false;
    TMyStrClass reply;
    QObject::connect(t, &TorvHttpGetStringTread::DownloadProgress, [&](int) { progressed = true; });
    QObject::connect(t, &TorvHttpGetStringTread::Loaded, [&](const TMyStrClass& r) {
      loaded = true;
      reply = r;
    });
    t->start();
    ASSERT_TRUE(WaitUntil([&] { return progressed; }));
    QElapsedTimer timer;
    timer.start();
    t->Terminate();
    ASSERT_TRUE(WaitUntil([&] { return loaded; }));
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_TRUE(reply.Stopped);
    EXPECT_TRUE(reply.Data.isEmpty());
  }
  {
    SCOPED_TRACE("the caller goes away: nothing reaches it, the thread ends by itself");
    auto* t = new TorvHttpGetStringTread(server.Base() + QStringLiteral("/slow"), {}, false);
    QPointer<TorvHttpGetStringTread> alive(t);
    auto* caller = new QObject;
    bool reached = false;
    QObject::connect(t, &TorvHttpGetStringTread::Loaded, caller, [&] { reached = true; });
    t->start();
    QThread::msleep(200);
    QObject::disconnect(t, nullptr, caller, nullptr);
    t->Terminate();
    delete caller;
    ASSERT_TRUE(WaitUntil([&] { return !alive; }));
    EXPECT_FALSE(reached);
  }
}

TEST(HttpGetThread, ShutdownStopsEveryLiveRequest)
{
  EnsureCoreApplication();
  ClearProxyEnvironment();
  QJsonObject slow = Route(QStringLiteral("/slow"), 200, QStringLiteral("a"));
  slow[QStringLiteral("chunks")] = QJsonArray{QJsonArray{30, QStringLiteral("b")}};
  TFakeServer server({slow});
  ASSERT_TRUE(server.Ok());
  QList<QPointer<TorvHttpGetStringTread>> threads;
  for (int i = 0; i < 3; ++i) {
    auto* t = new TorvHttpGetStringTread(server.Base() + QStringLiteral("/slow"), {}, false);
    threads << t;
    t->start();
  }
  QThread::msleep(300);
  EXPECT_EQ(LiveHttpRequestCount(), 3);
  QElapsedTimer timer;
  timer.start();
  EXPECT_TRUE(StopAllHttpRequests(8000));
  EXPECT_LT(timer.elapsed(), 8000);
  for (const auto& t : threads)
    if (t) {
      EXPECT_TRUE(t->isFinished());
    }
  ASSERT_TRUE(WaitUntil([&] { return LiveHttpRequestCount() == 0; }));
  WaitUntil([&] { return std::none_of(threads.begin(), threads.end(), [](const auto& t) { return !t.isNull(); }); });
}
