/*
 * Reads the first sheet of a workbook into a TSheetTable of cell texts. ReadWorkbook picks the
 * reader by the name's extension: XLS goes through freexl cell by cell, and anything else is
 * opened as a zip whose XML parts are parsed with QXmlStreamReader. For XLSX, workbook.xml and its
 * relationships name the first sheet's part, sharedStrings.xml gives the texts that cells refer to
 * by index, and every part is read through ReadZipPart under one shared byte budget. Failures
 * become nullopt with a translated reason in Error, including exceptions thrown while parts are
 * read.
 */
#include "core/export/spreadsheet.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <freexl.h>
#include <minizip/unzip.h>

#include <memory>
#include <stdexcept>

QString TSheetTable::Cell(int Row, int Column) const
{
  // Row is checked against the table but Column only from below: a row shorter than Column yields
  // an empty string through QStringList::value. Cell(1, 1) is Rows[0][0].
  if (Row < 1 || Row > RowCount() || Column < 1)
    return QString();
  return Rows[size_t(Row - 1)].value(Column - 1);
}

namespace {

// Its texts are translated as the export window's texts.
struct TTexts {
  // The macro gives TTexts a static tr() that looks texts up under the context TFormExportImport,
  // so messages here share that window's translations.
  Q_DECLARE_TR_FUNCTIONS(TFormExportImport)
};

} // namespace

// ---- reading ----

namespace {

// A bounded read of one part of a zip archive: a part larger than the limit,
// whatever its header claims, is refused.
std::optional<QByteArray> ReadZipPart(unzFile Zip, const QString& Name, qint64& Budget, qint64 MaxPartBytes)
{
  // A missing part is no error and yields nullopt; each caller decides whether it needs the part.
  if (unzLocateFile(Zip, Name.toUtf8().constData(), 1) != UNZ_OK)
    return std::nullopt;
  if (unzOpenCurrentFile(Zip) != UNZ_OK)
    throw std::runtime_error("damaged");
  QByteArray out;
  char buffer[65536];
  for (;;) {
    const int n = unzReadCurrentFile(Zip, buffer, sizeof buffer);
    if (n < 0) {
      unzCloseCurrentFile(Zip);
      throw std::runtime_error("damaged");
    }
    if (n == 0)
      break;
    // Budget is shared by all parts of one workbook, so parts each under the limit can still
    // exceed it together; both limits count bytes actually inflated, not sizes claimed in the zip
    // headers.
    Budget -= n;
    if (out.size() + n > MaxPartBytes || Budget < 0) {
      unzCloseCurrentFile(Zip);
      throw std::length_error("too large");
    }
    out.append(buffer, n);
  }
  if (unzCloseCurrentFile(Zip) != UNZ_OK) // a CRC error shows here
    throw std::runtime_error("damaged");
  return out;
}

// "_x000D_" and its kind stand for characters XML cannot carry.
QString DecodeExcelEscapes(const QString& Text)
{
  // Escapes have the form _xHHHH_ with four hex digits: "_x0041_" becomes "A" and the scan moves
  // on seven characters. A "_x" whose four characters are not hex is copied as it stands.
  if (!Text.contains(QStringLiteral("_x")))
    return Text;
  QString out;
  qsizetype i = 0;
  while (i < Text.size()) {
    if (Text[i] == u'_' && i + 6 < Text.size() && Text[i + 1] == u'x' && Text[i + 6] == u'_') {
      bool ok = false;
      const uint code = QStringView(Text).mid(i + 2, 4).toUInt(&ok, 16);
      if (ok) {
        out += QChar(char16_t(code));
        i += 7;
        continue;
      }
    }
    out += Text[i++];
  }
  return out;
}

// "AB12" -> column 28 (from 1) and row 12; false when it is no cell reference.
bool ParseCellRef(QStringView Ref, int& Column, int& Row)
{
  qsizetype i = 0;
  qint64 c = 0;
  // Letters are read base 26 without a zero: "AB" gives 1 * 26 + 2 = 28. The value is checked at
  // each letter, so a long run of letters fails before it can overflow.
  while (i < Ref.size() && Ref[i] >= u'A' && Ref[i] <= u'Z') {
    c = c * 26 + (Ref[i].unicode() - u'A' + 1);
    if (c > MaxSheetColumns)
      return false;
    ++i;
  }
  // A reference with no letters, such as "12", is refused, as is a row of 0 or one that is not a
  // number.
  if (i == 0)
    return false;
  bool ok = false;
  const qint64 r = Ref.mid(i).toLongLong(&ok);
  if (!ok || r < 1)
    return false;
  Column = int(c);
  // A row past the limit is clamped to MaxSheetRows + 1 rather than cut down to an int, so the
  // caller's range check still sees it as too large.
  Row = int(qMin<qint64>(r, qint64(MaxSheetRows) + 1));
  return true;
}

// Text of the element the reader stands on, with the text of every <t> inside
// it (rich text runs), phonetic runs left out.
QString InlineText(QXmlStreamReader& X)
{
  QString text;
  const QStringView end = X.name();
  const QString endName = end.toString();
  // phonetic counts open rPh elements, so a t element inside any of them is skipped, however deep;
  // endName is a copy because the reader moves on past the element.
  int phonetic = 0;
  while (!X.atEnd()) {
    X.readNext();
    if (X.isStartElement()) {
      if (X.name() == u"rPh")
        ++phonetic;
      else if (X.name() == u"t" && phonetic == 0)
        text += X.readElementText(QXmlStreamReader::IncludeChildElements);
    } else if (X.isEndElement()) {
      // The loop ends at the end tag bearing the starting element's name, so the reader is left on
      // it and the caller's loop goes on from there.
      if (X.name() == u"rPh")
        --phonetic;
      else if (X.name() == endName)
        break;
    }
  }
  return DecodeExcelEscapes(text);
}

struct TZipCloser {
  // Lets unique_ptr close the archive on every return and on every exception.
  void operator()(void* Z) const { unzClose(Z); }
};

} // namespace

