// The APE tag of WavPack, True Audio and the other APE-tagged formats: what
// python3-mutagen writes reads into the right fields, what we write mutagen
// reads back item by item, the audio before the tag and an ID3v1 tag behind it
// survive every write, and a damaged tag is never written over.

#include "tests/common/test_util.h"
#include "taglib/ape/apev2_record.h"
#include "taglib/format_registry.h"
#include "taglib/toolkit/legacy_codec.h"
#include "taglib/music_file.h"
#include "taglib/ape/apev2_tag.h"
#include "taglib/toolkit/tag_error.h"
#include "taglib/id3v1/id3v1_tag.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace lytest;

namespace {

// ------------------------------------------------------------ fixtures

// A half-second WavPack tone, made once per test run.
const QByteArray& ToneWv()
{
  // SharedFixture builds the bytes once under this name. If sox or wavpack fails, the lambda
  // returns an empty array, and the fixture's SetUp then stops the test.
  static const QByteArray bytes = SharedFixture(QStringLiteral("tone-0.5s-stereo.wv"), [] {
    TTempDir dir;
    const QString wav = dir.File(QStringLiteral("tone.wav"));
    const QString wv = dir.File(QStringLiteral("tone.wv"));
    // Half a second of a 440 Hz sine at 44100 Hz, two channels, 16 bits, which wavpack then
    // encodes quietly.
    const TRunResult s = RunProgram(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"),
                                                           QStringLiteral("44100"), QStringLiteral("-c"),
                                                           QStringLiteral("2"), QStringLiteral("-b"),
                                                           QStringLiteral("16"), wav, QStringLiteral("synth"),
                                                           QStringLiteral("0.5"), QStringLiteral("sine"),
                                                           QStringLiteral("440")});
    if (s.ExitCode != 0)
      return QByteArray();
    const TRunResult w = RunProgram(QStringLiteral("wavpack"), {QStringLiteral("-q"), wav, QStringLiteral("-o"), wv});
    if (w.ExitCode != 0)
      return QByteArray();
    return ReadFileBytes(wv);
  });
  return bytes;
}

// One raw APE item as it goes into a hand-built tag: key, value bytes and the item flags word.
struct TItem {
  QByteArray Key;
  QByteArray Value;
  quint32 Flags = 0;
};

void PutLE32(QByteArray& Out, quint32 V)
{
  char b[4];
  qToLittleEndian<quint32>(V, b);
  Out.append(b, 4);
}

// A 32-byte APE header or footer: the "APETAGEX" preamble, four little-endian words (version, tag
// size, item count, flags) and 8 zero bytes.
QByteArray HeaderBytes(qint32 Version, quint32 TagSize, quint32 Count, quint32 Flags)
{
  QByteArray h = "APETAGEX";
  PutLE32(h, quint32(Version));
  PutLE32(h, TagSize);
  PutLE32(h, Count);
  PutLE32(h, Flags);
  h.append(8, '\0');
  return h;
}

// A tag built by hand: version 1000 (no header) or 2000 (with header).
QByteArray BuildTag(const QList<TItem>& Items, qint32 Version)
{
  // Each item is laid out as value size, flags, key, a NUL, then the value. For {"Title", "first"}
  // that is 8 + 6 + 5 = 19 bytes.
  QByteArray body;
  for (const TItem& i : Items) {
    PutLE32(body, quint32(i.Value.size()));
    PutLE32(body, i.Flags);
    body += i.Key;
    body += '\0';
    body += i.Value;
  }
  // The tag size counts the items plus the footer but not the header. For example, 19 bytes of
  // items give 51.
  const quint32 size = quint32(body.size() + 32);
  const quint32 count = quint32(Items.size());
  // Version 1000 has a footer only, with zero flags. Version 2000 puts a header before the items,
  // whose flags mark it as the header of a tag that has one, and a footer after them, whose flags
  // mark only that a header exists.
  if (Version == 1000)
    return body + HeaderBytes(1000, size, count, 0);
  return HeaderBytes(2000, size, count, 0xA0000000u) + body + HeaderBytes(2000, size, count, 0x80000000u);
}

QByteArray Id3v1Block()
{
  // A 128-byte ID3v1 block, filled following that format's layout: "TAG" at 0, title at 3, artist
  // at 33, year at 93 and the genre byte last.
  QByteArray b(128, '\0');
  b.replace(0, 3, "TAG");
  b.replace(3, 8, "V1 title");
  b.replace(33, 9, "V1 artist");
  b.replace(93, 4, "1987");
  b[127] = char(17);
  return b;
}

// mutagen's view of the APE tag: key -> text, or "bin:" + hex for binary
// values; null when mutagen finds no tag.
QJsonObject MutagenItems(const QString& File, bool* Found = nullptr)
{
  // The script prints "null" when mutagen finds no APE tag. In that case the parsed document is
  // not an object, so Found becomes false and an empty object is returned.
  const TRunResult r = RunPython(QStringLiteral(R"(
import sys, json
from mutagen.apev2 import APEv2, APEBinaryValue, error
try:
    t = APEv2(sys.argv[1])
except error:
    print('null'); sys.exit(0)
out = {}
for k, v in t.items():
    out[k] = 'bin:' + v.value.hex() if isinstance(v, APEBinaryValue) else str(v)
print(json.dumps(out))
)"),
                                 {File});
  // A failed script is recorded as a non-fatal failure, so the caller still gets a value to
  // compare.
  EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
  const QJsonDocument doc = QJsonDocument::fromJson(r.Out);
  if (Found)
    *Found = doc.isObject();
  return doc.object();
}

