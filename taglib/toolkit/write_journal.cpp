#include "taglib/toolkit/write_journal.h"

#include "taglib/toolkit/descriptor_io.h"
#include "taglib/toolkit/file_io.h"
#include "taglib/toolkit/file_lock.h"
#include "taglib/toolkit/tag_error.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kJournalMagic[] = "LyranoJournal-2\n"; // 16 bytes, the zero not written
constexpr char kNoteMagic[] = "LyranoRewrite-2\n";
constexpr qsizetype kMagicSize = 16;
constexpr qsizetype kDigestSize = 20;
// Magic, device, inode, the file's access and modification times (seconds
// and nanoseconds each), the digest of all that.
constexpr qsizetype kHeaderSize = kMagicSize + 16 + 32 + kDigestSize;
// "RCRD", change, region, regions in the change, then six 64-bit fields, the
// witness digest and the digest of all that.
constexpr qsizetype kRecordHeaderSize = 4 + 12 + 48 + kDigestSize + kDigestSize;
// The stretch of the file outside a change's regions that must read as it
// did before the change for the journal to be applied.
constexpr qint64 kWitnessSize = 4096;
constexpr qint64 kChunk = 1 << 20;
// More regions than any save writes: a journal claiming more is not ours.
constexpr qsizetype kMaxRecords = 65536;
// No offset or size of a file of ours comes near; a record claiming more is not ours.
constexpr quint64 kMaxRecordField = quint64(kMaxJournalSize) * 4;
constexpr qint64 kMaxNoteSize = 16384;

QString FileText(const QByteArray& Native) { return QFile::decodeName(Native); }

void AppendU32(QByteArray& Out, quint32 Value)
{
  for (int i = 3; i >= 0; --i)
    Out.append(char((Value >> (8 * i)) & 0xFF));
}

void AppendU64(QByteArray& Out, quint64 Value)
{
  for (int i = 7; i >= 0; --i)
    Out.append(char((Value >> (8 * i)) & 0xFF));
}

quint64 BigEndianAt(const QByteArray& In, qsizetype At, int Bytes)
{
  quint64 v = 0;
  for (int i = 0; i < Bytes; ++i)
    v = (v << 8) | quint8(In[At + i]);
  return v;
}

QByteArray Digest(QByteArrayView Bytes) { return QCryptographicHash::hash(Bytes, QCryptographicHash::Sha1); }

// The digest of Count bytes of Fd at Offset, read in bounded pieces.
std::optional<QByteArray> DigestOfRange(int Fd, qint64 Offset, qint64 Count)
{
  QCryptographicHash hash(QCryptographicHash::Sha1);
  QByteArray buf;
  for (qint64 at = 0; at < Count;) {
    const qint64 n = std::min(kChunk, Count - at);
    buf.resize(n);
    if (!PreadFull(Fd, buf.data(), n, Offset + at))
      return std::nullopt;
    hash.addData(buf);
    at += n;
  }
  return hash.result();
}

QByteArray Hex(quint64 Value)
{
  char buf[24];
  std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(Value));
  return QByteArray(buf);
}

QByteArray JournalName(dev_t Device, ino_t Inode) { return "j-" + Hex(Device) + "-" + Hex(Inode); }
QByteArray NoteName(dev_t Device, ino_t Inode) { return "t-" + Hex(Device) + "-" + Hex(Inode); }

// The running user's own folder for journals: opened (made 0700 where it is
// missing, when Create says so) and proved to be the user's and closed to
// everybody else. -1 with Error empty when it does not exist (and Create is
// false); -1 with Error set when it cannot be used.
int OpenRecoveryFolder(bool Create, QString& Error)
{
  Error.clear();
  const QByteArray path = RecoveryFolderPath();
  if (path.isEmpty()) {
    Error = TTagTexts::tr("There is no home folder to keep recovery files in.");
    return -1;
  }
  if (Create) {
    // The folders the program makes are the user's alone, as the XDG rules
    // ask; folders that are there already are left as they are.
    for (qsizetype i = 1; i <= path.size(); ++i) {
      if (i < path.size() && path[i] != '/')
        continue;
      const QByteArray prefix = path.left(i);
      if (::mkdir(prefix.constData(), 0700) != 0 && errno != EEXIST) {
        Error = TTagTexts::tr("The folder %1 cannot be made: %2").arg(FileText(prefix), SystemErrorText(errno));
        return -1;
      }
    }
  }
  const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (!Create && errno == ENOENT)
      return -1;
    Error = TTagTexts::tr("The recovery folder %1 cannot be opened: %2").arg(FileText(path), SystemErrorText(errno));
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    ::close(fd);
    Error = TTagTexts::tr("The recovery folder %1 is not yours alone (it must belong to you and be closed to others).")
                .arg(FileText(path));
    return -1;
  }
  return fd;
}

