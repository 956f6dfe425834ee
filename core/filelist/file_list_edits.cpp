// Row edits of the file list model: moving rows by hand, the path list of the
// highlighted rows, removing rows whose files went away and adding rows for
// files and folders that arrived.

#include "core/filelist/file_list_model.h"

#include "core/filelist/file_operations.h"
#include "core/util/file_utils.h"
#include "taglib/toolkit/file_io.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Visits every row below Node, each before its own children; Node itself is not passed to F.
template <typename Fn> void PreOrder(TFileListNode* Node, Fn&& F)
{
  for (auto& c : Node->Children) {
    F(c.get());
    PreOrder(c.get(), F);
  }
}

// Counts the file rows of the subtree, Node included, so removing or inserting a row can adjust
// the total by the files it carries.
int FilesIn(const TFileListNode* Node)
{
  int n = Node->IsFile() ? 1 : 0;
  for (const auto& c : Node->Children)
    n += FilesIn(c.get());
  return n;
}

// Children order changed by hand: ChildIndex follows at once, so the walks
// below keep working while the rest of the indexes wait for the relayout.
void FixChildIndexes(TFileListNode* Parent)
{
  for (size_t i = 0; i < Parent->Children.size(); ++i)
    Parent->Children[i]->ChildIndex = int(i);
}

// Steps from Node in the direction of Step (+1 or -1) past hidden siblings and returns the nearest
// shown one, or null at either end. It needs Node->Parent and a current ChildIndex, which
// FixChildIndexes keeps during a move.
TFileListNode* VisibleSibling(const TFileListNode* Node, int Step)
{
  const auto& ch = Node->Parent->Children;
  for (int i = Node->ChildIndex + Step; i >= 0 && i < int(ch.size()); i += Step)
    if (!ch[size_t(i)]->Hidden)
      return ch[size_t(i)].get();
  return nullptr;
}

// To is a position in the list before the removal; erasing From shifts later entries down by one,
// hence the decrement. Example: A B C D, From 1 To 3: after the erase A C D, To becomes 2, giving
// A C B D. To is clamped to the end.
void MoveChildTo(TFileListNode* Parent, size_t From, size_t To)
{
  auto& ch = Parent->Children;
  std::unique_ptr<TFileListNode> row = std::move(ch[From]);
  ch.erase(ch.begin() + qsizetype(From));
  if (To > From)
    --To;
  ch.insert(ch.begin() + qsizetype(std::min(To, ch.size())), std::move(row));
  FixChildIndexes(Parent);
}

} // namespace

// A hand-made order matches no column, so the sort column becomes -1 and listeners redraw the
// header.
void TMusicFilesModel::ClearSortColumn()
{
  FSortColumn = -1;
  emit SortChanged(FSortColumn, FSortDescending);
}

// Returns the first row moved in the walk (the lowest one that moved), or null when nothing moved
// or a load is running.
TFileListNode* TMusicFilesModel::MoveSelectedFilesDown()
{
  TFileListNode* first = nullptr;
  if (!FLoading)
    RelayoutWith([&] {
      // From the last row up, so a block of selected rows moves as one.
      for (TFileListNode* n = LastNode(); n;) {
        // Taken before the move: once n moves down, PreviousNode(n) would be the row it passed,
        // and the walk would visit it again.
        TFileListNode* previous = PreviousNode(n);
        if (n->IsFile() && n->Selected && !n->Hidden) {
          TFileListNode* next = VisibleSibling(n, +1);
          if (next && !next->Selected) {
            // One past next's index; MoveChildTo's correction for the removal puts n just after
            // next. Example: A(selected) B gives From 0, To 2, then B A.
            MoveChildTo(n->Parent, size_t(n->ChildIndex), size_t(next->ChildIndex) + 1);
            if (!first)
              first = n;
          }
        }
        n = previous;
      }
    });
  ClearSortColumn();
  return first;
}

