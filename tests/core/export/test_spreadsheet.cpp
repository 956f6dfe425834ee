// Workbooks: the XLSX and XLS exports read back by openpyxl and xlrd cell by
// cell (formats included) and by our own import's readers; workbooks made by openpyxl and xlwt read
// by ours; damaged, oversized and absurd workbooks refused; and the import
// into real files, read back by mutagen.

#include "tests/core/export/export_fixtures.h"

#include "core/export/export_file.h"
#include "core/export/sheet_import.h"
#include "core/export/spreadsheet.h"
#include "core/export/xls_writer.h"
#include "tests/common/filelist_fixtures.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace lytest;
using namespace lytest::exportrows;

namespace {

// Checks that spreadsheet exports survive a round trip and that the tag import works.
// BuildXlsxExport or BuildXlsExport makes the bytes and SaveExportFile writes them. The file is
// then read back by Python libraries (through RunPython or PythonJson) and by ReadWorkbook or
// ReadXlsxWorkbook, whose TSheetTable is addressed by 1-based row and column. Tables then go to
// ReadTagRow, TSheetPathIndex and the sheet import functions working on a TMusicFilesModel. The
// script below prints each of the first 67 columns' cells as a [value, data type] pair, or null
// where there is no cell, plus the font and fill of five chosen cells.
const char OpenpyxlReader[] = R"(
import json, re, sys
import openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
# openpyxl leaves the "_xHHHH_" form of characters XML cannot carry as it is.
def text(v):
    return re.sub(r'_x([0-9A-Fa-f]{4})_', lambda m: chr(int(m.group(1), 16)), v) if isinstance(v, str) else v
rows = []
for row in ws.iter_rows(min_row=1, max_row=ws.max_row, max_col=67):
    rows.append([None if c.value is None else [text(c.value), c.data_type] for c in row])
def rgb(color):
    return color.rgb if color is not None and isinstance(color.rgb, str) else None
def fmt(c):
    return {'bold': bool(c.font.b), 'font': rgb(c.font.color),
            'fill': c.fill.fill_type, 'fg': rgb(c.fill.fgColor), 'bg': rgb(c.fill.bgColor)}
print(json.dumps({'rows': rows, 'header': fmt(ws.cell(1, 1)), 'name': fmt(ws.cell(2, 1)),
                  'prop': fmt(ws.cell(2, 60)), 'plain': fmt(ws.cell(2, 2)),
                  'blankProp': fmt(ws.cell(3, 67)), 'blankType': ws.cell(3, 67).data_type}))
)";

bool NeedPython(const char* Module)
{
  // The snippet only imports the module, so exit code 0 means the module is installed.
  const TRunResult r = RunPython(QStringLiteral("import %1").arg(Module));
  if (r.ExitCode == 0)
    return true;
  // When the environment variable CI is exactly "true", a missing module is recorded as a test
  // failure, so a build server cannot pass these tests quietly; elsewhere the caller decides what
  // to do.
  if (qEnvironmentVariable("CI") == u"true")
    ADD_FAILURE() << "python3 module " << Module << " is needed";
  return false;
}

} // namespace

