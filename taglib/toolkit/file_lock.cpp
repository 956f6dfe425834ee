#include "taglib/toolkit/file_lock.h"

#include "taglib/toolkit/file_io.h"
#include "taglib/toolkit/tag_error.h"
#include "taglib/toolkit/write_journal.h"

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

struct TTagFileLock::TEntry {
  dev_t Device = 0;
  ino_t Inode = 0;
  int Fd = -1;
  bool Writable = false;
  QString FileName;
  // Why the file must not be written under this lock.
  QString Problem;
  std::unique_ptr<TWriteJournal> Journal;
  // The holder that speaks for the save, if any.
  const TTagFileLock* SaveOwner = nullptr;
  ~TEntry()
  {
    if (Fd >= 0)
      ::close(Fd); // closing the last descriptor of the open file releases the lock
  }
  // A descriptor through which the journal can be applied: the lock's own
  // when it is open for writing, else the same open file opened again for
  // writing (never the name, which may lead elsewhere by now).
  int WritableFd(int& Own) const
  {
    Own = -1;
    if (Writable)
      return Fd;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(Fd);
    Own = ::open(self.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat st {};
    if (Own >= 0 && (::fstat(Own, &st) != 0 || st.st_dev != Device || st.st_ino != Inode)) {
      ::close(Own);
      Own = -1;
    }
    return Own;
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

enum class TLockResult { Locked, Unsupported, TimedOut };

TLockResult LockExclusive(int Fd, int WaitMs)
{
  if (WaitMs < 0) {
    while (::flock(Fd, LOCK_EX) != 0)
      if (errno != EINTR)
        return TLockResult::Unsupported;
    return TLockResult::Locked;
  }
  struct timespec start {};
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  long pauseUs = 1000;
  for (;;) {
    if (::flock(Fd, LOCK_EX | LOCK_NB) == 0)
      return TLockResult::Locked;
    if (errno == EINTR)
      continue;
    if (errno != EWOULDBLOCK)
      return TLockResult::Unsupported;
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const qint64 waitedMs = qint64(now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    if (waitedMs >= WaitMs)
      return TLockResult::TimedOut;
    // Short pauses first: a save of ours takes milliseconds.
    ::usleep(useconds_t(std::min<qint64>(pauseUs, (WaitMs - waitedMs) * 1000)));
    pauseUs = std::min(pauseUs * 2, 50000L);
  }
}

int OpenForLock(const QByteArray& Native, bool& Writable)
{
  // Without blocking: a pipe named like a music file must not hang us.
  // Writable where the file allows, so a killed save can be undone through
  // the very descriptor that holds the lock.
  constexpr int kFlags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  int fd = ::open(Native.constData(), O_RDWR | kFlags);
  Writable = fd >= 0;
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY || errno == EISDIR))
    fd = ::open(Native.constData(), O_RDONLY | kFlags);
  return fd;
}

} // namespace

TTagFileLock::TTagFileLock(const QString& FileName, TRole Role, int WaitMs)
    : FFileName(FileName), FExceptions(std::uncaught_exceptions())
{
  const auto own = qScopeGuard([&] {
    if (Role == TRole::SaveOwner && FEntry && !FEntry->SaveOwner) {
      FEntry->SaveOwner = this;
      FOwner = true;
    }
  });
  const QByteArray native = QFile::encodeName(FileName);
  if (native.isEmpty())
    return;
  // A writer that finds the file replaced after it got the lock (a rewrite
  // renamed its new file over the name meanwhile) takes the new file's lock.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    bool writable = false;
    const int fd = OpenForLock(native, writable);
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
      FProblem = FEntry->Problem;
      return;
    }
    const TLockResult locked = LockExclusive(fd, WaitMs);
    if (locked == TLockResult::Unsupported) {
      // A file system without locks: the write goes on as it always did.
      ::close(fd);
      return;
    }
    if (locked == TLockResult::TimedOut) {
      ::close(fd);
      FProblem = QCoreApplication::translate("orvTagError",
                                             "Another program has held the file's lock (flock) for more than %1 "
                                             "seconds: it is writing the file, or keeps it locked. Try again when it "
                                             "has finished.")
                     .arg(WaitMs / 1000.0, 0, 'g', 3);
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
    entry->Writable = writable;
    entry->FileName = FileName;
    // Whatever a killed save of ours left is finished now, through this
    // descriptor, before anything is read for the write.
    if (writable) {
      entry->Problem = FinishInterruptedSave(fd, st.st_dev, st.st_ino, FileName);
    } else if (HasInterruptedSave(FileName)) {
      int own = -1;
      const int wfd = entry->WritableFd(own);
      entry->Problem = wfd >= 0 ? FinishInterruptedSave(wfd, st.st_dev, st.st_ino, FileName)
                                : QCoreApplication::translate("orvTagError",
                                                              "An interrupted save of this file must be undone, "
                                                              "but the file cannot be opened for writing.");
      if (own >= 0)
        ::close(own);
    }
    gHeld.push_back(entry);
    FEntry = std::move(entry);
    FProblem = FEntry->Problem;
    FOutermost = true;
    return;
  }
}