// Walks from the first row down; a row moves above its nearest shown sibling only when that
// sibling is an unchosen file row, so a file never passes above a folder row.
TFileListNode* TMusicFilesModel::MoveSelectedFilesUp()
{
  TFileListNode* first = nullptr;
  if (!FLoading)
    RelayoutWith([&] {
      for (TFileListNode* n = FirstNode(); n;) {
        // Taken before the move for the same reason as in MoveSelectedFilesDown.
        TFileListNode* next = NextNode(n);
        if (n->IsFile() && n->Selected && !n->Hidden) {
          TFileListNode* previous = VisibleSibling(n, -1);
          if (previous && !previous->Selected && previous->IsFile()) {
            // Inserting at previous's index places n just before it.
            MoveChildTo(n->Parent, size_t(n->ChildIndex), size_t(previous->ChildIndex));
            if (!first)
              first = n;
          }
        }
        n = next;
      }
    });
  ClearSortColumn();
  return first;
}

// Rows that are Target itself or have another parent are skipped. With After false each row lands
// just before Target, so the rows also keep their order (r1 r2 Target). MoveChildTo refreshes
// ChildIndex, so the anchor's index is current for the next row.
void TMusicFilesModel::MoveRowsBeside(const QList<TFileListNode*>& Rows, TFileListNode* Target, bool After)
{
  if (!Target || !Target->Parent || FLoading)
    return;
  TFileListNode* parent = Target->Parent;
  RelayoutWith([&] {
    TFileListNode* anchor = Target;
    for (TFileListNode* r : Rows) {
      if (r == Target || r->Parent != parent)
        continue;
      size_t to = size_t(anchor->ChildIndex) + (After ? 1 : 0);
      MoveChildTo(parent, size_t(r->ChildIndex), to);
      // The next row goes after this one, so the rows keep their order.
      if (After)
        anchor = r;
    }
  });
  ClearSortColumn();
}

// Highlighted folder paths come first, only the outermost of nested ones (pre-order meets an outer
// folder first); then highlighted files not inside a listed folder, each followed by a file of the
// same name with the ".cdg" extension when one exists.
QStringList TMusicFilesModel::GetSelectedFilesInClipboardFormatString() const
{
  QStringList folders;
  if (HaveFoldersInFilesList())
    PreOrder(FRoot.get(), [&](TFileListNode* n) {
      if (n->IsFile() || !n->Selected)
        return;
      for (const QString& f : folders)
        if (PathIsInside(n->Data.FullFileName, f))
          return;
      folders << n->Data.FullFileName;
    });
  QStringList files;
  PreOrder(FRoot.get(), [&](TFileListNode* n) {
    if (!n->IsFile() || !n->Selected)
      return;
    for (const QString& f : folders)
      if (PathIsInside(n->Data.FullFileName, f))
        return;
    files << n->Data.FullFileName;
    // The comparison keeps a file that already has the ".cdg" extension from being listed twice.
    const QString cdg = TagChangeFileExt(n->Data.FullFileName, QStringLiteral(".cdg"));
    if (cdg != n->Data.FullFileName && QFileInfo::exists(cdg))
      files << cdg;
  });
  return folders + files;
}

// The view hears of the removal only when the row is shown: not hidden and under a parent with a
// valid index (IndexOf gives none under a hidden ancestor). Reindex runs before endRemoveRows so
// the view's next questions meet current ShownRow values.
void TMusicFilesModel::RemoveChild(TFileListNode* Parent, size_t Index)
{
  TFileListNode* row = Parent->Children[Index].get();
  const QModelIndex parentIndex = Parent == FRoot.get() ? QModelIndex() : IndexOf(Parent);
  const bool shown = !row->Hidden && (Parent == FRoot.get() || parentIndex.isValid());
  if (shown)
    beginRemoveRows(parentIndex, row->ShownRow, row->ShownRow);
  // Counted before the erase, which destroys the subtree.
  const int files = FilesIn(row);
  Parent->Children.erase(Parent->Children.begin() + qsizetype(Index));
  Reindex(Parent);
  if (shown)
    endRemoveRows();
  // A total that is zero or below is left as it is; otherwise it never goes below zero.
  if (FTotalFiles > 0)
    FTotalFiles = std::max(0, FTotalFiles - files);
  FSelectedFilesCount = -1;
}

