// The tag editor on a real X server with a window manager (Xvfb and openbox):
// the built program, started with the default settings on a folder with one
// MP3, opens the editor with F5, closes it with Escape and opens it again. The
// first editor stands centred, frame included, on the main window, or on the
// desktop where that would reach past the desktop's edge; every later one
// stands exactly where the one before it stood.

#include "tests/common/tag_panel_fixtures.h"
#include "tests/common/window_manager_session.h"

#include <gtest/gtest.h>

using namespace lytest;
using namespace lytest::x11;

TEST(TagEditorFrame, OpensCentredFirstAndThenWhereTheLastOneStood)
{
  if (const QString tool = MissingTool(true); !tool.isEmpty()) {
    LYTEST_MISSING(tool.toStdString() << " is needed (packages xvfb, openbox, x11-utils, xdotool)");
  }
  if (tagpanel::SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  const QSize screen(1024, 768);
  const QRect desktop(QPoint(0, 0), screen);
  // The main window where the program puts it, and moved right so that the
  // editor centred on it would reach past the desktop's right edge.
  for (const int shift : {0, 350}) {
    SCOPED_TRACE(shift ? "main window moved right" : "main window where it opens");
    TWindowManagerSession session(screen);
    ASSERT_TRUE(session.Ok) << session.Problem.toStdString();
    TTempDir music;
    WriteFileBytes(music.File("a.mp3"), tagpanel::SilentMp3());
    std::unique_ptr<TBackground> lyrano = session.StartLyrano({music.Path()});
    ASSERT_TRUE(lyrano->Started);
    QRect mainFrame;
    const qint64 main = session.WaitForMainWindow(mainFrame);
    ASSERT_NE(main, 0) << "no main window came up";
    if (shift) {
      ASSERT_TRUE(session.MoveMainWindow(main, shift, 0, mainFrame));
    }

    const QString editorTitle = QStringLiteral("Tag Editor");
    QList<QRect> frames;
    for (int run = 0; run < 3; ++run) {
      // F5 does nothing before a file row has the focus.
      const QRect frame = session.KeysUntilDialog(main, {QStringLiteral("F5")}, editorTitle);
      ASSERT_FALSE(frame.isNull()) << "F5 opened no tag editor (run " << run + 1 << ")";
      frames << frame;
      if (run == 0)
        mainFrame = FrameOf(session.Display, main);
      session.XdoTool({QStringLiteral("key"), QStringLiteral("Escape")});
      ASSERT_TRUE(WaitFor([&] { return session.DialogTitled(editorTitle) == 0; }, 10000)) << "Escape did not close the editor";
    }

    // The first: centred on the main window, or on the desktop where that
    // would reach past its right or bottom edge.
    const QSize size = frames[0].size();
    QPoint centred(mainFrame.x() + (mainFrame.width() - size.width()) / 2,
                   mainFrame.y() + (mainFrame.height() - size.height()) / 2);
    if (centred.x() + size.width() > desktop.right() + 1 || centred.y() + size.height() > desktop.bottom() + 1)
      centred = QPoint((desktop.width() - size.width()) / 2, (desktop.height() - size.height()) / 2);
    EXPECT_EQ(frames[0].topLeft(), centred) << "first editor " << RectText(frames[0]).toStdString() << ", main window "
                                            << RectText(mainFrame).toStdString();
    EXPECT_EQ(shift != 0, centred.x() == (desktop.width() - size.width()) / 2);
    for (int run = 1; run < frames.size(); ++run)
      EXPECT_EQ(frames[run], frames[0]) << "editor " << run + 1 << " " << RectText(frames[run]).toStdString()
                                        << ", the first " << RectText(frames[0]).toStdString();
  }
}
