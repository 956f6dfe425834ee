#include "taglib/toolkit/file_io.h"

#include "taglib/toolkit/descriptor_io.h"
#include "taglib/toolkit/file_lock.h"
#include "taglib/toolkit/read_file.h"
#include "taglib/toolkit/tag_error.h"
#include "taglib/toolkit/write_journal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <stdio.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

thread_local int gLastError = 0;
// How many folders this thread has synced after a rewrite.
thread_local quint64 gFolderSyncCount = 0;

bool Fail(int err)
{
  gLastError = err;
  return false;
}

QByteArray Native(const QString& name) { return QFile::encodeName(name); }

} // namespace

QString SystemErrorText(int ErrorCode)
{
  char buf[256] = {};
  // GNU strerror_r may return a static string instead of filling buf.
  const char* text = strerror_r(ErrorCode, buf, sizeof buf);
  return QString::fromLocal8Bit(text ? text : buf);
}

QString MusicFileErrorText(const QString& Message, const QString& FileName)
{
  return QCoreApplication::translate("orvTagError", "Error while working with music file:\r\n%1\r\nFile name: %2")
      .arg(Message, FileName);
}

bool TagFileExists(const QString& FileName)
{
  struct stat st {};
  if (::stat(Native(FileName).constData(), &st) != 0)
    return Fail(errno);
  return true;
}

bool TagDeleteFile(const QString& FileName)
{
  if (::unlink(Native(FileName).constData()) != 0)
    return Fail(errno);
  return true;
}

bool TagMoveFile(const QString& OldName, const QString& NewName)
{
  return TagMoveFile(Native(OldName), Native(NewName));
}

bool TagMoveFile(const QByteArray& from, const QByteArray& to)
{
  // The system would stop reading a name at its first NUL.
  if (from.contains('\0') || to.contains('\0'))
    return Fail(EINVAL);
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
    return true;
  const int err = errno;
  if (err != EINVAL && err != ENOSYS && err != ENOTSUP)
    return Fail(err);
  // The file system cannot rename without replacing: a hard link refuses an
  // existing target just as well.
  if (::link(from.constData(), to.constData()) == 0) {
    if (::unlink(from.constData()) != 0) {
      const int e = errno;
      ::unlink(to.constData());
      return Fail(e);
    }
    return true;
  }
  if (errno != EPERM && errno != EXDEV && errno != ENOTSUP)
    return Fail(errno);
  // Folders, and file systems without hard links: check, then rename.
  struct stat st {};
  if (::lstat(to.constData(), &st) == 0)
    return Fail(EEXIST);
  if (::rename(from.constData(), to.constData()) != 0)
    return Fail(errno);
  return true;
}

QString TagChangeFileExt(const QString& FileName, const QString& Extension)
{
  const qsizetype slash = FileName.lastIndexOf(u'/');
  const qsizetype dot = FileName.lastIndexOf(u'.');
  if (dot > slash)
    return FileName.left(dot) + Extension;
  return FileName + Extension;
}

int TagLastError() { return gLastError; }

QString FailedToWriteFileText(const QString& FileName, const QString& Reason)
{
  QString text = TTagTexts::tr("Failed to write file: %1").arg(FileName);
  if (!Reason.isEmpty())
    text += QStringLiteral("\r\n") + Reason;
  text += TTagTexts::tr("\r\nThe disc may be write-protected or the file may be in use.");
  return text;
}

static void SyncFolder(const QByteArray& Folder);

static void ThrowWriteError(const QFile& File, const QString& Reason)
{
  throw ETagError(FailedToWriteFileText(File.fileName(), Reason));
}

