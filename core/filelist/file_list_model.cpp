/*
 * A Qt item model over a tree of file and folder rows: a folder is scanned into a detached tree,
 * its tags are read (on worker threads when there are several), and the finished tree replaces the
 * shown one inside a single reset. Each node keeps all its Children plus a Shown list of the rows
 * not hidden; Reindex keeps ChildIndex, ShownRow and Parent, and Qt indexes carry node pointers
 * with rows taken from Shown. Sorting, filtering and hand moves go through Relayout, which maps
 * persistent indexes to their nodes again. Rows are chosen by Selected or by Check depending on
 * FUseCheckBoxes, FSelectedFilesCount caches their count with -1 meaning stale, and FLoading turns
 * commands away while a load processes events.
 */
#include "core/filelist/file_list_model.h"

#include "core/filelist/file_operations.h"
#include "core/util/file_utils.h"

#include "taglib/picture/cover_art.h"
#include "taglib/music_file.h"
#include "taglib/toolkit/tag_error.h"
#include "taglib/record/write_options.h"

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A full path of at least this many characters sets the long-path result of TagPass and passes the
// long-names filter.
constexpr int LongPathLength = 260;

// A folder ending in "/" gets no second slash: "/" and "a" give "/a".
QString JoinPath(const QString& Folder, const QString& Name)
{
  // One allocation per path: this runs for every file of a scanned folder.
  const bool slash = !Folder.endsWith(u'/');
  QString path;
  path.reserve(Folder.size() + (slash ? 1 : 0) + Name.size());
  path.append(Folder);
  if (slash)
    path.append(u'/');
  path.append(Name);
  return path;
}

// A lone "/" is kept; "/a//" becomes "/a".
QString WithoutTrailingSlash(QString Path)
{
  while (Path.size() > 1 && Path.endsWith(u'/'))
    Path.chop(1);
  return Path;
}

// Creation and last-write times; the birth time falls back to the last write
// where the file system does not keep it.
bool StatTimes(int DirFd, const char* Name, qint64& Created, qint64& Written, struct statx& Sx)
{
  // Relative to the folder's descriptor and without AT_SYMLINK_NOFOLLOW, so links are followed.
  if (statx(DirFd, Name, AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &Sx) != 0)
    return false;
  Written = FileTimeMSecs(Sx.stx_mtime);
  // 0 when the birth time is not in the returned mask.
  Created = (Sx.stx_mask & STATX_BTIME) ? FileTimeMSecs(Sx.stx_btime) : 0;
  return true;
}

// "The same folder" is the same device and inode.
std::pair<quint64, quint64> FolderIdentity(const struct statx& Sx)
{
  // The major device number fills the high 32 bits and the minor the low ones; with the inode this
  // tells two folders apart.
  return {(quint64(Sx.stx_dev_major) << 32) | Sx.stx_dev_minor, Sx.stx_ino};
}

// Visits every row below Node, each before its children; Node itself is not passed to F.
template <typename Fn> void ForEachPreOrder(TFileListNode* Node, Fn&& F)
{
  for (auto& c : Node->Children) {
    F(c.get());
    ForEachPreOrder(c.get(), F);
  }
}

// Visits every row below Node, each after its children, so a folder sees finished subfolders; Node
// itself is not passed to F.
template <typename Fn> void ForEachPostOrder(TFileListNode* Node, Fn&& F)
{
  for (auto& c : Node->Children) {
    ForEachPostOrder(c.get(), F);
    F(c.get());
  }
}

// Removes, below Node, every row for which Pred holds (children first).
template <typename Pred> int RemoveRowsIf(TFileListNode* Node, Pred&& P, int& FilesRemoved)
{
  int removed = 0;
  // Children first, so a folder that matches afterwards counts only the files still below it, and
  // each file is counted once.
  for (auto& c : Node->Children)
    removed += RemoveRowsIf(c.get(), P, FilesRemoved);
  auto& ch = Node->Children;
  auto it = std::remove_if(ch.begin(), ch.end(), [&](const std::unique_ptr<TFileListNode>& c) {
    if (!P(c.get()))
      return false;
    int files = 0;
    ForEachPreOrder(c.get(), [&](TFileListNode* n) { files += n->IsFile() ? 1 : 0; });
    // The files below the matched row plus the row itself when it is a file.
    FilesRemoved += files + (c->IsFile() ? 1 : 0);
    return true;
  });
  // remove_if leaves the kept rows at the front; the matched ones in the tail are destroyed by the
  // erase.
  removed += int(ch.end() - it);
  ch.erase(it, ch.end());
  return removed;
}

// True for a row with no children as well, so an empty folder comes out hidden.
bool AllChildrenHidden(const TFileListNode* Node)
{
  return std::all_of(Node->Children.begin(), Node->Children.end(),
                     [](const std::unique_ptr<TFileListNode>& c) { return c->Hidden; });
}

// The number after the slash of the track field: "3/12" gives 12; "3", "3/x" and any folder row
// give 0.
int TrackTotalOf(const TFileListNode* Node)
{
  if (!Node->IsFile())
    return 0;
  const QString& t = Node->Data.FileTagData.TrackNr;
  const qsizetype slash = t.indexOf(u'/');
  if (slash < 0)
    return 0;
  bool ok = false;
  const int total = t.mid(slash + 1).trimmed().toInt(&ok);
  return ok ? total : 0;
}

// The pointer createIndex stored in index, parent or IndexOf.
TFileListNode* NodeFromIndex(const QModelIndex& Index)
{
  return static_cast<TFileListNode*>(Index.internalPointer());
}

} // namespace

// The list is split on dots, upper-cased, sorted and deduplicated: ".mp3.flac.MP3" gives FLAC,
// MP3, ready for the binary search in Matches.
TExtensionSet::TExtensionSet(const QString& List)
{
  for (const QString& e : List.split(u'.', Qt::SkipEmptyParts))
    FUpper.push_back(e.toUpper());
  std::sort(FUpper.begin(), FUpper.end());
  FUpper.erase(std::unique(FUpper.begin(), FUpper.end()), FUpper.end());
}

bool TExtensionSet::Matches(QStringView FileName) const
{
  // The same rule as FileExtensionInList: the text after the last "." of the
  // name, without regard to case. Runs for every entry of a scanned folder,
  // so it copies nothing.
  const qsizetype slash = FileName.lastIndexOf(u'/');
  const qsizetype dot = FileName.lastIndexOf(u'.');
  // The dot must come after the last slash and not end the name: "a.b/c" and "x." match nothing.
  if (dot < 0 || dot < slash || dot + 1 >= FileName.size())
    return false;
  const QStringView ext = FileName.mid(dot + 1);
  // Longer extensions never match; the limit also bounds the buffer below.
  if (ext.size() > 8)
    return false;
  char16_t buffer[8];
  for (qsizetype i = 0; i < ext.size(); ++i)
    buffer[i] = QChar(ext[i]).toUpper().unicode();
  const QStringView upper(buffer, ext.size());
  // lower_bound needs FUpper sorted, which the constructor ensures.
  const auto it = std::lower_bound(FUpper.begin(), FUpper.end(), upper,
                                   [](const QString& A, QStringView B) { return QStringView(A) < B; });
  return it != FUpper.end() && QStringView(*it) == upper;
}

// Moves Folder to the front, dropping exact duplicates, and keeps at most 21 entries; an empty
// folder changes nothing.
void UpdateFolderHistory(QStringList& History, const QString& Folder)
{
  if (Folder.isEmpty())
    return;
  History.removeAll(Folder);
  History.prepend(Folder);
  while (History.size() > 21)
    History.removeLast();
}


// Empty for no failures. At least one entry is shown whatever MaxShown says; with 5 failures and
// MaxShown 3, three entries follow the heading and then "... and 2 more.". Reason lines are
// indented four spaces, with CRLF turned into LF.
QString ReadFailuresSummary(const QList<QPair<QString, QString>>& Failures, int MaxShown)
{
  if (Failures.isEmpty())
    return {};
  QString text = QCoreApplication::translate("TMusicFilesModel", "%n file(s) or folder(s) could not be read:", nullptr,
                                             int(Failures.size()));
  const int shown = std::min<int>(int(Failures.size()), std::max(1, MaxShown));
  for (int i = 0; i < shown; ++i) {
    QString reason = Failures[i].second;
    reason.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    reason = reason.trimmed();
    reason.replace(u'\n', QStringLiteral("\n    "));
    text += QStringLiteral("\n\n") + Failures[i].first + QStringLiteral("\n    ") + reason;
  }
  if (Failures.size() > shown)
    text += QStringLiteral("\n\n") + QCoreApplication::translate("TMusicFilesModel", "... and %n more.", nullptr,
                                                                 int(Failures.size() - shown));
  return text;
}

TMusicFilesModel::TMusicFilesModel(QObject* Parent)
    : QAbstractItemModel(Parent), FRoot(std::make_unique<TFileListNode>())
{
  // A file that cannot be read raises no box during a load: its reason is
  // kept for the row and for the one summary at the end.
  ReadTag = [this](TFileTagData& Data, const QString& FileName, TId3v1Tag* Id3v1) {
    // The message goes into the calling thread's own LastReadError, so reading threads do not mix
    // messages.
    const TTagResult r = Tagging.Read(Data, FileName, nullptr, true, Id3v1);
    LastReadError() = r.Ok ? QString() : r.Message;
    // A file without a tag whose stream could not be measured is not taken
    // for damaged: a very short MPEG file reads the same way.
    return r.Ok;
  };
  ProcessEvents = [] {
    // Without an application object there are no events to process.
    if (QCoreApplication::instance())
      QCoreApplication::processEvents();
  };
  // A save refused because another program changed the file: its rows show
  // the file as it is now, with the choice of rows and the values the user
  // is saving untouched, so the change can be made again at once. (Reading
  // the whole list again would choose rows afresh under the same values.)
  Tagging.ShowFileAsItIsNow = [this](const QString& FileName) {
    // An empty answer when no row has that path.
    if (!ReadRowsAgain(FileName))
      return QString();
    return tr("Its row in the file list has been read again and shows the file as it is now: make the change "
              "again.");
  };
  // Icons only under a GUI application: index 0 is the folder icon, 1 the open folder; without
  // them IconIndexForFile returns -1.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    FIcons.append(QIcon::fromTheme(QStringLiteral("folder")));
    FIcons.append(QIcon::fromTheme(QStringLiteral("folder-open"), QIcon::fromTheme(QStringLiteral("folder"))));
  }
}

