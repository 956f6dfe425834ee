// The main window's commands as a user meets them, with the default settings:
// every command of the menu tables in its menu with its caption and key, and
// enabled exactly when its rule says, with no file, one file and a folder row
// chosen; the menu bar without a second menu of a name or letter; every
// window opened through its key or menu item, modal, and the options on the
// page the command is for, and in the interface font chosen in the options,
// as the message boxes are (the box that OK of the options itself brings up
// and the Discogs sign-in's code box too); the file rows' pop-up menu.

#include "tests/common/installed_data.h"
#include "tests/common/main_window_fixtures.h"
#include "tests/common/modal_answerer.h"
#include "tests/core/online/online_test_util.h"

#include "gui/app/language.h"
#include "gui/editor/genres_editor.h"
#include "gui/main_window/online_commands.h"
#include "gui/online/web_import_window.h"

#include "gui/filelist/file_list_view.h"
#include "gui/main_window/cover_commands.h"
#include "gui/main_window/player_commands.h"
#include "gui/widgets/font_combo.h"
#include "gui/main_window/rename_commands.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QHeaderView>
#include <QKeySequence>
#include <QLineEdit>
#include <QToolBar>

#include <map>
#include <set>

using namespace lytest;
using namespace lytest::tagpanel;
using namespace lytest::mainwindow;

