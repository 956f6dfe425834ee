// The save journal and the rewrite's temporary file as a killed process
// leaves them (the process kills itself at the worst moment), and what the
// next lock of the file makes of them: a journal of ours is applied only to
// the file the lock holds and only while the file still fits it; anything
// that is not provably ours is left alone and the write refused with a
// reason; the user's own files are never taken for ours by their names. And
// what a rewrite keeps: other names of the file, its extended attributes, a
// name as long as the system allows.

#include "tests/common/audio_fixtures.h"
#include "tests/common/test_util.h"
#include "taglib/music_file.h"
#include "taglib/toolkit/file_io.h"
#include "taglib/toolkit/file_lock.h"
#include "taglib/toolkit/tag_error.h"
#include "taglib/toolkit/write_journal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

using namespace lytest;

namespace {

QByteArray Pattern(int Size, int Seed = 7)
{
  QByteArray b(Size, '\0');
  for (int i = 0; i < Size; ++i)
    b[i] = char((i * 131 + Seed) & 0xFF);
  return b;
}

QByteArray NativeOf(const QString& Name) { return QFile::encodeName(Name); }

// Where the journal of the file is kept (the folder and the name's form are
// part of what the README tells the user).
QString JournalOf(const QString& File)
{
  const struct stat st = StatOf(File);
  return QFile::decodeName(RecoveryFolderPath()) +
         QStringLiteral("/j-%1-%2").arg(qulonglong(st.st_dev), 0, 16).arg(qulonglong(st.st_ino), 0, 16);
}

// Runs Fn in a child process that is expected to die by SIGKILL inside it.
void RunKilled(const std::function<void()>& Fn)
{
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    try {
      Fn();
    } catch (...) {
      ::_exit(1); // never back into the test program's own run
    }
    ::_exit(0); // not killed: the test sees exit status 0
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
}

// A change of Offset..Offset+Bytes in place that dies when half of it is on
// the file: what a kill in the middle of a save leaves.
void KillInTheMiddleOfAChange(const QString& File, qint64 Offset, const QByteArray& Bytes)
{
  RunKilled([&] {
    const int fd = ::open(NativeOf(File).constData(), O_RDWR);
    struct stat st {};
    ::fstat(fd, &st);
    TJournalChange change;
    change.Regions.push_back({Offset, Bytes.size(), Bytes});
    change.SizeBefore = change.SizeAfter = st.st_size;
    RunJournalledChange(fd, File, change, [&](bool) {
      const qsizetype half = Bytes.size() / 2;
      (void)::pwrite(fd, Bytes.constData(), size_t(half), Offset);
      ::fdatasync(fd);
      ::raise(SIGKILL);
    });
  });
}

// Makes File with Bytes on the freed inode Inode, as the file system hands
// it to a new file sooner or later (files made meanwhile keep the ones in
// front of it); false when it never does.
bool MakeOnInode(const TTempDir& Dir, const QString& File, const QByteArray& Bytes, ino_t Inode)
{
  for (int i = 0; i < 200; ++i) {
    WriteFileBytes(File, Bytes);
    if (StatOf(File).st_ino == Inode)
      return true;
    if (::rename(NativeOf(File).constData(), NativeOf(Dir.File(QStringLiteral("filler%1").arg(i))).constData()) != 0)
      return false;
  }
  return false;
}

TTagResult WriteTitle(const QString& File, const QString& Title, const QString& Comment = QString())
{
  TFileTagData d;
  QByteArray cover;
  ::ReadFileTagData(d, File, cover, TWriteTagsOptions());
  d.Title = Title;
  d.Comment = Comment;
  return ::WriteFileTagData(d, File, nullptr, TWriteTagsOptions());
}

} // namespace

// A killed change is undone from its journal through the file the lock holds:
// should the name meanwhile lead elsewhere (a link put in its place), the file
// it leads to now is not touched, and the journal waits for its own file.
TEST(SaveJournal, AKilledChangeIsUndoneOnlyInTheFileItBelongsTo)
{
  TTempDir dir;
  const QString song = dir.File("song.mp3"), real = dir.File("real.mp3"), victim = dir.File("victim.bin");
  const QByteArray original = Pattern(50000);
  WriteFileBytes(song, original);
  WriteFileBytes(victim, Pattern(50000, 99));
  KillInTheMiddleOfAChange(song, 1000, QByteArray(20000, 'x'));
  ASSERT_NE(ReadFileBytes(song), original); // half written
  EXPECT_TRUE(QFileInfo::exists(JournalOf(song)));

  // A read writes nothing.
  TFileTagData d;
  QByteArray cover;
  ::ReadFileTagData(d, song, cover, TWriteTagsOptions());
  EXPECT_NE(ReadFileBytes(song), original);

  ASSERT_EQ(::rename(NativeOf(song).constData(), NativeOf(real).constData()), 0);
  ASSERT_TRUE(QFile::link(victim, song));
  {
    const TTagFileLock lock(song);
    EXPECT_TRUE(lock.Problem().isEmpty());
  }
  EXPECT_EQ(ReadFileBytes(victim), Pattern(50000, 99));
  EXPECT_TRUE(QFileInfo::exists(JournalOf(real)));
  {
    const TTagFileLock lock(real);
    EXPECT_TRUE(lock.Problem().isEmpty()) << lock.Problem().toStdString();
  }
  EXPECT_EQ(ReadFileBytes(real), original);
  EXPECT_FALSE(QFileInfo::exists(JournalOf(real)));
  EXPECT_EQ(FolderEntries(QFile::decodeName(RecoveryFolderPath())), QStringList());
}