namespace {

// Grows the file from OldSize to NewSize with blocks really allocated; on
// failure the file is cut back to OldSize (only the zeros just added go) and
// the errno value is returned.
int GrowAllocated(int Fd, qint64 OldSize, qint64 NewSize)
{
  int rc = ::fallocate(Fd, 0, off_t(OldSize), off_t(NewSize - OldSize));
  int error = rc == 0 ? 0 : errno;
  if (error == EOPNOTSUPP || error == ENOSYS) {
    // No fallocate on this file system: zeros written by hand allocate too.
    const QByteArray zeros(int(std::min<qint64>(NewSize - OldSize, 1 << 20)), '\0');
    error = 0;
    for (qint64 at = OldSize; at < NewSize && error == 0; at += zeros.size()) {
      const QByteArray part = zeros.left(int(std::min<qint64>(zeros.size(), NewSize - at)));
      if (!PwriteFull(Fd, part, at))
        error = errno ? errno : ENOSPC;
    }
  }
  if (error != 0) {
    while (::ftruncate(Fd, off_t(OldSize)) != 0 && errno == EINTR) {
    }
  }
  return error;
}

// One change of the file open as File, in place and under the save's
// journal: each patch overwrites bytes the file holds; with Offset >= 0 the
// bytes from Offset to the end become Tail. The space a longer file needs is
// reserved before a byte changes, the new bytes are on disk before the file
// is cut to a shorter end.
void ChangeInPlace(QFile& File, qint64 Offset, const QByteArray& Tail, const std::vector<TTailPatch>& Patches)
{
  if (!File.flush())
    ThrowWriteError(File, File.errorString());
  const int fd = File.handle();
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0)
    ThrowWriteError(File, SystemErrorText(fd < 0 ? EBADF : errno));
  const qint64 oldSize = qint64(st.st_size);
  const bool tail = Offset >= 0;
  const qint64 newSize = tail ? Offset + Tail.size() : oldSize;
  if (tail && Offset > oldSize)
    ThrowWriteError(File, QString());
  for (const TTailPatch& p : Patches)
    if (p.Offset < 0 || p.Offset + p.Bytes.size() > (tail ? Offset : oldSize))
      ThrowWriteError(File, QString());

  TJournalChange change;
  change.SizeBefore = oldSize;
  change.SizeAfter = newSize;
  if (tail && (Offset < oldSize || !Tail.isEmpty()))
    change.Regions.push_back({Offset, oldSize - Offset, Tail});
  for (const TTailPatch& p : Patches)
    if (!p.Bytes.isEmpty())
      change.Regions.push_back({p.Offset, p.Bytes.size(), p.Bytes});
  if (change.Regions.empty())
    return;
  RunJournalledChange(fd, File.fileName(), change, [&](bool Sync) {
    if (newSize > oldSize) {
      const int error = GrowAllocated(fd, oldSize, newSize);
      if (error != 0)
        ThrowWriteError(File, SystemErrorText(error));
    }
    // The space is there: from here on only bytes that exist are overwritten.
    if (tail && !PwriteFull(fd, Tail, Offset))
      ThrowWriteError(File, SystemErrorText(errno));
    for (const TTailPatch& p : Patches)
      if (!PwriteFull(fd, p.Bytes, p.Offset))
        ThrowWriteError(File, SystemErrorText(errno));
    // The journal holds the old bytes and the new: the file may be cut to
    // its new end before its new bytes are on the disk, and one sync does.
    if (newSize < oldSize && ::ftruncate(fd, off_t(newSize)) != 0)
      ThrowWriteError(File, SystemErrorText(errno));
    if (Sync && !DatasyncRetry(fd))
      ThrowWriteError(File, SystemErrorText(errno));
  });
  // QFile's own idea of the position and size is stale now.
  File.seek(0);
}

} // namespace

void ReplaceTail(QFile& File, qint64 Offset, const QByteArray& Tail, const std::vector<TTailPatch>& Patches)
{
  if (Offset < 0)
    ThrowWriteError(File, QString());
  ChangeInPlace(File, Offset, Tail, Patches);
}

void OverwriteInPlace(QFile& File, const std::vector<TTailPatch>& Patches)
{
  ChangeInPlace(File, -1, QByteArray(), Patches);
}

void WriteOrThrow(QFile& File, const QByteArray& Bytes)
{
  qint64 done = 0;
  while (done < Bytes.size()) {
    const qint64 n = File.write(Bytes.constData() + done, Bytes.size() - done);
    if (n <= 0)
      ThrowWriteError(File, File.errorString());
    done += n;
  }
}

