/*
 * Wires the main window's tag commands to the batch frame and the tag clipboard. The constructor
 * builds the multi-file tag panel, a batch frame over the list's model and three clipboard actions
 * with shortcuts, then connects the panel's actions, the clipboard actions and the list's signals.
 * Each command hands its work to FFrame, FPanel or FClipboard, and most then call UpdateActions,
 * which recomputes every enabled state from focus, selection count and clipboard contents. The
 * TFormMain members after it create this object, choose the start folder, install the window-wide
 * key filter, and pass message boxes and the all-files check on to the frame.
 */
#include "gui/main_window/tag_commands.h"
#include "gui/main_window/main_key_filter.h"

#include "gui/panels/multi_file_tag_panel.h"
#include "gui/filelist/file_list_view.h"
#include "gui/common/message_box.h"
#include "gui/common/message_with_checkbox.h"

#include <QAction>
#include <QWidget>

// ProgressBar may be null, as CreateTagPanel passes nullptr. ShowWarning is kept as a pointer and
// read at each command, so a change to the window's option takes effect on the next run.
TMainTagCommands::TMainTagCommands(QWidget* Window, TMusicFilesList* List, TFileListHost* Host,
                                   QProgressBar* ProgressBar, bool* ShowWarning)
    : QObject(Window), FWindow(Window), FList(List), FPanel(new TMultiFileTagPanel(Window)),
      FFrame(*List->Model()), FShowWarning(ShowWarning)
{
  // The frame needs its host and UI before any command can run. Ui points at the FUi member, so it
  // stays valid exactly as long as this object.
  FFrame.Host = Host;
  FUi.ProgressBar = ProgressBar;
  FUi.MainWindow = Window;
  FFrame.Ui = &FUi;

  // The actions are parented to the window and added to it, so their shortcuts fire while the
  // window is active even before a menu holds them.
  actFile_CopyTag = new QAction(tr("Copy Tag"), Window);
  actFile_CopyTag->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  actFile_PasteTag = new QAction(tr("Paste Tag"), Window);
  actFile_PasteTag->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
  actFile_PasteTagToSelected = new QAction(tr("Paste Tag to All Selected Files"), Window);
  actFile_PasteTagToSelected->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V));
  actFile_CopyTag->setObjectName(QStringLiteral("actFile_CopyTag"));
  actFile_PasteTag->setObjectName(QStringLiteral("actFile_PasteTag"));
  actFile_PasteTagToSelected->setObjectName(QStringLiteral("actFile_PasteTagToSelected"));
  for (QAction* a : {actFile_CopyTag, actFile_PasteTag, actFile_PasteTagToSelected})
    Window->addAction(a);

  connect(FPanel->actMainFunctions_SaveTags, &QAction::triggered, this,
          &TMainTagCommands::actMainFunctions_SaveTagsExecute);
  connect(FPanel->actMainFunctions_RemoveTags, &QAction::triggered, this,
          &TMainTagCommands::actMainFunctions_RemoveTagsExecute);
  connect(FPanel->actMainFunctions_CopyFromFocused, &QAction::triggered, this,
          &TMainTagCommands::actMainFunctions_CopyFromFocusedExecute);
  // Signal-to-signal connection: the panel's Edit All action is only forwarded, and whoever
  // listens to EditAllTagsRequested opens the editor.
  connect(FPanel->actMainFunctions_EditAllTags, &QAction::triggered, this, &TMainTagCommands::EditAllTagsRequested);
  connect(actFile_CopyTag, &QAction::triggered, this, &TMainTagCommands::actFile_CopyTagExecute);
  connect(actFile_PasteTag, &QAction::triggered, this, &TMainTagCommands::actFile_PasteTagExecute);
  connect(actFile_PasteTagToSelected, &QAction::triggered, this,
          &TMainTagCommands::actFile_PasteTagToSelectedExecute);

  // Qt has no idle pass: the states follow the list's choice and focus.
  connect(List->Model(), &TMusicFilesModel::FilesSelectionChange, this, &TMainTagCommands::UpdateActions);
  connect(List->Model(), &TMusicFilesModel::FolderLoaded, this, &TMainTagCommands::UpdateActions);
  // The list may have no selection model yet; without this guard the connect would get a null
  // sender.
  if (List->selectionModel())
    connect(List->selectionModel(), &QItemSelectionModel::currentChanged, this, &TMainTagCommands::UpdateActions);
  // Sets the initial states, because no signal has fired yet.
  UpdateActions();
}

