// Writes that change the end of a file (WAV, AIFF, WavPack, True Audio), killed
// at random moments: the file then holds the old tags or the new ones, byte
// for byte, once the next read has looked at it, and nothing of ours is left
// beside it. And what a killed write leaves behind is cleared by the next
// write under the file's lock.

#include "tests/common/audio_fixtures.h"
#include "tests/common/test_util.h"
#include "taglib/music_file.h"
#include "taglib/toolkit/file_io.h"
#include "taglib/toolkit/file_lock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace lytest;

namespace {

// A picture the size of a big cover scan: the tag grows by 10 MB.
QByteArray BigPicture()
{
  QByteArray p(10 * 1024 * 1024, '\0');
  quint32 x = 12345;
  for (char& c : p) {
    x = x * 1103515245u + 12345u;
    c = char(x >> 24);
  }
  p[0] = char(0xFF);
  p[1] = char(0xD8);
  p[2] = char(0xFF);
  return p;
}

struct TState {
  QByteArray Bytes;
  QString Title;
  qint64 CoverSize = 0;
};

} // namespace

// The title as another reader sees it: mutagen reads the APE tag of a True
// Audio file only when asked for it.
QString MutagenTitle(const QString& File, const QString& Ext)
{
  const char* script = R"(
import sys, mutagen, mutagen.apev2
p, ext = sys.argv[1], sys.argv[2]
if ext in ('wv', 'tta'):
    print(mutagen.apev2.APEv2(p)['TITLE'])
else:
    print(mutagen.File(p).tags['TIT2'].text[0])
)";
  const TRunResult r = RunPython(QString::fromLatin1(script), {File, Ext});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  return QString::fromUtf8(r.Out).trimmed();
}

class InterruptedTailWrite : public ::testing::TestWithParam<const char*> {};

TEST_P(InterruptedTailWrite, AKilledGrowingWriteLeavesTheOldOrTheNewFileNeverAMix)
{
  TTempDir dir;
  const QString picture = dir.File("cover.jpg");
  const QByteArray pictureBytes = BigPicture();
  WriteFileBytes(picture, pictureBytes);
  QRandomGenerator random(42);
  int interrupted = 0, total = 0;

  const QString ext = QString::fromLatin1(GetParam());
  {
    const QByteArray tone = audio::MakeAudio(ext);
    LY_REQUIRE_AUDIO(tone, GetParam());
    const QString work = dir.File(ext + QStringLiteral("/song.") + ext);
    QDir().mkpath(QFileInfo(work).path());

    // The old file has a small tag; the new one a 10 MB picture on top.
    WriteFileBytes(work, tone);
    ASSERT_EQ(RunLytag({"write", work, "Title=old title", "Artist=someone"}).ExitCode, 0);
    const TState before{ReadFileBytes(work), QStringLiteral("old title"), 0};
    const QByteArray audioHash = audio::AudioHash(work);
    ASSERT_FALSE(audioHash.isEmpty());

    const QStringList args{"write", work, "Title=new title", "Cover=" + picture};
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(RunLytag(args).ExitCode, 0);
    const qint64 whole = std::max<qint64>(clock.elapsed(), 20);
    const TState after{ReadFileBytes(work), QStringLiteral("new title"), pictureBytes.size()};
    ASSERT_GT(after.Bytes.size(), before.Bytes.size() + pictureBytes.size());
    // The new file as another reader sees it, and its audio.
    EXPECT_EQ(MutagenTitle(work, ext), "new title");
    EXPECT_EQ(audio::AudioHash(work), audioHash);

    // Killed anywhere from the start of the process to its end, and as
    // often within the change of the file's end: from the moment its undo
    // file appears, a little later each time.
    for (int i = 0; i < 6; ++i) {
      WriteFileBytes(work, before.Bytes);
      QProcess p;
      p.start(LytagPath(), args);
      ASSERT_TRUE(p.waitForStarted());
      if (i % 2 == 0) {
        QThread::usleep(quint64(random.bounded(qint64(whole * 1000))));
      } else {
        while (!HasInterruptedTailWrite(work) && !p.waitForFinished(1)) {
        }
        QThread::usleep(quint64(random.bounded(150000)));
      }
      p.kill();
      p.waitForFinished();
      ++total;
      if (HasInterruptedTailWrite(work))
        ++interrupted;

      // The next read finishes what the killed write left.
      TFileTagData d;
      QByteArray cover;
      const TTagResult r = ReadFileTagData(d, work, cover, TWriteTagsOptions());
      EXPECT_TRUE(r.Ok) << i << ": " << r.Message.toStdString();
      const QByteArray now = ReadFileBytes(work);
      const bool old = now == before.Bytes, fresh = now == after.Bytes;
      EXPECT_TRUE(old || fresh) << i << ": size " << now.size() << ", old " << before.Bytes.size() << ", new "
                                << after.Bytes.size();
      const TState& expected = fresh ? after : before;
      EXPECT_EQ(d.Title, expected.Title) << i;
      EXPECT_EQ(cover.size(), expected.CoverSize) << i;
      EXPECT_EQ(FolderEntries(QFileInfo(work).path()), QStringList{QFileInfo(work).fileName()}) << i;
    }
    EXPECT_EQ(audio::AudioHash(work), audioHash);
  }
  // How often the kill came while the file's end was being changed.
  std::printf("interrupted in the middle of the change: %d of %d\n", interrupted, total);
}

