/*
 * Holds the main window's playlist and music-player commands: it makes their actions, the Playlist
 * and player menus and a hidden player toolbar, and keeps their enabled and visible states in step
 * with the file list. Players are reached through a TPlayerControl, by default a TMprisPlayer.
 * Starting programs, opening URLs and asking for a save name go through the replaceable
 * StartProgram, OpenUrl and AskSaveFileName members. Playlist titles come from TitleFormatter, and
 * options pages open through ShowOptionsPage; the main window sets both in CreatePlayerCommands.
 */
#include "gui/main_window/player_commands.h"

#include "core/rename/mask_language.h"
#include "core/util/main_helpers.h"
#include "gui/main_window/rename_commands.h"

#include "core/filelist/file_list_model.h"
#include "core/settings/main_options.h"
#include "gui/common/message_box.h"
#include "gui/common/theme_icons.h"
#include "gui/filelist/file_list_view.h"
#include "gui/options/program_options_dialog.h"
#include "platform/mpris_player.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QProcess>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWidget>

TPlayerCommands::TPlayerCommands(QWidget* Window, TMusicFilesList* List, TMainFormOptions* Options,
                                 std::unique_ptr<TPlayerControl> Player)
    : QObject(Window), FWindow(Window), FList(List), FOptions(Options), FPlayer(std::move(Player))
{
  // A given Player is kept. A null one is replaced by a TMprisPlayer that reads its chosen program
  // from Options->WinAmpFile at each call and refreshes the actions when its players change.
  if (!FPlayer) {
    auto mpris = std::make_unique<TMprisPlayer>();
    // The player is the one chosen on the Players page of the options.
    mpris->ChosenProgram = [Options] { return Options->WinAmpFile; };
    connect(mpris.get(), &TMprisPlayer::PlayersChanged, this, &TPlayerCommands::UpdateActions);
    FPlayer = std::move(mpris);
  }
  // A TMprisPlayer without a playlist maker of its own gets one that writes the files as a
  // temporary playlist with no titles. Read in PlaylistOptions' order, {false, true, true} means
  // no EXTINF lines, UTF-8 and full paths.
  if (auto* mpris = dynamic_cast<TMprisPlayer*>(FPlayer.get()); mpris && !mpris->MakeTemporaryPlaylist)
    mpris->MakeTemporaryPlaylist = [](const QStringList& Files) {
      std::vector<TPlaylistEntry> entries;
      for (const QString& f : Files)
        entries.push_back({f, 0, QString()});
      return WriteTemporaryPlaylist(BuildPlaylistLines(entries, {false, true, true}, QString()), true);
    };
  // The default hooks: a detached process and the desktop's URL handler.
  StartProgram = [](const QString& Program, const QStringList& Arguments) {
    return QProcess::startDetached(Program, Arguments);
  };
  OpenUrl = [](const QUrl& Url) { return QDesktopServices::openUrl(Url); };
  // Utf8 comes in as the filter to preselect and goes out as whether the m3u8 filter was chosen.
  // An empty name means the dialog was cancelled.
  AskSaveFileName = [this](const QString& Caption, const QString& Proposed, bool& Utf8) {
    const QString m3u = tr("m3u play list files (*.m3u)");
    const QString m3u8 = tr("m3u8 Unicode play list files (*.m3u8)");
    QString filter = Utf8 ? m3u8 : m3u;
    // The dialog asks nothing about an existing file: the chosen name is
    // replaced alike whether the extension was typed or is added after it.
    const QString name = QFileDialog::getSaveFileName(FWindow, Caption, Proposed, m3u + QStringLiteral(";;") + m3u8,
                                                      &filter, QFileDialog::DontConfirmOverwrite);
    Utf8 = filter == m3u8;
    return name;
  };

  // Each action is also added to the window so its shortcut works while its menu is closed. An
  // empty Key leaves the action without a shortcut.
  const auto make = [&](const QString& Name, const QString& Caption, QKeySequence Key = {}) {
    auto* a = new QAction(Caption, Window);
    a->setObjectName(Name);
    if (!Key.isEmpty())
      a->setShortcut(Key);
    Window->addAction(a);
    return a;
  };
  actPlayList_SaveSelectedToPlaylist =
      make(QStringLiteral("actPlayList_SaveSelectedToPlaylist"), tr("Save Selected Files to Playlist"));
  actPlayList_QuickSaveSelected = make(QStringLiteral("actPlayList_QuickSaveSelected"),
                                       tr("Quick Save Playlist (Selected Files)"), Qt::CTRL | Qt::ALT | Qt::Key_S);
  actPlayList_SaveAllToPlaylist = make(QStringLiteral("actPlayList_SaveAllToPlaylist"), tr("Save All Files to Playlist"));
  actPlayList_QuickSaveAll = make(QStringLiteral("actPlayList_QuickSaveAll"), tr("Quick Save Playlist (All Files)"),
                                  Qt::CTRL | Qt::ALT | Qt::Key_Q);
  actPlayList_PlaylistConfig = make(QStringLiteral("actPlayList_PlaylistConfig"), tr("Playlist Configuration"));
  actFile_PlayFile = make(QStringLiteral("actFile_PlayFile"), tr("Play File"), Qt::CTRL | Qt::Key_P);
  actFile_PlaySelectedFiles =
      make(QStringLiteral("actFile_PlaySelectedFiles"), tr("Play Selected Files"), Qt::CTRL | Qt::Key_S);
  actFolderPopUp_PlayInFolder = make(QStringLiteral("actFolderPopUp_PlayInFolder"), tr("Play Files in Folder"),
                                     Qt::CTRL | Qt::ALT | Qt::Key_P);
  actFile_PlayInWinamp = make(QStringLiteral("actFile_PlayInWinamp"), tr("Play in Winamp"), Qt::CTRL | Qt::ALT | Qt::Key_W);
  actFile_AddToWinamp =
      make(QStringLiteral("actFile_AddToWinamp"), tr("Add to Winamp Playlist"), Qt::CTRL | Qt::ALT | Qt::Key_Y);
  actWinamp_Prev = make(QStringLiteral("actWinamp_Prev"), tr("Previous"));
  actWinamp_Play = make(QStringLiteral("actWinamp_Play"), tr("Play"));
  actWinamp_Pause = make(QStringLiteral("actWinamp_Pause"), tr("Pause"));
  actWinamp_Stop = make(QStringLiteral("actWinamp_Stop"), tr("Stop"));
  actWinamp_Next = make(QStringLiteral("actWinamp_Next"), tr("Next"));
  actWinamp_PlaySelection = make(QStringLiteral("actWinamp_PlaySelection"), tr("Play Selection"));
  actWinamp_AddSelection = make(QStringLiteral("actWinamp_AddSelection"), tr("Add Selection to Playlist"));
  actWinamp_ClearPlaylist = make(QStringLiteral("actWinamp_ClearPlaylist"), tr("Clear Playlist"));
  actWinamp_Run = make(QStringLiteral("actWinamp_Run"), tr("Run Winamp"));
  actWinamp_Close = make(QStringLiteral("actWinamp_Close"), tr("Close Winamp"));

  connect(actPlayList_SaveSelectedToPlaylist, &QAction::triggered, this,
          &TPlayerCommands::actPlayList_SaveSelectedToPlaylistExecute);
  connect(actPlayList_SaveAllToPlaylist, &QAction::triggered, this,
          &TPlayerCommands::actPlayList_SaveAllToPlaylistExecute);
  connect(actPlayList_QuickSaveSelected, &QAction::triggered, this,
          &TPlayerCommands::actPlayList_QuickSaveSelectedExecute);
  connect(actPlayList_QuickSaveAll, &QAction::triggered, this, &TPlayerCommands::actPlayList_QuickSaveAllExecute);
  connect(actPlayList_PlaylistConfig, &QAction::triggered, this, &TPlayerCommands::actPlayList_PlaylistConfigExecute);
  connect(actFile_PlayFile, &QAction::triggered, this, &TPlayerCommands::actFile_PlayFileExecute);
  connect(actFile_PlaySelectedFiles, &QAction::triggered, this, &TPlayerCommands::actFile_PlaySelectedFilesExecute);
  connect(actFolderPopUp_PlayInFolder, &QAction::triggered, this, &TPlayerCommands::actFolderPopUp_PlayInFolderExecute);
  connect(actWinamp_Run, &QAction::triggered, this, &TPlayerCommands::actWinamp_RunExecute);

  // Each transport action sends its command number to the player. Report then shows a message for
  // any result but Done and refreshes the states.
  const auto command = [this](QAction* A, int Command) {
    connect(A, &QAction::triggered, this, [this, Command] { Report(FPlayer->SendWinampCommand(Command)); });
  };
  command(actWinamp_Prev, WINAMP_BUTTON1);
  command(actWinamp_Play, WINAMP_BUTTON2);
  command(actWinamp_Pause, WINAMP_BUTTON3);
  command(actWinamp_Stop, WINAMP_BUTTON4);
  command(actWinamp_Next, WINAMP_BUTTON5);
  command(actWinamp_Close, WINAMP_FILE_QUIT);
  command(actWinamp_ClearPlaylist, WINAMP_CLEAR_PLAYLIST);
  // The focused row's path (a folder row's too).
  connect(actFile_PlayInWinamp, &QAction::triggered, this, [this] {
    if (const TFileListNode* n = FList->FocusedNode())
      Report(FPlayer->WinampPlayFiles({n->Data.FullFileName}));
  });
  connect(actFile_AddToWinamp, &QAction::triggered, this, [this] {
    if (const TFileListNode* n = FList->FocusedNode())
      AddToPlayer({n->Data.FullFileName});
  });
  // The selection commands take only the file rows of the selection, because SelectedFiles skips
  // folder rows.
  connect(actWinamp_PlaySelection, &QAction::triggered, this,
          [this] { Report(FPlayer->WinampPlayFiles(SelectedFiles())); });
  connect(actWinamp_AddSelection, &QAction::triggered, this, [this] { AddToPlayer(SelectedFiles()); });

  PlaylistMenu = new QMenu(tr("Play&list"), Window);
  PlaylistMenu->setObjectName(QStringLiteral("tbxSubmenuPlaylist"));
  PlaylistMenu->addActions({actPlayList_SaveSelectedToPlaylist, actPlayList_QuickSaveSelected});
  PlaylistMenu->addSeparator();
  PlaylistMenu->addActions({actPlayList_SaveAllToPlaylist, actPlayList_QuickSaveAll});
  PlaylistMenu->addSeparator();
  PlaylistMenu->addAction(actPlayList_PlaylistConfig);
  PlaylistMenu->addSeparator();
  PlaylistMenu->addActions({actFile_PlayFile, actFile_PlaySelectedFiles, actFolderPopUp_PlayInFolder});

  PlayerMenu = new QMenu(tr("Winamp control"), Window);
  PlayerMenu->setObjectName(QStringLiteral("tbxSubmenuWinamp"));
  PlayerMenu->addActions({actFile_PlayInWinamp, actFile_AddToWinamp});
  PlayerMenu->addSeparator();
  PlayerMenu->addActions({actWinamp_Prev, actWinamp_Play, actWinamp_Pause, actWinamp_Stop, actWinamp_Next});
  PlayerMenu->addSeparator();
  PlayerMenu->addActions({actWinamp_PlaySelection, actWinamp_AddSelection, actWinamp_ClearPlaylist});
  PlayerMenu->addSeparator();
  PlayerMenu->addActions({actWinamp_Run, actWinamp_Close});
  // The player's own toolbar: its transport buttons and the selection.
  if (auto* main = qobject_cast<QMainWindow*>(Window)) {
    ToolbarWinamp = new QToolBar(tr("Player Control"), main);
    ToolbarWinamp->setObjectName(QStringLiteral("ToolbarWinamp"));
    const std::pair<QAction*, const char*> buttons[] = {{actWinamp_Prev, "media-skip-backward"},
                                                        {actWinamp_Play, "media-playback-start"},
                                                        {actWinamp_Pause, "media-playback-pause"},
                                                        {actWinamp_Stop, "media-playback-stop"},
                                                        {actWinamp_Next, "media-skip-forward"}};
    for (const auto& [action, icon] : buttons) {
      // An icon set elsewhere is kept; only an empty one gets the theme icon.
      if (action->icon().isNull())
        action->setIcon(ThemeIcon(icon));
      ToolbarWinamp->addAction(action);
    }
    ToolbarWinamp->addSeparator();
    ToolbarWinamp->addActions({actWinamp_PlaySelection, actWinamp_AddSelection});
    main->addToolBar(Qt::TopToolBarArea, ToolbarWinamp);
    ToolbarWinamp->hide(); // shown when the user asks; the stored layout decides afterwards
  }
  // Opening either menu refreshes the states first, so they are right between timer ticks too.
  connect(PlaylistMenu, &QMenu::aboutToShow, this, &TPlayerCommands::UpdateActions);
  connect(PlayerMenu, &QMenu::aboutToShow, this, &TPlayerCommands::UpdateActions);

  // Qt has no idle pass: the states follow the list, and a timer follows
  // players that come and go.
  connect(List->Model(), &TMusicFilesModel::FilesSelectionChange, this, &TPlayerCommands::UpdateActions);
  connect(List->Model(), &TMusicFilesModel::FolderLoaded, this, &TPlayerCommands::UpdateActions);
  // The current-row signal is connected only when a selection model exists at this point.
  if (List->selectionModel())
    connect(List->selectionModel(), &QItemSelectionModel::currentChanged, this, &TPlayerCommands::UpdateActions);
  auto* pass = new QTimer(this);
  pass->setInterval(1000);
  connect(pass, &QTimer::timeout, this, &TPlayerCommands::UpdateActions);
  pass->start();
  // Run once, so the actions are right before any signal or tick arrives.
  UpdateActions();
}