void SyncFolderFd(int DirFd)
{
  while (::fsync(DirFd) != 0 && errno == EINTR) {
  }
}

// Whether a file opened from the recovery folder is provably one of ours.
bool IsOurs(const struct stat& St, qint64 MaxSize)
{
  return S_ISREG(St.st_mode) && St.st_uid == ::geteuid() && (St.st_mode & 07777) == 0600 && St.st_nlink == 1 &&
         qint64(St.st_size) <= MaxSize;
}

struct TRecord {
  quint32 Change = 0;
  quint32 Region = 0;
  quint32 Regions = 0;
  qint64 Offset = 0;
  qint64 Length = 0;
  qint64 SizeBefore = 0;
  qint64 SizeAfter = 0;
  qint64 WitnessOffset = 0;
  qint64 WitnessLength = 0;
  QByteArray WitnessDigest;
  qint64 DataAt = 0; // where the saved bytes begin in the journal
};

enum class TApplied { Done, Incomplete, Stale, Failed };

struct TJournalHeader {
  struct timespec Times[2] {}; // access, modification: as the file had them before the save
};

// Reads the complete changes of the journal open as Jfd (of JournalSize
// bytes); records of a change that was not saved whole are left out: the
// file was not touched for it. A journal that cannot be read is Failed, with
// the system's reason in Error: what it holds may be the only copy of the
// file's old bytes.
TApplied ReadRecords(int Jfd, qint64 JournalSize, dev_t Device, ino_t Inode, TJournalHeader& Header,
                     std::vector<TRecord>& Records, QString& Error)
{
  const auto unreadable = [&Error] {
    Error = SystemErrorText(errno ? errno : EIO);
    return TApplied::Failed;
  };
  if (JournalSize < kHeaderSize)
    return TApplied::Incomplete;
  QByteArray header(kHeaderSize, '\0');
  if (!PreadFull(Jfd, header.data(), kHeaderSize, 0))
    return unreadable();
  if (!header.startsWith(QByteArrayView(kJournalMagic, kMagicSize)) ||
      Digest(QByteArrayView(header).first(kHeaderSize - kDigestSize)) != header.mid(kHeaderSize - kDigestSize))
    return TApplied::Incomplete;
  if (BigEndianAt(header, kMagicSize, 8) != quint64(Device) || BigEndianAt(header, kMagicSize + 8, 8) != quint64(Inode))
    return TApplied::Stale;
  for (int i = 0; i < 2; ++i) {
    Header.Times[i].tv_sec = time_t(BigEndianAt(header, kMagicSize + 16 + 16 * i, 8));
    Header.Times[i].tv_nsec = long(BigEndianAt(header, kMagicSize + 24 + 16 * i, 8) % 1000000000);
  }

  std::vector<TRecord> all;
  qint64 at = kHeaderSize;
  QByteArray h(kRecordHeaderSize, '\0');
  while (at + kRecordHeaderSize <= JournalSize && qsizetype(all.size()) < kMaxRecords) {
    if (!PreadFull(Jfd, h.data(), kRecordHeaderSize, at))
      return unreadable();
    const qsizetype signedPart = kRecordHeaderSize - kDigestSize;
    if (!h.startsWith("RCRD") || Digest(QByteArrayView(h).first(signedPart)) != h.mid(signedPart))
      break;
    TRecord r;
    r.Change = quint32(BigEndianAt(h, 4, 4));
    r.Region = quint32(BigEndianAt(h, 8, 4));
    r.Regions = quint32(BigEndianAt(h, 12, 4));
    const quint64 fields[6] = {BigEndianAt(h, 16, 8), BigEndianAt(h, 24, 8), BigEndianAt(h, 32, 8),
                               BigEndianAt(h, 40, 8), BigEndianAt(h, 48, 8), BigEndianAt(h, 56, 8)};
    if (std::any_of(std::begin(fields), std::end(fields), [](quint64 f) { return f > kMaxRecordField; }))
      break;
    r.Offset = qint64(fields[0]);
    r.Length = qint64(fields[1]);
    r.SizeBefore = qint64(fields[2]);
    r.SizeAfter = qint64(fields[3]);
    r.WitnessOffset = qint64(fields[4]);
    r.WitnessLength = qint64(fields[5]);
    r.WitnessDigest = h.mid(64, kDigestSize);
    r.DataAt = at + kRecordHeaderSize;
    if (r.Offset + r.Length > r.SizeBefore || r.Regions == 0 || r.Region >= r.Regions ||
        r.WitnessOffset + r.WitnessLength > std::min(r.SizeBefore, r.SizeAfter))
      break;
    if (r.DataAt + r.Length + kDigestSize > JournalSize)
      break;
    const std::optional<QByteArray> d = DigestOfRange(Jfd, r.DataAt, r.Length);
    QByteArray stored(kDigestSize, '\0');
    if (!d || !PreadFull(Jfd, stored.data(), kDigestSize, r.DataAt + r.Length))
      return unreadable();
    if (*d != stored)
      break;
    // Changes follow each other, and so do the regions of one.
    const TRecord* prev = all.empty() ? nullptr : &all.back();
    const bool next = prev ? (r.Change == prev->Change && r.Region == prev->Region + 1 && r.Regions == prev->Regions) ||
                                 (r.Change == prev->Change + 1 && r.Region == 0 && prev->Region + 1 == prev->Regions)
                           : r.Change == 0 && r.Region == 0;
    if (!next)
      break;
    all.push_back(r);
    at = r.DataAt + r.Length + kDigestSize;
  }
  // A change whose records were not all saved never reached the file.
  while (!all.empty() && all.back().Region + 1 != all.back().Regions) {
    const quint32 change = all.back().Change;
    while (!all.empty() && all.back().Change == change)
      all.pop_back();
  }
  if (all.empty())
    return TApplied::Incomplete;
  Records = std::move(all);
  return TApplied::Done;
}