// Writes a fresh APE tag with mutagen (it goes in front of an ID3v1 tag).
void MutagenWrite(const QString& File, const QJsonObject& Items)
{
  // Values that start with "bin:" have that prefix cut off and the rest decoded from hex into a
  // binary item. All others are stored as text.
  const TRunResult r = RunPython(QStringLiteral(R"(
import sys, json
from mutagen.apev2 import APEv2, APEBinaryValue
t = APEv2()
for k, v in json.loads(sys.argv[2]).items():
    t[k] = APEBinaryValue(bytes.fromhex(v[4:])) if v.startswith('bin:') else v
t.save(sys.argv[1])
)"),
                                 {File, QString::fromUtf8(QJsonDocument(Items).toJson(QJsonDocument::Compact))});
  // This assertion returns only from this helper, not from the calling test.
  ASSERT_EQ(r.ExitCode, 0) << r.Err.constData();
}

bool WvunpackVerifies(const QString& File)
{
  // wvunpack's -v only verifies the stream without writing output, so exit code 0 means the audio
  // is still intact.
  const TRunResult r = RunProgram(QStringLiteral("wvunpack"), {QStringLiteral("-q"), QStringLiteral("-v"), File});
  return r.ExitCode == 0;
}

QByteArray PngPicture()
{
  // A 4x3 red image saved as PNG in memory, used as cover bytes.
  QImage img(4, 3, QImage::Format_RGB32);
  img.fill(Qt::red);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}

// Every text field of the record, with the item key we write it under (album
// artist and label with their options off).
struct TKeyOf {
  const char* Field;
  const char* Key;
};
// The expected item key for each text field, by the field's name in TagTextFields.
const TKeyOf kTextKeys[] = {
    {"Artist", "ARTIST"},
    {"Title", "TITLE"},
    {"Album", "ALBUM"},
    {"Year", "YEAR"},
    {"Genre", "GENRE"},
    {"Comment", "COMMENT"},
    {"TrackNr", "TRACK"},
    {"Composer", "COMPOSER"},
    {"OrigArtist", "ORIGINALARTIST"},
    {"Copyright", "COPYRIGHT"},
    {"URL", "URL"},
    {"EncodedBy", "ENCODEDBY"},
    {"BPM", "BPM"},
    {"Lyrics", "LYRICS"},
    {"Mood", "MOOD"},
    {"DiscNr", "DISCNUMBER"},
    {"AlbumArtist", "ALBUM ARTIST"},
    {"Conductor", "CONDUCTOR"},
    {"Lyricist", "LYRICIST"},
    {"OrigLyricist", "ORIGINALLYRICIST"},
    {"FilePage", "AUDIOFILEURL"},
    {"ArtistPage", "AUTHORURL"},
    {"SourcePage", "AUDIOSOURCEURL"},
    {"RadioName", "RADIOSTATIONNAME"},
    {"RadioPage", "RADIOSTATIONURL"},
    {"BuyPage", "BUYCDURL"},
    {"ISRC", "ISRC"},
    {"LabelTitle", "ORGANIZATION"},
    {"CatalogNr", "LABELNO"},
    {"RemixedBy", "VERSION"},
    {"Grouping", "GROUPING"},
    {"Subtitle", "SUBTITLE"},
    {"ReleaseTime", "RELEASETIME"},
    {"PodcastCategory", "ITUNESPODCASTCATEGORY"},
    {"PodcastDescription", "ITUNESPODCASTDESC"},
    {"PodcastID", "ITUNESPODCASTID"},
    {"PodcastURL", "ITUNESPODCASTURL"},
    {"ShowTitle", "SHOW"},
    {"EpisodeID", "EPISODEID"},
    {"SeasonNumber", "SEASONNUMBER"},
    {"EpisodeNumber", "EPISODENUMBER"},
    {"InitialKey", "INITIALKEY"},
};
const TKeyOf kSortKeys[] = {{"Title", "TITLESORT"},   {"Artist", "ARTISTSORT"},     {"AlbumArtist", "ALBUMARTISTSORT"},
                            {"Album", "ALBUMSORT"},   {"Composer", "COMPOSERSORT"}, {"Show", "SHOWSORT"}};

// Looks up a field's member pointer by name. An unknown name throws, so a misspelled table entry
// fails the test instead of being skipped.
QString& TextField(TFileTagData& D, const char* Name)
{
  for (const TTagTextField& f : TagTextFields())
    if (qstrcmp(f.Name, Name) == 0)
      return D.*f.Member;
  throw std::runtime_error(Name);
}
QString& SortField(TFileTagData& D, const char* Name)
{
  for (const TSortingTextField& f : SortingTextFields())
    if (qstrcmp(f.Name, Name) == 0)
      return D.Sorting.*f.Member;
  throw std::runtime_error(Name);
}

