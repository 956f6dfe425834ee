// ID3v2 on real MP3 files through the library operations: tags written by
// python3-mutagen read into the right fields, what we write reads back in
// mutagen as version 2.3, and the MPEG audio after the tag stays byte-identical
// through every write, growth, shrink and delete.

#include "tests/common/test_util.h"
#include "taglib/music_file.h"
#include "taglib/id3v2/id3v2_record.h"
#include "taglib/id3v2/id3v2_tag.h"
#include "taglib/record/write_options.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <zlib.h>

#include <gtest/gtest.h>

using namespace lytest;

namespace {

// One short MP3 made once per test program from a sox tone.
const QByteArray& ToneMp3()
{
  // The static means the fixture is built at most once per test program. Any failing step (sox or
  // lame missing or failing) returns an empty array, which REQUIRE_TOOLS reads as "tools missing".
  static const QByteArray bytes = SharedFixture(QStringLiteral("tone-0.5s-mono-64k.mp3"), [] {
    TTempDir dir;
    const QString wav = dir.File("tone.wav"), mp3 = dir.File("tone.mp3");
    // Half a second of a 440 Hz sine at 44100 Hz, mono, into a WAV. The next step encodes it with
    // lame at 64 kbit/s.
    if (RunProgram("sox", {"-n", "-r", "44100", "-c", "1", wav, "synth", "0.5", "sine", "440"}).ExitCode != 0)
      return QByteArray();
    if (RunProgram("lame", {"--quiet", "-b", "64", wav, mp3}).ExitCode != 0)
      return QByteArray();
    return ReadFileBytes(mp3);
  });
  return bytes;
}

// The do/while(0) wrapper makes the macro act as one statement, so it is safe after an if without
// braces. Each test calls it first, before it touches the fixture bytes.
#define REQUIRE_TOOLS()                                                                            \
  do {                                                                                             \
    if (ToneMp3().isEmpty()) {                                                                              \
      LYTEST_MISSING("sox and lame are needed to make the MP3 fixture");                                    \
    }                                                                                                       \
  } while (0)

// Returns the byte length of the ID3v2 tag at the very start of the file, or 0 when none is there,
// so mid(0) gives the whole file. It measures only the first tag, not any tag that follows it.
qint64 TagRegion(const QByteArray& File)
{
  if (!File.startsWith("ID3") || File.size() < 10)
    return 0;
  const auto* h = reinterpret_cast<const uchar*>(File.constData());
  // The tag size is syncsafe: 7 bits from each of bytes 6 to 9, and it excludes the 10-byte
  // header. Example: 00 00 01 00 gives 1 << 7 = 128, so the region is 138 bytes.
  qint64 size = (qint64(h[6]) << 21) | (h[7] << 14) | (h[8] << 7) | h[9];
  // Flag 0x10 marks a footer, which exists only in version 2.4. The footer adds another 10 bytes
  // after the frames.
  if ((h[5] & 0x10) && h[3] == 4)
    size += 10;
  return 10 + size;
}

// The bytes after the first tag. Tests compare these with ToneMp3() to prove that a write left the
// MPEG audio byte-identical.
QByteArray AudioOf(const QString& File)
{
  const QByteArray b = ReadFileBytes(File);
  return b.mid(TagRegion(b));
}

// A PNG signature followed by pseudo-random bytes up to Size. The generator is seeded with Size,
// so equal sizes always give equal bytes. Any Size below 8 still yields the 8 signature bytes.
QByteArray Picture(int Size)
{
  QByteArray b = QByteArray("\x89PNG\r\n\x1a\n", 8);
  b.reserve(Size);
  QRandomGenerator rng(Size);
  while (b.size() < Size)
    b += char(rng.bounded(256));
  return b;
}

// Every frame of the file as mutagen sees it.
QJsonObject Mutagen(const QString& File)
{
  // translate=False keeps frames as the file stores them, so a 2.3 TYER is not turned into TDRC.
  // Keys are mutagen's frame hash keys, such as "COMM:desc:lang" or "TXXX:desc". Multi-value texts
  // are joined with "/".
  const TRunResult r = RunPython(QStringLiteral(R"(
import sys, json
from mutagen.id3 import ID3
t = ID3(sys.argv[1], translate=False)
out = {"version": ".".join(map(str, t.version)), "frames": {}}
for key, f in t.items():
    d = {"id": f.FrameID}
    if hasattr(f, "encoding"): d["encoding"] = int(f.encoding)
    if f.FrameID == "APIC":
        d.update(mime=f.mime, type=int(f.type), desc=f.desc, data=f.data.hex())
    elif f.FrameID == "POPM":
        d.update(email=f.email, rating=f.rating, count=getattr(f, "count", 0))
    elif f.FrameID == "PRIV":
        d.update(owner=f.owner, data=f.data.hex())
    elif f.FrameID in ("COMM", "USLT"):
        d.update(lang=f.lang, desc=f.desc, text=f.text if isinstance(f.text, str) else "/".join(f.text))
    elif f.FrameID == "TXXX":
        d.update(desc=f.desc, text="/".join(f.text))
    elif f.FrameID == "WXXX":
        d.update(desc=f.desc, url=f.url)
    elif f.FrameID.startswith("W"):
        d.update(url=f.url)
    elif hasattr(f, "text"):
        d.update(text="/".join(str(x) for x in f.text))
    out["frames"][key] = d
print(json.dumps(out))
)"),
                                 {File});
  // EXPECT rather than ASSERT, because the helper must return a value. On failure the output is
  // not JSON and an empty object comes back, so every later lookup yields empty strings.
  EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
  return QJsonDocument::fromJson(r.Out).object();
}

// A missing frame or field gives an empty string, so an expectation of "" cannot tell an absent
// frame from an empty one.
QString MText(const QJsonObject& M, const QString& Key, const char* Field = "text")
{
  return M["frames"].toObject()[Key].toObject()[Field].toString();
}

// Returns the data of the first PRIV frame whose owner matches. When there is none it returns the
// text "(none)" rather than empty bytes, so a comparison with empty data still fails visibly.
QByteArray PrivData(const QJsonObject& M, const QString& Owner)
{
  const QJsonObject frames = M["frames"].toObject();
  for (auto it = frames.begin(); it != frames.end(); ++it) {
    const QJsonObject f = it.value().toObject();
    if (f["id"].toString() == "PRIV" && f["owner"].toString() == Owner)
      return QByteArray::fromHex(f["data"].toString().toLatin1());
  }
  return "(none)";
}

// Each test gets a fresh fixture: its own temporary directory, reporter and options guard. Tests
// assert FReporter.Messages is empty to show that no error or warning was reported.
class Id3v2Files : public ::testing::Test {
protected:
  TOptionsGuard FOptions;
  TRecordingReporter FReporter;
  TTempDir FDir;

