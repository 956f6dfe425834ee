#include "core/util/file_utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

QString FindExeFolder()
{
  const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  QString folder;
  if (!exe.isEmpty())
    folder = QFileInfo(exe).absolutePath();
  else if (QCoreApplication::instance())
    folder = QCoreApplication::applicationDirPath();
  if (folder.isEmpty())
    return {};
  if (!folder.endsWith(u'/'))
    folder += u'/';
  return folder;
}

// Qt's long time format ends with the time zone; the program shows the clock
// time alone. Drops the zone letters outside quoted literals.
QString TimeFormatWithoutZone(const QString& Format)
{
  QString r;
  bool quoted = false;
  for (QChar c : Format) {
    if (c == u'\'')
      quoted = !quoted;
    if (!quoted && c == u't')
      continue;
    r += c;
  }
  return r.trimmed();
}

// The unit's start-up: the program folder and the portable test are taken
// once, before anything asks for them.
[[maybe_unused]] const bool gUnitStarted = (PortableIniFound(), true);

} // namespace

QString ExeFolder()
{
  static const QString folder = FindExeFolder();
  return folder;
}

bool DetectPortableIni(const QString& Folder)
{
  if (Folder.isEmpty())
    return false;
  const QFileInfo f(QDir(Folder).filePath(QStringLiteral("Lyrano.ini")));
  return f.exists() && f.isFile();
}

bool PortableIniFound()
{
  static const bool found = DetectPortableIni(ExeFolder());
  return found;
}

QString GetIniFileName() { return ExeFolder() + QStringLiteral("Lyrano.ini"); }

QString GetIni2FileName() { return ExeFolder() + QStringLiteral("Lyrano2.ini"); }

QString SecondsToTimeStr(qint64 Secs)
{
  if (Secs < 0)
    Secs = 0;
  const qint64 hours = Secs / 3600;
  const int minutes = int((Secs % 3600) / 60);
  const int seconds = int(Secs % 60);
  QString r;
  if (hours > 0)
    r = QStringLiteral("%1:").arg(hours, 2, 10, QChar(u'0'));
  r += QStringLiteral("%1:%2").arg(minutes, 2, 10, QChar(u'0')).arg(seconds, 2, 10, QChar(u'0'));
  return r;
}

QString FormatByteSize(qint64 Bytes)
{
  const QLocale locale;
  if (Bytes > -1024 && Bytes < 1024)
    return QCoreApplication::translate("FileUtils", "%1 bytes").arg(locale.toString(Bytes));
  static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
  const bool negative = Bytes < 0;
  // 128 bits: the magnitude of the smallest 64-bit value and the scaled
  // counts below must not overflow.
  const unsigned __int128 b = negative ? (unsigned __int128)(-(__int128)Bytes) : (unsigned __int128)Bytes;
  int unit = 0;
  unsigned __int128 divisor = 1024;
  while (unit < 5 && b >= 1000 * divisor) {
    divisor *= 1024;
    ++unit;
  }
  const int decimals = b < 10 * divisor ? 2 : (b < 100 * divisor ? 1 : 0);
  unsigned __int128 pow10 = 1;
  for (int i = 0; i < decimals; ++i)
    pow10 *= 10;
  const unsigned __int128 scaled = b * pow10 / divisor;
  const quint64 whole = quint64(scaled / pow10);
  QString text = locale.toString(whole);
  if (decimals > 0)
    text += locale.decimalPoint() + QStringLiteral("%1").arg(quint64(scaled % pow10), decimals, 10, QChar(u'0'));
  if (negative)
    text.prepend(locale.negativeSign());
  return text + u' ' + QLatin1StringView(units[unit]);
}

QString FileTimeToLocalDateTimeStr(const QDateTime& FileTime)
{
  if (!FileTime.isValid())
    return {};
  const QDateTime local = FileTime.toLocalTime();
  if (!local.isValid())
    return {};
  const QLocale locale;
  return locale.toString(local.date(), QLocale::ShortFormat) + u' ' +
         locale.toString(local.time(), TimeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat)));
}

bool GetFileTimes(QDateTime& CreationTime, QDateTime& LastWriteTime, const QString& FileName)
{
  QFileInfo info(FileName);
  if (FileName.isEmpty() || !info.exists())
    return false;
  const QDateTime modified = info.lastModified();
  if (!modified.isValid())
    return false;
  CreationTime = info.birthTime();
  LastWriteTime = modified;
  return true;
}

qint64 GetFileSizeByName(const QString& FileName)
{
  if (FileName.isEmpty())
    return -1;
  const QFileInfo info(FileName);
  if (!info.exists() || !info.isFile())
    return -1;
  return info.size();
}

QString GetTempFolder()
{
  static std::unique_ptr<QTemporaryDir> dir;
  // Made again when something removed it (a cleaner of old temporary files).
  if (!dir || !dir->isValid() || !QFileInfo(dir->path()).isDir()) {
    dir.reset();
    // A folder of our own (mode 0700, unpredictable name) so that nothing
    // another user placed in the shared temporary folder is ever used.
    for (int attempt = 0; attempt < 2 && !dir; ++attempt) {
      // The runtime folder (private to the user) only when the shared
      // temporary folder will not do.
      const QString base =
          attempt == 0 ? QDir::tempPath() : QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
      if (base.isEmpty())
        continue;
      auto d = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("lyrano-XXXXXX")));
      if (d->isValid())
        dir = std::move(d);
    }
    if (!dir || !dir->isValid())
      return {};
  }
  QString path = dir->path();
  if (!path.endsWith(u'/'))
    path += u'/';
  return path;
}

QString RemoveInvisibleChars(const QString& Text)
{
  QString r;
  r.reserve(Text.size());
  for (QChar c : Text) {
    switch (c.unicode()) {
    case 0x200C:
    case 0x200D:
    case 0x200E:
    case 0x00AD:
    case 0x2060:
    case 0xFEFF:
    case 0x200B:
    case 0x2061:
    case 0x115F:
      break;
    default:
      r += c;
    }
  }
  return r;
}

QString EncloseInAngleBrackets(const QString& Text) { return u'<' + Text + u'>'; }

QStringList MoodNamesList()
{
  QStringList r;
  r.reserve(qsizetype(MoodNames.size()));
  for (QStringView s : MoodNames)
    r.append(s.toString());
  return r;
}
