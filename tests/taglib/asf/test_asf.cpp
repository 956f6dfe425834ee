// ASF (.wma): the header model, the writer and the adapters, checked against
// files made by ffmpeg and tagged by mutagen, and read back by both.

#include "tests/common/test_util.h"
#include "taglib/asf/asf_file.h"
#include "taglib/music_file.h"
#include "taglib/toolkit/tag_error.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace lytest;

namespace {

// mutagen as the independent reader and tagger, plus a small object lister of
// our own for where an attribute was put.
const char* kPython = R"PY(
import sys, json, struct, uuid
import mutagen.asf as A

def make(t, v):
    if t == 'text': return A.ASFUnicodeAttribute(v)
    if t == 'bytes': return A.ASFByteArrayAttribute(bytes.fromhex(v))
    if t == 'dword': return A.ASFDWordAttribute(v)
    if t == 'bool': return A.ASFBoolAttribute(v)
    if t == 'word': return A.ASFWordAttribute(v)
    raise SystemExit('bad type ' + t)

def val(x):
    v = x.value
    return v.hex() if isinstance(v, bytes) else v

def tag(path, wanted):
    f = A.ASF(path)
    for k, vals in wanted.items():
        if vals:
            f[k] = [make(t, v) for t, v in vals]
        elif k in f:
            del f[k]
    f.save()

def names(data, ml):
    out, pos = [], 2
    for _ in range(struct.unpack_from('<H', data, 0)[0]):
        if ml:
            _, _, nl, _, dl = struct.unpack_from('<HHHHI', data, pos)
            out.append(data[pos + 12:pos + 12 + nl].decode('utf-16-le').rstrip('\0'))
            pos += 12 + nl + dl
        else:
            nl = struct.unpack_from('<H', data, pos)[0]
            out.append(data[pos + 2:pos + 2 + nl].decode('utf-16-le').rstrip('\0'))
            vl = struct.unpack_from('<H', data, pos + 4 + nl)[0]
            pos += 6 + nl + vl
    return out

def objects(path):
    d = open(path, 'rb').read()
    n = struct.unpack_from('<I', d, 24)[0]
    res = {'top': [], 'nested': [], 'ecd': [], 'ml': []}
    pos = 30
    for _ in range(n):
        g = str(uuid.UUID(bytes_le=d[pos:pos + 16])); s = struct.unpack_from('<Q', d, pos + 16)[0]
        res['top'].append(g)
        body = d[pos + 24:pos + s]
        if g.startswith('d2d0a440'): res['ecd'] = names(body, False)
        if g.startswith('5fbf03b5'):
            p = 22
            while p < len(body):
                g2 = str(uuid.UUID(bytes_le=body[p:p + 16])); s2 = struct.unpack_from('<Q', body, p + 16)[0]
                res['nested'].append(g2)
                if g2.startswith('44231c94'): res['ml'] = names(body[p + 24:p + s2], True)
                p += s2
        pos += s
    return res

def id3(path):
    import io, mutagen.id3 as I
    f = A.ASF(path)
    if 'ID3' not in f:
        return None
    try:
        t = I.ID3(io.BytesIO(f['ID3'][-1].value))
    except I.error:
        return 'unreadable'

    out = {'pictures': [p.data.hex() for p in t.getall('APIC')]}
    for k in ('TIT2', 'TPE1', 'TALB', 'TYER', 'TCON', 'TCOM', 'TRCK', 'TBPM', 'TENC', 'TCOP', 'TOPE'):
        if k in t: out[k] = str(t[k])
    for c in t.getall('COMM'): out['COMM'] = c.text[0]
    for u in t.getall('USLT'): out['USLT'] = u.text
    for w in t.getall('WXXX'): out['WXXX'] = w.url
    return out

cmd = sys.argv[1]
if cmd == 'tag':
    for path, wanted in json.load(open(sys.argv[2])).items():
        tag(path, wanted)
elif cmd == 'dump':
    f = A.ASF(sys.argv[2])
    tags = {k: [[x.TYPE, val(x)] for x in v] for k, v in f.tags.as_dict().items()}
    info = {'length': f.info.length, 'sample_rate': f.info.sample_rate, 'channels': f.info.channels,
            'bitrate': f.info.bitrate}
    print(json.dumps({'tags': tags, 'info': info, 'objects': objects(sys.argv[2]), 'id3': id3(sys.argv[2])}))
)PY";

// Parses a helper's stdout as one JSON object. A failed run is recorded, and non-JSON output
// yields an empty object, so later lookups see missing keys instead of failing hard.
QJsonObject RunJson(const TRunResult& r)
{
  EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
  return QJsonDocument::fromJson(r.Out).object();
}

// Tags files with mutagen: {path: {name: [[type, value], ...]}}; an empty list
// removes the attribute. The wanted tags travel in a file (values may be large).
void MutagenTag(const QJsonObject& Wanted)
{
  // The temporary directory, and the JSON file in it, are removed when the function returns, after
  // the Python run has finished.
  QTemporaryDir dir;
  const QString wantedFile = dir.filePath(QStringLiteral("wanted.json"));
  WriteFileBytes(wantedFile, QJsonDocument(Wanted).toJson());
  // One Python start tags every path in Wanted; GenreTrackAndRatingRules uses this to tag all its
  // cases in a single call.
  const TRunResult r = RunPython(QString::fromLatin1(kPython), {QStringLiteral("tag"), wantedFile});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.constData();
}

// Each value is a list of [type, value] pairs, one pair per attribute of that name, in the form
// the tag command of kPython expects.
QJsonArray Text(const QString& V) { return QJsonArray{QJsonArray{QStringLiteral("text"), V}}; }
QJsonArray DWord(int V) { return QJsonArray{QJsonArray{QStringLiteral("dword"), V}}; }

// Holds mutagen's view of one file. Tags maps attribute names to [type, value] lists, and Objects
// holds the object GUIDs and attribute names per object as kPython's objects() lists them.
struct TMutagenView {
  QJsonObject Tags, Info, Objects;
  QJsonValue Id3; // the embedded ID3v2 tag as mutagen.id3 reads it, null when none
  // The one text value of an attribute, "" when absent; a marker otherwise.
  QString TextOf(const QString& Name) const
  {
    const QJsonArray vals = Tags.value(Name).toArray();
    if (vals.isEmpty())
      return {};
    // Type 0 is mutagen's text attribute type (DWORD is 3, as the [[3, 50]] checks show). Two
    // values, or one that is not text, return a marker that no expected string equals.
    if (vals.size() != 1 || vals[0].toArray()[0].toInt() != 0)
      return QStringLiteral("<not one text value>");
    return vals[0].toArray()[1].toString();
  }
  // Names are matched exactly here, so "title" and "Title" are different attributes.
  bool Has(const QString& Name) const { return Tags.contains(Name); }
  // Part is one of the keys objects() fills: "top", "nested", "ecd" for the descriptors, or "ml"
  // for the library the picture tests name.
  QStringList Names(const char* Part) const
  {
    QStringList l;
    for (const QJsonValue& v : Objects.value(QLatin1String(Part)).toArray())
      l << v.toString();
    return l;
  }
};

// Runs the dump command once and splits its JSON. Id3 stays a raw value: it is null when the file
// has no ID3 attribute and the string "unreadable" when mutagen.id3 fails on it.
TMutagenView MutagenDump(const QString& Path)
{
  const QJsonObject o = RunJson(RunPython(QString::fromLatin1(kPython), {QStringLiteral("dump"), Path}));
  return {o.value(QStringLiteral("tags")).toObject(), o.value(QStringLiteral("info")).toObject(),
          o.value(QStringLiteral("objects")).toObject(), o.value(QStringLiteral("id3"))};
}

// Gives the 16 identifier bytes as they lie in the file, for comparison with File.mid.
QByteArray Guid(const TObjectID& Id) { return QByteArray(reinterpret_cast<const char*>(Id.data()), 16); }
quint64 U64At(const QByteArray& B, qint64 Pos) { return qFromLittleEndian<quint64>(B.constData() + Pos); }
void PutU64At(QByteArray& B, qint64 Pos, quint64 V) { qToLittleEndian(V, B.data() + Pos); }
void PutU32At(QByteArray& B, qint64 Pos, quint32 V) { qToLittleEndian(V, B.data() + Pos); }
void PutU16At(QByteArray& B, qint64 Pos, quint16 V) { qToLittleEndian(V, B.data() + Pos); }

// Reads the header object's size field at offset 16. Because the header object comes first, this
// is also the offset of the Data object that follows it.
qint64 HeaderSize(const QByteArray& File) { return qint64(U64At(File, 16)); }

