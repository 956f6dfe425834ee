#pragma once
// Renaming a folder after the tags of a music file in it, by a folder-name
// mask (the folder codes of the mask language). Values are made safe exactly
// as in file renaming: a tag never adds a folder level and never forms "." or
// "..". A folder is never renamed onto an existing one.

#include "core/filelist/file_list_model.h"
#include "core/rename/mask_language.h"

#include <QString>

#include <functional>

// The new name of a folder (a relative path when the mask has separators)
// from the tags of Data, or an empty text when the mask gives no name.
// CaseIndex, ReplaceSpaces and AlwaysRemoveLeadingZeroFromDiscValue of
// Options apply.
QString GetNewFolderNameForNode(const QString& Mask, const TTreeData& Data, const TFileNameFormatterOptions& Options);

// Every row of Model whose path is OldFolder or lies below it (whole path
// components only) gets the path below NewFolder; folder rows take their new
// names. Sub-folder texts are recomputed from the listed folder.
void MoveRowsAfterFolderRename(TMusicFilesModel& Model, const QString& OldFolder, const QString& NewFolder);

class TFolderRenamer {
public:
  std::function<void(const QString&)> ShowError;
  // Told of every folder renamed (history and favourites follow it).
  std::function<void(const QString& OldFolder, const QString& NewFolder)> FolderRenamed;

  // Renames the folder holding the file of Row. Returns the new folder, or
  // an empty text when nothing was renamed (the reason has been shown).
  QString RenameFolderNode(TMusicFilesModel& Model, TFileListNode* Row, const QString& Mask,
                           const TFileNameFormatterOptions& Options);
  // Renames the folder of each row of FileRows in the order given (deeper
  // folders first, so their parents' paths are still right). Returns the
  // number of folders renamed.
  int RenameFolders(TMusicFilesModel& Model, const QList<TFileListNode*>& FileRows, const QString& Mask,
                    const TFileNameFormatterOptions& Options);
};
