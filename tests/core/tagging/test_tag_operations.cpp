// The program's tag operations around the library's: read-only state, file
// times, the ID3v1 follow-up, album-artist rules and the error box with Retry.

#include "tests/common/test_util.h"
#include "core/tagging/tag_operations.h"
#include "taglib/music_file.h"
#include "taglib/toolkit/file_io.h"
#include "taglib/id3v1/id3v1_tag.h"

#include "tests/common/file_size_limit.h"
#include "taglib/toolkit/file_lock.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace lytest;

namespace {

// Twenty silent MPEG-1 Layer III frames (128 kbit/s, 44.1 kHz): enough audio
// for every reader, built without any encoder.
QByteArray SilentMp3Frames()
{
  QByteArray frame(417, '\0');
  frame[0] = char(0xFF);
  frame[1] = char(0xFB);
  frame[2] = char(0x90);
  frame[3] = char(0x00);
  return frame.repeated(20);
}

QString MakeMp3(const TTempDir& dir, const QString& name, const QByteArray& prefix = {})
{
  const QString file = dir.File(name);
  WriteFileBytes(file, prefix + SilentMp3Frames());
  return file;
}

TTagFileTimes TimesOf(const QString& file)
{
  TTagFileTimes t;
  EXPECT_TRUE(TagGetFileTimes(file, t));
  return t;
}

void SetOldTimes(const QString& file)
{
  TTagFileTimes t;
  t.Access.tv_sec = 1000000000;
  t.Modification.tv_sec = 1100000000;
  ASSERT_TRUE(TagSetFileTimes(file, t));
}

QByteArray Png(int Width, int Height)
{
  QImage image(Width, Height, QImage::Format_RGB32);
  image.fill(Qt::darkRed);
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  image.save(&buf, "PNG");
  return out;
}

// A tag whose size byte has its top bit set: the reader refuses it.
const QByteArray kBrokenId3v2("ID3\x03\x00\x00\x00\x00\x80\x10", 10);

} // namespace

TEST(TagOperations, WriteKeepsReadOnlyStateAndFileTimesOnlyWhenAsked)
{
  TRecordingReporter reporter;
  TTagging tagging({}, &reporter);
  TTempDir dir;
  for (bool keepTimes : {false, true}) {
    const QString file = MakeMp3(dir, QStringLiteral("song%1.mp3").arg(keepTimes));
    SetOldTimes(file);
    ASSERT_TRUE(TagSetReadOnly(file, true));
    tagging.Options.DontChangeFileTime = keepTimes;
    TFileTagData d;
    d.Title = QStringLiteral("Title");
    ASSERT_TRUE(tagging.Write(d, file)) << reporter.Messages.join(u'\n').toStdString();
    EXPECT_TRUE(TagFileIsReadOnly(file));
    const TTagFileTimes after = TimesOf(file);
    EXPECT_EQ(after.Modification.tv_sec == 1100000000, keepTimes);
    TFileTagData back;
    ASSERT_TRUE(tagging.Read(back, file));
    EXPECT_EQ(back.Title, QStringLiteral("Title"));

    SetOldTimes(file);
    ASSERT_TRUE(tagging.Delete(file));
    EXPECT_TRUE(TagFileIsReadOnly(file));
    EXPECT_EQ(TimesOf(file).Modification.tv_sec == 1100000000, keepTimes);
    EXPECT_EQ(ReadFileBytes(file), SilentMp3Frames());
  }
  EXPECT_TRUE(reporter.Messages.isEmpty());
}

