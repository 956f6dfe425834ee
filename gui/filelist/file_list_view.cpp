/*
 * Sets up the tree view over the files model and keeps the two in step. The choice of rows lives
 * in the nodes' Selected flags. CopyChoiceToView copies those flags into the view's selection when
 * the model signals a change, and ViewSelectionChanged writes the user's selection back.
 * FSyncingSelection stops each direction from echoing into the other. The header layout is spread
 * over the header itself, FHiddenWidths and FLyricsColumnWidth: CurrentHeaderLayout gathers it,
 * ApplyHeaderLayout restores it, and the Load/Save pairs carry it as text through callbacks or the
 * settings store. The model builds its load progress window through ProgressFactory, handing that
 * window the model's stop flag.
 */
#include "gui/filelist/file_list_view.h"

#include "gui/filelist/file_list_delegate.h"
#include "gui/filelist/load_progress_dialog.h"
#include "gui/common/theme_icons.h"
#include "gui/widgets/tree_lines.h"
#include "core/settings/settings_store.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

} // namespace

// Width in pixels of the lyrics column in picture mode. Any width at or below it is never taken as
// the column's text width.
constexpr int LyricsPictureWidth = 30;

TMusicFilesList::TMusicFilesList(QWidget* Parent)
    : QTreeView(Parent), FModel(new TMusicFilesModel(this)), FHeaderPopupMenu(new QMenu(this))
{
  UseThemeIconsWithFallback(); // the header pictures and the folder icons
  setModel(FModel);
  setItemDelegate(new TFileListDelegate(this));
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setUniformRowHeights(true);
  setSortingEnabled(false); // the model sorts; the header only shows the indicator
  setRootIsDecorated(false);
  setAllColumnsShowFocus(true);
  setFrameShape(QFrame::NoFrame);
  // Only the key table's F2 edits the name in place (Ctrl+F2 and the like
  // do not); nothing else starts an edit.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setMouseTracking(true); // the rating stars follow the mouse
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);

  QHeaderView* h = header();
  h->setSectionsClickable(true);
  h->setSectionsMovable(true);
  h->setSortIndicatorShown(true);
  h->setStretchLastSection(false);
  h->setContextMenuPolicy(Qt::CustomContextMenu);
  // The default columns are in place from the start; LoadHeaderSections can later replace them
  // with a stored layout.
  ApplyHeaderLayout(DefaultHeaderLayout());
  SetHeaderColumnNames();

  // QHeaderView reports left clicks only, as sorting wants.
  connect(h, &QHeaderView::sectionClicked, FModel, &TMusicFilesModel::HeaderClick);
  connect(h, &QHeaderView::customContextMenuRequested, this, &TMusicFilesList::ShowHeaderMenu);
  connect(FModel, &TMusicFilesModel::SortChanged, this, [this](int Column, bool Descending) {
    header()->setSortIndicator(Column, Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
  });
  // Model-side changes of the choice flow into the view here; the opposite direction is the
  // selectionChanged connection below.
  connect(FModel, &TMusicFilesModel::SelectionFlagsChanged, this, &TMusicFilesList::CopyChoiceToView);
  connect(FModel, &TMusicFilesModel::FolderLoaded, this, &TMusicFilesList::AfterLoad);
  // Root lines show exactly when the top level holds a folder row.
  connect(FModel, &QAbstractItemModel::modelReset, this,
          [this] { setRootIsDecorated(FModel->HaveFoldersInFilesList()); });
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &TMusicFilesList::ViewSelectionChanged);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TMusicFilesList::FocusedRowChanged);
  // A pointed rating never outlives its row.
  connect(FModel, &QAbstractItemModel::modelReset, this, [this] { FCurrentRatingPaintNode = QPersistentModelIndex(); });

  // The model calls this whenever it needs a progress window. The window is parented to the
  // top-level window and receives the model's StopScanningFolders flag. The model takes it over
  // through the unique_ptr.
  FModel->ProgressFactory = [this]() -> std::unique_ptr<TFileListProgress> {
    auto form = std::make_unique<TFormSearchingForFiles>(window(), &FModel->StopScanningFolders);
    form->show();
    return form;
  };
}

TMusicFilesList::~TMusicFilesList() = default;

// May be null, as FocusedItemIsFile allows for.
TFileListNode* TMusicFilesList::FocusedNode() const { return FModel->NodeOf(currentIndex()); }

bool TMusicFilesList::FocusedItemIsFile() const
{
  const TFileListNode* n = FocusedNode();
  return n && n->IsFile();
}

void TMusicFilesList::SetFullRowSelect(bool Value)
{
  // Returns early on an unchanged value so no repaint is triggered.
  if (FFullRowSelect == Value)
    return;
  FFullRowSelect = Value;
  viewport()->update();
}