TMusicFilesModel::~TMusicFilesModel() = default;

// ---------------------------------------------------------------- Qt model

QModelIndex TMusicFilesModel::index(int Row, int Column, const QModelIndex& Parent) const
{
  // Rows come from Shown, so a hidden child never gets an index; the internal pointer is the child
  // row itself.
  const TFileListNode* p = Parent.isValid() ? NodeFromIndex(Parent) : FRoot.get();
  if (!p || Row < 0 || Column < 0 || Column >= FileListColumnCount || size_t(Row) >= p->Shown.size())
    return {};
  return createIndex(Row, Column, p->Shown[size_t(Row)]);
}

QModelIndex TMusicFilesModel::parent(const QModelIndex& Index) const
{
  if (!Index.isValid())
    return {};
  // Top-level rows have the invalid index as parent; a parent's row is its ShownRow among its own
  // siblings.
  const TFileListNode* p = NodeFromIndex(Index)->Parent;
  if (!p || p == FRoot.get())
    return {};
  return createIndex(p->ShownRow, 0, const_cast<TFileListNode*>(p));
}

int TMusicFilesModel::rowCount(const QModelIndex& Parent) const
{
  // Only column 0 has children.
  if (Parent.isValid() && Parent.column() != 0)
    return 0;
  const TFileListNode* p = Parent.isValid() ? NodeFromIndex(Parent) : FRoot.get();
  return int(p->Shown.size());
}

int TMusicFilesModel::columnCount(const QModelIndex&) const { return FileListColumnCount; }

bool TMusicFilesModel::hasChildren(const QModelIndex& Parent) const { return rowCount(Parent) > 0; }

