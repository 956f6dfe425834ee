/*
 * Drives folder navigation for the main window: the folder actions, the History and Favorites
 * menus, the Folders panel with its tree, and the Address toolbar. Every request to open a folder
 * passes through LoadFolder, which cleans the path and hands it to the file list unless a load is
 * running or the folder is already listed. The history and favourites lists are shared through
 * pointers, and this object reads and rewrites them in place. Dialogs and error messages go
 * through the replaceable BrowseForFolder, ShowError and EditFavorites functions.
 */
#include "gui/navigation/folder_navigator.h"

#include "gui/widgets/address_bar.h"
#include "gui/widgets/folder_tree.h"
#include "gui/navigation/favorites_editor.h"
#include "core/util/main_helpers.h"
#include "gui/navigation/folder_menus.h"
#include "core/navigation/folder_rules.h"
#include "gui/filelist/file_list_view.h"
#include "gui/common/message_box.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QAction* MakeAction(QObject* Owner, const char* Name, const QString& Caption, const QKeySequence& Key = {})
{
  auto* a = new QAction(Caption, Owner);
  a->setObjectName(QLatin1String(Name));
  if (!Key.isEmpty())
    a->setShortcut(Key);
  QString hint = Caption;
  hint.remove(QLatin1Char('&'));
  a->setStatusTip(hint);
  return a;
}

QToolButton* MenuButton(QMenu* Menu, QWidget* Parent)
{
  auto* b = new QToolButton(Parent);
  b->setText(Menu->title());
  b->setMenu(Menu);
  b->setPopupMode(QToolButton::InstantPopup);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return b;
}

} // namespace