// Offset of the first top-level header object with that identifier, -1 if none.
qint64 FindObject(const QByteArray& File, const TObjectID& Id)
{
  // The object count sits at offset 24 and the first child object at 30, after the header's
  // 16-byte GUID, 8-byte size, 4-byte count and two reserved bytes.
  const quint32 count = qFromLittleEndian<quint32>(File.constData() + 24);
  qint64 pos = 30;
  // The walk stops after count objects, or when a full 24-byte object head (GUID plus size) no
  // longer fits in the file, whichever comes first.
  for (quint32 i = 0; i < count && pos + 24 <= File.size(); ++i) {
    if (File.mid(pos, 16) == Guid(Id))
      return pos;
    // Each object's size includes its own 24-byte head, so adding it lands on the next object.
    pos += qint64(U64At(File, pos + 16));
  }
  return -1;
}

quint64 FilePropertiesFileSize(const QByteArray& File)
{
  const qint64 fp = FindObject(File, AsfGuids::FilePropertiesObject);
  // The File Properties object stores a 16-byte file ID after its head, then the 64-bit file size;
  // 0 is returned when the object is absent.
  return fp < 0 ? 0 : U64At(File, fp + 24 + 16);
}

// Decodes only the audio stream and hashes the samples with ffmpeg's md5 muxer. Two files
// therefore compare equal when their sound matches, however much their headers differ.
QByteArray DecodedMd5(const QString& Path)
{
  const TRunResult r = RunProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"),
                                                             QStringLiteral("-i"), Path, QStringLiteral("-map"),
                                                             QStringLiteral("0:a"), QStringLiteral("-f"),
                                                             QStringLiteral("md5"), QStringLiteral("-")});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
  // trimmed() drops the trailing newline so the hashes compare byte for byte.
  return r.Out.trimmed();
}

QJsonObject FfprobeFormat(const QString& Path)
{
  const TRunResult r = RunProgram(QStringLiteral("ffprobe"),
                                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"),
                                   QStringLiteral("json"), QStringLiteral("-show_format"),
                                   QStringLiteral("-show_streams"), Path});
  return RunJson(r);
}

// A tiny picture whose first bytes say JPEG.
QByteArray JpegLike(qsizetype Size, char Fill = 'j')
{
  // Starts with 11 bytes of JPEG start marker and JFIF segment head, then filler, then the
  // two-byte end marker. The result is exactly Size bytes, so Size must be at least 13.
  QByteArray b("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11);
  b += QByteArray(Size - b.size() - 2, Fill);
  b += QByteArray("\xFF\xD9", 2);
  return b;
}

// Type stays -1 for a value too short to hold even the type byte and the length field.
struct TPictureValue {
  int Type = -1;
  QString Mime, Description;
  QByteArray Data;
};
// The layout of a picture attribute, decoded independently of the library.
TPictureValue ParsePictureValue(const QByteArray& V)
{
  TPictureValue p;
  if (V.size() < 5)
    return p;
  p.Type = quint8(V[0]);
  // The UTF-16LE strings start after the type byte and the 32-bit length.
  qsizetype pos = 5;
  auto text = [&] {
    QString s;
    // Reads UTF-16LE code units until a zero unit or the end of the value; an odd trailing byte is
    // left in Data.
    while (pos + 1 < V.size()) {
      const char16_t c = qFromLittleEndian<quint16>(V.constData() + pos);
      pos += 2;
      if (c == 0)
        break;
      s += QChar(c);
    }
    return s;
  };
  p.Mime = text();
  p.Description = text();
  p.Data = V.mid(pos);
  // The length field must equal the bytes left after the two strings, so a picture written with a
  // wrong length fails here.
  EXPECT_EQ(qFromLittleEndian<quint32>(V.constData() + 1), quint32(p.Data.size()));
  return p;
}

QList<TPictureValue> MutagenPictures(const TMutagenView& V)
{
  QList<TPictureValue> l;
  // mutagen hands byte-array values over as hex strings (val() in kPython), so they are decoded
  // before parsing.
  for (const QJsonValue& v : V.Tags.value(QStringLiteral("WM/Picture")).toArray())
    l << ParsePictureValue(QByteArray::fromHex(v.toArray()[1].toString().toLatin1()));
  return l;
}

class AsfTest : public ::testing::Test {
protected:
  // Runs once for the whole suite: both source files are encoded a single time, and each test
  // works on copies of them.
  static void SetUpTestSuite()
  {
    FBaseDir = std::make_unique<TTempDir>();
    auto make = [](const QString& Name, const QStringList& Extra) {
      const QString path = FBaseDir->File(Name);
      // Every file is 2.6 s of a 440 Hz stereo sine in WMA v2 at 64 kbit/s. Extra goes before the
      // output path so that -metadata options apply to it.
      const TRunResult r = RunProgram(
          QStringLiteral("ffmpeg"),
          QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                      QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=2.6"),
                      QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:a"),
                      QStringLiteral("wmav2"), QStringLiteral("-b:a"), QStringLiteral("64k")} +
              Extra + QStringList{path});
      EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
      return path;
    };
    FPlain = make(QStringLiteral("plain.wma"), {});
    FTagged = make(QStringLiteral("tagged.wma"),
                   {QStringLiteral("-metadata"), QStringLiteral("title=Tone Title"), QStringLiteral("-metadata"),
                    QStringLiteral("artist=Tone Artist"), QStringLiteral("-metadata"),
                    QStringLiteral("album=Tone Album"), QStringLiteral("-metadata"), QStringLiteral("genre=Jazz"),
                    QStringLiteral("-metadata"), QStringLiteral("track=5")});
    // Every ExpectAudioIntact compares against this hash, FTagged copies included, since both
    // files are encoded from the same generated sound.
    FPlainMd5 = DecodedMd5(FPlain);
  }
  static void TearDownTestSuite() { FBaseDir.reset(); }

  // QFile::copy does not overwrite an existing file, hence the remove first. The owner write bit
  // is added so the in-place writes are not blocked by the source's permissions.
  QString Copy(const QString& From, const QString& Name = QStringLiteral("song.wma"))
  {
    const QString path = FDir.File(Name);
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(From, path));
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    return path;
  }

  // The media data behind the header is unchanged and still decodes the same.
  void ExpectAudioIntact(const QByteArray& Before, const QString& Path)
  {
    const QByteArray after = ReadFileBytes(Path);
    // Each file's header size is the offset of its Data object, so everything from there on must
    // be identical even when the header grew or shrank.
    EXPECT_EQ(after.mid(HeaderSize(after)), Before.mid(HeaderSize(Before)));
    // The file-size field moves with the file (mutagen leaves it stale, so
    // only ffmpeg's own files have it right to begin with).
    EXPECT_EQ(qint64(FilePropertiesFileSize(after) - FilePropertiesFileSize(Before)), after.size() - Before.size());
    // The decode is held against FPlain's hash, so only files whose audio came from FPlain or
    // FTagged may be passed here.
    EXPECT_EQ(DecodedMd5(Path), FPlainMd5);
  }

  // Shared by all tests in the suite and released in TearDownTestSuite; FPlain and FTagged point
  // into this directory.
  static inline std::unique_ptr<TTempDir> FBaseDir;
  static inline QString FPlain, FTagged;
  static inline QByteArray FPlainMd5;
  // Each test gets a fresh directory, so its files never meet another test's files.
  TTempDir FDir;
  // Lives exactly as long as the test, like FDir, and spans the TestOptions() changes a test
  // makes.
  TOptionsGuard FOptions;
};