// The stamp a save leaves in the record is the file's after everything the
// save did (the ID3v1 follow-up, the kept file times): the next save of the
// same record is not taken for a change by another program, while a real
// one is refused with the error box, and Retry does not write over it.
TEST(TagOperations, ASecondSaveOfTheRecordWorksAndAnotherWritersChangeIsRefused)
{
  TRecordingReporter reporter;
  TTagging tagging({}, &reporter);
  TTempDir dir;
  for (bool keepTimes : {false, true}) {
    SCOPED_TRACE(keepTimes);
    const QString file = MakeMp3(dir, QStringLiteral("song%1.mp3").arg(keepTimes));
    SetOldTimes(file);
    tagging.Options.DontChangeFileTime = keepTimes;
    tagging.Options.AfterSavingID3v2 = 0; // an ID3v1 tag written behind it
    TFileTagData d;
    ASSERT_TRUE(tagging.Read(d, file));
    for (const char* title : {"First", "Second", "Third"}) {
      d.Title = QString::fromLatin1(title);
      ASSERT_TRUE(tagging.Write(d, file)) << title << ": " << reporter.Messages.join(u'\n').toStdString();
    }
    TId3v1Tag v1;
    ReadId3v1Tag(file, v1, TLegacyCodec());
    EXPECT_EQ(v1.Title, QStringLiteral("Third"));

    // Another writer: a record of its own, a tag of another size.
    TFileTagData theirs;
    theirs.Title = QStringLiteral("Their much longer title");
    ASSERT_TRUE(WriteFileTagData(theirs, file, nullptr, TWriteTagsOptions()));
    const QByteArray changed = ReadFileBytes(file);
    reporter.Answers = {TTagErrorAnswer::Retry, TTagErrorAnswer::Ok};
    // The program is told before each box, and the box ends with its answer.
    QStringList told;
    tagging.ShowFileAsItIsNow = [&](const QString& Name) {
      told << Name + u':' + QString::number(reporter.Messages.size());
      return QStringLiteral("Make the change again.");
    };
    d.Title = QStringLiteral("Mine");
    const TTagResult refused = tagging.Write(d, file);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.ChangedSinceRead);
    ASSERT_EQ(reporter.Messages.size(), 2);
    EXPECT_TRUE(reporter.Messages[0].contains(QStringLiteral("changed by another program")));
    EXPECT_TRUE(reporter.Messages[0].endsWith(QStringLiteral("It was left as it is. Make the change again.")))
        << reporter.Messages[0].toStdString();
    EXPECT_EQ(told, QStringList({file + ":0", file + ":1"}));
    EXPECT_EQ(ReadFileBytes(file), changed);
    reporter.Messages.clear();
    tagging.ShowFileAsItIsNow = nullptr;
  }
}

TEST(TagOperations, FailedWriteShowsTheBoxRestoresReadOnlyAndRetries)
{
  TRecordingReporter reporter;
  TTagging tagging({}, &reporter);
  reporter.Answers = {TTagErrorAnswer::Retry, TTagErrorAnswer::Ok};
  TTempDir dir;
  const QString file = MakeMp3(dir, QStringLiteral("broken.mp3"), kBrokenId3v2);
  const QByteArray before = ReadFileBytes(file);
  ASSERT_TRUE(TagSetReadOnly(file, true));
  TFileTagData d;
  d.Title = QStringLiteral("x");
  const TTagResult written = tagging.Write(d, file);
  EXPECT_FALSE(written);
  EXPECT_EQ(reporter.Messages.size(), 2) << "Retry runs the write again";
  EXPECT_FALSE(written.Message.isEmpty());
  EXPECT_EQ(written.Message, reporter.Messages.last());
  EXPECT_TRUE(TagFileIsReadOnly(file));
  EXPECT_EQ(ReadFileBytes(file), before);

  reporter.Messages.clear();
  TFileTagData r;
  EXPECT_FALSE(tagging.Read(r, file));
  EXPECT_EQ(reporter.Messages.size(), 1);
  reporter.Messages.clear();
  EXPECT_FALSE(tagging.Read(r, file, nullptr, true));
  EXPECT_TRUE(reporter.Messages.isEmpty()) << "a silent read shows nothing";
}

