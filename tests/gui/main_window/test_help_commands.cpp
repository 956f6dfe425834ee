// The Help menu: help pages, the product page and the update check as the
// user meets them, against a loopback server playing the maker's web server.

#include "tests/common/installed_data.h"
#include "tests/common/main_window_fixtures.h"
#include "tests/common/modal_answerer.h"
#include "tests/common/tag_panel_fixtures.h"
#include "tests/core/online/online_test_util.h"

#include "core/online/http_get.h"
#include "core/settings/secret_store.h"
#include "gui/main_window/help_commands.h"
#include "gui/main_window/main_window.h"
#include "gui/common/window_help.h"
#include "gui/app/startup.h"
#include "gui/tools/id3_sync_wizard.h"
#include "gui/widgets/check_group_box.h"
#include "gui/common/window_keys.h"
#include "gui/filelist/file_list_view.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QButtonGroup>
#include <QGroupBox>
#include <QDockWidget>
#include <QPushButton>
#include <QShortcutEvent>
#include <QTabWidget>
#include <QTimer>
#include <QRegularExpression>
#include <QtTest/QTest>

#include <set>

using namespace lytest;
using namespace lytest::tagpanel;

namespace {

// Answers the next message box with Button and records its text.
class TMessageAnswer {
public:
  explicit TMessageAnswer(QMessageBox::StandardButton Button)
  {
    FTimer.setInterval(20);
    QObject::connect(&FTimer, &QTimer::timeout, [this, Button] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        Texts << box->text();
        if (QAbstractButton* b = box->button(Button))
          b->click();
        else
          box->reject();
      }
    });
    FTimer.start();
  }
  QStringList Texts;

private:
  QTimer FTimer;
};

struct THelpFixture {
  THelpFixture()
  {
    App();
    SetProgramKeyring(nullptr);
    Main = std::make_unique<TFormMain>();
    Help = Main->FHelpCommands;
    Help->OpenUrl = [this](const QUrl& Url) {
      Opened << Url.toString();
      return true;
    };
  }
  TPrivateSettings Settings;
  std::unique_ptr<TFormMain> Main;
  THelpCommands* Help = nullptr;
  QStringList Opened;
};

} // namespace

TEST(HelpCommands, MenuAndAddressesOfThisBuild)
{
  THelpFixture f;
  QMenu* help = nullptr;
  for (QAction* a : f.Main->menuBar()->actions())
    if (a->menu() && a->text() == QStringLiteral("&Help"))
      help = a->menu();
  ASSERT_NE(help, nullptr);
  QStringList captions;
  for (QAction* a : help->actions())
    if (!a->isSeparator())
      captions << a->text();
  EXPECT_EQ(captions, (QStringList{"Lyrano Help", "Lyrano Keyboard Shortcuts", "Lyrano File List Overview", "Lyrano FAQ",
                                   "Visit Lyrano Web Site", "Lyrano Updates RSS Feed", "Check for Lyrano Updates...",
                                   "About..."}));
  EXPECT_EQ(f.Help->actHelp_Help->shortcut(), QKeySequence(Qt::Key_F1));
  // This build names no server of the maker: the two commands are hidden and
  // no check ever starts, by hand or at start.
  EXPECT_FALSE(f.Help->actHelp_ChekUpdate->isVisible());
  EXPECT_FALSE(f.Help->actHelp_VisitSite->isVisible());
  for (QAction* a : help->actions())
    if (a->objectName() == QStringLiteral("actHelp_RSS")) {
      EXPECT_FALSE(a->isVisible());
    }
  f.Main->Options.NeedToAutoCheckForUpdate = true;
  f.Help->AutoCheckForUpdateWhenDue();
  f.Help->CheckForProgramUpdate(true);
  EXPECT_EQ(LiveHttpRequestCount(), 0);
  EXPECT_FALSE(f.Help->UpdateChecker()->Running());
}