TEST_F(AsfTest, ReadsFfmpegTagsAndStreamPropertiesLikeFfprobe)
{
  const QString path = Copy(FTagged);
  TFileTagData d;
  QByteArray cover;
  // A cover buffer is passed even though FTagged has no picture, so IsExists must come back false.
  ASSERT_TRUE(ReadFileTagData(d, path, &cover));
  EXPECT_EQ(d.Title, QStringLiteral("Tone Title"));
  EXPECT_EQ(d.Artist, QStringLiteral("Tone Artist"));
  EXPECT_EQ(d.Album, QStringLiteral("Tone Album"));
  EXPECT_EQ(d.Genre, QStringLiteral("Jazz"));
  EXPECT_EQ(d.TrackNr, QStringLiteral("5"));
  EXPECT_TRUE(d.TagExists);
  EXPECT_EQ(d.FileProperties.TagVersion, QStringLiteral("ASF"));
  EXPECT_FALSE(d.CoverImageProperties.IsExists);

  const QJsonObject probe = FfprobeFormat(path);
  const QJsonObject stream = probe.value(QStringLiteral("streams")).toArray()[0].toObject();
  const QJsonObject format = probe.value(QStringLiteral("format")).toObject();
  EXPECT_EQ(d.FileProperties.Samplerate, stream.value(QStringLiteral("sample_rate")).toString().toInt());
  EXPECT_EQ(stream.value(QStringLiteral("channels")).toInt(), 2);
  EXPECT_EQ(d.FileProperties.Channels, QStringLiteral("stereo"));
  // ffprobe gives the stream bit_rate in bit/s as a string; integer division turns it into kbit/s,
  // so "64000" would give 64.
  EXPECT_EQ(d.FileProperties.Bitrate, stream.value(QStringLiteral("bit_rate")).toString().toInt() / 1000);
  // Rounded to whole seconds, the unit the reader uses for Duration.
  EXPECT_EQ(d.FileProperties.Duration,
            qint32(std::nearbyint(format.value(QStringLiteral("duration")).toString().toDouble())));
  EXPECT_EQ(d.FileProperties.FileSize, QFile(path).size());
  EXPECT_EQ(d.FileProperties.AdditionalPropertyName, QStringLiteral("Protected: "));
  EXPECT_EQ(d.FileProperties.AdditionalPropertyData, QStringLiteral("no"));

  // ffmpeg also keeps title and artist as descriptors, which ffprobe prefers:
  // a new title must not leave the old one showing there.
  const QByteArray before = ReadFileBytes(path);
  d.Title = QStringLiteral("New Title");
  d.Artist = QStringLiteral("New Artist");
  ASSERT_TRUE(WriteFileTagData(d, path));
  ExpectAudioIntact(before, path);
  const QJsonObject tags =
      FfprobeFormat(path).value(QStringLiteral("format")).toObject().value(QStringLiteral("tags")).toObject();
  EXPECT_EQ(tags.value(QStringLiteral("title")).toString(), d.Title);
  EXPECT_EQ(tags.value(QStringLiteral("artist")).toString(), d.Artist);
  EXPECT_EQ(tags.value(QStringLiteral("album")).toString(), d.Album);
  // Through mutagen, the new artist is in Author, and no lower-case "title" descriptor is left
  // over to outrank the new title in ffprobe.
  const TMutagenView m = MutagenDump(path);
  EXPECT_EQ(m.TextOf(QStringLiteral("Author")), d.Artist);
  EXPECT_FALSE(m.Has(QStringLiteral("title")));

  // Every ASF extension reaches the same adapters, lytag included.
  for (const char* ext : {"asf", "wmv", "WMA"}) {
    // Copies the tagged file under other extensions; lytag's dump prints JSON whose "tag" object
    // must carry FTagged's title.
    const QString other = Copy(FTagged, QStringLiteral("song.%1").arg(QLatin1String(ext)));
    const TRunResult r = RunLytag({QStringLiteral("dump"), other});
    ASSERT_EQ(r.ExitCode, 0) << ext;
    const QJsonObject tag = QJsonDocument::fromJson(r.Out).object().value(QStringLiteral("tag")).toObject();
    EXPECT_EQ(tag.value(QStringLiteral("Title")).toString(), QStringLiteral("Tone Title")) << ext;
  }
}

TEST_F(AsfTest, ChannelTextFollowsTheAudioStream)
{
  const QByteArray original = ReadFileBytes(FPlain);
  // sp must be positive, because the header object itself starts at offset 0.
  const qint64 sp = FindObject(original, AsfGuids::StreamPropertiesObject);
  ASSERT_GT(sp, 0);
  const struct {
    quint16 channels;
    const char* text;
  } cases[] = {{0, "n/a"}, {1, "mono"}, {2, "stereo"}, {6, "6 channels"}};
  for (const auto& c : cases) {
    QByteArray b = original;
    // Offset of the channel count: the 24-byte object head, then 54 bytes of stream fields (two
    // 16-byte GUIDs, an 8-byte time offset, two 4-byte lengths, 2-byte flags, 4 reserved bytes),
    // then the 2-byte format tag that precedes the channel count.
    PutU16At(b, sp + 24 + 54 + 2, c.channels);
    const QString path = FDir.File(QStringLiteral("ch.wma"));
    WriteFileBytes(path, b);
    TFileTagData d;
    ASSERT_TRUE(ReadFileTagData(d, path));
    EXPECT_EQ(d.FileProperties.Channels, QString::fromLatin1(c.text));
  }

  // Without an audio stream every audio property is zero.
  QByteArray video = original;
  // Overwrites the stream type GUID, the first 16 bytes after the head, so the file's only stream
  // is no longer an audio stream.
  video.replace(sp + 24, 16, QByteArray(16, '\x11'));
  const QString path = FDir.File(QStringLiteral("video.wmv"));
  WriteFileBytes(path, video);
  TFileTagData d;
  ASSERT_TRUE(ReadFileTagData(d, path));
  EXPECT_EQ(d.FileProperties.Channels, QStringLiteral("n/a"));
  EXPECT_EQ(d.FileProperties.Samplerate, 0);
  EXPECT_EQ(d.FileProperties.Bitrate, 0);
  EXPECT_EQ(d.FileProperties.BitDepth, 0);
}

TEST_F(AsfTest, ReadsAttributesWrittenByMutagen)
{
  const QString path = Copy(FPlain);
  // Types and spellings are mixed on purpose: DWORD track and rating, a boolean IsVBR, a
  // lower-case "wm/publisher", non-ASCII album text and CR LF lyrics.
  QJsonObject wanted{
      {QStringLiteral("Title"), Text(QStringLiteral("A Title"))},
      {QStringLiteral("Author"), Text(QStringLiteral("An Artist"))},
      {QStringLiteral("Description"), Text(QStringLiteral("Some comment"))},
      {QStringLiteral("Copyright"), Text(QStringLiteral("(c) Someone"))},
      {QStringLiteral("WM/AlbumTitle"), Text(QStringLiteral("Ålbum ✓"))},
      {QStringLiteral("WM/Year"), Text(QStringLiteral("2004"))},
      {QStringLiteral("WM/Genre"), Text(QStringLiteral("Trip-Hop"))},
      {QStringLiteral("WM/TrackNumber"), DWord(7)},
      {QStringLiteral("WM/PartOfSet"), Text(QStringLiteral("1/2"))},
      {QStringLiteral("WM/AlbumArtist"), Text(QStringLiteral("Band"))},
      {QStringLiteral("WM/Composer"), Text(QStringLiteral("Comp"))},
      {QStringLiteral("WM/Lyrics"), Text(QStringLiteral("line one\r\nline two"))},
      {QStringLiteral("WM/UserWebURL"), Text(QStringLiteral("http://example.org/"))},
      {QStringLiteral("WM/CodedBy"), Text(QStringLiteral("Coder"))},
      {QStringLiteral("WM/BPM"), Text(QStringLiteral("120"))},
      {QStringLiteral("WM/PartOfACompilation"), Text(QStringLiteral("1"))},
      {QStringLiteral("WM/SharedUserRating"), DWord(75)},
      {QStringLiteral("wm/publisher"), Text(QStringLiteral("Label in lower case"))},
      {QStringLiteral("WM/ArtistSortOrder"), Text(QStringLiteral("Artist, An"))},
      {QStringLiteral("WM/SeasonNumber"), Text(QStringLiteral("S03"))},
      {QStringLiteral("WM/VideoKind"), Text(QStringLiteral("9"))},
      {QStringLiteral("WM/ItunesPodcast"), Text(QStringLiteral("x"))},
      {QStringLiteral("WMFSDKVersion"), Text(QStringLiteral("11.0.5721.5145"))},
      {QStringLiteral("IsVBR"), QJsonArray{QJsonArray{QStringLiteral("bool"), true}}},
  };
  MutagenTag(QJsonObject{{path, wanted}});

  TFileTagData d;
  ASSERT_TRUE(ReadFileTagData(d, path));
  EXPECT_EQ(d.Title, QStringLiteral("A Title"));
  EXPECT_EQ(d.Artist, QStringLiteral("An Artist"));
  EXPECT_EQ(d.Comment, QStringLiteral("Some comment"));
  EXPECT_EQ(d.Copyright, QStringLiteral("(c) Someone"));
  EXPECT_EQ(d.Album, QStringLiteral("Ålbum ✓"));
  EXPECT_EQ(d.Year, QStringLiteral("2004"));
  EXPECT_EQ(d.Genre, QStringLiteral("Trip-Hop"));
  EXPECT_EQ(d.TrackNr, QStringLiteral("7"));
  EXPECT_EQ(d.DiscNr, QStringLiteral("1/2"));
  EXPECT_EQ(d.AlbumArtist, QStringLiteral("Band"));
  EXPECT_EQ(d.Composer, QStringLiteral("Comp"));
  EXPECT_EQ(d.Lyrics, QStringLiteral("line one\r\nline two"));
  EXPECT_EQ(d.URL, QStringLiteral("http://example.org/"));
  EXPECT_EQ(d.EncodedBy, QStringLiteral("Coder"));
  EXPECT_EQ(d.BPM, QStringLiteral("120"));
  EXPECT_TRUE(d.PartOfACompilation);
  // A shared rating of 75 reads back as 4.
  EXPECT_EQ(d.Rating, 4);
  EXPECT_EQ(d.LabelTitle, QStringLiteral("Label in lower case"));
  EXPECT_EQ(d.Sorting.Artist, QStringLiteral("Artist, An"));
  // The "S" of "S03" is dropped, leaving "03".
  EXPECT_EQ(d.SeasonNumber, QStringLiteral("03"));
  EXPECT_EQ(d.VideoKind, 9);
  EXPECT_TRUE(d.Podcast);
  // WMFSDKVersion becomes the encoder text behind a "Windows Media v" prefix.
  EXPECT_EQ(d.FileProperties.Encoder, QStringLiteral("Windows Media v11.0.5721.5145"));
  EXPECT_TRUE(d.FileProperties.IsVBR);
}

