/*
 * Sets up the tag editor commands. It creates two actions with F5 and Ctrl+F5 shortcuts and
 * inserts them at the top of the File menu. It also opens the editor from a double click or Enter
 * on a file row and from the tag panel's Edit All request. Both commands check the list, then call
 * RunTagEditor with CreateEditor, passing false for the focused file and true for the selected
 * files. CreateEditor defaults to NewEditor, which builds a TTagEditorEnvironment from the main
 * window's list, options, genre box, case group, player and cover commands. The enabled states
 * follow the model's selection and folder signals and the list's current index.
 */
#include "gui/main_window/tag_editor_commands.h"

#include "gui/common/window_keys.h"
#include "gui/editor/tag_editor.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/cover_commands.h"
#include "gui/main_window/dialog_launchers.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/player_commands.h"
#include "gui/main_window/tag_commands.h"
#include "gui/panels/multi_file_tag_panel.h"
#include "gui/widgets/check_group_box.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>

TTagEditorCommands::TTagEditorCommands(TFormMain* Main) : QObject(Main), FMain(Main)
{
  setObjectName(QStringLiteral("TagEditorCommands"));
  // CreateEditor is set before any connection, so no command can run with an empty function. The
  // lambda captures this, so NewEditor reads the window's state at the time of the call.
  CreateEditor = [this] { return NewEditor(); };
  actFile_EditFileTag = new QAction(tr("Edit File Tag"), Main);
  actFile_EditFileTag->setObjectName(QStringLiteral("actFile_EditFileTag"));
  actFile_EditFileTag->setShortcut(QKeySequence(Qt::Key_F5));
  actFile_EditTagInSelectedFiles = new QAction(tr("Edit Tag in Selected Files"), Main);
  actFile_EditTagInSelectedFiles->setObjectName(QStringLiteral("actFile_EditTagInSelectedFiles"));
  actFile_EditTagInSelectedFiles->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
  Main->addAction(actFile_EditFileTag);
  Main->addAction(actFile_EditTagInSelectedFiles);
  // The menu is found by its translated caption, so this text must match the one the window gave
  // its File menu. With no match, the actions exist only as window shortcuts. With an empty menu,
  // first is null, and both inserts append.
  for (QAction* menu : Main->menuBar()->actions())
    if (menu->menu() && menu->text() == tr("&File")) {
      QAction* first = menu->menu()->actions().value(0);
      menu->menu()->insertActions(first, {actFile_EditFileTag, actFile_EditTagInSelectedFiles});
      menu->menu()->insertSeparator(first);
      break;
    }
  connect(actFile_EditFileTag, &QAction::triggered, this, &TTagEditorCommands::actFile_EditFileTagExecute);
  connect(actFile_EditTagInSelectedFiles, &QAction::triggered, this,
          &TTagEditorCommands::actMainFunctions_EditAllFieldsExecute);
  // TagCommands may be null. In that case the panel's Edit All button stays unconnected, so the
  // tag panel must be created before this object.
  if (TMainTagCommands* tags = Main->TagCommands())
    connect(tags, &TMainTagCommands::EditAllTagsRequested, this,
            &TTagEditorCommands::actMainFunctions_EditAllFieldsExecute);
  TMusicFilesList* list = Main->MusicFilesList;
  connect(list, &QAbstractItemView::doubleClicked, this, [this, list](const QModelIndex& Index) {
    // A double click on a folder row is ignored.
    const TFileListNode* node = list->Model()->NodeOf(Index);
    if (node && node->IsFile())
      actFile_EditFileTagExecute();
  });
  // Enter on a file row edits its tag.
  connect(list, &TMusicFilesList::FilesListKeyDown, this, [this, list](int Key, Qt::KeyboardModifiers Modifiers) {
    // WindowKeyAction decides from the key, its modifiers and the file-list place whether this is
    // the edit key. The focus check keeps Enter on a folder row from opening the editor.
    if (WindowKeyAction(TKeyPlace::FileList, Key, Modifiers) == TWindowKeyAction::EditFocusedFileTag &&
        list->FocusedItemIsFile())
      actFile_EditFileTagExecute();
  });
  connect(list->Model(), &TMusicFilesModel::FilesSelectionChange, this, &TTagEditorCommands::UpdateActions);
  connect(list->Model(), &TMusicFilesModel::FolderLoaded, this, &TTagEditorCommands::UpdateActions);
  if (list->selectionModel())
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, &TTagEditorCommands::UpdateActions);
  UpdateActions();
}

void TTagEditorCommands::UpdateActions()
{
  // Editing one tag needs a focused file; editing several needs at least one selected file.
  actFile_EditFileTag->setEnabled(FMain->MusicFilesList->FocusedItemIsFile());
  actFile_EditTagInSelectedFiles->setEnabled(FMain->MusicFilesList->SelectedFilesCount() > 0);
}

TFormTagEditor* TTagEditorCommands::NewEditor()
{
  TTagEditorEnvironment env;
  env.List = FMain->MusicFilesList;
  env.Options = &FMain->Options;
  env.Tagging = &FMain->Tagging();
  env.Host = FMain;
  if (TMainTagCommands* tags = FMain->TagCommands())
    env.Ui = &tags->Ui();
  // The callback captures the window pointer, not this object, so the editor's all-files check
  // always goes through TFormMain::DoProcessAllFiles.
  env.DoProcessAllFiles = [Main = FMain] { return Main->DoProcessAllFiles(); };
  // The genre texts are copied when the editor is made, so later changes to the genre box do not
  // reach an open editor.
  if (QComboBox* genres = FMain->ComboBoxGenre)
    for (int i = 0; i < genres->count(); ++i)
      env.Genres << genres->itemText(i);
  if (TOrvlCheckRadioGroup* group = FMain->RadioGroupTagEditorCase) {
    env.CaseItems = group->Items();
    env.CaseCaption = group->Caption();
  }
  // The play button plays the focused file, the row the editor shows.
  if (auto* player = FMain->findChild<TPlayerCommands*>())
    env.PlayFile = [player] { player->actFile_PlayFileExecute(); };
  if (TCoverCommands* covers = FMain->CoverCommands())
    env.WebSearchForCoverArt = [covers](const QString& Artist, const QString& Album, const QString& Year,
                                        const QString& Title, bool& Show) {
      covers->WebSearchForCoverArt(Artist, Album, Year, Title, Show);
    };
  return new TFormTagEditor(env, FMain);
}

void TTagEditorCommands::actFile_EditFileTagExecute()
{
  // The check repeats the action's enabled rule, because the double-click and Enter paths call
  // this method directly.
  if (!FMain->MusicFilesList->FocusedItemIsFile())
    return;
  // The states are refreshed afterwards, because the editor may have changed the list.
  RunTagEditor(CreateEditor, false);
  UpdateActions();
}

void TTagEditorCommands::actMainFunctions_EditAllFieldsExecute()
{
  if (FMain->MusicFilesList->SelectedFilesCount() <= 0)
    return;
  RunTagEditor(CreateEditor, true);
  UpdateActions();
}