// Without help pages (also on a machine where the program is installed) the
// command says so.
TEST(HelpCommands, MissingHelpSaysSo)
{
  TNoInstalledData noData;
  ASSERT_TRUE(HelpPagePath(1000).isEmpty()) << HelpPagePath(1000).toStdString();
  THelpFixture f;
  f.Main->show();
  TMessageAnswer answer(QMessageBox::Ok);
  f.Help->actHelp_FAQ->trigger();
  EXPECT_EQ(answer.Texts, QStringList{QStringLiteral("The help pages are not installed.")});
  EXPECT_TRUE(f.Opened.isEmpty());
}

// The page is there but the desktop has no program to show it: the message
// says so and names the page's file, rather than that the help is missing.
TEST(HelpCommands, APageNoProgramCanOpenIsNamed)
{
  TInstalledData data;
  if (!data.Ok)
    FAIL() << "the build did not copy the help pages beside the program";
  THelpFixture f;
  f.Help->OpenUrl = [](const QUrl&) { return false; };
  f.Main->show();
  QApplication::setActiveWindow(f.Main.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.Main.get()));
  TMessageAnswer answer(QMessageBox::Ok);
  QTest::keyClick(f.Main->MusicFilesList, Qt::Key_F1);
  const QString page = QDir::toNativeSeparators(HelpPagePath(1000));
  ASSERT_FALSE(page.isEmpty());
  EXPECT_EQ(answer.Texts, QStringList{QStringLiteral("No program could open the help page %1.").arg(page)});
}

TEST(HelpCommands, UpdateCheck)
{
  // One byte past the 64 MiB a reply may have.
  QJsonObject huge = Route(QStringLiteral("/huge/"), 200, QStringLiteral("L"));
  huge[QStringLiteral("fill")] = double(THttpGetOptions().MaxBytes);
  TFakeServer server({Route(QStringLiteral("/new/"), 200,
                            QStringLiteral("Lyrano\r\n391402\r\n0\r\nhttp://127.0.0.1/download\r\nhttp://127.0.0.1/beta\r\n")),
                      Route(QStringLiteral("/same/"), 200, QStringLiteral("Lyrano\r\n391401\r\n0\r\nhttp://127.0.0.1/a\r\nb")),
                      Route(QStringLiteral("/gone/"), 404, QStringLiteral("not found")), huge});
  ASSERT_TRUE(server.Ok());
  const auto run = [&](THelpFixture& F, const char* Path, bool ByHand, QMessageBox::StandardButton Button) {
    F.Help->SetVersionFileUrl(server.Base() + QLatin1String(Path) + QStringLiteral("LyranoVersion.txt"));
    auto answer = std::make_unique<TMessageAnswer>(Button);
    if (ByHand)
      F.Help->actHelp_ChekUpdate->trigger();
    else
      F.Help->CheckForProgramUpdate(false);
    EXPECT_FALSE(F.Help->actHelp_ChekUpdate->isEnabled()); // no second check meanwhile
    EXPECT_TRUE(WaitUntil([&] { return F.Help->actHelp_ChekUpdate->isEnabled(); }));
    QApplication::processEvents();
    return answer->Texts;
  };
  {
    SCOPED_TRACE("newer release, Yes: the download address opens, the date is stored");
    THelpFixture f;
    f.Main->show();
    EXPECT_EQ(run(f, "/new/", true, QMessageBox::Yes),
              QStringList{QStringLiteral("New Lyrano version is available. Download it now?")});
    EXPECT_EQ(f.Opened, QStringList{QStringLiteral("http://127.0.0.1/download")});
    EXPECT_EQ(ProgramSettings.ReadDouble(QStringLiteral("Config"), QStringLiteral("AutoCheckForUpdatesDate"), 0),
              DateToSettingDays(QDate::currentDate()));
  }
  {
    SCOPED_TRACE("newer release, No: nothing opens");
    THelpFixture f;
    run(f, "/new/", true, QMessageBox::No);
    EXPECT_TRUE(f.Opened.isEmpty());
  }
  {
    SCOPED_TRACE("same version by hand: said so");
    THelpFixture f;
    EXPECT_EQ(run(f, "/same/", true, QMessageBox::Ok),
              QStringList{QStringLiteral("There is no new Lyrano versions available.")});
  }
  {
    SCOPED_TRACE("same version at start: silent, the date stored");
    THelpFixture f;
    EXPECT_TRUE(run(f, "/same/", false, QMessageBox::Ok).isEmpty());
    EXPECT_GT(ProgramSettings.ReadDouble(QStringLiteral("Config"), QStringLiteral("AutoCheckForUpdatesDate"), 0), 0);
  }
  {
    SCOPED_TRACE("no version file: nothing new, no date");
    THelpFixture f;
    EXPECT_EQ(run(f, "/gone/", true, QMessageBox::Ok),
              QStringList{QStringLiteral("There is no new Lyrano versions available.")});
    EXPECT_EQ(ProgramSettings.ReadDouble(QStringLiteral("Config"), QStringLiteral("AutoCheckForUpdatesDate"), 0), 0);
  }
  {
    SCOPED_TRACE("a reply too large by hand: said so, rather than that nothing is new; no date");
    THelpFixture f;
    EXPECT_EQ(run(f, "/huge/", true, QMessageBox::Ok),
              QStringList{QStringLiteral("The reply is larger than 67108864 bytes.")});
    EXPECT_EQ(ProgramSettings.ReadDouble(QStringLiteral("Config"), QStringLiteral("AutoCheckForUpdatesDate"), 0), 0);
  }
  {
    SCOPED_TRACE("a reply too large at start: silent");
    THelpFixture f;
    EXPECT_TRUE(run(f, "/huge/", false, QMessageBox::Ok).isEmpty());
  }
}

