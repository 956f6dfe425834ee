// The playlist and player commands as the user meets them: quick saves from
// the main window started on a folder with the default settings (the name from
// hostile tags, the overwrite question, the bytes on disk, a folder that cannot
// be made, a save the system refuses), playing through the music player or the
// desktop's default application with the temporary playlist in the private
// folder, and the player commands reaching the player (a fake one on a private
// bus that cannot add, asked about before it plays) or saying plainly that
// none answers.

#include "tests/common/fake_mpris.h"
#include "tests/common/installed_data.h"
#include "tests/common/main_window_fixtures.h"
#include "tests/common/modal_answerer.h"
#include "tests/common/tag_panel_fixtures.h"

#include "core/settings/secret_store.h"
#include "gui/app/startup.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/player_commands.h"
#include "gui/options/program_options_dialog.h"
#include "platform/mpris_player.h"

#include <QAbstractButton>
#include <QAction>
#include <QDBusConnection>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <QTest>
#include <QToolButton>
#include <QToolBar>
#include <QUrl>

using namespace lytest;
using namespace lytest::tagpanel;

namespace {

// Presses a button of every message box that comes up and keeps its text.
class TBoxAnswerer {
public:
  explicit TBoxAnswerer(QMessageBox::StandardButton Button)
  {
    FTimer.setInterval(20);
    QObject::connect(&FTimer, &QTimer::timeout, [this, Button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || box == FLast)
        return;
      // A box made later may live at the same address.
      FLast = box;
      QObject::connect(box, &QObject::destroyed, &FTimer, [this] { FLast = nullptr; });
      Texts << box->text();
      QAbstractButton* b = box->button(Button);
      (b ? b : box->buttons().first())->click();
    });
    FTimer.start();
  }
  QStringList Texts;

private:
  QTimer FTimer;
  QMessageBox* FLast = nullptr;
};

struct TFakePlayer : TPlayerControl {
  bool Running = false;
  QStringList Calls;
  QString FindWinampWindow() override { return Running ? QStringLiteral("org.mpris.MediaPlayer2.fake") : QString(); }
  TPlayerResult SendWinampCommand(int Command) override
  {
    Calls << QString::number(Command);
    return Running ? TPlayerResult::Done : TPlayerResult::NoPlayer;
  }
  TPlayerResult WinampEnqueueFiles(const QStringList& Files) override
  {
    Calls << QStringLiteral("add ") + Files.join(u',');
    return Running ? TPlayerResult::Done : TPlayerResult::NoPlayer;
  }
  TPlayerResult WinampPlayFiles(const QStringList& Files) override
  {
    Calls << QStringLiteral("play ") + Files.join(u',');
    return Running ? TPlayerResult::Done : TPlayerResult::NoPlayer;
  }
};

TFileTagData Tagged(const char* Artist, const char* Album)
{
  TFileTagData d;
  d.Artist = QString::fromUtf8(Artist);
  d.Album = QString::fromUtf8(Album);
  d.Title = QStringLiteral("T");
  d.TagExists = true;
  return d;
}

