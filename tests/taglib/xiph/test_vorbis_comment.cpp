// Vorbis comments: the entry list, the field table in both directions, the
// bounded comment parser, the Ogg lacing of header packets and the picture block.

#include "tests/common/test_util.h"
#include "taglib/ogg/ogg_pages.h"
#include "taglib/xiph/vorbis_comment.h"
#include "taglib/xiph/vorbis_pictures.h"
#include "taglib/record/write_options.h"

#include <QLocale>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace lytest;

namespace {

// Builds a comment list by parsing each entry into a fresh slot from Add(), in the order given.
// The flag defaults to an Ogg list; passing false gives the FLAC kind, which treats picture
// entries differently (see the second test).
TOGGTagFieldObjects Comments(std::initializer_list<const char*> Entries, bool Ogg = true)
{
  TOGGTagFieldObjects c(Ogg);
  for (const char* e : Entries)
    c.Add() = TOGGTagFieldObjects::ParseEntry(QByteArray(e));
  return c;
}

// Lists entries as they would be written: those whose contents VorbisIsBlank reports as blank are
// skipped. This is why a name set to empty text disappears from the result below.
QStringList EntryTexts(const TOGGTagFieldObjects& c)
{
  QStringList out;
  for (const TOGGTagField& f : c.Items())
    if (!VorbisIsBlank(f.FieldContents))
      out << QString::fromUtf8(TOGGTagFieldObjects::EntryBytes(f));
  return out;
}

// Parses a list into a fresh record with whatever TestOptions currently hold, so option changes
// made later in a test affect later calls.
TFileTagData Read(std::initializer_list<const char*> Entries)
{
  TFileTagData d;
  VorbisCommentsToFileTagData(Comments(Entries), d, TestOptions());
  return d;
}

} // namespace

TEST(VorbisCommentList, DuplicatesJoinAndSetMovesTheNameToTheEnd)
{
  TOGGTagFieldObjects c = Comments({"ARTIST=A", "X-UNKNOWN=keep", "artist=B", "TITLE=t"});
  // The padded, mixed-case lookup name still matches both "ARTIST" and "artist". Their values join
  // with "/" in file order, giving "A/B".
  EXPECT_EQ(c.GetStringAttributeByID(" Artist "), QStringLiteral("A/B"));
  // Setting a name, even to its current joined value, drops every entry of that name and appends
  // one entry at the end. The untouched entries therefore move ahead of it.
  c.SetStringAttributeByID("ARTIST", c.GetStringAttributeByID("ARTIST"));
  EXPECT_EQ(EntryTexts(c), (QStringList{"X-UNKNOWN=keep", "TITLE=t", "ARTIST=A/B"}));
  // An empty text removes the name once the list is written.
  c.SetStringAttributeByID("TITLE", QString());
  EXPECT_EQ(EntryTexts(c), (QStringList{"X-UNKNOWN=keep", "ARTIST=A/B"}));
}

TEST(VorbisCommentList, OnlyTheFirstOggPictureEntryIsReadAndReplacedInPlace)
{
  // In an Ogg list only the first picture entry counts. The read gives "one" rather than
  // "one/two", and the set rewrites that entry where it stands, leaving the lower-case second
  // entry as it was.
  TOGGTagFieldObjects c = Comments({"METADATA_BLOCK_PICTURE=one", "TITLE=t", "metadata_block_picture=two"});
  EXPECT_EQ(c.GetStringAttributeByID("METADATA_BLOCK_PICTURE"), QStringLiteral("one"));
  c.SetStringAttributeByID("METADATA_BLOCK_PICTURE", QStringLiteral("new"));
  EXPECT_EQ(EntryTexts(c), (QStringList{"METADATA_BLOCK_PICTURE=new", "TITLE=t", "metadata_block_picture=two"}));
  // FLAC lists have no such exception.
  TOGGTagFieldObjects f = Comments({"METADATA_BLOCK_PICTURE=one", "METADATA_BLOCK_PICTURE=two"}, false);
  EXPECT_EQ(f.GetStringAttributeByID("METADATA_BLOCK_PICTURE"), QStringLiteral("one/two"));
}

