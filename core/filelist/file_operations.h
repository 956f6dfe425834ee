#pragma once
// Files handled as files: copying and moving files and folders into another
// folder, deleting them (to the desktop's trash or for good) and changing the
// extension of MP4-family files. Nothing here ever replaces an existing file
// or folder: a clash is asked about, or the entry is skipped. A move to
// another file system copies, compares the copy with the original and only
// then removes the original. Paths are compared by whole components.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

// Whether Path is Folder itself or lies below it ("/a/CD1" is not below "/a/CD").
bool PathIsInside(const QString& Path, const QString& Folder);
// The folder part of a path without a trailing "/" ("/" for a top-level entry).
QString ParentFolderOf(const QString& Path);
// The last component of a path.
QString LastPathComponent(const QString& Path);
// Whether Path names an entry (a dangling link counts).
bool PathEntryExists(const QString& Path);
// Whether two existing paths lie on one file system.
bool SameFileSystem(const QString& A, const QString& B);

enum class TTransferKind { Copy, Move };
enum class TClashAnswer { Skip, KeepBoth, Cancel };

struct TTransferEntry {
  QString Source;
  QString Target; // the target folder + the source's name
};

struct TTransferPlan {
  QString TargetFolder;
  QList<TTransferEntry> Entries;
  QStringList IntoItself; // folders that would land in themselves: refused
  QStringList InPlace;    // moves onto their own place: nothing to do
  QStringList Missing;    // sources that do not exist
};

// What a copy or move of Sources into TargetFolder would do.
TTransferPlan PlanTransfer(const QStringList& Sources, const QString& TargetFolder, TTransferKind Kind);

// "name (2).ext", "name (3).ext", ... : the first free name beside Path.
QString FreeNameBeside(const QString& Path);

struct TTransferResult {
  QList<TTransferEntry> Done;                 // entries carried out, with their final targets
  QList<QPair<QString, QString>> Failed;      // source and reason
  QStringList Skipped;                        // sources skipped at a clash
  bool Cancelled = false;
};

// What a transfer of Sources did, as a drag's source is to be told: Moved
// only when every one of them was moved and none is left where it was;
// Copied when at least one arrived at the target otherwise (a move that
// failed or was skipped for some, or whose original could not be removed,
// counts as a copy, so that a source never removes what is still only
// there); Nothing when none arrived.
enum class TTransferOutcome { Nothing, Copied, Moved };
TTransferOutcome TransferOutcome(const QStringList& Sources, const TTransferResult& Result, TTransferKind Kind);

class TFileTransfer {
public:
  // Asked when the target exists; nullptr skips the entry.
  std::function<TClashAnswer(const QString& Source, const QString& Target)> AskClash;
  // Bytes done of the total; false stops after the current file (what was
  // already carried out stays, a half-made copy is removed).
  std::function<bool(qint64 Done, qint64 Total)> Progress;
  // On a clash, KeepBoth without asking (the copy-to-folder command).
  bool RenameOnClash = false;

  TTransferResult Run(const TTransferPlan& Plan, TTransferKind Kind);

private:
  bool CopyTree(const QString& From, const QString& To, QStringList& Made, QString& Error);
  bool CopyOneFile(const QString& From, const QString& To, QString& Error);
  bool Tick(qint64 Bytes);
  qint64 FDone = 0;
  qint64 FTotal = 0;
  bool FStop = false;
};

struct TDeleteResult {
  QStringList Gone;                      // paths that no longer exist afterwards
  QList<QPair<QString, QString>> Failed; // path and reason
};

// Deletes Paths, to the desktop's trash or for good. Entries that are gone
// afterwards are listed in Gone, whatever happened to the rest.
TDeleteResult DeletePaths(const QStringList& Paths, bool ToTrash);

// The name a file takes by the MP4 extension commands, or an empty text when
// the command leaves it alone: to ".m4a" only from ".mp4"; to ".m4b" from
// every MP4-family extension (".m4b" itself included, which keeps its name).
QString Mp4ExtensionTarget(const QString& FileName, bool ToM4b);
