// Stream properties of the APE-tagged formats: WavPack and True Audio files
// made by Debian's encoders and checked against ffprobe; Musepack, Monkey's
// Audio, OptimFROG and odd WavPack/True Audio headers built byte by byte.

#include "tests/common/stream_headers.h"
#include "tests/common/test_util.h"
#include "taglib/ape/monkeys_audio.h"
#include "taglib/format_registry.h"
#include "taglib/music_file.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <cmath>

#include <gtest/gtest.h>

using namespace lytest;

namespace {

// Returns the two bytes of V least significant first, the order every field in the hand-built
// headers below uses.
QByteArray LE16(quint16 V)
{
  char b[2];
  qToLittleEndian<quint16>(V, b);
  return QByteArray(b, 2);
}
// Four-byte little-endian counterpart of LE16; 44100 (0xAC44), for example, gives the bytes 0x44,
// 0xAC, 0x00, 0x00.
QByteArray LE32(quint32 V)
{
  char b[4];
  qToLittleEndian<quint32>(V, b);
  return QByteArray(b, 4);
}

// Pads a header with filler bytes to a whole file of Size bytes.
QByteArray Padded(QByteArray Header, qsizetype Size)
{
  // Size must be at least the header length. The filler count Size - Header.size() then makes the
  // file exactly Size bytes, so FileSize and the expected bitrates below follow from Size alone.
  Header.append(Size - Header.size(), '\x33');
  return Header;
}

// A leading ID3v2 tag of Body bytes (size in four 7-bit groups).
QByteArray Id3v2Tag(int Body)
{
  // The head is ten bytes in all: "ID3", two version bytes, a zero flag byte, then four size
  // bytes. The whole tag is therefore 10 + Body bytes.
  QByteArray t("ID3\x03\x00\x00", 6);
  // Each size byte carries only 7 bits, so its high bit stays clear; for Body = 300 the four bytes
  // are 0, 0, 2 and 44 (2 * 128 + 44).
  t.append(char((Body >> 21) & 0x7F));
  t.append(char((Body >> 14) & 0x7F));
  t.append(char((Body >> 7) & 0x7F));
  t.append(char(Body & 0x7F));
  // The body is all zero bytes, so a reader has to skip it by its size rather than parse it.
  t.append(Body, '\0');
  return t;
}

// Runs the stream-property reader alone, with no tag reading, on a default TFileProperties.
// ShortOrForeignHeadersGiveNothing expects p to still equal TFileProperties() when the reader
// rejects the file.
TFileProperties PropsOf(const QString& File)
{
  TFileProperties p;
  ReadApeFamilyStreamProperties(File, p);
  return p;
}

// The few stream fields ffprobe reports that the tests compare; each stays zero where ffprobe
// gives nothing.
struct TProbe {
  int SampleRate = 0;
  int Channels = 0;
  int Bits = 0;
  double Duration = 0;
};

TProbe Ffprobe(const QString& File)
{
  // Asks ffprobe for JSON holding only the stream's rate, channels and raw bit depth, plus the
  // container duration.
  const TRunResult r = RunProgram(QStringLiteral("ffprobe"),
                                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                   QStringLiteral("stream=sample_rate,channels,bits_per_raw_sample:format=duration"),
                                   QStringLiteral("-of"), QStringLiteral("json"), File});
  // A failed run is recorded but not fatal here: the fields then stay zero, and the caller's
  // comparisons fail with their own messages.
  EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
  const QJsonObject o = QJsonDocument::fromJson(r.Out).object();
  // Only the first stream is read; each file made below holds a single audio stream.
  const QJsonObject s = o.value("streams").toArray().first().toObject();
  TProbe p;
  // ffprobe writes sample_rate and bits_per_raw_sample as JSON strings but channels as a number,
  // hence the different conversions.
  p.SampleRate = s.value("sample_rate").toString().toInt();
  p.Channels = s.value("channels").toInt();
  p.Bits = s.value("bits_per_raw_sample").toString().toInt();
  p.Duration = o.value("format").toObject().value("duration").toString().toDouble();
  return p;
}

} // namespace

// ------------------------------------------------------------ made by encoders