TFolderNavigator::TFolderNavigator(QMainWindow* Window, QDockWidget* FoldersPanel, TMusicFilesList* List,
                                   QStringList* History, QStringList* Favorites)
    : QObject(Window), DockablePanelFolders(FoldersPanel), FWindow(Window), FList(List), FHistory(History),
      FFavorites(Favorites)
{
  // Home is the floor for finding an existing folder after a refresh and a reference point when
  // resolving a typed address.
  Home = QDir::homePath();
  BrowseForFolder = [this](const QString& Start) {
    return QFileDialog::getExistingDirectory(FWindow, tr("Select a folder:"), Start, QFileDialog::ShowDirsOnly);
  };
  ShowError = [](const QString& Message) { OrvlMessageDlg(Message, mtError, mbOK); };
  // Works on the caller's list. It returns false on Cancel, which leaves that list untouched, and
  // on OK it replaces the list with the dialog's result.
  EditFavorites = [this](QStringList& Favorites) {
    TFormFavoritesEditor editor(Favorites, FWindow);
    if (editor.exec() != QDialog::Accepted)
      return false;
    Favorites = editor.Favorites();
    return true;
  };

  // ---- actions ----
  actFolder_Open = MakeAction(this, "actFolder_Open", tr("Open"), QKeySequence(Qt::CTRL | Qt::Key_O));
  actFolder_Up = MakeAction(this, "actFolder_Up", tr("Up"));
  actView_RefreshFolders =
      MakeAction(this, "actView_RefreshFolders", tr("Refresh"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R));
  actNewFolder_MakeNewFolder = MakeAction(this, "actNewFolder_MakeNewFolder", tr("Create New Folder"));
  actNewFolder_MakeNewSubFolder = MakeAction(this, "actNewFolder_MakeNewSubFolder", tr("Create New Subfolder"));
  actFolderPopUp_OpenThisFolder = MakeAction(this, "actFolderPopUp_OpenThisFolder", tr("Open This Folder"),
                                             QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F));
  actAddToFavorites = MakeAction(this, "actAddToFavorites", tr("Add to Favorites"));
  actRemoveFromFavorites = MakeAction(this, "actRemoveFromFavorites", tr("Remove from Favorites"));
  actEditFavorites = MakeAction(this, "actEditFavorites", tr("Edit..."));
  // The panel's own toggle: ticked while it shows, and the panel's close
  // button unticks it.
  actView_Folders = DockablePanelFolders->toggleViewAction();
  actView_Folders->setObjectName(QStringLiteral("actView_Folders"));
  actView_Folders->setText(tr("Folders"));
  actView_Folders->setStatusTip(tr("Folders"));
  actView_Folders->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F8));

  connect(actFolder_Open, &QAction::triggered, this, &TFolderNavigator::OpenExecute);
  connect(actFolder_Up, &QAction::triggered, this, &TFolderNavigator::UpExecute);
  connect(actView_RefreshFolders, &QAction::triggered, this, &TFolderNavigator::RefreshFoldersExecute);
  connect(actNewFolder_MakeNewFolder, &QAction::triggered, this, [this] { MakeNewFolder(false); });
  connect(actNewFolder_MakeNewSubFolder, &QAction::triggered, this, [this] { MakeNewFolder(true); });
  // After the list opens its focused folder, the tree and the address box are moved to the folder
  // the list now shows.
  connect(actFolderPopUp_OpenThisFolder, &QAction::triggered, this, [this] {
    FList->OpenFocusedFolder();
    FolderTreeBrowseTo(FList->CurrentFolder());
  });
  connect(actAddToFavorites, &QAction::triggered, this,
          [this] { AddToFavorites(*FFavorites, FList->CurrentFolder()); });
  connect(actRemoveFromFavorites, &QAction::triggered, this,
          [this] { RemoveFromFavorites(*FFavorites, FList->CurrentFolder()); });
  connect(actEditFavorites, &QAction::triggered, this, &TFolderNavigator::EditFavoritesExecute);
  for (QAction* a : {actFolder_Open, actFolder_Up, actView_RefreshFolders, actView_Folders,
                     actNewFolder_MakeNewFolder, actNewFolder_MakeNewSubFolder, actFolderPopUp_OpenThisFolder})
    FWindow->addAction(a); // shortcuts work wherever the actions are shown

  HistoryMenu = new QMenu(tr("History"), FWindow);
  HistoryMenu->setObjectName(QStringLiteral("tbxSubmenuHistory"));
  FavoritesMenu = new QMenu(tr("Favorites"), FWindow);
  FavoritesMenu->setObjectName(QStringLiteral("tbxSubmenuFavorites"));
  connect(HistoryMenu, &QMenu::aboutToShow, this, &TFolderNavigator::FillHistoryMenu);
  connect(FavoritesMenu, &QMenu::aboutToShow, this, &TFolderNavigator::FillFavoritesMenu);

  // ---- the Folders panel: its small toolbar above the tree ----
  auto* panel = new QWidget(DockablePanelFolders);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QToolBar(panel);
  bar->setObjectName(QStringLiteral("ToolbarFoldersPanel"));
  bar->setWindowTitle(tr("Folders"));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->addWidget(MenuButton(HistoryMenu, bar))->setObjectName(QStringLiteral("tbxItemHistory"));
  bar->addWidget(MenuButton(FavoritesMenu, bar))->setObjectName(QStringLiteral("tbxItemFavorites"));
  bar->addSeparator();
  bar->addAction(actView_RefreshFolders);
  ExplorerTree = new TFolderTree(panel);
  ExplorerTree->setObjectName(QStringLiteral("ExplorerTree"));
  // Right-clicking the tree shows its own actions as the context menu, in the order they are
  // added: the two create commands, a separator, then Refresh.
  ExplorerTree->setContextMenuPolicy(Qt::ActionsContextMenu);
  ExplorerTree->addAction(actNewFolder_MakeNewFolder);
  ExplorerTree->addAction(actNewFolder_MakeNewSubFolder);
  auto* separator = new QAction(ExplorerTree);
  separator->setSeparator(true);
  ExplorerTree->addAction(separator);
  ExplorerTree->addAction(actView_RefreshFolders);
  layout->addWidget(bar);
  layout->addWidget(ExplorerTree, 1);
  // Any widget the dock already held is replaced and deleted later, not at once.
  if (QWidget* old = DockablePanelFolders->widget())
    old->deleteLater();
  DockablePanelFolders->setWidget(panel);
  // The splitter never makes the panel narrower than its minimum size + 1.
  DockablePanelFolders->setMinimumWidth(101);
  // Queued: the load (with its modal progress window) runs after the tree has
  // finished handling the click or key that chose the folder.
  connect(ExplorerTree, &TFolderTree::FolderSelected, this, &TFolderNavigator::LoadFolder, Qt::QueuedConnection);
  // A rename in the tree updates the history and favourites entries and reloads the list when the
  // listed folder was affected.
  connect(ExplorerTree, &TFolderTree::FolderRenamed, this, &TFolderNavigator::TreeFolderRenamed);
  connect(ExplorerTree->FolderModel(), &TFolderTreeModel::FolderRenameFailed, this,
          [this](const QString& OldPath, const QString& Reason) {
            ShowError(tr("Can't rename file or folder %1. Error message: %2").arg(OldPath, Reason));
          });

  // ---- the "Address" toolbar ----
  ToolbarAddress = new QToolBar(tr("Address"), FWindow);
  ToolbarAddress->setObjectName(QStringLiteral("ToolbarAddress"));
  ToolbarAddress->addAction(actFolder_Open);
  ToolbarAddress->addAction(actFolder_Up);
  ExplorerComboBox = new TAddressComboBox(ToolbarAddress);
  ExplorerComboBox->setObjectName(QStringLiteral("ExplorerComboBox"));
  // It shares its row with the filter: it asks for a moderate width and
  // takes whatever the row has left.
  ExplorerComboBox->setMinimumContentsLength(20);
  ToolbarAddress->addWidget(ExplorerComboBox)->setText(tr("Folder address")); // its name in the customizer
  FWindow->addToolBar(Qt::TopToolBarArea, ToolbarAddress);
  connect(ExplorerComboBox, &TAddressComboBox::PathEntered, this, &TFolderNavigator::AddressEntered);

  UpdateActions();
}