// Index beyond the end appends. The view row is the number of shown siblings before Index: with
// A(hidden) B and Index 2, the new row is view row 1.
void TMusicFilesModel::InsertChild(TFileListNode* Parent, size_t Index, std::unique_ptr<TFileListNode> Row)
{
  Index = std::min(Index, Parent->Children.size());
  const QModelIndex parentIndex = Parent == FRoot.get() ? QModelIndex() : IndexOf(Parent);
  const bool shown = Parent == FRoot.get() || parentIndex.isValid();
  int shownRow = 0;
  for (size_t i = 0; i < Index; ++i)
    shownRow += Parent->Children[i]->Hidden ? 0 : 1;
  const int files = FilesIn(Row.get());
  if (shown)
    beginInsertRows(parentIndex, shownRow, shownRow);
  Row->Parent = Parent;
  Parent->Children.insert(Parent->Children.begin() + qsizetype(Index), std::move(Row));
  Reindex(Parent);
  if (shown)
    endInsertRows();
  // A negative total counts as zero before the new files are added.
  FTotalFiles = std::max(0, FTotalFiles) + files;
  FSelectedFilesCount = -1;
}

// Returns the number of rows matched at any depth, not of files. A matched row goes with its
// subtree, which is not searched further.
int TMusicFilesModel::RemoveRowsWhere(const std::function<bool(const TFileListNode*)>& Pred)
{
  int removed = 0;
  std::function<void(TFileListNode*)> walk = [&](TFileListNode* node) {
    // Children are visited from last to first, so removing index i shifts no child still to be
    // visited.
    for (size_t i = node->Children.size(); i-- > 0;) {
      if (Pred(node->Children[i].get())) {
        RemoveChild(node, i);
        ++removed;
      } else {
        walk(node->Children[i].get());
      }
    }
  };
  walk(FRoot.get());
  if (removed > 0) {
    // Folder rows left without children go as well, deepest first.
    std::function<void(TFileListNode*)> prune = [&](TFileListNode* node) {
      for (size_t i = node->Children.size(); i-- > 0;) {
        TFileListNode* c = node->Children[i].get();
        if (c->IsFile())
          continue;
        prune(c);
        // After its own children were pruned; a folder that was already empty before the call goes
        // too, since the prune runs once anything was removed.
        if (c->Children.empty())
          RemoveChild(node, i);
      }
    };
    prune(FRoot.get());
    // The folder summaries depend on the rows below, which changed.
    FillFoldersInfo();
    emit SelectionFlagsChanged();
    emit FilesSelectionChange();
  }
  return removed;
}

int TMusicFilesModel::RemoveSelectedRowsWhoseFilesAreGone()
{
  // A highlighted folder row stands for every row below it.
  return RemoveRowsWhere([](const TFileListNode* n) {
    bool chosen = false;
    // The walk stops at the first highlighted row on the way up, the row itself included.
    for (const TFileListNode* p = n; p && !chosen; p = p->Parent)
      chosen = p->Selected;
    return chosen && !PathEntryExists(n->Data.FullFileName);
  });
}

// Compares the full path exactly, among direct children only; a null Parent means the top level.
TFileListNode* TMusicFilesModel::FindChildByPath(TFileListNode* Parent, const QString& Path) const
{
  const TFileListNode* p = Parent ? Parent : FRoot.get();
  for (const auto& c : p->Children)
    if (c->Data.FullFileName == Path)
      return c.get();
  return nullptr;
}

// The path of Folder below the listed folder with a trailing slash, empty for the listed folder
// itself or one outside it. Example: listed "/music", Folder "/music/a/b" gives "a/b/"; with "/"
// listed, "/x/y" gives "x/y/".
QString TMusicFilesModel::SubFolderOf(const QString& Folder) const
{
  const QString current = QDir::cleanPath(FInternalCurrentFolder);
  const QString folder = QDir::cleanPath(Folder);
  if (folder == current || !PathIsInside(folder, current))
    return QString();
  return folder.mid(current == u"/" ? 1 : current.size() + 1) + u'/';
}

