#pragma once
// Helpers of the online tests: a loopback HTTP server run by Debian's python3
// (fake_http_server.py beside this file), an event loop for the request
// threads, and the outside Python modules the tests compare against.

#include "tests/common/test_util.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace lytest {

// The request threads deliver their replies through an event loop.
inline void EnsureCoreApplication()
{
  if (QCoreApplication::instance())
    return;
  static int argc = 1;
  static char name[] = "test_core";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  (void)app;
}

// Runs the event loop until Done() or the limit.
inline bool WaitUntil(const std::function<bool()>& Done, int LimitMs = 20000)
{
  QDeadlineTimer deadline(LimitMs);
  while (!Done()) {
    if (deadline.hasExpired())
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

// Whether Debian's python3 has a module (a missing one: LYTEST_MISSING).
inline bool HavePythonModule(const QString& Module)
{
  return RunPython(QStringLiteral("import ") + Module).ExitCode == 0;
}

// A port on which nothing listens (for a while).
inline int ClosedLoopbackPort()
{
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  const int port = s.serverPort();
  s.close();
  return port;
}

class TFakeServer {
public:
  explicit TFakeServer(const QJsonArray& Routes, int LifetimeSeconds = 60)
  {
    WriteFileBytes(FDir.File(QStringLiteral("routes.json")), QJsonDocument(Routes).toJson());
    FProcess.setProgram(QStringLiteral("/usr/bin/python3"));
    FProcess.setArguments({QStringLiteral(LYRANO_SOURCE_DIR "/tests/core/online/fake_http_server.py"),
                           FDir.File(QStringLiteral("routes.json")), FDir.File(QStringLiteral("log.jsonl")),
                           QString::number(LifetimeSeconds)});
    FProcess.start();
    if (FProcess.waitForStarted(10000) && FProcess.waitForReadyRead(10000))
      FPort = FProcess.readLine().trimmed().toInt();
  }
  ~TFakeServer()
  {
    FProcess.kill();
    FProcess.waitForFinished(5000);
  }
  bool Ok() const { return FPort > 0; }
  int Port() const { return FPort; }
  QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(FPort); }
  QString HostPort() const { return QStringLiteral("127.0.0.1:%1").arg(FPort); }
  // Every request so far: {"target": ..., "time": seconds since the epoch
  // when it came in, "headers": {...}}.
  QList<QJsonObject> Requests() const
  {
    QList<QJsonObject> r;
    QFile f(FDir.File(QStringLiteral("log.jsonl")));
    if (!f.open(QIODevice::ReadOnly))
      return r;
    for (const QByteArray& line : f.readAll().split('\n'))
      if (!line.trimmed().isEmpty())
        r << QJsonDocument::fromJson(line).object();
    return r;
  }
  QStringList Targets() const
  {
    QStringList t;
    for (const QJsonObject& o : Requests())
      t << o.value(QStringLiteral("target")).toString();
    return t;
  }

private:
  TTempDir FDir;
  QProcess FProcess;
  int FPort = 0;
};

inline QJsonObject Route(const QString& Match, int Status, const QString& Body)
{
  return QJsonObject{{QStringLiteral("match"), Match}, {QStringLiteral("status"), Status}, {QStringLiteral("body"), Body}};
}

} // namespace lytest
