/*
 * Drives an MPRIS 2 music player over D-Bus for the player commands of the main window.
 * TMprisPlayer keeps the set of "org.mpris.MediaPlayer2.*" bus names: it fills the set once with
 * ListNames and then follows NameOwnerChanged. FindWinampWindow picks the service to drive, either
 * the first name or the one whose program matches ChosenProgram. Every command first finds that
 * service and then makes blocking calls to it through Call and Property, each limited to
 * CallTimeoutMs. Track-list editing is used when the player reports CanEditTracks; otherwise
 * playing falls back to opening a single URI.
 */
#include "platform/mpris_player.h"

#include "platform/running_players.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QUrl>

namespace {

const QString MprisPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString MprisPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString RootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString TrackListInterface = QStringLiteral("org.mpris.MediaPlayer2.TrackList");
const QString NoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

QList<QDBusObjectPath> ObjectPaths(const QVariant& V)
{
  // A Properties.Get reply without type information arrives as a raw QDBusArgument, which
  // qdbus_cast can only demarshal because the list type is registered in the constructor.
  if (V.canConvert<QDBusArgument>())
    return qdbus_cast<QList<QDBusObjectPath>>(V.value<QDBusArgument>());
  return V.value<QList<QDBusObjectPath>>();
}

} // namespace

QString PlayerUri(const QString& FileName)
{
  return QString::fromLatin1(QUrl::fromLocalFile(FileName).toEncoded(QUrl::FullyEncoded));
}

bool TPlayerControl::WinampPressKey(int Key)
{
  int command = 0;
  // Only the upper-case letters are mapped, so a lower-case 'x' is refused.
  switch (Key) {
  case 'Z': command = WINAMP_BUTTON1; break;
  case 'X': command = WINAMP_BUTTON2; break;
  case 'C': command = WINAMP_BUTTON3; break;
  case 'V': command = WINAMP_BUTTON4; break;
  case 'B': command = WINAMP_BUTTON5; break;
  default: return false;
  }
  // The command's own result is dropped; true only means that the key was one of the five.
  SendWinampCommand(command);
  return true;
}

TMprisPlayer::TMprisPlayer(const QDBusConnection& Connection, QObject* Parent)
    : QObject(Parent), FConnection(Connection)
{
  // Registration must come before the first ObjectPaths cast of a track list.
  qDBusRegisterMetaType<QList<QDBusObjectPath>>();
  // Without a connection no signal is subscribed, and FindWinampWindow returns empty before it
  // reads the bus.
  if (FConnection.isConnected())
    FConnection.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
                        SLOT(NameOwnerChanged(QString, QString, QString)));
}

void TMprisPlayer::NameOwnerChanged(const QString& Name, const QString& OldOwner, const QString& NewOwner)
{
  Q_UNUSED(OldOwner);
  if (!Name.startsWith(MprisPrefix))
    return;
  // The cached program is dropped on every owner change of a player name, so the next choice asks
  // the bus again.
  FPrograms.erase(Name); // a new owner may be another program
  // An empty new owner means the name was released. erase and insert report whether the set really
  // changed, so a name passing from one owner to another keeps the set as it is and emits nothing.
  const bool changed = NewOwner.isEmpty() ? FPlayers.erase(Name) > 0 : FPlayers.insert(Name).second;
  if (changed)
    emit PlayersChanged();
}

QStringList TMprisPlayer::Players() const
{
  QStringList r;
  // std::set iterates in sorted order, so the list is in name order.
  for (const QString& p : FPlayers)
    r << p;
  return r;
}

