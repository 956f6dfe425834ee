// The file list's model without a window: loading a folder tree, work modes,
// stopping, sorting, filtering, the choice of rows, counts and summaries.

#include "core/export/export_window_model.h"
#include "tests/common/filelist_fixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using namespace lytest;

namespace {

// Stops the load once the scan has found Limit files.
class TStopAfterFound : public TFileListProgress {
public:
  TStopAfterFound(TMusicFilesModel& Model, int Limit) : FModel(Model), FLimit(Limit) {}
  void SetFoundCount(int Count) override
  {
    if (Count >= FLimit)
      FModel.StopScanningFolders = true;
  }
  void StartReading(int) override {}
  void SetReadCount(int) override {}

private:
  TMusicFilesModel& FModel;
  int FLimit;
};

class TRecordingHost : public TFileListHost {
public:
  int BusyDepth = 0;
  QStringList Status;
  QStringList Errors;
  QString Caption;
  void MainFormBusyYes() override { ++BusyDepth; }
  void MainFormBusyNo() override { --BusyDepth; }
  void SetStatusText(const QString& Text) override { Status << Text; }
  void ShowErrorMessage(const QString& Text) override { Errors << Text; }
  void SetMainWindowCaption(const QString& Folder) override { Caption = Folder; }
  int LongNames = 0;
  void LongFilesNamesInFilesList() override { ++LongNames; }
};

} // namespace

TEST(FileListLoad, TreeRowsOnlyForFoldersWithMusic)
{
  TTempDir dir;
  MakeFile(dir.File("a.mp3"), "Artist=A");
  MakeFile(dir.File("notes.txt"));
  MakeFile(dir.File("Empty/readme.txt"));
  MakeFile(dir.File("Deep/Inner/b.flac"), "Artist=B");
  MakeFile(dir.File("CD1/c.ogg"));
  TTestModel t;
  t.Model.SetSearchSubfolders(true);
  t.Model.SetCurrentFolder(dir.Path());
  // Folders first, then files; no row for the folder without music.
  EXPECT_EQ(t.TopNames(), (QStringList{"CD1", "Deep", "a.mp3"}));
  TFileListNode* deep = t.Find("Deep");
  ASSERT_NE(deep, nullptr);
  ASSERT_EQ(deep->Children.size(), 1u);
  TFileListNode* inner = deep->FirstChild();
  EXPECT_FALSE(inner->IsFile());
  EXPECT_EQ(inner->Data.FileName, "Inner");
  EXPECT_EQ(inner->Data.FullFileName, dir.Path() + "/Deep/Inner");
  TFileListNode* b = inner->FirstChild();
  EXPECT_EQ(b->Data.FullFileName, dir.Path() + "/Deep/Inner/b.flac");
  EXPECT_EQ(b->Data.FileSubFolder, "Deep/Inner/");
  EXPECT_TRUE(b->Data.TagProcessed);
  EXPECT_EQ(b->Data.FileTagData.Artist, "B");
  EXPECT_EQ(t.Model.TotalFilesCount(), 3);
  // The model shows the same tree.
  EXPECT_EQ(t.Model.rowCount(), 3);
  const QModelIndex deepIndex = t.Model.index(1, 0);
  EXPECT_EQ(t.Model.data(deepIndex).toString(), "Deep");
  EXPECT_EQ(t.Model.rowCount(deepIndex), 1);
  EXPECT_EQ(t.Model.parent(t.Model.index(0, 0, deepIndex)), deepIndex);
  // The folder row's summary is there.
  EXPECT_EQ(deep->Data.FileTagData.Artist, "B");

  // Without sub-folders only the folder's own files.
  TTestModel flatOnly;
  flatOnly.Model.SetCurrentFolder(dir.Path());
  EXPECT_EQ(flatOnly.TopNames(), QStringList{"a.mp3"});
}

