/*
 * Builds the main window's rename side and wires it up: the Rename Files and Get Tags from File
 * Name panels, the Rename Folder and Edit File/Folder Name actions, and the user's saved rename
 * actions. The saved actions appear both on a hidden toolbar and in a menu. TMainRenameCommands
 * connects the panels' buttons and the model's selection signals to its handlers. A file rename
 * first passes CheckRenameMask, then runs through TFileRenamer, and its moves are kept in the
 * window's UndoStringList and FCreatedFolders until TFileRenamer::Undo replays them. The saved
 * actions are loaded in the constructor and written back in the destructor.
 * TFormMain::CreateRenamePages must run before GetNewFilenameForNode, which reads FRenameCommands.
 */
#include "gui/main_window/rename_commands.h"

#include "core/rename/name_to_tag.h"
#include "core/settings/settings_store.h"
#include "gui/common/theme_icons.h"
#include "gui/common/message_box.h"
#include "gui/common/widget_helpers.h"
#include "gui/rename/actions_dialog.h"
#include "gui/rename/edit_file_name_dialog.h"
#include "gui/rename/file_name_to_tag_preview.h"
#include "gui/rename/mask_editor.h"
#include "gui/rename/rename_preview_dialog.h"
#include "gui/rename/rename_folder_dialog.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/tag_commands.h"
#include "gui/panels/file_name_to_tag_panel.h"
#include "gui/panels/rename_panel.h"
#include "gui/widgets/check_group_box.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QPushButton>
#include <QTabWidget>

namespace {

// An undo entry: the old path, a NUL (which no path holds) and the new path.
QString UndoEntry(const TRenameMove& Move) { return Move.OldPath + QChar(0) + Move.NewPath; }

// Splits the entry at its first NUL; an entry with no NUL gives an empty move. Example: "a.mp3",
// NUL, "b.mp3" gives cut = 5, so the old path is left(5) = "a.mp3" and the new path is mid(6) =
// "b.mp3".
TRenameMove UndoMove(const QString& Entry)
{
  const qsizetype cut = Entry.indexOf(QChar(0));
  return cut < 0 ? TRenameMove{} : TRenameMove{Entry.left(cut), Entry.mid(cut + 1)};
}

// Gives -1 when the group's own check box is off, otherwise the index of the chosen radio item.
int CaseIndexOf(const TOrvlCheckRadioGroup* Group) { return Group->Checked() ? Group->ItemIndex() : -1; }

} // namespace

