// WAV files through the library operations: files made by ffmpeg and sox and
// tagged by mutagen read into the right fields with the properties ffprobe
// sees; what we write reads back in mutagen, the "data" chunk stays
// byte-identical through every write and delete, tag chunks in front of the
// audio become JUNK, and files whose chunks do not fit their length are
// refused and left alone.

#include "tests/common/bytes.h"
#include "tests/common/test_util.h"
#include "taglib/riff/wav_file.h"
#include "taglib/toolkit/legacy_codec.h"
#include "taglib/music_file.h"
#include "taglib/record/write_options.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <cmath>
#include <gtest/gtest.h>

using namespace lytest;

namespace {

// The chunk helpers of this format's byte order.
QByteArray Chunk(const QByteArray& Id, const QByteArray& Data, bool Pad = true) { return IffChunk(Id, Data, TEndian::Little, Pad); }
std::vector<TChunk> Chunks(const QByteArray& F) { return IffChunks(F, TEndian::Little); }
QString Ids(const QByteArray& F) { return IffChunkIds(F, TEndian::Little); }
QByteArray ChunkData(const QByteArray& F, const QByteArray& Id) { return IffChunkData(F, Id, TEndian::Little); }

// The same rule as the AIFF form, little-endian: the RIFF size counts the bytes after its own
// 8-byte header.
bool RiffSizeMatches(const QByteArray& F) { return F.startsWith("RIFF") && Le32(F, 4) == quint32(F.size() - 8); }

// Puts a chunk (with pad byte) right in front of the "data" chunk.
QByteArray InsertBeforeData(QByteArray F, const QByteArray& ChunkBytes)
{
  // Only the first data chunk is used, and the RIFF size is rewritten even when none is found.
  for (const TChunk& c : Chunks(F))
    if (c.Id == "data") {
      F.insert(c.Offset, ChunkBytes);
      break;
    }
  F.replace(4, 4, Le32Bytes(quint32(F.size() - 8)));
  return F;
}

// ChunkBytes must already include any pad byte. The RIFF size is refreshed so that the new chunk
// falls inside the form.
QByteArray AppendChunk(QByteArray F, const QByteArray& ChunkBytes)
{
  F += ChunkBytes;
  F.replace(4, 4, Le32Bytes(quint32(F.size() - 8)));
  return F;
}

// An INFO item's text ends in a zero byte, and Chunk pads odd data: "Test" becomes 5 bytes plus a
// pad, 14 bytes with the header.
QByteArray InfoItem(const QByteArray& Id, const QByteArray& Text)
{
  return Chunk(Id, Text + '\0');
}

// The LIST chunk's data starts with the list type INFO, followed by the items.
QByteArray InfoList(const QByteArray& Items) { return Chunk("LIST", "INFO" + Items); }

// INFO items of a file's last LIST/INFO chunk, by identifier (pad bytes dropped).
QMap<QByteArray, QByteArray> InfoItems(const QByteArray& F)
{
  // Starts at 4 to skip the list type. Each step moves over the 8-byte header, the data and one
  // pad byte when the size is odd, so a 5-byte item advances 14. A later item with the same
  // identifier overwrites the earlier one. An item whose size runs past the list gets only the
  // bytes that are there, and the loop then ends.
  QMap<QByteArray, QByteArray> items;
  const QByteArray list = ChunkData(F, "LIST");
  qint64 p = 4;
  while (p + 8 <= list.size()) {
    const qint64 size = Le32(list, p + 4);
    items[list.mid(p, 4)] = list.mid(p + 8, size);
    p += 8 + size + (size & 1);
  }
  return items;
}

// A sox tone as a plain WAV: "fmt " and "data" only.
const QByteArray& ToneWav()
{
  // 0.4 seconds of 22050 Hz mono 16-bit audio, short enough that its duration rounds to 0.
  static const QByteArray bytes = SharedFixture(QStringLiteral("tone-22050-mono-16.wav"), [] {
    TTempDir dir;
    const QString wav = dir.File("tone.wav");
    if (RunProgram("sox", {"-n", "-r", "22050", "-c", "1", "-b", "16", wav, "synth", "0.4", "sine", "440"}).ExitCode != 0)
      return QByteArray();
    return ReadFileBytes(wav);
  });
  return bytes;
}

// ffmpeg is needed as well, both to make fixtures and to hash decoded audio.
#define REQUIRE_TOOLS()                                                                                     \
  do {                                                                                                      \
    if (ToneWav().isEmpty() || !HaveProgram("ffmpeg") || !HaveProgram("ffprobe")) {                         \
      LYTEST_MISSING("sox, ffmpeg and ffprobe are needed for the WAV fixtures");                            \
    }                                                                                                       \
  } while (0)

// The ID3 frames mutagen finds in a WAV file: frame key -> text (pictures: byte count).
QJsonObject MutagenTags(const QString& File)
{
  const TRunResult r = RunPython(QStringLiteral(R"PY(
import sys, json
from mutagen.wave import WAVE
f = WAVE(sys.argv[1])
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

QJsonObject Ffprobe(const QString& File)
{
  // Both the stream list and the format section are requested; the format's tags show what ffprobe
  // reads from the INFO list.
  const TRunResult r = RunProgram("ffprobe", {"-v", "error", "-show_streams", "-show_format", "-of", "json", File});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
  return QJsonDocument::fromJson(r.Out).object();
}

// ffprobe reports bits per second and fractional seconds, while the record holds kilobits and
// whole seconds, each rounded to nearest. Every file checked here must read as constant-rate.
void ExpectFfprobeProperties(const TFileProperties& P, const QString& File)
{
  const QJsonObject stream = Ffprobe(File)["streams"].toArray().at(0).toObject();
  EXPECT_EQ(P.Samplerate, stream["sample_rate"].toString().toInt());
  EXPECT_EQ(P.Bitrate, qRound(stream["bit_rate"].toString().toDouble() / 1000));
  EXPECT_EQ(P.Duration, int(std::nearbyint(stream["duration"].toString().toDouble())));
  EXPECT_EQ(P.BitDepth, stream["bits_per_sample"].toInt());
  EXPECT_EQ(P.FileSize, QFile(File).size());
  EXPECT_FALSE(P.IsVBR);
}

class WavFiles : public ::testing::Test {
protected:
  TOptionsGuard FOptions;
  TRecordingReporter FReporter;
  TTempDir FDir;

  QString Put(const QByteArray& Bytes, const QString& Name = "song.wav")
  {
    const QString path = FDir.File(Name);
    WriteFileBytes(path, Bytes);
    return path;
  }
  QString Errors() const { return FReporter.Messages.join("\n"); }
};

// Artïst is outside ASCII but inside Latin-1, so it becomes the single byte 0xEF in the INFO list.
// Composer has no INFO item and reaches only the ID3 chunk.
TFileTagData SampleRecord()
{
  TFileTagData d;
  d.Title = "Test";
  d.Artist = QString::fromUtf16(u"Artïst");
  d.Album = "Album";
  d.Genre = "Jazz";
  d.TrackNr = "3/12";
  d.Year = "2001";
  d.Comment = "A comment";
  d.LabelTitle = "Label";
  d.Composer = "Composer only in ID3";
  return d;
}

} // namespace

TEST_F(WavFiles, MutagenTagsAndFfmpegFormatsRead)
{
  REQUIRE_TOOLS();
  struct TCase {
    const char* Codec;
    const char* Rate;
    const char* Channels;
    const char* Seconds;
    const char* Encoder;
    const char* Mode;
  };
  // Float samples and the three-channel file come out of ffmpeg as WAVE_FORMAT_EXTENSIBLE, for
  // which Encoder stays empty; plain PCM and µ-law get names. Channel counts of 1, 2 and 3 read as
  // mono, stereo and multichannel.
  const TCase cases[] = {
      {"pcm_s16le", "44100", "2", "1.3", "PCM/uncompressed", "stereo"},
      {"pcm_u8", "8000", "1", "2.7", "PCM/uncompressed", "mono"},
      {"pcm_f32le", "48000", "1", "0.8", "", "mono"}, // ffmpeg writes float as WAVE_FORMAT_EXTENSIBLE
      {"pcm_mulaw", "8000", "1", "3.2", "ITU G.711 \u00B5-law", "mono"},
      {"pcm_s16le", "32000", "3", "1.6", "", "multichannel"}, // WAVE_FORMAT_EXTENSIBLE
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Codec + std::string(" ") + c.Channels);
    const QString file = FDir.File(QStringLiteral("%1-%2.wav").arg(c.Codec, c.Channels));
    // The title metadata makes ffmpeg write an INFO list, so each file ends up holding both kinds
    // of tag.
    ASSERT_EQ(RunProgram("ffmpeg", {"-v", "error", "-f", "lavfi", "-i",
                                    QStringLiteral("sine=f=440:d=%1:r=%2").arg(c.Seconds, c.Rate), "-ac", c.Channels,
                                    "-c:a", c.Codec, "-metadata", "title=Info Title", file})
                  .ExitCode,
              0);
    // The saved tag reads as ID3v2.4. The APIC data is the 8-byte PNG signature plus 100 bytes,
    // 108 in all.
    const TRunResult tagged = RunPython(QStringLiteral(R"PY(
import sys
from mutagen.wave import WAVE
from mutagen.id3 import TIT2, TPE1, TALB, TRCK, COMM, APIC
f = WAVE(sys.argv[1])
f.add_tags()
f.tags.add(TIT2(encoding=3, text="Ti\u00e9tle \u4e16"))
f.tags.add(TPE1(encoding=1, text="Artist"))
f.tags.add(TALB(encoding=0, text="Album"))
f.tags.add(TRCK(encoding=0, text="7/9"))
f.tags.add(COMM(encoding=3, lang="eng", desc="", text="Note"))
f.tags.add(APIC(encoding=0, mime="image/png", type=3, desc="", data=b"\x89PNG\r\n\x1a\n" + bytes(range(100))))
f.save()
)PY"),
                                       {file});
    ASSERT_EQ(tagged.ExitCode, 0) << tagged.Err.constData();

    TFileTagData d;
    QByteArray cover;
    ASSERT_TRUE(ReadFileTagData(d, file, &cover)) << Errors().toStdString();
    EXPECT_TRUE(d.TagExists);
    // The ID3 chunk wins over ffmpeg's INFO list, which only shows in the version.
    EXPECT_EQ(d.FileProperties.TagVersion, "ID3v2.4/LIST INFO");
    EXPECT_EQ(d.Title, QString::fromUtf16(u"Tiétle 世"));
    EXPECT_EQ(d.Artist, "Artist");
    EXPECT_EQ(d.Album, "Album");
    EXPECT_EQ(d.TrackNr, "7/9");
    EXPECT_EQ(d.Comment, "Note");
    EXPECT_EQ(cover.size(), 108);

    ExpectFfprobeProperties(d.FileProperties, file);
    EXPECT_EQ(d.FileProperties.Channels, c.Mode);
    EXPECT_EQ(d.FileProperties.Encoder, QString::fromUtf8(c.Encoder));
  }

  // sox writes float samples with the plain format code 3 and an 18-byte "fmt ".
  const QString flt = FDir.File("float.wav");
  // A 2.6-second float file, whose duration rounds to 3.
  ASSERT_EQ(RunProgram("sox", {"-n", "-r", "8000", "-c", "1", "-e", "floating-point", "-b", "32", flt, "synth", "2.6",
                               "sine", "440"})
                .ExitCode,
            0);
  TFileTagData d;
  ASSERT_TRUE(ReadFileTagData(d, flt));
  ExpectFfprobeProperties(d.FileProperties, flt);
  EXPECT_EQ(d.FileProperties.Encoder, "PCM/float/uncompressed");
  EXPECT_EQ(d.FileProperties.Duration, 3);
  EXPECT_FALSE(d.TagExists);
}

TEST_F(WavFiles, InfoListReadWhenThereIsNoId3Chunk)
{
  REQUIRE_TOOLS();
  // This file has only the INFO list. INAM is Latin-1 0xE9 with two trailing spaces and reads as
  // Café, so the spaces are trimmed. The second IART replaces the first. The lower-case itrk with
  // 99 does not replace ITRK's 5. ICOP fills LabelTitle, and ISFT has no field.
  const QByteArray items = InfoItem("IART", "Art") + InfoItem("INAM", "Caf\xe9  ") + InfoItem("IPRD", "Alb") +
                           InfoItem("IGNR", "Rock") + InfoItem("ITRK", "5") + InfoItem("itrk", "99") +
                           InfoItem("ICRD", "1999") + InfoItem("ICMT", "Com") + InfoItem("ICOP", "Lab") +
                           InfoItem("ISFT", "Some software") + InfoItem("IART", "Later artist wins");
  const QString file = Put(AppendChunk(ToneWav(), InfoList(items)));
  TFileTagData d;
  ASSERT_TRUE(ReadFileTagData(d, file)) << Errors().toStdString();
  EXPECT_EQ(d.FileProperties.TagVersion, "LIST INFO");
  EXPECT_EQ(d.Artist, "Later artist wins");
  EXPECT_EQ(d.Title, QString::fromUtf16(u"Café"));
  EXPECT_EQ(d.Album, "Alb");
  EXPECT_EQ(d.Genre, "Rock");
  EXPECT_EQ(d.TrackNr, "5");
  EXPECT_EQ(d.Year, "1999");
  EXPECT_EQ(d.Comment, "Com");
  EXPECT_EQ(d.LabelTitle, "Lab");
  // 22050 samples a second of 16-bit mono is 352800 bits per second, read as 353 kbps; 0.4 s
  // rounds to 0.
  EXPECT_EQ(d.FileProperties.Duration, 0); // 0.4 s
  EXPECT_EQ(d.FileProperties.Bitrate, 353);

  // An item that runs past the end of the list ends the reading, not the program.
  const QByteArray broken = InfoItem("IART", "Good") + QByteArray("INAM") + Le32Bytes(5000) + "short";
  const QString file2 = Put(AppendChunk(ToneWav(), InfoList(broken)), "broken.wav");
  TFileTagData d2;
  // INAM claims 5000 bytes but only five follow. Reading still succeeds, keeps the artist from the
  // item before it and leaves Title empty.
  ASSERT_TRUE(ReadFileTagData(d2, file2));
  EXPECT_EQ(d2.Artist, "Good");
  EXPECT_EQ(d2.Title, "");
}

TEST_F(WavFiles, WritingAnUntaggedFileAppendsBothChunksAndDeletingRestoresIt)
{
  REQUIRE_TOOLS();
  const QByteArray original = ToneWav();
  const QString file = Put(original);
  TFileTagData d = SampleRecord();
  // A cover of 8 + 777 = 785 bytes, which mutagen reports as the size of the APIC: frame.
  QByteArray cover = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(777, 'p');
  ASSERT_TRUE(WriteFileTagData(d, file, &cover)) << Errors().toStdString();
  EXPECT_EQ(d.FileProperties.TagVersion, "ID3v2.3");

  const QByteArray after = ReadFileBytes(file);
  // The new chunks are named in lower case, id3 first and then LIST, both after data.
  EXPECT_EQ(Ids(after), "fmt |data|id3 |LIST");
  EXPECT_TRUE(RiffSizeMatches(after));
  EXPECT_EQ(ChunkData(after, "data"), ChunkData(original, "data"));
  EXPECT_EQ(after.mid(8, original.size() - 8), original.mid(8)); // nothing in front of the new chunks moved

  const QJsonObject m = MutagenTags(file);
  EXPECT_EQ(m["TIT2"].toString(), "Test");
  EXPECT_EQ(m["TPE1"].toString(), QString::fromUtf16(u"Artïst"));
  EXPECT_EQ(m["TCOM"].toString(), "Composer only in ID3");
  EXPECT_EQ(m["TRCK"].toString(), "3/12");
  EXPECT_EQ(m["APIC:"].toInt(), 785);

  // The INFO items, in their order, each with its zero and pad byte.
  const QByteArray list = ChunkData(after, "LIST");
  EXPECT_TRUE(list.startsWith("INFO"));
  // IART comes first: Artïst in Latin-1 plus its zero is 7 bytes, padded to 8, so the item takes
  // 16 bytes. INAM therefore starts at 4 + 16, followed by its size 5, Test, the zero and a pad.
  EXPECT_EQ(list.mid(4 + 16, 14), QByteArray::fromHex("494E414D0500000054657374 0000"));
  const auto items = InfoItems(after);
  EXPECT_EQ(items["IART"], QByteArray("Art\xefst", 6) + '\0');
  // The track goes into both ITRK and lower-case itrk.
  EXPECT_EQ(items["ITRK"], QByteArray("3/12", 5));
  EXPECT_EQ(items["itrk"], QByteArray("3/12", 5));
  EXPECT_EQ(items["ICOP"], QByteArray("Label", 6));
  EXPECT_FALSE(items.contains("ICMS"));
  // ICOP exists only in the INFO list (ID3 keeps the label in TPUB).
  EXPECT_EQ(Ffprobe(file)["format"].toObject()["tags"].toObject()["copyright"].toString(), "Label");

  TFileTagData back;
  ASSERT_TRUE(ReadFileTagData(back, file));
  EXPECT_EQ(back.FileProperties.TagVersion, "ID3v2.3/LIST INFO");
  EXPECT_EQ(back.Composer, "Composer only in ID3");

  // Both appended chunks are removed, and the RIFF size shrinks with them.
  ASSERT_TRUE(DeleteFileTags(file)) << Errors().toStdString();
  EXPECT_EQ(ReadFileBytes(file), original);
}

TEST_F(WavFiles, RewritingInPlaceGrowsAndShrinksBehindTheAudio)
{
  REQUIRE_TOOLS();
  // A chunk of another program behind the audio, odd-sized, survives every save.
  const QByteArray original = AppendChunk(ToneWav(), Chunk("cue ", "odd"));
  const QString file = Put(original);
  const QByteArray audio = ChunkData(original, "data");
  // The cue chunk holds three bytes and a pad. Lengths grow and shrink, and length 0 leaves every
  // INFO field empty, so only the id3 chunk is written that round.
  for (int length : {10, 3000, 40, 0, 500}) {
    SCOPED_TRACE(length);
    TFileTagData d;
    d.Title = QString(length, QChar('t'));
    d.Album = length ? "Album" : "";
    ASSERT_TRUE(WriteFileTagData(d, file)) << Errors().toStdString();
    const QByteArray after = ReadFileBytes(file);
    EXPECT_EQ(Ids(after), length ? "fmt |data|cue |id3 |LIST" : "fmt |data|cue |id3 ");
    EXPECT_TRUE(RiffSizeMatches(after));
    EXPECT_EQ(ChunkData(after, "data"), audio);
    EXPECT_EQ(ChunkData(after, "cue "), "odd");
    EXPECT_EQ(MutagenTags(file)["TIT2"].toString(), d.Title);
    // The file ends right after the last chunk and its pad, so a shrinking rewrite leaves no stale
    // bytes behind.
    EXPECT_EQ(qint64(after.size()), Chunks(after).back().Offset + 8 + Chunks(after).back().Data.size() +
                                        (Chunks(after).back().Data.size() & 1));
  }
  ASSERT_TRUE(DeleteFileTags(file));
  EXPECT_EQ(ReadFileBytes(file), original);
}

TEST_F(WavFiles, TagChunksInFrontOfTheAudioBecomeJunk)
{
  REQUIRE_TOOLS();
  // ffmpeg puts its INFO list in front of "data"; an upper-case "ID3 " chunk
  // taken from a mutagen file goes there too.
  const QString made = FDir.File("made.wav");
  ASSERT_EQ(RunProgram("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=d=0.5", "-metadata", "title=Old",
                                  "-metadata", "artist=Old Artist", made})
                .ExitCode,
            0);
  const QString tagged = Put(ToneWav(), "tagged.wav");
  ASSERT_EQ(RunPython("import sys\nfrom mutagen.wave import WAVE\nfrom mutagen.id3 import TIT2, TXXX\n"
                      "f = WAVE(sys.argv[1]); f.add_tags(); f.tags.add(TIT2(encoding=3, text='Old id3'))\n"
                      "f.tags.add(TXXX(encoding=3, desc='Keep', text='me')); f.save()",
                      {tagged})
                .ExitCode,
            0);
  // mutagen names its chunk id3 in lower case; here it goes in front of data as upper-case ID3.
  const QByteArray id3 = ChunkData(ReadFileBytes(tagged), "id3 ");
  ASSERT_FALSE(id3.isEmpty());
  const QByteArray original = InsertBeforeData(ReadFileBytes(made), Chunk("ID3 ", id3));
  ASSERT_EQ(Ids(original), "fmt |LIST|ID3 |data");
  const QString file = Put(original);

  TFileTagData d;
  ASSERT_TRUE(ReadFileTagData(d, file));
  EXPECT_EQ(d.Title, "Old id3");
  d.Title = "New";
  ASSERT_TRUE(WriteFileTagData(d, file)) << Errors().toStdString();
  const QByteArray after = ReadFileBytes(file);
  // Both tag chunks in front of the audio keep their size under the name JUNK, so data stays where
  // it was. The new id3 and LIST go after it.
  EXPECT_EQ(Ids(after), "fmt |JUNK|JUNK|data|id3 |LIST");
  EXPECT_TRUE(RiffSizeMatches(after));
  // Only the identifiers changed in front of the audio.
  QByteArray expectedFront = original;
  for (const TChunk& c : Chunks(original))
    if (c.Id == "LIST" || c.Id == "ID3 ")
      expectedFront.replace(c.Offset, 4, "JUNK");
  EXPECT_EQ(after.mid(8, original.size() - 8), expectedFront.mid(8));
  const QJsonObject m = MutagenTags(file);
  EXPECT_EQ(m["TIT2"].toString(), "New");
  EXPECT_EQ(m["TXXX:Keep"].toString(), "me");
  EXPECT_FALSE(m.contains("TPE1")); // the INFO list is not read while there is an ID3 chunk
  // The new list starts from the old one: INAM takes the new title, and ISFT, which has no field,
  // is carried over.
  const auto items = InfoItems(after);
  EXPECT_EQ(items["INAM"], QByteArray("New", 4));
  EXPECT_TRUE(items.contains("ISFT")); // ffmpeg's software item moved into the new list

  // Deleting a file with tag chunks in front of the audio renames them too.
  const QString file2 = Put(original, "delete.wav");
  // A delete on a fresh copy renames the front chunks and appends nothing, so the file then has no
  // tag.
  ASSERT_TRUE(DeleteFileTags(file2)) << Errors().toStdString();
  EXPECT_EQ(ReadFileBytes(file2), expectedFront);
  TFileTagData gone;
  ASSERT_TRUE(ReadFileTagData(gone, file2));
  EXPECT_FALSE(gone.TagExists);
  EXPECT_EQ(gone.Title, "");
}

TEST_F(WavFiles, AfterSavingWavDecidesTheInfoList)
{
  REQUIRE_TOOLS();
  const QByteArray withInfo = AppendChunk(ToneWav(), InfoList(InfoItem("INAM", "Old") + InfoItem("ISFT", "sw")));
  struct TCase {
    int Mode;
    bool HasInfo;
    bool ListBeforeId3;
    const char* Layout;
  };
  // AfterSavingWav decides the INFO list. Mode 0 writes one every time, 1 only when the file had
  // one, 2 never, and 3 leaves the old list where and as it was, so INAM stays Old.
  // SaveWavListInfoChunkBeforeId3Chunk puts a written list ahead of id3.
  const TCase cases[] = {
      {0, false, false, "fmt |data|id3 |LIST"}, {0, true, false, "fmt |data|id3 |LIST"},
      {1, false, false, "fmt |data|id3 "},      {1, true, false, "fmt |data|id3 |LIST"},
      {2, false, false, "fmt |data|id3 "},      {2, true, false, "fmt |data|id3 "},
      {3, true, false, "fmt |data|LIST|id3 "},  {0, true, true, "fmt |data|LIST|id3 "},
      {0, false, true, "fmt |data|LIST|id3 "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Mode << " " << c.HasInfo << " " << c.ListBeforeId3);
    TestOptions().AfterSavingWav = c.Mode;
    TestOptions().SaveWavListInfoChunkBeforeId3Chunk = c.ListBeforeId3;
    const QByteArray original = c.HasInfo ? withInfo : ToneWav();
    const QString file = Put(original);
    TFileTagData d;
    d.Title = "Fresh";
    ASSERT_TRUE(WriteFileTagData(d, file)) << Errors().toStdString();
    const QByteArray after = ReadFileBytes(file);
    EXPECT_EQ(Ids(after), c.Layout);
    EXPECT_TRUE(RiffSizeMatches(after));
    EXPECT_EQ(ChunkData(after, "data"), ChunkData(original, "data"));
    EXPECT_EQ(MutagenTags(file)["TIT2"].toString(), "Fresh");
    if (Ids(after).contains("LIST")) {
      const auto items = InfoItems(after);
      // Item data includes the zero byte, so Old is 4 bytes and Fresh is 6.
      EXPECT_EQ(items["INAM"], QByteArray(c.Mode == 3 ? "Old" : "Fresh", c.Mode == 3 ? 4 : 6));
      // ISFT appears only when the original file had it, since its only source is the old list.
      EXPECT_EQ(items.contains("ISFT"), c.HasInfo);
    }
    // Saving again changes nothing.
    ASSERT_TRUE(WriteFileTagData(d, file));
    EXPECT_EQ(ReadFileBytes(file), after);
  }

  // With all nine INFO fields empty the old list goes.
  TestOptions().AfterSavingWav = 0;
  TestOptions().SaveWavListInfoChunkBeforeId3Chunk = false;
  const QString file = Put(AppendChunk(ToneWav(), InfoList(InfoItem("INAM", "Old"))));
  TFileTagData d;
  // Composer is the only field set, and it has no INFO item.
  d.Composer = "Only ID3";
  ASSERT_TRUE(WriteFileTagData(d, file));
  EXPECT_EQ(Ids(ReadFileBytes(file)), "fmt |data|id3 ");
}

TEST_F(WavFiles, OddSizedChunksKeepTheirPadByte)
{
  REQUIRE_TOOLS();
  // Find a record that makes the ID3 chunk odd-sized.
  const QString file = Put(ToneWav());
  bool sawOdd = false;
  // Adds fields one at a time until the id3 chunk's data comes out odd, at most four tries.
  for (int fields = 1; fields <= 4 && !sawOdd; ++fields) {
    TFileTagData d;
    d.Title = "x";
    d.Artist = "A";
    d.Album = fields > 2 ? "B" : "";
    d.Year = fields > 3 ? "1999" : "";
    d.Genre = fields > 1 ? "Rock" : "";
    ASSERT_TRUE(WriteFileTagData(d, file));
    const QByteArray after = ReadFileBytes(file);
    const QByteArray id3 = ChunkData(after, "id3 ");
    if (!(id3.size() & 1))
      continue;
    sawOdd = true;
    EXPECT_EQ(Ids(after), "fmt |data|id3 |LIST");
    const TChunk list = Chunks(after).back();
    // The LIST after an odd id3 chunk must start on an even offset, with the zero pad byte just
    // before it. ffprobe finding the artist shows that readers locate the list there.
    EXPECT_EQ(list.Offset % 2, 0);
    EXPECT_EQ(after[list.Offset - 1], '\0');
    EXPECT_EQ(MutagenTags(file)["TIT2"].toString(), d.Title);
    const QJsonObject tags = Ffprobe(file)["format"].toObject()["tags"].toObject();
    EXPECT_EQ(tags["artist"].toString(), "A");
  }
  EXPECT_TRUE(sawOdd);

  // A writer that left out the pad byte of an odd last chunk: we put it back
  // before our chunk, so the chunk starts where every reader looks.
  const QByteArray noPad = AppendChunk(ToneWav(), Chunk("abcd", "xyz", false));
  const QString file2 = Put(noPad, "nopad.wav");
  TFileTagData d;
  d.Title = "Padded";
  ASSERT_TRUE(WriteFileTagData(d, file2)) << Errors().toStdString();
  const QByteArray after = ReadFileBytes(file2);
  EXPECT_EQ(Ids(after), "fmt |data|abcd|id3 |LIST");
  EXPECT_EQ(after.mid(8, noPad.size() - 8), noPad.mid(8));
  // The byte at the old file end is the restored pad, and the id3 chunk starts after it.
  EXPECT_EQ(after[noPad.size()], '\0');
  EXPECT_EQ(MutagenTags(file2)["TIT2"].toString(), "Padded");
}

TEST_F(WavFiles, FilesWhoseChunksDoNotFitAreRefusedAndLeftAlone)
{
  REQUIRE_TOOLS();
  const QByteArray tone = ToneWav();
  QByteArray truncatedData = tone.left(tone.size() - 100); // "data" claims 100 bytes more
  QByteArray strayTail = AppendChunk(tone, QByteArray("TAG") + QByteArray(125, ' ')); // an ID3v1 tag behind the chunks
  QByteArray brokenLast = AppendChunk(tone, Chunk("id3 ", QByteArray(40, 'x'))).left(tone.size() + 30);
  QByteArray fewBytes = tone + "abc";
  struct TCase {
    const char* Name;
    QByteArray Bytes;
    const char* Message;
  };
  // Four files that read but cannot be written. In the first, data claims 100 missing bytes. In
  // the second, a 128-byte block starting with TAG sits inside the RIFF size but is no valid
  // chunk. In the third, an id3 chunk declaring 40 bytes is cut to 22 after its header. In the
  // fourth, three bytes trail the RIFF end. Each write must fail with one message and leave the
  // bytes unchanged.
  const TCase cases[] = {
      {"truncated data", truncatedData, "File have incorrect \"data\" wave chunk."},
      {"ID3v1 behind the chunks", strayTail, "Failed to write file: broken.wav"},
      {"last chunk cut short", brokenLast, "incorrect \"id3 \" wave chunk"},
      {"stray bytes", fewBytes, "Failed to write file: broken.wav"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = Put(c.Bytes, "broken.wav");
    TFileTagData d;
    ASSERT_TRUE(ReadFileTagData(d, file)) << Errors().toStdString(); // still readable
    EXPECT_EQ(d.FileProperties.Samplerate, 22050);
    FReporter.Messages.clear();
    d.Title = "Never";
    EXPECT_FALSE(WriteFileTagData(d, file));
    ASSERT_EQ(FReporter.Messages.size(), 1);
    EXPECT_TRUE(FReporter.Messages[0].contains(c.Message)) << FReporter.Messages[0].toStdString();
    EXPECT_EQ(ReadFileBytes(file), c.Bytes);
    FReporter.Messages.clear();
    // For the cut-short chunk, delete fails as well and leaves the file as it was.
    if (QByteArray(c.Name) == "last chunk cut short") {
      EXPECT_FALSE(DeleteFileTags(file));
      EXPECT_EQ(ReadFileBytes(file), c.Bytes);
    }
  }

  // A tag that claims more bytes than its chunk holds is not written back
  // (its cut-off frames would be lost for good); deleting it is fine.
  const QByteArray cutTag =
      AppendChunk(tone, Chunk("id3 ", QByteArray("ID3\x03\0\0\0\0\x10\0", 10) + QByteArray(20, '\0')));
  // The header's size bytes, seven bits each, give 0x10 * 128 = 2048, while only 20 bytes follow.
  // Writing is refused with a "cut short" message, but deleting removes the chunk and restores the
  // tone's RIFF size.
  const QString cutFile = Put(cutTag, "cut.wav");
  TFileTagData cutData;
  cutData.Title = "Never";
  FReporter.Messages.clear();
  EXPECT_FALSE(WriteFileTagData(cutData, cutFile));
  ASSERT_EQ(FReporter.Messages.size(), 1);
  EXPECT_TRUE(FReporter.Messages[0].contains("cut short")) << FReporter.Messages[0].toStdString();
  EXPECT_EQ(ReadFileBytes(cutFile), cutTag);
  ASSERT_TRUE(DeleteFileTags(cutFile));
  EXPECT_EQ(ReadFileBytes(cutFile), tone);

  // Not a RIFF/WAVE file: a failure, and the file stays as it was.
  for (const QByteArray& bytes : {QByteArray("RIFF\x10\0\0\0AVI LIST", 16), QByteArray("just text, no wave at all")}) {
    const QString file = Put(bytes, "fake.wav");
    TFileTagData d;
    d.Title = "x";
    // A RIFF of type AVI and plain text: every operation fails and the bytes stay.
    EXPECT_FALSE(ReadFileTagData(d, file));
    EXPECT_FALSE(WriteFileTagData(d, file));
    EXPECT_FALSE(DeleteFileTags(file));
    EXPECT_EQ(ReadFileBytes(file), bytes);
  }
}

TEST_F(WavFiles, ZeroRatesGiveZeroProperties)
{
  // fmt with every rate 0 and a few bytes of data.
  QByteArray fmt(16, '\0');
  // Format code 1 and two channels, with sample rate, byte rate, block align and bit depth all
  // left at 0. Built by hand, so no tools are needed.
  fmt[0] = 1;
  fmt[2] = 2;
  QByteArray f = QByteArray("RIFF") + Le32Bytes(0) + "WAVE" + Chunk("fmt ", fmt) + Chunk("data", QByteArray(64, 'a'));
  f.replace(4, 4, Le32Bytes(quint32(f.size() - 8)));
  const QString file = Put(f);
  TFileTagData d;
  ASSERT_TRUE(ReadFileTagData(d, file)) << Errors().toStdString();
  EXPECT_EQ(d.FileProperties.Duration, 0);
  EXPECT_EQ(d.FileProperties.Bitrate, 0);
  EXPECT_EQ(d.FileProperties.Samplerate, 0);
  EXPECT_EQ(d.FileProperties.Channels, "stereo");
  d.Title = "Still writable";
  // Zero rates do not block writing: the tags are appended as for any other file.
  ASSERT_TRUE(WriteFileTagData(d, file)) << Errors().toStdString();
  EXPECT_EQ(Ids(ReadFileBytes(file)), "fmt |data|id3 |LIST");
}

TEST_F(WavFiles, TheFourGigabyteLimitIsCheckedBeforeWriting)
{
  // A sparse file whose "data" chunk leaves no room for a tag below 4 GiB.
  const QString file = FDir.File("huge.wav");
  QByteArray fmt = QByteArray::fromHex("0100010044AC00008858010002001000");
  // 44 bytes of headers (12 RIFF, 24 fmt, 8 data) plus dataSize make 0xFFFFFFFF - 63 bytes, so at
  // most 63 more fit within the 32-bit size. A 200-character title needs more than that.
  const qint64 dataSize = 0xFFFFFFFFLL - 44 - 63;
  const QByteArray head = QByteArray("RIFF") + Le32Bytes(quint32(12 + 24 + 8 + dataSize - 8)) + "WAVE" +
                          Chunk("fmt ", fmt) + QByteArray("data") + Le32Bytes(quint32(dataSize));
  WriteFileBytes(file, head);
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // resize makes the file sparse where the filesystem allows; without room the test is skipped.
    if (!f.resize(head.size() + dataSize))
      GTEST_SKIP() << "no room for a sparse 4 GiB file here";
  }
  TFileTagData d;
  ASSERT_TRUE(ReadFileTagData(d, file)) << Errors().toStdString();
  EXPECT_EQ(d.FileProperties.FileSize, head.size() + dataSize);
  // The expected duration divides the data bytes by 88200 bytes a second.
  EXPECT_EQ(d.FileProperties.Duration, qRound(double(dataSize) / 88200));
  d.Title = QString(200, QChar('t'));
  EXPECT_FALSE(WriteFileTagData(d, file));
  ASSERT_EQ(FReporter.Messages.size(), 1);
  EXPECT_TRUE(FReporter.Messages[0].contains("Wav files can't be bigger than 4GB.")) << FReporter.Messages[0].toStdString();
  // Unchanged size and headers show that the check came before any byte was written.
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.size(), head.size() + dataSize);
  EXPECT_EQ(f.read(head.size()), head);
}

