/*
 * Lists the running MPRIS players and tells which program file owns each one, for a choice in the
 * options dialog and for matching a chosen player. Bus queries go through CallBus and Identity,
 * which are blocking calls with a timeout that yield nothing on error. The program comes from the
 * owning process's PID through /proc. IsChosenPlayer compares a player with a chosen path, first
 * by file and then by the player part of its bus name.
 */
#include "platform/running_players.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QFileInfo>

namespace {

const QString MprisPrefix = QStringLiteral("org.mpris.MediaPlayer2.");

QVariant CallBus(const QDBusConnection& Bus, const QString& Method, const QVariantList& Args, int TimeoutMs)
{
  QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                  QStringLiteral("/org/freedesktop/DBus"),
                                                  QStringLiteral("org.freedesktop.DBus"), Method);
  m.setArguments(Args);
  const QDBusMessage r = Bus.call(m, QDBus::Block, TimeoutMs);
  if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty())
    return {};
  // An error reply or a timeout gives a null variant, which later turns into 0 with ok false, or
  // into an empty list.
  return r.arguments().constFirst();
}

QString Identity(const QDBusConnection& Bus, const QString& Service, int TimeoutMs)
{
  QDBusMessage m = QDBusMessage::createMethodCall(Service, QStringLiteral("/org/mpris/MediaPlayer2"),
                                                  QStringLiteral("org.freedesktop.DBus.Properties"),
                                                  QStringLiteral("Get"));
  m.setArguments({QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Identity")});
  const QDBusMessage r = Bus.call(m, QDBus::Block, TimeoutMs);
  if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty())
    return {};
  // The name is shown as text only; a line break would break the list.
  return r.arguments().constFirst().value<QDBusVariant>().variant().toString().simplified();
}

} // namespace

QString MprisPlayerProgram(const QDBusConnection& Bus, const QString& Service, int TimeoutMs)
{
  bool ok = false;
  // A pid of 0 is treated like no answer.
  const uint pid = CallBus(Bus, QStringLiteral("GetConnectionUnixProcessID"), {Service}, TimeoutMs).toUInt(&ok);
  if (!ok || pid == 0)
    return {};
  // The executable's path is read from the /proc link of the pid; where the link cannot be read,
  // the target is empty and isFile fails.
  const QFileInfo exe(QStringLiteral("/proc/%1/exe").arg(pid));
  const QString program = exe.symLinkTarget();
  // A program replaced since it started shows as "... (deleted)": no longer there.
  return QFileInfo(program).isFile() ? program : QString();
}

bool IsChosenPlayer(const QString& BusName, const QString& Program, const QString& Chosen)
{
  const QString chosen = Chosen.trimmed();
  if (chosen.isEmpty())
    return false;
  const QFileInfo want(chosen);
  if (!Program.isEmpty()) {
    const QString a = QFileInfo(Program).canonicalFilePath();
    const QString b = want.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so two missing paths must not
    // count as equal.
    if (!a.isEmpty() && a == b)
      return true;
  }
  // A player started through a wrapper or an interpreter owns its bus name
  // with another program: its bus name then tells it ("vlc",
  // "vlc.instance42").
  if (!BusName.startsWith(MprisPrefix))
    return false;
  // The text after the prefix is cut at the first dot: "org.mpris.MediaPlayer2.vlc.instance42"
  // gives "vlc", which matches a chosen "/usr/bin/VLC" because case is ignored.
  const QString player = BusName.mid(MprisPrefix.size()).section(u'.', 0, 0);
  return !player.isEmpty() && player.compare(want.fileName(), Qt::CaseInsensitive) == 0;
}

QList<TRunningPlayer> RunningMprisPlayers(const QDBusConnection& Bus, int TimeoutMs)
{
  QList<TRunningPlayer> players;
  if (!Bus.isConnected())
    return players;
  QStringList names = CallBus(Bus, QStringLiteral("ListNames"), {}, TimeoutMs).toStringList();
  names.sort();
  for (const QString& name : names) {
    // A name that is just the prefix names no player and is skipped.
    if (!name.startsWith(MprisPrefix) || name.size() == MprisPrefix.size())
      continue;
    TRunningPlayer p;
    p.BusName = name;
    p.Identity = Identity(Bus, name, TimeoutMs);
    // Without an identity, all of the name after the prefix is shown, for example
    // "vlc.instance42".
    if (p.Identity.isEmpty())
      p.Identity = name.mid(MprisPrefix.size());
    p.Program = MprisPlayerProgram(Bus, name, TimeoutMs);
    players << p;
  }
  return players;
}