TEST(VorbisCommentList, EntryWithoutEqualsSignHasNoName)
{
  // An entry with no "=" keeps all its text as contents with an empty name. "TITLE=a=b" splits at
  // the first "=" only.
  TOGGTagFieldObjects c = Comments({"just text", "TITLE=a=b"});
  EXPECT_TRUE(c.GetItem(0).FieldName.isEmpty());
  EXPECT_EQ(c.GetItem(0).FieldContents, QStringLiteral("just text"));
  EXPECT_EQ(c.GetStringAttributeByID("TITLE"), QStringLiteral("a=b"));
  // A nameless entry is written back with a leading "=".
  EXPECT_EQ(EntryTexts(c).first(), QStringLiteral("=just text"));
}

TEST(VorbisCommentFields, NumberTotalHelpers)
{
  // With a total present, the number part is trimmed of blanks. Without a "/", the text comes back
  // unchanged, blanks included.
  EXPECT_EQ(ExtractNumberPart(QStringLiteral(" 3 / 12 ")), QStringLiteral("3"));
  EXPECT_EQ(ExtractNumberPart(QStringLiteral(" 3 ")), QStringLiteral(" 3 "));
  EXPECT_EQ(ExtractTotalPart(QStringLiteral(" 3 / 12 ")), QStringLiteral("12"));
  // No total yields a null string, not the input.
  EXPECT_EQ(ExtractTotalPart(QStringLiteral("3")), QString());
  EXPECT_TRUE(HasTotalPart(QStringLiteral("3/12")));
  // A total only counts when it is a nonzero number: "0" and "x" both fail.
  EXPECT_FALSE(HasTotalPart(QStringLiteral("3/0")));
  EXPECT_FALSE(HasTotalPart(QStringLiteral("3/x")));
  EXPECT_FALSE(HasTotalPart(QStringLiteral("3")));
}

TEST(VorbisCommentFields, ReadRules)
{
  TOptionsGuard guard;
  // Each row lists the entries read, the record member checked and its expected text. Rows cover
  // the number/total merge, trimming rules and which of two names wins.
  struct Case {
    std::initializer_list<const char*> entries;
    QString TFileTagData::*field;
    const char* expected;
  } cases[] = {
      {{"TRACKNUMBER=3", "TRACKTOTAL=12"}, &TFileTagData::TrackNr, "3/12"},
      {{"TRACKNUMBER=3/12", "TRACKTOTAL=14"}, &TFileTagData::TrackNr, "3/12"},
      {{"TRACKNUMBER=3/0", "TRACKTOTAL=12"}, &TFileTagData::TrackNr, "3/0/12"},
      {{"TRACKTOTAL=12"}, &TFileTagData::TrackNr, "/12"},
      {{"DISCNUMBER=1", "DISCTOTAL=2"}, &TFileTagData::DiscNr, "1/2"},
      {{"TITLE=  lead kept  "}, &TFileTagData::Title, "  lead kept"},
      {{"ISRC=  US1234567890 "}, &TFileTagData::ISRC, "US1234567890"},
      {{"LABELNO= CAT-1 "}, &TFileTagData::CatalogNr, "CAT-1"},
      {{"INITIALKEY= Am "}, &TFileTagData::InitialKey, "Am"},
      {{"SEASONNUMBER=S02"}, &TFileTagData::SeasonNumber, "02"},
      {{"ORIGARTIST=old"}, &TFileTagData::OrigArtist, "old"},
      {{"ORIGINALARTIST=new", "ORIGARTIST=old"}, &TFileTagData::OrigArtist, "new"},
      {{"LINK=l"}, &TFileTagData::URL, "l"},
      {{"CONTACT=c", "LINK=l"}, &TFileTagData::URL, "c"},
      {{"ENCODED=e"}, &TFileTagData::EncodedBy, "e"},
      {{"ALBUM ARTIST=a", "ALBUMARTIST=b"}, &TFileTagData::AlbumArtist, "a"},
      {{"ENSEMBLE=e"}, &TFileTagData::AlbumArtist, "e"},
      {{"ORGANIZATION=org", "LABEL=lab"}, &TFileTagData::LabelTitle, "org"},
      {{"VERSION=remix"}, &TFileTagData::RemixedBy, "remix"},
  };
  // The rows show these rules. TRACKTOTAL is appended only when TRACKNUMBER has no valid total of
  // its own, so "3/12" ignores 14 while "3/0" becomes "3/0/12". TITLE keeps leading blanks, while
  // ISRC, LABELNO and INITIALKEY are trimmed on both sides. ORIGINALARTIST, CONTACT, "ALBUM
  // ARTIST" and ORGANIZATION win over their alternates whatever the entry order.
  for (const Case& c : cases) {
    const TFileTagData d = Read(c.entries);
    // The first entry of the row is streamed to identify which row failed.
    EXPECT_EQ(d.*c.field, QString::fromUtf8(c.expected)) << *c.entries.begin();
  }
  // These two options flip the precedence: ALBUMARTIST and LABEL then win. With the label option
  // on, a lone ORGANIZATION is no longer read at all.
  TestOptions().MapAlbumArtistFrameTo1 = true;
  TestOptions().MapLabelFrameToLABEL = true;
  EXPECT_EQ(Read({"ALBUM ARTIST=a", "ALBUMARTIST=b"}).AlbumArtist, QStringLiteral("b"));
  EXPECT_EQ(Read({"ORGANIZATION=org", "LABEL=lab"}).LabelTitle, QStringLiteral("lab"));
  EXPECT_EQ(Read({"ORGANIZATION=org"}).LabelTitle, QString());
}

