/*
 * Copies one file with POSIX calls in 1 MiB blocks, then syncs and closes it, compares both files
 * through QFile and carries over the times. Each failing step leaves an errno value in err. The
 * one failure exit at the end removes the target and turns err into text.
 */
#include "core/util/file_copy.h"

#include "taglib/toolkit/file_io.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Native(const QString& Path) { return QFile::encodeName(Path); }

QString ErrnoText(int Err) { return QString::fromLocal8Bit(std::strerror(Err)); }

bool WriteAll(int Fd, const char* Data, ssize_t Size, int& Err)
{
  for (ssize_t done = 0; done < Size;) {
    const ssize_t w = ::write(Fd, Data + done, size_t(Size - done));
    // A write of zero bytes without an error is reported as EIO, so the loop cannot spin.
    if (w < 0 && errno == EINTR)
      continue;
    if (w <= 0) {
      Err = w < 0 ? errno : EIO;
      return false;
    }
    done += w;
  }
  return true;
}

} // namespace

bool CopyFileVerified(const QString& From, const QString& To, QString& Error, const std::function<bool(qint64)>& Tick)
{
  const int in = ::open(Native(From).constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    Error = ErrnoText(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(in, &st) != 0) {
    Error = ErrnoText(errno);
    ::close(in);
    return false;
  }
  // O_EXCL: an existing file is never written over.
  const int out = ::open(Native(To).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
  if (out < 0) {
    Error = ErrnoText(errno);
    ::close(in);
    return false;
  }
  bool ok = true;
  int err = 0;
  static constexpr qint64 Chunk = 1 << 20;
  QByteArray buffer(Chunk, Qt::Uninitialized);
  for (;;) {
    const ssize_t n = ::read(in, buffer.data(), size_t(Chunk));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      ok = false;
      err = errno;
      break;
    }
    if (n == 0)
      break;
    if (!WriteAll(out, buffer.constData(), n, err)) {
      ok = false;
      break;
    }
    // Tick hears each block's size n; false ends the copy as ECANCELED.
    if (Tick && !Tick(n)) {
      ok = false;
      err = ECANCELED;
      break;
    }
  }
  // Syncing before close catches write errors that only surface when data reaches the disk.
  if (ok && ::fsync(out) != 0) {
    ok = false;
    err = errno;
  }
  // A close error counts only when nothing failed before, so the first error is the one reported.
  if (::close(out) != 0 && ok) {
    ok = false;
    err = errno;
  }
  ::close(in);
  if (ok) {
    // The copy must read back as the original before anyone relies on it.
    QFile a(From), b(To);
    // Sizes are compared first, then the files are read side by side in 1 MiB blocks.
    ok = a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.size() == b.size();
    while (ok && !a.atEnd())
      ok = a.read(Chunk) == b.read(Chunk);
    if (!ok)
      err = EIO;
  }
  if (ok) {
    TTagFileTimes times;
    // Times are copied only after the check; failing to read or set them does not fail the copy.
    if (TagGetFileTimes(From, times))
      TagSetFileTimes(To, times);
    return true;
  }
  ::unlink(Native(To).constData()); // our own file, made with O_EXCL
  Error = ErrnoText(err);
  return false;
}