TEST(FileListLoad, FlatListKeepsRelativeSubFolder)
{
  TTempDir dir;
  MakeFile(dir.File("a.mp3"));
  MakeFile(dir.File("CD1/b.mp3"));
  MakeFile(dir.File("CD1/Bonus/c.mp3"));
  MakeFile(dir.File("CD10/d.mp3"));
  TTestModel t;
  t.Model.SetSearchSubfolders(true);
  t.Model.SetFlatFilesList(true);
  t.Model.SetCurrentFolder(dir.Path());
  EXPECT_FALSE(t.Model.HaveFoldersInFilesList());
  ASSERT_EQ(t.TopNames(), (QStringList{"a.mp3", "b.mp3", "c.mp3", "d.mp3"}));
  EXPECT_EQ(t.Find("a.mp3")->Data.FileSubFolder, "");
  EXPECT_EQ(t.Find("b.mp3")->Data.FileSubFolder, "CD1/");
  EXPECT_EQ(t.Find("c.mp3")->Data.FileSubFolder, "CD1/Bonus/");
  EXPECT_EQ(t.Find("d.mp3")->Data.FileSubFolder, "CD10/");

  // Grouping builds folder rows by exact names: CD1 and CD10 stay apart.
  t.Model.SetFlatFilesList(false);
  EXPECT_EQ(t.TopNames(), (QStringList{"CD1", "CD10", "a.mp3"}));
  TFileListNode* cd1 = t.Find("CD1");
  EXPECT_EQ(cd1->Data.FullFileName, dir.Path() + "/CD1");
  QStringList cd1Names;
  for (auto& c : cd1->Children)
    cd1Names << c->Data.FileName;
  EXPECT_EQ(cd1Names, (QStringList{"Bonus", "b.mp3"}));
  EXPECT_EQ(t.Find("Bonus")->Data.FullFileName, dir.Path() + "/CD1/Bonus");
  EXPECT_EQ(cd1->Data.FileTagData.TrackNr, "01"); // one file row directly inside

  // Opening a folder row: paths are tested by whole components.
  t.Model.OpenFocusedFolder(cd1);
  EXPECT_EQ(t.Model.CurrentFolder(), dir.Path() + "/CD1");
  EXPECT_EQ(t.Find("b.mp3")->Data.FileSubFolder, "");
  EXPECT_EQ(t.Find("c.mp3")->Data.FileSubFolder, "Bonus/");
  EXPECT_EQ(t.Find("d.mp3"), nullptr);
  EXPECT_EQ(t.Find("a.mp3"), nullptr);
}

TEST(FileListLoad, WorkModeSwitchFromAllFiltersWithoutReading)
{
  TTempDir dir;
  MakeFile(dir.File("a.mp3"));
  MakeFile(dir.File("b.wma"));
  MakeFile(dir.File("c.asf"));
  MakeFile(dir.File("d.aiff"));
  MakeFile(dir.File("Sub/e.flac"));
  TTestModel t(pwmALL);
  t.Model.SetSearchSubfolders(true);
  t.Model.SetCurrentFolder(dir.Path());
  EXPECT_EQ(t.Model.TotalFilesCount(), 5);
  const int reads = t.Reads;
  t.Model.SetWorkMode(pwmWMA);
  EXPECT_EQ(t.Reads, reads); // nothing read again
  EXPECT_EQ(t.TopNames(), (QStringList{"b.wma", "c.asf"}));
  // From another mode the folder is scanned again.
  t.Model.SetWorkMode(pwmALL);
  EXPECT_GT(t.Reads, reads);
  EXPECT_EQ(t.Model.TotalFilesCount(), 5);
  // AIFF is listed in the all-files mode only.
  t.Model.SetWorkMode(pwmMp3V2);
  EXPECT_EQ(t.TopNames(), QStringList{"a.mp3"});
}

TEST(FileListLoad, StopLeavesOnlyReadRows)
{
  TTempDir dir;
  for (int i = 0; i < 6; ++i)
    MakeFile(dir.File(QStringLiteral("t%1.mp3").arg(i)), QStringLiteral("Title=%1").arg(i));
  MakeFile(dir.File("Sub/x.mp3"));
  // Stop during the tag pass: the rows read so far stay, nothing more is read
  // (one reading thread stops right after the read that asked for it; the
  // stop on several threads is tested with the parallel load).
  TTestModel t;
  t.Model.LoadThreads = 1;
  t.Model.SetSearchSubfolders(true);
  t.AfterRead = [&](int Reads) {
    if (Reads == 2)
      t.Model.StopScanningFolders = true;
  };
  t.Model.SetCurrentFolder(dir.Path());
  EXPECT_EQ(t.Reads, 2);
  EXPECT_EQ(t.Model.NodeCount(), 2 + (t.Find("Sub") ? 1 : 0));
  for (TFileListNode* n = t.Model.FirstNode(); n; n = t.Model.NextNode(n))
    if (n->IsFile()) {
      EXPECT_TRUE(n->Data.TagProcessed);
    }
  EXPECT_EQ(t.Model.TotalFilesCount(), 2);

  // Stop during the scan: no file is opened after the stop.
  TTestModel s;
  s.Model.SetSearchSubfolders(true);
  s.Model.ProgressFactory = [&] { return std::make_unique<TStopAfterFound>(s.Model, 3); };
  s.Model.SetCurrentFolder(dir.Path());
  EXPECT_EQ(s.Reads, 0);
  EXPECT_EQ(s.Model.NodeCount(), 0);

  // A re-read that is stopped removes every row not read again.
  TTestModel r;
  r.Model.LoadThreads = 1;
  r.Model.SetCurrentFolder(dir.Path());
  ASSERT_EQ(r.Model.NodeCount(), 6);
  r.Reads = 0;
  r.AfterRead = [&](int Reads) {
    if (Reads == 4)
      r.Model.StopScanningFolders = true;
  };
  r.Model.ReReadTagsFromFiles();
  EXPECT_EQ(r.Model.NodeCount(), 4);
}

