// The player layer against a fake MPRIS player on a private session bus that
// the test starts (dbus-daemon): finding the player and following it as it
// comes and goes, every command reaching it, adding through TrackList,
// playing through OpenUri where the player has no track list (and no add
// there), Close as Quit, and no bus at all.

#include "tests/common/fake_mpris.h"
#include "tests/common/test_app.h"

#include "platform/mpris_player.h"
#include "platform/running_players.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutexLocker>

#include <gtest/gtest.h>

#include <memory>

using namespace lytest;

namespace {

// Each test gets its own bus from TPrivateSessionBus and a client connection to it named
// "lyrano-client". Fakes register on the same bus through the stored Address.
class MprisPlayer : public ::testing::Test {
protected:
  void SetUp() override
  {
    lytest::App();
    if (!lytest::HaveProgram(QStringLiteral("dbus-daemon"))) {
      LYTEST_MISSING("dbus-daemon is missing");
    }
    Bus = std::make_unique<TPrivateSessionBus>();
    Address = Bus->Address;
    ASSERT_FALSE(Address.isEmpty());
    Client = QDBusConnection::connectToBus(Address, QStringLiteral("lyrano-client"));
    ASSERT_TRUE(Client.isConnected());
  }
  void TearDown() override
  {
    // The named connection is dropped before the bus object is released, and under the same name
    // SetUp gave it.
    QDBusConnection::disconnectFromBus(QStringLiteral("lyrano-client"));
    Bus.reset();
  }
  std::unique_ptr<TPrivateSessionBus> Bus;
  QString Address;
  // Built with an empty name, Client holds a connection that is not connected until SetUp assigns
  // the real one.
  QDBusConnection Client{QString()};
};

TEST_F(MprisPlayer, FollowsThePlayerAndEveryCommandReachesIt)
{
  // The player is made before any fake exists, so it has to notice the player's later arrival on
  // the bus rather than find it at construction.
  TMprisPlayer player(Client);
  EXPECT_FALSE(player.IsWinampRunning());
  EXPECT_EQ(player.SendWinampCommand(WINAMP_BUTTON2), TPlayerResult::NoPlayer);

  {
    // Unlike the plain fake with both flags false in a later test, this one answers every command,
    // including clearing and Quit.
    TFakeMprisService fake(Address, QStringLiteral("org.mpris.MediaPlayer2.fake"), true, true);
    ASSERT_TRUE(fake.Registered);
    // The pause lets the bus deliver the name change to the player before it is asked.
    PumpEvents(200); // NameOwnerChanged
    EXPECT_TRUE(player.IsWinampRunning());
    EXPECT_EQ(player.FindWinampWindow(), QStringLiteral("org.mpris.MediaPlayer2.fake"));

    const struct {
      int Command;
      const char* Call;
    } table[] = {{WINAMP_BUTTON1, "Previous"}, {WINAMP_BUTTON2, "Play"},   {WINAMP_BUTTON3, "Pause"},
                 {WINAMP_BUTTON4, "Stop"},     {WINAMP_BUTTON5, "Next"},   {WINAMP_FILE_QUIT, "Quit"}};
    // Each command maps to exactly one MPRIS call. Log.Take returns the calls and empties the log,
    // so each check sees only the call just made.
    for (const auto& c : table) {
      EXPECT_EQ(player.SendWinampCommand(c.Command), TPlayerResult::Done) << c.Call;
      EXPECT_EQ(fake.Log.Take(), QStringList{QString::fromLatin1(c.Call)});
    }
    EXPECT_TRUE(player.WinampPressKey(WinampKeyPlay));
    EXPECT_EQ(fake.Log.Take(), QStringList{QStringLiteral("Play")});
    // 'Q' is not a known key, so the press fails and nothing is sent.
    EXPECT_FALSE(player.WinampPressKey('Q'));
    EXPECT_TRUE(fake.Log.Take().isEmpty());
  }
  // The fake left scope above, so its name leaves the bus; pumping lets the player see that it is
  // gone.
  PumpEvents(200);
  EXPECT_FALSE(player.IsWinampRunning());
}

TEST_F(MprisPlayer, TrackListClearsAndEnqueuesInOrder)
{
  // Here the fake is on the bus before the player is made, so it is found without pumping events.
  TFakeMprisService fake(Address, QStringLiteral("org.mpris.MediaPlayer2.tracks"), true, true);
  ASSERT_TRUE(fake.Registered);
  TMprisPlayer player(Client);
  ASSERT_TRUE(player.IsWinampRunning());

  // Paths are sent as percent-encoded file URIs: a space becomes %20, ü becomes its UTF-8 bytes
  // %C3%BC, and '#' becomes %23.
  EXPECT_EQ(player.WinampEnqueueFiles({QStringLiteral("/music/a b.mp3"), QStringLiteral("/music/ü.flac")}),
            TPlayerResult::Done);
  EXPECT_EQ(player.WinampEnqueueFile(QStringLiteral("/music/c#.mp3")), TPlayerResult::Done);
  {
    // Tracks is read only while the log's lock is held.
    QMutexLocker l(&fake.Log.Lock);
    EXPECT_EQ(fake.Log.Tracks, (QStringList{QStringLiteral("file:///music/a%20b.mp3"),
                                            QStringLiteral("file:///music/%C3%BC.flac"),
                                            QStringLiteral("file:///music/c%23.mp3")}));
  }
  // Calls logged so far are discarded, so the next Take holds only what Play Selection sends.
  fake.Log.Take();

  // Play Selection: the list emptied, the files added, the first made current, then played.
  EXPECT_EQ(player.WinampPlayFiles({QStringLiteral("/x/1.mp3"), QStringLiteral("/x/2.mp3")}), TPlayerResult::Done);
  const QStringList calls = fake.Log.Take();
  // The three tracks added above go first. In each AddTrack line the final 1 or 0 marks whether
  // the track is made current: only the first file is.
  EXPECT_EQ(calls.count(QStringLiteral("RemoveTrack")), 3);
  EXPECT_TRUE(calls.contains(QStringLiteral("AddTrack file:///x/1.mp3 1")));
  EXPECT_TRUE(calls.contains(QStringLiteral("AddTrack file:///x/2.mp3 0")));
  // Play comes only after the list is rebuilt.
  EXPECT_EQ(calls.last(), QStringLiteral("Play"));
  {
    QMutexLocker l(&fake.Log.Lock);
    EXPECT_EQ(fake.Log.Tracks, (QStringList{QStringLiteral("file:///x/1.mp3"), QStringLiteral("file:///x/2.mp3")}));
  }

  // Clearing the playlist removes every track. The lock taken below is held until the test ends.
  EXPECT_EQ(player.SendWinampCommand(WINAMP_CLEAR_PLAYLIST), TPlayerResult::Done);
  QMutexLocker l(&fake.Log.Lock);
  EXPECT_TRUE(fake.Log.Tracks.isEmpty());
}

TEST_F(MprisPlayer, WithoutTrackEditingPlayOpensATemporaryPlaylistAndAddIsRefused)
{
  TFakeMprisService fake(Address, QStringLiteral("org.mpris.MediaPlayer2.plain"), false, false);
  ASSERT_TRUE(fake.Registered);
  TMprisPlayer player(Client);
  QStringList handed;
  // The hook stands in for writing a playlist. The returned path contains a space to show that
  // OpenUri gets it percent-encoded.
  player.MakeTemporaryPlaylist = [&](const QStringList& Files) {
    handed = Files;
    return QStringLiteral("/private/tmp dir/lytemp.m3u");
  };
  EXPECT_EQ(player.WinampPlayFiles({QStringLiteral("/m/1.mp3"), QStringLiteral("/m/2.mp3")}), TPlayerResult::Done);
  EXPECT_EQ(handed, (QStringList{QStringLiteral("/m/1.mp3"), QStringLiteral("/m/2.mp3")}));
  EXPECT_EQ(fake.Log.Take(), QStringList{QStringLiteral("OpenUri file:///private/tmp%20dir/lytemp.m3u")});

  // Adding would have to open the files too, which stops what plays: refused,
  // nothing sent, no playlist made.
  handed.clear();
  // CannotAdd differs from NoPlayer: a player is there but cannot take an addition without
  // interrupting what plays.
  EXPECT_EQ(player.WinampEnqueueFile(QStringLiteral("/m/3.mp3")), TPlayerResult::CannotAdd);
  EXPECT_EQ(player.WinampEnqueueFiles({QStringLiteral("/m/3.mp3"), QStringLiteral("/m/4.mp3")}),
            TPlayerResult::CannotAdd);
  EXPECT_TRUE(fake.Log.Take().isEmpty());
  EXPECT_TRUE(handed.isEmpty());

  // Clearing needs track editing; Close needs CanQuit: neither is sent.
  EXPECT_EQ(player.SendWinampCommand(WINAMP_CLEAR_PLAYLIST), TPlayerResult::NotSupported);
  EXPECT_EQ(player.SendWinampCommand(WINAMP_FILE_QUIT), TPlayerResult::NotSupported);
  EXPECT_TRUE(fake.Log.Take().isEmpty());
}

TEST(MprisPlayerNoBus, SaysNoPlayerAtOnce)
{
  lytest::App();
  // No bus listens at this path, so the connection fails at once.
  QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/lyrano-bus"),
                                                       QStringLiteral("lyrano-nobus"));
  ASSERT_FALSE(none.isConnected());
  TMprisPlayer player(none);
  QElapsedTimer t;
  t.start();
  EXPECT_FALSE(player.IsWinampRunning());
  EXPECT_EQ(player.SendWinampCommand(WINAMP_BUTTON4), TPlayerResult::NoPlayer);
  EXPECT_EQ(player.WinampPlayFiles({QStringLiteral("/a.mp3")}), TPlayerResult::NoPlayer);
  EXPECT_EQ(player.WinampEnqueueFile(QStringLiteral("/a.mp3")), TPlayerResult::NoPlayer);
  // Every call answers NoPlayer within a second, instead of waiting on a bus timeout.
  EXPECT_LT(t.elapsed(), 1000);
  QDBusConnection::disconnectFromBus(QStringLiteral("lyrano-nobus"));
}

} // namespace

