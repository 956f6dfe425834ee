// FLAC files: reading what flac and mutagen wrote, writing what metaflac,
// mutagen and the flac decoder accept, padding and in-place rules, damaged
// block chains, pictures.

#include "tests/common/vorbis_util.h"

#include "taglib/flac/flac_file.h"
#include "taglib/music_file.h"
#include "taglib/xiph/vorbis_pictures.h"

#include <QFileInfo>

#include <QRegularExpression>

using namespace vorbistest;

namespace {

// One metadata block as the test sees it: the type with the last-block bit already stripped, and
// the body without its 4-byte header.
struct TBlock {
  int Type;
  QByteArray Data;
};

// The file taken apart by the test's own reading of the format.
struct TFlacParts {
  // Body of the type 0 block; if more than one type 0 block appears, the later one wins, and it
  // stays empty when there is none.
  QByteArray StreamInfo;
  QList<TBlock> Blocks;
  // Every byte after the block flagged as last, which is the audio the writes must leave
  // identical.
  QByteArray Frames;
};

// Expects File to start with "fLaC" (hence pos 4) and to contain a block with the last bit set, as
// every file the tests split does; it walks header to header and records every block, STREAMINFO
// included, in file order.
TFlacParts SplitFlac(const QByteArray& File)
{
  TFlacParts parts;
  qsizetype pos = 4;
  for (;;) {
    const int head = quint8(File[pos]);
    // The 24-bit big-endian body length: header bytes 00 01 F4 give 0x01F4 = 500.
    const qsizetype len = (quint8(File[pos + 1]) << 16) | (quint8(File[pos + 2]) << 8) | quint8(File[pos + 3]);
    // The low 7 bits are the type and the high bit marks the last block: a header byte of 0x84 is
    // a comment block (4) that ends the chain.
    const TBlock b{head & 0x7f, File.mid(pos + 4, len)};
    if (b.Type == 0)
      parts.StreamInfo = b.Data;
    parts.Blocks << b;
    pos += 4 + len;
    // The walk stops only on the last-flag bit, so a chain built with LastFlag false would run on
    // into the frames.
    if (head & 0x80)
      break;
  }
  // Frames begin right after the last block's body, so pos already points at them.
  parts.Frames = File.mid(pos);
  return parts;
}

// Header byte is the last flag ORed with the type, then the body size as three big-endian bytes,
// then the body itself.
QByteArray BlockBytes(int Type, const QByteArray& Data, bool Last)
{
  QByteArray out;
  out.append(char((Last ? 0x80 : 0) | Type));
  out.append(char(Data.size() >> 16));
  out.append(char(Data.size() >> 8));
  out.append(char(Data.size()));
  return out + Data;
}

// Prefix goes before the "fLaC" marker, which is how the tests put a leading ID3v2 tag in front;
// LastFlag false builds a chain whose final block lacks the 0x80 bit.
QByteArray BuildFlac(const QList<TBlock>& Blocks, const QByteArray& Frames, const QByteArray& Prefix = {},
                     bool LastFlag = true)
{
  QByteArray out = Prefix + "fLaC";
  for (qsizetype i = 0; i < Blocks.size(); ++i)
    out += BlockBytes(Blocks[i].Type, Blocks[i].Data, LastFlag && i == Blocks.size() - 1);
  return out + Frames;
}

// Vorbis comment body as FLAC stores it, with no framing bit: little-endian 32-bit vendor length,
// vendor, entry count, then each entry with its own length; vendor "v" and {"TITLE=t"} give
// 4+1+4+4+7 = 20 bytes.
QByteArray CommentBlock(const QByteArray& Vendor, const QList<QByteArray>& Entries)
{
  QByteArray out;
  auto le32 = [&](quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
  };
  le32(Vendor.size());
  out += Vendor;
  le32(Entries.size());
  for (const QByteArray& e : Entries) {
    le32(e.size());
    out += e;
  }
  return out;
}

class FlacFiles : public ::testing::Test {
protected:
  // Encodes the tone once for the whole suite; Make later keeps only its STREAMINFO body and its
  // frames, so any other blocks flac writes never reach the test files.
  static void SetUpTestSuite()
  {
    Dir = new TTempDir;
    const QString wav = MakeWav(*Dir, QStringLiteral("tone.wav"));
    const QString bare = Dir->File(QStringLiteral("bare.flac"));
    RunOk(QStringLiteral("flac"), {QStringLiteral("-s"), QStringLiteral("--no-padding"), wav, QStringLiteral("-o"), bare});
    Bare = new TFlacParts(SplitFlac(ReadFileBytes(bare)));
  }
  // Nulling both pointers leaves the statics in their starting state in case the suite is set up
  // again.
  static void TearDownTestSuite()
  {
    delete Bare;
    delete Dir;
    Bare = nullptr;
    Dir = nullptr;
  }
  // A new recorder per test, so the message counts a test checks hold only that test's reports.
  void SetUp() override { Reporter = std::make_unique<TRecordingReporter>(); }

