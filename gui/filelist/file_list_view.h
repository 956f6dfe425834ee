#pragma once
// The main window's list of music files: a QTreeView over TMusicFilesModel,
// with the header's column menu, the stored header layout, the progress
// window of loads and the selection kept in step with the model's choice.

#include "core/filelist/file_list_model.h"
#include "core/filelist/file_list_paint.h"

#include <QHash>
#include <QPersistentModelIndex>
#include <QTreeView>

#include <functional>

class QHelpEvent;
class QMenu;
class QMimeData;
class TOrvOtionsRW;
enum class TTransferKind;
struct TTransferResult;

class TMusicFilesList : public QTreeView {
  Q_OBJECT
public:
  explicit TMusicFilesList(QWidget* Parent = nullptr);
  ~TMusicFilesList() override;

  TMusicFilesModel* Model() const { return FModel; }
  void SetHost(TFileListHost* Host) { FModel->Host = Host; }

  // Loading (the model does the work; these keep the view in step).
  QString CurrentFolder() const { return FModel->CurrentFolder(); }
  void SetCurrentFolder(const QString& Folder) { FModel->SetCurrentFolder(Folder); }
  void RefreshFilesList() { FModel->RefreshFilesList(); }
  void ReReadTagsFromFiles() { FModel->ReReadTagsFromFiles(); }
  void SetWorkMode(TPrevWorkMode Mode) { FModel->SetWorkMode(Mode); }
  TPrevWorkMode WorkMode() const { return FModel->WorkMode(); }
  void SetSearchSubfolders(bool Value) { FModel->SetSearchSubfolders(Value); }
  void SetFlatFilesList(bool Value) { FModel->SetFlatFilesList(Value); }
  void OpenFocusedFolder() { FModel->OpenFocusedFolder(FocusedNode()); }
  // How a chosen row is painted: the whole row, or only its name cell. Rows
  // are chosen whole either way.
  bool FullRowSelect() const { return FFullRowSelect; }
  void SetFullRowSelect(bool Value);
  // Dotted lines between the rows of the folder tree ("ShowFileListTreeLines").
  bool ShowTreeLines() const { return FShowTreeLines; }
  void SetShowTreeLines(bool Value);
  bool AutoFitColumnsAfterChangeFolder() const { return FAutoFitColumnsAfterChangeFolder; }
  void SetAutoFitColumnsAfterChangeFolder(bool Value);
  bool HideFilesExtension() const { return FModel->TextOptions.HideFilesExtension; }
  void SetHideFilesExtension(bool Value);
  bool CommentColumnAsImage() const { return FModel->TextOptions.CommentColumnAsImage; }
  void SetCommentColumnAsImage(bool Value);
  bool LyricsColumnAsImage() const { return FModel->TextOptions.LyricsColumnAsImage; }
  void SetLyricsColumnAsImage(bool Value);

  // Sorting and filtering.
  void FilterList(const QString& AMask, int AColumnNumber, bool LongFilesNamesFilter)
  {
    FModel->FilterList(AMask, AColumnNumber, LongFilesNamesFilter);
  }
  void ShowAllItems() { FModel->ShowAllItems(); }

  // The choice of rows.
  TFileListNode* FocusedNode() const;
  bool FocusedItemIsFile() const;
  TFileListNode* GetFirstSelected() const { return FModel->GetFirstSelected(); }
  TFileListNode* GetNextSelected(const TFileListNode* Node) const { return FModel->GetNextSelected(Node); }
  int SelectedFilesCount() { return FModel->SelectedFilesCount(); }
  int TotalFilesCount() const { return FModel->TotalFilesCount(); }
  TListFilesInfo SelectedFilesInfo() { return FModel->SelectedFilesInfo(); }
  void MySelectAll() { FModel->MySelectAll(); }
  void MySelectNone() { FModel->MySelectNone(); }
  void MyInvertSelection();
  void SetUseCheckBoxes(bool Value) { FModel->SetUseCheckBoxes(Value); }
  void SelectOnlyItemsInFocusedFolder() { FModel->SelectOnlyItemsInFocusedFolder(FocusedNode()); }
  void FillFoldersInfo() { FModel->FillFoldersInfo(); }
  void UpdateNodeDataAfterSavingTag(const TFileTagData& AFileTagData, TFileListNode* Node,
                                    const QByteArray* AImageStream)
  {
    FModel->UpdateNodeDataAfterSavingTag(AFileTagData, Node, AImageStream);
  }

  // Header layout, kept as text under "Config/FileListHeader" by the caller's
  // settings store: Read gives the stored text, Write stores a new one.
  void LoadHeaderSections(const std::function<QString()>& Read, const std::function<void(const QString&)>& Write);
  void SaveHeaderSections(const std::function<void(const QString&)>& Write) const;
  // The same through the program's settings store ("Config", "FileListHeader").
  void LoadHeaderSections(TOrvOtionsRW& Settings);
  void SaveHeaderSections(TOrvOtionsRW& Settings) const;
  THeaderLayout CurrentHeaderLayout() const;
  void ApplyHeaderLayout(const THeaderLayout& Layout);
  void SetHeaderColumnNames();
  QMenu* HeaderPopupMenu() const { return FHeaderPopupMenu; }
  // Shows or hides a column; a hidden column keeps the width it will show with.
  void SetColumnVisible(int Column, bool Visible);
  // Sets each column item's check mark from whether its column shows.
  void UpdateHeaderMenuChecks();

