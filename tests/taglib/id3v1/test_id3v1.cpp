// The ID3v1 tag: reading, writing, deleting and the genre table, checked
// against python3-mutagen where another reader can say what the bytes mean.

#include "tests/common/test_util.h"
#include "taglib/toolkit/legacy_codec.h"
#include "taglib/toolkit/text.h"
#include "taglib/toolkit/tag_error.h"
#include "taglib/id3v1/id3v1_tag.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace lytest;

namespace {

// A 128-byte tag block built by hand.
QByteArray Block(const QByteArray& Title, const QByteArray& Comment, quint8 Byte125, quint8 Byte126, quint8 Genre)
{
  // Starts from 128 zero bytes so unset fields stay zero-filled, then writes at fixed offsets:
  // title 3, artist 33, album 63, year 93, comment 97, with bytes 125 and 126 and the genre byte
  // 127 last. Title and Comment replace as many bytes as they hold, so either one longer than 30
  // bytes would run into the next field.
  QByteArray b(128, '\0');
  b.replace(0, 3, "TAG");
  b.replace(3, Title.size(), Title);
  b.replace(33, 6, "Artist");
  b.replace(63, 5, "Album");
  b.replace(93, 4, "1999");
  b.replace(97, Comment.size(), Comment);
  // Bytes 125 and 126 are the last two comment bytes. The read test gives 0 and 7 here and expects
  // track 7; it gives '9' and '0' and expects a 30-character comment with track 0.
  b[125] = char(Byte125);
  b[126] = char(Byte126);
  b[127] = char(Genre);
  return b;
}

// 4000 filler bytes of one value, so the only tag the readers can find is whatever a test appends
// after them.
QByteArray Audio() { return QByteArray(4000, '\x5A'); }

// What mutagen's own ID3v1 parser makes of the last 128 bytes of a file.
QJsonObject MutagenV1(const QString& File)
{
  // The script cuts the last 128 bytes and hands them to mutagen's ID3v1 parser. It prints every
  // frame's first text as a JSON object keyed by frame id, so a missing tag prints an empty
  // object, and the delete test relies on that.
  const TRunResult r = RunPython(QStringLiteral(R"(
import sys, json
from mutagen.id3 import ParseID3v1
data = open(sys.argv[1], 'rb').read()[-128:]
frames = ParseID3v1(data) or {}
out = {k: str(v.text[0]) for k, v in frames.items() if hasattr(v, 'text') and v.text}
print(json.dumps(out))
)"),
                                 {File});
  // EXPECT rather than ASSERT: a failed script is reported with its stderr, and the caller still
  // gets an object, empty because the output does not parse.
  EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
  return QJsonDocument::fromJson(r.Out).object();
}

} // namespace

// Every case rewrites the same file with filler plus one hand-made block. Because no earlier
// case's bytes remain, the artist, album and year that Block always writes can be checked each
// time.
TEST(Id3v1Read, FieldsGenreAndTrackByteFromHandMadeBlocks)
{
  TTempDir dir;
  const struct {
    const char* what;
    QByteArray block;
    const char* title;
    const char* comment;
    const char* genre;
    // Zero means the block must not be read as carrying a v1.1 track number.
    int track;
  } cases[] = {
      {"genre 12, v1.1 track", Block("Song", "Note", 0, 7, 12), "Song", "Note", "Other", 7},
      {"genre 255 is none", Block("Song", "Note", 0, 0, 255), "Song", "Note", "", 0},
      {"genre past the table", Block("Song", "Note", 0, 0, 200), "Song", "Note", "", 0},
      {"full v1.0 comment has no track",
       Block("Song", "123456789012345678901234567890", '9', '0', 17), "Song",
       "123456789012345678901234567890", "Rock", 0},
      {"trailing blanks trimmed", Block("Padded   \x01", "x  ", 0, 0, 0), "Padded", "x", "Blues", 0},
      {"code page bytes", Block("\x80uro caf\xe9", "", 0, 0, 147), "\u20ACuro caf\u00E9", "", "Synthpop", 0},
  };
  // Genres 255 and 200 both read as empty: 200 lies past the 148 named entries of the genre table
  // that the last test checks.
  for (const auto& c : cases) {
    const QString file = dir.File(QStringLiteral("t.mp3"));
    WriteFileBytes(file, Audio() + c.block);
    TId3v1Tag tag;
    // The codec turns the field bytes into text. With the default TLegacyCodec the expected values
    // read 0x80 as the euro sign and 0xE9 as é, and trailing blanks and control bytes are trimmed.
    ReadId3v1Tag(file, tag, TLegacyCodec());
    EXPECT_TRUE(tag.TagExist) << c.what;
    EXPECT_EQ(tag.Title, QString::fromUtf8(c.title)) << c.what;
    EXPECT_EQ(tag.Artist, QStringLiteral("Artist")) << c.what;
    EXPECT_EQ(tag.Album, QStringLiteral("Album")) << c.what;
    EXPECT_EQ(tag.Year, QStringLiteral("1999")) << c.what;
    EXPECT_EQ(tag.Comment, QString::fromUtf8(c.comment)) << c.what;
    EXPECT_EQ(tag.Genre, QString::fromUtf8(c.genre)) << c.what;
    EXPECT_EQ(tag.TrackNr, c.track) << c.what;
  }
}

