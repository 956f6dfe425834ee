// MPEG audio stream properties: files made with lame and twolame and checked
// against ffprobe and mutagen, hand-made streams for the header rules, and
// hostile input.

#include "tests/common/test_util.h"
#include "taglib/format_registry.h"
#include "taglib/mpeg/mpeg_properties.h"
#include "taglib/toolkit/tag_error.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

using namespace lytest;

namespace {

// Holds ffprobe's figures for one file; bit rates are in bit/s, and any field ffprobe leaves out
// stays 0.
struct TProbe {
  double Duration = 0;
  int SampleRate = 0;
  int Channels = 0;
  qint64 StreamBitrate = 0;
  qint64 FormatBitrate = 0;
};

// Reads only the first stream and the format section. ffprobe's JSON gives these numbers as
// strings, except channels, which is a JSON number; that is why most fields pass through
// toString() first.
TProbe Ffprobe(const QString& File)
{
  const TRunResult r = RunProgram(QStringLiteral("ffprobe"),
                                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                   QStringLiteral("stream=sample_rate,channels,bit_rate:format=duration,bit_rate"),
                                   QStringLiteral("-of"), QStringLiteral("json"), File});
  // EXPECT rather than ASSERT, because a helper that returns a value cannot use ASSERT. On failure
  // the output does not parse, and every field comes back as 0.
  EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
  const QJsonObject o = QJsonDocument::fromJson(r.Out).object();
  const QJsonObject s = o.value(QStringLiteral("streams")).toArray().at(0).toObject();
  const QJsonObject f = o.value(QStringLiteral("format")).toObject();
  TProbe p;
  p.Duration = f.value(QStringLiteral("duration")).toString().toDouble();
  p.SampleRate = s.value(QStringLiteral("sample_rate")).toString().toInt();
  p.Channels = s.value(QStringLiteral("channels")).toInt();
  p.StreamBitrate = s.value(QStringLiteral("bit_rate")).toString().toLongLong();
  p.FormatBitrate = f.value(QStringLiteral("bit_rate")).toString().toLongLong();
  return p;
}

// mutagen's view of the first frame: version, layer, channel mode, CRC.
QJsonObject MutagenInfo(const QString& File)
{
  // The Python snippet prints one JSON object. The caller indexes its own table of mode names with
  // the integer mode, and reads 'protected' as the CRC flag.
  const TRunResult r = RunPython(QStringLiteral(R"(
import sys, json
from mutagen.mp3 import MP3
i = MP3(sys.argv[1]).info
print(json.dumps({'version': i.version, 'layer': i.layer, 'mode': i.mode, 'protected': bool(i.protected)}))
)"),
                                 {File});
  // A failed run records the failure and returns an empty object, whose lookups read as 0 or
  // false.
  EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
  return QJsonDocument::fromJson(r.Out).object();
}

// Returns success as a bool so that SetUpTestSuite can chain runs with &&. A failure is also
// recorded against the current test.
bool RunTool(const QString& Program, const QStringList& Args)
{
  const TRunResult r = RunProgram(Program, Args);
  EXPECT_EQ(r.ExitCode, 0) << Program.toStdString() << ": " << r.Err.constData();
  return r.ExitCode == 0;
}

// A hand-made ID3v2 header with a body of Size bytes.
QByteArray Id3v2(int Size, const QByteArray& Body = QByteArray())
{
  // Builds the 10-byte ID3v2 header, version 3 with no flags, then writes Size as four 7-bit
  // groups with the top bit of each byte clear. For example, Size 40000 gives the bytes 0, 2, 56,
  // 64. leftJustified with truncation cuts or zero-pads Body to exactly Size bytes, so the result
  // is always 10 + Size bytes long.
  QByteArray h("ID3\x03\x00\x00", 6);
  h += char((Size >> 21) & 0x7F);
  h += char((Size >> 14) & 0x7F);
  h += char((Size >> 7) & 0x7F);
  h += char(Size & 0x7F);
  return h + Body.leftJustified(Size, '\0', true);
}

QByteArray Header(const char* Hex) { return QByteArray::fromHex(Hex); }

