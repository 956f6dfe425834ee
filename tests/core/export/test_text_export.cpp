// The text exports (CSV, tab-separated, HTML, XML) on rows with hostile
// values, each file read back by Python's own reader and compared value by
// value with what the list holds.

#include "tests/core/export/export_fixtures.h"

#include "core/export/export_file.h"
#include "core/export/text_export.h"
#include "core/util/file_utils.h"

using namespace lytest;
using namespace lytest::exportrows;

namespace {

// Checks the text exports (CSV, tab-separated, XML and HTML) and the helpers that encode one field
// each. The builders take the rows and, except for HTML, a ticked set of export items; Write saves
// the result, and a Python reader below turns the file back into JSON that the tests compare value
// by value with ExportColumnText. This reader opens the file with the BOM removed and uses
// quote-free tab splitting when told "tab", so quotes stay literal.
const char CsvReader[] = R"(
import csv, json, sys
delim = sys.argv[2] if len(sys.argv) > 2 else ','
with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:
    if delim == 'tab':
        rows = list(csv.reader(f, delimiter='\t', quoting=csv.QUOTE_NONE))
    else:
        rows = list(csv.reader(f))
print(json.dumps(rows))
)";

// Prints the root tag, the content of head/meta and, for each media_file, its src attribute and
// the tag and text of every child of its file and tag elements, in order.
const char XmlReader[] = R"(
import json, sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
out = {'root': root.tag, 'generator': root.find('head/meta').get('content'), 'files': []}
for m in root.findall('media_file'):
    out['files'].append({'src': m.get('src'),
        'file': [[e.tag, e.text or ''] for e in m.find('file')],
        'tag': [[e.tag, e.text or ''] for e in m.find('tag')]})
print(json.dumps(out))
)";

// Each tr adds an entry with its bgcolor, and each a adds an entry with its href; td text is
// collected with entities decoded and appended to the latest entry.
const char HtmlReader[] = R"(
import json, sys
from html.parser import HTMLParser
class P(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows = []; self.cell = None
    def handle_starttag(self, tag, attrs):
        if tag == 'tr': self.rows.append({'color': dict(attrs).get('bgcolor'), 'cells': []})
        elif tag == 'td': self.cell = ''
        elif tag == 'a': self.rows.append({'link': dict(attrs).get('href'), 'cells': []})
    def handle_endtag(self, tag):
        if tag == 'td': self.rows[-1]['cells'].append(self.cell); self.cell = None
    def handle_data(self, data):
        if self.cell is not None: self.cell += data
p = P()
with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:
    p.feed(f.read())
p.close()
print(json.dumps(p.rows))
)";

// Failure is recorded with EXPECT but the path is still returned, so a test goes on and fails at
// the read; with no bytes an empty file is saved.
QString Write(const TTempDir& Dir, const QString& Name, const std::optional<QByteArray>& Bytes)
{
  EXPECT_TRUE(Bytes.has_value());
  const QString path = Dir.File(Name);
  QString error;
  EXPECT_TRUE(SaveExportFile(path, Bytes.value_or(QByteArray()), &error)) << error.toStdString();
  return path;
}

// Values that are not strings become empty strings.
QStringList Strings(const QJsonValue& V)
{
  QStringList out;
  for (const QJsonValue& x : V.toArray())
    out << x.toString();
  return out;
}

} // namespace

// A CSV field is quoted when it holds a comma, a quote, CR or LF, with quotes doubled; the tab
// form is never quoted and turns TAB, CR, LF and a CR LF pair into one space each.
TEST(TextExport, FieldEncodings)
{
  const struct {
    const char* In;
    const char* Csv;
    const char* Tab;
  } cases[] = {
      {"a,b", "\"a,b\"", "a,b"},
      {"a\"b", "\"a\"\"b\"", "a\"b"},
      {"  blanks stay  ", "  blanks stay  ", "  blanks stay  "},
      {"a\r\nb", "\"a\r\nb\"", "a b"},
      {"a\nb", "\"a\nb\"", "a b"},   // a lone LF breaks a record just as well
      {"a\rb", "\"a\rb\"", "a b"},
      {"a\tb;c", "a\tb;c", "a b;c"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CsvQuote(QString::fromUtf8(c.In)), QString::fromUtf8(c.Csv)) << c.In;
    EXPECT_EQ(TabCleanValue(QString::fromUtf8(c.In)), QString::fromUtf8(c.Tab)) << c.In;
  }
  // The apostrophe is left as it is; only &, <, > and the double quote are escaped.
  EXPECT_EQ(XmlEscape("Rock & Roll <Live> \"x\" 'y'"), "Rock &amp; Roll &lt;Live&gt; &quot;x&quot; 'y'");
  // An existing entity is escaped again, since each character is handled on its own.
  EXPECT_EQ(XmlEscape("&amp;"), "&amp;amp;"); // each character once
  // Control characters, U+FFFE and an unpaired surrogate are removed, leaving only "ab".
  EXPECT_EQ(XmlEscape(QString("a\x01\x1f") + QChar(0xFFFE) + QChar(0xD800) + "b"), "ab");
  // In attributes TAB, LF and CR become character references, because an XML parser turns them
  // into spaces otherwise.
  EXPECT_EQ(XmlAttributeEscape("a\tb\nc\rd"), "a&#9;b&#10;c&#13;d");
  // In element text only CR is escaped; a parser would turn a bare CR into LF.
  EXPECT_EQ(XmlTextEscape("a\tb\nc\rd"), "a\tb\nc&#13;d");
  EXPECT_EQ(XmlEscape(QStringLiteral("🎵")), QStringLiteral("🎵"));
}

