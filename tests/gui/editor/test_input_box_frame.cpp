// The auto-fill question on a real X server with a window manager (Xvfb and
// openbox): the built program, started with the default settings on a folder
// with one MP3 and its main window moved away from the middle, asks Ctrl+T's
// question in a window that stands centred, frame included, on the screen.

#include "tests/common/tag_panel_fixtures.h"
#include "tests/common/window_manager_session.h"

#include <gtest/gtest.h>

using namespace lytest;
using namespace lytest::x11;

namespace {

// The question's window while one is shown; 0 when none is.
qint64 QuestionWindow(const TWindowManagerSession& Session)
{
  for (const qint64 id : Session.LyranoWindows(true))
    if (PropertyText(Session.Display, id, "WM_NAME").contains(QStringLiteral("Auto Fill Track #")))
      return id;
  return 0;
}

QString Text(const QRect& R)
{
  return QStringLiteral("%1 x %2 at %3, %4").arg(R.width()).arg(R.height()).arg(R.x()).arg(R.y());
}

} // namespace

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
  qint64 main = 0;
  QRect mainFrame;
  ASSERT_TRUE(WaitFor([&] {
    main = session.MainWindowId();
    mainFrame = main ? FrameOf(session.Display, main) : QRect();
    return !mainFrame.isNull() && session.WorkArea.contains(mainFrame);
  }, 30000)) << "no main window came up";
  // Right and down: a window centred on it would stand off the screen's middle.
  const QRect client = ClientArea(session.Display, main);
  ASSERT_TRUE(session.XdoTool({QStringLiteral("windowmove"), QString::number(main), QString::number(client.x() + 200),
                               QString::number(client.y() + 100)}));
  const int before = mainFrame.x();
  ASSERT_TRUE(WaitFor([&] { return (mainFrame = FrameOf(session.Display, main)).x() >= before + 200; }, 10000));

  // Ctrl+A chooses the file once the list has it; Ctrl+T asks.
  QRect frame;
  for (int attempt = 0; attempt < 10 && frame.isNull(); ++attempt) {
    session.XdoTool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(main)});
    session.XdoTool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+t")});
    WaitFor([&] {
      const qint64 question = QuestionWindow(session);
      frame = question ? FrameOf(session.Display, question) : QRect();
      return !frame.isNull();
    }, 3000);
  }
  ASSERT_FALSE(frame.isNull()) << "Ctrl+T asked nothing";
  mainFrame = FrameOf(session.Display, main);
  const QRect area = session.WorkArea;
  const QPoint centred(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
  EXPECT_EQ(frame.topLeft(), centred) << "question " << Text(frame).toStdString() << ", work area "
                                      << Text(area).toStdString() << ", main window " << Text(mainFrame).toStdString();
  session.XdoTool({QStringLiteral("key"), QStringLiteral("Escape")});
  EXPECT_TRUE(WaitFor([&] { return QuestionWindow(session) == 0; }, 10000)) << "Escape did not close the question";
}
