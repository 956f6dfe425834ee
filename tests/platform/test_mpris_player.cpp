// The player layer against a fake MPRIS player on a private session bus that
// the test starts (dbus-daemon): finding the player and following it as it
// comes and goes, every command reaching it, adding through TrackList and
// through OpenUri, Close as Quit, and no bus at all.

#include "tests/common/test_app.h"
#include "tests/common/test_util.h"

#include "platform/mpris_player.h"
#include "platform/running_players.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

// What the fake player was asked, shared with the test's thread.
struct TFakeLog {
  QMutex Lock;
  QStringList Calls;
  QStringList Tracks; // URIs in order
  void Add(const QString& S)
  {
    QMutexLocker l(&Lock);
    Calls << S;
  }
  QStringList Take()
  {
    QMutexLocker l(&Lock);
    QStringList r = Calls;
    Calls.clear();
    return r;
  }
};

class TFakeRoot : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(bool CanQuit READ CanQuit)
public:
  TFakeRoot(QObject* Parent, TFakeLog* Log, bool CanQuit) : QDBusAbstractAdaptor(Parent), FLog(Log), FCanQuit(CanQuit) {}
  bool CanQuit() const { return FCanQuit; }
public slots:
  void Quit() { FLog->Add(QStringLiteral("Quit")); }

private:
  TFakeLog* FLog;
  bool FCanQuit;
};

class TFakePlayer : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
public:
  TFakePlayer(QObject* Parent, TFakeLog* Log) : QDBusAbstractAdaptor(Parent), FLog(Log) {}
public slots:
  void Previous() { FLog->Add(QStringLiteral("Previous")); }
  void Play() { FLog->Add(QStringLiteral("Play")); }
  void Pause() { FLog->Add(QStringLiteral("Pause")); }
  void Stop() { FLog->Add(QStringLiteral("Stop")); }
  void Next() { FLog->Add(QStringLiteral("Next")); }
  void OpenUri(const QString& Uri) { FLog->Add(QStringLiteral("OpenUri ") + Uri); }

private:
  TFakeLog* FLog;
};

class TFakeTrackList : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.TrackList")
  Q_PROPERTY(bool CanEditTracks READ CanEditTracks)
  Q_PROPERTY(QList<QDBusObjectPath> Tracks READ Tracks)
public:
  TFakeTrackList(QObject* Parent, TFakeLog* Log, bool CanEdit) : QDBusAbstractAdaptor(Parent), FLog(Log), FCanEdit(CanEdit) {}
  bool CanEditTracks() const { return FCanEdit; }
  QList<QDBusObjectPath> Tracks() const
  {
    QMutexLocker l(&FLog->Lock);
    QList<QDBusObjectPath> r;
    for (int i = 0; i < FLog->Tracks.size(); ++i)
      r << QDBusObjectPath(QStringLiteral("/lyrano/test/track%1").arg(FIds.value(i)));
    return r;
  }
public slots:
  void AddTrack(const QString& Uri, const QDBusObjectPath& After, bool SetAsCurrent)
  {
    {
      QMutexLocker l(&FLog->Lock);
      // Inserted behind After (NoTrack: at the start).
      int pos = 0;
      for (int i = 0; i < FIds.size(); ++i)
        if (After.path() == QStringLiteral("/lyrano/test/track%1").arg(FIds[i]))
          pos = i + 1;
      FLog->Tracks.insert(pos, Uri);
      FIds.insert(pos, ++FNextId);
    }
    FLog->Add(QStringLiteral("AddTrack %1 %2").arg(Uri).arg(SetAsCurrent));
  }
  void RemoveTrack(const QDBusObjectPath& Id)
  {
    {
      QMutexLocker l(&FLog->Lock);
      for (int i = 0; i < FIds.size(); ++i)
        if (Id.path() == QStringLiteral("/lyrano/test/track%1").arg(FIds[i])) {
          FIds.removeAt(i);
          FLog->Tracks.removeAt(i);
          break;
        }
    }
    FLog->Add(QStringLiteral("RemoveTrack"));
  }

private:
  TFakeLog* FLog;
  bool FCanEdit;
  QList<int> FIds;
  int FNextId = 0;
};

// A fake player living in a thread of its own, with its own bus connection.
class TFakeService {
public:
  TFakeService(const QString& Address, const QString& Name, bool CanEdit, bool CanQuit)
  {
    qDBusRegisterMetaType<QList<QDBusObjectPath>>();
    FThread.start();
    FObject = new QObject;
    FObject->moveToThread(&FThread);
    QMetaObject::invokeMethod(
        FObject,
        [&] {
          new TFakeRoot(FObject, &Log, CanQuit);
          new TFakePlayer(FObject, &Log);
          new TFakeTrackList(FObject, &Log, CanEdit);
          FConnName = QStringLiteral("fake-") + Name;
          QDBusConnection c = QDBusConnection::connectToBus(Address, FConnName);
          c.registerObject(QStringLiteral("/org/mpris/MediaPlayer2"), FObject);
          Registered = c.registerService(Name);
        },
        Qt::BlockingQueuedConnection);
  }
  ~TFakeService()
  {
    QMetaObject::invokeMethod(
        FObject,
        [&] {
          QDBusConnection::disconnectFromBus(FConnName);
          delete FObject;
        },
        Qt::BlockingQueuedConnection);
    FThread.quit();
    FThread.wait();
  }
  TFakeLog Log;
  bool Registered = false;

private:
  QThread FThread;
  QObject* FObject = nullptr;
  QString FConnName;
};