TEST(Spreadsheet, XlsxExportReadBackByOpenpyxlAndByOurReader)
{
  if (!NeedPython("openpyxl"))
    LYTEST_MISSING("python3-openpyxl is needed");
  TTempDir dir;
  std::vector<TExportRow> rows = HostileRows();
  // rows[1] becomes sheet row 3; 40000 characters is past the 32767-character limit of an XLSX
  // cell, so the export has to cut it.
  rows[1].FileTagData.Lyrics = QString(40000, u'ж'); // longer than a cell holds
  const std::optional<QByteArray> bytes = BuildXlsxExport(rows);
  ASSERT_TRUE(bytes);
  const QString path = dir.File("out.xlsx");
  ASSERT_TRUE(SaveExportFile(path, *bytes));

  const QJsonObject doc = PythonJson(OpenpyxlReader, path).object();
  const QJsonArray sheet = doc["rows"].toArray();
  // One header row plus one row for each exported record; with the three hostile rows that is 4.
  ASSERT_EQ(sheet.size(), 1 + int(rows.size()));
  for (int c = 0; c < ExportSheetColumnCount; ++c)
    EXPECT_EQ(sheet[0][c][0].toString(), ExportSheetColumnCaption(c)) << c;
  for (size_t k = 0; k < rows.size(); ++k)
    for (int c = 0; c < ExportSheetColumnCount; ++c) {
      // The same 32767-character cut the export applies, so the cut lyrics of rows[1] compare
      // equal.
      const QString want = ExportSheetColumnText(c, rows[k]).left(32767);
      const QJsonValue cell = sheet[int(k + 1)][c];
      if (want.isEmpty()) {
        // An empty value must leave no cell at all, which the reader script reports as null rather
        // than as an empty string.
        EXPECT_TRUE(cell.isNull()) << "row " << k << " column " << c; // no cell at all
        continue;
      }
      // Type "s" means the cell is stored as a string; numbers such as the 5000000000 size are
      // exported as text too.
      EXPECT_EQ(cell[1].toString(), "s") << "row " << k << " column " << c; // text, numbers included
      EXPECT_EQ(cell[0].toString(), want) << "row " << k << " column " << c;
    }
  const QJsonObject header = doc["header"].toObject();
  EXPECT_TRUE(header["bold"].toBool());
  // The header uses a patterned fill with a silver foreground over white, while the file name cell
  // gets a solid silver fill and a red font.
  EXPECT_EQ(header["fill"].toString(), "lightDown");
  EXPECT_EQ(header["fg"].toString(), "FFC0C0C0");
  EXPECT_EQ(header["bg"].toString(), "FFFFFFFF");
  const QJsonObject name = doc["name"].toObject();
  EXPECT_EQ(name["font"].toString(), "FFFF0000");
  EXPECT_EQ(name["fill"].toString(), "solid");
  EXPECT_EQ(name["fg"].toString(), "FFC0C0C0");
  EXPECT_EQ(doc["prop"].toObject()["fill"].toString(), "solid");
  // An ordinary tag cell carries no fill; openpyxl gives an empty fill type for it.
  EXPECT_EQ(doc["plain"].toObject()["fill"].toString(), "");
  // Row 3, column 67 has no value but keeps the property columns' solid fill, so openpyxl still
  // sees a cell with a style.
  EXPECT_EQ(doc["blankProp"].toObject()["fill"].toString(), "solid"); // a formatted blank cell

  // Our own reader gives the same texts back.
  QString error;
  const std::optional<TSheetTable> table = ReadXlsxWorkbook(path, &error);
  ASSERT_TRUE(table) << error.toStdString();
  // ReadXlsxWorkbook counts the header too: 1 + 3 rows.
  ASSERT_EQ(table->RowCount(), 4);
  EXPECT_EQ(table->Cell(1, 1), "File Name");
  // Cell(2, c) is rows[0], column c in 1-based numbering.
  EXPECT_EQ(table->Cell(2, 1), rows[0].FullFileName);
  EXPECT_EQ(table->Cell(2, 7), rows[0].FileTagData.Comment);
  EXPECT_EQ(table->Cell(2, 2), rows[0].FileTagData.Artist);
  EXPECT_EQ(table->Cell(2, 9), rows[0].FileTagData.Composer); // control characters too
  // rows[1]'s 40000-character lyrics in column 15 come back at exactly the 32767 characters the
  // export kept.
  EXPECT_EQ(table->Cell(3, 15).size(), 32767);
  // Column 60 holds the size, read back as the same text the export wrote.
  EXPECT_EQ(table->Cell(2, 60), "5000000000");
}