  // A file of the tone with these blocks after STREAMINFO.
  QString Make(const QString& Name, const QList<TBlock>& After, const QByteArray& Prefix = {}, bool LastFlag = true)
  {
    // STREAMINFO is always the first block of a file from Make; the test that needs it elsewhere
    // builds its bytes directly.
    QList<TBlock> blocks{{0, Bare->StreamInfo}};
    blocks += After;
    const QString path = Local.File(Name);
    WriteFileBytes(path, BuildFlac(blocks, Bare->Frames, Prefix, LastFlag));
    return path;
  }

  // The file must still start with the prefix and marker and end with the untouched frames; the
  // flac decoder check runs only when there is no prefix.
  static void ExpectAudioIntact(const QString& Path, const QByteArray& Prefix = {})
  {
    const QByteArray bytes = ReadFileBytes(Path);
    EXPECT_TRUE(bytes.startsWith(Prefix + "fLaC"));
    EXPECT_TRUE(bytes.endsWith(Bare->Frames));
    if (Prefix.isEmpty()) {
      const TRunResult t = RunProgram(QStringLiteral("flac"), {QStringLiteral("-t"), QStringLiteral("-s"), Path});
      EXPECT_EQ(t.ExitCode, 0) << t.Err.constData();
    }
  }

  // Skips any prefix by searching for the first "fLaC", so the prefix bytes must not contain that
  // marker themselves.
  static TFlacParts Parts(const QString& Path)
  {
    QByteArray bytes = ReadFileBytes(Path);
    return SplitFlac(bytes.mid(bytes.indexOf("fLaC")));
  }

  // Block types in file order; the tests count 1 (padding), 4 (comments) and 6 (pictures) in it.
  static QList<int> Types(const TFlacParts& P)
  {
    QList<int> t;
    for (const TBlock& b : P.Blocks)
      t << b.Type;
    return t;
  }

  // Shared by every test in the suite; Dir also keeps tone.wav, which a test re-encodes with
  // flac's defaults.
  static inline TTempDir* Dir = nullptr;
  static inline TFlacParts* Bare = nullptr;
  // Per-test directory, so each test's files are separate from the shared tone.
  TTempDir Local;
  TOptionsGuard Options;
  std::unique_ptr<TRecordingReporter> Reporter;
};

} // namespace

TEST_F(FlacFiles, ReadsWhatFlacAndMutagenWrote)
{
  const QString path = Local.File(QStringLiteral("m.flac"));
  RunOk(QStringLiteral("flac"), {QStringLiteral("-s"), Dir->File(QStringLiteral("tone.wav")), QStringLiteral("-o"), path});
  // Two ARTIST values come back joined as "A/B", TRACKNUMBER and TRACKTOTAL merge into "3/12", and
  // the spaces around the ISRC are trimmed on read.
  MutagenSetTags(path, QJsonObject{{"TITLE", QJsonArray{"Tïtle ✓"}},
                                   {"ARTIST", QJsonArray{"A", "B"}},
                                   {"TRACKNUMBER", QJsonArray{"3"}},
                                   {"TRACKTOTAL", QJsonArray{"12"}},
                                   {"RATING", QJsonArray{"4"}},
                                   {"ALBUM ARTIST", QJsonArray{"Band"}},
                                   {"ISRC", QJsonArray{" US1234567890 "}},
                                   {"LYRICS", QJsonArray{"line1\nline2"}}});
  TFileTagData d;
  QByteArray cover;
  // cover receives the picture bytes; no picture was written, so IsExists stays false below.
  ASSERT_TRUE(ReadFileTagData(d, path, &cover, true)) << LastTagErrorMessage().toStdString();
  EXPECT_TRUE(d.TagExists);
  EXPECT_EQ(d.Title, QStringLiteral("Tïtle ✓"));
  EXPECT_EQ(d.Artist, QStringLiteral("A/B"));
  EXPECT_EQ(d.TrackNr, QStringLiteral("3/12"));
  EXPECT_EQ(d.Rating, 4);
  EXPECT_EQ(d.AlbumArtist, QStringLiteral("Band"));
  EXPECT_EQ(d.ISRC, QStringLiteral("US1234567890"));
  EXPECT_EQ(d.Lyrics, QStringLiteral("line1\nline2"));
  const TFileProperties& p = d.FileProperties;
  EXPECT_EQ(p.Samplerate, 44100);
  EXPECT_EQ(p.Channels, QStringLiteral("stereo"));
  EXPECT_EQ(p.BitDepth, 16);
  EXPECT_EQ(p.Duration, 2);
  EXPECT_GT(p.Bitrate, 0);
  EXPECT_EQ(p.FileSize, QFileInfo(path).size());
  // The encoder is the vendor string flac put in its comment block.
  EXPECT_TRUE(p.Encoder.startsWith(QStringLiteral("reference libFLAC")));
  EXPECT_EQ(p.TagVersion, QStringLiteral("VorbisComment"));
  EXPECT_FALSE(d.CoverImageProperties.IsExists);
}

