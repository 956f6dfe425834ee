#pragma once
// The main window's tag commands in one piece: the multi-file tag panel's
// Save Tags, Remove Tags and Copy from Focused File, and Copy Tag, Paste Tag
// and Paste Tag to All Selected Files with the copied tag, run in the batch
// frame over the main window's file list. The main window makes one, puts the
// panel on its tools bar and the three clipboard actions in its menus, and
// calls UpdateActions when it updates its commands.

#include "core/batch/batch_runner.h"
#include "gui/common/batch_ui.h"

#include <QObject>

class QAction;
class QProgressBar;
class QWidget;
class TMusicFilesList;
class TMultiFileTagPanel;

class TMainTagCommands : public QObject {
  Q_OBJECT
public:
  // Window: the main window (owner of the actions and the dialogs); Host: its
  // busy state and cover reloads; ShowWarning: its ProcessAllFiles_ShowWarning
  // option, which must outlive this object.
  TMainTagCommands(QWidget* Window, TMusicFilesList* List, TFileListHost* Host, QProgressBar* ProgressBar,
                   bool* ShowWarning);

  TMultiFileTagPanel* Panel() const { return FPanel; }
  TBatchFrame& Frame() { return FFrame; }
  TWindowBatchUi& Ui() { return FUi; }
  TTagClipboard& Clipboard() { return FClipboard; }

  QAction* actFile_CopyTag;
  QAction* actFile_PasteTag;
  QAction* actFile_PasteTagToSelected;

  void actMainFunctions_SaveTagsExecute();
  void actMainFunctions_RemoveTagsExecute();
  void actMainFunctions_CopyFromFocusedExecute();
  void actFile_CopyTagExecute();
  void actFile_PasteTagExecute();
  void actFile_PasteTagToSelectedExecute();
  // Enables the commands for the present focus, selection and clipboard.
  void UpdateActions();

signals:
  // "Edit All Supported Tag Fields": the main window opens the tag editor.
  void EditAllTagsRequested();

private:
  QWidget* FWindow;
  TMusicFilesList* FList;
  TMultiFileTagPanel* FPanel;
  TWindowBatchUi FUi;
  TBatchFrame FFrame;
  TTagClipboard FClipboard;
  bool* FShowWarning;
};
