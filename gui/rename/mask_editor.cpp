/*
 * Builds the mask editor dialog: a grid of buttons and a popup menu, each inserting one
 * mask-language code at the caret of EditMask, a read-only example line recomputed on every edit,
 * and a reorderable list of saved masks. Each button or menu item is recorded with its code in
 * FButtons or FItems, which SetContext, CodeButton and CodeItem search. EditMaskInEditor is the
 * usual entry: it places the dialog, seeds the mask and list from a combo box and runs it modally.
 * It copies the list and mask back only when OkPressed is set, and it stores the position under
 * FormMaskEditor either way.
 */
#include "gui/rename/mask_editor.h"

#include "core/rename/mask_language.h"
#include "core/settings/settings_store.h"
#include "gui/common/window_placement.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Codes shown as buttons, four to a row in this order. The More Variables button takes the next
// free cell: the 19 codes fill index 0 to 18, so it lands at index 19, row 4, column 3.
const char* const ButtonCodes[] = {"%1", "%2", "%3", "%4",  "%5",  "%6",  "%7",  "%8",  "%9", "%0",
                                   "%t", "%b", "%#", "%aa", "%co", "%cp", "%rt", "%md", "%lb"};
// Codes reachable only through the More Variables popup menu.
const char* const MenuCodes[] = {"%rb", "%key", "%swt", "%eid", "%snr", "%enr", "%rnd", "%ext", "%khz", "%dbit", "%enc"};

// Linear search of the mask language's variable table by exact code. A missing code gives nullptr,
// which SetContext treats as disabled and ButtonCaption shows as the bare code.
const TMaskVariable* VariableOf(const QString& Code)
{
  for (const TMaskVariable& v : MaskVariables())
    if (Code == QLatin1StringView(v.Code))
      return &v;
  return nullptr;
}

// The caption is translated under the MaskLanguage context. A code with no table entry or no
// caption is shown as itself.
QString ButtonCaption(const QString& Code)
{
  const TMaskVariable* v = VariableOf(Code);
  return v && v->ButtonCaption ? QCoreApplication::translate("MaskLanguage", v->ButtonCaption) : Code;
}

// Settings section for the editor's Left and Top, read and written only by EditMaskInEditor.
const QString Section = QStringLiteral("FormMaskEditor");

} // namespace