void TMusicFilesList::SetShowTreeLines(bool Value)
{
  if (FShowTreeLines == Value)
    return;
  FShowTreeLines = Value;
  viewport()->update();
}

void TMusicFilesList::drawBranches(QPainter* Painter, const QRect& Rect, const QModelIndex& Index) const
{
  // The dotted lines are painted first, so the base class draws the expand arrows over them.
  if (FShowTreeLines)
    PaintTreeLines(this, Painter, Rect, Index);
  QTreeView::drawBranches(Painter, Rect, Index);
}

void TMusicFilesList::SetAutoFitColumnsAfterChangeFolder(bool Value)
{
  FAutoFitColumnsAfterChangeFolder = Value;
  // Turning the option on fits the columns at once, without waiting for the next folder change.
  if (Value)
    FitColumns();
}

void TMusicFilesList::SetHideFilesExtension(bool Value)
{
  // TextOptions is copied, changed and handed back whole through SetTextOptions. An unchanged
  // value returns before the model is touched.
  TFileListTextOptions o = FModel->TextOptions;
  if (o.HideFilesExtension == Value)
    return;
  o.HideFilesExtension = Value;
  FModel->SetTextOptions(o);
}

void TMusicFilesList::SetCommentColumnAsImage(bool Value)
{
  TFileListTextOptions o = FModel->TextOptions;
  if (o.CommentColumnAsImage == Value)
    return;
  o.CommentColumnAsImage = Value;
  FModel->SetTextOptions(o);
}

void TMusicFilesList::SetLyricsColumnAsImage(bool Value)
{
  TFileListTextOptions o = FModel->TextOptions;
  if (o.LyricsColumnAsImage == Value)
    return;
  o.LyricsColumnAsImage = Value;
  FModel->SetTextOptions(o);
  // The picture needs a narrow column; the text keeps the width it had.
  if (Value && header()->sectionSize(flcLyrics) > LyricsPictureWidth)
    FLyricsColumnWidth = header()->sectionSize(flcLyrics);
  // Example: switching to picture mode with the column at 180 px stores 180 and narrows the column
  // to 30; switching back restores 180. A column already 30 px or narrower leaves the stored width
  // as it was.
  ApplyLyricsColumnWidth();
}

void TMusicFilesList::ApplyLyricsColumnWidth()
{
  QHeaderView* h = header();
  if (FModel->TextOptions.LyricsColumnAsImage) {
    // In picture mode the section is resized and then made Fixed, so the user cannot widen it; in
    // text mode it stays Interactive.
    h->setSectionResizeMode(flcLyrics, QHeaderView::Interactive);
    h->resizeSection(flcLyrics, LyricsPictureWidth);
    h->setSectionResizeMode(flcLyrics, QHeaderView::Fixed);
  } else {
    h->setSectionResizeMode(flcLyrics, QHeaderView::Interactive);
    h->resizeSection(flcLyrics, FLyricsColumnWidth);
  }
  // A hidden section reports no size, so the width it will reappear with is kept for
  // SetColumnVisible and CurrentHeaderLayout.
  if (h->isSectionHidden(flcLyrics))
    FHiddenWidths[flcLyrics] = FModel->TextOptions.LyricsColumnAsImage ? LyricsPictureWidth : FLyricsColumnWidth;
}

void TMusicFilesList::MyInvertSelection()
{
  const bool hadFocus = currentIndex().isValid();
  // The model inverts its flags and returns the node to focus. Focus moves there only when
  // something had focus before, and NoUpdate leaves untouched the selection the model just set.
  TFileListNode* focus = FModel->MyInvertSelection();
  if (hadFocus && focus)
    selectionModel()->setCurrentIndex(FModel->IndexOf(focus), QItemSelectionModel::NoUpdate);
}

void TMusicFilesList::CopyChoiceToView()
{
  // The model's flags are the truth; the view's selection follows them.
  QItemSelection selection;
  // Groups each run of consecutive selected siblings into one range spanning every column. The
  // loop goes one past the end so that a run reaching the last row is closed. Example: flags
  // false, true, true, false, true give the rows 1–2 and 4–4.
  std::function<void(TFileListNode*)> walk = [&](TFileListNode* node) {
    int start = -1;
    // The root maps to the invalid index, meaning the top level.
    const QModelIndex parent = node == FModel->Root() ? QModelIndex() : FModel->IndexOf(node);
    for (size_t i = 0; i <= node->Shown.size(); ++i) {
      const bool on = i < node->Shown.size() && node->Shown[i]->Selected;
      if (on && start < 0)
        start = int(i);
      if (!on && start >= 0) {
        selection.select(FModel->index(start, 0, parent), FModel->index(int(i) - 1, FileListColumnCount - 1, parent));
        start = -1;
      }
    }
    for (TFileListNode* c : node->Shown)
      if (!c->Shown.empty())
        walk(c);
  };
  walk(FModel->Root());
  // The flag makes ViewSelectionChanged ignore the selectionChanged this select emits, so the
  // flags are not rewritten mid-copy.
  FSyncingSelection = true;
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  FSyncingSelection = false;
  viewport()->update();
}