// The temporary playlists written by the play commands are removed when these commands are
// destroyed.
TPlayerCommands::~TPlayerCommands() { DeleteTemporaryPlaylists(); }

// selected counts the model's selected files, and any is true when the model has a first row of
// either kind. The two focused-row player actions are hidden, not disabled, while no player runs
// or no row is focused. actWinamp_Run is the only action enabled just while no player runs.
void TPlayerCommands::UpdateActions()
{
  TMusicFilesModel* model = FList->Model();
  const bool selected = model->SelectedFilesCount() > 0;
  const bool any = model->FirstNode() != nullptr;
  const TFileListNode* focused = FList->FocusedNode();
  const bool running = FPlayer->IsWinampRunning();
  actPlayList_SaveSelectedToPlaylist->setEnabled(selected);
  actPlayList_QuickSaveSelected->setEnabled(selected);
  actPlayList_SaveAllToPlaylist->setEnabled(any);
  actPlayList_QuickSaveAll->setEnabled(any);
  actFile_PlayFile->setEnabled(focused && focused->IsFile());
  actFile_PlaySelectedFiles->setEnabled(selected);
  actFile_PlayInWinamp->setVisible(running && focused);
  actFile_AddToWinamp->setVisible(running && focused);
  for (QAction* a : {actWinamp_Prev, actWinamp_Play, actWinamp_Pause, actWinamp_Stop, actWinamp_Next,
                     actWinamp_ClearPlaylist, actWinamp_Close})
    a->setEnabled(running);
  actWinamp_PlaySelection->setEnabled(running && selected);
  actWinamp_AddSelection->setEnabled(running && selected);
  actWinamp_Run->setEnabled(!running);
}

