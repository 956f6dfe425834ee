#include "core/rename/file_renamer.h"

#include "core/util/file_copy.h"

#include "core/util/main_helpers.h"
#include "platform/file_holders.h"
#include "taglib/toolkit/file_io.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Its texts are translated as the main window's texts.
struct TTexts {
  Q_DECLARE_TR_FUNCTIONS(TFormMain)
};

QByteArray Native(const QString& Path) { return QFile::encodeName(Path); }

bool LStat(const QString& Path, struct stat& St) { return ::lstat(Native(Path).constData(), &St) == 0; }

bool Exists(const QString& Path)
{
  struct stat st {};
  return LStat(Path, st);
}

QString FolderOf(const QString& Path)
{
  const qsizetype slash = Path.lastIndexOf(u'/');
  return slash <= 0 ? QStringLiteral("/") : Path.left(slash);
}

QString ErrnoText(int Err) { return QString::fromLocal8Bit(std::strerror(Err)); }

// The device of Path, or of its nearest existing parent.
dev_t DeviceOf(QString Path)
{
  struct stat st {};
  while (!Path.isEmpty()) {
    if (::stat(Native(Path).constData(), &st) == 0)
      return st.st_dev;
    if (Path == u"/")
      break;
    Path = FolderOf(Path);
  }
  return 0;
}

// Copies a regular file to a new name on another file system, compares the
// copy with the original and only then removes the original.
bool CopyVerifyDelete(const QString& From, const QString& To, QString* Error)
{
  QString reason;
  struct stat st {};
  if (::lstat(Native(From).constData(), &st) != 0)
    reason = ErrnoText(errno);
  else if (!S_ISREG(st.st_mode))
    reason = ErrnoText(EXDEV);
  else if (CopyFileVerified(From, To, reason)) {
    if (::unlink(Native(From).constData()) == 0)
      return true;
    reason = ErrnoText(errno);
    ::unlink(Native(To).constData()); // our own copy, made with O_EXCL
  }
  if (Error)
    *Error = reason;
  return false;
}

bool MoveFileNoReplaceUnchecked(const QString& OldPath, const QString& NewPath, QString* Error);

void RemoveCreatedFolders(QStringList& Created, qsizetype From)
{
  for (qsizetype i = Created.size() - 1; i >= From; --i)
    if (::rmdir(Native(Created[i]).constData()) == 0)
      Created.removeAt(i);
}

} // namespace

QString CheckRenameMask(const QString& Mask, const QString& CurrentFolder)
{
  if (TrimControl(Mask).isEmpty())
    return TTexts::tr("First fill in the \"File name mask\"!");
  if (MaskIsAbsolute(Mask)) {
    // The fixed folder part of the mask: up to the last separator before the
    // first code.
    QString fixed = Mask.left(Mask.indexOf(u'%') < 0 ? Mask.size() : Mask.indexOf(u'%'));
    fixed.replace(u'\\', u'/');
    fixed = QDir::cleanPath(fixed.left(fixed.lastIndexOf(u'/') + 1));
    if (fixed.isEmpty())
      fixed = QStringLiteral("/");
    if (DeviceOf(fixed) != DeviceOf(CurrentFolder))
      return TTexts::tr("Files cannot be moved to the other drive!");
  }
  return {};
}

