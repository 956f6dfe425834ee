/*
 * Edits the caller's action list in place through the FActions reference, with no copy and no
 * rollback, so the list must outlive the dialog. FCurentActionIndex is the action whose fields are
 * shown on the right. ChangeCurrentAction stores those fields back into the action before showing
 * another one. It refuses a blank or duplicate name through RefuseName, which moves the list
 * highlight back and clears FCanCloseFlag. FDeletingFlag makes the next switch skip both the
 * checks and the store, for removal. Every change the code makes to the list's rows blocks the
 * list's signals, so only the user's row changes reach ChangeCurrentAction.
 */
#include "gui/rename/actions_dialog.h"

#include "gui/common/window_placement.h"
#include "core/rename/rename_actions.h"
#include "gui/common/message_box.h"
#include "gui/common/widget_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// With a non-empty list the first action is shown and highlighted. With an empty list the index
// stays -1, and ShowActionProperties(-1) shows a blank, disabled property group.
TFormActions::TFormActions(TLYActionsList& Actions, QWidget* Parent) : QDialog(Parent), FActions(Actions)
{
  FollowMainWindowFont(this);
  setObjectName(QStringLiteral("FormActions"));
  setWindowTitle(tr("Manage Actions"));
  auto* actions = new QGroupBox(tr("Actions (select action from list)"), this);
  ListActions = new QListWidget(actions);
  ListActions->setObjectName(QStringLiteral("ListActions"));
  ButtonAddAction = new QPushButton(tr("Add Action"), actions);
  ButtonRemoveAction = new QPushButton(tr("Remove Action"), actions);
  auto* al = new QVBoxLayout(actions);
  al->addWidget(ListActions);
  auto* ab = new QHBoxLayout;
  ab->addWidget(ButtonAddAction);
  ab->addWidget(ButtonRemoveAction);
  al->addLayout(ab);

  GroupProperties = new QGroupBox(tr("Action properties"), this);
  EditActionName = new QLineEdit(GroupProperties);
  EditActionName->setObjectName(QStringLiteral("EditActionName"));
  CheckBoxFileNameMask = new QCheckBox(tr("File name mask:"), GroupProperties);
  ComboBoxFileNameMask = new QComboBox(GroupProperties);
  ComboBoxFileNameMask->setEditable(true);
  ComboBoxFileNameMask->setInsertPolicy(QComboBox::NoInsert);
  CheckBoxFolderNameMask = new QCheckBox(tr("Folder name mask:"), GroupProperties);
  ComboBoxFolderNameMask = new QComboBox(GroupProperties);
  ComboBoxFolderNameMask->setEditable(true);
  ComboBoxFolderNameMask->setInsertPolicy(QComboBox::NoInsert);
  // The two buttons read alike; each has an access key of its own, so that
  // Alt and a letter opens an editor rather than stepping between them.
  ButtonFileMaskEditor = new QPushButton(tr("&Mask Editor"), GroupProperties);
  ButtonFolderMaskEditor = new QPushButton(tr("Mask &Editor"), GroupProperties);
  // Without autoDefault, Enter goes to the default OK button and not to a focused editor button.
  for (QPushButton* b : {ButtonFileMaskEditor, ButtonFolderMaskEditor})
    b->setAutoDefault(false);
  CheckBoxUnderscores = new QCheckBox(tr("Replace spaces with underscores"), GroupProperties);
  auto* pl = new QGridLayout(GroupProperties);
  pl->addWidget(new QLabel(tr("Action name:"), GroupProperties), 0, 0);
  pl->addWidget(EditActionName, 0, 1);
  pl->addWidget(CheckBoxFileNameMask, 1, 0);
  pl->addWidget(ComboBoxFileNameMask, 1, 1);
  pl->addWidget(ButtonFileMaskEditor, 1, 2);
  pl->addWidget(ButtonFolderMaskEditor, 2, 2);
  pl->addWidget(CheckBoxFolderNameMask, 2, 0);
  pl->addWidget(ComboBoxFolderNameMask, 2, 1);
  pl->addWidget(CheckBoxUnderscores, 3, 1);

  ButtonOk = new QPushButton(tr("&OK"), this);
  ButtonOk->setDefault(true);
  auto* grid = new QGridLayout(this);
  grid->addWidget(actions, 0, 0);
  grid->addWidget(GroupProperties, 0, 1);
  auto* bl = new QHBoxLayout;
  bl->addStretch();
  bl->addWidget(ButtonOk);
  grid->addLayout(bl, 1, 0, 1, 2);

  connect(ButtonAddAction, &QPushButton::clicked, this, &TFormActions::act_AddActionExecute);
  connect(ButtonRemoveAction, &QPushButton::clicked, this, &TFormActions::act_RemoveActionExecute);
  connect(ButtonOk, &QPushButton::clicked, this, &TFormActions::ButtonOkClick);
  // FileMaskEditor may be unset; the click then does nothing.
  connect(ButtonFileMaskEditor, &QPushButton::clicked, this, [this] {
    if (FileMaskEditor)
      FileMaskEditor();
  });
  connect(ButtonFolderMaskEditor, &QPushButton::clicked, this, [this] {
    if (FolderMaskEditor)
      FolderMaskEditor();
  });
  // clicked fires only on user clicks, not on setChecked. ShowActionProperties therefore calls
  // UpdateMaskBoxes itself after loading the switches.
  connect(CheckBoxFileNameMask, &QCheckBox::clicked, this, &TFormActions::UpdateMaskBoxes);
  connect(CheckBoxFolderNameMask, &QCheckBox::clicked, this, &TFormActions::UpdateMaskBoxes);
  // The result of ChangeCurrentAction is dropped here. When a switch is refused, RefuseName has
  // already put the highlight back on the action being edited.
  connect(ListActions, &QListWidget::currentRowChanged, this, [this](int Row) { ChangeCurrentAction(Row); });

  UpdateActionsCount();
  if (!FActions.List.isEmpty()) {
    FCurentActionIndex = 0;
    SelectActionNode(0);
  }
  ShowActionProperties(FCurentActionIndex);
}

