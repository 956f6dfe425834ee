// DSF files built byte by byte in the test: stream properties from the header
// chunks, the trailing ID3v2 tag read from mutagen and written for mutagen,
// the sound data untouched through every write and delete, and metadata
// offsets that point into the sound (read as no tag, never written) or past
// the end refused.

#include "tests/common/stream_headers.h"
#include "tests/common/test_util.h"
#include "taglib/dsf/dsf_file.h"
#include "taglib/music_file.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace lytest;

namespace {

quint64 LeAt(const QByteArray& B, int At, int Bytes = 8)
{
  quint64 v = 0;
  for (int i = Bytes - 1; i >= 0; --i)
    v = (v << 8) | quint8(B[At + i]);
  return v;
}

constexpr qint64 kSoundStart = kDsfSoundStart;

QByteArray SoundOf(const QByteArray& F, qint64 SoundBytes) { return F.mid(kSoundStart, SoundBytes); }

QJsonObject MutagenTags(const QString& File)
{
  const TRunResult r = RunPython(QStringLiteral(R"PY(
import sys, json
from mutagen.dsf import DSF
f = DSF(sys.argv[1])
out = {}
for k, v in (f.tags or {}).items():
    if hasattr(v, "text"):
        out[k] = "/".join(str(x) for x in v.text)
print(json.dumps(out))
)PY"),
                                 {File});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
  return QJsonDocument::fromJson(r.Out).object();
}

class DsfFiles : public ::testing::Test {
protected:
  TOptionsGuard FOptions;
  TRecordingReporter FReporter;
  TTempDir FDir;

  QString Put(const QByteArray& Bytes, const QString& Name = "song.dsf")
  {
    const QString path = FDir.File(Name);
    WriteFileBytes(path, Bytes);
    return path;
  }
  QString Errors() const { return FReporter.Messages.join("\n"); }
};

} // namespace

TEST_F(DsfFiles, PropertiesFromTheHeaderChunks)
{
  struct TCase {
    quint32 FormatId, ChannelType, Frequency;
    quint64 SampleCount;
    const char* Channels;
    const char* Encoder;
    int Duration;
    int Bitrate;
  };
  // Bitrate: the data chunk size (with its header) over the duration.
  const TCase cases[] = {
      {0, 2, 2822400, 28224000, "stereo", "DSD raw", 10, 7},
      {0, 1, 2822400, 2822400 * 3, "mono", "DSD raw", 3, 22},
      {0, 7, 5644800, 5644800ull * 2, "5.1 channels", "DSD raw", 2, 33},
      {1, 4, 2822400, 2822400, "quad", "unknown", 1, 66},
      {0, 9, 2822400, 2822400, "unknown", "DSD raw", 1, 66},
      {0, 2, 0, 1000, "stereo", "DSD raw", 0, 0}, // no rate: nothing divides by it
      {0, 2, 2822400, 0, "stereo", "DSD raw", 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ChannelType << " " << c.Frequency << " " << c.SampleCount);
    TDsfSpec s;
    s.FormatId = c.FormatId;
    s.ChannelType = c.ChannelType;
    s.Frequency = c.Frequency;
    s.SampleCount = c.SampleCount;
    const QString file = Put(MakeDsf(s));
    TFileTagData d;
    ASSERT_TRUE(ReadFileTagData(d, file)) << Errors().toStdString();
    EXPECT_FALSE(d.TagExists);
    EXPECT_EQ(d.FileProperties.Channels, c.Channels);
    EXPECT_EQ(d.FileProperties.Encoder, c.Encoder);
    EXPECT_EQ(d.FileProperties.Duration, c.Duration);
    EXPECT_EQ(d.FileProperties.Bitrate, c.Bitrate);
    EXPECT_EQ(d.FileProperties.Samplerate, int(c.Frequency));
    EXPECT_EQ(d.FileProperties.BitDepth, 1);
    EXPECT_EQ(d.FileProperties.FileSize, QFile(file).size());
    EXPECT_EQ(d.FileProperties.TagVersion, "");
  }
  // Not a DSF file: false, no message.
  TFileTagData d;
  EXPECT_FALSE(ReadFileTagData(d, Put("DSD \x1c\0\0\0", "short.dsf")));
  EXPECT_TRUE(FReporter.Messages.isEmpty());
}