TEST(PlayerCommands, QuickSaveFromTheMainWindowStaysInTheFolder)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  SetProgramKeyring(nullptr);
  TTempDir dir;
  TRecordingReporter reporter;
  if (SilentMp3().isEmpty())
    LYTEST_MISSING("sox or lame missing");
  const QString music = dir.File("music");
  QDir().mkpath(music);
  for (const char* name : {"a.mp3", "b.mp3"}) {
    WriteFileBytes(music + "/" + name, SilentMp3());
    TFileTagData d = Tagged("../../AC/DC", "Back\nIn Black");
    ASSERT_TRUE(WriteFileTagData(d, music + "/" + name, nullptr));
  }
  std::unique_ptr<TFormMain> form = RunStartupSequence({music});
  ASSERT_TRUE(form);
  auto* commands = form->findChild<TPlayerCommands*>();
  ASSERT_TRUE(commands);
  ASSERT_EQ(form->MusicFilesList->Model()->TotalFilesCount(), 2);
  commands->UpdateActions();
  EXPECT_TRUE(commands->actPlayList_QuickSaveAll->isEnabled());

  {
    TBoxAnswerer ok(QMessageBox::Ok);
    commands->actPlayList_QuickSaveAll->trigger();
    ASSERT_EQ(ok.Texts.size(), 1);
    EXPECT_TRUE(ok.Texts[0].startsWith("Playlist \"")) << ok.Texts[0].toStdString();
  }
  // "%1 - %2": no separator or ".." from the tags; the line break became a blank.
  const QString expected = music + "/....ACDC - Back In Black.m3u";
  ASSERT_TRUE(QFileInfo::exists(expected)) << QDir(music).entryList().join(u'|').toStdString();
  EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList());
  const QByteArray bytes = ReadFileBytes(expected);
  // The titles follow the rename engine with "%1 - %2": no separator from the tags there either.
  EXPECT_EQ(bytes, QByteArray("#EXTM3U\r\n#EXTINF:0,....ACDC - T\r\na.mp3\r\n#EXTINF:0,....ACDC - T\r\nb.mp3\r\n"));

  // Again: the overwrite question; No leaves the file as it was.
  WriteFileBytes(expected, "old");
  {
    TBoxAnswerer no(QMessageBox::No);
    commands->actPlayList_QuickSaveAll->trigger();
    ASSERT_EQ(no.Texts.size(), 1);
    EXPECT_EQ(no.Texts[0], "File: " + expected + " already exists. Overwrite it?");
  }
  EXPECT_EQ(ReadFileBytes(expected), QByteArray("old"));
  {
    TBoxAnswerer yes(QMessageBox::Yes);
    commands->actPlayList_QuickSaveAll->trigger();
    EXPECT_EQ(yes.Texts.size(), 2); // the question, then the report
  }
  EXPECT_EQ(ReadFileBytes(expected), bytes);
  form.reset();
}

struct TPlayerWindow : ::testing::Test {
  TTempDir Dir;
  TMainFormOptions Options;
  std::unique_ptr<QMainWindow> Owner;
  TMusicFilesList* List = nullptr;
  TPlayerCommands* Commands = nullptr;
  TFakePlayer* Player = nullptr;
  QList<QUrl> Opened;
  QList<QStringList> Started;

  void SetUp() override
  {
    if (!App())
      GTEST_SKIP() << "no widget application";
    Owner = std::make_unique<QMainWindow>();
    QMainWindow& Window = *Owner;
    for (const char* name : {"1.mp3", "2.mp3", "sub/3.mp3"}) {
      QDir().mkpath(QFileInfo(Dir.File(name)).absolutePath());
      WriteFileBytes(Dir.File(name), "not really audio");
    }
    List = new TMusicFilesList(&Window);
    Window.setCentralWidget(List);
    auto fake = std::make_unique<TFakePlayer>();
    Player = fake.get();
    Commands = new TPlayerCommands(&Window, List, &Options, std::move(fake));
    Commands->OpenUrl = [this](const QUrl& U) {
      Opened << U;
      return true;
    };
    Commands->StartProgram = [this](const QString& P, const QStringList& A) {
      Started << (QStringList{P} + A);
      return true;
    };
    Window.show();
    List->Model()->ReadTag = [](TFileTagData& D, const QString&, TId3v1Tag*) {
      D = TFileTagData();
      D.FileProperties.Duration = 42;
      return true;
    };
    List->SetWorkMode(pwmALL);
    List->SetSearchSubfolders(true);
    List->SetCurrentFolder(Dir.Path());
    List->selectAll();
    QApplication::processEvents();
  }
};

