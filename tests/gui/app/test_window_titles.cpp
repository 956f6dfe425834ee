// The titles as the window system shows them: the program runs on a real X
// server (Xvfb, on a display of its own, 1280 x 1024 and 1024 x 768), and the
// titles of its main window, of the Resize Folders Cover Art dialog and of
// the box that asks before folder pictures are deleted are read from the
// server as a window manager reads them (_NET_WM_NAME), in English and
// German. Each reads as the program gives it, with nothing appended, and the
// dialog is wide enough for its title as it shows.
//
// The program needs the X server before its application object is made, so
// the test runs itself again, on that display, for the part inside the
// program.

#include "tests/common/installed_data.h"
#include "tests/common/main_window_fixtures.h"
#include "tests/common/modal_answerer.h"
#include "tests/common/x_display.h"

#include "core/util/program_version.h"
#include "gui/covers/resize_cover_dialog.h"
#include "gui/main_window/cover_commands.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace lytest;
using namespace lytest::mainwindow;
using namespace lytest::tagpanel;

namespace {

// Set for the run of this test inside the program on the X server.
constexpr char OnDisplayVariable[] = "LYTEST_TITLES_ON_DISPLAY";

// The title of a shown window as the X server has it; empty when it has none
// within a few seconds.
QString ShownTitle(QWidget* Window)
{
  const QString display = qEnvironmentVariable("DISPLAY");
  const qint64 id = qint64(Window->winId());
  QString title;
  WaitFor([&] { return !(title = XTextProperty(display, id, "_NET_WM_NAME")).isEmpty(); }, 5000);
  return title;
}

struct TShownWindow {
  QString Title;      // as the program gives it
  QString Shown;      // as the window system shows it
  int Width = 0;
  int CaptionRoom = 0; // for the title as it shows
};

// Runs Action from its menu; the first window it opens is noted and closed
// (a message box with Cancel).
TShownWindow OpenAndNote(TFormMain& Form, QAction* Action)
{
  TShownWindow seen;
  TModalAnswerer answer([&](QWidget* W) {
    seen.Title = W->windowTitle();
    seen.Shown = ShownTitle(W);
    seen.Width = W->width();
    seen.CaptionRoom = CaptionRoom(W, seen.Shown);
    if (auto* box = qobject_cast<QMessageBox*>(W))
      box->button(QMessageBox::Cancel)->click();
    else if (auto* dialog = qobject_cast<QDialog*>(W))
      dialog->reject();
    return true;
  });
  if (!QTest::qWaitFor([Action] { return Action->isEnabled(); }))
    ADD_FAILURE() << Action->objectName().toStdString() << " is not enabled";
  if (!ClickCommand(Form, Action))
    return seen;
  if (!QTest::qWaitFor([&] { return answer.Answered > 0 && !QApplication::activeModalWidget(); }))
    ADD_FAILURE() << "no window came up for " << Action->objectName().toStdString();
  return seen;
}

// The part inside the program, on the X server of DISPLAY.
void ExpectTitlesAsGiven()
{
  ASSERT_TRUE(App());
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  TInstalledData data;
  ASSERT_TRUE(data.Ok) << "the build did not make the German translation";
  TPrivateSettings settings;
  TTempDir music;
  TFileTagData tags;
  tags.Title = QStringLiteral("One");
  WriteTaggedMp3(music.File(QStringLiteral("one.mp3")), tags);
  std::unique_ptr<TFormMain> form = StartMainWindow(music.Path());
  ASSERT_TRUE(form);
  ASSERT_TRUE(QTest::qWaitFor([&] { return RowNamed(form->MusicFilesList, QStringLiteral("one.mp3")).isValid(); }));
  ClickRow(form->MusicFilesList, QStringLiteral("one.mp3"));
  auto* covers = form->findChild<TCoverCommands*>();
  ASSERT_TRUE(covers);

  const struct {
    const char* Language;
    const char* Resize;
    const char* Confirmation;
  } languages[] = {
      {"English", "Resize Folders Cover Art", "Confirmation"},
      {"Deutsch", "Cover der Ordner verkleinern", "Bestätigung"},
  };
  for (const auto& l : languages) {
    SCOPED_TRACE(l.Language);
    ChooseLanguage(*form, QString::fromUtf8(l.Language));
    const QString caption = QStringLiteral("[%1] Lyrano " LYRANO_VERSION).arg(QFileInfo(music.Path()).fileName());
    EXPECT_EQ(form->windowTitle().toStdString(), caption.toStdString());
    EXPECT_EQ(ShownTitle(form.get()).toStdString(), caption.toStdString());

    const TShownWindow resize = OpenAndNote(*form, covers->actTools_ResizeFoldersCoverArt);
    EXPECT_EQ(resize.Title.toStdString(), l.Resize);
    EXPECT_EQ(resize.Shown.toStdString(), l.Resize);
    // Wide enough for the title as it shows.
    EXPECT_GE(resize.Width, resize.CaptionRoom);

    const TShownWindow box = OpenAndNote(*form, covers->actTools_DeleteFolderCoverArtFromAllSelectedFolders);
    EXPECT_EQ(box.Title.toStdString(), l.Confirmation);
    EXPECT_EQ(box.Shown.toStdString(), l.Confirmation);
  }
  form.reset();
  SwitchLanguage(NativeLanguageNumber());
}

} // namespace

TEST(WindowTitles, ReadOnTheScreenAsTheProgramGivesThem)
{
  if (qEnvironmentVariableIsSet(OnDisplayVariable)) {
    ExpectTitlesAsGiven();
    return;
  }
  for (const char* tool : {"Xvfb", "xprop"})
    if (!HaveProgram(QString::fromLatin1(tool))) {
      LYTEST_MISSING(tool << " is needed (packages xvfb, x11-utils)");
    }
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  ASSERT_FALSE(self.isEmpty());
  for (const QSize screen : {QSize(1280, 1024), QSize(1024, 768)}) {
    SCOPED_TRACE(QStringLiteral("%1 x %2").arg(screen.width()).arg(screen.height()).toStdString());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The X libraries keep what they allocate until the process ends.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    TXvfb server(screen, env);
    ASSERT_FALSE(server.Display.isEmpty()) << "Xvfb did not come up";
    env.insert(QStringLiteral("DISPLAY"), server.Display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QString::fromLatin1(OnDisplayVariable), QStringLiteral("1"));
    // Never the user's session bus or keyring.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/lyrano-test-bus"));
    QProcess inside;
    inside.setProcessEnvironment(env);
    inside.setProcessChannelMode(QProcess::MergedChannels);
    inside.start(self, {QStringLiteral("--gtest_filter=WindowTitles.ReadOnTheScreenAsTheProgramGivesThem")});
    ASSERT_TRUE(inside.waitForStarted(10000));
    const bool ended = inside.waitForFinished(200000);
    if (!ended) {
      inside.kill();
      inside.waitForFinished(5000);
    }
    const QByteArray output = inside.readAll();
    EXPECT_TRUE(ended) << "the program did not finish";
    EXPECT_TRUE(inside.exitStatus() == QProcess::NormalExit && inside.exitCode() == 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
  }
}