// The three playlist options, in the order EXTINF, UTF-8, full path. Callers that change one field
// do it on this copy, so FOptions stays unchanged.
TPlaylistOptions TPlayerCommands::PlaylistOptions() const
{
  return {FOptions->UseEXTINFInPlaylists, FOptions->SaveUTF8Playlists, FOptions->SaveFullPathInPlaylists};
}

// Passes the model, the current options, the playlist's own path and TitleFormatter to the free
// BuildPlaylist.
void TPlayerCommands::BuildPlaylist(QStringList& List, bool OnlySelected, const QString& PlaylistFileName) const
{
  ::BuildPlaylist(List, *FList->Model(), OnlySelected, PlaylistFileName, PlaylistOptions(), TitleFormatter);
}

// Walks the model's selected rows in order and keeps only file rows. A selection of folders alone
// gives an empty list.
QStringList TPlayerCommands::SelectedFiles() const
{
  QStringList files;
  const TMusicFilesModel* model = FList->Model();
  for (const TFileListNode* n = model->GetFirstSelected(); n; n = model->GetNextSelected(n))
    if (n->IsFile())
      files << n->Data.FullFileName;
  return files;
}

// The first row the playlist would hold, or null when it holds none. Its values fill the proposed
// playlist name.
const TFileListNode* TPlayerCommands::FirstRow(bool OnlySelected) const
{
  const std::vector<const TFileListNode*> rows = PlaylistRows(*FList->Model(), OnlySelected);
  return rows.empty() ? nullptr : rows.front();
}

