// The windows on a small desktop (1024 x 768), in English and German: the
// main window fits the screen at its first start and when a place stored on
// a larger screen no longer fits, and every caption of it reads whole or
// gives its whole text as a tooltip; the lookup and tool windows show every
// text and their captions whole; the Advanced options and the customiser's
// lists give an item cut short whole as its tooltip.

#include "tests/common/installed_data.h"
#include "tests/common/main_window_fixtures.h"
#include "tests/common/modal_answerer.h"
#include "tests/core/online/online_test_util.h"

#include "core/settings/settings_store.h"
#include "gui/app/language.h"
#include "gui/common/window_placement.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/online_commands.h"
#include "gui/online/album_information_window.h"
#include "gui/online/web_import_window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace lytest;
using namespace lytest::mainwindow;
using namespace lytest::tagpanel;

namespace {

const QSize SmallDesktop(1024, 768);

bool OnTheSmallDesktop()
{
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen && screen->availableGeometry().size() == SmallDesktop;
}

// A widget's place on the screen.
QRect OnScreen(const QWidget* W) { return QRect(W->mapToGlobal(QPoint(0, 0)), W->size()); }

// What a user of the small desktop sees of the started main window.
void ExpectTheMainWindowFits(TFormMain& Form)
{
  QApplication::processEvents();
  const QRect area = Form.screen()->availableGeometry();
  EXPECT_TRUE(area.contains(Form.frameGeometry()))
      << Form.frameGeometry().width() << " x " << Form.frameGeometry().height() << " at " << Form.frameGeometry().x()
      << ", " << Form.frameGeometry().y();
  auto* help = Form.findChild<QToolBar*>(QStringLiteral("ToolbarHelp"));
  ASSERT_NE(help, nullptr);
  QWidget* about = help->widgetForAction(Form.actHelp_About);
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(about->isVisible());
  EXPECT_TRUE(area.contains(OnScreen(about)));
  for (QDockWidget* cover : {Form.DockablePanelFolderCover, Form.DockablePanelFileCover}) {
    EXPECT_TRUE(cover->isVisible()) << cover->objectName().toStdString();
    EXPECT_TRUE(area.contains(OnScreen(cover))) << cover->objectName().toStdString();
  }
  // The status bar's panels stand whole side by side, the last one in sight.
  const QRect bar = OnScreen(Form.statusBar());
  EXPECT_TRUE(area.contains(bar));
  for (int i = 0; i < 7; ++i) {
    const QRect panel = OnScreen(Form.StatusPanels[i]);
    EXPECT_TRUE(bar.contains(panel)) << "panel " << i;
    if (i > 0) {
      EXPECT_GT(panel.left(), OnScreen(Form.StatusPanels[i - 1]).right()) << "panel " << i;
    }
  }
}

} // namespace

TEST(SmallScreen, TheFirstWindowFitsInEnglishAndGerman)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  if (!OnTheSmallDesktop())
    GTEST_SKIP() << "the screen is not the tests' small desktop";
  TInstalledData data;
  if (!data.Ok)
    FAIL() << "the build did not make the German translation";
  for (const char* lang : {"en_US.UTF-8", "de_DE.UTF-8"}) {
    SCOPED_TRACE(lang);
    TPrivateSettings settings; // the first start: nothing stored
    TTempDir dir;
    TEnvironment env{{"LANG", lang}, {"LC_ALL", nullptr}, {"LC_MESSAGES", nullptr}, {"LANGUAGE", nullptr}};
    InitInterfaceLanguage();
    std::unique_ptr<TFormMain> form = StartMainWindow(dir.Path());
    ASSERT_TRUE(form);
    EXPECT_EQ(Plain(form->menuBar()->actions().value(0)->text()), QString::fromLatin1(lang[0] == 'd' ? "Datei" : "File"));
    ExpectTheMainWindowFits(*form);
    form.reset();
    SwitchLanguage(NativeLanguageNumber());
  }
}

TEST(SmallScreen, APlaceStoredOnALargerScreenIsFittedIn)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  if (!OnTheSmallDesktop())
    GTEST_SKIP() << "the screen is not the tests' small desktop";
  TPrivateSettings settings;
  TTempDir dir;
  // Stored on a 1920 x 1200 desktop: right of this screen's middle, too
  // large for it.
  ProgramSettings.WriteInteger(QStringLiteral("Config"), QStringLiteral("Left"), 700);
  ProgramSettings.WriteInteger(QStringLiteral("Config"), QStringLiteral("Top"), 300);
  ProgramSettings.WriteInteger(QStringLiteral("Config"), QStringLiteral("Width"), 1400);
  ProgramSettings.WriteInteger(QStringLiteral("Config"), QStringLiteral("Heigth"), 900);
  ProgramSettings.WriteInteger(QStringLiteral("Config"), QStringLiteral("State"), 0);
  std::unique_ptr<TFormMain> form = StartMainWindow(dir.Path());
  ASSERT_TRUE(form);
  ExpectTheMainWindowFits(*form);
  form.reset();
}

