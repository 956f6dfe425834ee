/*
 * Reads and rewrites the FLAC metadata block chain that starts at the "fLaC" marker, which may sit
 * behind a leading ID3v2 tag. TFlacFile::LoadFromFile reads blocks into FBlocksList, merges any
 * extra Vorbis comment blocks and padding blocks, and decodes the stream info. Before saving, the
 * Vorbis comment fields are changed and WriteCover edits the picture blocks in that list.
 * SaveToFile then builds the chain with SaveToStream and writes it in place when the size is
 * unchanged, otherwise through a temporary copy. LoadFromFile must have succeeded first, because
 * it sets FFileName and FChainIsComplete.
 */
#include "taglib/flac/flac_file.h"

#include "taglib/picture/cover_art.h"
#include "taglib/format_registry.h"
#include "taglib/toolkit/tag_error.h"
#include "taglib/toolkit/file_io.h"
#include "taglib/toolkit/byte_reader.h"
#include "taglib/toolkit/read_file.h"
#include "taglib/toolkit/text.h"
#include "taglib/xiph/vorbis_pictures.h"
#include "taglib/record/write_options.h"

#include <QFile>
#include <QtEndian>

namespace {

// Largest length the 24-bit block length field can hold.
constexpr qint64 kMaxBlockSize = 0xFFFFFF;
// Padding bytes used whenever the chain must grow or its padding is cut back.
constexpr qint64 kNewPadding = 2040;
const QByteArray kFlacMagic = QByteArrayLiteral("fLaC");

} // namespace

// ---------------------------------------------------------------------------
// Blocks

bool TFlackMetadataBlock::ReadFromFile(TReadFile& File, qint64& Pos, bool& IsLastFrame)
{
  // Block header: byte 0 holds the last-block flag (bit 7) and the type, then a 24-bit big-endian
  // length.
  TByteReader header = File.Reader(Pos, 4);
  if (header.Size() != 4)
    return false;
  const quint8 b0 = header.U8();
  IsLastFrame = (b0 & 0x80) != 0;
  FBlockType = b0 & 0x7F;
  const qint64 size = header.U24be();
  // A length reaching past the file end makes the read fail, which ends the chain as cut short.
  if (size > File.Size() - Pos - 4)
    return false;
  FData = File.Read(Pos + 4, size);
  if (FData.size() != size)
    return false;
  // Pos moves only after a whole block was read, so it ends up just behind the last complete
  // block.
  Pos += 4 + size;
  return true;
}

void TFlackMetadataBlock::WriteToStream(QByteArray& Stream, bool IsLastFrame) const
{
  // Data longer than the 24-bit length field throws instead of writing a truncated length.
  if (FData.size() > kMaxBlockSize)
    throw ETagError(TTagTexts::tr("Cannot write flac info, frame size is too big."));
  const qint64 size = FData.size();
  Stream.append(char((IsLastFrame ? 0x80 : 0) | (FBlockType & 0x7F)));
  Stream.append(char((size >> 16) & 0xFF));
  Stream.append(char((size >> 8) & 0xFF));
  Stream.append(char(size & 0xFF));
  Stream.append(FData);
}

// ---------------------------------------------------------------------------
// File

TFlacFile::TFlacFile() = default;

void TFlacFile::Clear()
{
  FFlacMetadataOffsetStart = FFlacMetadataOffsetEnd = 0;
  FNoCoverFrontButOtherCoverFrameNr = -1;
  FFileName.clear();
  FFileSize = 0;
  FVendor.clear();
  FChanelMode.clear();
  FDuration = FBitrate = FSamplerate = FBitDepth = 0;
  FChainIsComplete = false;
  FExtraCommentsDamaged = false;
  FBlocksList.clear();
  FTagFieldsList.Clear();
}

// Bytes the chain takes without padding: 4 for "fLaC", plus a 4-byte header and the data of each
// block. With stream info (34) and comments (100) that is 4 + 38 + 104 = 146.
qint64 TFlacFile::CurrentMetadataSize() const
{
  qint64 size = 4;
  for (const TFlackMetadataBlock& b : FBlocksList)
    if (b.BlockType() != FlacBlockPadding)
      size += 4 + b.Size();
  return size;
}

