/*
 * Plans and runs copies and moves of files and folders, deletes paths to the trash or for good,
 * and derives free names and MP4 extension changes. PlanTransfer sorts the sources into entries to
 * transfer and into missing, into-itself and in-place lists. TFileTransfer::Run sums the sizes,
 * settles clashes, tries a rename for a move, falls back to a verified tree copy, and removes an
 * original only after its copy succeeded. Tick adds up bytes and lets Progress stop the run.
 * TransferOutcome then reads the result to tell whether a move fully happened.
 */
#include "core/filelist/file_operations.h"

#include "core/util/file_copy.h"

#include "taglib/toolkit/file_io.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Its texts are translated as the file list's texts.
struct TTexts {
  Q_DECLARE_TR_FUNCTIONS(TMusicFilesList)
};

// Converts to the local 8-bit file-name encoding that the POSIX calls below take.
QByteArray Native(const QString& Path) { return QFile::encodeName(Path); }

QString ErrnoText(int Err) { return QString::fromLocal8Bit(std::strerror(Err)); }

// Example: "/music//a/./b/" becomes "/music/a/b".
QString Clean(const QString& Path)
{
  QString p = QDir::cleanPath(Path);
  return p.isEmpty() ? Path : p;
}

QString Join(const QString& Folder, const QString& Name)
{
  // Avoids a double slash when Folder is "/": "/" and "x" give "/x".
  return Folder.endsWith(u'/') ? Folder + Name : Folder + u'/' + Name;
}

// Sums the regular files under Path through lstat, so links, special files and unreadable entries
// add 0. Run uses this as the progress total.
qint64 TreeSize(const QString& Path)
{
  struct stat st {};
  if (::lstat(Native(Path).constData(), &st) != 0)
    return 0;
  if (S_ISREG(st.st_mode))
    return st.st_size;
  if (!S_ISDIR(st.st_mode))
    return 0;
  qint64 total = 0;
  DIR* dir = ::opendir(Native(Path).constData());
  if (!dir)
    return 0;
  while (struct dirent* e = ::readdir(dir)) {
    const QByteArray name(e->d_name);
    if (name == "." || name == "..")
      continue;
    total += TreeSize(Join(Path, QFile::decodeName(name)));
  }
  ::closedir(dir);
  return total;
}

// Removes a tree for good without following links; false on the first
// entry that stays (Error names why).
bool RemoveTree(const QString& Path, QString& Error)
{
  struct stat st {};
  if (::lstat(Native(Path).constData(), &st) != 0) {
    // A path that is already gone counts as removed.
    if (errno == ENOENT)
      return true;
    Error = ErrnoText(errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    DIR* dir = ::opendir(Native(Path).constData());
    if (!dir) {
      Error = ErrnoText(errno);
      return false;
    }
    QStringList names;
    while (struct dirent* e = ::readdir(dir)) {
      const QByteArray name(e->d_name);
      if (name != "." && name != "..")
        names << QFile::decodeName(name);
    }
    ::closedir(dir);
    bool ok = true;
    for (const QString& n : names)
      ok = RemoveTree(Join(Path, n), Error) && ok;
    if (!ok)
      return false;
    if (::rmdir(Native(Path).constData()) != 0) {
      Error = ErrnoText(errno);
      return false;
    }
    return true;
  }
  if (::unlink(Native(Path).constData()) != 0) {
    Error = ErrnoText(errno);
    return false;
  }
  return true;
}

void RemoveMade(const QStringList& Made)
{
  // Only what this run made, deepest first.
  for (qsizetype i = Made.size() - 1; i >= 0; --i) {
    const QByteArray p = Native(Made[i]);
    // unlink fails on a folder, so rmdir is tried next. A folder still holding entries not listed
    // in Made stays.
    if (::unlink(p.constData()) != 0)
      ::rmdir(p.constData());
  }
}

} // namespace

bool PathIsInside(const QString& Path, const QString& Folder)
{
  const QString p = Clean(Path), f = Clean(Folder);
  // Equal paths count as inside. The added '/' keeps "/musicx" outside "/music", and the root
  // holds every absolute path.
  if (p == f)
    return true;
  if (f == u"/")
    return p.startsWith(u'/');
  return p.startsWith(f + u'/');
}