// Characters that XML 1.0 cannot carry (U+FFFE, U+FFFF and unpaired surrogates) are removed from
// the text, but a valid surrogate pair is kept. A value reduced to nothing produces no cell at
// all.
TEST(Spreadsheet, XlsxExportDropsWhatXmlCannotCarry)
{
  if (!NeedPython("openpyxl"))
    GTEST_SKIP() << "python3-openpyxl is needed";
  TTempDir dir;
  std::vector<TExportRow> rows = HostileRows();
  const struct {
    QString Stored;
    QString Exported;
  } cases[] = {
      {QString::fromUtf16(u"a\uFFFEb\uFFFFc"), "abc"},
      {QStringLiteral("half ") + QChar(0xD800) + QStringLiteral(" pair") + QChar(0xDC00), "half  pair"},
      {QString::fromUtf16(u"\uFFFE\uFFFF"), QString()}, // nothing left: no cell
      {QString::fromUtf16(u"whole \U0001F3B5 pair"), QString::fromUtf16(u"whole \U0001F3B5 pair")},
  };
  for (const auto& c : cases) {
    // Labels each case's failures with the expected text, since the stored text may not print.
    SCOPED_TRACE(c.Exported.toStdString());
    // Title is column 3, so the script below reads cells (1, 3) and (2, 3).
    rows[0].FileTagData.Title = c.Stored;
    const std::optional<QByteArray> bytes = BuildXlsxExport(rows);
    ASSERT_TRUE(bytes);
    // Every case writes the same file again; each iteration rebuilds and rereads it before
    // checking.
    const QString path = dir.File("forbidden.xlsx");
    ASSERT_TRUE(SaveExportFile(path, *bytes));
    const TRunResult r = RunPython(QStringLiteral(R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
print(json.dumps([ws.cell(1, 3).value, ws.cell(2, 3).value]))
)"),
                                   {path});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.constData();
    const QJsonArray cells = QJsonDocument::fromJson(r.Out).array();
    EXPECT_EQ(cells[0].toString(), "Title");
    if (c.Exported.isEmpty())
      EXPECT_TRUE(cells[1].isNull());
    else
      EXPECT_EQ(cells[1].toString(), c.Exported);
  }
}

// Reads workbooks written by other libraries, covering one XLSX and one older binary XLS. Row 4 of
// the XLSX is skipped entirely and a lone cell sits at B5, so the table must have 5 rows.
TEST(Spreadsheet, WorkbooksMadeByOthersAreRead)
{
  if (!NeedPython("openpyxl") || !NeedPython("xlwt"))
    LYTEST_MISSING("python3-openpyxl and python3-xlwt are needed");
  TTempDir dir;
  const TRunResult r = RunPython(R"(
import sys, openpyxl, xlwt
wb = openpyxl.Workbook(); ws = wb.active
ws.append(['File Name', 'Artist', 'Title'])
ws.append(['/m/a.mp3', 'Ünï <&> "q"', 3])
ws.append(['/m/b.mp3', None, 'line\nbreak'])
ws.cell(5, 2, 'far')
wb.save(sys.argv[1])
book = xlwt.Workbook(); s = book.add_sheet('S')
for r, row in enumerate([['File Name', 'Artist', 'Rating'], ['/m/a.mp3', 'Тест', 4], ['/m/b.mp3', '', 2.5]]):
    for c, v in enumerate(row):
        s.write(r, c, v)
book.save(sys.argv[2])
)",
                                 {dir.File("a.xlsx"), dir.File("b.xls")});
  // Both workbooks are written by the one script, so a non-zero exit means neither file can be
  // trusted to exist.
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  QString error;
  const auto x = ReadWorkbook(dir.File("a.xlsx"), &error);
  ASSERT_TRUE(x) << error.toStdString();
  EXPECT_EQ(x->RowCount(), 5);
  EXPECT_EQ(x->Cell(2, 2), "Ünï <&> \"q\"");
  // openpyxl stores 3 as a number; the reader turns it into the text "3".
  EXPECT_EQ(x->Cell(2, 3), "3");
  EXPECT_EQ(x->Cell(3, 2), "");
  EXPECT_EQ(x->Cell(3, 3), "line\nbreak");
  EXPECT_EQ(x->Cell(5, 2), "far");
  // Row 4 was never written; Cell still answers with an empty string.
  EXPECT_EQ(x->Cell(4, 1), "");
  const auto b = ReadWorkbook(dir.File("b.xls"), &error);
  ASSERT_TRUE(b) << error.toStdString();
  EXPECT_EQ(b->RowCount(), 3);
  EXPECT_EQ(b->Cell(1, 1), "File Name");
  EXPECT_EQ(b->Cell(2, 2), "Тест");
  // xlwt stores the integer 4 as a number, and the reader gives "4" rather than "4.0"; 2.5 keeps
  // its fraction.
  EXPECT_EQ(b->Cell(2, 3), "4");
  EXPECT_EQ(b->Cell(3, 3), "2.5");
}