// The record is filled from one walk over the entries: names match in any
// ASCII case once blanks and control characters around them are dropped,
// every entry of a name is joined with "/" in file order, and names that
// only begin or end like a table name (or differ beyond ASCII case) match
// nothing.
TEST(VorbisCommentFields, NamesMatchInAnyCaseAndEntriesOfANameJoin)
{
  TOptionsGuard guard;
  struct Case {
    std::initializer_list<const char*> entries;
    QString TFileTagData::*field;
    const char* expected;
  } cases[] = {
      {{"title=a", " Title =b", "\tTITLE\t=c"}, &TFileTagData::Title, "a/b/c"},
      {{"TITLEX=no", "XTITLE=no", "TITL=no", "T\xc3\x8dTLE=no"}, &TFileTagData::Title, ""},
      {{"artist=", "ARTIST=b"}, &TFileTagData::Artist, "b"},
      {{"ARTIST=a", "artist=", "ARTIST=c"}, &TFileTagData::Artist, "a//c"},
      {{"Album Artist=x", "albumartist=y"}, &TFileTagData::AlbumArtist, "x"},
      {{"tracknumber=4", "TrackTotal=9"}, &TFileTagData::TrackNr, "4/9"},
      {{"date=1999", "GENRE=Rock", "genre=Pop", "Comment=c"}, &TFileTagData::Genre, "Rock/Pop"},
      {{"h2_rating=3"}, nullptr, "3"},
  };
  // Each row builds its own list, so entries from one row never leak into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.entries.begin());
    TOGGTagFieldObjects comments(true);
    for (const char* e : c.entries)
      comments.Add() = TOGGTagFieldObjects::ParseEntry(QByteArray(e));
    TFileTagData d;
    VorbisCommentsToFileTagData(comments, d, TestOptions());
    // A null member pointer marks the rating row, checked through the integer Rating instead of a
    // text member.
    if (c.field)
      EXPECT_EQ(d.*c.field, QString::fromUtf8(c.expected));
    else
      EXPECT_EQ(d.Rating, 3);
  }
  // The same rows read the other album-artist name under the option.
  TestOptions().MapAlbumArtistFrameTo1 = true;
  EXPECT_EQ(Read({"Album Artist=x", "albumartist=y"}).AlbumArtist, QStringLiteral("y"));
}