TEST_F(MprisPlayer, DrivesThePlayerChosenInTheOptionsNotTheFirstByName)
{
  TMprisPlayer player(Client);
  QString chosen;
  // ChosenProgram is called each time it is needed, so changing chosen below retargets the player
  // without making a new one.
  player.ChosenProgram = [&chosen] { return chosen; };
  TFakeMprisService first(Address, QStringLiteral("org.mpris.MediaPlayer2.aplayer"), true, true);
  // The bus name carries an instance suffix after the program name, and it sorts after the first
  // fake's name.
  TFakeMprisService second(Address, QStringLiteral("org.mpris.MediaPlayer2.zplayer.instance42"), true, true);
  ASSERT_TRUE(first.Registered && second.Registered);
  PumpEvents(200);

  // Nothing chosen: the one on the bus that comes first.
  EXPECT_EQ(player.FindWinampWindow(), QStringLiteral("org.mpris.MediaPlayer2.aplayer"));
  // The chosen program's name picks its player even when its bus name comes later.
  chosen = QStringLiteral("/usr/bin/zplayer");
  EXPECT_EQ(player.FindWinampWindow(), QStringLiteral("org.mpris.MediaPlayer2.zplayer.instance42"));
  EXPECT_EQ(player.SendWinampCommand(WINAMP_BUTTON2), TPlayerResult::Done);
  EXPECT_EQ(second.Log.Take(), QStringList{QStringLiteral("Play")});
  EXPECT_TRUE(first.Log.Take().isEmpty());
  // A chosen player that is not running is not replaced by another one.
  chosen = QStringLiteral("/usr/bin/otherplayer");
  // Two players run, but neither matches the chosen program, so there is no player at all.
  EXPECT_FALSE(player.IsWinampRunning());
  EXPECT_EQ(player.SendWinampCommand(WINAMP_BUTTON2), TPlayerResult::NoPlayer);
  EXPECT_TRUE(first.Log.Take().isEmpty());
}