TEST(Id3v1Read, NoTagWhereThereIsNone)
{
  TTempDir dir;
  const QString file = dir.File(QStringLiteral("t.mp3"));
  // The stale record is filled in so that each failed read shows that every field is reset, not
  // only TagExist.
  TId3v1Tag stale;
  stale.TagExist = true;
  stale.Title = QStringLiteral("old");
  stale.TrackNr = 3;

  // Missing file: the record is cleared, not left with an older tag.
  TId3v1Tag tag = stale;
  ReadId3v1Tag(dir.File(QStringLiteral("missing.mp3")), tag, TLegacyCodec());
  // Comparing against a default TId3v1Tag checks every field in one step.
  EXPECT_EQ(tag, TId3v1Tag());

  // Shorter than a tag, even when it starts with the letters.
  WriteFileBytes(file, QByteArray("TAG") + QByteArray(100, 'a'));
  // Reset to the stale record before each read so that a read which leaves fields untouched would
  // fail.
  tag = stale;
  ReadId3v1Tag(file, tag, TLegacyCodec());
  EXPECT_EQ(tag, TId3v1Tag());

  // An APEv2 footer ends the file: "TAG" 128 bytes before the end belongs to it.
  QByteArray ape = Block("Song", "", 0, 0, 1);
  // 128 - 32 = 96, so "APETAGEX" opens the last 32 bytes, where an APEv2 footer sits. The block
  // still has "TAG" exactly 128 bytes from the end, and the reader must refuse it.
  ape.replace(128 - 32, 8, "APETAGEX");
  WriteFileBytes(file, Audio() + ape);
  ReadId3v1Tag(file, tag, TLegacyCodec());
  EXPECT_FALSE(tag.TagExist);

  // Filler only: nothing 128 bytes from the end starts with "TAG".
  WriteFileBytes(file, Audio());
  ReadId3v1Tag(file, tag, TLegacyCodec());
  EXPECT_FALSE(tag.TagExist);
}

TEST(Id3v1Read, TagWrittenByMutagen)
{
  TTempDir dir;
  const QString file = dir.File(QStringLiteral("m.mp3"));
  WriteFileBytes(file, Audio());
  // mutagen builds an ID3v2 tag, and v1=2 asks it to also write an ID3v1 tag at the end of the
  // file, which is all ReadId3v1Tag looks at.
  const TRunResult r = RunPython(QStringLiteral(R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TDRC, TCON, TRCK
t = ID3()
t.add(TIT2(text=['A Title'])); t.add(TPE1(text=['An Artist'])); t.add(TALB(text=['An Album']))
t.add(TDRC(text=['2003'])); t.add(TCON(text=['Jazz'])); t.add(TRCK(text=['11']))
t.save(sys.argv[1], v1=2)
)"),
                                 {file});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.constData();
  TId3v1Tag tag;
  ReadId3v1Tag(file, tag, TLegacyCodec());
  EXPECT_TRUE(tag.TagExist);
  EXPECT_EQ(tag.Title, QStringLiteral("A Title"));
  EXPECT_EQ(tag.Artist, QStringLiteral("An Artist"));
  EXPECT_EQ(tag.Album, QStringLiteral("An Album"));
  EXPECT_EQ(tag.Year, QStringLiteral("2003"));
  EXPECT_EQ(tag.Genre, QStringLiteral("Jazz"));
  // Track 11 can only come through as the v1.1 track byte, so this checks the mutagen-written v1.1
  // layout.
  EXPECT_EQ(tag.TrackNr, 11);
}