namespace {

// Enabled (Y), disabled (N), or left to what the program cannot know here,
// such as a running music player (A).
enum TState { N, Y, A };

struct TCommand {
  const char* Action;
  const char* Menu;    // top-level menu; nullptr where the command lives in no fixed menu
  const char* Caption; // as the user reads it (mnemonic marks ignored)
  const char* Key;     // nullptr: no key given; "": none
  TState NoFile, OneFile, Folder;
};

// The menu tables of the main window's commands. The enabling rules, read for
// the three situations (nothing listed; one file row chosen; a folder row
// chosen, which chooses its file too):
//   rows     the list has rows                 N Y Y
//   focused  a row has the focus               N Y Y
//   file     the focused row is a file         N Y N
//   selected at least one file is chosen       N Y Y
//   always                                     Y Y Y
// Paste needs a copied tag: none here. The commands of the folder rows'
// pop-up menu are always enabled. The command captions, keys and menus are
// the program's; a command that belongs to a category of commands lives in
// that category's menu (File, Edit, View, Tools, Playlist, Winamp control,
// Help), the options commands with the tools.
const TCommand Commands[] = {
    // File: the tag editor and names.
    {"actFolder_Open", "File", "Open", "Ctrl+O", Y, Y, Y},
    {"actFile_EditFileTag", "File", "Edit File Tag", "F5", N, Y, N},
    {"actFile_EditTagInSelectedFiles", "File", "Edit Tag in Selected Files", "Ctrl+F5", N, Y, Y},
    {"actFile_EditFileName", "File", "Edit File/Folder Name", "F6", N, Y, Y},
    {"actFile_RenameFolder", "File", "Rename Folder", "F7", N, Y, Y},
    {"actFile_CopyTag", "File", "Copy Tag", "Ctrl+Shift+C", N, Y, N},
    {"actFile_PasteTag", "File", "Paste Tag", "Ctrl+Shift+V", N, N, N},
    {"actFile_PasteTagToSelected", "File", "Paste Tag to All Selected Files", "Ctrl+Alt+V", N, N, N},
    {"actMainFunctions_SaveTags", nullptr, "Save Tags", nullptr, N, Y, Y},
    {"actMainFunctions_RemoveTags", nullptr, "Remove Tags", "Ctrl+Del", N, Y, Y},
    {"actMainFunctions_CopyFromFocused", nullptr, "Copy from Focused File", nullptr, N, Y, N},
    {"actMainFunctions_EditAllFields", nullptr, "Edit All Supported Tag Fields", nullptr, N, Y, Y},
    // File: files as files.
    {"actFile_Delete", "File", "Delete", "", N, Y, Y},
    {"actFile_MoveFileUp", "File", "Move File Up", "", N, Y, Y},
    {"actFile_MoveFileDown", "File", "Move File Down", "", N, Y, Y},
    {"actFile_Properties", "File", "Properties", "", N, Y, N},
    {"actFile_PlayFile", "File", "Play File", "Ctrl+P", N, Y, N},
    {"actFile_PlaySelectedFiles", "File", "Play Selected Files", "Ctrl+S", N, Y, Y},
    {"actFile_Close", "File", "Close", nullptr, Y, Y, Y},
    // Edit.
    {"actEdit_SelectAll", "Edit", "Select All", "Ctrl+A", N, Y, Y},
    {"actEdit_SelectNone", "Edit", "Select None", "Ctrl+N", N, Y, Y},
    {"actEdit_InvertSelection", "Edit", "Invert Selection", "Ctrl+I", N, Y, Y},
    // Without check boxes nothing is ticked besides the highlight.
    {"actEdit_SelectHighlightedFiles", "Edit", "Select Highlighted Files", "Ctrl+Alt+A", N, N, N},
    {"actEdit_UnselectHighlightedFiles", "Edit", "Unselect Highlighted Files", "Ctrl+Alt+N", N, N, N},
    {"actEdit_Find", "Edit", "Find...", "Ctrl+F", N, Y, Y},
    {"actEdit_CopyToFolder", "Edit", "Copy to Folder...", "", N, Y, Y},
    {"actEdit_MoveToFolder", "Edit", "Move to Folder...", "", N, Y, Y},
    // View.
    {"actView_Mode_All", "View", "All", nullptr, Y, Y, Y},
    {"actView_Mode_ID3v2", "View", "ID3v2", nullptr, Y, Y, Y},
    {"actView_Mode_Wma", "View", "Wma", nullptr, Y, Y, Y},
    {"actView_Mode_Ogg", "View", "Ogg/Flac", nullptr, Y, Y, Y},
    {"actView_Mode_M4a", "View", "Mp4/M4a", nullptr, Y, Y, Y},
    {"actView_Mode_APE", "View", "APEv2", nullptr, Y, Y, Y},
    {"actView_ModeSwitch", "View", "Flat File List", nullptr, Y, Y, Y},
    {"actView_SearchSubfolders", "View", "Search Subfolders", nullptr, Y, Y, Y},
    {"actView_ExpandAllFolders", "View", "Expand All Folders", nullptr, N, Y, Y},
    {"actView_CollapseAllFolders", "View", "Collapse All Folders", nullptr, N, Y, Y},
    {"actView_AutoFitFileListColumns", "View", "Auto Fit File List Columns", nullptr, Y, Y, Y},
    {"actView_AutoFitFileListColumnsAfterChangingFolder", "View", "Auto Fit File List Columns after Changing Folder",
     nullptr, Y, Y, Y},
    {"actView_RandomSortOrder", "View", "Random Sort Order", nullptr, Y, Y, Y},
    {"actView_RefreshFileList", "View", "Refresh File List", "Ctrl+R", Y, Y, Y},
    {"actView_ShowHideMainBar", "View", "Hide Tools Bar (F8)", nullptr, Y, Y, Y},
    {"actView_RefreshFolders", nullptr, "Refresh", "Ctrl+Alt+R", Y, Y, Y},
    {"actFolder_Up", nullptr, "Up", nullptr, A, A, A},
    // Folder rows' pop-up menu.
    // Opening a folder row needs a folder row in focus.
    {"actFolderPopUp_OpenThisFolder", nullptr, "Open This Folder", "Ctrl+Alt+F", N, N, Y},
    {"actFolderPopUp_PlayInFolder", nullptr, "Play Files in Folder", "Ctrl+Alt+P", Y, Y, Y},
    {"actFolderPopUp_Freedb", nullptr, "Load Folder Album Titles from Freedb", "Ctrl+F9", Y, Y, Y},
    {"actFolderPopUp_Amazon", nullptr, nullptr, "Ctrl+F10", Y, Y, Y},
    // Tools: track and episode numbers.
    {"actTools_FormatTrackTo_x", "Tools", "Format Track # to x", nullptr, N, Y, Y},
    {"actTools_FormatTrackTo_0x", "Tools", "Format Track # to 0x", nullptr, N, Y, Y},
    {"actTools_FormatTrackTo_00x", "Tools", "Format Track # to 00x", nullptr, N, Y, Y},
    {"actTools_FormatTrackTo_xx_xx", "Tools", "Format Track # to xx/xx", nullptr, N, Y, Y},
    {"actTools_FormatTrackTo_xx", "Tools", "Format Track # to xx", nullptr, N, Y, Y},
    {"actTools_AutoFillTrack", "Tools", "Auto Fill Track #", "Ctrl+T", N, Y, Y},
    {"actTools_AutoFillEpisode", "Tools", "Auto Fill Episode #", nullptr, N, Y, Y},
    // Tools: text tools.
    {"actTools_FormatTheArtistToArtistThe", "Tools", "Format \"The Artist\" to \"Artist, The\"", nullptr, N, Y, Y},
    {"actTools_FormatArtistTheToTheArtist", "Tools", "Format \"Artist, The\" to \"The Artist\"", nullptr, N, Y, Y},
    {"actTools_RemoveLeadingThe", "Tools", "Remove Leading \"The\" from Artist Field", nullptr, N, Y, Y},
    {"actTools_FormatArtistFromNameSurname", "Tools",
     "Format Artist Field from \"Name Surname\" to \"Surname, Name\" ", nullptr, N, Y, Y},
    {"actTools_FormatArtistFromSurnameName", "Tools", "Format Artist Field from \"Surname, Name\" to \"Name Surname\"",
     nullptr, N, Y, Y},
    {"actToolsSwap_Art_Tit", "Tools", "Artist <-> Title", nullptr, N, Y, Y},
    {"actToolsSwap_Art_Alb", "Tools", "Artist <-> Album", nullptr, N, Y, Y},
    {"actToolsSwap_Alb_Tit", "Tools", "Album <-> Title", nullptr, N, Y, Y},
    {"actToolsSwap_Advanced", "Tools", "Advanced...", nullptr, N, Y, Y},
    {"actTools_CopyFieldToAnother", "Tools", "Copy Text from One Tag Field to Another", nullptr, N, Y, Y},
    {"actTools_RemoveSpaces", "Tools", "Remove Trailing Spaces from All Tag Fields", nullptr, N, Y, Y},
    {"actTools_RemoveAllSpaces", "Tools", "Remove Leading and Trailing Spaces from All Tag Fields", nullptr, N, Y, Y},
    // Tools: covers, extensions, the windows.
    {"actTools_AddFolder_jpgToFilesTag", "Tools", "Add Folder Cover Art to Files Tag", nullptr, N, Y, Y},
    {"actTools_ExtractFolder_jpgFromMusicFiles", "Tools", "Extract Folder Cover Art from Files Tag", nullptr, N, Y, Y},
    {"actTools_DeleteFolderCoverArtFromAllSelectedFolders", "Tools",
     "Delete Folder Cover Art from All Selected Folders", nullptr, N, Y, Y},
    {"actTools_ResizeFilesCoverArt", "Tools", "Resize Files Cover Art", nullptr, N, Y, Y},
    {"actTools_ResizeFoldersCoverArt", "Tools", "Resize Folders Cover Art", nullptr, N, Y, Y},
    {"actTools_ChangeMp4ToM4a", "Tools", "Change Files Extension from .mp4 to .m4a", "", N, Y, Y},
    {"actTools_ChangeExtensionToM4b", "Tools", "Change Files Extension from .mp4/.m4a/.m4p to .m4b", "", N, Y, Y},
    {"actTools_Mp3TagsSynch", "Tools", "Mp3 Tag's Synchronization Wizard", "F11", N, Y, Y},
    {"actTools_ExportImportTags", "Tools", "Export/Import Tags", "F12", N, Y, Y},
    {"actTools_Amazon", "Tools", nullptr, "F10", N, Y, Y},
    {"actTools_Freedb", "Tools", "Load Album Titles from Freedb", "F9", N, Y, Y},
    {"actOptions_ProgramOptions", "Tools", "Options", "Ctrl+Alt+O", Y, Y, Y},
    {"actOptions_GenreListEditor", "Tools", "Genre List Editor", nullptr, Y, Y, Y},
    // Playlist.
    {"actPlayList_SaveSelectedToPlaylist", "Playlist", "Save Selected Files to Playlist", "", N, Y, Y},
    {"actPlayList_QuickSaveSelected", "Playlist", "Quick Save Playlist (Selected Files)", "Ctrl+Alt+S", N, Y, Y},
    {"actPlayList_SaveAllToPlaylist", "Playlist", "Save All Files to Playlist", "", N, Y, Y},
    {"actPlayList_QuickSaveAll", "Playlist", "Quick Save Playlist (All Files)", "Ctrl+Alt+Q", N, Y, Y},
    {"actPlayList_PlaylistConfig", "Playlist", "Playlist Configuration", "", Y, Y, Y},
    // Winamp control: what it offers follows the player, which may run here or not.
    {"actFile_PlayInWinamp", "Winamp control", "Play in Winamp", "Ctrl+Alt+W", A, A, A},
    {"actFile_AddToWinamp", "Winamp control", "Add to Winamp Playlist", "Ctrl+Alt+Y", A, A, A},
    {"actWinamp_Prev", "Winamp control", "Previous", "", A, A, A},
    {"actWinamp_Play", "Winamp control", "Play", "", A, A, A},
    {"actWinamp_Pause", "Winamp control", "Pause", "", A, A, A},
    {"actWinamp_Stop", "Winamp control", "Stop", "", A, A, A},
    {"actWinamp_Next", "Winamp control", "Next", "", A, A, A},
    {"actWinamp_PlaySelection", "Winamp control", "Play Selection", "", N, A, A},
    {"actWinamp_AddSelection", "Winamp control", "Add Selection to Playlist", "", N, A, A},
    {"actWinamp_ClearPlaylist", "Winamp control", "Clear Playlist", "", A, A, A},
    {"actWinamp_Run", "Winamp control", "Run Winamp", "", A, A, A},
    {"actWinamp_Close", "Winamp control", "Close Winamp", "", A, A, A},
    // Rename actions.
    {"actActions_ManageActions", "Rename Actions", "Manage Actions...", nullptr, Y, Y, Y},
    // Help.
    {"actHelp_Help", "Help", "Lyrano Help", "F1", Y, Y, Y},
    {"actHelp_KeyboardShortcuts", "Help", "Lyrano Keyboard Shortcuts", nullptr, Y, Y, Y},
    {"actHelp_FileList", "Help", "Lyrano File List Overview", nullptr, Y, Y, Y},
    {"actHelp_FAQ", "Help", "Lyrano FAQ", nullptr, Y, Y, Y},
    // A build without the maker's web addresses offers none of these three.
    {"actHelp_VisitSite", "Help", "Visit Lyrano Web Site", nullptr, A, A, A},
    {"actHelp_ChekUpdate", "Help", "Check for Lyrano Updates...", nullptr, A, A, A},
    {"actHelp_RSS", "Help", "Lyrano Updates RSS Feed", nullptr, A, A, A},
    {"actHelp_About", "Help", "About...", nullptr, Y, Y, Y},
};

// One MP3 with a tag, and a folder "Disc" with another.
void MakeMusic(const TTempDir& Dir)
{
  QDir().mkpath(Dir.File("Disc"));
  for (const char* name : {"one.mp3", "Disc/two.mp3"}) {
    const QString path = Dir.File(QString::fromLatin1(name));
    WriteFileBytes(path, SilentMp3());
    TFileTagData d;
    d.Title = QString::fromLatin1(name);
    d.Artist = QStringLiteral("Artist");
    EXPECT_TRUE(WriteFileTagData(d, path, nullptr));
  }
}

// What the window shows after the user's last step: the update passes have
// run, and each top-level menu was opened once.
void LetTheWindowCatchUp(TFormMain& Form)
{
  QTest::qWait(1200);
  for (QAction* a : Form.menuBar()->actions())
    if (QMenu* m = a->menu()) {
      m->popup(Form.mapToGlobal(QPoint(10, 10)));
      QTest::qWait(5);
      m->hide();
    }
}

void CheckStates(TFormMain& Form, int Situation, const char* Name)
{
  // The rename actions themselves, after "Manage Actions..." and the
  // separator, in the menu and on their toolbar: usable with chosen files.
  TMainRenameCommands* rename = Form.RenameCommands();
  for (QWidget* w : {static_cast<QWidget*>(rename->TBSubmenuItem1), static_cast<QWidget*>(rename->ToolbarActions)}) {
    const QList<QAction*> items = w->actions();
    EXPECT_EQ(items.size(), 3) << w->objectName().toStdString();
    if (items.size() == 3) {
      EXPECT_EQ(items[2]->isEnabled(), Situation != 0) << "the rename action with " << Name;
    }
  }
  for (const TCommand& c : Commands) {
    QAction* a = ActionNamed(Form, QString::fromLatin1(c.Action));
    if (!a)
      continue; // reported by the menu check
    const TState want = Situation == 0 ? c.NoFile : Situation == 1 ? c.OneFile : c.Folder;
    if (want != A) {
      EXPECT_EQ(a->isEnabled(), want == Y) << c.Action << " with " << Name;
    }
  }
}

} // namespace