void Pump(int Ms)
{
  QDeadlineTimer t(Ms);
  while (!t.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
}

class MprisPlayer : public ::testing::Test {
protected:
  void SetUp() override
  {
    lytest::App();
    if (!lytest::HaveProgram(QStringLiteral("dbus-daemon"))) {
      LYTEST_MISSING("dbus-daemon is missing");
    }
    Daemon = std::make_unique<QProcess>();
    Daemon->start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    ASSERT_TRUE(Daemon->waitForStarted(5000));
    QElapsedTimer t;
    t.start();
    while (!Daemon->canReadLine() && t.elapsed() < 5000)
      Daemon->waitForReadyRead(100);
    Address = QString::fromUtf8(Daemon->readLine()).trimmed();
    ASSERT_FALSE(Address.isEmpty());
    Client = QDBusConnection::connectToBus(Address, QStringLiteral("lyrano-client"));
    ASSERT_TRUE(Client.isConnected());
  }
  void TearDown() override
  {
    QDBusConnection::disconnectFromBus(QStringLiteral("lyrano-client"));
    if (Daemon) {
      Daemon->kill();
      Daemon->waitForFinished(5000);
    }
  }
  std::unique_ptr<QProcess> Daemon;
  QString Address;
  QDBusConnection Client{QString()};
};

TEST_F(MprisPlayer, FollowsThePlayerAndEveryCommandReachesIt)
{
  TMprisPlayer player(Client);
  EXPECT_FALSE(player.IsWinampRunning());
  EXPECT_EQ(player.SendWinampCommand(WINAMP_BUTTON2), TPlayerResult::NoPlayer);

  {
    TFakeService fake(Address, QStringLiteral("org.mpris.MediaPlayer2.fake"), true, true);
    ASSERT_TRUE(fake.Registered);
    Pump(200); // NameOwnerChanged
    EXPECT_TRUE(player.IsWinampRunning());
    EXPECT_EQ(player.FindWinampWindow(), QStringLiteral("org.mpris.MediaPlayer2.fake"));

    const struct {
      int Command;
      const char* Call;
    } table[] = {{WINAMP_BUTTON1, "Previous"}, {WINAMP_BUTTON2, "Play"},   {WINAMP_BUTTON3, "Pause"},
                 {WINAMP_BUTTON4, "Stop"},     {WINAMP_BUTTON5, "Next"},   {WINAMP_FILE_QUIT, "Quit"}};
    for (const auto& c : table) {
      EXPECT_EQ(player.SendWinampCommand(c.Command), TPlayerResult::Done) << c.Call;
      EXPECT_EQ(fake.Log.Take(), QStringList{QString::fromLatin1(c.Call)});
    }
    EXPECT_TRUE(player.WinampPressKey(WinampKeyPlay));
    EXPECT_EQ(fake.Log.Take(), QStringList{QStringLiteral("Play")});
    EXPECT_FALSE(player.WinampPressKey('Q'));
    EXPECT_TRUE(fake.Log.Take().isEmpty());
  }
  Pump(200);
  EXPECT_FALSE(player.IsWinampRunning());
}

TEST_F(MprisPlayer, TrackListClearsAndEnqueuesInOrder)
{
  TFakeService fake(Address, QStringLiteral("org.mpris.MediaPlayer2.tracks"), true, true);
  ASSERT_TRUE(fake.Registered);
  TMprisPlayer player(Client);
  ASSERT_TRUE(player.IsWinampRunning());

  EXPECT_EQ(player.WinampEnqueueFiles({QStringLiteral("/music/a b.mp3"), QStringLiteral("/music/ü.flac")}),
            TPlayerResult::Done);
  EXPECT_EQ(player.WinampEnqueueFile(QStringLiteral("/music/c#.mp3")), TPlayerResult::Done);
  {
    QMutexLocker l(&fake.Log.Lock);
    EXPECT_EQ(fake.Log.Tracks, (QStringList{QStringLiteral("file:///music/a%20b.mp3"),
                                            QStringLiteral("file:///music/%C3%BC.flac"),
                                            QStringLiteral("file:///music/c%23.mp3")}));
  }
  fake.Log.Take();

  // Play Selection: the list emptied, the files added, the first made current, then played.
  EXPECT_EQ(player.WinampPlayFiles({QStringLiteral("/x/1.mp3"), QStringLiteral("/x/2.mp3")}), TPlayerResult::Done);
  const QStringList calls = fake.Log.Take();
  EXPECT_EQ(calls.count(QStringLiteral("RemoveTrack")), 3);
  EXPECT_TRUE(calls.contains(QStringLiteral("AddTrack file:///x/1.mp3 1")));
  EXPECT_TRUE(calls.contains(QStringLiteral("AddTrack file:///x/2.mp3 0")));
  EXPECT_EQ(calls.last(), QStringLiteral("Play"));
  {
    QMutexLocker l(&fake.Log.Lock);
    EXPECT_EQ(fake.Log.Tracks, (QStringList{QStringLiteral("file:///x/1.mp3"), QStringLiteral("file:///x/2.mp3")}));
  }

  EXPECT_EQ(player.SendWinampCommand(WINAMP_CLEAR_PLAYLIST), TPlayerResult::Done);
  QMutexLocker l(&fake.Log.Lock);
  EXPECT_TRUE(fake.Log.Tracks.isEmpty());
}

TEST_F(MprisPlayer, WithoutTrackEditingATemporaryPlaylistIsOpened)
{
  TFakeService fake(Address, QStringLiteral("org.mpris.MediaPlayer2.plain"), false, false);
  ASSERT_TRUE(fake.Registered);
  TMprisPlayer player(Client);
  QStringList handed;
  player.MakeTemporaryPlaylist = [&](const QStringList& Files) {
    handed = Files;
    return QStringLiteral("/private/tmp dir/lytemp.m3u");
  };
  EXPECT_EQ(player.WinampPlayFiles({QStringLiteral("/m/1.mp3"), QStringLiteral("/m/2.mp3")}), TPlayerResult::Done);
  EXPECT_EQ(handed, (QStringList{QStringLiteral("/m/1.mp3"), QStringLiteral("/m/2.mp3")}));
  EXPECT_EQ(fake.Log.Take(), QStringList{QStringLiteral("OpenUri file:///private/tmp%20dir/lytemp.m3u")});

  EXPECT_EQ(player.WinampEnqueueFile(QStringLiteral("/m/3.mp3")), TPlayerResult::Done);
  EXPECT_EQ(fake.Log.Take(), QStringList{QStringLiteral("OpenUri file:///private/tmp%20dir/lytemp.m3u")});

  // Clearing needs track editing; Close needs CanQuit: neither is sent.
  EXPECT_EQ(player.SendWinampCommand(WINAMP_CLEAR_PLAYLIST), TPlayerResult::NotSupported);
  EXPECT_EQ(player.SendWinampCommand(WINAMP_FILE_QUIT), TPlayerResult::NotSupported);
  EXPECT_TRUE(fake.Log.Take().isEmpty());
}

TEST(MprisPlayerNoBus, SaysNoPlayerAtOnce)
{
  lytest::App();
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
  EXPECT_LT(t.elapsed(), 1000);
  QDBusConnection::disconnectFromBus(QStringLiteral("lyrano-nobus"));
}

} // namespace

