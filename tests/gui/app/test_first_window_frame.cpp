// The first window on a real X server with a window manager (Xvfb and
// openbox, started here on a display of their own): the built program,
// started with the default settings in a private home, stands with its frame,
// title bar included, inside the screen's work area, on a 1024 x 768 and a
// 1366 x 768 screen. The window manager frames the window only after it is
// shown, so a window placed before that would have its title bar above the
// screen.

#include "tests/common/window_manager_session.h"

#include <gtest/gtest.h>

using namespace lytest;
using namespace lytest::x11;

TEST(FirstWindow, ItsFrameLiesInTheWorkAreaUnderAWindowManager)
{
  if (const QString tool = MissingTool(false); !tool.isEmpty()) {
    LYTEST_MISSING(tool.toStdString() << " is needed (packages xvfb, openbox, x11-utils)");
  }
  for (const QSize screen : {QSize(1024, 768), QSize(1366, 768)}) {
    SCOPED_TRACE(QStringLiteral("%1 x %2").arg(screen.width()).arg(screen.height()).toStdString());
    TWindowManagerSession session(screen);
    ASSERT_TRUE(session.Ok) << session.Problem.toStdString();
    const QRect workArea = session.WorkArea;

    // Started on an empty folder, as the first start of a new user is.
    TTempDir music;
    std::unique_ptr<TBackground> lyrano = session.StartLyrano({music.Path()});
    ASSERT_TRUE(lyrano->Started);
    qint64 window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = session.MainWindowId()) != 0; }, 30000)) << "no main window came up";
    // The program may take a moment to fit the window once it is framed
    // (longer on a busy machine).
    QRect frame;
    const bool inside = WaitFor([&] {
      window = session.MainWindowId();
      frame = window ? FrameOf(session.Display, window) : QRect();
      return !frame.isNull() && workArea.contains(frame);
    }, 30000);
    EXPECT_TRUE(inside) << "the frame " << frame.width() << " x " << frame.height() << " at " << frame.x() << ", "
                        << frame.y() << " leaves the work area " << workArea.width() << " x " << workArea.height()
                        << " at " << workArea.x() << ", " << workArea.y();
  }
}
