#include "taglib/toolkit/read_file.h"

#include "taglib/toolkit/file_io.h"
#include "taglib/toolkit/file_lock.h"
#include "taglib/toolkit/tag_error.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

TReadFile::~TReadFile()
{
  if (FFd >= 0)
    ::close(FFd);
}

namespace {

// Whether the last read-only file this thread opened was found in the page
// cache: the files of a folder are mostly all warm or all cold, so the next
// one is taken to be like it.
thread_local bool tLastFileWarm = false;

} // namespace

bool TReadFile::Open(const QString& FileName, TUse Use)
{
  if (!OpenWith(FileName, O_RDONLY, false))
    return false;
  FPrefetchOther = Use != TUse::HeadOnly;
  if (Use == TUse::SmallBlocks)
    FHeadBlock = FTailBlock = kSmallBlock;
  FProbe = true;
  // A file like the last one, warm, is read without the advice (one call
  // less per file); a read that finds it cold all the same gives it then.
  if (!tLastFileWarm)
    AdviseRandom();
  return true;
}

void TReadFile::AdviseRandom()
{
  if (FAdvised)
    return;
  FAdvised = true;
  // A tag read takes a few blocks at the head and the tail; left alone, the
  // kernel's readahead on a cold file would fetch megabytes of audio behind
  // the first block. Only this descriptor is affected, and a failure is
  // harmless. (A read for a write keeps the readahead: a rewrite copies the
  // whole file through that descriptor.)
  (void)::posix_fadvise(FFd, 0, 0, POSIX_FADV_RANDOM);
}

bool TReadFile::OpenForWrite(const QString& FileName)
{
  if (OpenWith(FileName, O_RDWR, true))
    return true;
  // A file this process may not write (or a read-only mount) can still be
  // replaced through a temporary file beside it, as before.
  return OpenWith(FileName, O_RDONLY, true);
}