QVariant TMusicFilesModel::data(const QModelIndex& Index, int Role) const
{
  if (!Index.isValid())
    return {};
  const TFileListNode* n = NodeFromIndex(Index);
  const int col = Index.column();
  switch (Role) {
  case Qt::DisplayRole:
    return FileListColumnText(n->Data, col, TextOptions);
  case Qt::TextAlignmentRole:
    return int(FileListColumnInfo(col).Alignment | Qt::AlignVCenter);
  case Qt::CheckStateRole:
    // Only column 0 carries a box, and only in check-box mode.
    if (FUseCheckBoxes && col == 0)
      return int(n->Check);
    return {};
  case Qt::DecorationRole:
    if (col == 0) {
      // The error icon, with the file's usual icon where the theme has none.
      if (!n->Data.ReadError.isEmpty() && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QIcon::fromTheme(QStringLiteral("dialog-error"), IconFor(n->Data.ImageIndex));
      // Folder rows use icon 0, the folder icon.
      return IconFor(n->IsFile() ? n->Data.ImageIndex : 0);
    }
    return {};
  case Qt::ToolTipRole:
    // The read error takes the place of the full path as tooltip on every column.
    if (!n->Data.ReadError.isEmpty())
      return tr("This file could not be read:") + u'\n' + n->Data.ReadError;
    if (col == 0)
      return n->Data.FullFileName;
    return {};
  case Qt::BackgroundRole:
    // The colour of errors ("RedColor").
    if (!n->Data.ReadError.isEmpty())
      return QColor(0xFF, 0xCC, 0xE7);
    return {};
  default:
    return {};
  }
}

bool TMusicFilesModel::setData(const QModelIndex& Index, const QVariant& Value, int Role)
{
  if (!Index.isValid() || Role != Qt::CheckStateRole || !FUseCheckBoxes)
    return false;
  auto state = Qt::CheckState(Value.toInt());
  // A partly checked folder clicked in the view becomes fully checked rather than staying partial.
  if (state == Qt::PartiallyChecked)
    state = Qt::Checked;
  SetCheckState(NodeFromIndex(Index), state);
  return true;
}

QVariant TMusicFilesModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
  if (Orientation != Qt::Horizontal)
    return {};
  // Cover Art and Lyrics are narrow columns: their headers show a picture,
  // the caption in the tooltip.
  const bool picture = Section == flcCoverArt || Section == flcLyrics;
  if (Role == Qt::DisplayRole)
    return picture ? QString() : FileListColumnCaption(Section);
  if (Role == Qt::ToolTipRole)
    return FileListColumnCaption(Section);
  if (Role == Qt::DecorationRole && picture && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    return QIcon::fromTheme(Section == flcCoverArt ? QStringLiteral("image-x-generic")
                                                   : QStringLiteral("text-x-generic"));
  if (Role == Qt::TextAlignmentRole)
    return int(FileListColumnInfo(Section).Alignment | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags TMusicFilesModel::flags(const QModelIndex& Index) const
{
  if (!Index.isValid())
    return Qt::NoItemFlags;
  // Every valid cell is enabled, selectable and draggable.
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
  if (FUseCheckBoxes && Index.column() == 0)
    f |= Qt::ItemIsUserCheckable;
  // The name is edited in place (the list renames the file or folder).
  if (Index.column() == 0)
    f |= Qt::ItemIsEditable;
  return f;
}

TFileListNode* TMusicFilesModel::NodeOf(const QModelIndex& Index) const
{
  return Index.isValid() ? NodeFromIndex(Index) : nullptr;
}

// Invalid for the root, for null, and when the row or any ancestor is hidden, since such a row has
// no place in the view. It relies on ShownRow being current.
QModelIndex TMusicFilesModel::IndexOf(const TFileListNode* Node, int Column) const
{
  if (!Node || Node == FRoot.get())
    return {};
  for (const TFileListNode* n = Node; n && n != FRoot.get(); n = n->Parent)
    if (n->Hidden)
      return {};
  return createIndex(Node->ShownRow, Column, const_cast<TFileListNode*>(Node));
}

// The next row in pre-order over all children, hidden ones included: the first child, otherwise
// the next sibling of the row or of its nearest ancestor that has one; null after the last row.
TFileListNode* TMusicFilesModel::NextNode(const TFileListNode* Node) const
{
  if (!Node)
    return nullptr;
  if (!Node->Children.empty())
    return Node->Children.front().get();
  for (const TFileListNode* n = Node; n && n != FRoot.get(); n = n->Parent) {
    const TFileListNode* p = n->Parent;
    // ChildIndex is the row among all children (kept by Reindex).
    const auto& sib = p->Children;
    const size_t i = size_t(n->ChildIndex);
    if (i + 1 < sib.size())
      return sib[i + 1].get();
  }
  return nullptr;
}

// The deepest last descendant, which is the last row in pre-order; null for an empty list.
TFileListNode* TMusicFilesModel::LastNode() const
{
  TFileListNode* n = FRoot.get();
  while (!n->Children.empty())
    n = n->Children.back().get();
  return n == FRoot.get() ? nullptr : n;
}

// The row before Node in pre-order: its parent when Node is a first child (null at the top level),
// otherwise the deepest last descendant of the previous sibling.
TFileListNode* TMusicFilesModel::PreviousNode(const TFileListNode* Node) const
{
  if (!Node || Node == FRoot.get())
    return nullptr;
  const TFileListNode* p = Node->Parent;
  if (Node->ChildIndex == 0)
    return p == FRoot.get() ? nullptr : const_cast<TFileListNode*>(p);
  TFileListNode* n = p->Children[size_t(Node->ChildIndex - 1)].get();
  while (!n->Children.empty())
    n = n->Children.back().get();
  return n;
}

// Counts every row, hidden ones included, the root not.
int TMusicFilesModel::NodeCount() const
{
  int count = 0;
  ForEachPreOrder(FRoot.get(), [&](TFileListNode*) { ++count; });
  return count;
}

void TMusicFilesModel::SetTextOptions(const TFileListTextOptions& Options)
{
  TextOptions = Options;
  // Column texts depend on the options, so every shown row repaints.
  EmitSubtreeChanged(FRoot.get());
}

// Rebuilds the whole subtree's bookkeeping, Parent pointers included, so rows moved between
// parents are fixed too. Example: children A(hidden) B C give ChildIndex 0, 1, 2 and ShownRow -1,
// 0, 1; hidden rows' own subtrees are still indexed.
void TMusicFilesModel::Reindex(TFileListNode* Node)
{
  Node->Shown.clear();
  for (size_t i = 0; i < Node->Children.size(); ++i) {
    TFileListNode* c = Node->Children[i].get();
    c->Parent = Node;
    c->ChildIndex = int(i);
    if (!c->Hidden) {
      c->ShownRow = int(Node->Shown.size());
      Node->Shown.push_back(c);
    } else {
      c->ShownRow = -1;
    }
    Reindex(c);
  }
}

template <typename Fn> void TMusicFilesModel::Relayout(Fn Change)
{
  emit layoutAboutToBeChanged();
  // The rows behind persistent indexes are noted before Change, whose effects the view must not
  // see half done; Change must not destroy those rows, since their pointers are read afterwards.
  const QModelIndexList before = persistentIndexList();
  std::vector<TFileListNode*> nodes;
  nodes.reserve(size_t(before.size()));
  for (const QModelIndex& i : before)
    nodes.push_back(NodeFromIndex(i));
  Change();
  // Change may reorder or hide rows, so ShownRow is made current before IndexOf uses it; a row now
  // hidden maps to an invalid index.
  Reindex(FRoot.get());
  QModelIndexList after;
  after.reserve(before.size());
  for (qsizetype i = 0; i < before.size(); ++i)
    after.append(IndexOf(nodes[size_t(i)], before[i].column()));
  changePersistentIndexList(before, after);
  emit layoutChanged();
}

void TMusicFilesModel::EmitSubtreeChanged(TFileListNode* Node)
{
  // One signal per parent covering all its shown rows and columns; a parent with no index (under a
  // hidden row) sends none.
  if (!Node->Shown.empty()) {
    const QModelIndex parent = Node == FRoot.get() ? QModelIndex() : IndexOf(Node);
    if (Node == FRoot.get() || parent.isValid())
      emit dataChanged(index(0, 0, parent), index(int(Node->Shown.size()) - 1, FileListColumnCount - 1, parent));
  }
  // Only shown rows with children are followed, so hidden subtrees are not signalled.
  for (TFileListNode* c : Node->Shown)
    if (!c->Children.empty())
      EmitSubtreeChanged(c);
}

void TMusicFilesModel::RefreshNode(TFileListNode* Node)
{
  // Hidden rows send nothing.
  const QModelIndex first = IndexOf(Node, 0);
  if (first.isValid())
    emit dataChanged(first, IndexOf(Node, FileListColumnCount - 1));
}

QIcon TMusicFilesModel::IconFor(int ImageIndex) const
{
  // Out of range, -1 included, gives a null icon.
  if (ImageIndex < 0 || ImageIndex >= FIcons.size())
    return {};
  return FIcons[ImageIndex];
}

// Icons are cached by the upper-cased extension with its dot ("song.Mp3" gives ".MP3"); the first
// file of a new kind asks the MIME database and the theme, later ones hit the cache.
int TMusicFilesModel::IconIndexForFile(const QString& FileName)
{
  if (FIcons.isEmpty())
    return -1;
  const qsizetype dot = FileName.lastIndexOf(u'.');
  // A folder's files mostly share one extension: the last one answers
  // without building a key.
  const QStringView tail = dot < 0 ? QStringView() : QStringView(FileName).sliced(dot);
  // FLastIconExtension is null until the first cache hit.
  if (!FLastIconExtension.isNull() && tail.size() == FLastIconExtension.size()) {
    qsizetype i = 0;
    while (i < tail.size() && tail[i].toUpper() == FLastIconExtension[i])
      ++i;
    if (i == tail.size())
      return FLastIconIndex;
  }
  const QString ext = dot < 0 ? QString() : FileName.mid(dot).toUpper();
  // Asked once per extension, not once per file of a large folder.
  auto it = FIconByExtension.constFind(ext);
  if (it != FIconByExtension.constEnd()) {
    FLastIconExtension = ext;
    FLastIconIndex = *it;
    return *it;
  }
  // The list of every supported kind (and MPG) does not depend on the options.
  if (!FileExtensionInList(FileName, SupportedExtensions(Tagging.Options) + QStringLiteral(".MPG"))) {
    // Kinds the program does not handle get index 0, the folder icon.
    FIconByExtension.insert(ext, 0);
    return 0;
  }
  // By the extension alone, never by the file's content.
  static const QMimeDatabase mimes;
  const QMimeType mime = mimes.mimeTypeForFile(FileName, QMimeDatabase::MatchExtension);
  QIcon icon = QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName()));
  // -1 when the theme has no icon; cached too, so the theme is not asked again.
  int result = -1;
  if (!icon.isNull()) {
    FIcons.append(icon);
    result = int(FIcons.size()) - 1;
  }
  FIconByExtension.insert(ext, result);
  return result;
}

// ---------------------------------------------------------------- loading

void TMusicFilesModel::Clear()
{
  // All rows are destroyed; the file total and the selection cache are not touched here.
  beginResetModel();
  FRoot = std::make_unique<TFileListNode>();
  endResetModel();
}

void TMusicFilesModel::Pump(bool EveryCall)
{
  // The progress window needs input often enough for its Stop to work, but
  // not once per file of a large folder: the clock is read every 16 calls
  // (every call while waiting for the reading threads).
  if (!ProcessEvents || (!EveryCall && (++FPumpCalls & 15) != 1))
    return;
  // One clock for every model. FLastPump 0 means "not yet pumped", so an elapsed time of 0 is
  // stored as 1.
  static QElapsedTimer clock;
  if (!clock.isValid())
    clock.start();
  const qint64 now = clock.elapsed();
  // At most one event round every 20 ms; example: calls 1, 17, 33 read the clock when EveryCall is
  // false.
  if (FLastPump != 0 && now - FLastPump < 20)
    return;
  FLastPump = now == 0 ? 1 : now;
  ProcessEvents();
}

// Only the top level is looked at: every folder row in the tree lies under a top-level folder row.
bool TMusicFilesModel::HaveFoldersInFilesList() const
{
  return std::any_of(FRoot->Children.begin(), FRoot->Children.end(),
                     [](const std::unique_ptr<TFileListNode>& c) { return !c->IsFile(); });
}

// Appends without telling the view, for detached trees or inside a reset; ShownRow waits for
// Reindex.
TFileListNode* TMusicFilesModel::AddFolderRow(TFileListNode* Parent, const QString& Name, const QString& Full)
{
  auto row = std::make_unique<TFileListNode>();
  row->Data.IsFile = false;
  row->Data.FileName = Name;
  row->Data.FullFileName = Full;
  row->Parent = Parent;
  row->ChildIndex = int(Parent->Children.size());
  Parent->Children.push_back(std::move(row));
  return Parent->Children.back().get();
}

// Times null marks the dates pending, to be asked when a date sort needs them. The found count
// goes to the progress window at most every 25 ms.
void TMusicFilesModel::AddFileRow(TFileListNode* Parent, const QString& Folder, const QString& SubFolder,
                                  const QString& Name, const std::pair<qint64, qint64>* Times)
{
  auto row = std::make_unique<TFileListNode>();
  TTreeData& d = row->Data;
  d.IsFile = true;
  if (Times)
    d.SetFileTimes(Times->first, Times->second);
  else
    d.SetFileTimesPending();
  d.FileName = Name;
  d.FullFileName = JoinPath(Folder, Name);
  d.FileSubFolder = SubFolder;
  d.ImageIndex = IconIndexForFile(Name);
  row->Parent = Parent;
  row->ChildIndex = int(Parent->Children.size());
  Parent->Children.push_back(std::move(row));
  ++FTotalFiles;
  if (FProgress && ProgressDue())
    FProgress->SetFoundCount(FTotalFiles);
}

void TMusicFilesModel::ScanFolder(const QString& Folder, const QString& SubFolder, TFileListNode* Parent,
                                  std::set<std::pair<quint64, quint64>>& Visited)
{
  // A folder that cannot be opened or read is recorded with the system's reason and the scan goes
  // on elsewhere.
  DIR* dir = opendir(QFile::encodeName(Folder).constData());
  if (!dir) {
    FReadFailures.append({Folder, tr("Cannot open folder: %1").arg(SystemErrorText(errno))});
    return;
  }
  const int fd = dirfd(dir);
  for (;;) {
    if (StopScanningFolders)
      break;
    // Cleared first, so a null entry with errno still 0 means the end of the folder rather than an
    // error.
    errno = 0;
    struct dirent* e = readdir(dir);
    if (!e) {
      if (errno != 0)
        FReadFailures.append({Folder, tr("Cannot read folder: %1").arg(SystemErrorText(errno))});
      break;
    }
    const char* rawName = e->d_name;
    // Skips "." and "..".
    if (rawName[0] == '.' && (rawName[1] == '\0' || (rawName[1] == '.' && rawName[2] == '\0')))
      continue;
    Pump();
    // The entry's own type saves asking for a file that is of no interest;
    // links and unknown types are asked about.
    if (e->d_type == DT_DIR && !FSearchSubfolders)
      continue;
    const QString name = QFile::decodeName(rawName);
    if (e->d_type == DT_REG) {
      // A regular file by the folder's own word: nothing to ask the file
      // system before the read opens it; its dates are asked when wanted.
      if (FExtensions.Matches(name))
        AddFileRow(Parent, Folder, SubFolder, name, nullptr);
      continue;
    }
    struct statx sx {};
    qint64 created = 0, written = 0;
    // Links are followed; one that leads nowhere is skipped.
    if (!StatTimes(fd, rawName, created, written, sx))
      continue;
    if (S_ISDIR(sx.stx_mode)) {
      if (!FSearchSubfolders)
        continue;
      const std::pair<quint64, quint64> id = FolderIdentity(sx);
      // A folder reached twice (a link loop or a second link) is scanned once.
      if (!Visited.insert(id).second)
        continue;
      // SubFolder grows by each level's name: files two levels down get "a/b/".
      const QString full = JoinPath(Folder, name);
      if (FFlatFilesList) {
        // In the flat list a subfolder's files join the same parent, known only by their
        // FileSubFolder.
        ScanFolder(full, SubFolder + name + u'/', Parent, Visited);
      } else {
        TFileListNode* row = AddFolderRow(Parent, name, full);
        row->Data.SetFileTimes(created, written);
        ScanFolder(full, SubFolder + name + u'/', row, Visited);
        // Only a folder that holds music files at some depth keeps its row.
        if (row->Children.empty())
          Parent->Children.pop_back();
      }
    } else if (S_ISREG(sx.stx_mode)) {
      // Only regular files: a pipe or device named like music must not be opened.
      if (!FExtensions.Matches(name))
        continue;
      const std::pair<qint64, qint64> times{created, written};
      AddFileRow(Parent, Folder, SubFolder, name, &times);
    }
  }
  closedir(dir);
}

QString& TMusicFilesModel::LastReadError()
{
  // One string per thread, so the reading threads and the model thread each keep their own
  // message.
  thread_local QString error;
  return error;
}

void TMusicFilesModel::ReadRow(const TTreeData& Data, bool TakeTimes, TRowRead& R) const
{
  // Runs on the reading threads: it only reads the model's set-up and the
  // row's names, never what the view may be showing.
  const bool id3v1Kind = FId3v1Extensions.Matches(Data.FileName);
  LastReadError().clear();
  // The ID3v1 tag comes with the one read of the file.
  R.Processed = ReadTag ? ReadTag(R.FileTagData, Data.FullFileName, id3v1Kind ? &R.Id3v1Tag : nullptr) : false;
  R.Error = LastReadError();
  // For the ID3v1 kinds, a file with only an ID3v1 tag shows its texts; a track of 0 means none
  // and leaves the field as read.
  if (id3v1Kind) {
    const TId3v1Tag& v1 = R.Id3v1Tag;
    TFileTagData& t = R.FileTagData;
    if (!t.TagExists && v1.TagExist) {
      t.Artist = v1.Artist;
      t.Title = v1.Title;
      t.Album = v1.Album;
      t.Year = v1.Year;
      t.Genre = v1.Genre;
      t.Comment = v1.Comment;
      if (v1.TrackNr != 0)
        t.TrackNr = QString::number(v1.TrackNr);
    }
  } else {
    // Other kinds get an empty record marked as present.
    R.Id3v1Tag = TId3v1Tag();
    R.Id3v1Tag.TagExist = true;
  }
  if (TakeTimes)
    R.TimesTaken = AskFileTimes(Data.FullFileName, R.Created, R.Written);
}

// A read without dates, for rows made one at a time.
TRowRead TMusicFilesModel::ReadRow(const TTreeData& Data) const
{
  TRowRead r;
  ReadRow(Data, false, r);
  return r;
}

// Runs on the model's thread; the read's contents are moved out, so Read is spent afterwards, and
// an error is added to the failures for the summary.
void TMusicFilesModel::ApplyRead(TFileListNode* Node, TRowRead& Read)
{
  TTreeData& d = Node->Data;
  d.FileTagData = std::move(Read.FileTagData);
  d.Id3v1Tag = std::move(Read.Id3v1Tag);
  d.TagProcessed = Read.Processed;
  d.ReadError = std::move(Read.Error);
  if (Read.TimesTaken)
    d.SetFileTimes(Read.Created, Read.Written);
  if (!d.ReadError.isEmpty())
    FReadFailures.append({d.FullFileName, d.ReadError});
}

bool TMusicFilesModel::ProgressDue()
{
  // The progress window and the launcher's bar are told at most every 25 ms:
  // once per file would cost a label layout and a bus message per file.
  if (FProgressClock.isValid() && FProgressClock.elapsed() < 25)
    return false;
  // The first call after an invalidate always reports and starts the clock.
  FProgressClock.start();
  return true;
}

// Reads, in list order, only file rows not yet read, and returns whether any of them has a path of
// LongPathLength or more. Stopped reports a stop asked for at any time during the pass.
bool TMusicFilesModel::TagPass(TFileListNode* Root, bool& Stopped)
{
  FProgressClock.invalidate();
  // The ID3v1 family follows the write options (MPG files), read once per pass.
  FId3v1Extensions = TExtensionSet(MpegExtensions(Tagging.Options) + ApeTaggedExtensions());
  // The rows to read, in the order of the list.
  std::vector<TFileListNode*> rows;
  bool longPath = false;
  ForEachPreOrder(Root, [&](TFileListNode* n) {
    if (n->IsFile() && !n->Data.TagProcessed) {
      rows.push_back(n);
      if (n->Data.FullFileName.size() >= LongPathLength)
        longPath = true;
    }
  });
  // A list sorted by a date needs every row's dates at once: they are asked
  // with the reads, on the reading threads, not one by one by the sort.
  const auto isDate = [](int Column) { return Column == flcDateModified || Column == flcDateCreated; };
  const bool datesWanted = !FRandomSortOrder && (isDate(FSortColumn) || isDate(FSecondSortColumnNumber));
  // Decided here, on the thread that owns the rows, not by the workers.
  std::vector<char> takeTimes(rows.size(), 0);
  if (datesWanted)
    for (size_t i = 0; i < rows.size(); ++i)
      takeTimes[i] = rows[i]->Data.FileTimesPending() ? 1 : 0;
  int position = 0;
  int toldPosition = 0;
  // Reports only when the count moved; Always skips the 25 ms throttle for the final value.
  const auto told = [&](bool Always) {
    if (!FProgress || position == toldPosition || (!Always && !ProgressDue()))
      return;
    toldPosition = position;
    FProgress->SetReadCount(position);
    if (Host)
      Host->SetTaskBarButtonProgressPosition(quint64(position));
  };
  bool stopped = false;
  // Never more threads than rows; with 0 or 1 row the serial loop runs.
  const int threads = std::min(LoadThreads > 0 ? LoadThreads : DefaultLoadThreads(), int(rows.size()));
  if (threads <= 1) {
    for (size_t i = 0; i < rows.size(); ++i) {
      // A stop is honoured before the next file is opened.
      if (StopScanningFolders) {
        stopped = true;
        break;
      }
      TRowRead read;
      ReadRow(rows[i]->Data, takeTimes[i] != 0, read);
      ApplyRead(rows[i], read);
      ++position;
      told(false);
      Pump();
    }
  } else {
    // The workers read; this thread fills the rows in list order as their
    // reads arrive, tells the progress and keeps the window taking input.
    TTagReadPool pool(
        int(rows.size()), threads,
        [&](int Index, TRowRead& Out) { ReadRow(rows[size_t(Index)]->Data, takeTimes[size_t(Index)] != 0, Out); },
        StopScanningFolders);
    while (!pool.Finished()) {
      pool.DeliverReady(
          [&](int Index, TRowRead& Read) {
            ApplyRead(rows[size_t(Index)], Read);
            ++position;
          },
          20);
      told(false);
      Pump(true);
    }
    // Waits for the workers after the last read was delivered.
    pool.Join();
  }
  told(true);
  // A stop during the threaded read is seen here, not in a loop.
  if (StopScanningFolders)
    stopped = true;
  Stopped = stopped;
  return longPath;
}

// After a stop: rows never read go, then folder rows left empty. Children are handled first, so a
// folder emptied by the removal of its empty subfolders goes in the same pass.
void TMusicFilesModel::RemoveUnreadRows(TFileListNode* Root)
{
  int files = 0;
  RemoveRowsIf(Root, [](const TFileListNode* n) { return n->IsFile() && !n->Data.TagProcessed; }, files);
  FTotalFiles = std::max(0, FTotalFiles - files);
  int dummy = 0;
  RemoveRowsIf(Root, [](const TFileListNode* n) { return !n->IsFile() && n->Children.empty(); }, dummy);
}

// Keeps the listed folder's path after a folder move above it: listed "/m/a/b", old "/m/a", new
// "/x" gives "/x/b". The added slash keeps "/m/ab" from counting as inside "/m/a"; any other
// folder leaves the path as it is.
void TMusicFilesModel::ListedFolderMoved(const QString& OldFolder, const QString& NewFolder)
{
  const QString listed = WithoutTrailingSlash(FInternalCurrentFolder);
  const QString old = WithoutTrailingSlash(OldFolder);
  QString moved;
  if (listed == old)
    moved = WithoutTrailingSlash(NewFolder);
  else if (listed.startsWith(old + u'/'))
    moved = WithoutTrailingSlash(NewFolder) + listed.mid(old.size());
  else
    return;
  FInternalCurrentFolder = moved;
}

void TMusicFilesModel::SetCurrentFolder(const QString& Folder)
{
  // The same folder again does nothing; RefreshFilesList clears the current one to force a reload.
  if (FLoading || Folder == FInternalCurrentFolder)
    return;
  const QFileInfo info(Folder);
  if (Folder.isEmpty() || !info.isDir()) {
    Clear();
    FInternalCurrentFolder = Folder;
    if (Host)
      Host->SetStatusText(tr("Folder \"%1\" not found").arg(Folder));
    return;
  }
  FLoading = true;
  // The scan uses the path without a trailing slash; FInternalCurrentFolder keeps Folder as given.
  const QString folder = WithoutTrailingSlash(Folder);
  if (Host) {
    Host->AddFolderToHistory(Folder);
    Host->SetMainWindowCaption(Folder);
    Host->MainFormBusyYes();
  }
  FInternalCurrentFolder = Folder;
  if (Host) {
    Host->FolderTreeBrowseTo(Folder);
    Host->SetFolderWatchActive(false);
    Host->SetStatusText(tr("Searching for files..."));
    Host->ClearUndoList();
  }
  Clear();
  FReadFailures.clear();
  // Cleared before the progress window exists, so its first Stop counts.
  StopScanningFolders = false;
  std::unique_ptr<TFileListProgress> progress;
  if (ProgressFactory) {
    progress = ProgressFactory();
    // A factory that returns nothing stops the load before anything was scanned.
    if (!progress) {
      if (Host) {
        Host->ShowErrorMessage(tr("Initialization error"));
        Host->MainFormBusyNo();
        Host->SetFolderWatchActive(true);
        Host->SetStatusText(QString());
      }
      FLoading = false;
      return;
    }
  }
  FProgress = progress.get();
  if (Host) {
    Host->ReLoadFolderCoverArt();
    Host->ReLoadFileCoverArt();
  }
  FTotalFiles = 0;
  if (Host)
    Host->SetTaskBarButtonProgressState(TFileListProgressState::Indeterminate);

  // The rows are built apart from the shown tree, so the view never sees a
  // half-built model while the progress window takes input.
  auto root = std::make_unique<TFileListNode>();
  std::set<std::pair<quint64, quint64>> visited;
  struct statx top {};
  // The listed folder's own identity is noted, so a link back to it is not scanned again.
  if (statx(AT_FDCWD, QFile::encodeName(folder).constData(), AT_STATX_SYNC_AS_STAT, STATX_INO, &top) == 0)
    visited.insert(FolderIdentity(top));
  FProgressClock.invalidate();
  ScanFolder(folder, QString(), root.get(), visited);

  if (FProgress) {
    FProgress->SetFoundCount(FTotalFiles);
    FProgress->StartReading(FTotalFiles);
  }
  if (Host) {
    Host->SetTaskBarButtonProgressState(TFileListProgressState::Normal);
    Host->SetTaskBarButtonProgressPosition(0);
    Host->SetTaskBarButtonProgressMax(quint64(std::max(0, FTotalFiles)));
  }
  bool stopped = false;
  const bool longPath = TagPass(root.get(), stopped);
  // After a stop the list keeps only rows whose tags were read.
  if (stopped)
    RemoveUnreadRows(root.get());
  if (Host)
    Host->SetTaskBarButtonProgressState(TFileListProgressState::NoProgress);
  FProgress = nullptr;
  progress.reset();

  // The finished tree replaces the old one inside a single reset.
  beginResetModel();
  FRoot = std::move(root);
  Reindex(FRoot.get());
  FillFoldersInfoNoSignal();
  if (FSortColumn < 0 && !FRandomSortOrder)
    FSortColumn = 0;
  SortChildren(FRoot.get());
  // SortChildren reorders Children without updating ChildIndex or Shown, hence the second Reindex.
  Reindex(FRoot.get());
  switch (AutoSelectFiles) {
  // Only top-level file rows are chosen; asf_All chooses every row, folder rows included.
  case asf_OnlyRoot:
    for (auto& c : FRoot->Children)
      if (c->IsFile()) {
        if (FUseCheckBoxes)
          c->Check = Qt::Checked;
        else
          c->Selected = true;
      }
    break;
  case asf_All:
    ForEachPreOrder(FRoot.get(), [&](TFileListNode* n) {
      if (FUseCheckBoxes)
        n->Check = Qt::Checked;
      else
        n->Selected = true;
    });
    break;
  case asf_None: break;
  }
  endResetModel();
  FSelectedFilesCount = -1;
  FLoading = false;
  emit SortChanged(FSortColumn, FSortDescending);
  emit SelectionFlagsChanged();
  emit FolderLoaded();
  emit FilesSelectionChange();
  if (Host) {
    Host->MainFormBusyNo();
    Host->SetFolderWatchActive(true);
    Host->SetStatusText(QString());
    // After the window is no longer busy, so the summary box can take input.
    ReportReadFailures();
    if (longPath)
      Host->LongFilesNamesInFilesList();
  }
}

void TMusicFilesModel::ReportReadFailures()
{
  // The list is not cleared here; the next load or re-read clears it.
  if (!Host || FReadFailures.isEmpty())
    return;
  QList<QPair<QString, QString>> list;
  for (const TReadFailure& f : FReadFailures)
    list.append({f.FileName, f.Reason});
  Host->ShowErrorMessage(ReadFailuresSummary(list));
}

void TMusicFilesModel::RefreshFilesList()
{
  if (FLoading || FInternalCurrentFolder.isEmpty())
    return;
  const QString folder = FInternalCurrentFolder;
  // Cleared so SetCurrentFolder does not take the same folder for no change.
  FInternalCurrentFolder.clear();
  SetCurrentFolder(folder);
}

void TMusicFilesModel::ReReadTagsFromFiles()
{
  if (FLoading)
    return;
  FLoading = true;
  if (Host)
    Host->MainFormBusyYes();
  StopScanningFolders = false;
  std::unique_ptr<TFileListProgress> progress;
  if (ProgressFactory) {
    progress = ProgressFactory();
    if (!progress) {
      if (Host) {
        Host->ShowErrorMessage(tr("Initialization error"));
        Host->MainFormBusyNo();
      }
      FLoading = false;
      return;
    }
  }
  FProgress = progress.get();
  if (FProgress)
    FProgress->StartReading(FTotalFiles);
  if (Host) {
    Host->SetTaskBarButtonProgressState(TFileListProgressState::Normal);
    Host->SetTaskBarButtonProgressPosition(0);
    Host->SetTaskBarButtonProgressMax(quint64(std::max(0, FTotalFiles)));
  }
  // The rows stay in the view while they are read: only their texts change,
  // and rows go away only inside a reset.
  ForEachPreOrder(FRoot.get(), [](TFileListNode* n) { n->Data.TagProcessed = false; });
  FReadFailures.clear();
  bool stopped = false;
  TagPass(FRoot.get(), stopped);
  if (Host)
    Host->SetTaskBarButtonProgressState(TFileListProgressState::NoProgress);
  FProgress = nullptr;
  progress.reset();
  // Rows go away only inside a reset, since the view shows them.
  if (stopped) {
    beginResetModel();
    RemoveUnreadRows(FRoot.get());
    Reindex(FRoot.get());
    FillFoldersInfoNoSignal();
    endResetModel();
  } else {
    FillFoldersInfoNoSignal();
    EmitSubtreeChanged(FRoot.get());
  }
  FSelectedFilesCount = -1;
  FLoading = false;
  emit SelectionFlagsChanged();
  emit FilesSelectionChange();
  if (Host)
    Host->MainFormBusyNo();
  ReportReadFailures();
}

// Leaving the all-files mode narrows the list in place, since every file of the new mode is
// already listed; any other change scans the folder again.
void TMusicFilesModel::SetWorkMode(TPrevWorkMode Mode)
{
  if (FLoading || Mode == FWorkMode)
    return;
  if (Host)
    Host->ClearUndoList();
  // The new extensions are set before the narrowing and the rescan that use them.
  FMusicFilesExtensions = WorkModeExtensions(Mode, Tagging.Options);
  FExtensions = TExtensionSet(FMusicFilesExtensions);
  const TPrevWorkMode previous = FWorkMode;
  FWorkMode = Mode;
  if (previous == pwmALL) {
    // Every listed file is already known: drop what the new mode does not list.
    beginResetModel();
    int files = 0;
    RemoveRowsIf(FRoot.get(),
                 [&](const TFileListNode* n) {
                   // Compared with the text list rather than FExtensions; folder rows are handled
                   // by the second pass.
                   return n->IsFile() && !FileExtensionInList(n->Data.FileName, FMusicFilesExtensions);
                 },
                 files);
    if (FTotalFiles > 0)
      FTotalFiles = std::max(0, FTotalFiles - files);
    int dummy = 0;
    RemoveRowsIf(FRoot.get(), [](const TFileListNode* n) { return !n->IsFile() && n->Children.empty(); }, dummy);
    Reindex(FRoot.get());
    endResetModel();
    FSelectedFilesCount = -1;
    emit SelectionFlagsChanged();
    emit FilesSelectionChange();
  } else {
    RefreshFilesList();
  }
}

// Turning subfolders on scans again; turning them off removes folder rows and every file found
// below the listed folder, known by a non-empty FileSubFolder.
void TMusicFilesModel::SetSearchSubfolders(bool Value)
{
  if (FLoading || Value == FSearchSubfolders)
    return;
  FSearchSubfolders = Value;
  if (Value) {
    RefreshFilesList();
    return;
  }
  beginResetModel();
  int files = 0;
  RemoveRowsIf(FRoot.get(),
               [](const TFileListNode* n) { return !n->IsFile() || !n->Data.FileSubFolder.isEmpty(); }, files);
  Reindex(FRoot.get());
  endResetModel();
  FSelectedFilesCount = -1;
  emit SelectionFlagsChanged();
}

// File rows are gathered in pre-order and become the top level; folder rows are destroyed when
// their parent's children are cleared. The view is not told here: callers wrap this in a reset.
void TMusicFilesModel::FlattenFolders()
{
  std::vector<std::unique_ptr<TFileListNode>> files;
  std::function<void(TFileListNode*)> take = [&](TFileListNode* node) {
    for (auto& c : node->Children) {
      if (c->IsFile())
        files.push_back(std::move(c));
      else
        take(c.get());
    }
    node->Children.clear();
  };
  take(FRoot.get());
  // The top level's old entries, emptied by the moves or holding folder rows, were cleared by
  // take.
  FRoot->Children = std::move(files);
  Reindex(FRoot.get());
}

// File rows at the top level with a FileSubFolder go back under folder rows made from its parts
// below the listed folder; other rows stay where they are. Example: "CD1/Extra/" finds or makes
// CD1 at the top level and Extra inside it, with full path base/CD1/Extra. The view is not told
// here.
void TMusicFilesModel::GroupIntoFolders()
{
  auto& top = FRoot->Children;
  std::vector<std::unique_ptr<TFileListNode>> keep;
  std::vector<std::unique_ptr<TFileListNode>> moved;
  for (auto& c : top) {
    if (c->IsFile() && !c->Data.FileSubFolder.isEmpty())
      moved.push_back(std::move(c));
    else
      keep.push_back(std::move(c));
  }
  top = std::move(keep);
  Reindex(FRoot.get());
  const QString base = WithoutTrailingSlash(FInternalCurrentFolder);
  // From the last row up, each file becomes the first child of its folder,
  // so the files keep their relative order.
  for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
    TFileListNode* level = FRoot.get();
    const QStringList parts = (*it)->Data.FileSubFolder.split(u'/', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
      TFileListNode* found = nullptr;
      for (auto& c : level->Children)
        if (!c->IsFile() && c->Data.FileName == part) {
          found = c.get();
          break;
        }
      if (!found) {
        const QString parentPath = level == FRoot.get() ? base : level->Data.FullFileName;
        found = AddFolderRow(level, part, JoinPath(parentPath, part));
        // New folder rows start unchecked; callers recompute folder checks from their children.
        found->Check = Qt::Unchecked;
      }
      level = found;
    }
    (*it)->Parent = level;
    level->Children.insert(level->Children.begin(), std::move(*it));
  }
  Reindex(FRoot.get());
}