void TMainTagCommands::UpdateActions()
{
  // The rules live in TagCommandStates; this method only copies its seven flags onto the actions,
  // so a new condition belongs there.
  const TTagCommandStates s =
      TagCommandStates(FList->FocusedItemIsFile(), FList->SelectedFilesCount(), FClipboard.CanPaste());
  actFile_CopyTag->setEnabled(s.CopyTag);
  actFile_PasteTag->setEnabled(s.PasteTag);
  actFile_PasteTagToSelected->setEnabled(s.PasteTagToSelected);
  FPanel->actMainFunctions_SaveTags->setEnabled(s.SaveTags);
  FPanel->actMainFunctions_RemoveTags->setEnabled(s.RemoveTags);
  FPanel->actMainFunctions_CopyFromFocused->setEnabled(s.CopyFromFocused);
  FPanel->actMainFunctions_EditAllTags->setEnabled(s.EditAllTags);
}

void TMainTagCommands::actMainFunctions_SaveTagsExecute()
{
  // The frame decides, from the window's current warning option, whether to go on. On false
  // nothing is saved, but the states are still refreshed.
  if (FFrame.DoProcessAllFiles(*FShowWarning))
    FFrame.SaveTagsToSelectedFiles(FPanel->Values());
  UpdateActions();
}

void TMainTagCommands::actMainFunctions_RemoveTagsExecute()
{
  if (FFrame.DoProcessAllFiles(*FShowWarning))
    FFrame.RemoveTagsFromSelectedFiles();
  UpdateActions();
}

void TMainTagCommands::actMainFunctions_CopyFromFocusedExecute()
{
  // A folder row or no focus does nothing. The enabled states do not depend on the panel's values,
  // so no refresh is needed.
  const TFileListNode* node = FList->FocusedNode();
  if (node && node->IsFile())
    FPanel->CopyFromFile(node->Data.FileTagData);
}

void TMainTagCommands::actFile_CopyTagExecute()
{
  const TFileListNode* node = FList->FocusedNode();
  // The clipboard copies from the file on disk by its full name and the model's tagging. The
  // refresh afterwards is what enables Paste once the clipboard can paste.
  if (node && node->IsFile())
    FClipboard.CopyFrom(node->Data.FullFileName, FList->Model()->Tagging);
  UpdateActions();
}

void TMainTagCommands::actFile_PasteTagExecute()
{
  FFrame.PasteTag(FList->FocusedNode(), FClipboard);
  UpdateActions();
}

void TMainTagCommands::actFile_PasteTagToSelectedExecute()
{
  FFrame.PasteTagToSelectedFiles(FClipboard, *FShowWarning);
  UpdateActions();
}

// ---- the main window's side (members of TFormMain) ----

#include "gui/main_window/main_window.h"
#include "core/navigation/start_folder.h"
#include "core/settings/settings_store.h"

#include <QApplication>
#include <QDockWidget>
#include <QTabWidget>