#include "test_mpris_player.moc"

TEST_F(MprisPlayer, DrivesThePlayerChosenInTheOptionsNotTheFirstByName)
{
  TMprisPlayer player(Client);
  QString chosen;
  player.ChosenProgram = [&chosen] { return chosen; };
  TFakeService first(Address, QStringLiteral("org.mpris.MediaPlayer2.aplayer"), true, true);
  TFakeService second(Address, QStringLiteral("org.mpris.MediaPlayer2.zplayer.instance42"), true, true);
  ASSERT_TRUE(first.Registered && second.Registered);
  Pump(200);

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
  EXPECT_FALSE(player.IsWinampRunning());
  EXPECT_EQ(player.SendWinampCommand(WINAMP_BUTTON2), TPlayerResult::NoPlayer);
  EXPECT_TRUE(first.Log.Take().isEmpty());
}

TEST(MprisChosenPlayer, MatchesByProgramFileOrBusName)
{
  const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  ASSERT_FALSE(exe.isEmpty());
  EXPECT_TRUE(IsChosenPlayer(QStringLiteral("org.mpris.MediaPlayer2.x"), exe, exe));
  EXPECT_TRUE(IsChosenPlayer(QStringLiteral("org.mpris.MediaPlayer2.VLC.instance7"), QString(), QStringLiteral("/usr/bin/vlc")));
  EXPECT_FALSE(IsChosenPlayer(QStringLiteral("org.mpris.MediaPlayer2.vlcx"), QString(), QStringLiteral("/usr/bin/vlc")));
  EXPECT_FALSE(IsChosenPlayer(QStringLiteral("org.mpris.MediaPlayer2.x"), exe, QString()));
  EXPECT_FALSE(IsChosenPlayer(QStringLiteral("org.mpris.MediaPlayer2.x"), exe, QStringLiteral("/usr/bin/other")));
}
