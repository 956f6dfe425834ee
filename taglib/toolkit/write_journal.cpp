#include "taglib/toolkit/write_journal.h"

#include "taglib/toolkit/descriptor_io.h"
#include "taglib/toolkit/file_io.h"
#include "taglib/toolkit/file_lock.h"
#include "taglib/toolkit/tag_error.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kJournalMagic[] = "LyranoJournal-3\n"; // 16 bytes, the zero not written
constexpr char kNoteMagic[] = "LyranoRewrite-3\n";
constexpr qsizetype kMagicSize = 16;
constexpr qsizetype kDigestSize = 20;
// Magic; device and inode; birth time; access and modification times
// (seconds and nanoseconds each); the mode; a reserved word; the digest.
constexpr qsizetype kHeaderSize = kMagicSize + 16 + 16 + 32 + 8 + kDigestSize;
// "CHNG", the change's number, its regions, its flags, the sizes before and
// after, the digest of all that.
constexpr qsizetype kChangeHeaderSize = 4 + 12 + 16 + kDigestSize;
// "RGON", the change's and the region's numbers, offset, old and new
// lengths, the digest of all that; then the old bytes, the new bytes and the
// digest of both.
constexpr qsizetype kRegionHeaderSize = 4 + 8 + 24 + kDigestSize;
constexpr quint32 kProvisional = 1;
constexpr qint64 kChunk = 1 << 20;
// More regions than any save writes: a journal claiming more is not ours.
constexpr qsizetype kMaxRecords = 65536;
// No offset or size of a file of ours comes near; a record claiming more is not ours.
constexpr quint64 kMaxRecordField = quint64(kMaxJournalSize) * 4;
constexpr qint64 kMaxNoteSize = 16384;

thread_local bool tProvisional = false;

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

// Appends the digest of what Out holds.
void Seal(QByteArray& Out) { Out += Digest(Out); }
bool IsSealed(const QByteArray& In)
{
  const qsizetype body = In.size() - kDigestSize;
  return body >= 0 && Digest(QByteArrayView(In).first(body)) == In.mid(body);
}

QByteArray Hex(quint64 Value)
{
  char buf[24];
  std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(Value));
  return QByteArray(buf);
}

QByteArray JournalName(dev_t Device, ino_t Inode) { return "j-" + Hex(Device) + "-" + Hex(Inode); }
QByteArray NoteName(dev_t Device, ino_t Inode) { return "t-" + Hex(Device) + "-" + Hex(Inode); }

void SyncFolderFd(int DirFd)
{
  while (::fsync(DirFd) != 0 && errno == EINTR) {
  }
}

// Whether a folder above the recovery folder may hold it: the user's or
// root's, and no one else may change what it holds (a root-owned folder
// with the sticky bit, such as /tmp, lets nobody move another's entries).
bool IsSafeAncestor(const struct stat& St)
{
  if (St.st_uid != ::geteuid() && St.st_uid != 0)
    return false;
  if ((St.st_mode & 022) == 0)
    return true;
  return St.st_uid == 0 && (St.st_mode & S_ISVTX);
}