// Undoes the changes of the journal open as Jfd in the file open as Fd, the
// last change first. Each change is undone only while the file fits it: its
// size lies between the sizes before and after the change, and the witness
// stretch reads as it did before the change. Error receives the system's
// reason of a failure.
TApplied ApplyJournal(int Jfd, int Fd, dev_t Device, ino_t Inode, QString& Error)
{
  struct stat jst {};
  if (::fstat(Jfd, &jst) != 0) {
    Error = SystemErrorText(errno);
    return TApplied::Failed;
  }
  std::vector<TRecord> records;
  TJournalHeader header;
  const TApplied read = ReadRecords(Jfd, qint64(jst.st_size), Device, Inode, header, records, Error);
  if (read != TApplied::Done)
    return read;
  QByteArray buf;
  for (qsizetype end = qsizetype(records.size()); end > 0;) {
    qsizetype begin = end - 1;
    while (begin > 0 && records[size_t(begin - 1)].Change == records[size_t(end - 1)].Change)
      --begin;
    const TRecord& first = records[size_t(begin)];
    struct stat st {};
    if (::fstat(Fd, &st) != 0) {
      Error = SystemErrorText(errno);
      return TApplied::Failed;
    }
    // A file that no longer fits the journal was written by someone else
    // after the kill: the journal is not for it. Once a later change has been
    // undone, though, the journal is the only record of what was, and it stays.
    const bool undoing = end < qsizetype(records.size());
    const auto stale = [&] {
      if (!undoing)
        return TApplied::Stale;
      Error = TTagTexts::tr("the file no longer fits its recovery file");
      return TApplied::Failed;
    };
    const qint64 size = qint64(st.st_size);
    if (size < std::min(first.SizeBefore, first.SizeAfter) || size > std::max(first.SizeBefore, first.SizeAfter))
      return stale();
    if (first.WitnessLength > 0) {
      const std::optional<QByteArray> w = DigestOfRange(Fd, first.WitnessOffset, first.WitnessLength);
      if (!w) {
        Error = SystemErrorText(errno);
        return TApplied::Failed;
      }
      if (*w != first.WitnessDigest)
        return stale();
    }
    for (qsizetype i = end - 1; i >= begin; --i) {
      const TRecord& r = records[size_t(i)];
      for (qint64 done = 0; done < r.Length;) {
        const qint64 n = std::min(kChunk, r.Length - done);
        buf.resize(n);
        if (!PreadFull(Jfd, buf.data(), n, r.DataAt + done) || !PwriteFull(Fd, buf.constData(), n, r.Offset + done)) {
          Error = SystemErrorText(errno);
          return TApplied::Failed;
        }
        done += n;
      }
    }
    if (::ftruncate(Fd, off_t(first.SizeBefore)) != 0 || !DatasyncRetry(Fd)) {
      Error = SystemErrorText(errno);
      return TApplied::Failed;
    }
    end = begin;
  }
  // The file is as it was before the save, its times too: a record read
  // before the save still matches it.
  ::futimens(Fd, header.Times);
  return TApplied::Done;
}