TEST(MainWindowMenus, EveryCommandInItsMenuWithItsKeyAndItsEnabledState)
{
  App();
  if (SilentMp3().isEmpty())
    LYTEST_MISSING("sox or lame missing");
  TPrivateSettings settings;
  TOptionsGuard options;
  TRecordingReporter reporter;
  TTempDir empty, music;
  MakeMusic(music);
  std::unique_ptr<TFormMain> form = StartMainWindow(empty.Path());
  // One stored rename action.
  TLYAction tidy;
  tidy.FActionName = QStringLiteral("Tidy");
  tidy.FFileNameMaskBool = true;
  tidy.FFileNameMask = QStringLiteral("%2");
  form->RenameCommands()->LYActionsList.List = {tidy};
  form->RenameCommands()->UpdateActionsToolbar();

  // One menu of a name, each with its own Alt letter.
  std::set<QString> titles;
  std::map<QChar, QString> letters;
  for (QAction* a : form->menuBar()->actions()) {
    if (!a->menu())
      continue;
    const QString title = Plain(a->text());
    EXPECT_TRUE(titles.insert(title).second) << "a second menu " << title.toStdString();
    const qsizetype amp = a->text().indexOf(QLatin1Char('&'));
    if (amp >= 0 && amp + 1 < a->text().size()) {
      const QChar letter = a->text().at(amp + 1).toLower();
      const auto [it, fresh] = letters.emplace(letter, title);
      EXPECT_TRUE(fresh) << title.toStdString() << " and " << it->second.toStdString() << " share Alt+"
                         << QString(letter).toStdString();
    }
  }
  for (const char* menu : {"File", "Edit", "View", "Tools", "Playlist", "Winamp control", "Rename Actions", "Help"})
    EXPECT_TRUE(titles.count(QString::fromLatin1(menu))) << "no menu " << menu;

  // No key runs two commands of the window.
  std::map<QString, QString> keys;
  for (QAction* a : form->findChildren<QAction*>()) {
    for (const QKeySequence& k : a->shortcuts()) {
      const QString key = k.toString(QKeySequence::PortableText);
      const auto [it, fresh] = keys.emplace(key, a->objectName());
      EXPECT_TRUE(fresh) << key.toStdString() << " runs " << it->second.toStdString() << " and "
                         << a->objectName().toStdString();
    }
  }

  // Each command once, in its menu, with its caption and key.
  for (const TCommand& c : Commands) {
    const QString name = QString::fromLatin1(c.Action);
    const QList<QAction*> found = form->findChildren<QAction*>(name);
    EXPECT_EQ(found.size(), 1) << c.Action << " is missing or made twice";
    if (found.size() != 1)
      continue;
    QAction* a = found.front();
    if (c.Caption) {
      EXPECT_EQ(Plain(a->text()), QString::fromUtf8(c.Caption)) << c.Action;
    }
    if (c.Key) {
      EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText), QString::fromLatin1(c.Key)) << c.Action;
    }
    if (c.Menu) {
      QMenu* menu = TopMenu(*form, QString::fromLatin1(c.Menu));
      ASSERT_TRUE(menu) << c.Menu;
      EXPECT_TRUE(MenuHolds(menu, a)) << c.Action << " is not in the " << c.Menu << " menu";
    }
  }

  // Nothing listed.
  LetTheWindowCatchUp(*form);
  CheckStates(*form, 0, "no file");

  // One file row chosen by a click.
  form->MusicFilesList->SetCurrentFolder(music.Path());
  ASSERT_TRUE(QTest::qWaitFor([&] { return RowNamed(form->MusicFilesList, "one.mp3").isValid(); }));
  ClickRow(form->MusicFilesList, QStringLiteral("one.mp3"));
  ASSERT_EQ(form->MusicFilesList->SelectedFilesCount(), 1);
  ASSERT_TRUE(form->MusicFilesList->FocusedItemIsFile());
  LetTheWindowCatchUp(*form);
  CheckStates(*form, 1, "one file");

  // The folder row chosen by a click: its file comes with it.
  ClickRow(form->MusicFilesList, QStringLiteral("Disc"));
  ASSERT_FALSE(form->MusicFilesList->FocusedItemIsFile());
  ASSERT_TRUE(form->MusicFilesList->FocusedNode());
  LetTheWindowCatchUp(*form);
  CheckStates(*form, 2, "a folder row");
}

