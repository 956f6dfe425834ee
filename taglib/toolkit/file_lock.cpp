#include "taglib/toolkit/file_lock.h"

#include "taglib/toolkit/descriptor_io.h"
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
  // A rewrite's new file that takes the file's place when the save commits.
  std::unique_ptr<TPendingRewrite> Pending;
  // The holder that speaks for the save, if any.
  const TTagFileLock* SaveOwner = nullptr;
  ~TEntry()
  {
    Pending.reset(); // a new file never put in place goes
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
    Own = ReopenFd(Fd, O_RDWR, Device, Inode);
    return Own;
  }
  bool SaveInProgress() const { return Pending || (Journal && Journal->IsPending()); }
  // The save's changes stand. Throws ETagError when they cannot (they are
  // undone then).
  void Commit();
  // Undoes the save; a failure leaves the journal for the next lock.
  void Rollback() noexcept;

  // Opens the same file as Fd (device and inode) again with Flags: through
  // the descriptor, so the name plays no part (without /proc, through Name,
  // and only when it still leads to that file).
  static int ReopenFd(int Fd, int Flags, dev_t Device, ino_t Inode, const QString& Name = QString())
  {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(Fd);
    int fd = ::open(self.constData(), Flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT && !Name.isEmpty())
      fd = ::open(QFile::encodeName(Name).constData(), Flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
      return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_dev != Device || st.st_ino != Inode) {
      ::close(fd);
      errno = ESTALE;
      return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
  }
};

namespace {

// The locks the calling thread holds. The entries are shared with the lock
// objects, so a nested lock of the same file keeps the outer one's entry.
thread_local std::vector<std::weak_ptr<TTagFileLock::TEntry>> gHeld;

template <typename Match> std::shared_ptr<TTagFileLock::TEntry> FindHeldBy(const Match& M)
{
  std::shared_ptr<TTagFileLock::TEntry> found;
  gHeld.erase(std::remove_if(gHeld.begin(), gHeld.end(),
                             [&](const std::weak_ptr<TTagFileLock::TEntry>& w) {
                               std::shared_ptr<TTagFileLock::TEntry> e = w.lock();
                               if (!e)
                                 return true;
                               if (!found && M(*e))
                                 found = e;
                               return false;
                             }),
              gHeld.end());
  return found;
}

std::shared_ptr<TTagFileLock::TEntry> FindHeld(dev_t Device, ino_t Inode)
{
  return FindHeldBy([&](const TTagFileLock::TEntry& e) { return e.Device == Device && e.Inode == Inode; });
}

// The lock this thread holds for FileName: by the name it was taken with,
// else by the file the name leads to now.
std::shared_ptr<TTagFileLock::TEntry> FindHeldByName(const QString& FileName)
{
  if (gHeld.empty())
    return nullptr;
  if (auto e = FindHeldBy([&](const TTagFileLock::TEntry& e) { return e.FileName == FileName; }))
    return e;
  if (gHeld.empty())
    return nullptr; // only locks that had ended
  struct stat st {};
  if (::stat(QFile::encodeName(FileName).constData(), &st) != 0)
    return nullptr;
  return FindHeld(st.st_dev, st.st_ino);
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

void TTagFileLock::TEntry::Commit()
{
  if (Pending) {
    TPendingRewrite& p = *Pending;
    // A writer waiting for the lock of the old file must find the new one
    // locked when it looks at the name again; nobody else knows the new
    // file yet, so this never waits.
    TFd moved(::fcntl(p.Fd.Get(), F_DUPFD_CLOEXEC, 0));
    const bool oldChanged = Journal && Journal->IsPending();
    try {
      if (moved.Get() < 0 || LockExclusive(moved.Get(), -1) != TLockResult::Locked)
        throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(errno)));
      // The save's earlier steps in place (the ID3v1 tag) are forgotten with
      // the old file's journal, so the new name must be on disk first.
      p.PutInPlace(oldChanged);
    } catch (...) {
      Rollback();
      throw;
    }
    bool tidy = true;
    if (Journal) {
      tidy = Journal->Discard();
      Journal.reset();
    }
    // Closing the old file's descriptor releases its lock; its waiters then
    // find the name leading to the new file, which is locked already.
    ::close(Fd);
    Fd = moved.Release();
    Device = p.Device;
    Inode = p.Inode;
    Writable = true;
    p.RemoveOld(tidy);
    Pending.reset();
    return;
  }
  if (!Journal || !Journal->IsPending())
    return;
  int own = -1;
  const int fd = WritableFd(own);
  const TFd closeOwn(own);
  Journal->Commit(fd >= 0 ? fd : Fd);
}