TEST(HelpCommands, ClosingDuringACheck)
{
  QJsonObject slow = Route(QStringLiteral("/slow/"), 200, QStringLiteral("Lyrano\r\n"));
  slow[QStringLiteral("chunks")] = QJsonArray{QJsonArray{20, QStringLiteral("391402\r\n0\r\nhttp://127.0.0.1/a\r\nb")}};
  TFakeServer server({slow});
  ASSERT_TRUE(server.Ok());
  {
    THelpFixture f;
    f.Help->SetVersionFileUrl(server.Base() + QStringLiteral("/slow/LyranoVersion.txt"));
    f.Help->CheckForProgramUpdate(true);
    QThread::msleep(300);
    EXPECT_EQ(LiveHttpRequestCount(), 1);
    f.Main.reset(); // the window goes while the request runs
  }
  EXPECT_EQ(LiveHttpRequestCount(), 0);
  // The answer that never comes is ignored; nothing asks or opens.
  for (int i = 0; i < 10; ++i)
    QApplication::processEvents();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

namespace {

// The installed page a help context opens: "<context>.html" in a help folder.
QString OpenedPage(const QStringList& Opened)
{
  if (Opened.isEmpty())
    return QString();
  const QUrl url(Opened.last());
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

// Runs a menu command of the main window that opens a modal window, presses
// F1 in that window and closes it; the page it opened.
QString F1InWindowOf(THelpFixture& F, const char* Action)
{
  QAction* command = nullptr;
  for (QAction* a : F.Main->findChildren<QAction*>())
    if (a->objectName() == QLatin1String(Action))
      command = a;
  if (!command)
    return QStringLiteral("no command ") + QLatin1String(Action);
  F.Opened.clear();
  TModalAnswerer answer([](QWidget* W) {
    QWidget* focus = W->focusWidget() ? W->focusWidget() : W;
    QTest::keyClick(focus, Qt::Key_F1);
    W->close();
    return true;
  });
  command->trigger();
  return OpenedPage(F.Opened);
}

} // namespace

TEST(HelpCommands, F1OpensTheInstalledPageOfTheWindow)
{
  TInstalledData data;
  if (!data.Ok)
    FAIL() << "the build did not copy the help pages beside the program";
  THelpFixture f;
  f.Main->show();
  QApplication::setActiveWindow(f.Main.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.Main.get()));

  QTest::keyClick(f.Main->MusicFilesList, Qt::Key_F1);
  ASSERT_EQ(f.Opened.size(), 1);
  EXPECT_TRUE(OpenedPage(f.Opened).endsWith(QStringLiteral("/1000.html"))) << f.Opened.join(u' ').toStdString();
  EXPECT_TRUE(QFileInfo(OpenedPage(f.Opened)).isFile());

  // Each window opened through its command has its own page; the options
  // dialog's is that of the page shown.
  const struct {
    const char* Action;
    const char* Page;
  } windows[] = {{"actOptions_ProgramOptions", "/1130.html"},
                 {"actOptions_GenreListEditor", "/1020.html"},
                 {"actActions_ManageActions", "/1240.html"}};
  for (const auto& w : windows) {
    const QString page = F1InWindowOf(f, w.Action);
    EXPECT_TRUE(page.endsWith(QLatin1String(w.Page))) << w.Action << ": " << page.toStdString();
    EXPECT_TRUE(QFileInfo(page).isFile()) << w.Action;
  }

  // The Help menu's pages are all there.
  for (QAction* a : {f.Help->actHelp_Help, f.Help->actHelp_FileList, f.Help->actHelp_FAQ}) {
    f.Opened.clear();
    a->trigger();
    EXPECT_TRUE(QFileInfo(OpenedPage(f.Opened)).isFile()) << a->text().toStdString();
  }
  f.Opened.clear();
  f.Help->actHelp_FileList->trigger();
  EXPECT_TRUE(OpenedPage(f.Opened).endsWith(QStringLiteral("/1040.html")));
}

TEST(HelpCommands, EveryHelpContextHasAPageAndEveryLinkLeadsToOne)
{
  TInstalledData data;
  if (!data.Ok)
    FAIL() << "the build did not copy the help pages beside the program";
  // The contexts the program opens: the Help menu's, the options pages',
  // the windows' with Help buttons, and those of the window classes.
  QList<int> contexts{70, 1000, 1040, 1230, 1090, 1100, 1110, 1130, 1140, 1150, 1160, 1170, 1180, 1190, 1200, 1205};
  for (const char* cls : {"TFormMain", "TFormTagEditor", "TFormRenameTest", "TFormFileNameToTagTest", "TFormMaskEditor",
                          "TFormCopyFieldText", "TFormId3TagWizard", "TFormResizeCoverArt", "TFormFavoritesEditor",
                          "TFormActions", "TMultiFileTagPanel", "TFormFileListColumns", "TFormFreedbGetServers",
                          "TFormProxyOptions"})
    contexts << WindowClassHelpContext(cls);
  for (int c : contexts) {
    EXPECT_GT(c, 0);
    EXPECT_FALSE(HelpPagePath(c).isEmpty()) << c;
    // And its German page, installed beside the English one.
    EXPECT_TRUE(HelpPagePath(c, QStringLiteral("de")).endsWith(QStringLiteral("/help/de/%1.html").arg(c))) << c;
  }
  const QDir folder = QFileInfo(HelpPagePath(1000)).dir();
  const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)"));
  for (const QString& page : folder.entryList({QStringLiteral("*.html")})) {
    const QString text = QString::fromUtf8(ReadFileBytes(folder.filePath(page)));
    EXPECT_TRUE(text.contains(QStringLiteral("<title>"))) << page.toStdString();
    for (auto m = link.globalMatch(text); m.hasNext();) {
      const QString target = m.next().captured(1);
      EXPECT_TRUE(QFileInfo::exists(folder.filePath(target))) << page.toStdString() << " -> " << target.toStdString();
    }
  }
}

