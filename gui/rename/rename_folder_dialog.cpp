/*
 * Builds and runs the Rename Folder dialog: a folder-name mask combo, space and case options, a
 * preview of the new name for one file row's folder, and a switch to rename every highlighted
 * folder row. The options and saved masks are read from FormRenameFolder at construction and
 * written back in the destructor. Each change of mask or option re-runs
 * ComboBoxFileNameMaskChange, which previews through GetNewFolderNameForNode with the same
 * formatter options that RenameFolders passes to TFolderRenamer. RenameFolders collects the file
 * rows whose folders to rename and runs the renamer between the main window's busy calls. It then
 * moves the file list, folder tree and caption to follow the renamed folder.
 */
#include "gui/rename/rename_folder_dialog.h"

#include "gui/common/window_placement.h"
#include "core/rename/folder_renamer.h"
#include "core/settings/settings_store.h"
#include "gui/common/message_box.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/rename_commands.h"
#include "gui/rename/mask_editor.h"
#include "gui/widgets/check_group_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
const QString Section = QStringLiteral("FormRenameFolder");
}

TFormRenameFolder::TFormRenameFolder(TFormMain* Main, QWidget* Parent) : QDialog(Parent), FMain(Main)
{
  FollowMainWindowFont(this);
  setObjectName(QStringLiteral("FormRenameFolder"));
  setWindowTitle(tr("Rename Folder"));
  ComboBoxFileNameMask = new QComboBox(this);
  ComboBoxFileNameMask->setObjectName(QStringLiteral("ComboBoxFileNameMask"));
  ComboBoxFileNameMask->setEditable(true);
  // Typing never adds entries; the saved list changes only through the mask editor.
  ComboBoxFileNameMask->setInsertPolicy(QComboBox::NoInsert);
  ButtonMaskEditor = new QPushButton(tr("Mask Editor"), this);
  ButtonMaskEditor->setAutoDefault(false);
  CheckBoxReplaceSpaces = new QCheckBox(tr("Replace &spaces by underscores"), this);
  RadioGroupRenameCase = new TOrvlCheckRadioGroup(tr("Case:"), this);
  RadioGroupRenameCase->SetColumns(2);
  RadioGroupRenameCase->SetItems(
      tr("lower\nUPPER\nCapitalize First Letter\nCapitalize first word").split(QLatin1Char('\n')));
  EditResultPreview = new QLineEdit(this);
  EditResultPreview->setReadOnly(true);
  EditRenamedFolder = new QLineEdit(this);
  EditRenamedFolder->setObjectName(QStringLiteral("EditRenamedFolder"));
  EditRenamedFolder->setReadOnly(true);
  CheckBoxApplyToAllFolders = new QCheckBox(tr("&Apply to all higlighted folders that contain files"), this);
  ButtonRename = new QPushButton(tr("&Rename"), this);
  ButtonRename->setDefault(true);
  ButtonCancel = new QPushButton(tr("&Cancel"), this);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(tr("Folder name mask:"), this), 0, 0);
  grid->addWidget(ComboBoxFileNameMask, 0, 1);
  grid->addWidget(ButtonMaskEditor, 0, 2);
  grid->addWidget(CheckBoxReplaceSpaces, 1, 1);
  grid->addWidget(RadioGroupRenameCase, 2, 1);
  grid->addWidget(new QLabel(tr("Folder to rename:"), this), 3, 0);
  grid->addWidget(EditRenamedFolder, 3, 1);
  grid->addWidget(new QLabel(tr("Result preview:"), this), 4, 0);
  grid->addWidget(EditResultPreview, 4, 1);
  grid->addWidget(CheckBoxApplyToAllFolders, 5, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonRename);
  buttons->addWidget(ButtonCancel);
  grid->addLayout(buttons, 6, 0, 1, 2);

  TOrvOtionsRW& s = ProgramSettings;
  RadioGroupRenameCase->SetItemIndex(s.ReadInteger(Section, QStringLiteral("RadioGroupRenameCaseItemIndex"), 0));
  RadioGroupRenameCase->SetChecked(s.ReadBool(Section, QStringLiteral("RadioGroupRenameCase"), false));
  CheckBoxReplaceSpaces->setChecked(s.ReadBool(Section, QStringLiteral("CheckBoxReplaceSpaces"), false));
  QStringList masks;
  s.ReadMultiString(Section, QStringLiteral("FolderRenameMasks"), masks);
  // An empty stored list still gets one empty item, so the combo always starts with at least one
  // entry.
  if (masks.isEmpty())
    masks << QString();
  ComboBoxFileNameMask->addItems(masks);
  // With no stored mask the edit text starts as "%1 - %3".
  ComboBoxFileNameMask->setEditText(s.ReadString(Section, QStringLiteral("ComboBoxFileNameMask"), QStringLiteral("%1 - %3")));

  connect(ComboBoxFileNameMask, &QComboBox::editTextChanged, this, &TFormRenameFolder::ComboBoxFileNameMaskChange);
  connect(CheckBoxReplaceSpaces, &QCheckBox::clicked, this, &TFormRenameFolder::ComboBoxFileNameMaskChange);
  connect(RadioGroupRenameCase, &TOrvlCheckRadioGroup::Click, this, &TFormRenameFolder::ComboBoxFileNameMaskChange);
  // The preview refreshes on the group's own Click signal and also on each radio button inside it.
  for (int i = 0; i < RadioGroupRenameCase->ButtonCount(); ++i)
    connect(RadioGroupRenameCase->Button(i), &QAbstractButton::clicked, this,
            &TFormRenameFolder::ComboBoxFileNameMaskChange);
  connect(ButtonRename, &QPushButton::clicked, this, &TFormRenameFolder::ButtonRenameClick);
  connect(ButtonMaskEditor, &QPushButton::clicked, this, [this] {
    // The first selected file's extension feeds the editor's example line, and the list's current
    // folder is where Insert Folder starts. The return value is ignored, and the preview is
    // refreshed whether or not OK was pressed.
    EditMaskInEditor(ComboBoxFileNameMask, TMaskContext::FolderRename,
                     FMain->MusicFilesList->Model()->GetExtensionFromFirstSelectedFile(),
                     FMain->MusicFilesList->CurrentFolder());
    ComboBoxFileNameMaskChange();
  });
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFormRenameFolder::~TFormRenameFolder()
{
  TOrvOtionsRW& s = ProgramSettings;
  s.WriteInteger(Section, QStringLiteral("RadioGroupRenameCaseItemIndex"), RadioGroupRenameCase->ItemIndex());
  s.WriteBool(Section, QStringLiteral("RadioGroupRenameCase"), RadioGroupRenameCase->Checked());
  s.WriteBool(Section, QStringLiteral("CheckBoxReplaceSpaces"), CheckBoxReplaceSpaces->isChecked());
  s.WriteString(Section, QStringLiteral("ComboBoxFileNameMask"), ComboBoxFileNameMask->currentText());
  QStringList masks;
  for (int i = 0; i < ComboBoxFileNameMask->count(); ++i)
    masks << ComboBoxFileNameMask->itemText(i);
  s.WriteMultiString(Section, QStringLiteral("FolderRenameMasks"), masks);
}

