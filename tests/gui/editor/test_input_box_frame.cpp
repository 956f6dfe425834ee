// The auto-fill question on a real X server with a window manager (Xvfb and
// openbox): the built program, started with the default settings on a folder
// with one MP3 and its main window moved away from the middle, asks Ctrl+T's
// question in a window that stands centred, frame included, on the screen.

#include "tests/common/tag_panel_fixtures.h"
#include "tests/common/window_manager_session.h"

#include <gtest/gtest.h>

using namespace lytest;
using namespace lytest::x11;

TEST(InputBoxFrame, TheAutoFillQuestionStandsCentredOnTheScreen)
{
  if (const QString tool = MissingTool(true); !tool.isEmpty()) {
    LYTEST_MISSING(tool.toStdString() << " is needed (packages xvfb, openbox, x11-utils, xdotool)");
  }
  if (tagpanel::SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  TWindowManagerSession session(QSize(1024, 768));
  ASSERT_TRUE(session.Ok) << session.Problem.toStdString();
  TTempDir music;
  WriteFileBytes(music.File("a.mp3"), tagpanel::SilentMp3());
  std::unique_ptr<TBackground> lyrano = session.StartLyrano({music.Path()});
  ASSERT_TRUE(lyrano->Started);
  QRect mainFrame;
  const qint64 main = session.WaitForMainWindow(mainFrame);
  ASSERT_NE(main, 0) << "no main window came up";
  // Right and down: a window centred on it would stand off the screen's middle.
  ASSERT_TRUE(session.MoveMainWindow(main, 200, 100, mainFrame));

  // Ctrl+A chooses the file once the list has it; Ctrl+T asks.
  const QString title = QStringLiteral("Auto Fill Track #");
  const QRect frame =
      session.KeysUntilDialog(main, {QStringLiteral("ctrl+a"), QStringLiteral("ctrl+t")}, title);
  ASSERT_FALSE(frame.isNull()) << "Ctrl+T asked nothing";
  mainFrame = FrameOf(session.Display, main);
  const QRect area = session.WorkArea;
  const QPoint centred(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
  EXPECT_EQ(frame.topLeft(), centred) << "question " << RectText(frame).toStdString() << ", work area "
                                      << RectText(area).toStdString() << ", main window "
                                      << RectText(mainFrame).toStdString();
  session.XdoTool({QStringLiteral("key"), QStringLiteral("Escape")});
  EXPECT_TRUE(WaitFor([&] { return session.DialogTitled(title) == 0; }, 10000)) << "Escape did not close the question";
}
