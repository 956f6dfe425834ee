#pragma once
// The advisory lock that serialises every read-modify-write of one music
// file: this program's threads, lytag and any other process of ours take it
// from the read a write is based on to the end of that write.
//
// It is an flock() on the file itself, so it belongs to the open file and
// not to the process: two threads with their own locks wait for each other.
// A thread that already holds the lock of a file takes it again at no cost
// (the ID3v1 tag and the ID3v2 tag of one save, lytag's read and write).
//
// The lock is waited for a bounded time: a program that holds it for good
// makes the write fail with a reason instead of hanging it.
//
// The lock also holds the file: the name is resolved once, when the lock is
// taken, and every read and write of the save goes through the file it holds
// (OpenHeldFile), never through what the name may lead to by then.
//
// While the lock is held, every change the writers make in place goes into
// the journal of one save (write_journal.h), and a rewrite's new file waits
// beside the old one until the save ends; later steps of the save read and
// change the new file. Commit() makes the save stand (the new file takes the
// name in one step, the journal goes); Rollback() undoes it (the new file
// goes, the journal is applied). A holder that speaks for a save of several
// steps (the tag and the ID3v1 tag, lytag's read and write) takes the lock as
// the save's owner: the Commit() of the steps inside it then waits for its
// own, and it undoes the save when it ends without one. Without an owner a
// step's Commit() counts at once; the outermost holder makes what is left
// stand when it ends, or undoes it when it ends by an exception. So the file
// is left old or new, never a mix, and no write reported done is undone later.
//
// On taking the lock, what a killed save of ours left is finished first: its
// changes are undone where the file still holds only its bytes, and a killed
// rewrite's files are removed.

#include <QString>

#include <memory>
#include <sys/types.h>

class TWriteJournal;
struct TPendingRewrite;

class TTagFileLock {
public:
  // How long a writer waits for another one before it gives up.
  static constexpr int kDefaultWaitMs = 5000;

  enum class TRole { Step, SaveOwner };

  // Waits until the file is ours, at most WaitMs (for ever when negative). A
  // name that leads to no regular file (a missing file, a folder, a pipe) is
  // not locked; the operation that follows then fails in its own words.
  explicit TTagFileLock(const QString& FileName, TRole Role = TRole::Step, int WaitMs = kDefaultWaitMs);
  ~TTagFileLock();
  TTagFileLock(const TTagFileLock&) = delete;
  TTagFileLock& operator=(const TTagFileLock&) = delete;

  bool IsHeld() const { return FEntry != nullptr; }
  // Why the file must not be written now (the lock not had in time, a killed
  // save that cannot be finished); empty when it may.
  const QString& Problem() const { return FProblem; }
  // Throws ETagError "Failed to write file: ..." with the problem, if any.
  void RequireWritable() const;
  // A read-only file of the user's is made writable for the save, once its
  // journal (which carries the mode) is on disk; it is read-only again when
  // the save ends, however it ends, and after a kill at the next lock.
  // Throws ETagError when the journal cannot be made.
  void LiftReadOnly();
  // The save's changes stand, unless an owner of the save holds the lock
  // around this holder (its own Commit() decides then). Throws ETagError when
  // they cannot be made to stand (they are undone then).
  void Commit();
  // Undoes every change of the save made so far, whoever holds it; a failure
  // to do so leaves the journal for the next lock and is logged.
  void Rollback() noexcept;

  struct TEntry;

private:
  std::shared_ptr<TEntry> FEntry;
  QString FFileName;
  QString FProblem;
  bool FOutermost = false;
  bool FOwner = false;
  int FExceptions = 0;
};

// For the tag library's writers.
//
// Opens FileName with Flags for the save the calling thread holds its lock
// for: the file the lock holds (or the new file of the save's rewrite, when
// one waits), whatever the name leads to by now; by name when the thread
// holds no lock of that name. -1 with errno set on failure.
int OpenHeldFile(const QString& FileName, int Flags);
// The journal of the save the calling thread holds the lock of the file
// (Device, Inode) for, nullptr when it holds none. Problem receives the
// lock's problem, or, when the thread holds the lock of FileName but that
// name's file is another one than (Device, Inode), why the change is refused.
TWriteJournal* HeldWriteJournal(dev_t Device, ino_t Inode, QString* Problem, const QString& FileName = QString());
// Whether (Device, Inode) is the new file of a rewrite of the calling
// thread's save that has not yet taken the old file's place.
bool IsPendingRewriteFile(dev_t Device, ino_t Inode);
// The file the calling thread's save of FileName holds: its descriptor, and
// the rewrite that waits to replace it (nullptr when none). False when the
// thread holds no lock of FileName.
struct THeldFile {
  int Fd = -1;
  dev_t Device = 0;
  ino_t Inode = 0;
  TPendingRewrite* Pending = nullptr;
  // The mode the file had before the save (what a new file must get).
  mode_t ModeBefore = 0;
  bool ModeLifted = false;
};
bool FindHeldFile(const QString& FileName, THeldFile& Held);
// Hands the made new file of a rewrite of FileName to the save that holds
// its lock: it takes the old file's place when the save commits. False (the
// rewrite then finishes at once) when the thread holds no lock of FileName.
bool HoldPendingRewrite(const QString& FileName, std::unique_ptr<TPendingRewrite>& Rewrite);
