// lytag write refuses what the file cannot hold, as its manual says: a value
// its format keeps as another number (or as none), and a cover that is no
// picture. The file is then not touched; what is written is read back by
// mutagen, and the audio never changes.

#include "tests/common/audio_fixtures.h"
#include "tests/common/test_util.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace lytest;

namespace {

// Every value mutagen reads in the file, as texts.
QStringList MutagenValues(const QString& File)
{
  QStringList values;
  const QJsonObject tags = audio::MutagenTags(File);
  for (auto it = tags.begin(); it != tags.end(); ++it)
    values << it.value().toString().split(u'/');
  return values;
}

QJsonObject DumpedTag(const QString& File)
{
  const TRunResult r = RunLytag({"dump", File});
  EXPECT_EQ(r.ExitCode, 0) << r.Out.constData();
  return QJsonDocument::fromJson(r.Out).object().value("tag").toObject();
}

} // namespace

// The MP4 item list keeps track and disc numbers as two 16-bit numbers, the
// tempo as a whole number up to 999, season and episode as 32-bit numbers
// and the media kind as a byte below 255; every format keeps only the digits
// of season and episode. Any other value there is refused with status 2 and
// the file stays byte for byte; the text formats keep such values as given.
TEST(LytagWrite, AValueTheFormatCannotHoldIsRefusedAndTheFileLeftUntouched)
{
  const struct {
    QStringList Args;
    const char* Field; // the field the message names
    bool Mp4Only;      // the other formats keep the value as text
  } refused[] = {
      {{"TrackNr=abc", "DiscNr=x/y", "BPM=fast"}, "TrackNr", true},
      {{"Title=Never", "DiscNr=x/y"}, "DiscNr", true},
      {{"BPM=fast"}, "BPM", true},
      {{"TrackNr=65536"}, "TrackNr", true},
      {{"TrackNr=3/65536"}, "TrackNr", true},
      {{"TrackNr=1/2/3"}, "TrackNr", true},
      {{"DiscNr=-1"}, "DiscNr", true},
      {{"BPM=1000"}, "BPM", true},
      {{"BPM=120.5"}, "BPM", true},
      {{"VideoKind=255"}, "VideoKind", true},
      {{"SeasonNumber=2147483648"}, "SeasonNumber", true},
      {{"SeasonNumber=S1"}, "SeasonNumber", false},
      {{"Title=Never", "EpisodeNumber=5b"}, "EpisodeNumber", false},
  };
  for (const char* ext : {"m4a", "mp3", "flac", "ogg", "opus", "wma", "wv", "wav", "aiff"}) {
    SCOPED_TRACE(ext);
    const QByteArray tone = audio::MakeAudio(ext);
    LY_REQUIRE_AUDIO(tone, ext);
    TTempDir dir;
    const QString file = dir.File(QStringLiteral("x.") + ext);
    WriteFileBytes(file, tone);
    const QByteArray sound = audio::AudioHash(file);
    ASSERT_FALSE(sound.isEmpty());
    TRunResult r = RunLytag({"write", file, "Title=Kept", "TrackNr=3/12", "DiscNr=1/2", "BPM=120", "SeasonNumber=2",
                             "EpisodeNumber=5"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.constData();
    const QByteArray before = ReadFileBytes(file);
    const bool mp4 = QByteArray(ext) == "m4a";
    for (const auto& c : refused) {
      if (c.Mp4Only && !mp4)
        continue;
      const std::string what = c.Args.join(' ').toStdString();
      r = RunLytag(QStringList{"write", file} + c.Args);
      EXPECT_EQ(r.ExitCode, 2) << what;
      EXPECT_TRUE(r.Err.startsWith("lytag: " + QByteArray(c.Field) + " must be ")) << what << ": " << r.Err.constData();
      EXPECT_EQ(ReadFileBytes(file), before) << what;
    }
    if (mp4) {
      // A command line of letters where numbers belong: the numbers stay as they were.
      const QJsonObject tags = audio::MutagenTags(file);
      EXPECT_EQ(tags["trkn"].toString(), "(3, 12)");
      EXPECT_EQ(tags["disk"].toString(), "(1, 2)");
      EXPECT_EQ(tags["tmpo"].toString(), "120");
      // The largest values it holds are written as given.
      r = RunLytag({"write", file, "TrackNr=65535/7", "DiscNr= 2 / 3 ", "BPM=999", "SeasonNumber=2147483647",
                    "EpisodeNumber=0012", "VideoKind=10"});
      ASSERT_EQ(r.ExitCode, 0) << r.Err.constData();
      const QJsonObject written = audio::MutagenTags(file);
      EXPECT_EQ(written["trkn"].toString(), "(65535, 7)");
      EXPECT_EQ(written["disk"].toString(), "(2, 3)");
      EXPECT_EQ(written["tmpo"].toString(), "999");
      EXPECT_EQ(written["tvsn"].toString(), "2147483647");
      EXPECT_EQ(written["tves"].toString(), "12");
      EXPECT_EQ(written["stik"].toString(), "10");
    } else {
      // Texts there: kept as given.
      r = RunLytag({"write", file, "TrackNr=abc", "BPM=fast"});
      ASSERT_EQ(r.ExitCode, 0) << r.Err.constData();
      const QStringList values = MutagenValues(file);
      EXPECT_TRUE(values.contains("abc")) << values.join(", ").toStdString();
      EXPECT_TRUE(values.contains("fast")) << values.join(", ").toStdString();
    }
    EXPECT_TRUE(MutagenValues(file).contains("Kept"));
    EXPECT_EQ(audio::AudioHash(file), sound);
  }
}

// A cover is a picture by its content: a JPEG, PNG, GIF or BMP whatever its
// name, and nothing else (Cover=expected.json was stored as a JPEG front
// cover). A file that is no picture is a value the cover cannot hold
// (status 2), a picture file that cannot be read a failure (status 1); the
// file is not touched either way. lytag's dump names the picture's size
// Width and Height.
TEST(LytagWrite, ACoverMustBeAPictureByItsContent)
{
  TTempDir dir;
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QByteArray png;
  QBuffer buffer(&png);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
  const QString picture = dir.File("cover.json"); // a picture under another name
  WriteFileBytes(picture, png);
  const QString json = dir.File("expected.json"), empty = dir.File("empty.jpg");
  WriteFileBytes(json, R"({"Artist": "not a picture at all"})");
  WriteFileBytes(empty, "");

  // How mutagen names the picture's type: its MIME type, MP4's format code
  // (14: PNG); nothing for ASF.
  const struct {
    const char* Ext;
    const char* Type;
  } formats[] = {{"mp3", "image/png"}, {"flac", "image/png"}, {"m4a", "14"}, {"wma", ""}};
  for (const auto& [ext, type] : formats) {
    SCOPED_TRACE(ext);
    const QByteArray tone = audio::MakeAudio(ext);
    LY_REQUIRE_AUDIO(tone, ext);
    const QString file = dir.File(QStringLiteral("x.") + ext);
    WriteFileBytes(file, tone);
    const QByteArray sound = audio::AudioHash(file);
    TRunResult r = RunLytag({"write", file, "Title=Kept", "Cover=" + picture});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.constData();
    QJsonObject tags = audio::MutagenTags(file);
    EXPECT_EQ(tags["pictures"].toInt(), 1);
    EXPECT_EQ(tags["mime"].toString(), type);
    const QJsonObject cover = DumpedTag(file)["CoverImageProperties"].toObject();
    EXPECT_EQ(cover["ImageType"].toString(), "citPng");
    EXPECT_EQ(cover["Width"].toInt(), 40);
    EXPECT_EQ(cover["Height"].toInt(), 30);
    EXPECT_FALSE(cover.contains("Heigth"));

    const QByteArray before = ReadFileBytes(file);
    const struct {
      QStringList Args;
      int Exit;
      QString Err;
    } refused[] = {
        {{"Cover=" + json}, 2, "lytag: Cover: " + json + " is no JPEG, PNG, GIF or BMP picture\n"},
        {{"Title=Never", "Cover=" + empty}, 2, "lytag: Cover: " + empty + " is no JPEG, PNG, GIF or BMP picture\n"},
        {{"Title=Never", "Cover=" + dir.File("missing.png")}, 1, "lytag: cannot read picture "},
        // A device never ends: it is not read at all.
        {{"Title=Never", "Cover=/dev/zero"}, 1, "lytag: cannot read picture /dev/zero"},
    };
    for (const auto& c : refused) {
      const std::string what = c.Args.join(' ').toStdString();
      r = RunLytag(QStringList{"write", file} + c.Args);
      EXPECT_EQ(r.ExitCode, c.Exit) << what;
      EXPECT_TRUE(r.Err.startsWith(c.Err.toUtf8())) << what << ": " << r.Err.constData();
      EXPECT_EQ(ReadFileBytes(file), before) << what;
    }
    tags = audio::MutagenTags(file);
    EXPECT_EQ(tags["pictures"].toInt(), 1);
    EXPECT_EQ(tags["mime"].toString(), type);
    EXPECT_EQ(audio::AudioHash(file), sound);
  }
}

// A file whose only picture is a back cover, given that very picture as its
// cover, keeps it as the front cover (an empty description, the sizes from
// the picture); a write that gives no cover leaves the pictures as they are.
// FLAC keeps its pictures in blocks, Ogg Vorbis in comment entries.
TEST(LytagWrite, ABackCoverGivenAsTheCoverBecomesTheFrontCover)
{
  TTempDir dir;
  QImage image(20, 10, QImage::Format_RGB32);
  image.fill(Qt::darkRed);
  QByteArray png;
  QBuffer buffer(&png);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
  const QString back = dir.File("back.png");
  WriteFileBytes(back, png);
  // mutagen puts the back cover in and reads every picture back as
  // "type description width height size".
  const QString script = QStringLiteral(R"PY(
import sys, base64
from mutagen.flac import FLAC, Picture
from mutagen.oggvorbis import OggVorbis
path, action = sys.argv[1], sys.argv[2]
f = FLAC(path) if path.endswith(".flac") else OggVorbis(path)
if action == "add":
    p = Picture()
    p.type, p.mime, p.desc, p.width, p.height, p.depth = 4, "image/png", "back side", 20, 10, 24
    p.data = open(sys.argv[3], "rb").read()
    if path.endswith(".flac"):
        f.add_picture(p)
    else:
        f["metadata_block_picture"] = [base64.b64encode(p.write()).decode()]
    f.save()
pictures = f.pictures if path.endswith(".flac") else [Picture(base64.b64decode(v)) for v in f.get("metadata_block_picture", [])]
for p in pictures:
    print(p.type, repr(p.desc), p.width, p.height, len(p.data))
)PY");
  const QByteArray size = QByteArray::number(png.size());
  for (const char* ext : {"flac", "ogg"}) {
    SCOPED_TRACE(ext);
    const QByteArray tone = audio::MakeAudio(ext);
    LY_REQUIRE_AUDIO(tone, ext);
    const QString file = dir.File(QStringLiteral("x.") + ext);
    WriteFileBytes(file, tone);
    const QByteArray sound = audio::AudioHash(file);
    ASSERT_FALSE(sound.isEmpty());
    TRunResult m = RunPython(script, {file, "add", back});
    ASSERT_EQ(m.ExitCode, 0) << m.Err.constData();
    EXPECT_EQ(m.Out.trimmed(), "4 'back side' 20 10 " + size);

    TRunResult r = RunLytag({"write", file, "Title=Kept"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.constData();
    EXPECT_EQ(RunPython(script, {file, "read"}).Out.trimmed(), "4 'back side' 20 10 " + size);

    r = RunLytag({"write", file, "Cover=" + back});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.constData();
    EXPECT_EQ(RunPython(script, {file, "read"}).Out.trimmed(), "3 '' 20 10 " + size);
    EXPECT_EQ(audio::AudioHash(file), sound);
    const QByteArray once = ReadFileBytes(file);
    r = RunLytag({"write", file, "Cover=" + back});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.constData();
    EXPECT_TRUE(ReadFileBytes(file) == once) << "the same front cover given again changed the file";
  }
  // FLAC's own reader agrees, and the stream still decodes.
  const TRunResult listed =
      RunProgram("metaflac", {"--list", "--block-type=PICTURE", dir.File("x.flac")});
  EXPECT_TRUE(listed.Out.contains("type: 3 (Cover (front))")) << listed.Out.constData();
  EXPECT_EQ(RunProgram("flac", {"-t", "-s", dir.File("x.flac")}).ExitCode, 0);
}
