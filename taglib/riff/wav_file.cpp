/*
 * Reads a RIFF WAVE file's format properties, its ID3v2 tag and its LIST INFO items, and writes or
 * removes both tags through the shared chunk layer. LoadFromFile walks the layout once. It keeps
 * the fmt fields, the data-chunk bytes present, the raw ID3 chunk and the INFO items without their
 * list type, and remembers the file name only when a fmt chunk was read. EcodeTagToINFO rebuilds
 * INFOTagStream in memory from the record and the items read. SaveToFile then reopens the file,
 * reads its layout afresh and lets AfterSavingWav decide whether the INFO list is written, kept or
 * removed, while the ID3 chunk is always written. Each adapter runs a fresh load before it reads,
 * writes or deletes.
 */
#include "taglib/riff/wav_file.h"

#include "taglib/format_registry.h"
#include "taglib/id3v2/id3v2_chunk.h"
#include "taglib/riff/iff_chunks.h"
#include "taglib/toolkit/legacy_codec.h"
#include "taglib/toolkit/tag_error.h"
#include "taglib/toolkit/file_io.h"
#include "taglib/toolkit/byte_reader.h"
#include "taglib/toolkit/read_file.h"
#include "taglib/id3v2/id3v2_tag.h"
#include "taglib/record/write_options.h"

#include <QFileInfo>

#include <cmath>
#include <limits>

namespace {

// RIFF size fields are unsigned 32-bit, so a file may reach 4 GiB less one byte.
constexpr qint64 kMaxWavFileSize = 0xFFFFFFFFLL;

// Ties an INFO item identifier to the record field it is read into and written from.
struct TInfoItem {
  const char* Id;
  QString TFileTagData::*Field;
};

// The INFO items we write, in this order; "itrk" repeats the track for
// programs that look for it in lower case and is never read.
const TInfoItem kInfoItems[] = {
    {"IART", &TFileTagData::Artist}, {"INAM", &TFileTagData::Title},   {"IPRD", &TFileTagData::Album},
    {"IGNR", &TFileTagData::Genre},  {"ITRK", &TFileTagData::TrackNr}, {"itrk", &TFileTagData::TrackNr},
    {"ICRD", &TFileTagData::Year},   {"ICMT", &TFileTagData::Comment}, {"ICOP", &TFileTagData::LabelTitle},
};

QString ShortName(const QString& FileName) { return QFileInfo(FileName).fileName(); }

// The identifier is lower-cased before the compare, so "ID3 " is found too; writes use "id3 ".
bool IsId3Chunk(const TIffChunk& C) { return C.Id.toLower() == "id3 "; }
// Only LIST chunks of type INFO are tags; LIST chunks of other types are left where they are.
bool IsInfoList(const TIffChunk& C) { return C.Id == "LIST" && C.ListType == "INFO"; }

// A null Chunk means stray bytes after the last chunk, which are reported as a structure fault.
QString BadChunkText(const QString& FileName, const TIffChunk* Chunk)
{
  const QString what = Chunk ? TTagTexts::tr("\"%1\" wave chunk").arg(QString::fromLatin1(Chunk->Id))
                             : TTagTexts::tr("wave chunk structure");
  return TTagTexts::tr("Failed to write file: %1\r\nFile have incorrect %2.\r\n"
                        "Resaving this files in wave editor software may fix this problem.")
      .arg(ShortName(FileName), what);
}

QString IncorrectFormatText(const QString& FileName)
{
  return TTagTexts::tr("Failed to write file: %1\r\nIncorrect file format.").arg(ShortName(FileName));
}

// Walks the INFO items of Items; stops at the first one that runs past the end.
template <typename F>
void ForEachInfoItem(const QByteArray& Items, F&& Visit)
{
  // Each item is a four-byte id, a little-endian size, the data, and a pad byte after odd data.
  // For example, an item with 3 data bytes takes 8 + 3 + 1 = 12 bytes.
  TByteReader r(Items);
  while (r.Remaining() > 8) {
    const QByteArray id = r.Bytes(4);
    const qint64 size = r.U32le();
    // An item that claims more bytes than remain ends the walk; the items before it have already
    // been visited.
    if (size > r.Remaining())
      break;
    Visit(id, r.Bytes(size));
    // The pad byte is skipped only when it is present, so a list that ends right after odd data is
    // not overrun.
    r.Skip(std::min<qint64>(size & 1, r.Remaining()));
  }
}

// The inverse of ForEachInfoItem: writes a little-endian size, then a pad byte after odd-sized
// data.
void AppendInfoItem(QByteArray& Out, const QByteArray& Id, const QByteArray& Data)
{
  Out += Id;
  Out += IffU32Bytes(quint32(Data.size()), false);
  Out += Data;
  if (Data.size() & 1)
    Out += '\0';
}

} // namespace

