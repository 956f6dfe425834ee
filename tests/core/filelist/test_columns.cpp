// Column texts, sort keys, the natural order, the wildcard matcher and the
// stored header layout of the file list.

#include "core/filelist/columns.h"
#include "tests/common/test_util.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QIODevice>

namespace {

// Builds a file row (IsFile set) whose full path lies under /music/, so the texts that depend on a
// file's extension or path treat it as a file rather than as a folder row.
TTreeData FileRow(const QString& Name)
{
  TTreeData d;
  d.IsFile = true;
  d.FileName = Name;
  d.FullFileName = QStringLiteral("/music/") + Name;
  return d;
}

// Uses default-constructed options, so every cell text here is the plain one, with no display
// choice applied.
QString Text(const TTreeData& d, int Column, TFileListTextOptions o = {})
{
  return FileListColumnText(d, Column, o);
}

} // namespace

TEST(FileListColumns, StreamPropertyTexts)
{
  // A rate of 0 gives an empty cell, an ordinary rate shows as its number, and the three listed
  // rates show as the DSD names instead of numbers.
  struct TCase {
    qint32 Rate;
    const char* Text;
  } cases[] = {{0, ""}, {44100, "44100"}, {2822400, "DSD64"}, {5644800, "DSD128"}, {11289600, "DSD256"}};
  for (const auto& c : cases) {
    TTreeData d = FileRow(QStringLiteral("a.dsf"));
    d.FileTagData.FileProperties.Samplerate = c.Rate;
    EXPECT_EQ(Text(d, flcHz), QString::fromLatin1(c.Text)) << c.Rate;
  }
  TTreeData d = FileRow(QStringLiteral("a.mp3"));
  d.FileTagData.FileProperties.Bitrate = 192;
  EXPECT_EQ(Text(d, flcBitrate), QStringLiteral("192"));
  // The VBR flag puts "VBR" in front of the same number: 192 becomes "VBR192".
  d.FileTagData.FileProperties.IsVBR = true;
  EXPECT_EQ(Text(d, flcBitrate), QStringLiteral("VBR192"));
  // A default TTreeData is a folder row; its bitrate is shown with a leading "~", as the folder
  // summary test's "~234" also shows.
  TTreeData folder;
  folder.FileName = QStringLiteral("Live");
  folder.FileTagData.FileProperties.Bitrate = 192;
  EXPECT_EQ(Text(folder, flcBitrate), QStringLiteral("~192"));

  // 3725 s is 1 h, 2 min, 5 s, which gives "01:02:05"; below an hour, 59 s shows only minutes and
  // seconds as "00:59".
  d.FileTagData.FileProperties.Duration = 3725;
  EXPECT_EQ(Text(d, flcTime), QStringLiteral("01:02:05"));
  d.FileTagData.FileProperties.Duration = 59;
  EXPECT_EQ(Text(d, flcTime), QStringLiteral("00:59"));
  // Column 46 with a bit depth of 0 gives an empty cell, not "0"; once set to 24 it shows the
  // number.
  EXPECT_EQ(Text(d, 46), QString()); // bit depth 0
  d.FileTagData.FileProperties.BitDepth = 24;
  EXPECT_EQ(Text(d, 46), QStringLiteral("24"));
  EXPECT_EQ(Text(d, 47), QString()); // no picture
  EXPECT_EQ(Text(d, flcFileExt), QStringLiteral(".mp3"));
  EXPECT_EQ(Text(folder, flcFileExt), QString());
  // The sub-folder column shows FileSubFolder as stored, trailing slash included.
  d.FileSubFolder = QStringLiteral("CD1/");
  EXPECT_EQ(Text(d, flcSubfolder), QStringLiteral("CD1/"));
}

