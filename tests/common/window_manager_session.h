#pragma once
// A real X server with a window manager for one test (Xvfb and openbox,
// started on a display of their own), the built program started on it in a
// private home, and what the window manager shows of its windows: their
// client areas and frames (xprop, xwininfo), keys typed and windows moved as
// a user does (xdotool). The offscreen platform has no frames; these tests
// see the places a user sees.

#include "tests/common/test_util.h"
#include "tests/common/x_display.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace lytest::x11 {

// The outside programs the session needs; the first one missing, or empty.
inline QString MissingTool(bool WithKeys)
{
  QStringList tools{QStringLiteral("Xvfb"), QStringLiteral("openbox"), QStringLiteral("xprop"), QStringLiteral("xwininfo")};
  if (WithKeys)
    tools << QStringLiteral("xdotool");
  for (const QString& tool : tools)
    if (!HaveProgram(tool))
      return tool;
  return QString();
}

// The numbers of a property as xprop shows it ("NAME(CARDINAL) = 0, 0, 1024, 768",
// "NAME(WINDOW): window id # 0x20020b"); none when it is not set.
inline QList<qint64> Numbers(const QString& Display, const QStringList& Window, const char* Property)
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

inline QString PropertyText(const QString& Display, qint64 Window, const char* Property)
{
  return QString::fromUtf8(RunProgram(QStringLiteral("xprop"),
                                      {QStringLiteral("-display"), Display, QStringLiteral("-id"),
                                       QString::number(Window), QString::fromLatin1(Property)},
                                      10000)
                               .Out);
}

// The window's client area on the screen (xwininfo's absolute place and size).
inline QRect ClientArea(const QString& Display, qint64 Window)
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
inline QRect FrameOf(const QString& Display, qint64 Window)
{
  const QList<qint64> extents = Numbers(Display, {QStringLiteral("-id"), QString::number(Window)}, "_NET_FRAME_EXTENTS");
  if (extents.size() != 4)
    return {};
  return ClientArea(Display, Window).marginsAdded(QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3])));
}

// A rectangle as a failure names it.
inline QString RectText(const QRect& R)
{
  return QStringLiteral("%1 x %2 at %3, %4").arg(R.width()).arg(R.height()).arg(R.x()).arg(R.y());
}

// Xvfb with one screen of ScreenSize and openbox on it, up and ready; Ok
// tells. Env is the environment of a program started on it: a private home,
// no session bus, the X platform.
struct TWindowManagerSession {
  explicit TWindowManagerSession(QSize ScreenSize)
  {
    Env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    Env.insert(QStringLiteral("HOME"), Home.Path());
    for (const char* xdg : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
      Env.insert(QString::fromLatin1(xdg), Home.File(QString::fromLatin1(xdg)));
    // Never the user's session bus or keyring.
    Env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/lyrano-test-bus"));
    Env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));

    FServer = std::make_unique<TXvfb>(ScreenSize, Env);
    if (FServer->Display.isEmpty()) {
      Problem = QStringLiteral("Xvfb did not come up");
      return;
    }
    Display = FServer->Display;
    Env.insert(QStringLiteral("DISPLAY"), Display);

    FManager = std::make_unique<TBackground>(QStringLiteral("openbox"), QStringList{QStringLiteral("--sm-disable")}, Env);
    // It is up once it has said where windows may go: on a machine busy with
    // a whole test run that can take a while.
    QList<qint64> area;
    if (!FManager->Started ||
        !WaitFor([&] { return (area = Numbers(Display, {QStringLiteral("-root")}, "_NET_WORKAREA")).size() >= 4; }, 30000)) {
      Problem = QStringLiteral("openbox did not come up");
      return;
    }
    WorkArea = QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
    Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    Ok = true;
  }

  // The built program started on Args.
  std::unique_ptr<TBackground> StartLyrano(const QStringList& Args) const
  {
    return std::make_unique<TBackground>(QStringLiteral(LYRANO_EXE), Args, Env);
  }

  // The managed windows of the program (WM_CLASS "lyrano") whose type is
  // Dialog or not (the splash screen left out), in the window manager's order.
  QList<qint64> LyranoWindows(bool Dialogs) const
  {
    QList<qint64> found;
    for (const qint64 id : Numbers(Display, {QStringLiteral("-root")}, "_NET_CLIENT_LIST")) {
      const QString type = PropertyText(Display, id, "_NET_WM_WINDOW_TYPE");
      if (!PropertyText(Display, id, "WM_CLASS").contains(QStringLiteral("\"lyrano\"")) ||
          type.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_SPLASH")))
        continue;
      if (type.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG")) == Dialogs)
        found << id;
    }
    return found;
  }
  // The program's main window; 0 while there is none.
  qint64 MainWindowId() const
  {
    const QList<qint64> windows = LyranoWindows(false);
    return windows.isEmpty() ? 0 : windows.front();
  }

  // Runs xdotool on the display (keys go to the window that has the focus).
  bool XdoTool(const QStringList& Args) const
  {
    return RunProgram(QStringLiteral("env"), QStringList{QStringLiteral("DISPLAY=") + Display, QStringLiteral("xdotool")} + Args,
                      10000)
               .ExitCode == 0;
  }

  // The program's dialog whose title holds Title; 0 while there is none.
  qint64 DialogTitled(const QString& Title) const
  {
    for (const qint64 id : LyranoWindows(true))
      if (PropertyText(Display, id, "WM_NAME").contains(Title))
        return id;
    return 0;
  }

  // The main window once the program has fitted its framed window into the
  // work area, Frame its frame; 0 when none came.
  qint64 WaitForMainWindow(QRect& Frame) const
  {
    qint64 main = 0;
    WaitFor([&] {
      main = MainWindowId();
      Frame = main ? FrameOf(Display, main) : QRect();
      return !Frame.isNull() && WorkArea.contains(Frame);
    }, 30000);
    return !Frame.isNull() && WorkArea.contains(Frame) ? main : 0;
  }

  // The main window moved right by Dx and down by Dy, Frame its new frame;
  // false when it did not move.
  bool MoveMainWindow(qint64 Main, int Dx, int Dy, QRect& Frame) const
  {
    const QRect client = ClientArea(Display, Main);
    const int before = FrameOf(Display, Main).x();
    return XdoTool({QStringLiteral("windowmove"), QString::number(Main), QString::number(client.x() + Dx),
                    QString::number(client.y() + Dy)}) &&
           WaitFor([&] { return (Frame = FrameOf(Display, Main)).x() >= before + Dx; }, 10000);
  }

  // Keys pressed on the main window (activated first) as often as it takes
  // the list to have its rows (keys do nothing before), until a dialog whose
  // title holds Title comes: its frame, or a null rectangle when none came.
  QRect KeysUntilDialog(qint64 Main, const QStringList& Keys, const QString& Title) const
  {
    QRect frame;
    for (int attempt = 0; attempt < 10 && frame.isNull(); ++attempt) {
      XdoTool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(Main)});
      XdoTool(QStringList{QStringLiteral("key")} + Keys);
      WaitFor([&] {
        const qint64 dialog = DialogTitled(Title);
        frame = dialog ? FrameOf(Display, dialog) : QRect();
        return !frame.isNull();
      }, 3000);
    }
    return frame;
  }

  TTempDir Home;
  QProcessEnvironment Env;
  QString Display;
  QRect WorkArea;
  bool Ok = false;
  QString Problem;

private:
  std::unique_ptr<TXvfb> FServer;
  std::unique_ptr<TBackground> FManager;
};

} // namespace lytest::x11
