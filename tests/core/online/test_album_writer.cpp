/*
 * Checks the helpers that put a web or CDDB album into tags and into files beside the music.
 * TrackNumberText formats numbers. ExpandCoverArtMask and ExpandCoverArtMaskPath fill a name
 * template with values stripped of anything that could name another folder. SplitCompilationLine
 * and ApplyCddbAlbumToTag fill tags from record lines. SaveFileBesideMusic writes bytes only into
 * an existing folder and asks before replacing a file. Each test that touches the disk works in
 * its own temporary folder.
 */
#include "core/online/album_writer.h"
#include "core/covers/cover_files.h"

#include "tests/common/test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace lytest;

TEST(AlbumWriter, TrackNumbers)
{
  QStringList texts;
  // The third flag drops the zero padding and the fourth appends "/total". Padding is to two
  // digits even for a one-digit total, so 5 of 8 gives "05/08".
  for (int n = 1; n <= 12; ++n)
    texts << TrackNumberText(n, 12, false, true);
  EXPECT_EQ(texts.first(), QStringLiteral("01/12"));
  EXPECT_EQ(texts[10], QStringLiteral("11/12"));
  EXPECT_EQ(texts.last(), QStringLiteral("12/12"));
  EXPECT_EQ(TrackNumberText(5, 8, false, true), QStringLiteral("05/08"));
  EXPECT_EQ(TrackNumberText(1, 12, true, true), QStringLiteral("1/12"));
  EXPECT_EQ(TrackNumberText(3, 12, false, false), QStringLiteral("03"));
  EXPECT_EQ(TrackNumberText(3, 12, true, false), QStringLiteral("3"));
}

TEST(AlbumWriter, NameMasksStayInsideTheFolder)
{
  TOptionsGuard guard;
  struct TCase {
    const char* Mask;
    const char* Artist;
    const char* Album;
    const char* Year;
    const char* Expected;
  } cases[] = {
      {"%1 - %2", "AC/DC", "Live: 1992", "", "ACDC - Live 1992"},
      {"folder", "A", "B", "", "folder"},
      {"%f %3", "A", "B", " 1999 ", "Music 1999"},
      {"%2", "x", "..", "", ""},
      {"%2", "x", ".", "", ""},
      {"%2", "x", "../../etc/passwd", "", "....etcpasswd"},
      {"%1", "", "", "", ""},
  };
  // %1 is the artist, %2 the album, %3 the year (trimmed), and %f the music file's folder name
  // ("Music" here). Slashes and colons are dropped from values. A value of "." or ".." gives an
  // empty name, and "../.." keeps its dots but loses its slashes.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Mask + std::string(" ") + c.Album);
    EXPECT_EQ(ExpandCoverArtMask(QString::fromUtf8(c.Mask), QString::fromUtf8(c.Artist), QString::fromUtf8(c.Album),
                                 QString::fromUtf8(c.Year), QStringLiteral("/home/u/Music/song.mp3"), {}),
              QString::fromUtf8(c.Expected));
  }
}