// The running user's own folder for journals: opened (made 0700 where it is
// missing, when Create says so) and proved to be the user's and closed to
// everybody else, with every folder above it the user's or root's and closed
// to others too (else whoever may change one of them could hide the folder
// and bring it back later). -1 with Error empty when it does not exist (and
// Create is false); -1 with Error set when it cannot be used.
int OpenRecoveryFolder(bool Create, QString& Error)
{
  Error.clear();
  const QByteArray path = RecoveryFolderPath();
  if (path.isEmpty()) {
    Error = TTagTexts::tr("There is no home folder to keep recovery files in.");
    return -1;
  }
  TFd fd(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.Get() < 0 && errno == ENOENT && Create) {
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
    fd.Reset(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  }
  if (fd.Get() < 0) {
    const int err = errno;
    if (!Create && err == ENOENT)
      return -1;
    // A link is never followed there: whoever may change where it leads
    // could hide the journals and bring them back later.
    struct stat lst {};
    if ((err == ENOTDIR || err == ELOOP) && ::lstat(path.constData(), &lst) == 0 && S_ISLNK(lst.st_mode))
      Error = TTagTexts::tr("The recovery folder %1 is a symbolic link. It must be a folder of its own, not a link.")
                  .arg(FileText(path));
    else
      Error = TTagTexts::tr("The recovery folder %1 cannot be opened: %2").arg(FileText(path), SystemErrorText(err));
    return -1;
  }
  const auto notOurs = [&] {
    Error = TTagTexts::tr("The recovery folder %1 is not yours alone (it must belong to you and be closed to others, "
                          "and so must every folder above it, except folders of the system's own).")
                .arg(FileText(path));
    return -1;
  };
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
    return notOurs();
  // Up through the folders that really hold it, whatever links the path
  // took to get there.
  TFd up(::fcntl(fd.Get(), F_DUPFD_CLOEXEC, 0));
  for (int depth = 0; depth < 256 && up.Get() >= 0; ++depth) {
    const int parent = ::openat(up.Get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat here {};
    struct stat pst {};
    if (parent < 0 || ::fstat(up.Get(), &here) != 0 || ::fstat(parent, &pst) != 0) {
      if (parent >= 0)
        ::close(parent);
      return notOurs();
    }
    up.Reset(parent);
    if (!IsSafeAncestor(pst))
      return notOurs();
    if (pst.st_dev == here.st_dev && pst.st_ino == here.st_ino)
      break; // the root
  }
  const int result = fd.Get();
  fd.Release();
  return result;
}

// Whether a file opened from the recovery folder is provably one of ours.
bool IsOurs(const struct stat& St, qint64 MaxSize)
{
  return S_ISREG(St.st_mode) && St.st_uid == ::geteuid() && (St.st_mode & 07777) == 0600 && St.st_nlink == 1 &&
         qint64(St.st_size) <= MaxSize;
}

// The file's birth time where the file system keeps one, else 0 and 0: with
// device and inode it tells the file from a later one on the same inode.
void BirthOf(int Fd, quint64& Seconds, quint64& Nanoseconds)
{
  Seconds = Nanoseconds = 0;
  struct statx sx {};
  if (::statx(Fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME)) {
    Seconds = quint64(sx.stx_btime.tv_sec);
    Nanoseconds = quint64(sx.stx_btime.tv_nsec);
  }
}

// A journal as read back: where each region's old and new bytes lie in it.
struct TParsedRegion {
  qint64 Offset = 0;
  qint64 OldLength = 0;
  qint64 NewLength = 0;
  qint64 OldAt = 0;
  qint64 NewAt = 0;
  qint64 NewKnown = 0; // how many of the new bytes the journal holds (all but in a change cut short)
};

struct TParsedChange {
  quint32 Flags = 0;
  qint64 SizeBefore = 0;
  qint64 SizeAfter = 0;
  std::vector<TParsedRegion> Regions;
};

struct TParsedJournal {
  dev_t Device = 0;
  ino_t Inode = 0;
  quint64 Birth[2] = {0, 0};
  struct timespec Times[2] {}; // access, modification: as the file had them before the save
  mode_t Mode = 0;
  bool HeaderComplete = false;
  std::vector<TParsedChange> Changes;
  // The change behind the last whole one, cut short after its own header:
  // its regions whose old bytes are all there (the new bytes maybe not).
  std::optional<TParsedChange> Cut;
};

enum class TReadOutcome {
  Ok,       // ours and intact (a change still being saved when the process died is left out)
  NotOurs,  // not in our form at all
  Damaged,  // in our form, but a digest fails where all its bytes are there
  Unreadable,
};

// Reads the journal open as Jfd (JournalSize bytes) for the file (Device,
// Inode). A change whose records were not all saved (the process died while
// it saved them) never reached the file and is left out of the changes (it
// is kept aside as the cut change, for the file to be held against); anything
// else that fails a digest is damage.
TReadOutcome ReadJournal(int Jfd, qint64 JournalSize, dev_t Device, ino_t Inode, TParsedJournal& J, QString& Error)
{
  const auto unreadable = [&Error] {
    Error = SystemErrorText(errno ? errno : EIO);
    return TReadOutcome::Unreadable;
  };
  if (JournalSize < kHeaderSize) {
    // Cut short while it was made: what is there must be the start of our
    // header for this file; the file was not touched yet.
    QByteArray expected(kJournalMagic, kMagicSize);
    AppendU64(expected, quint64(Device));
    AppendU64(expected, quint64(Inode));
    QByteArray present(JournalSize, '\0');
    if (JournalSize > 0 && !PreadFull(Jfd, present.data(), JournalSize, 0))
      return unreadable();
    const qsizetype n = std::min<qsizetype>(present.size(), expected.size());
    return present.left(n) == expected.left(n) ? TReadOutcome::Ok : TReadOutcome::NotOurs;
  }
  QByteArray header(kHeaderSize, '\0');
  if (!PreadFull(Jfd, header.data(), kHeaderSize, 0))
    return unreadable();
  if (!header.startsWith(QByteArrayView(kJournalMagic, kMagicSize)))
    return TReadOutcome::NotOurs;
  if (!IsSealed(header))
    return TReadOutcome::Damaged;
  J.Device = dev_t(BigEndianAt(header, kMagicSize, 8));
  J.Inode = ino_t(BigEndianAt(header, kMagicSize + 8, 8));
  J.Birth[0] = BigEndianAt(header, kMagicSize + 16, 8);
  J.Birth[1] = BigEndianAt(header, kMagicSize + 24, 8);
  for (int i = 0; i < 2; ++i) {
    J.Times[i].tv_sec = time_t(BigEndianAt(header, kMagicSize + 32 + 16 * i, 8));
    J.Times[i].tv_nsec = long(BigEndianAt(header, kMagicSize + 40 + 16 * i, 8) % 1000000000);
  }
  J.Mode = mode_t(BigEndianAt(header, kMagicSize + 64, 4) & 07777);
  J.HeaderComplete = true;

  qint64 at = kHeaderSize;
  qsizetype records = 0;
  for (quint32 index = 0;; ++index) {
    if (at + kChangeHeaderSize > JournalSize)
      break; // nothing more, or a change cut short while it was saved
    QByteArray h(kChangeHeaderSize, '\0');
    if (!PreadFull(Jfd, h.data(), kChangeHeaderSize, at))
      return unreadable();
    if (!h.startsWith("CHNG") || !IsSealed(h) || BigEndianAt(h, 4, 4) != index)
      return TReadOutcome::Damaged;
    TParsedChange c;
    const quint64 regions = BigEndianAt(h, 8, 4);
    c.Flags = quint32(BigEndianAt(h, 12, 4));
    const quint64 before = BigEndianAt(h, 16, 8), after = BigEndianAt(h, 24, 8);
    if (regions == 0 || records + qsizetype(regions) > kMaxRecords || before > kMaxRecordField ||
        after > kMaxRecordField)
      return TReadOutcome::Damaged;
    c.SizeBefore = qint64(before);
    c.SizeAfter = qint64(after);
    if (!J.Changes.empty() && J.Changes.back().SizeAfter != c.SizeBefore)
      return TReadOutcome::Damaged;
    at += kChangeHeaderSize;
    bool whole = true;
    qint64 end = 0;
    for (quint32 region = 0; region < regions && whole; ++region) {
      if (at + kRegionHeaderSize > JournalSize) {
        whole = false;
        break;
      }
      QByteArray r(kRegionHeaderSize, '\0');
      if (!PreadFull(Jfd, r.data(), kRegionHeaderSize, at))
        return unreadable();
      if (!r.startsWith("RGON") || !IsSealed(r) || BigEndianAt(r, 4, 4) != index || BigEndianAt(r, 8, 4) != region)
        return TReadOutcome::Damaged;
      const quint64 offset = BigEndianAt(r, 12, 8), oldLength = BigEndianAt(r, 20, 8), newLength = BigEndianAt(r, 28, 8);
      if (offset > kMaxRecordField || oldLength > kMaxRecordField || newLength > kMaxRecordField)
        return TReadOutcome::Damaged;
      TParsedRegion p;
      p.Offset = qint64(offset);
      p.OldLength = qint64(oldLength);
      p.NewLength = qint64(newLength);
      // Regions follow each other without overlapping, inside the file.
      if (p.Offset < end || p.Offset + p.OldLength > c.SizeBefore || p.Offset + p.NewLength > c.SizeAfter)
        return TReadOutcome::Damaged;
      end = p.Offset + std::max(p.OldLength, p.NewLength);
      p.OldAt = at + kRegionHeaderSize;
      p.NewAt = p.OldAt + p.OldLength;
      const qint64 dataEnd = p.NewAt + p.NewLength;
      if (dataEnd + kDigestSize > JournalSize) {
        // Unproved by its digest, but what is there can still be held
        // against the file.
        if (p.NewAt <= JournalSize) {
          p.NewKnown = std::min(p.NewLength, JournalSize - p.NewAt);
          c.Regions.push_back(p);
        }
        whole = false;
        break;
      }
      p.NewKnown = p.NewLength;
      QCryptographicHash hash(QCryptographicHash::Sha1);
      if (!CopyRange(Jfd, p.OldAt, -1, 0, dataEnd - p.OldAt, &hash))
        return unreadable();
      QByteArray stored(kDigestSize, '\0');
      if (!PreadFull(Jfd, stored.data(), kDigestSize, dataEnd))
        return unreadable();
      if (hash.result() != stored)
        return TReadOutcome::Damaged;
      c.Regions.push_back(p);
      at = dataEnd + kDigestSize;
    }
    if (!whole) {
      // The file was changed only after the whole change was on disk: cut
      // by a kill while it was saved, the change never reached the file
      // (a recovery holds what is left of it against the file all the same).
      J.Cut = std::move(c);
      break;
    }
    records += qsizetype(c.Regions.size());
    J.Changes.push_back(std::move(c));
  }
  // Behind the last whole change nothing but the start of one cut short.
  return TReadOutcome::Ok;
}

// Bytes [At, At + Count) of the file open as Fd (FileSize bytes) as they
// would stand once the journal's changes from First on were undone, the last
// first: Known marks the bytes that would exist.
bool VirtualBytes(int Fd, qint64 FileSize, int Jfd, const TParsedJournal& J, size_t First, qint64 At, qint64 Count,
                  QByteArray& Out, QByteArray& Known)
{
  Out.resize(Count);
  Known.fill('\0', Count);
  const qint64 actual = std::clamp<qint64>(FileSize - At, 0, Count);
  if (actual > 0) {
    if (!PreadFull(Fd, Out.data(), actual, At))
      return false;
    std::memset(Known.data(), 1, size_t(actual));
  }
  for (size_t c = J.Changes.size(); c-- > First;) {
    const TParsedChange& change = J.Changes[c];
    for (const TParsedRegion& r : change.Regions) {
      const qint64 from = std::max(At, r.Offset), to = std::min(At + Count, r.Offset + r.OldLength);
      if (from >= to)
        continue;
      if (!PreadFull(Jfd, Out.data() + (from - At), to - from, r.OldAt + (from - r.Offset)))
        return false;
      std::memset(Known.data() + (from - At), 1, size_t(to - from));
    }
    // Undone, the change leaves the file at its old size.
    const qint64 cut = std::clamp<qint64>(change.SizeBefore - At, 0, Count);
    std::memset(Known.data() + cut, 0, size_t(Count - cut));
  }
  return true;
}

enum class TChangeState { Old, New, Partial, Foreign };

// How the file open as Fd stands towards change C of the journal, with the
// changes behind C undone in thought: every byte of every region must be the
// change's old byte or its new byte (or, where the change made the file
// longer, a zero of the room it reserved first); the file's size must lie
// between the sizes before and after.
std::optional<TChangeState> StateOf(int Fd, qint64 FileSize, int Jfd, const TParsedJournal& J, size_t C)
{
  const TParsedChange& change = J.Changes[C];
  const qint64 size = C + 1 == J.Changes.size() ? FileSize : J.Changes[C + 1].SizeBefore;
  if (size < std::min(change.SizeBefore, change.SizeAfter) || size > std::max(change.SizeBefore, change.SizeAfter))
    return TChangeState::Foreign;
  bool allOld = size == change.SizeBefore, allNew = size == change.SizeAfter;
  QByteArray now, known, oldBytes, newBytes;
  for (const TParsedRegion& r : change.Regions) {
    const qint64 span = std::min(std::max(r.OldLength, r.NewLength), std::max<qint64>(size - r.Offset, 0));
    if (r.OldLength > span)
      allOld = false;
    if (r.NewLength > span)
      allNew = false;
    for (qint64 q = 0; q < span;) {
      const qint64 n = std::min(kChunk, span - q);
      if (!VirtualBytes(Fd, FileSize, Jfd, J, C + 1, r.Offset + q, n, now, known))
        return std::nullopt;
      const qint64 oldN = std::clamp<qint64>(r.OldLength - q, 0, n), newN = std::clamp<qint64>(r.NewLength - q, 0, n);
      oldBytes.resize(oldN);
      newBytes.resize(newN);
      if ((oldN > 0 && !PreadFull(Jfd, oldBytes.data(), oldN, r.OldAt + q)) ||
          (newN > 0 && !PreadFull(Jfd, newBytes.data(), newN, r.NewAt + q)))
        return std::nullopt;
      if (known.count('\0') != 0)
        return TChangeState::Foreign;
      const bool sameAsOld = oldN == n && now == oldBytes, sameAsNew = newN == n && now == newBytes;
      allOld = allOld && sameAsOld;
      allNew = allNew && sameAsNew;
      if (!sameAsOld && !sameAsNew) {
        for (qint64 i = 0; i < n; ++i) {
          const char b = now[i];
          if (!((i < oldN && b == oldBytes[i]) || (i < newN && b == newBytes[i]) || (i >= oldN && b == '\0')))
            return TChangeState::Foreign;
        }
      }
      q += n;
    }
  }
  if (allNew)
    return TChangeState::New;
  return allOld ? TChangeState::Old : TChangeState::Partial;
}

// Whether the file open as Fd (FileSize bytes) was written for the change
// that the journal holds cut short (its last). A kill while the change was
// being saved leaves the file as it was before it; a file that shows the
// change's own work (its new bytes where the old ones differ, or its new
// size) and nothing that is neither its old nor its new state was written
// for it, so the journal was cut afterwards (a damaged disk, a copy cut
// short) and what is left of it cannot undo the save. Bytes whose new value
// the cut took away prove nothing either way, and a file another program
// changed since proves nothing.
std::optional<bool> CutChangeWritten(int Fd, qint64 FileSize, int Jfd, const TParsedChange& Cut)
{
  if (FileSize < std::min(Cut.SizeBefore, Cut.SizeAfter) || FileSize > std::max(Cut.SizeBefore, Cut.SizeAfter))
    return false;
  bool written = Cut.SizeAfter != Cut.SizeBefore && FileSize == Cut.SizeAfter;
  QByteArray now, oldBytes, newBytes;
  for (const TParsedRegion& r : Cut.Regions) {
    const qint64 span = std::min(std::max(r.OldLength, r.NewLength), std::max<qint64>(FileSize - r.Offset, 0));
    for (qint64 q = 0; q < span;) {
      const qint64 n = std::min(kChunk, span - q);
      const qint64 oldN = std::clamp<qint64>(r.OldLength - q, 0, n), newN = std::clamp<qint64>(r.NewKnown - q, 0, n);
      now.resize(n);
      oldBytes.resize(oldN);
      newBytes.resize(newN);
      if (!PreadFull(Fd, now.data(), n, r.Offset + q) ||
          (oldN > 0 && !PreadFull(Jfd, oldBytes.data(), oldN, r.OldAt + q)) ||
          (newN > 0 && !PreadFull(Jfd, newBytes.data(), newN, r.NewAt + q)))
        return std::nullopt;
      if (oldN == n && now == oldBytes) {
        q += n;
        continue;
      }
      for (qint64 i = 0; i < n; ++i) {
        const char b = now[i];
        if (i < oldN && b == oldBytes[i])
          continue;
        if (i < newN) {
          if (b == newBytes[i])
            written = true;
          else if (i < oldN || b != '\0') // past the old bytes: the room reserved first reads as zeros
            return false;
        } else if (q + i >= r.NewLength) {
          // Past the new bytes the old ones stay until the file is cut.
          return false;
        }
      }
      q += n;
    }
  }
  return written;
}

enum class TVerdict {
  Completed, // the save had ended: nothing to undo
  Undone,    // the file is as it was before the save
  Foreign,   // somebody else wrote where the save did: nothing applied
  Stale,     // the journal is of another file that had this inode
  Empty,     // cut short inside its header: nothing recorded
  Damaged,   // cut short after the save wrote the file: it cannot be undone
  Failed,    // the file could not be read or written (Error says why)
};

enum class TJournalUse { Recovery, Rollback };

// Gives the file the mode it had before the save where the save made it
// writable and nobody changed it since.
void RestoreLiftedMode(int Fd, mode_t Before)
{
  struct stat st {};
  if ((Before & 0222) != 0 || ::fstat(Fd, &st) != 0 || (st.st_mode & 07777) != (Before | S_IWUSR))
    return;
  ::fchmod(Fd, Before);
}

// Applies the journal J (open as Jfd) to the file open as Fd: decides from
// the file's bytes whether the save is the file's to undo, and undoes it
// (through the descriptor WritableFd gives) where it is. At recovery a save
// whose every change reads new had completed; a rollback undoes it all the
// same.
TVerdict ApplyJournal(int Jfd, const TParsedJournal& J, int Fd, dev_t Device, ino_t Inode,
                      const std::function<int()>& WritableFd, TJournalUse Use, QString& Error)
{
  const auto failed = [&Error](int Err) {
    Error = SystemErrorText(Err ? Err : EIO);
    return TVerdict::Failed;
  };
  if (!J.HeaderComplete)
    return TVerdict::Empty; // it names no file, and no change
  if (J.Device != Device || J.Inode != Inode)
    return TVerdict::Stale;
  quint64 birth[2] = {0, 0};
  BirthOf(Fd, birth[0], birth[1]);
  if ((J.Birth[0] || J.Birth[1]) && (birth[0] || birth[1]) && (birth[0] != J.Birth[0] || birth[1] != J.Birth[1]))
    return TVerdict::Stale;
  struct stat st {};
  if (::fstat(Fd, &st) != 0)
    return failed(errno);
  if (Use == TJournalUse::Recovery && J.Cut) {
    const std::optional<bool> written = CutChangeWritten(Fd, qint64(st.st_size), Jfd, *J.Cut);
    if (!written)
      return failed(errno);
    if (*written)
      return TVerdict::Damaged;
  }
  bool allNew = true, allOld = true;
  for (size_t c = J.Changes.size(); c-- > 0;) {
    const std::optional<TChangeState> state = StateOf(Fd, qint64(st.st_size), Jfd, J, c);
    if (!state)
      return failed(errno);
    if (*state == TChangeState::Foreign) {
      // Not a byte of it goes back; the mode the save lifted does.
      RestoreLiftedMode(Fd, J.Mode);
      return TVerdict::Foreign;
    }
    allNew = allNew && *state == TChangeState::New;
    allOld = allOld && *state == TChangeState::Old;
  }
  const bool lastProvisional = !J.Changes.empty() && (J.Changes.back().Flags & kProvisional);
  if (Use == TJournalUse::Recovery && allNew && !lastProvisional) {
    RestoreLiftedMode(Fd, J.Mode);
    return TVerdict::Completed;
  }
  // Undone already (the process died after the undo): nothing to write.
  if (!J.Changes.empty() && !allOld) {
    const int wfd = WritableFd();
    if (wfd < 0)
      return failed(errno ? errno : EACCES);
    for (size_t c = J.Changes.size(); c-- > 0;) {
      const TParsedChange& change = J.Changes[c];
      for (size_t i = change.Regions.size(); i-- > 0;) {
        const TParsedRegion& r = change.Regions[i];
        if (!CopyRange(Jfd, r.OldAt, wfd, r.Offset, r.OldLength))
          return failed(errno);
      }
      if (::ftruncate(wfd, off_t(change.SizeBefore)) != 0)
        return failed(errno);
    }
    if (!DatasyncRetry(wfd))
      return failed(errno);
    // The file is as it was before the save, its times too: a record read
    // before the save still matches it.
    ::futimens(wfd, J.Times);
  }
  RestoreLiftedMode(Fd, J.Mode);
  return TVerdict::Undone;
}

} // namespace

TProvisionalChanges::TProvisionalChanges() : FOuter(tProvisional) { tProvisional = true; }
TProvisionalChanges::~TProvisionalChanges() { tProvisional = FOuter; }
bool TProvisionalChanges::Active() { return tProvisional; }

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
  quint64 birth[2];
  BirthOf(FileFd, birth[0], birth[1]);
  QByteArray header(kJournalMagic, kMagicSize);
  AppendU64(header, quint64(FDevice));
  AppendU64(header, quint64(FInode));
  AppendU64(header, birth[0]);
  AppendU64(header, birth[1]);
  for (const struct timespec& t : {st.st_atim, st.st_mtim}) {
    AppendU64(header, quint64(t.tv_sec));
    AppendU64(header, quint64(t.tv_nsec));
  }
  AppendU32(header, quint32(st.st_mode & 07777));
  AppendU32(header, 0);
  Seal(header);
  // A umask that takes more than the group's and others' bits away does not
  // make the journal unprovable.
  if (::fchmod(fd, 0600) != 0 || !PwriteFull(fd, header.constData(), header.size(), 0)) {
    const int err = errno;
    ::unlinkat(dir.Get(), name.constData(), 0);
    ::close(fd);
    throw ETagError(FailedToWriteFileText(FFileName, SystemErrorText(err)));
  }
  // The folder stays open to sync the journal's name and to remove it.
  FFd = fd;
  FDirFd = dir.Release();
  FEnd = header.size();
  FChanges = 0;
  FRecords = 0;
  FModeBefore = st.st_mode & 07777;
  FModeLifted = false;
  FLastProvisional = false;
  FUnsynced.clear();
}

