// The export window's rules without the window: the rows an export takes,
// the stored choices, the default file name and its extension, the favourite
// folder, and the safe writing of the export file.

#include "tests/common/filelist_fixtures.h"

#include "core/export/export_file.h"
#include "core/export/export_window_model.h"
#include "core/settings/settings_store.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace lytest;

// Three files in two subfolders, listed together because subfolders are searched. Rows come back
// in list order and carry the file's name, its tags and its write time.
TEST(ExportWindowModel, RowsAreTheChosenFilesInListOrder)
{
  TTempDir dir;
  MakeFile(dir.File("A/1.mp3"), "Artist=One\nSize=10");
  MakeFile(dir.File("A/2.mp3"), "Artist=Two");
  MakeFile(dir.File("B/3.mp3"), "Artist=Three");
  TTestModel t;
  // Without subfolder search the list would show only the folders A and B, and no file would be
  // exported.
  t.Model.SetSearchSubfolders(true);
  t.Model.SetCurrentFolder(dir.Path());
  t.Model.MySelectAll(); // folder rows are chosen too and must be passed over
  std::vector<TExportRow> rows = CollectExportRows(t.Model);
  // MySelectAll chose the folder rows as well, so three rows mean each folder row was skipped.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].FullFileName, dir.File("A/1.mp3"));
  EXPECT_EQ(rows[0].FileTagData.Artist, "One");
  EXPECT_EQ(rows[2].FileTagData.Artist, "Three");
  // The write time is read from the disk. It is not part of the fake tag text, so zero would mean
  // it was never filled.
  EXPECT_NE(rows[0].FileLastWriteTime, 0);

  t.Model.MySelectNone();
  // After the selection is narrowed to one file, only that file is exported, whatever its place in
  // the list.
  t.Model.SetSelected(t.Find("2.mp3"), true);
  rows = CollectExportRows(t.Model);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].FileTagData.Artist, "Two");
}

TEST(ExportWindowModel, ColumnValuesAndSheetColumns)
{
  TFileTagData d;
  d.Rating = 3;
  d.VideoKind = 14;
  d.FileProperties.Duration = 75;
  d.FileProperties.IsVBR = true;
  // This value is beyond a signed 32-bit int. The cover size column must print it whole, not
  // wrapped to a negative number.
  d.CoverImageProperties.FileSize = 4000000000u;
  d.Sorting.Composer = "Bach, J.S.";
  EXPECT_EQ(ExportColumnText(0, d, "/a/b.mp3"), "/a/b.mp3");
  EXPECT_EQ(ExportColumnText(15, d, {}), "3");
  EXPECT_EQ(ExportColumnText(35, d, {}), "no");
  EXPECT_EQ(ExportColumnText(40, d, {}), "Ringtone");
  {
    // No media-kind item: no kind; an item holding 0: "Movie".
    TFileTagData kind;
    EXPECT_EQ(ExportColumnText(40, kind, {}), "");
    kind.VideoKindExists = true;
    EXPECT_EQ(ExportColumnText(40, kind, {}), "Movie");
  }
  EXPECT_EQ(ExportColumnText(52, d, {}), "Bach, J.S.");
  // A duration of 75 seconds is 1 minute and 15 seconds, shown as "01:15".
  EXPECT_EQ(ExportColumnText(eiTime, d, {}), "01:15");
  EXPECT_EQ(ExportColumnText(eiCoverSize, d, {}), "4000000000");
  EXPECT_EQ(ExportItemCaption(47), "Compilation");
  EXPECT_EQ(ExportItemCaption(63), "Cover Dimensions");
  // Codes with no name of their own, such as 3 and -1, all give "Unknown".
  for (const auto& [code, name] : std::vector<std::pair<int, QString>>{
           {0, "Movie"}, {1, "Normal"}, {2, "Audiobook"}, {5, "Whacked Bookmark"}, {6, "Music Video"},
           {9, "Short Film"}, {10, "TV Show"}, {11, "Booklet"}, {14, "Ringtone"}, {3, "Unknown"}, {-1, "Unknown"}})
    EXPECT_EQ(VideoKindName(code), name) << code;
  // Surrounding spaces and tabs and the case are ignored, but anything else after the word makes
  // it false.
  EXPECT_TRUE(YesNoToBool(" YES\t"));
  EXPECT_FALSE(YesNoToBool("yes!"));
  EXPECT_FALSE(YesNoToBool("no"));

  // The sheet: 67 columns; "VBR" and the two dates are no item.
  EXPECT_EQ(ExportSheetColumnCaption(46), "Sort Title");
  EXPECT_EQ(ExportSheetColumnCaption(52), "Compilation");
  EXPECT_EQ(ExportSheetColumnCaption(53), "Cover Art");
  EXPECT_EQ(ExportSheetColumnCaption(57), "VBR");
  EXPECT_EQ(ExportSheetColumnCaption(65), "Date Created");
  EXPECT_EQ(ExportSheetColumnCaption(66), "Date Modified");
  TExportRow row;
  row.FileTagData = d;
  EXPECT_EQ(ExportSheetColumnText(57, row), "yes");
  EXPECT_EQ(ExportSheetColumnText(65, row), ""); // no birth time kept
  // A non-zero write time is enough to fill the "Date Modified" column.
  row.FileLastWriteTime = 1700000000000;
  EXPECT_FALSE(ExportSheetColumnText(66, row).isEmpty());
}