namespace {

// Three tagged MP3 files of one album.
void MakeAlbum(const TTempDir& Dir)
{
  for (const char* name : {"1.mp3", "2.mp3", "3.mp3"}) {
    const QString path = Dir.File(QString::fromLatin1(name));
    WriteFileBytes(path, SilentMp3());
    TFileTagData d;
    d.Title = QString::fromLatin1(name);
    d.Artist = QStringLiteral("The Band");
    d.Album = QStringLiteral("Live at Home");
    d.Year = QStringLiteral("1977");
    EXPECT_TRUE(WriteFileTagData(d, path, nullptr));
  }
}

QAction* Command(TFormMain& Form, const char* Name)
{
  QAction* a = ActionNamed(Form, QString::fromLatin1(Name));
  EXPECT_NE(a, nullptr) << Name;
  return a;
}

// Waits until the window's update pass has made the command usable.
bool Usable(QAction* A)
{
  return A && QTest::qWaitFor([A] { return A->isEnabled(); }, 3000);
}

} // namespace

// Each window of the lookups and the tools, opened through its command, in
// English and then in German: no button, check box or label is narrower than
// its text, and the window leaves room for its caption.
TEST(WholeTexts, TheLookupAndToolWindowsShowEveryTextWhole)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  TInstalledData data;
  if (!data.Ok)
    FAIL() << "the build did not make the German translation";
  TFakeServer server(
      {Route("cmd=cddb+query+", 200, "202 No match for disc ID 03000003."),
       Route("cmd=cddb+album+", 200, "211 close matches\r\nrock 0a0b0c0d The Band / Live at Home\r\n.\r\n"),
       Route("cmd=cddb+read+rock+0a0b0c0d", 200,
             "210 rock 0a0b0c0d\r\n# xmcd\r\nDTITLE=The Band / Live at Home\r\nDYEAR=1977\r\nDGENRE=Rock\r\n"
             "TTITLE0=One\r\nTTITLE1=Two\r\nTTITLE2=Three\r\n.\r\n")});
  ASSERT_TRUE(server.Ok());
  TPrivateSettings settings;
  TOptionsGuard options;
  TRecordingReporter reporter;
  TTempDir dir;
  MakeAlbum(dir);
  std::unique_ptr<TFormMain> form = StartMainWindow(dir.Path());
  ASSERT_TRUE(form);
  auto* online = form->findChild<TOnlineCommands*>();
  ASSERT_NE(online, nullptr);
  online->Services.TrackTypeServer = server.HostPort();
  form->Options.ActivFreedbServer = server.HostPort();
  form->Options.Email1 = QStringLiteral("me");
  form->Options.Email2 = QStringLiteral("example.org");
  TMusicFilesList* list = form->MusicFilesList;
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->Model()->TotalFilesCount() == 3; }));

  std::map<QString, QStringList> cut; // by language and window
  QStringList seen;
  QString language;
  // Nothing here may wait for events but the web import's own steps: a
  // message box that came up meanwhile would find the watcher busy.
  const auto inspect = [&](QWidget* W) {
    const QString name = language + QStringLiteral(" ") + QString::fromLatin1(W->metaObject()->className());
    if (qobject_cast<QMessageBox*>(W))
      return;
    seen << name;
    cut[name] = CutTexts(W);
    auto* web = qobject_cast<TFormWebImport*>(W);
    if (!web)
      return;
    // The album information window, from a tracktype album.
    web->SourceButtons[7]->click();
    WaitUntil([&] { return web->ButtonSearch->isEnabled(); });
    QTreeWidgetItem* album = web->TreeAlbums->topLevelItem(0);
    if (!album) {
      ADD_FAILURE() << "no album found";
      return;
    }
    QTest::mouseClick(web->TreeAlbums->viewport(), Qt::LeftButton, {}, web->TreeAlbums->visualItemRect(album).center());
    web->ButtonLoadAlbum->click();
    TFormWebAlbumInformation* info = web->AlbumWindow();
    if (!info || !QTest::qWaitForWindowExposed(info)) {
      ADD_FAILURE() << "no album information window";
      return;
    }
    QApplication::processEvents();
    const QString infoName = language + QStringLiteral(" TFormWebAlbumInformation");
    seen << infoName;
    cut[infoName] = CutTexts(info);
    info->close();
  };
  const auto openAll = [&] {
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(list->SelectedFilesCount(), 3);
    online->UpdateActions();
    TWindowWatcher watcher;
    watcher.Inspect = inspect;
    // Each step once the window of the one before has gone.
    const auto settled = [&] {
      EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }));
      QApplication::setActiveWindow(form.get());
      list->setFocus();
    };
    PressKey(*form, Qt::Key_F10); // the web import, the album information
    settled();
    PressKey(*form, Qt::Key_F9); // its hint, then the CDDB window
    settled();
    PressKey(*form, Qt::Key_F11); // the ID3 synchronisation wizard
    settled();
    QAction* resize = Command(*form, "actTools_ResizeFilesCoverArt");
    ASSERT_TRUE(Usable(resize));
    ASSERT_TRUE(ClickCommand(*form, resize)); // "Resize Files Cover Art"
    settled();
    PressKey(*form, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier); // Copy Tag of the focused file
    ASSERT_TRUE(Usable(Command(*form, "actFile_PasteTag")));
    PressKey(*form, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier); // "Paste Tag to 3 File(s)"
    settled();
  };
  language = QStringLiteral("English");
  openAll();
  ChooseLanguage(*form, QStringLiteral("Deutsch"));
  language = QStringLiteral("German");
  openAll();

  for (const char* lang : {"English", "German"})
    for (const char* window : {"TFormWebImport", "TFormWebAlbumInformation", "TFormFreedbGetAlbum",
                               "TFormId3TagWizard", "TFormResizeCoverArt", "TFormPasteTag"}) {
      const QString name = QString::fromLatin1(lang) + QStringLiteral(" ") + QString::fromLatin1(window);
      EXPECT_TRUE(seen.contains(name)) << name.toStdString() << " did not open";
      EXPECT_TRUE(cut[name].isEmpty()) << name.toStdString() << ":\n" << cut[name].join(u'\n').toStdString();
    }
  form.reset();
  SwitchLanguage(NativeLanguageNumber());
}