TEST(TagOperations, Id3v1FollowUpByPolicy)
{
  struct Case {
    int policy;
    bool hadV1;
    QString track;
    bool expectV1;
    int expectTrack;
  };
  const Case cases[] = {
      {1, false, "12/15", false, 0}, {0, false, "12/15", true, 12}, {1, true, "7", true, 7},
      {2, true, "7", false, 0},      {3, true, "7", true, 1},        {0, false, "300", true, 0},
      {0, false, "x", true, 0},
  };
  for (const Case& c : cases) {
    TRecordingReporter reporter;
    TTagging tagging({}, &reporter);
    TTempDir dir;
    const QString file = MakeMp3(dir, QStringLiteral("song.mp3"));
    if (c.hadV1) {
      TId3v1Tag v1;
      v1.Title = QStringLiteral("Old");
      v1.TrackNr = 1;
      ASSERT_TRUE(WriteId3v1Tag(file, v1, TLegacyCodec()));
    }
    tagging.Options.AfterSavingID3v2 = c.policy;
    TFileTagData d;
    d.Title = QStringLiteral("New");
    d.Comment = QStringLiteral("Comment");
    d.TrackNr = c.track;
    ASSERT_TRUE(tagging.Write(d, file));
    EXPECT_EQ(d.FileProperties.TagVersion, QStringLiteral("ID3v2.3"));
    TId3v1Tag v1;
    ReadId3v1Tag(file, v1, TLegacyCodec());
    EXPECT_EQ(v1.TagExist, c.expectV1) << c.policy << " " << c.track.toStdString();
    if (c.expectV1) {
      EXPECT_EQ(v1.TrackNr, c.expectTrack) << c.policy << " " << c.track.toStdString();
      EXPECT_EQ(v1.Title, c.policy == 3 ? QStringLiteral("Old") : QStringLiteral("New"));
    }
    EXPECT_TRUE(reporter.Messages.isEmpty());
  }
}

// The ID3v1 tag goes first and the grown ID3v2 tag fails after it (the disk
// is full, here a file size limit): the save is reported failed only with the
// file as it was, the ID3v1 change undone too, and a read-only file read-only
// again.
TEST(TagOperations, ASaveThatFailsAfterItsId3v1ChangeLeavesTheFileAsItWas)
{
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly);
    TRecordingReporter reporter;
    TTagging tagging({}, &reporter);
    TTempDir dir;
    const QString file = MakeMp3(dir, QStringLiteral("song.mp3"));
    TId3v1Tag v1;
    v1.Title = QStringLiteral("Old");
    ASSERT_TRUE(WriteId3v1Tag(file, v1, TLegacyCodec()));
    TFileTagData d;
    d.Title = QStringLiteral("Old");
    ASSERT_TRUE(tagging.Write(d, file));
    if (readOnly) {
      ASSERT_TRUE(TagSetReadOnly(file, true));
    }
    const QByteArray before = ReadFileBytes(file);
    const mode_t mode = StatOf(file).st_mode & 07777;

    d.Title = QStringLiteral("New");
    d.Comment = QString(40000, u'c'); // past the padding: a rewrite
    TTagResult written;
    {
      lytest::TFileSizeLimit limit(rlim_t(before.size() + 4096));
      written = tagging.Write(d, file);
    }
    EXPECT_FALSE(written.Ok);
    EXPECT_TRUE(written.Message.contains(QStringLiteral("Failed to write file: ") + file)) << written.Message.toStdString();
    EXPECT_EQ(reporter.Messages.size(), 1);
    EXPECT_EQ(ReadFileBytes(file), before);
    EXPECT_EQ(StatOf(file).st_mode & 07777, mode);
    EXPECT_EQ(TagFileIsReadOnly(file), readOnly);

    // With room the same save of the same record writes both tags: the file
    // is as it was, times and all.
    ASSERT_TRUE(tagging.Write(d, file)) << reporter.Messages.join(u'\n').toStdString();
    ReadId3v1Tag(file, v1, TLegacyCodec());
    EXPECT_EQ(v1.Title, QStringLiteral("New"));
    EXPECT_EQ(StatOf(file).st_mode & 07777, mode);
  }
}

