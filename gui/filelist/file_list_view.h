#pragma once
// The main window's list of music files: a QTreeView over TMusicFilesModel,
// with the header's column menu, the stored header layout, the progress
// window of loads and the selection kept in step with the model's choice.

#include "core/filelist/file_list_model.h"

#include <QHash>
#include <QTreeView>

#include <functional>

class QMenu;
class TOrvOtionsRW;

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

signals:
  void HeaderMoreClick();

protected:
  void drawBranches(QPainter* Painter, const QRect& Rect, const QModelIndex& Index) const override;

private:
  void CopyChoiceToView();
  void ViewSelectionChanged();
  void AfterLoad();
  void ShowHeaderMenu(const QPoint& Pos);
  void FitColumns();
  // The lyrics column: narrow and fixed for its picture, its own width for text.
  void ApplyLyricsColumnWidth();

  TMusicFilesModel* FModel;
  QMenu* FHeaderPopupMenu;
  bool FSyncingSelection = false;
  bool FAutoFitColumnsAfterChangeFolder = false;
  bool FFullRowSelect = false;
  bool FShowTreeLines = false;
  QHash<int, int> FHiddenWidths;
  int FLyricsColumnWidth = 150;
};
