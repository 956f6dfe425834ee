/*
 * Creates the file-handling actions, adds them to the window and to its File, Edit and Tools
 * menus, and keeps their enabled states in step with the list through selection, focus and reset
 * signals. Copy and move ask for a folder through the replaceable ChooseFolder and remember the
 * last folder for each command in settings. Delete, move up and down, and Properties act on the
 * list's selection or focused file. The two extension commands run one batch over the model, with
 * a progress bar and the host's busy state around it.
 */
#include "gui/main_window/file_commands.h"

#include "core/filelist/extension_change.h"
#include "core/filelist/file_operations.h"
#include "core/settings/settings_store.h"
#include "gui/common/message_box.h"
#include "gui/filelist/file_list_view.h"
#include "platform/file_properties.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// Searches all of the window's children by object name and returns nullptr when none matches; a
// menu that is not found simply gets no entries.
QMenu* MenuNamed(QMainWindow* Window, const QString& ObjectName) { return Window->findChild<QMenu*>(ObjectName); }

} // namespace

TFileCommands::TFileCommands(QMainWindow* Window, TMusicFilesList* List, QProgressBar* ProgressBar)
    : QObject(Window), FWindow(Window), FList(List)
{
  FUi.MainWindow = Window;
  FUi.ProgressBar = ProgressBar;
  setObjectName(QStringLiteral("FileCommands"));
  // Each action is added to the window itself as well as to a menu.
  const auto make = [&](const char* Name, const QString& Caption) {
    auto* a = new QAction(Caption, Window);
    a->setObjectName(QString::fromLatin1(Name));
    Window->addAction(a);
    return a;
  };
  actEdit_CopyToFolder = make("actEdit_CopyToFolder", tr("Copy to Folder..."));
  actEdit_MoveToFolder = make("actEdit_MoveToFolder", tr("Move to Folder..."));
  actFile_Delete = make("actFile_Delete", tr("Delete"));
  actFile_MoveFileUp = make("actFile_MoveFileUp", tr("Move File Up"));
  actFile_MoveFileDown = make("actFile_MoveFileDown", tr("Move File Down"));
  actFile_Properties = make("actFile_Properties", tr("Properties"));
  actTools_ChangeMp4ToM4a = make("actTools_ChangeMp4ToM4a", tr("Change Files Extension from .mp4 to .m4a"));
  actTools_ChangeExtensionToM4b =
      make("actTools_ChangeExtensionToM4b", tr("Change Files Extension from .mp4/.m4a/.m4p to .m4b"));

  connect(actEdit_CopyToFolder, &QAction::triggered, this, &TFileCommands::actEdit_CopyToFolderExecute);
  connect(actEdit_MoveToFolder, &QAction::triggered, this, &TFileCommands::actEdit_MoveToFolderExecute);
  connect(actFile_Delete, &QAction::triggered, this, &TFileCommands::actFile_DeleteExecute);
  // Moving files up and down goes straight to the list, without a handler here.
  connect(actFile_MoveFileUp, &QAction::triggered, FList, &TMusicFilesList::MoveSelectedFilesUp);
  connect(actFile_MoveFileDown, &QAction::triggered, FList, &TMusicFilesList::MoveSelectedFilesDown);
  connect(actFile_Properties, &QAction::triggered, this, &TFileCommands::actFile_PropertiesExecute);
  connect(actTools_ChangeMp4ToM4a, &QAction::triggered, this, &TFileCommands::actTools_ChangeMp4ToM4aExecute);
  connect(actTools_ChangeExtensionToM4b, &QAction::triggered, this,
          &TFileCommands::actTools_ChangeExtensionToM4bExecute);

  // The default asks with the standard folder dialog; an empty result counts as cancel.
  ChooseFolder = [this](const QString& Prompt, const QString& Start) {
    return QFileDialog::getExistingDirectory(FWindow, Prompt, Start);
  };

  // The File menu is the window's first; Edit and Tools are found by name.
  const QList<QAction*> bar = Window->menuBar()->actions();
  // The new items go before the File menu's last item, with a separator after them: Open, Exit
  // becomes Open, Delete, Move File Up, Move File Down, Properties, separator, Exit. In an empty
  // menu they are appended.
  if (!bar.isEmpty() && bar.first()->menu()) {
    QMenu* file = bar.first()->menu();
    QAction* before = file->actions().isEmpty() ? nullptr : file->actions().constLast();
    file->insertActions(before, {actFile_Delete, actFile_MoveFileUp, actFile_MoveFileDown, actFile_Properties});
    file->insertSeparator(before);
  }
  if (QMenu* edit = MenuNamed(Window, QStringLiteral("EditMenu"))) {
    edit->addSeparator();
    edit->addActions({actEdit_CopyToFolder, actEdit_MoveToFolder});
  }
  if (QMenu* tools = MenuNamed(Window, QStringLiteral("tbxSubmenuTools"))) {
    tools->addSeparator();
    tools->addActions({actTools_ChangeMp4ToM4a, actTools_ChangeExtensionToM4b});
  }

  // The folder cover is reloaded only when the model has a host.
  connect(FList, &TMusicFilesList::NeedToReloadFolderCoverArt, this, [this] {
    if (TFileListHost* host = FList->Model()->Host)
      host->ReLoadFolderCoverArt();
  });
  connect(FList->Model(), &TMusicFilesModel::FilesSelectionChange, this, &TFileCommands::UpdateActions);
  // Selection, focus, model reset and the model's own selection signal all route to UpdateActions.
  connect(FList->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFileCommands::UpdateActions);
  connect(FList->selectionModel(), &QItemSelectionModel::currentChanged, this, &TFileCommands::UpdateActions);
  connect(FList->Model(), &QAbstractItemModel::modelReset, this, &TFileCommands::UpdateActions);
  UpdateActions();
}