QString ParentFolderOf(const QString& Path)
{
  const QString p = Clean(Path);
  const qsizetype slash = p.lastIndexOf(u'/');
  if (slash < 0)
    return QString();
  // "/a" gives "/", "/a/b" gives "/a", and a name without a slash gives a null string.
  return slash == 0 ? QStringLiteral("/") : p.left(slash);
}

QString LastPathComponent(const QString& Path)
{
  const QString p = Clean(Path);
  // With no slash, lastIndexOf gives -1, so the whole path is returned.
  return p.mid(p.lastIndexOf(u'/') + 1);
}

bool PathEntryExists(const QString& Path)
{
  struct stat st {};
  // Uses lstat, so a dangling link counts as existing.
  return ::lstat(Native(Path).constData(), &st) == 0;
}

bool SameFileSystem(const QString& A, const QString& B)
{
  struct stat a {}, b {};
  // stat follows links; the result is false when either path cannot be stat'ed.
  return ::stat(Native(A).constData(), &a) == 0 && ::stat(Native(B).constData(), &b) == 0 && a.st_dev == b.st_dev;
}

TTransferPlan PlanTransfer(const QStringList& Sources, const QString& TargetFolder, TTransferKind Kind)
{
  TTransferPlan plan;
  plan.TargetFolder = Clean(TargetFolder);
  for (const QString& s : Sources) {
    const QString source = Clean(s);
    // Empty sources and the root are dropped without appearing in any list.
    if (source.isEmpty() || source == u"/")
      continue;
    if (!PathEntryExists(source)) {
      plan.Missing << source;
      continue;
    }
    // A folder never goes into itself or one of its own sub-folders.
    if (PathIsInside(plan.TargetFolder, source)) {
      plan.IntoItself << source;
      continue;
    }
    // Only a move is in place; a copy into its own folder goes ahead and meets a clash in Run.
    if (Kind == TTransferKind::Move && ParentFolderOf(source) == plan.TargetFolder) {
      plan.InPlace << source;
      continue;
    }
    plan.Entries.append({source, Join(plan.TargetFolder, LastPathComponent(source))});
  }
  return plan;
}

QString FreeNameBeside(const QString& Path)
{
  const QString folder = ParentFolderOf(Path);
  const QString name = LastPathComponent(Path);
  QFileInfo info(Path);
  qsizetype dot = name.lastIndexOf(u'.');
  // A folder, a name without an extension or a hidden file's leading dot: the
  // number goes at the end.
  if (dot <= 0 || (PathEntryExists(Path) && info.isDir() && !info.isSymLink()))
    dot = name.size();
  for (int n = 2; n < 10000; ++n) {
    const QString candidate = Join(folder, name.left(dot) + QStringLiteral(" (%1)").arg(n) + name.mid(dot));
    if (!PathEntryExists(candidate))
      return candidate;
  }
  // After 9998 taken names the result is null, which Run reports as EEXIST.
  return QString();
}

bool TFileTransfer::Tick(qint64 Bytes)
{
  FDone += Bytes;
  // FStop stays set once Progress returns false, so each later Tick also returns false.
  if (Progress && !Progress(FDone, FTotal))
    FStop = true;
  return !FStop;
}

bool TFileTransfer::CopyOneFile(const QString& From, const QString& To, QString& Error)
{
  // Tick is the copy's progress callback, so each chunk it reports adds to FDone and can stop the
  // run.
  return CopyFileVerified(From, To, Error, [this](qint64 Bytes) { return Tick(Bytes); });
}

