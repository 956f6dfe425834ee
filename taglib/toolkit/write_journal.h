#pragma once
// The journal that makes a save's changes of a file in place all-or-nothing.
//
// Before a change overwrites, cuts or extends bytes of a file in place, what
// it will overwrite (and the file's size) is saved in a journal and synced;
// only then does the file change. All changes of one save (every change made
// while the file's lock is held: the ID3v1 tag, then the ID3v2 tag, say) go
// into one journal, which is removed once the save has ended well. A save
// that fails, or a process killed in the middle of one, is undone from it:
// the file then holds the old tags, never a mix.
//
// Journals live in a folder of the running user's own, never beside the music
// file: "$XDG_STATE_HOME/lyrano/recovery" (~/.local/state/lyrano/recovery),
// made 0700. Another user can neither plant one nor read one there, the music
// folder needs no write permission, and the music file's name can be as long
// as the system allows. A journal is named for the file's device and inode
// ("j-<device>-<inode>"), so the lock of a file finds it in one look.
//
// A journal is applied only when it is provably ours: a regular file, not a
// link, owned by the running user, mode 0600, one link, no larger than a
// fixed cap, read in bounded pieces; only to the file the lock holds open
// (device and inode as the journal names them); and only when the file still
// fits it (its size and a stretch of it the save did not touch are as the
// journal recorded them), so a journal that outlived its file never lands on
// another file that took over the inode. An undone save gives the file back
// its times as well.
//
// A rewrite through a temporary file leaves a note in the same folder
// ("t-<device>-<inode>": the folder and the temporary file's name) while it
// runs; a killed rewrite's temporary file is removed at the next lock of the
// file when it is still ours (owner, mode, one link, the noted name).

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>
#include <sys/types.h>

// The largest journal a save may write and recovery will read.
constexpr qint64 kMaxJournalSize = qint64(8) << 30;

// The bytes one change overwrites: Length bytes from Offset (as far as the
// file held them before the change).
struct TJournalRegion {
  qint64 Offset = 0;
  qint64 Length = 0;
};

// One change of a file in place: the regions it writes, and the file's size
// before and after it.
struct TJournalChange {
  std::vector<TJournalRegion> Regions;
  qint64 SizeBefore = 0;
  qint64 SizeAfter = 0;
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

  // Whether a change has been recorded since the last commit or rollback.
  bool IsPending() const { return FFd >= 0; }
  // Saves what Change will overwrite in the file open as FileFd, and makes
  // that durable. Throws ETagError (the file untouched) when it cannot.
  void Record(int FileFd, const TJournalChange& Change);
  // The recorded changes stand: the journal goes. When it cannot be removed
  // the changes are undone through FileFd and ETagError says why.
  void Commit(int FileFd);
  // Puts back what the recorded changes overwrote through FileFd and removes
  // the journal. Throws ETagError when that fails (the journal then stays
  // for the next lock of the file).
  void Rollback(int FileFd);
  // The file was replaced by a rewrite: what the journal would undo is gone
  // with the old file, so the journal goes without being applied.
  void Discard();

private:
  void Create(int FileFd);
  void Remove();

  dev_t FDevice;
  ino_t FInode;
  QString FFileName;
  int FFd = -1;
  int FDirFd = -1; // the recovery folder, while the journal is open
  qint64 FEnd = 0;
  quint32 FChanges = 0;
  qsizetype FRecords = 0;
};

// Runs Apply (the in-place change of the file open as FileFd) under the
// journal of the save the calling thread holds the file's lock for, or under
// a journal of its own when it holds none. Should Apply fail, every change of
// the save is undone before the failure goes on.
void RunJournalledChange(int FileFd, const QString& FileName, const TJournalChange& Change,
                         const std::function<void()>& Apply);

// At the lock of the file open as Fd (device and inode as given): undoes what
// a killed save of ours left in its journal and removes a killed rewrite's
// temporary file. Returns why the file must not be written now (a journal
// that is not provably ours, one that could not be applied or removed), or
// an empty text.
QString FinishInterruptedSave(int Fd, dev_t Device, ino_t Inode, const QString& FileName);

// Whether a journal of ours waits for the file FileName leads to (a killed
// save that the next write of the file undoes).
bool HasInterruptedSave(const QString& FileName);

// An unnamed file in the recovery folder for content on its way into a file
// in place; -1 and Error when there is none.
int OpenScratchFile(QString& Error);

// The name of a rewrite's temporary file beside the file it replaces:
// ".lyrano-tmp-" and eight random letters or digits, whatever the file's own
// name (so a name as long as the system allows can still be rewritten).
QByteArray NewTemporaryFileName();
bool IsTemporaryFileName(QByteArrayView Name);

// A rewrite's note of its temporary file, written before the temporary file
// is made (Folder and Name as the system spells them); the note goes when
// the object does.
class TRewriteNote {
public:
  TRewriteNote(dev_t Device, ino_t Inode, const QByteArray& Folder, const QByteArray& Name);
  ~TRewriteNote();
  TRewriteNote(const TRewriteNote&) = delete;
  TRewriteNote& operator=(const TRewriteNote&) = delete;

private:
  QByteArray FPath;
};
