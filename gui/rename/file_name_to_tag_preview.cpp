/*
 * Previews, for each selected file in the main file list, the tag values the file-name mask would
 * parse. The preview uses the file list's columns and shows only those of the fields the mask
 * names. The mask list comes from the main window's file-to-tag combo. Write Tags copies the mask
 * list back there and runs the main window's file-to-tag write command before closing. The
 * dialog's normal geometry is kept in FFormRect by the move and resize handlers. It is read from
 * ProgramSettings in the constructor and written back in the destructor.
 */
#include "gui/rename/file_name_to_tag_preview.h"

#include "core/rename/name_to_tag.h"
#include "core/settings/settings_store.h"
#include "gui/common/window_placement.h"
#include "gui/common/message_box.h"
#include "gui/rename/mask_editor.h"
#include "gui/widgets/row_color_delegate.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/rename_commands.h"
#include "gui/widgets/check_group_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>

namespace {

// The field codes with a column, by file-list column, in the order columns are shown.
struct TPreviewColumn {
  const char* Code;
  int ListColumn;
  // Read as (*parsed).*Member to fill the cell in column ListColumn.
  QString TFileTagData::*Member;
};
const TPreviewColumn Columns[] = {
    {"%1", 1, &TFileTagData::Artist},        {"%2", 3, &TFileTagData::Title},
    {"%3", 2, &TFileTagData::Album},         {"%4", 4, &TFileTagData::Year},
    {"%5", 5, &TFileTagData::Genre},         {"%6", 7, &TFileTagData::TrackNr},
    {"%9", 6, &TFileTagData::Comment},       {"%b", 13, &TFileTagData::BPM},
    {"%#", 23, &TFileTagData::DiscNr},       {"%aa", 24, &TFileTagData::AlbumArtist},
    {"%cp", 8, &TFileTagData::Composer},     {"%co", 25, &TFileTagData::Conductor},
    {"%rt", 34, &TFileTagData::ReleaseTime}, {"%md", 22, &TFileTagData::Mood},
    {"%lb", 28, &TFileTagData::LabelTitle},  {"%rb", 31, &TFileTagData::RemixedBy},
    {"%key", 37, &TFileTagData::InitialKey},
};
const QString Section = QStringLiteral("FormFileNameToTagTest");
// INT_MAX serves as the read default, so a missing key is told apart from any stored value, 0 and
// negatives included.
constexpr int Absent = 2147483647;

} // namespace

