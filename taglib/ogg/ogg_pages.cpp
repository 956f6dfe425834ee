/*
 * Reads and rewrites Ogg pages for the Vorbis-comment formats, whose subclasses parse the
 * identification and comment packets. LoadFromFile reads page 0 and then the following pages of
 * the same stream until the announced header packets are complete, recording where the header ends
 * and any reason it cannot be replaced. SaveToFile, allowed only after a successful load,
 * re-checks the size and the header page checksums. It then writes page 0 unchanged, the newly
 * paginated header packets, and the rest of the file, renumbering this stream's later pages when
 * the header page count changed. The adapters at the end tie the load and save steps to a
 * TFileTagData record.
 */
#include "taglib/ogg/ogg_pages.h"

#include "taglib/toolkit/tag_error.h"
#include "taglib/toolkit/file_io.h"
#include "taglib/toolkit/byte_reader.h"
#include "taglib/toolkit/read_file.h"
#include "taglib/toolkit/text.h"
#include "taglib/xiph/vorbis_pictures.h"

#include <QCoreApplication>
#include <QFile>
#include <QtEndian>

#include <array>
#include <cstring>

namespace {

const QByteArray kOggS = QByteArrayLiteral("OggS");

// Built at compile time: each entry is one byte shifted through eight MSB-first steps of the
// polynomial, so UpdateOggCrc can take a whole byte per table lookup.
constexpr std::array<quint32, 256> MakeCrcTable()
{
  std::array<quint32, 256> t{};
  for (quint32 i = 0; i < 256; ++i) {
    quint32 r = i << 24;
    for (int b = 0; b < 8; ++b)
      r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : (r << 1);
    t[i] = r;
  }
  return t;
}
constexpr std::array<quint32, 256> kCrcTable = MakeCrcTable();

[[noreturn]] void ThrowReadError() { throw ETagError(TTagTexts::tr("Stream read error")); }

} // namespace

QString OggFrameErrorText(const QString& FileName)
{
  return TTagTexts::tr("Error in OGG frame - bad file!\r\n%1").arg(FileName);
}

// The checksum field (bytes 22..25) must be zero in the data passed here, so callers either build
// the page with it zeroed or clear it first; a whole page starts from Crc 0.
quint32 UpdateOggCrc(quint32 Crc, const char* Data, qsizetype Length)
{
  for (qsizetype i = 0; i < Length; ++i)
    Crc = kCrcTable[((Crc >> 24) ^ quint8(Data[i])) & 0xFF] ^ (Crc << 8);
  return Crc;
}

// Lacing values 255, 255, 10 give 520 payload bytes.
qint64 TOggHeader::PayloadSize() const
{
  qint64 n = 0;
  for (char v : LacingValues)
    n += quint8(v);
  return n;
}

namespace {

// Page headers are read the same way from a file opened for reading and
// from the original a save copies from.
qint64 SizeOf(QFile& File) { return File.size(); }
qint64 SizeOf(TReadFile& File) { return File.Size(); }
QByteArray ReadUpTo(QFile& File, qint64 Offset, qint64 Count)
{
  return File.seek(Offset) ? File.read(Count) : QByteArray();
}
QByteArray ReadUpTo(TReadFile& File, qint64 Offset, qint64 Count) { return File.Read(Offset, Count); }

// The header layout is: "OggS", version at 4, flags at 5, granule at 6..13, serial at 14, page
// number at 18, checksum at 22 and segment count at 26. A nonzero version is treated as no page,
// while a short header after a valid "OggS" is CutShort.
template <typename TFile> TOggPageRead ReadPageHeader(TFile& File, qint64 Offset, TOggHeader& Header)
{
  const qint64 size = SizeOf(File);
  if (Offset < 0 || Offset >= size)
    return TOggPageRead::NoPage;
  TByteReader h(ReadUpTo(File, Offset, 27), Offset);
  if (!h.PeekIs(kOggS))
    return TOggPageRead::NoPage;
  if (h.Size() < 27)
    return TOggPageRead::CutShort;
  h.Skip(4);
  if (h.U8() != 0)
    return TOggPageRead::NoPage;
  Header.StreamVersion = 0;
  Header.TypeFlag = h.U8();
  Header.AbsolutePosition = qint64(h.U64le());
  Header.Serial = h.U32le();
  Header.PageNumber = h.U32le();
  Header.Checksum = h.U32le();
  const int segments = h.U8();
  Header.LacingValues = ReadUpTo(File, Offset + 27, segments);
  if (Header.LacingValues.size() != segments)
    return TOggPageRead::CutShort;
  // The payload must fit in what is left of the file after the header and lacing values.
  if (Header.PayloadSize() > size - Offset - 27 - segments)
    return TOggPageRead::CutShort;
  return TOggPageRead::Ok;
}

} // namespace

