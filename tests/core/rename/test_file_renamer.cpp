// Renaming files by a mask on real files in a private folder: where files
// land, clashes, companions, failures that do not stop the run, and Undo.

#include "core/rename/file_renamer.h"
#include "tests/common/filelist_fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace lytest;

namespace {

// Every path below Root, relative, sorted: what the test expects on disk.
QStringList Tree(const QString& Root)
{
  QStringList r;
  QDirIterator it(Root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext())
    r << QDir(Root).relativeFilePath(it.next());
  r.sort();
  return r;
}

QString Tag(const QString& Artist, const QString& Title)
{
  return QStringLiteral("Artist=%1\nTitle=%2\n").arg(Artist, Title);
}

struct TRenameFixture {
  TTempDir Outer;
  QString Dir;
  TTestModel List;
  TFileRenamer Renamer;
  QStringList Errors;
  TRenameFixture()
  {
    Dir = Outer.File("music");
    QDir().mkpath(Dir);
    MakeFile(Outer.File("outside.txt"), "keep");
    Renamer.ShowError = [this](const QString& Text) { Errors << Text; };
    Renamer.LockingApplications = [](const QString&) { return QString(); };
  }
  void Load()
  {
    List.Model.SetCurrentFolder(Dir);
    List.Model.MySelectAll();
  }
  TRenameRunResult Run(const QString& Mask, bool DontRename = false)
  {
    TRenameRunOptions o;
    o.DontRenameFileIfFileWithThisNameExists = DontRename;
    o.Formatter.SelectedFilesCount = List.Model.SelectedFilesCount();
    return Renamer.Run(List.Model, Mask, o);
  }
  QString Content(const QString& Relative) const { return QString::fromUtf8(ReadFileBytes(Dir + "/" + Relative)); }
};

TEST(FileRenamer, FoldersFromTagsCompanionAndUndo)
{
  TRenameFixture f;
  MakeFile(f.Dir + "/a.mp3", Tag("Band", "One"));
  MakeFile(f.Dir + "/a.cdg", "karaoke");
  MakeFile(f.Dir + "/b.mp3", Tag("Band", "Two"));
  MakeFile(f.Dir + "/c.mp3", "Fail=1\n"); // no tag: passed over
  QDir().mkpath(f.Dir + "/Empty");        // was there before: stays after Undo
  f.Load();
  const QStringList before = Tree(f.Outer.Path());

  TRenameRunResult r = f.Run("%1\\Album/%2");
  EXPECT_EQ(r.Renamed, 2);
  EXPECT_TRUE(f.Errors.isEmpty()) << f.Errors.join('\n').toStdString();
  EXPECT_EQ(Tree(f.Dir), QStringList({"Band", "Band/Album", "Band/Album/One.cdg", "Band/Album/One.mp3",
                                       "Band/Album/Two.mp3", "Empty", "c.mp3"}));
  EXPECT_EQ(f.Content("Band/Album/One.mp3"), Tag("Band", "One"));
  EXPECT_EQ(f.Content("Band/Album/One.cdg"), "karaoke");
  // The list shows no sub-folders: the moved rows left it.
  EXPECT_EQ(f.List.TopNames(), QStringList({"c.mp3"}));
  EXPECT_EQ(r.Log.CreatedFolders, QStringList({f.Dir + "/Band", f.Dir + "/Band/Album"}));

  EXPECT_EQ(f.Renamer.Undo(r.Log), 2);
  EXPECT_TRUE(r.Log.IsEmpty());
  EXPECT_EQ(Tree(f.Outer.Path()), before);
}

TEST(FileRenamer, ClashesAreNumberedOrSkippedAndNothingIsReplaced)
{
  TRenameFixture f;
  MakeFile(f.Dir + "/a.mp3", Tag("X", "Same"));
  MakeFile(f.Dir + "/b.mp3", Tag("Y", "Same"));
  MakeFile(f.Dir + "/c.mp3", Tag("Z", "Taken"));
  MakeFile(f.Dir + "/Taken.txt", "other"); // a different file, not listed
  MakeFile(f.Dir + "/Taken.mp3.keep", "x");
  f.Load();
  // The second "Same" gets a number; a name held by an unlisted file too.
  MakeFile(f.Dir + "/Taken.mp3", "precious");
  TRenameRunResult r = f.Run("%2");
  EXPECT_EQ(r.Renamed, 3);
  EXPECT_EQ(f.Content("Same.mp3"), Tag("X", "Same"));
  EXPECT_EQ(f.Content("Same (1).mp3"), Tag("Y", "Same"));
  EXPECT_EQ(f.Content("Taken.mp3"), "precious");
  EXPECT_EQ(f.Content("Taken (1).mp3"), Tag("Z", "Taken"));
  f.Renamer.Undo(r.Log);
  EXPECT_EQ(f.Content("a.mp3"), Tag("X", "Same"));
  EXPECT_EQ(f.Content("b.mp3"), Tag("Y", "Same"));
  EXPECT_EQ(f.Content("c.mp3"), Tag("Z", "Taken"));

  // With the option on, the second keeps its name and is reported as skipped.
  f.List.Model.RefreshFilesList();
  f.List.Model.MySelectAll();
  TRenameRunResult s = f.Run("%2", true);
  ASSERT_EQ(s.Skipped.size(), 2);
  EXPECT_EQ(s.Skipped[0]->Data.FileName, "b.mp3");
  EXPECT_EQ(s.Skipped[1]->Data.FileName, "c.mp3");
  EXPECT_EQ(f.Content("b.mp3"), Tag("Y", "Same"));
  EXPECT_EQ(f.Content("Taken.mp3"), "precious");

  // A link that leads nowhere holds its name all the same, for a name given
  // as text and for one moved by its bytes.
  TRenameUndoLog log;
  ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent/lyrano-test"), f.Dir + "/Gone.mp3"));
  MakeFile(f.Dir + "/here.mp3", Tag("X", "Same"));
  QString final;
  EXPECT_EQ(f.Renamer.RenameOne(f.Dir + "/here.mp3", f.Dir + "/Gone.mp3", false, log, &final), TRenameStatus::Renamed);
  EXPECT_EQ(final, f.Dir + "/Gone (1).mp3");
  MakeFile(f.Dir + "/there.mp3", Tag("Y", "Same"));
  EXPECT_EQ(f.Renamer.RenameOne(f.Dir + "/there.mp3", f.Dir + "/Gone.mp3", false, log, &final,
                                QFile::encodeName(f.Dir + "/there.mp3")),
            TRenameStatus::Renamed);
  EXPECT_EQ(final, f.Dir + "/Gone (2).mp3");
  EXPECT_EQ(f.Content("Gone (1).mp3"), Tag("X", "Same"));
  EXPECT_EQ(f.Content("Gone (2).mp3"), Tag("Y", "Same"));
  EXPECT_TRUE(QFileInfo(f.Dir + "/Gone.mp3").isSymLink());
}

TEST(FileRenamer, UndoRestoresNamesThatWereHandedOn)
{
  // 1.mp3 takes the name of 2.mp3 (numbered), 2.mp3 then takes the freed 1.mp3.
  TRenameFixture f;
  MakeFile(f.Dir + "/1.mp3", Tag("A", "2"));
  MakeFile(f.Dir + "/2.mp3", Tag("B", "1"));
  MakeFile(f.Dir + "/3.mp3", Tag("C", "3")); // its name does not change
  f.Load();
  TRenameRunResult r = f.Run("%2");
  EXPECT_EQ(f.Content("2 (1).mp3"), Tag("A", "2"));
  EXPECT_EQ(f.Content("1.mp3"), Tag("B", "1"));
  EXPECT_EQ(r.Log.Moves.size(), 2);
  f.Renamer.Undo(r.Log);
  EXPECT_TRUE(f.Errors.isEmpty()) << f.Errors.join('\n').toStdString();
  EXPECT_EQ(f.Content("1.mp3"), Tag("A", "2"));
  EXPECT_EQ(f.Content("2.mp3"), Tag("B", "1"));
  EXPECT_EQ(Tree(f.Dir), QStringList({"1.mp3", "2.mp3", "3.mp3"}));
}

TEST(FileRenamer, FailuresAreReportedAndTheRunGoesOn)
{
  TRenameFixture f;
  MakeFile(f.Dir + "/a.mp3", Tag("Blocked", "One"));
  MakeFile(f.Dir + "/b.mp3", Tag("Gone", "Two"));
  MakeFile(f.Dir + "/c.mp3", Tag("Fine", "Three"));
  MakeFile(f.Dir + "/Blocked", "a file where a folder should be");
  f.Load();
  QFile::remove(f.Dir + "/b.mp3"); // vanished after the list was read
  TRenameRunResult r = f.Run("%1/%2");
  EXPECT_EQ(r.Renamed, 1);
  ASSERT_EQ(f.Errors.size(), 2);
  EXPECT_TRUE(f.Errors[0].startsWith("Cannot create folder: " + f.Dir + "/Blocked")) << f.Errors[0].toStdString();
  EXPECT_TRUE(f.Errors[1].startsWith("Cannot rename file: " + f.Dir + "/b.mp3")) << f.Errors[1].toStdString();
  // The failed file's folder was made for it and taken away again.
  EXPECT_EQ(Tree(f.Dir), QStringList({"Blocked", "Fine", "Fine/Three.mp3", "a.mp3"}));
  EXPECT_EQ(r.Log.CreatedFolders, QStringList({f.Dir + "/Fine"}));
}

// Names that differ in case alone belong to different files: the first free
// numbered name is taken, never another file's. A move that a taken name
// refuses says so and blames no application.
TEST(FileRenamer, NumberedNamesOfOtherCaseAndMovesRefusedByATakenName)
{
  TRenameFixture f;
  MakeFile(f.Dir + "/B.mp3", "precious");
  MakeFile(f.Dir + "/B (1).mp3", "precious too");
  MakeFile(f.Dir + "/b (1).mp3", Tag("X", "B"));
  f.List.Model.SetCurrentFolder(f.Dir);
  f.List.Model.SetSelected(f.List.Find("b (1).mp3"), true);
  TRenameRunResult r = f.Run("%2");
  EXPECT_TRUE(f.Errors.isEmpty()) << f.Errors.join('\n').toStdString();
  EXPECT_EQ(r.Renamed, 1);
  EXPECT_EQ(Tree(f.Dir), QStringList({"B (1).mp3", "B (2).mp3", "B.mp3"}));
  EXPECT_EQ(f.Content("B (2).mp3"), Tag("X", "B"));
  EXPECT_EQ(f.Content("B.mp3"), "precious");
  EXPECT_EQ(f.Content("B (1).mp3"), "precious too");

  // The old name taken meanwhile: Undo cannot move the file back.
  MakeFile(f.Dir + "/b (1).mp3", "new");
  f.Renamer.Undo(r.Log);
  ASSERT_EQ(f.Errors.size(), 1);
  EXPECT_EQ(f.Errors[0], "Cannot rename file: " + f.Dir + "/B (2).mp3 to " + f.Dir +
                             "/b (1).mp3.\nA file with this name already exists.");
  EXPECT_EQ(f.Content("b (1).mp3"), "new");
  EXPECT_EQ(f.Content("B (2).mp3"), Tag("X", "B"));
}

TEST(FileRenamer, SameFolderRowsAreRenamedInPlaceAndSubfolderListsRegroup)
{
  TRenameFixture f;
  MakeFile(f.Dir + "/song.mp3", Tag("A", "Song"));
  MakeFile(f.Dir + "/other.mp3", Tag("B", "Other"));
  f.List.Model.SetSearchSubfolders(true);
  f.Load();
  f.Run("%1/%2");
  // Both stay in the list, under their new folder rows.
  EXPECT_EQ(f.List.TopNames(), QStringList({"A", "B"}));
  ASSERT_NE(f.List.Find("Song.mp3"), nullptr);
  EXPECT_EQ(f.List.Find("Song.mp3")->Data.FullFileName, f.Dir + "/A/Song.mp3");
  EXPECT_EQ(f.List.Find("Song.mp3")->Data.FileSubFolder, "A/");

  // A case-only change of a name in the same folder.
  TRenameFixture g;
  MakeFile(g.Dir + "/song.mp3", Tag("A", "Song"));
  g.Load();
  EXPECT_EQ(g.Run("%2").Renamed, 1);
  EXPECT_EQ(Tree(g.Dir), QStringList({"Song.mp3"}));
  EXPECT_EQ(g.List.TopNames(), QStringList({"Song.mp3"}));
}

TEST(FileRenamer, MaskChecks)
{
  TTempDir dir;
  EXPECT_EQ(CheckRenameMask("  ", dir.Path()), "First fill in the \"File name mask\"!");
  EXPECT_EQ(CheckRenameMask("%1 - %2", dir.Path()), QString());
  EXPECT_EQ(CheckRenameMask(dir.Path() + "/sub/%1", dir.Path()), QString());
  // /proc lies on another file system than any music folder.
  EXPECT_EQ(CheckRenameMask("/proc/x/%1", dir.Path()), "Files cannot be moved to the other drive!");
}

TEST(FileRenamer, MoveNeverReplacesAndCrossesFileSystemsByVerifiedCopy)
{
  TTempDir dir;
  MakeFile(dir.File("a"), "A");
  MakeFile(dir.File("b"), "B");
  QString error;
  EXPECT_FALSE(MoveFileNoReplace(dir.File("a"), dir.File("b"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(ReadFileBytes(dir.File("b")), "B");
  EXPECT_EQ(ReadFileBytes(dir.File("a")), "A");

  // A name with a NUL would land cut short at the NUL: refused, nothing moves.
  error.clear();
  EXPECT_FALSE(MoveFileNoReplace(dir.File("a"), dir.File("t") + QChar(0) + QStringLiteral(".sh"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList({"a", "b"}));
  TRenameUndoLog log;
  TFileRenamer renamer;
  QStringList shown;
  renamer.ShowError = [&](const QString& Text) { shown << Text; };
  renamer.LockingApplications = [](const QString&) { return QString(); };
  EXPECT_EQ(renamer.RenameOne(dir.File("a"), dir.File("t") + QChar(0), false, log), TRenameStatus::MoveFailed);
  EXPECT_TRUE(log.IsEmpty());
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains("File is locked by application(s): unknown application\n")) << shown[0].toStdString();
  EXPECT_EQ(ReadFileBytes(dir.File("a")), "A");

  struct stat shm {}, tmp {};
  if (::stat("/dev/shm", &shm) != 0 || ::stat(QFile::encodeName(dir.Path()).constData(), &tmp) != 0 ||
      shm.st_dev == tmp.st_dev)
    GTEST_SKIP() << "no second file system to move to";
  QTemporaryDir other(QStringLiteral("/dev/shm/lyrano-rename-XXXXXX"));
  ASSERT_TRUE(other.isValid());
  QByteArray big(300000, 'x');
  big[123456] = 'y';
  WriteFileBytes(dir.File("big"), big);
  ::chmod(QFile::encodeName(dir.File("big")).constData(), 0640);
  MakeFile(other.filePath("taken"), "T");
  EXPECT_FALSE(MoveFileNoReplace(dir.File("big"), other.filePath("taken")));
  EXPECT_EQ(ReadFileBytes(other.filePath("taken")), "T");
  EXPECT_TRUE(QFile::exists(dir.File("big")));
  ASSERT_TRUE(MoveFileNoReplace(dir.File("big"), other.filePath("big"), &error)) << error.toStdString();
  EXPECT_FALSE(QFile::exists(dir.File("big")));
  EXPECT_EQ(ReadFileBytes(other.filePath("big")), big);
  EXPECT_EQ(QFileInfo(other.filePath("big")).permissions() & QFile::WriteGroup, QFile::Permissions());
}

} // namespace
