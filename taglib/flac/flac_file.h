#pragma once
// FLAC files: the metadata blocks in memory, their Vorbis comments, the stream
// properties of the STREAMINFO block, and the update of the file (in place
// when the new metadata has the old size, otherwise a safe rewrite).

#include "taglib/xiph/vorbis_comment.h"

#include <QByteArray>
#include <QList>
#include <QString>

class TReadFile;

enum : quint8 {
  FlacBlockStreamInfo = 0,
  FlacBlockPadding = 1,
  FlacBlockVorbisComment = 4,
  FlacBlockPicture = 6,
};

// One metadata block: its type and its data; every type is kept as bytes.
class TFlackMetadataBlock {
public:
  TFlackMetadataBlock() = default;
  TFlackMetadataBlock(quint8 Type, QByteArray Data) : FBlockType(Type), FData(std::move(Data)) {}
  quint8 BlockType() const { return FBlockType; }
  qint64 Size() const { return FData.size(); }
  const QByteArray& Data() const { return FData; }
  void SetData(quint8 Type, QByteArray Data)
  {
    FBlockType = Type;
    FData = std::move(Data);
  }

  // Reads a header and its data at Pos and moves Pos behind them; false
  // when either is cut short by the end of the file (nothing larger than the
  // bytes there is allocated).
  bool ReadFromFile(TReadFile& File, qint64& Pos, bool& IsLastFrame);
  // Appends the block's header and data; throws ETagError when the data is
  // too long for the 24-bit length field.
  void WriteToStream(QByteArray& Stream, bool IsLastFrame) const;

private:
  quint8 FBlockType = 0;
  QByteArray FData;
};

class TFlacFile {
public:
  TFlacFile();

  void Clear();
  // False (no message) when the file holds no valid STREAMINFO block; throws
  // ETagError for a file that is no FLAC file or whose comment block is cut
  // short.
  // ForWrite (may be nullptr), a closed file, is opened for the write that
  // follows (TReadFile::OpenForWrite) and stays open for SaveToFile.
  bool LoadFromFile(const QString& AFileName, TReadFile* ForWrite = nullptr);
  // The same from a file already open (TReadFile::TUse::HeadOnly will do).
  bool LoadFromFile(TReadFile& File);
  // The whole new metadata, from "fLaC" to the last block.
  QByteArray SaveToStream(const TWriteTagsOptions& Options = {});
  // Writes the metadata back to the loaded file; false only when nothing was
  // loaded. Every failure to write throws ETagError, and a file whose block
  // chain is damaged is never written.
  // Opened: the file LoadFromFile read (its ForWrite), or nullptr.
  bool SaveToFile(const TWriteTagsOptions& Options = {}, TReadFile* Opened = nullptr);
  // Every comment entry and every picture block go.
  bool RemoveFromFile(const TWriteTagsOptions& Options = {}, TReadFile* Opened = nullptr);

  QString GetStringAttributeByID(const QByteArray& ID) const { return FTagFieldsList.GetStringAttributeByID(ID); }
  void SetStringAttributeByID(const QByteArray& ID, const QString& Text) { FTagFieldsList.SetStringAttributeByID(ID, Text); }
  TOGGTagFieldObjects& TagFields() { return FTagFieldsList; }
  const TOGGTagFieldObjects& TagFields() const { return FTagFieldsList; }
  QList<TFlackMetadataBlock>& Blocks() { return FBlocksList; }
  const QList<TFlackMetadataBlock>& Blocks() const { return FBlocksList; }

  const QString& CurrentFileName() const { return FFileName; }
  qint64 FileSize() const { return FFileSize; }
  const QByteArray& Vendor() const { return FVendor; }
  const QString& ChanelMode() const { return FChanelMode; }
  qint32 Duration() const { return FDuration; }
  qint32 Bitrate() const { return FBitrate; }
  qint32 Samplerate() const { return FSamplerate; }
  qint32 BitDepth() const { return FBitDepth; }
  qint64 MetadataOffsetStart() const { return FFlacMetadataOffsetStart; }
  qint64 MetadataOffsetEnd() const { return FFlacMetadataOffsetEnd; }
  // List index of the first picture block when none is a front cover; -1
  // otherwise.
  qsizetype NoCoverFrontButOtherCoverFrameNr() const { return FNoCoverFrontButOtherCoverFrameNr; }
  // False when the block chain ended without a last-block flag, held a block
  // of the invalid type 127, or held a block cut short.
  bool ChainIsComplete() const { return FChainIsComplete; }

  // "fLaC" plus every block but PADDING, with headers.
  qint64 CurrentMetadataSize() const;
  qint64 Padding() const;
  // Replaces every PADDING block by one of Value zero bytes at the end.
  void SetPadding(qint64 Value);

  // The picture the reader delivers (front cover preferred); empty when the
  // file has none or its block is cut short.
  QByteArray ReadCover() const;
  // The picture step of the writer; nullptr leaves the pictures alone except
  // that a picture that is no front cover becomes one.
  void WriteCover(const QByteArray* CoverStream);

private:
  qint64 FFlacMetadataOffsetStart = 0;
  qint64 FFlacMetadataOffsetEnd = 0;
  QString FFileName;
  qint64 FFileSize = 0;
  QByteArray FVendor;
  QString FChanelMode;
  qint32 FDuration = 0;
  qint32 FBitrate = 0;
  qint32 FSamplerate = 0;
  qint32 FBitDepth = 0;
  qsizetype FNoCoverFrontButOtherCoverFrameNr = -1;
  bool FChainIsComplete = false;
  bool FExtraCommentsDamaged = false; // a further comment block that cannot be read
  QList<TFlackMetadataBlock> FBlocksList;
  TOGGTagFieldObjects FTagFieldsList;

  void ReadStreamInfo(const QByteArray& Info);
  qsizetype FirstFrontCoverIndex() const;
};