void TFormRenameFolder::showEvent(QShowEvent* Event)
{
  QDialog::showEvent(Event);
  // Enabled only when the file list holds folder rows; this is rechecked at every show.
  CheckBoxApplyToAllFolders->setEnabled(FMain->MusicFilesList->Model()->HaveFoldersInFilesList());
  ComboBoxFileNameMaskChange();
}

TFileListNode* TFormRenameFolder::RowToRename() const
{
  // The focused row wins only when it is a file. A focused folder row falls through to the first
  // selected file row.
  TFileListNode* row = FMain->MusicFilesList->FocusedNode();
  if (row && row->IsFile())
    return row;
  TMusicFilesModel* m = FMain->MusicFilesList->Model();
  for (TFileListNode* n = m->GetFirstSelected(); n; n = m->GetNextSelected(n))
    if (n->IsFile())
      return n;
  return nullptr;
}

TFileListNode* TFormRenameFolder::PreviewRow() const
{
  // The row Rename works on, so that the preview names the folder it renames.
  if (TFileListNode* row = RowToRename())
    return row;
  // With no focused or selected file, the first visible file row in tree order is used so the
  // preview still shows something. Rename itself never uses this fallback.
  TMusicFilesModel* m = FMain->MusicFilesList->Model();
  for (TFileListNode* n = m->FirstNode(); n; n = m->NextNode(n))
    if (n->IsFile() && !n->Hidden)
      return n;
  return nullptr;
}

void TFormRenameFolder::ComboBoxFileNameMaskChange()
{
  if (TFileListNode* row = PreviewRow()) {
    // The caret goes to position 0 so the start of a long path is the part shown.
    EditRenamedFolder->setText(TFolderRenamer::FolderOfRow(row));
    EditRenamedFolder->setCursorPosition(0);
    // The case index is -1 when the case group is unchecked, the same expression RenameFolders
    // uses, so the preview and the rename get identical options. With no file row at all, both
    // edits keep their previous text.
    EditResultPreview->setText(GetNewFolderNameForNode(ComboBoxFileNameMask->currentText(), row->Data,
                                                       FMain->RenameCommands()->FormatterOptions(
                                                           RadioGroupRenameCase->Checked() ? RadioGroupRenameCase->ItemIndex() : -1,
                                                           CheckBoxReplaceSpaces->isChecked())));
  }
}

