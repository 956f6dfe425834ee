#include "core/online/cddb_client.h"
#include "core/online/http_get.h"

#include "tests/core/online/online_test_util.h"

#include <gtest/gtest.h>

using namespace lytest;

TEST(CddbDiscId, DigitSum)
{
  EXPECT_EQ(CddbDigitSum(0), 0);
  EXPECT_EQ(CddbDigitSum(-12), 0);
  EXPECT_EQ(CddbDigitSum(2), 2);
  EXPECT_EQ(CddbDigitSum(152), 8);
  EXPECT_EQ(CddbDigitSum(9999), 36);
}

TEST(CddbDiscId, WorkedExamples)
{
  const TCddbDiscId d = ComputeCddbDiscId({60, 90, 120});
  EXPECT_EQ(d.IdText(), QStringLiteral("12010e03"));
  EXPECT_EQ(d.Offsets, (QList<qint64>{150, 4650, 11400}));
  EXPECT_EQ(d.TotalSeconds, 270);
  EXPECT_EQ(ComputeCddbDiscId({0}).IdText(), QStringLiteral("02000001"));
  const QString url = CddbQueryUrl(QStringLiteral(" gnudb.example "), d, QStringLiteral("user"),
                                   QStringLiteral("lyrano.example"), false);
  EXPECT_EQ(url, QStringLiteral("http://gnudb.example/~cddb/cddb.cgi?cmd=cddb+query+12010e03+3+150+4650+11400+270"
                                "&hello=user+lyrano.example+Lyrano+1.9.5&proto=5"));
}

// The disc id of the same track layout as libdiscid computes it.
TEST(CddbDiscId, AgreesWithLibdiscid)
{
  if (!HavePythonModule(QStringLiteral("libdiscid"))) {
    LYTEST_MISSING("python3-libdiscid missing");
  }
  const QList<QList<int>> layouts = {
      {60, 90, 120}, {1}, {300, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300},
      {1799, 1, 1200, 45, 0, 999}, {2400}, {187, 203, 241, 199, 176, 224, 265, 192, 210, 233, 185, 301, 178}};
  for (const QList<int>& layout : layouts) {
    const TCddbDiscId d = ComputeCddbDiscId(layout);
    QStringList offsets;
    for (qint64 o : d.Offsets)
      offsets << QString::number(o);
    const TRunResult r = RunPython(
        QStringLiteral("import sys, libdiscid\n"
                       "offsets = [int(x) for x in sys.argv[2].split(',')]\n"
                       "print(libdiscid.put(1, len(offsets), int(sys.argv[1]), offsets).freedb_id)\n"),
        {QString::number((d.TotalSeconds + 2) * 75), offsets.join(QLatin1Char(','))});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(d.IdText(), QString::fromLatin1(r.Out.trimmed())) << offsets.join(QLatin1Char(',')).toStdString();
  }
}

TEST(CddbUrls, HelloPartsAreEncodedAndServersChecked)
{
  const TCddbDiscId d = ComputeCddbDiscId({60});
  const QString url = CddbQueryUrl(QStringLiteral("host.example:8880"), d, QStringLiteral("me&you"),
                                   QStringLiteral("a+b.example"), true);
  EXPECT_TRUE(url.endsWith(QStringLiteral("&hello=me%26you+a%2Bb.example+Lyrano+1.9.5&proto=6"))) << url.toStdString();
  EXPECT_EQ(CddbSitesUrl(QStringLiteral("host.example"), QStringLiteral("u"), QStringLiteral("h")),
            QStringLiteral("http://host.example/~cddb/cddb.cgi?cmd=sites&hello=u+h+Lyrano+1.9.5&proto=5"));
  EXPECT_EQ(CddbReadUrl(QStringLiteral("host.example"), QStringLiteral("Artist / Album \r\nrock+12010e03"),
                        QStringLiteral("u"), QStringLiteral("h"), false),
            QStringLiteral("http://host.example/~cddb/cddb.cgi?cmd=cddb+read+rock+12010e03&hello=u+h+Lyrano+1.9.5&proto=5"));
  for (const char* bad : {"", "evil.example/x?", "a b", "host.example#", "user@host.example", "host:99999x"}) {
    SCOPED_TRACE(bad);
    EXPECT_TRUE(CddbQueryUrl(QString::fromLatin1(bad), d, {}, {}, false).isEmpty());
    EXPECT_TRUE(CddbSitesUrl(QString::fromLatin1(bad), {}, {}).isEmpty());
  }
  // A category or id from a reply cannot add request parameters.
  EXPECT_TRUE(CddbReadUrl(QStringLiteral("h.example"), QStringLiteral("t \r\nrock&cmd=x+12"), {}, {}, false)
                  .contains(QStringLiteral("rock%26cmd%3Dx+12")));
}