TEST(HelpCommands, TheShortcutsPageIsMadeFromTheCommands)
{
  THelpFixture f;
  // A command given a key later is on the page the next time it is opened.
  QMenu* tools = nullptr;
  for (QAction* a : f.Main->menuBar()->actions())
    if (a->menu() && a->text() == QStringLiteral("&Tools"))
      tools = a->menu();
  ASSERT_NE(tools, nullptr);
  QAction* f7 = tools->addAction(QStringLiteral("Seventh Command"));
  f7->setShortcut(QKeySequence(Qt::Key_F7));
  QAction* ctrlAltO = tools->addAction(QStringLiteral("Other Command"));
  ctrlAltO->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O));

  f.Help->actHelp_KeyboardShortcuts->trigger();
  const QString path = OpenedPage(f.Opened);
  ASSERT_TRUE(QFileInfo(path).isFile()) << f.Opened.join(u' ').toStdString();
  const QString page = QString::fromUtf8(ReadFileBytes(path));
  const auto row = [](const QString& Key, const QString& Caption) {
    return QStringLiteral("<td class=\"key\">%1</td><td>%2</td>").arg(Key.toHtmlEscaped(), Caption.toHtmlEscaped());
  };
  EXPECT_TRUE(page.contains(row(QStringLiteral("F7"), QStringLiteral("Seventh Command"))));
  EXPECT_TRUE(page.contains(row(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O).toString(QKeySequence::NativeText),
                                QStringLiteral("Other Command"))));
  EXPECT_TRUE(page.contains(row(QStringLiteral("F1"), QStringLiteral("Lyrano Help"))));
  // Every command with a key is listed with it (a hidden command's key does nothing).
  for (QAction* a : f.Main->findChildren<QAction*>()) {
    if (!a->shortcut().isEmpty() && !a->text().isEmpty() && a->isVisible()) {
      EXPECT_TRUE(page.contains(a->shortcut().toString(QKeySequence::NativeText).toHtmlEscaped()))
          << a->objectName().toStdString();
    }
  }
}

