/*
 * Carries tag values from sheet rows back into music files. Library wraps a TTagging's read and
 * write as the two functions of TTagFrontDoor, ReadTagRow fills a record from one row's cells, and
 * TSheetPathIndex and SheetMusicFileRows find rows by the path in column 1. Each import walks
 * either the sheet's rows or the list's selection, overlays a copy of the record with WriteTagRow,
 * writes the file only when a value differs, and only then hands the record back to the list row.
 * Progress is asked after each file and can end the loop early.
 */
#include "core/export/sheet_import.h"

#include "taglib/format_registry.h"
#include "taglib/music_file.h"

#include <QFileInfo>

TTagFrontDoor TTagFrontDoor::Library(const TTagging& Tagging)
{
  // The one place the import reaches the tag library.
  const TTagging* tagging = &Tagging;
  // Both lambdas hold only the address of Tagging, and each turns the library's result into a
  // plain bool.
  return {[tagging](TFileTagData& Data, const QString& FileName) {
            return bool(tagging->Read(Data, FileName, nullptr, false));
          },
          [tagging](TFileTagData& Data, const QString& FileName) {
            return bool(tagging->Write(Data, FileName, nullptr));
          },
          Tagging.Options};
}

void ReadTagRow(const TSheetTable& Sheet, int Row, TFileTagData& Data)
{
  // Row 0 or less leaves Data untouched.
  if (Row < 1)
    return;
  // Sheet columns 2 to 53: the items they show (the sort items and
  // "Compilation" follow "Initial Key" there).
  const auto& columns = ExportSheetColumns();
  // Column c is described by entry c - 1, since ExportSheetColumns counts from 0 while sheet
  // columns count from 1; column 1 holds the path and is not read back.
  for (int c = 2; c <= 53; ++c)
    SetExportColumnValue(columns[size_t(c - 1)].Item, Data, Sheet.Cell(Row, c));
}

bool SheetHasFileNameHeader(const TSheetTable& Sheet) { return Sheet.Cell(1, 1) == ExportItemCaption(eiFileName); }

namespace {
QString Canonical(const QString& Path)
{
  // canonicalFilePath is empty when the file does not exist, so such a path is kept as written;
  // two spellings of one existing file then give the same key.
  const QString c = QFileInfo(Path).canonicalFilePath();
  return c.isEmpty() ? Path : c;
}

// Reads sheet row Row into Data and writes it to the file when it changed a
// value; counts the file as written or unchanged. True when it was written.
bool WriteTagRow(const TSheetTable& Sheet, int Row, TFileTagData& Data, const QString& FileName,
                 const TTagFrontDoor& Tags, TSheetImportResult& Result)
{
  // The whole record is compared before and after the overlay, so a row that only repeats the
  // file's values counts as Unchanged and the file is not touched.
  const TFileTagData before = Data;
  ReadTagRow(Sheet, Row, Data);
  if (Data == before) {
    ++Result.Unchanged;
    return false;
  }
  // A failed write returns false without touching either counter, so Written plus Unchanged can be
  // less than the files tried.
  if (!Tags.Write(Data, FileName))
    return false;
  ++Result.Written;
  return true;
}
} // namespace

TSheetPathIndex::TSheetPathIndex(const TSheetTable& Sheet)
{
  for (int r = 1; r <= Sheet.RowCount(); ++r) {
    const QString path = Sheet.Cell(r, 1);
    if (path.isEmpty())
      continue;
    // Inserting the value already stored keeps the first row of a repeated path: with rows 4 and 9
    // holding the same text, value() gives 4 on the second pass.
    FByPath.insert(path, FByPath.value(path, r)); // the first row wins
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // Only a path that leads to an existing file gets a canonical key, and again the first row
    // holding that key wins.
    if (!canonical.isEmpty() && !FByCanonical.contains(canonical))
      FByCanonical.insert(canonical, r);
  }
}

int TSheetPathIndex::Find(const QString& Path) const
{
  // The path as written is tried first; only on a miss is the file system asked, and a path to no
  // existing file gives 0.
  if (const auto it = FByPath.constFind(Path); it != FByPath.constEnd())
    return it.value();
  const QString canonical = QFileInfo(Path).canonicalFilePath();
  return canonical.isEmpty() ? 0 : FByCanonical.value(canonical, 0);
}

