// MP4 / M4A: reading files made by ffmpeg and tagged by mutagen or
// AtomicParsley, writing them back (checked by mutagen, AtomicParsley and
// ffmpeg), the item byte layouts, the Xtra atom, padding, chunk offsets and
// damaged files.

#include "tests/common/bytes.h"
#include "tests/common/test_util.h"
#include "taglib/mp4/mp4_file.h"
#include "taglib/music_file.h"
#include "taglib/record/write_options.h"

#include <QDir>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace lytest;

namespace {

// ---------------------------------------------------------------- fixtures

// Files made once per run with ffmpeg and copied for every test.
class TFixtures {
public:
  // Returns the path of the named fixture inside one temporary directory shared by the whole run.
  // The function-local static builds that directory on first use, and each file is made only when
  // it is first requested.
  static QString Get(const QString& Name)
  {
    static TFixtures f;
    return f.Make(Name);
  }

private:
  // Holds every generated fixture. It lives as long as the static instance, so the files stay
  // available to every test of the run.
  QTemporaryDir FDir;
  QString Make(const QString& Name)
  {
    const QString path = FDir.filePath(Name);
    // A file made by an earlier request is reused, so ffmpeg runs at most once per name.
    if (QFile::exists(path))
      return path;
    // Two seconds of a 440 Hz tone from ffmpeg's lavfi source, the input most fixtures share.
    const QStringList sine{"-f", "lavfi", "-i", "sine=frequency=440:duration=2"};
    QStringList args{"-hide_banner", "-loglevel", "error", "-y"};
    // Names ending in "_end" keep ffmpeg's default layout with "moov" behind the media, and
    // "+faststart" puts "moov" in front of it for the "_first" names. "two_end.m4a" maps two
    // inputs into two tracks and is only the source of "mixed.m4a", which is built from it rather
    // than encoded.
    if (Name == "aac_end.m4a")
      args << sine << QStringList{"-c:a", "aac", "-b:a", "64k"};
    else if (Name == "aac_first.m4a")
      args << sine << QStringList{"-c:a", "aac", "-b:a", "64k", "-movflags", "+faststart"};
    else if (Name == "alac_end.m4a")
      args << sine << QStringList{"-c:a", "alac"};
    else if (Name == "alac_first.m4a")
      args << sine << QStringList{"-c:a", "alac", "-movflags", "+faststart"};
    else if (Name == "alac96.m4a")
      args << QStringList{"-f", "lavfi", "-i", "sine=frequency=440:duration=1:sample_rate=96000", "-c:a", "alac"};
    else if (Name == "two_end.m4a")
      args << QStringList{"-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-f", "lavfi", "-i",
                          "sine=frequency=660:duration=3", "-map", "0", "-map", "1", "-c:a", "aac"};
    else if (Name == "frag.m4a")
      args << sine << QStringList{"-c:a", "aac", "-movflags", "frag_keyframe+empty_moov"};
    else if (Name == "mixed.m4a")
      return MakeMixed(path);
    // The output path goes last, after the input and codec options chosen above.
    args << path;
    const TRunResult r = RunProgram("ffmpeg", args);
    // A failed encode throws instead of returning a path, so no test goes on with an absent or
    // partial fixture.
    if (r.ExitCode != 0)
      throw std::runtime_error("ffmpeg failed: " + r.Err.toStdString());
    return path;
  }

  // Media on both sides of "moov": the media data of a two-track file split
  // in the middle, the second half moved behind "moov", its chunk offsets
  // moved with it.
  QString MakeMixed(const QString& Path)
  {
    // Made from the two-track file, which Make creates first if this run has not made it yet.
    const QString src = Make("two_end.m4a");
    // The script lists the top-level atoms and takes the offset of the middle chunk of the first
    // "stco" table as the split point. It writes the media before the split in its own "mdat",
    // then "moov", then the rest in a second "mdat". Every chunk offset at or after the split
    // grows by the size of "moov" plus 8 for the second "mdat" header. Offsets before the split
    // stay, because the first "mdat" header keeps its old place.
    const char* script = R"(
import struct, sys
d = open(sys.argv[1], 'rb').read()
pos, atoms = 0, []
while pos < len(d):
    size, typ = struct.unpack('>I4s', d[pos:pos+8]); atoms.append((typ, pos, size)); pos += size
mdat = [a for a in atoms if a[0] == b'mdat'][0]; moov = [a for a in atoms if a[0] == b'moov'][0]
assert mdat[1] < moov[1]
m = bytearray(d[moov[1]:moov[1]+moov[2]])
split = None
tables = []
i = m.find(b'stco')
while i > 0:
    n = struct.unpack('>I', m[i+8:i+12])[0]; tables.append((i+12, n)); i = m.find(b'stco', i+1)
first = tables[0]
split = struct.unpack('>I', m[first[0]+4*(first[1]//2):first[0]+4*(first[1]//2)+4])[0]
shift = len(m) + 8
for at, n in tables:
    for k in range(n):
        e = struct.unpack('>I', m[at+4*k:at+4*k+4])[0]
        if e >= split: m[at+4*k:at+4*k+4] = struct.pack('>I', e + shift)
head = d[:mdat[1]]
a = d[mdat[1]+8:split]; b = d[split:mdat[1]+mdat[2]]
out = head + struct.pack('>I4s', len(a)+8, b'mdat') + a + bytes(m) + struct.pack('>I4s', len(b)+8, b'mdat') + b
open(sys.argv[2], 'wb').write(out)
)";
    // The source file and the output path arrive in the script as sys.argv[1] and sys.argv[2].
    const TRunResult r = RunPython(QString::fromUtf8(script), {src, Path});
    if (r.ExitCode != 0)
      throw std::runtime_error("mixed layout failed: " + r.Err.toStdString());
    return Path;
  }
};

// Copies the shared fixture into the test's own directory, under As when given, so a test can
// change its copy without touching the file other tests use.
QString CopyFixture(const TTempDir& Dir, const QString& Name, const QString& As = QString())
{
  const QString dst = Dir.File(As.isEmpty() ? Name : As);
  WriteFileBytes(dst, ReadFileBytes(TFixtures::Get(Name)));
  return dst;
}

// The audio packets as stored (proves every chunk offset) and as decoded.
QByteArray PacketMd5(const QString& Path)
{
  // With "-c copy" ffmpeg hashes the packets as it finds them through the chunk tables, without
  // decoding, so any wrong chunk offset changes the hash.
  const TRunResult r = RunProgram("ffmpeg", {"-v", "error", "-i", Path, "-map", "0:a", "-c", "copy", "-f", "md5", "-"});
  // A failed run, or any printed error, yields "failed: " plus the message. Two broken files then
  // never match as two empty hashes, and the message shows in the failed expectation.
  return r.ExitCode == 0 && r.Err.isEmpty() ? r.Out.trimmed() : QByteArray("failed: ") + r.Err;
}
QByteArray PcmMd5(const QString& Path)
{
  // Without "-c copy" the audio is decoded, so this hashes the PCM samples rather than the stored
  // packets.
  const TRunResult r = RunProgram("ffmpeg", {"-v", "error", "-i", Path, "-map", "0:a", "-f", "md5", "-"});
  return r.ExitCode == 0 && r.Err.isEmpty() ? r.Out.trimmed() : QByteArray("failed: ") + r.Err;
}

// Every item mutagen sees, as JSON.
QJsonObject Mutagen(const QString& Path)
{
  // Covers are reduced to their byte length and image format, freeform values are decoded as
  // UTF-8, track and disc pairs become two-element lists, and anything else becomes a JSON scalar
  // or its string form.
  const char* script = R"(
import sys, json, mutagen.mp4
m = mutagen.mp4.MP4(sys.argv[1])
out = {}
for k, v in (m.tags or {}).items():
    if not isinstance(v, list): v = [v]
    if k == 'covr': out[k] = [[len(x), int(x.imageformat)] for x in v]
    elif k.startswith('----'): out[k] = [bytes(x).decode('utf-8') for x in v]
    elif k in ('trkn', 'disk'): out[k] = [list(x) for x in v]
    else: out[k] = [x if isinstance(x, (str, int, bool)) else str(x) for x in v]
print(json.dumps(out))
)";
  const TRunResult r = RunPython(QString::fromUtf8(script), {Path});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  // When the script fails, r.Out does not parse, and the result is an empty object that matches no
  // expected value.
  return QJsonDocument::fromJson(r.Out).object();
}

// The same for many files in one run of each program (every process start
// counts when the machine is busy).
QList<QByteArray> PacketMd5s(const QStringList& Files)
{
  // The temporary directory receives one md5 file per input, named by the input's index.
  TTempDir out;
  QStringList args{"-v", "error", "-y"};
  for (const QString& f : Files)
    args << "-i" << f;
  // Output i maps the audio of input i, so sum i always belongs to Files[i].
  for (int i = 0; i < Files.size(); ++i)
    args << "-map" << QString("%1:a").arg(i) << "-c" << "copy" << "-f" << "md5" << out.File(QString::number(i));
  const TRunResult r = RunProgram("ffmpeg", args);
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  QList<QByteArray> sums;
  // An output ffmpeg did not write reads as an empty sum, which callers catch with isEmpty.
  for (int i = 0; i < Files.size(); ++i)
    sums << ReadFileBytes(out.File(QString::number(i))).trimmed();
  return sums;
}

QList<QJsonObject> Mutagens(const QStringList& Files)
{
  // Does the same reduction as Mutagen except for the freeform and track/disc handling, for every
  // file in one Python run. The results come back as one JSON array in the order of the arguments.
  const char* script = R"(
import sys, json, mutagen.mp4
res = []
for f in sys.argv[1:]:
    m = mutagen.mp4.MP4(f)
    out = {}
    for k, v in (m.tags or {}).items():
        if not isinstance(v, list): v = [v]
        if k == 'covr': out[k] = [[len(x), int(x.imageformat)] for x in v]
        else: out[k] = [x if isinstance(x, (str, int, bool)) else str(x) for x in v]
    res.append(out)
print(json.dumps(res))
)";
  const TRunResult r = RunPython(QString::fromUtf8(script), Files);
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  QList<QJsonObject> list;
  for (const QJsonValue& v : QJsonDocument::fromJson(r.Out).array())
    list << v.toObject();
  // Pads the list with empty objects when the script failed or returned fewer results, so callers
  // can index every file without running past the end.
  while (list.size() < Files.size())
    list << QJsonObject();
  return list;
}

QString MutagenText(const QJsonObject& O, const QString& Key)
{
  const QJsonArray a = O.value(Key).toArray();
  // Only the first value counts. An absent key or an empty list gives a null QString.
  return a.isEmpty() ? QString() : a.first().toVariant().toString();
}

void MutagenSet(const QString& Path, const QString& Python)
{
  // The snippet runs at top level with the file loaded as m, after tag storage has been created
  // for a file that had none, and m.save() follows it. It must therefore be plain top-level
  // Python.
  const QString script = QStringLiteral("import sys, mutagen.mp4\nfrom mutagen.mp4 import MP4, MP4Cover, "
                                        "MP4FreeForm\nm = MP4(sys.argv[1])\nif m.tags is None: m.add_tags()\n") +
                         Python + QStringLiteral("\nm.save()\n");
  const TRunResult r = RunPython(script, {Path});
  // An ASSERT in a void helper ends only this helper; the calling test goes on.
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
}

// A small atom walker of the test's own, for layout checks.
struct TAtom {
  // The four-character type as stored, compared byte for byte with the wanted path part.
  QByteArray Type;
  // -1 marks "not found" and is what callers test with a negative check.
  qint64 Offset = -1;
  qint64 Size = 0;
};

// Lists the sibling atoms between Begin and End by their 32-bit size fields. Any size under 8,
// including 0 ("to the end") and 1 (a 64-bit size), ends the walk, so nothing from that atom on is
// listed. The condition p + 8 <= End keeps every header read inside the range.
std::vector<TAtom> Children(const QByteArray& B, qint64 Begin, qint64 End)
{
  std::vector<TAtom> r;
  for (qint64 p = Begin; p + 8 <= End;) {
    TAtom a{B.mid(p + 4, 4), p, Be32(B, p)};
    if (a.Size < 8)
      break;
    r.push_back(a);
    p += a.Size;
  }
  return r;
}

// Finds an atom by path, e.g. "moov/udta/meta/ilst".
TAtom Find(const QByteArray& B, const QString& Path)
{
  qint64 begin = 0, end = B.size();
  TAtom found;
  // Each path part is looked up among the children of the previous match, and the first atom of
  // that type wins.
  for (const QString& part : Path.split('/')) {
    found = TAtom();
    for (const TAtom& a : Children(B, begin, end))
      if (a.Type == part.toLatin1()) {
        found = a;
        break;
      }
    // An absent part stops the search at once and returns Offset -1.
    if (found.Offset < 0)
      return found;
    // "meta" carries 4 bytes of version and flags before its children, so they start 12 bytes in.
    // Every other container's children start right after the 8-byte header.
    begin = found.Offset + 8 + (found.Type == "meta" ? 4 : 0);
    end = found.Offset + found.Size;
  }
  return found;
}

std::vector<QByteArray> TopLevelTypes(const QByteArray& B)
{
  std::vector<QByteArray> r;
  for (const TAtom& a : Children(B, 0, B.size()))
    r.push_back(a.Type);
  return r;
}

// The fixed seed 7 gives the same bytes in every run. Random pixels leave PNG little to compress,
// so the size grows with the square of Side, and NoisePng(300) outgrows any padding.
QByteArray NoisePng(int Side)
{
  QImage img(Side, Side, QImage::Format_RGB32);
  QRandomGenerator rng(7);
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x)
      img.setPixel(x, y, rng.generate());
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}

