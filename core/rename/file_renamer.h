#pragma once
// Renaming the selected files of the list by a mask, and moving them back.
// A move never replaces an existing file; a move to another file system is a
// copy that is verified before the original goes. Undo moves every file of
// the last run back and removes only the folders that run made and that are
// empty again.

#include "core/filelist/file_list_model.h"
#include "core/rename/mask_language.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One move of a rename run.
struct TRenameMove {
  QString OldPath;
  QString NewPath;
  bool operator==(const TRenameMove&) const = default;
};

// What Undo needs of a run: the moves in their order and the folders the run
// made (parents before their children).
struct TRenameUndoLog {
  QList<TRenameMove> Moves;
  QStringList CreatedFolders;
  bool IsEmpty() const { return Moves.isEmpty(); }
  void Clear() { Moves.clear(); CreatedFolders.clear(); }
};

// The checks before a rename or a preview: empty text when Mask may be used
// on a list showing CurrentFolder, else the message to show.
QString CheckRenameMask(const QString& Mask, const QString& CurrentFolder);

// Moves OldPath to NewPath without ever replacing an existing file. A
// case-only change of a name on a file system that ignores case works. Across
// file systems the file is copied (never over an existing one), compared and
// only then removed. On failure Error receives the reason and nothing changed.
bool MoveFileNoReplace(const QString& OldPath, const QString& NewPath, QString* Error = nullptr);

// Makes the missing folders of the folder that holds FilePath and appends
// each folder it made to Created. On failure Error names the folder.
bool MakeFoldersFor(const QString& FilePath, QStringList& Created, QString* Error = nullptr);

// Whether two paths name one file (same device and inode).
bool SameFile(const QString& A, const QString& B);
// Whether something other than OldPath's own file holds NewPath, a link
// that leads nowhere too. The file's own is only a name that differs from
// OldPath in case alone and leads to it (a file system that ignores case).
bool NameTakenByAnotherFile(const QString& NewPath, const QString& OldPath);

struct TRenameRunOptions {
  TFileNameFormatterOptions Formatter;
  bool DontRenameFileIfFileWithThisNameExists = false;
};

// What happened to one file of a run.
enum class TRenameStatus { Renamed, Unchanged, NoName, FolderFailed, NameTaken, MoveFailed };

struct TRenameRunResult {
  TRenameUndoLog Log;
  QList<TFileListNode*> Skipped;  // name taken, with DontRename… on
  bool MovedToOtherFolder = false;
  int Renamed = 0;
};

// The rename loop over the chosen rows of Model, in the order of the
// selection walk. Rows of renamed files get their new names; rows that left
// the listed tree (or, when sub-folders are not shown, the listed folder)
// are removed from the list. Messages go to ShowError.
class TFileRenamer {
public:
  std::function<void(const QString&)> ShowError;
  // The applications holding a file; the platform's scan by default.
  std::function<QString(const QString&)> LockingApplications;
  // Called after each file row with the number of rows done.
  std::function<void(int)> Progress;

  TRenameRunResult Run(TMusicFilesModel& Model, const QString& Mask, const TRenameRunOptions& Options);
  // One file: the new path chosen and the move made (undo log and created
  // folders filled). OldNative, when given, is the old name as the system's
  // bytes (a name that has no text form): the file and its ".cdg" companion
  // are moved by it, within their file system.
  TRenameStatus RenameOne(const QString& OldPath, QString NewPath, bool DontRenameIfExists, TRenameUndoLog& Log,
                          QString* FinalPath = nullptr, const QByteArray& OldNative = QByteArray());
  // Moves every file of Log back (with its ".cdg" companion), removes the
  // folders the run made that are now empty, deepest first, and clears Log.
  // Returns the number of files moved back.
  int Undo(TRenameUndoLog& Log);

private:
  void ReportMoveFailure(const QString& From, const QString& To, const QString& Reason);
};
