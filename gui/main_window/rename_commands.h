#pragma once
// The main window's renaming commands: the "Rename Files (F4)" tab (Rename,
// Undo, the mask's preview line) and the "Get Tags from File Name
// (Shift+F4)" tab (Write Tags, the preview line). They read the tabs'
// controls, run the engines of core/rename on the file list and report
// through the program's message boxes.

#include "core/rename/file_renamer.h"
#include "core/rename/rename_actions.h"

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class TFormMain;
class TRenamePanel;
class TFileNameToTagPanel;

class TMainRenameCommands : public QObject {
  Q_OBJECT
public:
  explicit TMainRenameCommands(TFormMain* Window);

  TRenamePanel* RenamePanel() const { return FRenamePanel; }
  TFileNameToTagPanel* FileToTagPanel() const { return FFileToTagPanel; }

  ~TMainRenameCommands() override; // stores the rename actions

  // The formatter's choices as the rename tab shows them now, or with a case
  // choice and replace-spaces state of another window.
  TFileNameFormatterOptions FormatterOptions() const;
  TFileNameFormatterOptions FormatterOptions(int CaseIndex, bool ReplaceSpaces) const;

  // "Rename Folder" and the rename actions: the toolbar and the submenu.
  QAction* actFile_RenameFolder;
  QAction* actFile_EditFileName;
  QAction* actActions_ManageActions;
  QToolBar* ToolbarActions;
  QMenu* TBSubmenuItem1;
  TLYActionsList LYActionsList;
  // Puts "Rename Folder" and the actions submenu into the main menu.
  void AddMenus(QMenuBar* Bar, QMenu* File);
  void UpdateActionsToolbar();
  void RunAction(int AActionIndex);
  void actFile_RenameFolderExecute();
  void actActions_ManageActionsExecute();

  void actMainFunctions_RenamePreviewExecute();
  void actMainFunctions_FileToTagPreviewExecute();
  void ButtonRenameFilesMaskEditorClick();
  void ButtonFileToTagMaskEditorClick();
  void actMainFunctions_RenameExecute();
  // The rename loop with a given mask (also for rename actions).
  void RenameSelectedFiles(const QString& Mask);
  void actMainFunctions_RenUndoExecute();
  void actMainFunctions_FileToTagWriteExecute();
  void WriteTagsFromFileNames();
  void ComboBoxFileToTagFileNameMaskChange();
  void ComboBoxRenameFileNameMaskChange();
  void UpdateActions();

private:
  TFormMain* FMain;
  TRenamePanel* FRenamePanel;
  TFileNameToTagPanel* FFileToTagPanel;
  // The folders the last run made; its moves are the main window's UndoStringList.
  QStringList FCreatedFolders;
};