// Returns the row made or found, or null when the path cannot be stat'ed, is a file of another
// kind, is a folder while subfolders are not searched, holds no music files, or a load is running.
// FolderAdded is true only when a folder's rows joined the list.
TFileListNode* TMusicFilesModel::AddPathRow(const QString& Path, TFileListNode* Parent, int Position,
                                            bool* FolderAdded)
{
  if (FolderAdded)
    *FolderAdded = false;
  if (FLoading)
    return nullptr;
  TFileListNode* parent = Parent ? Parent : FRoot.get();
  const QString path = QDir::cleanPath(Path);
  // A negative Position appends; one past the end is clamped by InsertChild.
  const size_t at = Position < 0 ? parent->Children.size() : size_t(Position);
  struct stat st {};
  // stat follows links, so a link to a file or folder is taken as its target.
  if (::stat(QFile::encodeName(path).constData(), &st) != 0)
    return nullptr;
  if (S_ISREG(st.st_mode)) {
    const QString name = LastPathComponent(path);
    if (!FExtensions.Matches(name))
      return nullptr;
    // A row for the same path under this parent is returned as it is, with no second row.
    if (TFileListNode* existing = FindChildByPath(parent, path))
      return existing;
    auto row = std::make_unique<TFileListNode>();
    TTreeData& d = row->Data;
    d.IsFile = true;
    d.FileName = name;
    d.FullFileName = path;
    d.FileSubFolder = SubFolderOf(ParentFolderOf(path));
    d.ImageIndex = IconIndexForFile(name);
    QDateTime created, written;
    if (GetFileTimes(created, written, path)) {
      // An invalid time is stored as 0.
      d.SetFileTimes(created.isValid() ? created.toMSecsSinceEpoch() : 0,
                     written.isValid() ? written.toMSecsSinceEpoch() : 0);
    }
    // Read on this thread; a failure is kept for the row and in FReadFailures by ApplyRead.
    TRowRead read = ReadRow(row->Data);
    ApplyRead(row.get(), read);
    TFileListNode* made = row.get();
    InsertChild(parent, at, std::move(row));
    return made;
  }
  if (!S_ISDIR(st.st_mode) || !FSearchSubfolders)
    return nullptr;
  // The folder's rows are built apart and join the list whole.
  auto folder = std::make_unique<TFileListNode>();
  folder->Data.IsFile = false;
  folder->Data.FileName = LastPathComponent(path);
  folder->Data.FullFileName = path;
  std::set<std::pair<quint64, quint64>> visited;
  // ScanFolder counts each file it finds; the count is restored because InsertChild adds the files
  // when they join the list.
  const int totalBefore = FTotalFiles;
  StopScanningFolders = false;
  ScanFolder(path, SubFolderOf(path), folder.get(), visited);
  FTotalFiles = totalBefore;
  Reindex(folder.get());
  bool stopped = false;
  // Only rows not yet read are read; the stop flag of this pass is not used.
  TagPass(folder.get(), stopped);
  if (folder->Children.empty())
    return nullptr;
  if (FolderAdded)
    *FolderAdded = true;
  if (FFlatFilesList) {
    // The flat list shows the folder's files at the top level.
    RemoveRowsWhere([&](const TFileListNode* n) { return n->IsFile() && PathIsInside(n->Data.FullFileName, path); });
    TFileListNode* first = nullptr;
    // Moved one by one from the front to keep the scan order; in the flat list they are appended
    // to the top level whatever Position says.
    while (!folder->Children.empty()) {
      std::unique_ptr<TFileListNode> row = std::move(folder->Children.front());
      folder->Children.erase(folder->Children.begin());
      if (!first)
        first = row.get();
      InsertChild(FRoot.get(), FRoot->Children.size(), std::move(row));
    }
    return first;
  }
  // A row of the same folder is replaced by the fresh one.
  if (TFileListNode* existing = FindChildByPath(parent, path))
    RemoveChild(parent, size_t(existing->ChildIndex));
  SetSummary(folder.get());
  TFileListNode* made = folder.get();
  // Clamped again because removing the old row may have shortened the list.
  InsertChild(parent, std::min(at, parent->Children.size()), std::move(folder));
  return made;
}
