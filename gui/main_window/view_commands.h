#pragma once
// The View and Edit commands and the "Mode" and "Filters" toolbars of the main
// window. Each command switches a property of the file list or of the window;
// UpdateActions sets the enabled and ticked states from them (run by the
// window's action-update pass, when a menu opens and after each command).

#include <QObject>
#include <QString>

class QAction;
class QActionGroup;
class QComboBox;
class QLineEdit;
class QMainWindow;
class QMenu;
class QToolBar;
class TMusicFilesList;

class TViewCommands : public QObject {
  Q_OBJECT
public:
  // ToolsBar is the window's tools bar (shown or hidden by F8); FilterBy the
  // window's "Filter by" combo, which moves onto the Filters toolbar.
  TViewCommands(QMainWindow* Window, TMusicFilesList* List, QWidget* ToolsBar, QComboBox* FilterBy);

  QAction* actView_Mode_All = nullptr;
  QAction* actView_Mode_ID3v2 = nullptr;
  QAction* actView_Mode_Wma = nullptr;
  QAction* actView_Mode_Ogg = nullptr;
  QAction* actView_Mode_M4a = nullptr;
  QAction* actView_Mode_APE = nullptr;
  QAction* actView_ModeSwitch = nullptr;
  QAction* actView_SearchSubfolders = nullptr;
  QAction* actView_ExpandAllFolders = nullptr;
  QAction* actView_CollapseAllFolders = nullptr;
  QAction* actView_AutoFitFileListColumns = nullptr;
  QAction* actView_AutoFitFileListColumnsAfterChangingFolder = nullptr;
  QAction* actView_RandomSortOrder = nullptr;
  QAction* actView_RefreshFileList = nullptr;
  QAction* actView_ShowHideMainBar = nullptr;
  QAction* actEdit_SelectAll = nullptr;
  QAction* actEdit_SelectNone = nullptr;
  QAction* actEdit_InvertSelection = nullptr;
  QAction* actEdit_SelectHighlightedFiles = nullptr;
  QAction* actEdit_UnselectHighlightedFiles = nullptr;
  QAction* actFilter_Filter = nullptr;       // "Filter!"
  QAction* actFilter_HideSelected = nullptr; // "Hide Selected Files"
  QAction* actFilter_ShowAll = nullptr;      // "Show All"

  QMenu* ModeMenu = nullptr; // "Mode"
  QMenu* EditMenu = nullptr; // "&Edit"
  QToolBar* ToolbarMode = nullptr;
  QToolBar* ToolbarFilters = nullptr;
  QComboBox* ComboBoxFilterBy = nullptr;
  QLineEdit* EditFilter = nullptr;

  // Adds the View commands to ViewMenu before Before (nullptr: at the end).
  void AddToViewMenu(QMenu* ViewMenu, QAction* Before);
  void UpdateActions();

  void FilterClick();
  void HideSelectedClick();
  void ShowAllClick();
  void AutoFitColumns();

private:
  QAction* ModeAction(const char* Name, const QString& Caption, int Mode);

  QMainWindow* FWindow;
  TMusicFilesList* FList;
  QWidget* FToolsBar;
  QActionGroup* FModeGroup = nullptr;
};