void TFolderNavigator::FolderTreeBrowseTo(const QString& Folder)
{
  // The tree, the address box's drop-down (refilled from history) and its text are all set to the
  // same cleaned path.
  const QString folder = CleanFolderPath(Folder);
  ExplorerTree->BrowseTo(folder);
  ExplorerComboBox->SetFolders(*FHistory);
  ExplorerComboBox->SetPath(folder);
}

void TFolderNavigator::LoadFolder(const QString& Folder)
{
  const QString folder = CleanFolderPath(Folder);
  // A path that cleans to empty is ignored.
  if (folder.isEmpty())
    return;
  // While a load is still running, or when the folder is already listed, the list is left alone
  // and only the tree and box are resynced to it.
  if (FList->Model()->IsLoading() || folder == FList->CurrentFolder()) {
    // Nothing new is loaded: the tree and the box show the list's folder again.
    FolderTreeBrowseTo(FList->CurrentFolder());
    return;
  }
  FList->SetCurrentFolder(folder);
}

void TFolderNavigator::UpdateActions()
{
  const QString current = FList->CurrentFolder();
  actFolder_Up->setEnabled(CanGoUpFrom(current));
  // Create New Folder makes a sibling of the tree's selected node, so that node needs a folder
  // above it. Create New Subfolder only needs a selected node.
  actNewFolder_MakeNewFolder->setEnabled(CanGoUpFrom(ExplorerTree->SelectedPath()));
  actNewFolder_MakeNewSubFolder->setEnabled(!ExplorerTree->SelectedPath().isEmpty());
  // Refreshing is enabled only while the Folders panel is shown.
  actView_RefreshFolders->setEnabled(!DockablePanelFolders->isHidden());
  actFolderPopUp_OpenThisFolder->setEnabled(FList->FocusedNode() && !FList->FocusedItemIsFile());
  actAddToFavorites->setEnabled(!current.isEmpty());
  actRemoveFromFavorites->setEnabled(FavoritesContain(*FFavorites, current));
  actEditFavorites->setEnabled(!FFavorites->isEmpty());
  HistoryMenu->menuAction()->setEnabled(!FHistory->isEmpty());
}

void TFolderNavigator::OpenExecute()
{
  // An empty result, as when the dialog is cancelled or no browse function is set, loads nothing.
  const QString chosen = BrowseForFolder ? BrowseForFolder(FList->CurrentFolder()) : QString();
  if (!chosen.isEmpty())
    LoadFolder(chosen);
}

void TFolderNavigator::UpExecute()
{
  const QString up = ParentFolder(FList->CurrentFolder());
  // Nothing happens when no parent path is found or the parent folder no longer exists.
  if (!up.isEmpty() && FolderExists(up))
    LoadFolder(up);
}

void TFolderNavigator::RefreshFoldersExecute()
{
  const QString current = FList->CurrentFolder();
  // After the tree is rebuilt, the listed folder is selected in it again so that the tree and the
  // list still agree.
  ExplorerTree->RefreshTree();
  if (!current.isEmpty()) {
    if (FolderExists(current)) {
      ExplorerTree->BrowseTo(current);
    } else {
      // The listed folder went away: the nearest folder above it that is
      // still there, never above the home folder or the root.
      LoadFolder(NearestExistingFolder(current, Home));
    }
  }
  ExplorerTree->ScrollSelectedIntoView();
}