void TMusicFilesModel::SetFlatFilesList(bool Value)
{
  if (FLoading || Value == FFlatFilesList)
    return;
  FFlatFilesList = Value;
  // Without subfolders there are no folder rows to flatten or rebuild, so only the flag changes.
  if (!FSearchSubfolders)
    return;
  beginResetModel();
  if (Value) {
    FlattenFolders();
    SortChildren(FRoot.get());
  } else {
    GroupIntoFolders();
    SortChildren(FRoot.get());
    FillFoldersInfoNoSignal();
    if (FUseCheckBoxes)
      RecomputeFolderChecks(FRoot.get());
    if (FListIsFilteredFlag)
      ForEachPostOrder(FRoot.get(), [](TFileListNode* n) {
        if (!n->IsFile())
          n->Hidden = AllChildrenHidden(n);
      });
  }
  Reindex(FRoot.get());
  endResetModel();
  FSelectedFilesCount = -1;
  emit FolderLoaded();
  emit SelectionFlagsChanged();
  emit FilesSelectionChange();
}

void TMusicFilesModel::OpenFocusedFolder(TFileListNode* Focused)
{
  if (FLoading || !Focused || Focused->IsFile() || Focused == FRoot.get())
    return;
  beginResetModel();
  // Detach the folder's rows before the rest of the tree goes away.
  std::vector<std::unique_ptr<TFileListNode>> rows = std::move(Focused->Children);
  // The path is copied before the next line replaces the top level, which also destroys Focused
  // with the rest of the old tree.
  FInternalCurrentFolder = Focused->Data.FullFileName;
  FRoot->Children = std::move(rows);
  Reindex(FRoot.get());
  const QString prefix = WithoutTrailingSlash(FInternalCurrentFolder) + u'/';
  ForEachPreOrder(FRoot.get(), [&](TFileListNode* n) {
    if (!n->IsFile())
      return;
    const QString& full = n->Data.FullFileName;
    const qsizetype slash = full.lastIndexOf(u'/');
    // The folder part of the path with its slash, compared with the new listed folder plus a
    // slash.
    const QString path = full.left(slash + 1);
    // Whole components only: "CD1/" is no prefix of "CD10/".
    n->Data.FileSubFolder = path.startsWith(prefix) ? path.mid(prefix.size()) : QString();
  });
  endResetModel();
  FSelectedFilesCount = -1;
  if (Host) {
    Host->SetMainWindowCaption(FInternalCurrentFolder);
    Host->FolderTreeBrowseTo(FInternalCurrentFolder);
  }
  emit FolderLoaded();
  emit SelectionFlagsChanged();
  emit FilesSelectionChange();
}