// The stretch of the file a change leaves alone that proves, when the change
// is undone, that the file is still the one the journal was written for: up
// to kWitnessSize bytes of the longest gap between the regions it writes
// (inside the part of the file that exists before and after it).
TJournalRegion WitnessOf(const TJournalChange& Change)
{
  const qint64 limit = std::min(Change.SizeBefore, Change.SizeAfter);
  std::vector<TJournalRegion> written;
  for (const TJournalRegion& r : Change.Regions)
    written.push_back({r.Offset, std::max<qint64>(r.Length, 0)});
  // A change that reaches the end of the file writes everything behind it.
  if (Change.SizeAfter != Change.SizeBefore)
    written.push_back({limit, 0});
  std::sort(written.begin(), written.end(), [](const TJournalRegion& a, const TJournalRegion& b) {
    return a.Offset < b.Offset;
  });
  TJournalRegion best{0, 0};
  bool bestBeforeWrite = false;
  qint64 from = 0;
  const auto consider = [&](qint64 start, qint64 end, bool beforeWrite) {
    end = std::min(end, limit);
    if (end - start > best.Length) {
      best = {start, end - start};
      bestBeforeWrite = beforeWrite;
    }
  };
  for (const TJournalRegion& r : written) {
    consider(from, r.Offset, true);
    from = std::max(from, r.Offset + r.Length);
  }
  consider(from, limit, false);
  if (best.Length > kWitnessSize) {
    // Next to the change: the audio behind a tag, the audio in front of a tail.
    if (bestBeforeWrite)
      best.Offset += best.Length - kWitnessSize;
    best.Length = kWitnessSize;
  }
  return best;
}

} // namespace

QByteArray RecoveryFolderPath()
{
  QByteArray base;
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') {
    base = state;
  } else {
    QByteArray home;
    const char* env = std::getenv("HOME");
    if (env && env[0] == '/') {
      home = env;
    } else {
      struct passwd pw {};
      struct passwd* found = nullptr;
      char buf[4096];
      if (::getpwuid_r(::geteuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir &&
          found->pw_dir[0] == '/')
        home = found->pw_dir;
    }
    if (home.isEmpty())
      return {};
    base = home + "/.local/state";
  }
  while (base.size() > 1 && base.endsWith('/'))
    base.chop(1);
  return base + "/lyrano/recovery";
}

TWriteJournal::TWriteJournal(dev_t Device, ino_t Inode, QString FileName)
    : FDevice(Device), FInode(Inode), FFileName(std::move(FileName))
{
}

TWriteJournal::~TWriteJournal()
{
  if (FFd >= 0)
    ::close(FFd);
  if (FDirFd >= 0)
    ::close(FDirFd);
}