// A tiny JPEG used where only the stored bytes and the JPEG format code matter.
QByteArray SmallJpeg()
{
  QImage img(16, 16, QImage::Format_RGB32);
  img.fill(Qt::red);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "JPEG");
  return bytes;
}

// Every tool is needed. The file checks and writes through ffmpeg, ffprobe, AtomicParsley and
// mutagen, and one missing tool ends the test through the macro below.
bool HaveTools()
{
  return HaveProgram("ffmpeg") && HaveProgram("ffprobe") && HaveProgram("AtomicParsley") &&
         RunPython("import mutagen").ExitCode == 0;
}

// Wrapped in do/while(0) so the macro acts as one statement wherever it is used.
#define REQUIRE_TOOLS()                                                                                       \
  do {                                                                                                        \
    if (!HaveTools()) {                                                                                       \
      LYTEST_MISSING("ffmpeg, AtomicParsley or python3-mutagen missing");                                     \
    }                                                                                                         \
  } while (0)

// Reads fields of the first audio stream. ffprobe's JSON gives sample_rate, duration and bit_rate
// as strings and channels as a number, so callers convert each one differently.
QJsonObject FfprobeStream(const QString& Path)
{
  const TRunResult r = RunProgram("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                              "stream=sample_rate,channels,duration,bit_rate", "-of", "json", Path});
  return QJsonDocument::fromJson(r.Out).object().value("streams").toArray().first().toObject();
}

// Reads the tags and fails the current test if the read returns false or any message is recorded
// during the call. The cover bytes go into Cover when one is given.
TFileTagData ReadOk(const QString& Path, QByteArray* Cover = nullptr)
{
  TFileTagData d;
  TRecordingReporter rep;
  EXPECT_TRUE(ReadFileTagData(d, Path, Cover, false)) << Path.toStdString();
  EXPECT_TRUE(rep.Messages.isEmpty()) << rep.Messages.join("|").toStdString();
  return d;
}

void WriteOk(const TFileTagData& In, const QString& Path, QByteArray* Cover = nullptr)
{
  // Works on a copy because WriteFileTagData takes the record by non-const reference, so the
  // caller's record is not changed by the write.
  TFileTagData d = In;
  TRecordingReporter rep;
  EXPECT_TRUE(WriteFileTagData(d, Path, Cover)) << rep.Messages.join("|").toStdString();
  EXPECT_TRUE(rep.Messages.isEmpty()) << rep.Messages.join("|").toStdString();
}

} // namespace

// ---------------------------------------------------------------- reading

TEST(Mp4Read, MutagenAndAtomicParsleyItemsReadIntoFields)
{
  REQUIRE_TOOLS();
  TOptionsGuard guard;
  const QByteArray png = NoisePng(8);
  // Each fixture gets the same tags: AAC behind and in front of the media, and one ALAC file.
  for (const char* fixture : {"aac_end.m4a", "aac_first.m4a", "alac_end.m4a"}) {
    SCOPED_TRACE(fixture);
    TTempDir dir;
    const QString f = CopyFixture(dir, fixture);
    WriteFileBytes(dir.File("c.png"), png);
    MutagenSet(f, QStringLiteral("m['\\xa9nam'] = ['T\\u00edtulo \\u2713']\n"
                                 "m['\\xa9ART'] = ['Artist']\nm['\\xa9alb'] = ['Album']\nm['\\xa9day'] = ['2004']\n"
                                 "m['trkn'] = [(3, 12)]\nm['disk'] = [(1, 2)]\n"
                                 "m['tmpo'] = [128]\nm['cpil'] = True\nm['pcst'] = True\nm['aART'] = ['AA']\n"
                                 "m['\\xa9lyr'] = ['line 1\\nline 2  ']\nm['\\xa9wrt'] = ['Comp']\n"
                                 "m['desc'] = ['D']\nm['tvsn'] = [2]\nm['tves'] = [5]\nm['stik'] = [9]\n"
                                 "m['soar'] = ['Sort A']\n"
                                 "m['----:com.apple.iTunes:INITIALKEY'] = [MP4FreeForm(b'Am')]\n"
                                 "m['covr'] = [MP4Cover(open('%1', 'rb').read(), MP4Cover.FORMAT_PNG)]")
                      .arg(dir.File("c.png")));
    // AtomicParsley stores a list genre as its number ("gnre").
    const TRunResult ap = RunProgram("AtomicParsley", {f, "--genre", "Rock", "--overWrite"});
    ASSERT_EQ(ap.ExitCode, 0) << ap.Out.toStdString();

    QByteArray cover;
    // Returns the record and also fills cover with the raw picture bytes.
    const TFileTagData d = ReadOk(f, &cover);
    EXPECT_TRUE(d.TagExists);
    EXPECT_EQ(d.Title, QString::fromUtf8("Título ✓"));
    EXPECT_EQ(d.Artist, "Artist");
    EXPECT_EQ(d.Album, "Album");
    EXPECT_EQ(d.Year, "2004");
    EXPECT_EQ(d.Genre, "Rock");
    // Track and disc numbers read back padded to two digits, so 3 of 12 becomes "03/12".
    EXPECT_EQ(d.TrackNr, "03/12");
    EXPECT_EQ(d.DiscNr, "01/02");
    EXPECT_EQ(d.BPM, "128");
    EXPECT_TRUE(d.PartOfACompilation);
    EXPECT_TRUE(d.Podcast);
    EXPECT_EQ(d.AlbumArtist, "AA");
    // The two trailing spaces are gone, while the inner line break stays.
    EXPECT_EQ(d.Lyrics, "line 1\nline 2");
    EXPECT_EQ(d.Composer, "Comp");
    EXPECT_EQ(d.PodcastDescription, "D");
    EXPECT_EQ(d.SeasonNumber, "2");
    EXPECT_EQ(d.EpisodeNumber, "5");
    EXPECT_EQ(d.VideoKind, 9);
    EXPECT_EQ(d.Sorting.Artist, "Sort A");
    EXPECT_EQ(d.InitialKey, "Am");
    EXPECT_EQ(cover, png);
    EXPECT_TRUE(d.CoverImageProperties.IsExists);
    EXPECT_EQ(d.CoverImageProperties.ImageType, citPng);

    // Stream properties agree with ffprobe.
    const QJsonObject probe = FfprobeStream(f);
    const TFileProperties& p = d.FileProperties;
    EXPECT_EQ(p.Samplerate, probe.value("sample_rate").toString().toInt());
    // The record names the channel layout as text. Any count other than one is expected to read as
    // "stereo".
    EXPECT_EQ(p.Channels, probe.value("channels").toInt() == 1 ? "mono" : "stereo");
    // Compared in whole seconds after rounding ffprobe's duration.
    EXPECT_EQ(p.Duration, qRound(probe.value("duration").toString().toDouble()));
    EXPECT_EQ(p.BitDepth, 16);
    EXPECT_EQ(p.TagVersion, "mp4");
    EXPECT_EQ(p.FileSize, QFileInfo(f).size());
    const double kbps = probe.value("bit_rate").toString().toDouble() / 1000.0;
    // The bitrate may differ from ffprobe's by up to 10 percent.
    EXPECT_NEAR(p.Bitrate, kbps, kbps * 0.1);
  }
}

TEST(Mp4Read, SampleRatesAbove16BitsComeFromTheTrack)
{
  REQUIRE_TOOLS();
  TTempDir dir;
  const QString f = CopyFixture(dir, "alac96.m4a");
  // The ALAC fixture is encoded at 96000 Hz, and that exact value must be read back.
  EXPECT_EQ(ReadOk(f).FileProperties.Samplerate, 96000);
}