TEST(Id3v1Write, AppendsOnceThenOverwritesAndMutagenAgrees)
{
  TTempDir dir;
  const QString file = dir.File(QStringLiteral("w.mp3"));
  const QByteArray audio = Audio();
  WriteFileBytes(file, audio);

  TId3v1Tag tag;
  // Each field tests one rule. The title has é and € for the code page, the artist runs past 30
  // bytes, and the year is longer than its 4-byte field. The genre is lowercase, and the comment
  // fills all 30 bytes while a track is also set.
  tag.Title = QStringLiteral("Caf\u00E9 \u20AC");
  tag.Artist = QStringLiteral("Artist name that is longer than thirty bytes");
  tag.Album = QStringLiteral("Album");
  tag.Year = QStringLiteral("2004-05-06");
  tag.Genre = QStringLiteral("rock");
  tag.Comment = QStringLiteral("123456789012345678901234567890");
  tag.TrackNr = 5;
  // The file already exists without a tag, so the write must append exactly 128 bytes and leave
  // the audio bytes alone.
  ASSERT_TRUE(WriteId3v1Tag(file, tag, TLegacyCodec()));
  QByteArray bytes = ReadFileBytes(file);
  ASSERT_EQ(bytes.size(), audio.size() + 128);
  EXPECT_EQ(bytes.left(audio.size()), audio);
  // The last three bytes of the file are offsets 125, 126 and 127 of the tag. Here they hold a
  // zero separator, the track 5 and genre 17, found case-insensitively from "rock".
  EXPECT_EQ(quint8(bytes.at(bytes.size() - 1)), 17);
  EXPECT_EQ(bytes.at(bytes.size() - 3), '\0');
  EXPECT_EQ(bytes.at(bytes.size() - 2), '\5');

  // mutagen reads ID3v1 texts as Latin-1: the Euro sign is the Windows-1252 byte 0x80.
  QJsonObject m = MutagenV1(file);
  EXPECT_EQ(m.value(QStringLiteral("TIT2")).toString(), QStringLiteral("Caf\u00E9 \u0080"));
  // Only the first 30 bytes of the artist are kept: "Artist name that is longer tha" is exactly 30
  // characters.
  EXPECT_EQ(m.value(QStringLiteral("TPE1")).toString(), QStringLiteral("Artist name that is longer tha"));
  // The year field is 4 bytes wide, so "2004-05-06" keeps "2004".
  EXPECT_EQ(m.value(QStringLiteral("TDRC")).toString(), QStringLiteral("2004"));
  EXPECT_EQ(m.value(QStringLiteral("TCON")).toString(), QStringLiteral("17"));
  EXPECT_EQ(m.value(QStringLiteral("TRCK")).toString(), QStringLiteral("5"));
  // With a track set, the comment has 28 bytes, because bytes 125 and 126 hold the separator and
  // the track.
  EXPECT_EQ(m.value(QStringLiteral("COMM")).toString(), QStringLiteral("1234567890123456789012345678"));

  TId3v1Tag back;
  ReadId3v1Tag(file, back, TLegacyCodec());
  // Our reader agrees with mutagen on the cut comment, and the genre comes back spelled as in the
  // table ("Rock"), not as it was given.
  EXPECT_EQ(back.Comment, QStringLiteral("1234567890123456789012345678"));
  EXPECT_EQ(back.TrackNr, 5);
  EXPECT_EQ(back.Genre, QStringLiteral("Rock"));

  // A second write replaces the tag in place; no genre and no track now.
  tag.Genre = QStringLiteral("Not a genre");
  tag.TrackNr = 0;
  tag.Title = QStringLiteral("Second");
  // The file size stays at audio plus 128 after this second write, so the old tag was overwritten
  // in place rather than a second one appended.
  ASSERT_TRUE(WriteId3v1Tag(file, tag, TLegacyCodec()));
  bytes = ReadFileBytes(file);
  ASSERT_EQ(bytes.size(), audio.size() + 128);
  EXPECT_EQ(bytes.left(audio.size()), audio);
  // A genre name that is not in the table is written as 255, which reads back as an empty genre.
  EXPECT_EQ(quint8(bytes.at(bytes.size() - 1)), 255);
  EXPECT_EQ(MutagenV1(file).value(QStringLiteral("TIT2")).toString(), QStringLiteral("Second"));
  // Without a track number the comment keeps all 30 bytes (ID3v1.0).
  EXPECT_EQ(bytes.mid(bytes.size() - 31, 30), QByteArray("123456789012345678901234567890"));
  ReadId3v1Tag(file, back, TLegacyCodec());
  EXPECT_EQ(back.TrackNr, 0);
  EXPECT_TRUE(back.Genre.isEmpty());
}

