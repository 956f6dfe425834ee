/*
 * Loops pread, pwrite and fdatasync until the whole count is done, retrying whenever a call is
 * interrupted. CopyRange chains those reads and writes through one reusable buffer, piece by
 * piece.
 */
#include "taglib/toolkit/descriptor_io.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

bool PreadFull(int Fd, char* Buffer, qint64 Count, qint64 Offset)
{
  qint64 done = 0;
  while (done < Count) {
    const ssize_t n = ::pread(Fd, Buffer + done, size_t(Count - done), off_t(Offset + done));
    if (n < 0 && errno == EINTR)
      continue;
    // A zero return means the read hit the end of the file or the write made no progress; errno is
    // set so callers still see a nonzero cause.
    if (n <= 0) {
      if (n == 0)
        errno = EIO;
      return false;
    }
    done += n;
  }
  return true;
}

bool PwriteFull(int Fd, const char* Buffer, qint64 Count, qint64 Offset)
{
  qint64 done = 0;
  while (done < Count) {
    const ssize_t n = ::pwrite(Fd, Buffer + done, size_t(Count - done), off_t(Offset + done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      if (n == 0)
        errno = ENOSPC;
      return false;
    }
    done += n;
  }
  return true;
}

bool DatasyncRetry(int Fd)
{
  while (::fdatasync(Fd) != 0)
    if (errno != EINTR)
      return false;
  return true;
}

bool CopyRange(int From, qint64 FromOffset, int To, qint64 ToOffset, qint64 Count, QCryptographicHash* Hash)
{
  constexpr qint64 kPiece = 1 << 20;
  QByteArray buf;
  for (qint64 done = 0; done < Count;) {
    const qint64 n = std::min(kPiece, Count - done);
    buf.resize(n);
    if (!PreadFull(From, buf.data(), n, FromOffset + done) ||
        (To >= 0 && !PwriteFull(To, buf.constData(), n, ToOffset + done)))
      return false;
    if (Hash)
      Hash->addData(buf);
    done += n;
  }
  return true;
}