std::optional<TSheetTable> ReadXlsxWorkbook(const QString& FileName, QString* Error, qint64 MaxPartBytes)
{
  const auto fail = [&](const QString& Why) -> std::optional<TSheetTable> {
    if (Error)
      *Error = TTexts::tr("Cannot read the workbook %1: %2").arg(FileName, Why);
    return std::nullopt;
  };
  // QFile::encodeName gives the file name in the encoding the platform's file functions expect.
  std::unique_ptr<void, TZipCloser> zip(unzOpen64(QFile::encodeName(FileName).constData()));
  if (!zip)
    return fail(TTexts::tr("it is no XLSX workbook or it is damaged."));
  // All parts together may inflate to four times the one-part limit; with the default 256 MiB that
  // is 1 GiB.
  qint64 budget = 4 * MaxPartBytes;
  try {
    // The first sheet of the workbook, through its relationship.
    QString sheetPath = QStringLiteral("xl/worksheets/sheet1.xml");
    if (const auto workbook = ReadZipPart(zip.get(), QStringLiteral("xl/workbook.xml"), budget, MaxPartBytes)) {
      QString firstId;
      QXmlStreamReader x(*workbook);
      // The scan stops at the first sheet element and takes its attribute whose local name is id,
      // whatever its prefix; the relationship bearing that Id names the sheet's part.
      while (!x.atEnd() && firstId.isEmpty())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"sheet")
          for (const QXmlStreamAttribute& a : x.attributes())
            if (a.name() == u"id")
              firstId = a.value().toString();
      if (const auto rels = ReadZipPart(zip.get(), QStringLiteral("xl/_rels/workbook.xml.rels"), budget, MaxPartBytes);
          rels && !firstId.isEmpty()) {
        QXmlStreamReader r(*rels);
        while (!r.atEnd())
          if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"Relationship" &&
              r.attributes().value(QLatin1StringView("Id")) == firstId) {
            const QString target = r.attributes().value(QLatin1StringView("Target")).toString();
            // A Target starting with a slash counts from the archive root, minus the slash; any
            // other is relative to xl/, so "worksheets/sheet2.xml" becomes
            // "xl/worksheets/sheet2.xml". Without a workbook or a match, sheet1.xml stays the
            // choice.
            sheetPath = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
            break;
          }
      }
    }
    QStringList shared;
    // Shared strings are kept in the order of their si elements, because cells of type s store an
    // index into this list.
    if (const auto strings = ReadZipPart(zip.get(), QStringLiteral("xl/sharedStrings.xml"), budget, MaxPartBytes)) {
      QXmlStreamReader x(*strings);
      while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"si")
          shared << InlineText(x);
      if (x.hasError())
        return fail(TTexts::tr("it is damaged."));
    }
    const auto sheetXml = ReadZipPart(zip.get(), sheetPath, budget, MaxPartBytes);
    if (!sheetXml)
      return fail(TTexts::tr("it holds no sheet."));

    TSheetTable table;
    QXmlStreamReader x(*sheetXml);
    int row = 0, column = 0;
    while (!x.atEnd()) {
      x.readNext();
      if (!x.isStartElement())
        continue;
      if (x.name() == u"row") {
        bool ok = false;
        const qint64 r = x.attributes().value(QLatin1StringView("r")).toLongLong(&ok);
        // A row without a readable r follows the previous row, and each row restarts the column
        // count so cells without r number from 1.
        row = ok ? int(qMin<qint64>(r, qint64(MaxSheetRows) + 1)) : row + 1;
        column = 0;
        if (row < 1 || row > MaxSheetRows)
          return fail(TTexts::tr("its sheet has more rows than a sheet can hold."));
      } else if (x.name() == u"c") {
        const QXmlStreamAttributes attrs = x.attributes();
        // A cell without its own reference takes the next column of the current row; one with a
        // reference also moves row and column for the cells after it.
        int c = column + 1, r = row;
        if (attrs.hasAttribute(QStringLiteral("r")) && !ParseCellRef(attrs.value(QLatin1StringView("r")), c, r))
          return fail(TTexts::tr("a cell of its sheet lies outside what a sheet can hold."));
        if (r > MaxSheetRows || r < 1)
          return fail(TTexts::tr("its sheet has more rows than a sheet can hold."));
        column = c;
        row = r;
        const QString type = attrs.value(QLatin1StringView("t")).toString();
        QString value;
        bool haveValue = false;
        // The inner loop reads to the cell's end tag; v holds the raw value and is an inline
        // string, and the last of them seen wins.
        while (!x.atEnd()) {
          x.readNext();
          if (x.isStartElement() && x.name() == u"v") {
            value = x.readElementText();
            haveValue = true;
          } else if (x.isStartElement() && x.name() == u"is") {
            value = InlineText(x);
            haveValue = true;
          } else if (x.isEndElement() && x.name() == u"c") {
            break;
          }
        }
        // Cells with no value, and cells past the kept columns, leave the table as it is, so the
        // table grows only as far as the last cell that carries a value.
        if (!haveValue || c > SheetColumnsKept)
          continue;
        if (type == u"s") {
          bool ok = false;
          const int k = value.toInt(&ok);
          // An index that is no number or lies outside the shared list gives an empty text through
          // QStringList::value.
          value = ok ? shared.value(k) : QString();
        } else if (type == u"b") {
          value = value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else if (type != u"inlineStr") {
          value = DecodeExcelEscapes(value);
        }
        // Rows and cells grow on demand with empty strings in the gaps, so a sheet whose only cell
        // is C5 yields four empty rows and then a row with two empty cells before the value.
        if (size_t(r) > table.Rows.size())
          table.Rows.resize(size_t(r));
        QStringList& cells = table.Rows[size_t(r - 1)];
        while (cells.size() < c)
          cells << QString();
        cells[c - 1] = value;
      }
    }
    if (x.hasError())
      return fail(TTexts::tr("its sheet is damaged."));
    return table;
  } catch (const std::length_error&) {
    return fail(TTexts::tr("it expands to more data than a workbook may hold."));
  } catch (const std::exception&) {
    return fail(TTexts::tr("it is damaged."));
  }
}