TEST(FileListLoad, FailedReadsStayUnlessStopped)
{
  TTempDir dir;
  MakeFile(dir.File("bad.mp3"), "Fail=1");
  MakeFile(dir.File("good.mp3"), "Artist=G");
  TTestModel t;
  t.Model.SetCurrentFolder(dir.Path());
  ASSERT_EQ(t.TopNames(), (QStringList{"bad.mp3", "good.mp3"}));
  EXPECT_FALSE(t.Find("bad.mp3")->Data.TagProcessed);
  EXPECT_TRUE(t.Find("good.mp3")->Data.TagProcessed);
}

TEST(FileListLoad, SpecialFilesAndLinkLoopsFinish)
{
  TTempDir dir;
  MakeFile(dir.File("real.mp3"));
  ASSERT_EQ(mkfifo(QFile::encodeName(dir.File("x.mp3")).constData(), 0600), 0);
  MakeFile(dir.File("Sub/y.mp3"));
  // Sub/back -> the listed folder, Sub/self -> Sub: both loops.
  ASSERT_EQ(symlink(QFile::encodeName(dir.Path()).constData(), QFile::encodeName(dir.File("Sub/back")).constData()), 0);
  ASSERT_EQ(symlink(".", QFile::encodeName(dir.File("Sub/self")).constData()), 0);
  ASSERT_EQ(symlink("nowhere.mp3", QFile::encodeName(dir.File("dangling.mp3")).constData()), 0);
  for (bool flat : {false, true}) {
    TTestModel t;
    t.Model.SetSearchSubfolders(true);
    t.Model.SetFlatFilesList(flat);
    t.Model.SetCurrentFolder(dir.Path());
    int files = 0;
    QStringList names;
    for (TFileListNode* n = t.Model.FirstNode(); n; n = t.Model.NextNode(n))
      if (n->IsFile()) {
        ++files;
        names << n->Data.FileName;
      }
    // The pipe is never opened, each folder is scanned once.
    EXPECT_EQ(files, 2) << names.join(u',').toStdString();
    EXPECT_FALSE(names.contains("x.mp3"));
  }
}

// The load leaves a file's dates to be asked when they are first wanted; what
// the list shows, sorts and exports is still the file's own dates.
TEST(FileListLoad, DatesAreTheFilesOwnWhenShownSortedAndAfterASave)
{
  TTempDir dir;
  const auto setModified = [&](const QString& Name, qint64 Seconds) {
    const struct timespec times[2] = {{Seconds, 0}, {Seconds, 250000000}};
    return utimensat(AT_FDCWD, QFile::encodeName(dir.File(Name)).constData(), times, 0) == 0;
  };
  // Names in the opposite order of their dates.
  const struct {
    const char* Name;
    qint64 Seconds;
  } files[] = {{"a.mp3", 1300000000}, {"b.mp3", 1200000000}, {"c.mp3", 1100000000}};
  for (const auto& f : files) {
    MakeFile(dir.File(f.Name), "Artist=A");
    ASSERT_TRUE(setModified(f.Name, f.Seconds));
  }
  const auto modifiedText = [](const TFileListNode* Row) {
    return FileListColumnText(Row->Data, flcDateModified, TFileListTextOptions{});
  };

  TTestModel t;
  t.Model.SetCurrentFolder(dir.Path());
  ASSERT_EQ(t.TopNames(), (QStringList{"a.mp3", "b.mp3", "c.mp3"}));
  for (const auto& f : files) {
    const TFileListNode* row = t.Find(f.Name);
    EXPECT_EQ(row->Data.FileLastWriteTime(), f.Seconds * 1000 + 250) << f.Name;
    EXPECT_EQ(modifiedText(row), FileListDateTimeStr(f.Seconds * 1000 + 250)) << f.Name;
  }
  t.Model.SetSortColumn(flcDateModified, false);
  EXPECT_EQ(t.ShownNames(), (QStringList{"c.mp3", "b.mp3", "a.mp3"}));
  t.Model.MySelectAll();
  const std::vector<TExportRow> exported = CollectExportRows(t.Model);
  ASSERT_EQ(exported.size(), 3u);
  EXPECT_EQ(exported[0].FileLastWriteTime, 1100000000250);

  // A list already sorted by a date takes the dates with the reads, on one
  // thread as on several, and sorts by them.
  for (int threads : {1, 0}) {
    TTestModel s;
    s.Model.LoadThreads = threads;
    s.Model.SetSortColumn(flcDateModified, true);
    s.Model.SetCurrentFolder(dir.Path());
    EXPECT_EQ(s.ShownNames(), (QStringList{"a.mp3", "b.mp3", "c.mp3"})) << threads;
    for (const auto& c : s.Model.Root()->Children)
      EXPECT_FALSE(c->Data.FileTimesPending()) << threads;
  }

  // After a save the row shows the date the file has now.
  TFileListNode* a = t.Find("a.mp3");
  ASSERT_TRUE(setModified("a.mp3", 1400000000));
  t.Model.UpdateNodeDataAfterSavingTag(a->Data.FileTagData, a, nullptr);
  EXPECT_EQ(modifiedText(a), FileListDateTimeStr(1400000000250));
  // In ASCII-only mode the row is read back from the file, its date too.
  t.Model.Tagging.Options.AlwaysSaveUnicodeToID3 = false;
  t.Model.Tagging.Options.AlwaysSaveASCIIToID3 = true;
  ASSERT_TRUE(setModified("a.mp3", 1500000000));
  t.Model.UpdateNodeDataAfterSavingTag(a->Data.FileTagData, a, nullptr);
  EXPECT_EQ(modifiedText(a), FileListDateTimeStr(1500000000250));
}