// Only data bytes count; padding headers are left out.
qint64 TFlacFile::Padding() const
{
  qint64 size = 0;
  for (const TFlackMetadataBlock& b : FBlocksList)
    if (b.BlockType() == FlacBlockPadding)
      size += b.Size();
  return size;
}

// All padding blocks give way to one at the end; a negative Value gives an empty block, which
// still takes its 4-byte header.
void TFlacFile::SetPadding(qint64 Value)
{
  FBlocksList.removeIf([](const TFlackMetadataBlock& b) { return b.BlockType() == FlacBlockPadding; });
  FBlocksList.append(TFlackMetadataBlock(FlacBlockPadding, QByteArray(qMax<qint64>(Value, 0), '\0')));
}

void TFlacFile::ReadStreamInfo(const QByteArray& Info)
{
  const auto b = [&](int i) { return quint64(quint8(Info[i])); };
  // Info must hold 34 bytes. The sample rate is 20 bits: 44100 is 0xAC44, stored as 0x0A, 0xC4 and
  // a high nibble of 4.
  FSamplerate = qint32((b(10) << 12) | (b(11) << 4) | (b(12) >> 4));
  // The total sample count is 36 bits wide.
  const quint64 total = ((b(13) & 0x0F) << 32) | (b(14) << 24) | (b(15) << 16) | (b(16) << 8) | b(17);
  if (FSamplerate > 0) {
    // Bitrate counts the bytes behind the metadata over whole seconds: 30,000,000 bytes over 200 s
    // gives 1200 kbit/s.
    FDuration = RoundToInt(double(total) / FSamplerate);
    if (FDuration > 0)
      FBitrate = RoundToInt(double(FFileSize - FFlacMetadataOffsetEnd) / 1000.0 / FDuration * 8.0);
  }
  // Channels (3 bits) and bit depth (5 bits) are both stored minus one.
  const int channels = int((b(12) >> 1) & 7) + 1;
  FChanelMode = channels == 2   ? TTagTexts::tr("stereo")
                : channels == 1 ? TTagTexts::tr("mono")
                                : QString::number(channels);
  FBitDepth = int(((b(12) & 1) << 4) | (b(13) >> 4)) + 1;
}

// With ForWrite the handle is opened for writing and stays open for the later SaveToFile;
// otherwise a local handle is used.
bool TFlacFile::LoadFromFile(const QString& AFileName, TReadFile* ForWrite)
{
  Clear();
  TReadFile own;
  TReadFile& file = ForWrite ? *ForWrite : own;
  // The metadata blocks all stand at the head; the end is never looked at.
  if (!(ForWrite ? file.OpenForWrite(AFileName) : file.Open(AFileName, TReadFile::TUse::HeadOnly)))
    throw ETagError(file.ErrorString());
  return LoadFromFile(file);
}

