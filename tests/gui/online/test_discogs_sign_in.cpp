// The Discogs sign-in as the window runs it: requests in threads with the
// window alive, the browser and the code box, against a loopback server.

#include "tests/common/modal_answerer.h"
#include "tests/common/tag_panel_fixtures.h"
#include "tests/core/online/online_test_util.h"

#include "core/online/http_get.h"
#include "gui/editor/genres_editor.h"
#include "gui/online/discogs_sign_in.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace lytest;
using namespace lytest::tagpanel;

// Runs the Discogs OAuth sign-in the way the window does, against a loopback server with
// request-token, access-token and identity routes. TDiscogsSignInUi supplies the hooks, that is,
// the browser opener, the code box, the status line and the progress bar, and TDiscogsSignIn calls
// AuthorizeDiscogs through them. AuthorizeDiscogs returns only when the flow ends, yet the test's
// timers fire during it, so it keeps the event loop turning. The tests cover a full sign-in,
// abandoning it during a slow request, and a reply over the size limit.
TEST(DiscogsSignInWindow, BrowserCodeBoxAndTokens)
{
  App();
  TFakeServer server({Route(QStringLiteral("/oauth/request_token"), 200, QStringLiteral("oauth_token=R1&oauth_token_secret=S1")),
                      Route(QStringLiteral("/oauth/access_token"), 200, QStringLiteral("oauth_token=A1&oauth_token_secret=B1")),
                      Route(QStringLiteral("/oauth/identity"), 200, QStringLiteral("{\"username\": \"u\", \"resource_url\": \"r\"}"))});
  ASSERT_TRUE(server.Ok());
  QWidget window;
  auto* status = new QLabel(&window);
  auto* progress = new QProgressBar(&window);
  window.show();
  TDiscogsSignInUi ui(&window, {}, status, progress);
  QStringList opened;
  // The browser opener is replaced so no browser starts; it records the URL and reports success.
  ui.OpenUrl = [&](const QUrl& Url) {
    opened << Url.toString();
    return true;
  };
  // The real code box, the program's input box, answered as a user would.
  QString caption;
  QTimer typist;
  // The timer answers the program's real input box as a user would, typing the code and pressing
  // OK.
  QObject::connect(&typist, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<TGenreEnterForm*>(QApplication::activeModalWidget())) {
      caption = box->windowTitle();
      QTest::keyClicks(box->findChild<QLineEdit*>(QStringLiteral("EditInput")), QStringLiteral("CODE42"));
      QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("ButtonOk")), Qt::LeftButton);
    }
  });
  typist.start(20);
  TDiscogsService service;
  service.ApiBase = server.Base();
  service.WebBase = QStringLiteral("https://www.discogs.example");
  service.ConsumerKey = QStringLiteral("ck");
  service.ConsumerSecret = QStringLiteral("cs");
  TDiscogsSignIn signIn(service, ui.Hooks());
  QString token;
  QString secret;
  EXPECT_TRUE(signIn.AuthorizeDiscogs(token, secret));
  EXPECT_EQ(token, QStringLiteral("A1"));
  EXPECT_EQ(secret, QStringLiteral("B1"));
  EXPECT_EQ(caption, QStringLiteral("Discogs Autorization"));
  // The authorize URL is built from WebBase and the request token R1.
  EXPECT_EQ(opened, QStringList{QStringLiteral("https://www.discogs.example/oauth/authorize?oauth_token=R1")});
  // The second request, for the access token, carries the typed code as the verifier.
  EXPECT_TRUE(server.Targets()[1].contains(QStringLiteral("oauth_verifier=CODE42")));
  // The progress bar is hidden once the sign-in ends.
  EXPECT_FALSE(progress->isVisible());
}

TEST(DiscogsSignInWindow, ClosingDuringARequestEndsTheWait)
{
  App();
  // The request-token reply ends in a later chunk, so the request is still open when Abandon runs
  // at 300 ms.
  QJsonObject slow = Route(QStringLiteral("/oauth/request_token"), 200, QStringLiteral("oauth_token=R1"));
  slow[QStringLiteral("chunks")] = QJsonArray{QJsonArray{20, QStringLiteral("&oauth_token_secret=S1")}};
  TFakeServer server({slow});
  ASSERT_TRUE(server.Ok());
  auto window = std::make_unique<QWidget>();
  auto* ui = new TDiscogsSignInUi(window.get(), {});
  int asked = 0;
  // The code box must never be asked for, because the sign-in is abandoned before any request
  // token arrives.
  ui->AskVerifier = [&]() -> std::optional<QString> {
    ++asked;
    return QStringLiteral("x");
  };
  TDiscogsService service;
  service.ApiBase = server.Base();
  TDiscogsSignIn signIn(service, ui->Hooks());
  QTimer::singleShot(300, [&] { ui->Abandon(); });
  QString token; // not signed in: the sign-in starts with the request token
  QString secret;
  EXPECT_FALSE(signIn.AuthorizeDiscogs(token, secret));
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(token.isEmpty());
  // The window goes away only after the sign-in returns, and the wait then lets the request
  // threads finish within 15000 ms.
  window.reset();
  ASSERT_TRUE(WaitUntil([] { return LiveHttpRequestCount() == 0; }, 15000));
  for (int i = 0; i < 5; ++i)
    QApplication::processEvents();
}

// A sign-in reply past the 64 MiB a reply may have: the status line and the
// error box say so, not that no answer came.
TEST(DiscogsSignInWindow, AReplyTooLargeSaysSo)
{
  App();
  QJsonObject huge = Route(QStringLiteral("/oauth/request_token"), 200, QStringLiteral("oauth_token="));
  // The reply is filled to MaxBytes on top of "oauth_token=", which pushes it past the limit.
  huge[QStringLiteral("fill")] = double(THttpGetOptions().MaxBytes);
  TFakeServer server({huge});
  ASSERT_TRUE(server.Ok());
  QWidget window;
  auto* status = new QLabel(&window);
  window.show();
  TDiscogsSignInUi ui(&window, {}, status);
  // TModalAnswerer accepts each message box and records its text.
  TModalAnswerer answer(AcceptBox);
  TDiscogsService service;
  service.ApiBase = server.Base();
  service.ConsumerKey = QStringLiteral("ck");
  service.ConsumerSecret = QStringLiteral("cs");
  TDiscogsSignIn signIn(service, ui.Hooks());
  QString token; // not signed in: the sign-in starts with the request token
  QString secret;
  EXPECT_FALSE(signIn.AuthorizeDiscogs(token, secret));
  // The limit is 64 MiB, which is 67108864 bytes; the status line and the error box must both give
  // this size message.
  const QString tooLarge = QStringLiteral("The reply is larger than 67108864 bytes.");
  EXPECT_EQ(answer.Texts, QStringList{tooLarge});
  EXPECT_EQ(status->text(), tooLarge);
}
