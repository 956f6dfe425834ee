// AIFF and AIFF-C files through the library operations: sox files tagged by
// mutagen read with the properties ffprobe sees; what we write reads back in
// mutagen; the "SSND" chunk stays byte-identical through every write and
// delete, an ID3 chunk in front of it becomes JUNK, and broken files are
// refused and left alone.

#include "tests/common/bytes.h"
#include "tests/common/test_util.h"
#include "taglib/riff/aiff_file.h"
#include "taglib/music_file.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <gtest/gtest.h>

using namespace lytest;

namespace {

// The chunk helpers of this format's byte order.
QByteArray Chunk(const QByteArray& Id, const QByteArray& Data) { return IffChunk(Id, Data, TEndian::Big); }
std::vector<TChunk> Chunks(const QByteArray& F) { return IffChunks(F, TEndian::Big); }
QString Ids(const QByteArray& F) { return IffChunkIds(F, TEndian::Big); }
QByteArray ChunkData(const QByteArray& F, const QByteArray& Id) { return IffChunkData(F, Id, TEndian::Big); }

// The FORM size counts every byte after its own 8-byte header, so a 1000-byte file must store 992.
// Any byte past the declared end makes this false.
bool FormSizeMatches(const QByteArray& F) { return F.startsWith("FORM") && Be32(F, 4) == quint32(F.size() - 8); }

// Takes the bytes by value and rewrites bytes 4 to 7, big-endian, from the current length. Callers
// run it after every insert or append so that the form covers all bytes.
QByteArray FixFormSize(QByteArray F)
{
  F.replace(4, 4, Be32Bytes(quint32(F.size() - 8)));
  return F;
}

// Inserts at the offset of the first chunk with that identifier and stops there, since every later
// offset has moved. When no chunk matches, only the size is rewritten.
QByteArray InsertBefore(QByteArray F, const QByteArray& Id, const QByteArray& ChunkBytes)
{
  for (const TChunk& c : Chunks(F))
    if (c.Id == Id) {
      F.insert(c.Offset, ChunkBytes);
      break;
    }
  return FixFormSize(F);
}

// sox -n synthesizes a 1.6-second 440 Hz sine with no input file. A failed run gives an empty
// array, which REQUIRE_TOOLS takes as a missing tool. The bytes are read before the temporary
// directory goes out of scope.
QByteArray MakeAiff(const QStringList& SoxArgs, const QString& Name)
{
  TTempDir dir;
  const QString file = dir.File(Name);
  QStringList args = {"-n"};
  args << SoxArgs << file << "synth" << "1.6" << "sine" << "440";
  if (RunProgram("sox", args).ExitCode != 0)
    return QByteArray();
  return ReadFileBytes(file);
}

const QByteArray& ToneAiff()
{
  // The function-local static makes the bytes once per process; the lambda is handed to
  // SharedFixture under the fixture's file name.
  static const QByteArray bytes = SharedFixture(QStringLiteral("tone-22050-mono-16.aiff"), [] {
    return MakeAiff({"-r", "22050", "-c", "1", "-b", "16"}, "tone.aiff");
  });
  return bytes;
}

// The do/while(0) wrapper makes the macro a single statement, so it can follow an if without
// braces. An empty tone means sox did not run.
#define REQUIRE_TOOLS()                                                                                     \
  do {                                                                                                      \
    if (ToneAiff().isEmpty() || !HaveProgram("ffprobe")) {                                                  \
      LYTEST_MISSING("sox and ffprobe are needed for the AIFF fixtures");                                   \
    }                                                                                                       \
  } while (0)

// Maps each ID3 frame key to its texts joined with "/" and each APIC frame to its byte count; a
// file with no tag gives an empty object. The exit code is checked with EXPECT, so a failed script
// still returns, then as an empty object because its output is not JSON.
QJsonObject MutagenTags(const QString& File)
{
  const TRunResult r = RunPython(QStringLiteral(R"PY(
import sys, json
from mutagen.aiff import AIFF
f = AIFF(sys.argv[1])
out = {}
for k, v in (f.tags or {}).items():
    if v.FrameID == "APIC":
        out[k] = len(v.data)
    elif hasattr(v, "text"):
        out[k] = "/".join(str(x) for x in v.text)
print(json.dumps(out))
)PY"),
                                 {File});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
  return QJsonDocument::fromJson(r.Out).object();
}

// Tags a file with mutagen at the ID3v2 minor version given as the second argument. The text
// frames use encodings 3, 1 and 0, so UTF-8, UTF-16 and Latin-1 each get a frame. The TXXX frame
// has no field in the record, which shows whether a rewrite carries unknown frames along.
const char* kMutagenTagger = R"PY(
import sys
from mutagen.aiff import AIFF
from mutagen.id3 import TIT2, TPE1, TALB, TXXX, COMM
f = AIFF(sys.argv[1])
if f.tags is None:
    f.add_tags()
f.tags.add(TIT2(encoding=3, text="Titl\u00e9"))
f.tags.add(TPE1(encoding=1, text="Artist"))
f.tags.add(TALB(encoding=0, text="Album"))
f.tags.add(COMM(encoding=3, lang="eng", desc="", text="Note"))
f.tags.add(TXXX(encoding=3, desc="Keep", text="me"))
f.save(v2_version=int(sys.argv[2]))
)PY";

