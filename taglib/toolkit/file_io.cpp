#include "taglib/toolkit/file_io.h"

#include "taglib/toolkit/file_lock.h"
#include "taglib/toolkit/read_file.h"
#include "taglib/toolkit/tag_error.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace {

thread_local int gLastError = 0;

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
  const QByteArray from = Native(OldName), to = Native(NewName);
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
  QString text = QStringLiteral("Failed to write file: %1").arg(FileName);
  if (!Reason.isEmpty())
    text += QStringLiteral("\r\n") + Reason;
  text += QStringLiteral("\r\nThe disc may be write-protected or the file may be in use.");
  return text;
}

static void SyncFolder(const QByteArray& Folder);
static void SyncFolderUncounted(const QByteArray& Folder);

static void ThrowWriteError(const QFile& File, const QString& Reason)
{
  throw ETagError(FailedToWriteFileText(File.fileName(), Reason));
}

namespace {

// Writes all of Bytes at Offset through the descriptor.
bool PwriteAll(int Fd, const QByteArray& Bytes, qint64 Offset)
{
  qint64 done = 0;
  while (done < Bytes.size()) {
    const ssize_t n = ::pwrite(Fd, Bytes.constData() + done, size_t(Bytes.size() - done), off_t(Offset + done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += n;
  }
  return true;
}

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
      if (!PwriteAll(Fd, part, at))
        error = errno ? errno : ENOSPC;
    }
  }
  if (error != 0) {
    while (::ftruncate(Fd, off_t(OldSize)) != 0 && errno == EINTR) {
    }
  }
  return error;
}

} // namespace