bool TFlacFile::LoadFromFile(TReadFile& file)
{
  Clear();
  const QString& AFileName = file.FileName();
  FFileSize = file.Size();

  // A leading ID3v2 tag: "ID3", version, flags, synchsafe size.
  FFlacMetadataOffsetStart = file.AudioStart();
  // The marker must lie inside the file; otherwise nothing here is FLAC.
  if (FFlacMetadataOffsetStart > FFileSize - 4 || file.Read(FFlacMetadataOffsetStart, 4) != kFlacMagic)
    throw ETagError(TTagTexts::tr("No flac header found"));

  qint64 pos = FFlacMetadataOffsetStart + 4;
  for (;;) {
    TFlackMetadataBlock block;
    bool last = false;
    // Cut short: the list ends before this block.
    if (!block.ReadFromFile(file, pos, last))
      break;
    FBlocksList.append(block);
    // Type 127 is invalid; the chain stays incomplete, so a save refuses it.
    if (block.BlockType() == 127)
      break;
    // Only the last-block flag marks the chain as complete.
    if (last) {
      FChainIsComplete = true;
      break;
    }
  }
  // The audio frames are taken to start right behind the last block read.
  FFlacMetadataOffsetEnd = pos;

  // A file should hold one comment block; where a writer added a second one,
  // its entries join those of the first (the first block's vendor stays), so
  // what is shown is what a save writes back, in one block.
  bool firstComments = true;
  for (const TFlackMetadataBlock& b : FBlocksList) {
    if (b.BlockType() != FlacBlockVorbisComment)
      continue;
    // A parse error in the first comment block is not caught and fails the whole load.
    qsizetype pos = 0;
    if (firstComments) {
      ParseVorbisCommentBody(b.Data(), pos, FVendor, FTagFieldsList);
      firstComments = false;
      continue;
    }
    QByteArray vendor;
    TOGGTagFieldObjects more;
    try {
      ParseVorbisCommentBody(b.Data(), pos, vendor, more);
    } catch (const ETagError&) {
      // Its entries cannot be carried over, and a save must not drop them.
      FExtraCommentsDamaged = true;
      continue;
    }
    for (const TOGGTagField& f : more.Items())
      FTagFieldsList.Add() = f;
  }

  // The load succeeds only when the first stream info block is 34 bytes long.
  bool result = false;
  for (const TFlackMetadataBlock& b : FBlocksList)
    if (b.BlockType() == FlacBlockStreamInfo) {
      if (b.Size() == 34) {
        ReadStreamInfo(b.Data());
        result = true;
      }
      break;
    }

  // Several padding blocks become one that takes the same room: blocks of 100 and 200 data bytes
  // use 308 bytes with headers, and so does one block of 304.
  qint64 paddingBlocks = 0, paddingTotal = 0;
  for (const TFlackMetadataBlock& b : FBlocksList)
    if (b.BlockType() == FlacBlockPadding) {
      ++paddingBlocks;
      paddingTotal += 4 + b.Size();
    }
  if (paddingBlocks > 1)
    SetPadding(paddingTotal - 4);

  // The first picture that is not a front cover is remembered, but only while no front cover (type
  // 3) exists anywhere in the list.
  for (qsizetype i = 0; i < FBlocksList.size(); ++i) {
    const TFlackMetadataBlock& b = FBlocksList[i];
    if (b.BlockType() != FlacBlockPicture || b.Size() == 0)
      continue;
    if (FlacPictureType(b.Data()) == 3) {
      FNoCoverFrontButOtherCoverFrameNr = -1;
      break;
    }
    if (FNoCoverFrontButOtherCoverFrameNr == -1)
      FNoCoverFrontButOtherCoverFrameNr = i;
  }

  // An empty FFileName after a failed load keeps SaveToFile from writing.
  if (result)
    FFileName = AFileName;
  return result;
}

QByteArray TFlacFile::SaveToStream(const TWriteTagsOptions& Options)
{
  // The first comment block takes the fields; one is appended when the file had none.
  qsizetype commentIndex = -1;
  for (qsizetype i = 0; i < FBlocksList.size(); ++i)
    if (FBlocksList[i].BlockType() == FlacBlockVorbisComment) {
      commentIndex = i;
      break;
    }
  if (commentIndex < 0) {
    FBlocksList.append(TFlackMetadataBlock(FlacBlockVorbisComment, QByteArray()));
    commentIndex = FBlocksList.size() - 1;
  }
  if (FVendor.isEmpty())
    FVendor = QByteArrayLiteral("Lyrano");
  FBlocksList[commentIndex].SetData(FlacBlockVorbisComment, BuildVorbisCommentBody(FVendor, FTagFieldsList));
  // The entries of any further comment block were taken in at loading.
  for (qsizetype i = FBlocksList.size() - 1; i > commentIndex; --i)
    if (FBlocksList[i].BlockType() == FlacBlockVorbisComment)
      FBlocksList.removeAt(i);

  // Both sizes include the marker. When the new chain fits, padding fills the gap so the size
  // stays the same: old 8196 and current 3000 give 5192 padding bytes, and 3000 + 4 + 5192 = 8196.
  // With no room even for a padding header, fresh padding is used and the file gets rewritten.
  const qint64 old = FFlacMetadataOffsetEnd - FFlacMetadataOffsetStart;
  const qint64 current = CurrentMetadataSize();
  if (current >= old - 4) {
    SetPadding(kNewPadding);
  } else {
    SetPadding(old - 4 - current);
    if (Options.OwervriteFileWithBigPadding && Padding() > qint64(Options.MaxPaddingSize) * 1024)
      SetPadding(kNewPadding);
  }

  // Stream info is moved to the first place if it stands elsewhere.
  if (!FBlocksList.isEmpty() && FBlocksList[0].BlockType() != FlacBlockStreamInfo)
    for (qsizetype i = 1; i < FBlocksList.size(); ++i)
      if (FBlocksList[i].BlockType() == FlacBlockStreamInfo) {
        FBlocksList.swapItemsAt(0, i);
        break;
      }

  QByteArray stream = kFlacMagic;
  for (qsizetype i = 0; i < FBlocksList.size(); ++i)
    FBlocksList[i].WriteToStream(stream, i == FBlocksList.size() - 1);
  return stream;
}

