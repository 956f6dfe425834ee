#pragma once
// The rules of the export and import window apart from its widgets: the
// seven export formats, the stored choices of section "FormExportImport",
// the default export file name, the format's extension and the favourite
// export folder.

#include "core/export/export_columns.h"
#include "core/filelist/file_list_model.h"

#include <QString>

class TOrvOtionsRW;

// The file rows of the list's choice (selected rows, or ticked rows in
// check-box mode), in the order of the selection walk; folder rows are passed over.
std::vector<TExportRow> CollectExportRows(const TMusicFilesModel& Model);

enum TExportFormat { efXls = 0, efXlsx, efCsv, efHtml, efHtmlBlackAndWhite, efXml, efTabText };
inline constexpr int ExportFormatCount = 7;

struct TExportFormatInfo {
  const char* Text;          // the radio item's caption
  const char* Extension;     // given to the export file name, with the dot
  bool UsesItems;            // whether the export-data items apply
  const char* DefaultSuffix; // of the save dialog
  const char* Filter;        // of the save dialog
};
// Format 0 to 6; nullptr for any other value.
const TExportFormatInfo* ExportFormatInfo(int Format);

inline constexpr char ExportImportSection[] = "FormExportImport";

struct TExportImportSettings {
  int PageControlActivePageIndex = 0;
  bool ExportSetToFavoritFolder = false;
  QString ExportFavoritFolder;
  int ImportToAll = 0;
  int ExportFormat = 0;
  bool CloseWhenDone = true;
  TExportItems ExportItem{}; // all unticked

  void Load(TOrvOtionsRW& Settings);
  void Save(TOrvOtionsRW& Settings) const;
};

// Name with its extension (the part of the last component from its last dot)
// replaced by Extension, or Extension added when it has none.
QString ChangeFileExtension(const QString& Name, const QString& Extension);

// The export file name a new window starts with: the favourite folder when it
// is set and exists, otherwise the list's current folder, then the folder's
// own name and ".csv". FavoriteApplies tells which of the two it is.
QString DefaultExportFileName(const QString& CurrentFolder, bool FavoriteSet, const QString& FavoriteFolder,
                              bool* FavoriteApplies = nullptr);

// Whether the favourite folder is the folder of Name (so the favourite mark shows).
bool FavoriteFolderMatches(const QString& FavoriteFolder, const QString& Name);

// The favourite folder and the mark beside the export name.
class TExportFavoriteFolder {
public:
  bool Set = false;      // FavoritesFolderIsSetToExport
  QString Folder;        // ExportFavoritesFolder
  bool Shown = false;    // the mark shows that the favourite applies
  // A click on the mark: off when it shows; otherwise the folder of Name
  // becomes the favourite when that folder exists.
  void Toggle(const QString& Name);
  // The export name changed (typed or chosen).
  void NameChanged(const QString& Name) { Shown = FavoriteFolderMatches(Folder, Name); }
  // A name chosen in the save dialog.
  void NameChosen(const QString& Name) { Shown = Set && FavoriteFolderMatches(Folder, Name); }
};
