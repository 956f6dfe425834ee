#pragma once
// The exports written as text: CSV, tab-separated text, the HTML report in
// its two styles and the XML document. Each takes the rows copied out of the
// file list and gives the complete file content (UTF-8); a worker thread can
// run them, reporting the rows done and stopping when asked.

#include "core/export/export_columns.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <optional>
#include <vector>

// Shared between a running export and the window that shows its progress.
struct TExportControl {
  std::atomic<int> Done{0};     // file rows written so far
  std::atomic<bool> Stop{false}; // set by the window: the export ends without a result
};

// CSV field: quoted (inner quotes doubled) when it holds a comma, a quote, a
// carriage return or a line feed; otherwise as it is.
QString CsvQuote(const QString& Text);
// Tab-separated field: a CR LF pair, and every other TAB, CR or LF, becomes one blank.
QString TabCleanValue(const QString& Text);
// "&", "<", ">" and the quotation mark as entities; characters that XML does
// not allow at all (most control characters, U+FFFE, U+FFFF, lone surrogates)
// are dropped. The apostrophe stays.
QString XmlEscape(const QString& Text);
// XmlEscape for XML element content and attribute values: a carriage return
// (and in attributes also TAB and LF) as a character reference, so a reader
// gets the value back exactly.
QString XmlTextEscape(const QString& Text);
QString XmlAttributeEscape(const QString& Text);

// Replaces every %NAME% of Template whose NAME is in Names by the value of the
// same index, in one pass: substituted values are never searched again.
QString FillTemplate(const QString& Template, const QStringList& Names, const QStringList& Values);

// The header line of each format from the ticked items (without line end).
QString CsvHeaderLine(const TExportItems& Items);
QString TabHeaderLine(const TExportItems& Items);

// Whole files, with a UTF-8 byte-order mark and CR LF after every line;
// nullopt when Control asked to stop.
std::optional<QByteArray> BuildCsvExport(const std::vector<TExportRow>& Rows, const TExportItems& Items,
                                         TExportControl* Control = nullptr);
std::optional<QByteArray> BuildTabTextExport(const std::vector<TExportRow>& Rows, const TExportItems& Items,
                                             TExportControl* Control = nullptr);
// BlackAndWhite: the "HTML (B&W)" style, otherwise the coloured one.
std::optional<QByteArray> BuildHtmlExport(const std::vector<TExportRow>& Rows, bool BlackAndWhite,
                                          TExportControl* Control = nullptr);
std::optional<QByteArray> BuildXmlExport(const std::vector<TExportRow>& Rows, const TExportItems& Items,
                                         TExportControl* Control = nullptr);

// The address of the product's web page, linked at the foot of the HTML report
// (the build's; empty when it names none, and the foot then links nothing).
QString ProductWebPageAddress();