void CopyRangeOrThrow(QFile& Source, qint64 Offset, qint64 Count, QFile& Dest)
{
  constexpr qint64 kChunk = 1 << 20;
  if (Offset < 0 || Count < 0 || Offset + Count > Source.size())
    throw ETagError(TTagTexts::tr("Unexpected end of file: %1").arg(Source.fileName()));
  const auto cannotRead = [&](const QString& Reason) {
    throw ETagError(TTagTexts::tr("Cannot read file: %1\r\n%2").arg(Source.fileName(), Reason));
  };
  // The copy goes descriptor to descriptor: what QFile still buffers is
  // written first, and its position is set behind the copy afterwards.
  if ((Source.openMode() & QIODevice::WriteOnly) && !Source.flush())
    cannotRead(Source.errorString());
  if (!Dest.flush())
    ThrowWriteError(Dest, Dest.errorString());
  const int in = Source.handle(), out = Dest.handle();
  if (in < 0 || out < 0)
    ThrowWriteError(Dest, SystemErrorText(EBADF));
  loff_t from = loff_t(Offset);
  loff_t to = loff_t(Dest.pos());
  qint64 left = Count;
  // The kernel copies without the bytes passing through here (and shares
  // blocks where the file system can); a file system or kernel that cannot
  // gets a copy in large blocks.
  bool kernelCopy = true;
  QByteArray buf;
  while (left > 0) {
    const qint64 want = std::min(left, kChunk);
    if (kernelCopy) {
      // No buffer of ours is involved, so one call may take much more.
      const ssize_t n = ::copy_file_range(in, &from, out, &to, size_t(std::min<qint64>(left, 1 << 30)), 0);
      if (n > 0) {
        left -= n;
        continue;
      }
      if (n == 0)
        throw ETagError(TTagTexts::tr("Unexpected end of file: %1").arg(Source.fileName()));
      const int err = errno;
      if (err == EINTR)
        continue;
      if (err == ENOSYS || err == EXDEV || err == EINVAL || err == EOPNOTSUPP || err == EBADF || err == EPERM ||
          err == ETXTBSY) {
        kernelCopy = false;
        continue;
      }
      ThrowWriteError(Dest, SystemErrorText(err));
    }
    if (buf.size() != want)
      buf.resize(want);
    qint64 got = 0;
    while (got < want) {
      const ssize_t n = ::pread(in, buf.data() + got, size_t(want - got), off_t(from + got));
      if (n < 0 && errno == EINTR)
        continue;
      if (n < 0)
        cannotRead(SystemErrorText(errno));
      if (n == 0)
        throw ETagError(TTagTexts::tr("Unexpected end of file: %1").arg(Source.fileName()));
      got += n;
    }
    if (!PwriteFull(out, buf, qint64(to)))
      ThrowWriteError(Dest, SystemErrorText(errno ? errno : ENOSPC));
    from += want;
    to += want;
    left -= want;
  }
  if (!Dest.seek(qint64(to)))
    ThrowWriteError(Dest, Dest.errorString());
}

QByteArray ReadExactly(QFile& File, qint64 Offset, qint64 Count)
{
  const qint64 size = File.size(); // a system call each time it is asked
  if (Offset < 0 || Count < 0 || Offset > size || Count > size - Offset || !File.seek(Offset))
    throw ETagError(TTagTexts::tr("Unexpected end of file: %1").arg(File.fileName()));
  QByteArray data = File.read(Count);
  if (data.size() != Count)
    throw ETagError(TTagTexts::tr("Unexpected end of file: %1").arg(File.fileName()));
  return data;
}

TSharedFile::~TSharedFile() { close(); }

bool TSharedFile::OpenShared(int Fd, const QString& Name, OpenMode Mode)
{
  FName = Name;
  return open(Fd, Mode, QFileDevice::DontCloseHandle);
}