TOggPageRead ReadOggPageHeader(QFile& File, qint64 Offset, TOggHeader& Header)
{
  return ReadPageHeader(File, Offset, Header);
}

TOggPageRead ReadOggPageHeader(TReadFile& File, qint64 Offset, TOggHeader& Header)
{
  return ReadPageHeader(File, Offset, Header);
}

QByteArray BuildOggPage(const TOggHeader& Header, const QByteArray& Payload)
{
  QByteArray page(27, '\0');
  char* p = page.data();
  memcpy(p, "OggS", 4);
  p[4] = char(Header.StreamVersion);
  p[5] = char(Header.TypeFlag);
  qToLittleEndian<qint64>(Header.AbsolutePosition, p + 6);
  qToLittleEndian<quint32>(Header.Serial, p + 14);
  qToLittleEndian<quint32>(Header.PageNumber, p + 18);
  p[26] = char(Header.LacingValues.size());
  page += Header.LacingValues;
  page += Payload;
  const quint32 crc = UpdateOggCrc(0, page.constData(), page.size());
  qToLittleEndian<quint32>(crc, page.data() + 22);
  return page;
}

// Each packet's lacing is runs of 255 plus a final value below 255. A 600-byte packet gives 255,
// 255, 90, and a 510-byte packet gives 255, 255, 0. The lacing values and data of all packets are
// joined, then cut into pages of at most 255 values.
QList<QByteArray> PaginateOggPackets(const QList<QByteArray>& Packets, quint32 Serial, quint32 FirstPageNumber,
                                     bool LastPageEndsStream)
{
  QByteArray lacing, data;
  for (const QByteArray& packet : Packets) {
    qint64 n = packet.size();
    while (n >= 255) {
      lacing.append(char(255));
      n -= 255;
    }
    lacing.append(char(n)); // 0 when the length is a multiple of 255
    data += packet;
  }
  QList<QByteArray> pages;
  qsizetype seg = 0, offset = 0;
  bool continued = false;
  quint32 number = FirstPageNumber;
  while (seg < lacing.size()) {
    const qsizetype count = std::min<qsizetype>(255, lacing.size() - seg);
    TOggHeader h;
    h.LacingValues = lacing.mid(seg, count);
    h.Serial = Serial;
    h.PageNumber = number++;
    bool packetEnds = false;
    for (char v : h.LacingValues)
      if (quint8(v) < 255)
        packetEnds = true;
    // Header pages carry granule position 0 when any packet ends on them; -1 marks a page on which
    // no packet ends.
    h.AbsolutePosition = packetEnds ? 0 : -1;
    seg += count;
    h.TypeFlag = (continued ? OggContinued : 0) | (seg == lacing.size() && LastPageEndsStream ? OggLastPage : 0);
    const qint64 payloadSize = h.PayloadSize();
    pages.append(BuildOggPage(h, data.mid(offset, payloadSize)));
    offset += payloadSize;
    // The next page continues a packet exactly when this page's last lacing value is 255.
    continued = quint8(h.LacingValues.back()) == 255;
  }
  return pages;
}

// ---------------------------------------------------------------------------

TOggCommentFile::TOggCommentFile() : FOGGTagFieldObjects(true) {}

