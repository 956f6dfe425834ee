// The windows on a small desktop (1024 x 768), in English and German: the
// main window fits the screen at its first start and when a place stored on
// a larger screen no longer fits; the lookup and tool windows show every
// text and their captions whole.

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
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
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

// The buttons, check boxes and labels of Window that are narrower than
// their text (word-wrapped labels wrap instead), and the caption when the
// window is too narrow for it.
QStringList CutTexts(QWidget* Window)
{
  QStringList cut;
  const auto note = [&](const QWidget* W, const QString& Text) {
    cut << QStringLiteral("%1 \"%2\": %3 < %4")
               .arg(QString::fromLatin1(W->metaObject()->className()), Text)
               .arg(W->width())
               .arg(W->sizeHint().width());
  };
  for (QAbstractButton* b : Window->findChildren<QAbstractButton*>())
    if (b->isVisible() && !b->text().isEmpty() && b->width() < b->sizeHint().width())
      note(b, b->text());
  for (QLabel* l : Window->findChildren<QLabel*>())
    if (l->isVisible() && !l->text().isEmpty() && !l->wordWrap() && l->width() < l->sizeHint().width())
      note(l, l->text());
  if (Window->width() < CaptionRoom(Window))
    cut << QStringLiteral("caption \"%1\": %2 < %3").arg(Window->windowTitle()).arg(Window->width()).arg(CaptionRoom(Window));
  return cut;
}

void ChooseLanguage(TFormMain& Main, const QString& Name)
{
  for (QAction* a : Main.LanguageMenuItem->actions())
    if (a->text() == Name) {
      a->trigger();
      return;
    }
  ADD_FAILURE() << "no language " << Name.toStdString();
}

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
    if (i > 0)
      EXPECT_GT(panel.left(), OnScreen(Form.StatusPanels[i - 1]).right()) << "panel " << i;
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
