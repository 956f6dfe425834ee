// Saves killed at random moments: writes that change the end of a file (WAV,
// AIFF, WavPack, True Audio), tags rewritten in place within their padding
// with a big picture (FLAC, MP3), and MP3 saves that change the ID3v2 and the
// ID3v1 tag together, in place and through a rewrite. Once the next write's
// lock has looked at the file it holds the old tags or the new ones, byte for
// byte, and nothing of ours is left beside it or in the recovery folder.
//
// LYRANO_KILL_ROUNDS sets the kills per case (a few in the test run;
// scripts/kill_loops.sh runs many).

#include "tests/common/audio_fixtures.h"
#include "tests/common/test_util.h"
#include "taglib/music_file.h"
#include "taglib/toolkit/file_lock.h"
#include "taglib/toolkit/write_journal.h"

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

int KillRounds()
{
  bool ok = false;
  const int n = qEnvironmentVariableIntValue("LYRANO_KILL_ROUNDS", &ok);
  return ok && n > 0 ? n : 4;
}

// A picture the size of a big cover scan, different for each seed.
QByteArray BigPicture(quint32 Seed, int Size = 10 * 1024 * 1024)
{
  QByteArray p(Size, '\0');
  quint32 x = Seed;
  for (char& c : p) {
    x = x * 1103515245u + 12345u;
    c = char(x >> 24);
  }
  p[0] = char(0xFF);
  p[1] = char(0xD8);
  p[2] = char(0xFF);
  return p;
}

ino_t InodeOf(const QString& File) { return StatOf(File).st_ino; }

// The title as another reader sees it: mutagen reads the APE tag of WavPack
// and True Audio files only when asked for it.
QString MutagenTitle(const QString& File)
{
  const char* script = R"(
import sys, mutagen, mutagen.apev2
p = sys.argv[1]
if p.endswith(('.wv', '.tta')):
    print(mutagen.apev2.APEv2(p)['TITLE'])
elif p.endswith('.flac'):
    print(mutagen.File(p)['title'][0])
elif p.endswith('.m4a'):
    print(mutagen.File(p).tags['\xa9nam'][0])
elif p.endswith('.wma'):
    print(mutagen.File(p).tags['Title'][0])
else:
    print(mutagen.File(p).tags['TIT2'].text[0])
)";
  const TRunResult r = RunPython(QString::fromLatin1(script), {File});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  return QString::fromUtf8(r.Out).trimmed();
}

// The title in the ID3v1 tag at the end of the bytes, empty without one.
QByteArray Id3v1Title(const QByteArray& Bytes)
{
  if (Bytes.size() < 128 || !Bytes.sliced(Bytes.size() - 128).startsWith("TAG"))
    return {};
  QByteArray t = Bytes.sliced(Bytes.size() - 125, 30);
  return t.left(t.indexOf('\0') < 0 ? t.size() : t.indexOf('\0'));
}

struct TKillCase {
  const char* Name;
  const char* Ext;
  // The writes that make the old file, and the write that is killed.
  std::vector<QStringList> Setup;
  QStringList Write;
  // The killed write changes the file in place (same inode).
  bool InPlace;
  // The file carries an ID3v1 tag that the write changes too.
  bool Id3v1;
};

class InterruptedSave : public ::testing::TestWithParam<TKillCase> {};