// A stream of frames with the given header, each Length bytes, filling Total bytes.
QByteArray Frames(const QByteArray& Head, int Length, int Total)
{
  // Adds whole frames only while another one still fits, then zero-pads the remainder. For
  // example, Length 68 and Total 8000 give 117 frames (7956 bytes) and 44 zero bytes. Each frame
  // body after the header is filled with 0x11 bytes.
  QByteArray out;
  while (out.size() + Length <= Total)
    out += Head + QByteArray(Length - Head.size(), '\x11');
  return out.leftJustified(Total, '\0');
}

// MPEG 1 layer III, 128 kbit/s, 44100 Hz, stereo, original, no CRC: 417 bytes.
const char* const kMp3Header = "FFFB9004";

QByteArray XingFrame(quint32 Flags, quint32 FramesCount, quint32 Bytes, const QByteArray& Vendor)
{
  // Lays out a frame header, then 32 zero bytes, so that "Xing" starts at byte 36. Flag bits 1, 2,
  // 4 and 8 add the frame count, byte count, table and quality field in that order, and the vendor
  // text comes last.
  QByteArray f = Header(kMp3Header) + QByteArray(32, '\0');
  f += "Xing";
  auto be32 = [&](quint32 v) {
    f += char(v >> 24);
    f += char(v >> 16);
    f += char(v >> 8);
    f += char(v);
  };
  be32(Flags);
  if (Flags & 1)
    be32(FramesCount);
  if (Flags & 2)
    be32(Bytes);
  else
    be32(0xFFFFFFF0); // what a reader ignoring the flags would take for the byte count
  if (Flags & 4)
    f += QByteArray(100 - 4 * !(Flags & 2), '\x22');
  if (Flags & 8)
    be32(60);
  f += Vendor;
  // Pads to one 417-byte frame. A longer content is kept whole, since leftJustified does not
  // truncate here.
  return f.leftJustified(417, '\0');
}

TMPEGaudio ReadBytes(const TTempDir& Dir, const QByteArray& Bytes)
{
  // Every call writes to the same hand.mp3, so each read replaces the previous case's file.
  const QString file = Dir.File(QStringLiteral("hand.mp3"));
  WriteFileBytes(file, Bytes);
  TMPEGaudio m;
  EXPECT_TRUE(m.ReadFromFile(file));
  return m;
}

// The properties expected after a read that finds no usable stream. Tests compare whole structs
// with ==, one of them starting from a stale Encoder, so the read must overwrite earlier values
// rather than leave them.
const TFileProperties kStartValues = [] {
  TFileProperties p;
  p.AdditionalPropertyName = QStringLiteral("MPEG-2 layer 3\r\nCRC: no; Copyright: no; Private: no; Original: no.");
  p.Channels = QStringLiteral("stereo");
  p.BitDepth = 16;
  return p;
}();

// Builds the WAV sources once per suite. Ready stays false if any tool is missing or a conversion
// fails.
class MpegFiles : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    if (!HaveProgram(QStringLiteral("lame")) || !HaveProgram(QStringLiteral("twolame")) ||
        !HaveProgram(QStringLiteral("ffmpeg")))
      return;
    // Dir exists only when all three tools were found; TearDownTestSuite deletes it, or deletes
    // nullptr otherwise.
    Dir = new TTempDir;
    const QString src = Dir->File(QStringLiteral("src.wav"));
    // Two tones and a slow sweep, so VBR frames differ in size.
    Ready = RunTool(QStringLiteral("ffmpeg"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                 QStringLiteral("-i"),
                 QStringLiteral("aevalsrc=0.3*sin(2*PI*440*t)+0.2*sin(2*PI*(200+300*t)*t)|0.3*sin(2*PI*330*t)"
                                "+0.1*random(0):d=12:s=44100"),
                 src}) &&
            RunTool(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), src,
                                           QStringLiteral("-ar"), QStringLiteral("22050"),
                                           Dir->File(QStringLiteral("src22.wav"))});
  }
  static void TearDownTestSuite()
  {
    delete Dir;
    Dir = nullptr;
  }
  void SetUp() override
  {
    // Dir is null or the sources are incomplete in this case, so each test reports the missing
    // tools here.
    if (!Ready) {
      LYTEST_MISSING("lame, twolame or ffmpeg missing");
    }
  }
  // Args is taken by value so the appended options do not reach the caller. The path is returned
  // even when lame fails; RunTool has already recorded that failure.
  static QString Lame(const QString& Name, QStringList Args)
  {
    const QString out = Dir->File(Name);
    Args << QStringLiteral("--silent") << Dir->File(QStringLiteral("src.wav")) << out;
    RunTool(QStringLiteral("lame"), Args);
    return out;
  }
  static QString Twolame(const QString& Name, QStringList Args, const char* Source)
  {
    const QString out = Dir->File(Name);
    Args << QStringLiteral("--quiet") << Dir->File(QString::fromUtf8(Source)) << out;
    RunTool(QStringLiteral("twolame"), Args);
    return out;
  }
  // Shared by every test of the suite and set once in SetUpTestSuite.
  static inline TTempDir* Dir = nullptr;
  static inline bool Ready = false;
};

} // namespace

