#pragma once
// The "Program Options" command: it opens the options dialog on the page a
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

private:
  TFormMain* FWindow;
};