TEST_P(InterruptedSave, AKilledSaveLeavesTheOldOrTheNewFileNeverAMix)
{
  const TKillCase& c = GetParam();
  TTempDir dir;
  const QString ext = QString::fromLatin1(c.Ext);
  QByteArray tone = audio::MakeAudio(ext);
  LY_REQUIRE_AUDIO(tone, c.Ext);
  if (c.Id3v1) {
    QByteArray v1(128, '\0');
    v1.replace(0, 3, "TAG");
    v1.replace(3, 9, "v1 title!");
    v1[127] = char(255);
    tone += v1;
  }
  WriteFileBytes(dir.File("a.jpg"), BigPicture(1));
  WriteFileBytes(dir.File("b.jpg"), BigPicture(2));
  const QString folder = dir.File("work");
  QDir().mkpath(folder);
  const QString work = folder + QStringLiteral("/song.") + ext;
  const auto expand = [&](QStringList args) {
    for (QString& a : args)
      a.replace(QStringLiteral("@A"), dir.File("a.jpg")).replace(QStringLiteral("@B"), dir.File("b.jpg"));
    return QStringList{QStringLiteral("write"), work} + args;
  };

  WriteFileBytes(work, tone);
  for (const QStringList& step : c.Setup) {
    const TRunResult r = RunLytag(expand(step));
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  }
  const QByteArray before = ReadFileBytes(work);
  const QByteArray audioHash = audio::AudioHash(work);
  ASSERT_FALSE(audioHash.isEmpty());
  const ino_t inode = InodeOf(work);

  const QStringList args = expand(c.Write);
  QElapsedTimer clock;
  clock.start();
  const TRunResult done = RunLytag(args);
  ASSERT_EQ(done.ExitCode, 0) << done.Err.toStdString();
  const qint64 whole = std::max<qint64>(clock.elapsed(), 20);
  const QByteArray after = ReadFileBytes(work);
  ASSERT_NE(after, before);
  EXPECT_EQ(InodeOf(work) == inode, c.InPlace) << "the write is not of the kind this case kills";
  // The new file as another reader sees it, and its audio.
  EXPECT_EQ(MutagenTitle(work), "new title");
  if (c.Id3v1) {
    EXPECT_EQ(Id3v1Title(before), "old title");
    EXPECT_EQ(Id3v1Title(after), "new title");
  }
  EXPECT_EQ(audio::AudioHash(work), audioHash);

  // Killed anywhere from the start of the process to its end, and as often
  // within the change itself: from the moment its journal appears, a little
  // later each time.
  QRandomGenerator random(42);
  int interrupted = 0;
  const int rounds = KillRounds();
  for (int i = 0; i < rounds; ++i) {
    WriteFileBytes(work, before);
    QProcess p;
    p.start(LytagPath(), args);
    ASSERT_TRUE(p.waitForStarted());
    if (i % 2 == 0) {
      QThread::usleep(quint64(random.bounded(qint64(whole * 1000))));
    } else {
      while (!HasInterruptedSave(work) && !p.waitForFinished(1)) {
      }
      QThread::usleep(quint64(random.bounded(150000)));
    }
    p.kill();
    p.waitForFinished();
    if (HasInterruptedSave(work))
      ++interrupted;

    // The next lock of the file, as the next save takes it, finishes what the
    // killed save left.
    {
      const TTagFileLock lock(work);
      EXPECT_TRUE(lock.Problem().isEmpty()) << i << ": " << lock.Problem().toStdString();
    }
    const QByteArray now = ReadFileBytes(work);
    EXPECT_TRUE(now == before || now == after)
        << i << ": size " << now.size() << ", old " << before.size() << ", new " << after.size();
    EXPECT_FALSE(HasInterruptedSave(work)) << i;
    EXPECT_EQ(FolderEntries(folder), QStringList{QFileInfo(work).fileName()}) << i;
  }
  EXPECT_EQ(audio::AudioHash(work), audioHash);
  std::printf("%s: killed in the middle of the change %d of %d times\n", c.Name, interrupted, rounds);
}

const QStringList kOld{QStringLiteral("Title=old title"), QStringLiteral("Artist=someone")};

INSTANTIATE_TEST_SUITE_P(
    EveryKindOfSave, InterruptedSave,
    ::testing::Values(
        // The end of the file grows by the picture.
        TKillCase{"wav_tail", "wav", {kOld}, {"Title=new title", "Cover=@B"}, true, false},
        TKillCase{"aiff_tail", "aiff", {kOld}, {"Title=new title", "Cover=@B"}, true, false},
        TKillCase{"wv_tail", "wv", {kOld}, {"Title=new title", "Cover=@B"}, true, false},
        TKillCase{"tta_tail", "tta", {kOld}, {"Title=new title", "Cover=@B"}, true, false},
        // The end of the file shrinks: the picture removed.
        TKillCase{"wav_tail_shrinks", "wav", {kOld + QStringList{"Cover=@A"}}, {"Title=new title", "Cover="}, true, false},
        // A picture of the same size replaced within the tag's room.
        TKillCase{"flac_head", "flac", {kOld + QStringList{"Cover=@A"}}, {"Title=new title", "Cover=@B"}, true, false},
        TKillCase{"mp3_head", "mp3", {kOld + QStringList{"Cover=@A"}}, {"Title=new title", "Cover=@B"}, true, false},
        TKillCase{"m4a_head", "m4a", {kOld + QStringList{"Cover=@A"}}, {"Title=new title", "Cover=@B"}, true, false},
        TKillCase{"wma_head", "wma", {kOld + QStringList{"Cover=@A"}}, {"Title=new title", "Cover=@B"}, true, false},
        // ID3v2 and ID3v1 in one save: both in place, and a grown tag whose
        // rewrite takes the new ID3v1 tag along.
        TKillCase{"mp3_id3v1_in_place", "mp3", {kOld}, {"Title=new title"}, true, true},
        TKillCase{"mp3_id3v1_rewrite", "mp3", {kOld}, {"Title=new title", "Cover=@B"}, false, true}),
    [](const ::testing::TestParamInfo<TKillCase>& info) { return std::string(info.param.Name); });

} // namespace
