#include "taglib/dsf/dsf_file.h"

#include "taglib/record/file_tag_data.h"
#include "taglib/format_registry.h"
#include "taglib/id3v2/id3v2_chunk.h"
#include "taglib/toolkit/tag_error.h"
#include "taglib/toolkit/file_io.h"
#include "taglib/toolkit/byte_reader.h"
#include "taglib/toolkit/read_file.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>

namespace {

constexpr qint64 kDsdChunkSize = 28;
constexpr qint64 kFmtChunkBytes = 52;

// The chunks are read the same way from a file opened for reading and from
// one opened for an update.
qint64 SizeOf(QFile& File) { return File.size(); }
qint64 SizeOf(TReadFile& File) { return File.Size(); }
QByteArray ReadUpTo(QFile& File, qint64 Offset, qint64 Count)
{
  return File.seek(Offset) ? File.read(Count) : QByteArray();
}
QByteArray ReadUpTo(TReadFile& File, qint64 Offset, qint64 Count) { return File.Read(Offset, Count); }

QByteArray LeU64Bytes(quint64 Value)
{
  QByteArray b(8, '\0');
  for (int i = 0; i < 8; ++i)
    b[i] = char((Value >> (8 * i)) & 0xFF);
  return b;
}

QString IncorrectFormatText(const QString& FileName)
{
  return TTagTexts::tr("Failed to write file: %1\r\nIncorrect file format.").arg(QFileInfo(FileName).fileName());
}

struct TDsdHeader {
  quint64 TotalSize = 0;
  quint64 MetadataOffset = 0;
};

// The "DSD " chunk at offset 0; false when the file does not start with one.
template <typename TFile> bool ReadDsdHeader(TFile& File, TDsdHeader& Header)
{
  TByteReader b(ReadUpTo(File, 0, kDsdChunkSize));
  if (b.Size() < kDsdChunkSize || !b.PeekIs("DSD ") || b.U64leAt(4) != quint64(kDsdChunkSize))
    return false;
  Header.TotalSize = b.U64leAt(12);
  Header.MetadataOffset = b.U64leAt(20);
  return true;
}

// The end of the sound data ("data" chunk after the "fmt " chunk), or -1 when
// the chunks are not where they belong or the data runs past the file end.
template <typename TFile> qint64 SoundDataEnd(TFile& File)
{
  const qint64 fileSize = SizeOf(File);
  TByteReader fmt(ReadUpTo(File, kDsdChunkSize, 12), kDsdChunkSize);
  if (fmt.Size() < 12 || !fmt.PeekIs("fmt "))
    return -1;
  const quint64 fmtSize = fmt.U64leAt(4);
  if (fmtSize < 12 || fmtSize > quint64(fileSize))
    return -1;
  const qint64 dataStart = kDsdChunkSize + qint64(fmtSize);
  if (dataStart + 12 > fileSize)
    return -1;
  TByteReader data(ReadUpTo(File, dataStart, 12), dataStart);
  if (data.Size() < 12 || !data.PeekIs("data"))
    return -1;
  const quint64 dataSize = data.U64leAt(4);
  if (dataSize < 12 || dataSize > quint64(fileSize - dataStart))
    return -1;
  return dataStart + qint64(dataSize);
}

// A tag must lie behind the sound data (when we know where that ends) and
// inside the file; any other offset would make us read, overwrite or cut off
// sound data.
void CheckMetadataOffset(quint64 Offset, qint64 DataEnd, qint64 FileSize, const QString& ErrorText)
{
  if (Offset == 0)
    return;
  if ((DataEnd >= 0 && Offset < quint64(DataEnd)) || Offset > quint64(FileSize))
    throw ETagError(ErrorText);
}

QByteArray ReadMetadata(TReadFile& File, quint64 Offset)
{
  if (Offset == 0)
    return {};
  return File.ReadExactly(qint64(Offset), File.Size() - qint64(Offset));
}

QByteArray ReadMetadata(QFile& File, quint64 Offset)
{
  if (Offset == 0)
    return {};
  return ReadExactly(File, qint64(Offset), File.size() - qint64(Offset));
}

// The total size and metadata offset fields of the "DSD " chunk.
TTailPatch DsdHeaderPatch(quint64 TotalSize, quint64 MetadataOffset)
{
  return {12, LeU64Bytes(TotalSize) + LeU64Bytes(MetadataOffset)};
}

} // namespace

QString DsfChannelTypeName(quint32 ChannelType)
{
  switch (ChannelType) {
  case 1: return TTagTexts::tr("mono");
  case 2: return TTagTexts::tr("stereo");
  case 3: return TTagTexts::tr("3 channels");
  case 4: return TTagTexts::tr("quad");
  case 5: return TTagTexts::tr("4 channels");
  case 6: return TTagTexts::tr("5 channels");
  case 7: return TTagTexts::tr("5.1 channels");
  default: return TTagTexts::tr("unknown");
  }
}