// A file dated after 2262 (past 64 bits of nanoseconds) loads and shows its
// own date; a date past what 64 bits of milliseconds hold (a file system may
// keep 64 bits of seconds) gives the nearest they hold, with no overflow on
// the way.
TEST(FileListLoad, DatesFarInTheFutureAreTheFilesOwnOrTheNearestThatCanBeHeld)
{
  constexpr qint64 kMax = std::numeric_limits<qint64>::max(), kMin = std::numeric_limits<qint64>::min();
  const struct {
    qint64 Seconds;
    quint32 Nanoseconds;
    qint64 MSecs;
  } times[] = {
      {10413792000, 250000000, 10413792000250},         // 2300
      {-1, 999999999, -1},                              // just before 1970
      {9223372036854775, 807000000, kMax},              // the last that is held
      {9223372036854775, 808000000, kMax},              // one ms past it
      {kMax, 999999999, kMax},                          // the last second a file system can keep
      {-9223372036854775, 0, -9223372036854775000},     // the first whole second held
      {-9223372036854776, 0, kMin},                     // before it
      {kMin, 0, kMin},
  };
  for (const auto& t : times) {
    struct statx_timestamp ts {};
    ts.tv_sec = t.Seconds;
    ts.tv_nsec = t.Nanoseconds;
    EXPECT_EQ(FileTimeMSecs(ts), t.MSecs) << t.Seconds << "." << t.Nanoseconds;
  }

  const auto date = [](const QString& File, qint64 Seconds) {
    const struct timespec times[2] = {{Seconds, 0}, {Seconds, 250000000}};
    return utimensat(AT_FDCWD, QFile::encodeName(File).constData(), times, 0) == 0;
  };
  TTempDir dir;
  MakeFile(dir.File("a.mp3"), "Artist=A");
  ASSERT_TRUE(date(dir.File("a.mp3"), 10413792000));
  TTestModel t;
  t.Model.SetCurrentFolder(dir.Path());
  const TFileListNode* row = t.Find("a.mp3");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Data.FileTagData.Artist, QStringLiteral("A"));
  EXPECT_EQ(row->Data.FileLastWriteTime(), 10413792000250);
  const QString shown = FileListColumnText(row->Data, flcDateModified, TFileListTextOptions{});
  EXPECT_EQ(shown, FileListDateTimeStr(10413792000250));
  EXPECT_TRUE(shown.contains(QStringLiteral("2300"))) << shown.toStdString();

  // A memory file system keeps 64 bits of seconds.
  QTemporaryDir shm(QStringLiteral("/dev/shm/lyrano-test-XXXXXX"));
  if (shm.isValid()) {
    const QString far = shm.filePath(QStringLiteral("far.mp3"));
    MakeFile(far, "Artist=far");
    if (date(far, 9300000000000000) && StatOf(far).st_mtim.tv_sec == 9300000000000000) {
      TTestModel f;
      f.Model.SetCurrentFolder(shm.path());
      const TFileListNode* farRow = f.Find("far.mp3");
      ASSERT_NE(farRow, nullptr);
      EXPECT_EQ(farRow->Data.FileTagData.Artist, QStringLiteral("far"));
      EXPECT_EQ(farRow->Data.FileLastWriteTime(), kMax);
    }
  }
}

TEST(FileListLoad, SecondLoadIsRefusedWhileOneRuns)
{
  TTempDir one, two;
  MakeFile(one.File("a.mp3"));
  MakeFile(one.File("b.mp3"));
  MakeFile(two.File("z.mp3"));
  TTestModel t;
  TRecordingHost host;
  t.Model.Host = &host;
  t.AfterRead = [&](int) {
    EXPECT_TRUE(t.Model.IsLoading());
    t.Model.SetCurrentFolder(two.Path());
    t.Model.RefreshFilesList();
    t.Model.SetWorkMode(pwmOGG);
    t.Model.HeaderClick(3);
  };
  t.Model.SetCurrentFolder(one.Path());
  EXPECT_EQ(t.Model.CurrentFolder(), one.Path());
  EXPECT_EQ(t.TopNames(), (QStringList{"a.mp3", "b.mp3"}));
  EXPECT_EQ(t.Model.WorkMode(), pwmALL);
  EXPECT_EQ(host.BusyDepth, 0);
  EXPECT_EQ(host.Caption, one.Path());
  // The same folder again does nothing; a missing one empties the list.
  t.AfterRead = nullptr;
  const int reads = t.Reads;
  t.Model.SetCurrentFolder(one.Path());
  EXPECT_EQ(t.Reads, reads);
  t.Model.SetCurrentFolder(one.File("missing"));
  EXPECT_EQ(t.Model.NodeCount(), 0);
  EXPECT_TRUE(host.Status.last().contains("not found"));
  EXPECT_TRUE(host.Errors.isEmpty());
}