// The object is a child of the window, and both panels are created with the window as parent, so
// the window's destruction removes them all.
TMainRenameCommands::TMainRenameCommands(TFormMain* Window)
    : QObject(Window), FMain(Window), FRenamePanel(new TRenamePanel(Window)),
      FFileToTagPanel(new TFileNameToTagPanel(Window))
{
  connect(FRenamePanel->actMainFunctions_RenamePreview, &QAction::triggered, this,
          &TMainRenameCommands::actMainFunctions_RenamePreviewExecute);
  connect(FFileToTagPanel->actMainFunctions_FileToTagPreview, &QAction::triggered, this,
          &TMainRenameCommands::actMainFunctions_FileToTagPreviewExecute);
  connect(FRenamePanel->ButtonRenameFilesMaskEditor, &QPushButton::clicked, this,
          &TMainRenameCommands::ButtonRenameFilesMaskEditorClick);
  connect(FFileToTagPanel->ButtonFileToTagMaskEditor, &QPushButton::clicked, this,
          &TMainRenameCommands::ButtonFileToTagMaskEditorClick);
  connect(FRenamePanel->actMainFunctions_Rename, &QAction::triggered, this,
          &TMainRenameCommands::actMainFunctions_RenameExecute);
  connect(FRenamePanel->actMainFunctions_RenUndo, &QAction::triggered, this,
          &TMainRenameCommands::actMainFunctions_RenUndoExecute);
  connect(FFileToTagPanel->actMainFunctions_FileToTagWrite, &QAction::triggered, this,
          &TMainRenameCommands::actMainFunctions_FileToTagWriteExecute);
  connect(FRenamePanel->ComboBoxRenameFileNameMask, &QComboBox::editTextChanged, this,
          &TMainRenameCommands::ComboBoxRenameFileNameMaskChange);
  connect(FFileToTagPanel->ComboBoxFileToTagFileNameMask, &QComboBox::editTextChanged, this,
          &TMainRenameCommands::ComboBoxFileToTagFileNameMaskChange);
  TMusicFilesModel* model = FMain->MusicFilesList->Model();
  // A selection change or a newly loaded folder changes both the selected count and the first
  // selected file's extension, so the enabled states and both preview lines are recomputed.
  for (auto signal : {&TMusicFilesModel::FilesSelectionChange, &TMusicFilesModel::FolderLoaded})
    connect(model, signal, this, [this] {
      UpdateActions();
      ComboBoxRenameFileNameMaskChange();
      ComboBoxFileToTagFileNameMaskChange();
    });
  // Rename Folder and Edit File/Folder Name follow the focused row too.
  if (QItemSelectionModel* selection = FMain->MusicFilesList->selectionModel())
    connect(selection, &QItemSelectionModel::currentChanged, this, &TMainRenameCommands::UpdateActions);
  // A model reset can drop the focused row and the selection without a selection signal, so the
  // enabled states are refreshed here as well.
  connect(model, &QAbstractItemModel::modelReset, this, &TMainRenameCommands::UpdateActions);

  actFile_RenameFolder = new QAction(tr("Rename Folder"), Window);
  actFile_RenameFolder->setObjectName(QStringLiteral("actFile_RenameFolder"));
  actFile_RenameFolder->setShortcut(QKeySequence(Qt::Key_F7));
  connect(actFile_RenameFolder, &QAction::triggered, this, &TMainRenameCommands::actFile_RenameFolderExecute);
  actFile_EditFileName = new QAction(tr("Edit File/Folder Name"), Window);
  actFile_EditFileName->setObjectName(QStringLiteral("actFile_EditFileName"));
  actFile_EditFileName->setShortcut(QKeySequence(Qt::Key_F6));
  // The focused row is checked again on trigger, because the shortcut can fire between signals
  // that refresh the enabled state.
  connect(actFile_EditFileName, &QAction::triggered, this, [this] {
    if (!FMain->MusicFilesList->FocusedNode())
      return;
    TFormEditFileName dialog(FMain, FMain);
    dialog.exec();
  });
  actActions_ManageActions = new QAction(tr("Manage Actions..."), Window);
  actActions_ManageActions->setObjectName(QStringLiteral("actActions_ManageActions"));
  connect(actActions_ManageActions, &QAction::triggered, this,
          &TMainRenameCommands::actActions_ManageActionsExecute);
  // The toolbar is registered with the window so the user can show it later, and it starts hidden.
  ToolbarActions = new QToolBar(tr("Rename Actions"), Window);
  ToolbarActions->setObjectName(QStringLiteral("ToolbarActions"));
  ToolbarActions->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  Window->addToolBar(ToolbarActions);
  ToolbarActions->hide();
  TBSubmenuItem1 = new QMenu(tr("Rename &Actions"), Window);
  TBSubmenuItem1->setObjectName(QStringLiteral("TBSubmenuItem1"));
  // Both containers get the same two leading entries, Manage Actions and a separator.
  // UpdateActions and UpdateActionsToolbar skip exactly these two, starting at index 2.
  for (QWidget* w : {static_cast<QWidget*>(ToolbarActions), static_cast<QWidget*>(TBSubmenuItem1)}) {
    w->addAction(actActions_ManageActions);
    if (auto* bar = qobject_cast<QToolBar*>(w))
      bar->addSeparator();
    else
      static_cast<QMenu*>(w)->addSeparator();
  }
  // The list has to be loaded before UpdateActionsToolbar, which builds one toolbar button and one
  // menu item per loaded action.
  LYActionsList.LoadActions(ProgramSettings);
  UpdateActionsToolbar();
  UpdateActions();
}

