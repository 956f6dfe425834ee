#pragma once
// The XLS (BIFF8) workbook of the export, written by our own small writer:
// no Debian library writes this format. One worksheet of text cells with a
// shared string table, the three cell formats of the export (bold striped
// header, red file name on silver, silver properties), in a compound file
// of 512-byte sectors.

#include "core/export/text_export.h"

#include <optional>
#include <vector>

// At most this many files fit under the header row of an XLS sheet.
inline constexpr int MaxXlsExportRows = 65535;

// nullopt when Control asked to stop; throws std::runtime_error when the rows
// do not fit the format.
std::optional<QByteArray> BuildXlsExport(const std::vector<TExportRow>& Rows, TExportControl* Control = nullptr);
