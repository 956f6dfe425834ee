#pragma once
// The History and Favorites drop-down menus, rebuilt each time they open from
// the lists of the main window. Each folder item shows its path as it is
// (an "&" in a folder name is no accelerator) and carries its index in the
// list as data; choosing it calls OnItem with that index.

#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;

// Property of the folder items: the index of their entry.
inline constexpr char FolderMenuIndexProperty[] = "lyranoFolderIndex";

// One item per entry, in list order.
void FillHistoryMenu(QMenu* Menu, const QStringList& History, const std::function<void(int Index)>& OnItem);

// One item per favourite, a separator, then Add (when CurrentFolder is not a
// favourite) or Remove (when it is), then Edit when there are favourites.
void FillFavoritesMenu(QMenu* Menu, const QStringList& Favorites, const QString& CurrentFolder,
                       QAction* AddAction, QAction* RemoveAction, QAction* EditAction,
                       const std::function<void(int Index)>& OnItem);