void TTagFileLock::TEntry::Rollback() noexcept
{
  if (Pending) {
    Pending->Abandon();
    Pending.reset();
  }
  if (!Journal || !Journal->IsPending())
    return;
  int own = -1;
  const int fd = WritableFd(own);
  const TFd closeOwn(own);
  try {
    Journal->Rollback(fd >= 0 ? fd : Fd);
  } catch (const ETagError& e) {
    qCWarning(lcLyranoTag, "%s", e.what());
  } catch (...) {
  }
}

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
  // A writer that finds the file replaced after it got the lock (a save put
  // its new file in the old one's place meanwhile) takes the new file's lock.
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
    if (!writable)
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    auto entry = std::make_shared<TEntry>();
    entry->Device = st.st_dev;
    entry->Inode = st.st_ino;
    entry->Fd = fd;
    entry->Writable = writable;
    entry->FileName = FileName;
    // Whatever a killed save of ours left is finished now, through this
    // descriptor, before anything is read for the write.
    int ownWritable = -1;
    entry->Problem = FinishInterruptedSave(fd, st.st_dev, st.st_ino, FileName, [&]() -> int {
      if (ownWritable < 0)
        entry->WritableFd(ownWritable);
      return writable ? fd : ownWritable;
    });
    if (ownWritable >= 0)
      ::close(ownWritable);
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
  if (!(FOwner || FOutermost) || !FEntry->SaveInProgress())
    return;
  // An owner that did not commit failed; so did a holder an exception ends.
  // Otherwise what its steps wrote was reported done and stands.
  if (FOwner || std::uncaught_exceptions() > FExceptions) {
    Rollback();
    return;
  }
  try {
    FEntry->Commit();
  } catch (const ETagError& e) {
    qCWarning(lcLyranoTag, "%s", e.what());
  }
}

void TTagFileLock::RequireWritable() const
{
  if (!FProblem.isEmpty())
    throw ETagError(FailedToWriteFileText(FFileName, FProblem));
}

void TTagFileLock::LiftReadOnly()
{
  if (!FEntry || !FProblem.isEmpty() || FEntry->Pending)
    return;
  TEntry& e = *FEntry;
  struct stat st {};
  if (::fstat(e.Fd, &st) != 0 || (st.st_mode & 0222) != 0)
    return;
  // Another user's file stays as it is: the write then fails as it would.
  if (st.st_uid != ::geteuid() && ::geteuid() != 0)
    return;
  if (!e.Journal)
    e.Journal = std::make_unique<TWriteJournal>(e.Device, e.Inode, e.FileName);
  if (e.Journal->ModeLifted())
    return;
  // The mode before the save is on disk before the file changes it.
  e.Journal->Begin(e.Fd);
  if (::fchmod(e.Fd, (e.Journal->ModeBefore() & 07777) | S_IWUSR) != 0)
    throw ETagError(FailedToWriteFileText(FFileName, SystemErrorText(errno)));
  e.Journal->SetModeLifted();
}

void TTagFileLock::Commit()
{
  if (!FEntry || !FEntry->SaveInProgress())
    return;
  if (FEntry->SaveOwner && FEntry->SaveOwner != this)
    return;
  FEntry->Commit();
}

void TTagFileLock::Rollback() noexcept
{
  if (FEntry)
    FEntry->Rollback();
}

int OpenHeldFile(const QString& FileName, int Flags)
{
  const std::shared_ptr<TTagFileLock::TEntry> held = FindHeldByName(FileName);
  if (!held)
    return ::open(QFile::encodeName(FileName).constData(), Flags | O_CLOEXEC);
  if (held->Pending)
    return TTagFileLock::TEntry::ReopenFd(held->Pending->Fd.Get(), Flags, held->Pending->Device, held->Pending->Inode,
                                          QFile::decodeName(held->Pending->Folder + "/" + held->Pending->TempName));
  return TTagFileLock::TEntry::ReopenFd(held->Fd, Flags, held->Device, held->Inode, held->FileName);
}

TWriteJournal* HeldWriteJournal(dev_t Device, ino_t Inode, QString* Problem, const QString& FileName)
{
  const std::shared_ptr<TTagFileLock::TEntry> held = FindHeld(Device, Inode);
  if (!held) {
    // The thread holds this name's file, and the change is of another file:
    // the name was swapped since the lock was taken.
    if (Problem && !FileName.isEmpty() &&
        FindHeldBy([&](const TTagFileLock::TEntry& e) { return e.FileName == FileName; }))
      *Problem = TTagTexts::tr("The file was replaced while it was being saved.");
    return nullptr;
  }
  if (Problem)
    *Problem = held->Problem;
  if (!held->Journal)
    held->Journal = std::make_unique<TWriteJournal>(Device, Inode, held->FileName);
  return held->Journal.get();
}

bool IsPendingRewriteFile(dev_t Device, ino_t Inode)
{
  return bool(FindHeldBy([&](const TTagFileLock::TEntry& e) {
    return e.Pending && e.Pending->Device == Device && e.Pending->Inode == Inode;
  }));
}

bool FindHeldFile(const QString& FileName, THeldFile& Held)
{
  const std::shared_ptr<TTagFileLock::TEntry> held = FindHeldByName(FileName);
  if (!held)
    return false;
  Held.Fd = held->Fd;
  Held.Device = held->Device;
  Held.Inode = held->Inode;
  Held.Pending = held->Pending.get();
  struct stat st {};
  Held.ModeLifted = held->Journal && held->Journal->ModeLifted();
  Held.ModeBefore = Held.ModeLifted ? held->Journal->ModeBefore()
                                    : (::fstat(held->Fd, &st) == 0 ? st.st_mode & 07777 : mode_t(0644));
  return true;
}

bool HoldPendingRewrite(const QString& FileName, std::unique_ptr<TPendingRewrite>& Rewrite)
{
  const std::shared_ptr<TTagFileLock::TEntry> held = FindHeldByName(FileName);
  if (!held)
    return false;
  held->Pending = std::move(Rewrite);
  return true;
}
