#pragma once
// The advisory lock that serialises every read-modify-write of one music
// file: this program's threads, lytag and any other process of ours take it
// from the read a write is based on to the end of that write.
//
// It is an flock() on the file itself, so it belongs to the open file and
// not to the process: two threads with their own locks wait for each other.
// A thread that already holds the lock of a file takes it again at no cost
// (the ID3v1 follow-up inside the write of an MPEG file, lytag's read and
// write). A rewrite through a temporary file hands the lock on to the new
// file before the rename, so a waiting writer never reads the old one.
//
// On taking the lock the leftovers of a killed write of ours are dealt with
// first: an interrupted change of the file's end is undone and stale
// temporary files of an interrupted rewrite are removed.

#include <QString>

#include <memory>
#include <sys/types.h>

class TTagFileLock {
public:
  // Waits until the file is ours. A name that leads to no regular file (a
  // missing file, a folder, a pipe) is not locked; the operation that follows
  // then fails in its own words.
  explicit TTagFileLock(const QString& FileName);
  ~TTagFileLock();
  TTagFileLock(const TTagFileLock&) = delete;
  TTagFileLock& operator=(const TTagFileLock&) = delete;

  bool IsHeld() const { return FEntry != nullptr; }

  struct TEntry;

private:
  std::shared_ptr<TEntry> FEntry;
};

// Whether the calling thread holds the lock of the file with this device and
// inode.
bool TagFileLockHeld(dev_t Device, ino_t Inode);
// A rewrite is about to rename the new file (open as NewFd) over the old one
// (Device, Inode): when the calling thread holds the old file's lock, the new
// file is locked now, and the lock moves to it once CommitTagFileLockMove is
// called after the rename. Returns the descriptor that holds the new lock
// (-1 when no lock was held); pass it to one of the two calls below.
int PrepareTagFileLockMove(dev_t Device, ino_t Inode, int NewFd);
void CommitTagFileLockMove(dev_t Device, ino_t Inode, int MovedFd);
void CancelTagFileLockMove(int MovedFd);