// A record with every field set, and the items it must become.
TFileTagData FullRecord(const QString& Salt, QJsonObject& Expected)
{
  TFileTagData d;
  for (const TKeyOf& k : kTextKeys) {
    // Each value holds the field name, the salt and three non-ASCII characters, so that a mix-up
    // between fields or a lost UTF-8 byte shows in the comparison.
    QString v = QStringLiteral("%1 %2 \u00FC\u20AC\u4E2D").arg(QLatin1String(k.Field), Salt);
    // The season and episode numbers get plain numbers, and the lyrics get a CRLF line break to
    // check that it survives.
    if (qstrcmp(k.Field, "SeasonNumber") == 0)
      v = QStringLiteral("3");
    else if (qstrcmp(k.Field, "EpisodeNumber") == 0)
      v = QStringLiteral("12");
    else if (qstrcmp(k.Field, "Lyrics") == 0)
      v = QStringLiteral("Line one %1\r\nLine two").arg(Salt);
    TextField(d, k.Field) = v;
    Expected[QLatin1String(k.Key)] = v;
  }
  for (const TKeyOf& k : kSortKeys) {
    const QString v = QStringLiteral("Sort %1 %2").arg(QLatin1String(k.Field), Salt);
    SortField(d, k.Field) = v;
    Expected[QLatin1String(k.Key)] = v;
  }
  d.PartOfACompilation = true;
  d.Podcast = true;
  d.Rating = 4;
  d.VideoKind = 9;
  // Flags and numbers are expected as their decimal text: true as "1", rating 4 as "4" and video
  // kind 9 as "9".
  Expected[QStringLiteral("COMPILATION")] = QStringLiteral("1");
  Expected[QStringLiteral("ITUNESPODCAST")] = QStringLiteral("1");
  Expected[QStringLiteral("RATING")] = QStringLiteral("4");
  Expected[QStringLiteral("VIDEOKIND")] = QStringLiteral("9");
  return d;
}

// The record's tag fields only (the stream and cover facts are not the tag's).
TFileTagData TagFieldsOf(TFileTagData D)
{
  // Reset so that == compares only what the tag holds, not facts filled in from the stream or the
  // cover.
  D.FileProperties = TFileProperties();
  D.CoverImageProperties = TCoverImageProperties();
  D.TagExists = false;
  return D;
}

class ApeTag : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_FALSE(ToneWv().isEmpty()) << "sox or wavpack missing";
    FAudio = ToneWv();
  }
  // Writes Bytes to a file named Name inside the test's temporary folder and returns its path.
  QString Put(const QByteArray& Bytes, const QString& Name = QStringLiteral("song.wv"))
  {
    const QString f = FDir.File(Name);
    WriteFileBytes(f, Bytes);
    return f;
  }

  TTempDir FDir;
  TOptionsGuard FOptions;
  QByteArray FAudio;
};

} // namespace

// ------------------------------------------------------------ reading

TEST_F(ApeTag, ReadsEveryFieldMutagenWrote)
{
  const QString f = Put(FAudio);
  // The bytes start with the JPEG start-of-image marker and are followed by filler.
  const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(100, '\x11');
  // Keys come in mixed case, and several values carry leading or trailing blanks to show which
  // fields the reader trims and which it keeps.
  QJsonObject items{{"Title", "T\u00E9st \u4E2D"},
                    {"artist", "Art"},
                    {"ALBUM", "Alb"},
                    {"Year", "2001"},
                    {"Genre", "Jazz"},
                    {"Comment", "multi\nline"},
                    {"Track", "3/12"},
                    {"Compilation", " 1 "},
                    {"Rating", "4.5"},
                    {"Mood", "calm  "},
                    {"ISRC", "  US1234567890 "},
                    {"SeasonNumber", "S02"},
                    {"ITUNESPODCAST", " "},
                    {"VideoKind", " 6 "},
                    {"Organization", "Label  "},
                    {"Version", "Remix "},
                    {"ArtistSort", "Sorted  "},
                    {"Cover Art (Front)", "bin:" + QString::fromLatin1(("cover.jpg" + QByteArray(1, '\0') + jpeg).toHex())},
                    {"Unknown Key", "kept"}};
  MutagenWrite(f, items);
  // The ID3v1 block goes after the tag mutagen wrote, so the reader has to find the APE footer in
  // front of those 128 bytes.
  WriteFileBytes(f, ReadFileBytes(f) + Id3v1Block());

  TFileTagData d;
  QByteArray cover;
  ASSERT_TRUE(ReadApeTagData(d, f, cover, TestOptions()));
  EXPECT_TRUE(d.TagExists);
  EXPECT_EQ(d.FileProperties.TagVersion, QStringLiteral("APEv2"));
  EXPECT_EQ(d.Title, QStringLiteral("T\u00E9st \u4E2D"));
  EXPECT_EQ(d.Artist, QStringLiteral("Art"));
  EXPECT_EQ(d.Album, QStringLiteral("Alb"));
  EXPECT_EQ(d.Year, QStringLiteral("2001"));
  EXPECT_EQ(d.Genre, QStringLiteral("Jazz"));
  EXPECT_EQ(d.Comment, QStringLiteral("multi\nline"));
  EXPECT_EQ(d.TrackNr, QStringLiteral("3/12"));
  EXPECT_TRUE(d.PartOfACompilation);
  // Rating "4.5" reads as 5 stars.
  EXPECT_EQ(d.Rating, 5);
  EXPECT_EQ(d.Mood, QStringLiteral("calm"));
  EXPECT_EQ(d.ISRC, QStringLiteral("US1234567890"));
  // "S02" keeps only its digits.
  EXPECT_EQ(d.SeasonNumber, QStringLiteral("02"));
  EXPECT_TRUE(d.Podcast) << "a value of blanks is not empty";
  EXPECT_EQ(d.VideoKind, 6);
  EXPECT_EQ(d.LabelTitle, QStringLiteral("Label"));
  // Unlike the trimmed fields, this one keeps its trailing blank.
  EXPECT_EQ(d.RemixedBy, QStringLiteral("Remix "));
  EXPECT_EQ(d.Sorting.Artist, QStringLiteral("Sorted"));
  // The cover item's "cover.jpg" name and the NUL after it are cut off, leaving only the picture
  // bytes.
  EXPECT_EQ(cover, jpeg);
}