namespace {

// While it lives, the keys of the commands run nothing: their shortcut
// events are taken and the commands' keys noted (the access keys of menus
// and buttons are taken too, unnoted); and the window's close is refused
// and noted.
class TKeyReactionSpy : public QObject {
public:
  explicit TKeyReactionSpy(QWidget* Window) : FWindow(Window) { qApp->installEventFilter(this); }
  ~TKeyReactionSpy() override { qApp->removeEventFilter(this); }
  QList<QKeySequence> CommandKeys;
  bool CloseAsked = false;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override
  {
    if (Event->type() == QEvent::Shortcut) {
      if (qobject_cast<QAction*>(Watched))
        CommandKeys << static_cast<QShortcutEvent*>(Event)->key();
      return true;
    }
    if (Watched == FWindow && Event->type() == QEvent::Close) {
      CloseAsked = true;
      Event->ignore();
      return true;
    }
    return false;
  }

private:
  QWidget* FWindow;
};

// What a key can change in the window, as the user sees it.
struct TWindowLook {
  QStringList Order;    // the list's rows
  QStringList Selected; // the chosen rows
  int CurrentRow = -1;
  bool Editing = false;
  bool ToolsBarShown = false;
  int ToolsPage = -1;
  bool operator==(const TWindowLook&) const = default;
};

TWindowLook LookOf(TFormMain& Form)
{
  TWindowLook l;
  TMusicFilesModel* m = Form.MusicFilesList->Model();
  for (TFileListNode* n = m->FirstNode(); n; n = m->NextNode(n)) {
    l.Order << n->Data.FileName;
    if (n->Selected)
      l.Selected << n->Data.FileName;
  }
  l.CurrentRow = Form.MusicFilesList->currentIndex().row();
  // An open name editor has the focus inside the list.
  const QWidget* focus = QApplication::focusWidget();
  l.Editing = focus && focus != Form.MusicFilesList && Form.MusicFilesList->isAncestorOf(focus);
  l.ToolsBarShown = !Form.DockablePanelToolsBar->isHidden();
  l.ToolsPage = Form.PageControl->currentIndex();
  return l;
}

// The keys a key handler might take: every function key, the editing keys,
// Enter and the keypad with and without Ctrl, Shift and Alt, the arrows with
// Alt, and the letters with Ctrl or Alt. Left out are the keys every list
// has (arrows, Home, End, page keys, Space, Tab, typed letters), which the
// page does not repeat.
std::vector<std::pair<int, Qt::KeyboardModifiers>> CandidateKeys()
{
  std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
  const Qt::KeyboardModifiers mods[] = {Qt::NoModifier,   Qt::ControlModifier,
                                        Qt::ShiftModifier, Qt::AltModifier,
                                        Qt::ControlModifier | Qt::ShiftModifier,
                                        Qt::ControlModifier | Qt::AltModifier};
  for (int f = Qt::Key_F1; f <= Qt::Key_F12; ++f)
    for (Qt::KeyboardModifiers m : mods)
      keys.emplace_back(f, m);
  for (int k : {Qt::Key_Delete, Qt::Key_Insert, Qt::Key_Backspace, Qt::Key_Escape, Qt::Key_Return})
    for (Qt::KeyboardModifiers m : mods)
      keys.emplace_back(k, m);
  for (int k : {Qt::Key_Up, Qt::Key_Down})
    keys.emplace_back(k, Qt::AltModifier);
  for (int k : {Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Asterisk, Qt::Key_Slash, Qt::Key_Enter, Qt::Key_0, Qt::Key_5})
    keys.emplace_back(k, Qt::KeypadModifier);
  for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k)
    for (Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier,
                                    Qt::ControlModifier | Qt::AltModifier, Qt::KeyboardModifiers(Qt::AltModifier)})
      keys.emplace_back(k, m);
  return keys;
}

} // namespace