TFormFileNameToTagTest::TFormFileNameToTagTest(TFormMain* Main, QWidget* Parent) : QDialog(Parent), FMain(Main)
{
  FollowMainWindowFont(this);
  setObjectName(QStringLiteral("FormFileNameToTagTest"));
  setWindowTitle(tr("File Name to Tag Preview"));
  setMinimumSize(481, 420);
  TreePreview = new QTreeWidget(this);
  TreePreview->setObjectName(QStringLiteral("TreePreview"));
  TreePreview->setRootIsDecorated(false);
  TreePreview->setUniformRowHeights(true);
  TreePreview->setSortingEnabled(false);
  TreePreview->setAllColumnsShowFocus(true);
  TreePreview->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The file list's header: its columns with their captions, order and widths.
  const TMusicFilesList* list = FMain->MusicFilesList;
  const QHeaderView* listHeader = list->header();
  const int columns = list->model()->columnCount();
  QStringList captions;
  for (int c = 0; c < columns; ++c)
    captions << list->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  TreePreview->setHeaderLabels(captions);
  for (int c = 0; c < columns; ++c) {
    const int width = listHeader->sectionSize(c);
    // A zero width falls back to the list header's default size.
    TreePreview->setColumnWidth(c, width > 0 ? width : listHeader->defaultSectionSize());
  }
  // Going through visual positions in order, each moveSection places one section and leaves the
  // sections before it where they are.
  for (int visual = 0; visual < columns; ++visual) {
    const int logical = listHeader->logicalIndex(visual);
    if (logical >= 0)
      TreePreview->header()->moveSection(TreePreview->header()->visualIndex(logical), visual);
  }
  // Sorting is off and headers are not clickable, so tree row i stays the file at
  // FFullFileNames[i].
  TreePreview->header()->setSectionsClickable(false);
  // Even rows in the file list's file colour, and its grid lines.
  TreePreview->setItemDelegate(new TRowColorDelegate(
      TreePreview,
      [list](const QModelIndex& Index) -> std::optional<QColor> {
        // Rows 0, 2, 4 and so on take the list's file colour when the list uses colours. Other
        // rows get nullopt and keep their default look.
        if (list->Colors().UseColors && Index.row() % 2 == 0)
          return list->Colors().FileColor;
        return std::nullopt;
      },
      [list] { return list->ShowLines(); }));
  ComboBoxNameMask = new QComboBox(this);
  ComboBoxNameMask->setEditable(true);
  ComboBoxNameMask->setInsertPolicy(QComboBox::NoInsert);
  ButtonMaskEditor = new QPushButton(tr("Mask Editor"), this);
  ButtonMaskEditor->setAutoDefault(false);
  EditResultPreview = new QLineEdit(this);
  EditResultPreview->setReadOnly(true);
  EditResultPreview->setFocusPolicy(Qt::NoFocus);
  // The other buttons are not auto-default, so Enter anywhere, including in the mask box, runs
  // Write Tags.
  ButtonWriteTags = new QPushButton(tr(" &Write Tags"), this);
  ButtonWriteTags->setDefault(true);
  ButtonWriteTags->setFocus();
  ButtonCancel = new QPushButton(tr("&Cancel"), this);
  ButtonCancel->setAutoDefault(false);
  ButtonHelp = new QPushButton(tr("&Help"), this);
  ButtonHelp->setAutoDefault(false);
  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));

  auto* grid = new QGridLayout(this);
  grid->addWidget(TreePreview, 0, 0, 1, 3);
  grid->addWidget(new QLabel(tr("File name mask:"), this), 1, 0);
  grid->addWidget(ComboBoxNameMask, 1, 1);
  grid->addWidget(ButtonMaskEditor, 1, 2);
  grid->addWidget(new QLabel(tr("File name preview:"), this), 2, 0);
  grid->addWidget(EditResultPreview, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonWriteTags);
  buttons->addWidget(ButtonCancel);
  buttons->addWidget(ButtonHelp);
  grid->addLayout(buttons, 3, 0, 1, 3);
  grid->addWidget(StatusBar, 4, 0, 1, 3);
  // The bottom margin is zero so the status bar sits on the window's lower edge.
  grid->setContentsMargins(grid->contentsMargins().left(), grid->contentsMargins().top(),
                           grid->contentsMargins().right(), 0);
  grid->setRowStretch(0, 1);
  grid->setColumnStretch(1, 1);

  TOrvOtionsRW& s = ProgramSettings;
  resize(700, 480);
  QRect r = geometry();
  // Top is read only when Left is stored; without Left the window is centred on the parent.
  // Example: Left 100 with Top missing moves only the left edge to 100. The "Heigth" key must
  // match the one the destructor writes.
  const int left = s.ReadInteger(Section, QStringLiteral("Left"), Absent);
  if (left != Absent) {
    r.moveLeft(left);
    const int top = s.ReadInteger(Section, QStringLiteral("Top"), Absent);
    if (top != Absent)
      r.moveTop(top);
  } else if (Parent) {
    r.moveCenter(Parent->geometry().center());
  }
  const int width = s.ReadInteger(Section, QStringLiteral("Width"), Absent);
  const int height = s.ReadInteger(Section, QStringLiteral("Heigth"), Absent);
  if (width != Absent)
    r.setWidth(width);
  if (height != Absent)
    r.setHeight(height);
  FFormRect = FitRectToWorkArea(r, FMain);
  setGeometry(FFormRect);
  if (s.ReadInteger(Section, QStringLiteral("State"), 0) == 1)
    setWindowState(windowState() | Qt::WindowMaximized);

  // One row for every chosen file row.
  TMusicFilesModel* m = FMain->MusicFilesList->Model();
  // File names and tree rows are appended together, and folders are skipped, so the two stay index
  // for index.
  for (TFileListNode* n = m->GetFirstSelected(); n; n = m->GetNextSelected(n))
    if (n->IsFile()) {
      FFullFileNames << n->Data.FullFileName;
      TreePreview->addTopLevelItem(new QTreeWidgetItem({n->Data.FileName}));
    }

  // The dialog gets its own copy of the items and text; the main window's combo is changed only by
  // Write Tags.
  QComboBox* tab = FMain->ComboBoxFileToTagFileNameMask;
  for (int i = 0; i < tab->count(); ++i)
    ComboBoxNameMask->addItem(tab->itemText(i));
  ComboBoxNameMask->setEditText(tab->currentText());

  connect(ComboBoxNameMask, &QComboBox::editTextChanged, this, &TFormFileNameToTagTest::ComboBoxNameMaskChange);
  connect(ButtonMaskEditor, &QPushButton::clicked, this, [this] {
    EditMaskInEditor(ComboBoxNameMask, TMaskContext::FileNameToTag,
                     FMain->MusicFilesList->Model()->GetExtensionFromFirstSelectedFile(),
                     FMain->MusicFilesList->CurrentFolder());
    // The preview is recomputed after the editor returns, whatever the editor did to the box.
    ComboBoxNameMaskChange();
  });
  connect(ButtonWriteTags, &QPushButton::clicked, this, [this] {
    QComboBox* tab = FMain->ComboBoxFileToTagFileNameMask;
    // The combo's items and text are replaced by the dialog's before the command runs, so the
    // write uses the mask shown here.
    tab->clear();
    for (int i = 0; i < ComboBoxNameMask->count(); ++i)
      tab->addItem(ComboBoxNameMask->itemText(i));
    tab->setEditText(ComboBoxNameMask->currentText());
    FMain->RenameCommands()->actMainFunctions_FileToTagWriteExecute();
    accept();
  });
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ButtonHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(1030); });
  ComboBoxNameMaskChange();
}

