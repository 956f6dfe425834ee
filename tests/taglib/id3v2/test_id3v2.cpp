// The ID3v2 tag engine in memory: tags of every version built byte by byte,
// the frame collections' rules, the bodies and the record mapping.

#include "tests/common/test_util.h"
#include "taglib/toolkit/tag_error.h"
#include "taglib/id3v2/id3v2_record.h"
#include "taglib/id3v2/id3v2_tag.h"
#include "taglib/record/write_options.h"

#include <QDir>
#include <QRandomGenerator>
#include <QtEndian>

#include <functional>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace lytest;

namespace {

// Big-endian 32-bit value: the 2.3 frame size, and the plain (not syncsafe) size some 2.4 tags
// carry.
QByteArray Be32(quint32 V)
{
  QByteArray b(4, '\0');
  qToBigEndian(V, b.data());
  return b;
}

// Seven bits per byte with the top bit always clear, most significant group first. For example,
// 257 = 2*128 + 1 becomes 00 00 02 01. Only the low 28 bits of V survive.
QByteArray Syncsafe(quint32 V)
{
  QByteArray b(4, '\0');
  for (int i = 0; i < 4; ++i)
    b[i] = char((V >> (21 - 7 * i)) & 0x7F);
  return b;
}

// A 2.3 frame is a 4-character id, a 32-bit big-endian size counting only the body, then a status
// and a format flag byte.
QByteArray F23(const QByteArray& Id, const QByteArray& Body, quint8 Status = 0, quint8 Format = 0)
{
  return Id + Be32(quint32(Body.size())) + char(Status) + char(Format) + Body;
}

// The status byte is always zero. SyncsafeSize false writes the size as plain 32-bit big-endian,
// to test a reader that must accept both.
QByteArray F24(const QByteArray& Id, const QByteArray& Body, quint8 Format = 0, bool SyncsafeSize = true)
{
  return Id + (SyncsafeSize ? Syncsafe(quint32(Body.size())) : Be32(quint32(Body.size()))) + char(0) +
         char(Format) + Body;
}

// A 2.2 frame has a 3-character id and a 24-bit big-endian size with no flag bytes; each char()
// keeps the low 8 bits of the shift.
QByteArray F22(const QByteArray& Id, const QByteArray& Body)
{
  const quint32 n = quint32(Body.size());
  return Id + char(n >> 16) + char(n >> 8) + char(n) + Body;
}

// The header is "ID3", the major version, the revision, the flags and a syncsafe size. That size
// counts frames plus zero padding but not the 10 header bytes.
QByteArray Tag(int Major, const QByteArray& Frames, int PaddingBytes = 0, quint8 Flags = 0, int Revision = 0)
{
  return QByteArray("ID3") + char(Major) + char(Revision) + char(Flags) +
         Syncsafe(quint32(Frames.size() + PaddingBytes)) + Frames + QByteArray(PaddingBytes, '\0');
}

// Callers prepend kBom themselves wherever a byte-order mark belongs, such as before UTF-16 text
// but not before the WXXX URL.
QByteArray Utf16(QStringView S) { return TagUtf16Le(S.toString()); }
const QByteArray kBom("\xFF\xFE", 2);

// Runs the tag-to-record mapping with the shared test options; when Cover is given it receives the
// picture bytes.
TFileTagData Mapped(const TID3v2Tag& Tag, QByteArray* Cover = nullptr)
{
  TFileTagData d;
  Id3v2TagToFileTagData(Tag, d, Cover, TestOptions());
  return d;
}

// Returns the first frame with the id, or nullptr. The pointer is into the tag's collection, so
// any later change to the tag may invalidate it.
const TTextFrame* FindText(const TID3v2Tag& Tag, const char* Id)
{
  for (const auto& f : Tag.TextFrames())
    if (f.FrameId == Id)
      return &f;
  return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Reading: one table of the cases that matter.
// ---------------------------------------------------------------------------

struct TReadCase {
  // Used as SCOPED_TRACE text so a failure names its case.
  const char* Name;
  QByteArray Bytes;
  std::function<void(const TID3v2Tag&, const TFileTagData&)> Check;
};

TEST(Id3v2Read, EdgeCaseTable)
{
  TOptionsGuard options;
  QByteArray bigFrame(200, 'x');
  // The output buffer is 64 bytes, plenty for zlib to pack a 15-byte body. compress sets n to the
  // packed length, which truncate then keeps.
  QByteArray compressed(64, '\0');
  {
    const QByteArray plain = QByteArray(1, '\0') + "Squeezed title";
    uLongf n = uLongf(compressed.size());
    compress(reinterpret_cast<Bytef*>(compressed.data()), &n, reinterpret_cast<const Bytef*>(plain.data()),
             uLong(plain.size()));
    compressed.truncate(qsizetype(n));
    compressed = Syncsafe(quint32(plain.size())) + compressed; // data-length indicator first
  }

  // Every case's bytes are parsed into a fresh tag and also mapped to a record, so a Check can
  // test either side.
  const std::vector<TReadCase> cases = {
      {"size bytes 00 00 02 01 give 257",
       QByteArray("ID3\x03\x00\x00\x00\x00\x02\x01", 10) + QByteArray(257, '\0'),
       [](const TID3v2Tag& t, const TFileTagData&) {
         // With size bytes 00 00 02 01 and no frames, all 257 body bytes count as padding.
         EXPECT_EQ(t.InitialSize(), 257);
         EXPECT_EQ(t.Padding(), 257);
       }},
      {"2.3 text frames, padding after them",
       Tag(3, F23("TIT2", QByteArray("\0Title", 6)) + F23("TPE1", "\x01" + kBom + Utf16(u"Ärtist")), 100),
       [](const TID3v2Tag& t, const TFileTagData& d) {
         EXPECT_EQ(d.Title, "Title");
         EXPECT_EQ(d.Artist, u"Ärtist");
         EXPECT_EQ(t.StrVersion(), "ID3v2.3");
         EXPECT_EQ(t.Padding(), t.InitialSize() - t.NewSize());
         EXPECT_EQ(t.Flags(), 0);
       }},
      {"2.4 Rock zero Pop zero reads Rock/Pop",
       Tag(4, F24("TIT2", QByteArray("\0Rock\0Pop\0", 10))),
       [](const TID3v2Tag&, const TFileTagData& d) { EXPECT_EQ(d.Title, "Rock/Pop"); }},
      {"2.4 TDRC becomes a Unicode TYER, sort frames reach Sorting",
       Tag(4, F24("TDRC", QByteArray("\x03" "2004-05-03")) + F24("TSOP", QByteArray("\x03" "Beatles, The")) +
                  F24("TSOA", QByteArray("\x03" "Abbey")) + F24("TSOT", QByteArray("\x03" "Come")) +
                  F24("TMOO", QByteArray("\x03" "dropped"))),
       [](const TID3v2Tag& t, const TFileTagData& d) {
         // The 2.4 date is kept as a TYER frame flagged Unicode with its full text, and the TDRC
         // frame itself is gone. TMOO is not kept at all.
         const TTextFrame* y = FindText(t, "TYER");
         ASSERT_NE(y, nullptr);
         EXPECT_TRUE(y->IsUnicode);
         EXPECT_EQ(y->UnicodeText, "2004-05-03");
         EXPECT_EQ(d.Sorting.Artist, "Beatles, The");
         EXPECT_EQ(d.Sorting.Album, "Abbey");
         EXPECT_EQ(d.Sorting.Title, "Come");
         EXPECT_EQ(FindText(t, "TMOO"), nullptr);
         EXPECT_EQ(FindText(t, "TDRC"), nullptr);
       }},
      {"2.3 revision 1 is read normally",
       Tag(3, F23("TIT2", QByteArray("\0T", 2)), 0, 0, 1),
       [](const TID3v2Tag& t, const TFileTagData& d) {
         EXPECT_TRUE(t.TagExists());
         EXPECT_EQ(t.StrVersion(), "ID3v2.3");
         EXPECT_EQ(d.Title, "T");
       }},
      {"two comments with one description: the first read wins",
       Tag(3, F23("COMM", QByteArray("\0eng\0first", 10)) + F23("COMM", QByteArray("\0eng\0second", 11))),
       [](const TID3v2Tag& t, const TFileTagData& d) {
         // The second COMM shares language and description, so reading keeps one frame, the first
         // one read.
         EXPECT_EQ(t.CommFrames().Count(), 1);
         EXPECT_EQ(d.Comment, "first");
       }},
      {"2.3 USLT of 3 bytes gives no lyrics, a second USLT stays raw",
       Tag(3, F23("USLT", QByteArray("\0en", 3)) + F23("USLT", QByteArray("\0eng\0one", 8)) +
                  F23("USLT", QByteArray("\0eng\0two", 8))),
       [](const TID3v2Tag& t, const TFileTagData& d) {
         // A 3-byte USLT is shorter than an encoding byte plus a language and gives nothing. The
         // first whole one becomes the lyrics, and only one USLT remains as a raw data frame.
         EXPECT_EQ(d.Lyrics, "one");
         ASSERT_EQ(t.DataFrames().Count(), 1);
         EXPECT_EQ(t.DataFrames()[0].FrameId, "USLT");
       }},
      {"2.2 frames convert to 2.3",
       Tag(2, F22("TT2", QByteArray("\0Song", 5)) + F22("TP1", QByteArray("\0Band", 5)) +
                  F22("COM", QByteArray("\0engd\0text", 10)) + F22("PIC", QByteArray("\0JPG\x03" "desc\0PICT", 14)) +
                  F22("ULT", QByteArray("\0eng\0lyr", 8))),
       [](const TID3v2Tag& t, const TFileTagData& d) {
         // The 2.2 COM is found by its description "d", but the ULT neither becomes lyrics nor
         // stays as a data frame; only the picture does.
         EXPECT_EQ(d.Title, "Song");
         EXPECT_EQ(d.Artist, "Band");
         EXPECT_EQ(GetCommFrameText(t, "d"), "text");
         EXPECT_TRUE(d.Lyrics.isEmpty());
         ASSERT_EQ(t.DataFrames().Count(), 1);
         // The converted APIC body is encoding 0, "image/JPG" and a zero (11 bytes), then type 3,
         // an empty description terminator and "PICT", 17 bytes in all. The description "desc" is
         // not carried over.
         EXPECT_EQ(t.DataFrames()[0].Data, QByteArray("\0image/JPG\0\x03\0PICT", 17));
       }},
      {"UTF-16 description with U+4E00 splits at the zero pair",
       Tag(3, F23("COMM", "\x01" + QByteArray("eng") + kBom + Utf16(u"\u4E00x") + QByteArray(2, '\0') + kBom +
                              Utf16(u"value"))),
       [](const TID3v2Tag& t, const TFileTagData&) { EXPECT_EQ(GetCommFrameText(t, QString::fromUtf16(u"\u4E00x")), "value"); }},
      {"unsynchronised 2.4 frame FF 00 00 41 reads FF 00 41",
       Tag(4, F24("PRIV", QByteArray("\xFF\x00\x00\x41", 4), 0x02)),
       [](const TID3v2Tag& t, const TFileTagData&) {
         // Format flag 0x02 marks the frame unsynchronised. Dropping the 00 after the FF turns FF
         // 00 00 41 into FF 00 41.
         ASSERT_EQ(t.DataFrames().Count(), 1);
         EXPECT_EQ(t.DataFrames()[0].Data, QByteArray("\xFF\x00\x41", 3));
       }},
      {"unsynchronised 2.3 tag",
       Tag(3, F23("TIT2", QByteArray("\0\xFF\x00\x41", 4)).replace(7, 1, "\x03"), 0, 0x80),
       [](const TID3v2Tag&, const TFileTagData& d) { EXPECT_EQ(d.Title, u"\u00FFA"); }},
      {"2.4 with 32-bit sizes and a 200-byte frame",
       Tag(4, F24("TIT2", QByteArray("\0Big", 4), 0, false) + F24("PRIV", bigFrame, 0, false) +
                  F24("TPE1", QByteArray("\0After", 6), 0, false)),
       [](const TID3v2Tag& t, const TFileTagData& d) {
         // Plain size 200 is 00 00 00 C8. C8 has its top bit set, so it is not a valid syncsafe
         // byte, and the reader must still walk on to TPE1.
         EXPECT_EQ(d.Title, "Big");
         EXPECT_EQ(d.Artist, "After");
         ASSERT_EQ(t.DataFrames().Count(), 1);
         EXPECT_EQ(t.DataFrames()[0].Data.size(), 200);
       }},
      {"2.4 extended header keeps the frames",
       Tag(4, Syncsafe(6) + QByteArray("\x01\x00", 2) + F24("TIT2", QByteArray("\0Kept", 5)), 0, 0x40),
       [](const TID3v2Tag&, const TFileTagData& d) { EXPECT_EQ(d.Title, "Kept"); }},
      {"2.3 extended header",
       Tag(3, Be32(6) + QByteArray(6, '\0') + F23("TIT2", QByteArray("\0Kept", 5)), 0, 0x40),
       [](const TID3v2Tag&, const TFileTagData& d) { EXPECT_EQ(d.Title, "Kept"); }},
      {"2.4 compressed frame is inflated, encrypted frame dropped",
       Tag(4, F24("TIT2", compressed, 0x08 | 0x01) + F24("TPE1", QByteArray("\x01secret", 7), 0x04)),
       [](const TID3v2Tag& t, const TFileTagData& d) {
         // Format 0x09 means compressed with a data-length indicator, so TIT2 is inflated. The
         // 0x04 (encrypted) TPE1 appears neither as text nor as a data frame.
         EXPECT_EQ(d.Title, "Squeezed title");
         EXPECT_TRUE(d.Artist.isEmpty());
         EXPECT_EQ(t.DataFrames().Count(), 0);
       }},
      {"2.3 compressed frame is inflated, grouped one too",
       Tag(3, F23("TIT2", Be32(15) + compressed.mid(4), 0, 0x80) + F23("TPE1", Be32(15) + "\x07" + compressed.mid(4), 0, 0xA0)),
       [](const TID3v2Tag& t, const TFileTagData& d) {
         // A 2.3 compressed body starts with the 4-byte inflated size (15). In the grouped frame
         // the group byte 0x07 follows that size. After inflating, the format flags are cleared so
         // the frame is not later written as compressed.
         EXPECT_EQ(d.Title, "Squeezed title");
         EXPECT_EQ(d.Artist, "Squeezed title");
         EXPECT_EQ(t.DataFrames().Count(), 0);
         ASSERT_NE(FindText(t, "TIT2"), nullptr);
         EXPECT_EQ(FindText(t, "TIT2")->Flags.Format, 0);
       }},
      {"2.3 compressed frame stays raw with its flags",
       Tag(3, F23("TIT2", QByteArray("\0\0\0\x05zz", 6), 0, 0x80)),
       [](const TID3v2Tag& t, const TFileTagData& d) {
         // "zz" is not zlib data, so the frame cannot be inflated. It stays a raw data frame with
         // its 0x80 flag rather than being dropped.
         EXPECT_TRUE(d.Title.isEmpty());
         ASSERT_EQ(t.DataFrames().Count(), 1);
         EXPECT_EQ(t.DataFrames()[0].Flags.Format, 0x80);
       }},
      {"2.4 encodings: UTF-8 and UTF-16 big-endian without mark",
       Tag(4, F24("TIT2", "\x03" + QString::fromUtf16(u"Grüße").toUtf8()) + F24("TPE1", QByteArray("\x02\x00\x41\x4E\x00", 5))),
       [](const TID3v2Tag&, const TFileTagData& d) {
         // Encoding 3 is UTF-8. Encoding 2 is big-endian UTF-16 without a mark: 00 41 is 'A' and
         // 4E 00 is U+4E00.
         EXPECT_EQ(d.Title, u"Grüße");
         EXPECT_EQ(d.Artist, u"A\u4E00");
       }},
      {"unknown major version 5: exists, nothing read",
       Tag(5, F24("TIT2", QByteArray("\0X", 2))),
       [](const TID3v2Tag& t, const TFileTagData& d) {
         EXPECT_TRUE(t.TagExists());
         // Major version 5 counts as a tag, but it is not writable and none of its frames are
         // mapped.
         EXPECT_FALSE(t.IsWritableVersion());
         EXPECT_TRUE(d.Title.isEmpty());
       }},
      {"frame running past the tag is not read",
       Tag(3, F23("TIT2", QByteArray("\0Ok", 3)) + Be32(0).replace(0, 4, "TPE1") + Be32(500) + QByteArray(2, '\0')),
       [](const TID3v2Tag& t, const TFileTagData& d) {
         // TPE1 claims 500 body bytes when only 2 remain, so it is skipped and only TIT2 is kept.
         EXPECT_EQ(d.Title, "Ok");
         EXPECT_EQ(t.TextFrames().Count(), 1);
       }},
      {"TXXX and COMM with a description and an empty value; terminators are not text",
       Tag(3, F23("TXXX", QByteArray("\0EpisodeID\0", 11)) + F23("COMM", QByteArray("\0engSort Show\0Srt\0", 18)) +
                  F23("USLT", "\x01" + QByteArray("eng") + kBom + QByteArray(2, '\0') + kBom + Utf16(u"la") + QByteArray(2, '\0'))),
       [](const TID3v2Tag& t, const TFileTagData& d) {
         // An empty TXXX value does not fill EpisodeID, but the frame is kept with its
         // description. The COMM described "Sort Show" fills Sorting.Show without its trailing
         // zero, and the UTF-16 USLT gives "la" without its zero pair.
         EXPECT_TRUE(d.EpisodeID.isEmpty());
         ASSERT_EQ(t.TXXXFrames().Count(), 1);
         EXPECT_EQ(t.TXXXFrames()[0].ISODescription, "EpisodeID");
         EXPECT_EQ(d.Sorting.Show, "Srt");
         EXPECT_EQ(d.Lyrics, "la");
       }},
      {"not an ID3 stream",
       QByteArray("TAG and more bytes"),
       [](const TID3v2Tag& t, const TFileTagData& d) {
         EXPECT_FALSE(t.TagExists());
         EXPECT_FALSE(d.TagExists);
       }},
  };

  for (const TReadCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TID3v2Tag tag{TLegacyCodec()};
    ASSERT_NO_THROW(tag.LoadFromStream(c.Bytes));
    // The reading flag must be cleared whichever way the load went.
    EXPECT_FALSE(tag.NowReadingTagFlag());
    c.Check(tag, Mapped(tag));
  }
}

TEST(Id3v2Read, DamagedHeadersThrow)
{
  TID3v2Tag tag{TLegacyCodec()};
  // 0x80 in a size byte breaks the syncsafe rule and throws. The next line's extended header
  // claims 100 bytes in a 14-byte tag and also throws, and after both the reading flag is clear.
  EXPECT_THROW(tag.LoadFromStream(QByteArray("ID3\x03\x00\x00\x00\x00\x80\x01", 10)), ETagError);
  EXPECT_THROW(tag.LoadFromStream(Tag(3, Be32(100) + QByteArray(4, '\0'), 0, 0x40)), ETagError);
  EXPECT_FALSE(tag.NowReadingTagFlag());

  // A chunk copy shorter than its tag reads what is there and says so.
  const QByteArray whole = Tag(3, F23("TIT2", QByteArray("\0One", 4)) + F23("TPE1", QByteArray("\0Two", 4)));
  // Cutting 2 bytes leaves TPE1 incomplete, so Truncated is set and only TIT2 is kept.
  tag.LoadFromStream(whole.left(whole.size() - 2));
  EXPECT_TRUE(tag.Truncated());
  EXPECT_EQ(GetId3v2FrameText(tag, "TIT2"), "One");
  EXPECT_EQ(tag.TextFrames().Count(), 1);
  // The same tag object is reused. Bytes after the declared size are ignored, and Truncated and
  // the frames are rebuilt on each load.
  tag.LoadFromStream(whole + "trailing bytes of the container");
  EXPECT_FALSE(tag.Truncated());
  EXPECT_EQ(tag.TextFrames().Count(), 2);
}

struct TFieldCase {
  QByteArray Frames;
  QString Expected;
};

TEST(Id3v2Read, NumericGenresAndRatings)
{
  TOptionsGuard options;
  // A "(n)" prefix becomes the table name when n is 0 to 147, so "(17)Rock" and "(17) Rock" both
  // give "Rock". "(148)" hits the empty entry. An out-of-table number, non-digits or an index
  // after the text are kept verbatim.
  const std::vector<std::pair<QString, QString>> genres = {
      {"(17)", "Rock"},  {"(17)Rock", "Rock"}, {"(17) Rock", "Rock"}, {"(148)", ""},
      {"(200)", "(200)"}, {"(RX)", "(RX)"},    {"Rock (17)", "Rock (17)"}, {"Jazz", "Jazz"}};
  for (const auto& [stored, expected] : genres) {
    TID3v2Tag tag{TLegacyCodec()};
    tag.LoadFromStream(Tag(3, F23("TCON", QByteArray(1, '\0') + stored.toLatin1())));
    EXPECT_EQ(Mapped(tag).Genre, expected) << stored.toStdString();
  }

  // The cases fix the band edges: 0 gives 0, 1 to 29 give 1, 30 to 89 give 2, 90 gives 3, 199
  // gives 4 and 200 gives 5. Each star count must convert to a byte that falls back in its own
  // band.
  const std::vector<std::pair<int, int>> ratings = {{255, 5}, {196, 4}, {128, 3}, {64, 2}, {1, 1}, {0, 0},
                                                    {29, 1},  {30, 2},  {89, 2},  {90, 3}, {199, 4}, {200, 5}};
  for (const auto& [byte, rating] : ratings) {
    TID3v2Tag tag{TLegacyCodec()};
    tag.LoadFromStream(Tag(3, F23("POPM", QByteArray("x@y\0", 4) + char(byte))));
    EXPECT_EQ(Mapped(tag).Rating, rating) << byte;
    EXPECT_EQ(RatingFromPopmByte(PopmByteFromRating(rating)), rating);
  }

  TID3v2Tag other{TLegacyCodec()};
  other.LoadFromStream(Tag(3, F23("POPM", QByteArray("a@b\0\x40", 5)) + F23("POPM", QByteArray("c@d\0\xFF", 5))));
  // With two unrelated e-mails, the first POPM (0x40 = 64) decides, giving 2.
  EXPECT_EQ(Mapped(other).Rating, 2);
  TID3v2Tag wmp{TLegacyCodec()};
  wmp.LoadFromStream(
      Tag(3, F23("POPM", QByteArray("a@b\0\x40", 5)) + F23("POPM", QByteArray("Windows Media Player 9 Series\0\xFF", 31))));
  // The Windows Media Player entry wins even when it comes second: 0xFF gives 5.
  EXPECT_EQ(Mapped(wmp).Rating, 5);
}

// ---------------------------------------------------------------------------
// The model: add rules and bodies.
// ---------------------------------------------------------------------------

TEST(Id3v2Model, CollectionsAddRules)
{
  TID3v2Tag tag{TLegacyCodec()};
  TTextFrames& texts = tag.TextFrames();
  texts.AddItem("TIT2", {}, false, "a", {});
  texts.AddItem("TPE1", {}, false, "b", {});
  texts.AddItem("TPE2", {}, false, "c", {});
  texts.AddItem("TPE2", {}, false, "d", {});
  texts.AddItem("TIT2", {}, true, {}, "e");
  // Re-adding an id replaces the frame rather than adding one, so five adds of three ids leave
  // three frames. A Unicode replacement clears the old single-byte text.
  ASSERT_EQ(texts.Count(), 3);
  EXPECT_EQ(texts[0].FrameId, "TPE2");
  EXPECT_EQ(texts[0].ISOText, "d");
  EXPECT_EQ(texts[1].FrameId, "TIT2");
  EXPECT_EQ(texts[1].UnicodeText, "e");
  EXPECT_TRUE(texts[1].ISOText.isEmpty());

  // Bodies: single-byte, Unicode, and an empty text still has a body.
  texts.AddItem("TALB", {}, false, "A", {});
  // A single-byte body is encoding 0 then the text, with no terminator. The Unicode body is 01,
  // the FF FE mark, then "A" as 41 00. An empty Unicode text still keeps encoding and mark.
  EXPECT_EQ(texts[3].Data, QByteArray("\0A", 2));
  texts.AddItem("TALB", {}, true, {}, "A");
  EXPECT_EQ(texts[3].Data, QByteArray("\x01\xFF\xFE\x41\x00", 5));
  texts.AddItem("TALB", {}, true, {}, {});
  EXPECT_EQ(texts[3].Data, QByteArray("\x01\xFF\xFE", 3));

  // Comments go first; a writer's second comment of a description rewrites
  // the first, language included.
  TCommFrames& comms = tag.CommFrames();
  comms.AddItem({}, "eng", false, "one", "1", {}, {});
  comms.AddItem({}, "eng", false, "two", "2", {}, {});
  EXPECT_EQ(comms[0].ISOShortContent, "two");
  comms.AddItem({}, "deu", false, "one", "uno", {}, {});
  ASSERT_EQ(comms.Count(), 2);
  EXPECT_EQ(comms[1].ISOContent, "uno");
  EXPECT_EQ(comms[1].Language, "deu");
  // 11 bytes: encoding 0, "deu", "one", a zero, then "uno" with no terminator.
  EXPECT_EQ(comms[1].Data, QByteArray("\0deuone\0uno", 11));

  // Popularimeters match on the trimmed e-mail and keep their counter.
  tag.POPMFrames().AddItem("me@x", 10, QByteArray("\x00\x07", 2));
  // The e-mail matches after trimming, the rating becomes 200, and the empty counter leaves the
  // stored 00 07 in place.
  tag.POPMFrames().AddItem("  me@x ", 200, QByteArray());
  ASSERT_EQ(tag.POPMFrames().Count(), 1);
  EXPECT_EQ(tag.POPMFrames()[0].Rating, 200);
  EXPECT_EQ(tag.POPMFrames()[0].Counter, QByteArray("\x00\x07", 2));

  // TXXX and WXXX match by kind and description.
  tag.TXXXFrames().AddItem({}, false, "d", "v", {}, {});
  tag.TXXXFrames().AddItem({}, true, {}, {}, "d", "w");
  // One single-byte and one Unicode TXXX with the same description are different kinds, so both
  // are kept.
  EXPECT_EQ(tag.TXXXFrames().Count(), 2);
  EXPECT_EQ(tag.TXXXFrames()[1].Data, "\x01" + kBom + Utf16(u"d") + QByteArray(2, '\0') + kBom + Utf16(u"w"));
  tag.WXXXFrames().AddItem({}, "http://a", true, {}, "d");
  // The WXXX description is UTF-16 with mark and zero pair, but the URL after it is plain bytes
  // without a mark.
  EXPECT_EQ(tag.WXXXFrames()[0].Data, "\x01" + kBom + Utf16(u"d") + QByteArray(2, '\0') + "http://a");
}

TEST(Id3v2Model, PicturesAndMood)
{
  TOptionsGuard options;
  TID3v2Tag tag{TLegacyCodec()};
  QByteArray out("untouched");
  // An index with no picture returns -1 and leaves the output buffer untouched.
  EXPECT_EQ(tag.DecodeAPIC_ToStream(0, &out), -1);
  EXPECT_EQ(tag.DecodeAPIC_ToStream(-1, &out), -1);
  EXPECT_EQ(out, "untouched");
  // Empty picture data on a tag without pictures adds nothing.
  tag.EncodeFileToAPIC(QByteArray(), true);
  EXPECT_EQ(tag.DataFrames().Count(), 0);

  const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(20, 'p');
  tag.DataFrames().AddItem("APIC", {}, QByteArray("\x01image/jpeg\0\x04", 13) + kBom + Utf16(u"back") +
                                           QByteArray(2, '\0') + "BACK");
  tag.EncodeFileToAPIC(png, false); // no front cover: the first picture is replaced, type 0
  ASSERT_EQ(tag.DataFrames().Count(), 1);
  EXPECT_EQ(tag.DecodeAPIC_ToStream(0, &out), 0);
  EXPECT_EQ(out, png);
  tag.EncodeFileToAPIC(png, true);
  EXPECT_EQ(tag.CoverFrontAPIC_DataFrameIndex(), 0);
  // Asking for a front cover rewrites the picture as type 3 at index 0. The body is encoding 0,
  // "image/png" (matching the PNG signature bytes) with a zero, type 3 and an empty description.
  EXPECT_TRUE(tag.DataFrames()[0].Data.startsWith(QByteArray("\0image/png\0\x03\0", 13)));
  tag.EncodeFileToAPIC(QByteArray(), true);
  EXPECT_EQ(tag.DataFrames().Count(), 0);

  tag.SetWMPMood("Calm");
  EXPECT_EQ(tag.WMPMood(), "Calm");
  // The mood is a data frame whose body is the key "WM/Mood" with a zero, then UTF-16LE text
  // without a mark and a closing zero pair.
  EXPECT_EQ(tag.DataFrames()[0].Data, QByteArray("WM/Mood\0", 8) + Utf16(u"Calm") + QByteArray(2, '\0'));
  // A blank mood removes the frame instead of storing blanks.
  tag.SetWMPMood("   ");
  EXPECT_TRUE(tag.WMPMood().isEmpty());
  EXPECT_EQ(tag.DataFrames().Count(), 0);
}

// ---------------------------------------------------------------------------
// Writing to a stream.
// ---------------------------------------------------------------------------

TEST(Id3v2Write, BlankTagIsOneEmptyComment)
{
  TID3v2Tag tag{TLegacyCodec()};
  tag.TextFrames().AddItem("TIT2", {}, false, "  ", {});
  tag.TXXXFrames().AddItem({}, false, "desc", "", {}, {});
  tag.POPMFrames().AddItem("x", 0, QByteArray("\x05", 1));
  tag.DataFrames().AddItem("PRIV", {}, QByteArray()); // an empty body is never written
  // The blank title, the TXXX with no value and the POPM with rating 0 all write nothing. The only
  // frame is an empty COMM: tag size 15 = 10 frame header + 5 body bytes (encoding 0, "eng", empty
  // description terminator).
  const QByteArray expected("ID3\x03\x00\x00\x00\x00\x00\x0F"
                            "COMM\x00\x00\x00\x05\x00\x00"
                            "\x00\x65\x6E\x67\x00",
                            25);
  EXPECT_EQ(tag.SaveToBytes(), expected);
}

TEST(Id3v2Write, WhatIsWrittenReadsBackAs23)
{
  TID3v2Tag tag{TLegacyCodec()};
  tag.LoadFromStream(Tag(4, F24("TIT2", QByteArray("\x03Title")) + F24("TSOP", QByteArray("\x03Sort")) +
                                F24("PRIV", QByteArray("owner\0data", 10)) + F24("TDRC", QByteArray("\x03" "1999"))));
  const QByteArray bytes = tag.SaveToBytes();
  // A tag read as 2.4 is written back as version 2.3, revision 0.
  EXPECT_EQ(bytes.mid(3, 3), QByteArray("\x03\x00\x00", 3));
  TID3v2Tag again{TLegacyCodec()};
  again.LoadFromStream(bytes);
  const TFileTagData d = Mapped(again);
  EXPECT_EQ(d.Title, "Title");
  EXPECT_EQ(d.Sorting.Artist, "Sort");
  // The 2.4 TDRC comes back as the year after the 2.3 write and reread, and the PRIV body is
  // unchanged.
  EXPECT_EQ(d.Year, "1999");
  ASSERT_EQ(again.DataFrames().Count(), 1);
  EXPECT_EQ(again.DataFrames()[0].Data, QByteArray("owner\0data", 10));
}

TEST(Id3v2Write, MappingRules)
{
  TOptionsGuard options;
  // Loads a 2.3 tag with year 2003 and a TDAT, sets the record's year, maps it back, and rereads
  // the TDAT that was saved.
  auto tdatAfter = [](const QByteArray& Tdat, const QString& Year) {
    TID3v2Tag tag{TLegacyCodec()};
    tag.LoadFromStream(Tag(3, F23("TYER", QByteArray("\0" "2003", 5)) + F23("TDAT", QByteArray(1, '\0') + Tdat)));
    TFileTagData d = Mapped(tag);
    d.Year = Year;
    FileTagDataToId3v2Tag(tag, d, nullptr, TestOptions());
    TID3v2Tag again{TLegacyCodec()};
    again.LoadFromStream(tag.SaveToBytes());
    return GetId3v2FrameText(again, "TDAT");
  };
  // "1503" is kept while the year stays 2003. "3215" is dropped because the 32 cannot be a day of
  // the month. A year change drops even a valid TDAT.
  EXPECT_EQ(tdatAfter("1503", "2003"), "1503");
  EXPECT_EQ(tdatAfter("3215", "2003"), "");
  EXPECT_EQ(tdatAfter("1503", "2004"), "");

  // Single-byte texts when asked; otherwise Unicode the moment a text would not survive.
  TestOptions().AlwaysSaveUnicodeToID3 = false;
  TestOptions().AlwaysSaveASCIIToID3 = true;
  TFileTagData d;
  d.Title = "Plain";
  d.Sorting.Artist = "Artist sort";
  d.Sorting.Composer = "Composer sort";
  d.SeasonNumber = "S02";
  d.VideoKind = 9;
  d.Rating = 3;
  {
    TID3v2Tag tag{TLegacyCodec()};
    FileTagDataToId3v2Tag(tag, d, nullptr, TestOptions());
    TID3v2Tag again{TLegacyCodec()};
    again.LoadFromStream(tag.SaveToBytes());
    EXPECT_FALSE(FindText(again, "TIT2")->IsUnicode);
    EXPECT_EQ(FindText(again, "TSOP")->ISOText, "Artist sort");
    EXPECT_EQ(FindText(again, "TSOC")->ISOText, "Composer sort");
    // "S02" is saved as "02", and the video kind 9 as its digits.
    EXPECT_EQ(GetTxxxFrameText(again, "SeasonNumber", false, true), "02");
    EXPECT_EQ(GetTxxxFrameText(again, "VideoKind", false, true), "9");
    ASSERT_EQ(again.POPMFrames().Count(), 1);
    EXPECT_EQ(again.POPMFrames()[0].EmailToUser, "Windows Media Player 9 Series");
    // Rating 3 becomes a POPM for the Windows Media Player e-mail with byte 128, inside the 90 to
    // 199 band that reads back as 3.
    EXPECT_EQ(again.POPMFrames()[0].Rating, 128);
  }
  // This character has no single byte in the default legacy code page.
  d.Comment = QString::fromUtf16(u"\u4E00 comment");
  {
    // Asked for single-byte frames: the user's choice stands.
    TID3v2Tag tag{TLegacyCodec()};
    FileTagDataToId3v2Tag(tag, d, nullptr, TestOptions());
    TID3v2Tag again{TLegacyCodec()};
    again.LoadFromStream(tag.SaveToBytes());
    EXPECT_FALSE(FindText(again, "TIT2")->IsUnicode);
  }
  TestOptions().AlwaysSaveASCIIToID3 = false;
  {
    TID3v2Tag tag{TLegacyCodec()};
    FileTagDataToId3v2Tag(tag, d, nullptr, TestOptions());
    TID3v2Tag again{TLegacyCodec()};
    again.LoadFromStream(tag.SaveToBytes());
    // Once one text needs Unicode, even the plain title is written as Unicode, and the comment
    // survives intact.
    EXPECT_TRUE(FindText(again, "TIT2")->IsUnicode);
    EXPECT_EQ(Mapped(again).Comment, QString::fromUtf16(u"\u4E00 comment"));
  }
}

TEST(Id3v2Write, TooLargeTagIsRefusedBeforeTheFileIsTouched)
{
  TTempDir dir;
  const QString file = dir.File("big.mp3");
  const QByteArray original = Tag(3, F23("TIT2", QByteArray("\0Title", 6)), 64) + QByteArray(4096, '\x55');
  WriteFileBytes(file, original);
  TID3v2Tag tag{TLegacyCodec()};
  tag.LinkToFile(file);
  // Shared bodies: 257 frames of 1 MiB pass the 28-bit size without the memory.
  const QByteArray mib(1 << 20, 'x');
  for (int i = 0; i < 257; ++i)
    tag.DataFrames().AddItem("PRIV", {}, mib);
  EXPECT_THROW(tag.SaveToFile(TestOptions()), ETagError);
  EXPECT_EQ(ReadFileBytes(file), original);
  // Exactly one file remains, hidden ones included, so the failed save leaves no temporary file
  // behind.
  EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Damaged bytes of every version never read outside the tag, and whatever is
// read is written as a tag that reads again.
TEST(Id3v2Read, DamagedBytesAreHandledSafely)
{
  TOptionsGuard options;
  QByteArray packed(64, '\0');
  {
    const QByteArray plain = QByteArray(1, '\0') + "Packed";
    uLongf n = uLongf(packed.size());
    compress(reinterpret_cast<Bytef*>(packed.data()), &n, reinterpret_cast<const Bytef*>(plain.data()),
             uLong(plain.size()));
    packed.truncate(qsizetype(n));
  }
  const QByteArray comm = "\x01" + QByteArray("eng") + kBom + Utf16(u"d") + QByteArray(2, '\0') + kBom + Utf16(u"v");
  // Three seeds, one for each of 2.2, 2.3 and 2.4, mix flags, encodings and frame kinds: an
  // unsynchronised 2.3 tag, a 2.4 extended header, and a compressed TIT2 with its length
  // indicator.
  const std::vector<QByteArray> seeds = {
      Tag(2, F22("TT2", QByteArray("\0Song", 5)) + F22("COM", QByteArray("\x01" "eng\xFF\xFE\0\0\xFF\xFEx\0", 13)) +
                 F22("PIC", QByteArray("\0PNG\x03\0DATA", 10)),
          8),
      Tag(3, F23("TIT2", QByteArray("\0\xFF\x00\xE0", 4)).replace(7, 1, "\x03") + F23("COMM", comm) + F23("TXXX", QByteArray("\0a\0b", 4)) +
                 F23("POPM", QByteArray("m\0\x80\x01", 4)) + F23("USLT", comm) + F23("APIC", QByteArray("\0image/png\0\x03\0P", 14)),
          16, 0x80),
      Tag(4, Syncsafe(6) + QByteArray("\x01\x00", 2) + F24("TIT2", Syncsafe(7) + packed, 0x09) +
                 F24("WXXX", QByteArray("\x03" "d\0http://x", 10)) + F24("PRIV", QByteArray("\xFF\x00\x00", 3), 0x42) +
                 F24("TDRC", QByteArray("\x02\x00\x32", 3)),
          4, 0x40),
  };
  for (const QByteArray& seed : seeds) {
    TID3v2Tag tag{TLegacyCodec()};
    tag.LoadFromStream(seed);
    // Checks that each seed loads as built before it is mutated.
    EXPECT_GE(tag.TextFrames().Count(), 1) << seed.toHex().constData();
    EXPECT_GE(tag.DataFrames().Count() + tag.CommFrames().Count() + tag.WXXXFrames().Count(), 2)
        << seed.toHex().constData();
  }
  // The fixed seed 42 makes the 2100 mutated inputs the same on every run.
  QRandomGenerator rng(42);
  for (const QByteArray& seed : seeds)
    for (int round = 0; round < 700; ++round) {
      QByteArray b = seed;
      const int changes = 1 + int(rng.bounded(4));
      for (int i = 0; i < changes; ++i)
        b[qsizetype(rng.bounded(quint32(b.size())))] = char(rng.bounded(256));
      if (rng.bounded(4) == 0)
        b.truncate(qsizetype(rng.bounded(quint32(b.size()))));
      TID3v2Tag tag{TLegacyCodec()};
      try {
        tag.LoadFromStream(b);
      } catch (const ETagError&) {
        continue;
      }
      // Inputs that throw or are not writable are skipped; the rest must survive a full map, write
      // and reread.
      if (!tag.IsWritableVersion() || !tag.TagExists())
        continue;
      TFileTagData d = Mapped(tag);
      FileTagDataToId3v2Tag(tag, d, nullptr, TestOptions());
      const QByteArray out = tag.SaveToBytes();
      TID3v2Tag again{TLegacyCodec()};
      ASSERT_NO_THROW(again.LoadFromStream(out));
      EXPECT_EQ(again.Padding(), 0);
      // A written tag carries no padding, and its declared size is the output less the 10-byte
      // header.
      EXPECT_EQ(again.InitialSize(), out.size() - 10);
    }
}

TEST(Id3v2Write, FileChangedSinceReadingIsLeftAlone)
{
  TTempDir dir;
  const QString file = dir.File("song.mp3");
  WriteFileBytes(file, Tag(3, F23("TIT2", QByteArray("\0Old", 4)), 200) + QByteArray(2048, '\x33'));
  TID3v2Tag tag{TLegacyCodec()};
  tag.LinkToFile(file);
  const QByteArray changed = Tag(3, F23("TIT2", QByteArray("\0Other program", 14)), 50) + QByteArray(2048, '\x33');
  WriteFileBytes(file, changed);
  tag.TextFrames().AddItem("TIT2", {}, false, "New", {});
  // The file was replaced after LinkToFile. Both the in-place save and, after the 5000-byte frame
  // forces a rewrite, the rewriting save throw, as does removal, and the other program's bytes
  // stay as they are.
  EXPECT_THROW(tag.SaveToFile(TestOptions()), ETagError); // would fit in place
  tag.DataFrames().AddItem("PRIV", {}, QByteArray(5000, 'p'));
  EXPECT_THROW(tag.SaveToFile(TestOptions()), ETagError); // needs a rewrite
  EXPECT_THROW(tag.RemoveTagFromFile(), ETagError);
  EXPECT_EQ(ReadFileBytes(file), changed);
}

TEST(Id3v2Read, LargeLastFrameOf24TagKeepsItsSizeEitherEncoding)
{
  // A picture of 128 bytes or more as the last frame before the padding: the
  // syncsafe and plain walks count the same frames, and only the encoding
  // the writer used gives the picture back unchanged.
  const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(292, 'j');
  const QByteArray apic = QByteArray("\0image/jpeg\0\x03\0", 14) + jpeg;
  for (bool syncsafeSizes : {true, false}) {
    const QByteArray frames = F24("TIT2", QByteArray("\0Title", 6), 0, syncsafeSizes) +
                              F24("APIC", apic, 0, syncsafeSizes);
    TID3v2Tag tag{TLegacyCodec()};
    tag.LoadFromStream(Tag(4, frames, 600));
    QByteArray cover;
    const TFileTagData d = Mapped(tag, &cover);
    EXPECT_EQ(d.Title, "Title") << syncsafeSizes;
    EXPECT_EQ(cover, jpeg) << (syncsafeSizes ? "syncsafe" : "plain");
  }
}