TMainRenameCommands::~TMainRenameCommands()
{
  // Edits made in the Manage Actions dialog live only in LYActionsList until this write.
  LYActionsList.SaveActions(ProgramSettings);
}

TFileNameFormatterOptions TMainRenameCommands::FormatterOptions() const
{
  // Reads the rename panel as it stands now, so every call reflects the current case choice and
  // the Replace Spaces box.
  return FormatterOptions(CaseIndexOf(FRenamePanel->RadioGroupRenameFilesCase),
                          FRenamePanel->CheckBoxReplaceSpaces->isChecked());
}

TFileNameFormatterOptions TMainRenameCommands::FormatterOptions(int CaseIndex, bool ReplaceSpaces) const
{
  TFileNameFormatterOptions o;
  o.CaseIndex = CaseIndex;
  o.ReplaceSpaces = ReplaceSpaces;
  o.AlwaysRemoveLeadingZeroFromDiscValue = FMain->Options.AlwaysRemoveLeadingZeroFromDiscValue;
  // Taken live from the list, so the count matches the selection at the moment of the call.
  o.SelectedFilesCount = FMain->MusicFilesList->SelectedFilesCount();
  const QString sep = QLocale().decimalPoint();
  // QLocale's decimal point is a string here; its first character is used, with '.' when it is
  // empty. Under a German locale this gives ','.
  o.DecimalSeparator = sep.isEmpty() ? QChar(u'.') : sep.front();
  o.WriteOptions = FMain->Tagging().Options;
  return o;
}

void TMainRenameCommands::UpdateActions()
{
  TMusicFilesList* list = FMain->MusicFilesList;
  const bool any = list->SelectedFilesCount() > 0;
  const bool focused = list->FocusedNode() != nullptr;
  actFile_EditFileName->setEnabled(focused);
  // Rename Folder stays usable without a selection whenever the list shows folders or a row is
  // focused.
  actFile_RenameFolder->setEnabled(focused || list->Model()->HaveFoldersInFilesList() || any);
  // The rename actions themselves (after "Manage Actions..." and the
  // separator) work on the selected files.
  for (QWidget* w : {static_cast<QWidget*>(ToolbarActions), static_cast<QWidget*>(TBSubmenuItem1)}) {
    const QList<QAction*> items = w->actions();
    // Starts at 2 to skip Manage Actions and its separator, which stay enabled.
    for (qsizetype i = 2; i < items.size(); ++i)
      items[i]->setEnabled(any);
  }
  FRenamePanel->actMainFunctions_Rename->setEnabled(any);
  FRenamePanel->actMainFunctions_RenamePreview->setEnabled(any);
  FFileToTagPanel->actMainFunctions_FileToTagPreview->setEnabled(any);
  // Undo is offered only while the last rename run left stored moves.
  FRenamePanel->actMainFunctions_RenUndo->setEnabled(!FMain->UndoStringList.isEmpty());
  FFileToTagPanel->actMainFunctions_FileToTagWrite->setEnabled(any);
}

void TMainRenameCommands::ComboBoxRenameFileNameMaskChange()
{
  // The preview uses the extension of the first selected file, so it changes with the selection
  // even when the mask does not.
  FRenamePanel->EditRenameResultPreview->setText(
      MaskPreviewLine(FRenamePanel->ComboBoxRenameFileNameMask->currentText(),
                      FMain->MusicFilesList->Model()->GetExtensionFromFirstSelectedFile()));
}

void TMainRenameCommands::ComboBoxFileToTagFileNameMaskChange()
{
  FFileToTagPanel->EditFileToTagResultPreview->setText(
      FileToTagPreviewLine(FFileToTagPanel->ComboBoxFileToTagFileNameMask->currentText(),
                           FMain->MusicFilesList->Model()->GetExtensionFromFirstSelectedFile()));
}

void TMainRenameCommands::actMainFunctions_RenamePreviewExecute()
{
  // A bad mask is reported and no preview dialog opens.
  const QString problem = CheckRenameMask(FRenamePanel->ComboBoxRenameFileNameMask->currentText(),
                                          FMain->MusicFilesList->CurrentFolder());
  if (!problem.isEmpty()) {
    OrvlMessageDlg(problem, mtError, mbOK);
    return;
  }
  TFormRenameTest preview(FMain, FMain);
  preview.exec();
}