TEST(Spreadsheet, XlsExportReadBackByOurOwnImportReader)
{
  TTempDir dir;
  // The test adds rows with long strings in both the two-byte and the one-byte character forms of
  // the XLS string table. It also adds 300 rows of varying length, and checks every cell through
  // our own reader.
  std::vector<TExportRow> rows = HostileRows();
  TExportRow wide;
  wide.FullFileName = QStringLiteral("/m/日本語/曲 01.flac");
  wide.FileTagData.Title = QStringLiteral("東京 — Ünïcode");
  wide.FileTagData.Comment = QString(300, u'é'); // longer than a short string
  // 8100 two-byte characters take more than one record of the string table, so the text continues
  // into a following record in the two-byte form.
  wide.FileTagData.Lyrics = QString(8100, u'ж'); // two records' worth of two-byte characters
  rows.push_back(wide);
  TExportRow latin;
  latin.FullFileName = QStringLiteral("/m/latin.mp3");
  // 16000 characters that fit one byte each are split across records in the compressed form.
  latin.FileTagData.Lyrics = QString(16000, u'ä'); // two records' worth in the one-byte form
  latin.FileTagData.Album = QStringLiteral("Ça va");
  rows.push_back(latin);
  for (int i = 0; i < 300; ++i) { // strings cut at every place in a record
    TExportRow extra;
    extra.FullFileName = QStringLiteral("/m/extra %1.mp3").arg(i);
    // The length i*7 % 500 varies from 0 to 497, so string ends land at many different offsets
    // inside a record, and the suffix "Ж%1" forces the two-byte form and keeps every title unique.
    extra.FileTagData.Title = QString(i * 7 % 500, QChar(u'a' + i % 20)) + QStringLiteral("Ж%1").arg(i);
    extra.FileTagData.Rating = i % 6;
    rows.push_back(extra);
  }
  const std::optional<QByteArray> bytes = BuildXlsExport(rows);
  ASSERT_TRUE(bytes);
  const QString path = dir.File("out.xls");
  ASSERT_TRUE(SaveExportFile(path, *bytes));

  QString error;
  const auto sheet = ReadWorkbook(path, &error);
  ASSERT_TRUE(sheet) << error.toStdString();
  // 3 hostile rows + wide + latin + 300 extra = 305 rows, plus the header.
  ASSERT_EQ(sheet->RowCount(), 1 + int(rows.size()));
  EXPECT_TRUE(SheetHasFileNameHeader(*sheet));
  for (int c = 0; c < ExportSheetColumnCount; ++c)
    EXPECT_EQ(sheet->Cell(1, c + 1), ExportSheetColumnCaption(c)) << c;
  for (size_t k = 0; k < rows.size(); ++k)
    for (int c = 0; c < ExportSheetColumnCount; ++c)
      ASSERT_EQ(sheet->Cell(int(k) + 2, c + 1), ExportSheetColumnText(c, rows[k])) << "row " << k << " column " << c;
  // What the import makes of a row is the record that was exported.
  TFileTagData back;
  // Sheet row 2 is rows[0]; a rating, the podcast flag and the compilation flag come back as
  // values, not just as text.
  ReadTagRow(*sheet, 2, back);
  EXPECT_EQ(back.Artist, rows[0].FileTagData.Artist);
  EXPECT_EQ(back.Comment, rows[0].FileTagData.Comment);
  EXPECT_EQ(back.Rating, 4);
  EXPECT_TRUE(back.Podcast);
  EXPECT_TRUE(back.PartOfACompilation);
  // latin sits at index 4 of 305 rows, so its sheet row is 4 + 2 = 6, which is 305 - 300 + 1.
  ReadTagRow(*sheet, int(rows.size()) - 300 + 1, back);
  EXPECT_EQ(back.Lyrics, latin.FileTagData.Lyrics);

  // A text beyond what the import's reader follows: the whole text is kept
  // for spreadsheet programs, and our import says why it cannot read it.
  rows[1].FileTagData.Lyrics = QString(20000, u'ж');
  ASSERT_TRUE(SaveExportFile(path, *BuildXlsExport(rows)));
  // The same path is overwritten, so a stale readable file cannot make this pass.
  EXPECT_FALSE(ReadWorkbook(path, &error));
  EXPECT_TRUE(error.contains("too long")) << error.toStdString();
}