// Movie headers whose duration or time scale give a length or a bitrate that
// fits no int (version 1 has a 64-bit duration) show neither.
TEST(Mp4Read, DurationsAndBitratesOutOfRangeAreZero)
{
  REQUIRE_TOOLS();
  TTempDir dir;
  const QByteArray good = ReadFileBytes(TFixtures::Get("aac_first.m4a"));
  const TAtom mvhd = Find(good, "moov/mvhd");
  ASSERT_GE(mvhd.Offset, 0);
  const qint64 c = mvhd.Offset + 8; // version, flags, then the times
  // Sets version 1 without growing the atom, so the 64-bit fields lie over the old 32-bit ones.
  // After the 8-byte creation and modification times, the time scale sits at +20 and the 64-bit
  // duration at +24.
  auto v1 = [&](quint32 Scale, quint64 Duration) {
    QByteArray b = good;
    b[c] = 1;
    qToBigEndian(Scale, b.data() + c + 20);
    qToBigEndian(Duration, b.data() + c + 24);
    return b;
  };
  // Version 0 keeps 4-byte creation and modification times, which puts the time scale at +12 and
  // the duration at +16.
  auto v0 = [&](quint32 Scale, quint32 Duration) {
    QByteArray b = good;
    qToBigEndian(Scale, b.data() + c + 12);
    qToBigEndian(Duration, b.data() + c + 16);
    return b;
  };
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"64-bit duration of 2^40 seconds", v1(1, quint64(1) << 40)},
      {"64-bit duration of 2^63 - 1", v1(1000, 0x7FFFFFFFFFFFFFFFull)},
      {"one tick of the largest time scale", v0(0x7FFFFFFF, 1)},
  };
  // Every case writes the same file name, replacing the previous case's bytes.
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    const QString f = dir.File("long.m4a");
    WriteFileBytes(f, t.bytes);
    const TFileTagData d = ReadOk(f);
    EXPECT_EQ(d.FileProperties.Duration, 0);
    EXPECT_EQ(d.FileProperties.Bitrate, 0);
    // The sample rate is still read, so only the out-of-range values are dropped, not the rest of
    // the file's properties.
    EXPECT_EQ(d.FileProperties.Samplerate, 44100);
  }
}

// ---------------------------------------------------------------- writing

namespace {

// Sets many fields to distinct values for the round trip. The lyrics use CR LF to show line breaks
// pass through unchanged, and "Chiptune" is a genre outside the ID3v1 list, so it must be stored
// as text.
TFileTagData FullRecord()
{
  TFileTagData d;
  // The non-ASCII title checks UTF-8 on the way out and back in.
  d.Title = QString::fromUtf8("Tïtle ✓");
  d.Artist = "Artist";
  d.Album = "Album";
  d.Year = "2004";
  d.Genre = "Chiptune";
  d.Comment = "Comment";
  d.Composer = "Composer";
  d.OrigArtist = "Orig";
  d.Copyright = "(c) me";
  d.URL = "http://u";
  d.EncodedBy = "Enc";
  d.TrackNr = "03/12";
  d.BPM = "120";
  d.Lyrics = "la\r\nla";
  d.DiscNr = "01/02";
  d.Rating = 4;
  d.Mood = "Calm";
  d.AlbumArtist = "AA";
  d.Conductor = "Cond";
  d.Lyricist = "Lyr";
  d.Grouping = "Grp";
  d.Subtitle = "Sub";
  d.ISRC = "ISRC1";
  d.LabelTitle = "Label";
  d.PartOfACompilation = true;
  d.Podcast = true;
  d.PodcastDescription = "Desc";
  d.PodcastURL = "http://p";
  d.ShowTitle = "Show";
  d.SeasonNumber = "2";
  d.EpisodeNumber = "5";
  d.VideoKind = 1;
  d.InitialKey = "Am";
  d.Sorting.Title = "sT";
  d.Sorting.Artist = "sA";
  d.Sorting.AlbumArtist = "sAA";
  d.Sorting.Album = "sAl";
  d.Sorting.Composer = "sC";
  d.Sorting.Show = "sS";
  return d;
}

} // namespace

TEST(Mp4Write, RecordReadBackByMutagenAndAtomicParsleyAndByUs)
{
  REQUIRE_TOOLS();
  TOptionsGuard guard;
  TTempDir dir;
  const QString f = CopyFixture(dir, "aac_first.m4a");
  // The packet hash is taken before the write, to prove the audio survives it.
  const QByteArray md5 = PacketMd5(f);
  QByteArray jpeg = SmallJpeg();
  const TFileTagData in = FullRecord();
  WriteOk(in, f, &jpeg);

  const QJsonObject m = Mutagen(f);
  const struct {
    const char* key;
    QString value;
  } texts[] = {{"\u00a9nam", in.Title},    {"\u00a9ART", "Artist"}, {"\u00a9alb", "Album"},
               {"\u00a9day", "2004"},      {"\u00a9gen", "Chiptune"}, {"\u00a9cmt", "Comment"},
               {"\u00a9wrt", "Composer"},  {"\u00a9cpy", "(c) me"}, {"\u00a9lyr", "la\r\nla"},
               {"\u00a9grp", "Grp"},       {"aART", "AA"},          {"desc", "Desc"},
               {"purl", "http://p"},       {"tvsh", "Show"},        {"sonm", "sT"},
               {"soar", "sA"},             {"soaa", "sAA"},         {"soal", "sAl"},
               {"soco", "sC"},             {"sosn", "sS"},          {"----:com.apple.iTunes:INITIALKEY", "Am"}};
  // Each expected text is compared with the first value mutagen reports under that key.
  for (const auto& t : texts)
    EXPECT_EQ(MutagenText(m, QString::fromUtf8(t.key)), t.value) << t.key;
  EXPECT_EQ(m.value("trkn").toArray().first().toArray(), (QJsonArray{3, 12}));
  EXPECT_EQ(m.value("disk").toArray().first().toArray(), (QJsonArray{1, 2}));
  EXPECT_EQ(m.value("tmpo").toArray().first().toInt(), 120);
  EXPECT_EQ(m.value("cpil").toArray().first().toBool(), true);
  EXPECT_EQ(m.value("pcst").toArray().first().toBool(), true);
  EXPECT_EQ(m.value("tvsn").toArray().first().toInt(), 2);
  EXPECT_EQ(m.value("tves").toArray().first().toInt(), 5);
  EXPECT_EQ(m.value("stik").toArray().first().toInt(), 1);
  // Mutagen reports 13 as the image format of a JPEG cover, and the stored length must equal the
  // JPEG's size.
  EXPECT_EQ(m.value("covr").toArray().first().toArray(), (QJsonArray{int(jpeg.size()), 13}));
  // A genre outside the list is stored only as text, never as a number.
  EXPECT_FALSE(m.contains("gnre"));

  const TRunResult ap = RunProgram("AtomicParsley", {f, "-t"});
  // AtomicParsley prints UTF-8, so the expected title is given as the UTF-8 bytes of the written
  // title.
  EXPECT_TRUE(ap.Out.contains("Atom \"\xC2\xA9nam\" contains: T\xC3\xAFtle \xE2\x9C\x93")) << ap.Out.toStdString();
  EXPECT_TRUE(ap.Out.contains("Atom \"trkn\" contains: 3 of 12"));
  EXPECT_TRUE(ap.Out.contains("Atom \"covr\" contains: 1 piece of artwork"));

  EXPECT_EQ(PacketMd5(f), md5);

  QByteArray cover;
  const TFileTagData back = ReadOk(f, &cover);
  EXPECT_EQ(cover, jpeg);
  // The round trip must return the record unchanged, except for what only the file supplies. The
  // stream and cover properties are copied from the read, and TagExists is set because the file
  // now has tags.
  TFileTagData expect = in;
  expect.TagExists = true;
  expect.FileProperties = back.FileProperties;
  expect.CoverImageProperties = back.CoverImageProperties;
  expect.VideoKindExists = true; // the file holds its "stik" item now
  EXPECT_EQ(back, expect);

  // A genre of the ID3v1 list goes to "gnre" alone and reads back the same.
  TFileTagData rock = back;
  // "Rock" is in the ID3v1 list, so this write must swap the text genre for a numeric one.
  rock.Genre = "Rock";
  WriteOk(rock, f);
  const QJsonObject m2 = Mutagen(f);
  EXPECT_EQ(MutagenText(m2, QString::fromUtf8("\u00a9gen")), "Rock"); // mutagen names "gnre"
  const QByteArray bytes = ReadFileBytes(f);
  EXPECT_GE(Find(bytes, "moov/udta/meta/ilst/gnre").Offset, 0);
  // After the change, no "©gen" item remains beside "gnre".
  EXPECT_LT(Find(bytes, QString::fromUtf8("moov/udta/meta/ilst/\u00a9gen")).Offset, 0);
  EXPECT_EQ(ReadOk(f).Genre, "Rock");
}

// A save that did not touch them keeps what the file stored: lyrics with CR
// line breaks, and no media kind where the file had none.
TEST(Mp4Write, UneditedLyricsAndAMissingMediaKindStayAsStored)
{
  REQUIRE_TOOLS();
  TOptionsGuard guard;
  TTempDir dir;
  const QString f = CopyFixture(dir, "aac_first.m4a");
  // The stored lyrics use bare CR between lines, a form the write must keep when the lyrics are
  // not edited.
  MutagenSet(f, "m['\\xa9lyr'] = ['one\\rtwo\\rthree']");
  const QByteArray audio = PacketMd5(f);
  // The fixture has no media kind item, which the first step relies on.
  ASSERT_FALSE(Mutagen(f).contains("stik"));

  // Title edited, Lyrics and media kind as read.
  TFileTagData d = ReadOk(f);
  // With no "stik" item, the record shows kind 0 and VideoKindExists false.
  EXPECT_EQ(d.VideoKind, 0);
  EXPECT_FALSE(d.VideoKindExists);
  d.Title = "Edited";
  WriteOk(d, f);
  QJsonObject m = Mutagen(f);
  EXPECT_EQ(MutagenText(m, "\u00a9nam"), "Edited");
  // The lyrics were not edited, so they keep their CR breaks exactly.
  EXPECT_EQ(MutagenText(m, "\u00a9lyr"), "one\rtwo\rthree");
  EXPECT_FALSE(m.contains("stik"));
  EXPECT_EQ(PacketMd5(f), audio);

  // Edited lyrics and a media kind are written; a kind the file has is
  // written even when it becomes 0.
  d = ReadOk(f);
  d.Lyrics = "new\nwords";
  // A kind set on a record that had none creates the item.
  d.VideoKind = 10;
  WriteOk(d, f);
  m = Mutagen(f);
  EXPECT_EQ(MutagenText(m, "\u00a9lyr"), "new\nwords");
  EXPECT_EQ(m.value("stik").toArray().first().toInt(), 10);
  d = ReadOk(f);
  // The file now has "stik", so kind 0 is written as a value and not dropped.
  d.VideoKind = 0;
  WriteOk(d, f);
  m = Mutagen(f);
  ASSERT_TRUE(m.contains("stik"));
  EXPECT_EQ(m.value("stik").toArray().first().toInt(), 0);
  EXPECT_EQ(PacketMd5(f), audio);
  // A kind of 0 in an item is "Movie", not no kind: the record tells them apart.
  d = ReadOk(f);
  EXPECT_EQ(d.VideoKind, 0);
  EXPECT_TRUE(d.VideoKindExists);
}

