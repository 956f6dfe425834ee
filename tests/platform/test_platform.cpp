// The launcher progress (posted updates, values sent) and the folder watcher
// (bursts, file mode, folder names, bounded trees) on real folders.

#include "tests/common/test_app.h"
#include "tests/common/test_util.h"

#include "platform/folder_watcher.h"
#include "platform/launcher_progress.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

using namespace lytest;

namespace {

using lytest::App;

// Runs the event loop for Ms milliseconds in 10 ms slices with short sleeps between them, so that
// events the watcher delivers after a delay have time to arrive before the counts are checked.
void Pump(int Ms)
{
  QDeadlineTimer t(Ms);
  while (!t.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
}

// Keeps every property map handed to the progress object's sender, in the order the sends happen.
struct TRecorder {
  QList<QVariantMap> Sent;
  void Attach(TTaskbarListProgress& P)
  {
    P.SetSender([this](const QString&, const QVariantMap& Props) { Sent << Props; });
  }
};

TEST(TaskbarProgress, UpdatesArePostedAndSendTheValuesOfTheirTime)
{
  App();
  TTaskbarListProgress p;
  TRecorder r;
  r.Attach(p);
  p.SetPosition(0); // the present value: nothing posted
  EXPECT_EQ(p.PendingUpdates(), 0);
  p.SetMin(10);
  p.SetMax(110);
  p.SetPosition(60);
  // Each of the three setters posts one update. With min 10 and max 110, position 60 gives (60 -
  // 10) / (110 - 10) = 0.5.
  EXPECT_EQ(p.PendingUpdates(), 3);
  EXPECT_TRUE(r.Sent.isEmpty()); // nothing before the event loop runs
  QCoreApplication::processEvents();
  ASSERT_EQ(r.Sent.size(), 3);
  for (const QVariantMap& m : r.Sent) // each sends the values current when it runs
    EXPECT_DOUBLE_EQ(m.value("progress").toDouble(), 0.5);
  EXPECT_TRUE(r.Sent.back().value("progress-visible").toBool());

  r.Sent.clear();
  // The indeterminate state sends a map that has no "progress" key but is still visible.
  p.SetState(pbsIndeterminate);
  QCoreApplication::processEvents();
  ASSERT_EQ(r.Sent.size(), 1);
  EXPECT_FALSE(r.Sent[0].contains("progress"));
  EXPECT_TRUE(r.Sent[0].value("progress-visible").toBool());

  p.SetState(pbsError);
  p.SetState(pbsNoProgress);
  QCoreApplication::processEvents();
  // Error and then no-progress post one update each, taking the count from 1 to 3. The last one
  // shows the final state.
  ASSERT_EQ(r.Sent.size(), 3);
  EXPECT_FALSE(r.Sent.back().value("progress-visible").toBool());
  EXPECT_FALSE(r.Sent.back().value("urgent").toBool());
}

TEST(TaskbarProgress, OddRangesStayWithinBounds)
{
  App();
  TTaskbarListProgress p;
  // A zero max gives 0.0, and position 50 against a max of 10 is held at 1.0, so the value stays
  // within 0..1.
  p.SetMax(0);
  EXPECT_DOUBLE_EQ(p.LauncherProperties().value("progress").toDouble(), 0.0);
  p.SetMax(10);
  p.SetPosition(50);
  EXPECT_DOUBLE_EQ(p.LauncherProperties().value("progress").toDouble(), 1.0);
  p.SetState(pbsError);
  EXPECT_TRUE(p.LauncherProperties().value("urgent").toBool());
}

class FolderWatcher : public ::testing::Test {
protected:
  void SetUp() override { App(); }
  // Counts every Changed signal of W in FChanged. The returned value carries nothing.
  int Watch(TFileNotification& W)
  {
    QObject::connect(&W, &TFileNotification::Changed, [this] { ++FChanged; });
    return 0;
  }
  TTempDir FDir;
  int FChanged = 0;
};

TEST_F(FolderWatcher, ABurstOfChangesGivesOneEvent)
{
  TFileNotification w;
  Watch(w);
  w.SetDirectory(FDir.Path());
  w.SetEnabled(true);
  w.SetEnabled(true); // still one watcher
  EXPECT_TRUE(w.Enabled());
  // Ten quick writes must come out as a single Changed within the 300 ms pump, and a later write
  // as a second one.
  for (int i = 0; i < 10; ++i)
    WriteFileBytes(FDir.File(QStringLiteral("f%1.mp3").arg(i)), "x");
  Pump(300);
  EXPECT_EQ(FChanged, 1);
  WriteFileBytes(FDir.File("later.mp3"), "x");
  Pump(300);
  EXPECT_EQ(FChanged, 2);
  // Disabling twice does no harm, and once the watcher is disabled no write is reported.
  w.SetEnabled(false);
  w.SetEnabled(false);
  WriteFileBytes(FDir.File("stopped.mp3"), "x");
  Pump(150);
  EXPECT_EQ(FChanged, 2);
}

TEST_F(FolderWatcher, OneFileOnly)
{
  WriteFileBytes(FDir.File("watched.mp3"), "abc");
  WriteFileBytes(FDir.File("other.mp3"), "abc");
  TFileNotification w;
  Watch(w);
  w.SetDirectory(FDir.Path());
  w.SetFileName(FDir.File("watched.mp3"));
  // Setting a file name clears the directory, so only that one file is watched.
  EXPECT_TRUE(w.Directory().isEmpty());
  w.Start();
  WriteFileBytes(FDir.File("other.mp3"), "abcdef");
  Pump(200);
  EXPECT_EQ(FChanged, 0);
  WriteFileBytes(FDir.File("watched.mp3"), "abcdef");
  Pump(200);
  EXPECT_EQ(FChanged, 1);
  // Removing the watched file also counts as a change.
  ASSERT_TRUE(QFile::remove(FDir.File("watched.mp3")));
  Pump(200);
  EXPECT_EQ(FChanged, 2);
}

TEST_F(FolderWatcher, FolderNamesOnlyAcrossTheTree)
{
  ASSERT_TRUE(QDir().mkpath(FDir.File("a/b")));
  TFileNotification w;
  Watch(w);
  w.SetDirectory(FDir.Path());
  w.SetSubtree(true);
  w.SetOptions(foNotifyDirname);
  w.Start();
  // The root plus "a" and "a/b" make three watched folders.
  EXPECT_EQ(w.WatchedFolderCount(), 3);
  WriteFileBytes(FDir.File("a/b/song.mp3"), "x"); // a file: not asked for
  Pump(200);
  EXPECT_EQ(FChanged, 0);
  ASSERT_TRUE(QDir().mkdir(FDir.File("a/b/new")));
  Pump(200);
  EXPECT_EQ(FChanged, 1);
  // A folder made later is watched too.
  ASSERT_TRUE(QDir().mkdir(FDir.File("a/b/new/deeper")));
  Pump(200);
  EXPECT_EQ(FChanged, 2);
  // "new" and "new/deeper" were added to the watch as they appeared, giving five.
  EXPECT_EQ(w.WatchedFolderCount(), 5);
}

TEST_F(FolderWatcher, TheTreeIsBoundedAndAMissingFolderIsQuiet)
{
  // Six "sN/t" pairs plus the root make thirteen folders, which is more than the cap of four set
  // below.
  for (int i = 0; i < 6; ++i)
    ASSERT_TRUE(QDir().mkpath(FDir.File(QStringLiteral("s%1/t").arg(i))));
  TFileNotification w;
  w.SetDirectory(FDir.Path());
  w.SetSubtree(true);
  w.MaxWatchedFolders = 4;
  w.Start();
  EXPECT_EQ(w.WatchedFolderCount(), 4);
  // Stopping releases every watched folder.
  w.Stop();
  EXPECT_EQ(w.WatchedFolderCount(), 0);

  TFileNotification missing;
  Watch(missing);
  // Starting on a folder that does not exist still leaves the watcher enabled, with nothing
  // watched and no events.
  missing.SetDirectory(FDir.File("does-not-exist"));
  missing.Start();
  EXPECT_TRUE(missing.Enabled());
  EXPECT_EQ(missing.WatchedFolderCount(), 0);
  Pump(50);
  missing.Stop();
  EXPECT_EQ(FChanged, 0);
}

} // namespace