// Another program that holds the file's lock does not hang the save: after a
// bounded wait it fails with a reason that names the lock, and the box offers
// Retry, which writes once the lock is free.
TEST(TagOperations, ASaveWaitsForALockedFileABoundedTimeThenOffersRetry)
{
  TTempDir dir;
  const QString file = MakeMp3(dir, QStringLiteral("song.mp3"));
  const int holder = ::open(QFile::encodeName(file).constData(), O_RDONLY);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  struct TReleasingReporter : TTagErrorReporter {
    int Holder = -1;
    QStringList Messages;
    void ShowReadError(const QString& Message) override { Messages << Message; }
    TTagErrorAnswer ShowWriteError(const QString& Message) override
    {
      Messages << Message;
      ::close(Holder); // the other program lets go
      return TTagErrorAnswer::Retry;
    }
  } reporter;
  reporter.Holder = holder;
  TTagging tagging({}, &reporter);
  TFileTagData d;
  d.Title = QStringLiteral("after the wait");
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(tagging.Write(d, file));
  EXPECT_GE(clock.elapsed(), TTagFileLock::kDefaultWaitMs - 100);
  ASSERT_EQ(reporter.Messages.size(), 1);
  EXPECT_TRUE(reporter.Messages.first().contains(QStringLiteral("lock (flock)"))) << reporter.Messages.first().toStdString();
  TFileTagData r;
  ASSERT_TRUE(tagging.Read(r, file));
  EXPECT_EQ(r.Title, QStringLiteral("after the wait"));
}

TEST(TagOperations, Id3v1FollowUpCanKeepTheComment)
{
  TTagging tagging;
  TTempDir dir;
  const QString file = MakeMp3(dir, QStringLiteral("song.mp3"));
  TId3v1Tag v1;
  v1.Comment = QStringLiteral("Old comment");
  ASSERT_TRUE(WriteId3v1Tag(file, v1, TLegacyCodec()));
  tagging.Options.AutoUpdateID3v1TagButNotComment = true;
  TFileTagData d;
  d.Comment = QStringLiteral("New comment");
  ASSERT_TRUE(tagging.Write(d, file));
  ReadId3v1Tag(file, v1, TLegacyCodec());
  EXPECT_EQ(v1.Comment, QStringLiteral("Old comment"));

  // Deleting removes the ID3v1 tag too, unless told otherwise.
  tagging.Options.DeleteID3v1WhenDeletingID3v2 = false;
  ASSERT_TRUE(tagging.Delete(file));
  ReadId3v1Tag(file, v1, TLegacyCodec());
  EXPECT_TRUE(v1.TagExist);
  tagging.Options.DeleteID3v1WhenDeletingID3v2 = true;
  ASSERT_TRUE(tagging.Delete(file));
  EXPECT_EQ(ReadFileBytes(file), SilentMp3Frames());
}

TEST(TagOperations, AlbumArtistRulesAndYearTrimOnWrite)
{
  struct Case {
    bool copy, always, various, compilation;
    QString albumArtist;
    QString expect;
  };
  const Case cases[] = {
      {false, false, false, false, "", ""},
      {true, false, false, false, "  ", "Artist"},
      {true, false, false, false, "Band", "Band"},
      {false, true, false, false, "Band", "Artist"},
      {true, false, true, true, "", "Various Artists"},
      {false, false, true, false, "Band", "Band"},
  };
  TTempDir dir;
  const QString file = MakeMp3(dir, QStringLiteral("song.mp3"));
  for (const Case& c : cases) {
    TTagging tagging;
    tagging.Options.CopyArtistToAlbumArtistOnSave = c.copy;
    tagging.Options.AlwaysCopyArtistToAlbumArtistOnSave = c.always;
    tagging.Options.AutoSetAlbumArtistToVariousArtists = c.various;
    TFileTagData d;
    d.Artist = QStringLiteral("Artist");
    d.AlbumArtist = c.albumArtist;
    d.PartOfACompilation = c.compilation;
    d.Year = QStringLiteral("2004-05-17");
    ASSERT_TRUE(tagging.Write(d, file));
    EXPECT_EQ(d.AlbumArtist, c.expect);
    EXPECT_EQ(d.Year, QStringLiteral("2004"));
    TFileTagData back;
    ASSERT_TRUE(tagging.Read(back, file));
    EXPECT_EQ(back.AlbumArtist.trimmed(), c.expect.trimmed());
  }
}