TEST_F(FlacFiles, WrittenFieldsReadBackInMutagenAndMetaflac)
{
  // An empty vendor, an unknown field, an old artist and 500 bytes of padding, all of which the
  // write must deal with.
  const QString path = Make(QStringLiteral("w.flac"),
                            {{4, CommentBlock("", {"MYFIELD=keep", "ARTIST=old"})}, {1, QByteArray(500, '\0')}});
  TFileTagData d;
  ASSERT_TRUE(ReadFileTagData(d, path, nullptr, true));
  d.Title = QStringLiteral("Grüße ♫");
  d.Artist = QStringLiteral("Artist");
  d.Album = QStringLiteral("Album");
  d.Year = QStringLiteral("2004");
  d.TrackNr = QStringLiteral("3/12");
  d.Comment = QStringLiteral("multi\r\nline");
  d.Rating = 5;
  d.PartOfACompilation = true;
  d.Sorting.Artist = QStringLiteral("Artist, The");
  ASSERT_TRUE(WriteFileTagData(d, path, nullptr)) << LastTagErrorMessage().toStdString();
  ExpectAudioIntact(path);

  const QJsonObject t = MutagenTags(path);
  EXPECT_EQ(MutagenValue(t, "title"), d.Title);
  EXPECT_EQ(MutagenValue(t, "artist"), d.Artist);
  EXPECT_EQ(MutagenValue(t, "album"), d.Album);
  EXPECT_EQ(MutagenValue(t, "date"), d.Year);
  EXPECT_EQ(MutagenValue(t, "tracknumber"), d.TrackNr);
  EXPECT_EQ(MutagenValue(t, "comment"), d.Comment);
  EXPECT_EQ(MutagenValue(t, "rating"), QStringLiteral("5"));
  EXPECT_EQ(MutagenValue(t, "compilation"), QStringLiteral("1"));
  EXPECT_EQ(MutagenValue(t, "artistsort"), d.Sorting.Artist);
  // A field the reader does not map survives the write.
  EXPECT_EQ(MutagenValue(t, "myfield"), QStringLiteral("keep"));
  EXPECT_FALSE(t.contains(QStringLiteral("album artist"))); // empty fields write nothing

  const TRunResult list =
      RunOk(QStringLiteral("metaflac"), {QStringLiteral("--list"), QStringLiteral("--block-type=VORBIS_COMMENT"), path});
  const QString out = QString::fromUtf8(list.Out);
  // The write puts its own vendor string in, yet the unknown field stays as the first entry.
  EXPECT_TRUE(out.contains(QStringLiteral("vendor string: Lyrano"))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("comment[0]: MYFIELD=keep"))) << out.toStdString();

  TFileTagData back;
  ASSERT_TRUE(ReadFileTagData(back, path, nullptr, true));
  EXPECT_EQ(back.Title, d.Title);
  EXPECT_EQ(back.Comment, d.Comment);
  EXPECT_EQ(back.Rating, 5);
  // Encoder is read back from the vendor string the write put there.
  EXPECT_EQ(back.FileProperties.Encoder, QStringLiteral("Lyrano"));
}