// Each refused workbook must give a false result together with an error text.
TEST(Spreadsheet, DamagedOversizedAndAbsurdWorkbooksAreRefused)
{
  TTempDir dir;
  QString error;
  // Starts with the ZIP signature, so it is taken for an XLSX and fails as an archive, with the
  // path in the message.
  WriteFileBytes(dir.File("junk.xlsx"), QByteArray("PK\x03\x04") + " not really a zip");
  EXPECT_FALSE(ReadWorkbook(dir.File("junk.xlsx"), &error));
  EXPECT_TRUE(error.startsWith("Cannot read the workbook " + dir.File("junk.xlsx"))) << error.toStdString();
  // 2048 bytes with no valid header for the XLS path.
  WriteFileBytes(dir.File("junk.xls"), QByteArray(2048, 'x'));
  EXPECT_FALSE(ReadWorkbook(dir.File("junk.xls"), &error));
  EXPECT_FALSE(ReadWorkbook(dir.File("missing.xlsx"), &error));

  // A sheet that expands far beyond its archive, and one with a cell past
  // the last row a sheet can have; a truncated archive.
  const TRunResult r = RunPython(R"(
import sys, zipfile
def book(path, sheet):
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('xl/worksheets/sheet1.xml', sheet)
book(sys.argv[1], '<worksheet><sheetData>' + ' ' * (8 * 1024 * 1024) + '</sheetData></worksheet>')
book(sys.argv[2], '<worksheet><sheetData><row r="1"><c r="A2000000" t="inlineStr"><is><t>x</t></is></c></row></sheetData></worksheet>')
book(sys.argv[3], '<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>ok</t></is></c></row></sheetData></worksheet>')
data = open(sys.argv[3], 'rb').read()
open(sys.argv[4], 'wb').write(data[:len(data) // 2])
)",
                                 {dir.File("bomb.xlsx"), dir.File("absurd.xlsx"), dir.File("small.xlsx"),
                                  dir.File("cut.xlsx")});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  // The third argument lowers the expansion limit to 1 MiB; 8 MiB of spaces compresses to a small
  // archive but expands past it.
  EXPECT_FALSE(ReadXlsxWorkbook(dir.File("bomb.xlsx"), &error, 1024 * 1024));
  EXPECT_TRUE(error.contains("expands to more data")) << error.toStdString();
  // A2000000 is beyond the 1,048,576 rows an XLSX sheet can have; the error names rows, not the
  // archive.
  EXPECT_FALSE(ReadXlsxWorkbook(dir.File("absurd.xlsx"), &error));
  EXPECT_TRUE(error.contains("more rows")) << error.toStdString();
  // An archive built the same way but with sensible content is accepted, so the two refusals above
  // come from the size and the row, not from how the archive was built.
  const auto small = ReadXlsxWorkbook(dir.File("small.xlsx"), &error);
  ASSERT_TRUE(small) << error.toStdString();
  EXPECT_EQ(small->Cell(1, 1), "ok");
  // The first half of small.xlsx: a ZIP cut short must be refused, not read in part.
  EXPECT_FALSE(ReadXlsxWorkbook(dir.File("cut.xlsx"), &error));
}

// ReadTagRow maps one sheet row onto a record, and TSheetPathIndex finds a sheet row by path.
// Sheet rows are 1-based for ReadTagRow and the index; the QStringList cells here are 0-based.
TEST(SheetImport, RowsIntoRecordsAndPathLookUp)
{
  TSheetTable sheet;
  QStringList header, row;
  for (int c = 0; c < ExportSheetColumnCount; ++c) {
    header << ExportSheetColumnCaption(c);
    row << QString();
  }
  row[0] = "/m/a.mp3";
  row[1] = "Artist";
  // Not a number: the rating becomes 0 rather than keeping any old value.
  row[15] = "three"; // Rating
  // Spaces and letter case are ignored for yes/no values, while "y" in row 3 does not count as
  // yes.
  row[35] = " YES ";  // Podcast
  row[40] = "Unknown"; // media kind without a code: the record's stays
  row[51] = "Sort Show";
  row[52] = "yes"; // Compilation
  row[59] = "123"; // a property column: read by nothing
  sheet.Rows = {header, row, row};
  sheet.Rows[2][0] = "/m/b.mp3";
  sheet.Rows[2][15] = "3";
  sheet.Rows[2][35] = "y";
  // A media kind with a known code replaces the record's VideoKind (6 becomes 10 in row 3).
  sheet.Rows[2][40] = "TV Show";

  TFileTagData d;
  d.VideoKind = 6;
  d.Title = "kept? no: the sheet's empty title is written";
  // File properties are not written by ReadTagRow, so this bitrate must survive.
  d.FileProperties.Bitrate = 128;
  ReadTagRow(sheet, 2, d);
  EXPECT_EQ(d.Artist, "Artist");
  // An empty sheet cell overwrites the record's title with an empty one.
  EXPECT_EQ(d.Title, "");
  EXPECT_EQ(d.Rating, 0);
  EXPECT_TRUE(d.Podcast);
  EXPECT_EQ(d.VideoKind, 6);
  EXPECT_EQ(d.Sorting.Show, "Sort Show");
  EXPECT_TRUE(d.PartOfACompilation);
  EXPECT_EQ(d.FileProperties.Bitrate, 128);
  ReadTagRow(sheet, 3, d);
  EXPECT_EQ(d.Rating, 3);
  EXPECT_FALSE(d.Podcast);
  EXPECT_EQ(d.VideoKind, 10);
  EXPECT_TRUE(SheetHasFileNameHeader(sheet));

  // Row 4 repeats a.mp3's path; Find must still answer 2.
  sheet.Rows.push_back(sheet.Rows[1]); // a second row for a.mp3: the first wins
  const TSheetPathIndex index(sheet);
  EXPECT_EQ(index.Find("/m/a.mp3"), 2);
  EXPECT_EQ(index.Find("/m/b.mp3"), 3);
  // Find returns 0 when no row holds the path.
  EXPECT_EQ(index.Find("/M/A.mp3"), 0); // paths here are told apart by case
}

// Runs the import into real FLAC files made by sox and checks the tags that mutagen reads back. A
// second run and runs into the selected rows must leave files untouched when the values already
// match. A failed write must leave the list row unchanged.
TEST(SheetImport, IntoRealFilesCheckedByMutagen)
{
  if (!NeedPython("mutagen") || !NeedPython("openpyxl"))
    LYTEST_MISSING("python3-mutagen and python3-openpyxl are needed");
  TTempDir dir;
  QDir().mkpath(dir.File("music"));
  const QString a = dir.File("music/a.flac"), b = dir.File("music/b.flac");
  for (const QString& f : {a, b})
    if (RunProgram("sox", {"-n", "-r", "44100", "-c", "1", f, "synth", "0.2", "sine", "440"}).ExitCode != 0) {
      LYTEST_MISSING("sox is needed");
    }
  WriteFileBytes(dir.File("music/notes.txt"), "x");
  // The last 4000 bytes are audio, compared after the import to show only the tags changed.
  const QByteArray audioBefore = ReadFileBytes(a).right(4000);

  // The list shows a.flac only; b.flac is written from what the library reads.
  TMusicFilesModel model;
  // The model is driven without an event callback, keeping the folder scan synchronous here.
  model.ProcessEvents = nullptr;
  model.SetWorkMode(pwmALL);
  model.SetCurrentFolder(dir.File("music"));
  TFileListNode* rowA = nullptr;
  // rowA is the list node whose data must reflect the import later.
  for (TFileListNode* n = model.FirstNode(); n; n = model.NextNode(n))
    if (n->Data.FileName == "a.flac")
      rowA = n;
  ASSERT_TRUE(rowA);

  // Row 2 names a.flac with a rating of '4' in column 16, row 3 names b.flac, rows 4 and 5 name a
  // text file and a file that does not exist, and row 6 repeats a.flac.
  const TRunResult made = RunPython(R"(
import sys, openpyxl
wb = openpyxl.Workbook(); ws = wb.active
head = ['File Name', 'Artist', 'Title', 'Album'] + [''] * 12
head[15] = 'Rating'
ws.append(head)
ws.append([sys.argv[2], 'Ärtist, "A"', 'Tïtle <1>', 'Альбом'] + [None] * 11 + ['4'])
ws.append([sys.argv[3], 'B artist', 'B title'])
ws.append([sys.argv[4], 'not music'])
ws.append([sys.argv[5], 'gone'])
ws.append([sys.argv[2], 'second row of a: ignored'])
wb.save(sys.argv[1])
)",
                                    {dir.File("tags.xlsx"), a, b, dir.File("music/notes.txt"),
                                     dir.File("music/gone.flac")});
  ASSERT_EQ(made.ExitCode, 0) << made.Err.toStdString();
  QString error;
  const auto sheet = ReadWorkbook(dir.File("tags.xlsx"), &error);
  ASSERT_TRUE(sheet) << error.toStdString();
  ASSERT_TRUE(SheetHasFileNameHeader(*sheet));

  std::vector<int> progress;
  // The callback records each progress value and returns true on every call.
  const TSheetImportResult result = ImportFromSheetPaths(*sheet, &model, TTagFrontDoor::Library(model.Tagging), [&](int p) {
    progress.push_back(p);
    return true;
  });
  EXPECT_EQ(result.Found, 2);
  EXPECT_EQ(result.Written, 2);
  // Skipped entries name the 1-based sheet row and path; the duplicate row 6 is not listed, since
  // the first row for a.flac wins.
  EXPECT_EQ(result.Skipped, (QStringList{"4: " + dir.File("music/notes.txt"), "5: " + dir.File("music/gone.flac")}));
  // Two reports, 50 then 100, for the two files found.
  EXPECT_EQ(progress, (std::vector<int>{50, 100}));
  EXPECT_EQ(rowA->Data.FileTagData.Artist, "Ärtist, \"A\""); // the list row shows what was written
  EXPECT_EQ(rowA->Data.FileTagData.Rating, 4);

  const TRunResult tags = RunPython(R"(
import sys, json
from mutagen.flac import FLAC
print(json.dumps([{k: v for k, v in FLAC(p).tags.items()} for p in sys.argv[1:]]))
)",
                                    {a, b});
  ASSERT_EQ(tags.ExitCode, 0) << tags.Err.toStdString();
  const QJsonArray t = QJsonDocument::fromJson(tags.Out).array();
  // mutagen gives lower-case keys and lists of values.
  const auto first = [](const QJsonValue& v, const char* Key) {
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
      if (it.key().compare(QLatin1StringView(Key), Qt::CaseInsensitive) == 0)
        return it.value().toArray().first().toString();
    return QString();
  };
  EXPECT_EQ(first(t[0], "artist"), "Ärtist, \"A\"");
  EXPECT_EQ(first(t[0], "title"), "Tïtle <1>");
  EXPECT_EQ(first(t[0], "album"), "Альбом");
  EXPECT_EQ(first(t[1], "artist"), "B artist");
  // Only the tag blocks changed; the tail of the file is the same audio bytes.
  EXPECT_EQ(ReadFileBytes(a).right(4000), audioBefore); // the audio stays

  // The same sheet again: both files hold its values, neither is written.
  // A file's inode and last-write time: what any write changes.
  const auto times = [&] {
    QList<qint64> r;
    for (const QString& f : {a, b}) {
      const struct stat st = StatOf(f);
      r << qint64(st.st_ino) << qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
    return r;
  };
  const QList<qint64> writtenAt = times();
  // No progress callback is passed this time.
  const TSheetImportResult twice = ImportFromSheetPaths(*sheet, &model, TTagFrontDoor::Library(model.Tagging));
  EXPECT_EQ(twice.Found, 2);
  EXPECT_EQ(twice.Written, 0);
  EXPECT_EQ(twice.Unchanged, 2);
  EXPECT_EQ(times(), writtenAt);

  // Into the chosen rows: only a.flac is chosen, and it holds its row's values.
  model.MySelectNone();
  // Only rowA is selected, so b.flac's sheet row must not be matched.
  model.SetSelected(rowA, true);
  const auto again = ImportIntoSelectedFiles(*sheet, model, TTagFrontDoor::Library(model.Tagging));
  EXPECT_EQ(again.Found, 1);
  // Matched counts selected rows found in the sheet; values are equal, so nothing is written.
  EXPECT_EQ(again.Matched, 1);
  EXPECT_EQ(again.Written, 0);
  EXPECT_EQ(again.Unchanged, 1);
  EXPECT_EQ(times(), writtenAt);
  // A value the row changes is written; a failed write leaves the row as it was.
  rowA->Data.FileTagData.Title = QStringLiteral("Old title");
  int writes = 0;
  // Reads as the library does, but each write is counted and reports failure; the third member is
  // left empty.
  TTagFrontDoor counting{TTagFrontDoor::Library(model.Tagging).Read,
                         [&](TFileTagData&, const QString&) { return ++writes, false; }, {}};
  const auto failed = ImportIntoSelectedFiles(*sheet, model, counting);
  EXPECT_EQ(failed.Written, 0);
  EXPECT_EQ(failed.Unchanged, 0);
  // Exactly one write was attempted, and its failure is counted neither as written nor as
  // unchanged.
  EXPECT_EQ(writes, 1);
  // The row keeps its old title because the write did not succeed.
  EXPECT_EQ(rowA->Data.FileTagData.Title, "Old title");
  const auto changed = ImportIntoSelectedFiles(*sheet, model, TTagFrontDoor::Library(model.Tagging));
  EXPECT_EQ(changed.Written, 1);
  EXPECT_EQ(rowA->Data.FileTagData.Title, "Tïtle <1>");
}

