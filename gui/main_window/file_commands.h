#pragma once
// The main window's commands on files as files: copy or move the highlighted
// rows' files to another folder, delete them, move rows up and down, show a
// file's properties in the desktop's file manager, and change the extension
// of MP4-family files.

#include "gui/common/batch_ui.h"

#include <QObject>

#include <functional>

class QAction;
class QMainWindow;
class QProgressBar;
class TMusicFilesList;

class TFileCommands : public QObject {
  Q_OBJECT
public:
  TFileCommands(QMainWindow* Window, TMusicFilesList* List, QProgressBar* ProgressBar);

  QAction* actEdit_CopyToFolder;
  QAction* actEdit_MoveToFolder;
  QAction* actFile_Delete;
  QAction* actFile_MoveFileUp;
  QAction* actFile_MoveFileDown;
  QAction* actFile_Properties;
  QAction* actTools_ChangeMp4ToM4a;
  QAction* actTools_ChangeExtensionToM4b;

  void actEdit_CopyToFolderExecute();
  void actEdit_MoveToFolderExecute();
  void actFile_DeleteExecute();
  void actFile_PropertiesExecute();
  void actTools_ChangeMp4ToM4aExecute();
  void actTools_ChangeExtensionToM4bExecute();
  void UpdateActions();

  // The folder chooser ("Select a folder:", the folder shown first); an empty
  // answer cancels. A folder dialog by default; tests answer it themselves.
  std::function<QString(const QString& Prompt, const QString& Start)> ChooseFolder;

private:
  void CopyOrMove(bool Move);
  void ChangeExtensions(bool ToM4b);

  QMainWindow* FWindow;
  TMusicFilesList* FList;
  TWindowBatchUi FUi; // the status bar's progress bar
};