TEST_F(FlacFiles, PaddingAndInPlaceRules)
{
  struct Case {
    const char* name;
    QList<TBlock> blocks;
    QString title;
    bool overwriteBigPadding;
    // True when the file size after the write equals the size before.
    bool sameSize;        // written in place
    // Where set, the exact size of the single padding block after a rewrite; 2040 in each case
    // that rewrites the file.
    qint64 finalPadding;  // -1: whatever fills the old size
  } cases[] = {
      {"shrink", {{4, CommentBlock("v", {"TITLE=a long title here"})}, {1, QByteArray(8192, '\0')}}, "x", true, true, -1},
      {"growth", {{4, CommentBlock("v", {"TITLE=a"})}}, QString(3000, u'g'), true, false, 2040},
      {"big padding", {{4, CommentBlock("v", {})}, {1, QByteArray(400 * 1024, '\0')}}, "x", true, false, 2040},
      {"big padding kept", {{4, CommentBlock("v", {})}, {1, QByteArray(400 * 1024, '\0')}}, "x", false, true, -1},
      {"four bytes shorter", {{4, CommentBlock("v", {"TITLE=abcdefgh"})}}, "abcd", true, false, 2040},
      {"two paddings merged",
       {{1, QByteArray(100, '\0')}, {4, CommentBlock("v", {"TITLE=t"})}, {1, QByteArray(200, '\0')}}, "t", true, true,
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The option name is used as it stands; with it false, the 400 KiB padding of "big padding
    // kept" is reused in place instead of being cut down.
    TestOptions().OwervriteFileWithBigPadding = c.overwriteBigPadding;
    const QString path = Make(QString::fromLatin1(c.name) + QStringLiteral(".flac"), c.blocks);
    const qint64 before = QFileInfo(path).size();
    TFileTagData d;
    ASSERT_TRUE(ReadFileTagData(d, path, nullptr, true));
    d.Title = c.title;
    ASSERT_TRUE(WriteFileTagData(d, path, nullptr)) << LastTagErrorMessage().toStdString();
    ExpectAudioIntact(path);
    EXPECT_EQ(QFileInfo(path).size() == before, c.sameSize);
    const TFlacParts p = Parts(path);
    // Whatever the input had (none, one or two padding blocks), a write leaves exactly one padding
    // block, placed last; "two paddings merged" keeps the file size by folding 100 and 200 bytes
    // into one block.
    EXPECT_EQ(Types(p).count(1), 1);
    EXPECT_EQ(p.Blocks.last().Type, 1); // the one padding block is last
    if (c.finalPadding >= 0) {
      EXPECT_EQ(p.Blocks.last().Data.size(), c.finalPadding);
    }
    EXPECT_EQ(MutagenValue(MutagenTags(path), "title"), c.title);
  }
}

TEST_F(FlacFiles, StreamInfoMovesFirstAndLeadingId3v2TagIsKept)
{
  // STREAMINFO after the comment block.
  const QString moved = Local.File(QStringLiteral("moved.flac"));
  // STREAMINFO is placed second here, so the write has to move it.
  WriteFileBytes(moved, BuildFlac({{4, CommentBlock("v", {"TITLE=t"})}, {0, Bare->StreamInfo}}, Bare->Frames));
  TFileTagData d;
  ASSERT_TRUE(ReadFileTagData(d, moved, nullptr, true));
  d.Title = QStringLiteral("new");
  ASSERT_TRUE(WriteFileTagData(d, moved, nullptr));
  ExpectAudioIntact(moved);
  // After the write STREAMINFO is first again, followed by the comment block and a new padding
  // block.
  EXPECT_EQ(Types(Parts(moved)), (QList<int>{0, 4, 1}));

  // An ID3v2 tag in front: kept by an in-place write and by a rewrite.
  QByteArray id3 = QByteArray::fromHex("49443303000000000014") + QByteArray(20, 'i');
  const QString tagged = Make(QStringLiteral("id3.flac"),
                              {{4, CommentBlock("v", {"TITLE=t"})}, {1, QByteArray(1000, '\0')}}, id3);
  const qint64 size = QFileInfo(tagged).size();
  ASSERT_TRUE(ReadFileTagData(d, tagged, nullptr, true));
  EXPECT_EQ(d.Title, QStringLiteral("t"));
  d.Title = QStringLiteral("in place");
  ASSERT_TRUE(WriteFileTagData(d, tagged, nullptr));
  // The new title fits in the 1000-byte padding, so the write happens in place and the size is
  // kept.
  EXPECT_EQ(QFileInfo(tagged).size(), size);
  ExpectAudioIntact(tagged, id3);
  d.Title = QString(5000, u'x');
  ASSERT_TRUE(WriteFileTagData(d, tagged, nullptr));
  // 5000 characters cannot fit the padding, so the file is rewritten larger, and the ID3v2 prefix
  // is still in front.
  EXPECT_GT(QFileInfo(tagged).size(), size);
  ExpectAudioIntact(tagged, id3);
  TFileTagData back;
  ASSERT_TRUE(ReadFileTagData(back, tagged, nullptr, true));
  EXPECT_EQ(back.Title, d.Title);
}

TEST_F(FlacFiles, DamagedFilesGiveAnErrorAndStayUntouched)
{
  const QByteArray good = BuildFlac({{0, Bare->StreamInfo}, {4, CommentBlock("v", {"TITLE=t"})}}, Bare->Frames);
  // Bytes before the frames, that is the marker plus all blocks; "cut inside a block" ends 5 bytes
  // before this, inside the comment body, with no frames left.
  const qsizetype metaEnd = good.size() - Bare->Frames.size();
  QByteArray type127 = BuildFlac({{0, Bare->StreamInfo}, {127, QByteArray(10, 'z')}, {4, CommentBlock("v", {})}},
                                 Bare->Frames);
  struct Case {
    const char* name;
    QByteArray bytes;
    // Expected result of the read; the write and the delete are refused in every case.
    bool readable;
  } cases[] = {
      {"no last flag", BuildFlac({{0, Bare->StreamInfo}, {4, CommentBlock("v", {"TITLE=t"})}}, Bare->Frames, {}, false),
       true},
      {"type 127", type127, true},
      {"cut inside a block", good.left(metaEnd - 5), true},
      {"comment lengths past the block", BuildFlac({{0, Bare->StreamInfo}, {4, CommentBlock("v", {"TITLE=t"}).left(15)}},
                                                   Bare->Frames),
       false},
      {"no fLaC", QByteArray("RIFF") + good.mid(4), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Local.File(QString::fromLatin1(c.name) + QStringLiteral(".flac"));
    WriteFileBytes(path, c.bytes);
    TFileTagData d;
    EXPECT_EQ(ReadFileTagData(d, path, nullptr, true), c.readable) << LastTagErrorMessage().toStdString();
    d.Title = QStringLiteral("must not be written");
    Reporter->Messages.clear();
    EXPECT_FALSE(WriteFileTagData(d, path, nullptr));
    ASSERT_EQ(Reporter->Messages.size(), 1);
    // Each refused write reports exactly one message with this prefix; for the files that still
    // read, it also says the write failed.
    EXPECT_TRUE(Reporter->Messages[0].startsWith(QStringLiteral("Error while working with music file:\r\n")));
    if (c.readable) {
      EXPECT_TRUE(Reporter->Messages[0].contains(QStringLiteral("Failed to write file"))) << Reporter->Messages[0].toStdString();
    }
    // The delete is refused too, and the bytes on disk stay identical to what was written.
    EXPECT_FALSE(DeleteFileTags(path));
    EXPECT_EQ(ReadFileBytes(path), c.bytes);
  }
  // No valid STREAMINFO: the read is false; the refused write says why.
  const QString noInfo = Local.File(QStringLiteral("noinfo.flac"));
  // The STREAMINFO body is cut to 30 bytes, shorter than the one flac wrote.
  const QByteArray noInfoBytes = BuildFlac({{0, Bare->StreamInfo.left(30)}}, Bare->Frames);
  WriteFileBytes(noInfo, noInfoBytes);
  Reporter->Messages.clear();
  TFileTagData d;
  EXPECT_FALSE(ReadFileTagData(d, noInfo, nullptr, true));
  // The read failed and left d at its defaults, yet the write is still refused with a message that
  // names STREAMINFO.
  EXPECT_FALSE(WriteFileTagData(d, noInfo, nullptr));
  ASSERT_EQ(Reporter->Messages.size(), 1);
  EXPECT_TRUE(Reporter->Messages[0].contains(QStringLiteral("STREAMINFO"))) << Reporter->Messages[0].toStdString();
  EXPECT_EQ(ReadFileBytes(noInfo), noInfoBytes);
}

TEST_F(FlacFiles, ASecondCommentBlockJoinsTheFirstAndIsNeverWritten)
{
  // Two comment blocks with a padding block between them, each holding fields the other lacks.
  const QList<TBlock> blocks = {{4, CommentBlock("first", {"TITLE=t", "ARTIST=a"})},
                                {1, QByteArray(300, '\0')},
                                {4, CommentBlock("second", {"ALBUM=b", "MYFIELD=keep"})}};
  const struct {
    const char* Name;
    QString Title;
    bool Delete;
  } cases[] = {
      {"in place", QStringLiteral("new"), false},
      {"rewrite", QString(5000, u'x'), false},
      {"delete", QString(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = Make(QStringLiteral("two.flac"), blocks);
    TFileTagData d;
    ASSERT_TRUE(ReadFileTagData(d, path, nullptr, true)) << LastTagErrorMessage().toStdString();
    EXPECT_EQ(d.Title, QStringLiteral("t"));
    // The read merges both blocks, so ALBUM from the second one shows up.
    EXPECT_EQ(d.Album, QStringLiteral("b")); // what the file shows is what a save keeps
    if (c.Delete) {
      ASSERT_TRUE(DeleteFileTags(path)) << LastTagErrorMessage().toStdString();
    } else {
      d.Title = c.Title;
      ASSERT_TRUE(WriteFileTagData(d, path, nullptr)) << LastTagErrorMessage().toStdString();
    }
    ExpectAudioIntact(path);
    // Every kind of save leaves a single comment block that carries the entries of both.
    EXPECT_EQ(Types(Parts(path)).count(4), 1);
    // mutagen refuses a file with two comment blocks; it reads this one.
    const QJsonObject t = MutagenTags(path);
    EXPECT_EQ(MutagenValue(t, "title"), c.Title);
    // A delete clears the entries that came from both blocks.
    EXPECT_EQ(MutagenValue(t, "album"), c.Delete ? QString() : QStringLiteral("b"));
    EXPECT_EQ(MutagenValue(t, "myfield"), c.Delete ? QString() : QStringLiteral("keep"));
    EXPECT_EQ(MutagenValue(t, "artist"), c.Delete ? QString() : QStringLiteral("a"));
  }

  // A second block that cannot be read: its entries cannot be carried over,
  // so nothing is written; the file still reads from the first block.
  const QString damaged = Make(QStringLiteral("damaged.flac"),
                               {{4, CommentBlock("first", {"TITLE=t"})},
                                {4, CommentBlock("second", {"ALBUM=b"}).left(20)}});
  // The second block was cut to 20 of its 25 bytes: its entry claims 7 bytes but only 2 are left.
  const QByteArray before = ReadFileBytes(damaged);
  TFileTagData d;
  ASSERT_TRUE(ReadFileTagData(d, damaged, nullptr, true)) << LastTagErrorMessage().toStdString();
  EXPECT_EQ(d.Title, QStringLiteral("t"));
  d.Title = QStringLiteral("never");
  // The write is refused with a message that names the second comment block, and the delete below
  // is refused as well.
  EXPECT_FALSE(WriteFileTagData(d, damaged, nullptr));
  EXPECT_TRUE(LastTagErrorMessage().contains(QStringLiteral("second Vorbis comment block")))
      << LastTagErrorMessage().toStdString();
  EXPECT_FALSE(DeleteFileTags(damaged));
  EXPECT_EQ(ReadFileBytes(damaged), before);
}

TEST_F(FlacFiles, DeleteRemovesCommentsAndPicturesButKeepsTheVendor)
{
  const QByteArray jpeg = MakeImage(8, 8, "JPG");
  QByteArray pic = EncodeFlacPictureBlock(jpeg);
  const QString path = Make(QStringLiteral("del.flac"), {{4, CommentBlock("enc 1.0", {"TITLE=t", "ARTIST=a"})},
                                                         {6, pic},
                                                         {2, QByteArray("APPLxyz")}});
  // The delete drops the comment entries and the picture block but leaves the type 2 block.
  ASSERT_TRUE(DeleteFileTags(path)) << LastTagErrorMessage().toStdString();
  ExpectAudioIntact(path);
  const TFlacParts p = Parts(path);
  EXPECT_FALSE(Types(p).contains(6));
  EXPECT_TRUE(Types(p).contains(2)); // other blocks stay
  EXPECT_TRUE(MutagenTags(path).isEmpty());
  TFileTagData d;
  ASSERT_TRUE(ReadFileTagData(d, path, nullptr, true));
  // The vendor string survives the delete and is still read as the encoder.
  EXPECT_EQ(d.FileProperties.Encoder, QStringLiteral("enc 1.0"));
}

TEST_F(FlacFiles, PicturesFollowTheFrontCoverRules)
{
  const QByteArray png = MakeImage(24, 16, "PNG");
  const QByteArray jpeg = MakeImage(10, 12, "JPG");
  const QString metaflacPic = Local.File(QStringLiteral("pic.png"));
  WriteFileBytes(metaflacPic, png);

  // A back cover only: read as the picture; a save that leaves the picture
  // alone keeps the block as it is; that same picture given as the cover, or
  // another one, becomes the front cover, and a second save of it keeps it.
  const QString back = Make(QStringLiteral("back.flac"), {{4, CommentBlock("v", {})}});
  // Adds a type 4 picture with the description "back side" and no dimensions given.
  RunOk(QStringLiteral("metaflac"), {QStringLiteral("--import-picture-from=4|image/png|back side||") + metaflacPic, back});
  TFileTagData d;
  QByteArray cover;
  ASSERT_TRUE(ReadFileTagData(d, back, &cover, true));
  // With no front cover present, the back cover is what the read returns.
  EXPECT_EQ(cover, png);
  EXPECT_TRUE(d.CoverImageProperties.IsExists);
  const auto pictures = [](const QString& Path) {
    return RunPython(QStringLiteral(R"(
import sys, mutagen.flac
for p in mutagen.flac.FLAC(sys.argv[1]).pictures:
    print(p.type, p.mime, repr(p.desc), len(p.data))
)"),
                     {Path})
        .Out.trimmed();
  };
  // A null cover pointer leaves the picture block as it was, type and description included.
  ASSERT_TRUE(WriteFileTagData(d, back, nullptr));
  ExpectAudioIntact(back);
  EXPECT_EQ(pictures(back), QByteArrayLiteral("4 image/png 'back side' ") + QByteArray::number(png.size()));
  // Passing the bytes just read as the cover turns the picture into type 3 with an empty
  // description.
  ASSERT_TRUE(WriteFileTagData(d, back, &cover));
  ExpectAudioIntact(back);
  EXPECT_EQ(pictures(back), QByteArrayLiteral("3 image/png '' ") + QByteArray::number(png.size()));
  EXPECT_EQ(cover, png);
  const QByteArray asFront = ReadFileBytes(back);
  ASSERT_TRUE(ReadFileTagData(d, back, &cover, true));
  ASSERT_TRUE(WriteFileTagData(d, back, &cover));
  // A second save of the same front cover gives identical file bytes.
  EXPECT_TRUE(ReadFileBytes(back) == asFront);
  const TRunResult listed = RunOk(QStringLiteral("metaflac"), {QStringLiteral("--list"), QStringLiteral("--block-type=PICTURE"), back});
  EXPECT_TRUE(listed.Out.contains("type: 3 (Cover (front))")) << listed.Out.constData();
  EXPECT_TRUE(listed.Out.contains("width: 24")) << listed.Out.constData();
  // Width and depth come from the PNG itself, a 24x16 image with a depth of 24.
  EXPECT_TRUE(listed.Out.contains("depth: 24")) << listed.Out.constData();
  QByteArray other = jpeg;
  // A different image replaces the front cover: type 3, JPEG, with its own 10x12 size.
  ASSERT_TRUE(WriteFileTagData(d, back, &other));
  ExpectAudioIntact(back);
  const TRunResult pics = RunPython(QStringLiteral(R"(
import sys, mutagen.flac
for p in mutagen.flac.FLAC(sys.argv[1]).pictures:
    print(p.type, p.mime, repr(p.desc), p.width, p.height, p.depth, len(p.data))
)"),
                                    {back});
  EXPECT_EQ(pics.Out.trimmed(), QByteArrayLiteral("3 image/jpeg '' 10 12 24 ") + QByteArray::number(jpeg.size()));

  // A new cover goes right after STREAMINFO; other pictures stay when the
  // front cover is removed.
  const QString fresh = Make(QStringLiteral("fresh.flac"), {{4, CommentBlock("v", {})}, {1, QByteArray(100, '\0')}});
  QByteArray stream = jpeg;
  ASSERT_TRUE(WriteFileTagData(d, fresh, &stream));
  // A new cover block is placed right after STREAMINFO, ahead of the comment block.
  EXPECT_EQ(Types(Parts(fresh)).mid(0, 2), (QList<int>{0, 6}));
  RunOk(QStringLiteral("metaflac"), {QStringLiteral("--import-picture-from=4|image/png|||") + metaflacPic, fresh});
  ASSERT_TRUE(ReadFileTagData(d, fresh, &cover, true));
  // With both a front cover and a type 4 picture in the file, the front cover is returned.
  EXPECT_EQ(cover, jpeg); // the front cover wins
  QByteArray empty;
  // An empty stream removes only the front cover; the other picture, type 4, is the one left.
  ASSERT_TRUE(WriteFileTagData(d, fresh, &empty));
  ExpectAudioIntact(fresh);
  const TFlacParts p = Parts(fresh);
  ASSERT_EQ(Types(p).count(6), 1);
  for (const TBlock& b : p.Blocks)
    if (b.Type == 6) {
      EXPECT_EQ(FlacPictureType(b.Data), 4);
    }
  // An empty stream on a file without a front cover removes nothing.
  ASSERT_TRUE(WriteFileTagData(d, fresh, &empty));
  EXPECT_EQ(Types(Parts(fresh)).count(6), 1);

  // A picture block cut short reads as no picture and is kept as it is.
  QByteArray cut = EncodeFlacPictureBlock(jpeg);
  // Five bytes short, the picture block reads as no picture, yet a write with a null cover keeps
  // it byte for byte.
  cut.chop(5);
  const QString truncated = Make(QStringLiteral("cut.flac"), {{4, CommentBlock("v", {})}, {6, cut}});
  ASSERT_TRUE(ReadFileTagData(d, truncated, &cover, true));
  EXPECT_TRUE(cover.isEmpty());
  EXPECT_FALSE(d.CoverImageProperties.IsExists);
  ASSERT_TRUE(WriteFileTagData(d, truncated, nullptr));
  bool found = false;
  for (const TBlock& b : Parts(truncated).Blocks)
    found = found || (b.Type == 6 && b.Data == cut);
  EXPECT_TRUE(found);
}

TEST_F(FlacFiles, StreamPropertiesOfUnusualStreams)
{
  // Six channels at 48 kHz lasting 0.3 seconds; the channel count is reported as the number "6".
  const QString wav = MakeWav(Local, QStringLiteral("six.wav"), 48000, 6, QStringLiteral("0.3"));
  const QString path = Local.File(QStringLiteral("six.flac"));
  RunOk(QStringLiteral("flac"), {QStringLiteral("-s"), wav, QStringLiteral("-o"), path});
  TFileTagData d;
  ASSERT_TRUE(ReadFileTagData(d, path, nullptr, true));
  EXPECT_EQ(d.FileProperties.Channels, QStringLiteral("6"));
  EXPECT_EQ(d.FileProperties.Samplerate, 48000);
  // 0.3 s gives a duration of 0, and the bitrate then comes out as 0 as well.
  EXPECT_EQ(d.FileProperties.Duration, 0); // under half a second
  EXPECT_EQ(d.FileProperties.Bitrate, 0);

  // A total sample count above 32 bits still gives its duration.
  QByteArray info = Bare->StreamInfo;
  // 44100 * 200000 = 8,820,000,000, which needs more than 32 bits: its top bits are 2 and its low
  // 32 bits are 230,065,408.
  const quint64 total = 44100ull * 200000; // about 2.3 days
  // The sample count is 36 bits: its top 4 bits sit in the low nibble of body byte 13, whose high
  // nibble holds part of the bit depth and is kept.
  info[13] = char((quint8(info[13]) & 0xF0) | ((total >> 32) & 0x0F));
  qToBigEndian<quint32>(quint32(total), info.data() + 14);
  const QString big = Local.File(QStringLiteral("big.flac"));
  WriteFileBytes(big, BuildFlac({{0, info}}, Bare->Frames));
  ASSERT_TRUE(ReadFileTagData(d, big, nullptr, true));
  // 8,820,000,000 samples / 44100 Hz = 200000 seconds, so the top bits were read in.
  EXPECT_EQ(d.FileProperties.Duration, 200000);
}
