#pragma once
// The main window's renaming commands: the "Rename Files (F4)" tab (Rename,
// Undo, the mask's preview line) and the "Get Tags from File Name
// (Shift+F4)" tab (Write Tags, the preview line). They read the tabs'
// controls, run the engines of core/rename on the file list and report
// through the program's message boxes.

#include "core/rename/file_renamer.h"

#include <QObject>

class TFormMain;
class TRenamePanel;
class TFileNameToTagPanel;

class TMainRenameCommands : public QObject {
  Q_OBJECT
public:
  explicit TMainRenameCommands(TFormMain* Window);

  TRenamePanel* RenamePanel() const { return FRenamePanel; }
  TFileNameToTagPanel* FileToTagPanel() const { return FFileToTagPanel; }

  // The formatter's choices as the rename tab shows them now.
  TFileNameFormatterOptions FormatterOptions() const;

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
