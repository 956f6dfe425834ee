#pragma once
// A real X server for the tests that need one: Xvfb on a display it finds
// free itself, and the programs that run beside it for as long as a test
// lasts; what the server holds is read with xprop, as a window manager reads
// it.

#include "tests/common/test_util.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSize>
#include <QThread>

#include <functional>

namespace lytest {

// A program that runs in the background for as long as this lives.
class TBackground {
public:
  TBackground(const QString& Program, const QStringList& Args, const QProcessEnvironment& Env)
  {
    FProcess.setProcessEnvironment(Env);
    FProcess.setProcessChannelMode(QProcess::SeparateChannels);
    FProcess.start(Program, Args);
    Started = FProcess.waitForStarted(10000);
  }
  ~TBackground()
  {
    if (FProcess.state() == QProcess::NotRunning)
      return;
    FProcess.terminate();
    if (!FProcess.waitForFinished(5000)) {
      FProcess.kill();
      FProcess.waitForFinished(5000);
    }
  }
  TBackground(const TBackground&) = delete;
  TBackground& operator=(const TBackground&) = delete;

  bool Started = false;
  QProcess& Process() { return FProcess; }

private:
  QProcess FProcess;
};

// Waits for Ready, asking again every 50 ms, at most Ms.
inline bool WaitFor(const std::function<bool()>& Ready, int Ms)
{
  const QDeadlineTimer deadline(Ms);
  while (!Ready()) {
    if (deadline.hasExpired())
      return false;
    QThread::msleep(50);
  }
  return true;
}

// Xvfb with one screen of Size, on a display of its own; Display is empty
// when it did not come up.
class TXvfb {
public:
  TXvfb(QSize Size, const QProcessEnvironment& Env)
      : FServer(QStringLiteral("Xvfb"),
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                 QStringLiteral("%1x%2x24").arg(Size.width()).arg(Size.height()), QStringLiteral("-nolisten"),
                 QStringLiteral("tcp")},
                Env)
  {
    // The server tells the display it found free on its standard output.
    if (FServer.Started &&
        WaitFor([this] { return FServer.Process().canReadLine() || FServer.Process().waitForReadyRead(50); }, 10000)) {
      const QString number = QString::fromLatin1(FServer.Process().readLine()).trimmed();
      if (!number.isEmpty())
        Display = QStringLiteral(":") + number;
    }
  }

  QString Display;

private:
  TBackground FServer;
};

// The text of a window's property as xprop shows it without its type
// ("NAME = ..."), empty when the window or the property is not there. Texts
// come in UTF-8, whatever the caller's locale.
inline QString XProperty(const QString& Display, const QStringList& Window, const char* Property)
{
  QProcess xprop;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  xprop.setProcessEnvironment(env);
  xprop.start(QStringLiteral("xprop"), QStringList{QStringLiteral("-display"), Display, QStringLiteral("-notype")} +
                                           Window + QStringList{QString::fromLatin1(Property)});
  if (!xprop.waitForFinished(10000) || xprop.exitStatus() != QProcess::NormalExit || xprop.exitCode() != 0)
    return {};
  return QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
}

// A text property of a window (xprop's quoted value, its escapes undone);
// empty when it is not set.
inline QString XTextProperty(const QString& Display, qint64 Window, const char* Property)
{
  const QString line = XProperty(Display, {QStringLiteral("-id"), QString::number(Window)}, Property);
  const qsizetype first = line.indexOf(u'"'), last = line.lastIndexOf(u'"');
  if (first < 0 || last <= first)
    return {};
  QString text;
  const QString quoted = line.mid(first + 1, last - first - 1);
  for (qsizetype i = 0; i < quoted.size(); ++i) {
    if (quoted[i] == u'\\' && i + 1 < quoted.size())
      ++i;
    text += quoted[i];
  }
  return text;
}

} // namespace lytest
