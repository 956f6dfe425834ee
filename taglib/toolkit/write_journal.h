#pragma once
// The journal that makes a save's changes of a file in place all-or-nothing.
//
// Before a change overwrites, cuts or extends bytes of a file in place, the
// bytes it will overwrite and the bytes it will write (and the file's sizes
// before and after) are saved in a journal and synced; only then does the
// file change. All changes of one save (every change made while the file's
// lock is held: the ID3v1 tag, then the ID3v2 tag, say) go into one journal,
// which is removed once the save has ended well. A save that fails, or a
// process killed in the middle of one, is undone from it: the file then holds
// the old tags, never a mix.
//
// Journals live in a folder of the running user's own, never beside the music
// file: "$XDG_STATE_HOME/lyrano/recovery" (~/.local/state/lyrano/recovery),
// made 0700, and every folder above it must be the user's or root's and
// closed to others. Another user can neither plant one nor read one there,
// the music folder needs no write permission, and the music file's name can
// be as long as the system allows. A journal is named for the file's device
// and inode ("j-<device>-<inode>"), so the lock of a file finds it in one look.
//
// What a journal proves. It is applied only when it is provably ours (a
// regular file, not a link, owned by the running user, mode 0600, one link, no
// larger than a fixed cap, every digest of it intact), only to the file the
// lock holds open (device, inode and, where the file system keeps one, the
// birth time as the journal names them), and only to bytes that are still its
// own save's: every byte of every region it recorded must read as the old or
// the new byte of that region. Where any byte reads as neither (another
// program or user wrote there after the kill, or another file took over the
// inode), nothing of the journal is applied. Where every change reads new and
// the save's last step was made, the save had completed (its journal's removal
// is not synced: a power cut may bring it back) and nothing is undone. So a
// file is only ever changed back to bytes it held before, and never where
// somebody else has written since. A journal that fails its own digests is
// kept, and the file is not written while it is there; so is one cut short
// where the file shows that its save had written the change the cut took.
//
// The journal also carries the file's mode before the save: a read-only file
// is made writable for the save only after its journal is on disk, and gets
// its mode back at the end, when the save fails, and at recovery.

#include "taglib/toolkit/descriptor_io.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>
#include <sys/stat.h>
#include <sys/types.h>

// The largest journal a save may write and recovery will read.
constexpr qint64 kMaxJournalSize = qint64(8) << 30;

// What one change puts in place of the bytes from Offset: OldLength bytes the
// file holds there now (fewer where it ends) become the new bytes: NewBytes,
// or NewLength bytes of the descriptor NewFd from NewFdOffset (content on its
// way from a scratch file).
struct TJournalRegion {
  qint64 Offset = 0;
  qint64 OldLength = 0;
  QByteArray NewBytes;
  int NewFd = -1;
  qint64 NewFdOffset = 0;
  qint64 NewLength = 0;
  qint64 NewSize() const { return NewFd >= 0 ? NewLength : NewBytes.size(); }
};

// One change of a file in place: the regions it writes (apart from each
// other), and the file's size before and after it.
struct TJournalChange {
  std::vector<TJournalRegion> Regions;
  qint64 SizeBefore = 0;
  qint64 SizeAfter = 0;
};

// While one lives on a thread, the changes that thread records are the first
// steps of a save that goes on: should a journal end with such a change, the
// save did not complete even where every change reads new. Such a change is
// not synced on its own (the save's next change or its end syncs the file).
class TProvisionalChanges {
public:
  TProvisionalChanges();
  ~TProvisionalChanges();
  TProvisionalChanges(const TProvisionalChanges&) = delete;
  TProvisionalChanges& operator=(const TProvisionalChanges&) = delete;
  static bool Active();

private:
  bool FOuter;
};

// The folder of the running user's journals, as the system names it (empty
// when neither XDG_STATE_HOME nor a home folder says where it is).
QByteArray RecoveryFolderPath();

class TWriteJournal {
public:
  TWriteJournal(dev_t Device, ino_t Inode, QString FileName);
  ~TWriteJournal();
  TWriteJournal(const TWriteJournal&) = delete;
  TWriteJournal& operator=(const TWriteJournal&) = delete;

  // Whether the journal exists (a change recorded or a mode lifted) and has
  // not been committed or rolled back.
  bool IsPending() const { return FFd >= 0; }
  // Makes the journal now (for the file open as FileFd) and on disk, with
  // no change in it yet. Throws ETagError when it cannot.
  void Begin(int FileFd);
  // The file's mode when the journal was made.
  mode_t ModeBefore() const { return FModeBefore; }
  // The save made the file writable (after Begin): its mode goes back to
  // ModeBefore() when the save ends, however it ends.
  void SetModeLifted() { FModeLifted = true; }
  bool ModeLifted() const { return FModeLifted; }
  // Saves what Change will overwrite and what it will write in the file open
  // as FileFd, and makes that durable. Throws ETagError (the file untouched)
  // when it cannot.
  void Record(int FileFd, const TJournalChange& Change);
  // Whether the file must be synced after a change (no for a provisional one).
  bool LastChangeProvisional() const { return FLastProvisional; }
  // The file was synced after the last change: the provisional changes
  // before it are on the disk too.
  void FileSynced() { FUnsynced.clear(); }
  // The recorded changes stand: the journal goes. When it cannot be removed
  // the changes are undone through FileFd and ETagError says why.
  void Commit(int FileFd);
  // Puts back what the recorded changes overwrote through FileFd (where the
  // file still holds only this save's bytes) and removes the journal. Throws
  // ETagError when that fails (the journal then stays for the next lock of
  // the file).
  void Rollback(int FileFd);
  // The file was replaced by a rewrite: what the journal would undo is gone
  // with the old file, so the journal goes without being applied. False when
  // it could not be removed.
  bool Discard();

private:
  void Create(int FileFd);
  void Remove(bool Durable);
  void RestoreMode(int FileFd);

