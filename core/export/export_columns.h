#pragma once
// What an export writes of one file row: the 64 export-data items the user
// ticks (captions and values), the 67 columns of a spreadsheet export, the
// value rules shared by every export format ("yes"/"no", media kind names)
// and the rows themselves, copied out of the file list before an export runs.

#include "taglib/record/file_tag_data.h"

#include <QString>

#include <array>
#include <vector>

inline constexpr int ExportItemCount = 64;
inline constexpr int ExportSheetColumnCount = 67;

// The items an export writes: true for a ticked item, by item index.
using TExportItems = std::array<bool, ExportItemCount>;
TExportItems AllExportItems();

// Export-data items with a meaning of their own in the writers.
enum TExportItem {
  eiFileName = 0,
  eiCoverArt = 46,
  eiCompilation = 47,
  eiChannels = 54,
  eiTime = 55,
  eiBitrate = 56,
  eiHz = 57,
  eiSize = 58,
  eiEncoder = 59,
  eiBitDepth = 60,
  eiCoverSize = 61,
  eiCoverFormat = 62,
  eiCoverDimensions = 63,
};

// One exported file: a copy of the row's record and node fields, so the
// writers can run while the list goes on living.
struct TExportRow {
  QString FullFileName;
  TFileTagData FileTagData;
  qint64 FileCreationTime = 0;  // ms since the epoch; 0 when the file system keeps none
  qint64 FileLastWriteTime = 0; // ms since the epoch; 0 when unknown
};

// The untranslated caption of an item (0 to 63) and the shown one.
const char* ExportItemCaptionSource(int Item);
QString ExportItemCaption(int Item);

QString BoolToYesNo(bool Value);
// True when Text, trimmed of blanks and control characters, is "yes" in any
// ASCII letter case.
bool YesNoToBool(const QString& Text);
// The MP4 media kind by name; "Unknown" for a code without one.
QString VideoKindName(int VideoKind);
// The media kind code of a name given by VideoKindName, or -1 for any other text.
int VideoKindFromName(const QString& Name);

// The text of an item for a file row.
QString ExportColumnText(int Item, const TFileTagData& Data, const QString& FullFileName);

// Stores Text into the field of an item, as the import reads a sheet cell:
// Rating as a decimal integer (0 when it is none), "Podcast" and
// "Compilation" by YesNoToBool, the media kind by name (a name not known
// keeps the record's kind). Items without a field of their own (file name,
// cover and stream facts) change nothing and give false.
bool SetExportColumnValue(int Item, TFileTagData& Data, const QString& Text);

// A column of the spreadsheet export: the item it shows, or -1 for the three
// columns that are no item ("VBR", "Date Created", "Date Modified").
struct TExportSheetColumn {
  int Item;
  const char* Caption;
};
const std::array<TExportSheetColumn, ExportSheetColumnCount>& ExportSheetColumns();
QString ExportSheetColumnCaption(int Column); // 0-based
QString ExportSheetColumnText(int Column, const TExportRow& Row);

// The last component of a path, and everything before its last "/" ("/" for
// a file in the root folder).
QString PathFileNamePart(const QString& Path);
QString PathFolderPart(const QString& Path);