namespace {

// The file a name leads to, symbolic links resolved; the absolute name when
// it leads nowhere.
QString ResolvedName(const QString& FileName)
{
  const QByteArray given = Native(FileName);
  struct stat st {};
  if (!given.isEmpty() && ::lstat(given.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* resolved = ::realpath(given.constData(), nullptr)) {
      QString name = QFile::decodeName(resolved);
      ::free(resolved);
      return name;
    }
  }
  return QFileInfo(FileName).absoluteFilePath();
}

constexpr char kUndoMagic[] = "LyranoTailUndo1\n"; // 16 bytes, the zero not written
constexpr qsizetype kUndoMagicSize = 16;
constexpr qsizetype kUndoDigestSize = 20;

void AppendU64(QByteArray& Out, quint64 Value)
{
  for (int i = 7; i >= 0; --i)
    Out.append(char((Value >> (8 * i)) & 0xFF));
}

quint64 U64At(const QByteArray& In, qsizetype At)
{
  quint64 v = 0;
  for (int i = 0; i < 8; ++i)
    v = (v << 8) | quint8(In[At + i]);
  return v;
}

bool PreadAll(int Fd, QByteArray& Out, qint64 Offset, qint64 Count)
{
  Out.resize(Count);
  qint64 done = 0;
  while (done < Count) {
    const ssize_t n = ::pread(Fd, Out.data() + done, size_t(Count - done), off_t(Offset + done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += n;
  }
  return true;
}

struct TUndoRecord {
  qint64 Offset = 0;
  QByteArray Bytes;
};

struct TUndo {
  quint64 Device = 0;
  quint64 Inode = 0;
  qint64 OldSize = 0;
  std::vector<TUndoRecord> Records;
};

QByteArray UndoBytes(const TUndo& U)
{
  QByteArray out(kUndoMagic, kUndoMagicSize);
  AppendU64(out, U.Device);
  AppendU64(out, U.Inode);
  AppendU64(out, quint64(U.OldSize));
  AppendU64(out, quint64(U.Records.size()));
  for (const TUndoRecord& r : U.Records) {
    AppendU64(out, quint64(r.Offset));
    AppendU64(out, quint64(r.Bytes.size()));
    out += r.Bytes;
  }
  out += QCryptographicHash::hash(out, QCryptographicHash::Sha1);
  return out;
}

// False for anything that is not a complete undo file of ours.
bool ParseUndo(const QByteArray& In, TUndo& U)
{
  if (In.size() < kUndoMagicSize + 32 + kUndoDigestSize || !In.startsWith(QByteArrayView(kUndoMagic, kUndoMagicSize)))
    return false;
  const qsizetype body = In.size() - kUndoDigestSize;
  if (QCryptographicHash::hash(QByteArrayView(In).first(body), QCryptographicHash::Sha1) != In.mid(body))
    return false;
  qsizetype at = kUndoMagicSize;
  U.Device = U64At(In, at);
  U.Inode = U64At(In, at + 8);
  U.OldSize = qint64(U64At(In, at + 16));
  const quint64 count = U64At(In, at + 24);
  at += 32;
  if (U.OldSize < 0)
    return false;
  for (quint64 i = 0; i < count; ++i) {
    if (body - at < 16)
      return false;
    const quint64 offset = U64At(In, at), length = U64At(In, at + 8);
    at += 16;
    if (length > quint64(body - at) || offset > quint64(U.OldSize) || length > quint64(U.OldSize) - offset)
      return false;
    U.Records.push_back({qint64(offset), In.mid(at, qsizetype(length))});
    at += qsizetype(length);
  }
  return at == body;
}

QByteArray UndoPath(const QString& Target)
{
  const QFileInfo info(Target);
  return Native(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lyrano-undo"));
}

QByteArray FolderOf(const QString& Target) { return Native(QFileInfo(Target).absolutePath()); }

bool FdatasyncRetry(int Fd)
{
  while (::fdatasync(Fd) != 0) {
    if (errno != EINTR)
      return false;
  }
  return true;
}

// Writes the undo file of a tail change and makes it durable. Returns its
// name, or an empty one when the folder cannot take it (then the change goes
// on unguarded, as it would on a medium without room for names). Throws when
// it fails for a reason that would stop the change too (a full disk).
QByteArray WriteUndoFile(const QFile& File, const QString& Target, const TUndo& U)
{
  const QByteArray path = UndoPath(Target);
  const QByteArray bytes = UndoBytes(U);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      const int err = errno;
      if (err == EEXIST && attempt == 0) {
        // One left by a killed write that no lock has cleared yet.
        if (RecoverInterruptedTailWrite(Target))
          continue;
      }
      if (err == EACCES || err == EPERM || err == EROFS)
        return QByteArray();
      ThrowWriteError(File, SystemErrorText(err));
    }
    const bool ok = PwriteAll(fd, bytes, 0) && FdatasyncRetry(fd);
    const int err = ok ? 0 : (errno ? errno : ENOSPC);
    ::close(fd);
    if (!ok) {
      ::unlink(path.constData());
      ThrowWriteError(File, SystemErrorText(err));
    }
    // Its name must survive a power cut before the file changes.
    SyncFolderUncounted(FolderOf(Target));
    return path;
  }
  ThrowWriteError(File, SystemErrorText(EEXIST));
  return QByteArray();
}

void RemoveUndoFile(const QByteArray& Path, const QString& Target)
{
  ::unlink(Path.constData());
  // Else a power cut could bring it back and undo a change reported done.
  const QByteArray folder = FolderOf(Target);
  if (!TFolderSyncBatch::Defer(folder))
    SyncFolderUncounted(folder);
}

} // namespace

QString TailUndoFileName(const QString& FileName) { return QFile::decodeName(UndoPath(ResolvedName(FileName))); }

namespace {

// UndoPath for a name that is already absolute and clean (no empty, "." or
// ".." part): the folder and the name are taken from the text as it stands,
// without a file-info object. Empty for any other name.
QByteArray UndoPathOfCleanName(const QString& FileName)
{
  if (!FileName.startsWith(u'/') || FileName.size() < 2)
    return {};
  qsizetype part = 1;
  for (qsizetype i = 1; i <= FileName.size(); ++i) {
    if (i < FileName.size() && FileName[i] != u'/')
      continue;
    const QStringView p = QStringView(FileName).mid(part, i - part);
    if (p.isEmpty() || p == u"." || p == u"..")
      return {};
    part = i + 1;
  }
  const qsizetype slash = FileName.lastIndexOf(u'/');
  const QStringView folder = slash == 0 ? QStringView(u"/") : QStringView(FileName).left(slash);
  QString path;
  path.reserve(FileName.size() + 16);
  path.append(folder).append(u"/.").append(QStringView(FileName).mid(slash + 1)).append(u".lyrano-undo");
  return Native(path);
}

} // namespace

bool HasInterruptedTailWrite(const QString& FileName)
{
  // One look beside the name as given (every read asks): the undo file of a
  // file reached through a link is found by the next write.
  QByteArray path = UndoPathOfCleanName(FileName);
  if (path.isEmpty())
    path = UndoPath(FileName);
  struct stat st {};
  return ::lstat(path.constData(), &st) == 0;
}

bool RecoverInterruptedTailWrite(const QString& FileName)
{
  const QString target = ResolvedName(FileName);
  const QByteArray path = UndoPath(target);
  const int jfd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (jfd < 0)
    return errno == ENOENT;
  struct stat jst {};
  QByteArray bytes;
  const bool read = ::fstat(jfd, &jst) == 0 && S_ISREG(jst.st_mode) && PreadAll(jfd, bytes, 0, qint64(jst.st_size));
  ::close(jfd);
  if (!read)
    return false;
  TUndo undo;
  if (!ParseUndo(bytes, undo)) {
    // Never completed, so the file was never touched.
    ::unlink(path.constData());
    return true;
  }
  const int fd = ::open(Native(target).constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0)
    return errno == ENOENT ? (::unlink(path.constData()), true) : false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || quint64(st.st_dev) != undo.Device ||
      quint64(st.st_ino) != undo.Inode) {
    // The name leads to another file now; this one's undo has nothing to do.
    ::close(fd);
    ::unlink(path.constData());
    return true;
  }
  bool ok = true;
  for (const TUndoRecord& r : undo.Records)
    ok = ok && PwriteAll(fd, r.Bytes, r.Offset);
  ok = ok && ::ftruncate(fd, off_t(undo.OldSize)) == 0 && FdatasyncRetry(fd);
  ::close(fd);
  if (!ok)
    return false;
  RemoveUndoFile(path, target);
  return true;
}