TEST_F(ApeTag, FileWithoutTagReadsEmptyAndShortFilesAreNoError)
{
  // Audio alone, audio with an ID3v1 block, 10 bytes that are shorter than a 32-byte footer, and
  // an empty file all read successfully with no tag.
  for (const QByteArray& bytes : {FAudio, FAudio + Id3v1Block(), QByteArray("0123456789"), QByteArray()}) {
    const QString f = Put(bytes);
    TFileTagData d;
    QByteArray cover;
    ASSERT_TRUE(ReadApeTagData(d, f, cover, TestOptions())) << bytes.size();
    EXPECT_FALSE(d.TagExists);
    EXPECT_TRUE(d.Title.isEmpty());
    EXPECT_TRUE(d.FileProperties.TagVersion.isEmpty());
    EXPECT_TRUE(cover.isEmpty());
  }
}

TEST_F(ApeTag, VersionOneTagReadsTrimmedLegacyTextsAndSavesAsVersionTwo)
{
  // Values end in a NUL or a blank, and "Caf\xE9" is a single-byte legacy text. A version 1 tag
  // must read these through the legacy codec and trim them.
  const QList<TItem> items = {{"Title", QByteArray("abc \0", 5)},
                              {"Artist", QByteArray("Caf\xE9\0", 5)},
                              {"Album", QByteArray("x", 1)}};
  const QString f = Put(FAudio + BuildTag(items, 1000));
  TFileTagData d;
  QByteArray cover;
  ASSERT_TRUE(ReadApeTagData(d, f, cover, TestOptions()));
  EXPECT_EQ(d.FileProperties.TagVersion, QStringLiteral("APEv1"));
  EXPECT_EQ(d.Title, QStringLiteral("abc"));
  EXPECT_EQ(d.Artist, QStringLiteral("Caf\u00E9"));
  EXPECT_EQ(d.Album, QStringLiteral("x"));

  // Writing the same record turns the tag into version 2000.
  ASSERT_TRUE(WriteApeTagData(d, f, nullptr, TestOptions()));
  const QByteArray after = ReadFileBytes(f);
  ASSERT_EQ(after.left(FAudio.size()), FAudio);
  const QByteArray tag = after.mid(FAudio.size());
  // Header, items, footer: version 2000 with the header flags set.
  ASSERT_TRUE(tag.startsWith("APETAGEX"));
  // The header's version sits at offset 8, its size at 12 and its flags at 20. The size excludes
  // the header, so it is tag.size() - 32.
  EXPECT_EQ(qFromLittleEndian<qint32>(tag.constData() + 8), 2000);
  EXPECT_EQ(qFromLittleEndian<quint32>(tag.constData() + 20), 0xA0000000u);
  EXPECT_EQ(qFromLittleEndian<quint32>(tag.constData() + 12), quint32(tag.size() - 32));
  // The footer's flags word is 12 bytes before the end (footer start + 20) and carries only the
  // has-header bit.
  EXPECT_EQ(qFromLittleEndian<quint32>(tag.constData() + tag.size() - 12), 0x80000000u);
  const QJsonObject m = MutagenItems(f);
  EXPECT_EQ(m.value("TITLE").toString(), QStringLiteral("abc"));
  EXPECT_EQ(m.value("ARTIST").toString(), QStringLiteral("Caf\u00E9"));
  EXPECT_FALSE(m.contains("Title")) << "the existing item is updated, under the writer's key";
  EXPECT_TRUE(WvunpackVerifies(f));
}

TEST_F(ApeTag, FieldFallbacksAndOptions)
{
  struct Case {
    QList<TItem> items;
    bool albumArtistTo1;
    bool labelToLABEL;
    QString TFileTagData::*field;
    const char* expected;
  } cases[] = {
      {{{"URL", " "}, {"CONTACT", "http://c  "}, {"LINK", "http://l"}}, false, false, &TFileTagData::URL, "http://c"},
      {{{"URL", ""}, {"LINK", "http://l "}}, false, false, &TFileTagData::URL, "http://l"},
      {{{"URL", "http://u "}, {"CONTACT", "http://c"}}, false, false, &TFileTagData::URL, "http://u "},
      {{{"ENCODED", "enc "}}, false, false, &TFileTagData::EncodedBy, "enc"},
      {{{"ALBUMARTIST", "one "}, {"ALBUM ARTIST", "two"}}, false, false, &TFileTagData::AlbumArtist, "two"},
      {{{"ALBUMARTIST", "one "}, {"ALBUM ARTIST", "two"}}, true, false, &TFileTagData::AlbumArtist, "one"},
      {{{"ALBUMARTIST", "one "}}, false, false, &TFileTagData::AlbumArtist, "one"},
      {{{"Ensemble", "ens"}}, true, false, &TFileTagData::AlbumArtist, "ens"},
      {{{"LABEL", "lab"}, {"ORGANIZATION", "org"}}, false, false, &TFileTagData::LabelTitle, "org"},
      {{{"LABEL", "lab"}, {"ORGANIZATION", "org"}}, false, true, &TFileTagData::LabelTitle, "lab"},
  };
  for (const Case& c : cases) {
    // The two options are set for each case before the file is read.
    TestOptions().MapAlbumArtistFrameTo1 = c.albumArtistTo1;
    TestOptions().MapLabelFrameToLABEL = c.labelToLABEL;
    const QString f = Put(FAudio + BuildTag(c.items, 2000));
    TFileTagData d;
    QByteArray cover;
    ASSERT_TRUE(ReadApeTagData(d, f, cover, TestOptions()));
    // The trace names the case by its first item's key.
    EXPECT_EQ(d.*c.field, QString::fromUtf8(c.expected)) << c.items.first().Key.constData();
  }
}