// The user's template may put the files into a sub-folder that is there;
// what comes from the web never makes one, nor leads out.
TEST(AlbumWriter, TheTemplateMayNameAnExistingSubFolderAValueNever)
{
  TOptionsGuard guard;
  // A backslash in the template marks a sub-folder and becomes "/", while a backslash inside a
  // value is dropped. Any case that would step up, name an empty folder, end in a separator or
  // start with ".." expands to an empty path.
  struct TCase {
    const char* Mask;
    const char* Artist;
    const char* Album;
    const char* Expected; // the path below the music's folder; empty: nothing is written
  } cases[] = {
      {"Scans\\%1 - %2", "AC/DC", "Live: 1992", "Scans/ACDC - Live 1992"},
      {"%f\\folder", "A", "B", "Music/folder"},
      {"%1 - %2", "AC\\DC", "..\\..\\etc", "ACDC - ....etc"},   // a value's backslash separates nothing
      {"%2\\cover", "A", "..", ""},                             // no value-made step up
      {"%1\\cover", "", "B", ""},                               // nor an empty folder name
      {"Scans\\", "A", "B", ""},
      {"..\\cover", "A", "B", ""},                              // the template names sub-folders only
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Mask + std::string(" ") + c.Album);
    EXPECT_EQ(ExpandCoverArtMaskPath(QString::fromUtf8(c.Mask), QString::fromUtf8(c.Artist),
                                     QString::fromUtf8(c.Album), QString(), QStringLiteral("/home/u/Music/song.mp3"),
                                     {}),
              QString::fromUtf8(c.Expected));
  }

  TTempDir dir;
  const auto yes = [](const QString&) { return true; };
  ASSERT_TRUE(QDir(dir.Path()).mkdir(QStringLiteral("Scans")));
  // A relative name into an existing sub-folder is written. A missing sub-folder is not created. A
  // linked sub-folder is refused even when it points back inside (Scans2 to Scans), so "p" stays.
  EXPECT_TRUE(SaveFileBesideMusic(dir.Path(), QStringLiteral("Scans/front.jpg"), "p", yes));
  EXPECT_EQ(ReadFileBytes(dir.File("Scans/front.jpg")), QByteArray("p"));
  // A sub-folder that is not there is not made.
  EXPECT_FALSE(SaveFileBesideMusic(dir.Path(), QStringLiteral("Missing/front.jpg"), "p", yes));
  EXPECT_FALSE(QFileInfo::exists(dir.File("Missing")));
  // Nor is a link followed, wherever it leads.
  TTempDir elsewhere;
  ASSERT_TRUE(QFile::link(elsewhere.Path(), dir.File("Linked")));
  EXPECT_FALSE(SaveFileBesideMusic(dir.Path(), QStringLiteral("Linked/front.jpg"), "p", yes));
  ASSERT_TRUE(QFile::link(dir.File("Scans"), dir.File("Scans2")));
  EXPECT_FALSE(SaveFileBesideMusic(dir.Path(), QStringLiteral("Scans2/front.jpg"), "q", yes));
  EXPECT_EQ(FolderEntries(elsewhere.Path()), QStringList());
  EXPECT_EQ(ReadFileBytes(dir.File("Scans/front.jpg")), QByteArray("p"));
  // A name with "..", a leading "./", a doubled slash or a leading slash is refused as a whole
  // rather than cleaned.
  for (const char* name : {"Scans/../../out.jpg", "./front.jpg", "Scans//front.jpg", "/front.jpg"})
    EXPECT_FALSE(SaveFileBesideMusic(dir.Path(), QString::fromLatin1(name), "p", yes)) << name;
  EXPECT_FALSE(QFileInfo::exists(dir.File("../out.jpg")));
}