TEST(FileListColumns, Id3v1MarkerInTagVersion)
{
  struct TCase {
    const char* Name;
    const char* Version;
    bool V1;
    const char* Expected;
  } cases[] = {
      {"a.mp3", "ID3v2.3", true, "ID3v2.3/ID3v1"},
      {"a.mp3", "", true, "ID3v1"},
      {"a.mp3", "ID3v2.4", false, "ID3v2.4"},
      {"a.ape", "APEv2", true, "APEv2/ID3v1"},
      {"a.flac", "FLAC", true, "FLAC"}, // other formats carry TagExist only as a marker
      {"a.flac", "", true, ""},
  };
  // For mp3 and ape rows a set ID3v1 flag appends "/ID3v1" to the version, or stands alone when
  // the version is empty; for flac the flag changes nothing.
  for (const auto& c : cases) {
    TTreeData d = FileRow(QString::fromLatin1(c.Name));
    d.FileTagData.FileProperties.TagVersion = QString::fromLatin1(c.Version);
    d.Id3v1Tag.TagExist = c.V1;
    EXPECT_EQ(Text(d, flcTagVersion), QString::fromLatin1(c.Expected)) << c.Name << " " << c.Version;
  }
}

TEST(FileListColumns, DisplayChoices)
{
  TTreeData d = FileRow(QStringLiteral("Song.mp3"));
  d.FileTagData.Comment = QStringLiteral("note");
  d.FileTagData.Lyrics = QStringLiteral("words");
  // Hiding the extension turns "Song.mp3" into "Song", while the folder "Live.2010" keeps its
  // dotted part; the comment and lyrics columns as images give a single space.
  TFileListTextOptions o;
  o.HideFilesExtension = true;
  o.CommentColumnAsImage = true;
  o.LyricsColumnAsImage = true;
  EXPECT_EQ(Text(d, 0, o), QStringLiteral("Song"));
  EXPECT_EQ(Text(d, 6, o), QStringLiteral(" "));
  EXPECT_EQ(Text(d, 18, o), QStringLiteral(" "));
  // The filter looks at the texts even when the cells show pictures.
  EXPECT_EQ(FileListFilterValue(d, 6), QStringLiteral("note"));
  EXPECT_EQ(FileListFilterValue(d, 0), QStringLiteral("Song.mp3"));
  TTreeData folder;
  folder.FileName = QStringLiteral("Live.2010");
  EXPECT_EQ(Text(folder, 0, o), QStringLiteral("Live.2010"));
  // With a sample rate of 0 the filter value is "0", while the cell text for the same rate is
  // empty.
  EXPECT_EQ(FileListFilterValue(d, flcHz), QStringLiteral("0"));
}

TEST(FileListColumns, TableShape)
{
  // Captions exist from 0 to 50; 51 gives an empty caption.
  EXPECT_EQ(FileListColumnCaption(0), QStringLiteral("File Name"));
  EXPECT_EQ(FileListColumnCaption(50), QStringLiteral("Tag Version"));
  EXPECT_EQ(FileListColumnCaption(51), QString());
  EXPECT_EQ(FileListColumnInfo(14).Alignment, int(Qt::AlignHCenter));
  EXPECT_TRUE(FileListColumnInfo(14).FixedWidth);
  EXPECT_TRUE(FileListColumnInfo(20).FixedWidth);
  EXPECT_EQ(FileListColumnInfo(7).Alignment, int(Qt::AlignRight));
}

TEST(FileListNaturalOrder, Table)
{
  struct TCase {
    const char* A;
    const char* B;
    int Sign;
  } cases[] = {
      {"track2.mp3", "track10.mp3", -1}, {"Track2", "track2", 0},   {"a", "B", -1},
      {"x9", "x09", 1},                  {"x10", "x9", 1},          {"", "a", -1},
      {"abc", "ab", 1},                  {"1000000000000000000000", "999", 1},
      {"CD1", "CD10", -1},               {"Ä", "ä", 0},
  };
  for (const auto& c : cases) {
    const int r = NaturalCompare(QString::fromUtf8(c.A), QString::fromUtf8(c.B));
    // Only the sign of the result is compared, so any magnitude passes; each pair is also checked
    // the other way round for the opposite sign.
    EXPECT_EQ((r > 0) - (r < 0), c.Sign) << c.A << " vs " << c.B;
    const int back = NaturalCompare(QString::fromUtf8(c.B), QString::fromUtf8(c.A));
    EXPECT_EQ((back > 0) - (back < 0), -c.Sign) << c.B << " vs " << c.A;
  }
}