// Links are made again with the same target text rather than followed, files are copied, and
// folders are made and then filled. Each created path is appended to Made in creation order, so
// RemoveMade can undo it deepest first.
bool TFileTransfer::CopyTree(const QString& From, const QString& To, QStringList& Made, QString& Error)
{
  struct stat st {};
  if (::lstat(Native(From).constData(), &st) != 0) {
    Error = ErrnoText(errno);
    return false;
  }
  if (S_ISLNK(st.st_mode)) {
    QByteArray target(4096, '\0');
    const ssize_t n = ::readlink(Native(From).constData(), target.data(), size_t(target.size()));
    // A length equal to the buffer may be cut short, so it is reported as ENAMETOOLONG.
    if (n < 0 || n >= target.size()) {
      Error = ErrnoText(n < 0 ? errno : ENAMETOOLONG);
      return false;
    }
    target.truncate(n);
    if (::symlink(target.constData(), Native(To).constData()) != 0) {
      Error = ErrnoText(errno);
      return false;
    }
    Made << To;
    return true;
  }
  if (S_ISREG(st.st_mode)) {
    if (!CopyOneFile(From, To, Error))
      return false;
    Made << To;
    return true;
  }
  if (!S_ISDIR(st.st_mode)) {
    Error = TTexts::tr("not a file or folder");
    return false;
  }
  // The owner's rwx bits are added so the children can be written even into a read-only source
  // folder; the chmod after the loop restores the exact mode.
  if (::mkdir(Native(To).constData(), (st.st_mode & 07777) | S_IRWXU) != 0) {
    Error = ErrnoText(errno);
    return false;
  }
  Made << To;
  DIR* dir = ::opendir(Native(From).constData());
  if (!dir) {
    Error = ErrnoText(errno);
    return false;
  }
  QStringList names;
  while (struct dirent* e = ::readdir(dir)) {
    const QByteArray name(e->d_name);
    if (name != "." && name != "..")
      names << QFile::decodeName(name);
  }
  ::closedir(dir);
  // The first failure stops the copy and leaves what was made in Made for the caller to remove.
  for (const QString& n : names)
    if (!CopyTree(Join(From, n), Join(To, n), Made, Error))
      return false;
  ::chmod(Native(To).constData(), st.st_mode & 07777);
  return true;
}

TTransferOutcome TransferOutcome(const QStringList& Sources, const TTransferResult& Result, TTransferKind Kind)
{
  if (Result.Done.isEmpty())
    return TTransferOutcome::Nothing;
  // Moved needs a move with no cancel and no skip, where each source is in Done, not in Failed,
  // and no longer on disk. A source whose original could not be removed is in both Done and
  // Failed, so the result is Copied.
  if (Kind != TTransferKind::Move || Sources.isEmpty() || Result.Cancelled || !Result.Skipped.isEmpty())
    return TTransferOutcome::Copied;
  QSet<QString> done, failed;
  for (const TTransferEntry& e : Result.Done)
    done.insert(e.Source);
  for (const auto& f : Result.Failed)
    failed.insert(f.first);
  for (const QString& s : Sources) {
    const QString source = Clean(s);
    if (!done.contains(source) || failed.contains(source) || PathEntryExists(source))
      return TTransferOutcome::Copied;
  }
  return TTransferOutcome::Moved;
}