TEST(ApeStreams, EncodedFilesMatchFfprobe)
{
  TTempDir dir;
  // Every field is text so that it can go straight into the sox and encoder command lines.
  const struct Case {
    const char* name;
    const char* rate;
    const char* channels;
    const char* bits;
    const char* seconds;
    const char* how; // wavpack, hybrid, tta
    const char* encoder;
  } cases[] = {
      {"stereo16.wv", "44100", "2", "16", "1.0", "wavpack", "WAV Pack 4 Lossless"},
      {"mono16.wv", "22050", "1", "16", "2.6", "wavpack", "WAV Pack 4 Lossless"},
      {"stereo24.wv", "48000", "2", "24", "1.4", "wavpack", "WAV Pack 4 Lossless"},
      {"hybrid.wv", "44100", "2", "16", "1.0", "hybrid", "WAV Pack 4 DualStream"},
      {"stereo16.tta", "44100", "2", "16", "1.6", "tta", "True Audio"},
      {"mono24.tta", "22050", "1", "24", "2.6", "tta", "True Audio"},
  };
  // For each case, sox synthesizes a 330 Hz sine WAV with the given rate, channels, bits and
  // length. One encoder then turns it into the target format, and the reader's results are held
  // against ffprobe's for that file.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString wav = dir.File(QStringLiteral("%1.wav").arg(QLatin1String(c.name)));
    const QString out = dir.File(QLatin1String(c.name));
    ASSERT_EQ(RunProgram(QStringLiteral("sox"),
                         {QStringLiteral("-n"), QStringLiteral("-r"), QLatin1String(c.rate), QStringLiteral("-c"),
                          QLatin1String(c.channels), QStringLiteral("-b"), QLatin1String(c.bits), wav,
                          QStringLiteral("synth"), QLatin1String(c.seconds), QStringLiteral("sine"),
                          QStringLiteral("330")})
                  .ExitCode,
              0);
    const QString how = QLatin1String(c.how);
    TRunResult enc;
    // True Audio goes through ffmpeg's tta encoder. "hybrid" passes -b256, which selects wavpack's
    // hybrid mode; the reader is expected to name that mode DualStream. Everything else is a plain
    // lossless wavpack run.
    if (how == QStringLiteral("tta"))
      enc = RunProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                                  QStringLiteral("-i"), wav, QStringLiteral("-c:a"),
                                                  QStringLiteral("tta"), out});
    else if (how == QStringLiteral("hybrid"))
      enc = RunProgram(QStringLiteral("wavpack"), {QStringLiteral("-q"), QStringLiteral("-b256"), wav,
                                                   QStringLiteral("-o"), out});
    else
      enc = RunProgram(QStringLiteral("wavpack"), {QStringLiteral("-q"), wav, QStringLiteral("-o"), out});
    ASSERT_EQ(enc.ExitCode, 0) << enc.Err.constData();

    const TProbe probe = Ffprobe(out);
    const TFileProperties p = PropsOf(out);
    const qint64 size = QFileInfo(out).size();
    EXPECT_EQ(p.Samplerate, probe.SampleRate);
    // The reader reports channels as text, so ffprobe's count is mapped to "mono" or "stereo";
    // every case has one or two channels.
    EXPECT_EQ(p.Channels, probe.Channels == 1 ? QStringLiteral("mono") : QStringLiteral("stereo"));
    EXPECT_EQ(p.BitDepth, probe.Bits);
    // Duration is whole seconds rounded to nearest: the 2.6 s cases expect 3, and the 1.4 s case
    // expects 1.
    EXPECT_EQ(p.Duration, qint32(std::nearbyint(probe.Duration)));
    EXPECT_EQ(p.FileSize, size);
    // Bitrate is file bits over the exact duration in kbit/s, rounded; a 1.6 s file of 200000
    // bytes, for example, would give 200000 * 8 / 1.6 / 1000 = 1000.
    EXPECT_EQ(p.Bitrate, qint32(std::nearbyint(size * 8 / probe.Duration / 1000)));
    // No encode here is expected to be flagged VBR, the hybrid one included.
    EXPECT_FALSE(p.IsVBR);
    EXPECT_EQ(p.Encoder, QLatin1String(c.encoder));
  }
}