void TWriteJournal::Create(int FileFd)
{
  struct stat st {};
  if (::fstat(FileFd, &st) != 0)
    throw ETagError(FailedToWriteFileText(FFileName, SystemErrorText(errno)));
  QString error;
  TFd dir(OpenRecoveryFolder(true, error));
  if (dir.Get() < 0)
    throw ETagError(FailedToWriteFileText(FFileName, error));
  const QByteArray name = JournalName(FDevice, FInode);
  const int fd = ::openat(dir.Get(), name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int err = errno;
    if (err == EEXIST)
      throw ETagError(FailedToWriteFileText(
          FFileName, TTagTexts::tr("An earlier save of this file was interrupted and has not been undone yet (its recovery "
                        "file %1 is still there). It is undone when the file is saved next.")
                         .arg(FileText(RecoveryFolderPath() + "/" + name))));
    throw ETagError(FailedToWriteFileText(FFileName, SystemErrorText(err)));
  }
  QByteArray header(kJournalMagic, kMagicSize);
  AppendU64(header, quint64(FDevice));
  AppendU64(header, quint64(FInode));
  for (const struct timespec& t : {st.st_atim, st.st_mtim}) {
    AppendU64(header, quint64(t.tv_sec));
    AppendU64(header, quint64(t.tv_nsec));
  }
  header += Digest(header);
  // A umask that takes more than the group's and others' bits away does not
  // make the journal unprovable.
  if (::fchmod(fd, 0600) != 0 || !PwriteFull(fd, header.constData(), header.size(), 0)) {
    const int err = errno;
    ::unlinkat(dir.Get(), name.constData(), 0);
    ::close(fd);
    throw ETagError(FailedToWriteFileText(FFileName, SystemErrorText(err)));
  }
  // The folder stays open to sync the journal's name and to remove it.
  const int dirFd = ::fcntl(dir.Get(), F_DUPFD_CLOEXEC, 0);
  if (dirFd < 0) {
    const int err = errno;
    ::unlinkat(dir.Get(), name.constData(), 0);
    ::close(fd);
    throw ETagError(FailedToWriteFileText(FFileName, SystemErrorText(err)));
  }
  FFd = fd;
  FDirFd = dirFd;
  FEnd = header.size();
  FChanges = 0;
  FRecords = 0;
}

void TWriteJournal::Record(int FileFd, const TJournalChange& Change)
{
  const bool first = FFd < 0;
  qint64 total = 0;
  bool readable = quint64(Change.SizeBefore) <= kMaxRecordField && quint64(Change.SizeAfter) <= kMaxRecordField &&
                  FRecords + qsizetype(Change.Regions.size()) <= kMaxRecords;
  for (const TJournalRegion& r : Change.Regions) {
    total += kRecordHeaderSize + std::clamp<qint64>(Change.SizeBefore - r.Offset, 0, r.Length) + kDigestSize;
    readable = readable && quint64(r.Offset) <= kMaxRecordField;
  }
  // What the journal could not give back at recovery is refused before the file changes.
  if (Change.Regions.empty() || !readable || (FFd >= 0 ? FEnd : kHeaderSize) + total > kMaxJournalSize)
    throw ETagError(FailedToWriteFileText(
        FFileName, TTagTexts::tr("The change is too large to be saved safely in place (its recovery file would exceed %1 GB).")
                       .arg(kMaxJournalSize >> 30)));
  if (first)
    Create(FileFd);

  const TJournalRegion witness = WitnessOf(Change);
  const std::optional<QByteArray> witnessDigest = DigestOfRange(FileFd, witness.Offset, witness.Length);
  const auto fail = [&](int Error) { throw ETagError(FailedToWriteFileText(FFileName, SystemErrorText(Error))); };
  if (!witnessDigest)
    fail(errno);
  QByteArray buf;
  qint64 at = FEnd;
  for (size_t i = 0; i < Change.Regions.size(); ++i) {
    const TJournalRegion& region = Change.Regions[i];
    const qint64 length = std::clamp<qint64>(Change.SizeBefore - region.Offset, 0, region.Length);
    QByteArray h("RCRD");
    AppendU32(h, FChanges);
    AppendU32(h, quint32(i));
    AppendU32(h, quint32(Change.Regions.size()));
    AppendU64(h, quint64(region.Offset));
    AppendU64(h, quint64(length));
    AppendU64(h, quint64(Change.SizeBefore));
    AppendU64(h, quint64(Change.SizeAfter));
    AppendU64(h, quint64(witness.Offset));
    AppendU64(h, quint64(witness.Length));
    h += *witnessDigest;
    h += Digest(h);
    if (!PwriteFull(FFd, h.constData(), h.size(), at))
      fail(errno);
    at += h.size();
    // The old bytes go across in bounded pieces: a region may be the whole file.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (qint64 done = 0; done < length;) {
      const qint64 n = std::min(kChunk, length - done);
      buf.resize(n);
      if (!PreadFull(FileFd, buf.data(), n, region.Offset + done) || !PwriteFull(FFd, buf.constData(), n, at + done))
        fail(errno);
      hash.addData(buf);
      done += n;
    }
    at += length;
    const QByteArray d = hash.result();
    if (!PwriteFull(FFd, d.constData(), d.size(), at))
      fail(errno);
    at += d.size();
  }
  if (!DatasyncRetry(FFd))
    fail(errno);
  // The journal's name must outlive a power cut before the file changes.
  if (first && FDirFd >= 0)
    SyncFolderFd(FDirFd);
  FEnd = at;
  ++FChanges;
  FRecords += qsizetype(Change.Regions.size());
}