TEST(FileListLoad, FolderHistory)
{
  QStringList history;
  for (int i = 0; i < 30; ++i)
    UpdateFolderHistory(history, QStringLiteral("/f%1").arg(i));
  EXPECT_EQ(history.size(), 21);
  EXPECT_EQ(history.first(), "/f29");
  UpdateFolderHistory(history, "/f20");
  EXPECT_EQ(history.first(), "/f20");
  EXPECT_EQ(history.count("/f20"), 1);
}

// ------------------------------------------------------------------ sorting

namespace {

struct TSortFixture {
  TTempDir Dir;
  TTestModel T;
  void Load(const QList<QPair<QString, QString>>& Files, bool Subfolders = false)
  {
    for (const auto& f : Files)
      MakeFile(Dir.File(f.first), f.second);
    T.Model.SetSearchSubfolders(Subfolders);
    T.Model.SetCurrentFolder(Dir.Path());
  }
};

} // namespace

TEST(FileListSort, ColumnTable)
{
  struct TCase {
    int Column;
    QList<QPair<QString, QString>> Files; // loaded in this order of names: z, y, x...
    QStringList Expected;
  };
  const QList<TCase> cases = {
      {flcTrackNr, {{"a.mp3", "TrackNr=10"}, {"b.mp3", "TrackNr=3/12"}, {"c.mp3", "TrackNr=2"}},
       {"c.mp3", "b.mp3", "a.mp3"}},
      {flcBPM, {{"a.mp3", "BPM=120.5"}, {"b.mp3", "BPM=120"}, {"c.mp3", "BPM=98"}, {"d.mp3", "BPM=120.25"}},
       {"c.mp3", "b.mp3", "d.mp3", "a.mp3"}},
      {flcSize, {{"a.mp3", "Size=5368709120"}, {"b.mp3", "Size=104857600"}}, {"b.mp3", "a.mp3"}},
      {flcArtist, {{"a.mp3", "Artist=beta"}, {"b.mp3", "Artist=Alpha"}, {"c.mp3", "Artist=alpha 10"},
                   {"d.mp3", "Artist=alpha 9"}},
       {"b.mp3", "d.mp3", "c.mp3", "a.mp3"}},
      {flcRating, {{"a.mp3", "Rating=5"}, {"b.mp3", "Rating=0"}, {"c.mp3", "Rating=3"}},
       {"b.mp3", "c.mp3", "a.mp3"}},
      // Equal keys fall to the file name in natural order.
      {flcArtist, {{"track10.mp3", "Artist=x"}, {"track2.mp3", "Artist=x"}}, {"track2.mp3", "track10.mp3"}},
  };
  for (const TCase& c : cases) {
    TSortFixture f;
    f.Load(c.Files);
    f.T.Model.SetSortColumn(c.Column, false);
    EXPECT_EQ(f.T.ShownNames(), c.Expected) << "column " << c.Column;
    f.T.Model.SetSortColumn(c.Column, true);
    QStringList reversed(c.Expected.rbegin(), c.Expected.rend());
    EXPECT_EQ(f.T.ShownNames(), reversed) << "column " << c.Column << " descending";
  }
}

TEST(FileListSort, FoldersFirstSecondColumnAndHeaderClicks)
{
  TSortFixture f;
  f.Load({{"b.mp3", "Artist=A\nAlbum=2"}, {"a.mp3", "Artist=A\nAlbum=1"}, {"Zed/z.mp3", "Artist=Z"},
          {"Alpha/q.mp3", "Artist=Q"}},
         true);
  TMusicFilesModel& m = f.T.Model;
  EXPECT_EQ(f.T.ShownNames(), (QStringList{"Alpha", "Zed", "a.mp3", "b.mp3"}));
  m.HeaderClick(flcArtist);
  EXPECT_EQ(m.SortColumn(), flcArtist);
  EXPECT_FALSE(m.SortDescending());
  m.HeaderClick(flcArtist);
  EXPECT_TRUE(m.SortDescending());
  // Descending: folders still first, in reversed order among themselves.
  EXPECT_EQ(f.T.ShownNames(), (QStringList{"Zed", "Alpha", "b.mp3", "a.mp3"}));
  m.SetSecondSortColumnNumber(2); // Album
  m.HeaderClick(flcArtist);
  EXPECT_FALSE(m.SortDescending());
  EXPECT_EQ(f.T.ShownNames(), (QStringList{"Alpha", "Zed", "a.mp3", "b.mp3"}));
  m.HeaderClick(3);
  EXPECT_EQ(m.SortColumn(), 3);
  EXPECT_FALSE(m.SortDescending());
}

