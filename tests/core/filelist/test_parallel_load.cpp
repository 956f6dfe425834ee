// The list's load on several reading threads: the same rows in the same order
// as one thread gives, failures reported once as before, and a stop that ends
// the load after at most one more file per thread, leaving a consistent list.

#include "core/filelist/tag_read_pool.h"
#include "tests/common/audio_fixtures.h"
#include "tests/common/filelist_fixtures.h"

#include <gtest/gtest.h>

#include <QDir>

#include <mutex>
#include <set>

using namespace lytest;

namespace {

class TErrorHost : public TFileListHost {
public:
  QStringList Errors;
  void ShowErrorMessage(const QString& Text) override { Errors << Text; }
};

// Counts what the progress window is told.
class TCountingProgress : public TFileListProgress {
public:
  explicit TCountingProgress(int& Last) : FLast(Last) {}
  void SetFoundCount(int) override {}
  void StartReading(int) override {}
  void SetReadCount(int Position) override
  {
    EXPECT_GT(Position, FLast); // only forward
    FLast = Position;
  }

private:
  int& FLast;
};

struct TLoad {
  QStringList Rows;
  QStringList Errors;
  QStringList Failures;
  int Total = 0;
  int LastProgress = 0;
};

TLoad LoadWithThreads(const QString& Folder, int Threads, bool Subfolders, bool Flat)
{
  TLoad result;
  TMusicFilesModel model;
  TErrorHost host;
  model.Host = &host;
  model.ProcessEvents = nullptr;
  model.LoadThreads = Threads;
  model.ProgressFactory = [&] { return std::make_unique<TCountingProgress>(result.LastProgress); };
  model.SetWorkMode(pwmALL);
  model.SetSearchSubfolders(Subfolders);
  model.SetFlatFilesList(Flat);
  model.SetCurrentFolder(Folder);
  result.Rows = ModelSnapshot(model);
  result.Errors = host.Errors;
  for (const TMusicFilesModel::TReadFailure& f : model.ReadFailures())
    result.Failures << f.FileName + u'|' + f.Reason;
  result.Total = model.TotalFilesCount();
  return result;
}

} // namespace

TEST(ParallelLoad, RealFilesGiveTheSameRowsAsOneThread)
{
  const QStringList kinds{"mp3", "flac", "m4a", "wma", "ogg", "opus", "wv", "wav", "aiff"};
  TTempDir dir;
  for (int i = 0; i < 4; ++i)
    QDir().mkpath(dir.File(QStringLiteral("Disc %1/Inner").arg(i)));
  for (const QString& kind : kinds) {
    const QByteArray bytes = audio::MakeAudio(kind);
    LY_REQUIRE_AUDIO(bytes, kind.toStdString());
    // Several of each, in the folder and two levels below, so reads of
    // different lengths finish out of order on the threads.
    for (int i = 0; i < 4; ++i) {
      WriteFileBytes(dir.File(QStringLiteral("%1-%2.%3").arg(kind).arg(i).arg(kind)), bytes);
      WriteFileBytes(dir.File(QStringLiteral("Disc %1/Inner/%2.%3").arg(i).arg(kind).arg(kind)), bytes);
    }
  }
  // Files that cannot be read keep their row, with the reason, and appear in
  // the one summary.
  WriteFileBytes(dir.File("broken.flac"), QByteArray("fLaC") + QByteArray(40, '\xff'));
  WriteFileBytes(dir.File("Disc 2/broken.m4a"), QByteArray("\0\0\0\x08" "ftyp", 8) + QByteArray(100, 'x'));
  WriteFileBytes(dir.File("Disc 1/short.ogg"), "OggS");

  for (const bool flat : {false, true}) {
    const TLoad one = LoadWithThreads(dir.Path(), 1, true, flat);
    ASSERT_EQ(one.Total, kinds.size() * 8 + 3);
    ASSERT_FALSE(one.Failures.isEmpty());
    ASSERT_EQ(one.Errors.size(), 1);
    EXPECT_EQ(one.LastProgress, one.Total);
    for (const int threads : {2, 8}) {
      const TLoad many = LoadWithThreads(dir.Path(), threads, true, flat);
      EXPECT_EQ(many.Rows, one.Rows) << threads << " threads, flat " << flat;
      EXPECT_EQ(many.Failures, one.Failures) << threads;
      EXPECT_EQ(many.Errors, one.Errors) << threads;
      EXPECT_EQ(many.Total, one.Total) << threads;
      EXPECT_EQ(many.LastProgress, one.LastProgress) << threads;
    }
  }
}