  // Writes a tagless copy of the tone MP3 under Name. Calling it again with the same Name
  // overwrites the earlier file.
  QString Mp3(const QString& Name = "song.mp3")
  {
    const QString path = FDir.File(Name);
    WriteFileBytes(path, ToneMp3());
    return path;
  }
};

// mutagen writes both versions with every kind of frame the record maps.
const char* kMutagenWriter = R"PY(
import sys
from mutagen.id3 import (ID3, TIT2, TPE1, TPE2, TALB, TDRC, TRCK, TCON, TCOM, TPOS, TSOP, TSOA, COMM, TXXX,
                         WXXX, WOAR, POPM, USLT, APIC, TIT1)
t = ID3()
t.add(TIT2(encoding=3, text="Ti\u00e9tle \u4e16\u754c"))
t.add(TPE1(encoding=1, text="Artist"))
t.add(TPE2(encoding=0, text="Album Artist"))
t.add(TALB(encoding=3, text="The Album"))
t.add(TDRC(encoding=3, text="2004"))
t.add(TRCK(encoding=0, text="3/12"))
t.add(TCON(encoding=0, text="(17)"))
t.add(TCOM(encoding=1, text="Comp \u00f6ser"))
t.add(TPOS(encoding=0, text="1/2"))
t.add(TIT1(encoding=0, text="Group"))
t.add(TSOP(encoding=3, text="Artist, The"))
t.add(TSOA(encoding=3, text="Album, The"))
t.add(COMM(encoding=3, lang="eng", desc="", text="A comment \u00e9"))
t.add(COMM(encoding=1, lang="eng", desc="Catalog Number", text="CAT-9"))
t.add(TXXX(encoding=3, desc="EpisodeID", text="E-7"))
t.add(TXXX(encoding=3, desc="SeasonNumber", text="S02"))
t.add(WXXX(encoding=0, desc="", url="http://example.org/x"))
t.add(WOAR(url="http://artist.example"))
t.add(POPM(email="Windows Media Player 9 Series", rating=196, count=5))
t.add(USLT(encoding=1, lang="eng", desc="", text="line one\nline two \u266a"))
t.add(APIC(encoding=3, mime="image/png", type=3, desc="cover", data=open(sys.argv[2], "rb").read()))
if sys.argv[3] == "3":
    t.update_to_v23()
t.save(sys.argv[1], v2_version=int(sys.argv[3]))
)PY";

} // namespace

