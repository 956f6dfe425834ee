/*
 * Shows a before/after table of the names the current file-name mask would give the list's files,
 * with a mask combo copied from the main window's rename tab and a single-name example line. Each
 * edit of the mask rebuilds the whole table through the core FillRenamePreview. Rename copies the
 * list and edited mask back to the tab, closes the dialog and then runs the main rename command;
 * Cancel copies back only the list. Geometry, window state and column widths are read under Config
 * at construction. The destructor writes them from FFormRect, which moveEvent and resizeEvent keep
 * at the last normal-state geometry.
 */
#include "gui/rename/rename_preview_dialog.h"

#include "core/rename/rename_preview.h"
#include "core/settings/settings_store.h"
#include "gui/common/message_box.h"
#include "gui/rename/mask_editor.h"
#include "gui/rename/rename_test_tree.h"
#include "gui/common/window_placement.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/rename_commands.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString Config = QStringLiteral("Config");
// The largest int, passed as the ReadInteger default to tell a key that is not stored from any
// real coordinate or size.
constexpr int Absent = 2147483647;
} // namespace

TFormRenameTest::TFormRenameTest(TFormMain* Main, QWidget* Parent) : QDialog(Parent), FMain(Main)
{
  FollowMainWindowFont(this);
  setObjectName(QStringLiteral("FormRenameTest"));
  setWindowTitle(tr("Rename Files Preview"));
  setMinimumSize(481, 420);
  RenameTestTree = new TOrvlRenameTestTree(this);
  RenameTestTree->setObjectName(QStringLiteral("RenameTestTree"));
  EditFileNameMask = new QComboBox(this);
  EditFileNameMask->setEditable(true);
  EditFileNameMask->setInsertPolicy(QComboBox::NoInsert);
  ButtonMaskEditor = new QPushButton(tr("Mask Editor"), this);
  ButtonMaskEditor->setAutoDefault(false);
  EditMaskResultPreview = new QLineEdit(this);
  EditMaskResultPreview->setReadOnly(true);
  ButtonRename = new QPushButton(tr("&Rename"), this);
  ButtonRename->setDefault(true);
  ButtonRename->setFocus(); // the first key the user presses is for the rename
  ButtonCancel = new QPushButton(tr("&Cancel"), this);
  ButtonCancel->setAutoDefault(false);
  ButtonHelp = new QPushButton(tr("&Help"), this);
  ButtonHelp->setAutoDefault(false);

  auto* grid = new QGridLayout(this);
  grid->addWidget(RenameTestTree, 0, 0, 1, 3);
  grid->addWidget(new QLabel(tr("File name mask:"), this), 1, 0);
  grid->addWidget(EditFileNameMask, 1, 1);
  grid->addWidget(ButtonMaskEditor, 1, 2);
  grid->addWidget(new QLabel(tr("File name preview:"), this), 2, 0);
  grid->addWidget(EditMaskResultPreview, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonRename);
  buttons->addWidget(ButtonCancel);
  buttons->addWidget(ButtonHelp);
  grid->addLayout(buttons, 3, 0, 1, 3);
  grid->setRowStretch(0, 1);
  grid->setColumnStretch(1, 1);

  // Placement as it was last left.
  TOrvOtionsRW& s = ProgramSettings;
  // Starts at 640×480; each stored value overrides only its own part of the rectangle.
  resize(640, 480);
  QRect r = geometry();
  const int left = s.ReadInteger(Config, QStringLiteral("FormRenameTestLeft"), Absent);
  if (left != Absent) {
    r.moveLeft(left);
    // Top is read only when Left was stored. With no Left the window is centred on the parent, and
    // with no parent it keeps its default place.
    const int top = s.ReadInteger(Config, QStringLiteral("FormRenameTestTop"), Absent);
    if (top != Absent)
      r.moveTop(top);
  } else if (Parent) {
    r.moveCenter(Parent->geometry().center());
  }
  const int width = s.ReadInteger(Config, QStringLiteral("FormRenameTestWidth"), Absent);
  const int height = s.ReadInteger(Config, QStringLiteral("FormRenameTestHeigth"), Absent);
  if (width != Absent)
    r.setWidth(width);
  if (height != Absent)
    r.setHeight(height);
  FFormRect = FitRectToWorkArea(r, FMain);
  setGeometry(FFormRect);
  // A stored 1 means the window was maximized when last closed, matching what the destructor
  // writes.
  if (s.ReadInteger(Config, QStringLiteral("FormRenameTestState"), 0) == 1)
    setWindowState(windowState() | Qt::WindowMaximized);
  // The file list's grid lines and colours: marked rows in its error colour,
  // stripes in its file colour.
  const TMusicFilesList* list = FMain->MusicFilesList;
  RenameTestTree->SetOptions(tr("Before rename"), tr("After rename"), RenameFailureText(),
                             s.ReadInteger(Config, QStringLiteral("FormRenameTestTreeColumn1Width"), 200),
                             s.ReadInteger(Config, QStringLiteral("FormRenameTestTreeColumn2Width"), 200),
                             list->ShowLines(), list->Colors().UseColors, list->Colors().ErrorColor,
                             list->Colors().FileColor);

  QComboBox* tab = FMain->ComboBoxRenameFileNameMask;
  for (int i = 0; i < tab->count(); ++i)
    EditFileNameMask->addItem(tab->itemText(i));
  // The list and the current mask start as copies of the tab's combo.
  EditFileNameMask->setEditText(tab->currentText());

  connect(EditFileNameMask, &QComboBox::editTextChanged, this, &TFormRenameTest::EditFileNameMaskChange);
  connect(ButtonMaskEditor, &QPushButton::clicked, this, [this] {
    EditMaskInEditor(EditFileNameMask, TMaskContext::FileRename,
                     FMain->MusicFilesList->Model()->GetExtensionFromFirstSelectedFile(),
                     FMain->MusicFilesList->CurrentFolder());
    EditFileNameMaskChange();
  });
  connect(ButtonRename, &QPushButton::clicked, this, [this] {
    // The tab gets the list and the edited mask before the dialog closes and the rename command
    // runs.
    CopyBack(true);
    accept();
    FMain->RenameCommands()->actMainFunctions_RenameExecute();
  });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] {
    // Only the list goes back: the tab keeps its own mask, so masks saved in the mask editor
    // survive a cancel.
    CopyBack(false);
    reject();
  });
  connect(ButtonHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(1010); });
  EditFileNameMaskChange();
}