void TFormMain::CreateTagPanel()
{
  // The window passes itself as the Host, and no progress bar.
  FTagCommands = new TMainTagCommands(this, MusicFilesList, this, nullptr, &Options.ProcessAllFiles_ShowWarning);
  TMultiFileTagPanel* panel = FTagCommands->Panel();
  // The window keeps its own pointers to these panel widgets, because NewEditor and
  // CreateToolCommands read them through TFormMain.
  EditComment = panel->EditComment;
  ComboBoxGenre = panel->ComboBoxGenre;
  RadioGroupTagEditorCase = panel->RadioGroupTagEditorCase;
  // addTab appends, so this tab must be added second to land at index 1, the page that
  // ShowTagPanelPage opens in InstallMainFormKeys.
  PageControl->addTab(panel, tr("Multi File Tag Editor (Ctrl+F4)"));
  // ShowMessageWithCheckBox passes this HelpContext along with every box it shows.
  FTagCommands->Frame().HelpContext = 0;
}

QString TFormMain::StartFolder(const QStringList& Arguments)
{
  TStartFolderInput in;
  // The stored folder comes from the Config section's CurrentFolder value; ChooseStartFolder
  // weighs it against the options, the arguments and the user's music folder.
  in.StoredFolder = ProgramSettings.ReadString(QStringLiteral("Config"), QStringLiteral("CurrentFolder"), QString());
  in.UseSpecificStartFolder = Options.UseSpecificStartFolder;
  in.SpecificStartFolder = Options.SpecificStartFolder;
  in.Arguments = Arguments;
  in.MusicFolder = UserMusicFolder();
  const TStartFolderChoice choice = ChooseStartFolder(in);
  // The error box is only a report: the caller still gets choice.Folder.
  if (!choice.NotFoundFolder.isEmpty())
    OrvlMessageDlg(tr("Folder \"%1\" not found").arg(choice.NotFoundFolder), mtError, mbOK);
  return choice.Folder;
}

void TFormMain::InstallMainFormKeys()
{
  // The minimum size is set on every call; the check below only keeps a second filter from being
  // installed.
  setMinimumSize(MainFormMinWidth, MainFormMinHeight);
  if (findChild<TMainFormKeyFilter*>())
    return;
  auto* filter = new TMainFormKeyFilter(this, [this](TWindowKeyAction Action) {
    const auto showPage = [this](int Page) {
      // The page lives in the docked tools bar, so the bar is shown first. Pages 0, 1 and 2 follow
      // the order in which the tabs were added.
      DockablePanelToolsBar->show();
      PageControl->setCurrentIndex(Page);
    };
    switch (Action) {
    case TWindowKeyAction::Terminate: close(); break;
    case TWindowKeyAction::InvertSelection: MusicFilesList->MyInvertSelection(); break;
    case TWindowKeyAction::SelectAll: MusicFilesList->MySelectAll(); break;
    case TWindowKeyAction::SelectNone: MusicFilesList->MySelectNone(); break;
    case TWindowKeyAction::ShowRenamePage: showPage(0); break;
    case TWindowKeyAction::ShowTagPanelPage: showPage(1); break;
    case TWindowKeyAction::ShowFileNameToTagPage: showPage(2); break;
    default: break; // the keys of the list and the boxes are theirs
    }
    // Invert, select all and select none change the selection, so the tag command states are
    // refreshed after every key action, including the ignored ones.
    FTagCommands->UpdateActions();
  });
  // Installed on the application, the filter sees key events for all of its objects, not only the
  // main window.
  qApp->installEventFilter(filter);
}

int TFormMain::ShowMessageWithCheckBox(bool& ACheckStatusInverted, const QString& ACaption,
                                       const QString& AMessageText, const QString& ACheckBoxCaption,
                                       int AHelpContext, TMsgDlgButtons Buttons)
{
  // The frame's HelpContext is added as the last argument, so every check-box message from the
  // window uses the same help context as the tag commands.
  return ::ShowMessageWithCheckBox(ACheckStatusInverted, ACaption, AMessageText, ACheckBoxCaption, AHelpContext,
                                   Buttons, FTagCommands->Frame().HelpContext);
}

// The single place where the window's all-files check runs with the window's own warning option.
bool TFormMain::DoProcessAllFiles() { return FTagCommands->Frame().DoProcessAllFiles(Options.ProcessAllFiles_ShowWarning); }