TEST(FileListSort, RandomOrderIsAPermutationEachTime)
{
  TSortFixture f;
  QList<QPair<QString, QString>> files;
  for (int i = 0; i < 300; ++i)
    files.append({QStringLiteral("f%1.mp3").arg(i), QString()});
  f.Load(files);
  TMusicFilesModel& m = f.T.Model;
  QStringList sorted = f.T.ShownNames();
  m.SetRandomSortOrder(true);
  EXPECT_EQ(m.SortColumn(), -1);
  QStringList first = f.T.ShownNames();
  m.SortTree();
  QStringList second = f.T.ShownNames();
  EXPECT_NE(first, sorted);
  EXPECT_NE(first, second);
  second.sort();
  QStringList all = sorted;
  all.sort();
  EXPECT_EQ(second, all);
  m.SetRandomSortOrder(false);
  EXPECT_EQ(m.SortColumn(), 0);
  EXPECT_EQ(f.T.ShownNames(), sorted);
}

// ------------------------------------------------------------------ filtering

TEST(FileListFilter, MasksAndSpecialColumns)
{
  TSortFixture f;
  f.Load({{"a.mp3", "Artist=The Beatles\nRating=4"}, {"b.mp3", "Artist=BEATNIK\nRating=2"},
          {"c.mp3", "Artist=Abba\nCover=1\nCompilation=1"}, {"d.mp3", ""}, {"Box/e.mp3", "Artist=Other"},
          {"Box2/f.mp3", "Artist=beats"}},
         true);
  TMusicFilesModel& m = f.T.Model;
  struct TCase {
    QString Mask;
    int Column;
    QStringList Shown;
  };
  const QList<TCase> cases = {
      {"*beat*", flcArtist, {"Box2", "a.mp3", "b.mp3"}},
      {"", flcArtist, {"d.mp3"}},
      {"4", flcRating, {"a.mp3"}},
      {"x", flcRating, {}},
      {"", flcCoverArt, {"c.mp3"}},
      {"", flcCompilation, {"c.mp3"}},
      {"abba;other", flcArtist, {"Box", "c.mp3"}},
  };
  for (const TCase& c : cases) {
    m.FilterList(c.Mask, c.Column, false);
    EXPECT_TRUE(m.ListIsFiltered());
    EXPECT_EQ(f.T.ShownNames(), c.Shown) << c.Mask.toStdString() << " column " << c.Column;
    EXPECT_EQ(m.rowCount(), c.Shown.size());
  }
  m.ShowAllItems();
  EXPECT_FALSE(m.ListIsFiltered());
  EXPECT_EQ(f.T.ShownNames(), (QStringList{"Box", "Box2", "a.mp3", "b.mp3", "c.mp3", "d.mp3"}));

  // Column -1 hides the chosen rows, and hidden rows are never chosen.
  m.SetSelected(f.T.Find("a.mp3"), true);
  m.SetSelected(f.T.Find("c.mp3"), true);
  m.FilterList(QString(), -1, false);
  EXPECT_EQ(f.T.ShownNames(), (QStringList{"Box", "Box2", "b.mp3", "d.mp3"}));
  EXPECT_EQ(m.GetFirstSelected(), nullptr);
  EXPECT_EQ(m.SelectedFilesCount(), 0);
  // The totals still count hidden rows.
  EXPECT_EQ(m.SelectedFilesInfo().TotalFilesCount, 6);
}

// ------------------------------------------------------------------ choice

TEST(FileListChoice, InvertSelectionAndFolderRows)
{
  TSortFixture f;
  f.Load({{"Album/1.mp3", ""}, {"Album/2.mp3", ""}, {"Album/3.mp3", ""}}, true);
  TMusicFilesModel& m = f.T.Model;
  TFileListNode* album = f.T.Find("Album");
  m.SetSelected(f.T.Find("1.mp3"), true);
  m.SetSelected(f.T.Find("2.mp3"), true);
  EXPECT_EQ(m.MyInvertSelection(), f.T.Find("3.mp3"));
  EXPECT_FALSE(album->Selected);
  EXPECT_TRUE(f.T.Find("3.mp3")->Selected);
  EXPECT_EQ(m.SelectedFilesCount(), 1);
  m.MyInvertSelection();
  EXPECT_FALSE(album->Selected);
  EXPECT_EQ(m.SelectedFilesCount(), 2);
  m.MySelectNone();
  m.MyInvertSelection();
  EXPECT_TRUE(album->Selected);
  EXPECT_EQ(m.SelectedFilesCount(), 3);
  // Walk: folder row first, then its files.
  TFileListNode* n = m.GetFirstSelected();
  EXPECT_EQ(n, album);
  int files = 0;
  for (; n; n = m.GetNextSelected(n))
    files += n->IsFile() ? 1 : 0;
  EXPECT_EQ(files, 3);

  // Only visible rows change.
  m.MySelectNone();
  m.FilterList("1.mp3", 0, false);
  m.MyInvertSelection();
  EXPECT_TRUE(f.T.Find("1.mp3")->Selected);
  EXPECT_FALSE(f.T.Find("2.mp3")->Selected);
  EXPECT_FALSE(f.T.Find("3.mp3")->Selected);
  m.MySelectAll();
  EXPECT_EQ(m.SelectedFilesCount(), 1);
}