// The same mutagen script runs once saving 2.3 and once saving 2.4, and the same fields are
// expected from both.
TEST_F(Id3v2Files, TagsWrittenByMutagenReadIntoTheRightFields)
{
  REQUIRE_TOOLS();
  const QByteArray pic = Picture(3000);
  const QString picFile = FDir.File("pic.png");
  WriteFileBytes(picFile, pic);
  for (const char* version : {"3", "4"}) {
    SCOPED_TRACE(version);
    const QString file = Mp3(QStringLiteral("v%1.mp3").arg(version));
    // The arguments are the target path, the picture file and the major version. For "3" the
    // script calls update_to_v23 before saving.
    const TRunResult r = RunPython(kMutagenWriter, {file, picFile, version});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.constData();

    TFileTagData d;
    QByteArray cover;
    ASSERT_TRUE(ReadFileTagData(d, file, &cover));
    EXPECT_TRUE(d.TagExists);
    EXPECT_EQ(d.FileProperties.TagVersion, QStringLiteral("ID3v2.%1").arg(version));
    EXPECT_EQ(d.Title, QString::fromUtf16(u"Tiétle 世界"));
    EXPECT_EQ(d.Artist, "Artist");
    EXPECT_EQ(d.AlbumArtist, "Album Artist");
    EXPECT_EQ(d.Album, "The Album");
    EXPECT_EQ(d.Year, "2004");
    EXPECT_EQ(d.TrackNr, "3/12");
    // TCON "(17)" is expected to come out as "Rock", so the reader resolves a numeric genre
    // reference to its name.
    EXPECT_EQ(d.Genre, "Rock");
    EXPECT_EQ(d.Composer, QString::fromUtf16(u"Comp öser"));
    EXPECT_EQ(d.DiscNr, "1/2");
    EXPECT_EQ(d.Grouping, "Group");
    EXPECT_EQ(d.Comment, QString::fromUtf16(u"A comment é"));
    // CatalogNr comes from the COMM frame with the description "Catalog Number", not from the
    // plain comment.
    EXPECT_EQ(d.CatalogNr, "CAT-9");
    EXPECT_EQ(d.EpisodeID, "E-7");
    // The TXXX value "S02" reads as "02": the leading S is dropped.
    EXPECT_EQ(d.SeasonNumber, "02");
    EXPECT_EQ(d.URL, "http://example.org/x");
    EXPECT_EQ(d.ArtistPage, "http://artist.example");
    // A POPM rating of 196 reads as a Rating of 4. The write test maps it back to 196.
    EXPECT_EQ(d.Rating, 4);
    EXPECT_EQ(d.Lyrics, QString::fromUtf16(u"line one\nline two ♪"));
    if (QByteArray(version) == "4") { // mutagen drops the 2.4 sort frames when it writes 2.3
      EXPECT_EQ(d.Sorting.Artist, "Artist, The");
      EXPECT_EQ(d.Sorting.Album, "Album, The");
    }
    EXPECT_EQ(cover, pic);
    EXPECT_TRUE(FReporter.Messages.isEmpty()) << FReporter.Messages.join("\n").toStdString();
  }
}

