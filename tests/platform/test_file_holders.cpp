// The query of the programs that hold a file open (the /proc scan).

#include "tests/common/test_util.h"
#include "platform/file_holders.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using namespace lytest;

namespace {
// Starts a program that holds Path open and waits until the lock query sees it.
std::unique_ptr<QProcess> StartHolder(const QString& Path, int alreadyHeld)
{
  // tail -f keeps Path open for as long as it runs, so the file stays held until the test kills
  // it.
  auto p = std::make_unique<QProcess>();
  p->start(QStringLiteral("tail"), {QStringLiteral("-f"), Path});
  // If tail does not start within 10 s, the caller gets nullptr and its ASSERT_TRUE stops the
  // test.
  if (!p->waitForStarted(10000))
    return nullptr;
  QElapsedTimer t;
  t.start();
  // Polls every 20 ms for up to 10 s, because the query sees the holder only once tail has opened
  // the file. On timeout the process is still returned, so the checks that follow report what the
  // query saw.
  while (t.elapsed() < 10000) {
    const QString apps = GetFileLockingApplications(Path);
    // The result lists holders separated by ';'. The second holder is started with alreadyHeld 1,
    // so the wait ends only once two entries appear.
    if (!apps.isEmpty() && apps.split(u';').size() > alreadyHeld)
      return p;
    QThread::msleep(20);
  }
  return p;
}
} // namespace

TEST(LockQuery, NamesEveryProcessThatHoldsTheFile)
{
  TTempDir dir;
  const QString file = dir.File("held.mp3");
  WriteFileBytes(file, "x");
  // A file nobody holds and a file that does not exist both give an empty string.
  EXPECT_TRUE(GetFileLockingApplications(file).isEmpty());
  EXPECT_TRUE(GetFileLockingApplications(dir.File("missing.mp3")).isEmpty());

  auto first = StartHolder(file, 0);
  ASSERT_TRUE(first);
  QString apps = GetFileLockingApplications(file);
  EXPECT_TRUE(apps.contains(QStringLiteral("tail"))) << apps.toStdString();
  EXPECT_TRUE(apps.contains(QString::number(first->processId()))) << apps.toStdString();

  auto second = StartHolder(file, 1);
  ASSERT_TRUE(second);
  apps = GetFileLockingApplications(file);
  EXPECT_EQ(apps.split(u';').size(), 2) << apps.toStdString();
  EXPECT_TRUE(apps.contains(QString::number(second->processId())));

  // Killing and waiting for both holders lets them leave /proc before the last check expects an
  // empty answer.
  for (auto* p : {first.get(), second.get()}) {
    p->kill();
    p->waitForFinished();
  }
  EXPECT_TRUE(GetFileLockingApplications(file).isEmpty());
}