void RemoveStaleTemporaryFiles(const QString& FileName)
{
  const QString target = ResolvedName(FileName);
  const QFileInfo info(target);
  const QByteArray prefix = Native(QStringLiteral(".") + info.fileName() + QStringLiteral(".lyrano-"));
  const QByteArray folder = Native(info.absolutePath());
  DIR* dir = ::opendir(folder.constData());
  if (!dir)
    return;
  const int dirFd = ::dirfd(dir);
  while (const struct dirent* e = ::readdir(dir)) {
    const QByteArrayView name(e->d_name);
    if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
      continue;
    const QByteArrayView suffix = name.sliced(prefix.size());
    if (!std::all_of(suffix.begin(), suffix.end(), [](char c) {
          return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        }))
      continue;
    struct stat st {};
    if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      ::unlinkat(dirFd, e->d_name, 0);
  }
  ::closedir(dir);
}

void FlushToDisk(QFile& File)
{
  if (!File.flush())
    ThrowWriteError(File, File.errorString());
  if (File.handle() < 0 || !FdatasyncRetry(File.handle()))
    ThrowWriteError(File, SystemErrorText(File.handle() < 0 ? EBADF : errno));
}

void ReplaceTail(QFile& File, qint64 Offset, const QByteArray& Tail, const std::vector<TTailPatch>& Patches)
{
  if (!File.flush())
    ThrowWriteError(File, File.errorString());
  const int fd = File.handle();
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0)
    ThrowWriteError(File, SystemErrorText(fd < 0 ? EBADF : errno));
  const qint64 oldSize = qint64(st.st_size);
  const qint64 newSize = Offset + Tail.size();
  if (Offset < 0 || Offset > oldSize)
    ThrowWriteError(File, QString());
  for (const TTailPatch& p : Patches)
    if (p.Offset < 0 || p.Offset + p.Bytes.size() > Offset)
      ThrowWriteError(File, QString());

  // What the change overwrites, saved and on disk before the first byte of
  // the file changes.
  TUndo undo;
  undo.Device = quint64(st.st_dev);
  undo.Inode = quint64(st.st_ino);
  undo.OldSize = oldSize;
  {
    TUndoRecord tail;
    tail.Offset = Offset;
    if (!PreadAll(fd, tail.Bytes, Offset, oldSize - Offset))
      ThrowWriteError(File, SystemErrorText(errno ? errno : EIO));
    undo.Records.push_back(std::move(tail));
  }
  for (const TTailPatch& p : Patches) {
    TUndoRecord r;
    r.Offset = p.Offset;
    if (!PreadAll(fd, r.Bytes, p.Offset, p.Bytes.size()))
      ThrowWriteError(File, SystemErrorText(errno ? errno : EIO));
    undo.Records.push_back(std::move(r));
  }
  const QString target = ResolvedName(File.fileName());
  const QByteArray undoPath = WriteUndoFile(File, target, undo);

  try {
    if (newSize > oldSize) {
      const int error = GrowAllocated(fd, oldSize, newSize);
      if (error != 0)
        ThrowWriteError(File, SystemErrorText(error));
    }
    // The space is there: from here on only bytes that exist are overwritten.
    if (!PwriteAll(fd, Tail, Offset))
      ThrowWriteError(File, SystemErrorText(errno));
    for (const TTailPatch& p : Patches)
      if (!PwriteAll(fd, p.Bytes, p.Offset))
        ThrowWriteError(File, SystemErrorText(errno));
    if (!FdatasyncRetry(fd))
      ThrowWriteError(File, SystemErrorText(errno));
    // Only with the new tail on disk may the file get shorter; what is cut is
    // no more than the old tail was longer.
    if (newSize < oldSize) {
      if (::ftruncate(fd, off_t(newSize)) != 0 || !FdatasyncRetry(fd))
        ThrowWriteError(File, SystemErrorText(errno));
    }
  } catch (...) {
    // Put the old end back at once; should even that fail, the undo file
    // stays for the next lock of the file.
    if (!undoPath.isEmpty())
      RecoverInterruptedTailWrite(target);
    throw;
  }
  if (!undoPath.isEmpty())
    RemoveUndoFile(undoPath, target);
  // QFile's own idea of the position and size is stale now.
  File.seek(0);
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
    throw ETagError(QStringLiteral("Unexpected end of file: %1").arg(Source.fileName()));
  const auto cannotRead = [&](const QString& Reason) {
    throw ETagError(QStringLiteral("Cannot read file: %1\r\n%2").arg(Source.fileName(), Reason));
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
        throw ETagError(QStringLiteral("Unexpected end of file: %1").arg(Source.fileName()));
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
        throw ETagError(QStringLiteral("Unexpected end of file: %1").arg(Source.fileName()));
      got += n;
    }
    if (!PwriteAll(out, buf, qint64(to)))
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
    throw ETagError(QStringLiteral("Unexpected end of file: %1").arg(File.fileName()));
  QByteArray data = File.read(Count);
  if (data.size() != Count)
    throw ETagError(QStringLiteral("Unexpected end of file: %1").arg(File.fileName()));
  return data;
}