// NotSupported and CannotAdd share one message, and Done shows none. The states are refreshed
// after every result.
void TPlayerCommands::Report(TPlayerResult Result)
{
  switch (Result) {
  case TPlayerResult::Done: break;
  case TPlayerResult::NoPlayer:
    OrvlMessageDlg(tr("No music player answers on the session bus."), mtInformation, mbOK);
    break;
  case TPlayerResult::NotSupported:
  case TPlayerResult::CannotAdd:
    OrvlMessageDlg(tr("The music player does not offer this command."), mtInformation, mbOK);
    break;
  case TPlayerResult::Failed:
    OrvlMessageDlg(tr("The music player did not answer."), mtError, mbOK);
    break;
  }
  UpdateActions();
}

// Only CannotAdd leads to the question; every other result is reported as it is. Answering No
// sends nothing and only refreshes the states.
void TPlayerCommands::AddToPlayer(const QStringList& Files)
{
  const TPlayerResult r = FPlayer->WinampEnqueueFiles(Files);
  if (r != TPlayerResult::CannotAdd) {
    Report(r);
    return;
  }
  // Playing them instead stops what plays now: only when the user says so.
  if (OrvlMessageDlg(tr("The music player cannot add files to its playlist: it can only play them, and what it "
                        "plays now stops.\r\nPlay them now?"),
                     mtConfirmation, mbYes | mbNo) == mrYes)
    Report(FPlayer->WinampPlayFiles(Files));
  else
    UpdateActions();
}