TEST(MprisChosenPlayer, MatchesByProgramFileOrBusName)
{
  // The test program's own executable serves as a path known to exist.
  const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  ASSERT_FALSE(exe.isEmpty());
  // When the second argument equals the chosen path, the bus name does not matter.
  EXPECT_TRUE(IsChosenPlayer(QStringLiteral("org.mpris.MediaPlayer2.x"), exe, exe));
  // With no second argument, the bus name's segment after MediaPlayer2 is matched against the
  // chosen file's name, ignoring case and an instance suffix. A longer name such as vlcx does not
  // match.
  EXPECT_TRUE(IsChosenPlayer(QStringLiteral("org.mpris.MediaPlayer2.VLC.instance7"), QString(), QStringLiteral("/usr/bin/vlc")));
  EXPECT_FALSE(IsChosenPlayer(QStringLiteral("org.mpris.MediaPlayer2.vlcx"), QString(), QStringLiteral("/usr/bin/vlc")));
  // An empty chosen path matches nothing.
  EXPECT_FALSE(IsChosenPlayer(QStringLiteral("org.mpris.MediaPlayer2.x"), exe, QString()));
  EXPECT_FALSE(IsChosenPlayer(QStringLiteral("org.mpris.MediaPlayer2.x"), exe, QStringLiteral("/usr/bin/other")));
}
