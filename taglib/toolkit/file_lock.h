#pragma once
// The advisory lock that serialises every read-modify-write of one music
// file: this program's threads, lytag and any other process of ours take it
// from the read a write is based on to the end of that write.
//
// It is an flock() on the file itself, so it belongs to the open file and
// not to the process: two threads with their own locks wait for each other.
// A thread that already holds the lock of a file takes it again at no cost
// (the ID3v1 tag and the ID3v2 tag of one save, lytag's read and write). A
// rewrite through a temporary file hands the lock on to the new file before
// the rename, so a waiting writer never reads the old one.
//
// The lock is waited for a bounded time: a program that holds it for good
// makes the write fail with a reason instead of hanging it.
//
// While the lock is held, every change the writers make in place goes into
// the journal of one save (write_journal.h), which Commit() makes stand and
// Rollback() undoes. A holder that speaks for a save of several steps (the
// tag and the ID3v1 tag, lytag's read and write) takes the lock as the save's
// owner: the Commit() of the steps inside it then waits for its own, and it
// undoes the save when it ends without one. Without an owner a step's Commit()
// counts at once; the outermost holder makes what is left stand when it ends,
// or undoes it when it ends by an exception. So the file is left old or new,
// never a mix, and no write reported done is undone later.
//
// On taking the lock, what a killed save of ours left is finished first: its
// changes are undone and a killed rewrite's temporary file is removed.

#include <QString>

#include <memory>
#include <sys/types.h>

class TWriteJournal;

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

// Whether the save the calling thread holds the lock of the file (Device,
// Inode) for has changed it in place already (its journal is pending).
bool HeldJournalPending(dev_t Device, ino_t Inode);
// The journal of the save the calling thread holds the lock of the file
// (Device, Inode) for, nullptr when it holds none. Problem receives the
// lock's problem.
TWriteJournal* HeldWriteJournal(dev_t Device, ino_t Inode, QString* Problem);
// A rewrite is about to rename the new file (open as NewFd) over the old one
// (Device, Inode): when the calling thread holds the old file's lock, the new
// file is locked now, and the lock moves to it once CommitTagFileLockMove is
// called after the rename (the old file's journal goes with the old file).
// Returns the descriptor that holds the new lock (-1 when no lock was held);
// pass it to one of the two calls below.
int PrepareTagFileLockMove(dev_t Device, ino_t Inode, int NewFd);
void CommitTagFileLockMove(dev_t Device, ino_t Inode, int MovedFd);
void CancelTagFileLockMove(int MovedFd);