// Names the fmt compression code. A code not listed gives an empty name, unlike 0, which gives
// "Unknown".
QString WavEncoderName(quint16 CompressionCode)
{
  switch (CompressionCode) {
  case 0: return QStringLiteral("Unknown");
  case 1: return QStringLiteral("PCM/uncompressed");
  case 2: return QStringLiteral("Microsoft ADPCM");
  case 3: return QStringLiteral("PCM/float/uncompressed");
  case 6: return QStringLiteral("ITU G.711 a-law");
  case 7: return QStringLiteral("ITU G.711 \u00B5-law");
  case 17: return QStringLiteral("IMA ADPCM");
  case 20: return QStringLiteral("ITU G.723 ADPCM (Yamaha)");
  case 49: return QStringLiteral("GSM 6.10");
  case 64: return QStringLiteral("ITU G.721 ADPCM");
  case 80: return QStringLiteral("MPEG");
  default: return QString();
  }
}

// The stream properties are reset by LoadFromFile itself.
void TWavFile::Clear()
{
  ID3TagStream.clear();
  INFOTagStream.clear();
  FfmtChunkData = TfmtChunkData();
  FId3TagExists = false;
  FId3ChunkFound = false;
  FInfoListFound = false;
}

bool TWavFile::LoadFromFile(const QString& AFileName)
{
  Clear();
  TReadFile file;
  // A failure to open throws. False is kept for non-WAVE files and for files without a usable fmt
  // chunk.
  if (!file.Open(AFileName))
    throw ETagError(TTagTexts::tr("Cannot open file \"%1\". %2").arg(AFileName, file.ErrorString()));
  FWavFileProperties = TWavFileProperties();
  FWavFileProperties.FileSize = file.Size();
  TIffLayout layout;
  if (!ReadIffLayout(file, false, "RIFF", {"WAVE"}, layout))
    return false;

  const qint64 fileSize = layout.FileSize;
  bool fmtRead = false;
  qint64 audioSize = 0;
  for (const TIffChunk& c : layout.Chunks) {
    if (c.Outside)
      continue; // not part of the file's sound or tags
    const qint64 avail = c.AvailableSize(fileSize);
    if (c.Id == "fmt ") {
      // The 14 bytes up to the block alignment make a format; bits per
      // sample follow in every format but the oldest.
      if (avail < 14)
        continue;
      // Reads up to 18 bytes and pads with zeros to 18, so the fixed sequence of reads never runs
      // short. A 16-byte PCM format reads ExtraFormatBytes as 0; a 14-byte one also reads bits per
      // sample as 0.
      QByteArray b = file.ReadExactly(c.DataStart(), qMin<qint64>(avail, 18));
      b.append(QByteArray(18 - b.size(), '\0'));
      TByteReader f(b, c.DataStart());
      FfmtChunkData.CompressionCode = f.U16le();
      FfmtChunkData.NumberOfChannels = f.U16le();
      FfmtChunkData.SampleRate = f.U32le();
      FfmtChunkData.AverageBytesPerSecond = f.U32le();
      FfmtChunkData.BlockAlign = f.U16le();
      FfmtChunkData.SignificantBitsPerSample = f.U16le();
      FfmtChunkData.ExtraFormatBytes = f.U16le();
      fmtRead = true;
    } else if (c.Id == "data") {
      // Only the data bytes present count, so a truncated data chunk gives the length it still
      // holds; a later data chunk replaces an earlier one.
      audioSize = avail;
    } else if (IsId3Chunk(c)) {
      // The last ID3 chunk wins. FId3ChunkFound is set even when the chunk is empty, so DeleteTag
      // still removes it.
      ID3TagStream = file.ReadExactly(c.DataStart(), avail);
      FId3ChunkFound = true;
    } else if (IsInfoList(c)) {
      FInfoListFound = true;
      // The four-byte list type is skipped, so the stream holds only the items. A list with no
      // items leaves the stream empty while FInfoListFound is still set.
      INFOTagStream = avail > 4 ? file.ReadExactly(c.DataStart() + 4, avail - 4) : QByteArray();
    }
  }
  if (!fmtRead)
    return false;
  FFileName = AFileName;
  FId3TagExists = !ID3TagStream.isEmpty();
  ComputeProperties(audioSize);
  return true;
}

