/*
 * Builds the export files as UTF-8 bytes: CSV and tab text share BuildTable, while the HTML report
 * and the XML document have builders of their own. Each builder walks the rows in order, takes
 * values from ExportColumnText or the record's fields, escapes them for its format and reports
 * every finished row to an optional TExportControl. A stop request makes a builder return nullopt,
 * checked after each row and once more at the end, so a partial file is never returned. Each
 * successful result begins with Utf8Bom, and FillTemplate fills the %NAME% placeholders of the
 * HTML and XML templates.
 */
#include "core/export/text_export.h"

#include "core/online/service_addresses.h"

#include "core/util/file_utils.h"
#include "core/util/main_helpers.h"

namespace {

constexpr QStringView CrLf = u"\r\n";
const QByteArray Utf8Bom("\xEF\xBB\xBF");

// Counts a finished row; false when the caller asked to stop.
bool RowDone(TExportControl* Control)
{
  // Without a control nothing is counted and the export never stops; relaxed order places no other
  // access around these, as Done serves as a count and Stop as a flag read once per row.
  if (!Control)
    return true;
  Control->Done.fetch_add(1, std::memory_order_relaxed);
  return !Control->Stop.load(std::memory_order_relaxed);
}

bool Stopped(const TExportControl* Control) { return Control && Control->Stop.load(std::memory_order_relaxed); }

QByteArray WithBom(const QString& Text) { return Utf8Bom + Text.toUtf8(); }

// Characters no XML document may hold, not even as a reference.
bool XmlForbidden(char16_t C)
{
  // Below 0x20 only tab, LF and CR are allowed, and 0xFFFE and 0xFFFF are no XML characters
  // either.
  return (C < 0x20 && C != u'\t' && C != u'\n' && C != u'\r') || C == 0xFFFE || C == 0xFFFF;
}

enum class TXmlPlace { Any, Text, Attribute };

QString Escape(const QString& Text, TXmlPlace Place)
{
  QString out;
  out.reserve(Text.size() + 8);
  const qsizetype n = Text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = Text[i].unicode();
    // A high surrogate is copied only together with the low surrogate after it, both in one step;
    // a high one without a partner, and a low one found alone below, are dropped.
    if (QChar::isHighSurrogate(c)) {
      if (i + 1 < n && QChar::isLowSurrogate(Text[i + 1].unicode())) {
        out += Text[i];
        out += Text[++i];
      }
      continue; // a lone half of a pair is no character
    }
    if (QChar::isLowSurrogate(c) || XmlForbidden(c))
      continue;
    switch (c) {
    case u'&': out += u"&amp;"; break;
    case u'<': out += u"&lt;"; break;
    case u'>': out += u"&gt;"; break;
    case u'"': out += u"&quot;"; break;
    // XML parsers turn a raw CR into LF, so element text and attributes carry it as a reference to
    // keep it; the Any form, used for HTML, writes it raw.
    case u'\r':
      if (Place == TXmlPlace::Any)
        out += QChar(c);
      else
        out += u"&#13;";
      break;
    // In an attribute a raw LF or tab is read back as a space, so they become references there; in
    // text they stay as they are.
    case u'\n':
      if (Place == TXmlPlace::Attribute)
        out += u"&#10;";
      else
        out += QChar(c);
      break;
    case u'\t':
      if (Place == TXmlPlace::Attribute)
        out += u"&#9;";
      else
        out += QChar(c);
      break;
    default: out += QChar(c);
    }
  }
  return out;
}

} // namespace

QString CsvQuote(const QString& Text)
{
  QString q = Text;
  // Quotes are doubled before the check, so a"b becomes "a""b" with outer quotes added because a
  // quote is present, while plain abc comes back bare.
  q.replace(u'"', QStringLiteral("\"\""));
  // A lone CR or LF breaks the record for every reader just as CR LF does.
  if (q.contains(u',') || q.contains(u'"') || q.contains(u'\r') || q.contains(u'\n'))
    return u'"' + q + u'"';
  return q;
}

QString TabCleanValue(const QString& Text)
{
  QString t = Text;
  // The CR LF pair is replaced first so that it gives one space rather than two: "a\r\nb" becomes
  // "a b".
  t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  for (QChar& c : t)
    if (c == u'\t' || c == u'\r' || c == u'\n')
      c = u' ';
  return t;
}

QString XmlEscape(const QString& Text) { return Escape(Text, TXmlPlace::Any); }
QString XmlTextEscape(const QString& Text) { return Escape(Text, TXmlPlace::Text); }
QString XmlAttributeEscape(const QString& Text) { return Escape(Text, TXmlPlace::Attribute); }