void TWriteJournal::Remove()
{
  if (FFd < 0)
    return;
  const QByteArray name = JournalName(FDevice, FInode);
  if (FDirFd < 0 || ::unlinkat(FDirFd, name.constData(), 0) != 0)
    throw ETagError(FailedToWriteFileText(FFileName, TTagTexts::tr("Its recovery file %1 cannot be removed: %2")
                                                         .arg(FileText(RecoveryFolderPath() + "/" + name),
                                                              SystemErrorText(FDirFd < 0 ? EBADF : errno))));
  ::close(FFd);
  FFd = -1;
  // Else a power cut could bring the journal back and undo a save reported
  // done.
  if (!TFolderSyncBatch::Defer(RecoveryFolderPath()))
    SyncFolderFd(FDirFd);
  ::close(FDirFd);
  FDirFd = -1;
}

void TWriteJournal::Commit(int FileFd)
{
  if (FFd < 0)
    return;
  try {
    Remove();
  } catch (const ETagError& e) {
    // A journal left behind would undo this save at the next lock: the save
    // is undone now and reported as failed.
    QString error;
    if (ApplyJournal(FFd, FileFd, FDevice, FInode, error) == TApplied::Failed)
      throw ETagError(e.Message() + QStringLiteral("\r\n") +
                      TTagTexts::tr("The save could not be undone either (%1); it is undone at the next save of the file.")
                          .arg(error));
    throw ETagError(e.Message() + QStringLiteral("\r\n") + TTagTexts::tr("The save was undone."));
  }
}

void TWriteJournal::Rollback(int FileFd)
{
  if (FFd < 0)
    return;
  QString error;
  if (ApplyJournal(FFd, FileFd, FDevice, FInode, error) == TApplied::Failed)
    throw ETagError(FailedToWriteFileText(
        FFileName, TTagTexts::tr("The interrupted save could not be undone: %1. It is undone at the next save of the file.")
                       .arg(error)));
  Remove();
}

void TWriteJournal::Discard()
{
  try {
    Remove();
  } catch (const ETagError&) {
    // It names a file that is gone; should its inode come back for another
    // file, the witness keeps it from being applied there.
    ::close(FFd);
    FFd = -1;
    if (FDirFd >= 0)
      ::close(FDirFd);
    FDirFd = -1;
  }
}

void RunJournalledChange(int FileFd, const QString& FileName, const TJournalChange& Change,
                         const std::function<void()>& Apply)
{
  struct stat st {};
  if (::fstat(FileFd, &st) != 0)
    throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(errno)));
  QString problem;
  TWriteJournal* held = HeldWriteJournal(st.st_dev, st.st_ino, &problem);
  if (!problem.isEmpty())
    throw ETagError(FailedToWriteFileText(FileName, problem));
  std::optional<TWriteJournal> own;
  TWriteJournal& journal = held ? *held : own.emplace(st.st_dev, st.st_ino, FileName);
  try {
    journal.Record(FileFd, Change);
    Apply();
  } catch (...) {
    // Every change of the save goes, not only this one: a save is reported
    // failed only with the file as it was before it.
    try {
      journal.Rollback(FileFd);
    } catch (const ETagError& e) {
      qCWarning(lcLyranoTag, "%s", e.what());
    }
    throw;
  }
  if (!held)
    journal.Commit(FileFd);
}