// ---------------------------------------------------------------- sorting

void TMusicFilesModel::SortChildren(TFileListNode* Node)
{
  auto& ch = Node->Children;
  const size_t n = ch.size();
  if (n > 1) {
    struct TItem {
      TPreparedSortKey First;
      // Made when a comparison first needs them: most rows of a sort by
      // title or size never tie.
      std::optional<TPreparedSortKey> Second;
      std::optional<TPreparedSortKey> Name;
      bool IsFile = false;
    };
    const QCollator& collator = NaturalCollator();
    // A second column equal to the first decides nothing, nor does it after
    // random keys; names that were compared already decide nothing either.
    const bool second = !FRandomSortOrder && FSecondSortColumnNumber != FSortColumn;
    // The name settles ties unless it is already the first or second column.
    const bool byName = FSortColumn != flcFileName && !(second && FSecondSortColumnNumber == flcFileName);
    // Keys are made once per row per sort: a random key drawn per comparison
    // would give the sort a comparator that changes its mind, and collating
    // the texts at every comparison would cost more than the sort itself.
    std::vector<TItem> items(n);
    for (size_t i = 0; i < n; ++i) {
      const TTreeData& d = ch[i]->Data;
      items[i].IsFile = d.IsFile;
      if (FRandomSortOrder)
        items[i].First.Key = {true, QRandomGenerator::global()->bounded(2147483647), {}};
      else
        items[i].First = PrepareSortKey(FileListSortKey(d, FSortColumn), collator);
    }
    // Makes the lazy key of both rows on first need through the pointer to member, then compares
    // them.
    const auto compareLater = [&](std::optional<TPreparedSortKey> TItem::*Key, size_t a, size_t b,
                                  const auto& Make) {
      for (size_t i : {a, b})
        if (!(items[i].*Key))
          items[i].*Key = PrepareSortKey(Make(ch[i]->Data), collator);
      return CompareSortKeys(*(items[a].*Key), *(items[b].*Key));
    };
    const auto secondKey = [this](const TTreeData& D) { return FileListSortKey(D, FSecondSortColumnNumber); };
    const auto nameKey = [](const TTreeData& D) { return TSortKey{false, 0, D.FileName}; };
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
      order[i] = i;
    const bool descending = FSortDescending;
    // Stable, so rows equal on every key keep their previous order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      const TItem& A = items[a];
      const TItem& B = items[b];
      // Folder rows come first in either direction.
      if (A.IsFile != B.IsFile)
        return !A.IsFile;
      int c = CompareSortKeys(A.First, B.First);
      if (c == 0 && second)
        c = compareLater(&TItem::Second, a, b, secondKey);
      if (c == 0 && byName)
        c = compareLater(&TItem::Name, a, b, nameKey);
      // Descending reverses the key order only; the folder-first test above is not reversed.
      return descending ? c > 0 : c < 0;
    });
    std::vector<std::unique_ptr<TFileListNode>> sorted;
    sorted.reserve(n);
    for (size_t i : order)
      sorted.push_back(std::move(ch[i]));
    // ChildIndex and Shown are stale now; Relayout or the caller's Reindex fixes them.
    ch = std::move(sorted);
  }
  // Every level is sorted by the same keys.
  for (auto& c : ch)
    if (!c->Children.empty())
      SortChildren(c.get());
}

