#include "gui/navigation/folder_menus.h"

#include "core/navigation/folder_rules.h"

#include <QAction>
#include <QMenu>

static void ClearMenu(QMenu* Menu)
{
  // Items of our own are owned by the menu; actions of the window are only
  // taken out. clear() does exactly that.
  Menu->clear();
}

static void AddFolderItems(QMenu* Menu, const QStringList& List, const std::function<void(int)>& OnItem)
{
  for (int i = 0; i < List.size(); ++i) {
    QAction* item = Menu->addAction(MenuCaptionLiteral(List.at(i)));
    item->setProperty(FolderMenuIndexProperty, i);
    // The index is taken when the item is built; the menu is rebuilt on every
    // opening, so it always matches the list.
    QObject::connect(item, &QAction::triggered, Menu, [OnItem, i] {
      if (OnItem)
        OnItem(i);
    });
  }
}

void FillHistoryMenu(QMenu* Menu, const QStringList& History, const std::function<void(int)>& OnItem)
{
  ClearMenu(Menu);
  AddFolderItems(Menu, History, OnItem);
}

void FillFavoritesMenu(QMenu* Menu, const QStringList& Favorites, const QString& CurrentFolder,
                       QAction* AddAction, QAction* RemoveAction, QAction* EditAction,
                       const std::function<void(int)>& OnItem)
{
  ClearMenu(Menu);
  AddFolderItems(Menu, Favorites, OnItem);
  Menu->addSeparator();
  if (FavoritesContain(Favorites, CurrentFolder)) {
    if (RemoveAction)
      Menu->addAction(RemoveAction);
  } else if (AddAction) {
    Menu->addAction(AddAction);
  }
  if (!Favorites.isEmpty() && EditAction)
    Menu->addAction(EditAction);
}
