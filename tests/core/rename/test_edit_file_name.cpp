// Renaming one row by hand: bad names refused, clashes refused, case-only
// changes made, folders carry their rows along.

#include "core/filelist/in_place_rename.h"
#include "core/rename/edit_file_name.h"
#include "tests/common/filelist_fixtures.h"

#include <gtest/gtest.h>

using namespace lytest;

// The typed-name check is tested first on its own, then renames run on a real tree listed with
// sub-folders. The same track row is reused throughout, so each step starts from the names the
// step before it left on disk.
TEST(EditFileName, NamesChecksAndRows)
{
  // An empty message means the name is accepted. Each of these must instead produce a message,
  // while the plain name below must not.
  for (const char* bad : {"", "   ", ".", "..", "a/b"})
    EXPECT_FALSE(CheckTypedName(QString::fromUtf8(bad)).isEmpty()) << bad;
  EXPECT_TRUE(CheckTypedName("Track 1.mp3").isEmpty());

  TTempDir dir;
  MakeFile(dir.File("CD1/track.mp3"), "Title=x\n");
  MakeFile(dir.File("CD1/track.cdg"), "k");
  MakeFile(dir.File("CD1/other.mp3"), "Title=y\n");
  MakeFile(dir.File("CD10/z.mp3"), "Title=z\n");
  TTestModel list;
  list.Model.SetSearchSubfolders(true);
  list.Model.SetCurrentFolder(dir.Path());
  QString error;
  TFileListNode* track = list.Find("track.mp3");
  ASSERT_NE(track, nullptr);
  // other.mp3 already sits beside track.mp3, so the rename is refused and the other file keeps its
  // bytes.
  EXPECT_FALSE(RenameRowByHand(list.Model, track, "other.mp3", &error));
  EXPECT_TRUE(error.startsWith("Can't rename file or folder")) << error.toStdString();
  EXPECT_EQ(ReadFileBytes(dir.File("CD1/other.mp3")), "Title=y\n");
  // A name that would climb out of the folder is refused, and the file stays where it was.
  EXPECT_FALSE(RenameRowByHand(list.Model, track, "../x.mp3", &error));
  EXPECT_TRUE(QFile::exists(dir.File("CD1/track.mp3")));

  // A case-only change of the same name. The .cdg with the same stem follows it, and the row's
  // full path takes the new name.
  ASSERT_TRUE(RenameRowByHand(list.Model, track, "Track.mp3", &error)) << error.toStdString();
  EXPECT_TRUE(QFile::exists(dir.File("CD1/Track.mp3")));
  EXPECT_TRUE(QFile::exists(dir.File("CD1/Track.cdg")));
  EXPECT_EQ(track->Data.FullFileName, dir.File("CD1/Track.mp3"));

  TFileListNode* folder = list.Find("CD1");
  ASSERT_NE(folder, nullptr);
  // Renaming the folder row rewrites the paths of the rows below it. CD10 begins with "CD1" but is
  // another path component, so z.mp3 keeps its path.
  ASSERT_TRUE(RenameRowByHand(list.Model, folder, "Disc 1", &error)) << error.toStdString();
  EXPECT_EQ(track->Data.FullFileName, dir.File("Disc 1/Track.mp3"));
  EXPECT_EQ(list.Find("z.mp3")->Data.FullFileName, dir.File("CD10/z.mp3"));
  // CD10 exists, so the folder cannot take its name.
  EXPECT_FALSE(RenameRowByHand(list.Model, folder, "CD10", &error));
}

TEST(EditFileName, InPlaceNamesDropWhatANameCannotHold)
{
  // With HideExtension the edited text carries no extension and the row's ".mp3" is added back. In
  // " spaced " the leading space goes and the trailing one stays.
  const struct {
    const char* Edited;
    bool HideExtension;
    const char* Expected; // nullptr: refused
  } cases[] = {
      {"Best/Song", true, "BestSong.mp3"},
      {"Best/Song.mp3", false, "BestSong.mp3"},
      {"a\\b.mp3", false, "ab.mp3"},
      {"Ninth\tTabbed.mp3", false, "Ninth Tabbed.mp3"},
      {" spaced ", true, "spaced .mp3"},
      {"..", false, nullptr},
      {"/", false, nullptr},
      {"  ", false, nullptr},
  };
  TTreeData row;
  row.IsFile = true;
  row.FileName = "Song.mp3";
  row.FullFileName = "/m/Song.mp3";
  // Each case checks the returned name and also that an error is set exactly when the name is
  // refused.
  for (const auto& c : cases) {
    QString error;
    const QString name = InPlaceEditName(row, QString::fromUtf8(c.Edited), c.HideExtension, &error);
    EXPECT_EQ(name, c.Expected ? QString::fromUtf8(c.Expected) : QString()) << c.Edited;
    EXPECT_EQ(error.isEmpty(), c.Expected != nullptr) << c.Edited;
  }
}