QString FillTemplate(const QString& Template, const QStringList& Names, const QStringList& Values)
{
  QString out;
  out.reserve(Template.size() * 2);
  qsizetype i = 0;
  while (i < Template.size()) {
    // Placeholders are names between two % signs; values are copied in and never scanned again, so
    // a value holding "%ALBUM%" stays literal text.
    const qsizetype open = Template.indexOf(u'%', i);
    if (open < 0)
      break;
    const qsizetype close = Template.indexOf(u'%', open + 1);
    // A % with no partner ends the scan, and the line after the loop copies the rest.
    if (close < 0)
      break;
    const qsizetype k = Names.indexOf(Template.mid(open + 1, close - open - 1));
    // An unknown name gives up only its first %: in "50% %ARTIST%" the text between the first two
    // % is " ", which is no name, so "50%" is copied and the scan restarts at the second %, which
    // then opens %ARTIST%.
    if (k < 0) {
      out += QStringView(Template).mid(i, open + 1 - i); // the "%" may open the next placeholder
      i = open + 1;
      continue;
    }
    out += QStringView(Template).mid(i, open - i);
    // A name without a matching entry in Values yields an empty string through QStringList::value.
    out += Values.value(k);
    i = close + 1;
  }
  out += QStringView(Template).mid(i);
  return out;
}

// Captions of the ticked items in item order, each quoted for CSV; the tab header below joins the
// captions unchanged.
QString CsvHeaderLine(const TExportItems& Items)
{
  QStringList fields;
  for (int i = 0; i < ExportItemCount; ++i)
    if (Items[size_t(i)])
      fields << CsvQuote(ExportItemCaption(i));
  return fields.join(u',');
}

QString TabHeaderLine(const TExportItems& Items)
{
  QStringList fields;
  for (int i = 0; i < ExportItemCount; ++i)
    if (Items[size_t(i)])
      fields << ExportItemCaption(i);
  return fields.join(u'\t');
}

namespace {

std::optional<QByteArray> BuildTable(const std::vector<TExportRow>& Rows, const TExportItems& Items, bool Csv,
                                     TExportControl* Control)
{
  // The header and every data row end with CR LF, the last row included.
  QString text = Csv ? CsvHeaderLine(Items) : TabHeaderLine(Items);
  text += CrLf;
  const QChar sep = Csv ? u',' : u'\t';
  for (const TExportRow& row : Rows) {
    bool first = true;
    for (int i = 0; i < ExportItemCount; ++i) {
      if (!Items[size_t(i)])
        continue;
      if (!first)
        text += sep;
      first = false;
      // Fields follow the item order of the header, so the i-th field of each row lines up with
      // the i-th ticked caption.
      const QString value = ExportColumnText(i, row.FileTagData, row.FullFileName);
      text += Csv ? CsvQuote(value) : TabCleanValue(value);
    }
    text += CrLf;
    if (!RowDone(Control))
      return std::nullopt;
  }
  // A stop asked after the last row still returns nullopt rather than a complete file.
  if (Stopped(Control))
    return std::nullopt;
  return WithBom(text);
}

} // namespace

std::optional<QByteArray> BuildCsvExport(const std::vector<TExportRow>& Rows, const TExportItems& Items,
                                         TExportControl* Control)
{
  return BuildTable(Rows, Items, true, Control);
}

std::optional<QByteArray> BuildTabTextExport(const std::vector<TExportRow>& Rows, const TExportItems& Items,
                                             TExportControl* Control)
{
  return BuildTable(Rows, Items, false, Control);
}

QString ProductWebPageAddress() { return ProductPageUrl(); }

// ---- HTML ----

