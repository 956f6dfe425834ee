#pragma once
// The data behind the file list: the rows of the listed folder with their
// tags, loading, work modes, sorting, filtering, the choice of rows (selection
// or check marks), counts, totals and folder summaries. It is a
// QAbstractItemModel so a QTreeView shows it, but it needs no window: tests
// and benchmarks drive it directly.

#include "core/filelist/columns.h"
#include "core/filelist/tag_read_pool.h"
#include "core/tagging/tag_operations.h"

#include <QAbstractItemModel>
#include <QByteArray>
#include <QElapsedTimer>
#include <QIcon>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class TFileListNode {
public:
  TTreeData Data;
  TFileListNode* Parent = nullptr;
  std::vector<std::unique_ptr<TFileListNode>> Children; // every child, in order
  std::vector<TFileListNode*> Shown;                    // the visible children, in order
  int ShownRow = -1;                                    // row among the parent's visible children
  int ChildIndex = 0;                                   // row among all the parent's children
  bool Hidden = false;
  bool Selected = false;
  Qt::CheckState Check = Qt::Unchecked;

  bool IsFile() const { return Data.IsFile; }
  TFileListNode* FirstChild() const { return Children.empty() ? nullptr : Children.front().get(); }
};

// The busy state, caption, status text and progress of the main window, as the
// list uses them. The main window implements it; every operation may do nothing.
enum class TFileListProgressState { Indeterminate, Normal, NoProgress };
class TFileListHost {
public:
  virtual ~TFileListHost() = default;
  virtual void MainFormBusyYes() {}
  virtual void MainFormBusyNo() {}
  virtual void SetMainWindowCaption(const QString& Folder) {}
  virtual void AddFolderToHistory(const QString& Folder) {}
  virtual void ClearUndoList() {}
  virtual void SetStatusText(const QString& Text) {} // status bar panel 4
  virtual void FolderTreeBrowseTo(const QString& Folder) {}
  virtual void SetFolderWatchActive(bool Active) {}
  virtual void ReLoadFolderCoverArt() {}
  virtual void ReLoadFileCoverArt() {}
  virtual void LongFilesNamesInFilesList() {}
  virtual void ShowErrorMessage(const QString& Text) {}
  virtual void SetTaskBarButtonProgressState(TFileListProgressState State) {}
  virtual void SetTaskBarButtonProgressMax(quint64 Max) {}
  virtual void SetTaskBarButtonProgressPosition(quint64 Position) {}
};

// The progress window of a load or re-read. Its Stop sets the model's
// StopScanningFolders.
class TFileListProgress {
public:
  virtual ~TFileListProgress() = default;
  virtual void SetFoundCount(int Count) = 0;      // scanning: "Found %d files..."
  virtual void StartReading(int Maximum) = 0;     // "Reading information from files..."
  virtual void SetReadCount(int Position) = 0;    // "Read %s files..."
};

// A set of extensions ("MP3", "FLAC"...) tested without regard to case.
class TExtensionSet {
public:
  TExtensionSet() = default;
  explicit TExtensionSet(const QString& List); // ".MP3.FLAC."
  bool Matches(QStringView FileName) const;
  bool Empty() const { return FUpper.empty(); }

private:
  std::vector<QString> FUpper; // sorted
};

// The one message after a load that met files it could not read: each file
// by name with its reason (at most MaxShown, then how many more).
QString ReadFailuresSummary(const QList<QPair<QString, QString>>& Failures, int MaxShown = 20);

// The history of listed folders: Folder moves to the top, at most 21 entries.
void UpdateFolderHistory(QStringList& History, const QString& Folder);

class TMusicFilesModel : public QAbstractItemModel {
  Q_OBJECT
public:
  explicit TMusicFilesModel(QObject* Parent = nullptr);
  ~TMusicFilesModel() override;

  // --- Qt model ---
  QModelIndex index(int Row, int Column, const QModelIndex& Parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& Index) const override;
  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;