// Example: with edit text "%1 - %2" and items {"a", "b"}, addItems would show "a".
// setCurrentIndex(-1) and setEditText restore "%1 - %2".
void TFormActions::SetMaskLists(const QStringList& FileMasks, const QStringList& FolderMasks)
{
  // Filling an empty editable box makes its first item the edit text.
  for (auto [box, items] : {std::pair{ComboBoxFileNameMask, &FileMasks}, std::pair{ComboBoxFolderNameMask, &FolderMasks}}) {
    const QString text = box->currentText();
    box->clear();
    box->addItems(*items);
    box->setCurrentIndex(-1);
    box->setEditText(text);
  }
}

// Rebuilds the rows from the action names and keeps the current row when it is still in range;
// otherwise no row is current. Signals are blocked so the rebuild does not run
// ChangeCurrentAction, which would store the fields. Example: with row 1 current and a new action
// added, there are four rows and row 1 stays current. FCurentActionIndex is not touched.
void TFormActions::UpdateActionsCount()
{
  const QSignalBlocker block(ListActions);
  const int row = ListActions->currentRow();
  ListActions->clear();
  for (const TLYAction& a : FActions.List)
    ListActions->addItem(a.FActionName);
  ListActions->setCurrentRow(row < ListActions->count() ? row : -1);
  ButtonRemoveAction->setEnabled(ListActions->currentRow() >= 0);
}

// Moves only the list highlight; the shown action and its fields stay as they are. An index out of
// range clears the highlight.
void TFormActions::SelectActionNode(int Index)
{
  const QSignalBlocker block(ListActions);
  ListActions->setCurrentRow(Index < ListActions->count() ? Index : -1);
  ButtonRemoveAction->setEnabled(ListActions->currentRow() >= 0);
}

// Any index outside the list, -1 included, shows a default TLYAction and disables the group. The
// action is copied, so edits in the fields reach the list only when ChangeCurrentAction stores
// them.
void TFormActions::ShowActionProperties(int Index)
{
  const bool inside = Index >= 0 && Index < FActions.List.size();
  const TLYAction a = inside ? FActions.List[Index] : TLYAction();
  EditActionName->setText(a.FActionName);
  CheckBoxFileNameMask->setChecked(a.FFileNameMaskBool);
  ComboBoxFileNameMask->setEditText(a.FFileNameMask);
  CheckBoxFolderNameMask->setChecked(a.FFolderNameMaskBool);
  ComboBoxFolderNameMask->setEditText(a.FFolderNameMask);
  CheckBoxUnderscores->setChecked(a.FReplaceSpacesWithUnderscores);
  GroupProperties->setEnabled(inside);
  ColorAndDisableControl(EditActionName, inside);
  UpdateMaskBoxes();
}

void TFormActions::UpdateMaskBoxes()
{
  // A mask box and its editor button are enabled only when an action is shown and that mask's
  // switch is checked.
  const bool group = GroupProperties->isEnabled();
  ColorAndDisableControl(ComboBoxFileNameMask, group && CheckBoxFileNameMask->isChecked());
  ColorAndDisableControl(ComboBoxFolderNameMask, group && CheckBoxFolderNameMask->isChecked());
  ButtonFileMaskEditor->setEnabled(group && CheckBoxFileNameMask->isChecked());
  ButtonFolderMaskEditor->setEnabled(group && CheckBoxFolderNameMask->isChecked());
}

