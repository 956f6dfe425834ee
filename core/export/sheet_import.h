#pragma once
// Tags read back from a sheet into music files: one sheet row into a
// record, the rows of the sheet found by path, and the two imports (every
// file the sheet names, or the chosen rows of the file list). A record is
// changed on a copy; a list row takes it only after its file was written.

#include "core/export/spreadsheet.h"
#include "core/filelist/file_list_model.h"
#include "core/tagging/tag_operations.h"

#include <functional>

// The tag library's read and write, as the import uses them.
struct TTagFrontDoor {
  std::function<bool(TFileTagData&, const QString&)> Read;
  std::function<bool(TFileTagData&, const QString&)> Write; // no picture: the file's pictures stay
  TWriteTagsOptions Options; // which extensions are music files
  // Through the given tag operations (their options and error box), which
  // must outlive the returned object.
  static TTagFrontDoor Library(const TTagging& Tagging);
};

// Sheet row Row (from 1) into Data: columns 2 to 53; other fields stay.
void ReadTagRow(const TSheetTable& Sheet, int Row, TFileTagData& Data);
// Whether cell A1 is the caption "File Name" of the present interface language.
bool SheetHasFileNameHeader(const TSheetTable& Sheet);

// The sheet's rows by the path in column 1: the first row of a path wins; a
// path is found as written or by the file it leads to.
class TSheetPathIndex {
public:
  explicit TSheetPathIndex(const TSheetTable& Sheet);
  // The row (from 1), or 0.
  int Find(const QString& Path) const;

private:
  QHash<QString, int> FByPath;
  QHash<QString, int> FByCanonical;
};

struct TSheetImportResult {
  int Found = 0;       // rows naming a music file / chosen files
  int Written = 0;     // files written
  int Unchanged = 0;   // files that held the row's values already: left alone
  int Matched = 0;     // chosen files with a row (import into the chosen files)
  QStringList Skipped; // rows (from 1) that name no music file, with their text
  bool Stopped = false;
};

// Called after each row with the percent done; false stops the import.
using TImportProgress = std::function<bool(int Percent)>;

// The rows 2 and on whose path is a supported music file that exists, by
// canonical path (first row wins), in sheet order.
struct TSheetMusicRow {
  int Row;
  QString Path;
};
std::vector<TSheetMusicRow> SheetMusicFileRows(const TSheetTable& Sheet, const TWriteTagsOptions& Options,
                                               QStringList* Skipped = nullptr);

// Writes every file the sheet names. A file shown in the list starts from its
// row's record and the row is refreshed after the write; any other file
// starts from what the library reads from it. Either import writes a file
// only when its row changes a value, as a save that changes nothing leaves
// the file alone.
TSheetImportResult ImportFromSheetPaths(const TSheetTable& Sheet, TMusicFilesModel* Model,
                                        const TTagFrontDoor& Tags, const TImportProgress& Progress = {});
// Writes into each chosen file of the list the row that carries its path.
TSheetImportResult ImportIntoSelectedFiles(const TSheetTable& Sheet, TMusicFilesModel& Model,
                                           const TTagFrontDoor& Tags, const TImportProgress& Progress = {});