TEST(VorbisCommentFields, FlagsNumbersAndRating)
{
  // COMPILATION is read as a number, so "01" is true and "true" is false.
  EXPECT_TRUE(Read({"COMPILATION=01"}).PartOfACompilation);
  EXPECT_FALSE(Read({"COMPILATION=true"}).PartOfACompilation);
  // Podcast follows the presence of the entry, not its value: "0" still gives true, and an empty
  // list gives false.
  EXPECT_TRUE(Read({"ITUNESPODCAST=0"}).Podcast);
  EXPECT_FALSE(Read({}).Podcast);
  // VIDEOKIND is trimmed then read as a number; non-numeric text gives 0.
  EXPECT_EQ(Read({"VIDEOKIND= 10 "}).VideoKind, 10);
  EXPECT_EQ(Read({"VIDEOKIND=tv"}).VideoKind, 0);

  const struct {
    std::initializer_list<const char*> entries;
    int rating;
  } ratings[] = {{{"RATING=4"}, 4},       {{"RATING=x", "H2_RATING=3"}, 3}, {{"RATING=7"}, 7},
                 {{"RATING=2.3"}, 2},     {{"RATING=2.4"}, 3},              {{"RATING=3.3"}, 4},
                 {{"RATING=0.8"}, 1},     {{"RATING=2,4"}, 3},              {{"RATING=nan"}, 0},
                 {{"RATING=1e300"}, 0},   {{"RATING=2", "H2_RATING=5"}, 2}};
  for (const auto& r : ratings)
    EXPECT_EQ(Read(r.entries).Rating, r.rating) << *r.entries.begin();

  // The decimal point does not depend on the user's locale.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German));
  EXPECT_EQ(Read({"RATING=2.4"}).Rating, 3);
  QLocale::setDefault(saved);
}

TEST(VorbisCommentFields, WriteTrackAndDiscRule)
{
  TOptionsGuard guard;
  TFileTagData d;
  d.TrackNr = QStringLiteral(" 3 / 12 ");
  d.DiscNr = QStringLiteral("1");
  // With totals in their own entries, " 3 / 12 " is split and trimmed into TRACKNUMBER "3" and
  // TRACKTOTAL "12", replacing 99. A disc number without a total removes the existing DISCTOTAL.
  TestOptions().SaveVorbisTrackDiscTotalsToItOwnFrames = true;
  TOGGTagFieldObjects c = Comments({"TRACKTOTAL=99", "DISCTOTAL=5"});
  FileTagDataToVorbisComments(d, c, TestOptions());
  EXPECT_EQ(c.GetStringAttributeByID("TRACKNUMBER"), QStringLiteral("3"));
  EXPECT_EQ(c.GetStringAttributeByID("TRACKTOTAL"), QStringLiteral("12"));
  EXPECT_EQ(c.GetStringAttributeByID("DISCNUMBER"), QStringLiteral("1"));
  EXPECT_EQ(c.GetStringAttributeByID("DISCTOTAL"), QString());

  // With the option off, the combined text stays in TRACKNUMBER and any TRACKTOTAL entry is
  // removed.
  TestOptions().SaveVorbisTrackDiscTotalsToItOwnFrames = false;
  d.TrackNr = QStringLiteral("3/12");
  FileTagDataToVorbisComments(d, c, TestOptions());
  EXPECT_EQ(c.GetStringAttributeByID("TRACKNUMBER"), QStringLiteral("3/12"));
  EXPECT_EQ(c.GetStringAttributeByID("TRACKTOTAL"), QString());
}