// FillTemplate replaces each known %NAME% once and never looks inside an inserted value, so a
// value holding "%ALBUM%" stays as it is.
TEST(TextExport, TemplatesAreFilledInOnePass)
{
  const QStringList names{"ARTIST", "ALBUM"};
  EXPECT_EQ(FillTemplate("<%ARTIST%|%ALBUM%>", names, {"x %ALBUM% y", "Al"}), "<x %ALBUM% y|Al>");
  // Unknown names and lone percent signs are copied unchanged.
  EXPECT_EQ(FillTemplate("100% %ARTIST%%ALBUM% %UNKNOWN% 5%", names, {"A", "B"}), "100% AB %UNKNOWN% 5%");
  // The first % starts no known name, so it is copied and "%ARTIST%" after it becomes A.
  EXPECT_EQ(FillTemplate("%%ARTIST%", names, {"A", "B"}), "%A");
}

TEST(TextExport, CsvAndTabTextReadBackByPythonsCsv)
{
  TTempDir dir;
  const std::vector<TExportRow> rows = HostileRows();
  const TExportItems all = AllExportItems();
  const std::optional<QByteArray> csv = BuildCsvExport(rows, all);
  ASSERT_TRUE(csv);
  // The CSV starts with the UTF-8 byte order mark and ends its last record with CR LF.
  EXPECT_TRUE(csv->startsWith("\xEF\xBB\xBF"));
  EXPECT_TRUE(csv->endsWith("\r\n"));

  for (const bool tab : {false, true}) {
    SCOPED_TRACE(tab ? "tab-separated" : "CSV");
    const QString path =
        Write(dir, tab ? "out.txt" : "out.csv", tab ? BuildTabTextExport(rows, all) : BuildCsvExport(rows, all));
    const TRunResult r = RunPython(CsvReader, {path, tab ? "tab" : ","});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    const QJsonArray lines = QJsonDocument::fromJson(r.Out).array();
    // One line per row plus the caption line.
    ASSERT_EQ(lines.size(), 1 + int(rows.size()));
    QStringList captions;
    for (int i = 0; i < ExportItemCount; ++i)
      captions << ExportItemCaption(i);
    EXPECT_EQ(Strings(lines[0]), captions);
    for (size_t k = 0; k < rows.size(); ++k) {
      const QStringList got = Strings(lines[int(k + 1)]);
      ASSERT_EQ(got.size(), ExportItemCount) << k;
      for (int i = 0; i < ExportItemCount; ++i) {
        const QString want = ExportColumnText(i, rows[k].FileTagData, rows[k].FullFileName);
        // In the tab form the expected text is the same value passed through TabCleanValue.
        EXPECT_EQ(got[i], tab ? TabCleanValue(want) : want) << "row " << k << " item " << i;
      }
    }
  }

  // A few items, in item order whatever order they were ticked in.
  TExportItems some{};
  // Items are ticked out of order; the output follows item order: File Name (0), Comment (6),
  // Size.
  some[eiSize] = some[0] = some[6] = true;
  const QString path = Write(dir, "some.csv", BuildCsvExport(rows, some));
  const QJsonArray lines = PythonJson(CsvReader, path).array();
  // Header plus the three hostile rows.
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(Strings(lines[0]), (QStringList{"File Name", "Comment", "Size"}));
  EXPECT_EQ(Strings(lines[1]), (QStringList{rows[0].FullFileName, rows[0].FileTagData.Comment, "5000000000"}));
}