// Every field of the record is set, so one write covers the frame mapping, and mutagen checks the
// result from outside.
TEST_F(Id3v2Files, WhatWeWriteReadsBackInMutagenAs23)
{
  REQUIRE_TOOLS();
  const QString file = Mp3();
  TFileTagData d;
  d.Title = QString::fromUtf16(u"Tïtle 世界");
  d.Artist = "Artist";
  d.Album = "Album";
  d.AlbumArtist = "Album Artist";
  d.Year = "1999";
  d.TrackNr = "4/9";
  d.Genre = "Jazz";
  d.Comment = "Comment text";
  d.Composer = "Composer";
  d.Copyright = "(c) me";
  d.EncodedBy = "enc";
  d.BPM = "120";
  d.Lyrics = "la\r\nla";
  d.Rating = 4;
  d.Mood = "Calm";
  d.DiscNr = "2";
  d.Conductor = "Cond";
  d.Lyricist = "Lyr";
  d.OrigArtist = "Orig";
  d.URL = "http://u.example";
  d.ArtistPage = "http://a.example";
  d.ISRC = "USX9P0000001";
  d.LabelTitle = "Label";
  d.CatalogNr = "CAT-1";
  d.Grouping = "Group";
  d.Subtitle = "Sub";
  d.EpisodeID = "EP";
  d.SeasonNumber = "S03";
  d.PartOfACompilation = true;
  d.Podcast = true;
  d.InitialKey = "Am";
  d.Sorting.Artist = "Sort Artist";
  d.Sorting.Show = "Sort Show";
  QByteArray cover = Picture(5000);
  // Passing a cover array writes it as the picture. At the second write below, nullptr leaves the
  // stored pictures as they are.
  ASSERT_TRUE(WriteFileTagData(d, file, &cover)) << FReporter.Messages.join("\n").toStdString();
  EXPECT_EQ(AudioOf(file), ToneMp3());

  const QJsonObject m = Mutagen(file);
  // Whatever version was read, our writer produces 2.3.0.
  EXPECT_EQ(m["version"].toString(), "2.3.0");
  // In 2.3 the year goes to TYER. PartOfACompilation becomes TCMP "1". Sorting.Artist becomes
  // TSOP.
  const std::vector<std::pair<QString, QString>> texts = {
      {"TIT2", d.Title},     {"TPE1", "Artist"},   {"TALB", "Album"},  {"TPE2", "Album Artist"},
      {"TYER", "1999"},      {"TRCK", "4/9"},      {"TCON", "Jazz"},   {"TCOM", "Composer"},
      {"TCOP", "(c) me"},    {"TENC", "enc"},      {"TBPM", "120"},    {"TPOS", "2"},
      {"TPE3", "Cond"},      {"TEXT", "Lyr"},      {"TOPE", "Orig"},   {"TSRC", "USX9P0000001"},
      {"TPUB", "Label"},     {"TIT1", "Group"},    {"TIT3", "Sub"},    {"TCMP", "1"},
      {"TKEY", "Am"},        {"TSOP", "Sort Artist"}};
  for (const auto& [id, text] : texts)
    EXPECT_EQ(MText(m, id), text) << id.toStdString();
  EXPECT_EQ(MText(m, "COMM::eng"), "Comment text");
  EXPECT_EQ(MText(m, "COMM:Catalog Number:eng"), "CAT-1");
  // Sorting.Show has no text frame of its own, so it goes into a COMM frame with the description
  // "Sort Show". Mood goes both to COMM "MusicMatch_Mood" and, below, to PRIV "WM/Mood".
  EXPECT_EQ(MText(m, "COMM:Sort Show:eng"), "Sort Show");
  EXPECT_EQ(MText(m, "COMM:MusicMatch_Mood:eng"), "Calm");
  EXPECT_EQ(MText(m, "USLT::eng"), "la\r\nla");
  EXPECT_EQ(MText(m, "TXXX:EpisodeID"), "EP");
  EXPECT_EQ(MText(m, "TXXX:SeasonNumber"), "03");
  EXPECT_EQ(MText(m, "WXXX:", "url"), "http://u.example");
  // mutagen keys WOAR frames by their URL, hence the URL appears twice.
  EXPECT_EQ(MText(m, "WOAR:http://a.example", "url"), "http://a.example");
  const QJsonObject popm = m["frames"].toObject()["POPM:Windows Media Player 9 Series"].toObject();
  // Rating 4 is written as 196 with the owner "Windows Media Player 9 Series", the same mapping
  // the reader applies.
  EXPECT_EQ(popm["rating"].toInt(), 196);
  const QJsonObject apic = m["frames"].toObject()["APIC:"].toObject();
  EXPECT_EQ(apic["mime"].toString(), "image/png");
  EXPECT_EQ(apic["type"].toInt(), 3);
  EXPECT_EQ(QByteArray::fromHex(apic["data"].toString().toLatin1()), cover);
  // The PRIV data is the mood in UTF-16LE followed by a two-byte zero terminator.
  EXPECT_EQ(PrivData(m, "WM/Mood"), TagUtf16Le("Calm") + QByteArray(2, '\0'));
  // Podcast = true produces a PCST frame.
  EXPECT_TRUE(m["frames"].toObject().contains("PCST"));
  // With the options as the fixture leaves them, the title is stored with encoding 1, which is
  // UTF-16 with a BOM in ID3v2.
  EXPECT_EQ(m["frames"].toObject()["TIT2"].toObject()["encoding"].toInt(), 1);

  // And our own reader gives the record back.
  TFileTagData back;
  QByteArray backCover;
  ASSERT_TRUE(ReadFileTagData(back, file, &backCover));
  // Starts from the written record and changes only what the round trip is expected to change:
  // TagExists becomes true and SeasonNumber loses its "S". The file and cover properties are
  // copied from what was read, so the comparison covers just the fields set above.
  TFileTagData expected = d;
  expected.TagExists = true;
  expected.SeasonNumber = "03";
  expected.FileProperties = back.FileProperties;
  expected.CoverImageProperties = back.CoverImageProperties;
  EXPECT_EQ(back, expected);
  EXPECT_EQ(backCover, cover);

  // Single-byte texts when the options allow and every text survives.
  TestOptions().AlwaysSaveUnicodeToID3 = false;
  d.Title = QString::fromUtf16(u"Tïtle");
  ASSERT_TRUE(WriteFileTagData(d, file, nullptr));
  const QJsonObject m2 = Mutagen(file);
  EXPECT_EQ(m2["frames"].toObject()["TIT2"].toObject()["encoding"].toInt(), 0);
  EXPECT_EQ(MText(m2, "TIT2"), d.Title);
  EXPECT_TRUE(m2["frames"].toObject().contains("APIC:")) << "no cover stream leaves the pictures alone";
  EXPECT_EQ(AudioOf(file), ToneMp3());
}

// A save that hands back the picture it read (the tag editor's Save with no
// edit) keeps the frame as the file held it: its description and type; a
// new picture replaces it.
TEST_F(Id3v2Files, TheSamePictureGivenBackKeepsItsFrame)
{
  // The file starts with a 2.3 tag written by mutagen whose picture carries the description
  // "Front" and is stored as UTF-16 (encoding 1).
  REQUIRE_TOOLS();
  const QByteArray pic = Picture(2000);
  const QString picFile = FDir.File("pic.png");
  WriteFileBytes(picFile, pic);
  const QString file = Mp3();
  const TRunResult made = RunPython(QStringLiteral(R"(
import sys
from mutagen.id3 import ID3, APIC, TIT2
t = ID3()
t.add(TIT2(encoding=3, text="Title"))
t.add(APIC(encoding=1, mime="image/png", type=3, desc="Front", data=open(sys.argv[2], "rb").read()))
t.save(sys.argv[1], v2_version=3)
)"),
                                    {file, picFile});
  ASSERT_EQ(made.ExitCode, 0) << made.Err.constData();

  TFileTagData d;
  QByteArray cover;
  ASSERT_TRUE(ReadFileTagData(d, file, &cover));
  ASSERT_EQ(cover, pic);
  // The same bytes go back as were read, so the frame keeps its key "APIC:Front", its type and its
  // text encoding.
  ASSERT_TRUE(WriteFileTagData(d, file, &cover));
  QJsonObject apic = Mutagen(file)["frames"].toObject()["APIC:Front"].toObject();
  EXPECT_EQ(apic["desc"].toString(), "Front");
  EXPECT_EQ(apic["type"].toInt(), 3);
  EXPECT_EQ(apic["encoding"].toInt(), 1);
  EXPECT_EQ(QByteArray::fromHex(apic["data"].toString().toLatin1()), pic);

  QByteArray other = Picture(1500);
  // Different picture bytes: the old frame goes away, and the new one has an empty description, so
  // its key is "APIC:".
  ASSERT_TRUE(WriteFileTagData(d, file, &other));
  const QJsonObject frames = Mutagen(file)["frames"].toObject();
  EXPECT_FALSE(frames.contains("APIC:Front"));
  apic = frames["APIC:"].toObject();
  EXPECT_EQ(QByteArray::fromHex(apic["data"].toString().toLatin1()), other);
  EXPECT_EQ(AudioOf(file), ToneMp3());
  EXPECT_TRUE(FReporter.Messages.isEmpty()) << FReporter.Messages.join("\n").toStdString();
}