// Resets FLoaded and FNotWritable as well, so a load that throws leaves the object refusing to
// save.
void TOggCommentFile::Clear()
{
  FChanelMode.clear();
  FDuration = FBitrate = FSamplerate = 0;
  FFileSize = 0;
  FVendor.clear();
  FSamples = 0;
  FCommentPagesPayload = 0;
  FOGGTagFieldObjects.Clear();
  FLoaded = false;
  FSerial = 0;
  FFirstPageSize = 0;
  FFirstPageNumber = 0;
  FHeaderEnd = 0;
  FTagLastFrameNumber = 0;
  FHeaderEndsStream = false;
  FOtherHeaders.clear();
  FNotWritable.clear();
}

bool TOggCommentFile::LoadFromFile(const QString& AFileName, TReadFile* ForWrite)
{
  Clear();
  TReadFile own;
  // A caller-supplied ForWrite stays open after this call for SaveToFile; the local file is closed
  // on return.
  TReadFile& file = ForWrite ? *ForWrite : own;
  if (!(ForWrite ? file.OpenForWrite(AFileName) : file.Open(AFileName)))
    throw ETagError(file.ErrorString());
  return LoadFromFile(file);
}

bool TOggCommentFile::LoadFromFile(TReadFile& file)
{
  Clear();
  const QString& AFileName = file.FileName();
  FFileSize = file.Size();

  TOggHeader h;
  TOggPageRead r = ReadOggPageHeader(file, 0, h);
  if (r == TOggPageRead::NoPage)
    throw ETagError(OggFrameErrorText(AFileName));
  if (r == TOggPageRead::CutShort)
    ThrowReadError();
  // The first page's payload starts right after its 27-byte header and lacing values.
  const QByteArray first = file.ReadExactly(27 + h.LacingValues.size(), h.PayloadSize());
  // The identification packet is the first page's only packet.
  qsizetype firstPacket = 0, packetsOnFirst = 0;
  // firstPacket adds up values until the first packet ends; packetsOnFirst counts values below
  // 255. For lacing 30, firstPacket is 30 and packetsOnFirst is 1; for 255, 10 they are 265 and 1.
  for (qsizetype i = 0; i < h.LacingValues.size(); ++i) {
    const int v = quint8(h.LacingValues[i]);
    if (packetsOnFirst == 0)
      firstPacket += v;
    if (v < 255)
      ++packetsOnFirst;
  }
  // The identification packet is parsed before the page-shape check, so a foreign format throws
  // the subclass's error first.
  ParseIdentification(first.left(firstPacket), AFileName);
  if (packetsOnFirst != 1 || h.LacingValues.isEmpty() || quint8(h.LacingValues.back()) == 255)
    throw ETagError(OggFrameErrorText(AFileName));
  FSerial = h.Serial;
  FFirstPageSize = h.PageSize();
  FFirstPageNumber = h.PageNumber;
  FTagLastFrameNumber = h.PageNumber;

  const int following = FollowingHeaderCount();
  // Even when the announced count is impossible, the comment packet is still read, but the file is
  // marked unwritable.
  const int needed = following < 1 ? 1 : following;
  if (following < 1)
    FNotWritable = QStringLiteral("header count");

  QList<QByteArray> packets;
  QByteArray current;
  bool inPacket = false, commentDone = false, lastEndsPage = false, foreign = false;
  qint64 pos = FFirstPageSize;
  // After the comment packet a damaged header only stops the file from being
  // written; before it the file cannot be read.
  const auto damaged = [&](bool cutShort) {
    if (!commentDone) {
      if (cutShort)
        ThrowReadError();
      throw ETagError(OggFrameErrorText(AFileName));
    }
    FNotWritable = QStringLiteral("damaged header");
  };
  while (packets.size() < needed) {
    r = ReadOggPageHeader(file, pos, h);
    if (r != TOggPageRead::Ok) {
      damaged(r == TOggPageRead::CutShort);
      break;
    }
    // Pages of another interleaved stream are skipped but make the header unreplaceable, since a
    // save rewrites a contiguous range.
    if (h.Serial != FSerial) {
      foreign = true;
      pos += h.PageSize();
      continue;
    }
    const bool continued = (h.TypeFlag & OggContinued) != 0;
    // The continued flag must agree with whether a packet is open; a first-page flag means a new
    // stream began inside the header.
    if (continued != inPacket || (h.TypeFlag & OggFirstPage)) {
      damaged(false);
      break;
    }
    const QByteArray payload = file.ReadExactly(pos + 27 + h.LacingValues.size(), h.PayloadSize());
    // Whole page payloads are counted up to the page on which the comment packet ends, including
    // that page's bytes of later packets.
    if (!commentDone)
      FCommentPagesPayload += payload.size();
    qsizetype offset = 0;
    for (qsizetype i = 0; i < h.LacingValues.size(); ++i) {
      const int v = quint8(h.LacingValues[i]);
      current.append(payload.constData() + offset, v);
      offset += v;
      inPacket = true;
      if (v == 255)
        continue;
      packets.append(current);
      current.clear();
      inPacket = false;
      if (packets.size() == 1) {
        ParseCommentPacket(packets.first(), AFileName);
        commentDone = true;
      }
      if (packets.size() == needed) {
        // Records whether the last header packet ends on the page's final lacing value, as
        // paginated replacement pages require.
        lastEndsPage = i == h.LacingValues.size() - 1;
        break;
      }
    }
    FTagLastFrameNumber = h.PageNumber;
    FHeaderEndsStream = (h.TypeFlag & OggLastPage) != 0;
    pos += h.PageSize();
  }
  // After a break on a damaged page, pos is that page's offset, and FNotWritable is already set.
  FHeaderEnd = pos;
  // The new header pages must replace whole pages of this stream only.
  if (packets.size() == needed && !lastEndsPage)
    FNotWritable = QStringLiteral("header shares its page");
  if (foreign)
    FNotWritable = QStringLiteral("foreign page among the headers");
  if (FNotWritable.isEmpty())
    FOtherHeaders = packets.mid(1);
  // The header pages' checksums are proved when a save needs them, not on
  // every read.

  FSamples = FindLastOggPage(file);
  ComputeTimes();
  FLoaded = true;
  return true;
}