// The highlight goes back to the action still being edited, with signals blocked so there is no
// second switch attempt. Clearing FCanCloseFlag keeps OK from closing the dialog.
void TFormActions::RefuseName(const QString& Message)
{
  OrvlMessageDlg(Message, mtError, mbOK);
  SelectActionNode(FCurentActionIndex);
  EditActionName->setFocus();
  FCanCloseFlag = false;
}

// Example: with actions "A" and "B", index 1 renamed to "A" and row 0 clicked, the duplicate check
// refuses. The highlight returns to row 1 and false is returned, and nothing is stored. The blank
// check runs first, and only while the name box is enabled, that is, while an action is shown.
bool TFormActions::ChangeCurrentAction(int NewIndex)
{
  ButtonRemoveAction->setEnabled(ListActions->currentRow() >= 0);
  if (NewIndex == FCurentActionIndex)
    return true;
  const QString name = EditActionName->text();
  if (name.trimmed().isEmpty() && FCurentActionIndex >= 0 && !FDeletingFlag && EditActionName->isEnabled()) {
    RefuseName(tr("Action can't be with blank name!"));
    return false;
  }
  if (!FDeletingFlag && FCurentActionIndex >= 0 && FActions.ActionNameExists(name, FCurentActionIndex)) {
    RefuseName(tr("Action with this name already exists, please change action name before saving it"));
    return false;
  }
  // The deletion flag is used once: the removed action's fields are not stored anywhere, and the
  // flag is cleared.
  if (FDeletingFlag) {
    FDeletingFlag = false;
  } else if (FCurentActionIndex >= 0 && FCurentActionIndex < FActions.List.size()) {
    TLYAction& a = FActions.List[FCurentActionIndex];
    a.FActionName = name;
    a.FFileNameMaskBool = CheckBoxFileNameMask->isChecked();
    a.FFileNameMask = ComboBoxFileNameMask->currentText();
    a.FFolderNameMaskBool = CheckBoxFolderNameMask->isChecked();
    a.FFolderNameMask = ComboBoxFolderNameMask->currentText();
    a.FReplaceSpacesWithUnderscores = CheckBoxUnderscores->isChecked();
    // The row's text is kept equal to the stored name, so the list shows the renamed action at
    // once.
    if (QListWidgetItem* item = ListActions->item(FCurentActionIndex))
      item->setText(name);
  }
  FCurentActionIndex = NewIndex;
  ShowActionProperties(NewIndex);
  return true;
}

// Only the duplicate check runs before adding. The current action's fields are not stored here but
// on the next switch or on OK. UpdateActionsCount keeps the highlight where it was, so the new
// action is listed but not shown.
void TFormActions::act_AddActionExecute()
{
  if (FCurentActionIndex >= 0 && FActions.ActionNameExists(EditActionName->text(), FCurentActionIndex)) {
    RefuseName(tr("Action with this name already exists, please change action name before saving it"));
    return;
  }
  FActions.AddAction(FActions.NewActionName(), QString(), QString(), false, false, false);
  UpdateActionsCount();
}

void TFormActions::act_RemoveActionExecute()
{
  const int index = FCurentActionIndex;
  if (index < 0 || index >= FActions.List.size())
    return;
  FDeletingFlag = true;
  FActions.List.removeAt(index);
  {
    // Blocked so that taking the current item out does not send currentRowChanged, which would
    // store the removed action's fields into another action.
    const QSignalBlocker block(ListActions);
    delete ListActions->takeItem(index);
    ListActions->setCurrentRow(-1);
  }
  // The next action (or none) is shown; the removed one stores nothing.
  FCurentActionIndex = -1;
  // Example: with three actions, removing index 2 leaves two, so index 1 is shown; removing index
  // 0 shows the new index 0, the former second action. The index is -1 here and the deletion flag
  // is set, so ChangeCurrentAction skips the checks and the store and just shows the next action.
  const int next = index < FActions.List.size() ? index : int(FActions.List.size()) - 1;
  if (next < 0) {
    FDeletingFlag = false;
    ShowActionProperties(-1);
  } else {
    ChangeCurrentAction(next);
  }
  // The highlight follows the new current index, which is -1 when the list is now empty.
  SelectActionNode(FCurentActionIndex);
}

// ChangeCurrentAction(-1) validates and stores the shown action. A refused name clears
// FCanCloseFlag through RefuseName, and the dialog stays open. With no action shown, the index is
// already -1; the call returns at once and the dialog closes.
void TFormActions::ButtonOkClick()
{
  FCanCloseFlag = true;
  ChangeCurrentAction(-1);
  if (FCanCloseFlag)
    accept();
}
