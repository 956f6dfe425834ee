#pragma once
// The Ogg page layer shared by Ogg Vorbis, Speex and Opus files. The header
// packets of the file's first logical stream are assembled from the lacing
// values of that stream's pages; a save writes the first page unchanged, the
// new header packets paginated afresh, and the rest of the file copied, with
// the later pages of the stream renumbered when the header page count changed.

#include "taglib/record/file_tag_data.h"
#include "taglib/xiph/vorbis_comment.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QFile;
class TReadFile;

// Continues a running Ogg checksum (CRC-32, polynomial 0x04C11DB7, MSB first,
// no reflection, initial value 0, no final inversion).
quint32 UpdateOggCrc(quint32 Crc, const char* Data, qsizetype Length);

constexpr quint8 OggContinued = 1, OggFirstPage = 2, OggLastPage = 4;

// The 27-byte page header and its lacing values.
struct TOggHeader {
  quint8 StreamVersion = 0;
  quint8 TypeFlag = 0;
  qint64 AbsolutePosition = 0;
  quint32 Serial = 0;
  quint32 PageNumber = 0;
  quint32 Checksum = 0;
  QByteArray LacingValues;

  qint64 PayloadSize() const;
  qint64 PageSize() const { return 27 + LacingValues.size() + PayloadSize(); }
};

enum class TOggPageRead { Ok, NoPage, CutShort };
// Reads the header and lacing values of the page at Offset. NoPage when there
// is no "OggS" (or no room for a header), CutShort when the page's lacing
// values or payload run past the end of the file.
TOggPageRead ReadOggPageHeader(QFile& File, qint64 Offset, TOggHeader& Header);
TOggPageRead ReadOggPageHeader(TReadFile& File, qint64 Offset, TOggHeader& Header);
// A complete page with its checksum computed over header, values and payload.
QByteArray BuildOggPage(const TOggHeader& Header, const QByteArray& Payload);
// Cuts packets into pages of at most 255 lacing values, numbered from
// FirstPageNumber; a page on which no packet ends gets the granule position -1.
QList<QByteArray> PaginateOggPackets(const QList<QByteArray>& Packets, quint32 Serial, quint32 FirstPageNumber,
                                     bool LastPageEndsStream);

// Ogg file with Vorbis-comment headers; the three formats add their packets.
class TOggCommentFile {
public:
  TOggCommentFile();
  virtual ~TOggCommentFile() = default;

  void Clear();
  // Throws ETagError for a file that cannot be read; true otherwise.
  // ForWrite (may be nullptr), a closed file, is opened for the write that
  // follows (TReadFile::OpenForWrite) and stays open for SaveToFile.
  bool LoadFromFile(const QString& AFileName, TReadFile* ForWrite = nullptr);
  // The same from a file already open.
  bool LoadFromFile(TReadFile& File);
  // Rewrites the file with the current comments; throws ETagError on
  // failure. Opened: the file LoadFromFile read (its ForWrite), or nullptr.
  bool SaveToFile(const QString& AFileName, TReadFile* Opened = nullptr);

  QString GetStringAttributeByID(const QByteArray& ID) const { return FOGGTagFieldObjects.GetStringAttributeByID(ID); }
  void SetStringAttributeByID(const QByteArray& ID, const QString& Text) { FOGGTagFieldObjects.SetStringAttributeByID(ID, Text); }
  TOGGTagFieldObjects& OGGTagFieldObjects() { return FOGGTagFieldObjects; }
  void SetOGGTagFieldObjects(const TOGGTagFieldObjects& Value) { FOGGTagFieldObjects = Value; }

  const QString& ChanelMode() const { return FChanelMode; }
  qint32 Duration() const { return FDuration; }
  qint32 Bitrate() const { return FBitrate; }
  qint32 Samplerate() const { return FSamplerate; }
  qint64 FileSize() const { return FFileSize; }
  const QByteArray& Vendor() const { return FVendor; }
  // Granule position of the stream's last page found near the end of the file.
  qint64 Samples() const { return FSamples; }
  // Page number of the last header page as read.
  quint32 TagLastFrameNumber() const { return FTagLastFrameNumber; }

protected:
  // Parses the identification packet; throws the format's error when it is
  // not the format's.
  virtual void ParseIdentification(const QByteArray& Packet, const QString& FileName) = 0;
  // Number of header packets after the identification packet (the comment
  // packet and what follows it). -1 when the header announces an impossible
  // number (the file can then be read but not written).
  virtual int FollowingHeaderCount() const = 0;
  virtual void ParseCommentPacket(const QByteArray& Packet, const QString& FileName) = 0;
  virtual QByteArray BuildCommentPacket() const = 0;
  // Duration and bitrate once the last granule position is known.
  virtual void ComputeTimes() = 0;
  // How far back from the end the last page is looked for, in windows of 241
  // bytes.
  virtual int LastPageWindows() const = 0;

  QString FChanelMode;
  qint32 FDuration = 0;
  qint32 FBitrate = 0;
  qint32 FSamplerate = 0;
  qint64 FFileSize = 0;
  QByteArray FVendor;
  qint64 FSamples = 0;
  // Payload bytes of the pages that carry the comment packet.
  qint64 FCommentPagesPayload = 0;
  TOGGTagFieldObjects FOGGTagFieldObjects;

private:
  bool FLoaded = false;
  quint32 FSerial = 0;
  qint64 FFirstPageSize = 0;     // page 0 as it stands
  quint32 FFirstPageNumber = 0;
  qint64 FHeaderEnd = 0;         // offset after the last header page
  quint32 FTagLastFrameNumber = 0;
  bool FHeaderEndsStream = false;
  QList<QByteArray> FOtherHeaders; // header packets after the comment packet
  QString FNotWritable;          // why a save is refused; empty when it is not

  // Why the header pages cannot be replaced (they do not hold together);
  // empty when they can. Run by a save, on the file it rewrites.
  QString CheckHeaderPages(TReadFile& File) const;

  qint64 FindLastOggPage(TReadFile& File) const;
};

// The adapters of the three formats share their steps.
// Opened: the file already open for the read, or nullptr (it is opened here).
bool ReadOggFamilyTagData(TOggCommentFile& File, TFileTagData& Data, const QString& FileName, QByteArray& CoverStream,
                          const TWriteTagsOptions& Options, TReadFile* Opened = nullptr);
bool WriteOggFamilyTagData(TOggCommentFile& File, TFileTagData& Data, const QString& FileName,
                           const QByteArray* CoverStream, const TWriteTagsOptions& Options);
bool DeleteOggFamilyTags(TOggCommentFile& File, const QString& FileName);

// The error texts of the Ogg containers (the file name in place of %1).
QString OggFrameErrorText(const QString& FileName);