// A save replaces the pages before FHeaderEnd and copies the file from there:
// each of those pages must be exactly as long as its lacing values say (its
// checksum proves it) and the next page must begin right behind them, or the
// copy would start inside an audio page and lose its header.
QString TOggCommentFile::CheckHeaderPages(TReadFile& File) const
{
  // Walks the pages from offset 0, zeroes each page's checksum field and recomputes the checksum;
  // a mismatch means the lacing values do not describe the bytes actually present.
  qint64 pos = 0;
  while (pos < FHeaderEnd) {
    TOggHeader h;
    if (ReadOggPageHeader(File, pos, h) != TOggPageRead::Ok)
      return TTagTexts::tr("The Ogg header pages do not follow one another.");
    QByteArray page = File.ReadExactly(pos, h.PageSize());
    std::memset(page.data() + 22, 0, 4);
    if (UpdateOggCrc(0, page.constData(), page.size()) != h.Checksum)
      return TTagTexts::tr("The lacing values of an Ogg header page do not match its bytes.");
    pos += h.PageSize();
  }
  TOggHeader next;
  // The walk must land exactly on FHeaderEnd, and, unless the file ends there, a readable page
  // must start at that offset.
  if (pos != FHeaderEnd || (pos < FFileSize && ReadOggPageHeader(File, pos, next) != TOggPageRead::Ok))
    return TTagTexts::tr("The Ogg header pages are not followed by a page.");
  return {};
}