TFormMaskEditor::TFormMaskEditor(QWidget* Parent) : QDialog(Parent)
{
  FollowMainWindowFont(this);
  setObjectName(QStringLiteral("FormMaskEditor"));
  setWindowTitle(tr("Mask Editor"));
  EditMask = new QLineEdit(this);
  EditMask->setObjectName(QStringLiteral("EditMask"));
  auto* variables = new QGroupBox(tr("Variables"), this);
  auto* vg = new QGridLayout(variables);
  int i = 0;
  for (const char* code : ButtonCodes) {
    auto* b = new QPushButton(ButtonCaption(QLatin1StringView(code)), variables);
    // Without autoDefault, a focused code button does not take Enter, so Enter still reaches OK,
    // the default button.
    b->setAutoDefault(false);
    const QString c = QLatin1StringView(code);
    // The code is captured by value, so each button keeps its own code after the loop moves on.
    connect(b, &QPushButton::clicked, this, [this, c] { InsertCode(c); });
    FButtons.append({c, b});
    vg->addWidget(b, i / 4, i % 4);
    ++i;
  }
  SButtonMoreVariables = new QPushButton(tr("More Variables"), variables);
  SButtonMoreVariables->setAutoDefault(false);
  PopupMenuMoreVariables = new QMenu(this);
  for (const char* code : MenuCodes) {
    const QString c = QLatin1StringView(code);
    QAction* a = PopupMenuMoreVariables->addAction(ButtonCaption(c));
    connect(a, &QAction::triggered, this, [this, c] { InsertCode(c); });
    FItems.append({c, a});
  }
  connect(SButtonMoreVariables, &QPushButton::clicked, this, [this] {
    // The menu opens just under the button's bottom-left corner, mapped to global coordinates.
    PopupMenuMoreVariables->popup(SButtonMoreVariables->mapToGlobal(QPoint(0, SButtonMoreVariables->height())));
  });
  vg->addWidget(SButtonMoreVariables, i / 4, i % 4);

  EditPreview = new QLineEdit(this);
  EditPreview->setReadOnly(true);
  auto* saved = new QGroupBox(tr("Saved masks"), this);
  ListBoxSavedMasks = new QListWidget(saved);
  // The filter lets eventFilter see Alt+Up and Alt+Down before the list's own key handling does.
  ListBoxSavedMasks->installEventFilter(this);
  ButtonRemoveMask = new QPushButton(tr("Remove Mask"), saved);
  ButtonAddMask = new QPushButton(tr("Add Current Mask"), saved);
  for (QPushButton* b : {ButtonRemoveMask, ButtonAddMask})
    b->setAutoDefault(false);
  auto* sl = new QVBoxLayout(saved);
  sl->addWidget(ListBoxSavedMasks);
  auto* sb = new QHBoxLayout;
  sb->addWidget(ButtonRemoveMask);
  sb->addWidget(ButtonAddMask);
  sl->addLayout(sb);
  ButtonInsertFolder = new QPushButton(tr("Insert Folder into Mask"), this);
  ButtonInsertFolder->setAutoDefault(false);
  ButtonOk = new QPushButton(tr("&OK"), this);
  ButtonOk->setDefault(true);
  ButtonCancel = new QPushButton(tr("&Cancel"), this);

  auto* main = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(tr("File name mask:"), this));
  top->addWidget(EditMask, 1);
  main->addLayout(top);
  main->addWidget(variables);
  auto* ex = new QHBoxLayout;
  ex->addWidget(new QLabel(tr("Result example:"), this));
  ex->addWidget(EditPreview, 1);
  main->addLayout(ex);
  main->addWidget(saved);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(ButtonInsertFolder);
  bottom->addStretch();
  bottom->addWidget(ButtonOk);
  bottom->addWidget(ButtonCancel);
  main->addLayout(bottom);

  connect(EditMask, &QLineEdit::textChanged, this, &TFormMaskEditor::EditMaskChange);
  connect(ButtonAddMask, &QPushButton::clicked, this, &TFormMaskEditor::ButtonAddMaskClick);
  connect(ButtonRemoveMask, &QPushButton::clicked, this, &TFormMaskEditor::ButtonRemoveMaskClick);
  connect(ListBoxSavedMasks, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* Item) { EditMask->setText(Item->text()); });
  connect(ButtonInsertFolder, &QPushButton::clicked, this, [this] {
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Select a folder:"), StartFolder);
    if (!folder.isEmpty())
      EditMask->setText(folder + (folder.endsWith(u'/') ? QString() : QStringLiteral("/")) + EditMask->text());
  });
  connect(ButtonOk, &QPushButton::clicked, this, [this] {
    OkPressed = true;
    accept();
  });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] {
    OkPressed = false;
    reject();
  });
  // The constructor runs this while Extension is still ".mp3". The launcher's later setText on
  // EditMask fires textChanged and recomputes the example with the real extension.
  EditMaskChange();
}

void TFormMaskEditor::SetContext(TMaskContext Context)
{
  // Each table entry holds one TMaskUse per context (F, D, T). Only Yes enables a control, so any
  // other value, or a code missing from the table, disables it.
  const auto enabled = [Context](const QString& Code) {
    const TMaskVariable* v = VariableOf(Code);
    if (!v)
      return false;
    const TMaskUse use = Context == TMaskContext::FileRename     ? v->F
                         : Context == TMaskContext::FolderRename ? v->D
                                                                 : v->T;
    return use == TMaskUse::Yes;
  };
  for (const auto& [code, button] : FButtons)
    button->setEnabled(enabled(code));
  for (const auto& [code, item] : FItems)
    item->setEnabled(enabled(code));
}

QAbstractButton* TFormMaskEditor::CodeButton(const QString& Code) const
{
  // Linear search over the pairs recorded in the constructor. Codes that exist only in the menu
  // give nullptr here; look them up with CodeItem.
  for (const auto& [code, button] : FButtons)
    if (code == Code)
      return button;
  return nullptr;
}

QAction* TFormMaskEditor::CodeItem(const QString& Code) const
{
  for (const auto& [code, item] : FItems)
    if (code == Code)
      return item;
  return nullptr;
}

QStringList TFormMaskEditor::SavedMasks() const
{
  QStringList r;
  for (int i = 0; i < ListBoxSavedMasks->count(); ++i)
    r << ListBoxSavedMasks->item(i)->text();
  return r;
}

void TFormMaskEditor::SetSavedMasks(const QStringList& Masks)
{
  ListBoxSavedMasks->clear();
  ListBoxSavedMasks->addItems(Masks);
}

void TFormMaskEditor::InsertCode(const QString& Code)
{
  EditMask->insert(Code); // replaces the selection, or goes in at the caret
  EditMask->setFocus();
}