void TMainRenameCommands::actMainFunctions_FileToTagPreviewExecute()
{
  TFormFileNameToTagTest preview(FMain, FMain);
  preview.exec();
}

void TMainRenameCommands::ButtonRenameFilesMaskEditorClick()
{
  EditMaskInEditor(FRenamePanel->ComboBoxRenameFileNameMask, TMaskContext::FileRename,
                   FMain->MusicFilesList->Model()->GetExtensionFromFirstSelectedFile(),
                   FMain->MusicFilesList->CurrentFolder());
  // Recomputes the preview for the mask the editor left in the combo box.
  ComboBoxRenameFileNameMaskChange();
}

void TMainRenameCommands::ButtonFileToTagMaskEditorClick()
{
  EditMaskInEditor(FFileToTagPanel->ComboBoxFileToTagFileNameMask, TMaskContext::FileNameToTag,
                   FMain->MusicFilesList->Model()->GetExtensionFromFirstSelectedFile(),
                   FMain->MusicFilesList->CurrentFolder());
  ComboBoxFileToTagFileNameMaskChange();
}

void TMainRenameCommands::actMainFunctions_RenameExecute()
{
  RenameSelectedFiles(FRenamePanel->ComboBoxRenameFileNameMask->currentText());
}

void TMainRenameCommands::RenameSelectedFiles(const QString& Mask)
{
  TMusicFilesModel* model = FMain->MusicFilesList->Model();
  const QString problem = CheckRenameMask(Mask, model->CurrentFolder());
  if (!problem.isEmpty()) {
    OrvlMessageDlg(problem, mtError, mbOK);
    return;
  }
  // A false answer from DoProcessAllFiles cancels the run before any state is touched.
  if (!FMain->DoProcessAllFiles())
    return;

  // The window is painted whole before the list stops painting: the
  // question that just closed leaves no picture of itself over the list
  // while the files are renamed. The bar moves as in the other batch runs.
  TWindowBatchUi& ui = FMain->TagCommands()->Ui();
  ui.ShowProgress();
  FMain->MusicFilesList->setUpdatesEnabled(false);
  FMain->MainFormBusyYes();
  // Clearing here means only the most recent run can be undone; earlier moves are forgotten.
  FMain->UndoStringList.clear();
  FCreatedFolders.clear();
  TFileRenamer renamer;
  renamer.ShowError = [](const QString& Text) { OrvlMessageDlg(Text, mtError, mbOK); };
  const int count = FMain->MusicFilesList->SelectedFilesCount();
  // The count of selected files is taken before the run. Example: with 250 files, Done = 2 gives
  // 200/250 = 0 and nothing is shown, while Done = 3 gives 300/250 = 1 percent. A count of 0 skips
  // the division.
  renamer.Progress = [&ui, count](int Done) {
    if (count > 0 && Done * 100 / count > 0)
      ui.SetProgress(Done * 100 / count);
  };
  TRenameRunOptions options;
  options.Formatter = FormatterOptions();
  options.DontRenameFileIfFileWithThisNameExists = FMain->Options.DontRenameFileIfFileWithThisNameExists;
  const TRenameRunResult result = renamer.Run(*model, Mask, options);
  // Each performed move becomes one undo entry, in the order the renamer logged it.
  for (const TRenameMove& m : result.Log.Moves)
    FMain->UndoStringList << UndoEntry(m);
  FCreatedFolders = result.Log.CreatedFolders;
  // Painting is turned back on before the bar ends, so the renamed list is drawn fresh.
  FMain->MusicFilesList->setUpdatesEnabled(true);
  ui.EndProgress();
  FMain->MainFormBusyNo();
  // The names have changed, so listeners such as the previews and the enabled states are told the
  // selection changed.
  emit model->FilesSelectionChange();

  // Skipped holds the files whose target name would clash. On Yes, only those stay selected, or
  // checked when the list uses check boxes, so the user can rename them again with a different
  // mask.
  if (!result.Skipped.isEmpty() &&
      OrvlMessageDlg(tr("You are trying to create more than one file with the same name in a folder. \nBecause of "
                        "this, some files cannot be renamed.") +
                         QStringLiteral("\n\n") + tr("Do you want that Lyrano select only not renamed files?"),
                     mtInformation, mbYes | mbNo) == mrYes) {
    model->MySelectNone();
    for (TFileListNode* n : result.Skipped) {
      if (model->UseCheckBoxes())
        model->SetCheckState(n, Qt::Checked);
      else
        model->SetSelected(n, true);
    }
    // Both signals are sent once after the loop rather than once per node.
    emit model->SelectionFlagsChanged();
    emit model->FilesSelectionChange();
  }
  UpdateActions();
}