TEST_F(DsfFiles, MutagenTagsReadAndOurTagsReadInMutagen)
{
  TDsfSpec spec;
  const QByteArray original = MakeDsf(spec);
  const QString file = Put(original);
  const TRunResult r = RunPython(QStringLiteral(R"PY(
import sys
from mutagen.dsf import DSF
from mutagen.id3 import TIT2, TPE1, TXXX
f = DSF(sys.argv[1])
f.add_tags()
f.tags.add(TIT2(encoding=3, text="Mutagen title"))
f.tags.add(TPE1(encoding=1, text="Artist"))
f.tags.add(TXXX(encoding=3, desc="Keep", text="me"))
f.save()
)PY"),
                                 {file});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.constData();
  TFileTagData d;
  ASSERT_TRUE(ReadFileTagData(d, file)) << Errors().toStdString();
  EXPECT_TRUE(d.TagExists);
  EXPECT_EQ(d.Title, "Mutagen title");
  EXPECT_EQ(d.Artist, "Artist");
  EXPECT_EQ(d.FileProperties.TagVersion, "ID3v2.4");
  EXPECT_EQ(d.FileProperties.Channels, "stereo");

  // Grow, shrink, then delete: the tag always starts where the sound ends.
  const qint64 tagAt = original.size();
  for (int length : {3000, 4, 200}) {
    SCOPED_TRACE(length);
    d.Title = QString(length, QChar('t'));
    ASSERT_TRUE(WriteFileTagData(d, file)) << Errors().toStdString();
    EXPECT_EQ(d.FileProperties.TagVersion, "ID3v2.3");
    const QByteArray after = ReadFileBytes(file);
    EXPECT_EQ(after.left(12), original.left(12));
    EXPECT_EQ(qint64(LeAt(after, 12)), after.size());
    EXPECT_EQ(qint64(LeAt(after, 20)), tagAt);
    EXPECT_EQ(after.mid(28, tagAt - 28), original.mid(28));
    EXPECT_TRUE(after.mid(tagAt).startsWith("ID3\x03"));
    const QJsonObject m = MutagenTags(file);
    EXPECT_EQ(m["TIT2"].toString(), d.Title);
    EXPECT_EQ(m["TXXX:Keep"].toString(), "me");
  }
  ASSERT_TRUE(DeleteFileTags(file)) << Errors().toStdString();
  EXPECT_EQ(ReadFileBytes(file), original);
  ASSERT_TRUE(DeleteFileTags(file));
  EXPECT_EQ(ReadFileBytes(file), original);

  // Writing a file without a tag appends one.
  d = TFileTagData();
  d.Album = "Appended";
  ASSERT_TRUE(WriteFileTagData(d, file)) << Errors().toStdString();
  const QByteArray after = ReadFileBytes(file);
  EXPECT_EQ(qint64(LeAt(after, 20)), tagAt);
  EXPECT_EQ(SoundOf(after, spec.SoundBytes), SoundOf(original, spec.SoundBytes));
  EXPECT_EQ(MutagenTags(file)["TALB"].toString(), "Appended");
  if (HaveProgram("ffprobe")) { // a demuxer that knows DSF still takes the file
    const TRunResult probe = RunProgram("ffprobe", {"-v", "error", "-show_entries", "stream=channels", "-of", "csv=p=0", file});
    EXPECT_EQ(probe.ExitCode, 0) << probe.Err.constData();
    EXPECT_EQ(probe.Out.trimmed(), "2");
  }
}