TEST(FileListChoice, CheckBoxes)
{
  TSortFixture f;
  f.Load({{"Album/1.mp3", "Duration=60\nSize=1000"}, {"Album/2.mp3", "Duration=30\nSize=500"}, {"x.mp3", ""}},
         true);
  TMusicFilesModel& m = f.T.Model;
  m.SetSelected(f.T.Find("1.mp3"), true);
  m.SetSelected(f.T.Find("2.mp3"), true);
  m.SetUseCheckBoxes(true);
  TFileListNode* album = f.T.Find("Album");
  EXPECT_EQ(album->Check, Qt::Checked);
  EXPECT_EQ(m.GetFirstSelected(), album);
  EXPECT_EQ(m.SelectedFilesCount(), 2);
  const TListFilesInfo info = m.SelectedFilesInfo();
  EXPECT_EQ(info.SelectedFilesCount, 2);
  EXPECT_EQ(info.SelectedFilesTime, 90);
  EXPECT_EQ(info.SelectedFilesSize, 1500);
  EXPECT_EQ(info.TotalFilesCount, 3);
  // Unchecking one file makes the folder mixed, which is not chosen.
  m.setData(m.IndexOf(f.T.Find("2.mp3")), Qt::Unchecked, Qt::CheckStateRole);
  EXPECT_EQ(album->Check, Qt::PartiallyChecked);
  EXPECT_EQ(m.GetFirstSelected(), f.T.Find("1.mp3"));
  // Checking the folder checks its files.
  m.SetCheckState(album, Qt::Checked);
  EXPECT_EQ(f.T.Find("2.mp3")->Check, Qt::Checked);
  EXPECT_EQ(m.GetExtensionFromFirstSelectedFile(), ".mp3");
  // Switching off keeps the choice as selection.
  m.SetUseCheckBoxes(false);
  EXPECT_TRUE(album->Selected);
  EXPECT_TRUE(f.T.Find("2.mp3")->Selected);
  EXPECT_FALSE(f.T.Find("x.mp3")->Selected);
  EXPECT_EQ(m.data(m.IndexOf(album), Qt::CheckStateRole), QVariant());
}

TEST(FileListChoice, ExtensionOfFirstChosenFile)
{
  TSortFixture f;
  f.Load({{"Song.FLAC", ""}, {"b.mp3", ""}});
  TMusicFilesModel& m = f.T.Model;
  EXPECT_EQ(m.GetExtensionFromFirstSelectedFile(), ".mp3");
  m.SetSelected(f.T.Find("Song.FLAC"), true);
  EXPECT_EQ(m.GetExtensionFromFirstSelectedFile(), ".flac");
}

// ------------------------------------------------------------------ summaries

TEST(FileListSummary, TrackTotalsMixedValuesAndMeans)
{
  struct TCase {
    QStringList Tracks;
    QString Expected;
  };
  QStringList twelve;
  for (int i = 1; i <= 12; ++i)
    twelve << QString::number(i);
  const QList<TCase> cases = {
      {{"1/12", "2/12", "3/12"}, "03/12"},
      {{"1/12", "2/12", "3/11"}, "03"},
      {twelve, "12"},
      {{"5"}, "01"},
  };
  for (const TCase& c : cases) {
    TSortFixture f;
    QList<QPair<QString, QString>> files;
    for (int i = 0; i < c.Tracks.size(); ++i)
      files.append({QStringLiteral("Album/%1.mp3").arg(i), "TrackNr=" + c.Tracks[i]});
    f.Load(files, true);
    EXPECT_EQ(f.T.Find("Album")->Data.FileTagData.TrackNr, c.Expected) << c.Tracks.join(u',').toStdString();
  }

  TSortFixture f;
  f.Load({{"Album/1.mp3", "Artist=Same\nAlbum=X\nRating=3\nBitrate=128\nDuration=100\nSize=10"},
          {"Album/2.mp3", "Artist=Same\nAlbum=Y\nRating=4\nBitrate=256\nDuration=50\nSize=20"},
          {"Album/Disc/3.mp3", "Artist=Same\nAlbum=X\nRating=3\nBitrate=320\nDuration=10\nSize=5"}},
         true);
  const TFileTagData& s = f.T.Find("Album")->Data.FileTagData;
  EXPECT_EQ(s.Artist, "Same");
  EXPECT_EQ(s.Album, "");
  EXPECT_EQ(s.Rating, -1);
  EXPECT_FALSE(s.TagExists);
  // Sub-folder rows count with their own sums and mean.
  EXPECT_EQ(s.FileProperties.Duration, 160);
  EXPECT_EQ(s.FileProperties.FileSize, 35);
  EXPECT_EQ(s.FileProperties.Bitrate, (320 + 128 + 256) / 3);
  EXPECT_EQ(s.TrackNr, "02");
  EXPECT_EQ(FileListColumnText(f.T.Find("Album")->Data, flcBitrate, {}), "~234");
}

