#pragma once
// Whole reads, writes and syncs through a descriptor: retried where the
// system is interrupted or stops short. On failure errno says why (a read
// that meets the end of the file says EIO, a write that makes no progress
// ENOSPC).

#include <QByteArray>

#include <unistd.h>

bool PreadFull(int Fd, char* Buffer, qint64 Count, qint64 Offset);
bool PwriteFull(int Fd, const char* Buffer, qint64 Count, qint64 Offset);
inline bool PwriteFull(int Fd, const QByteArray& Bytes, qint64 Offset)
{
  return PwriteFull(Fd, Bytes.constData(), Bytes.size(), Offset);
}
bool DatasyncRetry(int Fd);

class QCryptographicHash;
// Copies Count bytes of From at FromOffset to To at ToOffset in pieces of
// at most 1 MB, adding them to Hash when one is given; To -1 only reads
// them (for the hash). False, errno set, on failure.
bool CopyRange(int From, qint64 FromOffset, int To, qint64 ToOffset, qint64 Count, QCryptographicHash* Hash = nullptr);

// A descriptor closed when it goes out of scope.
class TFd {
public:
  explicit TFd(int Fd = -1) : FFd(Fd) {}
  ~TFd()
  {
    if (FFd >= 0)
      ::close(FFd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return FFd; }
  void Reset(int Fd)
  {
    if (FFd >= 0)
      ::close(FFd);
    FFd = Fd;
  }
  // Hands the descriptor over: it is no longer closed here.
  int Release()
  {
    const int fd = FFd;
    FFd = -1;
    return fd;
  }

private:
  int FFd;
};
