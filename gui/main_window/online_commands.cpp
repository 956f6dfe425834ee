/*
 * Makes the four album-lookup actions, puts them into the Tools menu and the folder rows' pop-up
 * menu, and opens the lookup windows on the selected files. The folder forms first narrow the
 * selection to the focused folder row through SelectFocusedFolderFiles, then run the same execute
 * methods. Env gathers what both windows use of the main window, and its callbacks hold the window
 * through a QPointer, so a call after the window is gone does nothing. While FFreedb or FWebImport
 * points at an open window, the command for that window returns at once.
 */
#include "gui/main_window/online_commands.h"

#include "gui/common/message_box.h"
#include "gui/online/cddb_lookup_dialog.h"
#include "gui/common/message_with_checkbox.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/cover_commands.h"
#include "gui/main_window/list_popup_menus.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/options_commands.h"
#include "gui/main_window/rename_commands.h"
#include "gui/online/web_import_window.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {

// Finds the menu-bar menu whose object name is tbxSubmenuTools. When there is none, it adds one at
// the end of the menu bar, so a later call finds that same menu instead of adding a second one.
QMenu* ToolsMenu(QMainWindow* Window)
{
  for (QAction* a : Window->menuBar()->actions())
    if (QMenu* m = a->menu(); m && m->objectName() == u"tbxSubmenuTools")
      return m;
  QMenu* m = Window->menuBar()->addMenu(QObject::tr("&Tools"));
  m->setObjectName(QStringLiteral("tbxSubmenuTools"));
  return m;
}

// Copies the texts of the combo's items in their order. A null combo gives an empty list.
QStringList ComboItems(const QComboBox* Combo)
{
  QStringList r;
  if (Combo)
    for (int i = 0; i < Combo->count(); ++i)
      r << Combo->itemText(i);
  return r;
}

// The stored rename actions and how one of them runs on the selection.
void RenameActionsInto(TFormMain* Window, TOnlineWindowEnv& Env)
{
  // Without rename commands, ActionNames and RunAction stay as Env already had them.
  TMainRenameCommands* rename = Window->RenameCommands();
  if (!rename)
    return;
  // Names are appended in the list's order. The Index that the lookup window later gives to
  // RunAction is passed on unchanged.
  for (const TLYAction& a : rename->LYActionsList.List)
    Env.ActionNames << a.FActionName;
  // The callback lives on inside the lookup window. Through the QPointer, a call made after the
  // rename commands are destroyed does nothing.
  QPointer<TMainRenameCommands> r(rename);
  Env.RunAction = [r](int Index) {
    if (r)
      r->RunAction(Index);
  };
}

} // namespace

// Each action is added to the main window as well as to a menu, so F9, F10, Ctrl+F9 and Ctrl+F10
// work while no menu is open, including the folder pop-up menu.
TOnlineCommands::TOnlineCommands(TFormMain* Window) : QObject(Window), FWindow(Window)
{
  setObjectName(QStringLiteral("OnlineCommands"));
  actTools_Freedb = new QAction(tr("Load Album Titles from Freedb"), Window);
  actTools_Freedb->setObjectName(QStringLiteral("actTools_Freedb"));
  actTools_Freedb->setShortcut(QKeySequence(Qt::Key_F9));
  actTools_Amazon = new QAction(tr("Load Album Titles from Amazon, Discogs and tracktype"), Window);
  actTools_Amazon->setObjectName(QStringLiteral("actTools_Amazon"));
  actTools_Amazon->setShortcut(QKeySequence(Qt::Key_F10));
  actFolderPopUp_Freedb = new QAction(tr("Load Folder Album Titles from Freedb"), Window);
  actFolderPopUp_Freedb->setObjectName(QStringLiteral("actFolderPopUp_Freedb"));
  actFolderPopUp_Freedb->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F9));
  actFolderPopUp_Amazon = new QAction(tr("Load Folder Album Titles from Amazon, Discogs and tracktype"), Window);
  actFolderPopUp_Amazon->setObjectName(QStringLiteral("actFolderPopUp_Amazon"));
  actFolderPopUp_Amazon->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F10));
  Window->addAction(actTools_Freedb);
  Window->addAction(actTools_Amazon);
  Window->addAction(actFolderPopUp_Freedb);
  Window->addAction(actFolderPopUp_Amazon);
  connect(actFolderPopUp_Freedb, &QAction::triggered, this, &TOnlineCommands::actFolderPopUp_FreedbExecute);
  connect(actFolderPopUp_Amazon, &QAction::triggered, this, &TOnlineCommands::actFolderPopUp_AmazonExecute);
  QMenu* folder = FolderPopupMenu(Window);
  folder->addSeparator();
  folder->addActions({actFolderPopUp_Freedb, actFolderPopUp_Amazon});
  connect(actTools_Freedb, &QAction::triggered, this, &TOnlineCommands::actTools_FreedbExecute);
  connect(actTools_Amazon, &QAction::triggered, this, &TOnlineCommands::actTools_AmazonExecute);
  QMenu* tools = ToolsMenu(Window);
  tools->addSeparator();
  tools->addActions({actTools_Freedb, actTools_Amazon});

  // Qt has no idle pass: a short timer keeps the enabled states current.
  FUpdateTimer = new QTimer(this);
  FUpdateTimer->setInterval(250);
  connect(FUpdateTimer, &QTimer::timeout, this, &TOnlineCommands::UpdateActions);
  FUpdateTimer->start();
  // Run once now, so the actions start in the right state instead of waiting up to 250 ms for the
  // first tick.
  UpdateActions();
}