  dev_t FDevice;
  ino_t FInode;
  QString FFileName;
  int FFd = -1;
  int FDirFd = -1; // the recovery folder, while the journal is open
  qint64 FEnd = 0;
  quint32 FChanges = 0;
  qsizetype FRecords = 0;
  mode_t FModeBefore = 0;
  bool FModeLifted = false;
  bool FLastProvisional = false;
  // Regions of provisional changes not yet synced to the file.
  std::vector<std::pair<qint64, qint64>> FUnsynced;
};

// Runs Apply (the in-place change of the file open as FileFd) under the
// journal of the save the calling thread holds the file's lock for, or under
// a journal of its own when it holds none. Should Apply fail, every change of
// the save is undone before the failure goes on. Returns whether Apply must
// sync the file itself (false for a provisional change of a held save).
bool RunJournalledChange(int FileFd, const QString& FileName, const TJournalChange& Change,
                         const std::function<void(bool Sync)>& Apply);

// At the lock of the file open as Fd (device and inode as given): undoes what
// a killed save of ours left in its journal, and removes what a killed
// rewrite of this file left beside it and in the recovery folder. WritableFd
// gives a descriptor of the same file open for writing (-1 when there is
// none) for when an undo needs one. Returns why the file must not be written
// now (a journal that is not provably ours, a damaged one, one that could not
// be applied or removed), or an empty text.
QString FinishInterruptedSave(int Fd, dev_t Device, ino_t Inode, const QString& FileName,
                              const std::function<int()>& WritableFd);

// An unnamed file in the recovery folder for content on its way into a file
// in place; -1 and Error when there is none.
int OpenScratchFile(QString& Error);

// The name of a rewrite's temporary file beside the file it replaces:
// ".lyrano-tmp-" and eight random letters or digits, whatever the file's own
// name (so a name as long as the system allows can still be rewritten).
QByteArray NewTemporaryFileName();
bool IsTemporaryFileName(QByteArrayView Name);

// A rewrite's notes of its temporary file in the recovery folder: one named
// for the file it replaces ("t-<device>-<inode>", written before the
// temporary file is made) and, once the temporary file exists, one named for
// it; both name the folder and the temporary file's name, the second also
// both files' devices and inodes. A killed rewrite's leftover is then removed
// at the next save of the file, whichever of the two files the name leads to
// by then, and whatever the temporary file's mode, or when the program starts
// (FinishInterruptedRewrites). The notes go when the object does.
class TRewriteNotes {
public:
  TRewriteNotes(dev_t Device, ino_t Inode, const QByteArray& Folder, const QByteArray& Name);
  ~TRewriteNotes();
  TRewriteNotes(const TRewriteNotes&) = delete;
  TRewriteNotes& operator=(const TRewriteNotes&) = delete;
  // The temporary file is made: its note, named for it, goes in.
  void Made(dev_t Device, ino_t Inode);
  // Removes the notes now, the one the file's name leads to last (the new
  // file's once Placed, else the old one's): should one stay, the next save
  // finds it from there. False when one could not be removed.
  bool Remove(bool Placed);
  // The notes stay for the next save of the file.
  void Keep() { FWritten.clear(); }

private:
  void Write(const QByteArray& NoteName);

  dev_t FOldDevice;
  ino_t FOldInode;
  dev_t FNewDevice = 0;
  ino_t FNewInode = 0;
  QByteArray FFolder;
  QByteArray FName;
  std::vector<QByteArray> FWritten;
  TFd FDir; // the recovery folder, once opened
};

// Whether the recovery folder holds notes of rewrites that were cut off (a
// quick look, for the program's start).
bool HasInterruptedRewrites();

// A file a killed rewrite left that is provably ours but could not be removed.
struct TUnremovedLeftover {
  QString Path;
  QString Reason;
};
struct TRewriteSweep {
  int Removed = 0;
  std::vector<TUnremovedLeftover> Unremoved;
};

// At the program's start: finishes what the recovery folder's notes of killed
// rewrites prove, as the next save of each file would. Each note of the
// user's own, in our form and named for a file it names, leads to its folder
// (on the device the note names; another drive in its place leaves the note
// for later). The old file and the new one are locked there as a save locks
// them, without waiting: a save of ours still at work holds one of them, and
// its rewrite is left alone. Then the file at the temporary name goes where
// it is, by device and inode, one of the rewrite's two files (never the one
// the music file's name leads to), and the notes go; a file that is not, a
// link or a file of other names, stays. A note whose folder is gone from its
// drive goes. No journal of a change in place is applied here (the old
// file's goes with the old file, as at the next save): a journal names its
// file only by device and inode, and is applied at the next save of that
// file, under its lock. May take long on a folder of a slow drive: not for a
// window's own thread.
TRewriteSweep FinishInterruptedRewrites();