bool TFlacFile::SaveToFile(const TWriteTagsOptions& Options, TReadFile* Opened)
{
  if (FFileName.isEmpty())
    return false;
  // Writing back a chain that did not end properly would turn audio frames
  // into metadata or drop blocks.
  if (!FChainIsComplete)
    throw ETagError(FailedToWriteFileText(FFileName, TTagTexts::tr("The FLAC metadata blocks are damaged.")));
  if (FExtraCommentsDamaged)
    throw ETagError(FailedToWriteFileText(
        FFileName, TTagTexts::tr("The file holds a second Vorbis comment block, and that block is damaged.")));

  const QByteArray metadata = SaveToStream(Options);
  const qint64 old = FFlacMetadataOffsetEnd - FFlacMetadataOffsetStart;
  const QString name = FFileName;
  // Copies for the lambdas below, taken before any write.
  const qint64 start = FFlacMetadataOffsetStart, end = FFlacMetadataOffsetEnd, size = FFileSize;
  const auto changed = [&] {
    return ETagError(FailedToWriteFileText(name, TTagTexts::tr("The file was changed by another program.")));
  };

  // Same size: the bytes at start are overwritten, but only if the file size and marker are still
  // as they were at loading.
  if (metadata.size() == old) {
    TSharedFile file;
    if (Opened)
      OpenForUpdate(file, *Opened);
    else
      OpenForUpdate(file, name);
    if (file.size() != size || ReadExactly(file, start, 4) != kFlacMagic)
      throw changed();
    OverwriteInPlace(file, {{start, metadata}});
    file.close();
    return true;
  }

  // Otherwise a new file is built from what precedes the marker, the new chain and the audio from
  // the old chain's end.
  RewriteFileViaTemp(
      name,
      [&](QFile& original, QFile& output) {
        if (original.size() != size)
          throw changed();
        CopyRangeOrThrow(original, 0, start, output);
        WriteOrThrow(output, metadata);
        CopyRangeOrThrow(original, end, size - end, output);
      },
      Opened);
  return true;
}

bool TFlacFile::RemoveFromFile(const TWriteTagsOptions& Options, TReadFile* Opened)
{
  // Vendor, stream info and other block types stay; comments and every picture go.
  FTagFieldsList.Clear();
  FBlocksList.removeIf([](const TFlackMetadataBlock& b) { return b.BlockType() == FlacBlockPicture; });
  FNoCoverFrontButOtherCoverFrameNr = -1;
  return SaveToFile(Options, Opened);
}

// Empty picture blocks are skipped; -1 when no front cover exists.
qsizetype TFlacFile::FirstFrontCoverIndex() const
{
  for (qsizetype i = 0; i < FBlocksList.size(); ++i) {
    const TFlackMetadataBlock& b = FBlocksList[i];
    if (b.BlockType() == FlacBlockPicture && b.Size() > 0 && FlacPictureType(b.Data()) == 3)
      return i;
  }
  return -1;
}

QByteArray TFlacFile::ReadCover() const
{
  // With no front cover, the picture remembered at loading is shown instead.
  qsizetype chosen = FirstFrontCoverIndex();
  if (chosen < 0)
    chosen = FNoCoverFrontButOtherCoverFrameNr;
  QByteArray picture;
  if (chosen >= 0 && chosen < FBlocksList.size())
    DecodeFlacPictureBlock(FBlocksList[chosen].Data(), picture);
  return picture;
}