namespace {

// A command the user reaches by a key or by a menu item, and the windows it
// opens, in order, with the options page each options dialog shows.
struct TOpening {
  const char* What;
  int Key = 0;
  Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
  const char* Menu = nullptr;   // with Action: clicked in this menu
  const char* Action = nullptr;
  QStringList Windows;
  QList<int> Pages;             // the options' page per options dialog shown
};

} // namespace

// The started main window on a folder with one tagged file, the file chosen,
// one favourite kept and nothing left that would reach outside (the desktop,
// a music program, the network): every command of Openings can open its
// windows.
struct TOpeningsWindow {
  TPrivateSettings Settings;
  TOptionsGuard Options;
  TRecordingReporter Reporter;
  TTempDir Music;
  std::unique_ptr<TFormMain> Form;
  int DesktopAsked = 0;

  // False when the window did not come up as it should (a failure is noted).
  bool Start()
  {
    MakeMusic(Music);
    Form = StartMainWindow(Music.Path());
    TMusicFilesList* list = Form->MusicFilesList;
    if (!QTest::qWaitFor([&] { return RowNamed(list, "one.mp3").isValid(); })) {
      ADD_FAILURE() << "the folder did not load";
      return false;
    }
    ClickRow(list, QStringLiteral("one.mp3"));
    if (!list->FocusedItemIsFile()) {
      ADD_FAILURE() << "the file row is not chosen";
      return false;
    }
    // The desktop is never asked to open anything here: it has no program.
    auto* player = Form->findChild<TPlayerCommands*>();
    if (!player) {
      ADD_FAILURE() << "no player commands";
      return false;
    }
    player->OpenUrl = [this](const QUrl&) {
      ++DesktopAsked;
      return false;
    };
    player->StartProgram = [](const QString&, const QStringList&) { return false; };
    // The lookup itself would go to the network.
    Form->Options.Email1.clear();
    // One favourite, so that the favourites can be edited.
    Form->FFavoritesList << Music.Path();
    return true;
  }
};