TEST(TextExport, XmlIsWellFormedWhateverTheTagsHold)
{
  TTempDir dir;
  const std::vector<TExportRow> rows = HostileRows();
  const QString path = Write(dir, "out.xml", BuildXmlExport(rows, AllExportItems()));
  const QByteArray bytes = ReadFileBytes(path);
  // The file starts with the BOM, an XML declaration and the body element, each line ended with CR
  // LF.
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding='UTF-8' standalone=\"yes\"?>\r\n<body>\r\n"));
  EXPECT_TRUE(bytes.endsWith("    </media_file>\r\n</body>\r\n"));

  const QJsonObject doc = PythonJson(XmlReader, path).object();
  EXPECT_EQ(doc["root"].toString(), "body");
  EXPECT_EQ(doc["generator"].toString(), "Lyrano 3.9.14");
  const QJsonArray files = doc["files"].toArray();
  ASSERT_EQ(files.size(), int(rows.size()));
  const TExportRow& a = rows[0];
  const QJsonObject f = files[0].toObject();
  EXPECT_EQ(f["src"].toString(), a.FullFileName);
  QStringList fileNames, fileValues;
  for (const QJsonValue& e : f["file"].toArray()) {
    fileNames << e[0].toString();
    fileValues << e[1].toString();
  }
  EXPECT_EQ(fileNames, (QStringList{"name", "size_in_bytes", "bitrate", "vbr", "samplerate", "duration",
                                    "duration_in_seconds", "encoder", "bit_depth", "channels"}));
  EXPECT_EQ(fileValues, (QStringList{"01 Ünïcode — 東京.mp3", "5000000000", "192", "yes", "44100", "01:02:05", "3725",
                                     "LAME <3.100>", "16", "Joint Stereo"}));
  QHash<QString, QString> tag;
  QStringList tagNames;
  for (const QJsonValue& e : f["tag"].toArray()) {
    tagNames << e[0].toString();
    tag[e[0].toString()] = e[1].toString();
  }
  // With every item ticked, the tag element holds 56 children.
  EXPECT_EQ(tagNames.size(), 56);
  EXPECT_EQ(tagNames.first(), "artist");
  EXPECT_EQ(tagNames.last(), "cover_art_dimensions");
  EXPECT_EQ(tag["artist"], a.FileTagData.Artist);
  EXPECT_EQ(tag["title"], "Rock & Roll <Live>");
  EXPECT_EQ(tag["album"], a.FileTagData.Album);
  EXPECT_EQ(tag["genre"], a.FileTagData.Genre);
  EXPECT_EQ(tag["comment"], a.FileTagData.Comment); // CR, LF and CR LF all come back
  // The composer's control characters are removed, and the rest of the text comes through.
  EXPECT_EQ(tag["composer"], WithoutControls(a.FileTagData.Composer));
  EXPECT_EQ(tag["lyrics"], a.FileTagData.Lyrics);
  EXPECT_EQ(tag["url"], a.FileTagData.URL);
  EXPECT_EQ(tag["rating"], "4");
  EXPECT_EQ(tag["podcast"], "yes");
  EXPECT_EQ(tag["music_video_kind"], "Music Video");
  EXPECT_EQ(tag["part_of_a_compilation"], "yes");
  EXPECT_EQ(tag["cover_art"], "yes");
  EXPECT_EQ(tag["cover_file_size_in_bytes"], "12345");
  EXPECT_EQ(tag["sorting_show"], "Show; semi");
  // The 40th tag element of the second file, index 39, holds the media kind, "Unknown" for that
  // row.
  EXPECT_EQ(files[1].toObject()["tag"].toArray()[40 - 1][1].toString(), "Unknown");
  EXPECT_EQ(files[2].toObject()["src"].toString(), "/other/tab\there.ogg"); // TAB in an attribute survives

  // Single items: one item can give two elements, and an unticked part stays empty.
  const struct {
    int Item;
    QStringList File, Tag;
  } cases[] = {
      {eiTime, {"duration", "duration_in_seconds"}, {}},
      {eiBitrate, {"bitrate", "vbr"}, {}},
      {53, {}, {"sorting_show"}},
      {eiChannels, {"channels"}, {}},
  };
  for (const auto& c : cases) {
    TExportItems one{};
    one[size_t(c.Item)] = true;
    const QJsonObject d = PythonJson(XmlReader, Write(dir, "one.xml", BuildXmlExport(rows, one))).object();
    const QJsonObject m = d["files"].toArray()[0].toObject();
    QStringList file, tagPart;
    for (const QJsonValue& e : m["file"].toArray())
      file << e[0].toString();
    for (const QJsonValue& e : m["tag"].toArray())
      tagPart << e[0].toString();
    EXPECT_EQ(file, c.File) << c.Item;
    EXPECT_EQ(tagPart, c.Tag) << c.Item;
  }
}

