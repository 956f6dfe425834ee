// Saves killed at every call that changes a file: writes that change the end
// of a file (WAV, AIFF, WavPack, True Audio), tags rewritten in place within
// their padding with a big picture (FLAC, MP3, MP4, WMA), MP3 saves that
// change the ID3v2 and the ID3v1 tag together, in place and through a
// rewrite, a rewrite that grows the tag, an MP4 save whose item list is
// rewritten and whose Xtra atom then changes, and a read-only file.
//
// lytag runs with a library in front of it (tests/common/kill_at_call.cpp)
// that kills it at the N-th write, pwrite, copy, fallocate, ftruncate, sync,
// rename or unlink, a write torn in half. Then either the next save of the
// file (the same save again) leaves it exactly as an uninterrupted save does,
// with nothing of ours left beside it or in the recovery folder; or another
// program (mutagen) changes the file first, and the next save keeps that
// change: a journal never undoes bytes it did not write. And a save whose
// call there fails (a disk error) is reported failed only with the file as it
// was, or done with the file saved.
//
// A rewrite killed at any call leaves the file old or new, and the program's
// next start removes what it left beside the file, before the file is saved
// again.
//
// A journal cut short afterwards (damage, a copy cut short) is kept where the
// file shows that the save wrote it, and the write refused.
//
// LYRANO_KILL_ROUNDS sets the kill points per case (a few in the test run,
// spread over the save; scripts/kill_loops.sh runs every one of them, and
// kills the recovery of each at its first calls too).

#include "tests/common/audio_fixtures.h"
#include "tests/common/test_util.h"
#include "taglib/music_file.h"
#include "taglib/toolkit/write_journal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace lytest;