TEST_F(Id3v2Files, GrowthShrinkAndDeleteKeepTheAudio)
{
  REQUIRE_TOOLS();
  const QString file = Mp3();
  // Each call links a fresh tag object to the file, so it reports the padding of the file as it is
  // now.
  auto paddingOf = [&file] {
    TID3v2Tag tag{TLegacyCodec()};
    tag.LinkToFile(file);
    return tag.Padding();
  };
  TFileTagData d;
  d.Title = "Small";

  // A file without a tag gets one in front, padded by half the new tag.
  QByteArray small = Picture(3000);
  // A 3000-byte picture gives a new tag whose padding is half its size. The bounds 1024 to 2048
  // place NewSize between 2048 and 4096.
  ASSERT_TRUE(WriteFileTagData(d, file, &small));
  EXPECT_EQ(AudioOf(file), ToneMp3());
  {
    TID3v2Tag after{TLegacyCodec()};
    after.LinkToFile(file);
    EXPECT_EQ(after.Padding(), after.NewSize() / 2);
    EXPECT_GT(after.Padding(), 1024);
    EXPECT_LT(after.Padding(), 2048);
  }

  // Growth past the room: rewritten with fresh padding.
  QByteArray cover = Picture(100000);
  // The 100000-byte picture does not fit the room, so the file is rewritten. The padding comes out
  // at 2048, not half of the roughly 100 KB tag.
  ASSERT_TRUE(WriteFileTagData(d, file, &cover));
  EXPECT_EQ(AudioOf(file), ToneMp3());
  EXPECT_EQ(paddingOf(), 2048);

  // Shrink by less than MaxPaddingSize: in place, same file size, freed room is zero padding.
  const qint64 sizeBefore = ReadFileBytes(file).size();
  QByteArray none;
  d.Title = "Shrunk";
  ASSERT_TRUE(WriteFileTagData(d, file, &none));
  EXPECT_EQ(ReadFileBytes(file).size(), sizeBefore);
  EXPECT_EQ(AudioOf(file), ToneMp3());
  {
    TID3v2Tag tag{TLegacyCodec()};
    tag.LinkToFile(file);
    EXPECT_EQ(tag.DataFrames().IndexOf("APIC"), -1);
    const QByteArray bytes = ReadFileBytes(file);
    // NewSize excludes the 10-byte header, so the padding starts at 10 + NewSize and must be all
    // zeros. It exceeds 100000 because the old picture's room became padding.
    EXPECT_EQ(bytes.mid(10 + tag.NewSize(), tag.Padding()), QByteArray(tag.Padding(), '\0'));
    EXPECT_GT(tag.Padding(), 100000);
  }
  EXPECT_EQ(Mutagen(file)["frames"].toObject()["TIT2"].toObject()["text"].toString(), "Shrunk");

  // Too much spare room: the file is rewritten with ordinary padding.
  TestOptions().MaxPaddingSize = 50;
  d.Title = "Rewritten";
  ASSERT_TRUE(WriteFileTagData(d, file));
  EXPECT_EQ(AudioOf(file), ToneMp3());
  EXPECT_EQ(paddingOf(), 1024);

  // MaxPaddingSize 0: every save rewrites and writes no padding.
  TestOptions().MaxPaddingSize = 0;
  ASSERT_TRUE(WriteFileTagData(d, file));
  EXPECT_EQ(paddingOf(), 0);
  EXPECT_EQ(AudioOf(file), ToneMp3());
  EXPECT_EQ(Mutagen(file)["frames"].toObject()["TIT2"].toObject()["text"].toString(), "Rewritten");

  // Delete: exactly the audio is left.
  ASSERT_TRUE(DeleteFileTags(file));
  EXPECT_EQ(ReadFileBytes(file), ToneMp3());
  TFileTagData none2;
  ASSERT_TRUE(ReadFileTagData(none2, file));
  EXPECT_FALSE(none2.TagExists);
  EXPECT_TRUE(none2.Title.isEmpty());

  // A small tag gets at least 1024 bytes of padding. (The record from
  // before the delete is older than the file now: it would be refused.)
  TestOptions().MaxPaddingSize = 300;
  none2.Title = d.Title;
  ASSERT_TRUE(WriteFileTagData(none2, file));
  EXPECT_EQ(paddingOf(), 1024);
  EXPECT_EQ(AudioOf(file), ToneMp3());
  EXPECT_TRUE(FReporter.Messages.isEmpty()) << FReporter.Messages.join("\n").toStdString();
}