class AiffFiles : public ::testing::Test {
protected:
  TOptionsGuard FOptions;
  TRecordingReporter FReporter;
  TTempDir FDir;

  QString Put(const QByteArray& Bytes, const QString& Name = "song.aiff")
  {
    const QString path = FDir.File(Name);
    WriteFileBytes(path, Bytes);
    return path;
  }
  QString Errors() const { return FReporter.Messages.join("\n"); }
};

} // namespace

TEST(AiffExtended, SampleRatesDecode)
{
  struct TCase {
    const char* Hex;
    double Rate;
  };
  // The rate is an 80-bit extended float, value = mantissa * 2^(exponent - 16383 - 63). For 0x400E
  // the exponent gives 15, and the mantissa 0xAC44 followed by six zero bytes yields exactly
  // 44100. Exponent 0x4015 gives 22, so the same mantissa yields 44100 * 128 = 5644800. An
  // all-ones exponent and an all-zero value both decode to 0.
  const TCase cases[] = {
      {"400EAC44000000000000", 44100}, {"400FBB80000000000000", 96000}, {"400BFA00000000000000", 8000},
      {"C00EAC44000000000000", 44100}, // the sign bit is ignored
      {"7FFF8000000000000000", 0},     // infinity
      {"00000000000000000000", 0},     {"4015AC44000000000000", 5644800},
  };
  for (const TCase& c : cases) {
    const QByteArray b = QByteArray::fromHex(c.Hex);
    EXPECT_DOUBLE_EQ(AiffExtendedToDouble(reinterpret_cast<const unsigned char*>(b.constData())), c.Rate) << c.Hex;
  }
}