TFormRenameTest::~TFormRenameTest()
{
  TOrvOtionsRW& s = ProgramSettings;
  s.WriteInteger(Config, QStringLiteral("FormRenameTestTreeColumn1Width"), RenameTestTree->Col1Width());
  s.WriteInteger(Config, QStringLiteral("FormRenameTestTreeColumn2Width"), RenameTestTree->Col2Width());
  s.WriteInteger(Config, QStringLiteral("FormRenameTestLeft"), FFormRect.left());
  s.WriteInteger(Config, QStringLiteral("FormRenameTestTop"), FFormRect.top());
  s.WriteInteger(Config, QStringLiteral("FormRenameTestWidth"), FFormRect.width());
  s.WriteInteger(Config, QStringLiteral("FormRenameTestHeigth"), FFormRect.height());
  s.WriteInteger(Config, QStringLiteral("FormRenameTestState"), isMaximized() ? 1 : 0);
}

void TFormRenameTest::moveEvent(QMoveEvent* Event)
{
  QDialog::moveEvent(Event);
  // Only the geometry of a visible window in normal state is recorded, so maximizing, minimizing
  // or placement during construction never overwrites the size to restore.
  if (windowState() == Qt::WindowNoState && isVisible())
    FFormRect = geometry();
}

void TFormRenameTest::resizeEvent(QResizeEvent* Event)
{
  QDialog::resizeEvent(Event);
  if (windowState() == Qt::WindowNoState && isVisible())
    FFormRect = geometry();
}

void TFormRenameTest::CopyBack(bool WithText)
{
  QComboBox* tab = FMain->ComboBoxRenameFileNameMask;
  // The text is taken before clear(), which would otherwise empty the tab's edit text.
  const QString text = WithText ? EditFileNameMask->currentText() : tab->currentText();
  tab->clear();
  for (int i = 0; i < EditFileNameMask->count(); ++i)
    tab->addItem(EditFileNameMask->itemText(i));
  tab->setEditText(text);
}

void TFormRenameTest::FillRenamePreview()
{
  FMain->MainFormBusyYes();
  // Updates stay off while the table is cleared and refilled, so it repaints once instead of once
  // per row.
  RenameTestTree->setUpdatesEnabled(false);
  RenameTestTree->Clear();
  const QList<TRenamePreviewRow> rows =
      ::FillRenamePreview(*FMain->MusicFilesList->Model(), EditFileNameMask->currentText(),
                          FMain->RenameCommands()->FormatterOptions(),
                          FMain->Options.DontRenameFileIfFileWithThisNameExists);
  for (const TRenamePreviewRow& r : rows)
    RenameTestTree->AddItem(r.Before, r.After);
  // Duplicates are coloured only after every row is in, since each name has to be compared against
  // the full list.
  RenameTestTree->ColorDoublicates();
  RenameTestTree->setUpdatesEnabled(true);
  FMain->MainFormBusyNo();
}

void TFormRenameTest::EditFileNameMaskChange()
{
  FillRenamePreview();
  EditMaskResultPreview->setText(MaskPreviewLine(EditFileNameMask->currentText(),
                                                 FMain->MusicFilesList->Model()->GetExtensionFromFirstSelectedFile()));
}