// The APE footer means the last 128 bytes are not an ID3v1 tag. The write must therefore append a
// new tag after the APE block and leave every original byte as it was.
TEST(Id3v1Write, AfterAnApeTagTheTagIsAppended)
{
  TTempDir dir;
  const QString file = dir.File(QStringLiteral("a.mpc"));
  QByteArray ape = Block("Inside APE", "", 0, 0, 1);
  ape.replace(128 - 32, 8, "APETAGEX");
  const QByteArray original = Audio() + ape;
  WriteFileBytes(file, original);
  TId3v1Tag tag;
  tag.Title = QStringLiteral("V1");
  ASSERT_TRUE(WriteId3v1Tag(file, tag, TLegacyCodec()));
  const QByteArray bytes = ReadFileBytes(file);
  ASSERT_EQ(bytes.size(), original.size() + 128);
  EXPECT_EQ(bytes.left(original.size()), original);
}

TEST(Id3v1Write, CutsOnACharacterBoundaryInAMultiByteCodePage)
{
  // ByName returns no value when Qt has no converter of that name; the test is skipped then rather
  // than failed.
  const std::optional<TLegacyCodec> sjis = TLegacyCodec::ByName(QStringLiteral("Shift_JIS"));
  if (!sjis)
    GTEST_SKIP() << "no Shift_JIS converter in this Qt";
  TTempDir dir;
  const QString file = dir.File(QStringLiteral("j.mp3"));
  WriteFileBytes(file, Audio());
  TId3v1Tag tag;
  tag.Title = QStringLiteral("a") + QString(20, QChar(0x65E5)); // 1 + 40 bytes
  tag.Year = QStringLiteral("\u65E5\u65E5\u65E5");                  // 6 bytes
  ASSERT_TRUE(WriteId3v1Tag(file, tag, *sjis));
  const QByteArray bytes = ReadFileBytes(file).right(128);
  // A 15th two-byte character would need bytes 29 and 30, but the field ends at 29. It is dropped
  // whole rather than split, so byte 29 stays zero.
  EXPECT_EQ(bytes.at(3 + 29), '\0'); // "a" and 14 two-byte characters fill 29 bytes
  TId3v1Tag back;
  ReadId3v1Tag(file, back, *sjis);
  EXPECT_EQ(back.Title, QStringLiteral("a") + QString(14, QChar(0x65E5)));
  // The 4-byte year field takes two of the three two-byte characters; the third is dropped whole.
  EXPECT_EQ(back.Year, QStringLiteral("\u65E5\u65E5"));
}

TEST(Id3v1Write, MissingFileRaises)
{
  TTempDir dir;
  TId3v1Tag tag;
  // Writing to a missing file throws ETagError rather than returning false, and the next check
  // shows no file is created.
  EXPECT_THROW(WriteId3v1Tag(dir.File(QStringLiteral("none.mp3")), tag, TLegacyCodec()), ETagError);
  EXPECT_FALSE(QFile::exists(dir.File(QStringLiteral("none.mp3"))));
}