void TMainRenameCommands::actMainFunctions_RenUndoExecute()
{
  if (FMain->UndoStringList.isEmpty())
    return;
  FMain->MainFormBusyYes();
  TRenameUndoLog log;
  // Empty entries are skipped, and an entry without a NUL still becomes an empty move through
  // UndoMove.
  for (const QString& e : FMain->UndoStringList)
    if (!e.isEmpty())
      log.Moves << UndoMove(e);
  // The folders created by the run are handed over as well, so the renamer's undo has them along
  // with the moves.
  log.CreatedFolders = FCreatedFolders;
  TFileRenamer renamer;
  renamer.ShowError = [](const QString& Text) { OrvlMessageDlg(Text, mtError, mbOK); };
  renamer.Undo(log);
  // The log is cleared after one undo, so a second undo finds nothing and the action turns
  // disabled.
  FMain->UndoStringList.clear();
  FCreatedFolders.clear();
  FMain->MainFormBusyNo();
  // The list is reloaded because the files now carry their old names again.
  FMain->MusicFilesList->RefreshFilesList();
  UpdateActions();
}

void TMainRenameCommands::actMainFunctions_FileToTagWriteExecute()
{
  if (FMain->DoProcessAllFiles())
    WriteTagsFromFileNames();
}

void TMainRenameCommands::WriteTagsFromFileNames()
{
  const QString mask = FFileToTagPanel->ComboBoxFileToTagFileNameMask->currentText();
  // A mask of only spaces counts as empty, and the check happens before the window is marked busy.
  if (mask.trimmed().isEmpty()) {
    OrvlMessageDlg(tr("First fill in the \"File name mask\"!"), mtInformation, mbOK);
    return;
  }
  FMain->MainFormBusyYes();
  TWindowBatchUi& ui = FMain->TagCommands()->Ui();
  ui.ShowProgress();
  TNameToTagWriter writer;
  // The bar stays shown at 0 until the first whole percent is done.
  writer.Progress = [&ui](int Percent) {
    if (Percent > 0)
      ui.SetProgress(Percent);
  };
  TNameToTagOptions options;
  options.Mask = mask;
  options.ReplaceUnderscores = FFileToTagPanel->CheckBoxReplaceUnderscores->isChecked();
  // With the case group unchecked, CaseIndexOf passes -1.
  options.CaseIndex = CaseIndexOf(FFileToTagPanel->RadioGroupFileToTagCase);
  options.TextRules = FMain->Tagging().Options;
  writer.Run(*FMain->MusicFilesList->Model(), options);
  ui.EndProgress();
  FMain->MainFormBusyNo();
}

// The two file actions go into the given File menu, and the rename actions menu is added to the
// bar.
void TMainRenameCommands::AddMenus(QMenuBar* Bar, QMenu* File)
{
  File->addAction(actFile_EditFileName);
  File->addAction(actFile_RenameFolder);
  Bar->addMenu(TBSubmenuItem1);
}