void TFileCommands::UpdateActions()
{
  bool highlighted = false;
  // The scan stops at the first node whose Selected flag is set; an empty model leaves these
  // commands disabled.
  for (TFileListNode* n = FList->Model()->FirstNode(); n && !highlighted; n = FList->Model()->NextNode(n))
    highlighted = n->Selected;
  for (QAction* a : {actEdit_CopyToFolder, actEdit_MoveToFolder, actFile_Delete, actFile_MoveFileUp,
                     actFile_MoveFileDown})
    a->setEnabled(highlighted);
  actFile_Properties->setEnabled(FList->FocusedItemIsFile());
  const TPrevWorkMode mode = FList->WorkMode();
  // The extension commands need selected files and the work mode pwmALL or pwmM4A.
  const bool mp4 = FList->SelectedFilesCount() > 0 && (mode == pwmALL || mode == pwmM4A);
  actTools_ChangeMp4ToM4a->setEnabled(mp4);
  actTools_ChangeExtensionToM4b->setEnabled(mp4);
}

void TFileCommands::CopyOrMove(bool Move)
{
  // Copy and move each keep their own last folder.
  const QString setting = Move ? QStringLiteral("LastUsedMoveFolder") : QStringLiteral("LastUsedCopyFolder");
  const QString last = ProgramSettings.ReadString(QStringLiteral("Config"), setting, QString());
  // With no ChooseFolder set, or a cancelled dialog, the command returns before anything is moved
  // or saved.
  const QString folder = ChooseFolder ? ChooseFolder(tr("Select a folder:"), last) : QString();
  if (folder.isEmpty())
    return;
  const QStringList paths = FList->Model()->GetSelectedFilesInClipboardFormatString();
  if (!paths.isEmpty()) {
    // A clash gets a new name: nothing in the target folder is overwritten.
    const auto done =
        FList->TransferWithProgress(paths, folder, Move ? TTransferKind::Move : TTransferKind::Copy, true);
    // After a move, rows whose files are gone are removed; an empty result means nothing was
    // transferred, and the list is left as is.
    if (Move && !done.isEmpty())
      FList->Model()->RemoveSelectedRowsWhoseFilesAreGone();
  }
  // The chosen folder is saved even when no files were selected.
  ProgramSettings.WriteString(QStringLiteral("Config"), setting, folder);
}

void TFileCommands::actEdit_CopyToFolderExecute() { CopyOrMove(false); }

void TFileCommands::actEdit_MoveToFolderExecute() { CopyOrMove(true); }

void TFileCommands::actFile_DeleteExecute()
{
  // Shift held when the command runs deletes for good (after a question).
  FList->DeleteSelectedFiles(QApplication::keyboardModifiers() & Qt::ShiftModifier);
}

void TFileCommands::actFile_PropertiesExecute()
{
  if (!FList->FocusedItemIsFile())
    return;
  // The callback gets its own copy of the path rather than reading the focused node again.
  const QString path = FList->FocusedNode()->Data.FullFileName;
  ShowItemProperties(path, this, [path](bool Ok, const QString& Error) {
    // The bus gives its reason in its own words (English): it stands apart
    // from the program's sentence, marked as the system's.
    if (!Ok)
      OrvlMessageDlg(tr("No file manager answered the request to show the properties of %1.").arg(path) +
                         (Error.isEmpty() ? QString() : QStringLiteral("\n\n") + tr("The system's reason: %1").arg(Error)),
                     mtInformation, mbOK);
  });
}

void TFileCommands::ChangeExtensions(bool ToM4b)
{
  // The busy state is set and cleared only when the model has a host; the progress bar is shown
  // either way.
  TFileListHost* host = FList->Model()->Host;
  if (host)
    host->MainFormBusyYes();
  FUi.ShowProgress();
  // The bar stays shown at 0 until the first whole percent is done.
  ChangeMp4Extensions(*FList->Model(), ToM4b, [this](int Percent) {
    if (Percent > 0)
      FUi.SetProgress(Percent);
  });
  // The bar is ended before the busy state is cleared.
  FUi.EndProgress();
  if (host)
    host->MainFormBusyNo();
}

void TFileCommands::actTools_ChangeMp4ToM4aExecute() { ChangeExtensions(false); }

void TFileCommands::actTools_ChangeExtensionToM4bExecute() { ChangeExtensions(true); }