TEST(ApeStreams, LibraryReadFillsPropertiesBesideTheTag)
{
  // The full read path, not just the stream reader, must fill FileProperties next to the APEv2 tag
  // that was written into the WavPack file.
  TTempDir dir;
  const QString wav = dir.File(QStringLiteral("t.wav"));
  // The upper-case file name makes the read depend on the extension being matched without regard
  // to case.
  const QString wv = dir.File(QStringLiteral("T.WV"));
  ASSERT_EQ(RunProgram(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                               QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                                               QStringLiteral("16"), wav, QStringLiteral("synth"),
                                               QStringLiteral("1"), QStringLiteral("sine"), QStringLiteral("440")})
                .ExitCode,
            0);
  ASSERT_EQ(RunProgram(QStringLiteral("wavpack"), {QStringLiteral("-q"), wav, QStringLiteral("-o"), wv}).ExitCode, 0);
  TFileTagData d;
  d.Title = QStringLiteral("Props");
  // Writes an APEv2 tag into the WavPack file; nullptr passes no cover.
  ASSERT_TRUE(WriteFileTagData(d, wv, nullptr));

  TFileTagData back;
  ASSERT_TRUE(ReadFileTagData(back, wv, nullptr, false));
  EXPECT_EQ(back.Title, QStringLiteral("Props"));
  EXPECT_EQ(back.FileProperties.TagVersion, QStringLiteral("APEv2"));
  EXPECT_EQ(back.FileProperties.Encoder, QStringLiteral("WAV Pack 4 Lossless"));
  EXPECT_EQ(back.FileProperties.Samplerate, 44100);
  EXPECT_EQ(back.FileProperties.Duration, 1);
  // FileSize is compared after the tag write, so it must count the tag's bytes as well.
  EXPECT_EQ(back.FileProperties.FileSize, QFileInfo(wv).size());
}

// ------------------------------------------------------------ built by hand

namespace {

// Builds the older Monkey's Audio header: magic, version, compression level, flags, channels and
// rate, then the frame counts. It is 36 bytes in all, with the fields between rate and frame count
// held fixed.
QByteArray MonkeyOld(quint16 Version, quint16 Level, quint16 Flags, quint16 Channels, quint32 Rate,
                     quint32 Frames, quint32 FinalBlocks)
{
  QByteArray h("MAC ", 4);
  h += LE16(Version);
  h += LE16(Level) + LE16(Flags) + LE16(Channels) + LE32(Rate) + LE32(44) + LE32(0) + LE32(Frames) +
       LE32(FinalBlocks) + LE32(0);
  return h;
}

// Builds a 32-byte WavPack block head in which TotalSamples fills two fields; Flags carries the
// format bits each case sets.
QByteArray WavPackBlock(quint32 TotalSamples, quint32 Flags)
{
  QByteArray h("wvpk", 4);
  h += LE32(1000) + LE16(0x410) + LE16(0) + LE32(TotalSamples) + LE32(0) + LE32(TotalSamples) + LE32(Flags) +
       LE32(0);
  return h;
}

// Builds a 22-byte True Audio header: magic, a format field of 1, channels, bits, rate, sample
// count, and four zero bytes at the end.
QByteArray TrueAudio(quint16 Channels, quint16 Bits, quint32 Rate, quint32 Samples)
{
  return QByteArray("TTA1", 4) + LE16(1) + LE16(Channels) + LE16(Bits) + LE32(Rate) + LE32(Samples) + LE32(0);
}

// The old RIFF-wrapped WavPack form with a version-3 "wvpk" header.
QByteArray OldWavPack(quint32 TotalSamples, quint16 Bits, quint16 Flags, quint32 DataSize)
{
  // The version-3 block head is zero-filled to 36 bytes before it goes behind the RIFF data chunk
  // head.
  QByteArray wv("wvpk", 4);
  wv += LE32(2000) + LE16(3) + LE16(Bits) + LE16(Flags) + LE16(0) + LE32(TotalSamples);
  wv += QByteArray(36 - wv.size(), '\0');
  // The RIFF wrapper is 44 bytes: a RIFF head with a zero size, a 16-byte PCM fmt chunk for 44.1
  // kHz 16-bit stereo, and the data chunk head carrying DataSize. Its rate and channels are what
  // old.wv expects.
  QByteArray f("RIFF", 4);
  f += LE32(0) + QByteArray("WAVE") + QByteArray("fmt ") + LE32(16);
  f += LE16(1) + LE16(2) + LE32(44100) + LE32(176400) + LE16(4) + LE16(16);
  f += QByteArray("data") + LE32(DataSize) + wv;
  return f;
}

// One hand-built file and the properties expected from it: channels as text, duration in whole
// seconds, bitrate in kbit/s.
struct THandCase {
  const char* name;
  QByteArray bytes;
  const char* encoder;
  const char* channels;
  qint32 duration;
  qint32 bitrate;
  qint32 rate;
  qint32 bits;
};

} // namespace