void TFormMaskEditor::EditMaskChange()
{
  // A mask of only whitespace cannot be added to the saved list.
  ButtonAddMask->setEnabled(!EditMask->text().trimmed().isEmpty());
  EditPreview->setText(MaskPreviewLine(EditMask->text(), Extension));
}

void TFormMaskEditor::ButtonAddMaskClick()
{
  // The list is read out, passed through AddSavedMask and reloaded whole, so whatever AddSavedMask
  // does with duplicates or order shows directly in the widget.
  QStringList masks = SavedMasks();
  AddSavedMask(masks, EditMask->text());
  SetSavedMasks(masks);
}

void TFormMaskEditor::ButtonRemoveMaskClick()
{
  const int row = ListBoxSavedMasks->currentRow();
  if (row < 0)
    return;
  // takeItem only detaches the item, so it is deleted here. The selection then stays on the same
  // row, or on the new last row: removing row 4 of 5 selects row 3.
  delete ListBoxSavedMasks->takeItem(row);
  if (ListBoxSavedMasks->count() > 0)
    ListBoxSavedMasks->setCurrentRow(std::min(row, ListBoxSavedMasks->count() - 1));
}

bool TFormMaskEditor::eventFilter(QObject* Watched, QEvent* Event)
{
  if (Watched == ListBoxSavedMasks && Event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(Event);
    // Alt+Up and Alt+Down move the current mask one place. The key is consumed even when no row is
    // current or the move would leave the list, so the list never treats it as plain navigation.
    if (key->modifiers() == Qt::AltModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
      const int row = ListBoxSavedMasks->currentRow();
      const int to = row + (key->key() == Qt::Key_Up ? -1 : 1);
      if (row >= 0 && to >= 0 && to < ListBoxSavedMasks->count()) {
        QListWidgetItem* item = ListBoxSavedMasks->takeItem(row);
        ListBoxSavedMasks->insertItem(to, item);
        ListBoxSavedMasks->setCurrentRow(to);
      }
      return true;
    }
  }
  return QDialog::eventFilter(Watched, Event);
}

void TFormMaskEditor::keyPressEvent(QKeyEvent* Event)
{
  // Escape rejects through QDialog. Clearing OkPressed first keeps the launcher from applying the
  // edit.
  if (Event->key() == Qt::Key_Escape)
    OkPressed = false;
  QDialog::keyPressEvent(Event);
}

bool EditMaskInEditor(QComboBox* Box, TMaskContext Context, const QString& Extension, const QString& StartFolder,
                      QComboBox* Target, const QString& InitialMask)
{
  // With Target equal to Box, the same combo supplies and receives both the list and the mask.
  if (!Target)
    Target = Box;
  TFormMaskEditor editor(Box->window());
  editor.Extension = Extension;
  editor.StartFolder = StartFolder;
  // The stored position falls back to just below Box. adjustSize runs first so that
  // FitRectToWorkArea keeps the dialog's real size on screen.
  const QPoint below = Box->mapToGlobal(QPoint(0, Box->height()));
  const int left = ProgramSettings.ReadInteger(Section, QStringLiteral("Left"), below.x());
  const int top = ProgramSettings.ReadInteger(Section, QStringLiteral("Top"), below.y());
  editor.adjustSize();
  editor.move(FitRectToWorkArea(QRect(QPoint(left, top), editor.size())).topLeft());
  // A null InitialMask (the default) takes Target's current text, while an empty but non-null one
  // starts the editor blank.
  editor.EditMask->setText(InitialMask.isNull() ? Target->currentText() : InitialMask);
  QStringList masks;
  for (int i = 0; i < Box->count(); ++i)
    masks << Box->itemText(i);
  editor.SetSavedMasks(masks);
  editor.SetContext(Context);
  editor.exec();
  if (editor.OkPressed) {
    const QStringList saved = editor.SavedMasks();
    // clear() empties each combo's edit text, so each combo's text is saved and restored around
    // the reload. When Target is Box the loop repeats the same work on it.
    for (QComboBox* c : {Box, Target}) {
      const QString text = c->currentText();
      c->clear();
      c->addItems(saved);
      c->setEditText(text);
    }
    Target->setEditText(editor.EditMask->text());
  }
  // The position is written even on Cancel, so the editor reopens where it was last closed.
  ProgramSettings.WriteInteger(Section, QStringLiteral("Left"), editor.x());
  ProgramSettings.WriteInteger(Section, QStringLiteral("Top"), editor.y());
  return editor.OkPressed;
}