TEST(ParallelLoad, StopEndsWithinOneFilePerThreadAndLeavesAConsistentList)
{
  constexpr int kFiles = 600, kStopAt = 40, kThreads = 4;
  TTempDir dir;
  for (int i = 0; i < kFiles; ++i)
    MakeFile(dir.File(QStringLiteral("Album %1/t%2.mp3").arg(i % 7).arg(i, 4, 10, QChar(u'0'))),
             QStringLiteral("Title=%1").arg(i));
  TTestModel t;
  t.Model.LoadThreads = kThreads;
  t.Model.SetSearchSubfolders(true);
  std::mutex readMutex;
  std::set<QString> read;
  t.Model.ReadTag = [&](TFileTagData& Data, const QString& FileName, TId3v1Tag*) {
    const bool ok = FakeReadTag(Data, FileName);
    {
      std::lock_guard lock(readMutex);
      read.insert(FileName);
    }
    // The user's Stop, pressed while the threads are busy.
    if (++t.Reads == kStopAt)
      t.Model.StopScanningFolders = true;
    return ok;
  };
  t.Model.SetCurrentFolder(dir.Path());

  EXPECT_FALSE(t.Model.IsLoading());
  EXPECT_GE(t.Reads, kStopAt);
  EXPECT_LT(t.Reads, kStopAt + kThreads);
  // Exactly the files read have rows, each filled in; folders without any
  // read file are gone; counts and indexes agree with the tree.
  std::set<QString> shown;
  int files = 0;
  for (TFileListNode* n = t.Model.FirstNode(); n; n = t.Model.NextNode(n)) {
    if (n->IsFile()) {
      ++files;
      shown.insert(n->Data.FullFileName);
      EXPECT_TRUE(n->Data.TagProcessed);
      EXPECT_EQ(n->Data.FileTagData.Title, QString::number(n->Data.FileName.mid(1, 4).toInt()));
    } else {
      EXPECT_FALSE(n->Children.empty()) << n->Data.FileName.toStdString();
    }
    const QModelIndex index = t.Model.IndexOf(n);
    ASSERT_TRUE(index.isValid());
    EXPECT_EQ(t.Model.NodeOf(index), n);
    EXPECT_EQ(t.Model.rowCount(index), int(n->Shown.size()));
  }
  EXPECT_EQ(shown, read);
  EXPECT_EQ(files, t.Model.TotalFilesCount());

  // The next load of the same folder reads everything again.
  t.Model.ReadTag = [](TFileTagData& Data, const QString& FileName, TId3v1Tag*) {
    return FakeReadTag(Data, FileName);
  };
  t.Model.RefreshFilesList();
  EXPECT_EQ(t.Model.TotalFilesCount(), kFiles);
}

TEST(ParallelLoad, ReReadOnThreadsRefreshesEveryRowInPlace)
{
  TTempDir dir;
  for (int i = 0; i < 50; ++i)
    MakeFile(dir.File(QStringLiteral("s%1.flac").arg(i, 2, 10, QChar(u'0'))), QStringLiteral("Title=old%1").arg(i));
  TTestModel t;
  t.Model.LoadThreads = 8;
  t.Model.SetCurrentFolder(dir.Path());
  ASSERT_EQ(t.Model.TotalFilesCount(), 50);
  for (int i = 0; i < 50; ++i)
    MakeFile(dir.File(QStringLiteral("s%1.flac").arg(i, 2, 10, QChar(u'0'))),
             i == 7 ? QStringLiteral("Fail=1") : QStringLiteral("Title=new%1").arg(i));
  t.Model.ReReadTagsFromFiles();
  ASSERT_EQ(t.Model.TotalFilesCount(), 50);
  for (int i = 0; i < 50; ++i) {
    const TFileListNode* n = t.Find(QStringLiteral("s%1.flac").arg(i, 2, 10, QChar(u'0')));
    ASSERT_TRUE(n);
    EXPECT_EQ(n->Data.TagProcessed, i != 7);
    if (i != 7) {
      EXPECT_EQ(n->Data.FileTagData.Title, QStringLiteral("new%1").arg(i));
    }
  }
}