TTagFileLock::~TTagFileLock()
{
  if (!FEntry)
    return;
  if (FOwner)
    FEntry->SaveOwner = nullptr;
  if (!(FOwner || FOutermost) || !FEntry->Journal || !FEntry->Journal->IsPending())
    return;
  // An owner that did not commit failed; so did a holder an exception ends.
  // Otherwise what its steps wrote was reported done and stands.
  if (FOwner || std::uncaught_exceptions() > FExceptions) {
    Rollback();
    return;
  }
  try {
    int own = -1;
    const int fd = FEntry->WritableFd(own);
    FEntry->Journal->Commit(fd);
    if (own >= 0)
      ::close(own);
  } catch (const ETagError& e) {
    qCWarning(lcLyranoTag, "%s", e.what());
  }
}

void TTagFileLock::RequireWritable() const
{
  if (!FProblem.isEmpty())
    throw ETagError(FailedToWriteFileText(FFileName, FProblem));
}

void TTagFileLock::Commit()
{
  if (!FEntry || !FEntry->Journal || !FEntry->Journal->IsPending())
    return;
  if (FEntry->SaveOwner && FEntry->SaveOwner != this)
    return;
  int own = -1;
  const int fd = FEntry->WritableFd(own);
  try {
    FEntry->Journal->Commit(fd);
  } catch (...) {
    if (own >= 0)
      ::close(own);
    throw;
  }
  if (own >= 0)
    ::close(own);
}

void TTagFileLock::Rollback() noexcept
{
  if (!FEntry || !FEntry->Journal || !FEntry->Journal->IsPending())
    return;
  int own = -1;
  const int fd = FEntry->WritableFd(own);
  try {
    FEntry->Journal->Rollback(fd);
  } catch (const ETagError& e) {
    qCWarning(lcLyranoTag, "%s", e.what());
  } catch (...) {
  }
  if (own >= 0)
    ::close(own);
}

bool HeldJournalPending(dev_t Device, ino_t Inode)
{
  const std::shared_ptr<TTagFileLock::TEntry> held = FindHeld(Device, Inode);
  return held && held->Journal && held->Journal->IsPending();
}

TWriteJournal* HeldWriteJournal(dev_t Device, ino_t Inode, QString* Problem)
{
  const std::shared_ptr<TTagFileLock::TEntry> held = FindHeld(Device, Inode);
  if (!held)
    return nullptr;
  if (Problem)
    *Problem = held->Problem;
  if (!held->Journal)
    held->Journal = std::make_unique<TWriteJournal>(Device, Inode, held->FileName);
  return held->Journal.get();
}

int PrepareTagFileLockMove(dev_t Device, ino_t Inode, int NewFd)
{
  if (!FindHeld(Device, Inode))
    return -1;
  const int fd = ::fcntl(NewFd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0)
    return -1;
  // Nobody else knows the new file yet, so this never waits.
  if (LockExclusive(fd, -1) != TLockResult::Locked) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void CommitTagFileLockMove(dev_t Device, ino_t Inode, int MovedFd)
{
  std::shared_ptr<TTagFileLock::TEntry> held = FindHeld(Device, Inode);
  // The rename made the save's changes of the old file stand or vanish with
  // it: there is nothing left to undo in the old file.
  if (held && held->Journal) {
    held->Journal->Discard();
    held->Journal.reset();
  }
  if (MovedFd < 0)
    return;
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
  // The duplicate was made from the new file's read-write descriptor.
  held->Writable = (::fcntl(MovedFd, F_GETFL) & O_ACCMODE) == O_RDWR;
}

void CancelTagFileLockMove(int MovedFd)
{
  if (MovedFd >= 0)
    ::close(MovedFd);
}