TEST(VorbisCommentFields, WriteKeepsUntouchedEntriesFirstAndSetsSecondaryNamesOnlyWhenPresent)
{
  TOptionsGuard guard;
  TFileTagData d;
  d.Title = QStringLiteral("T");
  d.Artist = QStringLiteral("A/B");
  d.EncodedBy = QStringLiteral("enc");
  d.URL = QStringLiteral("http://x");
  d.AlbumArtist = QStringLiteral("AA");
  d.Rating = 4;
  d.SeasonNumber = QStringLiteral("S02");
  d.PartOfACompilation = true;
  // The existing CONTACT, ENSEMBLE and H2_RATING entries make the writer also fill those names.
  // LINK, ALBUMARTIST and ENCODED, absent here, stay absent. The two ARTIST entries collapse into
  // one, and the unknown MYFIELD stays first.
  TOGGTagFieldObjects c =
      Comments({"ARTIST=A", "MYFIELD=keep", "artist=B", "CONTACT=old", "ENSEMBLE=e", "H2_RATING=1"});
  FileTagDataToVorbisComments(d, c, TestOptions());
  const QStringList e = EntryTexts(c);
  EXPECT_EQ(e.first(), QStringLiteral("MYFIELD=keep"));
  EXPECT_EQ(e.count(QStringLiteral("ARTIST=A/B")), 1);
  EXPECT_TRUE(e.contains(QStringLiteral("COMPILATION=1")));
  EXPECT_TRUE(e.contains(QStringLiteral("CONTACT=http://x")));
  EXPECT_FALSE(e.contains(QStringLiteral("LINK=http://x")));
  EXPECT_FALSE(e.contains(QStringLiteral("ENCODED=enc")));
  EXPECT_TRUE(e.contains(QStringLiteral("ENCODEDBY=enc")));
  EXPECT_TRUE(e.contains(QStringLiteral("ALBUM ARTIST=AA")));
  EXPECT_FALSE(e.contains(QStringLiteral("ALBUMARTIST=AA")));
  EXPECT_TRUE(e.contains(QStringLiteral("ENSEMBLE=AA")));
  EXPECT_TRUE(e.contains(QStringLiteral("RATING=4")));
  EXPECT_TRUE(e.contains(QStringLiteral("H2_RATING=4")));
  // The season is written without its leading "S", as it is read.
  EXPECT_TRUE(e.contains(QStringLiteral("SEASONNUMBER=02")));
  // Written in the table's order after the untouched entries.
  EXPECT_LT(e.indexOf(QStringLiteral("TITLE=T")), e.indexOf(QStringLiteral("ARTIST=A/B")));

  // Reading back what was written gives the record again.
  TFileTagData back;
  // Reading the written list with the same options returns the record's values. The season comes
  // back as "02" because that is what was stored.
  VorbisCommentsToFileTagData(c, back, TestOptions());
  EXPECT_EQ(back.Title, d.Title);
  EXPECT_EQ(back.Artist, d.Artist);
  EXPECT_EQ(back.Rating, 4);
  EXPECT_EQ(back.AlbumArtist, d.AlbumArtist);
  EXPECT_EQ(back.SeasonNumber, QStringLiteral("02"));
  EXPECT_TRUE(back.PartOfACompilation);
}

TEST(VorbisCommentBody, LengthsAreCheckedAgainstTheBytesThere)
{
  TOGGTagFieldObjects c = Comments({"TITLE=x", "EMPTY=  "});
  const QByteArray body = BuildVorbisCommentBody("vendor", c);
  // Blank entries are not written and not counted.
  EXPECT_EQ(qFromLittleEndian<quint32>(body.constData() + 10), 1u);
  // Every shorter prefix of a valid body, including the empty one, must throw ETagError rather
  // than read past the end.
  for (qsizetype cut = 0; cut < body.size(); ++cut) {
    TOGGTagFieldObjects out;
    QByteArray vendor;
    qsizetype pos = 0;
    EXPECT_THROW(ParseVorbisCommentBody(body.left(cut), pos, vendor, out), ETagError) << cut;
  }
  // A huge entry count with no entries behind it fails instead of allocating.
  QByteArray hostile = body.left(10);
  hostile += QByteArray::fromHex("ffffffff") + QByteArray::fromHex("ffffff7f") + "abc";
  TOGGTagFieldObjects out;
  QByteArray vendor;
  qsizetype pos = 0;
  EXPECT_THROW(ParseVorbisCommentBody(hostile, pos, vendor, out), ETagError);
}