INSTANTIATE_TEST_SUITE_P(TailWrittenFormats, InterruptedTailWrite, ::testing::Values("wav", "aiff", "wv", "tta"));

// A killed rewrite leaves its temporary file; under the lock of the next
// write anything named exactly like ours beside the file is such a leftover.
TEST(InterruptedRewrite, TheNextWriteRemovesStaleTemporaryFilesOfTheFileAndNothingElse)
{
  TTempDir dir;
  const QByteArray tone = audio::MakeAudio(QStringLiteral("mp3"));
  LY_REQUIRE_AUDIO(tone, "mp3");
  const QString song = dir.File("song.mp3");
  WriteFileBytes(song, tone);
  struct Case {
    const char* name;
    bool stale;
  } cases[] = {
      {".song.mp3.lyrano-Ab12Zx", true},
      {".song.mp3.lyrano-000000", true},
      {".song.mp3.lyrano-Ab12Z", false},   // one character short
      {".song.mp3.lyrano-Ab12Zxy", false}, // one too many
      {".song.mp3.lyrano-Ab_2Zx", false},  // not a character mkstemp uses
      {"song.mp3.lyrano-Ab12Zx", false},   // not hidden
      {".other.mp3.lyrano-Ab12Zx", false}, // another file's
      {".song.mp3.tmp", false},
  };
  for (const Case& c : cases)
    WriteFileBytes(dir.File(c.name), "user data");
  // A link named like ours is never followed or removed.
  ASSERT_TRUE(QFile::link(dir.File("song.mp3"), dir.File(".song.mp3.lyrano-LINK00")));
  QDir().mkpath(dir.File(".song.mp3.lyrano-FOLDER"));

  TFileTagData d;
  d.Title = QStringLiteral("t");
  const TTagResult r = WriteFileTagData(d, song, nullptr, TWriteTagsOptions());
  ASSERT_TRUE(r.Ok) << r.Message.toStdString();
  for (const Case& c : cases)
    EXPECT_EQ(QFileInfo::exists(dir.File(c.name)), !c.stale) << c.name;
  EXPECT_TRUE(QFileInfo(dir.File(".song.mp3.lyrano-LINK00")).isSymLink());
  EXPECT_TRUE(QFileInfo(dir.File(".song.mp3.lyrano-FOLDER")).isDir());
  EXPECT_EQ(ReadFileBytes(dir.File(".song.mp3.lyrano-Ab12Z")), "user data");
}

// The read finds the undo file however the file's name is spelled: absolute
// or relative, with "." and ".." parts or doubled slashes.
TEST(InterruptedTailUndo, TheReadFindsTheUndoFileUnderEverySpellingOfTheName)
{
  TTempDir dir;
  const QByteArray tone = audio::MakeAudio(QStringLiteral("wav"));
  LY_REQUIRE_AUDIO(tone, "wav");
  ASSERT_TRUE(QDir(dir.Path()).mkdir(QStringLiteral("sub")));
  const QString song = dir.File("song.wav");
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.Path()));
  for (const QString& name : {song, dir.Path() + QStringLiteral("/./song.wav"),
                              dir.Path() + QStringLiteral("//song.wav"),
                              dir.Path() + QStringLiteral("/sub/../song.wav"), QStringLiteral("song.wav"),
                              QStringLiteral("./sub/../song.wav")}) {
    SCOPED_TRACE(name.toStdString());
    WriteFileBytes(song, tone);
    // Not one of ours: the recovery removes it and leaves the file alone.
    WriteFileBytes(TailUndoFileName(song), QByteArray(300, 'x'));
    TFileTagData d;
    QByteArray cover;
    ReadFileTagData(d, name, cover, TWriteTagsOptions());
    EXPECT_EQ(ReadFileBytes(song), tone);
    EXPECT_EQ(FolderEntries(dir.Path()), (QStringList{"song.wav", "sub"}));
  }
  QDir::setCurrent(previous);
}

// An undo file that was never completed (the write was killed while saving
// it, before the file changed) goes without touching the file.
TEST(InterruptedTailUndo, AnIncompleteUndoFileIsRemovedAndTheFileKept)
{
  TTempDir dir;
  const QByteArray tone = audio::MakeAudio(QStringLiteral("wav"));
  LY_REQUIRE_AUDIO(tone, "wav");
  const QString song = dir.File("song.wav");
  struct Case {
    const char* what;
    std::function<QByteArray()> undo;
  } cases[] = {
      {"empty", [] { return QByteArray(); }},
      {"cut short", [] { return QByteArray("LyranoTailUndo1\n").append(40, '\x01'); }},
      {"not ours", [] { return QByteArray(300, 'x'); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(song, tone);
    WriteFileBytes(TailUndoFileName(song), c.undo());
    TFileTagData d;
    QByteArray cover;
    ReadFileTagData(d, song, cover, TWriteTagsOptions());
    EXPECT_EQ(ReadFileBytes(song), tone);
    EXPECT_EQ(FolderEntries(dir.Path()), QStringList{"song.wav"});
  }
}