TEST(Id3v1Delete, CutsTheTagAndLeavesFilesWithoutOne)
{
  TTempDir dir;
  const QString file = dir.File(QStringLiteral("d.mp3"));
  const QByteArray audio = Audio();
  WriteFileBytes(file, audio);
  // Deleting from a file that has no tag still returns true and changes nothing.
  EXPECT_TRUE(DeleteId3v1Tag(file));
  EXPECT_EQ(ReadFileBytes(file), audio);

  TId3v1Tag tag;
  tag.Title = QStringLiteral("Gone");
  ASSERT_TRUE(WriteId3v1Tag(file, tag, TLegacyCodec()));
  EXPECT_TRUE(DeleteId3v1Tag(file));
  EXPECT_EQ(ReadFileBytes(file), audio);
  // After deletion mutagen finds no tag in the last 128 bytes, so MutagenV1 prints an empty
  // object.
  EXPECT_TRUE(MutagenV1(file).isEmpty());

  // The APE tag's last bytes are not an ID3v1 tag to cut.
  QByteArray ape = Block("Inside APE", "", 0, 0, 1);
  ape.replace(128 - 32, 8, "APETAGEX");
  WriteFileBytes(file, audio + ape);
  // Returns true even though nothing is cut: the APE block's last 128 bytes must not be taken as
  // an ID3v1 tag.
  EXPECT_TRUE(DeleteId3v1Tag(file));
  EXPECT_EQ(ReadFileBytes(file), audio + ape);
}

TEST(Id3v1Genres, TableIndexAndText)
{
  const QStringList& names = Id3v1GenreNames();
  // 149 entries: 148 names with indexes 0 to 147, and an empty entry at 148.
  ASSERT_EQ(names.size(), 149);
  EXPECT_EQ(names.at(0), QStringLiteral("Blues"));
  EXPECT_EQ(names.at(12), QStringLiteral("Other"));
  EXPECT_EQ(names.at(79), QStringLiteral("Hard Rock"));
  EXPECT_EQ(names.at(147), QStringLiteral("Synthpop"));
  EXPECT_TRUE(names.at(148).isEmpty());

  const struct {
    const char* name;
    int index;
  } cases[] = {{"Rock", 17},  {"rock", 17},   {" ROCK ", 17},       {"Synthpop", 147}, {"", 255},
               {"   ", 255},  {"Unknown", 255}, {"Rock & Roll", 78}, {"Ro\u0441k", 255}};
  for (const auto& c : cases)
    EXPECT_EQ(Id3v1GenreIndex(QString::fromUtf8(c.name)), c.index) << c.name;

  // Every name but the empty one finds its own index, as mutagen numbers them.
  const TRunResult r = RunPython(QStringLiteral(
      "from mutagen._constants import GENRES\nprint('\\n'.join(GENRES[:148]))"));
  ASSERT_EQ(r.ExitCode, 0) << r.Err.constData();
  // trimmed() drops the final newline, which would otherwise split off an empty 149th entry.
  const QStringList theirs = QString::fromUtf8(r.Out).trimmed().split(u'\n');
  ASSERT_EQ(theirs.size(), 148);
  int differing = 0;
  for (int i = 0; i < 148; ++i) {
    // Each table name must map back to its own index, while spelling differences from mutagen are
    // only counted, case-insensitively.
    EXPECT_EQ(Id3v1GenreIndex(names.at(i)), i);
    if (theirs.at(i).compare(names.at(i), Qt::CaseInsensitive) != 0)
      ++differing;
  }
  // Spelling differs for a handful (hyphens, "Humour"); the numbering must not.
  EXPECT_LT(differing, 12);

  // Each of the 149 entries is followed by CRLF, the empty last one included, which gives the
  // trailing "Synthpop\r\n\r\n".
  const QString text = GenreNamesText();
  EXPECT_TRUE(text.startsWith(QStringLiteral("Blues\r\nClassic Rock\r\n")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("Synthpop\r\n\r\n")));
  EXPECT_EQ(text.count(QStringLiteral("\r\n")), 149);
}