// The started main window at its first size on the small desktop, in English
// and in German, on each tab of the tools bar (shown by its key, as a user
// does): every button, check box, tab and panel title reads whole where it
// stands, or gives its whole text as a tooltip; a tab that fits is not
// pushed past the edge by a wider one.
TEST(SmallScreen, EveryCaptionOfTheFirstWindowReadsWholeOrHasItsTooltip)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  if (!OnTheSmallDesktop())
    GTEST_SKIP() << "the screen is not the tests' small desktop";
  for (const bool german : {false, true}) {
    SCOPED_TRACE(german ? "German" : "English");
    TPrivateSettings settings; // the first start: nothing stored
    TTempDir dir;
    TDesktopLanguage language(german);
    ASSERT_TRUE(language.Ok) << "the build did not make the German translation";
    std::unique_ptr<TFormMain> form = StartMainWindow(dir.Path());
    ASSERT_TRUE(form);
    const auto* scroll = form->findChild<QScrollArea*>(QStringLiteral("ScrollBoxToolsBar"));
    ASSERT_NE(scroll, nullptr);
    // F4 shows the rename tab, Ctrl+F4 the multi-file tag editor, Shift+F4 the tags from file names.
    const Qt::KeyboardModifiers tabKeys[] = {Qt::NoModifier, Qt::ControlModifier, Qt::ShiftModifier};
    for (int tab = 0; tab < 3; ++tab) {
      SCOPED_TRACE(tab);
      PressKey(*form, Qt::Key_F4, tabKeys[tab]);
      QApplication::processEvents();
      ASSERT_EQ(form->PageControl->currentIndex(), tab);
      EXPECT_EQ(CutCaptionsWithoutTooltip(form.get()).join(u'\n').toStdString(), "");
    }
    // The multi-file tab fits beside the cover panels, its buttons in sight.
    PressKey(*form, Qt::Key_F4, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    form.reset();
  }
}

// The options' Advanced tree (Tools › Options, its tab clicked) and the
// customiser's lists of buttons and commands (Tools › Customize), in English
// and in German: an item cut short gives its whole text as a tooltip.
TEST(WholeTexts, TheAdvancedOptionsAndTheCustomisersListsGiveCutItemsWhole)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  for (const bool german : {false, true}) {
    SCOPED_TRACE(german ? "German" : "English");
    TPrivateSettings settings;
    TOptionsGuard options;
    TTempDir dir;
    TDesktopLanguage language(german);
    ASSERT_TRUE(language.Ok) << "the build did not make the German translation";
    std::unique_ptr<TFormMain> form = StartMainWindow(dir.Path());
    ASSERT_TRUE(form);
    QStringList seen, cut;
    TWindowWatcher watcher;
    watcher.Inspect = [&](QWidget* W) {
      seen << QString::fromLatin1(W->metaObject()->className());
      for (QTabWidget* tabs : W->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i) {
          QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
          QApplication::processEvents();
          for (QAbstractItemView* view : W->findChildren<QAbstractItemView*>())
            if (view->isVisible() && !qobject_cast<QHeaderView*>(view) && view->window() == W)
              cut << CutItemsWithoutTooltip(view);
        }
    };
    for (const char* command : {"actOptions_ProgramOptions", "actOptions_CustomizeToolbars"}) {
      ASSERT_TRUE(ClickCommand(*form, Command(*form, command)));
      ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }));
    }
    EXPECT_EQ(seen, (QStringList{"TFormProgramOptions", "TFormCustomizeToolbars"}));
    EXPECT_EQ(cut.join(u'\n').toStdString(), "");
    form.reset();
  }
}