// A journal that does not describe the file any more (the file was deleted and
// its inode taken by another file, or another program wrote it whole) is
// removed unused; a journal whose last change was not saved whole never
// reached the file and goes too.
TEST(SaveJournal, AJournalTheFileNoLongerFitsOrThatWasNotCompletedIsRemovedUnused)
{
  TTempDir dir;
  const QString song = dir.File("song.mp3");
  struct Case {
    const char* what;
    std::function<void(const QString& Journal)> after;
    QByteArray expected;
  } cases[] = {
      {"another file's content", [&](const QString&) { WriteFileBytes(song, Pattern(50000, 55)); },
       Pattern(50000, 55)},
      {"another size", [&](const QString&) { WriteFileBytes(song, Pattern(30000, 55)); }, Pattern(30000, 55)},
      {"cut short while it was saved",
       [&](const QString& journal) {
         WriteFileBytes(song, Pattern(50000)); // the change had not begun
         ASSERT_EQ(::truncate(NativeOf(journal).constData(), QFileInfo(journal).size() - 7), 0);
       },
       Pattern(50000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(song, Pattern(50000));
    KillInTheMiddleOfAChange(song, 0, QByteArray(100, 'x'));
    const QString journal = JournalOf(song);
    ASSERT_TRUE(QFileInfo::exists(journal));
    c.after(journal);
    {
      const TTagFileLock lock(song);
      EXPECT_TRUE(lock.Problem().isEmpty()) << lock.Problem().toStdString();
    }
    EXPECT_EQ(ReadFileBytes(song), c.expected);
    EXPECT_FALSE(QFileInfo::exists(journal));
  }
}

// A journal is applied only where the file holds nothing but its save's own
// bytes: once another program has written into a region of the save after
// the kill, nothing of the journal is applied (not even its other change,
// which still fits), and it goes unused.
TEST(SaveJournal, AJournalIsNotAppliedWhereAnotherProgramWroteAfterTheKill)
{
  TTempDir dir;
  const QString song = dir.File("song.wav");
  const QByteArray original = Pattern(50000);
  WriteFileBytes(song, original);
  RunKilled([&] {
    TTagFileLock lock(song);
    TSharedFile f;
    OpenForUpdate(f, song);
    OverwriteInPlace(f, {{40000, QByteArray(100, 'y')}});
    const int fd = int(f.handle());
    TJournalChange change;
    change.Regions.push_back({1000, 100, QByteArray(100, 'x')});
    change.SizeBefore = change.SizeAfter = 50000;
    RunJournalledChange(fd, song, change, [&](bool) {
      (void)::pwrite(fd, QByteArray(50, 'x').constData(), 50, 1000);
      ::fdatasync(fd);
      ::raise(SIGKILL);
    });
  });
  // Another program writes inside the first change's region.
  {
    QFile f(song);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(40010);
    f.write("another program");
  }
  QByteArray expected = ReadFileBytes(song);
  const QString journal = JournalOf(song);
  ASSERT_TRUE(QFileInfo::exists(journal));
  {
    const TTagFileLock lock(song);
    EXPECT_TRUE(lock.Problem().isEmpty()) << lock.Problem().toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(journal));
  EXPECT_EQ(ReadFileBytes(song), expected);
}

// Only a journal that is provably ours is applied. Anything else at its name
// is left as it is, a read of the file goes on (quickly: nothing is read from
// it), and a write of the file is refused with a reason that names it.
TEST(SaveJournal, AJournalThatIsNotProvablyOursIsLeftAloneAndTheWriteRefused)
{
  TTempDir dir;
  const QByteArray tone = audio::MakeAudio(QStringLiteral("mp3"));
  LY_REQUIRE_AUDIO(tone, "mp3");
  const QString song = dir.File("song.mp3");
  QDir().mkpath(QFile::decodeName(RecoveryFolderPath()));
  ::chmod(RecoveryFolderPath().constData(), 0700);
  struct Case {
    const char* what;
    std::function<void(const QString& Journal)> plant;
  } cases[] = {
      {"readable by others", [](const QString& j) {
         WriteFileBytes(j, "x");
         ::chmod(NativeOf(j).constData(), 0644);
       }},
      {"a link", [&](const QString& j) { ASSERT_TRUE(QFile::link(dir.File("elsewhere"), j)); }},
      {"two names", [&](const QString& j) {
         WriteFileBytes(dir.File("other"), "x");
         ::chmod(NativeOf(dir.File("other")).constData(), 0600);
         ASSERT_EQ(::link(NativeOf(dir.File("other")).constData(), NativeOf(j).constData()), 0);
       }},
      {"64 GB", [](const QString& j) {
         WriteFileBytes(j, "x");
         ::chmod(NativeOf(j).constData(), 0600);
         ASSERT_EQ(::truncate(NativeOf(j).constData(), off_t(64) << 30), 0);
       }},
      {"a folder", [](const QString& j) { QDir().mkpath(j); }},
      // The user's own, mode 0600, one name, under the cap: but not in the
      // form the program writes.
      {"7 GB of zeros", [](const QString& j) {
         WriteFileBytes(j, QByteArray());
         ::chmod(NativeOf(j).constData(), 0600);
         ASSERT_EQ(::truncate(NativeOf(j).constData(), off_t(7) << 30), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(song, tone);
    const QString journal = JournalOf(song);
    c.plant(journal);
    const struct stat planted = StatOf(journal);

    QElapsedTimer clock;
    clock.start();
    TFileTagData d;
    QByteArray cover;
    EXPECT_TRUE(::ReadFileTagData(d, song, cover, TWriteTagsOptions()).Ok);
    const TRunResult dump = RunLytag({"dump", song});
    EXPECT_EQ(dump.ExitCode, 0) << dump.Err.toStdString();
    const TTagResult r = WriteTitle(song, QStringLiteral("x"));
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Message.contains(QStringLiteral("cannot prove to be its own")) && r.Message.contains(journal))
        << r.Message.toStdString();
    EXPECT_EQ(ReadFileBytes(song), tone);
    const struct stat now = StatOf(journal);
    EXPECT_EQ(now.st_ino, planted.st_ino);
    EXPECT_EQ(now.st_size, planted.st_size);
    QFile::remove(journal);
    QDir().rmdir(journal);
    ::unlink(NativeOf(dir.File("other")).constData());
  }
  // With the stranger gone the same write goes through.
  EXPECT_TRUE(WriteTitle(song, QStringLiteral("x")).Ok);
}

// A journal that fails its own digests cannot say what to undo: it is kept,
// and the write of the file refused with a message that names it and says
// that the file may be half written; the file stays as the kill left it.
TEST(SaveJournal, ADamagedJournalIsKeptAndTheWriteRefused)
{
  TTempDir dir;
  const QString song = dir.File("song.mp3");
  WriteFileBytes(song, Pattern(50000));
  KillInTheMiddleOfAChange(song, 1000, QByteArray(20000, 'x'));
  const QByteArray torn = ReadFileBytes(song);
  const QString journal = JournalOf(song);
  QByteArray bytes = ReadFileBytes(journal);
  ASSERT_GT(bytes.size(), 30000);
  bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
  WriteFileBytes(journal, bytes);
  ::chmod(NativeOf(journal).constData(), 0600);

  const TRunResult r = RunLytag({"write", song, "Title=x"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(r.Err.contains(NativeOf(journal)) && r.Err.contains("half written")) << r.Err.constData();
  EXPECT_EQ(ReadFileBytes(song), torn);
  EXPECT_EQ(ReadFileBytes(journal), bytes);
  {
    const TTagFileLock lock(song);
    EXPECT_FALSE(lock.Problem().isEmpty());
  }
  EXPECT_EQ(ReadFileBytes(journal), bytes);

  // Once the file is gone and another takes its inode, the damaged journal
  // is not that file's (its intact header names another birth): it is put
  // aside, kept, and the new file is written.
  const ino_t inode = StatOf(song).st_ino;
  ::usleep(20000); // another birth time, whatever the clock's grain
  ASSERT_EQ(::unlink(NativeOf(song).constData()), 0);
  const QByteArray tone = audio::MakeAudio(QStringLiteral("mp3"));
  LY_REQUIRE_AUDIO(tone, "mp3");
  const QString next = dir.File("next.mp3");
  if (MakeOnInode(dir, next, tone, inode)) {
    const TRunResult w = RunLytag({"write", next, "Title=next"});
    EXPECT_EQ(w.ExitCode, 0) << w.Err.constData();
    EXPECT_FALSE(QFileInfo::exists(journal));
    const QStringList kept = FolderEntries(QFile::decodeName(RecoveryFolderPath()));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(ReadFileBytes(QFile::decodeName(RecoveryFolderPath()) + "/" + kept.first()), bytes);
    QFile::remove(QFile::decodeName(RecoveryFolderPath()) + "/" + kept.first());
  } else {
    QFile::remove(journal);
  }
}

// A killed save's file is deleted and another file takes its inode, byte for
// byte what the killed save left: it is another file all the same (its birth
// time tells), and the journal is removed without a byte of it applied.
TEST(SaveJournal, AFileThatTakesAKilledFilesInodeIsLeftAlone)
{
  TTempDir dir;
  const QString x = dir.File("x.mp3"), y = dir.File("y.mp3");
  WriteFileBytes(x, Pattern(50000));
  KillInTheMiddleOfAChange(x, 1000, QByteArray(20000, 'x'));
  const QByteArray torn = ReadFileBytes(x);
  const struct stat killed = StatOf(x);
  const QString journal = JournalOf(x);
  ASSERT_TRUE(QFileInfo::exists(journal));
  ::usleep(20000); // another birth time, whatever the clock's grain
  ASSERT_EQ(::unlink(NativeOf(x).constData()), 0);
  if (MakeOnInode(dir, y, torn, killed.st_ino)) {
    const TTagFileLock lock(y);
    EXPECT_TRUE(lock.Problem().isEmpty()) << lock.Problem().toStdString();
  } else {
    // A file system that never gives the inode back: the same question asked
    // of the new file directly, as the lock would ask it.
    const int fd = ::open(NativeOf(y).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(FinishInterruptedSave(fd, killed.st_dev, killed.st_ino, y, [fd] { return fd; }).isEmpty());
    ::close(fd);
  }
  EXPECT_EQ(ReadFileBytes(y), torn);
  EXPECT_FALSE(QFileInfo::exists(journal));
}

// The folder of the journals must be out of every other user's reach, and
// so must every folder above it: one that others may change (here made so
// by the user) is refused, with the file untouched; one of root's with the
// sticky bit, like /tmp, is fine.
TEST(SaveJournal, ARecoveryFolderBelowAFolderOthersMayChangeIsRefused)
{
  TTempDir dir;
  const QByteArray wav = audio::MakeAudio(QStringLiteral("wav"));
  LY_REQUIRE_AUDIO(wav, "wav");
  const QString song = dir.File("song.wav");
  WriteFileBytes(song, wav);
  const QString open = dir.File("open");
  QDir().mkpath(open + QStringLiteral("/state"));
  const QByteArray saved = qgetenv("XDG_STATE_HOME");
  qputenv("XDG_STATE_HOME", NativeOf(open + QStringLiteral("/state")));
  const auto restore = qScopeGuard([&] { qputenv("XDG_STATE_HOME", saved); });

  ::chmod(NativeOf(open).constData(), 0777);
  TRunResult r = RunLytag({"write", song, "Title=x"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(r.Err.contains("not yours alone")) << r.Err.constData();
  EXPECT_EQ(ReadFileBytes(song), wav);

  if (::geteuid() == 0) {
    ::chmod(NativeOf(open).constData(), 01777);
    r = RunLytag({"write", song, "Title=sticky"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
  }
  ::chmod(NativeOf(open).constData(), 0755);
  r = RunLytag({"write", song, "Title=y"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
  EXPECT_EQ(audio::MutagenTags(song).value("TIT2").toString(), "y");
}

// A recovery folder that is a symbolic link is never followed, even to a
// folder of the user's own closed to others (whoever may change the link
// could hide the journals): a change in place is refused with a message that
// says it is a link, the file untouched and nothing put where it leads.
TEST(SaveJournal, ARecoveryFolderThatIsALinkIsRefusedAndSaysSo)
{
  TTempDir dir;
  const QByteArray wav = audio::MakeAudio(QStringLiteral("wav"));
  LY_REQUIRE_AUDIO(wav, "wav");
  const QString song = dir.File("song.wav");
  WriteFileBytes(song, wav);
  const QString state = dir.File("state"), target = dir.File("target");
  QDir().mkpath(state + QStringLiteral("/lyrano"));
  QDir().mkpath(target);
  ::chmod(NativeOf(target).constData(), 0700);
  const QByteArray saved = qgetenv("XDG_STATE_HOME");
  qputenv("XDG_STATE_HOME", NativeOf(state));
  const auto restore = qScopeGuard([&] { qputenv("XDG_STATE_HOME", saved); });
  const QString recovery = state + QStringLiteral("/lyrano/recovery");
  for (const QString& leadsTo : {target, dir.File("nowhere")}) {
    SCOPED_TRACE(leadsTo.toStdString());
    QFile::remove(recovery);
    ASSERT_TRUE(QFile::link(leadsTo, recovery));
    const TRunResult r = RunLytag({"write", song, "Title=x"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains("is a symbolic link") && !r.Err.contains("Not a directory")) << r.Err.constData();
    EXPECT_EQ(ReadFileBytes(song), wav);
    EXPECT_EQ(FolderEntries(target), QStringList());
    EXPECT_FALSE(QFileInfo::exists(dir.File("nowhere")));
  }
}

// In a folder others may write, one of them swaps the file's name with a
// link to a file elsewhere again and again while the user's saves (each a
// rewrite: the tag grows) run: no save ever replaces the link's target with
// the song, and the song never vanishes; a save that finds the name changed
// under it is refused.
TEST(SaveJournal, ANameSwappedWithALinkDuringSavesLosesNoFile)
{
  TTempDir dir;
  const QByteArray tone = audio::MakeAudio(QStringLiteral("mp3"));
  LY_REQUIRE_AUDIO(tone, "mp3");
  const QString shared = dir.File("shared"), outside = dir.File("outside");
  QDir().mkpath(shared);
  QDir().mkpath(outside);
  const QString song = shared + QStringLiteral("/F.mp3"), link = shared + QStringLiteral("/L"),
                victim = outside + QStringLiteral("/victim.mp3");
  WriteFileBytes(song, tone);
  // The file elsewhere has audio of its own.
  const QString raw = dir.File("other.wav");
  ASSERT_EQ(RunProgram("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", raw, "synth", "0.5", "sine", "880"}).ExitCode, 0);
  ASSERT_EQ(RunProgram("lame", {"--silent", raw, victim}).ExitCode, 0);
  const QByteArray songAudio = audio::AudioHash(song), victimAudio = audio::AudioHash(victim);
  ASSERT_FALSE(songAudio.isEmpty());
  ASSERT_NE(songAudio, victimAudio);
  ASSERT_TRUE(QFile::link(victim, link));

  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    const int folder = ::open(NativeOf(shared).constData(), O_RDONLY | O_DIRECTORY);
    quint32 x = 1;
    while (!stop) {
      ::renameat2(folder, "F.mp3", folder, "L", RENAME_EXCHANGE);
      x = x * 1103515245u + 12345u;
      ::usleep(500 + (x >> 16) % 3000);
    }
    ::close(folder);
  });
  int written = 0;
  for (int i = 0; i < 30; ++i) {
    const TRunResult r = RunLytag({"write", song, "Comment=" + QString(40000 + 3000 * i, u'c')});
    EXPECT_TRUE(r.ExitCode == 0 || r.ExitCode == 1) << r.Err.constData();
    written += r.ExitCode == 0;
  }
  stop = true;
  swapper.join();
  EXPECT_GT(written, 0);

  // One of the two names is the song, the other the link; the file elsewhere
  // holds its own audio, wherever saves that went through the link changed
  // its tags.
  const bool songAtF = !QFileInfo(song).isSymLink();
  const QString real = songAtF ? song : link, other = songAtF ? link : song;
  EXPECT_TRUE(QFileInfo(other).isSymLink());
  EXPECT_EQ(QFileInfo(other).symLinkTarget(), victim);
  EXPECT_EQ(audio::AudioHash(real), songAudio);
  EXPECT_FALSE(QFileInfo(victim).isSymLink());
  EXPECT_EQ(audio::AudioHash(victim), victimAudio);
  EXPECT_EQ(FolderEntries(shared), (QStringList{"F.mp3", "L"}));
  EXPECT_EQ(FolderEntries(outside), QStringList{"victim.mp3"});
}

// A rewrite killed half way leaves its temporary file; the next lock of the
// file removes it, and only it: files that merely look like ours (by name)
// stay, whoever they belong to.
TEST(SaveJournal, AKilledRewritesTemporaryFileIsRemovedAndLookAlikesKept)
{
  TTempDir dir;
  const QString song = dir.File("song.mp3");
  const QByteArray original = Pattern(40000);
  WriteFileBytes(song, original);
  const QStringList userFiles{".song.mp3.lyrano-backup", ".song.mp3.lyrano-abc123", ".song.mp3.lyrano-undo",
                              ".lyrano-tmp-ABCD1234", ".lyrano-tmp-abcdefgh"};
  for (const QString& f : userFiles)
    WriteFileBytes(dir.File(f), "user data");
  // One of the user's own is even mode 0600, as ours are.
  ::chmod(NativeOf(dir.File(".lyrano-tmp-abcdefgh")).constData(), 0600);

  RunKilled([&] {
    RewriteFileViaTemp(song, [](QFile& In, QFile& Out) {
      WriteOrThrow(Out, ReadExactly(In, 0, 1000));
      Out.flush();
      ::raise(SIGKILL);
    });
  });
  QStringList entries = FolderEntries(dir.Path());
  ASSERT_EQ(entries.size(), userFiles.size() + 2) << entries.join(u' ').toStdString();
  {
    const TTagFileLock lock(song);
    EXPECT_TRUE(lock.Problem().isEmpty());
  }
  QStringList expected = userFiles;
  expected << QStringLiteral("song.mp3");
  expected.sort();
  EXPECT_EQ(FolderEntries(dir.Path()), expected);
  EXPECT_EQ(ReadFileBytes(song), original);
  for (const QString& f : userFiles)
    EXPECT_EQ(ReadFileBytes(dir.File(f)), "user data") << f.toStdString();
  EXPECT_EQ(FolderEntries(QFile::decodeName(RecoveryFolderPath())), QStringList());
}

namespace {

// A rewrite of a song killed with its new file beside the old one, as the
// program finds it when it starts: the song, the file left at the
// temporary name, and what each holds.
struct TKilledRewrite {
  QString Folder;
  QString Song;
  QString Leftover;
  QByteArray SongBytes;
  QByteArray LeftoverBytes;
};

QStringList NotesIn(const QString& Recovery)
{
  QStringList notes;
  for (const QString& e : FolderEntries(Recovery))
    if (e.startsWith(QStringLiteral("t-")))
      notes << e;
  return notes;
}

// What is at Path now: its bytes, or where a link leads.
QByteArray EntryAt(const QString& Path)
{
  const QFileInfo info(Path);
  if (info.isSymLink())
    return "link to " + QFile::encodeName(info.symLinkTarget());
  return info.exists() ? ReadFileBytes(Path) : QByteArray();
}

// Another file of the user's put in place of Path (made first, so it never
// gets the inode Path had: another file is another inode).
void PutInPlaceOf(const QString& Path, const QByteArray& Bytes, mode_t Mode)
{
  const QString made = Path + QStringLiteral(".new");
  WriteFileBytes(made, Bytes);
  ::chmod(NativeOf(made).constData(), Mode);
  ASSERT_EQ(::rename(NativeOf(made).constData(), NativeOf(Path).constData()), 0);
}

struct TSweepCase {
  const char* Name;
  bool AfterExchange;
  // What happens to the folder, the leftover or the notes after the kill.
  std::function<void(TKilledRewrite&)> Meanwhile;
  bool LeftoverStays;
  bool NotesStay;
  // A save of ours at work holds the song's lock during the sweep: nothing
  // goes, until the lock is free.
  bool SaveAtWork = false;
};

} // namespace

// When the program starts, a killed rewrite's file goes only where its notes
// prove it (by device and inode, no link followed, no other name) and no save
// of ours is still at work on it; the song is never written. A file at the
// temporary name that the notes do not name, a link there, a second name,
// another drive in the folder's place, a note not provably ours: all stay.
// Notes go with what they name, and where their folder is gone from its
// drive; they stay while the drive may only be away.
TEST(SaveJournal, TheStartRemovesOnlyTheFilesAKilledRewritesNotesProve)
{
  const QByteArray tone = audio::MakeAudio(QStringLiteral("mp3"));
  LY_REQUIRE_AUDIO(tone, "mp3");
  const QString recovery = QFile::decodeName(RecoveryFolderPath());
  const QString grown = QStringLiteral("Comment=") + QString(40000, u'c');

  // The kill points before and after the exchange that leave the new file
  // or the old one beside the song, found once.
  long pointBefore = 0, pointAfter = 0;
  {
    TTempDir dir;
    const QString song = dir.File("song.mp3");
    WriteFileBytes(song, tone);
    ASSERT_EQ(RunLytag({"write", song, "Title=old title"}).ExitCode, 0);
    const QStringList args{"write", song, "Title=new title", grown};
    pointBefore = RewriteKillPoint(args, song, false);
    pointAfter = RewriteKillPoint(args, song, true);
  }
  ASSERT_GT(pointBefore, 0);
  ASSERT_GT(pointAfter, pointBefore);

  const dev_t otherDrive = 0x7ffe0001; // a device number no drive here has
  // Writes the rewrite's notes anew, as a rewrite on Device would have.
  const auto renote = [&](TKilledRewrite& K, dev_t Device, const QString& Folder) {
    for (const QString& e : NotesIn(recovery))
      QFile::remove(recovery + u'/' + e);
    TRewriteNotes notes(Device, StatOf(K.Song).st_ino, QFile::encodeName(Folder),
                        QFile::encodeName(QFileInfo(K.Leftover).fileName()));
    notes.Made(Device, StatOf(K.Leftover, false).st_ino);
    notes.Keep();
  };
  const std::vector<TSweepCase> cases{
      {"nothing_else_happened_before_the_exchange", false, {}, false, false},
      {"nothing_else_happened_after_the_exchange", true, {}, false, false},
      {"another_file_of_mine_at_its_name",
       false,
       [](TKilledRewrite& K) { PutInPlaceOf(K.Leftover, "user data", 0600); },
       true, false},
      {"another_file_at_the_old_files_name_after_the_exchange",
       true,
       [](TKilledRewrite& K) { PutInPlaceOf(K.Leftover, "user data", 0600); },
       true, false},
      {"a_link_to_the_song_at_its_name", false,
       [](TKilledRewrite& K) {
         QFile::remove(K.Leftover);
         ASSERT_EQ(::symlink(NativeOf(K.Song).constData(), NativeOf(K.Leftover).constData()), 0);
       },
       true, false},
      {"a_second_name_given_to_it", false,
       [](TKilledRewrite& K) {
         ASSERT_EQ(::link(NativeOf(K.Leftover).constData(), NativeOf(K.Folder + "/kept.mp3").constData()), 0);
       },
       true, false},
      {"a_second_name_given_to_the_old_file_after_the_exchange", true,
       [](TKilledRewrite& K) {
         ASSERT_EQ(::link(NativeOf(K.Leftover).constData(), NativeOf(K.Folder + "/kept.mp3").constData()), 0);
       },
       true, false},
      // Written before the new file was made: only a file just made, the
      // user's alone, can be it.
      {"no_note_of_the_new_file_and_a_file_readable_by_others", false,
       [&](TKilledRewrite& K) {
         for (const QString& e : NotesIn(recovery))
           QFile::remove(recovery + u'/' + e);
         TRewriteNotes notes(StatOf(K.Song).st_dev, StatOf(K.Song).st_ino, QFile::encodeName(K.Folder),
                             QFile::encodeName(QFileInfo(K.Leftover).fileName()));
         notes.Keep();
         ::chmod(NativeOf(K.Leftover).constData(), 0644);
       },
       true, false},
      {"the_folder_on_another_drive", false, [&](TKilledRewrite& K) { renote(K, otherDrive, K.Folder); }, true,
       true},
      {"notes_not_provably_mine", false,
       [&](TKilledRewrite&) {
         for (const QString& e : NotesIn(recovery))
           ::chmod(NativeOf(recovery + u'/' + e).constData(), 0644);
       },
       true, true},
      {"a_save_at_work_before_the_exchange", false, {}, true, true, true},
      {"a_save_at_work_after_the_exchange", true, {}, true, true, true},
      {"the_folder_gone", false, [](TKilledRewrite& K) { ASSERT_TRUE(QDir(K.Folder).removeRecursively()); }, false,
       false},
      // Its drive away: the folder above it that is there lies on another one.
      {"the_folder_on_a_drive_that_is_away", false,
       [&](TKilledRewrite& K) { renote(K, otherDrive, K.Folder + QStringLiteral("/media/drive/music")); }, true,
       true},
  };
  for (const TSweepCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempDir dir;
    TKilledRewrite k;
    k.Folder = dir.File("music");
    QDir().mkpath(k.Folder);
    k.Song = k.Folder + QStringLiteral("/song.mp3");
    WriteFileBytes(k.Song, tone);
    ASSERT_EQ(RunLytag({"write", k.Song, "Title=old title"}).ExitCode, 0);
    const QByteArray audioHash = audio::AudioHash(k.Song);
    const long point = c.AfterExchange ? pointAfter : pointBefore;
    ASSERT_TRUE(RunLytagKilledAt({"write", k.Song, "Title=new title", grown}, point).Killed);
    const QStringList left = FolderEntries(k.Folder).filter(QStringLiteral(".lyrano-tmp-"));
    ASSERT_EQ(left.size(), 1);
    k.Leftover = k.Folder + u'/' + left.first();
    ASSERT_EQ(NotesIn(recovery).size(), 2);
    if (c.Meanwhile)
      c.Meanwhile(k);
    if (HasFatalFailure())
      return;
    k.SongBytes = ReadFileBytes(k.Song);
    k.LeftoverBytes = EntryAt(k.Leftover);
    const QStringList entries = FolderEntries(k.Folder);

    int holder = -1;
    if (c.SaveAtWork) {
      holder = ::open(NativeOf(k.Song).constData(), O_RDONLY | O_CLOEXEC);
      ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    }
    const bool folderThere = QFileInfo::exists(k.Folder);
    const TRewriteSweep sweep = FinishInterruptedRewrites();
    EXPECT_TRUE(sweep.Unremoved.empty());
    EXPECT_EQ(sweep.Removed, folderThere && !c.LeftoverStays ? 1 : 0);
    EXPECT_EQ(!NotesIn(recovery).isEmpty(), c.NotesStay);
    if (folderThere) {
      EXPECT_TRUE(ReadFileBytes(k.Song) == k.SongBytes) << "the song was written";
      EXPECT_EQ(audio::AudioHash(k.Song), audioHash);
      QStringList expected = entries;
      if (!c.LeftoverStays)
        expected.removeAll(left.first());
      EXPECT_EQ(FolderEntries(k.Folder), expected);
      if (c.LeftoverStays) {
        EXPECT_TRUE(EntryAt(k.Leftover) == k.LeftoverBytes) << "what lies at the temporary name changed";
      }
    }
    if (c.SaveAtWork) {
      // The save at work ends without tidying up (killed too): the next
      // start finds the lock free.
      ::close(holder);
      EXPECT_EQ(FinishInterruptedRewrites().Removed, 1);
      EXPECT_EQ(FolderEntries(k.Folder), QStringList{"song.mp3"});
      EXPECT_EQ(NotesIn(recovery), QStringList());
      EXPECT_TRUE(ReadFileBytes(k.Song) == k.SongBytes);
    }
    for (const QString& e : FolderEntries(recovery))
      QFile::remove(recovery + u'/' + e);
  }
}

// A failure after a change of the save was made undoes the whole save: the
// file is reported as not written only when it is as it was.
TEST(SaveJournal, ASaveThatFailsAfterItsFirstChangeIsUndoneWhole)
{
  TTempDir dir;
  const QString song = dir.File("song.wav");
  const QByteArray original = Pattern(30000);
  WriteFileBytes(song, original);
  {
    TTagFileLock lock(song);
    TSharedFile f;
    OpenForUpdate(f, song);
    ReplaceTail(f, 30000, "first change");
    OverwriteInPlace(f, {{10, "second"}});
    EXPECT_NE(ReadFileBytes(song), original);
    // The third change fails before it writes (a patch outside the file).
    EXPECT_THROW(OverwriteInPlace(f, {{40000, "third"}}), ETagError);
    lock.Rollback();
  }
  EXPECT_EQ(ReadFileBytes(song), original);

  // A save whose holder ends without committing (an exception on its way) is
  // undone too.
  try {
    TTagFileLock lock(song);
    TSharedFile f;
    OpenForUpdate(f, song);
    ReplaceTail(f, 100, "shorter");
    throw ETagError(QStringLiteral("something else failed"));
  } catch (const ETagError&) {
  }
  EXPECT_EQ(ReadFileBytes(song), original);
  EXPECT_EQ(FolderEntries(QFile::decodeName(RecoveryFolderPath())), QStringList());
}

// A writer that holds the lock for good does not hang the write: it fails
// after a bounded wait, with a reason that names the lock.
TEST(SaveJournal, ALockHeldForGoodFailsTheWriteAfterABoundedWait)
{
  TTempDir dir;
  const QByteArray tone = audio::MakeAudio(QStringLiteral("mp3"));
  LY_REQUIRE_AUDIO(tone, "mp3");
  const QString song = dir.File("song.mp3");
  WriteFileBytes(song, tone);
  const int holder = ::open(NativeOf(song).constData(), O_RDONLY);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  QElapsedTimer clock;
  clock.start();
  const TRunResult r = RunLytag({"write", song, "Title=L"});
  const qint64 waited = clock.elapsed();
  ::close(holder);
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(r.Err.contains("lock")) << r.Err.constData();
  EXPECT_GE(waited, TTagFileLock::kDefaultWaitMs - 100);
  EXPECT_LT(waited, TTagFileLock::kDefaultWaitMs + 15000);
  EXPECT_EQ(ReadFileBytes(song), tone);
  EXPECT_EQ(RunLytag({"write", song, "Title=L"}).ExitCode, 0);
}

// A file with other names is changed in place, so every name shows the new
// tags; a rewrite keeps the file's extended attributes; a name as long as the
// system allows can be written every way.
TEST(SaveJournal, ARewriteKeepsOtherNamesAttributesAndLongNames)
{
  TTempDir dir;
  const QByteArray tone = audio::MakeAudio(QStringLiteral("mp3"));
  LY_REQUIRE_AUDIO(tone, "mp3");
  const QByteArray audioHash = [&] {
    WriteFileBytes(dir.File("ref.mp3"), tone);
    return audio::AudioHash(dir.File("ref.mp3"));
  }();
  const QString song = dir.File("song.mp3"), other = dir.File("other name.mp3");
  WriteFileBytes(song, tone);
  ASSERT_EQ(::link(NativeOf(song).constData(), NativeOf(other).constData()), 0);
  const ino_t inode = StatOf(song).st_ino;
  // Past any padding: the tag grows.
  ASSERT_TRUE(WriteTitle(song, QStringLiteral("linked"), QString(40000, u'c')).Ok) << LastTagErrorMessage().toStdString();
  EXPECT_EQ(StatOf(song).st_ino, inode);
  EXPECT_EQ(StatOf(song).st_nlink, 2u);
  EXPECT_EQ(audio::MutagenTags(other).value("TIT2").toString(), "linked");
  EXPECT_EQ(audio::AudioHash(other), audioHash);

  const QString tagged = dir.File("tagged.mp3");
  WriteFileBytes(tagged, tone);
  ASSERT_EQ(::setxattr(NativeOf(tagged).constData(), "user.rating", "5", 1, 0), 0);
  ASSERT_TRUE(WriteTitle(tagged, QStringLiteral("x"), QString(40000, u'c')).Ok);
  char value[8] = {};
  EXPECT_EQ(::getxattr(NativeOf(tagged).constData(), "user.rating", value, sizeof value), 1);
  EXPECT_EQ(value[0], '5');

  // 255 bytes: the longest name of a file; its temporary file and its
  // journal are named apart from it.
  const QString longName = dir.File(QString(251, u'n') + QStringLiteral(".mp3"));
  const QString longWav = dir.File(QString(251, u'w') + QStringLiteral(".wav"));
  WriteFileBytes(longName, tone);
  WriteFileBytes(longWav, audio::MakeAudio(QStringLiteral("wav")));
  EXPECT_TRUE(WriteTitle(longName, QStringLiteral("grows"), QString(40000, u'c')).Ok) << LastTagErrorMessage().toStdString();
  EXPECT_TRUE(WriteTitle(longName, QStringLiteral("fits")).Ok) << LastTagErrorMessage().toStdString();
  EXPECT_TRUE(WriteTitle(longWav, QStringLiteral("tail")).Ok) << LastTagErrorMessage().toStdString();
  EXPECT_EQ(audio::MutagenTags(longName).value("TIT2").toString(), "fits");
  EXPECT_EQ(FolderEntries(dir.Path()).filter(QStringLiteral(".lyrano")), QStringList());
}