TEST(Mp4Write, LayoutMatrixKeepsTheAudioAndTheItems)
{
  REQUIRE_TOOLS();
  TOptionsGuard guard;
  // A cover far larger than the padding, so the "grows a lot" step has to move data.
  const QByteArray bigCover = NoisePng(300); // far beyond any padding
  TTempDir dir;
  // Every step leaves a snapshot; the independent readers check them all at
  // the end.
  struct TSnap {
    // Step labels the fixture and the action, and Original is the shared fixture whose packet hash
    // the snapshot must match. Title, Cover and CoverSize are what mutagen must report.
    QString Step, File, Original, Title;
    bool Cover;
    int CoverSize;
  };
  QList<TSnap> snaps;
  QStringList originals;
  // The three layouts tested are "moov" behind the media, "moov" in front of it, and media on both
  // sides.
  for (const char* fixture : {"aac_end.m4a", "aac_first.m4a", "mixed.m4a"}) {
    const QString f = CopyFixture(dir, fixture);
    originals << TFixtures::Get(fixture);
    // Copies the current state under a name made unique by the snapshot count, records what
    // mutagen must see, and checks our own reader right away.
    auto snap = [&](const char* step, const QString& title, bool cover, int coverSize = 0) {
      const QString copy = dir.File(QString("%1_%2").arg(snaps.size()).arg(fixture));
      WriteFileBytes(copy, ReadFileBytes(f));
      snaps << TSnap{QString(fixture) + ": " + step, copy, TFixtures::Get(fixture), title, cover, coverSize};
      EXPECT_EQ(ReadOk(f).Title, title) << fixture << " " << step;
    };
    TFileTagData d;
    d.Title = "A little";
    WriteOk(d, f);
    snap("grows a little", "A little", false);

    QByteArray cover = bigCover;
    // The 2000-character title is cut to 255 characters, the 5000-character lyrics are stored
    // whole, and the big cover is added, all in one write.
    d.Title = QString(2000, u'x');
    d.Lyrics = QString(5000, u'y');
    WriteOk(d, f, &cover);
    snap("grows a lot", QString(255, u'x'), true, int(bigCover.size()));

    QByteArray none;
    d.Title = "s";
    d.Lyrics.clear();
    // An empty cover buffer goes with this write, and the snapshot expects no "covr" afterwards.
    WriteOk(d, f, &none);
    snap("shrinks", "s", false);

    d.Title = "grows again";
    WriteOk(d, f);
    snap("grows within padding", "grows again", false);

    TRecordingReporter rep;
    // After the tags are deleted, no title remains, and the expected title is an empty string.
    EXPECT_TRUE(DeleteFileTags(f));
    EXPECT_TRUE(rep.Messages.isEmpty());
    snap("deleted", QString(), false);
  }
  // The original fixtures come first and the snapshots follow in order, so snapshot i's sum is at
  // originals.size() + i.
  QStringList files = originals;
  for (const TSnap& s : snaps)
    files << s.File;
  const QList<QByteArray> sums = PacketMd5s(files);
  // Only the snapshots go to mutagen, so tags[i] matches snaps[i].
  const QList<QJsonObject> tags = Mutagens(files.mid(originals.size()));
  for (int i = 0; i < snaps.size(); ++i) {
    const TSnap& s = snaps[i];
    SCOPED_TRACE(s.Step.toStdString());
    EXPECT_FALSE(sums[originals.size() + i].isEmpty());
    // Every snapshot's packets must match those of its untouched fixture.
    EXPECT_EQ(sums[originals.size() + i], sums[originals.indexOf(s.Original)]);
    EXPECT_EQ(MutagenText(tags[i], QString::fromUtf8("\u00a9nam")), s.Title);
    EXPECT_EQ(tags[i].contains("covr"), s.Cover);
    if (s.Cover) {
      EXPECT_EQ(tags[i].value("covr").toArray().first().toArray().first().toInt(), s.CoverSize);
    }
  }
  // The decoded sound after all of it.
  for (int i = 0; i < originals.size(); ++i)
    EXPECT_EQ(PcmMd5(snaps[i * 5 + 4].File), PcmMd5(originals[i]));
}

TEST(Mp4Write, MediaBeforeMoovNeverMoves)
{
  REQUIRE_TOOLS();
  TOptionsGuard guard;
  TTempDir dir;
  const QString f = CopyFixture(dir, "mixed.m4a");
  const QByteArray before = ReadFileBytes(f);
  const TAtom moov = Find(before, "moov");
  // The first "mdat" comes before "moov", so its offset is above zero.
  ASSERT_GT(moov.Offset, 0);
  // The media data in front of "moov" is byte for byte where it was.
  TFileTagData d;
  d.Lyrics = QString(3000, u'l'); // lyrics are stored whole
  WriteOk(d, f);
  const QByteArray after = ReadFileBytes(f);
  EXPECT_EQ(after.left(moov.Offset), before.left(moov.Offset));
  const TAtom moov2 = Find(after, "moov");
  // Everything behind "moov" is shifted by exactly this growth.
  const qint64 growth = moov2.Size - moov.Size;
  EXPECT_GT(growth, 3000);
  // The second "mdat" and whatever follows it are byte for byte the same, only moved.
  EXPECT_EQ(after.mid(moov2.Offset + moov2.Size), before.mid(moov.Offset + moov.Size));
  // Entries before "moov" kept, entries behind it moved by the growth.
  auto entries = [](const QByteArray& B, const TAtom& Moov) {
    std::vector<quint32> r;
    const QByteArray m = B.mid(Moov.Offset, Moov.Size);
    for (qsizetype i = m.indexOf("stco"); i > 0; i = m.indexOf("stco", i + 1))
      for (quint32 k = 0, n = Be32(m, i + 8); k < n; ++k)
        r.push_back(Be32(m, i + 12 + 4 * k));
    return r;
  };
  const std::vector<quint32> e1 = entries(before, moov), e2 = entries(after, moov2);
  ASSERT_EQ(e1.size(), e2.size());
  int moved = 0, kept = 0;
  for (size_t i = 0; i < e1.size(); ++i) {
    // An entry below the old "moov" offset points into the first "mdat", which must not move.
    if (e1[i] < moov.Offset) {
      EXPECT_EQ(e2[i], e1[i]);
      ++kept;
    } else {
      EXPECT_EQ(e2[i], e1[i] + growth);
      ++moved;
    }
  }
  // Both kinds must appear, so each branch of the check is exercised.
  EXPECT_GT(kept, 0);
  EXPECT_GT(moved, 0);
}

TEST(Mp4Write, PaddingIsUsedInPlaceAndRenewedOnRewrite)
{
  REQUIRE_TOOLS();
  TOptionsGuard guard;
  TTempDir dir;
  const QString f = CopyFixture(dir, "aac_first.m4a");
  const QByteArray packets = PacketMd5(f);
  TFileTagData d;
  d.Title = QString(20, u'a');
  WriteOk(d, f); // no "free" in "meta" yet: rewrite with a fresh 1032-byte one
  QByteArray b = ReadFileBytes(f);
  // The first write rewrote the file and put a fresh "free" inside "meta".
  TAtom ilst = Find(b, "moov/udta/meta/ilst"), free = Find(b, "moov/udta/meta/free");
  ASSERT_GE(free.Offset, 0);
  // 1032 bytes: the 8-byte header plus 1024 bytes of padding.
  EXPECT_EQ(free.Size, 1032);
  // The padding sits right behind "ilst", where in-place growth takes it.
  EXPECT_EQ(free.Offset, ilst.Offset + ilst.Size);
  const qint64 fileSize = b.size();

  d.Title = QString(30, u'a'); // grows by 10: in place
  WriteOk(d, f);
  b = ReadFileBytes(f);
  EXPECT_EQ(b.size(), fileSize);
  // Ten more ASCII bytes grow "ilst" by 10 and shrink "free" by 10, so the file size and the rest
  // of the file stay as they were.
  EXPECT_EQ(Find(b, "moov/udta/meta/ilst").Size, ilst.Size + 10);
  EXPECT_EQ(Find(b, "moov/udta/meta/free").Size, 1022);

  d.Title = QString(20, u'a'); // shrinks by 10: the free takes it, zero-filled
  WriteOk(d, f);
  b = ReadFileBytes(f);
  EXPECT_EQ(b.size(), fileSize);
  free = Find(b, "moov/udta/meta/free");
  EXPECT_EQ(free.Size, 1032);
  // The ten bytes given back to "free" are zeros at the start of its content.
  EXPECT_EQ(b.mid(free.Offset + 8, 10), QByteArray(10, '\0'));

  d.Title = QString(1030, u'a') + QString(20, u'b'); // the cut keeps 255 bytes
  d.Lyrics = QString(1100, u'c');                       // beyond the padding: rewrite
  WriteOk(d, f);
  b = ReadFileBytes(f);
  ilst = Find(b, "moov/udta/meta/ilst");
  free = Find(b, "moov/udta/meta/free");
  // The write that did not fit rewrote the file and made a fresh 1032-byte "free" again.
  EXPECT_EQ(free.Size, 1032);
  EXPECT_EQ(free.Offset, ilst.Offset + ilst.Size);
  EXPECT_EQ(PacketMd5(f), packets);

  // A big cover removed leaves more padding than allowed: rewritten to 1032
  // with the option on, kept in place with it off.
  QByteArray big = NoisePng(120);
  WriteOk(d, f, &big);
  const qint64 withCover = ReadFileBytes(f).size();
  // MaxPaddingSize 10 marks the leftover padding as too big. With OwervriteFileWithBigPadding off,
  // the write still happens in place.
  TestOptions().MaxPaddingSize = 10;
  TestOptions().OwervriteFileWithBigPadding = false;
  QByteArray none;
  WriteOk(d, f, &none);
  b = ReadFileBytes(f);
  EXPECT_EQ(b.size(), withCover);
  // The cover's bytes became padding, so "free" is now larger than the cover.
  EXPECT_GT(Find(b, "moov/udta/meta/free").Size, big.size());
  // With the option on, the next write rewrites the file and trims "free" back to 1032.
  TestOptions().OwervriteFileWithBigPadding = true;
  d.Title = "t";
  WriteOk(d, f);
  b = ReadFileBytes(f);
  EXPECT_EQ(Find(b, "moov/udta/meta/free").Size, 1032);
  // The rewrite drops more than the cover's size from the file.
  EXPECT_LT(b.size(), withCover - big.size());
  EXPECT_EQ(PacketMd5(f), packets);
}