TEST_F(MpegFiles, EncodedFilesAgreeWithFfprobeAndMutagen)
{
  const struct {
    const char* name;
    bool twolame;
    QStringList args;
    const char* source;
    const char* properties;
    const char* channels;
    bool vbr;
    const char* encoder;
  } cases[] = {
      {"cbr.mp3", false, {"-b", "128", "-m", "s"}, "",
       "MPEG-1 layer 3\r\nCRC: no; Copyright: no; Private: no; Original: yes.", "stereo", false, "LAME 3.100"},
      {"flags.mp3", false, {"-b", "192", "-m", "j", "-p", "-c", "-o"}, "",
       "MPEG-1 layer 3\r\nCRC: yes; Copyright: yes; Private: no; Original: no.", "joint stereo", false, nullptr},
      {"vbr.mp3", false, {"-V", "2"}, "",
       "MPEG-1 layer 3\r\nCRC: no; Copyright: no; Private: no; Original: yes.", "joint stereo", true, "LAME 3.100"},
      {"mono.mp3", false, {"-b", "64", "-m", "m"}, "",
       "MPEG-1 layer 3\r\nCRC: no; Copyright: no; Private: no; Original: yes.", "mono", false, "LAME 3.100"},
      {"mpeg25.mp3", false, {"--resample", "8", "-b", "16", "-m", "m"}, "",
       "MPEG-2.5 layer 3\r\nCRC: no; Copyright: no; Private: no; Original: yes.", "mono", false, nullptr},
      {"low.mp2", true, {"-b", "64"}, "src22.wav",
       "MPEG-2 layer 2\r\nCRC: no; Copyright: no; Private: no; Original: yes.", "stereo", false, nullptr},
      {"dual.mp2", true, {"-b", "192", "-m", "d", "-p", "--private-ext"}, "src.wav",
       "MPEG-1 layer 2\r\nCRC: yes; Copyright: no; Private: yes; Original: yes.", "dual channel", false, nullptr},
  };
  // Ordered by mutagen's mode number, 0 to 3; the & 3 keeps any value inside the table.
  const char* const modes[] = {"stereo", "joint stereo", "dual channel", "mono"};
  for (const auto& c : cases) {
    const QString name = QString::fromUtf8(c.name);
    const QString file = c.twolame ? Twolame(name, c.args, c.source) : Lame(name, c.args);
    TFileProperties p;
    ReadMpegStreamProperties(file, p);
    const TProbe probe = Ffprobe(file);
    const QJsonObject mu = MutagenInfo(file);
    EXPECT_EQ(p.AdditionalPropertyName, QString::fromUtf8(c.properties)) << c.name;
    EXPECT_EQ(p.Channels, QString::fromUtf8(c.channels)) << c.name;
    // Checks the channel text against the expected string and, independently, against mutagen's
    // mode for the same file.
    EXPECT_EQ(p.Channels, QString::fromUtf8(modes[mu.value(QStringLiteral("mode")).toInt() & 3])) << c.name;
    // ffprobe gives only a channel count, so it can confirm mono and nothing finer.
    EXPECT_EQ(p.Channels == QStringLiteral("mono"), probe.Channels == 1) << c.name;
    EXPECT_EQ(p.AdditionalPropertyName.contains(QStringLiteral("CRC: yes")),
              mu.value(QStringLiteral("protected")).toBool())
        << c.name;
    EXPECT_NEAR(p.Duration, probe.Duration, 1.0) << c.name;
    EXPECT_EQ(p.Samplerate, probe.SampleRate) << c.name;
    EXPECT_EQ(p.IsVBR, c.vbr) << c.name;
    if (c.vbr) {
      // A VBR rate is an average, so it may differ by 5% or 2 kbit/s, whichever is larger. For
      // example, 190 kbit/s allows 9.5.
      EXPECT_NEAR(p.Bitrate, probe.FormatBitrate / 1000.0, std::max(2.0, probe.FormatBitrate / 1000.0 * 0.05))
          << c.name;
    } else {
      // A CBR rate must match exactly: Bitrate is in kbit/s, and ffprobe's is in bit/s.
      EXPECT_EQ(p.Bitrate * 1000, probe.StreamBitrate) << c.name;
    }
    EXPECT_EQ(p.FileSize, QFileInfo(file).size()) << c.name;
    EXPECT_EQ(p.BitDepth, 16);
    // A null encoder means the case does not check the encoder at all.
    if (c.encoder) {
      EXPECT_EQ(p.Encoder, QString::fromUtf8(c.encoder)) << c.name;
    }
  }
}