void TWriteJournal::Begin(int FileFd)
{
  if (FFd >= 0)
    return;
  Create(FileFd);
  // The journal and its name must outlive a power cut before the file
  // changes at all (its mode included).
  if (!DatasyncRetry(FFd))
    throw ETagError(FailedToWriteFileText(FFileName, SystemErrorText(errno)));
  SyncFolderFd(FDirFd);
}

void TWriteJournal::Record(int FileFd, const TJournalChange& Change)
{
  const auto fail = [&](int Error) { throw ETagError(FailedToWriteFileText(FFileName, SystemErrorText(Error))); };
  // The regions as the file holds them: in order, apart, the old bytes no
  // further than the file reaches.
  std::vector<TJournalRegion> regions = Change.Regions;
  std::sort(regions.begin(), regions.end(),
            [](const TJournalRegion& a, const TJournalRegion& b) { return a.Offset < b.Offset; });
  qint64 total = kChangeHeaderSize, end = 0;
  bool readable = !regions.empty() && quint64(Change.SizeBefore) <= kMaxRecordField &&
                  quint64(Change.SizeAfter) <= kMaxRecordField &&
                  FRecords + qsizetype(regions.size()) <= kMaxRecords;
  for (TJournalRegion& r : regions) {
    r.OldLength = std::clamp<qint64>(Change.SizeBefore - r.Offset, 0, r.OldLength);
    readable = readable && r.Offset >= end && r.Offset + r.NewSize() <= Change.SizeAfter &&
               quint64(r.Offset) <= kMaxRecordField;
    end = r.Offset + std::max(r.OldLength, r.NewSize());
    total += kRegionHeaderSize + r.OldLength + r.NewSize() + kDigestSize;
  }
  // What the journal could not give back at recovery is refused before the file changes.
  if (!readable || (FFd >= 0 ? FEnd : kHeaderSize) + total > kMaxJournalSize)
    throw ETagError(FailedToWriteFileText(
        FFileName, TTagTexts::tr("The change is too large to be saved safely in place (its recovery file would exceed %1 GB).")
                       .arg(kMaxJournalSize >> 30)));
  // A change over bytes an earlier change of this save wrote without a sync
  // takes its old bytes from what is on the disk.
  for (const TJournalRegion& r : regions)
    for (const auto& [from, to] : FUnsynced)
      if (r.Offset < to && from < r.Offset + std::max(r.OldLength, r.NewSize())) {
        if (!DatasyncRetry(FileFd))
          fail(errno);
        FUnsynced.clear();
        break;
      }
  const bool first = FFd < 0;
  if (first)
    Create(FileFd);

  const bool provisional = TProvisionalChanges::Active();
  QByteArray h("CHNG");
  AppendU32(h, FChanges);
  AppendU32(h, quint32(regions.size()));
  AppendU32(h, provisional ? kProvisional : 0);
  AppendU64(h, quint64(Change.SizeBefore));
  AppendU64(h, quint64(Change.SizeAfter));
  Seal(h);
  qint64 at = FEnd;
  if (!PwriteFull(FFd, h.constData(), h.size(), at))
    fail(errno);
  at += h.size();
  for (size_t i = 0; i < regions.size(); ++i) {
    const TJournalRegion& region = regions[i];
    QByteArray rh("RGON");
    AppendU32(rh, FChanges);
    AppendU32(rh, quint32(i));
    AppendU64(rh, quint64(region.Offset));
    AppendU64(rh, quint64(region.OldLength));
    AppendU64(rh, quint64(region.NewSize()));
    Seal(rh);
    if (!PwriteFull(FFd, rh.constData(), rh.size(), at))
      fail(errno);
    at += rh.size();
    // The bytes go across in bounded pieces: a region may be the whole file.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!CopyRange(FileFd, region.Offset, FFd, at, region.OldLength, &hash))
      fail(errno);
    at += region.OldLength;
    if (region.NewFd >= 0) {
      if (!CopyRange(region.NewFd, region.NewFdOffset, FFd, at, region.NewLength, &hash))
        fail(errno);
      at += region.NewLength;
    } else {
      if (!PwriteFull(FFd, region.NewBytes, at))
        fail(errno);
      hash.addData(region.NewBytes);
      at += region.NewBytes.size();
    }
    const QByteArray d = hash.result();
    if (!PwriteFull(FFd, d.constData(), d.size(), at))
      fail(errno);
    at += d.size();
  }
  if (!DatasyncRetry(FFd))
    fail(errno);
  // The journal's name must outlive a power cut before the file changes.
  if (first)
    SyncFolderFd(FDirFd);
  FEnd = at;
  ++FChanges;
  FRecords += qsizetype(regions.size());
  FLastProvisional = provisional;
  if (provisional)
    for (const TJournalRegion& r : regions)
      FUnsynced.emplace_back(r.Offset, r.Offset + std::max(r.OldLength, r.NewSize()));
}