namespace {

// How many kill points per case; 0 (LYRANO_KILL_ROUNDS=all) for every one.
int KillRounds()
{
  const QByteArray v = qgetenv("LYRANO_KILL_ROUNDS");
  if (v == "all")
    return 0;
  bool ok = false;
  const int n = v.toInt(&ok);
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

const char* kMutagenSetTitle = R"(
import sys, mutagen
from mutagen.id3 import TIT2
p = sys.argv[1]
if p.endswith('.mp3'):
    import mutagen.id3
    t = mutagen.id3.ID3(p)
    t.add(TIT2(encoding=3, text=[sys.argv[2]]))
    t.save(p)
elif p.endswith(('.wav', '.aiff')):
    f = mutagen.File(p)
    if f.tags is None:
        f.add_tags()
    f.tags.add(TIT2(encoding=3, text=[sys.argv[2]]))
    f.save()
elif p.endswith(('.wv', '.tta')):
    import mutagen.apev2
    t = mutagen.apev2.APEv2(p)
    t['Title'] = sys.argv[2]
    t.save(p)
elif p.endswith('.m4a'):
    f = mutagen.File(p)
    f.tags['\xa9nam'] = [sys.argv[2]]
    f.save()
elif p.endswith('.wma'):
    f = mutagen.File(p)
    f.tags['Title'] = [sys.argv[2]]
    f.save()
else:
    f = mutagen.File(p)
    f['title'] = [sys.argv[2]]
    f.save()
)";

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

struct TKillCase {
  const char* Name;
  const char* Ext;
  // The writes that make the old file, and the write that is killed.
  std::vector<QStringList> Setup;
  QStringList Write;
  // The killed write changes the file in place (same inode).
  bool InPlace;
  // The file carries an ID3v1 tag that the write changes too.
  bool Id3v1 = false;
  // The file is read-only (it must be so again after every save).
  bool ReadOnly = false;
  // An MP4 file with its "moov" in front of the media (no room to grow in
  // place) and a Windows Xtra atom (which a save changes after the items).
  bool Mp4FrontWithXtra = false;
};

// A kill case made ready in a folder of its own: the file as the killed
// write finds it (Before) and as the write leaves it uninterrupted (After),
// the write's arguments, and how many calls the write makes.
struct TKillFixture {
  QString Folder;
  QString Work;
  QString Recovery;
  QStringList Args;
  QByteArray Before;
  QByteArray After;
  QByteArray AudioHash;
  mode_t Mode = 0644;
  long Calls = 0;
  // Puts Bytes in the file, with the case's mode.
  void Put(const QByteArray& Bytes) const
  {
    ::chmod(QFile::encodeName(Work).constData(), 0644);
    WriteFileBytes(Work, Bytes);
    ::chmod(QFile::encodeName(Work).constData(), Mode);
  }
  // Nothing of ours is left beside the file or in the recovery folder, and
  // the file has its mode.
  void ExpectClean(const QString& When) const
  {
    EXPECT_EQ(FolderEntries(Folder), QStringList{QFileInfo(Work).fileName()}) << When.toStdString();
    EXPECT_EQ(FolderEntries(Recovery), QStringList()) << When.toStdString();
    EXPECT_EQ(StatOf(Work).st_mode & 07777, Mode) << When.toStdString();
  }
};

// Makes the case's file in Dir, tags it as the case asks and runs the write
// once, unkilled. Fails (or skips, where a tool is missing) the test where it
// cannot.
void MakeKillFixture(const TKillCase& c, const TTempDir& dir, TKillFixture& F)
{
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
  if (c.Mp4FrontWithXtra) {
    WriteFileBytes(dir.File("plain.m4a"), tone);
    const TRunResult r = RunProgram("ffmpeg", {"-loglevel", "error", "-y", "-i", dir.File("plain.m4a"), "-c", "copy",
                                               "-movflags", "+faststart", dir.File("front.m4a")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    tone = ReadFileBytes(dir.File("front.m4a"));
    QFile::remove(dir.File("plain.m4a"));
    QFile::remove(dir.File("front.m4a"));
  }
  WriteFileBytes(dir.File("a.jpg"), BigPicture(1));
  WriteFileBytes(dir.File("b.jpg"), BigPicture(2));
  F.Folder = dir.File("work");
  QDir().mkpath(F.Folder);
  F.Work = F.Folder + QStringLiteral("/song.") + ext;
  F.Recovery = QFile::decodeName(RecoveryFolderPath());
  const auto expand = [&](QStringList args) {
    for (QString& a : args)
      a.replace(QStringLiteral("@A"), dir.File("a.jpg")).replace(QStringLiteral("@B"), dir.File("b.jpg"));
    return QStringList{QStringLiteral("write"), F.Work} + args;
  };
  F.Mode = c.ReadOnly ? 0444 : 0644;

  F.Put(tone);
  for (const QStringList& step : c.Setup) {
    const TRunResult r = RunLytag(expand(step));
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  }
  if (c.Mp4FrontWithXtra) {
    TWriteTagsOptions options;
    options.AfterSavingMp4 = 0;
    TFileTagData d;
    QByteArray cover;
    ASSERT_TRUE(ReadFileTagData(d, F.Work, cover, options).Ok);
    ASSERT_TRUE(WriteFileTagData(d, F.Work, nullptr, options).Ok);
    ASSERT_TRUE(ReadFileBytes(F.Work).contains("Xtra"));
  }
  F.Before = ReadFileBytes(F.Work);
  F.AudioHash = audio::AudioHash(F.Work);
  ASSERT_FALSE(F.AudioHash.isEmpty());
  const ino_t inode = StatOf(F.Work).st_ino;

  F.Args = expand(c.Write);
  const TKilledRun counted = RunLytagKilledAt(F.Args, 0);
  ASSERT_EQ(counted.ExitCode, 0) << counted.Err.toStdString();
  ASSERT_GT(counted.Calls, 0);
  F.Calls = counted.Calls;
  F.After = ReadFileBytes(F.Work);
  ASSERT_NE(F.After, F.Before);
  EXPECT_EQ(StatOf(F.Work).st_ino == inode, c.InPlace) << "the write is not of the kind this case kills";
  EXPECT_EQ(StatOf(F.Work).st_mode & 07777, F.Mode);
  EXPECT_EQ(MutagenTitle(F.Work), "new title");
  EXPECT_EQ(audio::AudioHash(F.Work), F.AudioHash);
}

// The kill points of a save of Calls calls: every call, or a few spread over
// the save.
std::set<long> KillPoints(long Calls)
{
  std::set<long> points;
  const int rounds = KillRounds();
  if (rounds == 0 || rounds >= Calls) {
    for (long n = 1; n <= Calls; ++n)
      points.insert(n);
  } else {
    for (int i = 1; i <= rounds; ++i)
      points.insert(std::max<long>(1, Calls * i / rounds));
  }
  return points;
}

class InterruptedSave : public ::testing::TestWithParam<TKillCase> {};

TEST_P(InterruptedSave, AKilledSaveIsUndoneOrStandsAndAnotherProgramsChangeIsKept)
{
  const TKillCase& c = GetParam();
  TTempDir dir;
  TKillFixture f;
  MakeKillFixture(c, dir, f);
  if (HasFatalFailure() || IsSkipped())
    return;
  const QString& folder = f.Folder;
  const QString& work = f.Work;
  const QStringList& args = f.Args;
  const QByteArray &before = f.Before, &after = f.After, &audioHash = f.AudioHash;
  const mode_t mode = f.Mode;
  const auto put = [&](const QByteArray& Bytes) { f.Put(Bytes); };
  const int rounds = KillRounds();
  const std::set<long> points = KillPoints(f.Calls);
  const auto clean = [&](const QString& When) { f.ExpectClean(When); };

  int otherEdits = 0;
  for (const long n : points) {
    const QString at = QStringLiteral("killed at call %1 of %2").arg(n).arg(f.Calls);
    SCOPED_TRACE(at.toStdString());
    for (const bool other : {false, true}) {
      put(before);
      const TKilledRun killed = RunLytagKilledAt(args, n);
      ASSERT_TRUE(killed.Killed) << killed.Err.toStdString();
      if (!other) {
        // The same save again: exactly what an uninterrupted save leaves.
        // Where the recovery is killed too, once more.
        if (rounds == 0) {
          const TKilledRun recovering = RunLytagKilledAt(args, 1);
          ASSERT_TRUE(recovering.Killed || recovering.ExitCode == 0) << recovering.Err.toStdString();
        }
        const TRunResult again = RunLytag(args);
        EXPECT_EQ(again.ExitCode, 0) << again.Err.toStdString();
        EXPECT_TRUE(ReadFileBytes(work) == after) << "not the saved file";
        clean(at + QStringLiteral(", saved again"));
        continue;
      }
      // Another program changes the title first (where it can read the
      // file at all); the next save changes another field and keeps it.
      const TRunResult edit = RunPython(QString::fromLatin1(kMutagenSetTitle), {work, QStringLiteral("other program")});
      if (edit.ExitCode != 0)
        continue;
      ++otherEdits;
      const QByteArray edited = ReadFileBytes(work);
      const TRunResult next = RunLytag({QStringLiteral("write"), work, QStringLiteral("Album=next")});
      if (next.ExitCode != 0) {
        // The other program wrote over what the kill left half written: the
        // file is left as it holds it, and a save refuses a damaged file.
        EXPECT_EQ(next.ExitCode, 1) << next.Err.toStdString();
        EXPECT_FALSE(next.Err.contains("not written while") || next.Err.contains("could not be undone"))
            << next.Err.toStdString();
        EXPECT_TRUE(ReadFileBytes(work) == edited);
        put(edited);
      } else {
        EXPECT_EQ(MutagenTitle(work), "other program");
      }
      clean(at + QStringLiteral(", changed by another program"));
    }
    // The same call failing instead: the save is undone before it is
    // reported, or it went through.
    put(before);
    const TKilledRun failed = RunLytagKilledAt(args, 0, n);
    ASSERT_FALSE(failed.Killed) << failed.Err.toStdString();
    const QByteArray now = ReadFileBytes(work);
    if (failed.ExitCode == 0) {
      // Done; what could not be removed at its end (the old file under the
      // temporary name) goes at the next save.
      EXPECT_TRUE(now == after) << "reported done, not the saved file";
    } else {
      EXPECT_EQ(failed.ExitCode, 1) << failed.Err.toStdString();
      EXPECT_TRUE(now == before) << "reported failed, not the old file: " << failed.Err.toStdString();
      EXPECT_EQ(FolderEntries(folder), QStringList{QFileInfo(work).fileName()});
    }
    EXPECT_EQ(StatOf(work).st_mode & 07777, mode);
    const TRunResult again = RunLytag(args);
    EXPECT_EQ(again.ExitCode, 0) << again.Err.toStdString();
    EXPECT_TRUE(ReadFileBytes(work) == after) << "not the saved file after a failed save";
    clean(at + QStringLiteral(", failed, saved again"));
  }
  EXPECT_GT(otherEdits, 0) << "another program never could change the killed file";
  put(after);
  EXPECT_EQ(audio::AudioHash(work), audioHash);
  std::printf("%s: %zu kill points of %ld calls, %d changed by another program after the kill\n", c.Name,
              points.size(), f.Calls, otherEdits);
}

const QStringList kOld{QStringLiteral("Title=old title"), QStringLiteral("Artist=someone")};

INSTANTIATE_TEST_SUITE_P(
    EveryKindOfSave, InterruptedSave,
    ::testing::Values(
        // The end of the file grows by the picture.
        TKillCase{"wav_tail", "wav", {kOld}, {"Title=new title", "Cover=@B"}, true},
        TKillCase{"aiff_tail", "aiff", {kOld}, {"Title=new title", "Cover=@B"}, true},
        TKillCase{"wv_tail", "wv", {kOld}, {"Title=new title", "Cover=@B"}, true},
        TKillCase{"tta_tail", "tta", {kOld}, {"Title=new title", "Cover=@B"}, true},
        // The end of the file shrinks: the picture removed.
        TKillCase{"wav_tail_shrinks", "wav", {kOld + QStringList{"Cover=@A"}}, {"Title=new title", "Cover="}, true},
        // A picture of the same size replaced within the tag's room.
        TKillCase{"flac_head", "flac", {kOld + QStringList{"Cover=@A"}}, {"Title=new title", "Cover=@B"}, true},
        TKillCase{"mp3_head", "mp3", {kOld + QStringList{"Cover=@A"}}, {"Title=new title", "Cover=@B"}, true},
        TKillCase{"m4a_head", "m4a", {kOld + QStringList{"Cover=@A"}}, {"Title=new title", "Cover=@B"}, true},
        TKillCase{"wma_head", "wma", {kOld + QStringList{"Cover=@A"}}, {"Title=new title", "Cover=@B"}, true},
        // A small change in the padding, the way most saves go.
        TKillCase{"mp3_title", "mp3", {kOld}, {"Title=new title", "Album=New"}, true},
        TKillCase{"flac_title", "flac", {kOld}, {"Title=new title", "Album=New"}, true},
        TKillCase{"m4a_title", "m4a", {kOld}, {"Title=new title", "Album=New"}, true},
        // ID3v2 and ID3v1 in one save: both in place, and a grown tag whose
        // rewrite takes the new ID3v1 tag along.
        TKillCase{"mp3_id3v1_in_place", "mp3", {kOld}, {"Title=new title"}, true, true},
        TKillCase{"mp3_id3v1_rewrite", "mp3", {kOld}, {"Title=new title", "Cover=@B"}, false, true},
        // An MP4 item list rewritten (no room), then its Xtra rating changed.
        TKillCase{"m4a_rewrite_xtra", "m4a", {kOld + QStringList{"Rating=2"}},
                  {"Title=new title", "Rating=4", "Cover=@B"}, false, false, false, true},
        // A read-only file: writable only for the save.
        TKillCase{"mp3_read_only", "mp3", {kOld}, {"Title=new title", "Album=New"}, true, false, true},
        TKillCase{"mp3_read_only_rewrite", "mp3", {kOld}, {"Title=new title", "Cover=@B"}, false, false, true}),
    [](const ::testing::TestParamInfo<TKillCase>& info) { return std::string(info.param.Name); });

// The notes left in the recovery folder, by name.
QStringList RecoveryNotes(const QString& Recovery)
{
  return FolderEntries(Recovery).filter(QRegularExpression(QStringLiteral("^t-")));
}

// Whether a note in the recovery folder was cut short as it was written (its
// digest does not hold).
bool NoteCutShort(const QString& Note)
{
  const QByteArray bytes = ReadFileBytes(Note);
  return bytes.size() < 20 || QCryptographicHash::hash(bytes.chopped(20), QCryptographicHash::Sha1) != bytes.right(20);
}

// A rewrite killed at every call (or a few spread over it, and each of its
// last ones: the exchange of the two files' names and the tidying after it)
// leaves the file old or new; when the program starts next, the file it left
// beside the music file is gone, and so are its notes, before the file is
// ever saved again: the new file where the kill came before the exchange,
// the old one after it, never the file the name leads to. A change in place
// of the same save (the ID3v1 tag) keeps its journal for the next save, which
// then leaves the file exactly as the uninterrupted save does.
class LeftoverOfInterruptedSave : public ::testing::TestWithParam<TKillCase> {};

TEST_P(LeftoverOfInterruptedSave, GoesWhenTheProgramStartsAndTheFileStaysOldOrNew)
{
  const TKillCase& c = GetParam();
  TTempDir dir;
  TKillFixture f;
  MakeKillFixture(c, dir, f);
  if (HasFatalFailure() || IsSkipped())
    return;
  std::set<long> points = KillPoints(f.Calls);
  for (long n = std::max<long>(1, f.Calls - 7); n <= f.Calls; ++n)
    points.insert(n);
  const QString song = QFileInfo(f.Work).fileName();
  int leftBefore = 0, leftAfter = 0;
  for (const long n : points) {
    const QString at = QStringLiteral("killed at call %1 of %2").arg(n).arg(f.Calls);
    SCOPED_TRACE(at.toStdString());
    f.Put(f.Before);
    const ino_t old = StatOf(f.Work).st_ino;
    const TKilledRun killed = RunLytagKilledAt(f.Args, n);
    ASSERT_TRUE(killed.Killed) << killed.Err.toStdString();
    // The new file has taken the name, or not yet.
    const bool exchanged = StatOf(f.Work).st_ino != old;
    const QStringList left = FolderEntries(f.Folder).filter(QStringLiteral(".lyrano-tmp-"));
    ASSERT_LE(left.size(), 1);
    if (!left.isEmpty())
      ++(exchanged ? leftAfter : leftBefore);

    const TRewriteSweep sweep = FinishInterruptedRewrites();
    EXPECT_TRUE(sweep.Unremoved.empty());
    EXPECT_EQ(sweep.Removed, left.size());
    EXPECT_EQ(FolderEntries(f.Folder), QStringList{song});
    // Only a note the kill cut short as it was written is left: it names
    // nothing, and goes at the next save of its file.
    for (const QString& note : RecoveryNotes(f.Recovery))
      EXPECT_TRUE(NoteCutShort(f.Recovery + u'/' + note)) << note.toStdString();
    const bool journal = !FolderEntries(f.Recovery).filter(QRegularExpression(QStringLiteral("^j-"))).isEmpty();
    EXPECT_FALSE(journal && exchanged) << "the old file's journal stayed with the old file gone";
    // Old or new, never a mix, apart from what a journal undoes at the next save.
    if (!journal) {
      EXPECT_TRUE(ReadFileBytes(f.Work) == (exchanged ? f.After : f.Before)) << "neither old nor new";
    }
    EXPECT_EQ(audio::AudioHash(f.Work), f.AudioHash);
    const QString title = MutagenTitle(f.Work);
    EXPECT_TRUE(title == (exchanged ? "new title" : "old title")) << title.toStdString();

    // Then the next save, as always.
    const TRunResult again = RunLytag(f.Args);
    EXPECT_EQ(again.ExitCode, 0) << again.Err.toStdString();
    EXPECT_TRUE(ReadFileBytes(f.Work) == f.After) << "not the saved file";
    f.ExpectClean(at + QStringLiteral(", saved again"));
  }
  // Both sides of the exchange were met with the file left beside the music file.
  EXPECT_GT(leftBefore, 0);
  EXPECT_GT(leftAfter, 0);
  std::printf("%s: %zu kill points of %ld calls, a leftover before the exchange %d times, after it %d times\n",
              c.Name, points.size(), f.Calls, leftBefore, leftAfter);
}

INSTANTIATE_TEST_SUITE_P(
    EveryRewrite, LeftoverOfInterruptedSave,
    ::testing::Values(
        // A tag that grows past its room: the whole file written anew.
        TKillCase{"mp3_grows", "mp3", {kOld}, {"Title=new title", "Cover=@B"}, false},
        TKillCase{"flac_grows", "flac", {kOld}, {"Title=new title", "Cover=@B"}, false},
        // The ID3v1 tag changed in place first, under its journal.
        TKillCase{"mp3_id3v1_rewrite", "mp3", {kOld}, {"Title=new title", "Cover=@B"}, false, true},
        // The new file changed again before it takes the name.
        TKillCase{"m4a_rewrite_xtra", "m4a", {kOld + QStringList{"Rating=2"}},
                  {"Title=new title", "Rating=4", "Cover=@B"}, false, false, false, true},
        // A read-only file, made writable for the save.
        TKillCase{"mp3_read_only_rewrite", "mp3", {kOld}, {"Title=new title", "Cover=@B"}, false, false, true}),
    [](const ::testing::TestParamInfo<TKillCase>& info) { return std::string(info.param.Name); });

// A journal cut short after its save began to write the file (a damaged
// disk, a copy cut short, another program of the user's): where the file
// shows the cut change's own bytes it was written for it, so the journal is
// kept and the write refused as with a damaged journal, the file left as the
// kill left it. A journal cut inside its header holds nothing to undo: it is
// removed with a warning that says it is cut short, never taken for an
// earlier file's. And a record the kill itself cut, over a file another
// program wrote after the kill, is no proof of a write: that program's change
// stands and the next save goes through.
enum class TCutKill {
  FileWritten,  // after the save's first write to the file
  JournalMade,  // once the journal is there, the file not yet touched
  RecordTorn,   // in the middle of the journal's last record, the file not yet touched
};

struct TCutCase {
  const char* Name;
  const char* Ext;
  QStringList Setup;
  QStringList Write;
  TCutKill Kill;
  // Bytes cut off the journal's end afterwards; with KeepOnly, the bytes left.
  qint64 Cut = 0;
  qint64 KeepOnly = -1;
};

void PrintTo(const TCutCase& c, std::ostream* os) { *os << c.Name; }

class CutJournal : public ::testing::TestWithParam<TCutCase> {};

TEST_P(CutJournal, IsKeptWhereTheFileWasWrittenForTheChangeItCutAndRemovedOnlyWhereItHoldsNothing)
{
  const TCutCase& c = GetParam();
  TTempDir dir;
  const QString ext = QString::fromLatin1(c.Ext);
  const QByteArray tone = audio::MakeAudio(ext);
  LY_REQUIRE_AUDIO(tone, c.Ext);
  WriteFileBytes(dir.File("a.jpg"), BigPicture(1, 300 * 1024));
  WriteFileBytes(dir.File("b.jpg"), BigPicture(2, 300 * 1024));
  const QString work = dir.File(QStringLiteral("song.") + ext);
  const QString recovery = QFile::decodeName(RecoveryFolderPath());
  const auto expand = [&](QStringList args) {
    for (QString& a : args)
      a.replace(QStringLiteral("@A"), dir.File("a.jpg")).replace(QStringLiteral("@B"), dir.File("b.jpg"));
    return QStringList{QStringLiteral("write"), work} + args;
  };
  WriteFileBytes(work, tone);
  const TRunResult setup = RunLytag(expand(c.Setup));
  ASSERT_EQ(setup.ExitCode, 0) << setup.Err.toStdString();
  const QByteArray before = ReadFileBytes(work);
  const QStringList args = expand(c.Write);

  // The kill points that leave a journal, with the file changed or not, and
  // how long the journal is at each.
  const auto killAt = [&](long N) {
    WriteFileBytes(work, before);
    for (const QString& e : FolderEntries(recovery))
      QFile::remove(recovery + u'/' + e);
    const TKilledRun killed = RunLytagKilledAt(args, N);
    EXPECT_TRUE(killed.Killed) << "never killed where asked: " << killed.Err.toStdString();
    const QStringList entries = FolderEntries(recovery);
    return entries.size() == 1 ? QFileInfo(recovery + u'/' + entries.first()).size() : qint64(-1);
  };
  long point = 0;
  std::vector<std::pair<long, qint64>> untouched;
  for (long n = 1; n <= 80 && point == 0; ++n) {
    const qint64 size = killAt(n);
    const bool written = ReadFileBytes(work) != before;
    if (c.Kill == TCutKill::FileWritten ? written && size > 0
        : c.Kill == TCutKill::JournalMade ? !written && size > std::max<qint64>(c.KeepOnly, 0)
                                          : written)
      point = n;
    else if (!written && size > 0)
      untouched.emplace_back(n, size);
  }
  if (c.Kill == TCutKill::RecordTorn) {
    // The longest journal short of the whole one: the kill tore its last record.
    ASSERT_FALSE(untouched.empty());
    const qint64 whole = std::max_element(untouched.begin(), untouched.end(), [](auto a, auto b) {
                           return a.second < b.second;
                         })->second;
    qint64 best = -1;
    for (const auto& [n, size] : untouched)
      if (size < whole && size > best) {
        best = size;
        point = n;
      }
  }
  ASSERT_GT(point, 0);
  const qint64 journalSize = killAt(point);
  ASSERT_GT(journalSize, 0);
  const QString journal = recovery + u'/' + FolderEntries(recovery).first();
  const qint64 keep = c.KeepOnly >= 0 ? c.KeepOnly : journalSize - c.Cut;
  ASSERT_TRUE(keep >= 0 && keep <= journalSize) << journalSize;
  ASSERT_EQ(::truncate(QFile::encodeName(journal).constData(), off_t(keep)), 0);
  const QByteArray cutJournal = ReadFileBytes(journal);
  if (c.Kill == TCutKill::RecordTorn) {
    const TRunResult edit = RunPython(QString::fromLatin1(kMutagenSetTitle), {work, QStringLiteral("other program")});
    ASSERT_EQ(edit.ExitCode, 0) << edit.Err.toStdString();
  }
  const QByteArray killedFile = ReadFileBytes(work);

  const TRunResult next = RunLytag({QStringLiteral("write"), work, QStringLiteral("Album=next")});
  EXPECT_FALSE(next.Err.contains("earlier file")) << next.Err.toStdString();
  switch (c.Kill) {
  case TCutKill::FileWritten:
    EXPECT_EQ(next.ExitCode, 1) << next.Err.toStdString();
    EXPECT_TRUE(next.Err.contains(QFile::encodeName(journal)) && next.Err.contains("half written"))
        << next.Err.toStdString();
    EXPECT_TRUE(ReadFileBytes(work) == killedFile) << "the half-written file was written again";
    EXPECT_TRUE(QFileInfo::exists(journal) && ReadFileBytes(journal) == cutJournal) << "the journal is gone";
    // It stays so until the user has looked at the file.
    EXPECT_EQ(RunLytag({QStringLiteral("write"), work, QStringLiteral("Album=again")}).ExitCode, 1);
    EXPECT_TRUE(ReadFileBytes(work) == killedFile);
    break;
  case TCutKill::JournalMade:
    EXPECT_EQ(next.ExitCode, 0) << next.Err.toStdString();
    EXPECT_TRUE(next.Err.contains("cut short inside its header")) << next.Err.toStdString();
    EXPECT_EQ(FolderEntries(recovery), QStringList());
    EXPECT_EQ(RunLytag(args).ExitCode, 0);
    EXPECT_EQ(MutagenTitle(work), "new title");
    break;
  case TCutKill::RecordTorn:
    EXPECT_EQ(next.ExitCode, 0) << next.Err.toStdString();
    EXPECT_EQ(MutagenTitle(work), "other program");
    EXPECT_EQ(FolderEntries(recovery), QStringList());
    break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    AfterItsSaveWroteOrBeforeIt, CutJournal,
    ::testing::Values(
        // Only the digest of the last region's bytes lost: the file had grown
        // (its room reserved) or been half written.
        TCutCase{"wav_tail_cut_by_one_byte", "wav", kOld, {"Title=new title", "Cover=@B"}, TCutKill::FileWritten, 1},
        TCutCase{"wv_tail_cut_by_one_byte", "wv", kOld, {"Title=new title", "Cover=@B"}, TCutKill::FileWritten, 1},
        TCutCase{"m4a_head_cut_by_one_byte", "m4a", kOld + QStringList{"Cover=@A"}, {"Title=new title", "Cover=@B"},
                 TCutKill::FileWritten, 1},
        // Cut inside the new bytes: those left still show the file written.
        TCutCase{"m4a_head_cut_inside_its_new_bytes", "m4a", kOld + QStringList{"Cover=@A"},
                 {"Title=new title", "Cover=@B"}, TCutKill::FileWritten, 100000},
        // Inside the header, within its first 32 bytes and behind them.
        TCutCase{"wav_tail_cut_to_20_bytes", "wav", kOld, {"Title=new title", "Cover=@B"}, TCutKill::JournalMade, 0,
                 20},
        TCutCase{"wav_tail_cut_to_60_bytes", "wav", kOld, {"Title=new title", "Cover=@B"}, TCutKill::JournalMade, 0,
                 60},
        // Cut by the kill alone, then another program writes the file.
        TCutCase{"wav_tail_torn_record_then_another_program", "wav", kOld, {"Title=new title", "Cover=@B"},
                 TCutKill::RecordTorn}),
    [](const ::testing::TestParamInfo<TCutCase>& info) { return std::string(info.param.Name); });

} // namespace
