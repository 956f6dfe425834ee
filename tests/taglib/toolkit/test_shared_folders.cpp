// Two real users sharing a folder: what one of them leaves beside the other's
// music files never changes those files, is never removed by the other's
// writes, and never makes the other's program crash or hang; a write of a
// group-writable file keeps its owner. The users are made by the test itself
// (as root, or through sudo as the install script is); lytag runs as each.

#include "tests/common/audio_fixtures.h"
#include "tests/common/test_util.h"
#include "taglib/toolkit/write_journal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace lytest;

namespace {

const QString kGroup = QStringLiteral("lyrano-test-g");

struct TUser {
  QString Name;
  uid_t Uid = 0;
  gid_t Gid = 0;
  QString Home; // private to the test run
};

// Root runs commands itself; another user through sudo without a password.
QStringList Privileged()
{
  if (::geteuid() == 0)
    return {};
  return {QStringLiteral("sudo"), QStringLiteral("-n")};
}

TRunResult RunPrivileged(QStringList Args)
{
  const QStringList prefix = Privileged();
  if (!prefix.isEmpty()) {
    Args = prefix.mid(1) + Args;
    return RunProgram(prefix.first(), Args);
  }
  const QString program = Args.takeFirst();
  return RunProgram(program, Args);
}

bool CanSwitchUsers()
{
  return ::geteuid() == 0 || RunProgram(QStringLiteral("sudo"), {"-n", "true"}).ExitCode == 0;
}

// The user of this name, made (with the shared group) when it is missing.
std::optional<TUser> TestUser(const QString& Name, const QString& HomeBase)
{
  // The tests of this file run in parallel: a second useradd finds the user
  // list locked for a moment.
  for (int attempt = 0; attempt < 50 && !::getgrnam(kGroup.toLatin1().constData()); ++attempt) {
    if (RunPrivileged({"groupadd", "-f", kGroup}).ExitCode != 0)
      ::usleep(200000);
  }
  for (int attempt = 0; attempt < 50 && !::getpwnam(Name.toLatin1().constData()); ++attempt) {
    if (RunPrivileged({"useradd", "-M", "-N", "-g", kGroup, "-d", "/nonexistent", "-s", "/usr/sbin/nologin", Name})
            .ExitCode != 0)
      ::usleep(200000);
  }
  const struct passwd* pw = ::getpwnam(Name.toLatin1().constData());
  if (!pw)
    return std::nullopt;
  TUser u{Name, pw->pw_uid, pw->pw_gid, HomeBase + QStringLiteral("/") + Name};
  RunPrivileged({"mkdir", "-p", u.Home});
  RunPrivileged({"chown", QStringLiteral("%1:%2").arg(u.Uid).arg(u.Gid), u.Home});
  RunPrivileged({"chmod", "0700", u.Home});
  return u;
}

// Runs a program as the user, with the user's own (test) home.
TRunResult RunAs(const TUser& User, const QString& Program, const QStringList& Args)
{
  QStringList env{QStringLiteral("env"), QStringLiteral("HOME=") + User.Home,
                  QStringLiteral("XDG_STATE_HOME=") + User.Home + QStringLiteral("/.local/state"),
                  QStringLiteral("XDG_CONFIG_HOME=") + User.Home + QStringLiteral("/.config")};
  if (::geteuid() == 0)
    return RunProgram(QStringLiteral("runuser"), QStringList{"-u", User.Name, "--"} + env + QStringList{Program} + Args);
  return RunProgram(QStringLiteral("sudo"), QStringList{"-n", "-u", User.Name} + env + QStringList{Program} + Args);
}

// Runs Fn in a child process as the user (root only). The child's exit
// status or signal number: 0 for a clean end.
int ForkAs(const TUser& User, const std::function<void()>& Fn)
{
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    qputenv("HOME", QFile::encodeName(User.Home));
    qputenv("XDG_STATE_HOME", QFile::encodeName(User.Home + QStringLiteral("/.local/state")));
    if (::setgroups(0, nullptr) != 0 || ::setresgid(User.Gid, User.Gid, User.Gid) != 0 ||
        ::setresuid(User.Uid, User.Uid, User.Uid) != 0)
      ::_exit(99);
    Fn();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status);
}

QByteArray NativeOf(const QString& Name) { return QFile::encodeName(Name); }

