#pragma once
// The "Options" command: it opens the options dialog on the page a
// caller asks for and, after OK, puts the changed options into the window.

#include <QObject>

class QAction;
class TFormMain;

class TOptionsCommands : public QObject {
  Q_OBJECT
public:
  explicit TOptionsCommands(TFormMain* Window);
  // Shows the dialog on the page StartPage; true when OK was pressed.
  bool ShowProgramOptions(int StartPage = 0);

  QAction* actOptions_ProgramOptions = nullptr;
  QAction* actOptions_CustomizeToolbars = nullptr;

signals:
  // After OK, once the window has taken the new options.
  void ProgramOptionsApplied();
  // After OK when "Show first existing image in "Folder cover art" if
  // folder.jpg does not exists" changed: the folder cover panel reloads.
  void FolderCoverArtOptionChanged();

private:
  TFormMain* FWindow;
};