namespace {

// The macros build the HTML from adjacent string literals joined at compile time; header and rows
// always have the same ten columns, whatever items are ticked.
#define FONT R"(<font face="Verdana, Arial, Helvetica, sans-serif" size="2">)"
#define HEAD_CELL(x) "<td><b>" FONT x "</font></b></td>"
#define HEAD_CELL_RIGHT(x) "<td><div align=\"right\"><b>" FONT x "</font></b></div></td>"
#define BW_FONT R"(<font face="Verdana, Arial, Helvetica, sans-serif" size="2" color="#FFFFFF">)"
#define BW_HEAD_CELL(x) "<td><b>" BW_FONT x "</font></b></td>"
#define BW_HEAD_CELL_RIGHT(x) \
  "<td><div align=\"right\"><font color=\"#FFFFFF\"><b>" FONT x "</font></b></font></div></td>"
#define CELL(x) "<td>" FONT x "</font></td>"
#define CELL_RIGHT(x) "<td><div align=\"right\">" FONT x "</font></div></td>"

const char HtmlHeaderColour[] =
    R"(<html><head><title>Lyrano music files report</title><meta http-equiv="Content-Type" content="text/html; charset=UTF-8"></head>)"
    R"(<body bgcolor="#5E7CB0" text="#000000"><table width="100%" border="0" align="center" cellpadding="2" cellspacing="2" bgcolor="#A2B6D7">)"
    R"(<tr bgcolor="#CCCCCC">)" HEAD_CELL("File name") HEAD_CELL("Artist") HEAD_CELL("Album") HEAD_CELL("Title")
        HEAD_CELL("Year") HEAD_CELL("Genre") HEAD_CELL_RIGHT("#") HEAD_CELL_RIGHT("Bitrate")
            HEAD_CELL_RIGHT("Duration") HEAD_CELL_RIGHT("File size") "</tr>";

const char HtmlHeaderBlackAndWhite[] =
    R"(<html><head><title>Lyrano music files report</title><meta http-equiv="Content-Type" content="text/html; charset=UTF-8"></head>)"
    R"(<body bgcolor="#FFFFFF" text="#000000"><table width="100%" border="1" align="center" cellpadding="0" cellspacing="0" bgcolor="#FFFFFF" bordercolor="#000000">)"
    R"(<tr bgcolor="#000000">)" BW_HEAD_CELL("File name") BW_HEAD_CELL("Artist") BW_HEAD_CELL("Album")
        BW_HEAD_CELL("Title") BW_HEAD_CELL("Year") BW_HEAD_CELL("Genre") BW_HEAD_CELL_RIGHT("#")
            BW_HEAD_CELL_RIGHT("Bitrate") BW_HEAD_CELL_RIGHT("Duration") BW_HEAD_CELL_RIGHT("File size") "</tr>";

// colspan 10 matches the ten cells of the header and file rows.
const char HtmlFolderRow[] = R"(<tr bgcolor="%PATH_COLOR%"><td colspan="10">)" FONT "%PATH%</font></td></tr>";

// The Album cell has a placeholder of its own, so an artist holding the text
// of a placeholder cannot move the album into another cell.
const char HtmlFileRow[] = R"(<tr bgcolor="%COLOR%">)" CELL("%FILE_NAME%") CELL("%ARTIST%") CELL("%ALBUM%")
    CELL("%TITLE%") CELL("%YEAR%") CELL("%GENRE%") CELL_RIGHT("%NUMBER%") CELL_RIGHT("%BITRATE%")
        CELL_RIGHT("%DURATION%") CELL_RIGHT("%FILESIZE%") "</tr>";

const char HtmlFooterStart[] =
    R"(<tr bgcolor="%PATH_COLOR%"><td colspan="10"><div align="center"><b>)" FONT
    R"(Total files count: %FILES_TOTAL%.&nbsp;&nbsp; Total duration: %DURATION_TOTAL%.&nbsp;&nbsp;Total files size: %FILES_SIZE_TOTAL%.</font></b></div></td></tr></table><p align="center">)";
const char HtmlFooterNote[] =
    R"(<font face="Verdana, Arial, Helvetica, sans-serif" size="1">Report generated  with Lyrano</font>)";
const char HtmlFooterEnd[] = R"(</p></body></html>)";

} // namespace