TTransferResult TFileTransfer::Run(const TTransferPlan& Plan, TTransferKind Kind)
{
  TTransferResult result;
  // The counters are reset, so one TFileTransfer can run several plans.
  FDone = 0;
  FStop = false;
  FTotal = 0;
  // The total is known before any work starts. Missing and into-itself sources fail up front, and
  // in-place sources appear in no list.
  for (const TTransferEntry& e : Plan.Entries)
    FTotal += TreeSize(e.Source);
  for (const QString& s : Plan.Missing)
    result.Failed.append({s, ErrnoText(ENOENT)});
  for (const QString& s : Plan.IntoItself)
    result.Failed.append({s, TTexts::tr("A folder cannot be put into itself.")});

  for (const TTransferEntry& entry : Plan.Entries) {
    if (FStop) {
      result.Cancelled = true;
      break;
    }
    QString target = entry.Target;
    if (PathEntryExists(target)) {
      TClashAnswer answer = TClashAnswer::Skip;
      // RenameOnClash keeps both without asking; with no AskClash the entry is skipped.
      if (RenameOnClash)
        answer = TClashAnswer::KeepBoth;
      else if (AskClash)
        answer = AskClash(entry.Source, target);
      if (answer == TClashAnswer::Cancel) {
        result.Cancelled = true;
        break;
      }
      if (answer == TClashAnswer::Skip) {
        result.Skipped << entry.Source;
        continue;
      }
      // Any answer other than Cancel or Skip picks a free numbered name beside the target.
      target = FreeNameBeside(target);
      if (target.isEmpty()) {
        result.Failed.append({entry.Source, ErrnoText(EEXIST)});
        continue;
      }
    }
    if (Kind == TTransferKind::Move) {
      // One rename on the same file system; it never replaces the target.
      if (TagMoveFile(entry.Source, target)) {
        // A rename moves the whole tree at once, so its whole size is ticked to keep progress in
        // step with FTotal.
        Tick(TreeSize(target));
        result.Done.append({entry.Source, target});
        continue;
      }
      // EXDEV means another file system, so the move falls through to copy and remove; any other
      // error fails the entry.
      if (TagLastError() != EXDEV) {
        result.Failed.append({entry.Source, ErrnoText(TagLastError())});
        continue;
      }
    }
    QStringList made;
    QString error;
    if (!CopyTree(entry.Source, target, made, error)) {
      // A partial copy is undone. When the run was stopped it counts as cancelled, not failed.
      RemoveMade(made);
      if (FStop) {
        result.Cancelled = true;
        break;
      }
      result.Failed.append({entry.Source, error});
      continue;
    }
    if (Kind == TTransferKind::Move) {
      // Every file of the copy has been compared with its original.
      QString removeError;
      if (!RemoveTree(entry.Source, removeError)) {
        result.Failed.append({entry.Source, TTexts::tr("copied, but the original could not be removed: %1").arg(removeError)});
        result.Done.append({entry.Source, target});
        continue;
      }
    }
    result.Done.append({entry.Source, target});
  }
  return result;
}

// Each path ends in Gone or Failed. Whether it still exists afterwards decides which, not the
// return value of the removal.
TDeleteResult DeletePaths(const QStringList& Paths, bool ToTrash)
{
  TDeleteResult result;
  if (ToTrash) {
    // The trash lives in the user's data folder, which may not exist yet on a
    // fresh account; without it nothing is "deleted" to a place nobody knows.
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (home.isEmpty() || !QDir().mkpath(home)) {
      for (const QString& p : Paths) {
        if (PathEntryExists(p))
          result.Failed.append({p, TTexts::tr("There is no trash folder to move it to.")});
        else
          result.Gone << p;
      }
      return result;
    }
  }
  for (const QString& p : Paths) {
    if (!PathEntryExists(p)) {
      result.Gone << p;
      continue;
    }
    QString error;
    if (ToTrash) {
      QFile file(p);
      if (!file.moveToTrash())
        error = file.errorString();
    } else {
      RemoveTree(p, error);
    }
    if (!PathEntryExists(p))
      result.Gone << p;
    else
      result.Failed.append({p, error.isEmpty() ? TTexts::tr("The file could not be deleted.") : error});
  }
  return result;
}

QString Mp4ExtensionTarget(const QString& FileName, bool ToM4b)
{
  const qsizetype slash = FileName.lastIndexOf(u'/');
  const qsizetype dot = FileName.lastIndexOf(u'.');
  // A name without an extension, or one whose only dot leads it (such as "/a/.mp4"), gives a null
  // string.
  if (dot <= slash + 1)
    return QString();
  const QString ext = FileName.mid(dot).toLower();
  if (!ToM4b)
    return ext == u".mp4" ? FileName.left(dot) + QStringLiteral(".m4a") : QString();
  static const QStringList family = {QStringLiteral(".m4a"), QStringLiteral(".m4p"), QStringLiteral(".mp4"),
                                     QStringLiteral(".m4b"), QStringLiteral(".m4v"), QStringLiteral(".3gp"),
                                     QStringLiteral(".m4r")};
  return family.contains(ext) ? FileName.left(dot) + QStringLiteral(".m4b") : QString();
}