// Every key the started main window takes with the focus in the file list
// (a command's key or one the window takes itself) is on the keyboard page
// that Help > Lyrano Keyboard Shortcuts opens.
TEST(HelpCommands, TheShortcutsPageListsEveryKeyTheListAndTheWindowTake)
{
  App();
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  TPrivateSettings settings;
  TOptionsGuard options;
  TTempDir music;
  // Names no typed digit or sign finds.
  for (const char* name : {"Alpha.mp3", "Beta.mp3", "Gamma.mp3"})
    WriteFileBytes(music.File(QLatin1String(name)), SilentMp3());
  std::unique_ptr<TFormMain> form = mainwindow::StartMainWindow(music.Path());
  TMusicFilesList* list = form->MusicFilesList;
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->Model()->TotalFilesCount() == 3; }));

  QStringList opened;
  form->FHelpCommands->OpenUrl = [&opened](const QUrl& Url) {
    opened << Url.toLocalFile();
    return true;
  };
  ASSERT_TRUE(mainwindow::ClickMenuItem(*form, QStringLiteral("Help"), form->FHelpCommands->actHelp_KeyboardShortcuts));
  ASSERT_EQ(opened.size(), 1);
  const QString page = QString::fromUtf8(ReadFileBytes(opened.front()));

  mainwindow::TWindowWatcher watcher; // the tag editor of Enter, the questions of Delete: closed unanswered
  TKeyReactionSpy spy(form.get());
  std::set<QString> reacting;
  for (const auto& [key, mods] : CandidateKeys()) {
    // The same start for every key: the middle row chosen by a click, the
    // tools bar hidden.
    form->DockablePanelToolsBar->hide();
    const QModelIndex middle = list->Model()->index(1, 0);
    ASSERT_TRUE(middle.isValid());
    mainwindow::ClickRow(list, list->Model()->NodeOf(middle)->Data.FileName);
    list->setFocus();
    const TWindowLook before = LookOf(*form);
    const size_t windows = watcher.Seen.size();
    spy.CommandKeys.clear();
    spy.CloseAsked = false;

    mainwindow::PressKey(*form, key, mods);
    QApplication::processEvents();

    const QString name = QKeySequence(int(mods & ~Qt::KeypadModifier) | key).toString(QKeySequence::PortableText) +
                         ((mods & Qt::KeypadModifier) ? QStringLiteral(" (keypad)") : QString());
    for (const QKeySequence& k : spy.CommandKeys) {
      reacting.insert(name);
      EXPECT_TRUE(page.contains(QStringLiteral("<td class=\"key\">") + k.toString(QKeySequence::NativeText).toHtmlEscaped()) ||
                  page.contains(QStringLiteral(", ") + k.toString(QKeySequence::NativeText).toHtmlEscaped()))
          << name.toStdString() << " runs a command the page does not list";
    }
    const TWindowLook after = LookOf(*form);
    if (after.Editing)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // the name stays
    if (!(after == before) || watcher.Seen.size() != windows || spy.CloseAsked) {
      reacting.insert(name);
      const TWindowKey* entry = nullptr;
      for (TKeyPlace place : {TKeyPlace::MainWindow, TKeyPlace::FileList})
        if (!entry)
          entry = FindWindowKey(place, key, mods);
      EXPECT_TRUE(entry) << name.toStdString() << " does something but is in no key table";
      if (entry) {
        EXPECT_TRUE(page.contains(QStringLiteral("<td class=\"key\">%1</td>")
                                      .arg(WindowKeyText(entry->Key, entry->Modifiers).toHtmlEscaped())))
            << name.toStdString() << " is not on the page";
      }
    }
  }
  // The sweep saw the keys it is about: the window's own and the commands'.
  for (const char* key : {"F4", "Ctrl+F4", "Shift+F4", "Alt+F4", "Del", "Shift+Del", "Alt+Up", "Alt+Down", "Return",
                          "F2", "+ (keypad)", "- (keypad)", "* (keypad)", "Enter (keypad)", "F5", "Ctrl+F5",
                          "Ctrl+Alt+O", "Ctrl+Del"})
    EXPECT_TRUE(reacting.count(QString::fromLatin1(key))) << key << " did nothing";
}

