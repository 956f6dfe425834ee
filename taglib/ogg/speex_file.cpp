/*
 * Adapts Speex streams to the shared Ogg comment-file code. The 80-byte header gives the rate, the
 * channel count and the number of extra headers that follow the comment packet. The comment packet
 * is a bare Vorbis comment body, with no magic and no trailing byte. Duration comes from the
 * granule count over the header's rate, and the bitrate from the whole file size.
 */
#include "taglib/ogg/speex_file.h"

#include "taglib/format_registry.h"
#include "taglib/toolkit/byte_reader.h"
#include "taglib/toolkit/read_file.h"
#include "taglib/toolkit/tag_error.h"

#include <QCoreApplication>
#include <QtEndian>

void TSpeexFile::ParseIdentification(const QByteArray& Packet, const QString& FileName)
{
  // Eighty bytes cover every field read below, the last one at bytes 68..71.
  if (Packet.size() < 80 || !Packet.startsWith("Speex   "))
    throw ETagError(
        QCoreApplication::translate("orvFileSpeex", "Error in vorbis stream - bad file!\r\n%1").arg(FileName));
  const char* p = Packet.constData();
  FSamplerate = qFromLittleEndian<qint32>(p + 36);
  FChannels = qFromLittleEndian<qint32>(p + 48);
  const qint32 extra = qFromLittleEndian<qint32>(p + 68);
  // Extra headers are few; a header that announces more is read but not written.
  FExtraHeaders = extra >= 0 && extra <= 255 ? extra : -1;
  // Any count other than 1 shows as stereo.
  FChanelMode = FChannels == 1 ? TTagTexts::tr("mono") : TTagTexts::tr("stereo");
}

void TSpeexFile::ParseCommentPacket(const QByteArray& Packet, const QString&)
{
  // The body starts at byte 0, so there is no magic to check and FileName goes unused.
  qsizetype pos = 0;
  ParseVorbisCommentBody(Packet, pos, FVendor, FOGGTagFieldObjects);
}

QByteArray TSpeexFile::BuildCommentPacket() const { return BuildVorbisCommentBody(FVendor, FOGGTagFieldObjects); }

void TSpeexFile::ComputeTimes()
{
  // Both values must be positive; otherwise FDuration keeps its value.
  if (FSamples > 0 && FSamplerate > 0)
    FDuration = RoundToInt(double(FSamples) / FSamplerate);
  // Unlike Opus, the comment pages are counted too: 1,500,000 bytes over 60 s give 25,000 B/s,
  // which divided by 125 is 200.
  FBitrate = FDuration > 0 ? RoundToInt(double(FFileSize) / FDuration / 125.0) : 0;
}

bool ReadSpeexTagData(TFileTagData& Data, const QString& FileName, QByteArray& CoverStream,
                const TWriteTagsOptions& Options)
{
  TSpeexFile file;
  return ReadOggFamilyTagData(file, Data, FileName, CoverStream, Options);
}

bool ReadSpeexTagData(TFileTagData& Data, TReadFile& File, QByteArray& CoverStream, const TWriteTagsOptions& Options)
{
  TSpeexFile file;
  return ReadOggFamilyTagData(file, Data, File.FileName(), CoverStream, Options, &File);
}

bool WriteSpeexTagData(TFileTagData& Data, const QString& FileName, const QByteArray* CoverStream,
                 const TWriteTagsOptions& Options)
{
  TSpeexFile file;
  return WriteOggFamilyTagData(file, Data, FileName, CoverStream, Options);
}

bool DeleteSpeexTags(const QString& FileName, const TWriteTagsOptions& Options)
{
  TSpeexFile file;
  return DeleteOggFamilyTags(file, FileName);
}