// The proposed name is the PlayListFName mask filled from the first playlist row and placed in the
// list's current folder. A cancelled dialog ends the call, and otherwise the name gets the
// extension of the chosen encoding.
void TPlayerCommands::SaveToPlaylist(bool OnlySelected)
{
  const QString caption =
      OnlySelected ? tr("Save selected files to .M3U playlist") : tr("Save all files to .M3U playlist");
  const QString proposed = QDir(FList->Model()->CurrentFolder())
                               .filePath(ProposedPlaylistName(FOptions->PlayListFName,
                                                              PlaylistNameValues(FirstRow(OnlySelected))));
  bool utf8 = FOptions->SaveUTF8Playlists;
  QString name = AskSaveFileName(caption, proposed, utf8);
  if (name.isEmpty())
    return;
  name = PlaylistNameWithExtension(name, utf8);
  // The chosen filter decides this save's encoding only.
  const bool saved = FOptions->SaveUTF8Playlists;
  FOptions->SaveUTF8Playlists = utf8;
  QStringList lines;
  // BuildPlaylist reads the encoding from FOptions through PlaylistOptions, which is why the
  // option is changed just around this call.
  BuildPlaylist(lines, OnlySelected, QFileInfo(name).absoluteFilePath());
  FOptions->SaveUTF8Playlists = saved;
  QString error;
  // Only a failed write shows a message, with the path and the reason WritePlaylistFile gave.
  if (!WritePlaylistFile(name, lines, utf8, &error))
    ReportWriteFailure(name, error);
}

void TPlayerCommands::ReportWriteFailure(const QString& Path, const QString& Reason)
{
  // The system's own reason: a full disc, a folder without rights and a
  // name the file system refuses call for different remedies.
  OrvlMessageDlg(tr("Failed to save file: %1\r\n%2").arg(Path, Reason), mtError, mbOK);
}

