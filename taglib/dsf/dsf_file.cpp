#include "taglib/dsf/dsf_file.h"

#include "taglib/record/file_tag_data.h"
#include "taglib/format_registry.h"
#include "taglib/id3v2/id3v2_chunk.h"
#include "taglib/toolkit/tag_error.h"
#include "taglib/toolkit/file_io.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>

namespace {

constexpr qint64 kDsdChunkSize = 28;
constexpr qint64 kFmtChunkBytes = 52;

quint32 LeU32(const QByteArray& B, int At)
{
  const auto* u = reinterpret_cast<const uchar*>(B.constData() + At);
  return quint32(u[0]) | (quint32(u[1]) << 8) | (quint32(u[2]) << 16) | (quint32(u[3]) << 24);
}

quint64 LeU64(const QByteArray& B, int At) { return quint64(LeU32(B, At)) | (quint64(LeU32(B, At + 4)) << 32); }

QByteArray LeU64Bytes(quint64 Value)
{
  QByteArray b(8, '\0');
  for (int i = 0; i < 8; ++i)
    b[i] = char((Value >> (8 * i)) & 0xFF);
  return b;
}

qint32 RoundToInt(double Value)
{
  if (!(Value >= 0))
    return 0;
  return Value >= double(std::numeric_limits<qint32>::max()) ? std::numeric_limits<qint32>::max()
                                                              : qint32(std::nearbyint(Value));
}

QString IncorrectFormatText(const QString& FileName)
{
  return QStringLiteral("Failed to write file: %1\r\nIncorrect file format.").arg(QFileInfo(FileName).fileName());
}

struct TDsdHeader {
  quint64 TotalSize = 0;
  quint64 MetadataOffset = 0;
};

// The "DSD " chunk at offset 0; false when the file does not start with one.
bool ReadDsdHeader(QFile& File, TDsdHeader& Header)
{
  if (!File.seek(0))
    return false;
  const QByteArray b = File.read(kDsdChunkSize);
  if (b.size() < kDsdChunkSize || !b.startsWith("DSD ") || LeU64(b, 4) != quint64(kDsdChunkSize))
    return false;
  Header.TotalSize = LeU64(b, 12);
  Header.MetadataOffset = LeU64(b, 20);
  return true;
}

// The end of the sound data ("data" chunk after the "fmt " chunk), or -1 when
// the chunks are not where they belong or the data runs past the file end.
qint64 SoundDataEnd(QFile& File)
{
  const qint64 fileSize = File.size();
  if (!File.seek(kDsdChunkSize))
    return -1;
  const QByteArray fmt = File.read(12);
  if (fmt.size() < 12 || !fmt.startsWith("fmt "))
    return -1;
  const quint64 fmtSize = LeU64(fmt, 4);
  if (fmtSize < 12 || fmtSize > quint64(fileSize))
    return -1;
  const qint64 dataStart = kDsdChunkSize + qint64(fmtSize);
  if (dataStart + 12 > fileSize || !File.seek(dataStart))
    return -1;
  const QByteArray data = File.read(12);
  if (data.size() < 12 || !data.startsWith("data"))
    return -1;
  const quint64 dataSize = LeU64(data, 4);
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

QByteArray ReadMetadata(QFile& File, quint64 Offset)
{
  if (Offset == 0)
    return {};
  return ReadExactly(File, qint64(Offset), File.size() - qint64(Offset));
}

void OpenForReading(QFile& File, const QString& FileName)
{
  File.setFileName(FileName);
  if (!File.open(QIODevice::ReadOnly))
    throw ETagError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, File.errorString()));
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
  case 1: return QStringLiteral("mono");
  case 2: return QStringLiteral("stereo");
  case 3: return QStringLiteral("3 channels");
  case 4: return QStringLiteral("quad");
  case 5: return QStringLiteral("4 channels");
  case 6: return QStringLiteral("5 channels");
  case 7: return QStringLiteral("5.1 channels");
  default: return QStringLiteral("unknown");
  }
}

bool ReadDsfTagData(TFileTagData& Data, const QString& FileName, QByteArray& CoverStream,
                const TWriteTagsOptions& Options)
{
  QFile file;
  OpenForReading(file, FileName);
  TDsdHeader header;
  if (!ReadDsdHeader(file, header))
    return false;
  const qint64 fileSize = file.size();
  const QByteArray fmt = ReadExactly(file, kDsdChunkSize, kFmtChunkBytes);
  const quint32 formatId = LeU32(fmt, 16);
  const quint32 channelType = LeU32(fmt, 20);
  const quint32 frequency = LeU32(fmt, 28);
  const quint32 bitsPerSample = LeU32(fmt, 32);
  const quint64 sampleCount = LeU64(fmt, 36);

  TFileProperties props;
  props.Channels = DsfChannelTypeName(channelType);
  props.Duration = frequency ? qint32(qMin<quint64>(sampleCount / frequency, std::numeric_limits<qint32>::max())) : 0;
  props.IsVBR = false;
  props.Samplerate = qint32(qMin<quint32>(frequency, std::numeric_limits<qint32>::max()));
  props.FileSize = fileSize;
  props.Encoder = formatId == 0 ? QStringLiteral("DSD raw") : QStringLiteral("unknown");
  props.BitDepth = qint32(qMin<quint32>(bitsPerSample, std::numeric_limits<qint32>::max()));
  if (kDsdChunkSize + kFmtChunkBytes + 12 <= fileSize) {
    const QByteArray data = ReadExactly(file, kDsdChunkSize + kFmtChunkBytes, 12);
    const double seconds = frequency ? double(sampleCount) / frequency : 0;
    if (data.startsWith("data") && seconds > 0)
      props.Bitrate = RoundToInt(double(LeU64(data, 4)) / seconds * 8 / 1000);
  }

  CheckMetadataOffset(header.MetadataOffset, SoundDataEnd(file), fileSize,
                      QStringLiteral("Cannot read file: %1\r\nIncorrect file format.").arg(QFileInfo(FileName).fileName()));
  const QByteArray tag = ReadMetadata(file, header.MetadataOffset);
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
  QFile file;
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
  QFile file;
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