void TFlacFile::WriteCover(const QByteArray* CoverStream)
{
  // A save that does not touch the picture leaves the picture blocks as the
  // file holds them.
  if (!CoverStream)
    return;
  // The front cover the file already shows, given back unchanged, keeps its
  // block as it is (description and sizes). Another picture given as the
  // cover becomes the front cover, also when it is the one that was read.
  if (!CoverStream->isEmpty() && FNoCoverFrontButOtherCoverFrameNr < 0 && ReadCover() == *CoverStream)
    return;
  // A remembered non-front picture is replaced in place; a front cover at index 0 is not taken,
  // and then the new block is inserted.
  if (!CoverStream->isEmpty()) {
    qsizetype target = FNoCoverFrontButOtherCoverFrameNr;
    if (target < 0) {
      const qsizetype front = FirstFrontCoverIndex();
      if (front > 0)
        target = front;
    }
    const QByteArray block = EncodeFlacPictureBlock(*CoverStream);
    if (target >= 0 && target < FBlocksList.size()) {
      FBlocksList[target].SetData(FlacBlockPicture, block);
    } else {
      // Right after the first block, which is normally stream info, or at 0 in an empty list.
      FBlocksList.insert(qMin<qsizetype>(1, FBlocksList.size()), TFlackMetadataBlock(FlacBlockPicture, block));
    }
  } else {
    // An empty stream removes only the first front cover.
    const qsizetype front = FirstFrontCoverIndex();
    if (front >= 0)
      FBlocksList.removeAt(front);
  }
  // The list has changed, so the remembered index no longer applies.
  FNoCoverFrontButOtherCoverFrameNr = -1;
}

// ---------------------------------------------------------------------------
// Adapters

namespace {

// Opened: the file already open for the read, or nullptr (it is opened here).
bool ReadFlacTagDataFrom(TFileTagData& Data, const QString& FileName, QByteArray& CoverStream,
                         const TWriteTagsOptions& Options, TReadFile* Opened)
{
  return WithMusicFileErrorText(FileName, [&] {
    TFlacFile flac;
    if (!(Opened ? flac.LoadFromFile(*Opened) : flac.LoadFromFile(FileName)))
      return false;
    // TagExists turns true only once the whole read has succeeded.
    Data.TagExists = false;
    VorbisCommentsToFileTagData(flac.TagFields(), Data, Options);

    const QByteArray picture = flac.ReadCover();
    Data.CoverImageProperties.IsExists = !picture.isEmpty();
    CoverStream = picture;

    TFileProperties& p = Data.FileProperties;
    p.Channels = flac.ChanelMode();
    p.Duration = flac.Duration();
    p.Bitrate = flac.Bitrate();
    p.Samplerate = flac.Samplerate();
    p.FileSize = flac.FileSize();
    p.Encoder = ReusedText(QString::fromUtf8(flac.Vendor()));
    p.IsVBR = false;
    p.BitDepth = flac.BitDepth();
    // Reported even when the file holds no comment fields.
    p.TagVersion = QStringLiteral("VorbisComment");
    Data.TagExists = true;
    return true;
  });
}

} // namespace

bool ReadFlacTagData(TFileTagData& Data, const QString& FileName, QByteArray& CoverStream,
                const TWriteTagsOptions& Options)
{
  return ReadFlacTagDataFrom(Data, FileName, CoverStream, Options, nullptr);
}

bool ReadFlacTagData(TFileTagData& Data, TReadFile& File, QByteArray& CoverStream, const TWriteTagsOptions& Options)
{
  return ReadFlacTagDataFrom(Data, File.FileName(), CoverStream, Options, &File);
}

bool WriteFlacTagData(TFileTagData& Data, const QString& FileName, const QByteArray* CoverStream,
                 const TWriteTagsOptions& Options)
{
  return WithMusicFileErrorText(FileName, [&] {
    TFlacFile flac;
    // The same handle serves the load and the save, so the file is opened only once.
    TReadFile file; // one open for the read and the write
    if (!flac.LoadFromFile(FileName, &file))
      return false;
    FileTagDataToVorbisComments(Data, flac.TagFields(), Options);
    flac.WriteCover(CoverStream);
    return flac.SaveToFile(Options, &file);
  });
}

bool DeleteFlacTags(const QString& FileName, const TWriteTagsOptions& Options)
{
  return WithMusicFileErrorText(FileName, [&] {
    TFlacFile flac;
    TReadFile file;
    if (!flac.LoadFromFile(FileName, &file))
      return false;
    return flac.RemoveFromFile(Options, &file);
  });
}