void TPlayerCommands::QuickSavePlaylist(bool OnlySelected)
{
  const QString askName = tr("Please enter play list name in \"Quick save playlist\" options.");
  TQuickSaveOptions o;
  o.Mask = OnlySelected ? FOptions->qSaveSelected : FOptions->qSaveAll;
  // The mask is qSaveSelected or qSaveAll. A blank mask, or one that QuickSavePlaylistPath cannot
  // turn into a path, brings the same request for a name and the Playlists page.
  if (o.Mask.trimmed().isEmpty()) {
    OrvlMessageDlg(askName, mtInformation, mbOK);
    OpenOptionsPage(TFormProgramOptions::Playlists);
    return;
  }
  // QSavePlaylistFolder and the list's current folder both go in. The later message says that
  // clearing the playlists folder saves the playlist into the files' folder.
  o.Folder = FOptions->QSavePlaylistFolder;
  o.ListFolder = FList->Model()->CurrentFolder();
  o.UseCase = FOptions->QSavePlaylistsUseCase;
  o.CaseIndex = FOptions->QSavePlaylistsCaseIndex;
  o.ReplaceBlanks = FOptions->qSelectedSp;
  o.Utf8 = FOptions->SaveUTF8Playlists;
  o.TextRules = FList->Model()->Tagging.Options;
  const std::optional<TQuickSavePath> p = QuickSavePlaylistPath(o, PlaylistNameValues(FirstRow(OnlySelected)));
  if (!p) {
    OrvlMessageDlg(askName, mtInformation, mbOK);
    OpenOptionsPage(TFormProgramOptions::Playlists);
    return;
  }
  // First the folder that could not be made is named; then, when the
  // playlists folder of the options is the one missing, where to set it right.
  if (!CreateFoldersIfNeeded(p->Path, [](const QString& Message) { OrvlMessageDlg(Message, mtError, mbOK); })) {
    if (p->OwnFolder && !QFileInfo(p->Folder).isDir()) {
      OrvlMessageDlg(tr("Folder: %1\r\ndoes not exists, please enter correct playlists folder or clear it to save "
                        "playlist into files folder.")
                         .arg(p->Folder),
                     mtInformation, mbOK);
      OpenOptionsPage(TFormProgramOptions::Playlists);
    }
    return;
  }
  // An existing file is replaced only after the user answers Yes.
  if (QFileInfo::exists(p->Path) &&
      OrvlMessageDlg(tr("File: %1 already exists. Overwrite it?").arg(p->Path), mtConfirmation, mbYes | mbNo, 1000) !=
          mrYes)
    return;
  QStringList lines;
  BuildPlaylist(lines, OnlySelected, QFileInfo(p->Path).absoluteFilePath());
  // Written whole beside the old one and renamed over it: a failure leaves
  // the old playlist as it was.
  QString error;
  if (!WritePlaylistFile(p->Path, lines, o.Utf8, &error)) {
    ReportWriteFailure(p->Path, error);
    return;
  }
  // The success message shows the full path when the options' folder was used, and otherwise only
  // the file name.
  if (FOptions->qSaveMes)
    OrvlMessageDlg(tr("Playlist \"%1\" successfully saved!").arg(p->OwnFolder ? p->Path : QFileInfo(p->Path).fileName()),
                   mtInformation, mbOK);
}

// A blank Mp3Player hands the file to the desktop's default handler. A player path that is an
// existing file is started with Path as its one argument. Anything else is reported, and the
// Players page opens.
void TPlayerCommands::StartMusicPlayer(const QString& Path)
{
  const QString player = FOptions->Mp3Player.trimmed();
  if (player.isEmpty()) {
    if (OpenUrl(QUrl::fromLocalFile(Path)))
      return;
    // The desktop has no program for it: say so rather than nothing.
    OrvlMessageDlg(tr("No program is set up to play \"%1\". Please select music player in \"program options\" "
                      "setup.")
                       .arg(QDir::toNativeSeparators(Path)),
                   mtError, mbOK);
    OpenOptionsPage(TFormProgramOptions::Players);
    return;
  }
  if (QFileInfo(player).isFile()) {
    StartProgram(player, {Path});
    return;
  }
  OrvlMessageDlg(tr("Music player not found: %1 Please select music player in \"program options\" setup, or clear "
                    "player field to use the default player.")
                     .arg(FOptions->Mp3Player),
                 mtError, mbOK);
  OpenOptionsPage(TFormProgramOptions::Players);
}

// Does nothing while ShowOptionsPage is unset.
void TPlayerCommands::OpenOptionsPage(int Page)
{
  if (ShowOptionsPage)
    ShowOptionsPage(Page);
}

void TPlayerCommands::actPlayList_PlaylistConfigExecute()
{
  OpenOptionsPage(TFormProgramOptions::Playlists);
}