void AppendU64(QByteArray& Out, quint64 Value)
{
  for (int i = 7; i >= 0; --i)
    Out.append(char((Value >> (8 * i)) & 0xFF));
}

// An undo file in the form an earlier version read beside a music file: with
// the checksum anyone can compute, it asks to put Bytes at the file's start
// and to cut the file to 1 KB.
QByteArray ForgedUndo(const QString& Target, const QByteArray& Bytes)
{
  const struct stat st = StatOf(Target, false);
  QByteArray out("LyranoTailUndo1\n");
  AppendU64(out, quint64(st.st_dev));
  AppendU64(out, quint64(st.st_ino));
  AppendU64(out, 1024);
  AppendU64(out, 1);
  AppendU64(out, 0);
  AppendU64(out, quint64(Bytes.size()));
  out += Bytes;
  out += QCryptographicHash::hash(out, QCryptographicHash::Sha1);
  return out;
}

class SharedFolder : public ::testing::Test {
protected:
  void SetUp() override
  {
    if (!CanSwitchUsers()) {
      LYTEST_MISSING("switching to the test users needs root or sudo without a password");
    }
    // Outside the test program's private home, which other users cannot reach.
    char base[] = "/tmp/lyrano-shared-XXXXXX";
    ASSERT_NE(::mkdtemp(base), nullptr);
    Base = QString::fromLatin1(base);
    RunPrivileged({"chmod", "0755", Base});
    // The users' homes lie in a folder of root's: a recovery folder is used
    // only where no other user can change a folder above it.
    char homes[] = "/tmp/lyrano-homes-XXXXXX";
    ASSERT_NE(::mkdtemp(homes), nullptr);
    Homes = QString::fromLatin1(homes);
    RunPrivileged({"chown", "root:root", Homes});
    RunPrivileged({"chmod", "0755", Homes});
    std::optional<TUser> a = TestUser(QStringLiteral("lyrano-test-a"), Homes);
    std::optional<TUser> b = TestUser(QStringLiteral("lyrano-test-b"), Homes);
    ASSERT_TRUE(a && b) << "the test users could not be made";
    A = *a;
    B = *b;
    // lytag where the test users can reach it, whatever folder the build is in.
    Lytag = Base + QStringLiteral("/lytag");
    if (::link(NativeOf(LytagPath()).constData(), NativeOf(Lytag).constData()) != 0) {
      ASSERT_TRUE(QFile::copy(LytagPath(), Lytag));
    }
    RunPrivileged({"chmod", "0755", Lytag});
    Tone = audio::MakeAudio(QStringLiteral("mp3"));
    LY_REQUIRE_AUDIO(Tone, "mp3");
    // The fixtures must be readable by the test users too.
    WriteFileBytes(Base + QStringLiteral("/tone.mp3"), Tone);
    RunPrivileged({"chmod", "0644", Base + QStringLiteral("/tone.mp3")});
  }
  void TearDown() override
  {
    if (!Base.isEmpty())
      RunPrivileged({"rm", "-rf", Base});
    if (!Homes.isEmpty())
      RunPrivileged({"rm", "-rf", Homes});
  }
  // A folder of the given mode, owner and group.
  QString Folder(const QString& Name, const QString& Mode, const QString& Owner)
  {
    const QString f = Base + QStringLiteral("/") + Name;
    QDir().mkpath(f);
    RunPrivileged({"chown", Owner, f});
    RunPrivileged({"chmod", Mode, f});
    return f;
  }
  // A copy of the tone with a title, made and owned by the user.
  QString SongOf(const TUser& User, const QString& Folder, const QString& Name)
  {
    const QString song = Folder + QStringLiteral("/") + Name;
    EXPECT_EQ(RunAs(User, QStringLiteral("cp"), {Base + QStringLiteral("/tone.mp3"), song}).ExitCode, 0);
    const TRunResult r = RunAs(User, Lytag, {"write", song, "Title=mine", "Artist=" + User.Name});
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    return song;
  }

  QString Base;
  QString Homes;
  QString Lytag;
  TUser A, B;
  QByteArray Tone;
};

} // namespace