std::vector<TSheetMusicRow> SheetMusicFileRows(const TSheetTable& Sheet, const TWriteTagsOptions& Options,
                                               QStringList* Skipped)
{
  std::vector<TSheetMusicRow> rows;
  QSet<QString> seen;
  const QString extensions = SupportedExtensions(Options);
  // Row 1 is the header and is never taken as a file.
  for (int r = 2; r <= Sheet.RowCount(); ++r) {
    const QString path = Sheet.Cell(r, 1);
    if (path.trimmed().isEmpty())
      continue;
    const QFileInfo info(path);
    // Relative paths, missing files and unsupported extensions are noted as "row: path", for
    // example "7: song.mp3"; blank or space-only cells are passed over without a note.
    if (!info.isAbsolute() || !info.isFile() || !FileExtensionInList(path, extensions)) {
      if (Skipped)
        *Skipped << QStringLiteral("%1: %2").arg(r).arg(path);
      continue;
    }
    const QString canonical = Canonical(path);
    // A file named again, by the same or another spelling, is dropped after its first row without
    // a note in Skipped.
    if (seen.contains(canonical))
      continue;
    seen.insert(canonical);
    rows.push_back({r, canonical});
  }
  return rows;
}

TSheetImportResult ImportFromSheetPaths(const TSheetTable& Sheet, TMusicFilesModel* Model,
                                        const TTagFrontDoor& Tags, const TImportProgress& Progress)
{
  TSheetImportResult result;
  const std::vector<TSheetMusicRow> rows = SheetMusicFileRows(Sheet, Tags.Options, &result.Skipped);
  result.Found = int(rows.size());
  // The list's file rows by the file they show.
  QHash<QString, TFileListNode*> listed;
  // Keys are canonical like row.Path, so the lookup below matches however the list spells the
  // file; with no model every file is read from disk.
  if (Model)
    for (TFileListNode* n = Model->FirstNode(); n; n = Model->NextNode(n))
      if (n->IsFile())
        listed.insert(Canonical(n->Data.FullFileName), n);
  int k = 0;
  for (const TSheetMusicRow& row : rows) {
    TFileListNode* node = listed.value(row.Path);
    TFileTagData data;
    if (node)
      data = node->Data.FileTagData;
    // A file not in the list whose read fails is skipped and counted in neither Written nor
    // Unchanged.
    const bool haveBase = node || Tags.Read(data, row.Path);
    if (haveBase && WriteTagRow(Sheet, row.Row, data, row.Path, Tags, result))
      if (node)
        Model->UpdateNodeDataAfterSavingTag(data, node, nullptr);
    ++k;
    // qint64 keeps k * 100 from overflowing; with 3 rows the callback sees 33, 66 and 100. A false
    // answer stops after the current file, which has already been written.
    if (Progress && !Progress(int(qint64(k) * 100 / qMax<qsizetype>(1, rows.size())))) {
      result.Stopped = true;
      break;
    }
  }
  return result;
}

TSheetImportResult ImportIntoSelectedFiles(const TSheetTable& Sheet, TMusicFilesModel& Model,
                                           const TTagFrontDoor& Tags, const TImportProgress& Progress)
{
  TSheetImportResult result;
  const TSheetPathIndex index(Sheet);
  std::vector<TFileListNode*> chosen;
  for (TFileListNode* n = Model.GetFirstSelected(); n; n = Model.GetNextSelected(n))
    if (n->IsFile())
      chosen.push_back(n);
  result.Found = int(chosen.size());
  int k = 0;
  for (TFileListNode* node : chosen) {
    // The index matches a selected file by its exact path text or by the file it leads to; a
    // selected file with no row only advances the progress.
    if (const int r = index.Find(node->Data.FullFileName); r > 0) {
      ++result.Matched;
      TFileTagData data = node->Data.FileTagData; // the row keeps its record until the file is written
      if (WriteTagRow(Sheet, r, data, node->Data.FullFileName, Tags, result))
        Model.UpdateNodeDataAfterSavingTag(data, node, nullptr);
    }
    ++k;
    if (Progress && !Progress(int(qint64(k) * 100 / qMax<qsizetype>(1, chosen.size())))) {
      result.Stopped = true;
      break;
    }
  }
  return result;
}
