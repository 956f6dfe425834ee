// Folder renaming on a real folder tree: masks × tags, hostile values, a
// clash refused, rows below the renamed folder moved by whole components.

#include "core/rename/folder_renamer.h"
#include "tests/common/filelist_fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace lytest;

namespace {

TTreeData Row(const QString& Artist, const QString& Album)
{
  TTreeData d;
  d.IsFile = true;
  d.FileName = "x.mp3";
  d.FullFileName = "/m/old/x.mp3";
  d.FileTagData.TagExists = true;
  d.FileTagData.Artist = Artist;
  d.FileTagData.Album = Album;
  d.FileTagData.Title = "T";
  d.FileTagData.DiscNr = "1/2";
  return d;
}

TEST(FolderNameFormatter, MasksAndValues)
{
  TOptionsGuard guard;
  const struct {
    const char* Mask;
    const char* Artist;
    const char* Album;
    int Case;
    bool Spaces;
    bool NoZero;
    const char* Expected;
  } cases[] = {
      {"%1 - %3", "A", "B", -1, false, false, "A - B"},
      {"%1\\%3", "A", "B", -1, false, false, "A/B"},
      {"%1/%3", " A ", " B ", -1, false, false, "A/B"},
      {"%3", "A", "Rock\\Pop", -1, false, false, "Rock/Pop"}, // a tag's backslash makes folders
      // A tag's "/" goes like the other characters a name cannot hold.
      {"%3", "A", "Rock/Pop", -1, false, false, "RockPop"},
      {"%1 - %3", "AC/DC", "Back in Black", -1, false, false, "ACDC - Back in Black"},
      {"%1/%3", "AC/DC", "Back in Black", -1, false, false, "ACDC/Back in Black"},
      {"%1\\%3", "AC/DC", "High/Voltage", -1, false, false, "ACDC/HighVoltage"},
      {"%1\\x", "../..", "B", -1, false, false, "..../x"}, // one harmless name, no climbing
      {"%3", "A", " Rock \\ Pop ", -1, false, false, "Rock/Pop"},
      {"%1 - %3", "A\tB", "C\r\nD", -1, true, false, "A_B_-_C_D"}, // controls become spaces first
      {"%3", "A", "Vol.", -1, false, false, "Vol"},
      {"%1 %2 %6", "A", "B", -1, false, false, "A %2 %6"},
      {"%#", "A", "B", -1, false, false, "01"},
      {"%#", "A", "B", -1, false, true, "1"},
      // Left for the renamer to refuse (see FolderNameStaysBelowParent).
      {"%1\\%3", "..", "..", -1, false, false, "../"},
      {"%1\\x", "..\\..", "B", -1, false, false, "../../x"},
      {"..\\%1", "A", "B", -1, false, false, "../A"},
      {"%1\\%3", "", "B", -1, false, false, "/B"},
      {"%1\\%3", "A", "..", -1, false, false, "A/"}, // trailing dots go
      {"%1 - %3", "the a", "b c", 1, true, false, "THE_A_-_B_C"},
      {"%1", "", "", -1, false, false, ""},
      {"%1 %3", "%3", "B", -1, false, false, "%3 B"},
  };
  for (const auto& c : cases) {
    TFileNameFormatterOptions o;
    o.CaseIndex = c.Case;
    o.ReplaceSpaces = c.Spaces;
    o.AlwaysRemoveLeadingZeroFromDiscValue = c.NoZero;
    EXPECT_EQ(GetNewFolderNameForNode(QString::fromUtf8(c.Mask), Row(QString::fromUtf8(c.Artist),
                                                                     QString::fromUtf8(c.Album)), o),
              QString::fromUtf8(c.Expected))
        << c.Mask << " / " << c.Artist << " / " << c.Album;
  }
}

// The user's replacements change what the values hold, never the separators
// typed in the mask.
TEST(FolderNameFormatter, ReplacementsOfSeparatorsTouchOnlyTheValues)
{
  TOptionsGuard guard;
  const struct {
    const char* Mask;
    const char* Artist;
    const char* Album;
    const char* Before;
    const char* After;
    const char* Expected;
  } cases[] = {
      {"%1/%3", "A\\B", "Rock\\Pop", "\\", "-", "A-B/Rock-Pop"},
      {"%1\\%3", "A\\B", "Rock\\Pop", "\\", "-", "A-B/Rock-Pop"},
      {"%1/%3", "AC/DC", "Rock/Pop", "/", "+", "AC+DC/Rock+Pop"},
      {"%1 - %3", "AC/DC", "Rock-Pop", "-", "~", "ACDC ~ Rock~Pop"}, // the mask's own text is replaced as before
  };
  for (const auto& c : cases) {
    TFileNameFormatterOptions o;
    o.WriteOptions.ReplStrBefore = {QString::fromUtf8(c.Before)};
    o.WriteOptions.ReplStrAfter = {QString::fromUtf8(c.After)};
    EXPECT_EQ(GetNewFolderNameForNode(QString::fromUtf8(c.Mask), Row(QString::fromUtf8(c.Artist), QString::fromUtf8(c.Album)), o),
              QString::fromUtf8(c.Expected))
        << c.Mask << " with " << c.Before << " -> " << c.After;
  }
}

QStringList Tree(const QString& Root)
{
  QStringList r;
  QDirIterator it(Root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext())
    r << QDir(Root).relativeFilePath(it.next());
  r.sort();
  return r;
}

TEST(FolderRenamer, RenamesInPlaceAndIntoNewFoldersUpdatingRowsByWholeComponents)
{
  TTempDir dir;
  const QString root = dir.File("music");
  MakeFile(root + "/CD1/a.mp3", "Artist=Band\nAlbum=Live\n");
  MakeFile(root + "/CD10/b.mp3", "Artist=Other\nAlbum=Studio\n");
  MakeFile(root + "/Taken/c.mp3", "Artist=Band\nAlbum=Taken\n");
  QDir().mkpath(root + "/Band - Taken"); // already there: never replaced
  TTestModel list;
  list.Model.SetSearchSubfolders(true);
  list.Model.SetCurrentFolder(root);
  QStringList errors, renamed;
  TFolderRenamer r;
  r.ShowError = [&](const QString& Text) { errors << Text; };
  r.FolderRenamed = [&](const QString& Old, const QString& New) { renamed << Old + " > " + New; };

  TFileListNode* a = list.Find("a.mp3");
  ASSERT_NE(a, nullptr);
  // A sorted list stops sorting, so the renamed rows keep their places.
  list.Model.SetSortColumn(1, true);
  EXPECT_EQ(r.RenameFolderNode(list.Model, a, "%1 - %3", {}).NewFolder, root + "/Band - Live");
  EXPECT_EQ(list.Model.SortColumn(), -1);
  EXPECT_EQ(a->Data.FullFileName, root + "/Band - Live/a.mp3");
  EXPECT_EQ(a->Data.FileSubFolder, "Band - Live/");
  EXPECT_NE(list.Find("Band - Live"), nullptr); // the folder row took the new name
  EXPECT_EQ(list.Find("b.mp3")->Data.FullFileName, root + "/CD10/b.mp3");
  EXPECT_EQ(renamed, QStringList({root + "/CD1 > " + root + "/Band - Live"}));

  // A clash is refused and reported; nothing moves.
  EXPECT_EQ(r.RenameFolderNode(list.Model, list.Find("c.mp3"), "%1 - %3", {}).NewFolder, QString());
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith("Can't rename file or folder " + root + "/Taken")) << errors[0].toStdString();