TEST(CddbReplies, QueryReplies)
{
  struct TCase {
    const char* Name;
    QString Reply;
    TCddbQueryResult::TKind Kind;
    QStringList Items;
    bool ReadAtOnce;
  } cases[] = {
      {"empty", QStringLiteral(" \r\n"), TCddbQueryResult::Empty, {}, false},
      {"exact", QStringLiteral("200 rock 12010e03 Artist / Album"), TCddbQueryResult::Matches,
       {QStringLiteral("Artist / Album \r\nrock+12010e03")}, true},
      {"one inexact", QStringLiteral("211 close matches found\r\nmisc 12010e03 Some / Disc\r\n.\r\n"),
       TCddbQueryResult::Matches, {QStringLiteral("Some / Disc \r\nmisc+12010e03")}, true},
      {"several, sorted", QStringLiteral("210 Found exact matches\r\nrock 1 Zed / Z\r\njazz 2 Abe / A\r\n.\r\n"),
       TCddbQueryResult::Matches, {QStringLiteral("Abe / A \r\njazz+2"), QStringLiteral("Zed / Z \r\nrock+1")}, false},
      {"no match", QStringLiteral("202 No match for disc ID 12010e03."), TCddbQueryResult::ServerMessage, {}, false},
      {"error", QStringLiteral("500 Command syntax error"), TCddbQueryResult::ServerMessage, {}, false},
      {"garbage", QStringLiteral("<html>oops</html>"), TCddbQueryResult::ServerMessage, {}, false},
      {"too short", QStringLiteral("2"), TCddbQueryResult::ServerMessage, {}, false},
      {"exact without id", QStringLiteral("200 rock"), TCddbQueryResult::ServerMessage, {}, false},
      {"list cut short", QStringLiteral("210 Found\r\nrock 1 A / B"), TCddbQueryResult::Matches,
       {QStringLiteral("A / B \r\nrock+1")}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TCddbQueryResult r = ParseCddbQueryReply(c.Reply);
    EXPECT_EQ(r.Kind, c.Kind);
    EXPECT_EQ(r.Items, c.Items);
    EXPECT_EQ(r.ReadAtOnce, c.ReadAtOnce);
    if (c.Kind == TCddbQueryResult::ServerMessage) {
      EXPECT_EQ(r.Message, TrimLow(c.Reply)); // shown as the server sent it
    }
  }
}

TEST(CddbReplies, XmcdEntries)
{
  const auto parse = [](const QStringList& Lines) { return ParseCddbReadReply(Lines.join(QStringLiteral("\r\n"))); };
  {
    SCOPED_TRACE("a full entry");
    const TCddbAlbum a = parse({"210 rock 12010e03 CD database entry follows", "# xmcd", "#", "DISCID=12010e03",
                                "DTITLE=Various / Best of", "DTITLE= Hits", "DYEAR= 1999 ", "DGENRE=Pop",
                                "TTITLE0=One", "TTITLE1= Two ", "TTITLE2=First part", "TTITLE2=, second part",
                                "EXTD=", "EXTT0=", "PLAYORDER=", "."});
    EXPECT_EQ(a.Artist, QStringLiteral("Various"));
    EXPECT_EQ(a.Album, QStringLiteral("Best of Hits"));
    EXPECT_EQ(a.Year, QStringLiteral("1999"));
    EXPECT_EQ(a.Genre, QStringLiteral("Pop"));
    EXPECT_EQ(a.Titles, (QStringList{"One", " Two ", "First part, second part"}));
  }
  {
    SCOPED_TRACE("keys in any order, repeated apart");
    const TCddbAlbum a = parse({"DYEAR=2001", "TTITLE0=A", "DTITLE=X", "TTITLE1=B", "TTITLE0=a", "DTITLE= / Y"});
    EXPECT_EQ(a.Artist, QStringLiteral("X"));
    EXPECT_EQ(a.Album, QStringLiteral("Y"));
    EXPECT_EQ(a.Year, QStringLiteral("2001"));
    EXPECT_EQ(a.Titles, (QStringList{"Aa", "B"}));
  }
  {
    SCOPED_TRACE("few lines are parsed too, not shown raw");
    const TCddbAlbum a = parse({"DTITLE=Solo", "TTITLE0=Only"});
    EXPECT_EQ(a.Artist, QStringLiteral("Solo"));
    EXPECT_EQ(a.Titles, QStringList{QStringLiteral("Only")});
  }
  {
    SCOPED_TRACE("not an entry");
    const TCddbAlbum a = parse({"401 rock 12010e03 No such CD entry in database."});
    EXPECT_TRUE(a.Titles.isEmpty());
    EXPECT_TRUE(a.Artist.isEmpty());
    EXPECT_TRUE(ParseCddbReadReply(QString()).Titles.isEmpty());
    EXPECT_TRUE(ParseCddbReadReply(QStringLiteral("D\r\nT\r\nDTITLE\r\n=\r\nTTITLE")).Titles.isEmpty());
  }
}

TEST(CddbReplies, DiscTitleSplits)
{
  struct TCase {
    const char* Line;
    const char* Artist;
    const char* Album;
  } cases[] = {
      {"DTITLE=Unknown", "Unknown", ""},
      {"DTITLE=Artist / Album", "Artist", "Album"},
      {"DTITLE=AC/DC / Back in Black", "AC/DC", "Back in Black"}, // " / " first
      {"DTITLE=A/B", "A", "B"},                                    // no character lost
      {"DTITLE=  A  /  B  ", "A", "B"},
      {"DTITLE=/", "", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    QString artist;
    QString album;
    SplitDiscTitle(QString::fromUtf8(c.Line), artist, album);
    EXPECT_EQ(artist, QString::fromUtf8(c.Artist));
    EXPECT_EQ(album, QString::fromUtf8(c.Album));
  }
}

TEST(CddbReplies, SitesReplies)
{
  const TCddbSitesResult r = ParseCddbSitesReply(QStringLiteral(
      "210 OK, site information follows (until terminating `.')\r\n"
      "gnudb.example http 80 /~cddb/cddb.cgi N000.00 W000.00 Somewhere\r\n"
      "gnudb.example cddbp 8880 - N000.00 W000.00 Somewhere\r\n"
      "other.example cddbp 8880 - N000.00 W000.00 Somewhere\r\n"
      "noblank\r\n"
      "bad/host http 80 /~cddb/cddb.cgi\r\n"
      "third.example http 80 /~cddb/cddb.cgi\r\n"
      ".\r\n"));
  EXPECT_FALSE(r.Error);
  EXPECT_EQ(r.Hosts, (QStringList{"gnudb.example", "third.example"}));
  const TCddbSitesResult e = ParseCddbSitesReply(QStringLiteral("500 Unrecognized command"));
  EXPECT_TRUE(e.Error);
  EXPECT_EQ(e.Message, QStringLiteral("500 Unrecognized command"));
  EXPECT_FALSE(ParseCddbSitesReply(QString()).Error);
}

TEST(CddbReplies, DecodingFollowsTheProtocolLevel)
{
  const QByteArray utf8 = QStringLiteral(" DTITLE=Bj\u00f6rk \r\n").toUtf8();
  EXPECT_EQ(DecodeCddbReply(utf8, true, true), QStringLiteral("DTITLE=Bj\u00f6rk"));
  EXPECT_EQ(DecodeCddbReply(QByteArray("DTITLE=Bj\xf6rk"), false, true), QStringLiteral("DTITLE=Bj\u00f6rk"));
  EXPECT_EQ(DecodeCddbReply(QByteArray(" x "), false, false), QStringLiteral(" x "));
}

// Query and read against a loopback server speaking the protocol's lines.
TEST(CddbClient, QueryAndReadAgainstAServer)
{
  const TCddbDiscId disc = ComputeCddbDiscId({60, 90, 120});
  TFakeServer server({
      Route(QStringLiteral("cmd=cddb+query+12010e03+3+150+4650+11400+270"), 200,
            QStringLiteral("211 close matches found\r\nrock 12010e03 The Band / Live\r\n.\r\n")),
      Route(QStringLiteral("cmd=cddb+read+rock+12010e03"), 200,
            QStringLiteral("210 rock 12010e03 CD database entry follows (until terminating `.')\r\n"
                           "# xmcd\r\nDISCID=12010e03\r\nDTITLE=The Band / Live\r\nDYEAR=1977\r\nDGENRE=Rock\r\n"
                           "TTITLE0=Intro\r\nTTITLE1=Song \u00e9t\u00e9\r\nTTITLE2=Outro\r\nEXTD=\r\n.\r\n")),
  });
  ASSERT_TRUE(server.Ok());
  std::atomic_bool stop{false};
  THttpGetOptions o;
  o.Url = CddbQueryUrl(server.HostPort(), disc, QStringLiteral("me"), QStringLiteral("lyrano.example"), true);
  const TMyStrClass q = HttpGet(o, stop);
  const TCddbQueryResult matches = ParseCddbQueryReply(DecodeCddbReply(q.Data, true, true));
  ASSERT_EQ(matches.Kind, TCddbQueryResult::Matches);
  ASSERT_TRUE(matches.ReadAtOnce);
  o.Url = CddbReadUrl(server.HostPort(), matches.Items[0], QStringLiteral("me"), QStringLiteral("lyrano.example"), true);
  const TCddbAlbum a = ParseCddbReadReply(DecodeCddbReply(HttpGet(o, stop).Data, true, true));
  EXPECT_EQ(a.Artist, QStringLiteral("The Band"));
  EXPECT_EQ(a.Album, QStringLiteral("Live"));
  EXPECT_EQ(a.Year, QStringLiteral("1977"));
  EXPECT_EQ(a.Titles, (QStringList{"Intro", QStringLiteral("Song \u00e9t\u00e9"), "Outro"}));
  const QStringList targets = server.Targets();
  ASSERT_EQ(targets.size(), 2);
  EXPECT_TRUE(targets[1].endsWith(QStringLiteral("&hello=me+lyrano.example+Lyrano+1.9.5&proto=6")));
}