TEST(TagReadPool, DeliversEveryReadInOrderAndPassesOverUnreadFilesAfterAStop)
{
  std::atomic<bool> stop{false};
  {
    TTagReadPool pool(
        200, 6, [](int Index, TRowRead& Out) { Out.FileTagData.Title = QString::number(Index); }, stop);
    std::vector<int> order;
    while (!pool.Finished())
      pool.DeliverReady(
          [&](int Index, TRowRead& Read) {
            EXPECT_EQ(Read.FileTagData.Title, QString::number(Index));
            order.push_back(Index);
          },
          50);
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i)
      EXPECT_EQ(order[size_t(i)], i);
  }
  {
    // A reader that stops the pool at its tenth file: what was read arrives
    // in order, the rest is passed over, and the pool finishes.
    std::atomic<int> reads{0};
    TTagReadPool pool(
        1000, 3,
        [&](int, TRowRead&) {
          if (++reads == 10)
            stop = true;
        },
        stop);
    std::vector<int> order;
    while (!pool.Finished())
      pool.DeliverReady([&](int Index, TRowRead&) { order.push_back(Index); }, 50);
    pool.Join();
    EXPECT_EQ(int(order.size()), reads.load());
    EXPECT_LT(reads.load(), 10 + 3);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  }
  EXPECT_GE(DefaultLoadThreads(), 1);
  EXPECT_LE(DefaultLoadThreads(), 8);
}

// A folder large enough that its rows are made and sorted on several threads
// gives the rows of one thread in the same order: at the load, sorted by a
// column where most rows tie (the name decides among them), and when the
// header sorts by the name (naturally), by another column descending and by
// the name descending afterwards.
TEST(ParallelLoad, LargeFolderIsBuiltAndSortedAsByOneThread)
{
  constexpr int kFiles = 4200;
  TTempDir dir;
  for (int i = 0; i < kFiles; ++i) {
    const int n = (i * 7919) % kFiles; // created out of name order
    MakeFile(dir.File(QStringLiteral("track %1 - %2.mp3").arg(n % 100).arg(n)),
             QStringLiteral("Artist=Band %1\nBPM=%2").arg(n % 13).arg(n % 7 ? QString::number(n % 50) : QString()));
  }
  const auto order = [](const TMusicFilesModel& Model) {
    QStringList rows;
    for (TFileListNode* n = Model.FirstNode(); n; n = Model.NextNode(n))
      rows << n->Data.FullFileName + u'|' + n->Data.FileTagData.Artist + u'|' + n->Data.FileTagData.BPM;
    return rows;
  };
  QStringList byOne;
  for (const int threads : {1, 4}) {
    TTestModel t;
    t.Model.LoadThreads = threads;
    t.Model.SetSortColumn(flcArtist, false);
    t.Model.SetCurrentFolder(dir.Path());
    ASSERT_EQ(t.Model.TotalFilesCount(), kFiles);
    QStringList rows = order(t.Model);
    for (const auto& [column, descending] : {std::pair{0, false}, std::pair{int(flcBPM), true}, std::pair{0, true}}) {
      t.Model.SetSortColumn(column, descending);
      rows += order(t.Model);
    }
    if (threads == 1)
      byOne = rows;
    else
      EXPECT_TRUE(rows == byOne) << threads << " threads";
  }
  ASSERT_EQ(byOne.size(), 4 * kFiles);
  EXPECT_TRUE(byOne.first().endsWith(QStringLiteral("/track 0 - 0.mp3|Band 0|"))) << byOne.first().toStdString();
  // Natural order by name: "track 2 - ..." before "track 10 - ...".
  EXPECT_TRUE(byOne[kFiles].endsWith(QStringLiteral("/track 0 - 0.mp3|Band 0|"))) << byOne[kFiles].toStdString();
  EXPECT_TRUE(byOne[kFiles + 42].contains(QStringLiteral("/track 1 - "))) << byOne[kFiles + 42].toStdString();
}