  // Colours and pictures (file_list_interaction.cpp).
  const TFileListColors& Colors() const { return FColors; }
  void SetColors(const TFileListColors& Colors);
  // The marker of MPEG and APE-family files without an ID3v1 tag.
  bool ShowOtherTagPresent() const { return FShowOtherTagPresent; }
  void SetShowOtherTagPresent(bool Value);
  // Horizontal and vertical grid lines.
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool Value);
  // The rating pointed at in the Rating cell Index, or -1 when the mouse is not over it.
  int PointedRating(const QModelIndex& Index) const;

  // The list's new-text event: renames the row's file or folder (column 0);
  // a failure is shown. True when renamed.
  bool FNewText(TFileListNode* Node, int Column, const QString& NewText);
  void MoveSelectedFilesUp();
  void MoveSelectedFilesDown();
  // Deletes the files and folders of the highlighted rows once the user
  // agreed: to the desktop's trash, or, Permanently, for good. Rows go only
  // for the files that are really gone.
  void DeleteSelectedFiles(bool Permanently);

  // Drag and drop. The data of a drag of the highlighted rows: their paths as
  // URLs and the mark that they come from this list.
  QMimeData* SelectedFilesMimeData() const;
  // Copies or moves Paths into Folder after the user agreed (Question), with
  // progress; a clash is asked about and never overwritten. Returns the
  // entries carried out (source, final target) and reports failures; the
  // whole outcome goes to Result when given.
  QList<QPair<QString, QString>> TransferWithProgress(const QStringList& Paths, const QString& Folder,
                                                      TTransferKind Kind, bool RenameOnClash,
                                                      TTransferResult* Result = nullptr);

signals:
  void HeaderMoreClick();
  // A key on the list that its own handling (Alt+Up, Alt+Down, Delete) did
  // not take; the main window opens the tag editor on Enter.
  void FilesListKeyDown(int Key, Qt::KeyboardModifiers Modifiers);
  // A folder row was renamed in place: its old and new full path.
  void FolderRenamed(const QString& OldPath, const QString& NewPath);
  // The main window reloads its folder cover (a drop may have brought one).
  void NeedToReloadFolderCoverArt();

protected:
  void drawBranches(QPainter* Painter, const QRect& Rect, const QModelIndex& Index) const override;
  void keyPressEvent(QKeyEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  bool viewportEvent(QEvent* Event) override;
  void startDrag(Qt::DropActions SupportedActions) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dragMoveEvent(QDragMoveEvent* Event) override;
  void dragLeaveEvent(QDragLeaveEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;

private:
  void CopyChoiceToView();
  void ViewSelectionChanged();
  void AfterLoad();
  void ShowHeaderMenu(const QPoint& Pos);
  void FitColumns();
  // The lyrics column: narrow and fixed for its picture, its own width for text.
  void ApplyLyricsColumnWidth();

  enum class TDropPlace { On, Above, Below, Nowhere };
  struct TDropTarget {
    TFileListNode* Row = nullptr;
    TDropPlace Place = TDropPlace::Nowhere;
  };
  TDropTarget DropTargetAt(const QPoint& Pos) const;
  bool IsOwnDrag(const QMimeData* Data) const;
  Qt::DropAction DropEffect(const QMimeData* Data, const TDropTarget& Target, Qt::KeyboardModifiers Keys) const;
  // Carries out a drop once the user agreed; returns what was done, for the
  // drag's source (nothing when declined, refused or failed).
  Qt::DropAction DropFiles(const QMimeData* Data, const TDropTarget& Target, Qt::DropAction Effect);
  void AddRowsAfterDrop(const QList<QPair<QString, QString>>& Done, const TDropTarget& Target, bool FromOutside);
  void ClearPointedRating();
  // The covers the main window shows follow the focused row.
  void FocusedRowChanged(const QModelIndex& New, const QModelIndex& Old);
  void SetRating(TFileListNode* Node, int Rating);
  bool ShowCellToolTip(QHelpEvent* Event);

  TMusicFilesModel* FModel;
  TFileListColors FColors;
  bool FShowOtherTagPresent = false;
  bool FShowLines = false;
  QPersistentModelIndex FCurrentRatingPaintNode;
  int FCurrentPaintRating = 0;
  QMenu* FHeaderPopupMenu;
  bool FSyncingSelection = false;
  bool FAutoFitColumnsAfterChangeFolder = false;
  bool FFullRowSelect = false;
  bool FShowTreeLines = false;
  QHash<int, int> FHiddenWidths;
  int FLyricsColumnWidth = 150;
};