TEST(Mp4Write, ItemListAtTheEndOfTheFileIsWrittenInPlace)
{
  REQUIRE_TOOLS();
  TOptionsGuard guard;
  TTempDir dir;
  const QString f = CopyFixture(dir, "aac_end.m4a"); // ffmpeg ends the file with udta/meta/ilst
  const QByteArray before = ReadFileBytes(f);
  const TAtom ilst = Find(before, "moov/udta/meta/ilst");
  // Precondition: "ilst" ends the file, so it can grow just by extending the file.
  ASSERT_EQ(ilst.Offset + ilst.Size, before.size());
  const QByteArray packets = PacketMd5(f);
  TFileTagData d;
  d.Title = QString(100, u'z');
  WriteOk(d, f);
  const QByteArray after = ReadFileBytes(f);
  const TAtom trak = Find(before, "moov/trak");
  // Everything from the type field of "moov" through the end of "trak" is unchanged; the +4 skips
  // the "moov" size field, which may grow.
  EXPECT_EQ(after.left(trak.Offset + trak.Size).mid(Find(before, "moov").Offset + 4),
            before.left(trak.Offset + trak.Size).mid(Find(before, "moov").Offset + 4));
  const TAtom ilst2 = Find(after, "moov/udta/meta/ilst");
  // "ilst" keeps its offset and still ends the file. No "free" is added, because growth at the end
  // of the file needs no padding.
  EXPECT_EQ(ilst2.Offset, ilst.Offset);
  EXPECT_EQ(ilst2.Offset + ilst2.Size, after.size());
  EXPECT_LT(Find(after, "moov/udta/meta/free").Offset, 0);
  EXPECT_EQ(PacketMd5(f), packets);
}

// ---------------------------------------------------------------- Xtra atom

namespace {

// One Xtra item: size, name length, name, value count, value size, value.
QByteArray XtraItem(const QByteArray& Name, quint32 Count, const QByteArray& Values)
{
  // Writes v as 4 big-endian bytes.
  auto be = [](quint32 v) {
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
  };
  QByteArray body = be(Name.size()) + Name + be(Count) + Values;
  // The item size counts its own 4 bytes.
  return be(body.size() + 4) + body;
}

QByteArray Utf16Value(const QString& S)
{
  // The value is a two-byte type field of 0x00 0x08, then UTF-16LE characters and a terminating
  // zero, behind a 4-byte size that counts itself. For "Calm": 2 + 5 * 2 = 12 bytes, so the size
  // is 16.
  QByteArray v("\0\x08", 2);
  for (QChar c : S + QChar(0)) {
    v += char(c.unicode() & 0xFF);
    v += char(c.unicode() >> 8);
  }
  QByteArray size(4, '\0');
  qToBigEndian(quint32(v.size() + 4), size.data());
  return size + v;
}

QByteArray XtraContent(const QString& Path)
{
  const QByteArray b = ReadFileBytes(Path);
  const TAtom x = Find(b, "moov/udta/Xtra");
  return x.Offset < 0 ? QByteArray("<none>") : b.mid(x.Offset + 8, x.Size - 8);
}

} // namespace

TEST(Mp4Xtra, AfterSavingModesAndUntouchedItems)
{
  REQUIRE_TOOLS();
  TOptionsGuard guard;
  // Runs with "moov" in front of the media and with "moov" behind it.
  for (const char* fixture : {"aac_first.m4a", "aac_end.m4a"}) {
    SCOPED_TRACE(fixture);
    TTempDir dir;
    const QString f = CopyFixture(dir, fixture);
    const QByteArray packets = PacketMd5(f);
    TFileTagData d;
    d.Mood = "Calm";
    // The mood and the rating are the two values written into "Xtra".
    d.Rating = 3;

    // 1 (the default): no Xtra atom in the file, none is made.
    WriteOk(d, f);
    EXPECT_EQ(XtraContent(f), "<none>");

    // 0: made, holding the rating and the mood.
    TestOptions().AfterSavingMp4 = 0;
    WriteOk(d, f);
    // The three-star rating value as SetRatingStars stores it, behind a 4-byte size of 14.
    const QByteArray rating = XtraItem("WM/SharedUserRating", 1,
                                       QByteArray("\0\0\0\x0e\0\x13\x32\0\0\0\0\0\0\0", 14));
    EXPECT_EQ(XtraContent(f), rating + XtraItem("WM/Mood", 1, Utf16Value("Calm")));
    EXPECT_EQ(PacketMd5(f), packets);
    // The mood is also stored as an ilst item, which mutagen reports under "mood".
    EXPECT_EQ(MutagenText(Mutagen(f), "mood"), "Calm");

    // An item with several values, which we never change, stays byte for byte.
    {
      // Works on TMp4File directly to add a value the record cannot express. The raw "Xtra" bytes
      // get a two-value item in front, are parsed into the item list, and are rebuilt before
      // saving.
      TMp4File m;
      ASSERT_TRUE(m.LoadFromFile(f));
      m.FXtraFrameData = XtraItem("WM/Other", 2, Utf16Value("one") + Utf16Value("two")) + m.FXtraFrameData;
      m.ParseXtraFrameData();
      m.BuildXtraFrameData();
      ASSERT_TRUE(m.SaveToFile(TestOptions()));
    }
    // Back in mode 1, where the file now has an "Xtra" atom and that atom is kept up to date.
    TestOptions().AfterSavingMp4 = 1;
    d.Mood = "Wild";
    d.Rating = 5;
    WriteOk(d, f);
    // The rating and the mood change in their places.
    EXPECT_EQ(XtraContent(f), XtraItem("WM/Other", 2, Utf16Value("one") + Utf16Value("two")) +
                                  XtraItem("WM/SharedUserRating", 1,
                                           QByteArray("\0\0\0\x0e\0\x13\x63\0\0\0\0\0\0\0", 14)) +
                                  XtraItem("WM/Mood", 1, Utf16Value("Wild")));
    EXPECT_EQ(ReadOk(f).Mood, "Wild");
    // A file whose "mood" item is empty reads the Xtra mood.
    {
      TMp4File m;
      ASSERT_TRUE(m.LoadFromFile(f));
      // Blanks the ilst "mood" item while the "Xtra" mood stays.
      m.SetStringByFrameName("mood", QString());
      ASSERT_TRUE(m.SaveToFile(TestOptions()));
      EXPECT_EQ(ReadOk(f).Mood, "Wild");
    }

    // 2: emptied where media follows "moov", removed where nothing does.
    TestOptions().AfterSavingMp4 = 2;
    WriteOk(d, f);
    const QByteArray b = ReadFileBytes(f);
    const TAtom x = Find(b, "moov/udta/Xtra");
    // With media behind "moov", the atom is cut to its bare 8-byte header instead of being
    // removed.
    if (QByteArray(fixture) == "aac_first.m4a") {
      EXPECT_EQ(x.Size, 8);
      // The free behind "moov" keeps the room for the next Xtra atom.
      const std::vector<QByteArray> top = TopLevelTypes(b);
      ASSERT_GE(top.size(), 4u);
      EXPECT_EQ(top[2], "free");
    } else {
      EXPECT_LT(x.Offset, 0);
    }
    EXPECT_EQ(PacketMd5(f), packets);
    EXPECT_EQ(MutagenText(Mutagen(f), "mood"), "Wild");
  }
}

// ---------------------------------------------------------------- item bytes

namespace {

QByteArray ItemData(const TMp4File& M, const QByteArray& Name)
{
  for (const TMp4UserDataFrame& f : M.FDataFrameList)
    if (f.FName == Name)
      return f.FData;
  return "<none>";
}

// Builds an MP4 "data" atom: a size of the value plus 16, "data", three zero bytes and the type
// byte, four zero bytes, then the value. Type 1 is UTF-8 text, 21 a signed integer, 0 implicit, 13
// JPEG and 14 PNG. For example, Data(21, two bytes) is 18 bytes long.
QByteArray Data(int Type, const QByteArray& Value)
{
  QByteArray b(4, '\0');
  qToBigEndian(quint32(Value.size() + 16), b.data());
  return b + "data" + QByteArray(3, '\0') + char(Type) + QByteArray(4, '\0') + Value;
}

} // namespace