TEST_F(AsfTest, WrittenRecordReadsBackInMutagenFfprobeAndOurReader)
{
  const QString path = Copy(FPlain);
  const QByteArray before = ReadFileBytes(path);
  TFileTagData d;
  ASSERT_TRUE(ReadFileTagData(d, path));
  int n = 0;
  // Each text field gets its own name, a counter and a non-ASCII check mark, so a value that lands
  // in the wrong attribute or is badly encoded cannot match.
  for (const TTagTextField& f : TagTextFields())
    d.*f.Member = QStringLiteral("%1 ✓ %2").arg(QString::fromLatin1(f.Name)).arg(++n);
  // Fields with number rules are then set to plain numbers so they survive the round trip
  // unchanged.
  d.Year = QStringLiteral("1999");
  d.TrackNr = QStringLiteral("3/9");
  d.SeasonNumber = QStringLiteral("4");
  d.EpisodeNumber = QStringLiteral("12");
  for (const TSortingTextField& f : SortingTextFields())
    d.Sorting.*f.Member = QStringLiteral("sort %1").arg(QString::fromLatin1(f.Name));
  d.Rating = 3;
  d.PartOfACompilation = true;
  d.Podcast = true;
  d.VideoKind = 2;
  ASSERT_TRUE(WriteFileTagData(d, path));
  ExpectAudioIntact(before, path);

  TFileTagData back;
  ASSERT_TRUE(ReadFileTagData(back, path));
  // Properties, cover and TagExists are cleared or copied on both sides, so only the tag fields
  // take part in the comparison.
  back.FileProperties = d.FileProperties = {};
  back.CoverImageProperties = d.CoverImageProperties = {};
  back.TagExists = d.TagExists;
  EXPECT_EQ(back, d);

  const TMutagenView m = MutagenDump(path);
  // Several fields go into two attributes at once: URL into WM/URL and WM/UserWebURL, EncodedBy
  // into WM/EncodedBy and WM/CodedBy, and BPM into WM/BeatsPerMinute and WM/BPM. The flags come
  // out as the text "1".
  const struct {
    const char* name;
    QString value;
  } expected[] = {{"Title", d.Title},
                  {"Author", d.Artist},
                  {"Description", d.Comment},
                  {"Copyright", d.Copyright},
                  {"WM/AlbumTitle", d.Album},
                  {"WM/Year", d.Year},
                  {"WM/Genre", d.Genre},
                  {"WM/TrackNumber", d.TrackNr},
                  {"WM/URL", d.URL},
                  {"WM/UserWebURL", d.URL},
                  {"WM/EncodedBy", d.EncodedBy},
                  {"WM/CodedBy", d.EncodedBy},
                  {"WM/BeatsPerMinute", d.BPM},
                  {"WM/BPM", d.BPM},
                  {"WM/Lyrics", d.Lyrics},
                  {"WM/ModifiedBy", d.RemixedBy},
                  {"WM/Mood", d.Mood},
                  {"WM/PartOfSet", d.DiscNr},
                  {"WM/AlbumArtist", d.AlbumArtist},
                  {"WM/Conductor", d.Conductor},
                  {"WM/Writer", d.Lyricist},
                  {"WM/Publisher", d.LabelTitle},
                  {"WM/ISRC", d.ISRC},
                  {"WM/ContentGroupDescription", d.Grouping},
                  {"WM/SubTitle", d.Subtitle},
                  {"WM/InitialKey", d.InitialKey},
                  {"WM/TitleSortOrder", d.Sorting.Title},
                  {"WM/ShowSortOrder", d.Sorting.Show},
                  {"WM/Show", d.ShowTitle},
                  {"WM/SeasonNumber", QStringLiteral("4")},
                  {"WM/EpisodeNumber", QStringLiteral("12")},
                  {"WM/PartOfACompilation", QStringLiteral("1")},
                  {"WM/ItunesPodcast", QStringLiteral("1")},
                  {"WM/VideoKind", QStringLiteral("2")},
                  {"Rating", QStringLiteral("3")}};
  for (const auto& e : expected)
    EXPECT_EQ(m.TextOf(QString::fromLatin1(e.name)), e.value) << e.name;
  // Rating 3 is also stored as a shared rating of 50, a DWORD (mutagen type 3).
  EXPECT_EQ(m.Tags.value(QStringLiteral("WM/SharedUserRating")).toArray(),
            (QJsonArray{QJsonArray{3, 50}}));

  // ffprobe reads the same values through its own name mapping.
  const QJsonObject tags =
      FfprobeFormat(path).value(QStringLiteral("format")).toObject().value(QStringLiteral("tags")).toObject();
  EXPECT_EQ(tags.value(QStringLiteral("title")).toString(), d.Title);
  EXPECT_EQ(tags.value(QStringLiteral("album")).toString(), d.Album);
  EXPECT_EQ(tags.value(QStringLiteral("genre")).toString(), d.Genre);
  EXPECT_EQ(tags.value(QStringLiteral("comment")).toString(), d.Comment);
  EXPECT_EQ(tags.value(QStringLiteral("copyright")).toString(), d.Copyright);
}

TEST_F(AsfTest, InPlaceGrowthAndShrinkKeepTheAudio)
{
  const QString path = Copy(FPlain);
  const QByteArray original = ReadFileBytes(path);
  TFileTagData d;
  ASSERT_TRUE(ReadFileTagData(d, path));

  // ffmpeg leaves no padding: the first save grows the header and rewrites.
  d.Title = QStringLiteral("title");
  d.Comment = QStringLiteral("first");
  // The first save does not fit in ffmpeg's header, so the header grows and the Data object moves
  // back.
  ASSERT_TRUE(WriteFileTagData(d, path));
  const QByteArray first = ReadFileBytes(path);
  EXPECT_GT(HeaderSize(first), HeaderSize(original));
  ExpectAudioIntact(original, path);
  EXPECT_EQ(MutagenDump(path).TextOf(QStringLiteral("Description")), QStringLiteral("first"));

  // A small change fits the padding: same size, same header size.
  d.Comment = QStringLiteral("second, a little longer");
  d.Title.clear();
  ASSERT_TRUE(WriteFileTagData(d, path));
  const QByteArray second = ReadFileBytes(path);
  // Equal file and header sizes show that the second save reused the room left by the first.
  EXPECT_EQ(second.size(), first.size());
  EXPECT_EQ(HeaderSize(second), HeaderSize(first));
  ExpectAudioIntact(original, path);
  TMutagenView m = MutagenDump(path);
  EXPECT_EQ(m.TextOf(QStringLiteral("Description")), d.Comment);
  // Clearing the title removes the Title attribute rather than writing an empty one.
  EXPECT_FALSE(m.Has(QStringLiteral("Title")));

  // Beyond the padding: rewritten, the file-size field follows.
  d.Lyrics = QString(3000, u'l');
  ASSERT_TRUE(WriteFileTagData(d, path));
  const QByteArray grown = ReadFileBytes(path);
  EXPECT_GT(HeaderSize(grown), HeaderSize(second));
  ExpectAudioIntact(original, path);
  EXPECT_EQ(MutagenDump(path).TextOf(QStringLiteral("WM/Lyrics")), d.Lyrics);

  // Shrinking within the padding limit stays in place.
  d.Lyrics.clear();
  ASSERT_TRUE(WriteFileTagData(d, path));
  const QByteArray shrunk = ReadFileBytes(path);
  // The space the lyrics freed stays in the header, so the file size does not change.
  EXPECT_EQ(shrunk.size(), grown.size());
  ExpectAudioIntact(original, path);
  EXPECT_FALSE(MutagenDump(path).Has(QStringLiteral("WM/Lyrics")));
}

TEST_F(AsfTest, BigPaddingIsRewrittenOnlyWhenTheOptionSaysSo)
{
  // Runs once with rewriting of big padding allowed and once with it forbidden, each on a fresh
  // copy.
  for (const bool overwrite : {true, false}) {
    SCOPED_TRACE(overwrite);
    const QString path = Copy(FPlain);
    const QByteArray original = ReadFileBytes(path);
    TFileTagData d;
    // 400 KiB is too large for a descriptor's 16-bit value length, so the picture must go to the
    // library, as the "ml" check confirms.
    QByteArray big = JpegLike(400 * 1024);
    ASSERT_TRUE(WriteFileTagData(d, path, &big));
    const QByteArray withPicture = ReadFileBytes(path);
    ExpectAudioIntact(original, path);
    TMutagenView m = MutagenDump(path);
    ASSERT_EQ(MutagenPictures(m).size(), 1);
    EXPECT_EQ(MutagenPictures(m)[0].Data, big);
    EXPECT_TRUE(m.Names("ml").contains(QStringLiteral("WM/Picture")));

    // With a 300-byte limit, the roughly 400 KiB freed by removing the picture counts as big
    // padding.
    TestOptions().OwervriteFileWithBigPadding = overwrite;
    TestOptions().MaxPaddingSize = 300;
    // An empty buffer, unlike nullptr, removes the cover.
    QByteArray none;
    ASSERT_TRUE(WriteFileTagData(d, path, &none));
    const QByteArray after = ReadFileBytes(path);
    // With rewriting allowed, the file sheds more than 390 KiB; without it, the freed bytes stay
    // as padding and the size is unchanged.
    if (overwrite)
      EXPECT_LT(after.size(), withPicture.size() - 390 * 1024);
    else
      EXPECT_EQ(after.size(), withPicture.size());
    ExpectAudioIntact(original, path);
    EXPECT_TRUE(MutagenPictures(MutagenDump(path)).isEmpty());
  }
}