std::optional<QByteArray> BuildHtmlExport(const std::vector<TExportRow>& Rows, bool BlackAndWhite,
                                          TExportControl* Control)
{
  const QString oddColour = BlackAndWhite ? QStringLiteral("#FFFFFF") : QStringLiteral("#C4CEDF");
  const QString evenColour = BlackAndWhite ? QStringLiteral("#EFEFEF") : QStringLiteral("#C8dEEF");
  const QString folderColour = BlackAndWhite ? QStringLiteral("#CCCCCC") : QStringLiteral("#E9E3C7");
  // Each name list is built once, and its order must match the Values passed to FillTemplate
  // below.
  static const QStringList folderNames{QStringLiteral("PATH"), QStringLiteral("PATH_COLOR")};
  static const QStringList fileNames{QStringLiteral("COLOR"),    QStringLiteral("FILE_NAME"), QStringLiteral("ARTIST"),
                                     QStringLiteral("ALBUM"),    QStringLiteral("TITLE"),     QStringLiteral("YEAR"),
                                     QStringLiteral("GENRE"),    QStringLiteral("NUMBER"),    QStringLiteral("BITRATE"),
                                     QStringLiteral("DURATION"), QStringLiteral("FILESIZE")};
  static const QStringList footerNames{QStringLiteral("PATH_COLOR"), QStringLiteral("FILES_TOTAL"),
                                       QStringLiteral("DURATION_TOTAL"), QStringLiteral("FILES_SIZE_TOTAL")};
  const QString folderRow = QString::fromUtf8(HtmlFolderRow);
  const QString fileRow = QString::fromUtf8(HtmlFileRow);

  QString text = QString::fromUtf8(BlackAndWhite ? HtmlHeaderBlackAndWhite : HtmlHeaderColour);
  text += CrLf;
  QString previousFolder;
  bool haveFolder = false;
  // k numbers the rows from 1 for the alternating colours, odd first; after the loop k - 1 is the
  // file count shown in the footer.
  qint64 k = 1, totalSeconds = 0, totalSize = 0;
  for (const TExportRow& row : Rows) {
    // Everything up to and including the last slash is the folder; a name with no slash gives
    // slash = -1, an empty folder and the whole name as the file name.
    const qsizetype slash = row.FullFileName.lastIndexOf(u'/');
    const QString folder = row.FullFileName.left(slash + 1);
    // A folder row is written whenever the folder differs from the previous row's, so only rows
    // already ordered by folder fall under one heading.
    if (!haveFolder || folder != previousFolder) {
      text += FillTemplate(folderRow, folderNames, {XmlEscape(folder), folderColour});
      text += CrLf;
      previousFolder = folder;
      haveFolder = true;
    }
    const TFileTagData& d = row.FileTagData;
    const TFileProperties& p = d.FileProperties;
    // A VBR file shows its bitrate with the prefix, as in "VBR192"; any other shows the number
    // alone.
    const QString bitrate = (p.IsVBR ? QStringLiteral("VBR") : QString()) + QString::number(p.Bitrate);
    text += FillTemplate(fileRow, fileNames,
                         {k % 2 ? oddColour : evenColour, XmlEscape(row.FullFileName.mid(slash + 1)),
                          XmlEscape(d.Artist), XmlEscape(d.Album), XmlEscape(d.Title), XmlEscape(d.Year),
                          XmlEscape(d.Genre), XmlEscape(d.TrackNr), bitrate, SecondsToTimeStr(p.Duration),
                          FormatByteSize(p.FileSize)});
    text += CrLf;
    // A negative duration adds nothing to the total.
    totalSeconds += qMax(0, p.Duration);
    totalSize += p.FileSize;
    ++k;
    if (!RowDone(Control))
      return std::nullopt;
  }
  // The footer takes the folder colour, and its totals go through the same formatting as the rows.
  text += FillTemplate(QString::fromUtf8(HtmlFooterStart), footerNames,
                       {folderColour, QString::number(k - 1), SecondsToTimeStr(totalSeconds), FormatByteSize(totalSize)});
  // The note links to the product's page only where the build names one.
  const QString page = ProductWebPageAddress();
  if (page.isEmpty())
    text += QString::fromUtf8(HtmlFooterNote);
  else
    text += QStringLiteral("<a href=\"") + XmlEscape(page) + QStringLiteral("\" target=\"_blank\">") +
            QString::fromUtf8(HtmlFooterNote) + QStringLiteral("</a>");
  text += QString::fromUtf8(HtmlFooterEnd);
  text += CrLf;
  if (Stopped(Control))
    return std::nullopt;
  return WithBom(text);
}

// ---- XML ----