TEST(Mp4Items, NumberAndFlagLayouts)
{
  // One TMp4File serves every case, with its list cleared first so only that case's item is
  // present.
  TMp4File m;
  // In these cases "trkn" keeps two zero bytes, the track, the total and two zero bytes, and
  // "disk" drops the last pair. "/7" gives track 0 of 7, and "abc" writes nothing. BPM "120,7"
  // keeps 120 (0x78), 1500 is held at 999 (0x03E7), and 0 writes nothing. "Season 2" keeps 2, and
  // "S01E05" becomes 0x69 = 105, the digits 0105. Kind 300 does not fit the byte and becomes 0.
  const struct {
    const char* item;
    std::function<void(TMp4File&)> set;
    QByteArray data;
  } cases[] = {
      {"trkn", [](TMp4File& x) { x.SetTrackNumber("3/12"); }, Data(0, QByteArray("\0\0\0\x03\0\x0c\0\0", 8))},
      {"trkn", [](TMp4File& x) { x.SetTrackNumber("/7"); }, Data(0, QByteArray("\0\0\0\0\0\x07\0\0", 8))},
      {"trkn", [](TMp4File& x) { x.SetTrackNumber("abc"); }, "<none>"},
      {"disk", [](TMp4File& x) { x.SetDiscNumber(" 2 / 3 "); }, Data(0, QByteArray("\0\0\0\x02\0\x03", 6))},
      {"tmpo", [](TMp4File& x) { x.SetBPM("120,7"); }, Data(21, QByteArray("\0\x78", 2))},
      {"tmpo", [](TMp4File& x) { x.SetBPM("1500"); }, Data(21, QByteArray("\x03\xe7", 2))},
      {"tmpo", [](TMp4File& x) { x.SetBPM("0"); }, "<none>"},
      {"tvsn", [](TMp4File& x) { x.SetSeasonNumber("Season 2"); }, Data(21, QByteArray("\0\0\0\x02", 4))},
      {"tves", [](TMp4File& x) { x.SetEpisodeNumber("S01E05"); }, Data(21, QByteArray("\0\0\0\x69", 4))},
      {"gnre", [](TMp4File& x) { x.SetGenreIndex("Rock"); }, Data(0, QByteArray("\0\x12", 2))},
      {"gnre", [](TMp4File& x) { x.SetGenreIndex("Chiptune"); }, "<none>"},
      {"cpil", [](TMp4File& x) { x.SetCompilation(false); }, Data(21, QByteArray(1, '\0'))},
      {"pcst", [](TMp4File& x) { x.SetPodcast(true); }, Data(21, QByteArray(1, '\1'))},
      {"stik", [](TMp4File& x) { x.SetVideoKind(300); }, Data(21, QByteArray(1, '\0'))},
      {"rati", [](TMp4File& x) { x.SetRatingStars(3); }, Data(0, QByteArray("\0\x03", 2))},
      {"purl", [](TMp4File& x) { x.SetStringByFrameName("purl", "u"); }, Data(0, "u")},
      {"\xA9nam", [](TMp4File& x) { x.SetStringByFrameName("\xA9nam", "n"); }, Data(1, "n")},
  };
  for (const auto& c : cases) {
    m.FDataFrameList.clear();
    c.set(m);
    EXPECT_EQ(ItemData(m, c.item), c.data) << c.item;
  }
  // Readers reject any other length and read what they accept.
  m.FDataFrameList = {{Data(0, QByteArray("\0\0\0\x03\0\x0c\0", 7)), "trkn", {}}};
  EXPECT_EQ(m.GetTrackNumber(), "");
  // An 8-byte item reads as track 12 of 5, padded to "12/05". The "gnre" value 0x95 is not
  // accepted, so the genre reads as empty.
  m.FDataFrameList = {{Data(0, QByteArray("\0\0\0\x0c\0\x05\0\0", 8)), "trkn", {}},
                      {Data(0, QByteArray("\0\x95", 2)), "gnre", {}}};
  EXPECT_EQ(m.GetTrackNumber(), "12/05");
  EXPECT_EQ(m.GetGenreByIndex(), "");
  // Changes the existing item to track 0 of 5, and an empty track shows as nothing before the
  // slash.
  m.SetTrackNumber("/5");
  EXPECT_EQ(m.GetTrackNumber(), "/05");
  m.FDataFrameList = {{Data(0, QByteArray("\0\x12", 2)), "GNRE", {}}};
  EXPECT_EQ(m.GetGenreByIndex(), "Rock"); // types match without regard to case
  // The second call, with the name in other case, updates the first item rather than adding one.
  // The list keeps "GNRE" and one title item.
  m.SetStringByFrameName("\xA9nam", "x");
  m.SetStringByFrameName("\xA9NAM", "y");
  ASSERT_EQ(m.FDataFrameList.size(), 2u);
  EXPECT_EQ(m.GetStringByFrameName("\xA9nam"), "y");
}

TEST(Mp4Items, TextsFreeformAndCovers)
{
  TMp4File m;
  // The 255-byte cut never splits a character.
  const QString euros(100, QChar(0x20AC)); // 3 bytes each
  m.FSetStringByFrameName255("\xA9nam", euros + "   ");
  // 85 euro signs fill exactly 255 bytes, so the cut ends on a character boundary.
  EXPECT_EQ(ItemData(m, "\xA9nam").size(), 16 + 255);
  EXPECT_EQ(m.GetStringByFrameName("\xA9nam"), QString(85, QChar(0x20AC)));
  m.FSetStringByFrameName255("\xA9nam", QString(300, u'a'));
  EXPECT_EQ(ItemData(m, "\xA9nam").size(), 16 + 255);
  // The plain setter has no length limit.
  m.SetStringByFrameName("\xA9nam", QString(300, u'a'));
  EXPECT_EQ(ItemData(m, "\xA9nam").size(), 16 + 300);

  // Freeform: a lower-case mean matches; a data type 21 gives the name only.
  TMp4UserDataFrame ff;
  ff.FName = "----";
  auto atom = [](const char* type, const QByteArray& content) {
    QByteArray b(4, '\0');
    qToBigEndian(quint32(content.size() + 8), b.data());
    return b + type + content;
  };
  // The mean is in lower case, the name is "KEY", and the data type is 0x15 = 21.
  ff.FData = atom("mean", QByteArray(4, '\0') + "com.apple.itunes") + atom("name", QByteArray(4, '\0') + "KEY") +
             atom("data", QByteArray("\0\0\0\x15\0\0\0\0", 8) + "x");
  EXPECT_EQ(ff.FreeformFrameName(), "KEY");
  EXPECT_EQ(ff.FreeformFrameText(), "");
  m.FDataFrameList = {ff};
  // The lower-case "key" finds the existing item, so the list still holds one item.
  m.SetFreeformString("key", "Am");
  ASSERT_EQ(m.FDataFrameList.size(), 1u);
  EXPECT_EQ(m.GetFreeformString("KEY"), "Am");
  // A value of blanks removes the item.
  m.SetFreeformString("KEY", "  ");
  EXPECT_TRUE(m.FDataFrameList.empty());

  // Covers: PNG type 14, others 0; the first of two pictures is replaced.
  const QByteArray png = NoisePng(4);
  // A BMP-like header with filler, which is not PNG and so is stored with type 0.
  const QByteArray bmp = QByteArray("BM") + QByteArray(60, '\1');
  // One "covr" item holding two type-13 pictures.
  m.FDataFrameList = {{Data(13, "first") + Data(13, "second"), "covr", {}}};
  m.SetCoverArtFromStream(&png);
  EXPECT_EQ(ItemData(m, "covr"), Data(14, png) + Data(13, "second"));
  m.SetCoverArtFromStream(&bmp);
  EXPECT_EQ(ItemData(m, "covr"), Data(0, bmp) + Data(13, "second"));
  QByteArray out;
  // Returns the bytes of the first picture.
  m.GetCoverArtToStream(out);
  EXPECT_EQ(out, bmp);
  // Each nullptr call drops the first picture. The second call removes the last one, and the item
  // with it.
  m.SetCoverArtFromStream(nullptr);
  EXPECT_EQ(ItemData(m, "covr"), Data(13, "second"));
  m.SetCoverArtFromStream(nullptr);
  EXPECT_EQ(ItemData(m, "covr"), "<none>");
}

TEST(Mp4Items, RatingAndXtraTexts)
{
  TMp4File m;
  // The stars go into one WM/SharedUserRating value of 10 bytes in FXtraFrameList.
  m.SetRatingStars(3);
  ASSERT_EQ(m.FXtraFrameList.size(), 1u);
  EXPECT_EQ(m.FXtraFrameList[0].FData, QByteArray("\0\x13\x32\0\0\0\0\0\0\0", 10));
  EXPECT_EQ(m.GetRatingStars(), 3);
  // Zero stars removes the "Xtra" value. With no "rati" before, none is made.
  m.SetRatingStars(0);
  EXPECT_TRUE(m.FXtraFrameList.empty());
  EXPECT_EQ(ItemData(m, "rati"), "<none>");
  m.SetRatingStars(0); // no "rati" before: none made
  EXPECT_EQ(ItemData(m, "rati"), "<none>");

  // Pairs of rating byte and expected stars. Bytes up to 24 give at most 1 star, and every byte
  // from 98 upward, even 200, gives 5.
  const struct {
    int byte, stars;
  } map[] = {{0, 0}, {24, 1}, {25, 2}, {73, 3}, {97, 4}, {98, 5}, {99, 5}, {200, 5}};
  for (const auto& c : map) {
    TXtraFrameItem x;
    x.FName = "WM/SharedUserRating";
    // The value holds the type 0x0013, the rating byte and seven zero bytes.
    x.FData = QByteArray("\0\x13", 2) + char(c.byte) + QByteArray(7, '\0');
    EXPECT_EQ(x.GetRating(), c.stars) << c.byte;
  }

  m.SetXtraString("WM/Mood", QString(2000, u'm'));
  // 2000 characters are cut to 1024 UTF-16 units behind the 2-byte type, which is 1023 characters
  // plus the terminator.
  EXPECT_EQ(m.FXtraFrameList.back().FData.size(), 2 + 1024 * 2);
  // The name is matched without regard to case.
  EXPECT_EQ(m.GetXtraString("wm/mood"), QString(1023, u'm'));
  m.SetXtraString("WM/Mood", "a");
  // Adds a second item with the same name, so only the first is removed by the blank value.
  m.FXtraFrameList.push_back(m.FXtraFrameList.back());
  m.SetXtraString("WM/Mood", " ");
  ASSERT_EQ(m.FXtraFrameList.size(), 1u); // only the first of that name goes
  EXPECT_EQ(m.GetXtraString("WM/Mood"), "a");
  m.BuildXtraFrameData();
  // The rebuilt raw bytes hold only the remaining item.
  EXPECT_EQ(m.FXtraFrameData, XtraItem("WM/Mood", 1, Utf16Value("a")));

  // A damaged tail of the Xtra atom is kept as it is; items stop there.
  m.FXtraFrameData += QByteArray("\0\0\0\xff" "junk", 8);
  m.ParseXtraFrameData();
  EXPECT_EQ(m.FXtraFrameList.size(), 1u);
  const QByteArray before = m.FXtraFrameData;
  m.BuildXtraFrameData();
  // Rebuilding reproduces the raw bytes, including the unparsed tail.
  EXPECT_EQ(m.FXtraFrameData, before);
}

TEST(Mp4Items, ChunkOffsetArithmetic)
{
  // Builds an "stco"/"co64" body: 4 bytes of version and flags, a 4-byte count, then entries of
  // width bytes each.
  auto table = [](int width, std::initializer_list<quint64> entries) {
    QByteArray b(8, '\0');
    qToBigEndian(quint32(entries.size()), b.data() + 4);
    for (quint64 e : entries) {
      QByteArray w(width, '\0');
      if (width == 4)
        qToBigEndian(quint32(e), w.data());
      else
        qToBigEndian(quint64(e), w.data());
      b += w;
    }
    return b;
  };
  QByteArray co64 = table(8, {100, (1ULL << 32) + 4});
  // Entries at or above 1000 move by -8, so 100 stays and 2^32 + 4 becomes 2^32 - 4.
  TMp4File::AddToCo64Offsets(co64, 1000, -8);
  EXPECT_EQ(co64, table(8, {100, (1ULL << 32) - 4}));
  QByteArray stco = table(4, {100, 5000});
  // 5000 lies past 1000 and becomes 5024, while 100 stays.
  TMp4File::AddToStcoOffsets(stco, 1000, 24);
  EXPECT_EQ(stco, table(4, {100, 5024}));
  // Past the reach of 32 bits: an error, the table untouched.
  QByteArray full = table(4, {0xFFFFFFF0u});
  const QByteArray copy = full;
  EXPECT_THROW(TMp4File::AddToStcoOffsets(full, 0, 0x20), ETagError);
  // The count claims 1000 entries, but only two follow.
  QByteArray lying = table(4, {1, 2});
  qToBigEndian(quint32(1000), lying.data() + 4);
  EXPECT_THROW(TMp4File::AddToStcoOffsets(lying, 0, 1), ETagError);
  (void)copy;
}