TEST(ExportWindowModel, SettingsRoundTripWithDefaults)
{
  TTempDir dir;
  // Test mode and QSettings::setPath send the native user settings into the temporary folder.
  // ProgramSettings is closed first so that its next use opens there.
  QStandardPaths::setTestModeEnabled(true);
  ProgramSettings.Close();
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.Path());

  TExportImportSettings s;
  s.Load(ProgramSettings);
  EXPECT_EQ(s.ExportFormat, 0);
  EXPECT_TRUE(s.CloseWhenDone);
  EXPECT_FALSE(s.ExportSetToFavoritFolder);
  // By default no export item is chosen.
  EXPECT_EQ(std::count(s.ExportItem.begin(), s.ExportItem.end(), true), 0);

  s.PageControlActivePageIndex = 1;
  s.ExportSetToFavoritFolder = true;
  s.ExportFavoritFolder = "/home/u/Exports";
  s.ImportToAll = 1;
  s.ExportFormat = efXml;
  s.CloseWhenDone = false;
  s.ExportItem[0] = s.ExportItem[63] = true;
  s.Save(ProgramSettings);
  ProgramSettings.Close();
  // Each item is stored under its own key, ExportItem followed by its index. Each default passed
  // to ReadBool is the opposite of the expected value, so a missing key fails the check.
  EXPECT_TRUE(ProgramSettings.ReadBool("FormExportImport", "ExportItem63", false));
  EXPECT_FALSE(ProgramSettings.ReadBool("FormExportImport", "ExportItem1", true));

  TExportImportSettings back;
  back.Load(ProgramSettings);
  EXPECT_EQ(back.PageControlActivePageIndex, 1);
  EXPECT_TRUE(back.ExportSetToFavoritFolder);
  EXPECT_EQ(back.ExportFavoritFolder, "/home/u/Exports");
  EXPECT_EQ(back.ImportToAll, 1);
  EXPECT_EQ(back.ExportFormat, efXml);
  EXPECT_FALSE(back.CloseWhenDone);
  EXPECT_EQ(back.ExportItem, s.ExportItem);
  ProgramSettings.Close();
}

