// The first window on a real X server with a window manager (Xvfb and
// openbox, started here on a display of their own): the built program,
// started with the default settings in a private home, stands with its frame,
// title bar included, inside the screen's work area, on a 1024 x 768 and a
// 1366 x 768 screen. The window manager frames the window only after it is
// shown, so a window placed before that would have its title bar above the
// screen.

#include "tests/common/x_display.h"

#include <QRect>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace lytest;

namespace {

// The numbers of a property as xprop shows it ("NAME(CARDINAL) = 0, 0, 1024, 768",
// "NAME(WINDOW): window id # 0x20020b"); none when it is not set.
QList<qint64> Numbers(const QString& Display, const QStringList& Window, const char* Property)
{
  const TRunResult r = RunProgram(QStringLiteral("xprop"),
                                  QStringList{QStringLiteral("-display"), Display} + Window +
                                      QStringList{QString::fromLatin1(Property)},
                                  10000);
  QList<qint64> numbers;
  const QString text = QString::fromUtf8(r.Out);
  const qsizetype type = text.indexOf(u')');
  if (r.ExitCode != 0 || type < 0)
    return numbers;
  for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("(0x[0-9a-f]+|-?\\d+)")).globalMatch(text.mid(type)))
    numbers << m.captured(1).toLongLong(nullptr, 0);
  return numbers;
}

QString PropertyText(const QString& Display, qint64 Window, const char* Property)
{
  return QString::fromUtf8(RunProgram(QStringLiteral("xprop"),
                                      {QStringLiteral("-display"), Display, QStringLiteral("-id"),
                                       QString::number(Window), QString::fromLatin1(Property)},
                                      10000)
                               .Out);
}

// The program's main window: a window of class "lyrano" that the window
// manager manages, neither the splash screen nor a dialog (the progress
// window of the first folder's scan); 0 while there is none.
qint64 MainWindowId(const QString& Display)
{
  for (const qint64 id : Numbers(Display, {QStringLiteral("-root")}, "_NET_CLIENT_LIST")) {
    const QString type = PropertyText(Display, id, "_NET_WM_WINDOW_TYPE");
    if (PropertyText(Display, id, "WM_CLASS").contains(QStringLiteral("\"lyrano\"")) &&
        !type.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_SPLASH")) &&
        !type.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG")))
      return id;
  }
  return 0;
}

// The window's client area on the screen (xwininfo's absolute place and size).
QRect ClientArea(const QString& Display, qint64 Window)
{
  const TRunResult r = RunProgram(QStringLiteral("xwininfo"),
                                  {QStringLiteral("-display"), Display, QStringLiteral("-id"), QString::number(Window)},
                                  10000);
  const QString text = QString::fromUtf8(r.Out);
  const auto value = [&text](const char* Name) {
    const QRegularExpressionMatch m =
        QRegularExpression(QString::fromLatin1(Name) + QStringLiteral(":\\s*(-?\\d+)")).match(text);
    return m.hasMatch() ? m.captured(1).toInt() : -100000;
  };
  return QRect(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"));
}

// Where the window stands with its frame: its client area and the frame's
// extents (left, right, top, bottom) that the window manager gives it; null
// while it has no frame yet.
QRect FrameOf(const QString& Display, qint64 Window)
{
  const QList<qint64> extents = Numbers(Display, {QStringLiteral("-id"), QString::number(Window)}, "_NET_FRAME_EXTENTS");
  if (extents.size() != 4)
    return {};
  return ClientArea(Display, Window).marginsAdded(QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3])));
}

} // namespace

TEST(FirstWindow, ItsFrameLiesInTheWorkAreaUnderAWindowManager)
{
  for (const char* tool : {"Xvfb", "openbox", "xprop", "xwininfo"})
    if (!HaveProgram(QString::fromLatin1(tool))) {
      LYTEST_MISSING(tool << " is needed (packages xvfb, openbox, x11-utils)");
    }
  for (const QSize screen : {QSize(1024, 768), QSize(1366, 768)}) {
    SCOPED_TRACE(QStringLiteral("%1 x %2").arg(screen.width()).arg(screen.height()).toStdString());
    TTempDir home;
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("HOME"), home.Path());
    for (const char* xdg : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
      env.insert(QString::fromLatin1(xdg), home.File(QString::fromLatin1(xdg)));
    // Never the user's session bus or keyring.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/lyrano-test-bus"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));

    TXvfb server(screen, env);
    ASSERT_FALSE(server.Display.isEmpty()) << "Xvfb did not come up";
    const QString display = server.Display;
    env.insert(QStringLiteral("DISPLAY"), display);

    TBackground manager(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}, env);
    ASSERT_TRUE(manager.Started);
    // It is up once it has said where windows may go.
    QList<qint64> area;
    ASSERT_TRUE(WaitFor([&] { return (area = Numbers(display, {QStringLiteral("-root")}, "_NET_WORKAREA")).size() >= 4; }, 10000))
        << "openbox did not come up";
    const QRect workArea{int(area[0]), int(area[1]), int(area[2]), int(area[3])};

    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Started on an empty folder, as the first start of a new user is.
    TTempDir music;
    TBackground lyrano(QStringLiteral(LYRANO_EXE), {music.Path()}, env);
    ASSERT_TRUE(lyrano.Started);
    qint64 window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = MainWindowId(display)) != 0; }, 30000)) << "no main window came up";
    // The program may take a moment to fit the window once it is framed
    // (longer on a busy machine).
    QRect frame;
    const bool inside = WaitFor([&] {
      window = MainWindowId(display);
      frame = window ? FrameOf(display, window) : QRect();
      return !frame.isNull() && workArea.contains(frame);
    }, 30000);
    EXPECT_TRUE(inside) << "the frame " << frame.width() << " x " << frame.height() << " at " << frame.x() << ", "
                        << frame.y() << " leaves the work area " << workArea.width() << " x " << workArea.height()
                        << " at " << workArea.x() << ", " << workArea.y();
  }
}