bool TSharedFile::OpenOwned(int Fd, const QString& Name, OpenMode Mode)
{
  FName = Name;
  if (open(Fd, Mode, QFileDevice::AutoCloseHandle))
    return true;
  ::close(Fd);
  return false;
}

void OpenForUpdate(TSharedFile& File, const QString& FileName)
{
  const int fd = OpenHeldFile(FileName, O_RDWR | O_NOCTTY);
  if (fd < 0)
    throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(errno)));
  if (!File.OpenOwned(fd, FileName, QIODevice::ReadWrite))
    ThrowWriteError(File, File.errorString());
}

void OpenForUpdate(TSharedFile& File, TReadFile& Opened)
{
  if (!Opened.IsWritable()) {
    OpenForUpdate(File, Opened.FileName());
    return;
  }
  if (!File.OpenShared(Opened.Handle(), Opened.FileName(), QIODevice::ReadWrite))
    ThrowWriteError(File, File.errorString());
}

namespace {

// The names of Fd's extended attributes; false when they cannot be listed
// (a file system without them has none).
bool AttributeNames(int Fd, QList<QByteArray>& Names)
{
  Names.clear();
  for (int attempt = 0; attempt < 8; ++attempt) {
    ssize_t n = ::flistxattr(Fd, nullptr, 0);
    if (n < 0)
      return errno == ENOTSUP;
    if (n == 0)
      return true;
    QByteArray list(n, '\0');
    n = ::flistxattr(Fd, list.data(), size_t(list.size()));
    if (n >= 0) {
      list.truncate(n);
      for (const QByteArray& name : list.split('\0'))
        if (!name.isEmpty())
          Names.append(name);
      return true;
    }
    if (errno != ERANGE)
      return false;
  }
  return false;
}

// Gives To the extended attributes of From (user attributes, access control
// lists) and none other (one a folder's defaults gave the new file, say).
// False when one of them cannot be copied.
bool CopyExtendedAttributes(int From, int To)
{
  QList<QByteArray> from, to;
  if (!AttributeNames(From, from) || !AttributeNames(To, to))
    return false;
  for (const QByteArray& name : to)
    if (!from.contains(name) && ::fremovexattr(To, name.constData()) != 0)
      return false;
  for (const QByteArray& name : from) {
    QByteArray value;
    ssize_t n = -1;
    for (int attempt = 0; attempt < 8; ++attempt) {
      n = ::fgetxattr(From, name.constData(), nullptr, 0);
      if (n < 0)
        return false;
      value.resize(n);
      n = n == 0 ? 0 : ::fgetxattr(From, name.constData(), value.data(), size_t(value.size()));
      if (n >= 0 || errno != ERANGE)
        break;
    }
    if (n < 0)
      return false;
    value.truncate(n);
    if (::fsetxattr(To, name.constData(), value.constData(), size_t(value.size()), 0) != 0)
      return false;
  }
  return true;
}

// Where a new file cannot stand in for the old one (it has other names, an
// owner or attributes the new file could not be given), the new content is
// made in a scratch file of the user's own and goes over the old file in
// place, under the save's journal: a crash leaves the old content or the new.
void RewriteInPlace(const QString& FileName, const struct stat& St, QFile& Original,
                    const std::function<void(QFile& Original, QFile& Output)>& Produce)
{
  QString error;
  const int scratchFd = OpenScratchFile(error);
  if (scratchFd < 0)
    throw ETagError(FailedToWriteFileText(FileName, error));
  const TFd closeScratch(scratchFd);
  TSharedFile scratch;
  if (!scratch.OpenShared(scratchFd, FileName, QIODevice::ReadWrite))
    throw ETagError(FailedToWriteFileText(FileName, scratch.errorString()));
  Produce(Original, scratch);
  if (!scratch.flush())
    ThrowWriteError(scratch, scratch.errorString());

  const TFd file(OpenHeldFile(FileName, O_RDWR | O_NOCTTY));
  const int fd = file.Get();
  if (fd < 0)
    throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(errno)));
  struct stat now {};
  if (::fstat(fd, &now) != 0 || now.st_dev != St.st_dev || now.st_ino != St.st_ino)
    throw ETagError(FailedToWriteFileText(FileName, TTagTexts::tr("The file was replaced while it was being saved.")));
  const qint64 oldSize = qint64(now.st_size);
  struct stat sst {};
  if (::fstat(scratchFd, &sst) != 0)
    throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(errno)));
  const qint64 newSize = qint64(sst.st_size);

  // Only what differs goes through the journal: from the first byte that
  // changes to the end.
  constexpr qint64 kBlock = 1 << 16;
  QByteArray a, b;
  qint64 first = 0;
  const qint64 common = std::min(oldSize, newSize);
  while (first < common) {
    const qint64 n = std::min(kBlock, common - first);
    a.resize(n);
    b.resize(n);
    if (!PreadFull(fd, a.data(), n, first) || !PreadFull(scratchFd, b.data(), n, first))
      throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(errno ? errno : EIO)));
    if (a != b) {
      qint64 i = 0;
      while (a[i] == b[i])
        ++i;
      first += i;
      break;
    }
    first += n;
  }
  if (first == oldSize && oldSize == newSize)
    return;
  TJournalChange change;
  TJournalRegion region;
  region.Offset = first;
  region.OldLength = oldSize - first;
  region.NewFd = scratchFd;
  region.NewFdOffset = first;
  region.NewLength = newSize - first;
  change.Regions.push_back(region);
  change.SizeBefore = oldSize;
  change.SizeAfter = newSize;
  RunJournalledChange(fd, FileName, change, [&](bool Sync) {
    if (newSize > oldSize) {
      const int err = GrowAllocated(fd, oldSize, newSize);
      if (err != 0)
        throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(err)));
    }
    if (!CopyRange(scratchFd, first, fd, first, newSize - first))
      throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(errno ? errno : EIO)));
    if (newSize < oldSize && ::ftruncate(fd, off_t(newSize)) != 0)
      throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(errno)));
    if (Sync && !DatasyncRetry(fd))
      throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(errno)));
  });
}