void TPlayerCommands::actFile_PlayFileExecute()
{
  const TFileListNode* n = FList->FocusedNode();
  if (n && n->IsFile())
    StartMusicPlayer(n->Data.FullFileName);
}

// The encoding follows SaveUTF8Playlists, while the folder form always writes without UTF-8. An
// empty path from WriteTemporaryPlaylist means failure, and its error text is shown.
void TPlayerCommands::actFile_PlaySelectedFilesExecute()
{
  const bool utf8 = FOptions->SaveUTF8Playlists;
  // The playlist's folder is the private temporary folder: full paths.
  TPlaylistOptions o = PlaylistOptions();
  o.SaveFullPathInPlaylists = true;
  const QStringList lines = BuildPlaylistLines(
      PlaylistEntries(PlaylistRows(*FList->Model(), true), TitleFormatter), o, QString());
  QString error;
  const QString path = WriteTemporaryPlaylist(lines, utf8, &error);
  if (path.isEmpty()) {
    OrvlMessageDlg(error, mtError, mbOK);
    return;
  }
  StartMusicPlayer(path);
}

// The rows that PlaylistRowsBelow gives for the focused row, file or folder, go into a temporary
// playlist with full paths. With no focused row, nothing happens.
void TPlayerCommands::actFolderPopUp_PlayInFolderExecute()
{
  const TFileListNode* n = FList->FocusedNode();
  if (!n)
    return;
  TPlaylistOptions o = PlaylistOptions();
  o.SaveFullPathInPlaylists = true;
  const QStringList lines = BuildPlaylistLines(PlaylistEntries(PlaylistRowsBelow(n), TitleFormatter), o, QString());
  QString error;
  const QString path = WriteTemporaryPlaylist(lines, false, &error);
  if (path.isEmpty()) {
    OrvlMessageDlg(error, mtError, mbOK);
    return;
  }
  StartMusicPlayer(path);
}

// WinAmpFile is started only when it names an existing file. Otherwise the call reports and opens
// the Players page.
void TPlayerCommands::actWinamp_RunExecute()
{
  const QString file = FOptions->WinAmpFile.trimmed();
  if (!file.isEmpty() && QFileInfo(file).isFile()) {
    StartProgram(file, {});
    return;
  }
  OrvlMessageDlg(tr("Winamp file not found. Please use setup in \"Program options\"."), mtError, mbOK);
  OpenOptionsPage(TFormProgramOptions::Players);
}

// ---- the main window's side ----

#include "gui/main_window/main_window.h"
#include "gui/main_window/options_commands.h"

#include <QMenuBar>

// The commands get the window's Options by pointer, so each command reads the options as they are
// at that moment.
void TFormMain::CreatePlayerCommands()
{
  FPlayerCommands = new TPlayerCommands(this, MusicFilesList, &Options);
  // Playlist titles follow the rename engine and the Rename tab's choices.
  FPlayerCommands->TitleFormatter = [this](const TFileListNode* Row, int N) {
    TFileNameFormatterOptions o;
    if (FRenameCommands)
      o = FRenameCommands->FormatterOptions();
    else
      o.WriteOptions = Tagging().Options;
    const QString s = ::GetNewFilenameForNode(Row->Data, N, Options.EXTINFMask, o);
    return s == RenameFailureText() ? QString() : s;
  };
  // The options are made later; the page opens through them when asked.
  FPlayerCommands->ShowOptionsPage = [this](int Page) {
    if (auto* options = findChild<TOptionsCommands*>())
      options->ShowProgramOptions(Page);
  };
  // The play commands are file commands too: the File menu is the file
  // rows' pop-up menu.
  if (QMenu* file = findChild<QMenu*>(QStringLiteral("FileMenu"))) {
    file->insertActions(actFile_Close, {FPlayerCommands->actFile_PlayFile, FPlayerCommands->actFile_PlaySelectedFiles});
    file->insertSeparator(actFile_Close);
  }
  // Both menus are appended at the end of the menu bar, so their place depends on when this runs.
  menuBar()->addMenu(FPlayerCommands->PlaylistMenu);
  menuBar()->addMenu(FPlayerCommands->PlayerMenu);
}
