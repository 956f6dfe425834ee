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

QString ProgramOf(const QDBusConnection& Bus, const QString& Service, int TimeoutMs)
{
  bool ok = false;
  const uint pid = CallBus(Bus, QStringLiteral("GetConnectionUnixProcessID"), {Service}, TimeoutMs).toUInt(&ok);
  if (!ok || pid == 0)
    return {};
  const QFileInfo exe(QStringLiteral("/proc/%1/exe").arg(pid));
  const QString program = exe.symLinkTarget();
  // A program replaced since it started shows as "... (deleted)": no longer there.
  return QFileInfo(program).isFile() ? program : QString();
}

} // namespace

QList<TRunningPlayer> RunningMprisPlayers(const QDBusConnection& Bus, int TimeoutMs)
{
  QList<TRunningPlayer> players;
  if (!Bus.isConnected())
    return players;
  QStringList names = CallBus(Bus, QStringLiteral("ListNames"), {}, TimeoutMs).toStringList();
  names.sort();
  for (const QString& name : names) {
    if (!name.startsWith(MprisPrefix) || name.size() == MprisPrefix.size())
      continue;
    TRunningPlayer p;
    p.BusName = name;
    p.Identity = Identity(Bus, name, TimeoutMs);
    if (p.Identity.isEmpty())
      p.Identity = name.mid(MprisPrefix.size());
    p.Program = ProgramOf(Bus, name, TimeoutMs);
    players << p;
  }
  return players;
}