TEST(ApeStreams, HandBuiltHeaders)
{
  TTempDir dir;
  // Expected bitrates are file bytes * 8 / seconds / 1000. For example, hand.tta gives 10000 * 8 /
  // 10 = 8 and mono24.wv gives 20000 * 8 / 2 = 80. The ID3 cases count their tag too: id3.tta is
  // 10 + 300 + 9690 = 10000 bytes over 2 s, which gives 40.
  const THandCase cases[] = {
      // 1000 frames of 1152 samples at 44.1 kHz: 26 s; (100000 - 128) * 8
      // bits over the frames: 31 kbit/s.
      {"sv7.mpc", Padded(MusepackSv7(1000, 0xA0, 0x40), 100000), "Musepack, profile: Standard", "stereo", 26, 31,
       44100, 16},
      {"sv7.mp+", Padded(MusepackSv7(1000, 0xC0, 0), 100000), "Musepack, profile: Insane", "stereo", 26, 31, 44100,
       16},
      // Stream version 5 carries its bitrate in the header.
      {"sv5.mpc", Padded(LE32(0x40000E00u) + LE32(500) + LE32(0), 5000), "Musepack, profile: Unknown", "stereo", 13,
       128, 44100, 16},
      // 2 x 294912 + 1000 samples at 44.1 kHz: 13 s; 65000 bytes: 40 kbit/s.
      {"new.ape", Padded(MonkeyNew(3990, 2000, 2, 16, 44100, 294912, 1000, 3), 65000), "Monkey's Audio 3.99",
       "stereo", 13, 40, 44100, 16},
      {"mono.ape", Padded(MonkeyNew(3990, 1000, 1, 8, 8000, 8000, 4000, 2), 3000), "Monkey's Audio 3.99", "mono", 2,
       12, 8000, 8},
      // Old header, version 3.97, 24-bit flag: 294912 blocks a frame.
      {"old.ape", Padded(MonkeyOld(3970, 2000, 8, 2, 44100, 2, 1000), 65000), "Monkey's Audio 3.97", "stereo", 7, 74,
       44100, 24},
      // 882000 samples in stereo at 44.1 kHz: 10 s; float samples.
      {"float.ofr", Padded(OptimFrog(882000, 9, 1, 44100, 0x50, 0x10), 50000), "Optim Frog 4.505", "Stereo", 10, 40,
       44100, -32},
      {"dual.ofs", Padded(OptimFrog(441000, 2, 0, 44100, 0x50, 0x10), 50000), "Optim Frog 4.505 DualStream", "Mono",
       10, 40, 44100, 16},
      // A WavPack block of a 24-bit mono stream at 96 kHz.
      {"mono24.wv", Padded(WavPackBlock(192000, 2 | 4 | (13u << 23)), 20000), "WAV Pack 4 Lossless", "mono", 2, 80,
       96000, 24},
      // Unknown length: no duration and no bitrate, and no division by 0.
      {"unknown.wv", Padded(WavPackBlock(0xFFFFFFFFu, 1 | (9u << 23)), 20000), "WAV Pack 4 Lossless", "stereo", 0, 0,
       44100, 16},
      {"old.wv", Padded(OldWavPack(441000, 0, 0, 44000 - 44), 44000), "WAV Pack 3 Lossless", "stereo", 10, 34, 44100, 16},
      {"hand.tta", Padded(TrueAudio(2, 16, 48000, 480000), 10000), "True Audio", "stereo", 10, 8, 48000, 16},
      // A leading ID3v2 tag is skipped.
      {"id3.tta", Id3v2Tag(300) + Padded(TrueAudio(1, 24, 44100, 88200), 9690), "True Audio", "mono", 2, 40, 44100,
       24},
      {"id3.ape", Id3v2Tag(1000) + Padded(MonkeyNew(3990, 2000, 2, 16, 44100, 294912, 1000, 3), 64000),
       "Monkey's Audio 3.99", "stereo", 13, 40, 44100, 16},
  };
  // Each case goes to a file with its own name and extension, and FileSize must equal every byte
  // written, including any ID3 tag in front.
  for (const THandCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString f = dir.File(QLatin1String(c.name));
    WriteFileBytes(f, c.bytes);
    const TFileProperties p = PropsOf(f);
    EXPECT_EQ(p.Encoder, QString::fromUtf8(c.encoder));
    EXPECT_EQ(p.Channels, QLatin1String(c.channels));
    EXPECT_EQ(p.Duration, c.duration);
    EXPECT_EQ(p.Bitrate, c.bitrate);
    EXPECT_EQ(p.Samplerate, c.rate);
    EXPECT_EQ(p.BitDepth, c.bits);
    EXPECT_EQ(p.FileSize, c.bytes.size());
    EXPECT_FALSE(p.IsVBR);
  }
}