void TWriteJournal::RestoreMode(int FileFd)
{
  if (FModeLifted && FileFd >= 0)
    RestoreLiftedMode(FileFd, FModeBefore);
}

void TWriteJournal::Remove(bool Durable)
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
  // Not synced where the save's own bytes tell a completed save: a journal
  // a power cut brings back finds every change of it read new and is
  // removed unused. One that ends with a provisional change would be taken
  // for a save cut short, so its removal must last.
  if (Durable)
    SyncFolderFd(FDirFd);
  ::close(FDirFd);
  FDirFd = -1;
  FModeLifted = false;
  FUnsynced.clear();
}

void TWriteJournal::Commit(int FileFd)
{
  if (FFd < 0)
    return;
  const bool provisionalLast = FLastProvisional;
  try {
    // Bytes of a provisional change not synced yet must be on the disk
    // before the journal that could undo them goes.
    if (!FUnsynced.empty() && (FileFd < 0 || !DatasyncRetry(FileFd)))
      throw ETagError(FailedToWriteFileText(FFileName, SystemErrorText(FileFd < 0 ? EBADF : errno)));
    RestoreMode(FileFd);
    Remove(provisionalLast);
  } catch (const ETagError& e) {
    // A journal left behind would undo this save at the next lock: the save
    // is undone now and reported as failed.
    try {
      Rollback(FileFd);
    } catch (const ETagError& r) {
      throw ETagError(e.Message() + QStringLiteral("\r\n") +
                      TTagTexts::tr("The save could not be undone either (%1); it is undone at the next save of the file.")
                          .arg(r.Message()));
    }
    throw ETagError(e.Message() + QStringLiteral("\r\n") + TTagTexts::tr("The save was undone."));
  }
}