void TMusicFilesModel::SortTree()
{
  if (FLoading)
    return;
  // Through Relayout, so persistent indexes and selections follow their rows.
  Relayout([&] { SortChildren(FRoot.get()); });
}

void TMusicFilesModel::SetSortColumn(int Column, bool Descending)
{
  FSortColumn = Column;
  FSortDescending = Descending;
  SortTree();
  emit SortChanged(FSortColumn, FSortDescending);
}

void TMusicFilesModel::HeaderClick(int Column)
{
  if (FLoading)
    return;
  // A new column sorts ascending; clicking the current column again reverses it.
  if (FSortColumn < 0 || FSortColumn != Column) {
    FSortColumn = Column;
    FSortDescending = false;
  } else {
    FSortDescending = !FSortDescending;
  }
  FRandomSortOrder = false;
  SortTree();
  emit SortChanged(FSortColumn, FSortDescending);
}

void TMusicFilesModel::SetSecondSortColumnNumber(int Column)
{
  FSecondSortColumnNumber = Column;
  SortTree();
}

// Turning random order on drops the sort column; turning it off sorts by column 0 ascending.
void TMusicFilesModel::SetRandomSortOrder(bool Value)
{
  if (Value == FRandomSortOrder)
    return;
  FRandomSortOrder = Value;
  if (Value) {
    FSortColumn = -1;
  } else {
    FSortColumn = 0;
    FSortDescending = false;
  }
  SortTree();
  emit SortChanged(FSortColumn, FSortDescending);
}

// ---------------------------------------------------------------- filtering

void TMusicFilesModel::FilterList(const QString& AMask, int AColumnNumber, bool LongFilesNamesFilter)
{
  if (FLoading)
    return;
  bool ok = false;
  // The mask as a number serves the rating filter; -1 when it is not one.
  int wantedRating = AMask.trimmed().toInt(&ok);
  if (!ok)
    wantedRating = -1;
  Relayout([&] {
    FListIsFilteredFlag = true;
    ForEachPreOrder(FRoot.get(), [&](TFileListNode* n) {
      if (!n->IsFile()) {
        n->Hidden = false;
        return;
      }
      const TTreeData& d = n->Data;
      bool visible = false;
      if (LongFilesNamesFilter) {
        visible = d.FullFileName.size() >= LongPathLength;
      } else {
        switch (AColumnNumber) {
        case flcCoverArt: visible = d.FileTagData.CoverImageProperties.IsExists; break;
        case flcRating: visible = d.FileTagData.Rating == wantedRating; break;
        case flcCompilation: visible = d.FileTagData.PartOfACompilation; break;
        // Column -1 shows the rows that are not chosen.
        case -1: visible = !IsChosen(n); break;
        default: {
          const QString value = FileListFilterValue(d, AColumnNumber);
          // An empty mask shows rows whose value is blank.
          visible = AMask.isEmpty() ? value.trimmed().isEmpty() : MatchesMaskList(value, AMask);
        }
        }
      }
      n->Hidden = !visible;
    });
    // Post-order, so a nested folder's state is known before its parent looks at it; folders with
    // every child hidden are hidden.
    ForEachPostOrder(FRoot.get(), [](TFileListNode* n) {
      if (!n->IsFile())
        n->Hidden = AllChildrenHidden(n);
    });
    // A hidden row is never chosen: commands must not act on rows the user
    // cannot see.
    ForEachPreOrder(FRoot.get(), [](TFileListNode* n) {
      if (n->Hidden) {
        n->Selected = false;
        n->Check = Qt::Unchecked;
      }
    });
    // Folder boxes follow the unchecked hidden rows.
    if (FUseCheckBoxes)
      RecomputeFolderChecks(FRoot.get());
  });
  FSelectedFilesCount = -1;
  emit SelectionFlagsChanged();
  emit FilesSelectionChange();
}

void TMusicFilesModel::ShowAllItems()
{
  if (FLoading)
    return;
  // Folder rows are shown again too; selections cleared by the filter stay cleared.
  Relayout([&] { ForEachPreOrder(FRoot.get(), [](TFileListNode* n) { n->Hidden = false; }); });
  FListIsFilteredFlag = false;
  emit SelectionFlagsChanged();
}

// ---------------------------------------------------------------- choice of rows

bool TMusicFilesModel::IsChosen(const TFileListNode* Node) const
{
  return FUseCheckBoxes ? Node->Check == Qt::Checked : Node->Selected;
}

TFileListNode* TMusicFilesModel::GetFirstSelected() const
{
  // Pre-order over all rows, hidden and folder rows included.
  for (TFileListNode* n = FirstNode(); n; n = NextNode(n))
    if (IsChosen(n))
      return n;
  return nullptr;
}

TFileListNode* TMusicFilesModel::GetNextSelected(const TFileListNode* Node) const
{
  for (TFileListNode* n = NextNode(Node); n; n = NextNode(n))
    if (IsChosen(n))
      return n;
  return nullptr;
}

int TMusicFilesModel::SelectedFilesCount()
{
  // Recounted only after a change set the cache to -1.
  if (FSelectedFilesCount < 0) {
    int count = 0;
    ForEachPreOrder(FRoot.get(), [&](TFileListNode* n) { count += (n->IsFile() && IsChosen(n)) ? 1 : 0; });
    FSelectedFilesCount = count;
  }
  return FSelectedFilesCount;
}

// Totals cover every file row, hidden ones included; both cached counts are refreshed, clamped to
// INT_MAX.
TListFilesInfo TMusicFilesModel::SelectedFilesInfo()
{
  TListFilesInfo info;
  ForEachPreOrder(FRoot.get(), [&](TFileListNode* n) {
    if (!n->IsFile())
      return;
    const TFileProperties& p = n->Data.FileTagData.FileProperties;
    ++info.TotalFilesCount;
    info.TotalFilesTime += p.Duration;
    info.TotalFilesSize += p.FileSize;
    if (IsChosen(n)) {
      ++info.SelectedFilesCount;
      info.SelectedFilesTime += p.Duration;
      info.SelectedFilesSize += p.FileSize;
    }
  });
  FSelectedFilesCount = int(std::min<qint64>(info.SelectedFilesCount, INT_MAX));
  FTotalFiles = int(std::min<qint64>(info.TotalFilesCount, INT_MAX));
  return info;
}