  TFileListNode* NodeOf(const QModelIndex& Index) const;
  QModelIndex IndexOf(const TFileListNode* Node, int Column = 0) const;
  TFileListNode* Root() const { return FRoot.get(); }
  // The next row after Node in tree order (hidden rows included), or nullptr.
  TFileListNode* NextNode(const TFileListNode* Node) const;
  TFileListNode* FirstNode() const { return FRoot->FirstChild(); }
  TFileListNode* LastNode() const;
  TFileListNode* PreviousNode(const TFileListNode* Node) const;
  int NodeCount() const;

  // --- set-up ---
  TFileListHost* Host = nullptr;
  // Makes the progress window of a load; nullptr from it means it could not be made.
  std::function<std::unique_ptr<TFileListProgress>()> ProgressFactory;
  // The program's tag operations: its write options and error box.
  TTagging Tagging;
  // Reads one file's tag and, when Id3v1 is given, its ID3v1 tag in the same
  // read; Tagging.Read by default (tests may replace it). A reader that fails
  // with a reason puts it in LastReadError() (its own thread's, cleared before
  // each read); the row then shows it could not be read. A load calls it from
  // LoadThreads worker threads at once, so it must not change shared state.
  std::function<bool(TFileTagData&, const QString&, TId3v1Tag* Id3v1)> ReadTag;
  static QString& LastReadError();
  // The threads that read the files of a load or re-read: 0 is as many as
  // the machine has cores (at most 8); 1 reads on the calling thread.
  int LoadThreads = 0;
  // Lets the progress window take input; QCoreApplication::processEvents by default.
  std::function<void()> ProcessEvents;
  TFileListTextOptions TextOptions;
  void SetTextOptions(const TFileListTextOptions& Options);

  // --- loading ---
  QString CurrentFolder() const { return FInternalCurrentFolder; }
  void SetCurrentFolder(const QString& Folder);
  // The listed folder, or a folder above it, was renamed or moved on disk
  // from OldFolder to NewFolder: the list is listed under its new path
  // without reading it again, so its rows, their selection and the focus
  // stay. The rows' paths are the caller's to rewrite.
  void ListedFolderMoved(const QString& OldFolder, const QString& NewFolder);
  void RefreshFilesList();
  void ReReadTagsFromFiles();
  TPrevWorkMode WorkMode() const { return FWorkMode; }
  void SetWorkMode(TPrevWorkMode Mode);
  bool SearchSubfolders() const { return FSearchSubfolders; }
  void SetSearchSubfolders(bool Value);
  bool FlatFilesList() const { return FFlatFilesList; }
  void SetFlatFilesList(bool Value);
  bool AutoExpandAllFolders = false;
  TAutoSelectFilesOption AutoSelectFiles = asf_None;
  bool AutoSelectFilesInSelectedFolder = true;
  void OpenFocusedFolder(TFileListNode* Focused);
  bool IsLoading() const { return FLoading; }
  bool HaveFoldersInFilesList() const;
  QString MusicFilesExtensions() const { return FMusicFilesExtensions; }
  // Set by the progress window's Stop (or by any thread): the load ends after
  // the file each reading thread has in hand.
  std::atomic<bool> StopScanningFolders{false};

  // --- sorting and filtering ---
  int SortColumn() const { return FSortColumn; }
  bool SortDescending() const { return FSortDescending; }
  void SetSortColumn(int Column, bool Descending); // stores and sorts
  void HeaderClick(int Column);
  int SecondSortColumnNumber() const { return FSecondSortColumnNumber; }
  void SetSecondSortColumnNumber(int Column);
  bool RandomSortOrder() const { return FRandomSortOrder; }
  void SetRandomSortOrder(bool Value);
  void SortTree();
  void FilterList(const QString& AMask, int AColumnNumber, bool LongFilesNamesFilter);
  void ShowAllItems();
  bool ListIsFiltered() const { return FListIsFilteredFlag; }