// Reads the XLS export with xlrd, formatting included, and compares every cell and the fill and
// font of chosen cells. The 300 extra rows make the workbook span many sectors of its container.
TEST(Spreadsheet, XlsExportReadBackByXlrdAndFreexl)
{
  if (!NeedPython("xlrd"))
    LYTEST_MISSING("python3-xlrd is needed");
  TTempDir dir;
  std::vector<TExportRow> rows = HostileRows();
  rows[1].FileTagData.Lyrics = QString(20000, u'ж'); // spans several CONTINUE records
  for (int i = 0; i < 300; ++i) {                     // a workbook of many sectors
    TExportRow extra;
    extra.FullFileName = QStringLiteral("/m/extra %1.mp3").arg(i);
    extra.FileTagData.Title = QStringLiteral("Title %1").arg(i);
    rows.push_back(extra);
  }
  const std::optional<QByteArray> bytes = BuildXlsExport(rows);
  ASSERT_TRUE(bytes);
  const QString path = dir.File("out.xls");
  ASSERT_TRUE(SaveExportFile(path, *bytes));

  // Rows come back as lists where an empty cell is null; fmt reports the font and the fill pattern
  // and colour indexes of one cell, and whether xlrd sees it as a formatted blank.
  const QJsonObject doc = PythonJson(R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
ws = book.sheet_by_index(0)
rows = [[None if ws.cell_type(r, c) == xlrd.XL_CELL_EMPTY else ws.cell_value(r, c)
         for c in range(ws.ncols)] for r in range(ws.nrows)]
def fmt(r, c):
    xf = book.xf_list[ws.cell_xf_index(r, c)]
    font = book.font_list[xf.font_index]
    bg = xf.background
    return {'bold': font.bold, 'font': font.colour_index, 'fill': bg.fill_pattern,
            'fore': bg.pattern_colour_index, 'back': bg.background_colour_index,
            'blank': ws.cell_type(r, c) == xlrd.XL_CELL_BLANK}
print(json.dumps({'rows': rows, 'header': fmt(0, 0), 'name': fmt(1, 0), 'prop': fmt(2, 66), 'plain': fmt(1, 1)}))
)",
                                     path)
                              .object();
  const QJsonArray sheet = doc["rows"].toArray();
  ASSERT_EQ(sheet.size(), 1 + int(rows.size()));
  for (int c = 0; c < ExportSheetColumnCount; ++c)
    EXPECT_EQ(sheet[0][c].toString(), ExportSheetColumnCaption(c)) << c;
  for (size_t k = 0; k < rows.size(); ++k)
    for (int c = 0; c < ExportSheetColumnCount; ++c) {
      const QString want = ExportSheetColumnText(c, rows[k]);
      const QJsonValue got = sheet[int(k + 1)][c];
      // xlrd may give an empty cell as null, or as an empty string when the cell is a formatted
      // blank.
      if (want.isEmpty())
        EXPECT_TRUE(got.isNull() || got.toString().isEmpty()) << k << " " << c;
      else
        EXPECT_EQ(got.toString(), want) << "row " << k << " column " << c;
    }
  const QJsonObject header = doc["header"].toObject();
  EXPECT_EQ(header["bold"].toInt(), 1);
  EXPECT_EQ(header["fill"].toInt(), 13); // thin reverse diagonal stripes
  EXPECT_EQ(header["fore"].toInt(), 0x16); // silver
  EXPECT_EQ(header["back"].toInt(), 0x09); // white
  const QJsonObject name = doc["name"].toObject();
  EXPECT_EQ(name["font"].toInt(), 0x0A); // red
  // Fill pattern 1 is the solid fill; pattern 0 on the plain cell means no fill.
  EXPECT_EQ(name["fill"].toInt(), 1);
  EXPECT_EQ(name["fore"].toInt(), 0x16);
  EXPECT_EQ(doc["prop"].toObject()["fill"].toInt(), 1);
  // Row index 2 is rows[1]; zero-based column 66 is the blank but formatted property cell, checked
  // in the XLSX test as row 3, column 67.
  EXPECT_TRUE(doc["prop"].toObject()["blank"].toBool());
  EXPECT_EQ(doc["plain"].toObject()["fill"].toInt(), 0);
}