void OpenForUpdate(QFile& File, const QString& FileName)
{
  File.setFileName(FileName);
  if (!File.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
    ThrowWriteError(File, File.errorString());
}

TSharedFile::~TSharedFile() { close(); }

bool TSharedFile::OpenShared(int Fd, const QString& Name, OpenMode Mode)
{
  FName = Name;
  return open(Fd, Mode, QFileDevice::DontCloseHandle);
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

void RewriteFileViaTemp(const QString& FileName,
                        const std::function<void(QFile& Original, QFile& Output)>& Produce, TReadFile* Opened)
{
  // Write beside the file the link points to, so the link stays a link.
  const QByteArray given = Native(FileName);
  struct stat lst {};
  if (given.isEmpty() || ::lstat(given.constData(), &lst) != 0)
    throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(given.isEmpty() ? ENOENT : errno)));
  // The target is kept as the system's bytes: a link may lead to a name that
  // no text form gives back exactly.
  QByteArray nativeTarget;
  if (S_ISLNK(lst.st_mode)) {
    char* resolved = ::realpath(given.constData(), nullptr);
    if (!resolved)
      throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(errno)));
    nativeTarget = resolved;
    ::free(resolved);
  } else {
    nativeTarget = Native(QFileInfo(FileName).absoluteFilePath());
  }
  const QString target = QFile::decodeName(nativeTarget);

  // The file the writer read is the original while the name still leads to
  // it (same device and inode); otherwise the name is opened afresh.
  TSharedFile original;
  struct stat st {};
  struct stat named {};
  const bool reuse = Opened && Opened->IsOpen() && ::fstat(Opened->Handle(), &st) == 0 &&
                     ::stat(nativeTarget.constData(), &named) == 0 && st.st_dev == named.st_dev &&
                     st.st_ino == named.st_ino;
  int ownFd = -1;
  if (reuse) {
    if (!original.OpenShared(Opened->Handle(), target, QIODevice::ReadOnly))
      throw ETagError(FailedToWriteFileText(FileName, original.errorString()));
  } else {
    ownFd = ::open(nativeTarget.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (ownFd < 0)
      throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(errno)));
    if (!original.OpenShared(ownFd, target, QIODevice::ReadOnly)) {
      ::close(ownFd);
      throw ETagError(FailedToWriteFileText(FileName, original.errorString()));
    }
    if (::fstat(ownFd, &st) != 0 || !S_ISREG(st.st_mode)) {
      const int err = errno;
      original.close();
      ::close(ownFd);
      throw ETagError(FailedToWriteFileText(FileName, st.st_mode ? NotARegularFileText() : SystemErrorText(err)));
    }
    ::fcntl(ownFd, F_SETFL, ::fcntl(ownFd, F_GETFL) & ~O_NONBLOCK);
  }
  // The descriptor opened here goes when the rewrite ends, however it ends.
  struct TCloser {
    int& Fd;
    ~TCloser()
    {
      if (Fd >= 0)
        ::close(Fd);
    }
  } closeOwn{ownFd};

  // The file is replaced only by someone who may change it in place: a
  // folder we may write does not make another user's file ours.
  {
    const int probe = ::open(nativeTarget.constData(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (probe < 0)
      throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(errno)));
    ::close(probe);
  }

  const qsizetype slash = nativeTarget.lastIndexOf('/');
  const QByteArray folderNative = nativeTarget.left(std::max<qsizetype>(slash, 1));
  QByteArray templ = folderNative + "/." + nativeTarget.mid(slash + 1) + ".lyrano-XXXXXX";
  const int fd = ::mkstemp(templ.data());
  if (fd < 0)
    throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(errno)));
  const QString tempName = QFile::decodeName(templ);

  // Named for the user's file: a failure on the temporary file (a full disk)
  // says which file could not be written.
  TSharedFile output;
  try {
    // Same permissions and, where we may, the same owner as the original.
    if (::fchmod(fd, st.st_mode & 07777) != 0)
      throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(errno)));
    if (::fchown(fd, st.st_uid, st.st_gid) != 0)
      (void)::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    if (!output.OpenShared(fd, FileName, QIODevice::ReadWrite))
      throw ETagError(FailedToWriteFileText(FileName, output.errorString()));
    Produce(original, output);
    if (!output.flush())
      ThrowWriteError(output, output.errorString());
    if (::fsync(fd) != 0)
      throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(errno)));
    output.close();
  } catch (...) {
    output.close();
    ::close(fd);
    ::unlink(templ.constData());
    throw;
  }
  original.close();

  // A writer waiting for the lock of the old file must find the new one
  // locked when it looks at the name again.
  const int movedLock = PrepareTagFileLockMove(st.st_dev, st.st_ino, fd);
  if (::close(fd) != 0) {
    const int err = errno;
    CancelTagFileLockMove(movedLock);
    ::unlink(templ.constData());
    throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(err)));
  }
  if (::rename(templ.constData(), nativeTarget.constData()) != 0) {
    const int err = errno;
    CancelTagFileLockMove(movedLock);
    ::unlink(templ.constData());
    throw ETagError(QStringLiteral("Failed to rename file: %1\r\nto: %2\r\nError: %3")
                        .arg(tempName, target, SystemErrorText(err)));
  }
  CommitTagFileLockMove(st.st_dev, st.st_ino, movedLock);
  // Make the rename itself durable, now or at the end of the batch.
  if (!TFolderSyncBatch::Defer(folderNative))
    SyncFolder(folderNative);
}

namespace {

thread_local TFolderSyncBatch* gFolderSyncBatch = nullptr;
thread_local quint64 gFolderSyncCount = 0;

} // namespace

static void SyncFolderUncounted(const QByteArray& Folder)
{
  const int dirFd = ::open(Folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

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

bool TagFileIsReadOnly(const QString& FileName)
{
  struct stat st {};
  if (::stat(Native(FileName).constData(), &st) != 0)
    return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool TagSetReadOnly(const QString& FileName, bool ReadOnly)
{
  struct stat st {};
  if (::stat(Native(FileName).constData(), &st) != 0)
    return Fail(errno);
  mode_t mode = st.st_mode & 07777;
  if (ReadOnly)
    mode &= ~(S_IWUSR | S_IWGRP | S_IWOTH);
  else
    mode |= S_IWUSR;
  if (::chmod(Native(FileName).constData(), mode) != 0)
    return Fail(errno);
  return true;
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