  // --- choice of rows ---
  bool UseCheckBoxes() const { return FUseCheckBoxes; }
  void SetUseCheckBoxes(bool Value);
  bool IsChosen(const TFileListNode* Node) const;
  TFileListNode* GetFirstSelected() const;
  TFileListNode* GetNextSelected(const TFileListNode* Node) const;
  int SelectedFilesCount();
  int TotalFilesCount() const { return FTotalFiles; }
  TListFilesInfo SelectedFilesInfo();
  void SetSelected(TFileListNode* Node, bool Value); // no notification
  void SetCheckState(TFileListNode* Node, Qt::CheckState State);
  void MySelectAll();
  void MySelectNone();
  // Returns the row the focus should move to, or nullptr.
  TFileListNode* MyInvertSelection();
  void SelectHighlightedFiles();
  void UnselectHighlightedFiles();
  void SelectOnlyItemsInFocusedFolder(TFileListNode* Focused);
  QString GetExtensionFromFirstSelectedFile() const;
  // The view reports a changed selection; folder rows pass it on to their children.
  void SelectionChangedByUser();
  // Selects the visible rows of every selected folder row (rows added to a
  // chosen folder are chosen with it).
  void SelectVisibleChildrenOfSelectedFolders();

  // --- summaries and refresh ---
  void FillFoldersInfo();
  void UpdateNodeDataAfterSavingTag(const TFileTagData& AFileTagData, TFileListNode* Node,
                                    const QByteArray* AImageStream);
  void RefreshNode(TFileListNode* Node);
  // Reads the file of every file row of that path again, as a load reads it
  // (another program changed it); false when no row has that path. The
  // choice of rows stays as it is.
  bool ReadRowsAgain(const QString& FileName);
  // Files were written or re-read: counts, totals and sizes are told again.
  void FilesChanged();
  // The files of the last load or re-read that could not be read, with why.
  struct TReadFailure {
    QString FileName;
    QString Reason;
  };
  const QList<TReadFailure>& ReadFailures() const { return FReadFailures; }
  // Takes a file row out of the list (a renamed file that left the listed
  // folder); Node is gone afterwards.
  void RemoveFileRow(TFileListNode* Node);
  // A file row whose file now lies at NewPath (renamed or moved): its name,
  // its path and the icon of its kind follow. The caller repaints or moves
  // the row.
  void FileRowRenamed(TFileListNode* Node, const QString& NewPath);

  QIcon IconFor(int ImageIndex) const;

