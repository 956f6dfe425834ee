// The developer tool's export: real files tagged by lytag itself, exported
// as the window would, read back by Python.

#include "core/export/export_columns.h"
#include "tests/common/test_util.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace lytest;

TEST(LytagExport, WritesEachFormatFromRealFiles)
{
  TTempDir dir;
  const QString wav = dir.File("tone, \"one\".wav");
  if (RunProgram("sox", {"-n", "-r", "22050", "-c", "1", "-b", "16", wav, "synth", "0.2", "sine", "440"}).ExitCode !=
      0) {
    LYTEST_MISSING("sox is needed to make the fixture");
  }
  const TRunResult w = RunLytag({"write", wav, "Artist=Café, \"Ünï\" <&>", "Title=Line\r\nbreak"});
  ASSERT_EQ(w.ExitCode, 0) << w.Err.toStdString();

  const QString csv = dir.File("out.csv");
  TRunResult r = RunLytag({"export", "csv", csv, wav});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  r = RunPython(R"(
import csv, json, sys
with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:
    print(json.dumps(list(csv.reader(f))))
)",
                {csv});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  const QJsonArray rows = QJsonDocument::fromJson(r.Out).array();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].toArray().size(), ExportItemCount);
  EXPECT_EQ(rows[1][0].toString(), wav);
  EXPECT_EQ(rows[1][1].toString(), "Café, \"Ünï\" <&>");
  EXPECT_EQ(rows[1][2].toString(), "Line\r\nbreak");

  const QString xml = dir.File("out.xml");
  ASSERT_EQ(RunLytag({"export", "xml", xml, wav}).ExitCode, 0);
  r = RunPython(R"(
import sys
import xml.etree.ElementTree as ET
m = ET.parse(sys.argv[1]).getroot().find('media_file')
print(m.find('tag/artist').text)
)",
                {xml});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  EXPECT_EQ(QString::fromUtf8(r.Out).trimmed(), "Café, \"Ünï\" <&>");

  for (const char* format : {"tsv", "html"})
    EXPECT_EQ(RunLytag({"export", format, dir.File(QString("out.") + format), wav}).ExitCode, 0) << format;
  EXPECT_EQ(RunLytag({"export", "pdf", dir.File("out.pdf"), wav}).ExitCode, 2);
  EXPECT_FALSE(QFileInfo::exists(dir.File("out.pdf")));
  // A file that is no music file is reported; the others are still exported.
  EXPECT_EQ(RunLytag({"export", "csv", dir.File("two.csv"), wav, dir.File("out.xml")}).ExitCode, 1);
  EXPECT_EQ(ReadFileBytes(dir.File("two.csv")).count("\r\n"), 3); // header and one record of two lines
}