TEST(AlbumWriter, CompilationLines)
{
  // The line splits at " / " or " - ", or at a bare "/" when neither is present. A spaced hyphen
  // wins over a slash inside the artist. Without any separator the call returns false and both
  // outputs stay empty.
  struct TCase {
    const char* Line;
    bool Split;
    const char* Artist;
    const char* Title;
  } cases[] = {
      {"Artist A / Song", true, "Artist A", "Song"},
      {"Artist B - Song", true, "Artist B", "Song"},
      {"AC/DC - Thunderstruck", true, "AC/DC", "Thunderstruck"}, // " - " before a bare "/"
      {"Jay-Z / 99 Problems", true, "Jay-Z", "99 Problems"},
      {"A/B", true, "A", "B"},
      {"Song", false, "", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    QString artist;
    QString title;
    EXPECT_EQ(SplitCompilationLine(QString::fromUtf8(c.Line), artist, title), c.Split);
    EXPECT_EQ(artist, QString::fromUtf8(c.Artist));
    EXPECT_EQ(title, QString::fromUtf8(c.Title));
  }
}

TEST(AlbumWriter, CddbChoicesOnARecord)
{
  TCddbWriteChoices c;
  c.ArtistText = QStringLiteral("The Band");
  c.AlbumText = QStringLiteral("Live");
  c.YearText = QStringLiteral(" 1977 ");
  c.GenreText = QStringLiteral("Rock");
  TFileTagData d;
  d.Comment = QStringLiteral("kept");
  // Index 0 of 3 gives "01/03" and the year is trimmed. With the default choices the artist also
  // goes to AlbumArtist, and the comment is untouched.
  ApplyCddbAlbumToTag(d, QStringLiteral("Intro"), 0, 3, c);
  EXPECT_EQ(d.Title, QStringLiteral("Intro"));
  EXPECT_EQ(d.Artist, QStringLiteral("The Band"));
  EXPECT_EQ(d.AlbumArtist, QStringLiteral("The Band"));
  EXPECT_EQ(d.Album, QStringLiteral("Live"));
  EXPECT_EQ(d.Year, QStringLiteral("1977"));
  EXPECT_EQ(d.TrackNr, QStringLiteral("01/03"));
  EXPECT_EQ(d.Comment, QStringLiteral("kept"));
  EXPECT_FALSE(d.PartOfACompilation);

  c.Compilation = true;
  TFileTagData s;
  s.Artist = QStringLiteral("Old");
  s.Title = QStringLiteral("Old title");
  // With Compilation on, a line without a separator leaves Artist and Title as they were; "Someone
  // / Song" fills both.
  ApplyCddbAlbumToTag(s, QStringLiteral("Song only"), 1, 3, c);
  EXPECT_TRUE(s.PartOfACompilation);
  EXPECT_EQ(s.Artist, QStringLiteral("Old")); // no separator: both fields stay
  EXPECT_EQ(s.Title, QStringLiteral("Old title"));
  ApplyCddbAlbumToTag(s, QStringLiteral("Someone / Song"), 1, 3, c);
  EXPECT_EQ(s.Artist, QStringLiteral("Someone"));
  EXPECT_EQ(s.Title, QStringLiteral("Song"));

  TCddbWriteChoices none;
  // With every choice off, nothing is written: the title stays "T" and the track number stays
  // empty.
  none.SongTitles = none.TrackNumbers = none.Artist = none.Album = none.Year = none.Genre = false;
  none.CopyArtistToAlbumArtist = false;
  TFileTagData u;
  u.Title = QStringLiteral("T");
  ApplyCddbAlbumToTag(u, QStringLiteral("New"), 0, 1, none);
  EXPECT_EQ(u.Title, QStringLiteral("T"));
  EXPECT_TRUE(u.TrackNr.isEmpty());
}

TEST(AlbumWriter, FilesBesideTheMusic)
{
  TTempDir dir;
  int asked = 0;
  const auto no = [&](const QString&) {
    ++asked;
    return false;
  };
  const auto yes = [&](const QString&) {
    ++asked;
    return true;
  };
  // The callback is asked only when the file already exists. The first save asks nothing, "no"
  // keeps "first", "yes" writes "third", and two questions are counted.
  EXPECT_TRUE(SaveFileBesideMusic(dir.Path(), QStringLiteral("folder.jpg"), "first", no));
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(SaveFileBesideMusic(dir.Path(), QStringLiteral("folder.jpg"), "second", no));
  EXPECT_EQ(ReadFileBytes(dir.File("folder.jpg")), QByteArray("first"));
  EXPECT_TRUE(SaveFileBesideMusic(dir.Path(), QStringLiteral("folder.jpg"), "third", yes));
  EXPECT_EQ(ReadFileBytes(dir.File("folder.jpg")), QByteArray("third"));
  EXPECT_EQ(asked, 2);
  // Never through a link, never outside the folder, never into a missing one.
  WriteFileBytes(dir.File("target.txt"), "precious");
  ASSERT_TRUE(QFile::link(dir.File("target.txt"), dir.File("Review.txt")));
  // A name that is a symbolic link is refused, so the file it points to keeps "precious".
  EXPECT_FALSE(SaveFileBesideMusic(dir.Path(), QStringLiteral("Review.txt"), "x", yes));
  EXPECT_EQ(ReadFileBytes(dir.File("target.txt")), QByteArray("precious"));
  EXPECT_FALSE(SaveFileBesideMusic(dir.Path(), QStringLiteral("../escape.jpg"), "x", yes));
  EXPECT_FALSE(SaveFileBesideMusic(dir.Path(), QStringLiteral(".."), "x", yes));
  EXPECT_FALSE(SaveFileBesideMusic(dir.File("missing"), QStringLiteral("a.jpg"), "x", yes));
  EXPECT_FALSE(QFile::exists(dir.File("../escape.jpg")));
  // A name a web value made start with dots is not hidden.
  EXPECT_TRUE(SaveFileBesideMusic(dir.Path(), QStringLiteral("...Live 1992.txt"), "r", yes));
  EXPECT_EQ(ReadFileBytes(dir.File("Live 1992.txt")), QByteArray("r"));
  // No temporary file is left behind.
  EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 4);
  // Text is written as UTF-8, and every line ends in CR LF, including the last, so "é" becomes two
  // bytes and "\r\n" appears twice.
  EXPECT_EQ(ReviewFileBytes(QStringLiteral("Caf\u00e9\nline 2")), QByteArray("Caf\xc3\xa9\r\nline 2\r\n"));
}