// Every command that opens a window, by its key or its menu item.
const std::vector<TOpening>& Openings()
{
  const QString editor = QStringLiteral("TFormTagEditor"), opts = QStringLiteral("TFormProgramOptions"),
                box = QStringLiteral("QMessageBox");
  static const std::vector<TOpening> openings = {
      {"Enter on a file row", Qt::Key_Return, {}, nullptr, nullptr, {editor}, {}},
      {"Edit File Tag", Qt::Key_F5, {}, nullptr, nullptr, {editor}, {}},
      {"Edit Tag in Selected Files", Qt::Key_F5, Qt::ControlModifier, nullptr, nullptr, {editor}, {}},
      {"Find...", Qt::Key_F, Qt::ControlModifier, nullptr, nullptr, {QStringLiteral("TFormFind")}, {}},
      {"Edit File/Folder Name", Qt::Key_F6, {}, nullptr, nullptr, {QStringLiteral("TFormEditFileName")}, {}},
      {"Rename Folder", Qt::Key_F7, {}, nullptr, nullptr, {QStringLiteral("TFormRenameFolder")}, {}},
      {"Options", Qt::Key_O, Qt::ControlModifier | Qt::AltModifier, nullptr, nullptr, {opts}, {0}},
      {"Mp3 Tag's Synchronization Wizard", Qt::Key_F11, {}, nullptr, nullptr, {QStringLiteral("TFormId3TagWizard")}, {}},
      {"Export/Import Tags", Qt::Key_F12, {}, nullptr, nullptr, {QStringLiteral("TFormExportImport")}, {}},
      {"Web album lookup", Qt::Key_F10, {}, nullptr, nullptr, {QStringLiteral("TFormWebImport")}, {}},
      {"Auto Fill Track #", Qt::Key_T, Qt::ControlModifier, nullptr, nullptr, {QStringLiteral("TGenreEnterForm")}, {}},
      {"Copy Tag", Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, nullptr, nullptr, {}, {}},
      {"Paste Tag", Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, nullptr, nullptr,
       {QStringLiteral("TFormPasteTag")}, {}},
      {"Genre List Editor", 0, {}, "Tools", "actOptions_GenreListEditor", {QStringLiteral("TFormGenresEditor")}, {}},
      {"Copy Text from One Tag Field to Another", 0, {}, "Tools", "actTools_CopyFieldToAnother",
       {QStringLiteral("TFormCopyFieldText")}, {}},
      {"Swap: Advanced...", 0, {}, "Tools", "actToolsSwap_Advanced", {QStringLiteral("TFormCopyFieldText")}, {}},
      {"Resize Files Cover Art", 0, {}, "Tools", "actTools_ResizeFilesCoverArt",
       {QStringLiteral("TFormResizeCoverArt")}, {}},
      {"Manage Actions...", 0, {}, "Rename Actions", "actActions_ManageActions", {QStringLiteral("TFormActions")}, {}},
      {"About...", 0, {}, "Help", "actHelp_About", {QStringLiteral("TFormAbout")}, {}},
      {"Favorites: Edit...", 0, {}, "View", "actEditFavorites", {QStringLiteral("TFormFavoritesEditor")}, {}},
      {"Playlist Configuration", 0, {}, "Playlist", "actPlayList_PlaylistConfig", {opts}, {5}},
      // Without an e-mail address (erased below) the lookup asks for it on the Web Import page.
      {"Load Album Titles from Freedb", Qt::Key_F9, {}, nullptr, nullptr, {box, opts}, {4}},
      // No program for the file: said, and the Players page opens.
      {"Play File", Qt::Key_P, Qt::ControlModifier, nullptr, nullptr, {box, opts}, {3}},
      {"Run Winamp", 0, {}, "Winamp control", "actWinamp_Run", {box, opts}, {3}},
  };
  return openings;
}

// Runs the command of O on Form as a user does, and returns the windows it
// opened; Inspect (when set) looks at each before it is closed.
std::vector<TSeenWindow> Open(TFormMain& Form, const TOpening& O, const std::function<void(QWidget*)>& Inspect = {})
{
  // The commands' states follow the last step (a copied tag makes Paste usable).
  QTest::qWait(300);
  TWindowWatcher watcher;
  watcher.Inspect = Inspect;
  Form.MusicFilesList->setFocus();
  if (O.Key) {
    PressKey(Form, O.Key, O.Modifiers);
  } else {
    QAction* a = ActionNamed(Form, QString::fromLatin1(O.Action));
    if (!a) {
      ADD_FAILURE() << "no action " << O.Action;
      return {};
    }
    if (!a->isEnabled())
      LetTheWindowCatchUp(Form);
    if (!ClickMenuItem(Form, QString::fromLatin1(O.Menu), a))
      return {};
  }
  QTest::qWait(50);
  return watcher.Seen;
}

TEST(MainWindowCommands, EveryWindowOpensThroughItsCommandModallyAndOnItsPage)
{
  App();
  if (SilentMp3().isEmpty())
    LYTEST_MISSING("sox or lame missing");
  TOpeningsWindow w;
  ASSERT_TRUE(w.Start());
  std::unique_ptr<TFormMain>& form = w.Form;
  TMusicFilesList* list = form->MusicFilesList;
  TTempDir& music = w.Music;
  const QString opts = QStringLiteral("TFormProgramOptions"), box = QStringLiteral("QMessageBox");
  for (const TOpening& o : Openings()) {
    SCOPED_TRACE(o.What);
    const std::vector<TSeenWindow> seen = Open(*form, o);
    QStringList classes;
    for (const TSeenWindow& s : seen)
      classes << s.Class;
    EXPECT_EQ(classes, o.Windows);
    QList<int> pages;
    for (const TSeenWindow& s : seen) {
      EXPECT_EQ(s.Modality, Qt::ApplicationModal) << s.Class.toStdString();
      if (s.Class == opts)
        pages << s.OptionsPage;
    }
    EXPECT_EQ(pages, o.Pages);
  }
  EXPECT_EQ(w.DesktopAsked, 1);

  // "More..." of the column header opens the columns page.
  {
    TWindowWatcher watcher;
    QMenu* header = list->HeaderPopupMenu();
    QAction* more = nullptr;
    for (QAction* a : header->actions())
      if (a->text() == u"More...")
        more = a;
    ASSERT_TRUE(more);
    header->popup(list->header()->mapToGlobal(QPoint(5, 5)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(header));
    QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, header->actionGeometry(more).center());
    QTest::qWait(50);
    ASSERT_EQ(watcher.Seen.size(), 1u);
    EXPECT_EQ(watcher.Seen[0].Class, opts);
    EXPECT_EQ(watcher.Seen[0].OptionsPage, int(TFormProgramOptions::FileListColumns));
  }

  // A blank quick-save name leads to the Playlists page.
  {
    form->Options.qSaveSelected.clear();
    TWindowWatcher watcher;
    PressKey(*form, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    QTest::qWait(50);
    EXPECT_EQ(watcher.Classes(), QStringList({box, opts}));
    ASSERT_EQ(watcher.Seen.size(), 2u);
    EXPECT_EQ(watcher.Seen[1].OptionsPage, int(TFormProgramOptions::Playlists));
  }

  // A music player that is not there is named, and the Players page opens.
  {
    form->Options.Mp3Player = music.File("no-such-player");
    TWindowWatcher watcher;
    PressKey(*form, Qt::Key_P, Qt::ControlModifier);
    QTest::qWait(50);
    ASSERT_EQ(watcher.Classes(), QStringList({box, opts}));
    EXPECT_TRUE(watcher.Seen[0].Text.startsWith(QStringLiteral("Music player not found: ")));
    EXPECT_EQ(watcher.Seen[1].OptionsPage, int(TFormProgramOptions::Players));
  }
}

namespace {

// The widgets of Window that show, itself first, whose font is not of
// Family, as "class name: family"; the windows it owns are left to
// themselves. A window with tabs shows each of them in turn.
QStringList NotInFamily(QWidget* Window, const QString& Family)
{
  QStringList wrong;
  QList<QWidget*> widgets{Window};
  widgets << Window->findChildren<QWidget*>();
  for (QTabWidget* tabs : Window->findChildren<QTabWidget*>())
    for (int i = 0; tabs->isVisible() && i < tabs->count(); ++i) {
      if (!tabs->isTabVisible(i) || !tabs->isTabEnabled(i))
        continue;
      QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(i).center());
      for (QWidget* w : tabs->widget(i)->findChildren<QWidget*>())
        if (w->isVisible() && w->font().family() != Family)
          wrong << QStringLiteral("tab %1: %2 %3: %4")
                       .arg(tabs->tabText(i), QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                            w->font().family());
    }
  for (QWidget* w : widgets)
    if (w->window() == Window && w->isVisible() && w->font().family() != Family)
      wrong << QStringLiteral("%1 %2: %3")
                   .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), w->font().family());
  return wrong;
}