TEST_F(DsfFiles, MetadataThatIsNoTagIsReplaced)
{
  TDsfSpec spec;
  spec.Tail = "not a tag at all";
  spec.MetadataOffset = 28 + 52 + 12 + spec.SoundBytes;
  const QByteArray original = MakeDsf(spec);
  const QString file = Put(original);
  TFileTagData d;
  ASSERT_TRUE(ReadFileTagData(d, file)) << Errors().toStdString();
  EXPECT_FALSE(d.TagExists);
  d.Title = "Real";
  ASSERT_TRUE(WriteFileTagData(d, file)) << Errors().toStdString();
  const QByteArray after = ReadFileBytes(file);
  EXPECT_EQ(after.mid(28, spec.MetadataOffset - 28), original.mid(28, spec.MetadataOffset - 28));
  EXPECT_EQ(MutagenTags(file)["TIT2"].toString(), "Real");
  EXPECT_EQ(qint64(LeAt(after, 12)), after.size());
}

TEST_F(DsfFiles, BadOffsetsAndStructuresAreRefusedAndLeaveTheFileAlone)
{
  // An offset into the sound data names no tag: the file reads as untagged,
  // with its properties, and a write or a delete, which would overwrite or
  // cut off sound, is refused.
  TDsfSpec inside;
  inside.MetadataOffset = kSoundStart + 100; // inside the sound data
  inside.Tail = "ID3";
  TDsfSpec atHeader;
  atHeader.MetadataOffset = 4; // in the header chunk itself
  for (const TDsfSpec& s : {inside, atHeader}) {
    SCOPED_TRACE(s.MetadataOffset);
    const QByteArray bytes = MakeDsf(s);
    const QString file = Put(bytes, "bad.dsf");
    FReporter.Messages.clear();
    TFileTagData d;
    ASSERT_TRUE(ReadFileTagData(d, file)) << Errors().toStdString();
    EXPECT_FALSE(d.TagExists);
    EXPECT_EQ(d.FileProperties.TagVersion, QString());
    EXPECT_EQ(d.FileProperties.Channels, "stereo");
    EXPECT_EQ(d.FileProperties.Samplerate, 2822400);
    EXPECT_EQ(d.FileProperties.FileSize, bytes.size());
    EXPECT_TRUE(FReporter.Messages.isEmpty()) << Errors().toStdString();
    d.Title = "Never";
    EXPECT_FALSE(WriteFileTagData(d, file));
    EXPECT_FALSE(DeleteFileTags(file));
    ASSERT_EQ(FReporter.Messages.size(), 2);
    for (const QString& m : FReporter.Messages)
      EXPECT_TRUE(m.contains("bad.dsf\r\nIncorrect file format.")) << m.toStdString();
    EXPECT_EQ(ReadFileBytes(file), bytes);
  }

  // An offset past the end of the file is refused by all three.
  TDsfSpec beyond;
  beyond.MetadataOffset = 1 << 20;
  {
    const QByteArray bytes = MakeDsf(beyond);
    const QString file = Put(bytes, "bad.dsf");
    FReporter.Messages.clear();
    TFileTagData d;
    EXPECT_FALSE(ReadFileTagData(d, file));
    d.Title = "Never";
    EXPECT_FALSE(WriteFileTagData(d, file));
    EXPECT_FALSE(DeleteFileTags(file));
    ASSERT_EQ(FReporter.Messages.size(), 3);
    for (const QString& m : FReporter.Messages)
      EXPECT_TRUE(m.contains("bad.dsf\r\nIncorrect file format.")) << m.toStdString();
    EXPECT_EQ(ReadFileBytes(file), bytes);
  }

  // A data chunk that runs past the end, or no "fmt " where it belongs: no
  // write; a delete of a file without a tag has nothing to do.
  TDsfSpec plain;
  QByteArray cut = MakeDsf(plain);
  cut.chop(10);
  QByteArray noFmt = MakeDsf(plain);
  noFmt.replace(28, 4, "xxxx");
  for (const QByteArray& bytes : {cut, noFmt}) {
    const QString file = Put(bytes, "bad.dsf");
    FReporter.Messages.clear();
    TFileTagData d;
    d.Title = "Never";
    EXPECT_FALSE(WriteFileTagData(d, file));
    ASSERT_EQ(FReporter.Messages.size(), 1);
    EXPECT_TRUE(FReporter.Messages[0].contains("Incorrect file format."));
    EXPECT_TRUE(DeleteFileTags(file));
    EXPECT_EQ(ReadFileBytes(file), bytes);
  }
}