TEST_F(TPlayerWindow, PlaySelectedFilesOpensAPrivateTemporaryPlaylist)
{
  ASSERT_EQ(List->SelectedFilesCount(), 3);
  Commands->UpdateActions();
  ASSERT_TRUE(Commands->actFile_PlaySelectedFiles->isEnabled());
  Commands->actFile_PlaySelectedFiles->trigger();
  ASSERT_EQ(Opened.size(), 1);
  const QString path = Opened[0].toLocalFile();
  EXPECT_TRUE(path.endsWith("/lytemp.m3u"));
  EXPECT_NE(QFileInfo(path).absolutePath(), QDir::tempPath());
  const QByteArray bytes = ReadFileBytes(path);
  // Tree order: the sub-folder's row comes first.
  EXPECT_TRUE(bytes.startsWith("#EXTM3U\r\n#EXTINF:42,3.mp3\r\n" + Dir.File("sub/3.mp3").toUtf8() + "\r\n"));
  EXPECT_TRUE(bytes.endsWith("\r\n" + Dir.File("2.mp3").toUtf8() + "\r\n"));

  // A player that exists is started with the playlist as its one argument.
  Options.Mp3Player = QStringLiteral("/bin/sh");
  Options.SaveUTF8Playlists = true;
  Commands->actFile_PlaySelectedFiles->trigger();
  ASSERT_EQ(Started.size(), 1);
  EXPECT_EQ(Started[0].size(), 2);
  EXPECT_EQ(Started[0][0], "/bin/sh");
  EXPECT_TRUE(Started[0][1].endsWith("/lytemp.m3u8"));
  EXPECT_TRUE(ReadFileBytes(Started[0][1]).startsWith("\xEF\xBB\xBF#EXTM3U\r\n"));

  // A player that does not exist is reported and nothing starts.
  Options.Mp3Player = Dir.File("no-such-player");
  {
    TBoxAnswerer ok(QMessageBox::Ok);
    Commands->actFile_PlaySelectedFiles->trigger();
    ASSERT_EQ(ok.Texts.size(), 1);
    EXPECT_TRUE(ok.Texts[0].startsWith("Music player not found: " + Dir.File("no-such-player")));
  }
  EXPECT_EQ(Started.size(), 1);

  delete Commands; // the temporary playlists go with the commands
  EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(TPlayerWindow, SaveThroughTheFileDialogTakesTheChosenEncoding)
{
  QString proposed;
  Commands->AskSaveFileName = [&](const QString&, const QString& Proposed, bool& Utf8) {
    proposed = Proposed;
    EXPECT_FALSE(Utf8);
    Utf8 = true; // the user picks the m3u8 filter
    return Dir.File("mine.m3u");
  };
  Commands->actPlayList_SaveSelectedToPlaylist->trigger();
  EXPECT_EQ(proposed, QDir(Dir.Path()).filePath("list"));
  const QByteArray bytes = ReadFileBytes(Dir.File("mine.m3u.m3u8"));
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:42,3.mp3\r\nsub/3.mp3\r\n"));
  EXPECT_FALSE(QFileInfo::exists(Dir.File("mine.m3u")));
  EXPECT_FALSE(Options.SaveUTF8Playlists); // that save only

  // Cancel writes nothing.
  Commands->AskSaveFileName = [](const QString&, const QString&, bool&) { return QString(); };
  Commands->actPlayList_SaveAllToPlaylist->trigger();
  EXPECT_EQ(QDir(Dir.Path()).entryList({"*.m3u*"}, QDir::Files), QStringList{"mine.m3u.m3u8"});
}

TEST_F(TPlayerWindow, ThePlayersToolbarSendsItsButtons)
{
  QToolBar* bar = Commands->ToolbarWinamp;
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->windowTitle(), "Player Control");
  EXPECT_FALSE(bar->isVisible()); // until the user shows it
  bar->toggleViewAction()->trigger();
  EXPECT_TRUE(bar->isVisible());
  Player->Running = true;
  Commands->UpdateActions();
  for (QAction* a : {Commands->actWinamp_Play, Commands->actWinamp_Next}) {
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->icon().isNull());
    QTest::mouseClick(button, Qt::LeftButton);
  }
  EXPECT_EQ(Player->Calls, (QStringList{QString::number(WINAMP_BUTTON2), QString::number(WINAMP_BUTTON5)}));
}