TEST(TagOperations, DeletingAnUntaggedMp3Succeeds)
{
  TRecordingReporter reporter;
  TTagging tagging({}, &reporter);
  TTempDir dir;
  const QString file = MakeMp3(dir, QStringLiteral("plain.MP3"));
  EXPECT_TRUE(tagging.Delete(file));
  EXPECT_EQ(ReadFileBytes(file), SilentMp3Frames());
  EXPECT_TRUE(reporter.Messages.isEmpty());
}

// The picture shrink comes from the program; a tool without one refuses a
// write that asks for it, and only such a write.
TEST(TagOperations, CoverResizeComesFromTheProgram)
{
  TTempDir dir;
  const QString file = MakeMp3(dir, QStringLiteral("song.mp3"));
  const QByteArray big = Png(40, 30), small = Png(8, 6);
  TRecordingReporter reporter;
  TTagging tagging({}, &reporter);
  tagging.Options.ResizeBigCoverArtWhenAdding = true;
  tagging.Options.MaxCoverArtDimension = 8;
  tagging.Options.CoverArtJpegQuality = 77;
  tagging.Options.ConvertCoverArtToJpeg = true;

  // No shrink: the write is refused, shown once, and the file untouched.
  TFileTagData d;
  d.Title = QStringLiteral("Title");
  QByteArray cover = big;
  const TTagResult refused = tagging.Write(d, file, &cover);
  EXPECT_FALSE(refused);
  EXPECT_TRUE(refused.Message.contains(QStringLiteral("cannot be resized"))) << refused.Message.toStdString();
  EXPECT_EQ(reporter.Messages.size(), 1);
  EXPECT_EQ(ReadFileBytes(file), SilentMp3Frames());
  // Writes without a new picture, or removing the pictures, need no shrink.
  QByteArray none;
  EXPECT_TRUE(tagging.Write(d, file));
  EXPECT_TRUE(tagging.Write(d, file, &none));
  tagging.Options.ResizeBigCoverArtWhenAdding = false;
  cover = big;
  EXPECT_TRUE(tagging.Write(d, file, &cover));
  EXPECT_EQ(cover, big);
  EXPECT_EQ(reporter.Messages.size(), 1);

  // With the program's shrink: called with the options, and its picture embedded.
  tagging.Options.ResizeBigCoverArtWhenAdding = true;
  int calls = 0;
  tagging.CoverResizer = [&](QByteArray& Stream, int MaxDimension, int JpegQuality, bool ConvertToJpeg) {
    ++calls;
    EXPECT_EQ(Stream, big);
    EXPECT_EQ(MaxDimension, 8);
    EXPECT_EQ(JpegQuality, 77);
    EXPECT_TRUE(ConvertToJpeg);
    Stream = small;
    return true;
  };
  cover = big;
  ASSERT_TRUE(tagging.Write(d, file, &cover));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(cover, small);
  TFileTagData back;
  QByteArray embedded;
  ASSERT_TRUE(tagging.Read(back, file, &embedded));
  EXPECT_EQ(embedded, small);
  EXPECT_EQ(reporter.Messages.size(), 1);
}