TEST_F(MpegFiles, JunkAndTagsBeforeTheFirstFrame)
{
  // No Info frame: the stream begins with plain audio frames.
  const QString plainFile = Lame(QStringLiteral("plain.mp3"), {QStringLiteral("-t"), QStringLiteral("-b"),
                                                               QStringLiteral("128"), QStringLiteral("-m"),
                                                               QStringLiteral("s")});
  const QByteArray plain = ReadFileBytes(plainFile);
  // The file must be large enough that the 30000-byte slice used below is pure frame data.
  ASSERT_GT(plain.size(), 100000);
  const double seconds = Ffprobe(plainFile).Duration;

  // 100 zero bytes, a single header and 2896 zero bytes make 3000 bytes. The lone header has only
  // zeros where its follower should be, so the real first frame, at 3000, must be the one chosen.
  QByteArray lone = QByteArray(100, '\0') + Header(kMp3Header) + QByteArray(2896, '\0');
  const struct {
    const char* what;
    QByteArray before;
    bool valid;
    int position; // -1: found somewhere in the middle
  } cases[] = {
      {"6000 zero bytes", QByteArray(6000, '\0'), true, 6000},
      {"last searched offset", QByteArray(6916, '\0'), true, 6916},
      {"past the search limit, found in the middle", QByteArray(6917, '\0'), true, -1},
      {"lone header-like bytes", lone, true, 3000},
      // A tag full of frame-like bytes is skipped by its size.
      {"ID3v2 tag holding frames", Id3v2(40000, plain.left(30000)), true, 0},
  };
  TTempDir dir;
  for (const auto& c : cases) {
    const QString file = dir.File(QStringLiteral("junk.mp3"));
    WriteFileBytes(file, c.before + plain);
    TMPEGaudio m;
    ASSERT_TRUE(m.ReadFromFile(file));
    EXPECT_EQ(m.Valid(), c.valid) << c.what;
    if (c.position >= 0) {
      EXPECT_EQ(m.Frame().Position, c.position) << c.what;
    }
    // Every case must still give 128 kbit/s and about the ffprobe duration of the untouched file.
    EXPECT_EQ(m.BitRate(), 128) << c.what;
    EXPECT_NEAR(m.Duration(), seconds, 1.0) << c.what;
  }

  // Past the limit in a file too short for a second look: no MPEG audio.
  const QString file = dir.File(QStringLiteral("short.mp3"));
  // 7000 junk bytes put the start past the search limit, and only 1500 bytes of audio follow, so
  // no stream is expected.
  WriteFileBytes(file, QByteArray(7000, '\0') + plain.left(1500));
  TFileProperties p;
  // Must be replaced by the start values, which the == comparison with kStartValues checks.
  p.Encoder = QStringLiteral("stale");
  ReadMpegStreamProperties(file, p);
  EXPECT_EQ(p, kStartValues);
}