void TMusicFilesList::ViewSelectionChanged()
{
  if (FSyncingSelection)
    return;
  // Rebuild the flags of the shown rows from the view's selection.
  std::function<void(TFileListNode*)> clear = [&](TFileListNode* node) {
    for (TFileListNode* c : node->Shown) {
      c->Selected = false;
      clear(c);
    }
  };
  clear(FModel->Root());
  // A row counts as chosen when any of its cells is selected.
  for (const QItemSelectionRange& r : selectionModel()->selection())
    for (int row = r.top(); row <= r.bottom(); ++row)
      if (TFileListNode* n = FModel->NodeOf(FModel->index(row, 0, r.parent())))
        n->Selected = true;
  // The model is told once, after all flags are rebuilt.
  FModel->SelectionChangedByUser();
}

void TMusicFilesList::FitColumns()
{
  // Expands everything so that rows inside folders are measured too, then collapses all. Any
  // expansion the user had made is lost. Hidden and fixed-width columns keep their size.
  expandAll();
  for (int c = 0; c < FileListColumnCount; ++c)
    if (!header()->isSectionHidden(c) && !FileListColumnInfo(c).FixedWidth)
      resizeColumnToContents(c);
  collapseAll();
}

void TMusicFilesList::AfterLoad()
{
  setRootIsDecorated(FModel->HaveFoldersInFilesList());
  if (FModel->rowCount() > 0) {
    // The first row gets focus without being selected. Column fitting only runs on a non-empty
    // list.
    selectionModel()->setCurrentIndex(FModel->index(0, 0), QItemSelectionModel::NoUpdate);
    if (FAutoFitColumnsAfterChangeFolder)
      FitColumns();
  }
  // Runs after FitColumns so that its collapseAll does not undo the expansion.
  if (FModel->AutoExpandAllFolders)
    expandAll();
  // Header sorting is disabled, so the indicator is set from the model's sort state.
  header()->setSortIndicator(FModel->SortColumn(),
                             FModel->SortDescending() ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TMusicFilesList::SetHeaderColumnNames()
{
  FModel->headerDataChanged(Qt::Horizontal, 0, FileListColumnCount - 1);
  // The menu is cleared first so that repeated calls do not duplicate its items.
  FHeaderPopupMenu->clear();
  // Columns 1 through 24 each get a checkable item carrying its column number, which
  // UpdateHeaderMenuChecks reads. Column 0 has no item, so this menu cannot hide it.
  for (int c = 1; c <= 24; ++c) {
    QAction* a = FHeaderPopupMenu->addAction(FileListColumnCaption(c));
    a->setCheckable(true);
    a->setData(c);
    connect(a, &QAction::triggered, this, [this, c](bool Checked) { SetColumnVisible(c, Checked); });
  }
  FHeaderPopupMenu->addSeparator();
  QAction* more = FHeaderPopupMenu->addAction(tr("More..."));
  connect(more, &QAction::triggered, this, &TMusicFilesList::HeaderMoreClick);
}

void TMusicFilesList::SetColumnVisible(int Column, bool Visible)
{
  // Also returns when the column is already in the wanted state. Otherwise hiding a hidden column
  // would store its zero size over the kept width.
  if (Column < 0 || Column >= FileListColumnCount || header()->isSectionHidden(Column) == !Visible)
    return;
  if (!Visible)
    FHiddenWidths[Column] = header()->sectionSize(Column);
  header()->setSectionHidden(Column, !Visible);
  // A column shown with no size gets its kept width, or its default width if none was kept.
  if (Visible && header()->sectionSize(Column) <= 0)
    header()->resizeSection(Column, FHiddenWidths.value(Column, FileListColumnInfo(Column).Width));
}

void TMusicFilesList::UpdateHeaderMenuChecks()
{
  for (QAction* a : FHeaderPopupMenu->actions())
    if (a->isCheckable())
      a->setChecked(!header()->isSectionHidden(a->data().toInt()));
}

void TMusicFilesList::ShowHeaderMenu(const QPoint& Pos)
{
  UpdateHeaderMenuChecks();
  // The checks are refreshed before every popup, because columns can also be hidden through
  // ApplyHeaderLayout or SetColumnVisible.
  FHeaderPopupMenu->popup(header()->mapToGlobal(Pos));
}

THeaderLayout TMusicFilesList::CurrentHeaderLayout() const
{
  THeaderLayout layout;
  const QHeaderView* h = header();
  for (int c = 0; c < FileListColumnCount; ++c) {
    TColumnLayout col;
    // The visual place, which can differ from the logical column c once sections have been moved.
    col.Position = h->visualIndex(c);
    // A hidden section reports no size; keep the one it will show with.
    col.Width = h->isSectionHidden(c) ? FHiddenWidths.value(c, FileListColumnInfo(c).Width) : h->sectionSize(c);
    if (c == flcLyrics && FModel->TextOptions.LyricsColumnAsImage)
      col.Width = FLyricsColumnWidth; // the width its text will take again
    col.Visible = !h->isSectionHidden(c);
    // Alignment comes from the column's fixed info, not from the header.
    col.Alignment = FileListColumnInfo(c).Alignment;
    layout.Columns.append(col);
  }
  layout.SortColumn = FModel->SortColumn();
  layout.SortDescending = FModel->SortDescending();
  return layout;
}

void TMusicFilesList::ApplyHeaderLayout(const THeaderLayout& Layout)
{
  QHeaderView* h = header();
  // Only the columns both sides have are applied. Extra stored entries are ignored, and columns
  // beyond a short layout keep their current state.
  const int count = std::min<int>(FileListColumnCount, int(Layout.Columns.size()));
  for (int c = 0; c < count; ++c) {
    const TColumnLayout& col = Layout.Columns[c];
    // Each section is unhidden before it is resized, and its width is recorded, so columns hidden
    // again below come back at the stored width.
    h->setSectionHidden(c, false);
    h->resizeSection(c, col.Width);
    FHiddenWidths[c] = col.Width;
    h->setSectionResizeMode(c, FileListColumnInfo(c).FixedWidth ? QHeaderView::Fixed : QHeaderView::Interactive);
  }
  // Place the columns by their stored positions, leftmost first.
  for (int v = 0; v < count; ++v)
    for (int c = 0; c < count; ++c)
      if (Layout.Columns[c].Position == v) {
        // Filling visual places 0, 1, 2… in turn never disturbs places already filled. Example:
        // Positions {2,0,1} first move column 1 to place 0, then column 2 to place 1, leaving
        // column 0 at place 2.
        h->moveSection(h->visualIndex(c), v);
        break;
      }
  // Visibility is set only after all moves and resizes are done.
  for (int c = 0; c < count; ++c)
    h->setSectionHidden(c, !Layout.Columns[c].Visible);
  // A stored width of the lyrics column is its text width; the picture mode
  // keeps it narrow whatever was stored.
  if (count > flcLyrics && Layout.Columns[flcLyrics].Width > LyricsPictureWidth)
    FLyricsColumnWidth = Layout.Columns[flcLyrics].Width;
  // Narrows the lyrics column again in picture mode, whatever width was stored.
  ApplyLyricsColumnWidth();
  FModel->SetSortColumn(Layout.SortColumn, Layout.SortDescending);
}

void TMusicFilesList::LoadHeaderSections(const std::function<QString()>& Read,
                                         const std::function<void(const QString&)>& Write)
{
  // A missing Read is treated as nothing stored.
  const QString stored = Read ? Read() : QString();
  auto layout = StoredHeaderLayout(stored);
  // A layout of an older edition (fewer columns) or one that does not decode
  // is dropped, and the stored value with it.
  if (!layout && !stored.trimmed().isEmpty() && Write)
    Write(QString());
  // The menu is rebuilt after the layout is applied, so its items match the final columns.
  ApplyHeaderLayout(layout ? *layout : DefaultHeaderLayout());
  SetHeaderColumnNames();
}

void TMusicFilesList::SaveHeaderSections(const std::function<void(const QString&)>& Write) const
{
  // Without Write nothing is saved.
  if (Write)
    Write(CurrentHeaderLayout().ToBase64());
}

void TMusicFilesList::LoadHeaderSections(TOrvOtionsRW& Settings)
{
  // The same section and key as SaveHeaderSections writes; the two must match.
  const QString section = QStringLiteral("Config"), name = QStringLiteral("FileListHeader");
  LoadHeaderSections([&] { return Settings.ReadString(section, name, QString()); },
                     [&](const QString& Text) { Settings.WriteString(section, name, Text); });
}

void TMusicFilesList::SaveHeaderSections(TOrvOtionsRW& Settings) const
{
  SaveHeaderSections([&](const QString& Text) {
    Settings.WriteString(QStringLiteral("Config"), QStringLiteral("FileListHeader"), Text);
  });
}
