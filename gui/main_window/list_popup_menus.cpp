/*
 * Builds the file list's right-click menus. The folder-row menu is created once as a direct child
 * of the window and then reused, while file rows reuse the window's "FileMenu". The list's
 * custom-context-menu handler chooses between the two by the node under the click.
 */
#include "gui/main_window/list_popup_menus.h"

#include "gui/filelist/file_list_view.h"
#include "gui/main_window/main_window.h"

#include <QAction>
#include <QMenu>

QMenu* FilePopupMenu(TFormMain* Window)
{
  return Window->findChild<QMenu*>(QStringLiteral("FileMenu"));
}

QMenu* FolderPopupMenu(TFormMain* Window)
{
  const QString name = QStringLiteral("FolderPopupMenu");
  // Only direct children are searched, and a second call returns the existing menu without hooking
  // the list again.
  if (auto* menu = Window->findChild<QMenu*>(name, Qt::FindDirectChildrenOnly))
    return menu;
  auto* menu = new QMenu(Window);
  menu->setObjectName(name);
  for (const char* action : {"actFolderPopUp_OpenThisFolder", "actFolderPopUp_PlayInFolder"})
    if (auto* a = Window->findChild<QAction*>(QString::fromLatin1(action)))
      menu->addAction(a);
  TMusicFilesList* list = Window->MusicFilesList;
  // Without a list, the menu is returned but never connected to anything.
  if (!list)
    return menu;
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(list, &QWidget::customContextMenuRequested, menu, [Window, list, menu](const QPoint& Pos) {
    const QModelIndex index = list->indexAt(Pos);
    const TFileListNode* n = list->Model()->NodeOf(index);
    // A click on empty space has no node, so no menu opens.
    if (!n)
      return;
    // The commands work on the focused row: the one clicked.
    list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    const QPoint at = list->viewport()->mapToGlobal(Pos);
    if (!n->IsFile()) {
      menu->popup(at);
      return;
    }
    // A file row's menu is the File menu, without "Close".
    QMenu* file = FilePopupMenu(Window);
    if (!file)
      return;
    QAction* close = Window->findChild<QAction*>(QStringLiteral("actFile_Close"));
    if (close) {
      close->setVisible(false);
      // The connection fires once and then disconnects, so Close is shown again on hiding and
      // connections do not pile up with each click.
      QObject::connect(
          file, &QMenu::aboutToHide, close, [close] { close->setVisible(true); }, Qt::SingleShotConnection);
    }
    file->popup(at);
  });
  return menu;
}