std::optional<TSheetTable> ReadXlsWorkbook(const QString& FileName, QString* Error)
{
  const auto fail = [&](const QString& Why) -> std::optional<TSheetTable> {
    if (Error)
      *Error = TTexts::tr("Cannot read the workbook %1: %2").arg(FileName, Why);
    return std::nullopt;
  };
  const void* handle = nullptr;
  // The handle is closed even when opening fails, in case freexl set it before giving up.
  if (freexl_open(QFile::encodeName(FileName).constData(), &handle) != FREEXL_OK) {
    if (handle)
      freexl_close(handle);
    return fail(TTexts::tr("it is no XLS workbook or it is damaged."));
  }
  // From here the guard closes the handle on every return path.
  std::unique_ptr<const void, int (*)(const void*)> guard(handle, freexl_close);
  // The reader drops every sheet when it cannot follow the workbook's
  // strings, which happens with a text of more than some 8,000 characters.
  unsigned int sheets = 0;
  if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
    return fail(TTexts::tr("its sheet cannot be read; a cell may hold a text too long for an XLS import (save as XLSX for "
                   "such texts)."));
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
      freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
    return fail(TTexts::tr("it holds no sheet."));
  // Checked before the resize below, so a sheet claiming absurd dimensions is refused before
  // memory is reserved for its rows.
  if (rows > unsigned(MaxSheetRows) || columns > MaxSheetColumns)
    return fail(TTexts::tr("its sheet has more rows than a sheet can hold."));
  TSheetTable table;
  table.Rows.resize(rows);
  // Columns past SheetColumnsKept are never read, and each row gets exactly kept cells, empty
  // where the library gives no value or a type not handled below.
  const unsigned short kept = qMin<unsigned short>(columns, SheetColumnsKept);
  for (unsigned int r = 0; r < rows; ++r) {
    QStringList& cells = table.Rows[r];
    for (unsigned short c = 0; c < kept; ++c) {
      FreeXL_CellValue v{};
      QString text;
      if (freexl_get_cell_value(handle, r, c, &v) == FREEXL_OK) {
        switch (v.type) {
        case FREEXL_CELL_INT: text = QString::number(v.value.int_value); break;
        // Doubles keep 15 significant digits in 'g' form, so 3.5 reads "3.5" and 3.0 reads "3".
        case FREEXL_CELL_DOUBLE: text = QString::number(v.value.double_value, 'g', 15); break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        // Dates and times come from the library as text and are taken as they are.
        case FREEXL_CELL_TIME: text = QString::fromUtf8(v.value.text_value); break;
        default: break;
        }
      }
      cells << text;
    }
  }
  return table;
}

std::optional<TSheetTable> ReadWorkbook(const QString& FileName, QString* Error)
{
  // Only a name ending in .xls, in any case, picks the XLS reader; every other name is tried as
  // XLSX.
  if (FileName.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
    return ReadXlsWorkbook(FileName, Error);
  return ReadXlsxWorkbook(FileName, Error);
}
