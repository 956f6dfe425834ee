// The mask language: every code's value, the safety of values inside paths,
// case and space choices, the length cut and the failure text.

#include "core/rename/mask_language.h"
#include "tests/common/test_util.h"
#include "taglib/record/write_options.h"

#include <gtest/gtest.h>

namespace {

// A fully tagged file row with every field the codes read. FileName is the text after the last '/'
// of the path.
TTreeData Row(const QString& Path = QStringLiteral("/music/in/x.mp3"))
{
  TTreeData d;
  d.IsFile = true;
  d.FullFileName = Path;
  d.FileName = Path.mid(Path.lastIndexOf(u'/') + 1);
  TFileTagData& t = d.FileTagData;
  t.TagExists = true;
  t.Artist = QStringLiteral("Artist");
  t.Title = QStringLiteral("Title");
  t.Album = QStringLiteral("Album");
  t.Year = QStringLiteral("1999");
  t.Genre = QStringLiteral("Rock");
  t.TrackNr = QStringLiteral("7/12");
  t.Comment = QStringLiteral("first line\r\nsecond");
  t.BPM = QStringLiteral("120");
  t.DiscNr = QStringLiteral("01/2");
  t.AlbumArtist = QStringLiteral("AA");
  t.Conductor = QStringLiteral("Cond");
  t.Composer = QStringLiteral("Comp");
  t.ReleaseTime = QStringLiteral("2001-02-03");
  t.Mood = QStringLiteral("Happy");
  t.LabelTitle = QStringLiteral("Label");
  t.RemixedBy = QStringLiteral("Remixer");
  t.InitialKey = QStringLiteral("Am");
  t.ShowTitle = QStringLiteral("Show");
  t.EpisodeID = QStringLiteral("E1");
  t.SeasonNumber = QStringLiteral("3");
  t.EpisodeNumber = QStringLiteral("4");
  TFileProperties& p = t.FileProperties;
  p.Bitrate = 192;
  p.IsVBR = true;
  p.Duration = 245;
  p.Samplerate = 44100;
  p.BitDepth = 16;
  p.Encoder = QStringLiteral("LAME");
  return d;
}

// Unless the caller supplies a generator, random numbers are fixed at 5, so "%rnd" gives "05". Nr
// is the file's number, which "%8" shows.
QString Format(const QString& Mask, const TTreeData& Data = Row(), TFileNameFormatterOptions O = {}, int Nr = 1)
{
  if (!O.Random)
    O.Random = [](int) { return 5; };
  return GetNewFilenameForNode(Data, Nr, Mask, O);
}

// Expected holds only the part after the folder that Format prepends.
struct TCase {
  const char* Mask;
  const char* Expected; // under /music/in/
};

// Derived values: "%t" turns 245 seconds into "04-05", "%khz" turns 44100 into "44.1", and "%0"
// gives "VBR192" for a VBR file of bitrate 192. The track "7/12" gives "07" and the disc "01/2"
// gives "01". Unknown codes such as "%T" stay as typed, and both "\" and "/" in the mask make
// folders.
TEST(MaskLanguage, EveryFileCodeGivesItsValue)
{
  lytest::TOptionsGuard guard;
  const TCase cases[] = {
      {"%1", "Artist.mp3"},        {"%2", "Title.mp3"},         {"%3", "Album.mp3"},
      {"%4", "1999.mp3"},          {"%5", "Rock.mp3"},          {"%6", "07.mp3"},
      {"%7", "x.mp3"},             {"%8", "01.mp3"},            {"%9", "first line.mp3"},
      {"%0", "VBR192.mp3"},        {"%t", "04-05.mp3"},         {"%b", "120.mp3"},
      {"%#", "01.mp3"},            {"%aa", "AA.mp3"},           {"%co", "Cond.mp3"},
      {"%cp", "Comp.mp3"},         {"%rt", "2001-02-03.mp3"},   {"%md", "Happy.mp3"},
      {"%lb", "Label.mp3"},        {"%rb", "Remixer.mp3"},      {"%rnd", "05.mp3"},
      {"%key", "Am.mp3"},          {"%swt", "Show.mp3"},        {"%eid", "E1.mp3"},
      {"%snr", "3.mp3"},           {"%enr", "4.mp3"},           {"%ext", "MP3.mp3"},
      {"%khz", "44.1.mp3"},        {"%dbit", "16.mp3"},         {"%enc", "LAME.mp3"},
      {"%6 - %1 (%T)", "07 - Artist (%T).mp3"},
      {"%1 \\ %3", "Artist/Album.mp3"},
      {"%1/%3/%6 %2", "Artist/Album/07 Title.mp3"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Format(QString::fromUtf8(c.Mask)), QStringLiteral("/music/in/") + QString::fromUtf8(c.Expected))
        << c.Mask;
}

// Track and disc numbers get two digits whether or not they have a "/total" part. Text such as "A"
// stays as it is, and longer numbers are not cut. With RemoveZero the disc loses its leading zero,
// and a disc of "0" then adds nothing.
TEST(MaskLanguage, NumberRules)
{
  lytest::TOptionsGuard guard;
  struct {
    const char* Track;
    const char* Disc;
    bool RemoveZero;
    const char* Expected;
  } cases[] = {
      {"10", "1/2", false, "10 01"}, {"A", "0", false, "A 00"},   {"007", "12/12", false, "007 12"},
      {"3/12", "01", true, "03 1"},  {"3", "0", true, "03"},
  };
  for (const auto& c : cases) {
    TTreeData d = Row();
    d.FileTagData.TrackNr = QString::fromUtf8(c.Track);
    d.FileTagData.DiscNr = QString::fromUtf8(c.Disc);
    TFileNameFormatterOptions o;
    o.AlwaysRemoveLeadingZeroFromDiscValue = c.RemoveZero;
    EXPECT_EQ(Format("%6 %#", d, o), QStringLiteral("/music/in/%1.mp3").arg(QString::fromUtf8(c.Expected)))
        << c.Track << " " << c.Disc;
  }
  // The file number gets two digits: 9 gives "09" and 10 gives "10".
  EXPECT_EQ(Format("%8", Row(), {}, 9), "/music/in/09.mp3");
  EXPECT_EQ(Format("%8", Row(), {}, 10), "/music/in/10.mp3");
  TTreeData hour = Row();
  hour.FileTagData.FileProperties.Duration = 3725;
  hour.FileTagData.FileProperties.Samplerate = 48000;
  hour.FileTagData.FileProperties.IsVBR = false;
  // 3725 seconds gives "01-02-05" (1 hour, 2 minutes, 5 seconds), 48000 gives "48", and without
  // VBR "%0" is just the bitrate.
  EXPECT_EQ(Format("%t %khz %0", hour), "/music/in/01-02-05 48 192.mp3");
}

// The generator is asked once per file, and every "%rnd" in the mask shows that one value. Its
// maximum and the digit width follow the selection size: 99 files give a maximum of 98 and two
// digits, while 100 files give 998 and three digits, as in "007".
TEST(MaskLanguage, RandomNumberIsOnePerFileAndWidthFollowsTheSelection)
{
  lytest::TOptionsGuard guard;
  TFileNameFormatterOptions o;
  int calls = 0;
  int max = 0;
  o.Random = [&](int Max) { ++calls; max = Max; return 7; };
  o.SelectedFilesCount = 99;
  EXPECT_EQ(Format("%rnd-%rnd", Row(), o), "/music/in/07-07.mp3");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(max, 98);
  o.SelectedFilesCount = 100;
  EXPECT_EQ(Format("%rnd", Row(), o), "/music/in/007.mp3");
  EXPECT_EQ(max, 998);
  // The real generator stays in range.
  TFileNameFormatterOptions real;
  for (int i = 0; i < 50; ++i) {
    const QString name = GetNewFilenameForNode(Row(), 1, "%rnd", real);
    // "/music/in/" is 10 characters long, so the two digits follow it.
    const int v = name.mid(10, 2).toInt();
    EXPECT_TRUE(v >= 1 && v <= 98) << name.toStdString();
  }
}

// Values never make folders, "." or "..", or absolute paths; the mask's own
// separators and ".." keep their meaning.
TEST(MaskLanguage, HostileValuesStayInsideTheirName)
{
  // A "/" inside a value is dropped, a "\" becomes "_", and dots stay. A folder level made by a
  // value that trims to "." or ".." fails the whole name, but ".." as the file's own name gives
  // "...mp3". The mask's own "../" still climbs one level, and an empty value adds no folder
  // level.
  lytest::TOptionsGuard guard;
  const struct {
    const char* Artist;
    const char* Mask;
    const char* Expected;
  } cases[] = {
      {"AC/DC", "%1", "/music/in/ACDC.mp3"},
      {"AC\\DC", "%1", "/music/in/AC_DC.mp3"},
      {"../../x", "%1", "/music/in/....x.mp3"},
      // A folder named "." or ".." by a tag: the file gets no new name.
      {"..", "%1/%2", nullptr},
      {".", "%1/%2", nullptr},
      {" .. ", "%1/%2", nullptr},
      {"..", "%2/%1", "/music/in/Title/...mp3"}, // the file's own name is never one of them
      {"/etc", "%1/%2", "/music/in/etc/Title.mp3"},
      {"%2", "%1 - %2", "/music/in/%2 - Title.mp3"},
      {"..", "../%2", "/music/Title.mp3"},
      {"..", "/tmp/%1/%2", nullptr},
      {"", "%1/%2", "/music/in/Title.mp3"}, // an empty value adds no level
      {"a:b*c?d|e<f>g\"h", "%1", "/music/in/abcdefgh.mp3"},
  };
  for (const auto& c : cases) {
    TTreeData d = Row();
    d.FileTagData.Artist = QString::fromUtf8(c.Artist);
    EXPECT_EQ(Format(QString::fromUtf8(c.Mask), d), c.Expected ? QString::fromUtf8(c.Expected) : RenameFailureText())
        << c.Artist << " / " << c.Mask;
  }
  // A file name holding a backslash cannot make a folder through "%7".
  EXPECT_EQ(Format("%7", Row("/music/in/a\\b.mp3")), "/music/in/a_b.mp3");
}

TEST(MaskLanguage, FailureTextAndTagTest)
{
  lytest::TOptionsGuard guard;
  TTreeData empty = Row();
  empty.FileTagData.Artist.clear();
  empty.FileTagData.Title.clear();
  // An empty artist alone fails. With two empty values only the mask's "-" remains, its spaces
  // trimmed.
  EXPECT_EQ(Format("%1", empty), RenameFailureText());
  EXPECT_EQ(Format("%1 - %2", empty), "/music/in/-.mp3");
  EXPECT_EQ(Format("   "), RenameFailureText());
  // A mask that ends in a separator leaves the file without a name, so it fails.
  EXPECT_EQ(Format("%1/"), RenameFailureText()); // no name for the file

  TTreeData untagged = Row();
  untagged.FileTagData.TagExists = false;
  // Without the main tag, an ID3v1 tag supplies values for mp3 and wv files but not for flac.
  EXPECT_EQ(Format("%1", untagged), RenameFailureText());
  untagged.Id3v1Tag.TagExist = true;
  EXPECT_EQ(Format("%1", untagged), "/music/in/Artist.mp3");
  TTreeData flac = Row("/music/in/x.flac");
  flac.FileTagData.TagExists = false;
  flac.Id3v1Tag.TagExist = true;
  EXPECT_EQ(Format("%1", flac), RenameFailureText());
  TTreeData wv = Row("/music/in/x.wv");
  wv.FileTagData.TagExists = false;
  wv.Id3v1Tag.TagExist = true;
  EXPECT_EQ(Format("%1", wv), "/music/in/Artist.wv");
}

TEST(MaskLanguage, CaseSpacesReplaceListAndExtension)
{
  lytest::TOptionsGuard guard;
  TTreeData d = Row("/Music/In/Song.MP3");
  d.FileTagData.Artist = QStringLiteral("the artist");
  d.FileTagData.Title = QStringLiteral("a song");
  const struct {
    int Case;
    bool Spaces;
    const char* Expected;
  } cases[] = {
      {-1, false, "/Music/In/Sub/the artist - a song.mp3"},
      {0, false, "/Music/In/sub/the artist - a song.mp3"},
      {1, false, "/Music/In/SUB/THE ARTIST - A SONG.MP3"},
      {2, false, "/Music/In/Sub/The Artist - A Song.mp3"},
      {3, false, "/Music/In/Sub/the artist - a song.mp3"},
      {-1, true, "/Music/In/Sub/the_artist_-_a_song.mp3"},
  };
  for (const auto& c : cases) {
    TFileNameFormatterOptions o;
    o.CaseIndex = c.Case;
    o.ReplaceSpaces = c.Spaces;
    // The case choice also changes the mask's "Sub". Case 1 upper-cases the extension too, while
    // every other choice gives ".mp3" for the source ".MP3".
    EXPECT_EQ(Format("Sub\\%1 - %2", d, o), QString::fromUtf8(c.Expected)) << c.Case;
  }
  // The replace list of the write options handed in.
  TFileNameFormatterOptions replacing;
  // Replacements act on the produced text. A second call without them shows the plain title.
  replacing.WriteOptions.ReplStrBefore = QStringList{QStringLiteral("song")};
  replacing.WriteOptions.ReplStrAfter = QStringList{QStringLiteral("tune")};
  EXPECT_EQ(Format("%2", d, replacing), "/Music/In/a tune.mp3");
  EXPECT_EQ(Format("%2", d), "/Music/In/a song.mp3");
}

TEST(MaskLanguage, LongNamesAreCutOnCharacterBoundariesKeepingTheExtension)
{
  lytest::TOptionsGuard guard;
  TTreeData d = Row();
  // 200 characters of 2 bytes each make 400 bytes, beyond the 255-byte limit.
  d.FileTagData.Title = QString(200, QChar(0x00E9)); // 2 bytes each in UTF-8
  const QString path = Format("%2", d);
  const QString name = path.mid(path.lastIndexOf(u'/') + 1);
  EXPECT_LE(name.toUtf8().size(), 255);
  EXPECT_TRUE(name.endsWith(".mp3"));
  // 125 characters make 250 bytes, plus 4 for ".mp3" gives 254. One more character would reach
  // 256.
  EXPECT_EQ(name, QString(125, QChar(0x00E9)) + ".mp3");
  // A character outside the basic plane is never split.
  d.FileTagData.Title = QString::fromUcs4(U"\U0001F3B5").repeated(70); // 4 bytes each
  const QString emoji = Format("%2", d);
  const QString n2 = emoji.mid(emoji.lastIndexOf(u'/') + 1);
  EXPECT_LE(n2.toUtf8().size(), 255);
  // 62 characters of 4 bytes make 248 bytes, plus the extension gives 252. A 63rd character would
  // pass 255 bytes.
  EXPECT_EQ(n2, QString::fromUcs4(U"\U0001F3B5").repeated(62) + ".mp3");
  // Folder names are cut too.
  d.FileTagData.Artist = QString(300, u'a');
  const QString deep = Format("%1/x", d);
  // A 300-character folder level is cut to 255 characters, which here is also 255 bytes.
  EXPECT_EQ(deep, "/music/in/" + QString(255, u'a') + "/x.mp3");
}

TEST(MaskLanguage, PreviewLineAndTable)
{
  // Known codes are shown by their names in angle brackets, and unknown ones such as "%T" stay as
  // typed.
  EXPECT_EQ(MaskPreviewLine("%6 %1 - %2 %T", ".mp3"), "<Track #> <Artist> - <Title> %T.mp3");
  // The table holds 31 entries.
  EXPECT_EQ(MaskVariables().size(), 31);
  // No file code begins another one.
  for (const TMaskVariable& a : MaskVariables())
    for (const TMaskVariable& b : MaskVariables())
      if (&a != &b && a.F == TMaskUse::Yes && b.F == TMaskUse::Yes) {
        // No code that is usable in file names may begin with another such code, so a match never
        // depends on the order in which codes are tried.
        EXPECT_FALSE(QByteArray(b.Code).startsWith(a.Code)) << a.Code << " " << b.Code;
      }
}

// A mask already in the list moves to the front instead of being added twice.
TEST(MaskLanguage, SavedMasksKeepOneOfEachNewestFirst)
{
  QStringList list{"%1 - %2", "%2"};
  AddSavedMask(list, "%6 %2");
  EXPECT_EQ(list, QStringList({"%6 %2", "%1 - %2", "%2"}));
  AddSavedMask(list, "%1 - %2");
  EXPECT_EQ(list, QStringList({"%1 - %2", "%6 %2", "%2"}));
  AddSavedMask(list, "%1 - %2"); // already first
  EXPECT_EQ(list, QStringList({"%1 - %2", "%6 %2", "%2"}));
  QStringList cased{"%1 - Live"};
  // Masks that differ only in case count as one, and the newest spelling is the one kept.
  AddSavedMask(cased, "%1 - LIVE");
  EXPECT_EQ(cased, QStringList({"%1 - LIVE"}));
}

} // namespace