void TWavFile::ComputeProperties(qint64 AudioSize)
{
  TWavFileProperties& p = FWavFileProperties;
  // This rate drives both bitrate and duration. For example, 1,764,000 data bytes at 176400 bytes
  // per second play for 10 s; a rate of zero gives duration 0.
  const double bytesPerSecond = FfmtChunkData.AverageBytesPerSecond;
  p.Encoder = WavEncoderName(FfmtChunkData.CompressionCode);
  p.ChanelMode = FfmtChunkData.NumberOfChannels == 1   ? TTagTexts::tr("mono")
                 : FfmtChunkData.NumberOfChannels == 2 ? TTagTexts::tr("stereo")
                                                       : TTagTexts::tr("multichannel");
  // For example, 176400 bytes per second × 8 / 1000 = 1411.2, rounded to 1411 kbit/s.
  p.Bitrate = RoundToInt(bytesPerSecond / 1000 * 8);
  // The value is clamped because the unsigned field can exceed what the signed property holds.
  p.Samplerate = qint32(qMin<quint32>(FfmtChunkData.SampleRate, std::numeric_limits<qint32>::max()));
  // The length of the sound data, not of the file: headers and tag chunks
  // take no playing time.
  p.Duration = bytesPerSecond > 0 ? RoundToInt(double(AudioSize) / bytesPerSecond) : 0;
  p.BitDepth = FfmtChunkData.SignificantBitsPerSample;
}

bool TWavFile::SaveToFile(const TWriteTagsOptions& Options)
{
  TSharedFile file;
  OpenForUpdate(file, FFileName);
  TIffLayout layout;
  // The layout is read again from the file opened for update, so the positions match the file as
  // it is now.
  if (!ReadIffLayout(file, false, "RIFF", {"WAVE"}, layout))
    throw ETagError(IncorrectFormatText(FFileName));

  const int mode = Options.AfterSavingWav;
  bool infoExists = false;
  // This is taken from the fresh layout, not from what the load found; a list behind the
  // container's declared end does not count.
  for (const TIffChunk& c : layout.Chunks)
    infoExists = infoExists || (!c.Outside && IsInfoList(c));
  // 0 always writes the list, 1 only updates one the file has, 2 removes it,
  // anything else leaves it alone.
  const bool handleInfo = mode == 0 || mode == 2 || (mode == 1 && infoExists);
  // A stream holding only the four bytes "INFO" has no items and is not written, yet with
  // handleInfo the old list is still removed. For example, mode 0 with every INFO field blank and
  // no other items drops the list.
  const bool writeInfo = handleInfo && mode != 2 && INFOTagStream.size() > 4;

  TIffTagUpdate u;
  u.BigEndian = false;
  u.AudioId = "data";
  // When handleInfo is false, INFO lists are not tag chunks. One in front of the audio stays in
  // place, and one behind it is kept in front of the new tags.
  u.IsTagChunk = [handleInfo](const TIffChunk& c) { return IsId3Chunk(c) || (handleInfo && IsInfoList(c)); };
  const std::pair<QByteArray, QByteArray> id3{"id3 ", ID3TagStream}, info{"LIST", INFOTagStream};
  if (Options.SaveWavListInfoChunkBeforeId3Chunk && writeInfo)
    u.NewChunks.push_back(info);
  // The ID3 chunk is always written, as an empty chunk when ID3TagStream is empty.
  u.NewChunks.push_back(id3);
  if (!Options.SaveWavListInfoChunkBeforeId3Chunk && writeInfo)
    u.NewChunks.push_back(info);
  u.MaxFileSize = kMaxWavFileSize;
  u.TooBigText = TTagTexts::tr("Failed to write file: %1\r\nWav files can't be bigger than 4GB.").arg(ShortName(FFileName));
  const QString name = FFileName;
  // The name is copied into the lambda, which UpdateIffTagChunks calls only when it refuses the
  // structure.
  u.BadStructureText = [name](const TIffChunk* c) { return BadChunkText(name, c); };
  UpdateIffTagChunks(file, layout, u);
  return true;
}

bool TWavFile::DeleteTag()
{
  // Both ID3 and INFO are removed whatever AfterSavingWav says; a file whose load found neither is
  // not opened.
  if (!FId3ChunkFound && !FInfoListFound)
    return true;
  TSharedFile file;
  OpenForUpdate(file, FFileName);
  TIffLayout layout;
  if (!ReadIffLayout(file, false, "RIFF", {"WAVE"}, layout))
    throw ETagError(IncorrectFormatText(FFileName));
  TIffTagUpdate u;
  u.BigEndian = false;
  u.AudioId = "data";
  u.IsTagChunk = [](const TIffChunk& c) { return IsId3Chunk(c) || IsInfoList(c); };
  u.MaxFileSize = kMaxWavFileSize;
  const QString name = FFileName;
  u.BadStructureText = [name](const TIffChunk* c) { return BadChunkText(name, c); };
  UpdateIffTagChunks(file, layout, u);
  return true;
}

