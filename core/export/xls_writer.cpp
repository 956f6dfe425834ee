#include "core/export/xls_writer.h"

#include <QCoreApplication>
#include <QHash>
#include <QtEndian>

#include <stdexcept>

namespace {

// ---- little-endian building blocks ----

void Put8(QByteArray& B, quint8 V) { B.append(char(V)); }
void Put16(QByteArray& B, quint16 V)
{
  char b[2];
  qToLittleEndian(V, b);
  B.append(b, 2);
}
void Put32(QByteArray& B, quint32 V)
{
  char b[4];
  qToLittleEndian(V, b);
  B.append(b, 4);
}
void PutUtf16(QByteArray& B, QStringView Text)
{
  for (QChar c : Text)
    Put16(B, c.unicode());
}

constexpr int MaxRecordData = 8224;

void Record(QByteArray& Stream, quint16 Type, const QByteArray& Data)
{
  Put16(Stream, Type);
  Put16(Stream, quint16(Data.size()));
  Stream += Data;
}

// A short string (one-byte length) of a FONT or BOUNDSHEET record.
QByteArray ShortString(QStringView Text)
{
  QByteArray b;
  Put8(b, quint8(Text.size()));
  Put8(b, 1); // UTF-16
  PutUtf16(b, Text);
  return b;
}

QByteArray Bof(quint16 Kind)
{
  QByteArray b;
  Put16(b, 0x0600); // BIFF8
  Put16(b, Kind);   // 0x0005 workbook globals, 0x0010 worksheet
  Put16(b, 0x0DBB);
  Put16(b, 0x07CC);
  Put32(b, 0);
  Put32(b, 6);
  return b;
}

QByteArray Font(bool Bold, quint16 Colour)
{
  QByteArray b;
  Put16(b, 200);          // 10 pt
  Put16(b, Bold ? 1 : 0); // older readers look at this bit
  Put16(b, Colour);
  Put16(b, Bold ? 700 : 400);
  Put16(b, 0);
  Put8(b, 0);
  Put8(b, 0);
  Put8(b, 0);
  Put8(b, 0);
  b += ShortString(u"Arial");
  return b;
}

// Palette indexes of the colours the export uses.
constexpr quint16 PaletteRed = 0x0A, PaletteWhite = 0x09, PaletteSilver = 0x16;
constexpr quint16 AutoColour = 0x7FFF, DefaultFore = 0x40, DefaultBack = 0x41;
constexpr quint8 FillSolid = 1, FillLightDown = 13; // thin reverse diagonal stripes

QByteArray Xf(quint16 FontIndex, bool Style, quint8 Fill, quint16 Fore, quint16 Back)
{
  QByteArray b;
  Put16(b, FontIndex);
  Put16(b, 0);                            // "General"
  Put16(b, Style ? 0xFFF5 : 0x0001);      // locked; a style has no parent
  Put8(b, 0x20);                          // bottom aligned
  Put8(b, 0);
  Put8(b, 0);
  Put8(b, Style ? 0x00 : quint8(0xF8));   // the cell's own attributes
  Put32(b, 0);                            // no borders
  Put32(b, quint32(Fill) << 26);
  Put16(b, quint16((Fore & 0x7F) | ((Back & 0x7F) << 7)));
  return b;
}

bool FitsLatin1(QStringView Text)
{
  for (QChar c : Text)
    if (c.unicode() > 0xFF)
      return false;
  return true;
}

// The characters a record of Room bytes takes, Unit bytes each.
qsizetype CharsIn(qsizetype Room, int Unit) { return Room > 0 ? Room / Unit : 0; }

// The shared string table with its CONTINUE records. A string's header never
// splits; its characters may, each continuation opening with its flags byte.
// libfreexl (our own import's reader) follows a string into one CONTINUE
// record only and loses the whole table when a string runs into a second, so
// a string that would do so starts in a fresh record, where it may hold some
// 8,200 characters (twice that in the one-byte form). Texts of Latin-1
// characters take the one-byte form, as Excel writes them.
QByteArray SharedStrings(const QStringList& Strings, quint32 References)
{
  constexpr int FirstStringOffset = 8; // the two counts of the SST record
  QByteArray out;
  QByteArray data;
  quint16 type = 0x00FC;
  Put32(data, References);
  Put32(data, quint32(Strings.size()));
  const auto flush = [&] {
    Record(out, type, data);
    data.clear();
    type = 0x003C; // CONTINUE
  };
  for (const QString& s : Strings) {
    const bool wide = !FitsLatin1(s);
    const int unit = wide ? 2 : 1;
    const quint8 flags = wide ? 1 : 0;
    const qsizetype inNext = CharsIn(MaxRecordData - 1, unit);
    const auto fitsTwoRecords = [&](qsizetype Used) {
      return Used + 3 + unit <= MaxRecordData && s.size() <= CharsIn(MaxRecordData - Used - 3, unit) + inNext;
    };
    const bool started = type != 0x00FC || data.size() > FirstStringOffset;
    if (data.size() + 3 + unit > MaxRecordData || (started && !fitsTwoRecords(data.size()) && fitsTwoRecords(0)))
      flush();
    Put16(data, quint16(s.size()));
    Put8(data, flags);
    qsizetype i = 0;
    while (i < s.size()) {
      const qsizetype room = CharsIn(MaxRecordData - data.size(), unit);
      if (room <= 0) {
        flush();
        Put8(data, flags);
        continue;
      }
      const qsizetype n = qMin(room, s.size() - i);
      if (wide)
        PutUtf16(data, QStringView(s).mid(i, n));
      else
        data += QStringView(s).mid(i, n).toLatin1();
      i += n;
    }
  }
  flush();
  return out;
}

// ---- the compound file around the workbook stream ----

constexpr quint32 SectorSize = 512; // version 3: what every reader of the format knows
constexpr quint32 EntriesPerSector = SectorSize / 4;
constexpr quint32 EndOfChain = 0xFFFFFFFE, FreeSector = 0xFFFFFFFF, FatSector = 0xFFFFFFFD, DifatSector = 0xFFFFFFFC,
                  NoStream = 0xFFFFFFFF;

QByteArray DirectoryEntry(QStringView Name, quint8 Type, quint32 Child, quint32 Start, quint64 Size)
{
  QByteArray e;
  QByteArray name;
  PutUtf16(name, Name);
  Put16(name, 0);
  e += name;
  e += QByteArray(64 - name.size(), '\0');
  Put16(e, quint16(Name.isEmpty() ? 0 : name.size()));
  Put8(e, Type);
  Put8(e, 1); // black
  Put32(e, NoStream);
  Put32(e, NoStream);
  Put32(e, Child);
  e += QByteArray(16 + 4 + 16, '\0'); // class, state, times
  Put32(e, Start);
  Put32(e, quint32(Size));
  Put32(e, 0);
  return e;
}

QByteArray CompoundFile(QByteArray Workbook)
{
  // Streams below the cut-off would belong in the mini stream; a padded
  // workbook stream stays in ordinary sectors (readers stop at its EOF record).
  if (Workbook.size() < 4096)
    Workbook.append(QByteArray(4096 - Workbook.size(), '\0'));
  const quint32 streamSectors = quint32((Workbook.size() + SectorSize - 1) / SectorSize);
  // FAT sectors beyond the header's 109 are listed in DIFAT sectors of 127.
  quint32 fatSectors = 1, difatSectors = 0;
  for (;;) {
    const quint32 total = fatSectors + difatSectors + 1 + streamSectors;
    const quint32 needFat = (total + EntriesPerSector - 1) / EntriesPerSector;
    const quint32 needDifat = needFat > 109 ? (needFat - 109 + EntriesPerSector - 2) / (EntriesPerSector - 1) : 0;
    if (needFat == fatSectors && needDifat == difatSectors)
      break;
    fatSectors = needFat;
    difatSectors = needDifat;
  }
  const quint32 firstDifat = fatSectors, directorySector = fatSectors + difatSectors;
  const quint32 firstStreamSector = directorySector + 1;

  QByteArray header;
  header += QByteArray::fromHex("D0CF11E0A1B11AE1");
  header += QByteArray(16, '\0');
  Put16(header, 0x003E);
  Put16(header, 0x0003);
  Put16(header, 0xFFFE);
  Put16(header, 9);
  Put16(header, 6);
  header += QByteArray(6, '\0');
  Put32(header, 0); // directory sectors: none counted in version 3
  Put32(header, fatSectors);
  Put32(header, directorySector);
  Put32(header, 0);
  Put32(header, 4096);       // mini stream cut-off
  Put32(header, EndOfChain); // no mini FAT
  Put32(header, 0);
  Put32(header, difatSectors ? firstDifat : EndOfChain);
  Put32(header, difatSectors);
  for (quint32 i = 0; i < 109; ++i)
    Put32(header, i < fatSectors ? i : FreeSector);

  QByteArray difat;
  for (quint32 d = 0; d < difatSectors; ++d) {
    for (quint32 i = 0; i < EntriesPerSector - 1; ++i) {
      const quint32 fat = 109 + d * (EntriesPerSector - 1) + i;
      Put32(difat, fat < fatSectors ? fat : FreeSector);
    }
    Put32(difat, d + 1 < difatSectors ? firstDifat + d + 1 : EndOfChain);
  }

  QByteArray fat;
  for (quint32 i = 0; i < fatSectors; ++i)
    Put32(fat, FatSector);
  for (quint32 i = 0; i < difatSectors; ++i)
    Put32(fat, DifatSector);
  Put32(fat, EndOfChain); // the directory
  for (quint32 i = 0; i < streamSectors; ++i)
    Put32(fat, i + 1 < streamSectors ? firstStreamSector + i + 1 : EndOfChain);
  while (quint32(fat.size()) < fatSectors * SectorSize)
    Put32(fat, FreeSector);

  QByteArray directory = DirectoryEntry(u"Root Entry", 5, 1, EndOfChain, 0);
  directory += DirectoryEntry(u"Workbook", 2, NoStream, firstStreamSector, quint64(Workbook.size()));
  while (quint32(directory.size()) < SectorSize)
    directory += DirectoryEntry(u"", 0, NoStream, 0, 0);

  Workbook.append(QByteArray(qsizetype(streamSectors) * SectorSize - Workbook.size(), '\0'));
  return header + fat + difat + directory + Workbook;
}

// A cell holds at most 32767 characters; a cut never splits a surrogate pair.
QString CellText(const QString& Text)
{
  constexpr qsizetype MaxCellChars = 32767;
  if (Text.size() <= MaxCellChars)
    return Text;
  qsizetype n = MaxCellChars;
  if (Text[n - 1].isHighSurrogate())
    --n;
  return Text.left(n);
}

} // namespace