bool SameFile(const QString& A, const QString& B)
{
  struct stat a {}, b {};
  return ::stat(Native(A).constData(), &a) == 0 && ::stat(Native(B).constData(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

bool NameTakenByAnotherFile(const QString& NewPath, const QString& OldPath)
{
  return Exists(NewPath) && !(NewPath.compare(OldPath, Qt::CaseInsensitive) == 0 && SameFile(NewPath, OldPath));
}

bool MoveFileNoReplace(const QString& OldPath, const QString& NewPath, QString* Error)
{
  if (OldPath == NewPath)
    return true;
  // The system reads a path up to its first NUL: the file would land under
  // a shorter name than the one reported.
  if (OldPath.contains(QChar(0)) || NewPath.contains(QChar(0))) {
    if (Error)
      *Error = ErrnoText(EINVAL);
    return false;
  }
  const bool moved = MoveFileNoReplaceUnchecked(OldPath, NewPath, Error);
  if (moved && !Exists(NewPath)) {
    // Success is reported only for a path that is there now.
    if (Error)
      *Error = ErrnoText(ENOENT);
    return false;
  }
  return moved;
}

namespace {

bool MoveFileNoReplaceUnchecked(const QString& OldPath, const QString& NewPath, QString* Error)
{
  if (Exists(NewPath) && NewPath.compare(OldPath, Qt::CaseInsensitive) == 0 && SameFile(OldPath, NewPath)) {
    // A file system that ignores case: the new name is this file itself. Go
    // through a free name of our own so no other file can be replaced.
    for (int n = 0; n < 100; ++n) {
      const QString step = OldPath + QStringLiteral(".lyrano-rename-%1").arg(n);
      if (Exists(step))
        continue;
      if (!TagMoveFile(OldPath, step))
        break;
      if (TagMoveFile(step, NewPath))
        return true;
      const int e = TagLastError();
      TagMoveFile(step, OldPath);
      if (Error)
        *Error = ErrnoText(e);
      return false;
    }
    if (Error)
      *Error = ErrnoText(TagLastError() ? TagLastError() : EEXIST);
    return false;
  }
  if (TagMoveFile(OldPath, NewPath))
    return true;
  if (TagLastError() == EXDEV)
    return CopyVerifyDelete(OldPath, NewPath, Error);
  if (Error)
    *Error = ErrnoText(TagLastError());
  return false;
}

} // namespace

bool MakeFoldersFor(const QString& FilePath, QStringList& Created, QString* Error)
{
  const QString folder = FolderOf(FilePath);
  const QStringList parts = folder.split(u'/', Qt::SkipEmptyParts);
  QString path = folder.startsWith(u'/') ? QString() : QStringLiteral(".");
  for (const QString& part : parts) {
    path += u'/' + part;
    struct stat st {};
    if (::stat(Native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode))
      continue;
    if (::mkdir(Native(path).constData(), 0777) != 0) {
      if (Error)
        *Error = path;
      return false;
    }
    Created << path;
  }
  return true;
}

void TFileRenamer::ReportMoveFailure(const QString& From, const QString& To, const QString& Reason)
{
  if (!ShowError)
    return;
  // A move never replaces a file: when the new name is taken, that is the
  // whole reason, and no application is to blame.
  if (Reason == ErrnoText(EEXIST)) {
    ShowError(TTexts::tr("Cannot rename file: %1 to %2.\nA file with this name already exists.").arg(From, To));
    return;
  }
  QString holders = LockingApplications ? LockingApplications(From) : GetFileLockingApplications(From);
  if (holders.isEmpty())
    holders = TTexts::tr("unknown application");
  // The system's reason follows on a line of its own: most failures here
  // (a name taken meanwhile, no rights) have nothing to do with a lock.
  QString text = TTexts::tr("Cannot rename file: %1 to %2.\nFile is locked by application(s): %3").arg(From, To, holders);
  if (!Reason.isEmpty())
    text += u'\n' + Reason;
  ShowError(text);
}

TRenameStatus TFileRenamer::RenameOne(const QString& OldPath, QString NewPath, bool DontRenameIfExists,
                                      TRenameUndoLog& Log, QString* FinalPath, const QByteArray& OldNative)
{
  if (NewPath == OldPath)
    return TRenameStatus::Unchanged;
  const qsizetype createdBefore = Log.CreatedFolders.size();
  QString folder;
  if (!MakeFoldersFor(NewPath, Log.CreatedFolders, &folder)) {
    RemoveCreatedFolders(Log.CreatedFolders, createdBefore);
    if (ShowError)
      ShowError(TTexts::tr("Cannot create folder: ") + folder);
    return TRenameStatus::FolderFailed;
  }
  if (NameTakenByAnotherFile(NewPath, OldPath)) {
    if (DontRenameIfExists) {
      RemoveCreatedFolders(Log.CreatedFolders, createdBefore);
      return TRenameStatus::NameTaken;
    }
    NewPath = FGetNewFileNameWithNumbers(NewPath, OldPath);
    if (NewPath == OldPath)
      return TRenameStatus::Unchanged;
  }
  QString reason;
  const bool moved = OldNative.isEmpty() ? MoveFileNoReplace(OldPath, NewPath, &reason)
                                         : TagMoveFile(OldNative, Native(NewPath));
  if (!moved) {
    if (!OldNative.isEmpty())
      reason = ErrnoText(TagLastError());
    RemoveCreatedFolders(Log.CreatedFolders, createdBefore);
    ReportMoveFailure(OldPath, NewPath, reason);
    return TRenameStatus::MoveFailed;
  }
  // A karaoke file of the same name goes along; its failure stops nothing.
  const QString newCdg = TagChangeFileExt(NewPath, QStringLiteral(".cdg"));
  if (OldNative.isEmpty()) {
    const QString oldCdg = TagChangeFileExt(OldPath, QStringLiteral(".cdg"));
    if (Exists(oldCdg))
      MoveFileNoReplace(oldCdg, newCdg);
  } else if (const qsizetype dot = OldNative.lastIndexOf('.'); dot > OldNative.lastIndexOf('/')) {
    struct stat st {};
    const QByteArray oldCdg = OldNative.left(dot) + ".cdg";
    if (::lstat(oldCdg.constData(), &st) == 0)
      TagMoveFile(oldCdg, Native(newCdg));
  }
  Log.Moves.append({OldPath, NewPath});
  if (FinalPath)
    *FinalPath = NewPath;
  return TRenameStatus::Renamed;
}

int TFileRenamer::Undo(TRenameUndoLog& Log)
{
  int moved = 0;
  // Last move first: a name the run freed and then gave to another file is
  // free again before its first owner comes back.
  for (qsizetype i = Log.Moves.size() - 1; i >= 0; --i) {
    const TRenameMove& m = Log.Moves[i];
    QString reason;
    if (MoveFileNoReplace(m.NewPath, m.OldPath, &reason)) {
      ++moved;
      const QString newCdg = TagChangeFileExt(m.NewPath, QStringLiteral(".cdg"));
      if (Exists(newCdg))
        MoveFileNoReplace(newCdg, TagChangeFileExt(m.OldPath, QStringLiteral(".cdg")));
    } else {
      ReportMoveFailure(m.NewPath, m.OldPath, reason);
    }
  }
  // Only the run's own folders, and only when they are empty again.
  RemoveCreatedFolders(Log.CreatedFolders, 0);
  Log.Clear();
  return moved;
}
