/*
 * Reads an AIFF or AIFF-C file's stream properties and ID3v2 tag, and writes or removes that tag
 * through the shared chunk layer. LoadFromFile walks the chunk layout once. It keeps the COMM
 * fields, the SSND size and the raw ID3 chunk bytes, and remembers the file name only when a COMM
 * chunk was read. ComputeProperties then turns the COMM fields into duration, bitrate and sample
 * rate. SaveToFile and DeleteTag need that successful load: they reopen the file by name for
 * update, read its layout afresh and hand an update description to UpdateIffTagChunks. Each of the
 * three adapters at the end runs a fresh load before it reads, writes or deletes.
 */
#include "taglib/riff/aiff_file.h"

#include "taglib/format_registry.h"
#include "taglib/id3v2/id3v2_chunk.h"
#include "taglib/riff/iff_chunks.h"
#include "taglib/toolkit/tag_error.h"
#include "taglib/toolkit/file_io.h"
#include "taglib/toolkit/byte_reader.h"
#include "taglib/toolkit/read_file.h"

#include <QFileInfo>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Chunk sizes are signed 32-bit numbers in AIFF.
constexpr qint64 kMaxAiffFileSize = 0x7FFFFFFFLL;

QString ShortName(const QString& FileName) { return QFileInfo(FileName).fileName(); }

// The identifier is upper-cased before the compare, so a chunk named "id3 " counts as the tag too.
bool IsId3Chunk(const TIffChunk& C) { return C.Id.toUpper() == "ID3 "; }

QString InvalidChunkText(const QString& FileName)
{
  return TTagTexts::tr("Failed to write file: %1\r\ninvalid chunk size in file.\r\n"
                        "Resaving this files in wave editor software may fix this problem.")
      .arg(ShortName(FileName));
}

QString IncorrectFormatText(const QString& FileName)
{
  return TTagTexts::tr("Failed to write file: %1\r\nIncorrect file format.").arg(ShortName(FileName));
}

// Reads a big-endian FORM container with form type AIFF or AIFC. It is a template so the same call
// serves both the reading file and the file opened for update.
template <typename TFile> bool OpenLayout(TFile& File, TIffLayout& Layout)
{
  return ReadIffLayout(File, true, "FORM", {"AIFF", "AIFC"}, Layout);
}

void UpdateId3Chunk(QFile& File, const QString& FileName, const TIffLayout& Layout, const QByteArray* NewTag)
{
  // A chunk whose size field passes the signed 32-bit limit refuses the write before the chunk
  // layer is reached, so nothing is written.
  for (const TIffChunk& c : Layout.Chunks)
    if (c.Size > kMaxAiffFileSize)
      throw ETagError(InvalidChunkText(FileName));
  TIffTagUpdate u;
  u.BigEndian = true;
  u.AudioId = "SSND";
  u.IsTagChunk = IsId3Chunk;
  // With no new tag nothing is added: ID3 chunks in front of SSND become JUNK, and those behind it
  // are dropped from the rebuilt tail.
  if (NewTag)
    u.NewChunks.push_back({"ID3 ", *NewTag});
  u.MaxFileSize = kMaxAiffFileSize;
  u.TooBigText = TTagTexts::tr("Failed to write file: %1\r\nAIFF files can't be bigger than 2GB.").arg(ShortName(FileName));
  // The lambda is called only inside UpdateIffTagChunks below, while the captured reference to
  // FileName is still valid.
  u.BadStructureText = [&FileName](const TIffChunk*) { return InvalidChunkText(FileName); };
  UpdateIffTagChunks(File, Layout, u);
}

} // namespace

double AiffExtendedToDouble(const unsigned char Bytes[10])
{
  // Takes the 15-bit biased exponent; the sign bit is masked off.
  const int exponent = ((Bytes[0] & 0x7F) << 8) | Bytes[1];
  // An all-ones exponent marks infinity or NaN.
  if (exponent == 0x7FFF)
    return 0;
  quint64 mantissa = 0;
  for (int i = 2; i < 10; ++i)
    mantissa = (mantissa << 8) | Bytes[i];
  // The 64-bit mantissa keeps its leading bit, so the bias 16383 grows by 63. For 44100 Hz the
  // exponent is 0x400E (16398) and the mantissa is 0xAC44 followed by six zero bytes, i.e.
  // 44100·2^48. ldexp with 16398 − 16446 = −48 then gives 44100.
  return std::ldexp(double(mantissa), exponent - 16446);
}

// The stream properties are reset by LoadFromFile itself, not here.
void TAiffFile::Clear()
{
  ID3TagStream.clear();
  FCommonChunkData = TCommonChunkData();
  FId3TagExists = false;
  FId3ChunkFound = false;
}

