// The main window's folder navigation and its View, Edit and filter commands:
// made once, after the menus, so that the stored toolbar layout finds every
// toolbar when it is restored.

#include "gui/main_window/main_window.h"

#include "gui/widgets/address_bar.h"
#include "gui/widgets/folder_tree.h"
#include "gui/navigation/folder_navigator.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/view_commands.h"

#include <QAction>
#include <QDockWidget>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QApplication>
#include <QCursor>
#include <QToolBar>
#include <QToolButton>

void TFormMain::CreateNavigationAndViewCommands()
{
  FNavigator = new TFolderNavigator(this, DockablePanelFolders, MusicFilesList, &FHistoryList, &FFavoritesList);
  ExplorerTree = FNavigator->ExplorerTree;
  ExplorerComboBox = FNavigator->ExplorerComboBox;
  FViewCommands = new TViewCommands(this, MusicFilesList, DockablePanelToolsBar, ComboBoxFilterBy);

  // File: Open at the top.
  for (QAction* top : menuBar()->actions())
    if (QMenu* m = top->menu(); m && m->actions().contains(actFile_Close)) {
      QAction* first = m->actions().value(0);
      m->insertAction(first, FNavigator->actFolder_Open);
      m->insertSeparator(first);
      break;
    }

  // Edit before View; the View commands ahead of the sort and language items.
  auto* view = qobject_cast<QMenu*>(tbxSubmenuSecondSort->parentWidget());
  if (view) {
    menuBar()->insertMenu(view->menuAction(), FViewCommands->EditMenu);
    QAction* before = tbxSubmenuSecondSort->menuAction();
    FViewCommands->AddToViewMenu(view, before);
    tbxSubmenuToolbars = new QMenu(tr("Toolbars"), view);
    tbxSubmenuToolbars->setObjectName(QStringLiteral("tbxSubmenuToolbars"));
    for (QToolBar* t : {FNavigator->ToolbarAddress, FViewCommands->ToolbarFilters, FViewCommands->ToolbarMode})
      tbxSubmenuToolbars->addAction(t->toggleViewAction());
    view->insertMenu(before, tbxSubmenuToolbars);
    view->insertActions(before, {FNavigator->actFolder_Up, FNavigator->actView_RefreshFolders});
    view->insertMenu(before, FNavigator->HistoryMenu);
    view->insertMenu(before, FNavigator->FavoritesMenu);
    view->insertSeparator(before);
    connect(view, &QMenu::aboutToShow, FNavigator, &TFolderNavigator::UpdateActions);
  }

  // The hints of commands show in the status bar's fifth panel.
  installEventFilter(this);

  // The shared action-update pass: Qt has no idle event, a short timer
  // stands in for it.
  auto* pass = new QTimer(this);
  pass->setInterval(250);
  connect(pass, &QTimer::timeout, this, [this] {
    if (MusicFilesList->Model()->IsLoading())
      return; // the list is half made; the pass after the load sees it whole
    FNavigator->UpdateActions();
    FViewCommands->UpdateActions();
  });
  connect(pass, &QTimer::timeout, this, &TFormMain::CheckStatusHint);
  pass->start();
}

void TFormMain::CheckStatusHint()
{
  // A hint stays only while the mouse is over what gave it: a button that a
  // command disabled, a menu that closed or a window that went away sends no
  // word when the mouse leaves it.
  if (FStatusHint.isEmpty())
    return;
  if (QApplication::activePopupWidget())
    return; // an open menu keeps the hint of its item
  const QWidget* under = QApplication::widgetAt(QCursor::pos());
  bool stays = false;
  for (const QWidget* w = under; w && !stays; w = w->parentWidget()) {
    if (!w->isEnabled() || !w->isVisible())
      break;
    if (w->statusTip() == FStatusHint)
      stays = true;
    else if (const auto* b = qobject_cast<const QToolButton*>(w); b && b->defaultAction())
      stays = b->defaultAction()->isEnabled() && b->defaultAction()->statusTip() == FStatusHint;
    if (w->isWindow())
      break;
  }
  if (!stays) {
    if (StatusPanels[4]->text() == FStatusHint)
      StatusPanels[4]->clear();
    FStatusHint.clear();
  }
}

bool TFormMain::eventFilter(QObject* Watched, QEvent* Event)
{
  if (Watched == this && Event->type() == QEvent::StatusTip) {
    FStatusHint = static_cast<QStatusTipEvent*>(Event)->tip();
    StatusPanels[4]->setText(FStatusHint);
    return true;
  }
  return QMainWindow::eventFilter(Watched, Event);
}
