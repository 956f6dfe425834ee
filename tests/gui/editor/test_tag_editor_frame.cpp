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

namespace {

// The editor's window while one is shown; 0 when none is.
qint64 EditorWindow(const TWindowManagerSession& Session)
{
  for (const qint64 id : Session.LyranoWindows(true))
    if (PropertyText(Session.Display, id, "WM_NAME").contains(QStringLiteral("Tag Editor")))
      return id;
  return 0;
}

// F5 on the main window, as often as it takes the list to finish loading
// (F5 does nothing before a file row has the focus); the editor's frame, or
// a null rectangle when none came.
QRect OpenEditor(const TWindowManagerSession& Session, qint64 Main)
{
  QRect frame;
  for (int attempt = 0; attempt < 10 && frame.isNull(); ++attempt) {
    Session.XdoTool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(Main)});
    Session.XdoTool({QStringLiteral("key"), QStringLiteral("F5")});
    WaitFor([&] {
      const qint64 editor = EditorWindow(Session);
      frame = editor ? FrameOf(Session.Display, editor) : QRect();
      return !frame.isNull();
    }, 3000);
  }
  return frame;
}

QString Text(const QRect& R)
{
  return QStringLiteral("%1 x %2 at %3, %4").arg(R.width()).arg(R.height()).arg(R.x()).arg(R.y());
}

} // namespace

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
    qint64 main = 0;
    QRect mainFrame;
    // Up once the program has fitted its framed window into the work area.
    ASSERT_TRUE(WaitFor([&] {
      main = session.MainWindowId();
      mainFrame = main ? FrameOf(session.Display, main) : QRect();
      return !mainFrame.isNull() && session.WorkArea.contains(mainFrame);
    }, 30000)) << "no main window came up";
    if (shift) {
      const QRect client = ClientArea(session.Display, main);
      ASSERT_TRUE(session.XdoTool({QStringLiteral("windowmove"), QString::number(main),
                                   QString::number(client.x() + shift), QString::number(client.y())}));
      const int before = mainFrame.x();
      ASSERT_TRUE(WaitFor([&] { return (mainFrame = FrameOf(session.Display, main)).x() >= before + shift; }, 10000));
    }

    QList<QRect> frames;
    for (int run = 0; run < 3; ++run) {
      const QRect frame = OpenEditor(session, main);
      ASSERT_FALSE(frame.isNull()) << "F5 opened no tag editor (run " << run + 1 << ")";
      frames << frame;
      if (run == 0)
        mainFrame = FrameOf(session.Display, main);
      session.XdoTool({QStringLiteral("key"), QStringLiteral("Escape")});
      ASSERT_TRUE(WaitFor([&] { return EditorWindow(session) == 0; }, 10000)) << "Escape did not close the editor";
    }

    // The first: centred on the main window, or on the desktop where that
    // would reach past its right or bottom edge.
    const QSize size = frames[0].size();
    QPoint centred(mainFrame.x() + (mainFrame.width() - size.width()) / 2,
                   mainFrame.y() + (mainFrame.height() - size.height()) / 2);
    if (centred.x() + size.width() > desktop.right() + 1 || centred.y() + size.height() > desktop.bottom() + 1)
      centred = QPoint((desktop.width() - size.width()) / 2, (desktop.height() - size.height()) / 2);
    EXPECT_EQ(frames[0].topLeft(), centred) << "first editor " << Text(frames[0]).toStdString() << ", main window "
                                            << Text(mainFrame).toStdString();
    EXPECT_EQ(shift != 0, centred.x() == (desktop.width() - size.width()) / 2);
    for (int run = 1; run < frames.size(); ++run)
      EXPECT_EQ(frames[run], frames[0]) << "editor " << run + 1 << " " << Text(frames[run]).toStdString()
                                        << ", the first " << Text(frames[0]).toStdString();
  }
}
