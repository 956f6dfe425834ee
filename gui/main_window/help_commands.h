#pragma once
// The Help menu of the main window: the help pages, the product page, the
// check for a newer version (by hand, and at start when it is due) and the
// About box. The help is a folder of HTML pages, one per help context.

#include "core/online/update_check.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QAction;
class QMenu;
class TFormMain;

// The language of the help pages: the interface's ("de"), empty for English.
QString HelpLanguage();
// The page of a help context ("<context>.html" in the help folder, see
// ProgramDataFolders): the one in "help/<Language>" when there is one, else
// the English one; empty when it is not installed.
QString HelpPagePath(int HelpContext, const QString& Language);
// The page in the interface's language.
QString HelpPagePath(int HelpContext);

class QMainWindow;
// The keyboard-shortcuts page is made from the window's actions.
inline constexpr int KeyboardShortcutsHelpContext = 1210;
// The page: every command with a key, under its menu's path, the keys of
// commands in no menu, and the keys of the window key table.
QString KeyboardShortcutsPage(const QMainWindow* Window);

class THelpCommands : public QObject {
  Q_OBJECT
public:
  // Adds the Help menu to the main window's menu bar.
  explicit THelpCommands(TFormMain* Main);
  ~THelpCommands() override;

  QMenu* Menu = nullptr;
  QAction* actHelp_Help = nullptr;
  QAction* actHelp_KeyboardShortcuts = nullptr;
  QAction* actHelp_FileList = nullptr;
  QAction* actHelp_FAQ = nullptr;
  QAction* actHelp_VisitSite = nullptr;
  QAction* actHelp_ChekUpdate = nullptr;
  QAction* actHelp_About = nullptr;

  // Starts a check; with ShowNoUpdatesFoundMessage the user also hears when
  // nothing new is found. Nothing happens without a version-file address.
  void CheckForProgramUpdate(bool ShowNoUpdatesFoundMessage);
  // The check at start, when the main window's options say it is due.
  void AutoCheckForUpdateWhenDue();
  // Opens the help page of a context (the main page when the context has
  // none), or says that the help is missing, or that no program could open
  // the page (naming its file).
  void ShowHelp(int HelpContext);
  // Writes the keyboard-shortcuts page into the program's temporary folder; its path, empty on failure.
  QString WriteKeyboardShortcutsPage();

  TUpdateChecker* UpdateChecker() const { return FUpdateChecker; }
  // Another version-file address (tests); the command shows only with one.
  void SetVersionFileUrl(const QString& Url);
  // How web addresses reach the browser (tests replace it); only http and
  // https addresses are ever handed to it.
  std::function<bool(const QUrl&)> OpenUrl;

private:
  void UpdateCheckFinished(const TUpdateCheckReply& Reply);
  void OpenWebAddress(const QString& Address);
  TFormMain* FMain;
  TUpdateChecker* FUpdateChecker;
  bool FShowNoUpdatesFlag = false;
};
