#include "taglib/toolkit/descriptor_io.h"

#include <cerrno>
#include <unistd.h>

bool PreadFull(int Fd, char* Buffer, qint64 Count, qint64 Offset)
{
  qint64 done = 0;
  while (done < Count) {
    const ssize_t n = ::pread(Fd, Buffer + done, size_t(Count - done), off_t(Offset + done));
    if (n < 0 && errno == EINTR)
      continue;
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
