/*
 * Path rules for folder navigation: existence, cleaned paths and parents, free names for new
 * folders, climbing to the nearest existing folder, resolving a typed path, escaping menu
 * captions, and keeping a list of favourite folders. Callers can pass an Exists function in place
 * of the file system checks.
 */
#include "core/navigation/folder_rules.h"

#include <QDir>
#include <QFileInfo>

bool FolderExists(const QString& Folder)
{
  return !Folder.isEmpty() && QFileInfo(Folder).isDir();
}

QString CleanFolderPath(const QString& Folder)
{
  if (Folder.isEmpty())
    return QString();
  return QDir::cleanPath(Folder); // drops a trailing slash, keeps "/"
}

// Examples: "/a/b/" gives "/a", "/a" gives "/", while "/" and a relative "abc" give an empty text.
QString ParentFolder(const QString& Folder)
{
  const QString f = CleanFolderPath(Folder);
  if (f.isEmpty() || f == QLatin1String("/"))
    return QString();
  const qsizetype slash = f.lastIndexOf(QLatin1Char('/'));
  if (slash < 0)
    return QString();
  if (slash == 0)
    return QStringLiteral("/");
  return f.left(slash);
}

bool CanGoUpFrom(const QString& Folder)
{
  // A relative path is never climbed, even when it contains a slash.
  return QDir::isAbsolutePath(Folder) && !ParentFolder(Folder).isEmpty();
}

QString NewFolderName(const QString& Parent, const QString& BaseName, const TFolderExists& Exists)
{
  // Any entry of that name blocks it, not only a folder: mkdir would fail.
  const auto taken = [&](const QString& Name) {
    const QString path = QDir(Parent).filePath(Name);
    // isSymLink also catches a dangling link, which exists() reports as absent.
    return Exists ? Exists(path) : QFileInfo::exists(path) || QFileInfo(path).isSymLink();
  };
  if (!taken(BaseName))
    return BaseName;
  // The loop only ends at a free name: "New Folder", then "New Folder (2)", "New Folder (3)" and
  // so on.
  for (int n = 2;; ++n) {
    const QString name = QStringLiteral("%1 (%2)").arg(BaseName).arg(n);
    if (!taken(name))
      return name;
  }
}

static bool IsInside(const QString& Folder, const QString& Base)
{
  if (Base.isEmpty())
    return false;
  if (Folder == Base)
    return true;
  // Paths are compared by whole components, so "/a/CD1" is not inside "/a/CD". A base of "/" is
  // used as the prefix unchanged.
  const QString prefix = Base.endsWith(QLatin1Char('/')) ? Base : Base + QLatin1Char('/');
  return Folder.startsWith(prefix);
}

QString NearestExistingFolder(const QString& Folder, const QString& Home, const TFolderExists& Exists)
{
  const auto exists = [&](const QString& F) { return Exists ? Exists(F) : FolderExists(F); };
  const QString home = CleanFolderPath(Home);
  QString f = CleanFolderPath(Folder);
  if (f.isEmpty() || !QDir::isAbsolutePath(f))
    return home.isEmpty() ? QStringLiteral("/") : home;
  const bool insideHome = IsInside(f, home);
  while (!exists(f)) {
    // For a path under a missing home, the climb stops at home instead of going above it.
    if (insideHome && f == home)
      return home;
    const QString up = ParentFolder(f);
    if (up.isEmpty())
      return QStringLiteral("/");
    f = up;
  }
  return f;
}

QString ResolveTypedFolder(const QString& Typed, const QString& CurrentFolder, const QString& Home)
{
  // Only leading blanks are removed; trailing ones remain part of the name.
  qsizetype start = 0;
  while (start < Typed.size() && Typed.at(start).isSpace())
    ++start;
  QString t = Typed.mid(start);
  if (t.isEmpty())
    return QString();
  if (t == QLatin1String("~"))
    t = Home;
  else if (t.startsWith(QLatin1String("~/")))
    t = Home + t.mid(1);
  else if (!QDir::isAbsolutePath(t)) {
    if (CurrentFolder.isEmpty())
      return QString();
    // Example: "../music" typed in "/home/u/a" becomes "/home/u/a/../music", which is cleaned to
    // "/home/u/music". "~user" is not expanded and is handled as a relative name.
    t = QDir(CurrentFolder).filePath(t);
  }
  return CleanFolderPath(t);
}

QString MenuCaptionLiteral(const QString& Text)
{
  QString s = Text;
  // Doubling "&" makes the menu show it rather than take it as a mnemonic: "Rock & Roll" becomes
  // "Rock && Roll".
  s.replace(QLatin1Char('&'), QLatin1String("&&"));
  return s;
}

bool FavoritesContain(const QStringList& Favorites, const QString& Folder)
{
  // Paths are not cleaned before comparing, so "/a" and "/a/" count as different folders.
  return Favorites.contains(Folder, Qt::CaseSensitive);
}

bool AddToFavorites(QStringList& Favorites, const QString& Folder)
{
  if (Folder.isEmpty() || FavoritesContain(Favorites, Folder))
    return false;
  Favorites.append(Folder);
  return true;
}

bool RemoveFromFavorites(QStringList& Favorites, const QString& Folder)
{
  // Only the first copy is removed; AddToFavorites does not add duplicates.
  const qsizetype i = Favorites.indexOf(Folder);
  if (i < 0)
    return false;
  Favorites.removeAt(i);
  return true;
}
