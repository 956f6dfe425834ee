#pragma once
// The main window: the file list in the centre; the folder panel, the tools
// bar with its three tabs and the two cover panels as dock widgets; menus and
// the status bar. It holds the program's option fields (Options) and is the
// one place that loads them at creation and stores them at destruction.

#include "core/settings/main_options.h"
#include "core/filelist/file_list_model.h"
#include "gui/common/message_box.h"
#include "gui/common/tag_error_box.h"

#include <QMainWindow>
#include <QRect>
#include <QStringList>

#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QDockWidget;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QTabWidget;
class QToolBar;
class QTreeView;
class TFileNotification;
class TMainTagCommands;
class TMainRenameCommands;
class TFileListNode;
class TMusicFilesList;
class TOrvlCheckRadioGroup;
class TTaskbarListProgress;
class TFolderNavigator;
class THelpCommands;
class TViewCommands;
class TPlayerCommands;
class TToolCommands;
class TCoverCommands;

// What the settings table needs of the program: portable or not, its
// executable, the keyring, the genre names.
TMainFormSettingsEnv MainSettingsEnv();

class TFormMain : public QMainWindow, public TFileListHost {
  Q_OBJECT
public:
  explicit TFormMain(QWidget* Parent = nullptr); // FormCreate
  ~TFormMain() override;                         // FormDestroy

  // The option fields, loaded at creation and stored at destruction.
  TMainFormOptions Options;
  QStringList& FHistoryList = Options.HistoryList;
  QStringList& FFavoritesList = Options.FavoritesList;
  QStringList UndoStringList;
  TWriteTagsOptions& WriteOptions() { return Options.WriteOptions; }
  // The program's tag operations (the write options in force and the error
  // box with Retry), handed to every engine that reads or writes tags.
  TTagging& Tagging();

  // The after-show step: view mode, start folder.
  void AfterShowMainForm(const QStringList& Arguments);
  // On the first start (no stored layout), once the window shows: the tools
  // bar's tabs get the width they need before the cover panels get more.
  void GiveTheTabsTheirRoom();

  // ---- shared operations ----
  void SetMainWindowCaption(const QString& Path) override;
  void MainFormBusyYes() override;
  void MainFormBusyNo() override;
  void AddFolderToHistory(const QString& Folder) override;
  void ClearUndoList() override { UndoStringList.clear(); }
  void SetStatusText(const QString& Text) override;
  void FolderTreeBrowseTo(const QString& Folder) override;
  void SetFolderWatchActive(bool Active) override;
  void LongFilesNamesInFilesList() override;
  void ShowErrorMessage(const QString& Text) override;
  void SetTaskBarButtonProgressState(TFileListProgressState State) override;
  void SetTaskBarButtonProgressMax(quint64 Max) override;
  void SetTaskBarButtonProgressPosition(quint64 Position) override;
  // The cover panels (cover_commands.cpp).
  void ReLoadFolderCoverArt() override;
  void ReLoadFileCoverArt() override;
  TCoverCommands* CoverCommands() const { return FCoverCommands; }

  // The frame of commands over many files (UnitFormMainTagPanel.cpp).
  int ShowMessageWithCheckBox(bool& ACheckStatusInverted, const QString& ACaption, const QString& AMessageText,
                              const QString& ACheckBoxCaption, int AHelpContext, TMsgDlgButtons Buttons);
  bool DoProcessAllFiles();
  TMainTagCommands* TagCommands() const { return FTagCommands; }

  QString GetRenameKHzFromHz(int Hz) const;
  // The new full path of a file row by a mask and the rename tab's choices (rename_commands.cpp).
  QString GetNewFilenameForNode(const TFileListNode* ANode, int Nr, const QString& AMask) const;
  TMainRenameCommands* RenameCommands() const { return FRenameCommands; }
  QString FGetNewFileNameWithNumbers(const QString& AFileName, const QString& ACurrentFileName) const;
  bool CreateFoldersIfNeeded(const QString& NewFileName);
  void FUpdateHistoryAndFavoritesAfterFolderRename(const QString& AOldName, const QString& ANewName);
  void UpdateStatusBarTotals();
  void StatusBarResize();
  QString CurrentApplicationFontName() const { return Options.CurrentApplicationFontName; }
  void SetCurrentApplicationFontName(const QString& Name);
  void ApplyFontAndCaptions();
  void RefreshCaseRadioGroupItems(TOrvlCheckRadioGroup* Group);
  int GetToolsBarWidth() const;
  // "More..." of the column menu: the dialog of every file-list column.
  void FileListHeaderMoreClick();
  // Enter in a number box of a small dialog closes the dialog with Yes.
  static void SpinEditEnterKeyPress(QWidget* Sender, int Key);
  void actHelp_AboutExecute();

  // The shared window helpers of the dialogs.
  static void ColorAndDisableEditBox(QLineEdit* Edit, bool Enabled);
  static void ColorAndDisableComboBox(QComboBox* Combo, bool Enabled);
  static void ColorAndDisableMemo(QWidget* Memo, bool Enabled);
  // An address box: its trailing action (open) is usable only for web addresses.
  static void ColorAndDisableButtonedEdit(QLineEdit* Edit, QAction* RightButton, bool Enabled);