bool ReadDsfTagData(TFileTagData& Data, const QString& FileName, QByteArray& CoverStream,
                const TWriteTagsOptions& Options)
{
  TReadFile file;
  if (!file.Open(FileName))
    throw ETagError(TTagTexts::tr("Cannot open file \"%1\". %2").arg(FileName, file.ErrorString()));
  TDsdHeader header;
  if (!ReadDsdHeader(file, header))
    return false;
  const qint64 fileSize = file.Size();
  TByteReader fmt(file.ReadExactly(kDsdChunkSize, kFmtChunkBytes), kDsdChunkSize);
  const quint32 formatId = fmt.U32leAt(16);
  const quint32 channelType = fmt.U32leAt(20);
  const quint32 frequency = fmt.U32leAt(28);
  const quint32 bitsPerSample = fmt.U32leAt(32);
  const quint64 sampleCount = fmt.U64leAt(36);

  TFileProperties props;
  props.Channels = DsfChannelTypeName(channelType);
  props.Duration = frequency ? qint32(qMin<quint64>(sampleCount / frequency, std::numeric_limits<qint32>::max())) : 0;
  props.IsVBR = false;
  props.Samplerate = qint32(qMin<quint32>(frequency, std::numeric_limits<qint32>::max()));
  props.FileSize = fileSize;
  props.Encoder = formatId == 0 ? QStringLiteral("DSD raw") : TTagTexts::tr("unknown");
  props.BitDepth = qint32(qMin<quint32>(bitsPerSample, std::numeric_limits<qint32>::max()));
  if (kDsdChunkSize + kFmtChunkBytes + 12 <= fileSize) {
    TByteReader data(file.ReadExactly(kDsdChunkSize + kFmtChunkBytes, 12), kDsdChunkSize + kFmtChunkBytes);
    const double seconds = frequency ? double(sampleCount) / frequency : 0;
    if (data.PeekIs("data") && seconds > 0)
      props.Bitrate = RoundToInt(double(data.U64leAt(4)) / seconds * 8 / 1000);
  }

  // An offset that points into the sound data names no tag: the file reads
  // as untagged, with its properties (writing and deleting refuse it, as
  // they would overwrite or cut off sound).
  const qint64 dataEnd = SoundDataEnd(file);
  quint64 metadataOffset = header.MetadataOffset;
  if (dataEnd >= 0 && metadataOffset < quint64(dataEnd))
    metadataOffset = 0;
  CheckMetadataOffset(metadataOffset, dataEnd, fileSize,
                      TTagTexts::tr("Cannot read file: %1\r\nIncorrect file format.").arg(QFileInfo(FileName).fileName()));
  const QByteArray tag = ReadMetadata(file, metadataOffset);
  QString tagVersion;
  if (!tag.isEmpty()) {
    ReadId3v2FromBytes(tag, Data, &CoverStream, Options);
    tagVersion = Data.FileProperties.TagVersion;
  }
  Data.FileProperties = props;
  Data.FileProperties.TagVersion = tagVersion;
  return true;
}

bool WriteDsfTagData(TFileTagData& Data, const QString& FileName, const QByteArray* CoverStream,
                 const TWriteTagsOptions& Options)
{
  TSharedFile file;
  OpenForUpdate(file, FileName);
  TDsdHeader header;
  if (!ReadDsdHeader(file, header))
    return false;
  const qint64 fileSize = file.size();
  const qint64 dataEnd = SoundDataEnd(file);
  if (dataEnd < 0)
    throw ETagError(IncorrectFormatText(FileName));
  CheckMetadataOffset(header.MetadataOffset, dataEnd, fileSize, IncorrectFormatText(FileName));

  const QByteArray tag = BuildId3v2Bytes(ReadMetadata(file, header.MetadataOffset), Data, CoverStream, FileName, Options);
  const qint64 at = header.MetadataOffset ? qint64(header.MetadataOffset) : fileSize;
  const qint64 newSize = at + tag.size();
  // The bytes cut off are the rest of the old tag.
  ReplaceTail(file, at, tag, {DsdHeaderPatch(quint64(newSize), quint64(at))});
  return true;
}

bool DeleteDsfTags(const QString& FileName, const TWriteTagsOptions& Options)
{
  TSharedFile file;
  OpenForUpdate(file, FileName);
  TDsdHeader header;
  if (!ReadDsdHeader(file, header))
    return false;
  if (header.MetadataOffset == 0)
    return true;
  const qint64 fileSize = file.size();
  const qint64 dataEnd = SoundDataEnd(file);
  if (dataEnd < 0)
    throw ETagError(IncorrectFormatText(FileName));
  CheckMetadataOffset(header.MetadataOffset, dataEnd, fileSize, IncorrectFormatText(FileName));
  ReplaceTail(file, qint64(header.MetadataOffset), QByteArray(), {DsdHeaderPatch(header.MetadataOffset, 0)});
  return true;
}