bool TAiffFile::LoadFromFile(const QString& AFileName)
{
  Clear();
  TReadFile file;
  // A file that cannot be opened throws. False is kept for files that are not AIFF or that lack a
  // usable COMM chunk.
  if (!file.Open(AFileName))
    throw ETagError(TTagTexts::tr("Cannot open file \"%1\". %2").arg(AFileName, file.ErrorString()));
  FAiffFileProperties = TAiffFileProperties();
  FAiffFileProperties.FileSize = file.Size();
  TIffLayout layout;
  if (!OpenLayout(file, layout))
    return false;

  bool commRead = false;
  for (const TIffChunk& c : layout.Chunks) {
    if (c.Outside)
      continue; // not part of the file's sound or tags
    const qint64 avail = c.AvailableSize(layout.FileSize);
    if (c.Id == "COMM") {
      // COMM needs 2+4+2+10 = 18 bytes for channels, frames, sample size and rate; a shorter chunk
      // is skipped.
      if (avail < 18)
        continue;
      TByteReader b(file.ReadExactly(c.DataStart(), 18), c.DataStart());
      FCommonChunkData.NumberOfChannels = b.U16be();
      FCommonChunkData.NumberOfSampleFrames = b.U32be();
      FCommonChunkData.SampleSize = b.U16be();
      const QByteArrayView rate = b.View(10);
      std::memcpy(FCommonChunkData.SampleRate, rate.data(), 10);
      commRead = true;
    } else if (c.Id == "SSND") {
      // The size field, not the bytes present, feeds the bitrate; a later SSND chunk replaces an
      // earlier one.
      SSND_ChunkSize = c.Size;
      SSND_ChunkPosition = c.DataStart();
    } else if (IsId3Chunk(c)) {
      // Only the bytes present are read, so a truncated chunk yields its start; the last ID3 chunk
      // wins.
      ID3TagStream = file.ReadExactly(c.DataStart(), avail);
      // This is set even for an empty chunk, so DeleteTag still removes it while Id3TagExists
      // stays false.
      FId3ChunkFound = true;
    }
  }
  FId3TagExists = !ID3TagStream.isEmpty();
  if (!commRead)
    return false;
  // The name is kept only after a successful load; SaveToFile and DeleteTag reopen the file
  // through it.
  FFileName = AFileName;
  ComputeProperties();
  return true;
}

void TAiffFile::ComputeProperties()
{
  TAiffFileProperties& p = FAiffFileProperties;
  const double rate = AiffExtendedToDouble(FCommonChunkData.SampleRate);
  const double frames = FCommonChunkData.NumberOfSampleFrames;
  p.ChanelMode = FCommonChunkData.NumberOfChannels == 1   ? TTagTexts::tr("mono")
                 : FCommonChunkData.NumberOfChannels == 2 ? TTagTexts::tr("stereo")
                                                          : TTagTexts::tr("multichannel");
  // A zero or unusable rate gives 0 seconds. For example, 441000 frames at 44100 Hz give 10 s.
  const double seconds = rate > 0 ? frames / rate : 0;
  p.Duration = RoundToInt(seconds);
  // Converts bytes to kbit/s over the whole SSND size, which includes its 8-byte offset and
  // block-size header. For example, 1,764,008 bytes over 10 s give 1764.008 / 10 × 8 = 1411.2,
  // rounded to 1411.
  p.Bitrate = seconds > 0 ? RoundToInt(double(SSND_ChunkSize) / 1000 / seconds * 8) : 0;
  p.Samplerate = rate > 0 ? RoundToInt(rate) : 0;
  p.BitDepth = FCommonChunkData.SampleSize;
}

bool TAiffFile::SaveToFile()
{
  // An even size, so readers that ignore pad bytes find the next chunk too.
  if (ID3TagStream.size() & 1)
    ID3TagStream += '\0';
  TSharedFile file;
  OpenForUpdate(file, FFileName);
  TIffLayout layout;
  // The layout is read again from the file opened for update, so the positions written match the
  // file as it is now, not as it was when loaded.
  if (!OpenLayout(file, layout))
    throw ETagError(IncorrectFormatText(FFileName));
  UpdateId3Chunk(file, FFileName, layout, &ID3TagStream);
  return true;
}

bool TAiffFile::DeleteTag()
{
  // Returns true without opening the file when the load found no ID3 chunk.
  if (!FId3ChunkFound)
    return true;
  TSharedFile file;
  OpenForUpdate(file, FFileName);
  TIffLayout layout;
  if (!OpenLayout(file, layout))
    throw ETagError(IncorrectFormatText(FFileName));
  UpdateId3Chunk(file, FFileName, layout, nullptr);
  return true;
}

// ---------------------------------------------------------------------------
// Adapters
// ---------------------------------------------------------------------------

bool ReadAiffTagData(TFileTagData& Data, const QString& FileName, QByteArray& CoverStream,
                const TWriteTagsOptions& Options)
{
  // The record is cleared first, so a false return leaves it empty; a failure to open throws out
  // of LoadFromFile instead.
  ClearFileTagData(Data);
  TAiffFile aiff;
  if (!aiff.LoadFromFile(FileName))
    return false;
  if (aiff.Id3TagExists())
    ReadId3v2FromBytes(aiff.ID3TagStream, Data, &CoverStream, Options);
  const TAiffFileProperties& p = aiff.AiffFileProperties();
  Data.FileProperties.Channels = p.ChanelMode;
  Data.FileProperties.Duration = p.Duration;
  Data.FileProperties.Bitrate = p.Bitrate;
  // No variable rate or encoder name is taken from the file, so these values are fixed.
  Data.FileProperties.IsVBR = false;
  Data.FileProperties.Samplerate = p.Samplerate;
  Data.FileProperties.FileSize = p.FileSize;
  Data.FileProperties.Encoder.clear();
  Data.FileProperties.BitDepth = p.BitDepth;
  return true;
}

bool WriteAiffTagData(TFileTagData& Data, const QString& FileName, const QByteArray* CoverStream,
                 const TWriteTagsOptions& Options)
{
  TAiffFile aiff;
  if (!aiff.LoadFromFile(FileName))
    return false;
  // The existing tag bytes, when the load found any, go to BuildId3v2Bytes along with the record;
  // the result replaces ID3TagStream before the write.
  aiff.ID3TagStream = BuildId3v2Bytes(aiff.Id3TagExists() ? aiff.ID3TagStream : QByteArray(), Data, CoverStream, FileName, Options);
  return aiff.SaveToFile();
}

bool DeleteAiffTags(const QString& FileName, const TWriteTagsOptions& Options)
{
  TAiffFile aiff;
  // A fresh load supplies the file name and tells whether an ID3 chunk exists.
  if (!aiff.LoadFromFile(FileName))
    return false;
  return aiff.DeleteTag();
}