void TWriteJournal::Rollback(int FileFd)
{
  if (FFd < 0)
    return;
  const auto cannot = [&](const QString& Why) {
    throw ETagError(FailedToWriteFileText(
        FFileName, TTagTexts::tr("The interrupted save could not be undone: %1. It is undone at the next save of the file.")
                       .arg(Why)));
  };
  struct stat jst {};
  if (::fstat(FFd, &jst) != 0)
    cannot(SystemErrorText(errno));
  TParsedJournal j;
  QString error;
  if (ReadJournal(FFd, qint64(jst.st_size), FDevice, FInode, j, error) != TReadOutcome::Ok)
    cannot(error.isEmpty() ? TTagTexts::tr("its recovery file cannot be read back") : error);
  const TVerdict verdict =
      ApplyJournal(FFd, j, FileFd, FDevice, FInode, [FileFd] { return FileFd; }, TJournalUse::Rollback, error);
  if (verdict == TVerdict::Failed)
    cannot(error);
  if (verdict == TVerdict::Foreign)
    qCWarning(lcLyranoTag, "%s: another program wrote the file during the save; the save was not undone",
              qUtf8Printable(FFileName));
  RestoreMode(FileFd);
  Remove(false);
}

bool TWriteJournal::Discard()
{
  try {
    Remove(false);
    return true;
  } catch (const ETagError&) {
    // It names a file that is gone; should its inode come back for another
    // file, the bytes (and the birth time) keep it from being applied there.
    ::close(FFd);
    FFd = -1;
    if (FDirFd >= 0)
      ::close(FDirFd);
    FDirFd = -1;
    return false;
  }
}