// Chooses an interface font on the General page of Options, by a click in
// the font box's list, and closes the options with OK; returns its family
// (empty when that did not work). The font is one the window does not show
// yet. Before OK, Also (when set) changes more in the options; the windows
// that OK brings up are shown to Look (when set) with the family chosen, and
// closed.
QString ChooseAnInterfaceFont(TFormMain& Form, const std::function<void(TFormProgramOptions&)>& Also = {},
                              const std::function<void(QWidget*, const QString&)>& Look = {})
{
  QString chosen;
  TModalAnswerer boxes([&](QWidget* W) {
    if (qobject_cast<TFormProgramOptions*>(W))
      return false;
    if (Look)
      Look(W, chosen);
    if (auto* box = qobject_cast<QMessageBox*>(W))
      box->button(QMessageBox::Ok)->click();
    else if (auto* dialog = qobject_cast<QDialog*>(W))
      dialog->reject();
    return true;
  });
  TModalAnswerer answer([&](QWidget* W) {
    auto* options = qobject_cast<TFormProgramOptions*>(W);
    if (!options)
      return false;
    auto* fonts = options->findChild<TOrvlFontCombo*>(QStringLiteral("FontComboInterfaceFont"));
    if (!fonts) {
      ADD_FAILURE() << "no interface font box";
      options->reject();
      return true;
    }
    const QString shown = Form.font().family();
    const auto other = [&](int I) {
      return I >= 0 && fonts->itemText(I) != shown && fonts->itemText(I) != QFontInfo(Form.font()).family();
    };
    int item = fonts->findText(QStringLiteral("DejaVu Serif"));
    for (int i = 0; !other(item) && i < fonts->count(); ++i)
      item = i;
    if (!other(item)) {
      ADD_FAILURE() << "no second font family is installed";
      options->reject();
      return true;
    }
    fonts->showPopup();
    QAbstractItemView* view = fonts->view();
    if (QTest::qWaitFor([view] { return view->isVisible(); })) {
      const QModelIndex index = view->model()->index(item, 0);
      view->scrollTo(index);
      QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
    }
    chosen = fonts->SelectedFontName();
    if (Also)
      Also(*options);
    QTest::mouseClick(options->ButtonOk, Qt::LeftButton);
    return true;
  });
  PressKey(Form, Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);
  if (!QTest::qWaitFor([&] { return answer.Answered > 0 && !QApplication::activeModalWidget(); }))
    ADD_FAILURE() << "the options did not close";
  return chosen;
}

} // namespace

TEST(MainWindowCommands, EveryWindowAndMessageBoxTakesTheChosenInterfaceFont)
{
  App();
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  TOpeningsWindow w;
  ASSERT_TRUE(w.Start());
  TFormMain& form = *w.Form;
  const QString family = ChooseAnInterfaceFont(form);
  ASSERT_FALSE(family.isEmpty());
  ASSERT_EQ(form.font().family(), family);
  { const QStringList wrong = NotInFamily(&form, family); EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString(); }

  const auto check = [&family](QWidget* Window) {
    const QStringList wrong = NotInFamily(Window, family);
    EXPECT_TRUE(wrong.isEmpty()) << Window->metaObject()->className() << ": " << wrong.join(u'\n').toStdString();
  };
  QStringList seen;
  for (const TOpening& o : Openings()) {
    SCOPED_TRACE(o.What);
    for (const TSeenWindow& s : Open(form, o, check))
      seen << s.Class;
  }
  // The message boxes among them too.
  EXPECT_TRUE(seen.contains(QStringLiteral("QMessageBox")));

  // The cover art resize dialog of folders, and the box that asks before
  // folder pictures are deleted (answered Cancel).
  auto* covers = form.findChild<TCoverCommands*>();
  ASSERT_TRUE(covers);
  for (QAction* a : {covers->actTools_ResizeFoldersCoverArt, covers->actTools_DeleteFolderCoverArtFromAllSelectedFolders}) {
    SCOPED_TRACE(a->objectName().toStdString());
    LetTheWindowCatchUp(form);
    TModalAnswerer answer([&](QWidget* W) {
      check(W);
      if (auto* box = qobject_cast<QMessageBox*>(W))
        box->button(QMessageBox::Cancel)->click();
      else if (auto* dialog = qobject_cast<QDialog*>(W))
        dialog->reject();
      return true;
    });
    ASSERT_TRUE(ClickMenuItem(form, QStringLiteral("Tools"), a));
    QTest::qWait(50);
    EXPECT_EQ(answer.Answered, 1);
  }

  // A window kept between uses follows a font chosen meanwhile.
  const QString second = ChooseAnInterfaceFont(form);
  ASSERT_FALSE(second.isEmpty());
  ASSERT_NE(second, family);
  const std::vector<TSeenWindow> again = Open(form, Openings().front(), [&second](QWidget* Window) {
    const QStringList wrong = NotInFamily(Window, second);
    EXPECT_TRUE(wrong.isEmpty()) << Window->metaObject()->className() << ": " << wrong.join(u'\n').toStdString();
  });
  EXPECT_EQ(again.size(), 1u);
}

