/*
 * Adds Find and Export/Import Tags to menus found by object name or content, creating top-level
 * menus when none match. A 250 ms timer recomputes their enabled states, and each command
 * recomputes them once more and returns early when disabled. Find replaces its kept window with a
 * new one that takes over the old history and position.
 */
#include "gui/main_window/export_commands.h"

#include "gui/common/message_box.h"
#include "gui/common/window_placement.h"
#include "gui/export/export_import_dialog.h"
#include "gui/export/find_dialog.h"
#include "gui/filelist/file_list_view.h"

#include <QAction>
#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {

// The window's top-level menu of that object name, made at the end when missing.
QMenu* TopMenu(QMainWindow* Window, const QString& ObjectName, const QString& Title)
{
  for (QAction* a : Window->menuBar()->actions())
    if (QMenu* m = a->menu(); m && m->objectName() == ObjectName)
      return m;
  QMenu* m = Window->menuBar()->addMenu(Title);
  m->setObjectName(ObjectName);
  return m;
}

// The Edit menu is known by its "Select All" command.
QMenu* EditMenu(QMainWindow* Window)
{
  // The Edit menu is any top-level menu holding an action named actEdit_SelectAll; failing that,
  // TopMenu finds or appends the EditMenu menu.
  for (QAction* a : Window->menuBar()->actions())
    if (QMenu* m = a->menu())
      for (QAction* item : m->actions())
        if (item->objectName() == u"actEdit_SelectAll")
          return m;
  return TopMenu(Window, QStringLiteral("EditMenu"), QObject::tr("&Edit"));
}

} // namespace

TExportCommands::TExportCommands(QMainWindow* Window, TMusicFilesList* List)
    : QObject(Window), FWindow(Window), FList(List)
{
  actEdit_Find = new QAction(tr("Find..."), Window);
  actEdit_Find->setObjectName(QStringLiteral("actEdit_Find"));
  actEdit_Find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  actTools_ExportImportTags = new QAction(tr("Export/Import Tags"), Window);
  actTools_ExportImportTags->setObjectName(QStringLiteral("actTools_ExportImportTags"));
  actTools_ExportImportTags->setShortcut(QKeySequence(Qt::Key_F12));
  Window->addAction(actEdit_Find);
  Window->addAction(actTools_ExportImportTags);
  connect(actEdit_Find, &QAction::triggered, this, &TExportCommands::actEdit_FindExecute);
  connect(actTools_ExportImportTags, &QAction::triggered, this, &TExportCommands::actTools_ExportImportTagsExecute);

  QMenu* edit = EditMenu(Window);
  edit->addSeparator();
  edit->addAction(actEdit_Find);
  TopMenu(Window, QStringLiteral("tbxSubmenuTools"), tr("&Tools"))->addAction(actTools_ExportImportTags);

  // Qt has no idle pass: a short timer keeps the enabled states current.
  FUpdateTimer = new QTimer(this);
  FUpdateTimer->setInterval(250);
  connect(FUpdateTimer, &QTimer::timeout, this, &TExportCommands::UpdateActions);
  FUpdateTimer->start();
  UpdateActions();
}

TExportCommands::~TExportCommands() = default;

void TExportCommands::UpdateActions()
{
  // While the model is loading, the states keep their last values.
  if (FList->Model()->IsLoading())
    return;
  // Find needs at least one row; Export/Import needs at least one selected file.
  actEdit_Find->setEnabled(FList->model()->rowCount() > 0);
  actTools_ExportImportTags->setEnabled(FList->SelectedFilesCount() > 0);
}

void TExportCommands::actEdit_FindExecute()
{
  UpdateActions();
  if (!actEdit_Find->isEnabled())
    return;
  // The old window is moved out first so its history and position can be copied before it is
  // freed.
  std::unique_ptr<TFormFind> previous = std::move(FFormFind);
  FFormFind = std::make_unique<TFormFind>(FWindow, FList);
  if (previous) {
    FFormFind->SetHistory(previous->History());
    FFormFind->move(previous->pos());
    previous.reset();
  }
  FFormFind->exec();
}

void TExportCommands::actTools_ExportImportTagsExecute()
{
  UpdateActions();
  if (!actTools_ExportImportTags->isEnabled())
    return;
  // The export window lives on the stack and is gone once exec returns.
  TFormExportImport form(FWindow, FList->Model());
  form.exec();
}
