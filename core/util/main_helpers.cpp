/*
 * Holds the main window's widget-free helpers: sample-rate text, free numbered file names, folders
 * along a path, list updates after a rename, the caption, status-bar widths and the web-address
 * check. The functions stand alone. The only state they consult is the file system and the locale.
 */
#include "core/util/main_helpers.h"
#include "core/util/program_version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <sys/stat.h>

QString GetRenameKHzFromHz(int Hz, QChar DecimalSeparator)
{
  switch (Hz) {
  case 2822400:
    return QStringLiteral("DSD64");
  case 5644800:
    return QStringLiteral("DSD128");
  case 11289600:
    return QStringLiteral("DSD256");
  default:
    break;
  }
  const double khz = Hz / 1000.0;
  // 44100 gives "44.1" with one decimal, 48000 gives "48" with none.
  QString text = QString::number(khz, 'f', Hz % 1000 == 0 ? 0 : 1);
  text.replace(QLatin1Char('.'), DecimalSeparator);
  return text;
}

QString GetRenameKHzFromHz(int Hz)
{
  const QString sep = QLocale().decimalPoint();
  // Falls back to "." when the locale gives an empty decimal point; otherwise its first character
  // is used.
  return GetRenameKHzFromHz(Hz, sep.isEmpty() ? QLatin1Char('.') : sep.front());
}

QString FGetNewFileNameWithNumbers(const QString& AFileName, const QString& ACurrentFileName)
{
  const QFileInfo fi(AFileName);
  const QString suffix = fi.suffix();
  // "song.mp3" gives stem "song" and ext ".mp3", so the first candidate is "song (1).mp3"; with no
  // suffix no dot is split off.
  const QString ext = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
  const QString stem = AFileName.left(AFileName.size() - ext.size());
  struct stat current {};
  // lstat looks at a link itself, not its target, matching the test on each candidate.
  const bool currentKnown = ::lstat(QFile::encodeName(ACurrentFileName).constData(), &current) == 0;
  for (int n = 1;; ++n) {
    const QString r = stem + QStringLiteral(" (%1)").arg(n) + ext;
    // A name that anything holds, a dangling link too, is taken; it is the
    // file's own only when it leads to that very file: names that differ in
    // case alone are two files here.
    struct stat st {};
    if (::lstat(QFile::encodeName(r).constData(), &st) != 0)
      return r;
    // An identical name counts as the file's own even when the current file could not be looked
    // at.
    if (r == ACurrentFileName ||
        (currentKnown && st.st_dev == current.st_dev && st.st_ino == current.st_ino))
      return r;
  }
}

bool CreateFoldersIfNeeded(const QString& NewFileName, const std::function<void(const QString&)>& ShowError)
{
  const qsizetype last = NewFileName.lastIndexOf(QLatin1Char('/'));
  // No slash, or only a leading one as in "/f", leaves no folder to make.
  if (last <= 0)
    return true;
  const QString folders = NewFileName.left(last + 1);
  QString path;
  qsizetype pos = 0;
  // An absolute path starts at the root, so the first folder tried is "/a/", not "a/".
  if (folders.startsWith(QLatin1Char('/'))) {
    path = QStringLiteral("/");
    pos = 1;
  }
  while (pos < folders.size()) {
    const qsizetype slash = folders.indexOf(QLatin1Char('/'), pos);
    if (slash < 0)
      break;
    // The path grows one component and its slash at a time: "/a/b/f" tries "/a/" and then "/a/b/".
    path += folders.mid(pos, slash - pos + 1);
    pos = slash + 1;
    if (QFileInfo(path).isDir())
      continue;
    if (!QDir().mkdir(path)) {
      if (ShowError)
        ShowError(QCoreApplication::translate("TFormMain", "Cannot create folder: ") + path);
      return false;
    }
  }
  return true;
}

void UpdateListAfterFolderRename(QStringList& List, const QString& AOldName, const QString& ANewName)
{
  bool replaced = false;
  for (QString& e : List)
    if (e == AOldName) {
      e = ANewName;
      replaced = true;
    }
  // The last occurrence goes, so the entry standing earlier in the list stays.
  if (replaced && List.count(ANewName) > 1)
    List.removeAt(List.lastIndexOf(ANewName));
}

QString ProgramTitle()
{
  return QStringLiteral("Lyrano " LYRANO_VERSION);
}

QString MainWindowCaptionFor(const QString& Path, const QString& PresentCaption)
{
  const qsizetype at = PresentCaption.indexOf(ProgramTitle());
  // With at >= 1, a caption that begins with the title or lacks it is kept whole as the tail.
  const QString tail = at >= 1 ? PresentCaption.mid(at) : PresentCaption;
  QString p = Path;
  // With no "/", lastIndexOf gives -1 and mid(0) takes the whole path.
  const QString last = p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
  return QLatin1Char('[') + last + QStringLiteral("] ") + tail;
}

std::array<int, 7> StatusBarPanelWidths(int WindowWidth)
{
  std::array<int, 7> w{110, 125, 127, 145, 0, 100, 30};
  // The six fixed panels take 637 pixels, plus 20 of margin.
  int rest = WindowWidth - (w[0] + w[1] + w[2] + w[3] + w[5] + w[6]) - 20;
  if (rest > 150) {
    // For a width of 1000, rest is 343, e is min(193 / 4, 50) = 48, and panel 4 ends with 343 −
    // 192 = 151.
    const int e = std::min((rest - 150) / 4, 50);
    for (int i = 0; i < 4; ++i)
      w[i] += e;
    rest -= 4 * e;
  }
  w[4] = rest;
  return w;
}

bool ButtonedEditRightButtonAllowed(const QString& Text)
{
  const QString t = Text.toUpper();
  return t.startsWith(QLatin1String("HTTP://")) || t.startsWith(QLatin1String("HTTPS://"));
}
