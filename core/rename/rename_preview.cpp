/*
 * Builds the rename preview. It formats the new path of each selected file with the file-name
 * formatter and applies the same numbering for taken names that the rename uses. Both paths are
 * then cut down to the listed folder, and repeated new names are marked in one hash pass.
 */
#include "core/rename/rename_preview.h"

#include "core/rename/file_renamer.h"
#include "core/util/main_helpers.h"

#include <QHash>

void MarkDuplicateNames(QList<TRenamePreviewRow>& Rows)
{
  // For the new names "a.mp3", "B.mp3" and "A.MP3", the third folds to the first's key, so rows 0
  // and 2 are marked.
  QHash<QString, qsizetype> first; // case-folded name → its first row
  for (qsizetype i = 0; i < Rows.size(); ++i) {
    const QString key = Rows[i].After.toCaseFolded();
    const auto it = first.constFind(key);
    if (it == first.constEnd()) {
      first.insert(key, i);
      continue;
    }
    Rows[i].Duplicate = true;
    Rows[*it].Duplicate = true;
  }
}

QList<TRenamePreviewRow> FillRenamePreview(TMusicFilesModel& Model, const QString& Mask,
                                           const TFileNameFormatterOptions& Options, bool DontRenameIfExists)
{
  QString current = Model.CurrentFolder();
  // The trailing "/" keeps the listed folder's name from matching a longer sibling name and leaves
  // no leading "/" on the cut paths.
  if (!current.endsWith(u'/'))
    current += u'/';
  const auto relative = [&current](const QString& Path) {
    return Path.startsWith(current) ? Path.mid(current.size()) : Path;
  };
  const QString failure = RenameFailureText();
  QList<TRenamePreviewRow> rows;
  int nr = 0;
  for (TFileListNode* n = Model.GetFirstSelected(); n; n = Model.GetNextSelected(n)) {
    if (!n->IsFile())
      continue;
    // Only file rows are counted, so the "%8" numbers run 1, 2, … over the files.
    ++nr;
    QString after = GetNewFilenameForNode(n->Data, nr, Mask, Options);
    // A name is taken here as it is for the rename itself.
    if (after != failure && !DontRenameIfExists && NameTakenByAnotherFile(after, n->Data.FullFileName))
      after = FGetNewFileNameWithNumbers(after, n->Data.FullFileName);
    // The failure text is shown as it is, not cut as a path.
    rows.append({relative(n->Data.FullFileName), after == failure ? after : relative(after)});
  }
  MarkDuplicateNames(rows);
  return rows;
}