void TFolderNavigator::MakeNewFolder(bool Subfolder)
{
  const QString node = ExplorerTree->SelectedPath();
  // Creation needs an absolute path selected in the tree. Any other selection returns without
  // doing anything.
  if (node.isEmpty() || !QDir::isAbsolutePath(node))
    return;
  const QString parent = Subfolder ? node : ParentFolder(node);
  if (parent.isEmpty())
    return;
  // The new folder's name comes from NewFolderName for the chosen parent, with "New Folder" as its
  // base.
  const QString name = NewFolderName(parent, tr("New Folder"));
  const QString path = QDir(parent).filePath(name);
  if (!QDir().mkdir(path))
    return; // a folder that cannot be made is simply not there
  // A new subfolder is shown by refreshing and expanding its parent node, while a new sibling
  // folder is opened in the list straight away.
  if (Subfolder) {
    ExplorerTree->RefreshAndExpand(node);
  } else {
    LoadFolder(path);
  }
}

void TFolderNavigator::AddressEntered(const QString& Text)
{
  // Resolves the typed text against the current folder and Home. An empty result restores the box
  // to the listed folder without any message.
  const QString folder = ResolveTypedFolder(Text, FList->CurrentFolder(), Home);
  if (folder.isEmpty()) {
    ExplorerComboBox->SetPath(FList->CurrentFolder());
    return;
  }
  if (FolderExists(folder)) {
    LoadFolder(folder);
    return;
  }
  // The message quotes the typed text with its leading whitespace stripped. The box then goes back
  // to the listed folder.
  QString typed = Text;
  while (!typed.isEmpty() && typed.front().isSpace())
    typed.remove(0, 1);
  ShowError(QStringLiteral("\"%1\"").arg(typed) + tr(" can not be found. Please check the spelling and try again."));
  ExplorerComboBox->SetPath(FList->CurrentFolder());
}

void TFolderNavigator::OpenListEntry(const QStringList& List, int Index)
{
  // An index outside the list, possible if the list changed while the menu was open, is ignored.
  if (Index < 0 || Index >= List.size())
    return;
  const QString entry = List.at(Index);
  // When both the list and the tree are already at the entry, nothing is reloaded. A missing
  // folder gives an error instead of a failed load.
  if (entry == FList->CurrentFolder() && entry == ExplorerTree->SelectedPath())
    return;
  if (!FolderExists(entry)) {
    ShowError(tr("Folder \"%1\" not found").arg(entry));
    return;
  }
  LoadFolder(entry);
}

void TFolderNavigator::HistoryItemClick(int Index)
{
  OpenListEntry(*FHistory, Index);
}

void TFolderNavigator::FavoritesItemClick(int Index)
{
  OpenListEntry(*FFavorites, Index);
}

void TFolderNavigator::FillHistoryMenu()
{
  ::FillHistoryMenu(HistoryMenu, *FHistory, [this](int Index) { HistoryItemClick(Index); });
}

void TFolderNavigator::FillFavoritesMenu()
{
  // Refreshes the action states first, so Add, Remove and Edit in the rebuilt menu match the
  // current folder.
  UpdateActions();
  ::FillFavoritesMenu(FavoritesMenu, *FFavorites, FList->CurrentFolder(), actAddToFavorites,
                      actRemoveFromFavorites, actEditFavorites, [this](int Index) { FavoritesItemClick(Index); });
}

void TFolderNavigator::EditFavoritesExecute()
{
  // The dialog edits a copy of the list, and the shared list is replaced only when EditFavorites
  // reports that the user accepted.
  QStringList edited = *FFavorites;
  if (EditFavorites && EditFavorites(edited))
    *FFavorites = edited;
}

void TFolderNavigator::TreeFolderRenamed(const QString& OldPath, const QString& NewPath)
{
  UpdateListAfterFolderRename(*FHistory, OldPath, NewPath);
  UpdateListAfterFolderRename(*FFavorites, OldPath, NewPath);
  const QString current = FList->CurrentFolder();
  // The added "/" keeps a sibling with a longer name from matching. For example, renaming /music/a
  // to /music/x while /music/a/b is listed loads /music/x/b, but a listed folder /music/ab is left
  // alone.
  if (current == OldPath || current.startsWith(OldPath + QLatin1Char('/'))) {
    // The listed folder (or one above it) got its new name: list it there.
    LoadFolder(NewPath + current.mid(OldPath.size()));
  } else {
    ExplorerComboBox->SetPath(current);
  }
}