namespace {

// The desktop's browser, as the program reaches it through the desktop
// services: notes the addresses it is asked to open.
class TBrowserStandIn : public QObject {
  Q_OBJECT
public:
  explicit TBrowserStandIn(const QString& Scheme) : FScheme(Scheme)
  {
    QDesktopServices::setUrlHandler(Scheme, this, "Open");
  }
  ~TBrowserStandIn() override { QDesktopServices::unsetUrlHandler(FScheme); }
  QStringList Opened;

public slots:
  void Open(const QUrl& Url) { Opened << Url.toString(); }

private:
  QString FScheme;
};

} // namespace

// The font-size box that OK of the options brings up, and the code box of the
// Discogs sign-in, in English and in German: both in the interface font chosen
// in the options, the code box centred on the screen.
TEST(MainWindowCommands, TheFontSizeBoxAndTheDiscogsCodeBoxTakeTheChosenInterfaceFont)
{
  App();
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  TFakeServer server({Route(QStringLiteral("/oauth/request_token"), 200, QStringLiteral("oauth_token=R1&oauth_token_secret=S1")),
                      Route(QStringLiteral("/oauth/access_token"), 200, QStringLiteral("oauth_token=A1&oauth_token_secret=B1")),
                      Route(QStringLiteral("/oauth/identity"), 200, QStringLiteral("{\"username\": \"u\", \"resource_url\": \"r\"}")),
                      Route(QStringLiteral("/database/search"), 200,
                            QStringLiteral("{\"pagination\": {\"page\": 1, \"pages\": 1, \"items\": 0, \"per_page\": 50}, "
                                           "\"results\": []}"))});
  ASSERT_TRUE(server.Ok());
  TInstalledData data;
  ASSERT_TRUE(data.Ok) << "the build did not make the German translation";
  TOpeningsWindow w;
  ASSERT_TRUE(w.Start());
  TFormMain& form = *w.Form;
  const QRect area = form.screen()->availableGeometry();
  // Off the screen's middle, where a box centred on the window would not be.
  form.move(area.left() + area.width() / 4, area.top() + area.height() / 5);

  for (const bool german : {false, true}) {
    SCOPED_TRACE(german ? "German" : "English");
    if (german)
      ChooseLanguage(form, QStringLiteral("Deutsch"));
    // Another font and the font size option at one OK: the box asking for a
    // restart shows in the font chosen.
    QStringList texts;
    const QString family = ChooseAnInterfaceFont(
        form,
        [](TFormProgramOptions& O) {
          auto* size = O.findChild<QCheckBox*>(QStringLiteral("CheckBoxOverrideOSFontSize"));
          ASSERT_TRUE(size && size->isVisible());
          QTest::mouseClick(size, Qt::LeftButton, {}, QPoint(size->height() / 2, size->height() / 2));
        },
        [&texts](QWidget* W, const QString& Chosen) {
          auto* box = qobject_cast<QMessageBox*>(W);
          ASSERT_TRUE(box) << W->metaObject()->className();
          texts << box->text();
          const QStringList wrong = NotInFamily(box, Chosen);
          EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
        });
    ASSERT_FALSE(family.isEmpty());
    EXPECT_EQ(texts, QStringList{german ? QStringLiteral("Damit die eigene Schriftgröße gilt, bitte das Programm neu starten!")
                                        : QStringLiteral("To override OS font size please restart the program!")});

    // F10, Discogs chosen as the source without a sign-in: the authorisation
    // page opens in the browser and the code box asks for the code.
    auto* online = form.findChild<TOnlineCommands*>();
    ASSERT_TRUE(online);
    online->Services.Discogs.ApiBase = server.Base();
    online->Services.Discogs.WebBase = QStringLiteral("https://www.discogs.example");
    form.Options.DiscogsConsumerKey = QStringLiteral("ck");
    form.Options.DiscogsConsumerSecret = QStringLiteral("cs");
    form.Options.DiscogsOauthToken.clear();
    form.Options.DiscogsOauthTokenSecret.clear();
    TBrowserStandIn browser(QStringLiteral("https"));
    QStringList asked;
    bool searched = false;
    TModalAnswerer answer([&](QWidget* W) {
      if (auto* web = qobject_cast<TFormWebImport*>(W)) {
        // It is the top window again after the code box.
        if (std::exchange(searched, true))
          return true;
        QPointer<TFormWebImport> p(web);
        QTimer::singleShot(0, web, [p] {
          p->SourceButtons[6]->click(); // Discogs
          WaitUntil([&] { return !p || p->ButtonSearch->isEnabled(); });
          if (p)
            p->ButtonCancel->click();
        });
        return true;
      }
      auto* box = qobject_cast<TGenreEnterForm*>(W);
      if (!box) {
        ADD_FAILURE() << "asked in " << W->metaObject()->className();
        W->close();
        return true;
      }
      const QList<QLabel*> labels = box->findChildren<QLabel*>();
      asked << box->windowTitle() << (labels.isEmpty() ? QString() : labels.front()->text());
      const QStringList wrong = NotInFamily(box, family);
      EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
      ExpectCentredIn(box, area);
      auto* edit = box->findChild<QLineEdit*>(QStringLiteral("EditInput"));
      if (!edit) {
        ADD_FAILURE() << "no edit box";
        box->reject();
        return true;
      }
      QTest::keyClicks(edit, QStringLiteral("CODE42"));
      QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("ButtonOk")), Qt::LeftButton);
      return true;
    });
    QAction* web = ActionNamed(form, QStringLiteral("actTools_Amazon"));
    ASSERT_TRUE(web);
    // The window's update pass makes the command usable again after the options.
    ASSERT_TRUE(QTest::qWaitFor([web] { return web->isEnabled(); }));
    PressKey(form, Qt::Key_F10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return searched && !QApplication::activeModalWidget(); }));
    const QStringList expected = german ? QStringList{"Anmeldung bei Discogs", "Anmeldecode eingeben"}
                                        : QStringList{"Discogs Autorization", "Enter autorization code"};
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(browser.Opened, QStringList{"https://www.discogs.example/oauth/authorize?oauth_token=R1"});
    EXPECT_TRUE(server.Targets().join(u' ').contains(QStringLiteral("oauth_verifier=CODE42")))
        << server.Targets().join(u' ').toStdString();
    EXPECT_EQ(form.Options.DiscogsOauthToken, QStringLiteral("A1"));
  }
  w.Form.reset();
  SwitchLanguage(NativeLanguageNumber());
}

