/*
 * Adapts Ogg Vorbis to the shared Ogg comment-file code. The identification packet gives the
 * channels, the rate and a nominal bitrate. The comment packet keeps its 7-byte head as read and
 * is rebuilt around a fresh comment body. Duration comes from the granule count, or failing that
 * from the nominal bitrate.
 */
#include "taglib/ogg/vorbis_file.h"

#include "taglib/format_registry.h"
#include "taglib/toolkit/byte_reader.h"
#include "taglib/toolkit/read_file.h"
#include "taglib/toolkit/tag_error.h"

#include <QCoreApplication>
#include <QtEndian>

static QString VorbisStreamErrorText(const QString& FileName)
{
  return QCoreApplication::translate("orvFileOgg", "Error in vorbis stream - bad file!\r\n%1").arg(FileName);
}

void TOGGFile::ParseIdentification(const QByteArray& Packet, const QString& FileName)
{
  // Thirty bytes cover the channel byte at 11, the rate at 12 and the nominal bitrate at 20..23;
  // only bytes 1..6 are checked, and the type byte at 0 is not.
  if (Packet.size() < 30 || Packet.mid(1, 6) != "vorbis")
    throw ETagError(VorbisStreamErrorText(FileName));
  const char* p = Packet.constData();
  FChannels = quint8(p[11]);
  FSamplerate = qint32(qFromLittleEndian<quint32>(p + 12));
  // The bitrate fields are signed; 0 and below mean "not set".
  FNominalBitrate = std::max<qint32>(0, qFromLittleEndian<qint32>(p + 20));
  // The header's bitrate in kbit/s, e.g. 128000 gives 128; ComputeTimes never overwrites it.
  FBitrate = RoundToInt(FNominalBitrate / 1000.0);
  FChanelMode = FChannels == 1 ? TTagTexts::tr("mono") : TTagTexts::tr("stereo");
}

void TOGGFile::ParseCommentPacket(const QByteArray& Packet, const QString& FileName)
{
  if (Packet.size() < 7 || Packet.mid(1, 6) != "vorbis")
    throw ETagError(VorbisStreamErrorText(FileName));
  // The head is kept so BuildCommentPacket writes back the same type byte and magic.
  FCommentHead = Packet.left(7);
  qsizetype pos = 7;
  ParseVorbisCommentBody(Packet, pos, FVendor, FOGGTagFieldObjects);
}

QByteArray TOGGFile::BuildCommentPacket() const
{
  // A 0x01 byte always closes the rebuilt packet.
  return FCommentHead + BuildVorbisCommentBody(FVendor, FOGGTagFieldObjects) + '\x01';
}

void TOGGFile::ComputeTimes()
{
  if (FSamples > 0) {
    // 8,820,000 samples at 44100 Hz give 200 s; a zero rate gives 0.
    FDuration = FSamplerate > 0 ? RoundToInt(double(FSamples) / FSamplerate) : 0;
  } else if (FNominalBitrate > 0 && FChannels > 0) {
    // Without a last granule position, the nominal bitrate gives an estimate.
    FDuration = RoundToInt(double(FFileSize) * 8.0 / FNominalBitrate);
  }
}

bool ReadOggTagData(TFileTagData& Data, const QString& FileName, QByteArray& CoverStream,
                const TWriteTagsOptions& Options)
{
  TOGGFile file;
  return ReadOggFamilyTagData(file, Data, FileName, CoverStream, Options);
}

bool ReadOggTagData(TFileTagData& Data, TReadFile& File, QByteArray& CoverStream, const TWriteTagsOptions& Options)
{
  TOGGFile file;
  return ReadOggFamilyTagData(file, Data, File.FileName(), CoverStream, Options, &File);
}

bool WriteOggTagData(TFileTagData& Data, const QString& FileName, const QByteArray* CoverStream,
                 const TWriteTagsOptions& Options)
{
  TOGGFile file;
  return WriteOggFamilyTagData(file, Data, FileName, CoverStream, Options);
}

bool DeleteOggTags(const QString& FileName, const TWriteTagsOptions& Options)
{
  TOGGFile file;
  return DeleteOggFamilyTags(file, FileName);
}