TEST(OggLacing, HeaderPacketsArePaginatedAtPacketAndPageLimits)
{
  struct Case {
    qsizetype comment;
    int firstPageSegments;
    bool secondPageContinued;
  } cases[] = {{65025, 255, true}, {64770, 255, false}, {510, 5, false}};
  for (const Case& c : cases) {
    const QList<QByteArray> pages =
        PaginateOggPackets({QByteArray(c.comment, 'c'), QByteArray(300, 's')}, 7, 1, false);
    ASSERT_GE(pages.size(), 1);
    const QByteArray& p1 = pages[0];
    // Byte 26 of an Ogg page header is its segment count, and the lacing table starts at byte 27.
    EXPECT_EQ(quint8(p1[26]), c.firstPageSegments) << c.comment;
    if (c.comment == 510) {
      // 255, 255, 0 for the comment, then 255, 45 for the next packet.
      EXPECT_EQ(p1.mid(27, 5), QByteArray::fromHex("ffff00ff2d"));
      EXPECT_EQ(pages.size(), 1);
      continue;
    }
    ASSERT_EQ(pages.size(), 2);
    const QByteArray& p2 = pages[1];
    // Byte 5 holds the header-type flags; OggContinued marks a page that begins mid-packet.
    EXPECT_EQ((quint8(p2[5]) & OggContinued) != 0, c.secondPageContinued) << c.comment;
    // Bytes 18..21 are the page sequence number, 2 on the second page here.
    EXPECT_EQ(qFromLittleEndian<quint32>(p2.constData() + 18), 2u);
    if (c.comment == 65025) {
      EXPECT_EQ(quint8(p2[27]), 0); // the comment packet's closing 0
      // No packet ends on the first page.
      EXPECT_EQ(qFromLittleEndian<qint64>(p1.constData() + 6), -1);
    }
    // Each page's checksum covers the page with the checksum field zeroed.
    for (const QByteArray& p : pages) {
      QByteArray z = p;
      // Bytes 22..25 hold the CRC, so they are zeroed before recomputing from 0 and comparing with
      // the stored value.
      memset(z.data() + 22, 0, 4);
      EXPECT_EQ(UpdateOggCrc(0, z.constData(), z.size()), qFromLittleEndian<quint32>(p.constData() + 22));
    }
  }
}

TEST(FlacPictureBlock, EncodeDecodeAndTruncation)
{
  QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000010000000200806000000");
  png += QByteArray(40, 'x');
  const QByteArray block = EncodeFlacPictureBlock(png);
  // FlacPictureType reports 3, the front-cover type in the FLAC picture layout.
  EXPECT_EQ(FlacPictureType(block), 3);
  QByteArray out;
  ASSERT_TRUE(DecodeFlacPictureBlock(block, out));
  EXPECT_EQ(out, png);
  // After the big-endian 32-bit type and MIME length, the MIME text starts at offset 8.
  EXPECT_EQ(block.mid(8, 9), QByteArrayLiteral("image/png"));
  // Cuts fall inside the type, inside the MIME text, further in, and one byte short of the end.
  // Each must fail and leave the output empty.
  for (qsizetype cut : {qsizetype(3), qsizetype(10), qsizetype(30), block.size() - 1}) {
    EXPECT_FALSE(DecodeFlacPictureBlock(block.left(cut), out)) << cut;
    EXPECT_TRUE(out.isEmpty());
  }
  // A MIME length that points past the block.
  QByteArray hostile = block;
  // Overwrites the big-endian MIME length at offset 4 with 0x7fffffff, far beyond the block's
  // size.
  qToBigEndian<quint32>(0x7fffffff, hostile.data() + 4);
  EXPECT_FALSE(DecodeFlacPictureBlock(hostile, out));
}