TEST_F(WavFiles, ChunksBehindTheDeclaredRiffEndStayOutsideIt)
{
  REQUIRE_TOOLS();
  const QByteArray tone = ToneWav();
  ASSERT_TRUE(RiffSizeMatches(tone));
  // A format of another stream, and tags no reader of the RIFF form sees.
  const QByteArray strangeFmt = QByteArray::fromHex("0100060040bf0000007e050000001000");
  const QByteArray hiddenTag = QByteArray("ID3\x03\0\0\0\0\0\x0F", 10) + "TIT2" + QByteArray("\0\0\0\x05\0\0", 6) +
                               QByteArray("\0Hid\0", 5);
  const struct {
    const char* Name;
    QByteArray Outside;
  } cases[] = {
      {"fmt", Chunk("fmt ", strangeFmt)},
      {"id3, INFO and fmt", Chunk("id3 ", hiddenTag) + InfoList(InfoItem("INAM", "Hidden")) + Chunk("fmt ", strangeFmt)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The outside chunks are appended without updating the RIFF size, so no reader of the form
    // sees them. They are a fmt of another stream, a 15-byte ID3 tag with one TIT2 frame, and an
    // INFO list. Reading ignores them all, so TagVersion stays empty.
    const QByteArray original = tone + c.Outside;
    const QString file = Put(original, "trail.wav");
    const QByteArray audioBefore = RunProgram("ffmpeg", {"-v", "error", "-i", file, "-f", "md5", "-"}).Out;
    ASSERT_FALSE(audioBefore.isEmpty());

    TFileTagData d;
    ASSERT_TRUE(ReadFileTagData(d, file)) << Errors().toStdString();
    EXPECT_EQ(d.FileProperties.Samplerate, 22050);
    EXPECT_EQ(d.FileProperties.Channels, "mono");
    EXPECT_TRUE(d.Title.isEmpty());
    EXPECT_TRUE(d.FileProperties.TagVersion.isEmpty());

    for (const char* title : {"Inside", "Inside, and now a good deal longer than before"}) {
      d.Title = title;
      ASSERT_TRUE(WriteFileTagData(d, file)) << Errors().toStdString();
      const QByteArray after = ReadFileBytes(file);
      // The form must end just before the outside bytes, which stay at the file end through both
      // writes.
      const qint64 riffEnd = after.size() - c.Outside.size();
      EXPECT_TRUE(after.endsWith(c.Outside));
      EXPECT_EQ(Le32(after, 4), quint32(riffEnd - 8));
      EXPECT_EQ(Ids(after.left(riffEnd)), Ids(tone) + "|id3 |LIST");
      EXPECT_EQ(ChunkData(after.left(riffEnd), "data"), ChunkData(tone, "data"));
      EXPECT_EQ(RunProgram("ffmpeg", {"-v", "error", "-i", file, "-f", "md5", "-"}).Out, audioBefore);
      EXPECT_EQ(MutagenTags(file)["TIT2"].toString(), title);
      TFileTagData back;
      ASSERT_TRUE(ReadFileTagData(back, file)) << Errors().toStdString();
      EXPECT_EQ(back.Title, title);
      EXPECT_EQ(back.FileProperties.Samplerate, 22050);
    }
    // Deleting restores the original, including the outside bytes and the old RIFF size.
    ASSERT_TRUE(DeleteFileTags(file)) << Errors().toStdString();
    EXPECT_EQ(ReadFileBytes(file), original);
  }
}