void TMainRenameCommands::UpdateActionsToolbar()
{
  // Painting stops during the rebuild so the toolbar does not redraw once per removed or added
  // button.
  ToolbarActions->setUpdatesEnabled(false);
  for (QWidget* w : {static_cast<QWidget*>(ToolbarActions), static_cast<QWidget*>(TBSubmenuItem1)}) {
    const QList<QAction*> items = w->actions();
    // Removes from the end down to index 2 and deletes each action; deleting also ends its
    // triggered connection to RunAction.
    for (qsizetype i = items.size() - 1; i >= 2; --i) {
      w->removeAction(items[i]);
      delete items[i];
    }
  }
  // Every action shows the rename picture beside its name.
  QIcon picture;
  // Takes the first theme icon that exists, in this order; if none exists, the icon stays null.
  for (const char* name : {"edit-rename", "document-edit", "document-edit-symbolic", "accessories-text-editor"})
    if (picture.isNull())
      picture = ThemeIcon(name);
  for (int i = 0; i < LYActionsList.List.size(); ++i) {
    const QString caption = LYActionsList.List[i].FActionName;
    for (QWidget* w : {static_cast<QWidget*>(ToolbarActions), static_cast<QWidget*>(TBSubmenuItem1)}) {
      auto* a = new QAction(caption, w);
      // The object name and the data carry the action's index in LYActionsList, and the index is
      // the same in both containers.
      a->setObjectName((w == ToolbarActions ? QStringLiteral("RenameToolbarAction%1")
                                            : QStringLiteral("RenameSubmenuAction%1"))
                           .arg(i));
      a->setData(i);
      a->setIcon(picture);
      a->setIconVisibleInMenu(true);
      // The toolbar button's tooltip shows the user's name as it is typed.
      if (const QString tip = PlainToolTip(a->toolTip()); tip != a->toolTip())
        a->setToolTip(tip);
      // The index is captured at build time, which is why RunAction checks the range again.
      connect(a, &QAction::triggered, this, [this, i] { RunAction(i); });
      w->addAction(a);
    }
  }
  ToolbarActions->setUpdatesEnabled(true);
  UpdateActions();
}

void TMainRenameCommands::RunAction(int AActionIndex)
{
  if (AActionIndex < 0 || AActionIndex >= LYActionsList.List.size())
    return;
  // The action is copied, so the run does not hold a reference into the list.
  const TLYAction action = LYActionsList.List[AActionIndex];
  const QString fileMask = ActionMask(action.FFileNameMask);
  const QString folderMask = ActionMask(action.FFolderNameMask);
  // A file mask runs only when its flag is on and ActionMask gives a non-empty result. The panel's
  // Replace Spaces box is swapped for the action's setting because FormatterOptions reads the box,
  // and it is restored after the rename.
  if (action.FFileNameMaskBool && !fileMask.isEmpty()) {
    QCheckBox* box = FRenamePanel->CheckBoxReplaceSpaces;
    const bool keep = box->isChecked();
    box->setChecked(action.FReplaceSpacesWithUnderscores);
    RenameSelectedFiles(fileMask);
    box->setChecked(keep);
  }
  if (action.FFolderNameMaskBool && !folderMask.isEmpty()) {
    TFormRenameFolder folder(FMain, FMain);
    const bool keep = folder.CheckBoxReplaceSpaces->isChecked();
    folder.CheckBoxReplaceSpaces->setChecked(action.FReplaceSpacesWithUnderscores);
    TMusicFilesList* list = FMain->MusicFilesList;
    // The folder rename covers everything when the list has nodes and shows folders. Otherwise, if
    // no row is focused, the first selected file becomes the current row without changing the
    // selection.
    const bool applyToAll = list->Model()->FirstNode() && list->Model()->HaveFoldersInFilesList();
    if (!applyToAll && !list->FocusedNode())
      for (TFileListNode* n = list->GetFirstSelected(); n; n = list->GetNextSelected(n))
        if (n->IsFile()) {
          list->selectionModel()->setCurrentIndex(list->Model()->IndexOf(n), QItemSelectionModel::NoUpdate);
          break;
        }
    folder.RenameFolders(folderMask, applyToAll);
    // The dialog's own Replace Spaces setting is restored after the run.
    folder.CheckBoxReplaceSpaces->setChecked(keep);
  }
}