// The ID3 synchronisation wizard as F11 opens it on the started window: its
// own Help button, F1 there opens its own page, and its case group has the
// caption and the items of the main window's case group; the progress
// window of its run offers no help.
TEST(HelpCommands, TheId3WizardHasItsOwnHelpPageAndTheMainWindowsCaseGroup)
{
  TInstalledData data;
  if (!data.Ok)
    FAIL() << "the build did not copy the help pages beside the program";
  App();
  TPrivateSettings settings;
  TTempDir dir;
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  WriteFileBytes(dir.File("1.mp3"), SilentMp3());
  SetProgramKeyring(nullptr);
  std::unique_ptr<TFormMain> main = RunStartupSequence({dir.Path()});
  ASSERT_TRUE(main);
  QApplication::setActiveWindow(main.get());
  main->MusicFilesList->setFocus();
  QTest::keyClick(main->MusicFilesList, Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(main->MusicFilesList->SelectedFilesCount(), 1);
  QStringList opened;
  main->FHelpCommands->OpenUrl = [&opened](const QUrl& Url) {
    opened << Url.toLocalFile();
    return true;
  };
  QStringList pages, shown;
  TModalAnswerer answer([&](QWidget* W) {
    auto* wizard = qobject_cast<TFormId3TagWizard*>(W);
    if (!wizard)
      return false;
    EXPECT_EQ(wizard->ButtonHelp->text(), QStringLiteral("&Help"));
    EXPECT_TRUE(wizard->ButtonHelp->isVisible());
    const TOrvlCheckRadioGroup* caseGroup = main->RadioGroupFileToTagCase;
    EXPECT_EQ(wizard->RadioGroupCase->title(), caseGroup->Caption());
    for (int i = 0; i < caseGroup->Items().size(); ++i)
      shown << wizard->RadioGroupCaseItems->button(i)->text();
    EXPECT_EQ(shown, caseGroup->Items());
    QTest::keyClick(wizard->focusWidget() ? wizard->focusWidget() : wizard, Qt::Key_F1);
    pages << (opened.isEmpty() ? QString() : opened.takeLast());
    QTest::mouseClick(wizard->ButtonHelp, Qt::LeftButton);
    pages << (opened.isEmpty() ? QString() : opened.takeLast());
    // While the files are worked on only the progress window takes keys,
    // and F1 there does nothing.
    TFormWizardProgress progress(wizard);
    progress.show();
    QTest::keyClick(&progress, Qt::Key_F1);
    EXPECT_TRUE(opened.isEmpty()) << opened.join(u' ').toStdString();
    wizard->ButtonCancel->click();
    return true;
  });
  QTest::keyClick(main->MusicFilesList, Qt::Key_F11);
  EXPECT_EQ(answer.Answered, 1);
  ASSERT_EQ(pages.size(), 2);
  for (const QString& page : pages)
    EXPECT_TRUE(page.endsWith(QStringLiteral("/1080.html"))) << page.toStdString();
  EXPECT_EQ(shown.size(), 4);
  main.reset();
}