TEST_F(Id3v2Files, Version24WithExtendedHeaderAndFooterIsRewrittenAs23)
{
  REQUIRE_TOOLS();
  // Syncsafe encoder: 7 bits per byte, most significant byte first. Example: 200 = 128 + 72 gives
  // 00 00 01 48.
  auto ss = [](quint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
      b[i] = char((v >> (21 - 7 * i)) & 0x7F);
    return b;
  };
  // A 2.4 frame: ID, syncsafe body size, two zero flag bytes, then the body.
  auto frame = [&ss](const QByteArray& id, const QByteArray& body) { return id + ss(body.size()) + QByteArray(2, '\0') + body; };
  // The frames start with a 2.4 extended header: a syncsafe size of 6, one flag byte, and that
  // byte zero. Text encoding 3 is UTF-8.
  const QByteArray frames = ss(6) + QByteArray("\x01\x00", 2) + frame("TIT2", QByteArray("\x03Kept title")) +
                            frame("PRIV", QByteArray("owner\0payload", 13)) +
                            frame("TPE1", QByteArray("\x03Old artist"));
  // Header flags 0x50 set the extended-header bit (0x40) and the footer bit (0x10). The size
  // counts the extended header and frames but neither header nor footer. The footer repeats the
  // header with the ID "3DI".
  const QByteArray header = QByteArray("ID3\x04\x00\x50", 6) + ss(frames.size());
  const QByteArray footer = QByteArray("3DI\x04\x00\x50", 6) + ss(frames.size());
  const QString file = FDir.File("ext.mp3");
  WriteFileBytes(file, header + frames + footer + ToneMp3());

  TFileTagData d;
  ASSERT_TRUE(ReadFileTagData(d, file));
  EXPECT_EQ(d.Title, "Kept title");
  d.Artist = "New artist";
  ASSERT_TRUE(WriteFileTagData(d, file)) << FReporter.Messages.join("\n").toStdString();

  const QByteArray bytes = ReadFileBytes(file);
  // The new tag is 2.3, so TagRegion adds no footer. The audio must follow it directly, which
  // shows the old footer was removed too.
  EXPECT_EQ(bytes.mid(TagRegion(bytes)), ToneMp3()) << "the old footer went with the old tag";
  const QJsonObject m = Mutagen(file);
  EXPECT_EQ(m["version"].toString(), "2.3.0");
  EXPECT_EQ(MText(m, "TIT2"), "Kept title");
  EXPECT_EQ(MText(m, "TPE1"), "New artist");
  // The PRIV frame the record does not map is carried through the rewrite unchanged.
  EXPECT_EQ(PrivData(m, "owner"), "payload");
}

