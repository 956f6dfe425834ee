#pragma once
// File routines shared by every format writer: the small file-system calls,
// the one safe rewrite through a temporary file, attributes and file times.

#include "taglib/toolkit/descriptor_io.h"

#include <QFile>
#include <QString>

#include <functional>
#include <memory>
#include <vector>
#include <sys/stat.h>

class TRewriteNotes;

bool TagFileExists(const QString& FileName);
bool TagDeleteFile(const QString& FileName);
// Moves or renames; never replaces an existing NewName.
bool TagMoveFile(const QString& OldName, const QString& NewName);
// The same with the names as the system's bytes (a name that has no text form).
bool TagMoveFile(const QByteArray& OldName, const QByteArray& NewName);
QString TagChangeFileExt(const QString& FileName, const QString& Extension);
// The calling thread's last error of the routines above (an errno value).
int TagLastError();

// Writes the new content of FileName into a uniquely named temporary file in
// the same folder (same permissions, owner, group and extended attributes)
// and puts it in the original's place in one step. Produce receives the
// original opened for reading and the temporary file opened for writing; it
// writes the complete new content and throws ETagError on failure. On any
// failure only the temporary file is removed and the original stays as it
// was. The name is resolved once (a symbolic link is followed, so the link
// itself survives), and the new file replaces only the very file that was
// resolved (and locked): should the name lead elsewhere by then, nothing is
// replaced. A file with other names (hard links), or whose owner, group or
// attributes a new file could not be given, gets the new content in place
// instead, under the save's journal.
// Under a lock of the file (file_lock.h) the new file waits beside the old
// one until the save commits, and the save's later steps read and change it;
// otherwise it takes the old file's place at once, and is flushed to disk
// first.
// Opened (may be nullptr) is the file as the writer read it: when it is
// still the file FileName names, it is the Original, and the file is not
// opened a second time.
class TReadFile;
void RewriteFileViaTemp(const QString& FileName,
                        const std::function<void(QFile& Original, QFile& Output)>& Produce,
                        TReadFile* Opened = nullptr);

// A rewrite's new file, complete beside the old one, waiting to take the old
// file's place.
struct TPendingRewrite {
  TFd DirFd;           // the folder the name was resolved into
  QByteArray Folder;   // its path, as the system spells it
  QByteArray Base;     // the file's name in it
  QByteArray TempName; // the new file's name in it
  TFd Fd;              // the new file, open for reading and writing
  dev_t Device = 0;    // the new file
  ino_t Inode = 0;
  dev_t OldDevice = 0; // the file it replaces
  ino_t OldInode = 0;
  mode_t Mode = 0; // the new file's mode once in place
  QString FileName;
  std::unique_ptr<TRewriteNotes> Notes;
  bool Placed = false;
  bool Exchanged = false;

  TPendingRewrite();
  ~TPendingRewrite();
  TPendingRewrite(const TPendingRewrite&) = delete;
  TPendingRewrite& operator=(const TPendingRewrite&) = delete;
  // Flushes the new file to disk and puts it in the old one's place in one
  // step, and only there: should the name lead to another file by now,
  // nothing is replaced. The folder is synced at once when SyncFolderNow
  // says so, else at the end of a folder-sync batch. Throws ETagError
  // (nothing replaced) when it cannot.
  void PutInPlace(bool SyncFolderNow);
  // Once in place: the old file, now under the temporary name, goes, and
  // the notes with it when Tidy (what else the save left is gone). False
  // when something stays for the next save of the file to remove.
  bool RemoveOld(bool Tidy) noexcept;
  // Never put in place: the new file goes.
  void Abandon() noexcept;
};

