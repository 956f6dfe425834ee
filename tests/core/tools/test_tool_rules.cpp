// The rules of the batch tools as plain functions: track number formats,
// auto-fill numbering (zeros, totals, restarts per folder, episodes), the
// artist-name forms, trimming, copying and swapping fields, and the two
// directions of the ID3 synchronisation.

#include "core/tools/copy_fields.h"
#include "core/tools/id3_sync.h"
#include "core/tools/text_tools.h"
#include "core/tools/track_numbers.h"

#include <gtest/gtest.h>

namespace {

// A null pointer marks an expected result of std::nullopt, and the loops test for it by comparing
// Out with this pointer. No row's text is null, so an expected empty string such as "" stays a
// real result.
const char* const Unchanged = nullptr;

// Each row runs one text through FormatTrackNumber. A text already in the asked form ("7" under
// To_x) gets no result, and so does one the form cannot hold ("123" under To_0x or To_00x).
TEST(TrackNumbers, FormatTable)
{
  const struct {
    TTrackFormat Format;
    const char* In;
    // Count is the total that To_xx_xx writes behind the slash, padded to two digits: "3" with 8
    // gives "3/08". It also replaces a different total: "3/10" with 12 gives "3/12".
    int Count;
    const char* Out; // Unchanged: the file is not written
  } cases[] = {
      {TTrackFormat::To_x, "07", 12, "7"},          {TTrackFormat::To_x, "007/12", 12, "7/12"},
      {TTrackFormat::To_x, "0", 12, ""},            {TTrackFormat::To_x, "7", 12, Unchanged},
      {TTrackFormat::To_x, "   ", 12, Unchanged},   {TTrackFormat::To_0x, "7", 12, "07"},
      {TTrackFormat::To_0x, "007", 12, "07"},       {TTrackFormat::To_0x, "7/12", 12, "07/12"},
      {TTrackFormat::To_0x, "0/12", 12, "/12"},     {TTrackFormat::To_0x, "07", 12, Unchanged},
      {TTrackFormat::To_0x, "123", 12, Unchanged},  {TTrackFormat::To_00x, "7", 12, "007"},
      {TTrackFormat::To_00x, " 7 ", 12, "007"},     {TTrackFormat::To_00x, "07/12", 12, "007/12"},
      {TTrackFormat::To_00x, "123", 12, Unchanged}, {TTrackFormat::To_00x, "123/200", 12, Unchanged},
      {TTrackFormat::To_xx_xx, "3", 12, "3/12"},    {TTrackFormat::To_xx_xx, "3/10", 12, "3/12"},
      {TTrackFormat::To_xx_xx, "3", 8, "3/08"},     {TTrackFormat::To_xx_xx, "3/12", 12, Unchanged},
      {TTrackFormat::To_xx, "03/12", 12, "03"},     {TTrackFormat::To_xx, "03", 12, Unchanged},
      {TTrackFormat::To_xx, "", 12, Unchanged},
  };
  for (const auto& c : cases) {
    const std::optional<QString> r = FormatTrackNumber(QString::fromUtf8(c.In), c.Format, c.Count);
    // The streamed text shows the result that was produced when a row expected none, so the
    // failing case can be read in the log.
    if (c.Out == Unchanged)
      EXPECT_FALSE(r) << c.In << " -> " << (r ? r->toStdString() : "");
    else {
      // ASSERT ends the test at a missing result, so the next line never dereferences an empty
      // optional.
      ASSERT_TRUE(r) << c.In;
      EXPECT_EQ(*r, QString::fromUtf8(c.Out)) << c.In;
    }
  }
}

// Builds one folder's rows: Selected rows, each with Selected as its first field, and only the
// last one flagged LastInFolder unless LastSelectedIsLast is false. A negative Selected becomes
// Files. Folder(4, 3, false) gives three rows {3, false}, for a folder whose unselected fourth
// file is its last.
std::vector<TAutoFillRow> Folder(int Files, int Selected = -1, bool LastSelectedIsLast = true)
{
  if (Selected < 0)
    Selected = Files;
  std::vector<TAutoFillRow> rows(size_t(Selected), TAutoFillRow{Selected, false});
  if (LastSelectedIsLast && !rows.empty())
    rows.back().LastInFolder = true;
  return rows;
}

// A is taken by value, so the caller's vector is untouched and the extended copy is returned with
// B's rows behind A's.
std::vector<TAutoFillRow> Join(std::vector<TAutoFillRow> A, const std::vector<TAutoFillRow>& B)
{
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// Turns the vector of results into a QStringList, so EXPECT_EQ can compare it with list literals
// and print both sides.
QStringList Q(const std::vector<QString>& V) { return QStringList(V.begin(), V.end()); }

TEST(TrackNumbers, AutoFill)
{
  // o is reset with o = {} between groups, so a flag set for one case cannot carry into the next.
  TAutoFillOptions o;
  o.SelectedFilesCount = 12;
  QStringList twelve;
  // The expected numbers are zero-padded to two digits, "01" to "12", even though twelve files
  // would fit in fewer.
  for (int i = 1; i <= 12; ++i)
    twelve << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
  EXPECT_EQ(Q(AutoFillTrackNumbers(Folder(12), o)), twelve);

  o.UseXxXx = true;
  o.SelectedFilesCount = 5;
  EXPECT_EQ(Q(AutoFillTrackNumbers(Folder(5), o)),
            (QStringList{"01/05", "02/05", "03/05", "04/05", "05/05"}));

  // 150 files in one folder: three digits.
  o = {};
  // With 150 files the width grows to three digits. Index 98 is the 99th row, "099", and index 99
  // is "100".
  o.SelectedFilesCount = 150;
  const QStringList big = Q(AutoFillTrackNumbers(Folder(150), o));
  EXPECT_EQ(big.first(), "001");
  EXPECT_EQ(big[98], "099");
  EXPECT_EQ(big[99], "100");
  EXPECT_EQ(big.last(), "150");

  // Two whole folders restart; an unselected last file carries the count on.
  o = {};
  o.SelectedFilesCount = 7;
  EXPECT_EQ(Q(AutoFillTrackNumbers(Join(Folder(3), Folder(4)), o)),
            (QStringList{"01", "02", "03", "01", "02", "03", "04"}));
  // The first folder's last selected row is not flagged as its last file, so the count runs on
  // into the next folder. Three rows plus four rows give "01" to "07" with no restart.
  EXPECT_EQ(Q(AutoFillTrackNumbers(Join(Folder(4, 3, false), Folder(4)), o)),
            (QStringList{"01", "02", "03", "04", "05", "06", "07"}));

  // Start 5: the first folder from 5, the next from 1.
  o.Start = 5;
  // Start applies only to the first folder: 5, 6, 7. After the LastInFolder row the second folder
  // begins at "01" again.
  EXPECT_EQ(Q(AutoFillTrackNumbers(Join(Folder(3), Folder(2)), o)), (QStringList{"05", "06", "07", "01", "02"}));

  o = {};
  o.DontAddLeadingZeroToTrackNr = true;
  o.UseXxXx = true;
  o.SelectedFilesCount = 5;
  // This flag drops the padding from both the number and the total of the xx/xx form: "1/5", not
  // "01/05".
  EXPECT_EQ(Q(AutoFillTrackNumbers(Folder(5), o)), (QStringList{"1/5", "2/5", "3/5", "4/5", "5/5"}));

  // Episode numbers begin at the given 10 and restart at 1 in the next folder, with no padding
  // ("1", not "01").
  EXPECT_EQ(Q(AutoFillEpisodeNumbers(Join(Folder(3), Folder(2)), 10)), (QStringList{"10", "11", "12", "1", "2"}));
}

// "The" must be a whole word ("Theorem Club" stays as it is), its case is kept ("THE"), and a
// second space is kept in the name. A comma form with more than one comma, a name of three words,
// or a leading space gets no result.
TEST(TextTools, ArtistForms)
{
  const struct {
    TArtistFormat Format;
    const char* In;
    const char* Out;
  } cases[] = {
      {TArtistFormat::TheArtistToArtistThe, "The Foxes", "Foxes, The"},
      {TArtistFormat::TheArtistToArtistThe, "THE OWLS", "OWLS, THE"},
      {TArtistFormat::TheArtistToArtistThe, "Theorem Club", Unchanged},
      {TArtistFormat::TheArtistToArtistThe, "The  Band", " Band, The"},
      {TArtistFormat::ArtistTheToTheArtist, "Foxes, The", "The Foxes"},
      {TArtistFormat::ArtistTheToTheArtist, "Owls, the", "the Owls"},
      {TArtistFormat::ArtistTheToTheArtist, "Kite", Unchanged},
      {TArtistFormat::ArtistTheToTheArtist, "The Foxes, The Band", Unchanged},
      {TArtistFormat::RemoveLeadingThe, "The Foxes", "Foxes"},
      {TArtistFormat::RemoveLeadingThe, " The Owls", Unchanged},
      {TArtistFormat::NameSurnameToSurnameName, "Anna Berg", "Berg, Anna"},
      {TArtistFormat::NameSurnameToSurnameName, "Anna Maria Berg", Unchanged},
      {TArtistFormat::NameSurnameToSurnameName, "Berg, Anna", Unchanged},
      {TArtistFormat::NameSurnameToSurnameName, "Anna", Unchanged},
      {TArtistFormat::SurnameNameToNameSurname, "Berg, Anna", "Anna Berg"},
      {TArtistFormat::SurnameNameToNameSurname, "Berg, Anna Maria", Unchanged},
  };
  for (const auto& c : cases) {
    const std::optional<QString> r = FormatArtistName(QString::fromUtf8(c.In), c.Format);
    if (c.Out == Unchanged)
      EXPECT_FALSE(r) << c.In;
    else {
      ASSERT_TRUE(r) << c.In;
      EXPECT_EQ(*r, QString::fromUtf8(c.Out)) << c.In;
    }
  }
}

// The swaps work in place. Swapping twice restores both fields, and the AlbumTitle swap then acts
// on the restored Album "A".
TEST(TextTools, SwapsAndTrims)
{
  TFileTagData d;
  d.Artist = "A";
  d.Album = "B";
  d.Title = "C";
  SwapFields(d, TFieldSwap::ArtistAlbum);
  EXPECT_EQ(d.Artist, "B");
  EXPECT_EQ(d.Album, "A");
  SwapFields(d, TFieldSwap::ArtistAlbum);
  EXPECT_EQ(d.Artist, "A");
  SwapFields(d, TFieldSwap::AlbumTitle);
  EXPECT_EQ(d.Album, "C");
  EXPECT_EQ(d.Title, "B");

  TFileTagData t;
  t.Artist = "  a \t";
  t.CatalogNr = "x\n";
  t.Grouping = " g "; // not one of the tools' fields
  TFileTagData right = t;
  // true trims only the right end ("  a \t" becomes "  a"), while false trims both ends. The
  // result tells whether any field changed, so a second pass on trimmed fields returns false.
  // Grouping is left alone by both.
  EXPECT_TRUE(TrimTagFields(right, true));
  EXPECT_EQ(right.Artist, "  a");
  EXPECT_EQ(right.CatalogNr, "x");
  EXPECT_EQ(right.Grouping, " g ");
  EXPECT_TRUE(TrimTagFields(t, false));
  EXPECT_EQ(t.Artist, "a");
  EXPECT_FALSE(TrimTagFields(t, false));
}

TEST(CopyFields, ReadWriteCopySwap)
{
  // Fields are addressed by number, and CopyFramesNames holds one name for each of the
  // CopyFieldCount numbers.
  EXPECT_EQ(CopyFramesNames().size(), CopyFieldCount);
  TFileTagData d;
  d.Comment = "  first line \r\nsecond\r\nthird";
  d.TrackNr = "3/12";
  d.Title = "Song";
  d.FileProperties.Duration = 205;
  d.Sorting.Show = "S";

  // Comment yields only its first line, trimmed. Play time turns Duration 205 s into "03:25" (3 ×
  // 60 + 25). Number 33 reads Sorting.Show, and 99, outside the range, yields "".
  EXPECT_EQ(GetCopyFieldText(d, CopyFieldComment), "first line");
  EXPECT_EQ(GetCopyFieldText(d, CopyFieldPlayTime), "03:25");
  EXPECT_EQ(GetCopyFieldText(d, 33), "S");
  EXPECT_EQ(GetCopyFieldText(d, 99), "");

  TFileTagData c = d;
  // Season Number takes only the number before the slash, "3", while Disc # takes the whole
  // "3/12".
  EXPECT_TRUE(CopyField(c, 11, 34)); // Track # into Season Number
  EXPECT_EQ(c.SeasonNumber, "3");
  EXPECT_TRUE(CopyField(c, 11, 14)); // into Disc #
  EXPECT_EQ(c.DiscNr, "3/12");
  EXPECT_TRUE(CopyField(c, CopyFieldPlayTime, 2));
  EXPECT_EQ(c.Title, "03:25");
  EXPECT_TRUE(CopyField(c, 0, 2)); // empty Artist empties Title
  EXPECT_EQ(c.Title, "");
  // The result tells whether the target changed. Copying the empty Artist into the already emptied
  // Title changes nothing.
  EXPECT_FALSE(CopyField(c, 0, 2));
  SetCopyFieldText(c, "x", CopyFieldPlayTime); // never written
  EXPECT_EQ(c.FileProperties.Duration, 205);

  // A swap with Comment trades only the first line; the others stay.
  TFileTagData s = d;
  // The old Title replaces only the Comment's first line. The lines behind it stay, so a second
  // swap restores both fields.
  EXPECT_TRUE(SwapField(s, 2, CopyFieldComment));
  EXPECT_EQ(s.Title, "first line");
  EXPECT_EQ(s.Comment, "Song\r\nsecond\r\nthird");
  EXPECT_TRUE(SwapField(s, 2, CopyFieldComment));
  EXPECT_EQ(s.Title, "Song");
  EXPECT_EQ(s.Comment, "first line\r\nsecond\r\nthird");
}

TEST(Id3Sync, BothDirections)
{
  TId3v1Tag v1;
  v1.TagExist = true;
  v1.Title = "T1";
  v1.Artist = "A1";
  v1.Album = "B1";
  v1.TrackNr = 7;
  TFileTagData main;
  main.TagExists = true;
  main.Title = "Main Title";

  // Blank fields only: the title stays, the artist comes from ID3v1.
  auto r = CopyId3v1ToMainTag(main, v1, {itOverwriteBlankFields, -1, {}});
  // With itOverwriteBlankFields only the empty main fields are filled. ID3v1 track 7 becomes the
  // two-digit "07".
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Title, "Main Title");
  EXPECT_EQ(r->Artist, "A1");
  EXPECT_EQ(r->TrackNr, "07");
  // With itDontWriteTag and an existing main tag, no result is produced.
  EXPECT_FALSE(CopyId3v1ToMainTag(main, v1, {itDontWriteTag, -1, {}}));
  // No main tag: made even with "Don't write tag".
  TFileTagData none;
  r = CopyId3v1ToMainTag(none, v1, {itDontWriteTag, 1, {}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Title, "T1");
  v1.TrackNr = 0;
  r = CopyId3v1ToMainTag(main, v1, {itOverwriteAllFields, -1, {}});
  ASSERT_TRUE(r);
  // ID3v1 track 0 stands for no track, so overwriting all fields writes an empty TrackNr.
  EXPECT_EQ(r->TrackNr, "");
  // A default TId3v1Tag, without TagExist set, gives no result even when all fields are to be
  // overwritten.
  EXPECT_FALSE(CopyId3v1ToMainTag(main, TId3v1Tag(), {itOverwriteAllFields, -1, {}}));

  // Main tag into ID3v1: track numbers, the one-byte limit, the case choice.
  const struct {
    const char* Track;
    quint8 Expected;
  } tracks[] = {{"5/12", 5}, {"A5", 0}, {"300", 0}, {" 255 ", 255}, {"", 0}};
  for (const auto& t : tracks)
    EXPECT_EQ(Id3v1TrackFromText(QString::fromUtf8(t.Track)), t.Expected) << t.Track;
  main.Artist = "some artist";
  main.Genre = "rock";
  main.Year = "1999";
  main.TrackNr = "300";
  // These options upper-case the copied Title and Artist but leave Genre as written. Track "300"
  // does not fit the byte and becomes 0.
  auto w = CopyMainTagToId3v1(main, TId3v1Tag(), {itOverwriteAllFields, 1, {}});
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->TagExist);
  EXPECT_EQ(w->Title, "MAIN TITLE");
  EXPECT_EQ(w->Artist, "SOME ARTIST");
  EXPECT_EQ(w->Genre, "rock");
  EXPECT_EQ(w->TrackNr, 0);
  // A main tag that does not exist gives nothing to write.
  EXPECT_FALSE(CopyMainTagToId3v1(TFileTagData(), TId3v1Tag(), {itOverwriteAllFields, -1, {}}));
  // Nothing to change: not written.
  EXPECT_FALSE(CopyMainTagToId3v1(main, *CopyMainTagToId3v1(main, TId3v1Tag(), {itOverwriteAllFields, -1, {}}),
                                  {itOverwriteAllFields, -1, {}}));
}

} // namespace