TEST_F(TPlayerWindow, PlayerCommandsFollowThePlayer)
{
  Commands->UpdateActions();
  EXPECT_FALSE(Commands->actWinamp_Play->isEnabled());
  EXPECT_FALSE(Commands->actWinamp_PlaySelection->isEnabled());
  EXPECT_TRUE(Commands->actWinamp_Run->isEnabled());

  Player->Running = true;
  Commands->UpdateActions();
  EXPECT_TRUE(Commands->actWinamp_Play->isEnabled());
  EXPECT_FALSE(Commands->actWinamp_Run->isEnabled());
  Commands->actWinamp_PlaySelection->trigger();
  Commands->actWinamp_Next->trigger();
  Commands->actWinamp_Close->trigger();
  EXPECT_EQ(Player->Calls, (QStringList{"play " + QStringList{Dir.File("sub/3.mp3"), Dir.File("1.mp3"),
                                                                Dir.File("2.mp3")}
                                                      .join(u','),
                                        "40048", "40001"}));

  // The player went away between two updates: the command says so.
  Player->Running = false;
  Player->Calls.clear();
  {
    TBoxAnswerer ok(QMessageBox::Ok);
    Commands->actWinamp_Stop->trigger();
    ASSERT_EQ(ok.Texts.size(), 1);
    EXPECT_EQ(ok.Texts[0], "No music player answers on the session bus.");
  }
  EXPECT_FALSE(Commands->actWinamp_Stop->isEnabled());

  // Run Winamp without a player program set.
  TBoxAnswerer ok(QMessageBox::Ok);
  Commands->actWinamp_Run->trigger();
  ASSERT_EQ(ok.Texts.size(), 1);
  EXPECT_EQ(ok.Texts[0], "Winamp file not found. Please use setup in \"Program options\".");
  EXPECT_TRUE(Started.isEmpty());
}

// "Add Selection to Playlist" (the Winamp control menu) and "Add to Winamp
// Playlist" (Ctrl+Alt+Y) on a player that keeps no track list, in English and
// German: the program says that it cannot add and offers Play; No leaves the
// player alone, Yes hands it the files to play.
TEST(PlayerCommandsRoad, AddingToAPlayerThatCannotAddAsksBeforeItPlays)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  if (!HaveProgram(QStringLiteral("dbus-daemon"))) {
    LYTEST_MISSING("dbus-daemon is missing");
  }
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  TPrivateSessionBus bus;
  ASSERT_FALSE(bus.Address.isEmpty());
  // The program's session bus is the test's own: the main windows below are
  // the first in this process to ask for it.
  const QByteArray address = bus.Address.toUtf8();
  TEnvironment env{{"DBUS_SESSION_BUS_ADDRESS", address.constData()}};
  TFakeMprisService player(bus.Address, QStringLiteral("org.mpris.MediaPlayer2.plain"), false, true);
  ASSERT_TRUE(player.Registered);

  const struct {
    bool German;
    const char* Question;
  } languages[] = {
      {false, "The music player cannot add files to its playlist: it can only play them, and what it plays now "
              "stops.\r\nPlay them now?"},
      {true, "Der Musik-Player kann keine Dateien zu seiner Wiedergabeliste hinzufügen: Er kann sie nur abspielen, "
             "und was er gerade spielt, endet.\r\nJetzt abspielen?"},
  };
  for (const auto& l : languages) {
    TPrivateSettings settings;
    TDesktopLanguage language(l.German);
    SCOPED_TRACE(language.Name());
    ASSERT_TRUE(language.Ok) << "the build did not make the German translation";
    TTempDir dir;
    for (const char* name : {"a.mp3", "b.mp3"})
      WriteFileBytes(dir.File(QString::fromLatin1(name)), SilentMp3());
    std::unique_ptr<TFormMain> form = mainwindow::StartMainWindow(dir.Path());
    auto* commands = form->findChild<TPlayerCommands*>();
    ASSERT_TRUE(commands);
    ASSERT_TRUE(QTest::qWaitFor([&] { return commands->Player()->IsWinampRunning(); }))
        << "the program does not see the player on the test's bus";
    TMusicFilesList* list = form->MusicFilesList;
    mainwindow::ClickRow(list, QStringLiteral("a.mp3"));
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(list->SelectedFilesCount(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return commands->actWinamp_AddSelection->isEnabled(); }));
    const QString menu = mainwindow::Plain(commands->PlayerMenu->title());
    // The messages the add brought up, one a line.
    const auto add = [&](QMessageBox::StandardButton Answer, bool FromMenu) {
      TBoxAnswerer answer(Answer);
      if (FromMenu)
        EXPECT_TRUE(mainwindow::ClickMenuItem(*form, menu, commands->actWinamp_AddSelection));
      else
        mainwindow::PressKey(*form, Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier);
      return answer.Texts.join(u'\n').toStdString();
    };
    const std::string question = l.Question;

    EXPECT_EQ(add(QMessageBox::No, true), question);
    EXPECT_TRUE(player.Log.Take().isEmpty()) << "the playback was replaced unasked";
    EXPECT_EQ(add(QMessageBox::No, false), question);
    EXPECT_TRUE(player.Log.Take().isEmpty()) << "the playback was replaced unasked";

    EXPECT_EQ(add(QMessageBox::Yes, true), question);
    const QStringList calls = player.Log.Take();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls[0].startsWith("OpenUri file:///") && calls[0].endsWith("/lytemp.m3u8")) << calls[0].toStdString();
    form.reset();
  }
}