// B plants, beside A's files in a shared sticky folder, an undo file in the
// form an earlier version applied (the format is public, the checksum anyone
// can compute, device and inode come from stat), a 64 GB sparse one, files
// named like temporary files and backups. A's reads and writes neither apply
// nor remove any of them, do not slow down or crash on them, and A's files
// keep their audio; B cannot reach A's own recovery folder at all; root
// listing B's folder writes nothing.
TEST_F(SharedFolder, WhatAnotherUserPutsBesideMyFilesIsNeverAppliedNorRemoved)
{
  const QString shared = Folder(QStringLiteral("sticky"), QStringLiteral("1777"), QStringLiteral("root:root"));
  const QString song = SongOf(A, shared, QStringLiteral("song.mp3"));
  const QString song2 = SongOf(A, shared, QStringLiteral("song2.mp3"));
  const QByteArray audioHash = audio::AudioHash(song);
  ASSERT_FALSE(audioHash.isEmpty());

  const QString forged = Base + QStringLiteral("/forged");
  WriteFileBytes(forged, ForgedUndo(song, QByteArray(1024, 'B')));
  RunPrivileged({"chmod", "0644", forged});
  const QStringList planted{".song.mp3.lyrano-undo", ".song2.mp3.lyrano-undo", ".song.mp3.lyrano-backup",
                            ".song.mp3.lyrano-abc123", ".lyrano-tmp-ABCD1234"};
  ASSERT_EQ(RunAs(B, "cp", {forged, shared + "/.song.mp3.lyrano-undo"}).ExitCode, 0);
  ASSERT_EQ(RunAs(B, "truncate", {"-s", "64G", shared + "/.song2.mp3.lyrano-undo"}).ExitCode, 0);
  for (const QString& name : planted.mid(2))
    ASSERT_EQ(RunAs(B, "sh", {"-c", "echo B > \"$1\" && chmod 600 \"$1\"", "sh", shared + "/" + name}).ExitCode, 0);
  QHash<QString, QByteArray> plantedBytes;
  for (const QString& name : planted)
    if (name != QStringLiteral(".song2.mp3.lyrano-undo"))
      plantedBytes[name] = ReadFileBytes(shared + "/" + name);
  const QByteArray before = ReadFileBytes(song), before2 = ReadFileBytes(song2);

  // A reads: nothing changes, nothing crashes, nothing takes long.
  QElapsedTimer clock;
  clock.start();
  TRunResult r = RunAs(A, Lytag, {"dump", song, song2});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  EXPECT_LT(clock.elapsed(), 30000);
  EXPECT_EQ(ReadFileBytes(song), before);
  EXPECT_EQ(ReadFileBytes(song2), before2);

  // A writes: the write lands, the audio stays, nothing of B's is used or gone.
  r = RunAs(A, Lytag, {"write", song, "Title=written by A"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  r = RunAs(A, Lytag, {"write", song2, "Title=written by A", "Comment=" + QString(40000, u'c')});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  for (const QString& s : {song, song2}) {
    EXPECT_EQ(audio::MutagenTags(s).value("TIT2").toString(), "written by A") << s.toStdString();
    EXPECT_EQ(audio::AudioHash(s), audioHash) << s.toStdString();
    EXPECT_EQ(StatOf(s, false).st_uid, A.Uid);
  }
  for (const QString& name : planted) {
    const struct stat st = StatOf(shared + "/" + name, false);
    EXPECT_EQ(st.st_uid, B.Uid) << name.toStdString();
    if (plantedBytes.contains(name)) {
      EXPECT_EQ(ReadFileBytes(shared + "/" + name), plantedBytes[name]) << name.toStdString();
    }
  }
  EXPECT_EQ(StatOf(shared + "/.song2.mp3.lyrano-undo", false).st_size, off_t(64) << 30);
  QStringList expected = planted + QStringList{"song.mp3", "song2.mp3"};
  expected.sort();
  EXPECT_EQ(FolderEntries(shared), expected);

  // A's recovery folder is A's alone: B can neither list it nor put a file in it.
  const QString recovery = A.Home + QStringLiteral("/.local/state/lyrano/recovery");
  EXPECT_TRUE(QFileInfo(recovery).isDir());
  EXPECT_EQ(StatOf(recovery, false).st_mode & 0777, 0700u);
  EXPECT_NE(RunAs(B, "touch", {recovery + "/j-1-1"}).ExitCode, 0);
  EXPECT_NE(RunAs(B, "ls", {recovery}).ExitCode, 0);

  // Root lists B's files: a read writes nothing, wherever it runs.
  const QByteArray now = ReadFileBytes(song);
  r = RunLytag({"dump", song, song2, shared + "/.song.mp3.lyrano-backup"});
  EXPECT_EQ(ReadFileBytes(song), now);
  EXPECT_EQ(FolderEntries(shared), expected);
}

// A save whose journal cannot be removed fails with a reason and is undone,
// and never rolls back a later save: here A's own recovery folder is made
// read-only while a killed save's journal waits in it.
TEST_F(SharedFolder, AJournalThatCannotBeRemovedFailsTheWriteAndNeverUndoesALaterOne)
{
  if (::geteuid() != 0)
    GTEST_SKIP() << "the killed save is made in a child process that becomes the test user";
  const QString mine = Folder(QStringLiteral("mine"), QStringLiteral("0755"), A.Name + ":" + kGroup);
  const QString song = SongOf(A, mine, QStringLiteral("song.mp3"));
  const QByteArray original = ReadFileBytes(song);

  // A's save killed half way through the change of the tag.
  const int killed = ForkAs(A, [&] {
    const int fd = ::open(NativeOf(song).constData(), O_RDWR);
    TJournalChange change;
    change.Regions.push_back({0, 600, QByteArray(600, 'x')});
    change.SizeBefore = change.SizeAfter = original.size();
    RunJournalledChange(fd, song, change, [&](bool) {
      (void)::pwrite(fd, QByteArray(300, 'x').constData(), 300, 0);
      ::fdatasync(fd);
      ::raise(SIGKILL);
    });
  });
  ASSERT_EQ(killed, SIGKILL);
  ASSERT_NE(ReadFileBytes(song), original);
  const QString recovery = A.Home + QStringLiteral("/.local/state/lyrano/recovery");
  ASSERT_EQ(FolderEntries(recovery).size(), 1);

  RunPrivileged({"chmod", "0500", recovery});
  TRunResult r = RunAs(A, Lytag, {"write", song, "Title=blocked"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(r.Err.contains("cannot be removed")) << r.Err.constData();
  // The killed save was undone, the new one not made.
  EXPECT_EQ(ReadFileBytes(song), original);

  RunPrivileged({"chmod", "0700", recovery});
  r = RunAs(A, Lytag, {"write", song, "Title=first"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  r = RunAs(A, Lytag, {"write", song, "Title=second"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  EXPECT_EQ(audio::MutagenTags(song).value("TIT2").toString(), "second");
  EXPECT_EQ(FolderEntries(recovery), QStringList());

  // Without room for a journal, a change in place is refused before a byte
  // of the file changes.
  RunPrivileged({"chmod", "0500", recovery});
  const QByteArray before = ReadFileBytes(song);
  r = RunAs(A, Lytag, {"write", song, "Title=third"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(ReadFileBytes(song), before);
  RunPrivileged({"chmod", "0700", recovery});
}

// B's save of A's group-writable file is killed half way; A saves the file
// after it; B's next save finds A's bytes where its killed save wrote and
// undoes nothing: A's save stands.
TEST_F(SharedFolder, AnotherUsersKilledSaveNeverRollsBackTheOwnersLaterSave)
{
  const QString group = Folder(QStringLiteral("group"), QStringLiteral("2775"), QStringLiteral("root:") + kGroup);
  const QString song = SongOf(A, group, QStringLiteral("song.mp3"));
  RunPrivileged({"chmod", "0664", song});
  RunPrivileged({"chgrp", kGroup, song});
  const QByteArray before = ReadFileBytes(song);
  // The library that kills lytag, where B can load it.
  const QString killer = Base + QStringLiteral("/kill_at_call.so");
  ASSERT_TRUE(QFile::copy(QStringLiteral(LYTEST_KILL_AT_CALL), killer));
  RunPrivileged({"chmod", "0755", killer});
  const QString recoveryB = B.Home + QStringLiteral("/.local/state/lyrano/recovery");

  // B's save killed at the first call that leaves the file half written.
  bool torn = false;
  for (int n = 1; n <= 40 && !torn; ++n) {
    WriteFileBytes(song, before);
    RunPrivileged({"find", B.Home, "-name", "j-*", "-delete"});
    const TRunResult r = RunAs(B, "env", {"LD_PRELOAD=" + killer, QStringLiteral("LYRANO_KILL_AT=%1").arg(n),
                                          "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0", Lytag, "write",
                                          song, "Album=by B"});
    ASSERT_NE(r.ExitCode, 0) << "B's save was not killed";
    torn = ReadFileBytes(song) != before && RunPrivileged({"find", recoveryB, "-name", "j-*"}).Out.contains("j-");
  }
  ASSERT_TRUE(torn);

  TRunResult r = RunAs(A, Lytag, {"write", song, "Title=by A"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  r = RunAs(B, Lytag, {"write", song, "Artist=by B"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  const QJsonObject tags = audio::MutagenTags(song);
  EXPECT_EQ(tags.value("TIT2").toString(), "by A");
  EXPECT_EQ(tags.value("TPE1").toString(), "by B");
  EXPECT_EQ(StatOf(song).st_uid, A.Uid);
  EXPECT_EQ(RunPrivileged({"find", recoveryB, "-type", "f"}).Out.trimmed(), QByteArray());
}

// A's recovery folder lies in a folder another user owns and anyone may
// write (that user could hide A's journals and bring them back later): A's
// changes in place are refused, the file untouched.
TEST_F(SharedFolder, ARecoveryFolderInsideAnotherUsersFolderIsRefused)
{
  const QString mine = Folder(QStringLiteral("mine"), QStringLiteral("0755"), A.Name + ":" + kGroup);
  const QByteArray wav = audio::MakeAudio(QStringLiteral("wav"));
  LY_REQUIRE_AUDIO(wav, "wav");
  WriteFileBytes(Base + QStringLiteral("/tone.wav"), wav);
  RunPrivileged({"chmod", "0644", Base + QStringLiteral("/tone.wav")});
  const QString song = mine + QStringLiteral("/song.wav");
  ASSERT_EQ(RunAs(A, "cp", {Base + "/tone.wav", song}).ExitCode, 0);
  TRunResult r = RunAs(A, Lytag, {"write", song, "Title=first"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();

  const QString lyrano = A.Home + QStringLiteral("/.local/state/lyrano");
  RunPrivileged({"chown", B.Name, lyrano});
  RunPrivileged({"chmod", "0777", lyrano});
  const QByteArray before = ReadFileBytes(song);
  r = RunAs(A, Lytag, {"write", song, "Title=second"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(r.Err.contains("not yours alone")) << r.Err.constData();
  EXPECT_EQ(ReadFileBytes(song), before);
}

// B may write A's group-writable file: the file stays A's (a rewrite would
// have made it B's), keeps its group and mode, and gets the new tag in place.
// In a folder A may not write, a change of the file's end is still guarded:
// the journal lives in A's own folder.
TEST_F(SharedFolder, AGroupWritableFileOfAnotherUserKeepsItsOwner)
{
  const QString group = Folder(QStringLiteral("group"), QStringLiteral("2775"), QStringLiteral("root:") + kGroup);
  const QString song = SongOf(A, group, QStringLiteral("song.mp3"));
  RunPrivileged({"chmod", "0664", song});
  RunPrivileged({"chgrp", kGroup, song});
  const struct stat before = StatOf(song, false);
  const QByteArray audioHash = audio::AudioHash(song);

  // Past any padding: the tag grows.
  const TRunResult r = RunAs(B, Lytag, {"write", song, "Title=by B", "Comment=" + QString(40000, u'c')});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  const struct stat after = StatOf(song, false);
  EXPECT_EQ(after.st_uid, A.Uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(after.st_mode & 07777, 0664u);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(audio::MutagenTags(song).value("TIT2").toString(), "by B");
  EXPECT_EQ(audio::AudioHash(song), audioHash);
  EXPECT_EQ(FolderEntries(group), QStringList{"song.mp3"});

  const QString closed = Folder(QStringLiteral("closed"), QStringLiteral("0755"), A.Name + ":" + kGroup);
  const QByteArray wav = audio::MakeAudio(QStringLiteral("wav"));
  LY_REQUIRE_AUDIO(wav, "wav");
  WriteFileBytes(Base + QStringLiteral("/tone.wav"), wav);
  RunPrivileged({"chmod", "0644", Base + QStringLiteral("/tone.wav")});
  ASSERT_EQ(RunAs(A, "cp", {Base + "/tone.wav", closed + "/song.wav"}).ExitCode, 0);
  RunPrivileged({"chmod", "0555", closed});
  const TRunResult w = RunAs(A, Lytag, {"write", closed + "/song.wav", "Title=tail"});
  EXPECT_EQ(w.ExitCode, 0) << w.Err.toStdString();
  EXPECT_EQ(FolderEntries(closed), QStringList{"song.wav"});
}