qint64 TOggCommentFile::FindLastOggPage(TReadFile& File) const
{
  // The last page usually lies within the tail block the file reads anyway;
  // only when no page of the stream starts there is the search widened, a
  // doubled stretch at a time, up to the format's limit. Each stretch adds
  // only the bytes in front of what was searched (and a page header's length
  // across the border), newest first, as one search of the whole span would.
  const qint64 span = std::min(FFileSize, qint64(LastPageWindows()) * 241 + 10);
  qint64 searched = 0; // bytes at the end already searched
  qint64 stretch = std::min(span, TReadFile::kTailBlock);
  while (searched < span) {
    const qint64 start = FFileSize - stretch;
    // The 26 extra bytes past the previously searched border let a header that begins just before
    // that border still be read whole.
    const qint64 end = std::min(FFileSize, FFileSize - searched + 26);
    const QByteArray bytes = File.ReadExactly(start, end - start);
    // Page starts in [start, FFileSize - searched) whose header fits.
    qsizetype at = std::min<qsizetype>(bytes.size() - 27, qsizetype(FFileSize - searched - start) - 1);
    while (at >= 0) {
      at = bytes.lastIndexOf(kOggS, at);
      if (at < 0)
        break;
      TByteReader page(bytes);
      // The version byte must be 0 and the serial must be this stream's; a granule of -1 (no
      // packet ends on the page) sends the search further back.
      if (page.U8At(at + 4) == 0 && page.U32leAt(at + 14) == FSerial) {
        const qint64 granule = qint64(page.U64leAt(at + 6));
        if (granule != -1)
          return granule;
      }
      --at;
    }
    searched = stretch;
    stretch = std::min(span, stretch * 2);
  }
  // 0 when no page of the stream with a granule is found within span.
  return 0;
}

bool TOggCommentFile::SaveToFile(const QString& AFileName, TReadFile* Opened)
{
  if (!FLoaded)
    throw ETagError(TTagTexts::tr("Error! Need to read file before saving: %1").arg(AFileName));
  if (!FNotWritable.isEmpty())
    throw ETagError(OggFrameErrorText(AFileName));
  {
    TReadFile own;
    // The file from the load is reused if it is still open; otherwise the name is opened again
    // just for these checks.
    TReadFile* file = Opened && Opened->IsOpen() ? Opened : &own;
    if (file == &own && !own.Open(AFileName))
      throw ETagError(FailedToWriteFileText(AFileName, own.ErrorString()));
    // A size differing from the load's is taken as a change by another program, and the save is
    // refused before anything is written.
    if (file->Size() != FFileSize)
      throw ETagError(FailedToWriteFileText(AFileName, TTagTexts::tr("The file was changed by another program.")));
    const QString damaged = CheckHeaderPages(*file);
    if (!damaged.isEmpty())
      throw ETagError(FailedToWriteFileText(AFileName, damaged));
  }

  FOGGTagFieldObjects.RemoveBlankEntries();
  QList<QByteArray> packets{BuildCommentPacket()};
  packets += FOtherHeaders;
  // New header pages are numbered from the page after page 0. For example, with old header pages
  // 1..2 and three new pages, newLast is 3 and delta is 1.
  const QList<QByteArray> pages = PaginateOggPackets(packets, FSerial, FFirstPageNumber + 1, FHeaderEndsStream);
  const quint32 newLast = FFirstPageNumber + quint32(pages.size());
  // delta is unsigned: one fewer page gives 0xFFFFFFFF, and adding that to a page number subtracts
  // 1 modulo 2^32.
  const quint32 delta = newLast - FTagLastFrameNumber;
  const qint64 size = FFileSize, headerEnd = FHeaderEnd;
  const quint32 serial = FSerial;

  RewriteFileViaTemp(AFileName, [&](QFile& in, QFile& out) {
    // The size is checked again on the file actually copied from, inside the rewrite.
    if (in.size() != size)
      throw ETagError(FailedToWriteFileText(AFileName, TTagTexts::tr("The file was changed by another program.")));
    CopyRangeOrThrow(in, 0, FFirstPageSize, out);
    for (const QByteArray& page : pages)
      WriteOrThrow(out, page);
    if (delta == 0) {
      CopyRangeOrThrow(in, headerEnd, size - headerEnd, out);
      return;
    }
    // Later pages of this stream move by the change in the header page count,
    // up to the next chained stream; anything that is no page is copied as it is.
    qint64 pos = headerEnd;
    while (pos < size) {
      TOggHeader h;
      // Renumbering stops at anything that is not a readable page or that starts a chained stream;
      // from there the rest is copied byte for byte.
      if (ReadOggPageHeader(in, pos, h) != TOggPageRead::Ok || (h.TypeFlag & OggFirstPage)) {
        CopyRangeOrThrow(in, pos, size - pos, out);
        break;
      }
      if (h.Serial != serial) {
        CopyRangeOrThrow(in, pos, h.PageSize(), out);
      } else {
        const QByteArray payload = ReadExactly(in, pos + 27 + h.LacingValues.size(), h.PayloadSize());
        // A page whose checksum was wrong keeps a wrong one, so a damaged
        // page is not turned into one that decoders trust.
        const quint32 damage = h.Checksum ^ qFromLittleEndian<quint32>(BuildOggPage(h, payload).constData() + 22);
        h.PageNumber += delta;
        QByteArray page = BuildOggPage(h, payload);
        if (damage != 0)
          qToLittleEndian<quint32>(qFromLittleEndian<quint32>(page.constData() + 22) ^ damage, page.data() + 22);
        WriteOrThrow(out, page);
      }
      pos += h.PageSize();
    }
  }, Opened);
  return true;
}