TEST_F(AsfTest, PictureValueOf65535BytesStaysInTheDescriptorsAndOneMoreGoesToTheLibrary)
{
  // type (1) + length (4) + "image/jpeg\0" (22) + empty description (2)
  const qsizetype overhead = 29;
  // 65535 is the largest length a 16-bit descriptor value field can carry; one byte more must move
  // the picture to the library.
  for (const qsizetype valueSize : {qsizetype(65535), qsizetype(65536)}) {
    const QString path = Copy(FPlain);
    const QByteArray original = ReadFileBytes(path);
    // JpegLike's size plus the overhead makes the whole value exactly valueSize bytes.
    QByteArray picture = JpegLike(valueSize - overhead);
    TFileTagData d;
    ASSERT_TRUE(WriteFileTagData(d, path, &picture));
    ExpectAudioIntact(original, path);
    const TMutagenView m = MutagenDump(path);
    const bool inDescriptors = m.Names("ecd").contains(QStringLiteral("WM/Picture"));
    const bool inLibrary = m.Names("ml").contains(QStringLiteral("WM/Picture"));
    EXPECT_EQ(inDescriptors, valueSize == 65535) << valueSize;
    EXPECT_EQ(inLibrary, valueSize == 65536) << valueSize;
    const QList<TPictureValue> pics = MutagenPictures(m);
    ASSERT_EQ(pics.size(), 1);
    // A cover the library is given is written as type 3 with an empty description.
    EXPECT_EQ(pics[0].Type, 3);
    EXPECT_EQ(pics[0].Mime, QStringLiteral("image/jpeg"));
    EXPECT_EQ(pics[0].Description, QString());
    EXPECT_EQ(pics[0].Data, picture);

    QByteArray cover;
    // Reading back must return the same bytes wherever the picture was stored.
    ASSERT_TRUE(ReadFileTagData(d, path, &cover));
    EXPECT_EQ(cover, picture);
    EXPECT_TRUE(d.CoverImageProperties.IsExists);
  }
}

TEST_F(AsfTest, NewCoverReplacesTheFrontAndKeepsTheBackCover)
{
  const QString path = Copy(FPlain);
  // Builds a picture value by hand: type, 32-bit length, "image/jpeg" in UTF-16LE with its
  // terminator, the description "d" with its terminator, then the data.
  auto value = [](int type, const QByteArray& data) {
    QByteArray v(1, char(type));
    v += QByteArray(4, '\0');
    qToLittleEndian(quint32(data.size()), v.data() + 1);
    v += QByteArray("i\0m\0a\0g\0e\0/\0j\0p\0e\0g\0\0\0", 22);
    v += QByteArray("d\0\0\0", 4);
    return v + data;
  };
  const QByteArray front = JpegLike(300, 'f'), back = JpegLike(200, 'b');
  // One WM/Picture attribute list holds two values, front (type 3) first and back (type 4) second.
  MutagenTag(QJsonObject{
      {path, QJsonObject{{QStringLiteral("WM/Picture"),
                          QJsonArray{QJsonArray{QStringLiteral("bytes"), QString::fromLatin1(value(3, front).toHex())},
                                     QJsonArray{QStringLiteral("bytes"),
                                                QString::fromLatin1(value(4, back).toHex())}}}}}});
  const QByteArray original = ReadFileBytes(path);

  QByteArray cover;
  TFileTagData d;
  ASSERT_TRUE(ReadFileTagData(d, path, &cover));
  // The cover that is read is the type-3 picture.
  EXPECT_EQ(cover, front);

  QByteArray newFront = JpegLike(500, 'n');
  // Only the type-3 picture is replaced; the back cover keeps both its description and its data.
  ASSERT_TRUE(WriteFileTagData(d, path, &newFront));
  ExpectAudioIntact(original, path);
  QList<TPictureValue> pics = MutagenPictures(MutagenDump(path));
  ASSERT_EQ(pics.size(), 2);
  EXPECT_EQ(pics[0].Type, 3);
  EXPECT_EQ(pics[0].Data, newFront);
  EXPECT_EQ(pics[1].Type, 4);
  EXPECT_EQ(pics[1].Description, QStringLiteral("d"));
  EXPECT_EQ(pics[1].Data, back);

  // No cover given: the pictures stay; an empty one removes the front only.
  ASSERT_TRUE(WriteFileTagData(d, path, nullptr));
  EXPECT_EQ(MutagenPictures(MutagenDump(path)).size(), 2);
  QByteArray none;
  ASSERT_TRUE(WriteFileTagData(d, path, &none));
  pics = MutagenPictures(MutagenDump(path));
  ASSERT_EQ(pics.size(), 1);
  EXPECT_EQ(pics[0].Data, back);
  ExpectAudioIntact(original, path);
}

TEST_F(AsfTest, CoverAlsoGoesIntoAnEmbeddedId3TagWhileItFits)
{
  // The 3000-byte picture fits into the embedded ID3 tag and the 70000-byte one does not; the ASF
  // picture is written in both cases.
  for (const qsizetype pictureSize : {qsizetype(3000), qsizetype(70000)}) {
    SCOPED_TRACE(pictureSize);
    const QString path = Copy(FPlain);
    const QByteArray original = ReadFileBytes(path);
    TFileTagData d;
    d.Title = QStringLiteral("Song");
    d.Artist = QStringLiteral("Singer");
    d.Comment = QStringLiteral("note");
    d.TrackNr = QStringLiteral("2/5");
    d.Lyrics = QStringLiteral("la la");
    d.URL = QStringLiteral("http://example.org/");
    QByteArray picture = JpegLike(pictureSize, 'q');
    ASSERT_TRUE(WriteFileTagData(d, path, &picture));
    ExpectAudioIntact(original, path);

    const TMutagenView m = MutagenDump(path);
    ASSERT_EQ(MutagenPictures(m).size(), 1);
    EXPECT_EQ(MutagenPictures(m)[0].Data, picture);
    // Writing a cover also creates an ID3 attribute that mutagen.id3 can parse, and it carries the
    // text fields as well.
    ASSERT_TRUE(m.Id3.isObject());
    const QJsonObject id3 = m.Id3.toObject();
    EXPECT_EQ(id3.value(QStringLiteral("TIT2")).toString(), d.Title);
    EXPECT_EQ(id3.value(QStringLiteral("TPE1")).toString(), d.Artist);
    EXPECT_EQ(id3.value(QStringLiteral("TRCK")).toString(), d.TrackNr);
    EXPECT_EQ(id3.value(QStringLiteral("COMM")).toString(), d.Comment);
    EXPECT_EQ(id3.value(QStringLiteral("USLT")).toString(), d.Lyrics);
    EXPECT_EQ(id3.value(QStringLiteral("WXXX")).toString(), d.URL);
    const QJsonArray pics = id3.value(QStringLiteral("pictures")).toArray();
    // 60000 lies between the two sizes; only the smaller picture is expected in the ID3 copy.
    if (pictureSize < 60000) {
      ASSERT_EQ(pics.size(), 1);
      EXPECT_EQ(QByteArray::fromHex(pics[0].toString().toLatin1()), picture);
    } else {
      EXPECT_TRUE(pics.isEmpty());
    }

    QByteArray cover;
    TFileTagData back;
    ASSERT_TRUE(ReadFileTagData(back, path, &cover));
    // The cover that is read comes back whole for both sizes, ID3 copy or not.
    EXPECT_EQ(cover, picture);
    EXPECT_EQ(back.Title, d.Title);
  }
}

TEST_F(AsfTest, UnreadableEmbeddedId3TagIsLeftAsItIs)
{
  const QString path = Copy(FPlain);
  // The 0xFF size bytes break the rule that every ID3v2 size byte keeps its high bit clear, so the
  // tag cannot be parsed.
  const QByteArray junk = QByteArray("ID3\x03\x00\x00\xff\xff\xff\xff", 10) + QByteArray(30, 'z');
  MutagenTag(QJsonObject{{path, QJsonObject{{QStringLiteral("ID3"),
                                             QJsonArray{QJsonArray{QStringLiteral("bytes"),
                                                                   QString::fromLatin1(junk.toHex())}}}}}});
  TFileTagData d;
  ASSERT_TRUE(ReadFileTagData(d, path));
  d.Title = QStringLiteral("still writes");
  QByteArray picture = JpegLike(500);
  // A cover write would otherwise update the ID3 attribute; here it must keep every byte.
  ASSERT_TRUE(WriteFileTagData(d, path, &picture));
  const TMutagenView m = MutagenDump(path);
  EXPECT_EQ(m.TextOf(QStringLiteral("Title")), d.Title);
  // The junk is compared as the hex mutagen gives for the first ID3 value.
  EXPECT_EQ(m.Tags.value(QStringLiteral("ID3")).toArray()[0].toArray()[1].toString(),
            QString::fromLatin1(junk.toHex()));
}

