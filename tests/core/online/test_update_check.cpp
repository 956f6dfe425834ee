/*
 * Tests the parsing of the version file, the timing of the automatic update check, and
 * TUpdateChecker fetching from a loopback server. ParseVersionReply is checked directly on raw
 * bytes. The checker tests set a version file address, start one check and wait for the Finished
 * signal carrying a TUpdateCheckReply.
 */
#include "core/online/update_check.h"

#include "tests/core/online/online_test_util.h"

#include <gtest/gtest.h>

using namespace lytest;

TEST(UpdateCheck, VersionFiles)
{
  // The source address matters: a download address is only accepted on its host, as the another
  // host case shows.
  const QString source = QStringLiteral("https://lyrano.example/LyranoVersion.txt");
  struct TCase {
    const char* Name;
    QByteArray Reply;
    bool Betas;
    bool Answered;
    bool Newer;
    const char* Address;
  } cases[] = {
      {"newer release", "Lyrano\r\n391402\r\n0\r\nhttps://lyrano.example/rel.exe\r\nhttps://lyrano.example/beta.exe", false, true, true,
       "https://lyrano.example/rel.exe"},
      {"same release", "Lyrano\n391401\n0\nhttps://lyrano.example/a\nhttps://lyrano.example/b", false, true, false, ""},
      {"beta, betas off", "Lyrano\n391401\n391402\nhttps://lyrano.example/a\nhttps://lyrano.example/b", false, true, false, ""},
      {"beta, betas on", "Lyrano\n391401\n391402\nhttps://lyrano.example/a\n https://lyrano.example/b ", true, true, true,
       "https://lyrano.example/b"},
      {"name in lower case", "lyrano\n391402\n0\nhttps://lyrano.example/a\nhttps://lyrano.example/b", false, true, false, ""},
      {"six lines", "Lyrano\n391402\n0\nhttps://lyrano.example/a\nhttps://lyrano.example/b\nmore", false, true, false, ""},
      {"four lines", "Lyrano\n391402\n0\nhttps://lyrano.example/a", false, true, false, ""},
      {"blank lines around", "\r\n\r\n Lyrano\r\n391500\r\n0\r\nhttp://lyrano.example/a\r\nx\r\n\r\n", false, true, true,
       "http://lyrano.example/a"},
      {"not a number", "Lyrano\nsoon\n0\nhttps://lyrano.example/a\nb", false, true, false, ""},
      {"another host", "Lyrano\n391402\n0\nhttps://evil.example/a\nb", false, true, false, ""},
      {"not a web address", "Lyrano\n391402\n0\nfile:///bin/sh\nb", false, true, false, ""},
      {"a command", "Lyrano\n391402\n0\nsh -c reboot\nb", false, true, false, ""},
      {"empty", " \r\n ", false, false, false, ""},
      {"garbage", "\x89PNG\r\n\x1a\n\0\0", false, true, false, ""},
  };
  // A reply has five non-blank lines: the name Lyrano in exact case, the release number, the beta
  // number with 0 for none, the release address and the beta address. Lines are trimmed and blank
  // lines around them dropped, but four or six lines are rejected. 391402 counts as newer and
  // 391401 does not, and the beta address is offered only with betas on. Blank text leaves
  // Answered false, while other text, even binary, counts as an answer.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TUpdateCheckReply r = ParseVersionReply(c.Reply, c.Betas, source);
    EXPECT_EQ(r.Answered, c.Answered);
    EXPECT_EQ(r.NewerFound, c.Newer);
    EXPECT_EQ(r.Address, QString::fromLatin1(c.Address));
  }
}

TEST(UpdateCheck, AutomaticCheckIsDueAfterFiveDays)
{
  // The arguments are whether checks are on, the day of the last check and today. A check is due
  // once 5 or more days have passed, so 44995 is due and 44996 is not.
  EXPECT_TRUE(AutoUpdateCheckDue(true, 0, 45000));
  EXPECT_FALSE(AutoUpdateCheckDue(true, 45000 - 4, 45000));
  EXPECT_TRUE(AutoUpdateCheckDue(true, 45000 - 5, 45000));
  // With checks turned off, the same last day of 0 is not due.
  EXPECT_FALSE(AutoUpdateCheckDue(false, 0, 45000));
}

TEST(UpdateCheck, AgainstALoopbackServer)
{
  // The checker runs asynchronously through Qt signals and needs an application object for that.
  EnsureCoreApplication();
  TFakeServer server({Route(QStringLiteral("/new/LyranoVersion.txt"), 200,
                            QStringLiteral("Lyrano\r\n391999\r\n0\r\nhttp://127.0.0.1/get\r\nhttp://127.0.0.1/beta")),
                      Route(QStringLiteral("/same/LyranoVersion.txt"), 200,
                            QStringLiteral("Lyrano\r\n391401\r\n391401\r\nhttp://127.0.0.1/get\r\nhttp://127.0.0.1/beta")),
                      Route(QStringLiteral("/bad/LyranoVersion.txt"), 200, QStringLiteral("<html>Not found</html>")),
                      Route(QStringLiteral("/gone/LyranoVersion.txt"), 404, QStringLiteral("Lyrano\n391999\n0\nhttp://127.0.0.1/x\ny"))});
  ASSERT_TRUE(server.Ok());
  struct TCase {
    const char* Path;
    bool Answered;
    bool Newer;
  } cases[] = {{"/new", true, true}, {"/same", true, false}, {"/bad", true, false}, {"/gone", false, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path);
    TUpdateChecker checker;
    checker.SetVersionFileUrl(server.Base() + QLatin1String(c.Path) + QStringLiteral("/LyranoVersion.txt"));
    std::optional<TUpdateCheckReply> reply;
    QObject::connect(&checker, &TUpdateChecker::Finished, [&](const TUpdateCheckReply& r) { reply = r; });
    // Start returns true once a request is under way.
    ASSERT_TRUE(checker.Start({}, false));
    EXPECT_FALSE(checker.Start({}, false)); // one at a time
    // The reply arrives through Finished, and after that Running must be false.
    ASSERT_TRUE(WaitUntil([&] { return reply.has_value(); }));
    EXPECT_FALSE(checker.Running());
    // The 404 leaves Answered false even though its body is a valid version file, while the HTML
    // page counts as an answer with nothing newer.
    EXPECT_EQ(reply->Answered, c.Answered);
    EXPECT_EQ(reply->NewerFound, c.Newer);
    if (c.Newer) {
      EXPECT_EQ(reply->Address, QStringLiteral("http://127.0.0.1/get"));
    }
  }
}

TEST(UpdateCheck, NothingHappensWithoutAnAddress)
{
  EnsureCoreApplication();
  TUpdateChecker checker;
  // An empty address makes the checker unavailable and Start refuses; a file address is refused
  // too, and the live request count shows that neither case reached the network.
  checker.SetVersionFileUrl(QString());
  EXPECT_FALSE(checker.Available());
  EXPECT_FALSE(checker.Start({}, false));
  checker.SetVersionFileUrl(QStringLiteral("file:///etc/hostname"));
  EXPECT_FALSE(checker.Start({}, false));
  EXPECT_EQ(LiveHttpRequestCount(), 0);
}