// A later step of a save rewrites the new file that waits for the end of the
// save: nobody else sees that file yet, so the newer content (made in a
// scratch file) simply goes over it, and its name and notes stay.
void RewritePendingFile(const QString& FileName, TPendingRewrite& Pending,
                        const std::function<void(QFile& Original, QFile& Output)>& Produce)
{
  TSharedFile original;
  const int fd = ::fcntl(Pending.Fd.Get(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0 || !original.OpenOwned(fd, FileName, QIODevice::ReadOnly))
    throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(errno)));
  original.seek(0);
  QString error;
  const TFd scratchFd(OpenScratchFile(error));
  if (scratchFd.Get() < 0)
    throw ETagError(FailedToWriteFileText(FileName, error));
  TSharedFile scratch;
  if (!scratch.OpenShared(scratchFd.Get(), FileName, QIODevice::ReadWrite))
    throw ETagError(FailedToWriteFileText(FileName, scratch.errorString()));
  Produce(original, scratch);
  if (!scratch.flush())
    ThrowWriteError(scratch, scratch.errorString());
  struct stat sst {};
  if (::fstat(scratchFd.Get(), &sst) != 0)
    throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(errno)));
  if (!CopyRange(scratchFd.Get(), 0, Pending.Fd.Get(), 0, qint64(sst.st_size)))
    throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(errno ? errno : EIO)));
  if (::ftruncate(Pending.Fd.Get(), off_t(sst.st_size)) != 0)
    throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(errno)));
}

QString ReplacedWhileSavingText() { return TTagTexts::tr("The file was replaced while it was being saved."); }