void TWavFile::DecodeTagFromINFO(TFileTagData& AFileTagData, const TLegacyCodec& Codec) const
{
  // The first matching table entry fills its field. "itrk" is passed over, so only "ITRK" sets the
  // track, and a later item with the same id overwrites an earlier one. Items outside the table
  // are ignored.
  ForEachInfoItem(INFOTagStream, [&](const QByteArray& Id, const QByteArray& Data) {
    for (const TInfoItem& item : kInfoItems)
      if (Id == item.Id && Id != "itrk") {
        AFileTagData.*item.Field = TagTrimRight(Codec.Decode(Data));
        return;
      }
  });
}

void TWavFile::EcodeTagToINFO(const TFileTagData& AFileTagData, const TLegacyCodec& Codec)
{
  QByteArray out = "INFO";
  for (const TInfoItem& item : kInfoItems) {
    const QString& text = AFileTagData.*item.Field;
    // A blank field writes no item, and its old item is dropped below as well, so clearing a field
    // removes it from the list.
    if (TagTrim(text).isEmpty())
      continue;
    // The text is encoded with the legacy code page and NUL-terminated; TrackNr is written twice,
    // under "ITRK" and "itrk".
    AppendInfoItem(out, item.Id, Codec.Encode(TagTrimRight(text)) + '\0');
  }
  // Items of other kinds (the software, the engineer...) survive behind ours.
  ForEachInfoItem(INFOTagStream, [&](const QByteArray& Id, const QByteArray& Data) {
    // Any case of "ITRK" counts as one of ours and is left out; otherwise the match against the
    // table is case-exact.
    for (const TInfoItem& item : kInfoItems)
      if (Id == item.Id || Id.toUpper() == "ITRK")
        return;
    AppendInfoItem(out, Id, Data);
  });
  // The stream begins with the list type that LoadFromFile stripped, so SaveToFile can write it as
  // the whole LIST data.
  INFOTagStream = out;
}

// ---------------------------------------------------------------------------
// Adapters
// ---------------------------------------------------------------------------

bool ReadWavTagData(TFileTagData& Data, const QString& FileName, QByteArray& CoverStream,
                const TWriteTagsOptions& Options)
{
  // The record is cleared first, so a false return leaves it empty.
  ClearFileTagData(Data);
  TWavFile wav;
  if (!wav.LoadFromFile(FileName))
    return false;
  // ID3 wins; INFO items fill the record only when the file has no ID3 tag.
  if (wav.Id3TagExists())
    ReadId3v2FromBytes(wav.ID3TagStream, Data, &CoverStream, Options);
  else if (!wav.INFOTagStream.isEmpty())
    wav.DecodeTagFromINFO(Data, Options.LegacyCodePage);
  if (!wav.INFOTagStream.isEmpty()) {
    QString& version = Data.FileProperties.TagVersion;
    // The marker is added whenever INFO items exist, even when ID3 was read, so a version the ID3
    // read already set gains "/LIST INFO".
    version = version.isEmpty() ? QStringLiteral("LIST INFO") : version + QStringLiteral("/LIST INFO");
  }
  const TWavFileProperties& p = wav.WavFileProperties();
  Data.FileProperties.Channels = p.ChanelMode;
  Data.FileProperties.Duration = p.Duration;
  Data.FileProperties.Bitrate = p.Bitrate;
  Data.FileProperties.IsVBR = false;
  Data.FileProperties.Samplerate = p.Samplerate;
  Data.FileProperties.FileSize = p.FileSize;
  Data.FileProperties.Encoder = p.Encoder;
  Data.FileProperties.BitDepth = p.BitDepth;
  return true;
}

bool WriteWavTagData(TFileTagData& Data, const QString& FileName, const QByteArray* CoverStream,
                 const TWriteTagsOptions& Options)
{
  TWavFile wav;
  if (!wav.LoadFromFile(FileName))
    return false;
  // The tag is built from the ID3 bytes as loaded, before INFOTagStream is re-encoded from the
  // same record. The INFO list is always rebuilt here, and SaveToFile decides whether it is
  // written.
  const QByteArray tag = BuildId3v2Bytes(wav.Id3TagExists() ? wav.ID3TagStream : QByteArray(), Data, CoverStream, FileName, Options);
  wav.EcodeTagToINFO(Data, Options.LegacyCodePage);
  wav.ID3TagStream = tag;
  return wav.SaveToFile(Options);
}

bool DeleteWavTags(const QString& FileName, const TWriteTagsOptions& Options)
{
  TWavFile wav;
  // A fresh load supplies the file name and tells which tag chunks exist.
  if (!wav.LoadFromFile(FileName))
    return false;
  return wav.DeleteTag();
}