TEST_F(Id3v2Files, MalformedTagsGiveAnErrorAndLeaveTheFileAlone)
{
  REQUIRE_TOOLS();
  // A minimal valid 2.3 tag of size 12: one TIT2 frame with a 10-byte frame header and a 2-byte
  // body (encoding 0, "X").
  const QByteArray good = QByteArray("ID3\x03\x00\x00\x00\x00\x00\x0C", 10) + "TIT2" + QByteArray("\0\0\0\x02\0\0\0X", 8);
  struct TCase {
    const char* Name;
    QByteArray Bytes;
    bool ReadFails;
  };
  // Cases in order: size 128 with only 4 bytes after the header; a size byte with bit 7 set, which
  // a syncsafe field must not have; in a 2.3 tag of size 8, an extended header claiming 0x1000
  // bytes; a 2.5 tag, which reads without error but is still refused on write.
  const std::vector<TCase> cases = {
      {"tag runs past the end of the file", QByteArray("ID3\x03\x00\x00\x00\x01\x00\x00", 10) + "TIT2", true},
      {"size field with a high bit", QByteArray("ID3\x03\x00\x00\x00\x00\x00\x8C", 10) + good.mid(10) + ToneMp3(), true},
      {"extended header past the tag", QByteArray("ID3\x03\x00\x40\x00\x00\x00\x08", 10) + QByteArray("\0\0\x10\0", 4) +
                                           QByteArray(4, '\0') + ToneMp3(),
       true},
      {"unknown version 2.5", QByteArray("ID3\x05\x00\x00\x00\x00\x00\x0C", 10) + good.mid(10) + ToneMp3(), false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = FDir.File("bad.mp3");
    WriteFileBytes(file, c.Bytes);
    FReporter.Messages.clear();

    TFileTagData d;
    // A read that fails reports exactly one message, with the prefix checked below.
    EXPECT_EQ(ReadFileTagData(d, file), !c.ReadFails);
    EXPECT_EQ(FReporter.Messages.size(), c.ReadFails ? 1 : 0);
    if (c.ReadFails) {
      EXPECT_TRUE(FReporter.Messages.value(0).startsWith("Error while working with music file:\r\n"));
    }

    FReporter.Messages.clear();
    d.Title = "Never written";
    QByteArray cover = Picture(1000);
    // Write fails for every case, with one message, and the file keeps its bytes. The unknown
    // version is included.
    EXPECT_FALSE(WriteFileTagData(d, file, &cover));
    EXPECT_EQ(FReporter.Messages.size(), 1);
    EXPECT_EQ(ReadFileBytes(file), c.Bytes);

    FReporter.Messages.clear();
    EXPECT_FALSE(DeleteFileTags(file));
    EXPECT_EQ(ReadFileBytes(file), c.Bytes);
    // Hidden files are listed too, so a leftover temporary file of any name would raise the count
    // above the single bad.mp3.
    EXPECT_EQ(QDir(FDir.Path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";
  }
}

namespace {

// Same syncsafe encoding as the lambda in the footer test, for the 2.3 tag header size.
QByteArray Syncsafe4(qint64 V)
{
  QByteArray b(4, '\0');
  for (int i = 0; i < 4; ++i)
    b[i] = char((V >> (21 - 7 * i)) & 0x7F);
  return b;
}

// Plain big-endian 32-bit, used for 2.3 frame sizes, which are not syncsafe, and for the
// decompressed-size prefix of compressed frames.
QByteArray Be4(quint32 V)
{
  return QByteArray(1, char(V >> 24)) + char(V >> 16) + char(V >> 8) + char(V);
}

// In a 2.3 frame the first flag byte holds status flags and the second holds format flags. Format
// 0x80 marks zlib compression.
QByteArray Frame23(const QByteArray& Id, const QByteArray& Body, quint8 Format = 0)
{
  return Id + Be4(quint32(Body.size())) + char(0) + char(Format) + Body;
}

// The header size covers frames plus padding, and the padding is written as zero bytes after the
// frames.
QByteArray Tag23(const QByteArray& Frames, int Padding = 0)
{
  return QByteArray("ID3\x03\x00\x00", 6) + Syncsafe4(Frames.size() + Padding) + Frames + QByteArray(Padding, '\0');
}

// compressBound gives the worst-case output size. compress stores the actual length in n, and the
// buffer is cut to it.
QByteArray Zlib(const QByteArray& Plain)
{
  QByteArray out(int(compressBound(uLong(Plain.size()))), '\0');
  uLongf n = uLongf(out.size());
  compress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(Plain.constData()),
           uLong(Plain.size()));
  out.truncate(qsizetype(n));
  return out;
}

} // namespace

// Two tags in a row at the start (a program that put a new tag in front of
// the old one): a delete removes both, a write replaces both with one, and the
// audio behind them is untouched. Whether the first tag has room for the new
// one or not makes no difference.
TEST_F(Id3v2Files, TagsInARowAreReplacedAndDeletedTogether)
{
  REQUIRE_TOOLS();
  // First with no padding in the first tag, so the new tag cannot fit, then with 4000 bytes, so it
  // can.
  for (const int padding : {0, 4000}) {
    SCOPED_TRACE(padding);
    const QByteArray first = Tag23(Frame23("TIT2", QByteArray("\0First", 6)), padding);
    const QByteArray second =
        Tag23(Frame23("TIT2", QByteArray("\0Second", 7)) + Frame23("TPE1", QByteArray("\0Old Artist", 11)), 100);
    // A 2.4 tag of 20 zero bytes: all padding and no frames.
    const QByteArray third = QByteArray("ID3\x04\x00\x00", 6) + Syncsafe4(20) + QByteArray(20, '\0');
    // Three tags back to back, then the audio.
    const QByteArray stacked = first + second + third + ToneMp3();
    const QString path = FDir.File("stacked.mp3");

    WriteFileBytes(path, stacked);
    ASSERT_TRUE(DeleteFileTags(path));
    EXPECT_EQ(ReadFileBytes(path), ToneMp3());
    // mutagen raises when no ID3 tag is found, so the script prints "none" only if the delete
    // removed every tag.
    const TRunResult none = RunPython("import sys\nfrom mutagen.id3 import ID3\ntry:\n  ID3(sys.argv[1])\n"
                                      "  print('tag')\nexcept Exception:\n  print('none')\n",
                                      {path});
    EXPECT_EQ(none.Out.trimmed(), "none");

    WriteFileBytes(path, stacked);
    TFileTagData d;
    ASSERT_TRUE(ReadFileTagData(d, path));
    // Only the first tag's frames are read, so the title is "First".
    EXPECT_EQ(d.Title, "First");
    d.Title = "New";
    ASSERT_TRUE(WriteFileTagData(d, path));
    const QByteArray after = ReadFileBytes(path);
    // TagRegion skips one tag. Audio right after it proves the second and third tags are gone.
    EXPECT_EQ(after.mid(TagRegion(after)), ToneMp3());
    const QJsonObject m = Mutagen(path);
    EXPECT_EQ(MText(m, "TIT2"), "New");
    // TPE1 lived only in the second tag, and it is not carried into the new one.
    EXPECT_FALSE(m["frames"].toObject().contains("TPE1"));
    EXPECT_TRUE(FReporter.Messages.isEmpty()) << FReporter.Messages.join('\n').toStdString();
  }
}

// ID3v2.3 frames compressed with zlib (the decompressed size first) read as
// mutagen reads them; a write keeps the value, now stored plainly.
TEST_F(Id3v2Files, CompressedFramesOf23AreRead)
{
  REQUIRE_TOOLS();
  // The title uses encoding 0 (Latin-1). The artist uses encoding 1 with the BOM FF FE, then
  // UTF-16LE "Art".
  const QByteArray title = QByteArray(1, '\0') + "Squeezed title";
  const QByteArray artist = QByteArray(1, '\x01') + "\xFF\xFE" + QByteArray("A\0r\0t\0", 6);
  // Each compressed body is the decompressed size as 4 plain bytes, then the zlib stream. The tag
  // carries 64 bytes of padding.
  const QByteArray tag = Tag23(Frame23("TIT2", Be4(quint32(title.size())) + Zlib(title), 0x80) +
                                   Frame23("TPE1", Be4(quint32(artist.size())) + Zlib(artist), 0x80),
                               64);
  const QString path = FDir.File("packed.mp3");
  WriteFileBytes(path, tag + ToneMp3());

  const QJsonObject before = Mutagen(path);
  TFileTagData d;
  ASSERT_TRUE(ReadFileTagData(d, path));
  EXPECT_EQ(d.Title, "Squeezed title");
  // Read against mutagen's result for the same file, as well as against the literal text.
  EXPECT_EQ(d.Title, MText(before, "TIT2"));
  EXPECT_EQ(d.Artist, "Art");
  EXPECT_EQ(d.Artist, MText(before, "TPE1"));

  d.Comment = "added";
  ASSERT_TRUE(WriteFileTagData(d, path));
  EXPECT_EQ(AudioOf(path), ToneMp3());
  const QJsonObject after = Mutagen(path);
  // After the write both values read the same in mutagen and in our reader, and the added comment
  // is there.
  EXPECT_EQ(MText(after, "TIT2"), "Squeezed title");
  EXPECT_EQ(MText(after, "TPE1"), "Art");
  TFileTagData again;
  ASSERT_TRUE(ReadFileTagData(again, path));
  EXPECT_EQ(again.Title, "Squeezed title");
  EXPECT_EQ(again.Comment, "added");
}

// Several programs put the date frame of one version into a tag of the
// other: a 2.3 tag with only "TDRC", a 2.4 tag with only "TYER". mutagen
// writes the frame in its own version (encoding and sizes valid in both) and
// the test sets the version byte. The Year shows either way; a write keeps
// it in "TYER" and takes the "TDRC" with it, so a cleared year stays cleared.
TEST_F(Id3v2Files, YearReadsFromTheDateFrameOfTheOtherVersion)
{
  REQUIRE_TOOLS();
  const char* writer = R"PY(
import sys
from mutagen.id3 import ID3, TIT2, TDRC, TYER
frame, version = sys.argv[2], int(sys.argv[3])
t = ID3()
t.add(TIT2(encoding=0, text="Dated"))
t.add((TDRC if frame == "TDRC" else TYER)(encoding=1, text="2004-05-03" if frame == "TDRC" else "2004"))
t.save(sys.argv[1], v2_version=version)
)PY";
  // TDRC is saved by mutagen as 2.4 and then marked 2.3. TYER is saved as 2.3 and then marked 2.4.
  // Year holds what each frame carried.
  const struct {
    const char* Frame;
    const char* WrittenAs;
    char Version;
    const char* Year;
  } cases[] = {{"TDRC", "4", 3, "2004-05-03"}, {"TYER", "3", 4, "2004"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Frame) + " in 2." + char('0' + c.Version));
    const QString file = Mp3(QStringLiteral("%1.mp3").arg(QLatin1String(c.Frame)));
    const TRunResult r = RunPython(QString::fromLatin1(writer), {file, c.Frame, c.WrittenAs});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.constData();
    QByteArray bytes = ReadFileBytes(file);
    ASSERT_TRUE(bytes.startsWith("ID3"));
    // Byte 3 is the major version. Only this byte changes; the frames stay as mutagen wrote them.
    bytes[3] = c.Version;
    WriteFileBytes(file, bytes);

    TFileTagData d;
    ASSERT_TRUE(ReadFileTagData(d, file));
    // The reported version follows the patched byte, not the version mutagen wrote.
    EXPECT_EQ(d.FileProperties.TagVersion, QStringLiteral("ID3v2.%1").arg(int(c.Version)));
    EXPECT_EQ(d.Title, "Dated");
    // The full TDRC text "2004-05-03" comes through as Year unchanged.
    EXPECT_EQ(d.Year, QLatin1String(c.Year));

    // Written (as 2.3), the year is in "TYER" alone and reads back.
    d.Year = "1999";
    ASSERT_TRUE(WriteFileTagData(d, file));
    EXPECT_EQ(AudioOf(file), ToneMp3());
    const QJsonObject m = Mutagen(file);
    EXPECT_EQ(m["version"].toString(), "2.3.0");
    TFileTagData back;
    ASSERT_TRUE(ReadFileTagData(back, file));
    EXPECT_EQ(back.Year, "1999");
    // Clearing the year and writing again must leave no date frame behind. A leftover TDRC would
    // bring the year back on the next read.
    back.Year.clear();
    ASSERT_TRUE(WriteFileTagData(back, file));
    TFileTagData cleared;
    ASSERT_TRUE(ReadFileTagData(cleared, file));
    EXPECT_EQ(cleared.Year, "");
    EXPECT_EQ(cleared.Title, "Dated");
    EXPECT_TRUE(FReporter.Messages.isEmpty()) << FReporter.Messages.join('\n').toStdString();
  }
}
