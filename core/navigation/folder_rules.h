#pragma once
// The rules behind moving between folders, apart from any window: the name of
// a new folder, the folder above another, the nearest folder that still exists
// when the listed one went away, what an address typed by the user means, the
// favourites list's add and remove, and menu captions that show a folder name
// as it is.

#include <QString>
#include <QStringList>

#include <functional>

// Whether a folder exists; tests may stand in for the file system.
using TFolderExists = std::function<bool(const QString& Folder)>;
bool FolderExists(const QString& Folder);

// Folder without a trailing slash, "/" kept; "." and ".." resolved.
QString CleanFolderPath(const QString& Folder);

// The folder above Folder, or an empty text when Folder is the root (or empty).
QString ParentFolder(const QString& Folder);
// Up makes sense: Folder is a real folder path other than the root.
bool CanGoUpFrom(const QString& Folder);

// "New Folder" when Parent holds no such entry, else "New Folder (n)" with the
// smallest n from 2 up that is free. BaseName is the localised "New Folder".
QString NewFolderName(const QString& Parent, const QString& BaseName, const TFolderExists& Exists = {});

// The nearest folder, Folder itself included, that still exists. The walk goes
// up one component at a time and ends at Home when Folder lies inside it (even
// if Home itself vanished, it is never gone above), else at the root "/". An
// empty or relative Folder gives Home.
QString NearestExistingFolder(const QString& Folder, const QString& Home, const TFolderExists& Exists = {});

// What a text typed into the address bar names: leading blanks are dropped, a
// leading "~" stands for Home, and a relative path is taken inside
// CurrentFolder. Empty when nothing is left.
QString ResolveTypedFolder(const QString& Typed, const QString& CurrentFolder, const QString& Home);

// A menu caption that shows Text literally ("&" doubled, so no accelerator).
QString MenuCaptionLiteral(const QString& Text);


// The favourites: file names here tell case apart, so entries are compared
// exactly. Add appends Folder unless it is listed; Remove deletes its entry.
// Both return whether the list changed.
bool FavoritesContain(const QStringList& Favorites, const QString& Folder);
bool AddToFavorites(QStringList& Favorites, const QString& Folder);
bool RemoveFromFavorites(QStringList& Favorites, const QString& Folder);