// The view is not told; only the count cache is marked stale.
void TMusicFilesModel::SetSelected(TFileListNode* Node, bool Value)
{
  if (Node->Selected != Value) {
    Node->Selected = Value;
    FSelectedFilesCount = -1;
  }
}

bool TMusicFilesModel::IsVisibleRow(const TFileListNode* Node) const
{
  for (const TFileListNode* n = Node; n && n != FRoot.get(); n = n->Parent)
    if (n->Hidden)
      return false;
  return true;
}

// Hidden children keep the state they had.
void TMusicFilesModel::SetCheckDown(TFileListNode* Node, Qt::CheckState State)
{
  Node->Check = State;
  for (auto& c : Node->Children)
    if (!c->Hidden)
      SetCheckDown(c.get(), State);
}

// Checked when all children are, Unchecked when none is anything but unchecked, Partially
// otherwise: children Checked and Unchecked give Partially, and a partly checked child prevents
// Checked. A row without children keeps its own state.
Qt::CheckState TMusicFilesModel::FolderCheckFromChildren(const TFileListNode* Node)
{
  bool any = false, all = true;
  for (const auto& c : Node->Children) {
    if (c->Check != Qt::Unchecked)
      any = true;
    if (c->Check != Qt::Checked)
      all = false;
  }
  if (Node->Children.empty())
    return Node->Check;
  return all ? Qt::Checked : any ? Qt::PartiallyChecked : Qt::Unchecked;
}

void TMusicFilesModel::UpdateParentChecks(TFileListNode* Node)
{
  // Stops below the root, which has no box.
  for (TFileListNode* n = Node; n && n != FRoot.get(); n = n->Parent)
    n->Check = FolderCheckFromChildren(n);
}

void TMusicFilesModel::RecomputeFolderChecks(TFileListNode* Node)
{
  ForEachPostOrder(Node, [](TFileListNode* n) {
    if (!n->IsFile())
      n->Check = FolderCheckFromChildren(n);
  });
}

void TMusicFilesModel::SetCheckState(TFileListNode* Node, Qt::CheckState State)
{
  if (!Node || Node == FRoot.get())
    return;
  // A file has no partial state.
  if (Node->IsFile() && State == Qt::PartiallyChecked)
    State = Qt::Checked;
  SetCheckDown(Node, State);
  UpdateParentChecks(Node->Parent);
  FSelectedFilesCount = -1;
  // The top-level ancestor's row and every ancestor repaint, their boxes having changed with the
  // children.
  TFileListNode* top = Node;
  while (top->Parent && top->Parent != FRoot.get())
    top = top->Parent;
  RefreshNode(top);
  for (TFileListNode* p = Node; p; p = p->Parent)
    RefreshNode(p);
  EmitSubtreeChanged(Node);
  emit FilesSelectionChange();
}

// Moving into check-box mode checks the highlighted files and derives the folder boxes; moving out
// highlights the rows that were checked, so a partly checked folder ends up not highlighted.
void TMusicFilesModel::SetUseCheckBoxes(bool Value)
{
  if (Value == FUseCheckBoxes)
    return;
  beginResetModel();
  FUseCheckBoxes = Value;
  if (Value) {
    ForEachPreOrder(FRoot.get(), [](TFileListNode* n) {
      if (n->IsFile())
        n->Check = n->Selected ? Qt::Checked : Qt::Unchecked;
    });
    RecomputeFolderChecks(FRoot.get());
  } else {
    ForEachPreOrder(FRoot.get(), [](TFileListNode* n) {
      n->Selected = n->Check == Qt::Checked;
      n->Check = Qt::Unchecked;
    });
  }
  endResetModel();
  FSelectedFilesCount = -1;
  emit SelectionFlagsChanged();
  emit FilesSelectionChange();
}

void TMusicFilesModel::Notify()
{
  // Every shown row repaints, since any box or highlight may have changed.
  FSelectedFilesCount = -1;
  EmitSubtreeChanged(FRoot.get());
  emit SelectionFlagsChanged();
  emit FilesSelectionChange();
}

void TMusicFilesModel::MySelectAll()
{
  // Checks each visible top-level row and everything visible below it.
  if (FUseCheckBoxes) {
    for (auto& c : FRoot->Children)
      if (!c->Hidden)
        SetCheckDown(c.get(), Qt::Checked);
    RecomputeFolderChecks(FRoot.get());
  } else {
    // Hidden rows are unselected rather than left as they were.
    ForEachPreOrder(FRoot.get(), [&](TFileListNode* n) { n->Selected = IsVisibleRow(n); });
  }
  Notify();
}

void TMusicFilesModel::MySelectNone()
{
  ForEachPreOrder(FRoot.get(), [&](TFileListNode* n) {
    if (FUseCheckBoxes)
      n->Check = Qt::Unchecked;
    else
      n->Selected = false;
  });
  Notify();
}

// Returns the first row, in pre-order, that is chosen now and was not before, for the caller to
// focus; null when none.
TFileListNode* TMusicFilesModel::MyInvertSelection()
{
  QSet<const TFileListNode*> before;
  ForEachPreOrder(FRoot.get(), [&](TFileListNode* n) {
    if (IsChosen(n))
      before.insert(n);
  });
  // Only rows the user can see change: a hidden row stays unchosen.
  if (FUseCheckBoxes) {
    ForEachPreOrder(FRoot.get(), [&](TFileListNode* n) {
      if (n->IsFile() && IsVisibleRow(n))
        n->Check = n->Check == Qt::Unchecked ? Qt::Checked : Qt::Unchecked;
    });
    RecomputeFolderChecks(FRoot.get());
  } else {
    ForEachPreOrder(FRoot.get(), [&](TFileListNode* n) {
      if (!IsVisibleRow(n))
        return;
      // Folder rows are unselected here, then recomputed below.
      n->Selected = n->IsFile() && !n->Selected;
    });
    if (HaveFoldersInFilesList())
      ForEachPostOrder(FRoot.get(), [&](TFileListNode* n) {
        if (n->IsFile() || !IsVisibleRow(n))
          return;
        bool any = false, all = true;
        for (auto& c : n->Children)
          if (!c->Hidden) {
            any = true;
            all = all && c->Selected;
          }
        n->Selected = any && all;
      });
  }
  TFileListNode* focus = nullptr;
  for (TFileListNode* n = FirstNode(); n; n = NextNode(n))
    if (IsChosen(n) && !before.contains(n)) {
      focus = n;
      break;
    }
  Notify();
  return focus;
}

// In check-box mode highlighting and checking are separate: highlighted file rows get checked, and
// folder boxes follow.
void TMusicFilesModel::SelectHighlightedFiles()
{
  if (!FUseCheckBoxes)
    return;
  ForEachPreOrder(FRoot.get(), [](TFileListNode* n) {
    if (n->IsFile() && n->Selected)
      n->Check = Qt::Checked;
  });
  RecomputeFolderChecks(FRoot.get());
  Notify();
}

void TMusicFilesModel::UnselectHighlightedFiles()
{
  // Only check-box mode has separate highlights and checks.
  if (!FUseCheckBoxes)
    return;
  ForEachPreOrder(FRoot.get(), [](TFileListNode* n) {
    if (n->IsFile() && n->Selected)
      n->Check = Qt::Unchecked;
  });
  RecomputeFolderChecks(FRoot.get());
  Notify();
}

// Everything else is unchosen; the focused folder and its visible rows are chosen.
void TMusicFilesModel::SelectOnlyItemsInFocusedFolder(TFileListNode* Focused)
{
  if (!Focused || Focused == FRoot.get())
    return;
  if (FUseCheckBoxes) {
    ForEachPreOrder(FRoot.get(), [](TFileListNode* n) { n->Check = Qt::Unchecked; });
    for (auto& c : Focused->Children)
      if (!c->Hidden)
        SetCheckDown(c.get(), Qt::Checked);
    RecomputeFolderChecks(FRoot.get());
  } else {
    ForEachPreOrder(FRoot.get(), [](TFileListNode* n) { n->Selected = false; });
    Focused->Selected = true;
    // Walks rows below Focused; a row under a hidden folder stays unselected.
    ForEachPreOrder(Focused, [&](TFileListNode* n) { n->Selected = IsVisibleRow(n); });
  }
  Notify();
}

// The extension, lower-cased with its dot, of the first chosen file ("A.FLAC" gives ".flac");
// ".mp3" when that file has no dot or no file is chosen.
QString TMusicFilesModel::GetExtensionFromFirstSelectedFile() const
{
  for (TFileListNode* n = GetFirstSelected(); n; n = GetNextSelected(n))
    if (n->IsFile()) {
      const qsizetype dot = n->Data.FileName.lastIndexOf(u'.');
      if (dot < 0)
        break;
      return n->Data.FileName.mid(dot).toLower();
    }
  return QStringLiteral(".mp3");
}

void TMusicFilesModel::SelectVisibleChildrenOfSelectedFolders()
{
  bool changed = false;
  // In tree order, so the rows of a folder row chosen this way follow it too.
  ForEachPreOrder(FRoot.get(), [&](TFileListNode* n) {
    if (n->IsFile() || !n->Selected)
      return;
    for (auto& c : n->Children)
      if (!c->Hidden && !c->Selected) {
        c->Selected = true;
        changed = true;
      }
  });
  // Signals only when a row was added.
  if (changed) {
    FSelectedFilesCount = -1;
    emit SelectionFlagsChanged();
  }
}

void TMusicFilesModel::SelectionChangedByUser()
{
  FSelectedFilesCount = -1;
  // Without check boxes the highlight is the choice, so its listeners are told.
  if (AutoSelectFilesInSelectedFolder)
    SelectVisibleChildrenOfSelectedFolders();
  if (!FUseCheckBoxes)
    emit FilesSelectionChange();
}

// ---------------------------------------------------------------- summaries