// A batch of rewrites on one thread: while one lives, a rewrite leaves the
// fsync of its folder (which makes the rename durable) to it, and it fsyncs
// every folder it was given once when it ends. Without one a rewrite fsyncs
// its folder itself. Inner scopes pass their folders to the outermost one.
// A crash before the end loses no file: each is the old or the new content.
class TFolderSyncBatch {
public:
  TFolderSyncBatch();
  ~TFolderSyncBatch();
  TFolderSyncBatch(const TFolderSyncBatch&) = delete;
  TFolderSyncBatch& operator=(const TFolderSyncBatch&) = delete;
  // Takes Folder (its native path) into the open batch of this thread;
  // false when there is none.
  static bool Defer(const QByteArray& Folder);

private:
  TFolderSyncBatch* FOuter;
  std::vector<QByteArray> FFolders;
};
// How many folders this thread has fsynced after a rewrite (for the tests).
quint64 TagFolderSyncCount();

// A QFile over a descriptor that still names its file in messages: shared
// with a TReadFile (which keeps owning it) or its own.
class TSharedFile : public QFile {
public:
  TSharedFile() = default;
  ~TSharedFile() override;
  bool OpenShared(int Fd, const QString& Name, OpenMode Mode);
  bool OpenOwned(int Fd, const QString& Name, OpenMode Mode);
  QString fileName() const override { return FName.isEmpty() ? QFile::fileName() : FName; }

private:
  QString FName;
};
// Opens FileName for an in-place update (read and write, never truncating):
// under a lock of the file, the file the lock holds. Throws ETagError
// "Failed to write file: ..." when it cannot be opened.
void OpenForUpdate(TSharedFile& File, const QString& FileName);
// The same through the descriptor of a file the writer opened with
// TReadFile::OpenForWrite; a file that was opened read-only is opened
// again, and fails as above.
void OpenForUpdate(TSharedFile& File, TReadFile& Opened);

// One in-place change of the end of a file opened with OpenForUpdate: the
// bytes from Offset to the end become Tail, and each patch (offset, bytes)
// overwrites bytes in front of Offset (size fields, chunk names). The space a
// longer file needs is reserved first, so a full disk or a size limit stops
// the change before a byte of the file changes; then the tail and the patches
// are written and flushed to disk, and only then is the file cut to its new
// end. Throws ETagError "Failed to write file: <name>..." on any failure.
struct TTailPatch {
  qint64 Offset = 0;
  QByteArray Bytes;
};
void ReplaceTail(QFile& File, qint64 Offset, const QByteArray& Tail, const std::vector<TTailPatch>& Patches = {});
// The same for a change that keeps the file's size: each patch overwrites
// bytes the file holds (a tag rewritten within its padding).
void OverwriteInPlace(QFile& File, const std::vector<TTailPatch>& Patches);
// Both go through the save's journal (write_journal.h): what they overwrite
// is saved and on disk before the first byte of the file changes, so a save
// that fails or is killed is undone as a whole.

// Write helpers for format writers: they throw ETagError("Failed to write
// file: <name>...") on a short write instead of returning a count.
void WriteOrThrow(QFile& File, const QByteArray& Bytes);
// Copies Count bytes from Source at Offset to the current position of Dest.
void CopyRangeOrThrow(QFile& Source, qint64 Offset, qint64 Count, QFile& Dest);
// Reads exactly Count bytes at Offset; throws ETagError when fewer are there.
QByteArray ReadExactly(QFile& File, qint64 Offset, qint64 Count);
// The standard failure text of a write: "Failed to write file: <name>" plus
// the hint that the medium is write-protected or the file is in use.
QString FailedToWriteFileText(const QString& FileName, const QString& Reason = QString());

// Where the content behind a leading ID3v2 tag begins, from the file's first
// 10 bytes: 10 plus the tag's syncsafe size, or 0 when there is no such tag.
qint64 LeadingId3v2TagEnd(QByteArrayView Head);


struct TTagFileTimes {
  struct timespec Access {};
  struct timespec Modification {};
};
bool TagGetFileTimes(const QString& FileName, TTagFileTimes& Times);
bool TagSetFileTimes(const QString& FileName, const TTagFileTimes& Times);