TEST(FileListChoice, HighlightedFilesFocusedFolderAndAutoSelect)
{
  TSortFixture f;
  f.Load({{"A/1.mp3", ""}, {"A/2.mp3", ""}, {"B/3.mp3", ""}, {"top.mp3", ""}}, true);
  TMusicFilesModel& m = f.T.Model;
  m.SetUseCheckBoxes(true);
  m.SetSelected(f.T.Find("1.mp3"), true);
  m.SetSelected(f.T.Find("3.mp3"), true);
  m.SelectHighlightedFiles();
  EXPECT_EQ(m.SelectedFilesCount(), 2);
  EXPECT_EQ(f.T.Find("A")->Check, Qt::PartiallyChecked);
  EXPECT_EQ(f.T.Find("B")->Check, Qt::Checked);
  m.UnselectHighlightedFiles();
  EXPECT_EQ(m.SelectedFilesCount(), 0);
  m.SelectOnlyItemsInFocusedFolder(f.T.Find("A"));
  EXPECT_EQ(m.SelectedFilesCount(), 2);
  EXPECT_EQ(f.T.Find("A")->Check, Qt::Checked);
  m.SetUseCheckBoxes(false);
  m.MySelectNone();
  m.SelectOnlyItemsInFocusedFolder(f.T.Find("B"));
  EXPECT_TRUE(f.T.Find("B")->Selected);
  EXPECT_TRUE(f.T.Find("3.mp3")->Selected);
  EXPECT_EQ(m.SelectedFilesCount(), 1);
  // A folder row chosen in the view passes the choice to its files.
  m.MySelectNone();
  m.SetSelected(f.T.Find("A"), true);
  m.SelectionChangedByUser();
  EXPECT_EQ(m.SelectedFilesCount(), 2);

  // What a load selects.
  for (auto option : {asf_OnlyRoot, asf_All, asf_None}) {
    TTestModel t;
    t.Model.SetSearchSubfolders(true);
    t.Model.AutoSelectFiles = option;
    t.Model.SetCurrentFolder(f.Dir.Path());
    const int expected = option == asf_OnlyRoot ? 1 : option == asf_All ? 4 : 0;
    EXPECT_EQ(t.Model.SelectedFilesCount(), expected) << option;
  }

  // Sub-folders off drops their rows without reading anything.
  const int reads = f.T.Reads;
  m.SetSearchSubfolders(false);
  EXPECT_EQ(f.T.TopNames(), QStringList{"top.mp3"});
  EXPECT_EQ(f.T.Reads, reads);
}

TEST(FileListLoad, FlatAndGroupedSwitchesAndReRead)
{
  TSortFixture f;
  f.Load({{"CD1/a.mp3", "Artist=x"}, {"CD1/b.mp3", "Artist=y"}, {"CD2/c.mp3", "Artist=y"}, {"top.mp3", "Artist=x"}},
         true);
  TMusicFilesModel& m = f.T.Model;
  m.SetFlatFilesList(true);
  EXPECT_EQ(f.T.TopNames(), (QStringList{"a.mp3", "b.mp3", "c.mp3", "top.mp3"}));
  // Grouping again with a filter in force hides the folder rows left empty.
  m.FilterList("x", flcArtist, false);
  m.SetFlatFilesList(false);
  EXPECT_EQ(f.T.TopNames(), (QStringList{"CD1", "CD2", "top.mp3"}));
  EXPECT_EQ(f.T.ShownNames(), (QStringList{"CD1", "top.mp3"}));
  EXPECT_EQ(f.T.ShownNames(f.T.Find("CD1")), QStringList{"a.mp3"});
  m.ShowAllItems();

  // A re-read reads every row again and keeps the order.
  const int reads = f.T.Reads;
  MakeFile(f.Dir.File("top.mp3"), "Artist=changed");
  m.ReReadTagsFromFiles();
  EXPECT_EQ(f.T.Reads, reads + 4);
  EXPECT_EQ(f.T.Find("top.mp3")->Data.FileTagData.Artist, "changed");
  EXPECT_EQ(f.T.TopNames(), (QStringList{"CD1", "CD2", "top.mp3"}));
}

TEST(FileListFilter, LongPaths)
{
  TTempDir dir;
  const QString longFolder = QString(120, u'f');
  const QString longName = QString(150, u'n') + ".mp3";
  MakeFile(dir.File(longFolder + "/" + longName));
  MakeFile(dir.File("short.mp3"));
  TTestModel t;
  TRecordingHost host;
  t.Model.Host = &host;
  t.Model.SetSearchSubfolders(true);
  t.Model.SetFlatFilesList(true);
  t.Model.SetCurrentFolder(dir.Path());
  ASSERT_EQ(t.Model.NodeCount(), 2);
  EXPECT_EQ(host.LongNames, 1); // the notice follows the load
  ASSERT_GE(t.Find(longName)->Data.FullFileName.size(), 260);
  t.Model.FilterList("*", 1, true); // mask and column play no part
  EXPECT_EQ(t.ShownNames(), QStringList{longName});
}