void TMusicFilesModel::SetSummary(TFileListNode* Folder)
{
  // A folder row's record summarises its direct children, subfolder rows included with their own
  // summaries: texts kept where all agree, durations and sizes summed, the bitrate averaged, and
  // the track field showing the number of files.
  TFileTagData s;
  const auto& ch = Folder->Children;
  if (ch.empty()) {
    Folder->Data.FileTagData = s;
    return;
  }
  static QString TFileTagData::*const texts[] = {
      &TFileTagData::Artist,      &TFileTagData::Title,      &TFileTagData::Album,
      &TFileTagData::Year,        &TFileTagData::Genre,      &TFileTagData::Comment,
      &TFileTagData::TrackNr,     &TFileTagData::Composer,   &TFileTagData::OrigArtist,
      &TFileTagData::Copyright,   &TFileTagData::URL,        &TFileTagData::EncodedBy,
      &TFileTagData::BPM,         &TFileTagData::Lyrics,     &TFileTagData::Mood,
      &TFileTagData::DiscNr,      &TFileTagData::AlbumArtist, &TFileTagData::Conductor,
      &TFileTagData::Lyricist,    &TFileTagData::OrigLyricist, &TFileTagData::FilePage,
      &TFileTagData::ArtistPage,  &TFileTagData::SourcePage, &TFileTagData::RadioName,
      &TFileTagData::RadioPage,   &TFileTagData::BuyPage,    &TFileTagData::ISRC,
      &TFileTagData::LabelTitle,  &TFileTagData::CatalogNr,  &TFileTagData::RemixedBy,
      &TFileTagData::Grouping};
  const TFileTagData& first = ch.front()->Data.FileTagData;
  // Only file children count; subfolder rows add no track.
  int fileCount = ch.front()->IsFile() ? 1 : 0;
  int total = TrackTotalOf(ch.front().get());
  qint64 duration = first.FileProperties.Duration;
  qint64 size = first.FileProperties.FileSize;
  qint64 bitrate = first.FileProperties.Bitrate;
  TFileProperties& sp = s.FileProperties;
  sp.Samplerate = first.FileProperties.Samplerate;
  sp.Channels = first.FileProperties.Channels;
  sp.Encoder = first.FileProperties.Encoder;
  sp.BitDepth = first.FileProperties.BitDepth;
  s.PartOfACompilation = first.PartOfACompilation;
  s.Rating = first.Rating;
  s.CoverImageProperties = first.CoverImageProperties;
  for (auto m : texts)
    s.*m = first.*m;

  for (size_t i = 1; i < ch.size(); ++i) {
    const TFileListNode* c = ch[i].get();
    const TFileTagData& t = c->Data.FileTagData;
    const TFileProperties& p = t.FileProperties;
    if (c->IsFile())
      ++fileCount;
    // The total becomes -1 as soon as one child's differs.
    if (total >= 0 && TrackTotalOf(c) != total)
      total = -1;
    duration += p.Duration;
    size += p.FileSize;
    bitrate += p.Bitrate;
    for (auto m : texts)
      if (s.*m != t.*m)
        (s.*m).clear();
    if (sp.Channels != p.Channels)
      sp.Channels.clear();
    if (sp.Encoder != p.Encoder)
      sp.Encoder.clear();
    if (sp.Samplerate != p.Samplerate)
      sp.Samplerate = 0;
    if (sp.BitDepth != p.BitDepth)
      sp.BitDepth = 0;
    TCoverImageProperties& sc = s.CoverImageProperties;
    const TCoverImageProperties& tc = t.CoverImageProperties;
    if (sc.FileSize != tc.FileSize)
      sc.FileSize = 0;
    if (sc.Width != tc.Width)
      sc.Width = 0;
    if (sc.Heigth != tc.Heigth)
      sc.Heigth = 0;
    if (sc.IsExists != tc.IsExists)
      sc.IsExists = false;
    if (sc.ImageType != tc.ImageType)
      sc.ImageType = citUnknown;
    if (s.PartOfACompilation != t.PartOfACompilation)
      s.PartOfACompilation = false;
    // -1 stands for "the children differ".
    if (s.Rating != t.Rating)
      s.Rating = -1;
  }
  sp.Duration = qint32(std::min<qint64>(duration, INT_MAX));
  sp.FileSize = size;
  // ch is not empty here, so the mean is defined.
  sp.Bitrate = qint32(bitrate / qint64(ch.size()));
  QString track;
  // Two digits at least: 3 files give "03", 12 give "12"; with every total 12, 3 files give
  // "03/12".
  if (fileCount >= 10)
    track = QString::number(fileCount);
  else if (fileCount > 0)
    track = u'0' + QString::number(fileCount);
  if (total > 0 && !track.isEmpty())
    track += u'/' + QString::number(total);
  s.TrackNr = track;
  // The summary is not a tag of any file.
  s.TagExists = false;
  Folder->Data.FileTagData = s;
}

void TMusicFilesModel::FillFoldersInfoNoSignal()
{
  if (!HaveFoldersInFilesList())
    return;
  // Post-order, so subfolder summaries exist before their parent uses them.
  ForEachPostOrder(FRoot.get(), [&](TFileListNode* n) {
    if (!n->IsFile())
      SetSummary(n);
  });
}

void TMusicFilesModel::FilesChanged()
{
  FSelectedFilesCount = -1;
  emit FilesSelectionChange();
}

// Also repaints every folder row, including those under a hidden folder, which send nothing.
void TMusicFilesModel::FillFoldersInfo()
{
  if (!HaveFoldersInFilesList())
    return;
  FillFoldersInfoNoSignal();
  ForEachPreOrder(FRoot.get(), [&](TFileListNode* n) {
    if (!n->IsFile())
      RefreshNode(n);
  });
}

void TMusicFilesModel::UpdateNodeDataAfterSavingTag(const TFileTagData& AFileTagData, TFileListNode* Node,
                                                    const QByteArray* AImageStream)
{
  if (!Node || Node == FRoot.get())
    return;
  TTreeData& d = Node->Data;
  // The written record is taken as what the file now holds.
  d.FileTagData = AFileTagData;
  d.FileTagData.TagExists = true;
  if (HasId3v1Extension(d.FileName))
    ReadId3v1Tag(d.FullFileName, d.Id3v1Tag, Tagging.Options.LegacyCodePage);
  if (FileExtensionInList(d.FileName, MpegExtensions(Tagging.Options))) {
    const bool asciiOnly = !Tagging.Options.AlwaysSaveUnicodeToID3 && Tagging.Options.AlwaysSaveASCIIToID3;
    // When texts were narrowed to ASCII or the picture was removed (an empty stream), the whole
    // record is read back from the file instead.
    if (asciiOnly || (AImageStream && AImageStream->isEmpty())) {
      // What the file holds now differs from the record written (texts
      // narrowed, picture gone): show the file.
      d.FileTagData = TFileTagData();
      if (ReadTag)
        ReadTag(d.FileTagData, d.FullFileName, nullptr);
      // The write changed the file's last-write time too.
      d.SetFileTimesPending();
      RefreshNode(Node);
      return;
    }
  }
  // The stream as the file holds it now (a rewrite may change the bitrate the
  // header tells, the size always changes); the texts are those written.
  {
    TFileTagData fresh;
    // The property read may set the thread's error; the earlier message is put back.
    const QString keptError = LastReadError();
    if (ReadTag && ReadTag(fresh, d.FullFileName, nullptr))
      d.FileTagData.FileProperties = fresh.FileProperties;
    LastReadError() = keptError;
  }
  // A successful save means the file is readable.
  d.ReadError.clear();
  d.FileTagData.FileProperties.FileSize = GetFileSizeByName(d.FullFileName);
  QDateTime created, written;
  if (GetFileTimes(created, written, d.FullFileName)) {
    d.SetFileTimes(created.isValid() ? created.toMSecsSinceEpoch() : 0,
                   written.isValid() ? written.toMSecsSinceEpoch() : 0);
  }
  // Picture properties are taken from the stream that was written.
  if (AImageStream)
    ReadCoverImageProperties(AImageStream, d.FileTagData.CoverImageProperties);
  RefreshNode(Node);
}

bool TMusicFilesModel::ReadRowsAgain(const QString& FileName)
{
  // Set here too, since this runs outside a pass and the options may have changed.
  FId3v1Extensions = TExtensionSet(MpegExtensions(Tagging.Options) + ApeTaggedExtensions());
  bool found = false;
  // Every row with exactly this path is read again, with its dates.
  for (TFileListNode* n = FirstNode(); n; n = NextNode(n)) {
    if (!n->IsFile() || n->Data.FullFileName != FileName)
      continue;
    found = true;
    TRowRead read;
    ReadRow(n->Data, true, read);
    ApplyRead(n, read);
    RefreshNode(n);
  }
  if (found) {
    FillFoldersInfo();
    FilesChanged();
  }
  return found;
}

// The view is not told; callers refresh the row.
void TMusicFilesModel::FileRowRenamed(TFileListNode* Node, const QString& NewPath)
{
  if (!Node || !Node->IsFile())
    return;
  TTreeData& d = Node->Data;
  d.RenamedTo(NewPath);
  d.FileName = LastPathComponent(NewPath);
  // Another extension is another kind of file.
  d.ImageIndex = IconIndexForFile(d.FileName);
}

void TMusicFilesModel::RemoveFileRow(TFileListNode* Node)
{
  // Folder rows and rows without a parent are ignored.
  if (!Node || !Node->IsFile() || !Node->Parent)
    return;
  TFileListNode* parent = Node->Parent;
  const QModelIndex parentIndex = parent == FRoot.get() ? QModelIndex() : IndexOf(parent);
  const bool shown = !Node->Hidden && (parent == FRoot.get() || parentIndex.isValid());
  if (shown)
    beginRemoveRows(parentIndex, Node->ShownRow, Node->ShownRow);
  auto& ch = parent->Children;
  ch.erase(ch.begin() + Node->ChildIndex);
  Reindex(parent);
  if (shown)
    endRemoveRows();
  // A total of zero or below is left as it is.
  if (FTotalFiles > 0)
    --FTotalFiles;
  FSelectedFilesCount = -1;
}

// The template exposed through std::function for code in other files.
void TMusicFilesModel::RelayoutWith(const std::function<void()>& Change) { Relayout(Change); }
