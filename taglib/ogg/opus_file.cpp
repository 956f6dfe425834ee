/*
 * Adapts Opus streams to the shared Ogg comment-file machinery, which calls these overrides. The
 * identification packet supplies the channel count and input rate. The "OpusTags" packet holds a
 * Vorbis-style comment body plus any trailing data worth keeping, and the last granule count gives
 * the duration. Each free function builds a fresh TOpusFile and hands it to the matching shared
 * Ogg-family read, write or delete routine.
 */
#include "taglib/ogg/opus_file.h"

#include "taglib/format_registry.h"
#include "taglib/toolkit/byte_reader.h"
#include "taglib/toolkit/read_file.h"
#include "taglib/toolkit/tag_error.h"

#include <QCoreApplication>
#include <QtEndian>

static QString OpusStreamErrorText(const QString& FileName)
{
  return QCoreApplication::translate("orvFileOpus", "Error in OPUS stream - bad file!\r\n%1").arg(FileName);
}

void TOpusFile::ParseIdentification(const QByteArray& Packet, const QString& FileName)
{
  // Nineteen bytes keep the reads at byte 9 and bytes 12..15 inside the packet; a short packet or
  // another magic fails the whole read with ETagError.
  if (Packet.size() < 19 || !Packet.startsWith("OpusHead"))
    throw ETagError(OpusStreamErrorText(FileName));
  const char* p = Packet.constData();
  FChannels = quint8(p[9]);
  FSamplerate = qint32(qFromLittleEndian<quint32>(p + 12));
  // Counts other than 1 and 2 show as the bare number, e.g. 6 gives "6".
  FChanelMode = FChannels == 1   ? TTagTexts::tr("mono")
                : FChannels == 2 ? TTagTexts::tr("stereo")
                                 : QString::number(FChannels);
}

void TOpusFile::ParseCommentPacket(const QByteArray& Packet, const QString& FileName)
{
  if (Packet.size() < 8 || !Packet.startsWith("OpusTags"))
    throw ETagError(OpusStreamErrorText(FileName));
  qsizetype pos = 8;
  ParseVorbisCommentBody(Packet, pos, FVendor, FOGGTagFieldObjects);
  // Trailing bytes are kept only when their first byte has the low bit set, so zero padding is
  // dropped; when nothing is kept, BuildCommentPacket ends the packet with a single 0x01 byte.
  if (pos < Packet.size() && (quint8(Packet[pos]) & 1))
    FKeptData = Packet.mid(pos);
}

QByteArray TOpusFile::BuildCommentPacket() const
{
  return QByteArrayLiteral("OpusTags") + BuildVorbisCommentBody(FVendor, FOGGTagFieldObjects) +
         (FKeptData.isEmpty() ? QByteArrayLiteral("\x01") : FKeptData);
}

void TOpusFile::ComputeTimes()
{
  // Opus granule positions count 48 kHz samples whatever the input rate was.
  if (FSamples > 0)
    FDuration = RoundToInt(double(FSamples) / 48000.0);
  // The result is kbit/s: bytes per second over 125. Comment pages are left out, so e.g.
  // (4,008,000 - 8,000) / 200 / 125 = 160.
  FBitrate = FDuration > 0 ? RoundToInt(double(FFileSize - FCommentPagesPayload) / FDuration / 125.0) : 0;
}

bool ReadOpusTagData(TFileTagData& Data, const QString& FileName, QByteArray& CoverStream,
                const TWriteTagsOptions& Options)
{
  TOpusFile file;
  return ReadOggFamilyTagData(file, Data, FileName, CoverStream, Options);
}

bool ReadOpusTagData(TFileTagData& Data, TReadFile& File, QByteArray& CoverStream, const TWriteTagsOptions& Options)
{
  TOpusFile file;
  return ReadOggFamilyTagData(file, Data, File.FileName(), CoverStream, Options, &File);
}

bool WriteOpusTagData(TFileTagData& Data, const QString& FileName, const QByteArray* CoverStream,
                 const TWriteTagsOptions& Options)
{
  TOpusFile file;
  return WriteOggFamilyTagData(file, Data, FileName, CoverStream, Options);
}

bool DeleteOpusTags(const QString& FileName, const TWriteTagsOptions& Options)
{
  TOpusFile file;
  return DeleteOggFamilyTags(file, FileName);
}