bool TReadFile::OpenWith(const QString& FileName, int Flags, bool ForWrite)
{
  if (FFd >= 0)
    ::close(FFd);
  FFd = -1;
  FHead.clear();
  FTail.clear();
  FTailStart = -1;
  FPinned.clear();
  FPinnedStart = -1;
  FFileName = FileName;
  FWritable = Flags == O_RDWR;
  FPrefetchOther = false;
  FProbe = false;
  FAdvised = false;
  FHeadBlock = kHeadBlock;
  FTailBlock = kTailBlock;
  // Without blocking: a FIFO (or a device) named like a music file would
  // otherwise hold the open until some writer comes along. Inside a save the
  // file is the one the save's lock holds.
  FFd = OpenHeldFile(FileName, Flags | O_NONBLOCK);
  if (FFd < 0) {
    FError = SystemErrorText(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(FFd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = errno;
    FError = S_ISDIR(st.st_mode) ? SystemErrorText(EISDIR) : st.st_mode ? NotARegularFileText() : SystemErrorText(err);
    ::close(FFd);
    FFd = -1;
    return false;
  }
  // Regular files never block, so a read-only descriptor keeps the flag
  // (a file system that answers EAGAIN all the same gets it cleared on the
  // spot: ClearNonBlocking). A descriptor that a write goes through is made
  // blocking now.
  if (ForWrite)
    ::fcntl(FFd, F_SETFL, ::fcntl(FFd, F_GETFL) & ~O_NONBLOCK);
  FSize = qint64(st.st_size);
  FModified = st.st_mtim;
  return true;
}

QByteArray TReadFile::ReadDirect(qint64 Offset, qint64 Count, qint64 OtherOffset, qint64 OtherEnd)
{
  if (Count <= 0)
    return {};
  QByteArray out(Count, Qt::Uninitialized);
  qint64 done = 0;
  if (FProbe) {
    // What the page cache holds is taken without waiting; on a warm file
    // that is the whole read, in one call.
    iovec v{out.data(), size_t(Count)};
    ssize_t n;
    do
      n = ::preadv2(FFd, &v, 1, off_t(Offset), RWF_NOWAIT);
    while (n < 0 && errno == EINTR);
    if (n == Count) {
      tLastFileWarm = true;
      return out;
    }
    if (n == 0)
      return {}; // the file got shorter since it was opened
    // The disk has to be asked (or the file system cannot say): the rest of
    // this file is read the plain way, without readahead.
    FProbe = false;
    tLastFileWarm = false;
    AdviseRandom();
    // The other block is asked for first, without waiting, so that both
    // come in one trip.
    if (OtherEnd > OtherOffset)
      (void)::posix_fadvise(FFd, off_t(OtherOffset), off_t(OtherEnd - OtherOffset), POSIX_FADV_WILLNEED);
    done = std::max<qint64>(0, n);
  }
  while (done < Count) {
    const ssize_t n = ::pread(FFd, out.data() + done, size_t(Count - done), off_t(Offset + done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && errno == EAGAIN && ClearNonBlocking())
      continue;
    if (n < 0)
      throw ETagError(TTagTexts::tr("Cannot read file: %1\r\n%2").arg(FFileName, SystemErrorText(errno)));
    if (n == 0)
      break; // the file got shorter since it was opened
    done += n;
  }
  out.truncate(done);
  return out;
}

bool TReadFile::ClearNonBlocking()
{
  // A file system that honours the non-blocking open for a regular file:
  // from here on the descriptor waits like any other.
  const int flags = ::fcntl(FFd, F_GETFL);
  if (flags < 0 || !(flags & O_NONBLOCK))
    return false;
  return ::fcntl(FFd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

QByteArray TReadFile::ReadBlock(qint64 Offset, qint64 Count, qint64 OtherOffset, qint64 OtherEnd)
{
  if (!FPrefetchOther)
    return ReadDirect(Offset, Count);
  FPrefetchOther = false;
  return ReadDirect(Offset, Count, OtherOffset, OtherEnd);
}

qint64 TReadFile::TailStart() const
{
  return std::max<qint64>(0, (FSize - FTailBlock) / kPageSize * kPageSize);
}

QByteArray TReadFile::FromBlock(const QByteArray& Block, qint64 BlockStart, qint64 Offset, qint64 Count) const
{
  const qint64 at = Offset - BlockStart;
  if (at == 0 && Count == Block.size())
    return Block;
  return Block.mid(at, Count);
}

QByteArray TReadFile::Read(qint64 Offset, qint64 Count)
{
  if (FFd < 0 || Offset < 0 || Count <= 0 || Offset >= FSize)
    return {};
  const qint64 n = std::min(Count, FSize - Offset);
  if (Offset + n <= FHead.size())
    return FromBlock(FHead, 0, Offset, n);
  if (FTailStart >= 0 && Offset >= FTailStart && Offset + n <= FTailStart + FTail.size())
    return FromBlock(FTail, FTailStart, Offset, n);
  if (FPinnedStart >= 0 && Offset >= FPinnedStart && Offset + n <= FPinnedStart + FPinned.size())
    return FromBlock(FPinned, FPinnedStart, Offset, n);
  const qint64 tailStart = TailStart();
  if (Offset < FHeadBlock) {
    // The head, read once, grown by what it lacks to what the caller needs.
    const qint64 want = std::min(FSize, std::max(FHeadBlock, Offset + n));
    if (FHead.isEmpty())
      FHead = ReadBlock(0, want, std::max(want, tailStart), FSize);
    else if (want > FHead.size())
      FHead += ReadDirect(FHead.size(), want - FHead.size());
    return FromBlock(FHead, 0, Offset, std::min<qint64>(n, std::max<qint64>(0, FHead.size() - Offset)));
  }
  if (Offset >= tailStart && FTailStart < 0) {
    FTail = ReadBlock(tailStart, FSize - tailStart, 0, std::min(FHeadBlock, tailStart));
    FTailStart = tailStart;
    return FromBlock(FTail, FTailStart, Offset, std::min<qint64>(n, std::max<qint64>(0, FTailStart + FTail.size() - Offset)));
  }
  return ReadDirect(Offset, n);
}

QByteArray TReadFile::ReadExactly(qint64 Offset, qint64 Count)
{
  if (Offset < 0 || Count < 0 || Offset > FSize || Count > FSize - Offset)
    throw ETagError(TTagTexts::tr("Unexpected end of file: %1").arg(FFileName));
  QByteArray data = Read(Offset, Count);
  if (data.size() != Count)
    throw ETagError(TTagTexts::tr("Unexpected end of file: %1").arg(FFileName));
  return data;
}

QByteArray TReadFile::Tail(qint64 Count)
{
  const qint64 n = std::min(Count, FSize);
  return Read(FSize - n, n);
}

qint64 TReadFile::AudioStart() { return LeadingId3v2TagEnd(Read(0, 10)); }

void TReadFile::Pin(qint64 Offset, qint64 Count)
{
  FPinned.clear();
  FPinnedStart = -1;
  if (Offset < 0 || Count <= 0 || Offset >= FSize)
    return;
  FPinned = Read(Offset, std::min(Count, FSize - Offset));
  FPinnedStart = Offset;
}