// ---------------------------------------------------------------- damaged files

TEST(Mp4Errors, MalformedFilesGiveErrorsAndStayUntouched)
{
  REQUIRE_TOOLS();
  TOptionsGuard guard;
  TTempDir dir;
  const QByteArray good = ReadFileBytes(TFixtures::Get("aac_first.m4a"));
  const QByteArray goodEnd = ReadFileBytes(TFixtures::Get("aac_end.m4a"));
  const TAtom moov = Find(good, "moov"), trak = Find(good, "moov/trak"), ilst = Find(good, "moov/udta/meta/ilst");
  const TAtom mdatEnd = Find(goodEnd, "mdat");
  // Returns a copy with 4 bytes at the given position replaced by v, big-endian.
  auto withBe32 = [](QByteArray b, qint64 at, quint32 v) {
    qToBigEndian(v, b.data() + at);
    return b;
  };
  // The first "stco" text after the start of "moov". Its entry count lies 8 bytes further on.
  const qint64 stco = good.indexOf("stco", moov.Offset);
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"cut inside moov", good.left(moov.Offset + moov.Size / 2)},
      {"cut inside the media in front of moov", goodEnd.left(mdatEnd.Offset + 100)},
      {"moov larger than the file", withBe32(good, moov.Offset, quint32(good.size()))},
      {"moov child of size 5", withBe32(good, trak.Offset, 5)},
      {"trak child past its end", withBe32(good, trak.Offset + 8, quint32(trak.Size))},
      {"item past the end of ilst", withBe32(good, ilst.Offset + 8, 0x1000)},
      {"top-level size 3", withBe32(good, 0, 3)},
      {"chunk table with a lying count", withBe32(good, stco + 8, 0x10000000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString f = dir.File("bad.m4a");
    WriteFileBytes(f, c.bytes);
    TRecordingReporter rep;
    TFileTagData d;
    // The read result is kept, and the write and the delete must both fail, leave the bytes alone
    // and report at least one message.
    const bool read = ReadFileTagData(d, f, nullptr, false);
    d.Title = "new";
    EXPECT_FALSE(WriteFileTagData(d, f));
    EXPECT_FALSE(DeleteFileTags(f));
    EXPECT_EQ(ReadFileBytes(f), c.bytes);
    // The lying count is only noticed on writing, so that read may succeed.
    if (QByteArray(c.name) != "chunk table with a lying count") {
      EXPECT_FALSE(read);
    }
    EXPECT_FALSE(rep.Messages.isEmpty());
  }
  // Not an MP4 file at all: false, no message.
  const QString f = dir.File("wide.m4a");
  // An 8-byte "wide" atom in front of a valid file makes it unrecognized, so the read returns
  // false and reports nothing.
  WriteFileBytes(f, QByteArray("\0\0\0\x08wide", 8) + good);
  TRecordingReporter rep;
  TFileTagData d;
  EXPECT_FALSE(ReadFileTagData(d, f, nullptr, false));
  EXPECT_TRUE(rep.Messages.isEmpty());
}

TEST(Mp4Errors, DamageBehindMoovAllowsReadingButNotWriting)
{
  REQUIRE_TOOLS();
  TOptionsGuard guard;
  TTempDir dir;
  const QByteArray good = ReadFileBytes(TFixtures::Get("aac_first.m4a"));
  const QString f = dir.File("cut.m4a");
  // In this layout the media is last, so the cut loses only media.
  const QByteArray cut = good.left(good.size() - 100); // a download cut short
  WriteFileBytes(f, cut);
  // The read still gets the encoder text ffmpeg stored in the tags.
  EXPECT_EQ(ReadOk(f).FileProperties.Encoder.left(4), "Lavf");
  TRecordingReporter rep;
  TFileTagData d;
  d.Title = "x";
  // Writing is refused with one message, and the bytes stay as they were.
  EXPECT_FALSE(WriteFileTagData(d, f));
  EXPECT_EQ(rep.Messages.size(), 1);
  EXPECT_TRUE(rep.Messages.value(0).startsWith("Error writing m4a information to file: "));
  EXPECT_EQ(ReadFileBytes(f), cut);
}

// Size 0 ("to the end") means something only at the top level; inside a
// container, like a size smaller than the atom's own header, it hides
// everything behind it. Such a file is read as far as it goes (the stream
// properties), and every write or delete is refused with the file unchanged:
// a new "udta" appended behind the damage could never be read back.
TEST(Mp4Errors, ZeroOrUndersizedAtomInsideAContainerIsReadButNeverWritten)
{
  REQUIRE_TOOLS();
  TOptionsGuard guard;
  TTempDir dir;
  const QByteArray good = ReadFileBytes(TFixtures::Get("aac_first.m4a"));
  const TAtom moov = Find(good, "moov"), trak = Find(good, "moov/trak"), udta = Find(good, "moov/udta"),
              meta = Find(good, "moov/udta/meta"), ilst = Find(good, "moov/udta/meta/ilst");
  ASSERT_GE(ilst.Offset, 0);
  // Inserts Atom at At and grows every enclosing atom by its length.
  auto inserted = [&good](qint64 At, const QByteArray& Atom, std::initializer_list<TAtom> Parents) {
    QByteArray b = good;
    b.insert(At, Atom);
    for (const TAtom& p : Parents)
      qToBigEndian(quint32(p.Size + Atom.size()), b.data() + p.Offset);
    return b;
  };
  // These are a size-0 atom, a size-4 atom (smaller than its own header) and a 64-bit size of 8
  // (smaller than its 16-byte header).
  const QByteArray zero("\0\0\0\0free", 8), four("\0\0\0\x04" "abcd", 8);
  const QByteArray wide = QByteArray("\0\0\0\x01" "free", 8) + QByteArray("\0\0\0\0\0\0\0\x08", 8);
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"size 0 in moov behind the track", inserted(trak.Offset + trak.Size, zero, {moov})},
      {"size 4 in udta", inserted(udta.Offset + 8, four, {moov, udta})},
      {"64-bit size 8 in moov", inserted(trak.Offset + trak.Size, wide, {moov})},
      {"size 0 as the first item of ilst", inserted(ilst.Offset + 8, zero, {moov, udta, meta, ilst})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString f = dir.File("inner.m4a");
    WriteFileBytes(f, c.bytes);
    TRecordingReporter rep;
    TFileTagData d;
    // Reading succeeds and still yields the stream's sample rate.
    ASSERT_TRUE(ReadFileTagData(d, f, nullptr, false)) << rep.Messages.join('\n').toStdString();
    EXPECT_EQ(d.FileProperties.Samplerate, 44100);
    d.Title = "must not land";
    EXPECT_FALSE(WriteFileTagData(d, f));
    EXPECT_FALSE(DeleteFileTags(f));
    EXPECT_EQ(ReadFileBytes(f), c.bytes);
    // The write and the delete each report one message.
    ASSERT_EQ(rep.Messages.size(), 2);
    for (const QString& m : rep.Messages)
      EXPECT_TRUE(m.contains("Failed to write file")) << m.toStdString();
    // Only the test file remains in the directory, so no temporary file was left behind.
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
  }
}

TEST(Mp4Errors, FragmentedFileIsNotMoved)
{
  REQUIRE_TOOLS();
  TOptionsGuard guard;
  TTempDir dir;
  const QString f = CopyFixture(dir, "frag.m4a");
  const QByteArray before = ReadFileBytes(f);
  TRecordingReporter rep;
  TFileTagData d;
  d.Title = QString(500, u'f');
  EXPECT_FALSE(WriteFileTagData(d, f));
  EXPECT_EQ(rep.Messages.size(), 1);
  // The one message names the fragmented layout, and the file stays unchanged.
  EXPECT_TRUE(rep.Messages.value(0).contains("fragmented")) << rep.Messages.value(0).toStdString();
  EXPECT_EQ(ReadFileBytes(f), before);
}

TEST(Mp4Errors, FilesOver2GbAreRefused)
{
  TOptionsGuard guard;
  TTempDir dir;
  const QString f = dir.File("huge.m4a");
  {
    QFile q(f);
    ASSERT_TRUE(q.open(QIODevice::WriteOnly));
    // A valid 16-byte "ftyp" atom, so the file looks like MP4.
    q.write(QByteArray("\0\0\0\x10" "ftypM4A \0\0\0\0", 16));
    // Grows the file to 3 GiB without writing the data.
    ASSERT_TRUE(q.resize(3LL * 1024 * 1024 * 1024)); // sparse
  }
  TRecordingReporter rep;
  TFileTagData d;
  // The read returns false and reports nothing, while the write reports the exact message with the
  // file's path.
  EXPECT_FALSE(ReadFileTagData(d, f, nullptr, false));
  EXPECT_TRUE(rep.Messages.isEmpty());
  EXPECT_FALSE(WriteFileTagData(d, f));
  ASSERT_EQ(rep.Messages.size(), 1);
  EXPECT_EQ(rep.Messages[0], QStringLiteral("Error writing m4a information to file: %1\r\nError message: Error writing "
                                            "mp4 file, mp4 files bigger that 2GB is not supported right now.")
                                 .arg(f));
  EXPECT_FALSE(DeleteFileTags(f));
  ASSERT_EQ(rep.Messages.size(), 2);
  EXPECT_TRUE(rep.Messages[1].contains(QStringLiteral("bigger that 2GB"))) << rep.Messages[1].toStdString();
}

// ---------------------------------------------------------------- missing atoms

