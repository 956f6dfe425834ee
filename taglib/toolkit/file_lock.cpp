#include "taglib/toolkit/file_lock.h"

#include "taglib/toolkit/file_io.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

struct TTagFileLock::TEntry {
  dev_t Device = 0;
  ino_t Inode = 0;
  int Fd = -1;
  ~TEntry()
  {
    if (Fd >= 0)
      ::close(Fd); // closing the last descriptor of the open file releases the lock
  }
};

namespace {

// The locks the calling thread holds. The entries are shared with the lock
// objects, so a nested lock of the same file keeps the outer one's entry.
thread_local std::vector<std::weak_ptr<TTagFileLock::TEntry>> gHeld;

std::shared_ptr<TTagFileLock::TEntry> FindHeld(dev_t Device, ino_t Inode)
{
  std::shared_ptr<TTagFileLock::TEntry> found;
  gHeld.erase(std::remove_if(gHeld.begin(), gHeld.end(),
                             [&](const std::weak_ptr<TTagFileLock::TEntry>& w) {
                               std::shared_ptr<TTagFileLock::TEntry> e = w.lock();
                               if (!e)
                                 return true;
                               if (e->Device == Device && e->Inode == Inode)
                                 found = e;
                               return false;
                             }),
              gHeld.end());
  return found;
}

bool LockExclusive(int Fd)
{
  while (::flock(Fd, LOCK_EX) != 0) {
    if (errno != EINTR)
      return false;
  }
  return true;
}

} // namespace

TTagFileLock::TTagFileLock(const QString& FileName)
{
  const QByteArray native = QFile::encodeName(FileName);
  if (native.isEmpty())
    return;
  // A writer that finds the file replaced after it got the lock (a rewrite
  // renamed its new file over the name meanwhile) takes the new file's lock.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // Without blocking: a pipe named like a music file must not hang us.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
      return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return;
    }
    if (std::shared_ptr<TEntry> held = FindHeld(st.st_dev, st.st_ino)) {
      ::close(fd);
      FEntry = std::move(held);
      return;
    }
    if (!LockExclusive(fd)) {
      // A file system without locks: the write goes on as it always did.
      ::close(fd);
      return;
    }
    struct stat now {};
    if (::stat(native.constData(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino) {
      ::close(fd);
      continue;
    }
    auto entry = std::make_shared<TEntry>();
    entry->Device = st.st_dev;
    entry->Inode = st.st_ino;
    entry->Fd = fd;
    gHeld.push_back(entry);
    FEntry = std::move(entry);
    // Whatever a killed writer left is ours to finish now.
    RecoverInterruptedTailWrite(FileName);
    RemoveStaleTemporaryFiles(FileName);
    return;
  }
}

TTagFileLock::~TTagFileLock() = default;

bool TagFileLockHeld(dev_t Device, ino_t Inode) { return FindHeld(Device, Inode) != nullptr; }

int PrepareTagFileLockMove(dev_t Device, ino_t Inode, int NewFd)
{
  if (!FindHeld(Device, Inode))
    return -1;
  const int fd = ::fcntl(NewFd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0)
    return -1;
  // Nobody else knows the new file yet, so this never waits.
  if (!LockExclusive(fd)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void CommitTagFileLockMove(dev_t Device, ino_t Inode, int MovedFd)
{
  if (MovedFd < 0)
    return;
  std::shared_ptr<TTagFileLock::TEntry> held = FindHeld(Device, Inode);
  struct stat st {};
  if (!held || ::fstat(MovedFd, &st) != 0) {
    ::close(MovedFd);
    return;
  }
  // Closing the old file's descriptor releases its lock; its waiters then
  // find the name leading to the new file, which is locked already.
  ::close(held->Fd);
  held->Fd = MovedFd;
  held->Device = st.st_dev;
  held->Inode = st.st_ino;
}

void CancelTagFileLockMove(int MovedFd)
{
  if (MovedFd >= 0)
    ::close(MovedFd);
}