TEST_F(AsfTest, GenreTrackAndRatingRules)
{
  // Each case pairs the attributes put into its own file with a check on what is read from it.
  struct TCase {
    const char* name;
    QJsonObject attributes;
    std::function<void(const TFileTagData&)> check;
  };
  // A GenreID counts only in parentheses and within the table: "(17)" reads as Rock, "(200)" stays
  // as text, and a bare "17" gives nothing, while WM/Genre text wins over an id. Shared ratings 1
  // and 24 read as 1, 25 as 2, 50 as 3, 74 as 4, and 98 and 99 as 5; a Rating text of "7" gives 0.
  const TCase cases[] = {
      {"genre id in parentheses",
       {{QStringLiteral("WM/GenreID"), Text(QStringLiteral("(17)"))}},
       [](const TFileTagData& d) { EXPECT_EQ(d.Genre, QStringLiteral("Rock")); }},
      {"genre id out of the table",
       {{QStringLiteral("WM/GenreID"), Text(QStringLiteral("(200)"))}},
       [](const TFileTagData& d) { EXPECT_EQ(d.Genre, QStringLiteral("(200)")); }},
      {"genre id without parentheses",
       {{QStringLiteral("WM/GenreID"), Text(QStringLiteral("17"))}},
       [](const TFileTagData& d) { EXPECT_EQ(d.Genre, QString()); }},
      {"genre text wins",
       {{QStringLiteral("WM/Genre"), Text(QStringLiteral("Jazz"))},
        {QStringLiteral("WM/GenreID"), Text(QStringLiteral("(17)"))}},
       [](const TFileTagData& d) { EXPECT_EQ(d.Genre, QStringLiteral("Jazz")); }},
      {"zero-based track",
       {{QStringLiteral("WM/Track"), Text(QStringLiteral("4"))}},
       [](const TFileTagData& d) { EXPECT_EQ(d.TrackNr, QStringLiteral("4")); }},
      {"numeric zero-based track",
       {{QStringLiteral("WM/Track"), DWord(4)}},
       [](const TFileTagData& d) { EXPECT_EQ(d.TrackNr, QStringLiteral("4")); }},
      {"rating 0", {{QStringLiteral("WM/SharedUserRating"), DWord(0)}},
       [](const TFileTagData& d) { EXPECT_EQ(d.Rating, 0); }},
      {"rating 1", {{QStringLiteral("WM/SharedUserRating"), DWord(1)}},
       [](const TFileTagData& d) { EXPECT_EQ(d.Rating, 1); }},
      {"rating 24", {{QStringLiteral("WM/SharedUserRating"), DWord(24)}},
       [](const TFileTagData& d) { EXPECT_EQ(d.Rating, 1); }},
      {"rating 25", {{QStringLiteral("WM/SharedUserRating"), DWord(25)}},
       [](const TFileTagData& d) { EXPECT_EQ(d.Rating, 2); }},
      {"rating 50", {{QStringLiteral("WM/SharedUserRating"), DWord(50)}},
       [](const TFileTagData& d) { EXPECT_EQ(d.Rating, 3); }},
      {"rating 74", {{QStringLiteral("WM/SharedUserRating"), DWord(74)}},
       [](const TFileTagData& d) { EXPECT_EQ(d.Rating, 4); }},
      {"rating 98", {{QStringLiteral("WM/SharedUserRating"), DWord(98)}},
       [](const TFileTagData& d) { EXPECT_EQ(d.Rating, 5); }},
      {"rating 99", {{QStringLiteral("WM/SharedUserRating"), DWord(99)}},
       [](const TFileTagData& d) { EXPECT_EQ(d.Rating, 5); }},
      {"rating text only", {{QStringLiteral("Rating"), Text(QStringLiteral("2"))}},
       [](const TFileTagData& d) { EXPECT_EQ(d.Rating, 2); }},
      {"rating 7 is none", {{QStringLiteral("Rating"), Text(QStringLiteral("7"))}},
       [](const TFileTagData& d) { EXPECT_EQ(d.Rating, 0); }},
      // Names match without regard to case, and the first attribute of a
      // name is the one read, whatever its type.
      {"name in another case", {{QStringLiteral("wm/ALBUMtitle"), Text(QStringLiteral("lower"))}},
       [](const TFileTagData& d) { EXPECT_EQ(d.Album, QStringLiteral("lower")); }},
      {"first of two",
       {{QStringLiteral("WM/Composer"),
         QJsonArray{QJsonArray{QStringLiteral("text"), QStringLiteral("one")},
                    QJsonArray{QStringLiteral("text"), QStringLiteral("two")}}}},
       [](const TFileTagData& d) { EXPECT_EQ(d.Composer, QStringLiteral("one")); }},
      {"first is no text",
       {{QStringLiteral("WM/Year"),
         QJsonArray{QJsonArray{QStringLiteral("dword"), 5}, QJsonArray{QStringLiteral("text"), QStringLiteral("2001")}}}},
       [](const TFileTagData& d) { EXPECT_EQ(d.Year, QString()); }},
  };
  // All files are tagged in one mutagen run, and paths[i] belongs to cases[i].
  QJsonObject wanted;
  QStringList paths;
  for (const TCase& c : cases) {
    // Numbered names such as case0.wma keep every copy apart.
    paths << Copy(FPlain, QStringLiteral("case%1.wma").arg(paths.size()));
    wanted[paths.back()] = c.attributes;
  }
  MutagenTag(wanted);
  for (qsizetype i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    TFileTagData d;
    ASSERT_TRUE(ReadFileTagData(d, paths[i]));
    cases[i].check(d);
  }
}

TEST_F(AsfTest, WritingKeepsGenreIdAndZeroBasedTrackInStep)
{
  const QString path = Copy(FPlain);
  // The file starts out with genre id "(0)" and a WM/Track attribute, so the writer finds both
  // already present and has to update them.
  MutagenTag(QJsonObject{{path, QJsonObject{{QStringLiteral("WM/GenreID"), Text(QStringLiteral("(0)"))},
                                            {QStringLiteral("WM/Track"), Text(QStringLiteral("4"))}}}});
  TFileTagData d;
  ASSERT_TRUE(ReadFileTagData(d, path));
  // Genre id 0 reads as Blues.
  EXPECT_EQ(d.Genre, QStringLiteral("Blues"));
  d.Genre = QStringLiteral("rock");
  d.TrackNr = QStringLiteral("7/12");
  d.Rating = 5;
  ASSERT_TRUE(WriteFileTagData(d, path));
  TMutagenView m = MutagenDump(path);
  EXPECT_EQ(m.TextOf(QStringLiteral("WM/Genre")), QStringLiteral("rock"));
  // The lower-case "rock" still finds its id "(17)", the same id that reads as Rock in
  // GenreTrackAndRatingRules.
  EXPECT_EQ(m.TextOf(QStringLiteral("WM/GenreID")), QStringLiteral("(17)"));
  EXPECT_EQ(m.TextOf(QStringLiteral("WM/TrackNumber")), QStringLiteral("7/12"));
  // WM/Track gets the number before the slash, minus one: "7/12" gives "6".
  EXPECT_EQ(m.TextOf(QStringLiteral("WM/Track")), QStringLiteral("6"));
  // Rating 5 is written as a DWORD shared rating of 99.
  EXPECT_EQ(m.Tags.value(QStringLiteral("WM/SharedUserRating")).toArray(), (QJsonArray{QJsonArray{3, 99}}));

  d.Genre.clear();
  d.Rating = 0;
  ASSERT_TRUE(WriteFileTagData(d, path));
  m = MutagenDump(path);
  // An empty genre or a zero rating removes these attributes, including the Rating text.
  EXPECT_FALSE(m.Has(QStringLiteral("WM/Genre")));
  EXPECT_FALSE(m.Has(QStringLiteral("WM/GenreID")));
  EXPECT_FALSE(m.Has(QStringLiteral("WM/SharedUserRating")));
  EXPECT_FALSE(m.Has(QStringLiteral("Rating")));

  // Without a genre id or zero-based track in the file none is made.
  const QString plain = Copy(FPlain, QStringLiteral("plain.wma"));
  d.Genre = QStringLiteral("Rock");
  ASSERT_TRUE(WriteFileTagData(d, plain));
  m = MutagenDump(plain);
  EXPECT_FALSE(m.Has(QStringLiteral("WM/GenreID")));
  EXPECT_FALSE(m.Has(QStringLiteral("WM/Track")));
}