TEST(ApeRating, ParsesDecimalTextsWhateverTheLocale)
{
  const QLocale previous;
  // The German locale uses a comma as the decimal separator, so a locale-aware parse would misread
  // "4.5". The default locale is switched and then restored at the end.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const struct {
    const char* text;
    int stars;
  } cases[] = {{"4.5", 5}, {"3", 3},   {" 2 ", 2}, {"1.2", 1},   {"2.5", 3},   {"4.4", 5}, {"4,5", 5},
               {"x", 0},   {"", 0},    {"nan", 0}, {"1e300", 0}, {"-1", -1}, {"0.2", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(ApeRatingFromText(QString::fromUtf8(c.text)), c.stars) << c.text;
  QLocale::setDefault(previous);
}

// ------------------------------------------------------------ writing

// Every start {no tag, version 1, version 2} x {with, without ID3v1}: a full
// write, a shrinking write, then removal. mutagen reads what we wrote, the
// ID3v1 tag stays behind the APE tag, the audio before it never changes and
// wvunpack still verifies the stream.
TEST_F(ApeTag, SaveMatrixGrowShrinkRemove)
{
  // "Private Key" is not a field of the record, so after any write from a tagged start it must
  // still be there. Title and Rating get overwritten.
  const QList<TItem> old = {{"Title", "Old title"}, {"Private Key", "keep me"}, {"Rating", "2"}};
  for (int start = 0; start < 3; ++start) {
    for (bool withV1 : {false, true}) {
      SCOPED_TRACE(QStringLiteral("start %1, ID3v1 %2").arg(start).arg(withV1).toStdString());
      // Start 0 has no tag, start 1 a version 1000 tag and start 2 a version 2000 tag.
      const QByteArray tag = start == 0 ? QByteArray() : BuildTag(old, start == 1 ? 1000 : 2000);
      const QByteArray v1 = withV1 ? Id3v1Block() : QByteArray();
      const QString f = Put(FAudio + tag + v1);

      QJsonObject expected;
      // Only a file that already had a tag carries the private item.
      if (start != 0)
        expected[QStringLiteral("Private Key")] = QStringLiteral("keep me");
      TFileTagData full = FullRecord(QStringLiteral("a"), expected);
      ASSERT_TRUE(WriteApeTagData(full, f, nullptr, TestOptions()));
      QByteArray bytes = ReadFileBytes(f);
      ASSERT_EQ(bytes.left(FAudio.size()), FAudio);
      // With no ID3v1 block, v1 is empty and right(0) is empty too, so the check holds trivially.
      EXPECT_EQ(bytes.right(v1.size()), v1);
      EXPECT_EQ(MutagenItems(f), expected);
      EXPECT_TRUE(WvunpackVerifies(f));

      // Our reader gives back exactly the record written.
      TFileTagData back;
      QByteArray cover;
      ASSERT_TRUE(ReadApeTagData(back, f, cover, TestOptions()));
      EXPECT_TRUE(TagFieldsOf(back) == TagFieldsOf(full));

      // Shrink: every field but the title emptied removes its item.
      TFileTagData small;
      small.Title = QStringLiteral("Only");
      ASSERT_TRUE(WriteApeTagData(small, f, nullptr, TestOptions()));
      bytes = ReadFileBytes(f);
      ASSERT_EQ(bytes.left(FAudio.size()), FAudio);
      EXPECT_EQ(bytes.right(v1.size()), v1);
      QJsonObject expectedSmall{{"TITLE", "Only"}};
      if (start != 0)
        expectedSmall[QStringLiteral("Private Key")] = QStringLiteral("keep me");
      EXPECT_EQ(MutagenItems(f), expectedSmall);
      EXPECT_TRUE(WvunpackVerifies(f));

      // Deleting also cuts the ID3v1 block, leaving exactly the original audio.
      ASSERT_TRUE(DeleteApeTags(f, TestOptions()));
      EXPECT_EQ(ReadFileBytes(f), FAudio);
    }
  }
}

TEST_F(ApeTag, OptionsDecideTheAlbumArtistAndLabelItems)
{
  // Option off: "ALBUM ARTIST" is written, an existing "ALBUMARTIST" and
  // "ENSEMBLE" follow, a blank one is left blank (and so removed).
  const QString f = Put(FAudio + BuildTag({{"ALBUMARTIST", "old"}, {"Ensemble", " "}, {"LABEL", "L"}}, 2000));
  TFileTagData d;
  QByteArray cover;
  ASSERT_TRUE(ReadApeTagData(d, f, cover, TestOptions()));
  EXPECT_EQ(d.AlbumArtist, QStringLiteral("old"));
  d.AlbumArtist = QStringLiteral("New AA");
  d.LabelTitle = QStringLiteral("Org");
  ASSERT_TRUE(WriteApeTagData(d, f, nullptr, TestOptions()));
  QJsonObject m = MutagenItems(f);
  EXPECT_EQ(m.value("ALBUM ARTIST").toString(), QStringLiteral("New AA"));
  // The existing "ALBUMARTIST" item is rewritten with the new value alongside "ALBUM ARTIST".
  EXPECT_EQ(m.value("ALBUMARTIST").toString(), QStringLiteral("New AA"));
  EXPECT_EQ(m.value("Ensemble").toString(), QStringLiteral(" "));
  EXPECT_EQ(m.value("ORGANIZATION").toString(), QStringLiteral("Org"));
  // With the label option off, the new label goes to ORGANIZATION and the old LABEL item is left
  // as it was.
  EXPECT_EQ(m.value("LABEL").toString(), QStringLiteral("L"));

  TestOptions().MapAlbumArtistFrameTo1 = true;
  TestOptions().MapLabelFrameToLABEL = true;
  // A fresh file with no tag, so only the keys the options choose can appear.
  const QString g = Put(FAudio, QStringLiteral("g.wv"));
  d.AlbumArtist = QStringLiteral("AA1");
  d.LabelTitle = QStringLiteral("Lab");
  ASSERT_TRUE(WriteApeTagData(d, g, nullptr, TestOptions()));
  m = MutagenItems(g);
  EXPECT_EQ(m.value("ALBUMARTIST").toString(), QStringLiteral("AA1"));
  EXPECT_FALSE(m.contains("ALBUM ARTIST"));
  EXPECT_EQ(m.value("LABEL").toString(), QStringLiteral("Lab"));
  EXPECT_FALSE(m.contains("ORGANIZATION"));
}

TEST_F(ApeTag, CoverItemIsAddedKeptAndRemoved)
{
  const QString f = Put(FAudio + Id3v1Block());
  const QByteArray png = PngPicture();
  TFileTagData d;
  d.Title = QStringLiteral("t");
  // A non-null stream is written as the cover item.
  QByteArray stream = png;
  ASSERT_TRUE(WriteApeTagData(d, f, &stream, TestOptions()));
  QJsonObject m = MutagenItems(f);
  // The written value is "file.png", a NUL, then the PNG bytes, which mutagen reports as binary.
  const QByteArray expectedValue = QByteArray("file.png") + '\0' + png;
  EXPECT_EQ(m.value("Cover Art (front)").toString(), "bin:" + QString::fromLatin1(expectedValue.toHex()));

  TFileTagData back;
  QByteArray cover;
  ASSERT_TRUE(ReadApeTagData(back, f, cover, TestOptions()));
  // Reading strips the name again and gives back the PNG bytes unchanged.
  EXPECT_EQ(cover, png);

  // No cover stream leaves the picture alone; an empty one removes it.
  ASSERT_TRUE(WriteApeTagData(d, f, nullptr, TestOptions()));
  EXPECT_TRUE(MutagenItems(f).contains("Cover Art (front)"));
  QByteArray none;
  ASSERT_TRUE(WriteApeTagData(d, f, &none, TestOptions()));
  EXPECT_FALSE(MutagenItems(f).contains("Cover Art (front)"));
  EXPECT_EQ(ReadFileBytes(f).left(FAudio.size()), FAudio);
  EXPECT_EQ(ReadFileBytes(f).right(128), Id3v1Block());
}

TEST(ApeCoverArt, DecodesNamedAndBarePictures)
{
  // This bare JPEG contains a zero byte at index 4, so it must come back whole rather than be
  // split at that zero.
  const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10);
  EXPECT_EQ(TApeFile::DecodeCoverArt(QByteArray("a.jpg") + '\0' + jpeg), jpeg);
  EXPECT_EQ(TApeFile::DecodeCoverArt(jpeg), jpeg) << "a picture stored without a name";
  // A value without any zero byte is returned as it is.
  EXPECT_EQ(TApeFile::DecodeCoverArt("nozero"), QByteArray("nozero"));
  EXPECT_TRUE(TApeFile::EncodeCoverArt(QByteArray()).isEmpty());
}