// Makes the new file of a rewrite beside the old one (St), in the folder
// DirFd (Folder): named ".lyrano-tmp-" and eight random letters, noted in the
// recovery folder before it is made, the user's alone until it is complete.
// Returns -1 (errno set) when it cannot be made.
int MakeTemporaryFile(int DirFd, const QByteArray& Folder, const struct stat& St, QByteArray& Name,
                      std::unique_ptr<TRewriteNotes>& Notes)
{
  for (int attempt = 0; attempt < 16; ++attempt) {
    Name = NewTemporaryFileName();
    // The note goes in before the file, so a killed rewrite's file can be
    // found and proved ours.
    Notes = std::make_unique<TRewriteNotes>(St.st_dev, St.st_ino, Folder, Name);
    const int fd = ::openat(DirFd, Name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      struct stat tst {};
      if (::fstat(fd, &tst) == 0)
        Notes->Made(tst.st_dev, tst.st_ino);
      return fd;
    }
    if (errno != EEXIST)
      break;
  }
  const int err = errno;
  Notes.reset();
  errno = err;
  return -1;
}

} // namespace

TPendingRewrite::TPendingRewrite() = default;

TPendingRewrite::~TPendingRewrite()
{
  if (!Placed)
    Abandon();
}

void TPendingRewrite::PutInPlace(bool SyncFolderNow)
{
  // The permissions once the content is whole: until now the file was the
  // user's alone (and a change of owner would have cleared a set-id bit).
  // The sync then carries them to the disk with the content.
  if (::fchmod(Fd.Get(), Mode) != 0 || ::fsync(Fd.Get()) != 0)
    throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(errno)));
  const auto isOld = [&](const QByteArray& Name) {
    struct stat st {};
    return ::fstatat(DirFd.Get(), Name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == OldDevice &&
           st.st_ino == OldInode;
  };
  // The two names change places in one step; then what lies at the
  // temporary name must be the old file, or the name had been taken by
  // another file meanwhile (a link put in its place) and the two change back.
  if (::renameat2(DirFd.Get(), TempName.constData(), DirFd.Get(), Base.constData(), RENAME_EXCHANGE) == 0) {
    if (!isOld(TempName)) {
      ::renameat2(DirFd.Get(), TempName.constData(), DirFd.Get(), Base.constData(), RENAME_EXCHANGE);
      throw ETagError(FailedToWriteFileText(FileName, ReplacedWhileSavingText()));
    }
    Exchanged = true;
  } else if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
    // A file system that cannot exchange two names: the name is checked
    // once more, then replaced.
    if (!isOld(Base))
      throw ETagError(FailedToWriteFileText(FileName, ReplacedWhileSavingText()));
    if (::renameat(DirFd.Get(), TempName.constData(), DirFd.Get(), Base.constData()) != 0) {
      const int err = errno;
      throw ETagError(TTagTexts::tr("Failed to rename file: %1\r\nto: %2\r\nError: %3")
                          .arg(QFile::decodeName(Folder + "/" + TempName), FileName, SystemErrorText(err)));
    }
  } else {
    const int err = errno;
    throw ETagError(TTagTexts::tr("Failed to rename file: %1\r\nto: %2\r\nError: %3")
                        .arg(QFile::decodeName(Folder + "/" + TempName), FileName, SystemErrorText(err)));
  }
  Placed = true;
  // Made durable now or at the end of the batch.
  if (SyncFolderNow || !TFolderSyncBatch::Defer(Folder)) {
    ::fsync(DirFd.Get());
    ++gFolderSyncCount;
  }
}

