#pragma once
// A fake MPRIS music player on a private session bus: the bus (a
// dbus-daemon of the test's own), and a player serving the root, Player and
// TrackList interfaces from a thread of its own, noting every call. The
// player layer's tests and the main window's player commands talk to it as
// to a real player.

#include "tests/common/test_util.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QMutex>
#include <QProcess>
#include <QThread>

#include <memory>

namespace lytest {

// What the fake player was asked, shared with the test's thread.
struct TFakeMprisLog {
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

class TFakeMprisRoot : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(bool CanQuit READ CanQuit)
public:
  TFakeMprisRoot(QObject* Parent, TFakeMprisLog* Log, bool CanQuit) : QDBusAbstractAdaptor(Parent), FLog(Log), FCanQuit(CanQuit) {}
  bool CanQuit() const { return FCanQuit; }
public slots:
  void Quit() { FLog->Add(QStringLiteral("Quit")); }

private:
  TFakeMprisLog* FLog;
  bool FCanQuit;
};

class TFakeMprisPlayer : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
public:
  TFakeMprisPlayer(QObject* Parent, TFakeMprisLog* Log) : QDBusAbstractAdaptor(Parent), FLog(Log) {}
public slots:
  void Previous() { FLog->Add(QStringLiteral("Previous")); }
  void Play() { FLog->Add(QStringLiteral("Play")); }
  void Pause() { FLog->Add(QStringLiteral("Pause")); }
  void Stop() { FLog->Add(QStringLiteral("Stop")); }
  void Next() { FLog->Add(QStringLiteral("Next")); }
  void OpenUri(const QString& Uri) { FLog->Add(QStringLiteral("OpenUri ") + Uri); }

private:
  TFakeMprisLog* FLog;
};

class TFakeMprisTrackList : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.TrackList")
  Q_PROPERTY(bool CanEditTracks READ CanEditTracks)
  Q_PROPERTY(QList<QDBusObjectPath> Tracks READ Tracks)
public:
  TFakeMprisTrackList(QObject* Parent, TFakeMprisLog* Log, bool CanEdit) : QDBusAbstractAdaptor(Parent), FLog(Log), FCanEdit(CanEdit) {}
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
  TFakeMprisLog* FLog;
  bool FCanEdit;
  QList<int> FIds;
  int FNextId = 0;
};

// A fake player living in a thread of its own, with its own bus connection.
class TFakeMprisService {
public:
  TFakeMprisService(const QString& Address, const QString& Name, bool CanEdit, bool CanQuit)
  {
    qDBusRegisterMetaType<QList<QDBusObjectPath>>();
    FThread.start();
    FObject = new QObject;
    FObject->moveToThread(&FThread);
    QMetaObject::invokeMethod(
        FObject,
        [&] {
          new TFakeMprisRoot(FObject, &Log, CanQuit);
          new TFakeMprisPlayer(FObject, &Log);
          new TFakeMprisTrackList(FObject, &Log, CanEdit);
          FConnName = QStringLiteral("fake-") + Name;
          QDBusConnection c = QDBusConnection::connectToBus(Address, FConnName);
          c.registerObject(QStringLiteral("/org/mpris/MediaPlayer2"), FObject);
          Registered = c.registerService(Name);
        },
        Qt::BlockingQueuedConnection);
  }
  ~TFakeMprisService()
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
  TFakeMprisLog Log;
  bool Registered = false;

private:
  QThread FThread;
  QObject* FObject = nullptr;
  QString FConnName;
};

// A session bus of the test's own: a dbus-daemon started for it and ended
// with it. Address is empty when the daemon could not be started.
class TPrivateSessionBus {
public:
  TPrivateSessionBus();
  ~TPrivateSessionBus();
  TPrivateSessionBus(const TPrivateSessionBus&) = delete;
  TPrivateSessionBus& operator=(const TPrivateSessionBus&) = delete;
  QString Address;

private:
  std::unique_ptr<QProcess> FDaemon;
};

// Lets the events of Ms milliseconds through (bus signals arrive).
void PumpEvents(int Ms);

} // namespace lytest