TEST_F(ApeTag, TagTextInsideTheApeTagIsNoId3v1Tag)
{
  // The last item ends at the footer; put "TAG" exactly 128 bytes before
  // the end of the file.
  QByteArray value(200, 'v');
  value.replace(200 - 96, 3, "TAG");
  const QString f = Put(FAudio + BuildTag({{"Title", "t"}, {"Comment", value}}, 2000));
  ASSERT_EQ(ReadFileBytes(f).right(128).left(3), QByteArray("TAG"));
  TApeFile tag{TLegacyCodec()};
  tag.LoadFromFile(f);
  EXPECT_TRUE(tag.TagExists());
  // The "TAG" lies inside the APE tag's own bytes, so it must not be taken for an ID3v1 block.
  EXPECT_FALSE(tag.Id3v1TagExists());
  EXPECT_FALSE(tag.Damaged());

  TFileTagData d;
  QByteArray cover;
  ASSERT_TRUE(ReadApeTagData(d, f, cover, TestOptions()));
  EXPECT_EQ(d.Title, QStringLiteral("t"));
  d.Comment = QStringLiteral("short");
  ASSERT_TRUE(WriteApeTagData(d, f, nullptr, TestOptions()));
  const QByteArray after = ReadFileBytes(f);
  EXPECT_EQ(after.left(FAudio.size()), FAudio);
  // The file now ends with the footer, so no 128 bytes from inside the old tag were kept after it
  // as an ID3v1 block.
  EXPECT_EQ(after.right(32).left(8), QByteArray("APETAGEX")) << "no stray 128 bytes kept behind the tag";
  EXPECT_EQ(MutagenItems(f).value("COMMENT").toString(), QStringLiteral("short"));
}

TEST_F(ApeTag, RemovingCutsAnId3v1TagBehindAndOnlyIt)
{
  // Deleting cuts the APE tag together with the ID3v1 block behind it. It also cuts an ID3v1 block
  // that stands alone, and it leaves bare audio untouched.
  const QString a = Put(FAudio + BuildTag({{"Title", "t"}}, 2000) + Id3v1Block(), QStringLiteral("a.wv"));
  ASSERT_TRUE(DeleteApeTags(a, TestOptions()));
  EXPECT_EQ(ReadFileBytes(a), FAudio);
  const QString b = Put(FAudio + Id3v1Block(), QStringLiteral("b.wv"));
  ASSERT_TRUE(DeleteApeTags(b, TestOptions()));
  EXPECT_EQ(ReadFileBytes(b), FAudio);
  const QString c = Put(FAudio, QStringLiteral("c.wv"));
  ASSERT_TRUE(DeleteApeTags(c, TestOptions()));
  EXPECT_EQ(ReadFileBytes(c), FAudio);
}