// Playlists that cannot be written, on the started main window in English
// and German. A quick save whose playlists folder cannot be made names the
// folder that could not be made first, then says that the playlists folder is
// missing and opens the Playlists page. A save through the file dialog that
// the system refuses gives the system's reason.
TEST(PlayerCommandsRoad, PlaylistsThatCannotBeWrittenSayWhy)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  const struct {
    bool German;
    const char* CannotCreate;
    const char* FolderMissing;
    const char* FailedToSave;
  } languages[] = {{false, "Cannot create folder: ", "Folder: ", "Failed to save file: "},
                   {true, "Ordner kann nicht angelegt werden: ", "Ordner: ", "Datei konnte nicht gespeichert werden: "}};
  for (const auto& l : languages) {
    TPrivateSettings settings;
    TDesktopLanguage language(l.German);
    SCOPED_TRACE(language.Name());
    ASSERT_TRUE(language.Ok) << "the build did not make the German translation";
    TTempDir dir;
    WriteFileBytes(dir.File("a.mp3"), SilentMp3());
    // A file where a folder of the playlist's path would have to be made.
    WriteFileBytes(dir.File("taken"), "a file");
    std::unique_ptr<TFormMain> form = mainwindow::StartMainWindow(dir.Path());
    auto* commands = form->findChild<TPlayerCommands*>();
    ASSERT_TRUE(commands);
    const QString menu = mainwindow::Plain(commands->PlaylistMenu->title());

    // The playlists folder as the Playlists page stores it.
    form->Options.QSavePlaylistFolder = dir.File("taken/lists");
    {
      mainwindow::TWindowWatcher watcher;
      mainwindow::PressKey(*form, Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);
      ASSERT_EQ(watcher.Seen.size(), 3u) << watcher.Classes().join(u' ').toStdString();
      EXPECT_EQ(watcher.Seen[0].Text, QString::fromUtf8(l.CannotCreate) + dir.File("taken/"));
      EXPECT_TRUE(watcher.Seen[1].Text.startsWith(QString::fromUtf8(l.FolderMissing) + dir.File("taken/lists") +
                                                  "\r\n"))
          << watcher.Seen[1].Text.toStdString();
      EXPECT_EQ(watcher.Seen[2].Class, "TFormProgramOptions");
      EXPECT_EQ(watcher.Seen[2].OptionsPage, int(TFormProgramOptions::Playlists));
    }
    EXPECT_FALSE(QFileInfo(dir.File("taken")).isDir());

    // The file dialog's choice lies below a file: the system refuses it.
    const QString chosen = dir.File("taken/mine.m3u");
    commands->AskSaveFileName = [&](const QString&, const QString&, bool&) { return chosen; };
    TBoxAnswerer ok(QMessageBox::Ok);
    ASSERT_TRUE(mainwindow::ClickMenuItem(*form, menu, commands->actPlayList_SaveAllToPlaylist));
    ASSERT_EQ(ok.Texts.size(), 1);
    const QString prefix = QString::fromUtf8(l.FailedToSave) + chosen + "\r\n";
    ASSERT_TRUE(ok.Texts[0].startsWith(prefix)) << ok.Texts[0].toStdString();
    // The system's reason, not a guess at one.
    const QString reason = ok.Texts[0].mid(prefix.size());
    EXPECT_FALSE(reason.trimmed().isEmpty());
    EXPECT_FALSE(reason.contains("write protected")) << reason.toStdString();
    EXPECT_EQ(ReadFileBytes(dir.File("taken")), "a file");
    form.reset();
  }
}