std::optional<QByteArray> BuildXlsExport(const std::vector<TExportRow>& Rows, TExportControl* Control)
{
  if (Rows.size() > size_t(MaxXlsExportRows))
    throw std::runtime_error(
        QCoreApplication::translate("TFormExportImport", "An XLS sheet holds at most %1 files; choose XLSX for more.").arg(MaxXlsExportRows).toStdString());

  // The sheet first: its cells decide the shared strings.
  QStringList strings;
  QHash<QString, quint32> stringIndex;
  quint32 references = 0;
  const auto sst = [&](const QString& Text) {
    ++references;
    const auto it = stringIndex.constFind(Text);
    if (it != stringIndex.constEnd())
      return it.value();
    const quint32 k = quint32(strings.size());
    strings << Text;
    stringIndex.insert(Text, k);
    return k;
  };
  constexpr quint16 XfHeader = 16, XfFileName = 17, XfProperties = 18;
  QByteArray cells;
  const auto cell = [&](quint16 Row, quint16 Column, const QString& Text, quint16 Format) {
    QByteArray b;
    Put16(b, Row);
    Put16(b, Column);
    if (Text.isEmpty()) {
      if (!Format)
        return;
      Put16(b, Format);
      Record(cells, 0x0201, b); // BLANK
      return;
    }
    Put16(b, Format ? Format : 15);
    Put32(b, sst(CellText(Text)));
    Record(cells, 0x00FD, b); // LABELSST
  };
  for (int c = 0; c < ExportSheetColumnCount; ++c)
    cell(0, quint16(c), ExportSheetColumnCaption(c), XfHeader);
  quint16 r = 1;
  for (const TExportRow& row : Rows) {
    for (int c = 0; c < ExportSheetColumnCount; ++c)
      cell(r, quint16(c), ExportSheetColumnText(c, row), c == 0 ? XfFileName : c >= 54 ? XfProperties : 0);
    ++r;
    if (Control) {
      Control->Done.fetch_add(1);
      if (Control->Stop)
        return std::nullopt;
    }
  }

  QByteArray sheet;
  Record(sheet, 0x0809, Bof(0x0010));
  QByteArray dims;
  Put32(dims, 0);
  Put32(dims, r);
  Put16(dims, 0);
  Put16(dims, ExportSheetColumnCount);
  Put16(dims, 0);
  Record(sheet, 0x0200, dims);
  sheet += cells;
  QByteArray window2;
  Put16(window2, 0x06B6);
  Put16(window2, 0);
  Put16(window2, 0);
  Put32(window2, 64);
  Put16(window2, 0);
  Put16(window2, 0);
  Put32(window2, 0);
  Record(sheet, 0x023E, window2);
  Record(sheet, 0x000A, {});

  QByteArray globals;
  Record(globals, 0x0809, Bof(0x0005));
  QByteArray codePage;
  Put16(codePage, 1200); // texts in UTF-16
  Record(globals, 0x0042, codePage);
  QByteArray window1;
  for (quint16 v : {0, 0, 0x4000, 0x2000, 0x0038, 0, 0, 1, 0x0258})
    Put16(window1, v);
  Record(globals, 0x003D, window1);
  for (int i = 0; i < 4; ++i)
    Record(globals, 0x0031, Font(false, AutoColour));
  Record(globals, 0x0031, Font(true, AutoColour));    // index 5 (there is no font 4)
  Record(globals, 0x0031, Font(false, PaletteRed));   // index 6
  for (int i = 0; i < 15; ++i)
    Record(globals, 0x00E0, Xf(0, true, 0, DefaultFore, DefaultBack));
  Record(globals, 0x00E0, Xf(0, false, 0, DefaultFore, DefaultBack));                   // 15: the default cell
  Record(globals, 0x00E0, Xf(5, false, FillLightDown, PaletteSilver, PaletteWhite));   // header
  Record(globals, 0x00E0, Xf(6, false, FillSolid, PaletteSilver, PaletteWhite));       // file name
  Record(globals, 0x00E0, Xf(0, false, FillSolid, PaletteSilver, PaletteWhite));       // properties
  QByteArray style;
  Put16(style, 0x8000);
  Put8(style, 0);
  Put8(style, 0xFF);
  Record(globals, 0x0293, style);
  // BOUNDSHEET gives the sheet's place in the stream: known once the
  // globals' length is.
  const QByteArray sheetName = ShortString(u"Sheet1");
  const qsizetype boundSheetSize = 4 + 4 + 2 + sheetName.size();
  const QByteArray strings8 = SharedStrings(strings, references);
  const qsizetype sheetOffset = globals.size() + boundSheetSize + strings8.size() + 4;
  QByteArray bound;
  Put32(bound, quint32(sheetOffset));
  Put16(bound, 0);
  bound += sheetName;
  Record(globals, 0x0085, bound);
  globals += strings8;
  Record(globals, 0x000A, {});
  return CompoundFile(globals + sheet);
}