  // Into a new path below the old parent, the missing folder made.
  TFileListNode* b = list.Find("b.mp3");
  EXPECT_EQ(r.RenameFolderNode(list.Model, b, "%1\\%3", {}).NewFolder, root + "/Other/Studio");
  EXPECT_EQ(b->Data.FullFileName, root + "/Other/Studio/b.mp3");
  EXPECT_EQ(Tree(root), QStringList({"Band - Live", "Band - Live/a.mp3", "Band - Taken", "Other", "Other/Studio",
                                     "Other/Studio/b.mp3", "Taken", "Taken/c.mp3"}));

  // No tag text: the folder is named in the message.
  MakeFile(root + "/Empty/d.mp3", "Title=x\n");
  list.Model.RefreshFilesList();
  errors.clear();
  EXPECT_EQ(r.RenameFolderNode(list.Model, list.Find("d.mp3"), "%1", {}).NewFolder, QString());
  EXPECT_EQ(errors, QStringList({"Cannot rename folder: " + root + "/Empty\nit files do not contain tag data."}));
  // A name equal to the old one changes nothing, silently.
  errors.clear();
  EXPECT_EQ(r.RenameFolderNode(list.Model, list.Find("c.mp3"), "Taken", {}).NewFolder, QString());
  EXPECT_TRUE(errors.isEmpty());
}