TFormFileNameToTagTest::~TFormFileNameToTagTest()
{
  // FFormRect holds the last normal geometry, so a maximized window stores its unmaximized
  // rectangle along with State 1.
  TOrvOtionsRW& s = ProgramSettings;
  s.WriteInteger(Section, QStringLiteral("Left"), FFormRect.left());
  s.WriteInteger(Section, QStringLiteral("Top"), FFormRect.top());
  s.WriteInteger(Section, QStringLiteral("Width"), FFormRect.width());
  s.WriteInteger(Section, QStringLiteral("Heigth"), FFormRect.height());
  s.WriteInteger(Section, QStringLiteral("State"), isMaximized() ? 1 : 0);
}

void TFormFileNameToTagTest::moveEvent(QMoveEvent* Event)
{
  QDialog::moveEvent(Event);
  // Only moves of a visible, normal window are recorded, so maximized, minimized or not-yet-shown
  // geometry never replaces FFormRect.
  if (windowState() == Qt::WindowNoState && isVisible())
    FFormRect = geometry();
}

void TFormFileNameToTagTest::resizeEvent(QResizeEvent* Event)
{
  QDialog::resizeEvent(Event);
  if (windowState() == Qt::WindowNoState && isVisible())
    FFormRect = geometry();
}

// A linear search of the column table: the file-list column for a field code, or -1 for a code not
// in the table.
int TFormFileNameToTagTest::ColumnOfCode(const QString& Code) const
{
  for (const TPreviewColumn& c : Columns)
    if (Code == QLatin1StringView(c.Code))
      return c.ListColumn;
  return -1;
}

// Example: the mask "%1 - %2" shows columns 1 and 3 beside the name column 0, and every other
// column is hidden. Codes are matched as substrings of the mask text. Updates are off during the
// change so the tree repaints once.
void TFormFileNameToTagTest::ComboBoxNameMaskChange()
{
  const QString mask = ComboBoxNameMask->currentText();
  EditResultPreview->setText(
      FileToTagPreviewLine(mask, FMain->MusicFilesList->Model()->GetExtensionFromFirstSelectedFile()));
  TreePreview->setUpdatesEnabled(false);
  // Only the columns of the fields the mask names show, beside the name.
  for (int c = 1; c < TreePreview->columnCount(); ++c)
    TreePreview->setColumnHidden(c, true);
  for (const TPreviewColumn& c : Columns)
    if (mask.contains(QLatin1StringView(c.Code)))
      TreePreview->setColumnHidden(c.ListColumn, false);
  TNameToTagOptions options;
  options.Mask = mask;
  options.ReplaceUnderscores = FMain->CheckBoxReplaceUnderscores->isChecked();
  // -1 is passed as the case choice when the main window's file-to-tag case group is unchecked.
  options.CaseIndex = FMain->RadioGroupFileToTagCase->Checked() ? FMain->RadioGroupFileToTagCase->ItemIndex() : -1;
  options.TextRules = FMain->Tagging().Options;
  for (int row = 0; row < FFullFileNames.size(); ++row) {
    // Only the full file name is set in the record, so NameToTagRecord works from the file's name
    // alone.
    TTreeData data;
    data.FullFileName = FFullFileNames[row];
    // The parsed values alone: an empty record takes them and the case choice.
    const std::optional<TFileTagData> parsed = NameToTagRecord(data, options);
    QTreeWidgetItem* item = TreePreview->topLevelItem(row);
    for (const TPreviewColumn& c : Columns)
      item->setText(c.ListColumn, parsed ? (*parsed).*(c.Member) : QString());
  }
  TreePreview->setUpdatesEnabled(true);
}