// Names as people write them sort in the order of the user's language, with
// numbers as numbers and letter case ignored; a text key made ready for a
// sort (its collation key) orders as the texts themselves do.
TEST(FileListNaturalOrder, AccentsSortInTheLocalesOrder)
{
  struct TCase {
    const char* A;
    const char* B;
    int Sign;
  } cases[] = {
      {"\u00c4nne M\u00fcller", "Seven", -1}, {"Seven", "the sixes", -1},   {"the sixes", "Zo\u00eb", -1},
      {"\u00c4nne M\u00fcller", "Zo\u00eb", -1}, {"Adam", "\u00c4nne", -1}, {"Zoe", "Zo\u00eb", -1},
      {"\u00c7a va.flac", "track four.ogg", -1},  {"\u00dcber den Fluss.mp3", "Vorspiel.mp3", -1},
      {"\u00c9mile", "emile", 1},                {"\u00e9mile", "\u00c9MILE", 0},
      {"track 9.mp3", "track 10.mp3", -1},         {"track 10.mp3", "track four.ogg", -1},
      {"CD1", "CD10", -1},                         {"x9", "x09", 1},
  };
  // The same expectations must hold under each of these three default locales.
  for (const char* name : {"en_US", "de_DE", "C"}) {
    lytest::TDefaultLocale locale{QLocale(QString::fromLatin1(name))};
    SCOPED_TRACE(name);
    for (const auto& c : cases) {
      const QString a = QString::fromUtf8(c.A), b = QString::fromUtf8(c.B);
      const int r = NaturalCompare(a, b);
      EXPECT_EQ((r > 0) - (r < 0), c.Sign) << c.A << " vs " << c.B;
      const int back = NaturalCompare(b, a);
      EXPECT_EQ((back > 0) - (back < 0), -c.Sign) << c.B << " vs " << c.A;
      // Keys built once by PrepareSortKey with NaturalCollator must order with the same sign as
      // NaturalCompare on the plain texts.
      const int prepared = CompareSortKeys(PrepareSortKey({false, 0, a}, NaturalCollator()),
                                           PrepareSortKey({false, 0, b}, NaturalCollator()));
      EXPECT_EQ((prepared > 0) - (prepared < 0), c.Sign) << c.A << " vs " << c.B << " as sort keys";
    }
  }
  // The order is the language's: Swedish puts its \u00c4 after Z.
  lytest::TDefaultLocale swedish{QLocale(QStringLiteral("sv_SE"))};
  // Under sv_SE "Änne" sorts after "Zoë", unlike under the three locales above.
  EXPECT_GT(NaturalCompare(QStringLiteral("\u00c4nne"), QStringLiteral("Zo\u00eb")), 0);
}

TEST(FileListWildcard, Table)
{
  struct TCase {
    const char* Text;
    const char* Mask;
    bool Match;
  } cases[] = {
      {"The Beatles", "*beat*", true}, {"BEATNIK", "*beat*", true}, {"Abba", "*beat*", false},
      {"song.mp3", "*.MP3", true},     {"song.mp3", "s?ng.*", true}, {"sng.mp3", "s?ng.*", false},
      {"abc", "a*b*c", true},          {"ab", "a*b*c", false},       {"abc", "abc;xyz", true},
      {"xyz", "abc; xyz", true},       {"", "*", true},              {"", "?", false},
      {"a;b", "a;b", false}, // ";" separates masks
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*c", false},
  };
  // Masks ignore case ("*.MP3" matches "song.mp3"), ";" separates alternatives and the space after
  // it is dropped, and "?" needs exactly one character; the many-star mask must end in false,
  // since the text holds no "c".
  for (const auto& c : cases)
    EXPECT_EQ(MatchesMaskList(QString::fromLatin1(c.Text), QString::fromLatin1(c.Mask)), c.Match)
        << c.Text << " ~ " << c.Mask;
}