bool TPendingRewrite::RemoveOld(bool Tidy) noexcept
{
  if (Exchanged) {
    struct stat st {};
    if (::fstatat(DirFd.Get(), TempName.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == OldDevice &&
        st.st_ino == OldInode && ::unlinkat(DirFd.Get(), TempName.constData(), 0) != 0)
      Tidy = false;
    Exchanged = false;
  }
  // What could not be removed is found again through the notes at the next
  // save of the file; else they go, the one the name leads to last.
  if (Notes && !(Tidy && Notes->Remove(Placed)))
    Notes->Keep();
  Notes.reset();
  return Tidy;
}

void TPendingRewrite::Abandon() noexcept
{
  struct stat st {};
  bool tidy = true;
  if (DirFd.Get() >= 0 && !TempName.isEmpty() &&
      ::fstatat(DirFd.Get(), TempName.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == Device &&
      st.st_ino == Inode && ::unlinkat(DirFd.Get(), TempName.constData(), 0) != 0)
    tidy = false;
  TempName.clear();
  if (Notes && !(tidy && Notes->Remove(false)))
    Notes->Keep();
  Notes.reset();
  Placed = true;
}

void RewriteFileViaTemp(const QString& FileName,
                        const std::function<void(QFile& Original, QFile& Output)>& Produce, TReadFile* Opened)
{
  THeldFile held;
  const bool locked = FindHeldFile(FileName, held);
  if (locked && held.Pending) {
    RewritePendingFile(FileName, *held.Pending, Produce);
    return;
  }
  auto rewrite = std::make_unique<TPendingRewrite>();
  rewrite->FileName = FileName;
  TSharedFile original;
  struct stat st {};
  {
    // The name is resolved once; the new file is made in the folder found
    // then, and replaces only the file found there.
    const QByteArray given = Native(FileName);
    char* resolved = given.isEmpty() ? nullptr : ::realpath(given.constData(), nullptr);
    if (!resolved)
      throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(given.isEmpty() ? ENOENT : errno)));
    // Kept as the system's bytes: a link may lead to a name that no text
    // form gives back exactly.
    const QByteArray target(resolved);
    ::free(resolved);
    const qsizetype slash = target.lastIndexOf('/');
    rewrite->Folder = target.left(std::max<qsizetype>(slash, 1));
    rewrite->Base = target.mid(slash + 1);
    rewrite->DirFd.Reset(::open(rewrite->Folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (rewrite->DirFd.Get() < 0 || rewrite->Base.isEmpty())
      throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(errno)));
    struct stat named {};
    if (::fstatat(rewrite->DirFd.Get(), rewrite->Base.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0)
      throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(errno)));
    if (!S_ISREG(named.st_mode))
      throw ETagError(FailedToWriteFileText(FileName, NotARegularFileText()));
    // The file to replace: the one the lock holds, or the one found now.
    if (locked && (named.st_dev != held.Device || named.st_ino != held.Inode))
      throw ETagError(FailedToWriteFileText(FileName, ReplacedWhileSavingText()));
    // The file the writer read is the original while it is that file; else
    // it is opened afresh from what was found.
    bool reuse = false;
    if (Opened && Opened->IsOpen() && ::fstat(Opened->Handle(), &st) == 0 && st.st_dev == named.st_dev &&
        st.st_ino == named.st_ino) {
      if (!original.OpenShared(Opened->Handle(), FileName, QIODevice::ReadOnly))
        throw ETagError(FailedToWriteFileText(FileName, original.errorString()));
      reuse = true;
    }
    if (!reuse) {
      const int fd = locked ? OpenHeldFile(FileName, O_RDONLY)
                            : ::openat(rewrite->DirFd.Get(), rewrite->Base.constData(),
                                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0)
        throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(errno)));
      if (::fstat(fd, &st) != 0 || st.st_dev != named.st_dev || st.st_ino != named.st_ino) {
        ::close(fd);
        throw ETagError(FailedToWriteFileText(FileName, ReplacedWhileSavingText()));
      }
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      if (!original.OpenOwned(fd, FileName, QIODevice::ReadOnly))
        throw ETagError(FailedToWriteFileText(FileName, original.errorString()));
    }
    // The file is replaced only by someone who may change it in place: a
    // folder we may write does not make another user's file ours.
    {
      const TFd probe(locked ? OpenHeldFile(FileName, O_WRONLY | O_NOCTTY)
                             : ::openat(rewrite->DirFd.Get(), rewrite->Base.constData(),
                                        O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
      if (probe.Get() < 0)
        throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(errno)));
    }
    // A save whose lock found an interrupted save it could not finish writes
    // nothing.
    {
      QString problem;
      HeldWriteJournal(st.st_dev, st.st_ino, &problem);
      if (!problem.isEmpty())
        throw ETagError(FailedToWriteFileText(FileName, problem));
    }
    // A new file would not be the file the other names lead to.
    if (st.st_nlink > 1) {
      RewriteInPlace(FileName, st, original, Produce);
      return;
    }
    rewrite->OldDevice = st.st_dev;
    rewrite->OldInode = st.st_ino;
    rewrite->Mode = locked ? held.ModeBefore : st.st_mode & 07777;
  }

  const int fd = MakeTemporaryFile(rewrite->DirFd.Get(), rewrite->Folder, st, rewrite->TempName, rewrite->Notes);
  if (fd < 0)
    throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(errno)));
  rewrite->Fd.Reset(fd);
  struct stat tst {};
  if (::fstat(fd, &tst) != 0)
    throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(errno)));
  rewrite->Device = tst.st_dev;
  rewrite->Inode = tst.st_ino;

  // The new file must be what the old one was to everybody else: the same
  // owner and group (another user of a shared folder would otherwise become
  // the owner) and the same extended attributes. Where it cannot be, the
  // content goes over the old file in place instead.
  bool keeps = true;
  if (st.st_uid != ::geteuid() || st.st_gid != ::getegid())
    keeps = ::fchown(fd, st.st_uid, st.st_gid) == 0;
  keeps = keeps && CopyExtendedAttributes(original.handle(), fd);
  if (!keeps) {
    rewrite.reset();
    RewriteInPlace(FileName, st, original, Produce);
    return;
  }

  // Named for the user's file: a failure on the temporary file (a full disk)
  // says which file could not be written.
  {
    TSharedFile output;
    if (!output.OpenShared(fd, FileName, QIODevice::ReadWrite))
      throw ETagError(FailedToWriteFileText(FileName, output.errorString()));
    Produce(original, output);
    if (!output.flush())
      ThrowWriteError(output, output.errorString());
  }
  original.close();
  // Under the lock the new file waits for the end of the save.
  if (HoldPendingRewrite(FileName, rewrite))
    return;
  rewrite->PutInPlace(false);
  rewrite->RemoveOld(true);
}