namespace {

struct TXmlElement {
  int Item;
  const char* Name;
};

// The "file" part, in document order; items 55 and 56 each give two elements.
constexpr TXmlElement XmlFileElements[] = {{eiFileName, "name"}, {eiSize, "size_in_bytes"}, {eiBitrate, "bitrate"},
                                           {eiHz, "samplerate"},   {eiTime, "duration"},      {eiEncoder, "encoder"},
                                           {eiBitDepth, "bit_depth"}, {eiChannels, "channels"}};

constexpr TXmlElement XmlTagElements[] = {
    {1, "artist"},           {2, "title"},
    {3, "album"},            {4, "year"},
    {5, "genre"},            {6, "comment"},
    {7, "track"},            {8, "composer"},
    {9, "original_artist"},  {10, "copyright"},
    {11, "url"},             {12, "encoded_by"},
    {13, "bpm"},             {14, "lyrics"},
    {15, "rating"},          {16, "mood"},
    {17, "disc"},            {18, "album_artist"},
    {19, "conductor"},       {20, "lyricist"},
    {21, "original_lyricist"}, {22, "file_page"},
    {23, "artist_page"},     {24, "source_page"},
    {25, "radio_station_name"}, {26, "radio_page"},
    {27, "buy_page"},        {28, "isrc"},
    {29, "label"},           {30, "catalog"},
    {31, "remixed_by"},      {32, "grouping"},
    {33, "subtitle"},        {34, "release_time"},
    {35, "podcast"},         {36, "podcast_category"},
    {37, "podcast_description"}, {38, "podcast_id"},
    {39, "podcast_url"},     {40, "music_video_kind"},
    {41, "show_title"},      {42, "episode_id"},
    {43, "season_number"},   {44, "episode_number"},
    {45, "initial_key"},     {48, "sorting_title"},
    {49, "sorting_artist"},  {50, "sorting_album_artist"},
    {51, "sorting_album"},   {52, "sorting_composer"},
    {53, "sorting_show"},    {eiCompilation, "part_of_a_compilation"},
    {eiCoverArt, "cover_art"}, {eiCoverSize, "cover_file_size_in_bytes"},
    {eiCoverFormat, "cover_art_format"}, {eiCoverDimensions, "cover_art_dimensions"}};

// Each element is one line indented by eight spaces, with its value escaped as element text.
void AddElement(QString& Text, const char* Name, const QString& Value)
{
  const QString name = QString::fromLatin1(Name);
  Text += QStringLiteral("        <%1>").arg(name);
  Text += XmlTextEscape(Value);
  Text += QStringLiteral("</%1>").arg(name);
  Text += CrLf;
}

} // namespace

std::optional<QByteArray> BuildXmlExport(const std::vector<TExportRow>& Rows, const TExportItems& Items,
                                         TExportControl* Control)
{
  // The program title sits in an attribute and is escaped for one; %PROGRAM% is the only
  // placeholder filled.
  QString text = FillTemplate(QStringLiteral("<?xml version=\"1.0\" encoding='UTF-8' standalone=\"yes\"?>\r\n"
                                             "<body>\r\n  <head>\r\n"
                                             "    <meta name=\"Generator\" content=\"%PROGRAM%\"/>\r\n  </head>"),
                              {QStringLiteral("PROGRAM")}, {XmlAttributeEscape(ProgramTitle())});
  text += CrLf;
  for (const TExportRow& row : Rows) {
    const TFileTagData& d = row.FileTagData;
    const TFileProperties& p = d.FileProperties;
    // The full path is the src attribute, so its tabs and line breaks are written as references.
    text += QStringLiteral("    <media_file src=\"") + XmlAttributeEscape(row.FullFileName) + QStringLiteral("\">");
    text += CrLf;
    text += QStringLiteral("      <file>");
    text += CrLf;
    // Elements follow the table's order, not item order, and appear only for ticked items; the
    // file and tag elements are still written, empty, when none of their items is ticked.
    for (const TXmlElement& e : XmlFileElements) {
      if (!Items[size_t(e.Item)])
        continue;
      switch (e.Item) {
      // The name element carries only the file name part, as the full path is already in src.
      case eiFileName: AddElement(text, e.Name, PathFileNamePart(row.FullFileName)); break;
      case eiBitrate:
        AddElement(text, e.Name, QString::number(p.Bitrate));
        // vbr holds the yes or no form of IsVBR beside the number.
        AddElement(text, "vbr", BoolToYesNo(p.IsVBR));
        break;
      case eiTime:
        AddElement(text, e.Name, SecondsToTimeStr(p.Duration));
        AddElement(text, "duration_in_seconds", QString::number(p.Duration));
        break;
      default: AddElement(text, e.Name, ExportColumnText(e.Item, d, row.FullFileName));
      }
    }
    text += QStringLiteral("      </file>");
    text += CrLf;
    text += QStringLiteral("      <tag>");
    text += CrLf;
    for (const TXmlElement& e : XmlTagElements)
      if (Items[size_t(e.Item)])
        AddElement(text, e.Name, ExportColumnText(e.Item, d, row.FullFileName));
    text += QStringLiteral("      </tag>");
    text += CrLf;
    text += QStringLiteral("    </media_file>");
    text += CrLf;
    if (!RowDone(Control))
      return std::nullopt;
  }
  text += QStringLiteral("</body>");
  text += CrLf;
  if (Stopped(Control))
    return std::nullopt;
  return WithBom(text);
}