TEST_F(MpegFiles, LytagDumpShowsTheStreamProperties)
{
  const QString file = Lame(QStringLiteral("dump.mp3"), {QStringLiteral("-b"), QStringLiteral("96"),
                                                         QStringLiteral("-m"), QStringLiteral("m")});
  const TRunResult r = RunLytag({QStringLiteral("dump"), file});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.constData();
  // lytag dump nests the properties under tag.FileProperties.
  const QJsonObject p = QJsonDocument::fromJson(r.Out)
                            .object()
                            .value(QStringLiteral("tag"))
                            .toObject()
                            .value(QStringLiteral("FileProperties"))
                            .toObject();
  const TProbe probe = Ffprobe(file);
  EXPECT_EQ(p.value(QStringLiteral("Bitrate")).toInt(), 96);
  EXPECT_EQ(p.value(QStringLiteral("Samplerate")).toInt(), 44100);
  EXPECT_EQ(p.value(QStringLiteral("Channels")).toString(), QStringLiteral("mono"));
  EXPECT_NEAR(p.value(QStringLiteral("Duration")).toInt(), probe.Duration, 1.0);
  // toInteger reads the size as 64 bits.
  EXPECT_EQ(p.value(QStringLiteral("FileSize")).toInteger(), QFileInfo(file).size());
  EXPECT_EQ(p.value(QStringLiteral("BitDepth")).toInt(), 16);
  EXPECT_FALSE(p.value(QStringLiteral("IsVBR")).toBool());
  EXPECT_EQ(p.value(QStringLiteral("AdditionalPropertyName")).toString(),
            QStringLiteral("MPEG-1 layer 3\r\nCRC: no; Copyright: no; Private: no; Original: yes."));
}

// Each case is frame-count based: 1000 frames give 1152000 / 44100 = 26.1 s and 500 frames give
// 13.06 s. With 208500 bytes over 26.1 s the rate is about 63.9 kbit/s, which rounds to 64.
TEST(MpegHeaders, XingAndVbriHeaders)
{
  TTempDir dir;
  const struct {
    const char* what;
    QByteArray bytes;
    int duration;
    int bitrate;
    const char* encoder;
    qint64 frames;
  } cases[] = {
      // 1000 frames of 1152 samples at 44100 Hz; no byte count, so the file
      // length less the ID3v2 tag (417000 bytes) gives 128 kbit/s.
      {"Xing, byte count 0", Id3v2(1000) + XingFrame(0x0F, 1000, 0, "LAME3.99r").leftJustified(417000, '\0'), 26,
       128, "LAME 3.99", 1000},
      {"Xing with a byte count", XingFrame(0x0F, 1000, 208500, "LAME3.100").leftJustified(300000, '\0'), 26, 64,
       "LAME 3.100", 1000},
      {"Xing without the byte-count field", XingFrame(0x05, 1000, 0, "").leftJustified(417000, '\0'), 26, 128,
       "Xing", 1000},
      {"Xing from another encoder", XingFrame(0x0F, 500, 0, "GOGO1.0").leftJustified(208500, '\0'), 13, 128,
       "GoGo", 500},
  };
  for (const auto& c : cases) {
    const TMPEGaudio m = ReadBytes(dir, c.bytes);
    EXPECT_TRUE(m.Valid()) << c.what;
    EXPECT_TRUE(m.VBR().Found) << c.what;
    EXPECT_EQ(m.Duration(), c.duration) << c.what;
    EXPECT_EQ(m.BitRate(), c.bitrate) << c.what;
    EXPECT_EQ(m.Encoder(), QString::fromUtf8(c.encoder)) << c.what;
    EXPECT_EQ(m.Frames(), c.frames) << c.what;
  }

  // VBRI sits 32 bytes after the header: quality, bytes, frames.
  QByteArray vbri = Header(kMp3Header) + QByteArray(32, '\0') + "VBRI" + QByteArray::fromHex("0001" "0000" "004B") +
                    QByteArray::fromHex("00032E80" "000001F4");
  const TMPEGaudio m = ReadBytes(dir, vbri.leftJustified(209000, '\0'));
  ASSERT_TRUE(m.VBR().Found);
  EXPECT_EQ(m.VBR().ID, QByteArray("VBRI"));
  EXPECT_EQ(m.VBR().Scale, 75);
  EXPECT_EQ(m.VBR().Bytes, 208512);
  EXPECT_EQ(m.VBR().Frames, 500);
  EXPECT_EQ(m.Duration(), 13);
  EXPECT_EQ(m.Encoder(), QStringLiteral("FhG"));
}