TEST_F(AiffFiles, SoxFilesTaggedByMutagenRead)
{
  REQUIRE_TOOLS();
  struct TCase {
    QStringList Sox;
    const char* Name;
    const char* Mode;
  };
  // Four sox files: mono 16-bit, 24-bit stereo with the .aif extension, 8-bit four-channel, and
  // AIFF-C via -t aifc. Each is tagged at ID3v2.3 and then retagged at v2.4, and both passes must
  // read back.
  const std::vector<TCase> cases = {
      {{"-r", "22050", "-c", "1", "-b", "16"}, "mono.aiff", "mono"},
      {{"-r", "44100", "-c", "2", "-b", "24"}, "stereo.aif", "stereo"},
      {{"-r", "8000", "-c", "4", "-b", "8"}, "quad.aiff", "multichannel"},
      {{"-r", "48000", "-c", "2", "-b", "16", "-t", "aifc"}, "c.aif", "stereo"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = Put(MakeAiff(c.Sox, c.Name), c.Name);
    for (const char* version : {"3", "4"}) {
      const TRunResult r = RunPython(kMutagenTagger, {file, version});
      ASSERT_EQ(r.ExitCode, 0) << r.Err.constData();
      TFileTagData d;
      ASSERT_TRUE(ReadFileTagData(d, file)) << Errors().toStdString();
      EXPECT_TRUE(d.TagExists);
      EXPECT_EQ(d.FileProperties.TagVersion, QStringLiteral("ID3v2.%1").arg(version));
      EXPECT_EQ(d.Title, QString::fromUtf16(u"Titlé"));
      EXPECT_EQ(d.Artist, "Artist");
      EXPECT_EQ(d.Album, "Album");
      EXPECT_EQ(d.Comment, "Note");

      // ffprobe's JSON gives sample_rate, duration and bit_rate as strings but bits_per_sample as
      // a number, hence toString before the conversion for the first three.
      const QJsonObject probe = QJsonDocument::fromJson(
                                    RunProgram("ffprobe", {"-v", "error", "-show_streams", "-of", "json", file}).Out)
                                    .object();
      const QJsonObject s = probe["streams"].toArray().at(0).toObject();
      const TFileProperties& p = d.FileProperties;
      EXPECT_EQ(p.Samplerate, s["sample_rate"].toString().toInt());
      // Duration is whole seconds rounded to nearest, so the 1.6-second tones give 2.
      EXPECT_EQ(p.Duration, int(std::nearbyint(s["duration"].toString().toDouble())));
      EXPECT_EQ(p.BitDepth, s["bits_per_sample"].toInt());
      // Our rate counts the 8 bytes in front of the samples as well.
      EXPECT_NEAR(p.Bitrate, s["bit_rate"].toString().toDouble() / 1000, 1.0);
      // One channel reads as mono, two as stereo and four as multichannel. Encoder stays empty for
      // both AIFF and AIFF-C.
      EXPECT_EQ(p.Channels, c.Mode);
      EXPECT_EQ(p.Encoder, "");
      EXPECT_EQ(p.FileSize, QFile(file).size());
    }
  }
}

// Title lengths go up and down (5, 2000, 1, ...), so the tag both grows and shrinks between
// writes. After each write there must be exactly one ID3 chunk, placed after everything sox wrote.
TEST_F(AiffFiles, WriteAppendsRewritesInPlaceAndDeleteRestores)
{
  REQUIRE_TOOLS();
  const QByteArray original = ToneAiff();
  ASSERT_EQ(Ids(original).right(4), "SSND");
  const QByteArray audio = ChunkData(original, "SSND");
  const QString file = Put(original);
  bool sawPaddedTag = false;
  for (int length : {5, 2000, 1, 2, 3, 40}) {
    SCOPED_TRACE(length);
    TFileTagData d;
    d.Title = QString(length, QChar('t'));
    d.Artist = "A";
    // Composer is set only on some passes, so a rewrite also adds and drops a whole frame.
    d.Composer = (length == 1 || length > 100) ? "Composer" : "";
    QByteArray cover;
    ASSERT_TRUE(WriteFileTagData(d, file)) << Errors().toStdString();
    EXPECT_EQ(d.FileProperties.TagVersion, "ID3v2.3");
    const QByteArray after = ReadFileBytes(file);
    EXPECT_EQ(Ids(after), Ids(original) + "|ID3 ");
    EXPECT_TRUE(FormSizeMatches(after));
    EXPECT_EQ(ChunkData(after, "SSND"), audio);
    // Everything from byte 8 to the old end is unchanged; only the FORM size and the new trailing
    // chunk differ.
    EXPECT_EQ(after.mid(8, original.size() - 8), original.mid(8));
    // The tag is an even number of bytes; an odd tag got one zero byte counted in the size.
    const QByteArray tag = ChunkData(after, "ID3 ");
    EXPECT_EQ(tag.size() % 2, 0);
    // The growth is the 8-byte chunk header plus the chunk data, whose size already includes any
    // pad byte.
    EXPECT_EQ(after.size(), original.size() + 8 + tag.size());
    // ID3v2 header bytes 6 to 9 hold the size at seven bits per byte, and the tag is the 10-byte
    // header plus that size. For example, bytes 00 00 02 01 give 2*128 + 1 = 257, so the tag is
    // 267 bytes. That is odd, so the chunk holds 268 bytes ending in a zero.
    const qint64 tagLength = 10 + ((qint64(tag[6]) << 21) | (tag[7] << 14) | (tag[8] << 7) | tag[9]);
    if (tagLength & 1) {
      sawPaddedTag = true;
      EXPECT_EQ(tag.size(), tagLength + 1);
      EXPECT_EQ(tag.back(), '\0');
    }
    const QJsonObject m = MutagenTags(file);
    EXPECT_EQ(m["TIT2"].toString(), d.Title);
    EXPECT_EQ(m["TPE1"].toString(), "A");
  }
  // At least one of the six lengths must have produced an odd tag, or the padding branch went
  // unchecked.
  EXPECT_TRUE(sawPaddedTag);
  // Deleting drops the chunk and restores the FORM size, giving back the sox file byte for byte. A
  // second delete finds no tag, still reports success and does not touch the file.
  ASSERT_TRUE(DeleteFileTags(file)) << Errors().toStdString();
  EXPECT_EQ(ReadFileBytes(file), original);
  ASSERT_TRUE(DeleteFileTags(file)); // nothing left to delete
  EXPECT_EQ(ReadFileBytes(file), original);
}

TEST_F(AiffFiles, AnId3ChunkInFrontOfTheSoundBecomesJunk)
{
  REQUIRE_TOOLS();
  // mutagen's tag, moved in front of "SSND" and named in lower case, with
  // another program's chunk behind the sound.
  const QString tagged = Put(ToneAiff(), "tagged.aiff");
  ASSERT_EQ(RunPython(kMutagenTagger, {tagged, "3"}).ExitCode, 0);
  const QByteArray id3 = ChunkData(ReadFileBytes(tagged), "ID3 ");
  ASSERT_FALSE(id3.isEmpty());
  // InsertBefore already set the size once, and appending ANNO needs it set again. "note!" is five
  // bytes, so Chunk adds a pad.
  const QByteArray original =
      FixFormSize(InsertBefore(ToneAiff(), "SSND", Chunk("id3 ", id3)) + Chunk("ANNO", "note!"));
  // sox writes its own chunks in front of "COMM"; what matters is the tail.
  const QString front = Ids(ToneAiff()).chopped(5);
  ASSERT_EQ(Ids(original), front + "|id3 |SSND|ANNO");
  const QString file = Put(original);

  TFileTagData d;
  ASSERT_TRUE(ReadFileTagData(d, file)) << Errors().toStdString();
  EXPECT_EQ(d.Title, QString::fromUtf16(u"Titlé"));
  d.Title = "New";
  ASSERT_TRUE(WriteFileTagData(d, file)) << Errors().toStdString();
  const QByteArray after = ReadFileBytes(file);
  // The old chunk keeps its size under the name JUNK, so SSND does not move. The new tag goes
  // after ANNO at the end.
  EXPECT_EQ(Ids(after), front + "|JUNK|SSND|ANNO|ID3 ");
  EXPECT_TRUE(FormSizeMatches(after));
  QByteArray expectedFront = original;
  // In front of the new tag, only the four identifier bytes of the renamed chunk may differ from
  // the original.
  for (const TChunk& c : Chunks(original))
    if (c.Id == "id3 ")
      expectedFront.replace(c.Offset, 4, "JUNK");
  EXPECT_EQ(after.mid(8, original.size() - 8), expectedFront.mid(8));
  const QJsonObject m = MutagenTags(file);
  EXPECT_EQ(m["TIT2"].toString(), "New");
  // The TXXX frame has no field in the record, so its survival shows that the old tag's other
  // frames are carried into the new one.
  EXPECT_EQ(m["TXXX:Keep"].toString(), "me");

  // Saving again rewrites the chunk at the end in place.
  d.Title = "Newer";
  ASSERT_TRUE(WriteFileTagData(d, file));
  EXPECT_EQ(Ids(ReadFileBytes(file)), front + "|JUNK|SSND|ANNO|ID3 ");
  EXPECT_EQ(MutagenTags(file)["TIT2"].toString(), "Newer");

  // Deleting renames a chunk in front of the sound as well.
  const QString file2 = Put(original, "delete.aiff");
  ASSERT_TRUE(DeleteFileTags(file2)) << Errors().toStdString();
  EXPECT_EQ(ReadFileBytes(file2), expectedFront);
  EXPECT_TRUE(MutagenTags(file2).isEmpty());
}

TEST_F(AiffFiles, BrokenFilesAreRefusedAndLeftAlone)
{
  REQUIRE_TOOLS();
  const QByteArray tone = ToneAiff();
  // The chunk list fails to fit in three ways. SSND declares 50 bytes beyond the file. Three bytes
  // trail the declared FORM end. An ANNO chunk claims 0x80000000 bytes inside a form whose size
  // was made to match only the 16 present. Each file still reads its properties, but the write
  // must fail with one message and leave the bytes alone.
  const QByteArray truncated = tone.left(tone.size() - 50); // "SSND" claims 50 bytes more
  const QByteArray strayBytes = tone + "xyz";
  QByteArray hugeChunk = FixFormSize(tone + QByteArray("ANNO") + Be32Bytes(0x80000000u) + QByteArray(16, 'a'));
  for (const QByteArray& bytes : {truncated, strayBytes, hugeChunk}) {
    const QString file = Put(bytes, "broken.aiff");
    TFileTagData d;
    ASSERT_TRUE(ReadFileTagData(d, file)) << Errors().toStdString();
    EXPECT_EQ(d.FileProperties.Samplerate, 22050);
    d.Title = "Never";
    // Cleared after reading, so the count covers only the write's message.
    FReporter.Messages.clear();
    EXPECT_FALSE(WriteFileTagData(d, file));
    ASSERT_EQ(FReporter.Messages.size(), 1);
    EXPECT_TRUE(FReporter.Messages[0].startsWith("Failed to write file: broken.aiff")) << FReporter.Messages[0].toStdString();
    EXPECT_EQ(ReadFileBytes(file), bytes);
  }

  // Not an AIFF file: a failure, and nothing written.
  const QByteArray notAiff = FixFormSize(QByteArray("FORM\0\0\0\0WAVE", 12) + Chunk("COMM", QByteArray(18, '\1')));
  const QString file = Put(notAiff, "fake.aif");
  TFileTagData d;
  d.Title = "x";
  EXPECT_FALSE(ReadFileTagData(d, file));
  EXPECT_FALSE(WriteFileTagData(d, file));
  EXPECT_FALSE(DeleteFileTags(file));
  EXPECT_EQ(ReadFileBytes(file), notAiff);
}

TEST_F(AiffFiles, ZeroRateAndFramesGiveZeroProperties)
{
  for (const char* rate : {"00000000000000000000", "400EAC44000000000000"}) {
    // Built by hand, so no tools are needed. The COMM data is channels (2), frame count, sample
    // size (16) and the 10-byte rate. The first case pairs a zero rate with 1000 frames, the
    // second pairs 44100 Hz with zero frames. Both give zero duration and bitrate, while channels
    // and bit depth still read.
    const QByteArray comm = QByteArray::fromHex("0002") + Be32Bytes(QByteArray(rate).startsWith("0") ? 1000 : 0) +
                            QByteArray::fromHex("0010") + QByteArray::fromHex(rate);
    const QByteArray f =
        FixFormSize(QByteArray("FORM\0\0\0\0AIFF", 12) + Chunk("COMM", comm) + Chunk("SSND", QByteArray(40, '\0')));
    const QString file = Put(f);
    TFileTagData d;
    ASSERT_TRUE(ReadFileTagData(d, file)) << Errors().toStdString();
    EXPECT_EQ(d.FileProperties.Duration, 0);
    EXPECT_EQ(d.FileProperties.Bitrate, 0);
    EXPECT_EQ(d.FileProperties.BitDepth, 16);
    EXPECT_EQ(d.FileProperties.Channels, "stereo");
  }
}

TEST_F(AiffFiles, ChunksBehindTheDeclaredFormEndStayOutsideIt)
{
  REQUIRE_TOOLS();
  const QByteArray tone = ToneAiff();
  ASSERT_TRUE(FormSizeMatches(tone));
  // A common chunk of another stream, and a tag no reader of the form sees.
  QByteArray strangeComm = QByteArray::fromHex("0006") + Be32Bytes(5) + QByteArray::fromHex("0008") +
                           QByteArray::fromHex("400BFA00000000000000");
  QByteArray hiddenTag = QByteArray("ID3\x03\0\0\0\0\0\x0F", 10) + "TIT2" + Be32Bytes(5) + QByteArray(2, '\0') +
                         QByteArray("\0Hid", 4) + QByteArray(1, '\0');
  const struct {
    const char* Name;
    QByteArray Outside;
  } cases[] = {
      {"COMM", Chunk("COMM", strangeComm)},
      {"ID3 and COMM", Chunk("ID3 ", hiddenTag) + Chunk("COMM", strangeComm)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The outside chunks are appended without updating the FORM size, so they lie past the form's
    // end. The second COMM carries six channels and the 8000 Hz rate from the decode table. The
    // hidden tag is a complete 15-byte ID3 tag with one TIT2 frame. Reading must use only the
    // form's own chunks.
    const QByteArray original = tone + c.Outside;
    const QString file = Put(original, "trail.aiff");
    // ffmpeg's MD5 of the decoded audio is the reference that each write is compared with.
    const QByteArray audioBefore = RunProgram("ffmpeg", {"-v", "error", "-i", file, "-f", "md5", "-"}).Out;
    ASSERT_FALSE(audioBefore.isEmpty());

    TFileTagData d;
    ASSERT_TRUE(ReadFileTagData(d, file)) << Errors().toStdString();
    EXPECT_EQ(d.FileProperties.Samplerate, 22050); // the form's own common chunk
    EXPECT_EQ(d.FileProperties.Channels, "mono");
    EXPECT_TRUE(d.Title.isEmpty());

    // The second, longer title forces the tag to grow while the outside bytes must stay behind the
    // form.
    for (const char* title : {"Inside", "Inside, and now a good deal longer than before"}) {
      d.Title = title;
      ASSERT_TRUE(WriteFileTagData(d, file)) << Errors().toStdString();
      const QByteArray after = ReadFileBytes(file);
      // The form must end just before the untouched outside bytes, and its size must count only up
      // to there.
      const qint64 formEnd = after.size() - c.Outside.size();
      EXPECT_TRUE(after.endsWith(c.Outside));
      EXPECT_EQ(Be32(after, 4), quint32(formEnd - 8));
      EXPECT_EQ(Ids(after.left(formEnd)), Ids(tone) + "|ID3 ");
      EXPECT_EQ(ChunkData(after.left(formEnd), "SSND"), ChunkData(tone, "SSND"));
      EXPECT_EQ(RunProgram("ffmpeg", {"-v", "error", "-i", file, "-f", "md5", "-"}).Out, audioBefore);
      EXPECT_EQ(MutagenTags(file)["TIT2"].toString(), title);
      TFileTagData back;
      ASSERT_TRUE(ReadFileTagData(back, file)) << Errors().toStdString();
      EXPECT_EQ(back.Title, title);
      EXPECT_EQ(back.FileProperties.Samplerate, 22050);
    }
    // Deleting gives back the original, including the outside chunks and the old FORM size.
    ASSERT_TRUE(DeleteFileTags(file)) << Errors().toStdString();
    EXPECT_EQ(ReadFileBytes(file), original);
  }
}
