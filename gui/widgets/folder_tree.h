#pragma once
// The folder tree of the "Folders:" panel: the folders of the file system
// (no files), from the root down. It reports only what the user does (a node
// chosen, a folder renamed in place); browsing to a folder from the program
// is silent, so tree, address bar and file list can follow each other
// without echoes.

#include <QFileSystemModel>
#include <QTreeView>

class TFolderTreeModel : public QFileSystemModel {
  Q_OBJECT
public:
  explicit TFolderTreeModel(QObject* Parent = nullptr);
  // A rename in place never replaces another entry and takes no name that
  // would leave the folder ("/", ".", "..").
  bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;

signals:
  void FolderRenamed(const QString& OldPath, const QString& NewPath);
  void FolderRenameFailed(const QString& OldPath, const QString& Reason);
};

class TFolderTree : public QTreeView {
  Q_OBJECT
public:
  explicit TFolderTree(QWidget* Parent = nullptr);

  TFolderTreeModel* FolderModel() const { return FModel; }
  // The path of the focused node; empty when there is none.
  QString SelectedPath() const;
  // Focuses Folder, opening its ancestors, and scrolls it into view. Nothing
  // is reported. False (and no node focused) when Folder is not shown.
  bool BrowseTo(const QString& Folder);
  // Reads the whole tree again and focuses Folder when given.
  void RefreshTree(const QString& Folder = QString());
  // Makes the content of Folder's node current and opens the node.
  void RefreshAndExpand(const QString& Folder);
  void ScrollSelectedIntoView();
  // Dotted lines between the folders.
  bool ShowTreeLines() const { return FShowTreeLines; }
  void SetShowTreeLines(bool Value);

signals:
  // The user focused another folder (click, keys, search).
  void FolderSelected(const QString& Path);
  void FolderRenamed(const QString& OldPath, const QString& NewPath);

protected:
  void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void drawBranches(QPainter* Painter, const QRect& Rect, const QModelIndex& Index) const override;

private:
  void SetUpModel();
  // Scrolls the folder last browsed to into view while it is still the
  // focused node and the user has not taken over.
  void ScrollToPendingFolder();

  TFolderTreeModel* FModel = nullptr;
  bool FShowTreeLines = false;
  // Set while the user's own mouse or key input is handled: only then does a
  // new focused node count as the user's choice (not when the model moves the
  // focus because a folder vanished, nor when the program browses).
  int FUserInput = 0;
  // The folder last browsed to: its ancestors' children arrive later from the
  // model's reader thread, which moves the row; it is scrolled into view again
  // until the user takes over (clicks, keys, scrolling).
  QString FScrollPending;
};