bool RunJournalledChange(int FileFd, const QString& FileName, const TJournalChange& Change,
                         const std::function<void(bool Sync)>& Apply)
{
  struct stat st {};
  if (::fstat(FileFd, &st) != 0)
    throw ETagError(FailedToWriteFileText(FileName, SystemErrorText(errno)));
  // The new file of a rewrite that has not yet taken the file's place is
  // nobody else's: it is synced before it does.
  if (IsPendingRewriteFile(st.st_dev, st.st_ino)) {
    Apply(false);
    return false;
  }
  QString problem;
  TWriteJournal* held = HeldWriteJournal(st.st_dev, st.st_ino, &problem, FileName);
  if (!problem.isEmpty())
    throw ETagError(FailedToWriteFileText(FileName, problem));
  std::optional<TWriteJournal> own;
  TWriteJournal& journal = held ? *held : own.emplace(st.st_dev, st.st_ino, FileName);
  bool sync = true;
  try {
    journal.Record(FileFd, Change);
    sync = !(held && journal.LastChangeProvisional());
    Apply(sync);
    if (sync)
      journal.FileSynced();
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
  return sync;
}

namespace {

QString NotProvablyOursText(const QString& Shown)
{
  return TTagTexts::tr("A recovery file that this program cannot prove to be its own lies at %1 (it must be a file of "
                       "yours, readable only by you, with one name and no larger than %2 GB, in the form this "
                       "program writes). The file is not written while it is there.")
      .arg(Shown)
      .arg(kMaxJournalSize >> 30);
}

QString DamagedText(const QString& Shown)
{
  return TTagTexts::tr("The recovery file %1 of an interrupted save of this file is damaged, so the save cannot be "
                       "undone: the file may be half written. The file is not written while the recovery file is "
                       "there; check the file (restore it from a backup if it is damaged), then remove the recovery "
                       "file.")
      .arg(Shown);
}

// Opens the entry Name of the recovery folder (DirFd) as a file that may be
// ours: not following a link, not waiting on a pipe.
int OpenInFolder(int DirFd, const QByteArray& Name)
{
  return ::openat(DirFd, Name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

// The journal of (Device, Inode) in the recovery folder, at the lock of that
// file (Fd): applied where its bytes say so, then removed; kept, with the
// reason in the returned text, where it is not provably ours and intact or
// could not be applied.
QString FinishJournal(int DirFd, int Fd, dev_t Device, ino_t Inode, const QString& FileName,
                      const std::function<int()>& WritableFd)
{
  const QByteArray name = JournalName(Device, Inode);
  const QString shown = FileText(RecoveryFolderPath() + "/" + name);
  const TFd jfd(OpenInFolder(DirFd, name));
  if (jfd.Get() < 0) {
    if (errno == ENOENT)
      return {};
    return TTagTexts::tr("A recovery file that this program cannot prove to be its own lies at %1 (%2). The file is not "
                         "written while it is there.")
        .arg(shown, SystemErrorText(errno));
  }
  struct stat jst {};
  if (::fstat(jfd.Get(), &jst) != 0 || !IsOurs(jst, kMaxJournalSize))
    return NotProvablyOursText(shown);
  TParsedJournal j;
  QString error;
  switch (ReadJournal(jfd.Get(), qint64(jst.st_size), Device, Inode, j, error)) {
  case TReadOutcome::Ok: break;
  case TReadOutcome::NotOurs: return NotProvablyOursText(shown);
  case TReadOutcome::Damaged: {
    // Its header intact and naming an earlier file of this inode (another
    // birth): it is not this file's; it is put aside, not removed.
    quint64 birth[2] = {0, 0};
    BirthOf(Fd, birth[0], birth[1]);
    if (!j.HeaderComplete || !(j.Birth[0] || j.Birth[1]) || !(birth[0] || birth[1]) ||
        (birth[0] == j.Birth[0] && birth[1] == j.Birth[1]))
      return DamagedText(shown);
    const QByteArray aside = "d-" + Hex(Device) + "-" + Hex(Inode) + "-" + Hex(j.Birth[0]) + "-" + Hex(j.Birth[1]);
    if (::renameat2(DirFd, name.constData(), DirFd, aside.constData(), RENAME_NOREPLACE) != 0)
      return DamagedText(shown);
    qCWarning(lcLyranoTag, "%s: the damaged recovery file %s is of an earlier file and was kept as %s",
              qUtf8Printable(FileName), qUtf8Printable(shown), aside.constData());
    return {};
  }
  case TReadOutcome::Unreadable:
    return TTagTexts::tr("An interrupted save of this file could not be undone: %1. Its recovery file %2 is kept.")
        .arg(error, shown);
  }
  const TVerdict verdict = ApplyJournal(jfd.Get(), j, Fd, Device, Inode, WritableFd, TJournalUse::Recovery, error);
  switch (verdict) {
  case TVerdict::Failed:
    return TTagTexts::tr("An interrupted save of this file could not be undone: %1. Its recovery file %2 is kept.")
        .arg(error, shown);
  case TVerdict::Foreign:
    qCWarning(lcLyranoTag,
              "%s: the file was written by someone else after an interrupted save; the save's recovery file %s was "
              "removed unused and the file left as it is",
              qUtf8Printable(FileName), qUtf8Printable(shown));
    break;
  case TVerdict::Damaged: return DamagedText(shown);
  case TVerdict::Stale:
    qCWarning(lcLyranoTag, "%s: the recovery file %s is of an earlier file and was removed unused",
              qUtf8Printable(FileName), qUtf8Printable(shown));
    break;
  case TVerdict::Empty:
    // No byte of the file changes before its journal's header and first
    // change are on the disk: a save killed as it began left this. Cut by
    // other means, it could not say what to undo either.
    qCWarning(lcLyranoTag,
              "%s: the recovery file %s is cut short inside its header (a save killed as it began, or a damaged "
              "recovery file); it holds nothing to undo and was removed unused",
              qUtf8Printable(FileName), qUtf8Printable(shown));
    break;
  case TVerdict::Completed:
  case TVerdict::Undone: break;
  }
  if (::unlinkat(DirFd, name.constData(), 0) != 0 && errno != ENOENT)
    // Applied again and again it would undo every later save.
    return TTagTexts::tr("Its recovery file %1 cannot be removed: %2").arg(shown, SystemErrorText(errno));
  return {};
}

// A rewrite's note as read back.
struct TNote {
  dev_t OldDevice = 0;
  ino_t OldInode = 0;
  dev_t NewDevice = 0;
  ino_t NewInode = 0;
  QByteArray Folder;
  QByteArray Name;
};

QByteArray NoteBytes(const TNote& N)
{
  QByteArray bytes(kNoteMagic, kMagicSize);
  AppendU64(bytes, quint64(N.OldDevice));
  AppendU64(bytes, quint64(N.OldInode));
  AppendU64(bytes, quint64(N.NewDevice));
  AppendU64(bytes, quint64(N.NewInode));
  AppendU32(bytes, quint32(N.Folder.size()));
  bytes += N.Folder;
  AppendU32(bytes, quint32(N.Name.size()));
  bytes += N.Name;
  Seal(bytes);
  return bytes;
}

std::optional<TNote> ReadNote(int DirFd, const QByteArray& Name, bool& Present)
{
  Present = false;
  const TFd fd(OpenInFolder(DirFd, Name));
  struct stat st {};
  if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0)
    return std::nullopt;
  Present = S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
  if (!IsOurs(st, kMaxNoteSize))
    return std::nullopt;
  QByteArray bytes(qsizetype(st.st_size), '\0');
  if (!PreadFull(fd.Get(), bytes.data(), bytes.size(), 0) || !bytes.startsWith(QByteArrayView(kNoteMagic, kMagicSize)) ||
      !IsSealed(bytes))
    return std::nullopt;
  const qsizetype body = bytes.size() - kDigestSize;
  qsizetype at = kMagicSize + 32;
  if (at + 4 > body)
    return std::nullopt;
  TNote n;
  n.OldDevice = dev_t(BigEndianAt(bytes, kMagicSize, 8));
  n.OldInode = ino_t(BigEndianAt(bytes, kMagicSize + 8, 8));
  n.NewDevice = dev_t(BigEndianAt(bytes, kMagicSize + 16, 8));
  n.NewInode = ino_t(BigEndianAt(bytes, kMagicSize + 24, 8));
  const qint64 folderLength = qint64(BigEndianAt(bytes, at, 4));
  at += 4;
  if (at + folderLength + 4 > body)
    return std::nullopt;
  n.Folder = bytes.mid(at, folderLength);
  at += folderLength;
  const qint64 nameLength = qint64(BigEndianAt(bytes, at, 4));
  at += 4;
  if (at + nameLength != body)
    return std::nullopt;
  n.Name = bytes.mid(at, nameLength);
  if (!IsTemporaryFileName(n.Name) || !n.Folder.startsWith('/'))
    return std::nullopt;
  return n;
}

using TFileId = std::pair<dev_t, ino_t>;

// Whether two notes are of one rewrite: the same old file, folder and
// temporary name.
bool SameRewrite(const TNote& A, const TNote& B)
{
  return A.OldDevice == B.OldDevice && A.OldInode == B.OldInode && A.Folder == B.Folder && A.Name == B.Name;
}

// The names of the recovery folder's (DirFd) entries that start with Prefix.
QList<QByteArray> EntriesNamed(int DirFd, QByteArrayView Prefix)
{
  QList<QByteArray> names;
  const int fd = ::fcntl(DirFd, F_DUPFD_CLOEXEC, 0);
  DIR* d = fd >= 0 ? ::fdopendir(fd) : nullptr;
  if (!d) {
    if (fd >= 0)
      ::close(fd);
    return names;
  }
  ::rewinddir(d);
  while (const struct dirent* e = ::readdir(d)) {
    const QByteArrayView name(e->d_name);
    if (name.startsWith(Prefix))
      names.append(name.toByteArray());
  }
  ::closedir(d);
  return names;
}

// The new file of the rewrite N as a note of that rewrite names it (N itself
// or the note written once the new file was made); none when no note does.
std::optional<TFileId> NewFileOf(int DirFd, const TNote& N)
{
  if (N.NewInode != 0)
    return std::make_pair(N.NewDevice, N.NewInode);
  for (const QByteArray& name : EntriesNamed(DirFd, "t-")) {
    bool present = false;
    const std::optional<TNote> other = ReadNote(DirFd, name, present);
    if (other && other->NewInode != 0 && SameRewrite(*other, N) && name == NoteName(other->NewDevice, other->NewInode))
      return std::make_pair(other->NewDevice, other->NewInode);
  }
  return std::nullopt;
}

// Removes the recovery folder's note Name where it is one of the rewrite N,
// or an entry of the user's that is no note at all (one cut short as it was
// written); a note of another rewrite of the same file stays.
void RemoveNoteOf(int DirFd, const QByteArray& Name, const TNote& N)
{
  bool present = false;
  const std::optional<TNote> note = ReadNote(DirFd, Name, present);
  if (note ? SameRewrite(*note, N) : present)
    ::unlinkat(DirFd, Name.constData(), 0);
}

enum class TLeftover {
  None,    // nothing at the temporary name
  Removed, // the rewrite's file, removed
  Other,   // something that is not provably the rewrite's file: left alone
  Stuck,   // the rewrite's file, which could not be removed (errno in Error)
};

// The file a killed rewrite (N) left at its temporary name in its folder
// (FolderFd): removed when it is provably one of the rewrite's two files,
// by device and inode: the old file, which the exchange of names put there,
// or the new file as the rewrite's note names it. Killed before that note was
// written, the new file is a file just made, the user's alone (mode 0600) and
// of one name, on the folder's device. Either way the file at the other name
// is never the one removed: the one removed has no other name. Removed
// receives the file removed.
TLeftover RemoveLeftover(int DirFd, int FolderFd, const TNote& N, int& Error, std::optional<TFileId>& Removed)
{
  struct stat st {};
  if (FolderFd < 0 || ::fstatat(FolderFd, N.Name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return TLeftover::None;
  if (!S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_dev != N.OldDevice)
    return TLeftover::Other;
  bool ours = st.st_ino == N.OldInode;
  if (!ours) {
    const std::optional<TFileId> made = NewFileOf(DirFd, N);
    ours = made ? TFileId(st.st_dev, st.st_ino) == *made : IsOurs(st, std::numeric_limits<qint64>::max());
  }
  if (!ours)
    return TLeftover::Other;
  if (::unlinkat(FolderFd, N.Name.constData(), 0) == 0 || errno == ENOENT) {
    Removed = TFileId(st.st_dev, st.st_ino);
    return TLeftover::Removed;
  }
  Error = errno;
  return TLeftover::Stuck;
}

// Removes what the rewrite N left in the recovery folder: its notes (with
// the note of the file Removed, should it be one cut short as it was
// written), and, once the new file has taken the name (Placed), the old
// file's journal: the old file is gone, and so is what recorded its save.
void DropRewriteNotes(int DirFd, const TNote& N, bool Placed, const std::optional<TFileId>& Removed)
{
  if (Placed) {
    const QByteArray oldJournal = JournalName(N.OldDevice, N.OldInode);
    const TFd jfd(OpenInFolder(DirFd, oldJournal));
    struct stat jst {};
    TParsedJournal j;
    QString error;
    if (jfd.Get() >= 0 && ::fstat(jfd.Get(), &jst) == 0 && IsOurs(jst, kMaxJournalSize) &&
        ReadJournal(jfd.Get(), qint64(jst.st_size), N.OldDevice, N.OldInode, j, error) == TReadOutcome::Ok)
      ::unlinkat(DirFd, oldJournal.constData(), 0);
  }
  const std::optional<TFileId> made = NewFileOf(DirFd, N);
  if (made)
    RemoveNoteOf(DirFd, NoteName(made->first, made->second), N);
  if (Removed && Removed != made)
    RemoveNoteOf(DirFd, NoteName(Removed->first, Removed->second), N);
  RemoveNoteOf(DirFd, NoteName(N.OldDevice, N.OldInode), N);
}

// The folder a note names, as the rewrite found it (the name the system
// resolved then, so no link on the way).
int OpenNoteFolder(const TNote& N) { return ::open(N.Folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

// What a killed rewrite left, found from the note named for the file the lock
// holds (Device, Inode): while the name still leads to the old file, the new
// file beside it; once the new file has taken the name, the old one, with
// the old file's journal and notes. Only the very file the note names goes;
// one that cannot be removed keeps the notes for the next try.
void FinishRewrite(int DirFd, dev_t Device, ino_t Inode)
{
  bool present = false;
  const QByteArray noteName = NoteName(Device, Inode);
  const std::optional<TNote> note = ReadNote(DirFd, noteName, present);
  if (note) {
    const bool old = note->OldDevice == Device && note->OldInode == Inode;
    const bool made = note->NewInode != 0 && note->NewDevice == Device && note->NewInode == Inode;
    if (old || made) {
      const TFd folder(OpenNoteFolder(*note));
      int error = 0;
      std::optional<TFileId> removed;
      if (RemoveLeftover(DirFd, folder.Get(), *note, error, removed) == TLeftover::Stuck)
        return;
      DropRewriteNotes(DirFd, *note, made, removed);
    }
  }
  if (present)
    ::unlinkat(DirFd, noteName.constData(), 0);
}

// Whether the folder Folder, which cannot be opened, is gone from the drive
// Device: the nearest folder above it that is there lies on that drive. Else
// the drive may only be away (not mounted, or mounted elsewhere).
bool FolderGoneFromItsDrive(QByteArray Folder, dev_t Device)
{
  for (;;) {
    const qsizetype slash = Folder.lastIndexOf('/');
    if (slash < 0 || Folder == "/")
      return false;
    Folder.truncate(std::max<qsizetype>(slash, 1));
    struct stat st {};
    if (::stat(Folder.constData(), &st) == 0)
      return S_ISDIR(st.st_mode) && st.st_dev == Device;
  }
}

// The entry of the folder (FolderFd), other than Skip, that is one of Files
// by device and inode (no link followed); empty when none is. The entries'
// own numbers point the way; where none matches (a file system whose listing
// numbers its entries otherwise), every file is looked at.
QByteArray FindInFolder(int FolderFd, const QByteArray& Skip, const std::vector<TFileId>& Files, TFileId& Found)
{
  for (const bool byNumber : {true, false}) {
    const int fd = ::fcntl(FolderFd, F_DUPFD_CLOEXEC, 0);
    DIR* d = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!d) {
      if (fd >= 0)
        ::close(fd);
      return {};
    }
    ::rewinddir(d);
    QByteArray found;
    while (const struct dirent* e = ::readdir(d)) {
      const QByteArray name(e->d_name);
      if (name == "." || name == ".." || name == Skip)
        continue;
      if (byNumber ? std::none_of(Files.begin(), Files.end(), [&](const TFileId& f) { return f.second == e->d_ino; })
                   : e->d_type != DT_REG && e->d_type != DT_UNKNOWN)
        continue;
      struct stat st {};
      if (::fstatat(FolderFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        continue;
      if (std::find(Files.begin(), Files.end(), TFileId(st.st_dev, st.st_ino)) != Files.end()) {
        found = name;
        Found = {st.st_dev, st.st_ino};
        break;
      }
    }
    ::closedir(d);
    if (!found.isEmpty())
      return found;
  }
  return {};
}

// Takes, without waiting, the lock a save of ours holds on its file while it
// works, on the entry Entry of the folder (FolderFd) that must still be the
// regular file File (no link followed). -1 when it is not, when the lock is
// another's (a save at work), or when none can be had (a file system without
// locks: nothing then shows that no save is at work).
int LockFolderEntry(int FolderFd, const QByteArray& Entry, const TFileId& File)
{
  for (const int mode : {O_RDONLY, O_RDWR}) {
    TFd fd(::openat(FolderFd, Entry.constData(), mode | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        TFileId(st.st_dev, st.st_ino) != File)
      return -1;
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0)
      return fd.Release();
    // NFS locks a file only when it is open for writing.
    if (errno != EBADF)
      return -1;
  }
  return -1;
}

// The sweep of one killed rewrite (N) at the program's start: what the next
// save of its file would remove, removed now, under the locks that save
// would wait for.
void SweepRewrite(int DirFd, const TNote& N, TRewriteSweep& Out)
{
  const TFd folder(OpenNoteFolder(N));
  if (folder.Get() < 0) {
    if ((errno == ENOENT || errno == ENOTDIR) && FolderGoneFromItsDrive(N.Folder, N.OldDevice))
      DropRewriteNotes(DirFd, N, false, std::nullopt);
    return;
  }
  // Another drive in the folder's place: the notes wait for their own.
  struct stat fst {};
  if (::fstat(folder.Get(), &fst) != 0 || fst.st_dev != N.OldDevice)
    return;
  const std::optional<TFileId> made = NewFileOf(DirFd, N);
  std::vector<TFileId> files{{N.OldDevice, N.OldInode}};
  if (made)
    files.push_back(*made);
  // A save of ours still at work holds the lock of the old file or of the
  // new one (of both while it exchanges their names) until it has tidied up;
  // a save that begins waits for the lock of the file its name leads to. So
  // both files are locked here, wherever they lie, before anything goes: the
  // one at the temporary name, and the one at the music file's own name
  // (which no note records: it is found by device and inode).
  std::vector<std::unique_ptr<TFd>> locks;
  const auto lock = [&](const QByteArray& Entry, const TFileId& File) {
    const int fd = LockFolderEntry(folder.Get(), Entry, File);
    if (fd >= 0)
      locks.push_back(std::make_unique<TFd>(fd));
    return fd >= 0;
  };
  TFileId named{};
  const QByteArray name = FindInFolder(folder.Get(), N.Name, files, named);
  if (!name.isEmpty() && !lock(name, named))
    return;
  struct stat lst {};
  const bool atTemp = ::fstatat(folder.Get(), N.Name.constData(), &lst, AT_SYMLINK_NOFOLLOW) == 0;
  const TFileId left(lst.st_dev, lst.st_ino);
  const bool candidate = atTemp && S_ISREG(lst.st_mode) &&
                         (std::find(files.begin(), files.end(), left) != files.end() ||
                          (!made && IsOurs(lst, std::numeric_limits<qint64>::max())));
  if (candidate && !lock(N.Name, left))
    return;
  // Nothing moved while the locks were taken.
  struct stat now {};
  if (!name.isEmpty() && (::fstatat(folder.Get(), name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
                          TFileId(now.st_dev, now.st_ino) != named))
    return;
  const bool stillAtTemp = ::fstatat(folder.Get(), N.Name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0;
  if (stillAtTemp != atTemp || (atTemp && TFileId(now.st_dev, now.st_ino) != left))
    return;
  // The new file has taken the name where the old one lies at the temporary
  // name, or the name leads to the new file.
  const bool placed = (candidate && left == files.front()) || (!name.isEmpty() && made && named == *made);
  int error = 0;
  std::optional<TFileId> removed;
  switch (RemoveLeftover(DirFd, folder.Get(), N, error, removed)) {
  case TLeftover::Stuck:
    Out.Unremoved.push_back(
        {FileText(N.Folder + (N.Folder.endsWith('/') ? "" : "/") + N.Name), SystemErrorText(error)});
    return;
  case TLeftover::Removed: ++Out.Removed; break;
  case TLeftover::None:
  case TLeftover::Other: break;
  }
  DropRewriteNotes(DirFd, N, placed, removed);
}

} // namespace

QString FinishInterruptedSave(int Fd, dev_t Device, ino_t Inode, const QString& FileName,
                              const std::function<int()>& WritableFd)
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
  const QString problem = journal ? FinishJournal(dir.Get(), Fd, Device, Inode, FileName, WritableFd) : QString();
  if (note)
    FinishRewrite(dir.Get(), Device, Inode);
  return problem;
}

bool HasInterruptedRewrites()
{
  if (RecoveryFolderPath().isEmpty())
    return false;
  QString error;
  const TFd dir(OpenRecoveryFolder(false, error));
  return dir.Get() >= 0 && !EntriesNamed(dir.Get(), "t-").isEmpty();
}

TRewriteSweep FinishInterruptedRewrites()
{
  TRewriteSweep out;
  if (RecoveryFolderPath().isEmpty())
    return out;
  QString error;
  const TFd dir(OpenRecoveryFolder(false, error));
  if (dir.Get() < 0)
    return out;
  QSet<QByteArray> seen;
  for (const QByteArray& name : EntriesNamed(dir.Get(), "t-")) {
    bool present = false;
    const std::optional<TNote> note = ReadNote(dir.Get(), name, present);
    // A note that is not provably ours, or not named for one of the files it
    // names, waits for the next save of its file.
    if (!note || (name != NoteName(note->OldDevice, note->OldInode) &&
                  !(note->NewInode != 0 && name == NoteName(note->NewDevice, note->NewInode))))
      continue;
    // Both notes of a rewrite name it: it is swept once.
    QByteArray key = Hex(note->OldDevice) + '-' + Hex(note->OldInode) + '/' + note->Name + '/' + note->Folder;
    if (seen.contains(key))
      continue;
    seen.insert(key);
    SweepRewrite(dir.Get(), *note, out);
  }
  return out;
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

TRewriteNotes::TRewriteNotes(dev_t Device, ino_t Inode, const QByteArray& Folder, const QByteArray& Name)
    : FOldDevice(Device), FOldInode(Inode), FFolder(Folder), FName(Name)
{
  Write(NoteName(FOldDevice, FOldInode));
}

void TRewriteNotes::Made(dev_t Device, ino_t Inode)
{
  FNewDevice = Device;
  FNewInode = Inode;
  // A note of its own, never the first one written again: a kill in the
  // middle of a write leaves the other one whole.
  Write(NoteName(FNewDevice, FNewInode));
}

void TRewriteNotes::Write(const QByteArray& Name)
{
  if (FDir.Get() < 0) {
    QString error;
    FDir.Reset(OpenRecoveryFolder(true, error));
  }
  const TFd& dir = FDir;
  if (dir.Get() < 0)
    return; // the rewrite is safe without it; only a leftover would stay
  TNote n;
  n.OldDevice = FOldDevice;
  n.OldInode = FOldInode;
  n.NewDevice = FNewDevice;
  n.NewInode = FNewInode;
  n.Folder = FFolder;
  n.Name = FName;
  const QByteArray bytes = NoteBytes(n);
  ::unlinkat(dir.Get(), Name.constData(), 0);
  const TFd fd(::openat(dir.Get(), Name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  // Not synced: after a power cut the temporary file it names is gone or
  // empty, and a lost note only leaves that behind.
  if (fd.Get() >= 0 && ::fchmod(fd.Get(), 0600) == 0 && PwriteFull(fd.Get(), bytes.constData(), bytes.size(), 0)) {
    if (std::find(FWritten.begin(), FWritten.end(), Name) == FWritten.end())
      FWritten.push_back(Name);
  } else if (fd.Get() >= 0) {
    ::unlinkat(dir.Get(), Name.constData(), 0);
  }
}

bool TRewriteNotes::Remove(bool Placed)
{
  if (FWritten.empty())
    return true;
  const TFd& dir = FDir;
  if (dir.Get() < 0)
    return false;
  const QByteArray entry = Placed ? NoteName(FNewDevice, FNewInode) : NoteName(FOldDevice, FOldInode);
  std::stable_partition(FWritten.begin(), FWritten.end(), [&](const QByteArray& n) { return n != entry; });
  while (!FWritten.empty()) {
    if (::unlinkat(dir.Get(), FWritten.front().constData(), 0) != 0 && errno != ENOENT)
      return false;
    FWritten.erase(FWritten.begin());
  }
  return true;
}

TRewriteNotes::~TRewriteNotes() { Remove(false); }