void TMainRenameCommands::actFile_RenameFolderExecute()
{
  TFormRenameFolder dialog(FMain, FMain);
  dialog.exec();
}

void TMainRenameCommands::actActions_ManageActionsExecute()
{
  {
    // The inner block destroys the dialog before the toolbar and menu are rebuilt from the list it
    // edited.
    TFormActions dialog(LYActionsList, FMain);
    dialog.CheckBoxUnderscores->setText(FRenamePanel->CheckBoxReplaceSpaces->text());
    QStringList masks;
    for (int i = 0; i < FRenamePanel->ComboBoxRenameFileNameMask->count(); ++i)
      masks << FRenamePanel->ComboBoxRenameFileNameMask->itemText(i);
    QStringList folderMasks;
    // The folder masks come from the settings saved by the Rename Folder dialog.
    ProgramSettings.ReadMultiString(QStringLiteral("FormRenameFolder"), QStringLiteral("FolderRenameMasks"),
                                    folderMasks);
    dialog.SetMaskLists(masks, folderMasks);
    // The file mask's editor keeps the rename tab's saved masks; the folder
    // mask's those of the Rename Folder dialog.
    dialog.FileMaskEditor = [this, &dialog] {
      EditMaskInEditor(FRenamePanel->ComboBoxRenameFileNameMask, TMaskContext::FileRename,
                       FMain->MusicFilesList->Model()->GetExtensionFromFirstSelectedFile(),
                       FMain->MusicFilesList->CurrentFolder(), dialog.ComboBoxFileNameMask,
                       dialog.ComboBoxFileNameMask->currentText());
    };
    dialog.FolderMaskEditor = [this, &dialog] {
      // A Rename Folder dialog is created but never shown; it only supplies the combo box whose
      // saved masks the folder mask editor works with.
      TFormRenameFolder folder(FMain, &dialog);
      EditMaskInEditor(folder.ComboBoxFileNameMask, TMaskContext::FolderRename,
                       FMain->MusicFilesList->Model()->GetExtensionFromFirstSelectedFile(),
                       FMain->MusicFilesList->CurrentFolder(), dialog.ComboBoxFolderNameMask,
                       dialog.ComboBoxFolderNameMask->currentText());
    };
    dialog.exec();
  }
  UpdateActionsToolbar();
}

// ---- the main window's side (members of TFormMain) ----

void TFormMain::CreateRenamePages()
{
  // The panel widgets are then aliased into TFormMain's own fields so the window can use them
  // directly.
  FRenameCommands = new TMainRenameCommands(this);
  TRenamePanel* rename = FRenameCommands->RenamePanel();
  ComboBoxRenameFileNameMask = rename->ComboBoxRenameFileNameMask;
  EditRenameResultPreview = rename->EditRenameResultPreview;
  CheckBoxReplaceSpaces = rename->CheckBoxReplaceSpaces;
  RadioGroupRenameFilesCase = rename->RadioGroupRenameFilesCase;
  // Inserting at index 0 makes Rename Files the first tab, while the tag tab is appended at the
  // end.
  PageControl->insertTab(0, rename, tr("Rename Files (F4)"));
  TFileNameToTagPanel* toTag = FRenameCommands->FileToTagPanel();
  ComboBoxFileToTagFileNameMask = toTag->ComboBoxFileToTagFileNameMask;
  EditFileToTagResultPreview = toTag->EditFileToTagResultPreview;
  CheckBoxReplaceUnderscores = toTag->CheckBoxReplaceUnderscores;
  RadioGroupFileToTagCase = toTag->RadioGroupFileToTagCase;
  PageControl->addTab(toTag, tr("Get Tags from File Name (Shift+F4)"));
}

QString TFormMain::GetNewFilenameForNode(const TFileListNode* ANode, int Nr, const QString& AMask) const
{
  // The formatter options are read from the rename panel at the moment of each call, and this call
  // needs CreateRenamePages to have run first.
  return ::GetNewFilenameForNode(ANode->Data, Nr, AMask, FRenameCommands->FormatterOptions());
}
