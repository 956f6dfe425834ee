#pragma once
// The main window's tag editor commands: "Edit File Tag" (F5, and a double
// click on a file row) for the focused file, "Edit All Supported Tag Fields"
// of the tag panel and "Edit Tag in Selected Files" (Ctrl+F5) for all
// selected files. The main window makes one after its menus.

#include <QObject>

#include <functional>

class QAction;
class TFormMain;
class TFormTagEditor;

class TTagEditorCommands : public QObject {
  Q_OBJECT
public:
  explicit TTagEditorCommands(TFormMain* Main);

  QAction* actFile_EditFileTag;
  QAction* actFile_EditTagInSelectedFiles;

  void actFile_EditFileTagExecute();
  void actMainFunctions_EditAllFieldsExecute();
  void UpdateActions();
  // Makes the editor window; replaced by tests.
  std::function<TFormTagEditor*()> CreateEditor;

private:
  TFormTagEditor* NewEditor();
  TFormMain* FMain;
};