// ------------------------------------------------------------ damaged tags

TEST_F(ApeTag, DamagedTagIsReportedAndNeverWritten)
{
  const QList<TItem> items = {{"Title", "first"}, {"Artist", "second"}};
  const QByteArray good = BuildTag(items, 2000);
  // The footer's tag size is at footer + 12 and its item count at footer + 16. The header's size
  // is at 12.
  const qsizetype footer = good.size() - 32;
  auto patched = [&](qsizetype At, quint32 V) {
    QByteArray t = good;
    qToLittleEndian<quint32>(V, t.data() + At);
    return t;
  };
  const quint32 size = quint32(good.size() - 32);
  // The second item's value size is at: header 32 + first item (8 + 6 + 5).
  const qsizetype secondItem = 32 + 8 + 6 + 5;
  const struct Case {
    const char* what;
    QByteArray tag;
    bool readFails;      // the items cannot even be found
    const char* title;   // what a read still yields otherwise
  } cases[] = {
      {"size beyond the file", patched(footer + 12, 0x7FFFFFF0u), true, ""},
      {"size below the footer", patched(footer + 12, 8), true, ""},
      {"header disagrees", patched(12, size + 4), false, "first"},
      {"promised header missing", good.mid(32), false, "first"},
      {"item cut short", patched(secondItem, 5000), false, "first"},
      {"one item too many", patched(footer + 16, 3), false, "first"},
      {"one item too few", patched(footer + 16, 1), false, "first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool withV1 : {false, true}) {
      const QByteArray original = FAudio + c.tag + (withV1 ? Id3v1Block() : QByteArray());
      const QString f = Put(original);

      TFileTagData d;
      QByteArray cover;
      if (c.readFails) {
        EXPECT_THROW(ReadApeTagData(d, f, cover, TestOptions()), ETagError);
      } else {
        ASSERT_TRUE(ReadApeTagData(d, f, cover, TestOptions()));
        EXPECT_EQ(d.Title, QString::fromUtf8(c.title));
      }
      // The title is set whether or not the read succeeded, so each case attempts a real write.
      d.Title = QStringLiteral("new");
      // try/catch is used instead of EXPECT_THROW so that the message text can be checked.
      try {
        WriteApeTagData(d, f, nullptr, TestOptions());
        ADD_FAILURE() << "write succeeded";
      } catch (const ETagError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("APE tag damaged"))) << e.what();
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Error while working with music file:\r\n")));
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("File name: ") + f));
      }
      EXPECT_THROW(DeleteApeTags(f, TestOptions()), ETagError);
      // Whatever failed above, the file's bytes must be exactly the original.
      EXPECT_EQ(ReadFileBytes(f), original);
    }
  }
}

TEST_F(ApeTag, LibraryWriteOfDamagedTagFailsWithMessageAndChangesNothing)
{
  TRecordingReporter reporter;
  QByteArray tag = BuildTag({{"Title", "x"}}, 2000);
  // tag.size() - 20 is the footer's size field (footer start + 12), set here to a size beyond the
  // file.
  qToLittleEndian<quint32>(0x7FFFFFF0u, tag.data() + tag.size() - 20);
  const QByteArray original = FAudio + tag;
  const QString f = Put(original);
  TFileTagData d;
  d.Title = QStringLiteral("new");
  // The library call reports the failure through the reporter, once, and returns false instead of
  // throwing.
  EXPECT_FALSE(WriteFileTagData(d, f, nullptr));
  ASSERT_EQ(reporter.Messages.size(), 1);
  EXPECT_TRUE(reporter.Messages.first().contains(QStringLiteral("APE tag damaged")));
  EXPECT_EQ(ReadFileBytes(f), original);
}

// ------------------------------------------------------------ library

TEST_F(ApeTag, ProgramWriteUpdatesTheId3v1TagBehindTheApeTag)
{
  // The ID3v1 follow-up is the program's write policy (core), reached here
  // through lytag; the library's own write leaves the ID3v1 tag alone.
  const QString f = Put(FAudio + Id3v1Block());
  TFileTagData d;
  d.Title = QStringLiteral("Library title");
  ASSERT_TRUE(WriteFileTagData(d, f, nullptr));
  // The write records the tag version it wrote back into d.
  EXPECT_EQ(d.FileProperties.TagVersion, QStringLiteral("APEv2"));
  TId3v1Tag v1;
  ReadId3v1Tag(f, v1, TLegacyCodec());
  EXPECT_TRUE(v1.TagExist);
  // The library write left the ID3v1 title unchanged.
  EXPECT_NE(v1.Title, QStringLiteral("Library title"));

  const TRunResult r = RunLytag({QStringLiteral("write"), f, QStringLiteral("Title=Library title"),
                                 QStringLiteral("Artist=Library artist"), QStringLiteral("TrackNr=7/9")});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.constData();
  EXPECT_EQ(MutagenItems(f).value("TITLE").toString(), QStringLiteral("Library title"));
  ReadId3v1Tag(f, v1, TLegacyCodec());
  EXPECT_TRUE(v1.TagExist);
  EXPECT_EQ(v1.Title, QStringLiteral("Library title"));
  EXPECT_EQ(v1.Artist, QStringLiteral("Library artist"));
  // "7/9" gives the single-byte ID3v1 track number 7.
  EXPECT_EQ(v1.TrackNr, 7);
  EXPECT_EQ(ReadFileBytes(f).left(FAudio.size()), FAudio);
  EXPECT_TRUE(WvunpackVerifies(f));

  TFileTagData back;
  // Read through the library's general entry point rather than the APE-specific one.
  ASSERT_TRUE(ReadFileTagData(back, f, nullptr, false));
  EXPECT_TRUE(back.TagExists);
  EXPECT_EQ(back.Title, QStringLiteral("Library title"));
  EXPECT_EQ(back.FileProperties.TagVersion, QStringLiteral("APEv2"));

  // Removing all tags takes off both the APE tag and the ID3v1 block.
  ASSERT_TRUE(DeleteFileTags(f));
  EXPECT_EQ(ReadFileBytes(f), FAudio);
}