  // ---- controls and shared objects ----
  TMusicFilesList* MusicFilesList = nullptr;
  QDockWidget* DockablePanelFolders = nullptr;
  QDockWidget* DockablePanelToolsBar = nullptr;
  QDockWidget* DockablePanelFolderCover = nullptr;
  QDockWidget* DockablePanelFileCover = nullptr;
  QTreeView* ExplorerTree = nullptr;
  QComboBox* ExplorerComboBox = nullptr;
  QTabWidget* PageControl = nullptr;
  TOrvlCheckRadioGroup* RadioGroupRenameFilesCase = nullptr;
  TOrvlCheckRadioGroup* RadioGroupTagEditorCase = nullptr;
  TOrvlCheckRadioGroup* RadioGroupFileToTagCase = nullptr;
  QComboBox* ComboBoxRenameFileNameMask = nullptr;
  QLineEdit* EditRenameResultPreview = nullptr;
  QCheckBox* CheckBoxReplaceSpaces = nullptr;
  QComboBox* ComboBoxFileToTagFileNameMask = nullptr;
  QLineEdit* EditFileToTagResultPreview = nullptr;
  QCheckBox* CheckBoxReplaceUnderscores = nullptr;
  QLineEdit* EditComment = nullptr;
  QComboBox* ComboBoxGenre = nullptr;
  QComboBox* ComboBoxFilterBy = nullptr;
  QLabel* ImageFolderCover = nullptr;
  QLabel* ImageFileCover = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QLabel* ImageGrinLed = nullptr;
  QLabel* ImageRedLed = nullptr;
  std::array<QLabel*, 7> StatusPanels{};
  QWidget* FStatusStrip = nullptr; // holds the seven panels
  QMenu* LanguageMenuItem = nullptr;
  QMenu* tbxSubmenuSecondSort = nullptr;
  QAction* actFile_Close = nullptr;
  QAction* actHelp_About = nullptr;
  QMenu* HelpMenu = nullptr;
  QMenu* tbxSubmenuToolbars = nullptr;
  QToolBar* ToolbarMain = nullptr; // "Main Toolbar"
  QToolBar* ToolbarHelp = nullptr; // "Help"
  QRect FFormRect;
  bool FProgramStartupFlag = true;
  bool FDesignedDockSizes = false; // no stored layout: the docks have their designed sizes
  bool FFilesChangedFlagWhenProgramIsInactive = false;
  TFileNotification* FFileNotification = nullptr;
  TTaskbarListProgress* FTaskbarListProgress = nullptr;
  // Folder tree, address box, history, favourites (UnitFormMainNavigation.cpp).
  TFolderNavigator* FNavigator = nullptr;
  // View, Edit and filter commands (UnitFormMainNavigation.cpp).
  TViewCommands* FViewCommands = nullptr;
  // The Help menu and the update check.
  THelpCommands* FHelpCommands = nullptr;

protected:
  void moveEvent(QMoveEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

private:
  friend class TOptionsCommands; // takes and puts back the options around its dialog
  TMessageBoxTagErrorReporter FTagErrorBox;
  void CreateControls();
  void CreateMenus();
  void CreateNavigationAndViewCommands(); // UnitFormMainNavigation.cpp
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void ApplyOptions();
  void CollectOptions();
  void PlaceWindow();
  void FillFilterByCombo();
  void FillSecondSortMenu();
  void FillLanguageMenu();
  void LanguageMenuItemClick(int LocaleNumber);
  void ExplorerTreeActivated(const QString& Path);
  void ApplicationActivated(bool Active);
  void CreateMainAndHelpToolbars(); // after the navigation, before the stored layout
  void AssignCommandIcons();
  void CheckStatusHint();
  QString FStatusHint;
  void FolderChangedWhileInactive();
  // The tag panel, the save/remove/paste commands and the start (UnitFormMainTagPanel.cpp).
  void CreateTagPanel();
  QString StartFolder(const QStringList& Arguments);
  void InstallMainFormKeys();
  TMainTagCommands* FTagCommands = nullptr;
  void CreateRenamePages();
  TMainRenameCommands* FRenameCommands = nullptr;
  // Playlists and the music player (player_commands.cpp).
  void CreatePlayerCommands();
  TPlayerCommands* FPlayerCommands = nullptr;
  // The batch tag tools (tool_commands.cpp).
  void CreateToolCommands();
  TToolCommands* FToolCommands = nullptr;
  // The cover panels and cover commands (cover_commands.cpp).
  void CreateCoverCommands();
  TCoverCommands* FCoverCommands = nullptr;

  QFileSystemModel* FFolderModel = nullptr;
  QWidget* FPanelMusicFilesList = nullptr;
};

// The one main window; nullptr before it is made and after it is gone.
extern TFormMain* FormMain;