namespace {

thread_local TFolderSyncBatch* gFolderSyncBatch = nullptr;

} // namespace

static void SyncFolder(const QByteArray& Folder)
{
  const int dirFd = ::open(Folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  ++gFolderSyncCount;
}

TFolderSyncBatch::TFolderSyncBatch() : FOuter(gFolderSyncBatch) { gFolderSyncBatch = this; }

TFolderSyncBatch::~TFolderSyncBatch()
{
  gFolderSyncBatch = FOuter;
  for (const QByteArray& folder : FFolders)
    if (!FOuter || !Defer(folder))
      SyncFolder(folder);
}

bool TFolderSyncBatch::Defer(const QByteArray& Folder)
{
  TFolderSyncBatch* batch = gFolderSyncBatch;
  if (!batch)
    return false;
  // The outermost scope syncs: an inner one ending early would sync twice.
  while (batch->FOuter)
    batch = batch->FOuter;
  if (std::find(batch->FFolders.begin(), batch->FFolders.end(), Folder) == batch->FFolders.end())
    batch->FFolders.push_back(Folder);
  return true;
}

quint64 TagFolderSyncCount() { return gFolderSyncCount; }

qint64 LeadingId3v2TagEnd(QByteArrayView Head)
{
  if (Head.size() < 10 || !Head.startsWith("ID3"))
    return 0;
  qint64 size = 0;
  for (int i = 6; i < 10; ++i)
    size = (size << 7) | (quint8(Head[i]) & 0x7F);
  return 10 + size;
}

bool TagGetFileTimes(const QString& FileName, TTagFileTimes& Times)
{
  struct stat st {};
  if (::stat(Native(FileName).constData(), &st) != 0)
    return Fail(errno);
  Times.Access = st.st_atim;
  Times.Modification = st.st_mtim;
  return true;
}

bool TagSetFileTimes(const QString& FileName, const TTagFileTimes& Times)
{
  const struct timespec ts[2] = {Times.Access, Times.Modification};
  if (::utimensat(AT_FDCWD, Native(FileName).constData(), ts, 0) != 0)
    return Fail(errno);
  return true;
}