// Durations here come from size and bit rate rather than a frame count. For example, 32000 bytes ×
// 8 / 128000 = 2 s, and 8000 bytes at 32 kbit/s also give 2 s.
TEST(MpegHeaders, ConstantBitrateLayersAndVersions)
{
  TTempDir dir;
  const struct {
    const char* what;
    QByteArray bytes;
    bool valid;
    const char* version;
    const char* layer;
    const char* mode;
    int bitrate;
    int samplerate;
    int duration;
  } cases[] = {
      // 1,600,000 bytes of 128 kbit/s after a tag: 100 seconds.
      {"CBR after ID3v2", Id3v2(2048) + Frames(Header(kMp3Header), 417, 834).leftJustified(1600000, '\0'), true,
       "MPEG 1", "Layer III", "Stereo", 128, 44100, 100},
      // Layer I counts four-byte slots: 34 slots of 128 kbit/s at 44100 Hz.
      {"MPEG 1 layer I", Frames(Header("FFFF4004"), 136, 32000), true, "MPEG 1", "Layer I", "Stereo", 128, 44100,
       2},
      // MPEG 2 layer I frames hold 384 samples, as in MPEG 1: 17 slots.
      {"MPEG 2 layer I", Frames(Header("FFF710C4"), 68, 8000), true, "MPEG 2", "Layer I", "Mono", 32, 22050, 2},
      // MPEG 2 layer II frames hold 1152 samples: 72 bytes at 8 kbit/s and 16000 Hz.
      {"MPEG 2 layer II", Frames(Header("FFF518C4"), 72, 2000), true, "MPEG 2", "Layer II", "Mono", 8, 16000, 2},
      // MPEG 2 layer III frames hold 576 samples: 36 bytes.
      {"MPEG 2 layer III", Frames(Header("FFF318C4"), 36, 2000), true, "MPEG 2", "Layer III", "Mono", 8, 16000, 2},
      {"too short to last a second", Frames(Header(kMp3Header), 417, 834), false, "MPEG ?", "Layer ?", "Unknown", 0,
       0, 0},
      {"one header without a follower", Header(kMp3Header) + QByteArray(20000, '\0'), false, "MPEG ?", "Layer ?",
       "Unknown", 0, 0, 0},
  };
  for (const auto& c : cases) {
    const TMPEGaudio m = ReadBytes(dir, c.bytes);
    EXPECT_EQ(m.Valid(), c.valid) << c.what;
    // When no frame is found at all, the loop goes on and checks that the placeholder text and
    // zero figures are reported.
    if (!c.valid && m.Frame().Found)
      continue; // found but too short: the figures are of no interest
    EXPECT_EQ(m.Version(), QString::fromUtf8(c.version)) << c.what;
    EXPECT_EQ(m.Layer(), QString::fromUtf8(c.layer)) << c.what;
    EXPECT_EQ(m.ChannelMode(), QString::fromUtf8(c.mode)) << c.what;
    EXPECT_EQ(m.BitRate(), c.bitrate) << c.what;
    EXPECT_EQ(m.SampleRate(), c.samplerate) << c.what;
    EXPECT_EQ(m.Duration(), c.duration) << c.what;
  }
  // The file that does not last a second gets the start values.
  const QString file = dir.File(QStringLiteral("short.mp3"));
  WriteFileBytes(file, Frames(Header(kMp3Header), 417, 834));
  TFileProperties p;
  ReadMpegStreamProperties(file, p);
  EXPECT_EQ(p, kStartValues);
}