TEST(MainWindowCommands, TheFileRowsPopUpMenuIsTheFileMenuWithoutClose)
{
  App();
  if (SilentMp3().isEmpty())
    LYTEST_MISSING("sox or lame missing");
  TPrivateSettings settings;
  TOptionsGuard options;
  TRecordingReporter reporter;
  TTempDir music;
  MakeMusic(music);
  std::unique_ptr<TFormMain> form = StartMainWindow(music.Path());
  TMusicFilesList* list = form->MusicFilesList;
  ASSERT_TRUE(QTest::qWaitFor([&] { return RowNamed(list, "one.mp3").isValid(); }));
  QMenu* file = TopMenu(*form, QStringLiteral("File"));
  ASSERT_TRUE(file);
  QAction* close = ActionNamed(*form, QStringLiteral("actFile_Close"));
  ASSERT_TRUE(close);

  const auto rightClick = [&](const QString& Row) {
    const QModelIndex index = RowNamed(list, Row);
    const QPoint at = list->visualRect(index).center();
    QTest::mousePress(list->viewport(), Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(list->viewport(), Qt::RightButton, Qt::NoModifier, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  };

  // A file row: the File menu, the clicked row focused, without Close.
  QMenu* popup = rightClick(QStringLiteral("one.mp3"));
  ASSERT_EQ(popup, file);
  EXPECT_EQ(list->FocusedNode()->Data.FileName, "one.mp3");
  EXPECT_FALSE(close->isVisible());
  EXPECT_TRUE(MenuHolds(popup, ActionNamed(*form, QStringLiteral("actFile_EditFileTag"))));
  popup->hide();
  // From the menu bar, Close is back.
  EXPECT_TRUE(close->isVisible());

  // A folder row: the folder commands.
  popup = rightClick(QStringLiteral("Disc"));
  ASSERT_TRUE(popup);
  EXPECT_NE(popup, file);
  EXPECT_TRUE(MenuHolds(popup, ActionNamed(*form, QStringLiteral("actFolderPopUp_PlayInFolder"))));
  popup->hide();
}

TEST(MainWindowCommands, RenamingAFolderRowInPlaceKeepsHistoryAndFavourites)
{
  App();
  if (SilentMp3().isEmpty())
    LYTEST_MISSING("sox or lame missing");
  TPrivateSettings settings;
  TOptionsGuard options;
  TRecordingReporter reporter;
  TTempDir music;
  MakeMusic(music);
  const QString disc = QDir::cleanPath(music.File("Disc"));
  const QString renamed = QDir::cleanPath(music.File("Disc 1"));
  std::unique_ptr<TFormMain> form = StartMainWindow(music.Path());
  TMusicFilesList* list = form->MusicFilesList;
  ASSERT_TRUE(QTest::qWaitFor([&] { return RowNamed(list, "Disc").isValid(); }));
  form->FHistoryList.prepend(disc);
  form->FFavoritesList << disc;

  ClickRow(list, QStringLiteral("Disc"));
  QTest::keyClick(list, Qt::Key_F2);
  auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(edit);
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("Disc 1"));
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(renamed).isDir(); }));
  QTest::qWait(50);

  EXPECT_FALSE(QFileInfo::exists(disc));
  EXPECT_TRUE(form->FHistoryList.contains(renamed)) << form->FHistoryList.join(u'|').toStdString();
  EXPECT_FALSE(form->FHistoryList.contains(disc));
  EXPECT_EQ(form->FFavoritesList, QStringList{renamed});
}

// An order made by hand (File › Move File Up) survives a click on the item
// of View › Second Sort Column that is already ticked; another item is
// ticked by its click and sorts by its column.
TEST(MainWindowCommands, TheTickedSecondSortColumnKeepsAnOrderMadeByHand)
{
  App();
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  TPrivateSettings settings;
  TOptionsGuard options;
  TTempDir music;
  for (const auto& [name, artist] : {std::pair{"a.mp3", "Zed"}, {"b.mp3", "Abe"}, {"c.mp3", "Max"}}) {
    TFileTagData d;
    d.Artist = QString::fromLatin1(artist);
    WriteTaggedMp3(music.File(QString::fromLatin1(name)), d);
  }
  std::unique_ptr<TFormMain> form = StartMainWindow(music.Path());
  TMusicFilesList* list = form->MusicFilesList;
  TMusicFilesModel* m = list->Model();
  const auto order = [m] {
    QStringList names;
    for (TFileListNode* n = m->FirstNode(); n; n = m->NextNode(n))
      names << n->Data.FileName;
    return names.join(u' ');
  };
  ASSERT_EQ(order(), "a.mp3 b.mp3 c.mp3");

  ClickRow(list, QStringLiteral("c.mp3"));
  QAction* up = ActionNamed(*form, QStringLiteral("actFile_MoveFileUp"));
  ASSERT_TRUE(ClickCommand(*form, up));
  ASSERT_TRUE(ClickCommand(*form, up));
  ASSERT_EQ(order(), "c.mp3 a.mp3 b.mp3");

  const auto item = [&](int Column) { return form->tbxSubmenuSecondSort->actions().value(Column); };
  QAction* ticked = nullptr;
  for (QAction* a : form->tbxSubmenuSecondSort->actions())
    if (a->isChecked())
      ticked = a;
  ASSERT_TRUE(ticked);
  ASSERT_NE(ticked, item(flcArtist));
  ASSERT_TRUE(ClickCommand(*form, ticked));
  EXPECT_TRUE(ticked->isChecked());
  EXPECT_EQ(order(), "c.mp3 a.mp3 b.mp3");

  ASSERT_TRUE(ClickCommand(*form, item(flcArtist)));
  EXPECT_TRUE(item(flcArtist)->isChecked());
  EXPECT_FALSE(ticked->isChecked());
  EXPECT_EQ(m->SecondSortColumnNumber(), flcArtist);
  EXPECT_EQ(order(), "b.mp3 c.mp3 a.mp3");
}

#include "test_menus_and_windows.moc"