// Save Selected Files to Playlist through its menu item and the real file
// dialog: a name typed with ".m3u" and one whose extension the program adds
// replace an existing playlist alike, without a question.
TEST(PlayerCommandsRoad, TheFileDialogReplacesAnExistingPlaylistWithoutAQuestion)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  TPrivateSettings settings;
  TTempDir dir;
  WriteFileBytes(dir.File("a.mp3"), SilentMp3());
  WriteFileBytes(dir.File("typed.m3u"), "old list\r\n");
  WriteFileBytes(dir.File("added.m3u"), "old list\r\n");
  std::unique_ptr<TFormMain> form = mainwindow::StartMainWindow(dir.Path());
  auto* commands = form->findChild<TPlayerCommands*>();
  ASSERT_TRUE(commands);
  const QString menu = mainwindow::Plain(commands->PlaylistMenu->title());
  form->MusicFilesList->selectAll();

  for (const QString& typed : {QStringLiteral("typed.m3u"), QStringLiteral("added")}) {
    SCOPED_TRACE(typed.toStdString());
    QStringList windows;
    TModalAnswerer answers([&](QWidget* W) {
      windows << QString::fromLatin1(W->metaObject()->className());
      if (auto* dialog = qobject_cast<QFileDialog*>(W)) {
        if (windows.size() > 1) { // back after a question: given up
          dialog->reject();
          return true;
        }
        QTimer::singleShot(0, dialog, [dialog, typed] {
          auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
          if (!name) {
            dialog->reject();
            return;
          }
          name->selectAll();
          QTest::keyClicks(name, typed);
          QTest::keyClick(name, Qt::Key_Return);
        });
        return true;
      }
      if (auto* box = qobject_cast<QMessageBox*>(W)) {
        // The question that must not come: answered No, nothing replaced.
        box->button(QMessageBox::No) ? box->button(QMessageBox::No)->click() : box->reject();
        return true;
      }
      return false;
    });
    ASSERT_TRUE(mainwindow::ClickMenuItem(*form, menu, commands->actPlayList_SaveSelectedToPlaylist));
    QTest::qWait(100);
    EXPECT_EQ(windows, QStringList({"QFileDialog"})) << windows.join(u' ').toStdString();
    EXPECT_TRUE(answers.Texts.join(QString()).isEmpty()) << answers.Texts.join(u'\n').toStdString();
    const QString file = dir.File(typed.endsWith(".m3u") ? typed : typed + ".m3u");
    const QByteArray written = ReadFileBytes(file);
    EXPECT_FALSE(written.contains("old list")) << written.constData();
    EXPECT_TRUE(written.endsWith("\r\na.mp3\r\n")) << written.constData();
  }
  EXPECT_FALSE(QFileInfo::exists(dir.File("added")));
  form.reset();
}

TEST(PlayerCommandsNoBus, TheRealLayerWithoutABusSaysNoPlayer)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  QDBusConnection none =
      QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("nobus-gui"));
  TMainFormOptions options;
  QMainWindow window;
  auto* list = new TMusicFilesList(&window);
  window.setCentralWidget(list);
  auto* commands = new TPlayerCommands(&window, list, &options, std::make_unique<TMprisPlayer>(none));
  commands->UpdateActions();
  EXPECT_FALSE(commands->actWinamp_Play->isEnabled());
  EXPECT_TRUE(commands->actWinamp_Run->isEnabled());
  TBoxAnswerer ok(QMessageBox::Ok);
  commands->actWinamp_Play->trigger(); // a disabled action does nothing
  commands->Player()->SendWinampCommand(WINAMP_BUTTON2);
  EXPECT_TRUE(ok.Texts.isEmpty());
  QDBusConnection::disconnectFromBus(QStringLiteral("nobus-gui"));
}

} // namespace