void TFormRenameFolder::ButtonRenameClick()
{
  // The dialog closes whenever RenameFolders returns true, which includes runs where the renamer
  // reported errors through ShowError.
  if (RenameFolders(ComboBoxFileNameMask->currentText(), CheckBoxApplyToAllFolders->isChecked()))
    accept();
}

bool TFormRenameFolder::RenameFolders(const QString& ARenameMask, bool ApplyToAll)
{
  // A blank or whitespace-only mask is refused before anything is collected.
  if (ARenameMask.trimmed().isEmpty()) {
    OrvlMessageDlg(tr("First fill in the \"Folder name mask\"!"), mtInformation, mbOK);
    return false;
  }
  TMusicFilesList* list = FMain->MusicFilesList;
  TMusicFilesModel* model = list->Model();
  QList<TFileListNode*> rows;
  if (ApplyToAll) {
    // Highlighted folder rows, deepest last in tree order, renamed first.
    QSet<const TFileListNode*> highlighted;
    for (const QModelIndex& i : list->selectionModel()->selectedRows(0))
      highlighted.insert(model->NodeOf(i));
    // Walking backwards from the last node collects deeper rows first. For rows A, A/B and C in
    // tree order, the order is C, A/B, A.
    for (TFileListNode* n = model->LastNode(); n; n = model->PreviousNode(n)) {
      if (n->IsFile() || n->Hidden || !highlighted.contains(n))
        continue;
      // Only a direct file child stands for its folder. A highlighted folder holding only
      // subfolders adds nothing, so rows can end up empty.
      for (const auto& c : n->Children)
        if (c->IsFile()) {
          rows << c.get();
          break;
        }
    }
  } else {
    TFileListNode* row = RowToRename();
    if (!row) {
      OrvlMessageDlg(tr("Nothing to do!"), mtError, mbOK);
      return false;
    }
    rows << row;
  }

  FMain->MainFormBusyYes();
  TFolderRenamer renamer;
  // Errors are shown one message box each, and every renamed folder updates history and favourites
  // as it happens.
  renamer.ShowError = [](const QString& Text) { OrvlMessageDlg(Text, mtError, mbOK); };
  renamer.FolderRenamed = [this](const QString& Old, const QString& New) {
    FMain->FUpdateHistoryAndFavoritesAfterFolderRename(Old, New);
  };
  const QList<TFolderRenameResult> results = renamer.RenameFolders(
      *model, rows, ARenameMask,
      FMain->RenameCommands()->FormatterOptions(RadioGroupRenameCase->Checked() ? RadioGroupRenameCase->ItemIndex() : -1,
                                    CheckBoxReplaceSpaces->isChecked()));
  FMain->MainFormBusyNo();
  // The list follows: the renamed listed folder is listed under its new
  // name; when it moved into a new path its old parent is listed; a moved
  // folder below it has the list read again.
  QString listed = model->CurrentFolder();
  // Trailing slashes are dropped for comparing with the renamer's paths, but a lone root slash is
  // kept: "/music/" becomes "/music", while "/" stays "/".
  while (listed.size() > 1 && listed.endsWith(u'/'))
    listed.chop(1);
  QString current = listed;
  bool refresh = false, renamedAny = false;
  // Results are taken in order, so the last ListFolderRenamed or LoadParent sets current. Refresh
  // only raises a flag.
  for (const TFolderRenameResult& r : results) {
    if (!r.Renamed())
      continue;
    renamedAny = true;
    switch (r.Follow) {
    case TFolderListFollow::ListFolderRenamed: current = r.NewFolder; break;
    // The parent of the old path: "/a/b" gives "/a".
    case TFolderListFollow::LoadParent: current = QFileInfo(r.OldFolder).path(); break;
    case TFolderListFollow::Refresh: refresh = true; break;
    case TFolderListFollow::Nothing: break;
    }
  }
  // A change of listed folder takes precedence. Refresh is used only when the listed folder stays
  // the same.
  if (current != listed)
    list->SetCurrentFolder(current);
  else if (refresh)
    list->RefreshFilesList();
  // The folder tree moves only when something was renamed, but the caption is set on every run
  // that got this far.
  if (renamedAny)
    FMain->FolderTreeBrowseTo(current);
  FMain->SetMainWindowCaption(current);
  return true;
}
