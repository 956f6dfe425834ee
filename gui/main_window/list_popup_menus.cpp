#include "gui/main_window/list_popup_menus.h"

#include "gui/filelist/file_list_view.h"
#include "gui/main_window/main_window.h"

#include <QAction>
#include <QMenu>

QMenu* FolderPopupMenu(TFormMain* Window)
{
  const QString name = QStringLiteral("FolderPopupMenu");
  if (auto* menu = Window->findChild<QMenu*>(name, Qt::FindDirectChildrenOnly))
    return menu;
  auto* menu = new QMenu(Window);
  menu->setObjectName(name);
  for (const char* action : {"actFolderPopUp_OpenThisFolder", "actFolderPopUp_PlayInFolder"})
    if (auto* a = Window->findChild<QAction*>(QString::fromLatin1(action)))
      menu->addAction(a);
  TMusicFilesList* list = Window->MusicFilesList;
  if (!list)
    return menu;
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(list, &QWidget::customContextMenuRequested, menu, [list, menu](const QPoint& Pos) {
    const QModelIndex index = list->indexAt(Pos);
    const TFileListNode* n = list->Model()->NodeOf(index);
    if (!n || n->IsFile())
      return;
    // The commands work on the focused folder row: the one clicked.
    list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    menu->popup(list->viewport()->mapToGlobal(Pos));
  });
  return menu;
}