// ---------------------------------------------------------------------------
// Adapters

bool ReadOggFamilyTagData(TOggCommentFile& File, TFileTagData& Data, const QString& FileName, QByteArray& CoverStream,
                          const TWriteTagsOptions& Options, TReadFile* Opened)
{
  return WithMusicFileErrorText(FileName, [&] {
    if (Opened)
      File.LoadFromFile(*Opened);
    else
      File.LoadFromFile(FileName);
    // Set false first, so a load or conversion that throws leaves the record marked as having no
    // tag.
    Data.TagExists = false;
    VorbisCommentsToFileTagData(File.OGGTagFieldObjects(), Data, Options);

    bool exists = false;
    CoverStream = ReadOggCover(File.OGGTagFieldObjects(), exists, Options);
    Data.CoverImageProperties.IsExists = exists;

    TFileProperties& p = Data.FileProperties;
    p.Channels = File.ChanelMode();
    p.Duration = File.Duration();
    p.Bitrate = File.Bitrate();
    p.Samplerate = File.Samplerate();
    p.FileSize = File.FileSize();
    p.Encoder = ReusedText(QString::fromUtf8(File.Vendor()));
    p.IsVBR = false;
    // A fixed 16 is reported; the identification packet is not consulted for bit depth.
    p.BitDepth = 16;
    p.TagVersion = QStringLiteral("VorbisComment");
    Data.TagExists = true;
    return true;
  });
}

bool WriteOggFamilyTagData(TOggCommentFile& File, TFileTagData& Data, const QString& FileName,
                           const QByteArray* CoverStream, const TWriteTagsOptions& Options)
{
  return WithMusicFileErrorText(FileName, [&] {
    // The same TReadFile is opened for write by the load and handed to SaveToFile, so the checks
    // and the rewrite use the file that was read.
    TReadFile file; // one open for the read and the write
    File.LoadFromFile(FileName, &file);
    FileTagDataToVorbisComments(Data, File.OGGTagFieldObjects(), Options);
    WriteOggCover(File.OGGTagFieldObjects(), CoverStream, Options);
    File.SaveToFile(FileName, &file);
    return true;
  });
}

bool DeleteOggFamilyTags(TOggCommentFile& File, const QString& FileName)
{
  return WithMusicFileErrorText(FileName, [&] {
    TReadFile file;
    File.LoadFromFile(FileName, &file);
    // Every comment field is dropped, and the save then writes a comment packet built from the
    // empty field set.
    File.OGGTagFieldObjects().Clear();
    File.SaveToFile(FileName, &file);
    return true;
  });
}