QString FinishInterruptedSave(int Fd, dev_t Device, ino_t Inode, const QString& FileName)
{
  const QByteArray folder = RecoveryFolderPath();
  if (folder.isEmpty())
    return {};
  const QByteArray journalName = JournalName(Device, Inode), noteName = NoteName(Device, Inode);
  struct stat st {};
  const bool journal = ::fstatat(AT_FDCWD, (folder + "/" + journalName).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  const bool note = ::fstatat(AT_FDCWD, (folder + "/" + noteName).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (!journal && !note)
    return {};
  QString error;
  const TFd dir(OpenRecoveryFolder(false, error));
  if (dir.Get() < 0)
    return error;

  QString problem;
  if (journal) {
    const QString shown = FileText(folder + "/" + journalName);
    const TFd jfd(::openat(dir.Get(), journalName.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat jst {};
    if (jfd.Get() < 0 && errno != ENOENT) {
      problem = TTagTexts::tr("A recovery file that this program cannot prove to be its own lies at %1 (%2). The file is not "
                   "written while it is there.")
                    .arg(shown, SystemErrorText(errno));
    } else if (jfd.Get() >= 0 && (::fstat(jfd.Get(), &jst) != 0 || !IsOurs(jst, kMaxJournalSize))) {
      problem = TTagTexts::tr("A recovery file that this program cannot prove to be its own lies at %1 (it must be a file of "
                   "yours, readable only by you, with one name and no larger than %2 GB). The file is not written "
                   "while it is there.")
                    .arg(shown)
                    .arg(kMaxJournalSize >> 30);
    } else if (jfd.Get() >= 0) {
      QString why;
      const TApplied applied = ApplyJournal(jfd.Get(), Fd, Device, Inode, why);
      if (applied == TApplied::Failed) {
        problem = TTagTexts::tr("An interrupted save of this file could not be undone: %1. Its recovery file %2 is kept.")
                      .arg(why, shown);
      } else {
        if (applied == TApplied::Stale)
          qCWarning(lcLyranoTag, "%s: the recovery file %s no longer fits the file and was removed unused",
                    qUtf8Printable(FileName), qUtf8Printable(shown));
        if (::unlinkat(dir.Get(), journalName.constData(), 0) != 0 && errno != ENOENT)
          // Applied again and again it would undo every later save.
          problem = TTagTexts::tr("Its recovery file %1 cannot be removed: %2").arg(shown, SystemErrorText(errno));
        else
          SyncFolderFd(dir.Get());
      }
    }
  }

  if (note) {
    const TFd nfd(::openat(dir.Get(), noteName.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat nst {};
    QByteArray bytes;
    if (nfd.Get() >= 0 && ::fstat(nfd.Get(), &nst) == 0 && IsOurs(nst, kMaxNoteSize)) {
      bytes.resize(qsizetype(nst.st_size));
      if (!PreadFull(nfd.Get(), bytes.data(), bytes.size(), 0))
        bytes.clear();
    }
    // Magic, the folder's and the name's lengths and texts, the digest.
    const qsizetype body = bytes.size() - kDigestSize;
    if (body > kMagicSize + 8 && bytes.startsWith(QByteArrayView(kNoteMagic, kMagicSize)) &&
        Digest(QByteArrayView(bytes).first(body)) == bytes.mid(body)) {
      const qint64 folderLength = qint64(BigEndianAt(bytes, kMagicSize, 4));
      const qint64 nameAt = kMagicSize + 4 + folderLength;
      if (nameAt + 4 <= body) {
        const QByteArray tempFolder = bytes.mid(kMagicSize + 4, folderLength);
        const qint64 nameLength = qint64(BigEndianAt(bytes, nameAt, 4));
        const QByteArray name = bytes.mid(nameAt + 4, nameLength);
        if (nameAt + 4 + nameLength == body && IsTemporaryFileName(name)) {
          const TFd tdir(::open(tempFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
          const TFd tfd(tdir.Get() < 0 ? -1
                                       : ::openat(tdir.Get(), name.constData(),
                                                  O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
          struct stat tst {};
          // Ours by the same proof as a journal: our file, mode 0600, one name.
          if (tfd.Get() >= 0 && ::fstat(tfd.Get(), &tst) == 0 && IsOurs(tst, std::numeric_limits<qint64>::max()))
            ::unlinkat(tdir.Get(), name.constData(), 0);
        }
      }
    }
    if (nfd.Get() >= 0 && S_ISREG(nst.st_mode) && nst.st_uid == ::geteuid())
      ::unlinkat(dir.Get(), noteName.constData(), 0);
  }
  return problem;
}

namespace {
constexpr char kTemporaryPrefix[] = ".lyrano-tmp-";
constexpr qsizetype kTemporaryPrefixSize = sizeof kTemporaryPrefix - 1;
constexpr qsizetype kTemporaryRandomSize = 8;
} // namespace

QByteArray NewTemporaryFileName()
{
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[kTemporaryRandomSize] = {};
  qsizetype got = 0;
  while (got < kTemporaryRandomSize) {
    const ssize_t n = ::getrandom(random + got, size_t(kTemporaryRandomSize - got), 0);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    got += n;
  }
  QByteArray name(kTemporaryPrefix, kTemporaryPrefixSize);
  // Without the system's randomness the clock and the address space still
  // make a clash unlikely, and the exclusive create catches one.
  quint64 fallback = quint64(::getpid()) * 0x9E3779B97F4A7C15ull ^ quint64(reinterpret_cast<quintptr>(&got));
  struct timespec ts {};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  fallback ^= quint64(ts.tv_nsec) << 17 ^ quint64(ts.tv_sec);
  for (qsizetype i = 0; i < kTemporaryRandomSize; ++i) {
    const unsigned v = i < got ? random[i] : unsigned((fallback >> (i * 7)) & 0xFF);
    name.append(kAlphabet[v % (sizeof kAlphabet - 1)]);
  }
  return name;
}

bool IsTemporaryFileName(QByteArrayView Name)
{
  if (Name.size() != kTemporaryPrefixSize + kTemporaryRandomSize || !Name.startsWith(kTemporaryPrefix))
    return false;
  return std::all_of(Name.begin() + kTemporaryPrefixSize, Name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

int OpenScratchFile(QString& Error)
{
  const TFd dir(OpenRecoveryFolder(true, Error));
  if (dir.Get() < 0)
    return -1;
  int fd = ::openat(dir.Get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
    if (fd < 0)
      Error = SystemErrorText(errno);
    return fd;
  }
  // A file system without unnamed files: a named one, gone at once.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const QByteArray name = "s-" + NewTemporaryFileName().mid(kTemporaryPrefixSize);
    fd = ::openat(dir.Get(), name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::unlinkat(dir.Get(), name.constData(), 0);
      return fd;
    }
    if (errno != EEXIST)
      break;
  }
  Error = SystemErrorText(errno);
  return -1;
}

bool HasInterruptedSave(const QString& FileName)
{
  struct stat st {};
  const QByteArray folder = RecoveryFolderPath();
  if (folder.isEmpty() || ::stat(QFile::encodeName(FileName).constData(), &st) != 0)
    return false;
  struct stat jst {};
  return ::fstatat(AT_FDCWD, (folder + "/" + JournalName(st.st_dev, st.st_ino)).constData(), &jst,
                   AT_SYMLINK_NOFOLLOW) == 0;
}

TRewriteNote::TRewriteNote(dev_t Device, ino_t Inode, const QByteArray& Folder, const QByteArray& Name)
{
  QString error;
  const TFd dir(OpenRecoveryFolder(true, error));
  if (dir.Get() < 0)
    return; // the rewrite is safe without it; only a leftover would stay
  const QByteArray name = NoteName(Device, Inode);
  QByteArray bytes(kNoteMagic, kMagicSize);
  AppendU32(bytes, quint32(Folder.size()));
  bytes += Folder;
  AppendU32(bytes, quint32(Name.size()));
  bytes += Name;
  bytes += Digest(bytes);
  ::unlinkat(dir.Get(), name.constData(), 0);
  const TFd fd(::openat(dir.Get(), name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  // Not synced: after a power cut the temporary file it names is gone or
  // empty, and a lost note only leaves that behind.
  if (fd.Get() >= 0 && ::fchmod(fd.Get(), 0600) == 0 && PwriteFull(fd.Get(), bytes.constData(), bytes.size(), 0))
    FPath = RecoveryFolderPath() + "/" + name;
  else if (fd.Get() >= 0)
    ::unlinkat(dir.Get(), name.constData(), 0);
}

TRewriteNote::~TRewriteNote()
{
  if (!FPath.isEmpty())
    ::unlink(FPath.constData());
}