// Without a VBR header, the encoder name is taken from the first header's flags or from a vendor
// mark at the end of the file.
TEST(MpegHeaders, EncoderGuessWithoutVbrHeader)
{
  TTempDir dir;
  const struct {
    const char* what;
    const char* header;
    int length; // bytes per frame of that header
    QByteArray tail;
    const char* encoder;
  } cases[] = {
      {"stereo at 128 kbit/s", "FFFB9000", 417, {}, "Blade"},
      {"joint stereo", "FFFB9040", 417, {}, "FhG"},
      {"original with CRC", "FFFAA044", 522, {}, "LAME"},
      {"copyright and original", "FFFBA04C", 522, {}, "Xing"},
      {"dual channel with CRC", "FFFAA080", 522, {}, "Shine"},
      {"vendor mark near the end", "FFFB9040", 417, QByteArray("LAME3.98r") + QByteArray(50, 'U'), "LAME 3.98"},
      {"vendor mark before an ID3v1 tag", "FFFB9040", 417,
       QByteArray("GOGO") + QByteArray(2, '\0') + "TAG" + QByteArray(125, ' '), "GoGo"},
  };
  for (const auto& c : cases) {
    // 60000 bytes of frames, for example 143 frames of 417 bytes plus 369 zero bytes, followed by
    // the tail.
    const TMPEGaudio m = ReadBytes(dir, Frames(Header(c.header), c.length, 60000) + c.tail);
    EXPECT_TRUE(m.Valid()) << c.what;
    EXPECT_EQ(m.Frame().Size, c.length) << c.what;
    EXPECT_EQ(m.Encoder(), QString::fromUtf8(c.encoder)) << c.what;
  }
}

// Only requires that malformed input does not throw and does not yield a negative duration. A
// missing file, by contrast, must throw ETagError from both entry points.
TEST(MpegHeaders, HostileFilesNeverOverflowOrThrow)
{
  TTempDir dir;
  // The cases include an empty file, a bare "ID3", tag sizes far past the end or with the top bits
  // set, frame and byte counts at 32-bit limits, a Xing frame cut off right after "Xing", 0xFF
  // filler, and three bytes of a header.
  const QByteArray cases[] = {
      QByteArray(),
      QByteArray("ID3"),
      QByteArray("ID3\x04\x00\x00\x7F\x7F\x7F\x7F", 10) + Frames(Header(kMp3Header), 417, 50000),
      QByteArray("ID3\x04\x00\x00\xFF\xFF\xFF\xFF", 10) + Frames(Header(kMp3Header), 417, 50000),
      XingFrame(0x0F, 0x7FFFFFFF, 0xFFFFFFFF, "LAME"),
      XingFrame(0x0F, 0x80000000, 0x7FFFFFFF, "LAME3."),
      XingFrame(0x0F, 1, 0x7FFFFFFF, ""),
      XingFrame(0x0F, 1000, 0, "").left(40),
      QByteArray(10000, '\xFF'),
      Frames(Header("FFFBE004"), 1000, 1000).left(3),
  };
  for (const QByteArray& c : cases) {
    TMPEGaudio m;
    // Each case rewrites the same file, and a fresh TMPEGaudio is used for each case.
    const QString file = dir.File(QStringLiteral("bad.mp3"));
    WriteFileBytes(file, c);
    EXPECT_NO_THROW(m.ReadFromFile(file));
    EXPECT_GE(m.Duration(), 0);
    TFileProperties p;
    EXPECT_NO_THROW(ReadMpegStreamProperties(file, p));
    EXPECT_GE(p.Duration, 0);
  }
  TMPEGaudio m;
  EXPECT_THROW(m.ReadFromFile(dir.File(QStringLiteral("missing.mp3"))), ETagError);
  TFileProperties p;
  EXPECT_THROW(ReadMpegStreamProperties(dir.File(QStringLiteral("missing.mp3")), p), ETagError);
}
