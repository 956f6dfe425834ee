#include "gui/widgets/folder_tree.h"

#include "gui/common/window_keys.h"
#include "gui/widgets/tree_lines.h"

#include "core/navigation/folder_rules.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScrollBar>

#include <cerrno>

TFolderTreeModel::TFolderTreeModel(QObject* Parent) : QFileSystemModel(Parent)
{
  setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  setReadOnly(false); // folders may be renamed in place
  connect(this, &QFileSystemModel::fileRenamed, this,
          [this](const QString& Path, const QString& OldName, const QString& NewName) {
            const QDir dir(Path);
            emit FolderRenamed(CleanFolderPath(dir.filePath(OldName)), CleanFolderPath(dir.filePath(NewName)));
          });
}

bool TFolderTreeModel::setData(const QModelIndex& Index, const QVariant& Value, int Role)
{
  if (Role != Qt::EditRole || !Index.isValid() || Index.column() != 0)
    return QFileSystemModel::setData(Index, Value, Role);
  const QString newName = Value.toString();
  const QString oldPath = filePath(Index);
  if (newName == fileName(Index))
    return true;
  const QString target = QDir(QFileInfo(oldPath).path()).filePath(newName);
  // The rename must stay in the same folder and must not take the place of
  // anything that is already there (QFileInfo::exists follows links, so a
  // dangling link is tested apart).
  if (newName.isEmpty() || newName.contains(QLatin1Char('/')) || newName == QLatin1String(".") ||
      newName == QLatin1String("..")) {
    emit FolderRenameFailed(oldPath, qt_error_string(EINVAL));
    return false;
  }
  if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
    emit FolderRenameFailed(oldPath, qt_error_string(EEXIST));
    return false;
  }
  errno = 0;
  if (!QFileSystemModel::setData(Index, Value, Role)) {
    emit FolderRenameFailed(oldPath, qt_error_string(errno ? errno : EIO));
    return false;
  }
  return true;
}

TFolderTree::TFolderTree(QWidget* Parent) : QTreeView(Parent)
{
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Only the key table's F2 renames (Ctrl+F2 and the like do not); a double
  // click opens.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(true);
  // Once the user scrolls, the program no longer brings the node back.
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { FScrollPending.clear(); });
  SetUpModel();
}

void TFolderTree::SetUpModel()
{
  QItemSelectionModel* oldSelection = selectionModel();
  TFolderTreeModel* oldModel = FModel;
  FModel = new TFolderTreeModel(this);
  FModel->setRootPath(QStringLiteral("/"));
  connect(FModel, &TFolderTreeModel::FolderRenamed, this, &TFolderTree::FolderRenamed);
  connect(FModel, &QFileSystemModel::directoryLoaded, this, [this](const QString& Path) {
    if (FScrollPending.isEmpty())
      return;
    const QString loaded = CleanFolderPath(Path);
    if (loaded == QLatin1String("/") || FScrollPending == loaded || FScrollPending.startsWith(loaded + QLatin1Char('/')))
      ScrollToPendingFolder();
  });
  setModel(FModel);
  // The model sorts what its reader brought in only after it has said the
  // folder is read: the sort moves the row once more. The view lays its rows
  // out anew after the sort; the row is scrolled to after that.
  connect(FModel, &QAbstractItemModel::layoutChanged, this, &TFolderTree::ScrollToPendingFolder, Qt::QueuedConnection);
  for (int c = 1; c < FModel->columnCount(); ++c)
    hideColumn(c);
  sortByColumn(0, Qt::AscendingOrder);
  // setModel leaves the old selection model to its owner.
  delete oldSelection;
  delete oldModel;
}

QString TFolderTree::SelectedPath() const
{
  const QModelIndex i = currentIndex();
  return i.isValid() ? CleanFolderPath(FModel->filePath(i)) : QString();
}

bool TFolderTree::BrowseTo(const QString& Folder)
{
  const QString folder = CleanFolderPath(Folder);
  const QModelIndex index = folder.isEmpty() || !FolderExists(folder) ? QModelIndex() : FModel->index(folder);
  const int input = FUserInput;
  FUserInput = 0; // whatever input is being handled, this move is the program's
  if (!index.isValid()) {
    selectionModel()->clear();
    FUserInput = input;
    FScrollPending.clear();
    return false;
  }
  FScrollPending = folder;
  for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
    expand(p);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  FUserInput = input;
  scrollTo(index);
  return true;
}

void TFolderTree::ScrollToPendingFolder()
{
  if (FScrollPending.isEmpty())
    return;
  const QModelIndex i = FModel->index(FScrollPending);
  if (i.isValid() && i == currentIndex())
    scrollTo(i);
}

void TFolderTree::RefreshTree(const QString& Folder)
{
  // A fresh model reads every folder again; the old one may hold entries
  // that its watcher missed.
  SetUpModel();
  if (!Folder.isEmpty())
    BrowseTo(Folder);
}

void TFolderTree::RefreshAndExpand(const QString& Folder)
{
  const QModelIndex index = FModel->index(CleanFolderPath(Folder));
  if (!index.isValid())
    return;
  if (FModel->canFetchMore(index))
    FModel->fetchMore(index);
  expand(index);
}

void TFolderTree::ScrollSelectedIntoView()
{
  if (currentIndex().isValid())
    scrollTo(currentIndex());
}

void TFolderTree::currentChanged(const QModelIndex& Current, const QModelIndex& Previous)
{
  QTreeView::currentChanged(Current, Previous);
  if (FUserInput > 0 && Current.isValid() && Current != Previous)
    emit FolderSelected(CleanFolderPath(FModel->filePath(Current)));
}

void TFolderTree::mousePressEvent(QMouseEvent* Event)
{
  FScrollPending.clear();
  ++FUserInput;
  QTreeView::mousePressEvent(Event);
  --FUserInput;
}

void TFolderTree::mouseReleaseEvent(QMouseEvent* Event)
{
  ++FUserInput;
  QTreeView::mouseReleaseEvent(Event);
  --FUserInput;
}

void TFolderTree::keyPressEvent(QKeyEvent* Event)
{
  FScrollPending.clear();
  if (WindowKeyAction(TKeyPlace::FolderTree, Event) == TWindowKeyAction::RenameInPlace) {
    if (state() != EditingState && currentIndex().isValid())
      edit(currentIndex(), AllEditTriggers, Event); // the only way an edit starts
    Event->accept();
    return;
  }
  ++FUserInput;
  QTreeView::keyPressEvent(Event);
  --FUserInput;
}

void TFolderTree::SetShowTreeLines(bool Value)
{
  if (FShowTreeLines == Value)
    return;
  FShowTreeLines = Value;
  viewport()->update();
}

void TFolderTree::drawBranches(QPainter* Painter, const QRect& Rect, const QModelIndex& Index) const
{
  if (FShowTreeLines)
    PaintTreeLines(this, Painter, Rect, Index);
  QTreeView::drawBranches(Painter, Rect, Index);
}