TEST_F(AsfTest, AttributeEditsOnTheHeaderModel)
{
  const QString path = Copy(FPlain);
  // The track is a DWORD here, so reading it as a string has to convert the number.
  MutagenTag(QJsonObject{{path, QJsonObject{{QStringLiteral("WM/TrackNumber"), DWord(7)},
                                            {QStringLiteral("WM/Year"), Text(QStringLiteral("2001"))}}}});
  const QByteArray original = ReadFileBytes(path);
  auto mood = [](const char* Value) {
    TContentDescriptor d;
    d.DescriptorName = QStringLiteral("WM/Mood");
    d.DescriptorValueInUnicode = QString::fromLatin1(Value);
    return d;
  };
  {
    TASFFile asf;
    ASSERT_TRUE(asf.LoadFromFile(path));
    // The lookup ignores case: "wm/tracknumber" finds WM/TrackNumber.
    EXPECT_EQ(asf.GetStringAttributeByID(QStringLiteral("wm/tracknumber")), QStringLiteral("7"));
    // Three descriptors with one name are pushed straight into the model.
    for (const char* v : {"one", "two", "three"})
      asf.ExtContentDescriptorObjects().push_back(mood(v));
    ASSERT_TRUE(asf.SaveToFile(path, TestOptions()));
  }
  {
    TASFFile asf;
    ASSERT_TRUE(asf.LoadFromFile(path));
    // Setting a name that has several attributes changes only one of them; the dump below expects
    // "one", "two", "a".
    asf.SetStringAttributeByID(QStringLiteral("WM/Mood"), QStringLiteral("a"));
    // After setting with another spelling, the value exists only under the new spelling: "wm/year"
    // holds 2002, and WM/Year is gone.
    asf.SetStringAttributeByID(QStringLiteral("wm/year"), QStringLiteral("2002"));
    // A byte value of 65536 bytes is rejected with ETagError, and nothing named "Big" is saved.
    EXPECT_THROW(asf.SetByteArrayAttributeByID(QStringLiteral("Big"), QByteArray(65536, 'x')), ETagError);
    ASSERT_TRUE(asf.SaveToFile(path, TestOptions()));
  }
  ExpectAudioIntact(original, path);
  TMutagenView m = MutagenDump(path);
  QStringList moods;
  for (const QJsonValue& v : m.Tags.value(QStringLiteral("WM/Mood")).toArray())
    moods << v.toArray()[1].toString();
  EXPECT_EQ(moods, (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("a")}));
  EXPECT_EQ(m.TextOf(QStringLiteral("wm/year")), QStringLiteral("2002"));
  EXPECT_FALSE(m.Has(QStringLiteral("WM/Year")));
  EXPECT_EQ(m.TextOf(QStringLiteral("WM/TrackNumber")), QStringLiteral("7"));
  EXPECT_FALSE(m.Has(QStringLiteral("Big")));
  {
    TASFFile asf;
    ASSERT_TRUE(asf.LoadFromFile(path));
    // A value of only spaces removes the attribute; matched again without regard to case, no
    // WM/Mood is left afterwards.
    asf.SetStringAttributeByID(QStringLiteral("WM/MOOD"), QStringLiteral("  "));
    ASSERT_TRUE(asf.SaveToFile(path, TestOptions()));
  }
  EXPECT_FALSE(MutagenDump(path).Has(QStringLiteral("WM/Mood")));
}

TEST_F(AsfTest, DeleteRemovesEveryAttributeAndKeepsTheAudio)
{
  const QString path = Copy(FTagged);
  // A 70000-byte picture and lyrics are added, so the delete has to clear the library as well as
  // the descriptors.
  MutagenTag(QJsonObject{{path, QJsonObject{{QStringLiteral("WM/Picture"),
                                             QJsonArray{QJsonArray{QStringLiteral("bytes"),
                                                                   QString::fromLatin1(QByteArray(70000, 'p').toHex())}}},
                                            {QStringLiteral("WM/Lyrics"), Text(QStringLiteral("la"))}}}});
  const QByteArray original = ReadFileBytes(path);
  ASSERT_TRUE(DeleteFileTags(path));
  ExpectAudioIntact(original, path);
  const TMutagenView m = MutagenDump(path);
  QStringList left = m.Tags.keys();
  left.removeAll(QStringLiteral("Author")); // ffmpeg's copy in the Metadata object stays
  EXPECT_TRUE(left.isEmpty()) << left.join(u',').toStdString();
  TFileTagData d;
  // The library's own read sees no title and no album after the delete.
  ASSERT_TRUE(ReadFileTagData(d, path));
  EXPECT_TRUE(d.Title.isEmpty());
  EXPECT_TRUE(d.Album.isEmpty());
}

TEST_F(AsfTest, RewriteStampsTheFileIdIntoDataAndSimpleIndexObjects)
{
  // The plain file is altered first: the Data object's file ID is zeroed and a 56-byte Simple
  // Index object is appended, so the rewrite has an ID to stamp in both places.
  QByteArray b = ReadFileBytes(FPlain);
  const qint64 dataObject = HeaderSize(b);
  ASSERT_EQ(b.mid(dataObject, 16), Guid(AsfGuids::DataObject));
  // The Data object's file ID follows directly after its 24-byte head.
  b.replace(dataObject + 24, 16, QByteArray(16, '\0'));
  QByteArray index = Guid(AsfGuids::SimpleIndexObject);
  index += QByteArray(40, '\0');
  // Object size 56 is the 24-byte head plus 32 zero bytes, the first 16 of which are the file ID
  // checked at +24 below.
  PutU64At(index, 16, 56);
  b += index;
  const qint64 fp = FindObject(b, AsfGuids::FilePropertiesObject);
  // The stored file size is updated for the appended index, so the file starts out consistent.
  PutU64At(b, fp + 24 + 16, quint64(b.size()));
  // The File Properties object's file ID, which both objects must carry after the write.
  const QByteArray fileId = b.mid(fp + 24, 16);
  const QString path = FDir.File(QStringLiteral("indexed.wma"));
  WriteFileBytes(path, b);

  TFileTagData d;
  d.Title = QStringLiteral("grows the header");
  ASSERT_TRUE(WriteFileTagData(d, path));
  const QByteArray after = ReadFileBytes(path);
  const qint64 newData = HeaderSize(after);
  EXPECT_EQ(after.mid(newData + 24, 16), fileId);
  // The index must still be the last 56 bytes of the file.
  EXPECT_EQ(after.mid(after.size() - 56, 16), Guid(AsfGuids::SimpleIndexObject));
  EXPECT_EQ(after.mid(after.size() - 56 + 24, 16), fileId);
  EXPECT_EQ(FilePropertiesFileSize(after), quint64(after.size()));
  EXPECT_EQ(DecodedMd5(path), FPlainMd5);
  EXPECT_EQ(MutagenDump(path).TextOf(QStringLiteral("Title")), d.Title);
}

TEST_F(AsfTest, HeaderWithoutExtensionObjectIsRewrittenAndGainsOneForBigValues)
{
  // Removes the header extension object, then corrects the header size, object count and stored
  // file size so the file stays whole without it; the decode check below confirms this.
  QByteArray b = ReadFileBytes(FPlain);
  const qint64 he = FindObject(b, AsfGuids::HeaderExtensionObject);
  ASSERT_GT(he, 0);
  const qint64 heSize = qint64(U64At(b, he + 16));
  b.remove(he, heSize);
  PutU64At(b, 16, U64At(b, 16) - quint64(heSize));
  PutU32At(b, 24, qFromLittleEndian<quint32>(b.constData() + 24) - 1);
  const qint64 fp = FindObject(b, AsfGuids::FilePropertiesObject);
  PutU64At(b, fp + 24 + 16, quint64(b.size()));
  const QString path = FDir.File(QStringLiteral("nohe.wma"));
  WriteFileBytes(path, b);
  ASSERT_EQ(DecodedMd5(path), FPlainMd5);

  TFileTagData d;
  d.Title = QStringLiteral("T");
  ASSERT_TRUE(WriteFileTagData(d, path));
  ExpectAudioIntact(b, path);
  EXPECT_EQ(MutagenDump(path).TextOf(QStringLiteral("Title")), QStringLiteral("T"));

  // A shorter header cannot be padded to the old size: rewritten, not short.
  d.Title.clear();
  ASSERT_TRUE(WriteFileTagData(d, path));
  ExpectAudioIntact(b, path);
  EXPECT_FALSE(MutagenDump(path).Has(QStringLiteral("Title")));

  // A 70000-byte picture needs the library, and since the file has no extension object, one has to
  // be added to hold it.
  QByteArray picture = JpegLike(70000);
  ASSERT_TRUE(WriteFileTagData(d, path, &picture));
  ExpectAudioIntact(b, path);
  const TMutagenView m = MutagenDump(path);
  EXPECT_TRUE(m.Names("ml").contains(QStringLiteral("WM/Picture")));
  ASSERT_EQ(MutagenPictures(m).size(), 1);
  EXPECT_EQ(MutagenPictures(m)[0].Data, picture);
}

