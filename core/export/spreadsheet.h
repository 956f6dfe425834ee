#pragma once
// Workbooks: the XLSX export of the full 67-column sheet (libxlsxwriter), and
// the first sheet of an XLSX (minizip and our own reader of its XML) or XLS
// (freexl) workbook read as cell texts for the import. Archives that expand
// past a sane size and sheets of absurd dimensions are refused.

#include "core/export/text_export.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The cell texts of one sheet; only the first SheetColumnsKept columns are kept.
inline constexpr int SheetColumnsKept = ExportSheetColumnCount;
struct TSheetTable {
  std::vector<QStringList> Rows; // sheet row 1 is Rows[0]
  int RowCount() const { return int(Rows.size()); }
  // Row and Column from 1; empty outside the sheet.
  QString Cell(int Row, int Column) const;
};

// The XLSX workbook of the export: a header row and one row per file; nullopt
// when Control asked to stop. Throws std::runtime_error when the library fails.
std::optional<QByteArray> BuildXlsxExport(const std::vector<TExportRow>& Rows, TExportControl* Control = nullptr);

// The first sheet of a workbook, by the name's extension (.xlsx or .xls);
// nullopt with a message for people in Error when it cannot be read.
std::optional<TSheetTable> ReadWorkbook(const QString& FileName, QString* Error);
// Limits of what a workbook may expand to or hold.
inline constexpr qint64 MaxWorkbookPartBytes = 256LL * 1024 * 1024;
inline constexpr int MaxSheetRows = 1048576;
inline constexpr int MaxSheetColumns = 16384;

// MaxPartBytes: the most one part of the archive may expand to (four times
// that for all parts together).
std::optional<TSheetTable> ReadXlsxWorkbook(const QString& FileName, QString* Error,
                                            qint64 MaxPartBytes = MaxWorkbookPartBytes);
std::optional<TSheetTable> ReadXlsWorkbook(const QString& FileName, QString* Error);
