#pragma once
// Renaming a folder after the tags of a music file in it, by a folder-name
// mask (the folder codes of the mask language). "\" and "/" typed in the mask
// separate folders, and so does a "\" taken from a tag ("Rock\Pop" makes two
// levels); a "/" inside a tag value is removed like the other characters a
// name cannot hold ("AC/DC" gives "ACDC"). A name with an empty, "." or ".."
// part is refused, so the new folder always lies below the old folder's
// parent. A folder is never renamed onto an existing one.

#include "core/filelist/file_list_model.h"
#include "core/rename/mask_language.h"

#include <QString>

#include <functional>

// The new name of a folder from the tags of Data: a relative path with "/"
// between its folders when the mask or a value holds a separator, or an
// empty text when the mask gives no name. Every part is trimmed; empty, "."
// and ".." parts are left for the caller to refuse. CaseIndex, ReplaceSpaces
// and AlwaysRemoveLeadingZeroFromDiscValue of Options apply.
QString GetNewFolderNameForNode(const QString& Mask, const TTreeData& Data, const TFileNameFormatterOptions& Options);

// True when Name (as the formatter gives it) may be put below a folder: not
// empty, and no part of it empty, "." or "..".
bool FolderNameStaysBelowParent(const QString& Name);

// Every row of Model whose path is OldFolder or lies below it (whole path
// components only) gets the path below NewFolder; folder rows take their new
// names. When the listed folder is OldFolder or lies below it, the list is
// listed under its new path without being read again. Sub-folder texts are
// recomputed from the listed folder.
void MoveRowsAfterFolderRename(TMusicFilesModel& Model, const QString& OldFolder, const QString& NewFolder);

// What the list has to do after a folder was renamed.
enum class TFolderListFollow {
  Nothing,          // the rows below it took the new path already
  ListFolderRenamed, // the listed folder itself has the new name: list that
  LoadParent,       // the listed folder moved into a new path: list its old parent
  Refresh,          // a folder below the listed one moved into a new path: read the list again
};

struct TFolderRenameResult {
  QString OldFolder;
  QString NewFolder; // empty: nothing was renamed
  TFolderListFollow Follow = TFolderListFollow::Nothing;
  bool Renamed() const { return !NewFolder.isEmpty(); }
};

class TFolderRenamer {
public:
  std::function<void(const QString&)> ShowError;
  // Told of every folder renamed (history and favourites follow it).
  std::function<void(const QString& OldFolder, const QString& NewFolder)> FolderRenamed;

  // The folder that the rename of Row works on: the folder that holds the
  // row's file (in a flat list the listed folder only for a file directly in
  // it; a file of a sub-folder renames that one).
  static QString FolderOfRow(const TFileListNode* Row);
  // Whether that folder is the listed one (compared whole), which the list
  // then follows.
  static bool RenamesListedFolder(const TMusicFilesModel& Model, const TFileListNode* Row);

  // Renames the folder of Row (see FolderOfRow). Reasons for renaming
  // nothing have been shown, except a name equal to the old one.
  TFolderRenameResult RenameFolderNode(TMusicFilesModel& Model, TFileListNode* Row, const QString& Mask,
                                       const TFileNameFormatterOptions& Options);
  // Renames the folder of each row of FileRows in the order given (deeper
  // folders first, so their parents' paths are still right); a failure is
  // reported and the next row follows.
  QList<TFolderRenameResult> RenameFolders(TMusicFilesModel& Model, const QList<TFileListNode*>& FileRows,
                                           const QString& Mask, const TFileNameFormatterOptions& Options);
};