QString TMprisPlayer::FindWinampWindow()
{
  if (!FConnection.isConnected())
    return {};
  // The full list is read only once; FListed is set only after a good reply, so a failed or
  // timed-out ListNames is tried again on the next call.
  if (!FListed) {
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                    QStringLiteral("/org/freedesktop/DBus"),
                                                    QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
    const QDBusMessage reply = FConnection.call(m, QDBus::Block, CallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
      return {};
    for (const QString& name : reply.arguments().first().toStringList())
      if (name.startsWith(MprisPrefix))
        FPlayers.insert(name);
    FListed = true;
  }
  if (FPlayers.empty())
    return {};
  const QString chosen = ChosenProgram ? ChosenProgram().trimmed() : QString();
  // Without a choice the lowest name in sort order is driven.
  if (chosen.isEmpty())
    return *FPlayers.begin();
  for (const QString& name : FPlayers) {
    auto known = FPrograms.find(name);
    // Each name's program is asked for once and cached, empty results too, until NameOwnerChanged
    // drops it.
    if (known == FPrograms.end())
      known = FPrograms.emplace(name, MprisPlayerProgram(FConnection, name, CallTimeoutMs)).first;
    if (IsChosenPlayer(name, known->second, chosen))
      return name;
  }
  // The chosen player is not running; another one is not it.
  return {};
}

bool TMprisPlayer::Call(const QString& Service, const QString& Interface, const QString& Method,
                        const QVariantList& Args, QVariantList* Reply)
{
  QDBusMessage m = QDBusMessage::createMethodCall(Service, MprisPath, Interface, Method);
  m.setArguments(Args);
  // The call blocks the caller for up to CallTimeoutMs; an error reply or a timeout counts as
  // failure.
  const QDBusMessage reply = FConnection.call(m, QDBus::Block, CallTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage)
    return false;
  if (Reply)
    *Reply = reply.arguments();
  return true;
}

bool TMprisPlayer::Property(const QString& Service, const QString& Interface, const QString& Name, QVariant& Value)
{
  QDBusMessage m = QDBusMessage::createMethodCall(Service, MprisPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                  QStringLiteral("Get"));
  m.setArguments({Interface, Name});
  const QDBusMessage reply = FConnection.call(m, QDBus::Block, CallTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
    return false;
  // Properties.Get returns its value wrapped in a variant, which is unwrapped here.
  Value = reply.arguments().first().value<QDBusVariant>().variant();
  return true;
}

bool TMprisPlayer::CanEditTracks(const QString& Service)
{
  QVariant v;
  // A failed Get counts as "cannot edit".
  return Property(Service, TrackListInterface, QStringLiteral("CanEditTracks"), v) && v.toBool();
}

TPlayerResult TMprisPlayer::SendWinampCommand(int Command)
{
  const QString service = FindWinampWindow();
  if (service.isEmpty())
    return TPlayerResult::NoPlayer;
  const auto player = [&](const char* Method) {
    // The Player methods take no arguments; the answer's contents are ignored and only success
    // matters.
    return Call(service, PlayerInterface, QString::fromLatin1(Method), {}) ? TPlayerResult::Done
                                                                            : TPlayerResult::Failed;
  };
  switch (Command) {
  case WINAMP_BUTTON1: return player("Previous");
  case WINAMP_BUTTON2: return player("Play");
  case WINAMP_BUTTON3: return player("Pause");
  case WINAMP_BUTTON4: return player("Stop");
  case WINAMP_BUTTON5: return player("Next");
  case WINAMP_FILE_QUIT: {
    QVariant canQuit;
    // Quit is sent only when CanQuit is true: a failed Get gives Failed, and false gives
    // NotSupported.
    if (!Property(service, RootInterface, QStringLiteral("CanQuit"), canQuit))
      return TPlayerResult::Failed;
    if (!canQuit.toBool())
      return TPlayerResult::NotSupported;
    return Call(service, RootInterface, QStringLiteral("Quit"), {}) ? TPlayerResult::Done : TPlayerResult::Failed;
  }
  case WINAMP_CLEAR_PLAYLIST:
    if (!CanEditTracks(service))
      return TPlayerResult::NotSupported;
    return ClearTracks(service);
  default: return TPlayerResult::NotSupported;
  }
}

TPlayerResult TMprisPlayer::ClearTracks(const QString& Service)
{
  QVariant tracks;
  if (!Property(Service, TrackListInterface, QStringLiteral("Tracks"), tracks))
    return TPlayerResult::Failed;
  // Removal stops at the first failure, and tracks removed before it stay removed; an empty list
  // gives Done at once.
  for (const QDBusObjectPath& id : ObjectPaths(tracks))
    if (!Call(Service, TrackListInterface, QStringLiteral("RemoveTrack"), {QVariant::fromValue(id)}))
      return TPlayerResult::Failed;
  return TPlayerResult::Done;
}

TPlayerResult TMprisPlayer::AddTracks(const QString& Service, const QStringList& FileNames, bool PlayFirst)
{
  bool first = true;
  for (const QString& file : FileNames) {
    // Added behind the present last track, so the files keep their order.
    QVariant tracks;
    // The list is read again for every file because each AddTrack changes the last track. Each
    // file therefore costs two round trips, and a failure leaves the earlier files added.
    if (!Property(Service, TrackListInterface, QStringLiteral("Tracks"), tracks))
      return TPlayerResult::Failed;
    const QList<QDBusObjectPath> ids = ObjectPaths(tracks);
    // On an empty list the NoTrack path is passed as the track to add after.
    const QDBusObjectPath after = ids.isEmpty() ? QDBusObjectPath(NoTrack) : ids.last();
    if (!Call(Service, TrackListInterface, QStringLiteral("AddTrack"),
              {PlayerUri(file), QVariant::fromValue(after), PlayFirst && first}))
      return TPlayerResult::Failed;
    first = false;
  }
  return TPlayerResult::Done;
}

TPlayerResult TMprisPlayer::OpenAsPlaylist(const QString& Service, const QStringList& FileNames)
{
  QString target;
  // Without a playlist writer only a single file can be opened directly, so two or more files give
  // Failed.
  if (MakeTemporaryPlaylist)
    target = MakeTemporaryPlaylist(FileNames);
  else if (FileNames.size() == 1)
    target = FileNames.first();
  if (target.isEmpty())
    return TPlayerResult::Failed;
  return Call(Service, PlayerInterface, QStringLiteral("OpenUri"), {PlayerUri(target)}) ? TPlayerResult::Done
                                                                                         : TPlayerResult::Failed;
}

TPlayerResult TMprisPlayer::WinampEnqueueFiles(const QStringList& FileNames)
{
  const QString service = FindWinampWindow();
  if (service.isEmpty())
    return TPlayerResult::NoPlayer;
  // An empty list gives Done without calling the player, but only after a player was found.
  if (FileNames.isEmpty())
    return TPlayerResult::Done;
  // Opening the files would stop what the player plays: not for an add.
  return CanEditTracks(service) ? AddTracks(service, FileNames, false) : TPlayerResult::CannotAdd;
}

TPlayerResult TMprisPlayer::WinampPlayFiles(const QStringList& FileNames)
{
  const QString service = FindWinampWindow();
  if (service.isEmpty())
    return TPlayerResult::NoPlayer;
  if (FileNames.isEmpty())
    return TPlayerResult::Done;
  // A player that cannot edit its tracks gets the files as one opened URI in place of its
  // playlist.
  if (!CanEditTracks(service))
    return OpenAsPlaylist(service, FileNames);
  TPlayerResult r = ClearTracks(service);
  // Each step runs only if the one before gave Done, and the first result that is not Done is
  // returned.
  if (r == TPlayerResult::Done)
    r = AddTracks(service, FileNames, true);
  if (r == TPlayerResult::Done)
    r = Call(service, PlayerInterface, QStringLiteral("Play"), {}) ? TPlayerResult::Done : TPlayerResult::Failed;
  return r;
}

// Compiled here rather than in the library's one moc object, so a program
// that uses only other parts of the library does not link what this needs.
#include "moc_mpris_player.cpp"