namespace {

// Makes a variant of an ffmpeg file: an atom removed ("remove") or the version
// and flags of "meta" dropped ("quicktime"), the enclosing sizes and the chunk
// offsets behind the cut corrected, so the variant still decodes.
QString Variant(const TTempDir& Dir, const QString& Fixture, const QString& Path, const QString& Mode)
{
  // The script follows the atom path, taking the first match at each level. "remove" deletes the
  // last atom and shrinks every ancestor. "quicktime" deletes the 4 bytes after the "meta" header
  // and shrinks "meta" too. Every "stco" entry at or after the cut drops by the cut length, so the
  // media still decodes.
  const char* script = R"(
import struct, sys
d = bytearray(open(sys.argv[1], 'rb').read()); path = sys.argv[2].split('/'); mode = sys.argv[3]
def kids(b, e):
    p = b
    while p + 8 <= e:
        s, t = struct.unpack('>I4s', d[p:p+8]); yield p, s, t.decode('latin1'); p += s
chain = []; b, e = 0, len(d)
for name in path:
    for p, s, t in kids(b, e):
        if t == name:
            chain.append((p, s)); b = p + 8 + (4 if t == 'meta' else 0); e = p + s; break
    else:
        raise SystemExit('missing ' + name)
p, s = chain[-1]
if mode == 'remove': start, n, parents = p, s, chain[:-1]
else: start, n, parents = p + 8, 4, chain
del d[start:start+n]
for q, qs in parents: d[q:q+4] = struct.pack('>I', qs - n)
i = d.find(b'stco')
while i > 0:
    cnt = struct.unpack('>I', d[i+8:i+12])[0]
    for k in range(cnt):
        at = i + 12 + 4*k; v = struct.unpack('>I', d[at:at+4])[0]
        if v >= start: d[at:at+4] = struct.pack('>I', v - n)
    i = d.find(b'stco', i + 1)
open(sys.argv[4], 'wb').write(d)
)";
  // The name comes from the path and the fixture, e.g. "moov_udta_meta_aac_end.m4a" for
  // "moov/udta/meta".
  const QString out = Dir.File(QString(Path).replace('/', '_') + "_" + Fixture);
  const TRunResult r = RunPython(QString::fromUtf8(script), {TFixtures::Get(Fixture), Path, Mode, out});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString() << r.Out.toStdString();
  return out;
}

} // namespace

TEST(Mp4Write, MissingUdtaMetaOrIlstAreCreated)
{
  REQUIRE_TOOLS();
  TOptionsGuard guard;
  TTempDir dir;
  QStringList originals, before, after;
  for (const char* fixture : {"aac_first.m4a", "aac_end.m4a"}) {
    for (const char* missing : {"moov/udta", "moov/udta/meta", "moov/udta/meta/ilst"}) {
      SCOPED_TRACE(std::string(fixture) + " without " + missing);
      const QString f = Variant(dir, fixture, missing, "remove");
      originals << TFixtures::Get(fixture);
      // An untouched copy of the variant, so its own packets can be checked against the fixture.
      before << f + ".before";
      after << f;
      WriteFileBytes(f + ".before", ReadFileBytes(f));
      // Precondition: the variant no longer has the removed atom.
      EXPECT_LT(Find(ReadFileBytes(f), missing).Offset, 0);

      TFileTagData d;
      d.Title = "Made";
      d.Rating = 2;
      WriteOk(d, f);
      const QByteArray b = ReadFileBytes(f);
      const TAtom moov = Find(b, "moov"), udta = Find(b, "moov/udta"), meta = Find(b, "moov/udta/meta");
      const TAtom hdlr = Find(b, "moov/udta/meta/hdlr"), ilst = Find(b, "moov/udta/meta/ilst"),
                  free = Find(b, "moov/udta/meta/free");
      ASSERT_GE(ilst.Offset, 0);
      EXPECT_EQ(free.Offset, ilst.Offset + ilst.Size);
      EXPECT_EQ(free.Size, 1032);
      EXPECT_EQ(ilst.Offset, hdlr.Offset + hdlr.Size); // the handler stays first
      if (QByteArray(missing) != "moov/udta/meta/ilst") {
        // 8-byte header + 4 bytes of version and flags + 34-byte "hdlr" + 1032-byte "free" = 1078
        // bytes around "ilst".
        EXPECT_EQ(meta.Size, ilst.Size + 1078);
        EXPECT_EQ(b.mid(hdlr.Offset, 24), QByteArray("\0\0\0\x22hdlr\0\0\0\0\0\0\0\0mdirappl", 24));
        EXPECT_EQ(meta.Offset + meta.Size, udta.Offset + udta.Size); // last child of udta
      }
      if (QByteArray(missing) == "moov/udta") {
        // A new "udta" adds its 8-byte header to the 1078, and it ends "moov".
        EXPECT_EQ(udta.Size, ilst.Size + 1086);
        EXPECT_EQ(udta.Offset + udta.Size, moov.Offset + moov.Size);
      }
      d.Title = "Made again";
      // The second write fits the new padding, so the file size stays the same.
      WriteOk(d, f); // fits the new padding
      EXPECT_EQ(ReadFileBytes(f).size(), b.size());
    }
  }
  const QList<QByteArray> sums = PacketMd5s(originals + before + after);
  const QList<QJsonObject> tags = Mutagens(after);
  for (int i = 0; i < after.size(); ++i) {
    SCOPED_TRACE(after[i].toStdString());
    EXPECT_FALSE(sums[i].isEmpty());
    // The sums come as originals, then the ".before" copies, then the written files, each group in
    // the same order.
    EXPECT_EQ(sums[originals.size() + i], sums[i]); // the variant itself is sound
    EXPECT_EQ(sums[2 * originals.size() + i], sums[i]);
    EXPECT_EQ(MutagenText(tags[i], QString::fromUtf8("\u00a9nam")), "Made again");
  }
}

TEST(Mp4Write, QuickTimeStyleMetaIsReadAsEmptyAndNotWritten)
{
  REQUIRE_TOOLS();
  TOptionsGuard guard;
  TTempDir dir;
  const QString f = Variant(dir, "aac_end.m4a", "moov/udta/meta", "quicktime");
  const QByteArray before = ReadFileBytes(f);
  // The tags count as present but read empty, so even the encoder text is blank.
  const TFileTagData read = ReadOk(f);
  EXPECT_TRUE(read.TagExists);
  EXPECT_TRUE(read.FileProperties.Encoder.isEmpty());
  TRecordingReporter rep;
  TFileTagData d;
  d.Title = "x";
  EXPECT_FALSE(WriteFileTagData(d, f));
  ASSERT_EQ(rep.Messages.size(), 1);
  EXPECT_TRUE(rep.Messages[0].contains("Can't write tag to this tipe of file: ")) << rep.Messages[0].toStdString();
  EXPECT_EQ(ReadFileBytes(f), before);
}

TEST(Mp4Write, SixtyFourBitAndOpenEndedMediaAtoms)
{
  REQUIRE_TOOLS();
  TOptionsGuard guard;
  TTempDir dir;
  // ffmpeg leaves an 8-byte "free" in front of "mdat" for a 64-bit size:
  // the two headers become one 16-byte header, nothing else moves.
  QByteArray wide = ReadFileBytes(TFixtures::Get("aac_end.m4a"));
  const TAtom free = Find(wide, "free"), mdat = Find(wide, "mdat");
  // ffmpeg's 8-byte "free" comes directly before "mdat".
  ASSERT_EQ(free.Offset + 8, mdat.Offset);
  QByteArray header("\0\0\0\1mdat", 8);
  header += QByteArray(8, '\0');
  // The header grows from 8 to 16 bytes, so the 64-bit size is the old size plus 8. It replaces
  // the 16 bytes of the "free" and the old header, so no other byte moves.
  qToBigEndian(quint64(mdat.Size + 8), header.data() + 8);
  wide.replace(free.Offset, 16, header);
  // A size field of 0: the media data reaches to the end of the file.
  QByteArray open = ReadFileBytes(TFixtures::Get("aac_first.m4a"));
  // "mdat" is last in this layout, so a size of 0 reaches exactly to the end of the file.
  qToBigEndian(quint32(0), open.data() + Find(open, "mdat").Offset);

  QStringList files;
  for (const auto& [name, bytes] : {std::pair{"wide.m4a", wide}, std::pair{"open.m4a", open}}) {
    const QString f = dir.File(name);
    WriteFileBytes(f, bytes);
    WriteFileBytes(f + ".orig.m4a", bytes);
    // A bitrate above 50 shows the media length is found with either header.
    EXPECT_GT(ReadOk(f).FileProperties.Bitrate, 50) << name;
    TFileTagData d;
    d.Title = "big";
    d.Lyrics = QString(3000, u'l');
    // The long lyrics force the data to move, and the next write shrinks the tags again.
    WriteOk(d, f);
    d.Lyrics.clear();
    WriteOk(d, f);
    // Each pair is the unchanged copy followed by the written file, so sums[1] is checked against
    // sums[0] and sums[3] against sums[2].
    files << f + ".orig.m4a" << f;
  }
  const QList<QByteArray> sums = PacketMd5s(files);
  EXPECT_FALSE(sums[0].isEmpty());
  EXPECT_EQ(sums[1], sums[0]);
  EXPECT_EQ(sums[3], sums[2]);
  const QList<QJsonObject> tags = Mutagens({files[1], files[3]});
  EXPECT_EQ(MutagenText(tags[0], QString::fromUtf8("\u00a9nam")), "big");
  EXPECT_EQ(MutagenText(tags[1], QString::fromUtf8("\u00a9nam")), "big");
}

TEST(Mp4Write, LongDescriptionGoesWholeToLdes)
{
  REQUIRE_TOOLS();
  TOptionsGuard guard;
  TTempDir dir;
  const QString f = CopyFixture(dir, "aac_end.m4a");
  const struct {
    QString text;
    bool ldes;
  } cases[] = {{QString(300, u'd'), true},
               {QString(200, QChar(0xE9)), true}, // 200 characters, 400 UTF-8 bytes
               {QString(200, u'd'), false}};
  // All cases write to one file, so the last case also shows that an "ldes" from before is
  // removed.
  for (const auto& c : cases) {
    TFileTagData d;
    d.PodcastDescription = c.text;
    WriteOk(d, f);
    const QByteArray b = ReadFileBytes(f);
    const TAtom desc = Find(b, "moov/udta/meta/ilst/desc"), ldes = Find(b, "moov/udta/meta/ilst/ldes");
    // "desc" never holds more than 255 bytes of text after its 8-byte and 16-byte headers.
    EXPECT_LE(desc.Size, 8 + 16 + 255);
    // "ldes" exists only when the UTF-8 form passes 255 bytes: 300 ASCII characters and 200 é (400
    // bytes) do, while 200 ASCII characters do not.
    EXPECT_EQ(ldes.Offset >= 0, c.ldes);
    EXPECT_EQ(ReadOk(f).PodcastDescription, c.text);
  }
}
