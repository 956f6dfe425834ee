// Exports COUNT rows to every text format and to XLSX, reads the workbook
// back, then imports it into COUNT small WAV files made at run time; prints
// the time of each step and the peak memory.
//
//   export_bench [COUNT] [FOLDER]

#include "core/export/export_file.h"
#include "core/export/sheet_import.h"
#include "core/export/spreadsheet.h"
#include "core/export/xls_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

// Peak resident size of the whole process so far, in kilobytes on Linux; it never falls, so each
// step prints the highest mark reached up to then, not its own use.
long PeakKb()
{
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// Times one call of Run and prints its seconds with three decimals; anything Run writes to stderr
// appears before the step's line.
template <typename Fn> void Step(const char* Name, Fn Run)
{
  QElapsedTimer t;
  t.start();
  Run();
  std::printf("%-22s %8.3f s   peak %ld KB\n", Name, t.nsecsElapsed() / 1e9, PeakKb());
}

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  // toInt gives 0 for text that is not a number, which makes no rows at all.
  const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
  QTemporaryDir temp;
  // The temporary folder is made either way but used only when FOLDER is not given; it is removed
  // with its files when main returns.
  const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.path();
  QDir().mkpath(folder);

  // One short WAV, copied COUNT times.
  const QString seed = folder + QStringLiteral("/seed.wav");
  if (QProcess::execute(QStringLiteral("sox"), {"-n", "-r", "8000", "-c", "1", "-b", "8", seed, "trim", "0", "0.01"}) != 0) {
    std::fprintf(stderr, "sox is needed\n");
    return 1;
  }
  std::vector<TExportRow> rows;
  rows.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    TExportRow r;
    // Five-digit zero padding keeps name order equal to row order, e.g. i = 42 gives "track
    // 00042.wav".
    r.FullFileName = folder + QStringLiteral("/track %1.wav").arg(i, 5, 10, QChar(u'0'));
    // QFile::copy does not overwrite, so in a reused FOLDER an existing file stays as it was.
    QFile::copy(seed, r.FullFileName);
    // The comma, quotes, angle brackets, ampersand and CRLF below are characters the text formats
    // must quote or escape.
    r.FileTagData.Artist = QStringLiteral("Artist, \"%1\"").arg(i % 97);
    r.FileTagData.Title = QStringLiteral("Title <%1> & more").arg(i);
    r.FileTagData.Album = QStringLiteral("Альбом %1").arg(i / 12);
    r.FileTagData.Comment = QStringLiteral("line one\r\nline two");
    r.FileTagData.FileProperties.Duration = 200 + i % 100;
    r.FileTagData.FileProperties.FileSize = 5000000 + i;
    rows.push_back(std::move(r));
  }
  const TExportItems all = AllExportItems();
  Step("csv", [&] { SaveExportFile(folder + "/out.csv", *BuildCsvExport(rows, all)); });
  Step("tab-separated", [&] { SaveExportFile(folder + "/out.txt", *BuildTabTextExport(rows, all)); });
  Step("html", [&] { SaveExportFile(folder + "/out.html", *BuildHtmlExport(rows, false)); });
  Step("xml", [&] { SaveExportFile(folder + "/out.xml", *BuildXmlExport(rows, all)); });
  Step("xlsx export", [&] { SaveExportFile(folder + "/out.xlsx", *BuildXlsxExport(rows)); });
  Step("xls export", [&] { SaveExportFile(folder + "/out.xls", *BuildXlsExport(rows)); });
  Step("xls read", [&] {
    QString error;
    // Only the time and a possible error matter here; the workbook read back is not kept.
    if (!ReadXlsWorkbook(folder + "/out.xls", &error))
      std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
  });
  std::optional<TSheetTable> sheet;
  Step("xlsx read", [&] {
    QString error;
    sheet = ReadXlsxWorkbook(folder + "/out.xlsx", &error);
    if (!sheet)
      std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
  });
  if (!sheet)
    return 1;
  TSheetImportResult result;
  const TTagging tagging; // the default write options, failures returned
  Step("import into files", [&] { result = ImportFromSheetPaths(*sheet, nullptr, TTagFrontDoor::Library(tagging)); });
  std::printf("rows %d  files found %d  written %d\n", count, result.Found, result.Written);
  // Exit 0 only when every generated file was written, e.g. 10000 rows with 9999 written returns
  // 1.
  return result.Written == count ? 0 : 1;
}