// Level is the header's second field. Multiples of 1000 from 1000 to 6000 have names; any other
// level comes back as its number in text.
TEST(ApeStreams, MonkeyCompressionNames)
{
  TTempDir dir;
  const struct {
    quint16 level;
    const char* name;
  } cases[] = {{1000, "Fast"}, {2000, "Normal"}, {3000, "High"}, {4000, "Extra High"},
               {5000, "Insane"}, {6000, "BrainDead"}, {2500, "2500"}, {7000, "7000"}};
  for (const auto& c : cases) {
    const QString f = dir.File(QStringLiteral("c.ape"));
    WriteFileBytes(f, Padded(MonkeyOld(3970, c.level, 0, 2, 44100, 2, 10), 1000));
    // TMonkey is read directly to reach its compression and version strings.
    TMonkey m;
    ASSERT_TRUE(m.ReadFromFile(f));
    EXPECT_EQ(m.CompressionModeStr(), QByteArray(c.name));
    // Version 3970 is shown as "3.97", the number over 1000 with two decimals, just as 3990 gives
    // "Monkey's Audio 3.99" above.
    EXPECT_EQ(m.VersionStr(), QByteArray("3.97"));
  }
}

// What is no stream of its kind gives no properties at all (and no crash).
TEST(ApeStreams, ShortOrForeignHeadersGiveNothing)
{
  TTempDir dir;
  // short.tta drops the last of the header's 22 bytes. zero.tta and norate.tta zero the sample
  // count or rate that duration depends on. hugeid3 claims a tag body with all 28 size bits set,
  // 268435455 bytes, in a file of 20 bytes.
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"short.tta", TrueAudio(2, 16, 44100, 1000).left(21)},
      {"zero.tta", Padded(TrueAudio(2, 16, 44100, 0), 500)},
      {"norate.tta", Padded(TrueAudio(2, 16, 0, 1000), 500)},
      {"short.mpc", QByteArray("MP+\x07", 4)},
      {"empty.wv", QByteArray()},
      {"text.wv", QByteArray("not a wavpack file at all")},
      {"short.ape", QByteArray("MAC \xA6\x0F", 6)},
      {"badsize.ape", Padded(MonkeyNew(3990, 2000, 2, 16, 44100, 294912, 1000, 3), 200).replace(8, 4, LE32(20))},
      {"norate.ape", Padded(MonkeyNew(3990, 2000, 2, 16, 0, 294912, 1000, 3), 200)},
      {"noframes.ape", Padded(MonkeyNew(3990, 2000, 2, 16, 44100, 294912, 1000, 0), 200)},
      // Frame counts at their maximum: the sample count does not fit in 64 bits.
      {"maxframes.ape", Padded(MonkeyNew(3990, 2000, 2, 16, 44100, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF), 200)},
      {"bad.ofr", Padded(OptimFrog(1000, 11, 1, 44100, 0x50, 0x10), 200)},
      {"norate.ofr", Padded(OptimFrog(1000, 2, 1, 0, 0x50, 0x10), 200)},
      {"hugeid3.tta", Id3v2Tag(10) .replace(6, 4, QByteArray("\x7F\x7F\x7F\x7F", 4))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString f = dir.File(QLatin1String(c.name));
    WriteFileBytes(f, c.bytes);
    // The whole struct is compared, so even a file size or encoder name set before the failure
    // makes the case fail.
    EXPECT_EQ(PropsOf(f), TFileProperties());
  }
}
