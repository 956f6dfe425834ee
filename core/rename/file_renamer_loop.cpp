// The rename loop over the list's rows lives apart from the moves, so a
// program that only renames paths does not bring the file list model along.

#include "core/rename/file_renamer.h"

namespace {

QString FolderOf(const QString& Path)
{
  const qsizetype slash = Path.lastIndexOf(u'/');
  return slash <= 0 ? QStringLiteral("/") : Path.left(slash);
}

} // namespace

TRenameRunResult TFileRenamer::Run(TMusicFilesModel& Model, const QString& Mask, const TRenameRunOptions& Options)
{
  TRenameRunResult result;
  std::vector<TFileListNode*> rows;
  for (TFileListNode* n = Model.GetFirstSelected(); n; n = Model.GetNextSelected(n))
    if (n->IsFile())
      rows.push_back(n);

  QString current = Model.CurrentFolder();
  if (!current.endsWith(u'/'))
    current += u'/';
  int nr = 0;
  for (TFileListNode* node : rows) {
    ++nr; // a file that cannot be renamed uses its number up all the same
    const QString newName = GetNewFilenameForNode(node->Data, nr, Mask, Options.Formatter);
    if (Progress)
      Progress(nr);
    if (newName == RenameFailureText())
      continue;
    QString finalPath;
    const TRenameStatus status = RenameOne(node->Data.FullFileName, newName,
                                           Options.DontRenameFileIfFileWithThisNameExists, result.Log, &finalPath);
    if (status == TRenameStatus::NameTaken)
      result.Skipped.append(node);
    if (status != TRenameStatus::Renamed)
      continue;
    ++result.Renamed;
    const QString oldFolder = FolderOf(node->Data.FullFileName);
    const QString newFolder = FolderOf(finalPath);
    Model.FileRowRenamed(node, finalPath);
    if (newFolder == oldFolder) {
      Model.RefreshNode(node);
      continue;
    }
    result.MovedToOtherFolder = true;
    const QString folderSlash = newFolder.endsWith(u'/') ? newFolder : newFolder + u'/';
    const bool below = folderSlash.startsWith(current);
    node->Data.FileSubFolder = below ? folderSlash.mid(current.size()) : QString();
    if (!(Model.SearchSubfolders() && below))
      Model.RemoveFileRow(node);
    else
      Model.RefreshNode(node);
  }
  if (result.MovedToOtherFolder && Model.SearchSubfolders() && !Model.FlatFilesList()) {
    // Regroups the rows under the folder rows of their new places.
    Model.SetFlatFilesList(true);
    Model.SetFlatFilesList(false);
  }
  if (Model.SortColumn() >= 0)
    Model.SortTree();
  Model.FillFoldersInfo();
  return result;
}
