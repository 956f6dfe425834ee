// The rename preview: new names beside the old ones, duplicates marked
// (also when they differ in case only, and the failure text of two untagged
// files), numbers for names taken on disk.

#include "core/rename/file_renamer.h"
#include "core/rename/rename_preview.h"
#include "tests/common/filelist_fixtures.h"

#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace lytest;

TEST(RenamePreview, RowsAndDuplicates)
{
  TTempDir dir;
  MakeFile(dir.File("a.mp3"), "Title=Same\n");
  MakeFile(dir.File("b.mp3"), "Title=same\n");
  MakeFile(dir.File("c.mp3"), "Title=Taken\n");
  MakeFile(dir.File("d.mp3"), "Fail=1\n");
  MakeFile(dir.File("e.mp3"), "Fail=1\n");
  MakeFile(dir.File("sub/f.mp3"), "Title=Own\n");
  TTestModel list;
  list.Model.SetSearchSubfolders(true);
  list.Model.SetCurrentFolder(dir.Path());
  MakeFile(dir.File("Taken.mp3"), "not listed");
  list.Model.MySelectAll();
  const QList<TRenamePreviewRow> rows = FillRenamePreview(list.Model, "%2", {}, false);
  ASSERT_EQ(rows.size(), 6);
  QStringList text;
  for (const TRenamePreviewRow& r : rows)
    text << r.Before + " > " + r.After + (r.Duplicate ? " *" : "");
  const QString fail = RenameFailureText();
  EXPECT_EQ(text, QStringList({"sub/f.mp3 > sub/Own.mp3", "a.mp3 > Same.mp3 *", "b.mp3 > same.mp3 *",
                               "c.mp3 > Taken (1).mp3", "d.mp3 > " + fail + " *", "e.mp3 > " + fail + " *"}));
  // With the option on, the taken name is shown as it is.
  EXPECT_EQ(FillRenamePreview(list.Model, "%2", {}, true)[3].After, "Taken.mp3");
}

// Names that differ in case alone name other files: the preview numbers
// them as the rename does.
TEST(RenamePreview, NamesOfAnotherCaseAreOtherFiles)
{
  TTempDir dir;
  MakeFile(dir.File("b (1).mp3"), "Title=B\n");
  MakeFile(dir.File("c.mp3"), "Title=C\n");
  MakeFile(dir.File("d.mp3"), "Title=d\n");
  TTestModel list;
  list.Model.SetCurrentFolder(dir.Path());
  for (const char* taken : {"B.mp3", "B (1).mp3", "C.mp3"})
    MakeFile(dir.File(taken), "not listed");
  list.Model.MySelectAll();
  QStringList text;
  for (const TRenamePreviewRow& r : FillRenamePreview(list.Model, "%2", {}, false))
    text << r.Before + " > " + r.After;
  EXPECT_EQ(text, QStringList({"b (1).mp3 > B (2).mp3", "c.mp3 > C (1).mp3", "d.mp3 > d.mp3"}));
}

// A name is taken for the preview as for the rename itself: a link that
// leads nowhere holds its name, and so does a second name of the very file
// renamed. The preview shows the names the rename then gives.
TEST(RenamePreview, ShowsTheNamesTheRenameGives)
{
  TTempDir dir;
  MakeFile(dir.File("a.mp3"), "Title=Link\n");
  MakeFile(dir.File("b.mp3"), "Title=Second\n");
  TTestModel list;
  list.Model.SetCurrentFolder(dir.Path());
  ASSERT_TRUE(QFile::link(dir.File("nowhere"), dir.File("Link.mp3")));
  ASSERT_EQ(::link(QFile::encodeName(dir.File("b.mp3")).constData(),
                   QFile::encodeName(dir.File("Second.mp3")).constData()),
            0);
  list.Model.MySelectAll();
  QStringList preview;
  for (const TRenamePreviewRow& r : FillRenamePreview(list.Model, "%2", {}, false))
    preview << r.After;
  EXPECT_EQ(preview, QStringList({"Link (1).mp3", "Second (1).mp3"}));

  TFileRenamer renamer;
  QStringList errors;
  renamer.ShowError = [&errors](const QString& Text) { errors << Text; };
  renamer.LockingApplications = [](const QString&) { return QString(); };
  TRenameRunOptions options;
  options.Formatter.SelectedFilesCount = list.Model.SelectedFilesCount();
  EXPECT_EQ(renamer.Run(list.Model, "%2", options).Renamed, 2);
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  QStringList renamed;
  for (TFileListNode* n = list.Model.GetFirstSelected(); n; n = list.Model.GetNextSelected(n))
    renamed << n->Data.FileName;
  renamed.sort();
  EXPECT_EQ(renamed, preview);
}

TEST(RenamePreview, DuplicatesInOnePassOverManyRows)
{
  QList<TRenamePreviewRow> rows;
  for (int i = 0; i < 10000; ++i)
    rows.append({QString(), QStringLiteral("name %1.mp3").arg(i % 5000)});
  rows.append({QString(), QStringLiteral("ÄLONE.mp3")});
  rows.append({QString(), QStringLiteral("älone.MP3")});
  rows.append({QString(), QStringLiteral("single.mp3")});
  MarkDuplicateNames(rows);
  EXPECT_TRUE(rows[0].Duplicate);
  EXPECT_TRUE(rows[9999].Duplicate);
  EXPECT_TRUE(rows[10000].Duplicate);
  EXPECT_TRUE(rows[10001].Duplicate);
  EXPECT_FALSE(rows[10002].Duplicate);
}