TEST_F(AsfTest, DamagedFilesGiveErrorsAndStayUntouched)
{
  const QByteArray good = ReadFileBytes(FTagged);
  // Offsets of the objects the damage lambdas patch; each must exist in the ffmpeg-tagged file.
  const qint64 ecd = FindObject(good, AsfGuids::ExtendedContentDescriptionObject);
  const qint64 cd = FindObject(good, AsfGuids::ContentDescriptionObject);
  const qint64 he = FindObject(good, AsfGuids::HeaderExtensionObject);
  ASSERT_GT(ecd, 0);
  ASSERT_GT(cd, 0);
  ASSERT_GT(he, 0);
  // he + 24 + 18 is the extension's 32-bit data size, after its 16-byte and 2-byte reserved
  // fields; ecd + 24 is the descriptor count and cd + 24 the title length.
  const struct {
    const char* name;
    std::function<void(QByteArray&)> damage;
    bool isAsf;
  } cases[] = {
      {"cut inside the header", [](QByteArray& b) { b.truncate(200); }, true},
      {"cut inside the first 30 bytes", [](QByteArray& b) { b.truncate(20); }, true},
      {"header larger than the file", [](QByteArray& b) { PutU64At(b, 16, quint64(b.size()) + 10); }, true},
      {"object smaller than its head", [](QByteArray& b) { PutU64At(b, 30 + 16, 10); }, true},
      {"object past the header", [](QByteArray& b) { PutU64At(b, 30 + 16, 1u << 20); }, true},
      {"more objects than the header holds",
       [](QByteArray& b) { PutU32At(b, 24, qFromLittleEndian<quint32>(b.constData() + 24) + 3); }, true},
      {"nested objects past the extension",
       [he](QByteArray& b) { PutU32At(b, he + 24 + 18, 5000); }, true},
      {"descriptor count past its object",
       [ecd](QByteArray& b) { PutU16At(b, ecd + 24, qFromLittleEndian<quint16>(b.constData() + ecd + 24) + 1); },
       true},
      {"content description text past its object", [cd](QByteArray& b) { PutU16At(b, cd + 24, 4000); }, true},
      {"not an ASF file", [](QByteArray& b) { b.fill('x', 4096); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray b = good;
    c.damage(b);
    const QString path = FDir.File(QStringLiteral("bad.wma"));
    WriteFileBytes(path, b);
    // The reporter collects the messages that the read, the write and the delete produce.
    TRecordingReporter reporter;
    TFileTagData d;
    EXPECT_FALSE(ReadFileTagData(d, path));
    d.Title = QStringLiteral("must not land");
    EXPECT_FALSE(WriteFileTagData(d, path));
    EXPECT_FALSE(DeleteFileTags(path));
    // The failed write and delete leave the file byte for byte as it was.
    EXPECT_EQ(ReadFileBytes(path), b);
    if (c.isAsf) {
      // There are two messages in all across the three calls, with these prefixes in this order.
      ASSERT_EQ(reporter.Messages.size(), 2);
      EXPECT_TRUE(reporter.Messages[0].startsWith(QStringLiteral("Error writing wma information to file: ")))
          << reporter.Messages[0].toStdString();
      EXPECT_TRUE(reporter.Messages[1].startsWith(QStringLiteral("Error while working with music file:")));
    } else {
      // Not an ASF file at all: the write and the delete still say why.
      ASSERT_EQ(reporter.Messages.size(), 2);
      for (const QString& m : reporter.Messages)
        EXPECT_TRUE(m.contains(QStringLiteral("ASF header object"))) << m.toStdString();
    }
    // Only the test file remains in the directory, so no temporary file from a rewrite is left
    // behind.
    EXPECT_EQ(QDir(FDir.Path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
  }
}

// A header whose objects do not add up to its declared size and count is
// read, but a rewrite from it would cut into the Data object or leave bytes
// outside any object: every write and delete is refused and the file stays.
TEST_F(AsfTest, InconsistentHeaderIsNeverWritten)
{
  const QByteArray good = ReadFileBytes(FTagged);
  const qint64 cd = FindObject(good, AsfGuids::ContentDescriptionObject);
  const qint64 he = FindObject(good, AsfGuids::HeaderExtensionObject);
  ASSERT_GT(cd, 0);
  ASSERT_GT(he, 0);
  // The object count and the content description's size are used to duplicate an object while
  // fixing only one of the two header fields.
  const quint32 count = qFromLittleEndian<quint32>(good.constData() + 24);
  const qint64 cdSize = qint64(U64At(good, cd + 16));
  // readable says whether the read itself succeeds. A declared size that is too small, or a count
  // that is too large, fails the read; surplus size or a missing count still reads.
  const struct {
    const char* name;
    std::function<void(QByteArray&)> damage;
    bool readable;
  } cases[] = {
      {"header size one byte too large", [](QByteArray& b) { PutU64At(b, 16, U64At(b, 16) + 1); }, true},
      {"header size 100 bytes too large", [](QByteArray& b) { PutU64At(b, 16, U64At(b, 16) + 100); }, true},
      {"header size one byte too small", [](QByteArray& b) { PutU64At(b, 16, U64At(b, 16) - 1); }, false},
      {"stray byte behind the objects",
       [](QByteArray& b) {
         // The stray byte goes where the Data object began and is counted in the header size, so
         // it lies inside the header but outside every object.
         b.insert(HeaderSize(b), 'x');
         PutU64At(b, 16, U64At(b, 16) + 1);
       },
       true},
      {"count one short", [count](QByteArray& b) { PutU32At(b, 24, count - 1); }, true},
      {"count one too many", [count](QByteArray& b) { PutU32At(b, 24, count + 1); }, false},
      {"duplicated object, size grown, count not",
       [cd, cdSize](QByteArray& b) {
         // Inserting the copy at cd puts two content description objects one after the other.
         b.insert(cd, b.mid(cd, cdSize));
         PutU64At(b, 16, U64At(b, 16) + quint64(cdSize));
       },
       true},
      {"duplicated object, count grown, size not",
       [cd, cdSize, count](QByteArray& b) {
         b.insert(cd, b.mid(cd, cdSize));
         PutU32At(b, 24, count + 1);
       },
       false},
      {"bytes in the extension behind its declared data",
       [he](QByteArray& b) {
         // Four bytes are added to the extension and counted in its own size and the header's, but
         // not in the extension's inner data-size field.
         const qint64 heSize = qint64(U64At(b, he + 16));
         b.insert(he + heSize, QByteArray(4, 'x'));
         PutU64At(b, he + 16, quint64(heSize + 4));
         PutU64At(b, 16, U64At(b, 16) + 4);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray b = good;
    c.damage(b);
    const QString path = FDir.File(QStringLiteral("inconsistent.wma"));
    WriteFileBytes(path, b);
    TRecordingReporter reporter;
    TFileTagData d;
    // Reading may succeed, but writing and deleting must both be refused.
    EXPECT_EQ(ReadFileTagData(d, path), c.readable);
    if (c.readable) {
      EXPECT_EQ(d.Title, QStringLiteral("Tone Title"));
    }
    d.Title = QStringLiteral("must not land");
    EXPECT_FALSE(WriteFileTagData(d, path));
    EXPECT_FALSE(DeleteFileTags(path));
    EXPECT_EQ(ReadFileBytes(path), b);
    ASSERT_EQ(reporter.Messages.size(), 2);
    if (c.readable) {
      // For readable files, both refusals report "Failed to write file".
      for (const QString& m : reporter.Messages)
        EXPECT_TRUE(m.contains(QStringLiteral("Failed to write file"))) << m.toStdString();
    }
    EXPECT_EQ(QDir(FDir.Path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
  }
}

TEST_F(AsfTest, PictureValuesThatEndEarlyAreNoPicture)
{
  // Start values that must stay unchanged when decoding fails.
  quint8 type = 9;
  QString description = QStringLiteral("x");
  QByteArray out("keep");
  // Type 3, length 0, MIME "a" with its terminator, then the description "d" with no terminator
  // before the end.
  const QByteArray noDescriptionEnd("\x03\x00\x00\x00\x00" "a\0\0\0" "d\0", 11);
  EXPECT_FALSE(TASFFile::DecodePictureToStream(noDescriptionEnd, type, description, out));
  // Only two bytes, too few to hold the 32-bit length.
  EXPECT_FALSE(TASFFile::DecodePictureToStream(QByteArray("\x03\x00", 2), type, description, out));
  EXPECT_EQ(out, QByteArray("keep"));
  // Type 4, length 2, MIME "a", an empty description, then the two data bytes.
  const QByteArray ok("\x04\x02\x00\x00\x00" "a\0\0\0" "\0\0" "PP", 13);
  // On success, type, description and out are all replaced.
  EXPECT_TRUE(TASFFile::DecodePictureToStream(ok, type, description, out));
  EXPECT_EQ(type, 4);
  EXPECT_TRUE(description.isEmpty());
  EXPECT_EQ(out, QByteArray("PP"));
}

} // namespace