TEST(FileListSortKeys, NumberForms)
{
  // A number is padded to seven digits before the point and seven after: "120" becomes
  // "0000120.0000000", spaces around it are dropped, and text that is no number comes back
  // unchanged.
  EXPECT_EQ(NumberFormKey(QStringLiteral("120")), QStringLiteral("0000120.0000000"));
  EXPECT_EQ(NumberFormKey(QStringLiteral(" 98.5 ")), QStringLiteral("0000098.5000000"));
  EXPECT_EQ(NumberFormKey(QStringLiteral("fast")), QStringLiteral("fast"));
  // Only the part before "/" counts and it is padded to three digits: "3/12" becomes "003", while
  // "1234" is longer than three digits and stays as it is.
  EXPECT_EQ(PaddedNumberKey(QStringLiteral("2")), QStringLiteral("002"));
  EXPECT_EQ(PaddedNumberKey(QStringLiteral("10")), QStringLiteral("010"));
  EXPECT_EQ(PaddedNumberKey(QStringLiteral("3/12")), QStringLiteral("003"));
  EXPECT_EQ(PaddedNumberKey(QStringLiteral("1234")), QStringLiteral("1234"));
}

TEST(FileListHeaderLayout, DefaultLayout)
{
  const THeaderLayout l = DefaultHeaderLayout();
  ASSERT_EQ(l.Columns.size(), FileListColumnCount);
  QStringList shown;
  for (int c = 0; c < FileListColumnCount; ++c)
    if (l.Columns[c].Visible)
      shown << FileListColumnCaption(c);
  EXPECT_EQ(shown, (QStringList{"File Name", "Artist", "Album", "Title", "Year", "Genre", "Track #", "Bitrate",
                                "Time", "Cover Art", "Rating"}));
  // These six columns start 150 wide, and column 4 starts 50 wide.
  for (int c : {37, 46, 47, 48, 49, 50})
    EXPECT_EQ(l.Columns[c].Width, 150) << c;
  EXPECT_EQ(l.Columns[4].Width, 50);
  EXPECT_EQ(l.SortColumn, 0);
  EXPECT_FALSE(l.SortDescending);
}

TEST(FileListHeaderLayout, StoredLayouts)
{
  THeaderLayout l = DefaultHeaderLayout();
  // Every field changed here must come back unchanged through ToBase64 and StoredHeaderLayout.
  std::swap(l.Columns[1].Position, l.Columns[2].Position);
  l.Columns[8].Visible = true;
  l.Columns[3].Width = 222;
  l.SortColumn = 7;
  l.SortDescending = true;
  const auto back = StoredHeaderLayout(l.ToBase64());
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->Columns[1].Position, 2);
  EXPECT_EQ(back->Columns[2].Position, 1);
  EXPECT_TRUE(back->Columns[8].Visible);
  EXPECT_EQ(back->Columns[3].Width, 222);
  EXPECT_EQ(back->SortColumn, 7);
  EXPECT_TRUE(back->SortDescending);

  // An older edition's layout with fewer columns is no layout.
  THeaderLayout old = DefaultHeaderLayout();
  old.Columns = old.Columns.mid(0, 44);
  // FromBase64 alone reads the shortened layout; only StoredHeaderLayout refuses it, because it
  // has fewer columns than FileListColumnCount.
  EXPECT_TRUE(THeaderLayout::FromBase64(old.ToBase64()).has_value());
  EXPECT_FALSE(StoredHeaderLayout(old.ToBase64()).has_value());

  // An empty string, text that is no base64, and base64 of arbitrary bytes all give no layout.
  EXPECT_FALSE(StoredHeaderLayout(QString()).has_value());
  EXPECT_FALSE(StoredHeaderLayout(QStringLiteral("not base64 !!")).has_value());
  EXPECT_FALSE(StoredHeaderLayout(QString::fromLatin1(QByteArray("garbage bytes").toBase64())).has_value());
  // A count far larger than the bytes is refused before anything is allocated.
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // Three integers are written by hand, the last a column count of 0x7fffffff with no column bytes
  // after it.
  out << quint32(0x4C59484C) << qint32(1) << qint32(0x7fffffff);
  EXPECT_FALSE(StoredHeaderLayout(QString::fromLatin1(bytes.toBase64())).has_value());
  // Two columns at one place is no layout.
  THeaderLayout twice = DefaultHeaderLayout();
  // Giving column 5 the position of column 6 leaves two columns at one place.
  twice.Columns[5].Position = twice.Columns[6].Position;
  EXPECT_FALSE(StoredHeaderLayout(twice.ToBase64()).has_value());
}