TEST(ExportWindowModel, FileNamesAndFavouriteFolder)
{
  TTempDir dir;
  const QString fav = dir.File("fav");
  QDir().mkpath(fav);
  bool applies = true;
  // With the favourite switched off, the file goes in the given folder and is named after its last
  // part plus ".csv".
  EXPECT_EQ(DefaultExportFileName("/music/Album", false, fav, &applies), "/music/Album/Album.csv");
  EXPECT_FALSE(applies);
  EXPECT_EQ(DefaultExportFileName("/music/Album/", false, {}), "/music/Album/Album.csv");
  // The root folder has no last part, so the base name is empty.
  EXPECT_EQ(DefaultExportFileName("/", false, {}), "/.csv");
  EXPECT_EQ(DefaultExportFileName("/music/Album", true, fav, &applies), fav + "/Album.csv");
  EXPECT_TRUE(applies);
  // A favourite that has gone from disk is not used, but stays set.
  EXPECT_EQ(DefaultExportFileName("/music/Album", true, dir.File("gone"), &applies), "/music/Album/Album.csv");
  EXPECT_FALSE(applies);

  const struct {
    const char* Name;
    int Format;
    const char* Want;
  } ext[] = {{"/m/a.csv", efXls, "/m/a.xls"},         {"/m/a.csv", efXlsx, "/m/a.xlsx"},
             {"/m/a", efHtml, "/m/a.html"},           {"/m.d/a", efXml, "/m.d/a.xml"},
             {"/m/a.b.csv", efTabText, "/m/a.b.txt"}, {"/m/a.xml", efHtmlBlackAndWhite, "/m/a.html"}};
  // Only the last suffix is replaced, so "a.b.csv" becomes "a.b.txt". A dot in a folder name, as
  // in "/m.d/a", is not taken for a suffix.
  for (const auto& c : ext)
    EXPECT_EQ(ChangeFileExtension(c.Name, ExportFormatInfo(c.Format)->Extension), c.Want) << c.Name;
  // Index 7 is past the table of formats, so no entry is returned.
  EXPECT_EQ(ExportFormatInfo(7), nullptr);
  EXPECT_FALSE(ExportFormatInfo(efXls)->UsesItems);
  EXPECT_TRUE(ExportFormatInfo(efTabText)->UsesItems);

  TExportFavoriteFolder f;
  // Toggle takes the folder of the file name it is given, and only if that folder exists.
  f.Toggle(dir.File("missing/x.csv")); // a folder that does not exist is not taken
  EXPECT_FALSE(f.Set);
  EXPECT_FALSE(f.Shown);
  f.Toggle(fav + "/x.csv");
  EXPECT_TRUE(f.Set);
  EXPECT_TRUE(f.Shown);
  EXPECT_EQ(f.Folder, fav);
  // NameChanged only updates Shown, which says whether the typed name lies in the favourite
  // folder.
  f.NameChanged("/elsewhere/x.csv");
  EXPECT_FALSE(f.Shown);
  EXPECT_TRUE(f.Set); // typing does not change the favourite
  f.NameChanged(fav + "/y.xml");
  EXPECT_TRUE(f.Shown);
  f.Toggle(fav + "/y.xml");
  EXPECT_FALSE(f.Set);
  EXPECT_TRUE(f.Folder.isEmpty());
  f.NameChosen(fav + "/z.csv");
  EXPECT_FALSE(f.Shown);
}

TEST(ExportFile, WrittenWholeOrNotAtAll)
{
  TTempDir dir;
  const QString path = dir.File("out.csv");
  QString error;
  ASSERT_TRUE(SaveExportFile(path, "first", &error)) << error.toStdString();
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_TRUE(SaveExportFile(path, "second"));
  EXPECT_EQ(ReadFileBytes(path), "second");
  // The mask 0x7077 keeps the owner, group and other bits. The replaced file must keep the
  // owner-only mode set before it.
  EXPECT_EQ(QFile::permissions(path) & 0x7077, QFile::ReadOwner | QFile::WriteOwner); // owner, group, others

  // Through a link: the link stays a link.
  const QString link = dir.File("link.csv");
  ASSERT_TRUE(QFile::link(path, link));
  ASSERT_TRUE(SaveExportFile(link, "third"));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(ReadFileBytes(path), "third");

  // A folder that cannot be written: an error, the old file as it was, no leftovers.
  if (geteuid() != 0) {
    QFile::setPermissions(dir.Path(), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(SaveExportFile(path, "fourth", &error));
    EXPECT_TRUE(error.contains(path));
    EXPECT_FALSE(SaveExportFile(dir.File("new.csv"), "x"));
    // The owner's write bit is restored so the folder is writable again.
    QFile::setPermissions(dir.Path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  } else {
    // root writes anywhere; a missing folder stands in for a closed one.
    EXPECT_FALSE(SaveExportFile(dir.File("no/such/folder/x.csv"), "fourth", &error));
    EXPECT_TRUE(error.contains("no/such/folder"));
  }
  EXPECT_EQ(ReadFileBytes(path), "third");
  // Exactly two entries means the failed saves left no temporary file behind.
  EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2); // out.csv, link.csv
  // A path that names a folder is refused as an export file.
  EXPECT_FALSE(SaveExportFile(dir.Path(), "x", &error)); // a folder is no export file
}
