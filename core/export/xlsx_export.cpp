#include "core/export/spreadsheet.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <stdexcept>

// The XLSX writer stands apart from the readers so that a program that only
// writes workbooks (lytag) does not link the reading libraries.

namespace {

// Its failures are shown by the export window.
struct TTexts {
  Q_DECLARE_TR_FUNCTIONS(TFormExportImport)
};

// Excel keeps at most this many characters in a cell.
constexpr qsizetype MaxCellChars = 32767;

// A cell text the workbook's XML can carry: U+FFFE, U+FFFF and halves of
// surrogate pairs are dropped, as the XML export drops them (a workbook
// holding them cannot be opened). Control characters stay: the library
// writes them in the "_xHHHH_" form spreadsheets read back.
QString SheetCellText(const QString& Text)
{
  const QString cut = Text.left(MaxCellChars);
  QString out;
  out.reserve(cut.size());
  for (qsizetype i = 0; i < cut.size(); ++i) {
    const char16_t c = cut[i].unicode();
    if (QChar::isHighSurrogate(c)) {
      if (i + 1 < cut.size() && QChar::isLowSurrogate(cut[i + 1].unicode())) {
        out += cut[i];
        out += cut[++i];
      }
      continue;
    }
    if (QChar::isLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF)
      continue;
    out += cut[i];
  }
  return out;
}

} // namespace

std::optional<QByteArray> BuildXlsxExport(const std::vector<TExportRow>& Rows, TExportControl* Control)
{
  QTemporaryDir dir;
  if (!dir.isValid())
    throw std::runtime_error(TTexts::tr("No temporary folder for the workbook.").toStdString());
  const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("export.xlsx")));
  const QByteArray tmp = QFile::encodeName(dir.path());
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE; // rows go to disk as they are written
  options.tmpdir = const_cast<char*>(tmp.constData());
  lxw_workbook* book = workbook_new_opt(path.constData(), &options);
  if (!book)
    throw std::runtime_error(TTexts::tr("The workbook cannot be made.").toStdString());
  bool closed = false;
  const auto close = [&] {
    if (!closed) {
      closed = true;
      return workbook_close(book);
    }
    return LXW_NO_ERROR;
  };
  try {
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    format_set_pattern(header, LXW_PATTERN_LIGHT_DOWN);
    format_set_fg_color(header, LXW_COLOR_SILVER);
    format_set_bg_color(header, LXW_COLOR_WHITE);
    // A solid fill takes its one colour from the background setting here
    // (the library stores it as the pattern's foreground, as spreadsheets expect).
    lxw_format* properties = workbook_add_format(book);
    format_set_pattern(properties, LXW_PATTERN_SOLID);
    format_set_bg_color(properties, LXW_COLOR_SILVER);
    lxw_format* fileName = workbook_add_format(book);
    format_set_font_color(fileName, LXW_COLOR_RED);
    format_set_pattern(fileName, LXW_PATTERN_SOLID);
    format_set_bg_color(fileName, LXW_COLOR_SILVER);
    if (!sheet || !header || !properties || !fileName)
      throw std::runtime_error(TTexts::tr("The workbook cannot be made.").toStdString());

    const auto put = [&](lxw_row_t Row, lxw_col_t Column, const QString& Text, lxw_format* Format) {
      lxw_error e;
      const QString text = SheetCellText(Text);
      if (text.isEmpty())
        e = Format ? worksheet_write_blank(sheet, Row, Column, Format) : LXW_NO_ERROR;
      else
        e = worksheet_write_string(sheet, Row, Column, text.toUtf8().constData(), Format);
      if (e != LXW_NO_ERROR)
        throw std::runtime_error(lxw_strerror(e));
    };
    for (int c = 0; c < ExportSheetColumnCount; ++c)
      put(0, lxw_col_t(c), ExportSheetColumnCaption(c), header);
    lxw_row_t r = 1;
    for (const TExportRow& row : Rows) {
      for (int c = 0; c < ExportSheetColumnCount; ++c)
        put(r, lxw_col_t(c), ExportSheetColumnText(c, row), c == 0 ? fileName : c >= 54 ? properties : nullptr);
      ++r;
      if (Control) {
        Control->Done.fetch_add(1);
        if (Control->Stop) {
          close();
          return std::nullopt;
        }
      }
    }
  } catch (...) {
    close();
    throw;
  }
  if (const lxw_error e = close(); e != LXW_NO_ERROR)
    throw std::runtime_error(lxw_strerror(e));
  QFile f(QFile::decodeName(path));
  if (!f.open(QIODevice::ReadOnly))
    throw std::runtime_error(TTexts::tr("The workbook cannot be read back.").toStdString());
  return f.readAll();
}

