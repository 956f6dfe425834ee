/*
 * Renames the chosen file rows of the list to the extension the MP4 command gives, updates each
 * renamed row in the view and reports progress per file, then signals the model once if anything
 * changed.
 */
#include "core/filelist/extension_change.h"

#include "core/filelist/file_operations.h"
#include "taglib/toolkit/file_io.h"

int ChangeMp4Extensions(TMusicFilesModel& Model, bool ToM4b, const std::function<void(int Percent)>& Progress)
{
  // Counts chosen files only, as the loop does, so the last percentage is 100; the floor of 1
  // keeps the division defined when nothing is chosen.
  const int count = std::max(1, Model.SelectedFilesCount());
  int n = 1, renamed = 0;
  for (TFileListNode* node = Model.GetFirstSelected(); node; node = Model.GetNextSelected(node)) {
    if (!node->IsFile())
      continue;
    TTreeData& d = node->Data;
    const QString target = Mp4ExtensionTarget(d.FullFileName, ToM4b);
    // An empty target or one equal to the current name means there is nothing to do; a failed move
    // leaves the row untouched.
    if (!target.isEmpty() && target != d.FullFileName && TagMoveFile(d.FullFileName, target)) {
      Model.FileRowRenamed(node, target);
      Model.RefreshNode(node);
      ++renamed;
    }
    if (Progress)
      Progress(n * 100 / count);
    ++n;
  }
  // What follows the chosen files (the rename tab's preview with its
  // extension) sees the new names.
  if (renamed > 0)
    Model.FilesChanged();
  return renamed;
}
