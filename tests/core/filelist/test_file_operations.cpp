// Files handled as files: paths compared by whole components, copies and
// moves that never overwrite (a clash is asked about), a move across file
// systems that copies, verifies and only then removes, deleting to the trash
// or for good, the MP4 extension change, and the row edits of the model that
// go with them (rows moved by hand, the path list of the highlighted rows).

#include "core/filelist/extension_change.h"
#include "core/filelist/file_operations.h"
#include "tests/common/filelist_fixtures.h"

#include <QDir>
#include <QStandardPaths>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace lytest;

namespace {

struct TPathCase {
  const char* Path;
  const char* Folder;
  bool Inside;
};

// PathIsInside compares whole path components and is case-sensitive. "/m/CD10" is not inside
// "/m/CD1" even though the string starts with it, and "/m/cd1/a.mp3" is not inside "/m/CD1". A
// trailing slash on the path is ignored, a folder counts as inside itself, and every absolute path
// lies inside "/".
TEST(FileOperations, PathsAreComparedByWholeComponents)
{
  const TPathCase cases[] = {
      {"/m/CD1", "/m/CD1", true},         {"/m/CD1/a.mp3", "/m/CD1", true}, {"/m/CD10", "/m/CD1", false},
      {"/m/CD10/a.mp3", "/m/CD1", false}, {"/m/CD1/", "/m/CD1", true},      {"/m", "/m/CD1", false},
      {"/m/cd1/a.mp3", "/m/CD1", false},  {"/anything", "/", true},
  };
  for (const TPathCase& c : cases)
    EXPECT_EQ(PathIsInside(QString::fromUtf8(c.Path), QString::fromUtf8(c.Folder)), c.Inside)
        << c.Path << " in " << c.Folder;
  // ParentFolderOf returns "/" for a file at the root, not an empty string. LastPathComponent
  // ignores a trailing slash.
  EXPECT_EQ(ParentFolderOf("/m/CD1/a.mp3"), "/m/CD1");
  EXPECT_EQ(ParentFolderOf("/a.mp3"), "/");
  EXPECT_EQ(LastPathComponent("/m/CD1/"), "CD1");
}

TEST(FileOperations, PlanRefusesAFolderIntoItselfAndSkipsMovesInPlace)
{
  TTempDir dir;
  // The tree holds CD1 with a subfolder, CD10 whose name begins with "CD1", and a loose file c.mp3
  // at the top.
  MakeFile(dir.File("CD1/Sub/a.mp3"));
  MakeFile(dir.File("CD10/b.mp3"));
  MakeFile(dir.File("c.mp3"));
  // Moving CD1 into its own subfolder plans no entry; the source is listed under IntoItself
  // instead.
  const TTransferPlan into = PlanTransfer({dir.File("CD1")}, dir.File("CD1/Sub"), TTransferKind::Move);
  EXPECT_TRUE(into.Entries.isEmpty());
  EXPECT_EQ(into.IntoItself, QStringList{dir.File("CD1")});
  // A copy of a folder onto itself is refused the same way as a move.
  const TTransferPlan self = PlanTransfer({dir.File("CD1")}, dir.File("CD1"), TTransferKind::Copy);
  EXPECT_EQ(self.IntoItself, QStringList{dir.File("CD1")});
  // "CD1" is no prefix of "CD10": the folder may go there.
  const TTransferPlan sibling = PlanTransfer({dir.File("CD1")}, dir.File("CD10"), TTransferKind::Move);
  ASSERT_EQ(sibling.Entries.size(), 1);
  EXPECT_EQ(sibling.Entries[0].Target, dir.File("CD10/CD1"));
  // Moving files into the folder they already sit in plans nothing. An existing source goes to
  // InPlace and a nonexistent one goes to Missing.
  const TTransferPlan inPlace = PlanTransfer({dir.File("c.mp3"), dir.File("gone.mp3")}, dir.Path(), TTransferKind::Move);
  EXPECT_TRUE(inPlace.Entries.isEmpty());
  EXPECT_EQ(inPlace.InPlace, QStringList{dir.File("c.mp3")});
  EXPECT_EQ(inPlace.Missing, QStringList{dir.File("gone.mp3")});
}

// A clash is asked about; no answer ever overwrites the file that is there.
TEST(FileOperations, ClashesAreAskedAndNeverOverwrite)
{
  // Pairs a transfer kind with the one answer the clash handler gives to every clash.
  struct TCase {
    TTransferKind Kind;
    TClashAnswer Answer;
  };
  // The four pairs are Skip and KeepBoth on a move, and Cancel and KeepBoth on a copy. Only
  // song.mp3 clashes with a file in "to". It is listed first, so a Cancel arrives before other.mp3
  // is handled.
  for (const TCase c : {TCase{TTransferKind::Move, TClashAnswer::Skip}, TCase{TTransferKind::Move, TClashAnswer::KeepBoth},
                        TCase{TTransferKind::Copy, TClashAnswer::Cancel}, TCase{TTransferKind::Copy, TClashAnswer::KeepBoth}}) {
    TTempDir dir;
    MakeFile(dir.File("from/song.mp3"), "new");
    MakeFile(dir.File("from/other.mp3"), "other");
    MakeFile(dir.File("to/song.mp3"), "old");
    TFileTransfer transfer;
    QStringList asked;
    // Records each target asked about; exactly one question is expected, for the clashing target.
    transfer.AskClash = [&](const QString& Source, const QString& Target) {
      asked << Target;
      return c.Answer;
    };
    const TTransferResult r =
        transfer.Run(PlanTransfer({dir.File("from/song.mp3"), dir.File("from/other.mp3")}, dir.File("to"), c.Kind), c.Kind);
    EXPECT_EQ(asked, QStringList{dir.File("to/song.mp3")});
    // Whatever the answer, the file already in "to" keeps its contents "old".
    EXPECT_EQ(ReadFileBytes(dir.File("to/song.mp3")), "old");
    EXPECT_TRUE(r.Failed.isEmpty());
    const bool move = c.Kind == TTransferKind::Move;
    switch (c.Answer) {
    // Skip leaves the clashing source in place and carries on. other.mp3 still arrives, and it
    // leaves "from" only on a move.
    case TClashAnswer::Skip:
      EXPECT_EQ(r.Skipped, QStringList{dir.File("from/song.mp3")});
      EXPECT_EQ(ReadFileBytes(dir.File("from/song.mp3")), "new");
      EXPECT_EQ(ReadFileBytes(dir.File("to/other.mp3")), "other");
      EXPECT_EQ(QFileInfo::exists(dir.File("from/other.mp3")), !move);
      break;
    // KeepBoth writes the source beside the existing file as "song (2).mp3". Done keeps plan
    // order, so its first entry is that renamed target.
    case TClashAnswer::KeepBoth:
      EXPECT_EQ(ReadFileBytes(dir.File("to/song (2).mp3")), "new");
      EXPECT_EQ(QFileInfo::exists(dir.File("from/song.mp3")), !move);
      ASSERT_EQ(r.Done.size(), 2);
      EXPECT_EQ(r.Done[0].Target, dir.File("to/song (2).mp3"));
      break;
    // Cancel at the first entry stops the run before other.mp3, so nothing is done and nothing is
    // recorded as failed.
    case TClashAnswer::Cancel:
      EXPECT_TRUE(r.Cancelled);
      EXPECT_TRUE(r.Done.isEmpty());
      EXPECT_FALSE(QFileInfo::exists(dir.File("to/other.mp3")));
      break;
    }
  }
}

TEST(FileOperations, FoldersAreMovedAndCopiedWhole)
{
  TTempDir dir;
  // A nested subfolder makes sure a whole-folder copy has to recurse.
  MakeFile(dir.File("CD1/a.mp3"), "a");
  MakeFile(dir.File("CD1/Sub/b.mp3"), "b");
  QDir().mkpath(dir.File("to"));
  TFileTransfer transfer;
  // The copy brings the nested file along and leaves the source folder intact.
  TTransferResult r = transfer.Run(PlanTransfer({dir.File("CD1")}, dir.File("to"), TTransferKind::Copy), TTransferKind::Copy);
  EXPECT_TRUE(r.Failed.isEmpty());
  EXPECT_EQ(ReadFileBytes(dir.File("to/CD1/Sub/b.mp3")), "b");
  EXPECT_EQ(ReadFileBytes(dir.File("CD1/a.mp3")), "a");
  // Moving it again onto the copy: the clash is not asked for (no handler) and skipped.
  r = transfer.Run(PlanTransfer({dir.File("CD1")}, dir.File("to"), TTransferKind::Move), TTransferKind::Move);
  // The clashing folder is reported skipped as one entry, and its contents stay where they were.
  EXPECT_EQ(r.Skipped, QStringList{dir.File("CD1")});
  EXPECT_TRUE(QFileInfo::exists(dir.File("CD1/a.mp3")));
  QDir().mkpath(dir.File("other"));
  // With no clash in "other" the move goes through: the source folder is gone and its nested file
  // has arrived.
  r = transfer.Run(PlanTransfer({dir.File("CD1")}, dir.File("other"), TTransferKind::Move), TTransferKind::Move);
  EXPECT_TRUE(r.Failed.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(dir.File("CD1")));
  EXPECT_EQ(ReadFileBytes(dir.File("other/CD1/Sub/b.mp3")), "b");
}

// /dev/shm is a file system of its own: a move from there is a copy that is
// compared with the original before the original goes.
TEST(FileOperations, MoveAcrossFileSystemsCopiesVerifiesAndDeletes)
{
  // The test continues only if a folder could be made under /dev/shm on a different file system
  // from the working folder.
  QTemporaryDir shm(QStringLiteral("/dev/shm/lyrano-test-XXXXXX"));
  TTempDir dir;
  if (!shm.isValid() || SameFileSystem(shm.path(), dir.Path()))
    GTEST_SKIP() << "no second file system here";
  // A 300000-byte file gives the cross-file-system copy real content to compare byte for byte and
  // to report progress on.
  const QByteArray audio(300000, 'x');
  MakeFile(shm.filePath("Album/one.mp3"));
  WriteFileBytes(shm.filePath("Album/one.mp3"), audio);
  MakeFile(shm.filePath("two.mp3"), "two");
  // A same-named file already in the target makes two.mp3 a clash, which the handler below skips.
  MakeFile(dir.File("two.mp3"), "kept");
  TFileTransfer transfer;
  int ticks = 0;
  // Progress must never report more done than total. Returning true lets the run go on.
  transfer.Progress = [&](qint64 Done, qint64 Total) {
    EXPECT_LE(Done, Total);
    ++ticks;
    return true;
  };
  transfer.AskClash = [](const QString&, const QString&) { return TClashAnswer::Skip; };
  const TTransferResult r = transfer.Run(
      PlanTransfer({shm.filePath("Album"), shm.filePath("two.mp3")}, dir.Path(), TTransferKind::Move), TTransferKind::Move);
  // The folder's file arrives byte for byte and the source folder is removed. The skipped two.mp3
  // stays unchanged in both places.
  EXPECT_TRUE(r.Failed.isEmpty());
  EXPECT_GT(ticks, 0);
  EXPECT_EQ(ReadFileBytes(dir.File("Album/one.mp3")), audio);
  EXPECT_FALSE(QFileInfo::exists(shm.filePath("Album")));
  EXPECT_EQ(ReadFileBytes(dir.File("two.mp3")), "kept");
  EXPECT_EQ(ReadFileBytes(shm.filePath("two.mp3")), "two");
}

// What a drag's source is told after a transfer: a move only when every
// dropped entry went; a copy when anything arrived otherwise; nothing when
// nothing did. "a.mp3" clashes with a file in the target folder.
TEST(FileOperations, TransferOutcomeNeverCallsAMoveWhatLeftAFileBehind)
{
  // One scenario: the dropped names, the clash answer for every clash, and the outcome
  // TransferOutcome must report.
  struct TCase {
    const char* Name;
    TTransferKind Kind;
    QStringList Sources; // names in "from" ("to/..." for one already in the target folder)
    TClashAnswer Answer;
    TTransferOutcome Expected;
  };
  const TTransferKind copy = TTransferKind::Copy, move = TTransferKind::Move;
  // In the cancel case a.mp3 is second, so b.mp3 has already moved and c.mp3 is never handled; a
  // partial move counts as a copy. A source already in the target folder counts as left behind, so
  // alone it yields Nothing and alongside a moved file it yields Copied.
  const TCase cases[] = {
      {"copy of all", copy, {"b.mp3", "c.mp3"}, TClashAnswer::Skip, TTransferOutcome::Copied},
      {"move of all", move, {"b.mp3", "c.mp3"}, TClashAnswer::Skip, TTransferOutcome::Moved},
      {"a folder moved", move, {"Folder"}, TClashAnswer::Skip, TTransferOutcome::Moved},
      {"move, one skipped", move, {"b.mp3", "a.mp3"}, TClashAnswer::Skip, TTransferOutcome::Copied},
      {"move, one kept under a new name", move, {"a.mp3", "b.mp3"}, TClashAnswer::KeepBoth, TTransferOutcome::Moved},
      {"move, cancelled at the second", move, {"b.mp3", "a.mp3", "c.mp3"}, TClashAnswer::Cancel,
       TTransferOutcome::Copied},
      {"move, all skipped", move, {"a.mp3"}, TClashAnswer::Skip, TTransferOutcome::Nothing},
      {"copy, all skipped", copy, {"a.mp3"}, TClashAnswer::Skip, TTransferOutcome::Nothing},
      {"move, one missing", move, {"b.mp3", "missing.mp3"}, TClashAnswer::Skip, TTransferOutcome::Copied},
      {"move, one in its place already", move, {"b.mp3", "to/a.mp3"}, TClashAnswer::Skip, TTransferOutcome::Copied},
      {"move of nothing but what is in place", move, {"to/a.mp3"}, TClashAnswer::Skip, TTransferOutcome::Nothing},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempDir dir;
    // Each case gets a fresh tree in which "to/a.mp3" is the only clash. Each file holds its own
    // relative name as contents.
    for (const char* n : {"from/a.mp3", "from/b.mp3", "from/c.mp3", "from/Folder/d.mp3", "to/a.mp3"})
      MakeFile(dir.File(QString::fromLatin1(n)), QString::fromLatin1(n));
    QStringList sources;
    for (const QString& n : c.Sources)
      sources << (n.startsWith(u"to/") ? dir.File(n) : dir.File(QStringLiteral("from/") + n));
    TFileTransfer transfer;
    transfer.AskClash = [&](const QString&, const QString&) { return c.Answer; };
    const TTransferResult r = transfer.Run(PlanTransfer(sources, dir.File("to"), c.Kind), c.Kind);
    // The outcome is judged from the dropped sources together with the result, not from the result
    // alone.
    EXPECT_EQ(TransferOutcome(sources, r, c.Kind), c.Expected);
  }
  // A move across file systems that copied but could not remove the
  // original reports both: still only a copy.
  TTempDir dir;
  MakeFile(dir.File("kept.mp3"), "k");
  TTransferResult r;
  // A hand-built result lists kept.mp3 as done while the file still exists at its source.
  r.Done.append({dir.File("kept.mp3"), dir.File("to/kept.mp3")});
  r.Failed.append({dir.File("kept.mp3"), QStringLiteral("copied, but the original could not be removed")});
  EXPECT_EQ(TransferOutcome({dir.File("kept.mp3")}, r, TTransferKind::Move), TTransferOutcome::Copied);
  // Reported done, yet the original is still there: no move either.
  r.Failed.clear();
  EXPECT_EQ(TransferOutcome({dir.File("kept.mp3")}, r, TTransferKind::Move), TTransferOutcome::Copied);
  // No sources and an empty result report Nothing.
  EXPECT_EQ(TransferOutcome({}, TTransferResult(), TTransferKind::Move), TTransferOutcome::Nothing);
}

TEST(FileOperations, DeleteToTrashOrForGood)
{
  // The trash lives in a folder under the build directory. It is emptied first so that an earlier
  // run leaves nothing in it.
  const QString dataHome = QDir(QStringLiteral(LYRANO_BINARY_DIR)).filePath("test-trash-core");
  QDir(dataHome).removeRecursively();
  // The old XDG_DATA_HOME is kept so it can be restored at the end, after the test points it at
  // that folder.
  const QByteArray oldHome = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
  // Qt's test paths would put the trash into the program's private home
  // instead; this trash is as private.
  const bool testMode = QStandardPaths::isTestModeEnabled();
  QStandardPaths::setTestModeEnabled(false);
  TTempDir dir;
  MakeFile(dir.File("trash me.mp3"), "t");
  MakeFile(dir.File("Folder/x.mp3"), "x");
  MakeFile(dir.File("keep.mp3"), "k");
  // With true the file goes to the trash and is reported gone.
  TDeleteResult r = DeletePaths({dir.File("trash me.mp3")}, true);
  EXPECT_EQ(r.Gone, QStringList{dir.File("trash me.mp3")});
  // The file is looked for in the trash under XDG_DATA_HOME only when the temporary folder shares
  // a file system with the home folder. Otherwise only its removal is checked.
  if (SameFileSystem(dir.Path(), QDir::homePath())) {
    EXPECT_TRUE(QFileInfo::exists(dataHome + QStringLiteral("/Trash/files/trash me.mp3")));
  }
  // With false a folder is deleted for good, contents and all. A path that does not exist is
  // reported gone, not failed.
  r = DeletePaths({dir.File("Folder"), dir.File("missing.mp3")}, false);
  EXPECT_EQ(r.Gone, (QStringList{dir.File("Folder"), dir.File("missing.mp3")}));
  EXPECT_TRUE(r.Failed.isEmpty());
  EXPECT_TRUE(QFileInfo::exists(dir.File("keep.mp3")));
  // Test mode and the variable are restored so later tests see them as before.
  QStandardPaths::setTestModeEnabled(testMode);
  qputenv("XDG_DATA_HOME", oldHome);
}

TEST(FileOperations, Mp4ExtensionTargets)
{
  // Without the flag, .mp4 in any case becomes .m4a. Anything else gives an empty string,
  // including a file already .m4a and a file inside a folder whose name ends in ".mp4".
  const std::pair<const char*, const char*> toM4a[] = {
      {"/a/x.MP4", "/a/x.m4a"}, {"/a/x.mp4", "/a/x.m4a"}, {"/a/x.m4v", ""}, {"/a/x.m4a", ""}, {"/a.mp4/x", ""}};
  for (const auto& [from, to] : toM4a)
    EXPECT_EQ(Mp4ExtensionTarget(QString::fromUtf8(from), false), QString::fromUtf8(to)) << from;
  // With the flag, .m4v, .3GP, .m4r and .m4b itself all map to .m4b. A non-MP4 extension such as
  // .mp3 gives an empty string.
  const std::pair<const char*, const char*> toM4b[] = {{"/a/x.m4v", "/a/x.m4b"}, {"/a/x.3GP", "/a/x.m4b"},
                                                        {"/a/x.m4r", "/a/x.m4b"}, {"/a/x.m4b", "/a/x.m4b"},
                                                        {"/a/x.mp3", ""}};
  for (const auto& [from, to] : toM4b)
    EXPECT_EQ(Mp4ExtensionTarget(QString::fromUtf8(from), true), QString::fromUtf8(to)) << from;
}

TEST(FileOperations, Mp4ExtensionChangeNeverOverwritesAndReportsProgress)
{
  TTempDir dir;
  // c.mp4 clashes with an existing c.m4a, so only two of the three selected files can be renamed.
  MakeFile(dir.File("a.mp4"), "a");
  MakeFile(dir.File("b.MP4"), "b");
  MakeFile(dir.File("c.mp4"), "c");
  MakeFile(dir.File("c.m4a"), "already here");
  TTestModel t;
  t.Model.SetCurrentFolder(dir.Path());
  for (const char* n : {"a.mp4", "b.MP4", "c.mp4"})
    t.Model.SetSelected(t.Find(QString::fromUtf8(n)), true);
  QList<int> progress;
  // The return value counts renamed files, here 2. The callback gets a truncated percentage after
  // each of the three selected files, including the one left alone: 1/3 gives 33, 2/3 gives 66,
  // 3/3 gives 100.
  EXPECT_EQ(ChangeMp4Extensions(t.Model, false, [&](int P) { progress << P; }), 2);
  EXPECT_EQ(progress, (QList<int>{33, 66, 100}));
  EXPECT_EQ(ReadFileBytes(dir.File("a.m4a")), "a");
  EXPECT_EQ(ReadFileBytes(dir.File("b.m4a")), "b");
  EXPECT_EQ(ReadFileBytes(dir.File("c.mp4")), "c");
  EXPECT_EQ(ReadFileBytes(dir.File("c.m4a")), "already here");
  // The model row follows the rename: it is found under its new name, and its full path points at
  // the new file.
  ASSERT_TRUE(t.Find("a.m4a"));
  EXPECT_EQ(t.Find("a.m4a")->Data.FullFileName, dir.File("a.m4a"));
  EXPECT_TRUE(t.Find("c.mp4"));
}

// Takes the first character of each child's file name, so row order can be compared as single
// digits.
QStringList Names(const TFileListNode* Parent)
{
  QStringList names;
  for (const auto& c : Parent->Children)
    names << c->Data.FileName.left(1);
  return names;
}

TEST(FileListEdits, SelectedRowsMoveOnePlaceAsABlock)
{
  TTempDir dir;
  // Five rows named 1 to 5 appear in folder order.
  for (const char* n : {"1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3"})
    MakeFile(dir.File(QString::fromUtf8(n)));
  TTestModel t;
  t.Model.SetCurrentFolder(dir.Path());
  ASSERT_EQ(Names(t.Model.Root()), (QStringList{"1", "2", "3", "4", "5"}));
  t.Model.SetSelected(t.Find("2.mp3"), true);
  t.Model.SetSelected(t.Find("3.mp3"), true);
  // Rows 2 and 3 move down together past 4, and the call returns 3.mp3, the lower row of the
  // block. The sort column becomes -1 because the order is now set by hand.
  EXPECT_EQ(t.Model.MoveSelectedFilesDown(), t.Find("3.mp3"));
  EXPECT_EQ(Names(t.Model.Root()), (QStringList{"1", "4", "2", "3", "5"}));
  EXPECT_EQ(t.Model.SortColumn(), -1);
  t.Model.MoveSelectedFilesDown();
  EXPECT_EQ(Names(t.Model.Root()), (QStringList{"1", "4", "5", "2", "3"}));
  // With the block at the bottom, a further move down changes nothing and returns nullptr.
  EXPECT_EQ(t.Model.MoveSelectedFilesDown(), nullptr);
  EXPECT_EQ(Names(t.Model.Root()), (QStringList{"1", "4", "5", "2", "3"}));
  // Three moves up step the block back to the top: 1 4 2 3 5, then 1 2 3 4 5, then 2 3 1 4 5.
  t.Model.MoveSelectedFilesUp();
  t.Model.MoveSelectedFilesUp();
  t.Model.MoveSelectedFilesUp();
  EXPECT_EQ(Names(t.Model.Root()), (QStringList{"2", "3", "1", "4", "5"}));
  // At the top, a further move up returns nullptr.
  EXPECT_EQ(t.Model.MoveSelectedFilesUp(), nullptr);
  // The model's rows follow (the view reads them by row).
  EXPECT_EQ(t.Model.index(0, 0).data().toString(), "2.mp3");
}

TEST(FileListEdits, PathListHoldsFoldersThenFilesOutsideThem)
{
  TTempDir dir;
  // CD10 starts with "CD1" but is a separate folder. b.cdg sits beside b.mp3 with the same base
  // name.
  MakeFile(dir.File("CD1/a.mp3"));
  MakeFile(dir.File("CD10/b.mp3"));
  MakeFile(dir.File("CD10/b.cdg"), "graphics");
  MakeFile(dir.File("top.mp3"));
  TTestModel t;
  t.Model.SetSearchSubfolders(true);
  t.Model.SetCurrentFolder(dir.Path());
  TFileListNode* cd1 = t.Find("CD1");
  ASSERT_TRUE(cd1);
  // Folder CD1 and a.mp3 inside it are both selected, along with b.mp3 and top.mp3.
  t.Model.SetSelected(cd1, true);
  t.Model.SetSelected(t.Find("a.mp3"), true);
  t.Model.SetSelected(t.Find("b.mp3"), true);
  t.Model.SetSelected(t.Find("top.mp3"), true);
  // a.mp3 is left out because its folder CD1 is listed. b.mp3 stays because CD10 is not selected,
  // and b.cdg follows it without being selected itself.
  EXPECT_EQ(t.Model.GetSelectedFilesInClipboardFormatString(),
            (QStringList{dir.File("CD1"), dir.File("CD10/b.mp3"), dir.File("CD10/b.cdg"), dir.File("top.mp3")}));
}

TEST(FileListEdits, RowsGoOnlyForFilesThatAreGone)
{
  TTempDir dir;
  MakeFile(dir.File("CD1/a.mp3"));
  MakeFile(dir.File("CD1/b.mp3"));
  MakeFile(dir.File("c.mp3"));
  TTestModel t;
  t.Model.SetSearchSubfolders(true);
  t.Model.SetCurrentFolder(dir.Path());
  // All three files are selected, then the two in CD1 are deleted from disk behind the model's
  // back.
  for (const char* n : {"a.mp3", "b.mp3", "c.mp3"})
    t.Model.SetSelected(t.Find(QString::fromUtf8(n)), true);
  QFile::remove(dir.File("CD1/a.mp3"));
  QFile::remove(dir.File("CD1/b.mp3"));
  // Only rows whose files are gone are removed, 2 here. CD1, left with no children, goes too, so
  // c.mp3 is the one remaining top-level row.
  EXPECT_EQ(t.Model.RemoveSelectedRowsWhoseFilesAreGone(), 2);
  EXPECT_EQ(t.Find("CD1"), nullptr); // left without children
  EXPECT_TRUE(t.Find("c.mp3"));
  EXPECT_EQ(t.Model.rowCount(), 1);
}

} // namespace