// Both the colour and the black-and-white HTML reports are read back as table rows with their
// colours and cell texts. Folder rows and the footer share one colour, and file rows alternate
// between two.
TEST(TextExport, HtmlReportCellsInBothStyles)
{
  TTempDir dir;
  const std::vector<TExportRow> rows = HostileRows();
  for (const bool bw : {false, true}) {
    SCOPED_TRACE(bw ? "black and white" : "colour");
    const QString path = Write(dir, "out.html", BuildHtmlExport(rows, bw));
    const QByteArray bytes = ReadFileBytes(path);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<html><head><title>Lyrano music files report</title>"));
    EXPECT_TRUE(bytes.endsWith("</body></html>\r\n"));
    // Counts CR LF line ends: one for the header, two folder rows, three file rows and the footer.
    EXPECT_EQ(bytes.count("\r\n"), 7); // header, two folder rows, three files, footer

    const QJsonArray trs = PythonJson(HtmlReader, path).array();
    // The footer's link to the product's page, where the build names one,
    // counts as one more entry; without one the note links nowhere.
    const bool linked = !ProductWebPageAddress().isEmpty();
    ASSERT_EQ(trs.size(), linked ? 8 : 7);
    EXPECT_TRUE(bytes.contains("Report generated  with Lyrano"));
    EXPECT_EQ(bytes.contains("<a href"), linked);
    EXPECT_EQ(Strings(trs[0]["cells"]), (QStringList{"File name", "Artist", "Album", "Title", "Year", "Genre", "#",
                                                     "Bitrate", "Duration", "File size"}));
    const QString folderColour = bw ? "#CCCCCC" : "#E9E3C7";
    EXPECT_EQ(Strings(trs[1]["cells"]), QStringList{"/music/Rock, \"Roll\" & <Co>/"});
    EXPECT_EQ(trs[1]["color"].toString(), folderColour);
    const TFileTagData& a = rows[0].FileTagData;
    EXPECT_EQ(Strings(trs[2]["cells"]),
              (QStringList{"01 Ünïcode — 東京.mp3", a.Artist, a.Album, "Rock & Roll <Live>", "1999", a.Genre, "1/12",
                           "VBR192", "01:02:05", FormatByteSize(5000000000LL)}));
    EXPECT_EQ(trs[2]["color"].toString(), bw ? "#FFFFFF" : "#C4CEDF");
    EXPECT_EQ(Strings(trs[3]["cells"]),
              (QStringList{"plain.flac", "Plain", "", "%ARTIST%", "", "", "", "900", "01:15", "1.50 KB"}));
    EXPECT_EQ(trs[3]["color"].toString(), bw ? "#EFEFEF" : "#C8dEEF");
    EXPECT_EQ(Strings(trs[4]["cells"]), QStringList{"/other/"});
    EXPECT_EQ(Strings(trs[5]["cells"]).value(0), "tab\there.ogg");
    EXPECT_EQ(trs[5]["color"].toString(), bw ? "#FFFFFF" : "#C4CEDF");
    const QString total = Strings(trs[6]["cells"]).value(0);
    EXPECT_TRUE(total.startsWith("Total files count: 3."));
    // The total is the sum of the rows' durations: 3725 s for 01:02:05 plus 75 s for 01:15, 3800
    // s.
    EXPECT_TRUE(total.contains("Total duration: " + SecondsToTimeStr(3725 + 75) + "."));
    EXPECT_EQ(trs[6]["color"].toString(), folderColour);
    if (linked) {
      EXPECT_EQ(trs[7]["link"].toString(), ProductWebPageAddress());
    }
  }
}

TEST(TextExport, NoRowsGivesHeaderAndFooterOnly)
{
  const std::vector<TExportRow> none;
  TExportItems items{};
  items[1] = true;
  // With no rows the CSV is only the BOM and the caption line of the one ticked item.
  EXPECT_EQ(*BuildCsvExport(none, items), QByteArray("\xEF\xBB\xBF" "Artist\r\n"));
  const QString html = QString::fromUtf8(*BuildHtmlExport(none, false));
  EXPECT_TRUE(html.contains("Total files count: 0."));
  // Only the header and footer lines remain.
  EXPECT_EQ(html.count("\r\n"), 2);
  const QString xml = QString::fromUtf8(*BuildXmlExport(none, items));
  // The XML closes the head and the body with no media_file element.
  EXPECT_TRUE(xml.endsWith("  </head>\r\n</body>\r\n"));
}

TEST(TextExport, StopEndsWithoutAResult)
{
  const std::vector<TExportRow> rows = HostileRows();
  TExportControl control;
  EXPECT_TRUE(BuildCsvExport(rows, AllExportItems(), &control));
  // Done counts the rows handled, 3 for the three hostile rows.
  EXPECT_EQ(control.Done.load(), 3);
  // With Stop already set, each builder gives no result instead of partial bytes.
  control.Stop = true;
  EXPECT_FALSE(BuildCsvExport(rows, AllExportItems(), &control));
  EXPECT_FALSE(BuildTabTextExport(rows, AllExportItems(), &control));
  EXPECT_FALSE(BuildHtmlExport(rows, true, &control));
  EXPECT_FALSE(BuildXmlExport(rows, AllExportItems(), &control));
}