  // --- row edits (file_list_edits.cpp) ---
  // The header shows no sort column any more; the rows keep their order.
  void ClearSortColumn();
  // Move the highlighted file rows one place among their siblings (a block
  // moves together, a block at the end stays). The row to scroll to, or nullptr.
  TFileListNode* MoveSelectedFilesUp();
  TFileListNode* MoveSelectedFilesDown();
  // Moves Rows (rows of Target's parent) just before or just after Target.
  void MoveRowsBeside(const QList<TFileListNode*>& Rows, TFileListNode* Target, bool After);
  // The paths of the highlighted rows: the folders of highlighted folder rows
  // (none inside another), then the highlighted files that lie in none of
  // those folders, each followed by its same-named ".cdg" file when one exists.
  QStringList GetSelectedFilesInClipboardFormatString() const;
  // Removes every row for which Pred holds, and then the folder rows left
  // without children. Returns the number of rows removed by Pred.
  int RemoveRowsWhere(const std::function<bool(const TFileListNode*)>& Pred);
  // Removes the highlighted rows (and the rows below highlighted folder rows)
  // whose file or folder is no longer there.
  int RemoveSelectedRowsWhoseFilesAreGone();
  // The child of Parent (the top level for nullptr) whose path is Path.
  TFileListNode* FindChildByPath(TFileListNode* Parent, const QString& Path) const;
  // Adds a row for Path to Parent (the top level for nullptr) at Position
  // among its children (-1: at the end): a music file of the current mode
  // (its tag read), or, when sub-folders are searched, a folder that holds
  // music (scanned; in the flat list its files join the top level). An
  // existing row of that path is kept. nullptr when nothing was listed.
  TFileListNode* AddPathRow(const QString& Path, TFileListNode* Parent, int Position, bool* FolderAdded = nullptr);

signals:
  void FilesSelectionChange();
  // The choice (selection flags) changed by the model itself; the view copies it.
  void SelectionFlagsChanged();
  void SortChanged(int Column, bool Descending);
  // A load, re-read or regrouping ended: the view focuses, expands and fits.
  void FolderLoaded();

private:
  void Clear();
  void Reindex(TFileListNode* Node);
  template <typename Fn> void Relayout(Fn Change);
  void EmitSubtreeChanged(TFileListNode* Node);
  void ScanFolder(const QString& Folder, const QString& SubFolder, TFileListNode* Parent,
                  std::set<std::pair<quint64, quint64>>& Visited);
  TFileListNode* AddFolderRow(TFileListNode* Parent, const QString& Name, const QString& Full);
  // A file row found by the scan; Times (created, written) when the scan
  // asked for them, else they are asked when first wanted.
  void AddFileRow(TFileListNode* Parent, const QString& Folder, const QString& SubFolder, const QString& Name,
                  const std::pair<qint64, qint64>* Times);
  bool TagPass(TFileListNode* Root, bool& Stopped);
  void RemoveUnreadRows(TFileListNode* Root);
  // Reads the row's file into R (fresh); TakeTimes asks its dates too.
  void ReadRow(const TTreeData& Data, bool TakeTimes, TRowRead& R) const;
  TRowRead ReadRow(const TTreeData& Data) const;
  bool ProgressDue();
  void ApplyRead(TFileListNode* Node, TRowRead& Read);
  void SortChildren(TFileListNode* Node);
  bool IsVisibleRow(const TFileListNode* Node) const;
  void SetCheckDown(TFileListNode* Node, Qt::CheckState State);
  static Qt::CheckState FolderCheckFromChildren(const TFileListNode* Node);
  void UpdateParentChecks(TFileListNode* Node);
  void RecomputeFolderChecks(TFileListNode* Node);
  void GroupIntoFolders();
  void FlattenFolders();
  void SetSummary(TFileListNode* Folder);
  void FillFoldersInfoNoSignal();
  void Pump(bool EveryCall = false);
  int IconIndexForFile(const QString& FileName);
  void Notify();
  void ReportReadFailures();
  void RelayoutWith(const std::function<void()>& Change);
  void RemoveChild(TFileListNode* Parent, size_t Index);
  void InsertChild(TFileListNode* Parent, size_t Index, std::unique_ptr<TFileListNode> Row);
  QString SubFolderOf(const QString& Folder) const;

  std::unique_ptr<TFileListNode> FRoot;
  QString FInternalCurrentFolder;
  QString FMusicFilesExtensions;
  TPrevWorkMode FWorkMode = pwmNone;
  bool FSearchSubfolders = false;
  bool FFlatFilesList = false;
  bool FLoading = false;
  bool FUseCheckBoxes = false;
  bool FListIsFilteredFlag = false;
  bool FRandomSortOrder = false;
  int FSortColumn = 0;
  bool FSortDescending = false;
  int FSecondSortColumnNumber = 0;
  int FTotalFiles = -1;
  int FSelectedFilesCount = -1;
  TFileListProgress* FProgress = nullptr;
  qint64 FLastPump = 0;
  QElapsedTimer FProgressClock;
  quint32 FPumpCalls = 0;
  TExtensionSet FExtensions;
  TExtensionSet FId3v1Extensions;
  QList<QIcon> FIcons;
  QList<TReadFailure> FReadFailures;
  QHash<QString, int> FIconByExtension;
  QString FLastIconExtension; // upper case, with its dot; null before the first
  int FLastIconIndex = 0;
};
