#pragma once
// Moving between folders in the main window: the folder tree of the
// "Folders:" panel, the address box, Open, Up, Refresh, New Folder, the
// History and Favorites menus and the favourites' add, remove and edit.
//
// Every way of choosing a folder ends in one place, LoadFolder, which hands
// the folder to the file list. The list, once it starts loading, calls back
// the main window's FolderTreeBrowseTo, which comes here: the tree and the
// address box then follow the list without reporting anything, so no change
// bounces back.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QDockWidget;
class QMainWindow;
class QMenu;
class QToolBar;
class QToolButton;
class TAddressComboBox;
class TFolderTree;
class TMusicFilesList;

class TFolderNavigator : public QObject {
  Q_OBJECT
public:
  // Fills FoldersPanel with the tree; the address box goes on a toolbar of
  // its own. History and Favorites are the main window's lists.
  TFolderNavigator(QMainWindow* Window, QDockWidget* FoldersPanel, TMusicFilesList* List, QStringList* History,
                   QStringList* Favorites);

  TFolderTree* ExplorerTree = nullptr;
  TAddressComboBox* ExplorerComboBox = nullptr;
  QDockWidget* DockablePanelFolders = nullptr;
  QToolBar* ToolbarAddress = nullptr;
  QMenu* HistoryMenu = nullptr;   // "History", filled when it opens
  QMenu* FavoritesMenu = nullptr; // "Favorites", filled when it opens

  QAction* actFolder_Open = nullptr;
  QAction* actFolder_Up = nullptr;
  QAction* actView_RefreshFolders = nullptr;
  QAction* actView_Folders = nullptr;
  QAction* actNewFolder_MakeNewFolder = nullptr;
  QAction* actNewFolder_MakeNewSubFolder = nullptr;
  QAction* actFolderPopUp_OpenThisFolder = nullptr;
  QAction* actAddToFavorites = nullptr;
  QAction* actRemoveFromFavorites = nullptr;
  QAction* actEditFavorites = nullptr;

  // The list started loading Folder: tree and address box follow, silently.
  void FolderTreeBrowseTo(const QString& Folder);
  // Hands Folder to the file list unless it shows it already.
  void LoadFolder(const QString& Folder);
  // Enabled and ticked states of the actions above.
  void UpdateActions();

  // The handlers, public so that tests can drive them.
  void OpenExecute();
  void UpExecute();
  void RefreshFoldersExecute();
  void MakeNewFolder(bool Subfolder);
  void AddressEntered(const QString& Text);
  void HistoryItemClick(int Index);
  void FavoritesItemClick(int Index);
  void FillHistoryMenu();
  void FillFavoritesMenu();
  void EditFavoritesExecute();
  void TreeFolderRenamed(const QString& OldPath, const QString& NewPath);

  // Seams for tests; each has a working default.
  std::function<QString(const QString& Start)> BrowseForFolder; // empty: cancelled
  std::function<void(const QString& Message)> ShowError;
  // Shows the favourites editor; returns whether it ended with OK.
  std::function<bool(QStringList& Favorites)> EditFavorites;
  QString Home; // the user's home folder; Refresh never walks above it

private:
  void OpenListEntry(const QStringList& List, int Index);

  QMainWindow* FWindow;
  TMusicFilesList* FList;
  QStringList* FHistory;
  QStringList* FFavorites;
};