TEST_F(ApeTag, LytagDumpsTheApeFields)
{
  const QString f = Put(FAudio + BuildTag({{"Title", "From lytag"}}, 2000));
  const TRunResult r = RunLytag({QStringLiteral("dump"), f});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.constData();
  EXPECT_TRUE(QString::fromUtf8(r.Out).contains(QStringLiteral("From lytag"))) << r.Out.constData();
}

// ------------------------------------------------------------ True Audio

namespace {
QByteArray DecodedMd5(const QString& File)
{
  // ffmpeg's md5 output format hashes the decoded samples, so it compares audio content without
  // regard to the tag bytes.
  const TRunResult r = RunProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"),
                                                             QStringLiteral("-i"), File, QStringLiteral("-f"),
                                                             QStringLiteral("md5"), QStringLiteral("-")});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
  // Trimmed so that the trailing newline does not take part in comparisons.
  return r.Out.trimmed();
}
} // namespace

// ffmpeg's True Audio files carry an APE tag of their own; ours replaces its
// items in place and the stream still decodes to the same samples.
TEST_F(ApeTag, TrueAudioDecodesIdenticallyAfterEveryWrite)
{
  const QString wav = FDir.File(QStringLiteral("t.wav"));
  const QString tta = FDir.File(QStringLiteral("t.tta"));
  ASSERT_EQ(RunProgram(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                               QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                                               QStringLiteral("16"), wav, QStringLiteral("synth"),
                                               QStringLiteral("0.5"), QStringLiteral("sine"), QStringLiteral("500")})
                .ExitCode,
            0);
  ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                                                  wav, QStringLiteral("-c:a"), QStringLiteral("tta"), tta})
                .ExitCode,
            0);
  const QByteArray md5 = DecodedMd5(tta);
  ASSERT_FALSE(md5.isEmpty());
  TApeFile existing{TLegacyCodec()};
  existing.LoadFromFile(tta);
  qint64 tagBytes = 0;
  // The footer's TagSize already counts the footer, so only a present header adds 32. Everything
  // before that is the audio.
  if (existing.TagExists())
    tagBytes = existing.Footer().TagSize + (existing.Header().IsApe() ? 32 : 0);
  const QByteArray original = ReadFileBytes(tta);
  const QByteArray audio = original.left(original.size() - tagBytes);

  // Seeded with the items ffmpeg wrote, because the full write keeps items that the record does
  // not name.
  QJsonObject expected = MutagenItems(tta);
  TFileTagData full = FullRecord(QStringLiteral("tta"), expected);
  ASSERT_TRUE(WriteApeTagData(full, tta, nullptr, TestOptions()));
  EXPECT_EQ(MutagenItems(tta), expected);
  EXPECT_EQ(ReadFileBytes(tta).left(audio.size()), audio);
  EXPECT_EQ(DecodedMd5(tta), md5);

  TFileTagData small;
  small.Artist = QStringLiteral("a");
  ASSERT_TRUE(WriteApeTagData(small, tta, nullptr, TestOptions()));
  EXPECT_EQ(MutagenItems(tta).value("ARTIST").toString(), QStringLiteral("a"));
  // The shrinking write and the removal below must also leave the decoded samples unchanged.
  EXPECT_EQ(DecodedMd5(tta), md5);

  ASSERT_TRUE(DeleteApeTags(tta, TestOptions()));
  EXPECT_EQ(ReadFileBytes(tta), audio);
  EXPECT_EQ(DecodedMd5(tta), md5);
}

TEST_F(ApeTag, VersionOneFormWritesLegacyTextsWithoutHeader)
{
  const QString f = Put(FAudio + BuildTag({{"Title", "old"}}, 2000) + Id3v1Block());
  TApeFile tag{TLegacyCodec()};
  tag.LoadFromFile(f);
  tag.SetValueByKey(QStringLiteral("Artist"), QStringLiteral("Caf\u00E9"));
  // The second argument writes the version 1 form. Texts are stored through the legacy codec with
  // a trailing NUL, only a footer is written, and the ID3v1 block behind is kept.
  ASSERT_TRUE(tag.SaveToFile(f, true));
  const QByteArray bytes = ReadFileBytes(f);
  EXPECT_EQ(bytes.left(FAudio.size()), FAudio);
  EXPECT_EQ(bytes.right(128), Id3v1Block());
  // The expected bytes: "old" and "Caf\xE9" each followed by a NUL, in a version 1000 tag with no
  // header.
  const QByteArray expectedTag = BuildTag({{"Title", QByteArray("old\0", 4)}, {"Artist", QByteArray("Caf\xE9\0", 5)}}, 1000);
  EXPECT_EQ(bytes.mid(FAudio.size(), bytes.size() - FAudio.size() - 128), expectedTag);
  TFileTagData d;
  QByteArray cover;
  ASSERT_TRUE(ReadApeTagData(d, f, cover, TestOptions()));
  EXPECT_EQ(d.FileProperties.TagVersion, QStringLiteral("APEv1"));
  EXPECT_EQ(d.Artist, QStringLiteral("Caf\u00E9"));
  EXPECT_EQ(d.Title, QStringLiteral("old"));
}