// Which folder is renamed and what the list must do afterwards, by the kind
// of list and the kind of name. In a flat list a file directly in the listed
// folder renames that folder, a file of a sub-folder its own folder. A
// top-level row whose file lies in another folder (added as a drop adds
// rows) renames that folder and the list stays where it is.
TEST(FolderRenamer, FlatListsRenameTheFilesOwnFolderAndTheResultSaysHowTheListFollows)
{
  const struct {
    const char* What;
    bool SubFolders;
    bool Flat;
    const char* File;     // below the temporary folder
    const char* Listed;   // below the temporary folder
    const char* Mask;
    const char* NewFolder;
    const char* SubFolderAfter; // the row's sub-folder text afterwards
    TFolderListFollow Follow;
    bool Dropped = false; // the row is added for the file, not found by the scan
  } cases[] = {
      {"flat list, file in the listed folder", true, true, "m/Album/a.mp3", "m/Album", "%1 - %3", "m/Band - Live", "",
       TFolderListFollow::ListFolderRenamed},
      {"flat list, file in the listed folder, new path", true, true, "m/Album/a.mp3", "m/Album", "%1\\%3",
       "m/Band/Live", "", TFolderListFollow::LoadParent},
      {"flat list, file of a sub-folder", true, true, "m/Album/CD1/a.mp3", "m/Album", "%1 - %3",
       "m/Album/Band - Live", "Band - Live/", TFolderListFollow::Nothing},
      {"flat list, file two folders down", true, true, "m/Album/CD1/Bonus/a.mp3", "m", "%1 - %3",
       "m/Album/CD1/Band - Live", "Album/CD1/Band - Live/", TFolderListFollow::Nothing},
      {"flat list, file of a sub-folder, new path", true, true, "m/Album/CD1/a.mp3", "m/Album", "%1\\%3",
       "m/Album/Band/Live", "Band/Live/", TFolderListFollow::Refresh},
      {"top-level row", false, false, "m/Album/CD1/a.mp3", "m/Album/CD1", "%1 - %3", "m/Album/Band - Live", "",
       TFolderListFollow::ListFolderRenamed},
      {"top-level row, new path", false, false, "m/Album/CD1/a.mp3", "m/Album/CD1", "%1\\%3", "m/Album/Band/Live", "",
       TFolderListFollow::LoadParent},
      {"row below a folder row", true, false, "m/Album/CD1/a.mp3", "m/Album", "%1 - %3", "m/Album/Band - Live",
       "Band - Live/", TFolderListFollow::Nothing},
      {"row below a folder row, new path", true, false, "m/Album/CD1/a.mp3", "m/Album", "%1\\%3",
       "m/Album/Band/Live", "Band/Live/", TFolderListFollow::Refresh},
      {"top-level row of a file from elsewhere", true, false, "o/Elsewhere/a.mp3", "m/Album", "%1 - %3",
       "o/Band - Live", "", TFolderListFollow::Nothing, true},
      {"flat list, row of a file from elsewhere", true, true, "o/Elsewhere/a.mp3", "m/Album", "%1 - %3",
       "o/Band - Live", "", TFolderListFollow::Nothing, true},
      {"top-level row of a file from elsewhere, new path", false, false, "o/Elsewhere/a.mp3", "m/Album", "%1\\%3",
       "o/Band/Live", "", TFolderListFollow::Refresh, true},
  };
  for (const auto& c : cases) {
    TTempDir dir;
    MakeFile(dir.File(c.File), "Artist=Band\nAlbum=Live\n");
    // Another folder of the album, which only a rename of the album folder takes along.
    MakeFile(dir.File("m/Album/Other/b.mp3"), "Artist=Other\nAlbum=Else\n");
    TTestModel list;
    list.Model.SetSearchSubfolders(c.SubFolders);
    list.Model.SetFlatFilesList(c.Flat);
    list.Model.SetCurrentFolder(dir.File(c.Listed));
    TFileListNode* a = c.Dropped ? list.Model.AddPathRow(dir.File(c.File), nullptr, -1) : list.Find("a.mp3");
    ASSERT_NE(a, nullptr) << c.What;
    QStringList renamed;
    TFolderRenamer r;
    r.ShowError = [&](const QString& Text) { ADD_FAILURE() << c.What << ": " << Text.toStdString(); };
    r.FolderRenamed = [&](const QString& Old, const QString& New) { renamed << Old << New; };
    const TFolderRenameResult result = r.RenameFolderNode(list.Model, a, c.Mask, {});
    EXPECT_EQ(result.OldFolder, QFileInfo(dir.File(c.File)).path()) << c.What;
    EXPECT_EQ(result.NewFolder, dir.File(c.NewFolder)) << c.What;
    EXPECT_EQ(result.Follow, c.Follow) << c.What;
    EXPECT_EQ(renamed, QStringList({result.OldFolder, result.NewFolder})) << c.What;
    EXPECT_FALSE(QFileInfo::exists(result.OldFolder)) << c.What;
    // The row carries its file's new path.
    EXPECT_TRUE(QFileInfo::exists(a->Data.FullFileName)) << c.What << ": " << a->Data.FullFileName.toStdString();
    EXPECT_EQ(a->Data.FileSubFolder, QString::fromUtf8(c.SubFolderAfter)) << c.What;
    EXPECT_EQ(QFileInfo::exists(dir.File("m/Album/Other/b.mp3")), result.OldFolder != dir.File("m/Album")) << c.What;
  }
}

} // namespace