// Only the two Tools actions are touched. The folder forms check their own row in
// SelectFocusedFolderFiles. A null list, a model that is loading or zero selected files disables
// both.
void TOnlineCommands::UpdateActions()
{
  TMusicFilesList* list = FWindow->MusicFilesList;
  const bool any = list && !list->Model()->IsLoading() && list->SelectedFilesCount() > 0;
  actTools_Freedb->setEnabled(any);
  actTools_Amazon->setEnabled(any);
}

void TOnlineCommands::actTools_FreedbExecute()
{
  // Refreshed first because a shortcut or a folder-form call can arrive between timer ticks. A
  // disabled action or a lookup window that is already open ends the call.
  UpdateActions();
  if (!actTools_Freedb->isEnabled() || FFreedb)
    return;
  TMainFormOptions& o = FWindow->Options;
  // All three fields must hold more than blanks. The message names the server when the server is
  // blank and otherwise the e-mail. The options dialog then opens on page 4, if a TOptionsCommands
  // child exists.
  if (o.Email1.trimmed().isEmpty() || o.Email2.trimmed().isEmpty() || o.ActivFreedbServer.trimmed().isEmpty()) {
    OrvlMessageDlg(o.ActivFreedbServer.trimmed().isEmpty() ? tr("Please enter freedb server in \"Freedb options\"!")
                                                           : tr("Please enter your e-mail address in \"Freedb options\"!"),
                   mtError, mbOK);
    if (auto* options = FWindow->findChild<TOptionsCommands*>())
      options->ShowProgramOptions(4);
    return;
  }
  const TOnlineWindowEnv env = Env();
  // The flag is passed by reference, so the check box can change the option in place. A false
  // FreedbMessage skips this hint on later calls.
  if (o.FreedbMessage)
    ShowMessageWithCheckBox(o.FreedbMessage, tr("Freedb hint."),
                            tr("To use this function you need to select a list of files from only a single "
                               "album/CD, and the files must be in the same sequence as the original album/CD."),
                            tr("Don't show this message again"), 1110, mbOK);
  // The window is deleted when it closes, and that also clears the FFreedb QPointer.
  auto* w = new TFormFreedbGetAlbum(FWindow, FWindow->MusicFilesList->Model(), o, FWindow,
                                    ComboItems(FWindow->ComboBoxGenre));
  w->setAttribute(Qt::WA_DeleteOnClose);
  // Every other window waits while the lookup is open; the window itself
  // does not block the call, so the query starts at once.
  w->setWindowModality(Qt::ApplicationModal);
  w->SetRenameActions(env.ActionNames, env.RunAction);
  w->SetCoverSearch(env.WebSearchForCoverArt);
  // Set before show, so a second call during the lookup returns at the FFreedb check.
  FFreedb = w;
  w->show();
  w->ButtonGetAlbumClick();
}

// This window runs on the stack through exec. FWebImport points at it only during exec and clears
// when the form is destroyed at the end of this call.
void TOnlineCommands::actTools_AmazonExecute()
{
  UpdateActions();
  if (!actTools_Amazon->isEnabled() || FWebImport)
    return;
  TFormWebImport form(FWindow, Env());
  FWebImport = &form;
  form.exec();
}

TOnlineWindowEnv TOnlineCommands::Env() const
{
  TOnlineWindowEnv env;
  env.Model = FWindow->MusicFilesList->Model();
  env.Options = &FWindow->Options;
  env.Host = FWindow;
  env.Genres = ComboItems(FWindow->ComboBoxGenre);
  env.Services = Services; // the Discogs keys are read from the options at each search
  RenameActionsInto(FWindow, env);
  QPointer<TFormMain> window(FWindow);
  // WebSearchForCoverArt is set only when cover commands exist now. The callback checks again at
  // call time and passes Show through by reference.
  if (FWindow->CoverCommands())
    env.WebSearchForCoverArt = [window](const QString& Artist, const QString& Album, const QString& Year, bool& Show) {
      if (window && window->CoverCommands())
        window->CoverCommands()->WebSearchForCoverArt(Artist, Album, Year, QString(), Show);
    };
  // Always set. It looks up the options commands as a child of the window at call time and does
  // nothing when there are none or the window is gone.
  env.ShowProgramOptions = [window](int Page) {
    if (TOptionsCommands* options = window ? window->findChild<TOptionsCommands*>() : nullptr)
      options->ShowProgramOptions(Page);
  };
  return env;
}

// Returns false when there is no list or no focused row, when the focused row is a file, or when a
// folder is loading. Otherwise the selection becomes the items of the focused folder.
bool TOnlineCommands::SelectFocusedFolderFiles()
{
  TMusicFilesList* list = FWindow->MusicFilesList;
  const TFileListNode* n = list ? list->FocusedNode() : nullptr;
  if (!n || n->IsFile() || list->Model()->IsLoading())
    return false;
  list->SelectOnlyItemsInFocusedFolder();
  return true;
}

void TOnlineCommands::actFolderPopUp_FreedbExecute()
{
  if (SelectFocusedFolderFiles())
    actTools_FreedbExecute();
}

void TOnlineCommands::actFolderPopUp_AmazonExecute()
{
  if (SelectFocusedFolderFiles())
    actTools_AmazonExecute();
}

// Null while no window is open, because the QPointers clear when their windows are destroyed.
TFormFreedbGetAlbum* TOnlineCommands::FormFreedbGetAlbum() const { return FFreedb; }
TFormWebImport* TOnlineCommands::FormWebImport() const { return FWebImport; }
