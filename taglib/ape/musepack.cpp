/*
 * Reads the Musepack stream version and header fields from the first 12 bytes at the audio start.
 * Version 7 is recognised by "MP+" followed by a 0x07 byte, and versions 4 to 6 by bits of the
 * second byte. The first two little-endian words then give the frame count and, for versions 4 and
 * 5, a stored bitrate. BitRate and Duration derive their values from frames of 1152 samples at
 * 44100 Hz.
 */
#include "taglib/ape/musepack.h"

#include "taglib/toolkit/byte_reader.h"
#include "taglib/toolkit/read_file.h"
#include "taglib/toolkit/tag_error.h"



void TMPEGplus::Reset()
{
  FValid = false;
  FChannelModeID = 0;
  FFileSize = 0;
  FFrameCount = 0;
  FBitRate = 0;
  FStreamVersion = 0;
  FProfileID = 0;
}

bool TMPEGplus::ReadFromFile(const QString& FileName)
{
  Reset();
  TReadFile file;
  if (!file.Open(FileName))
    throw ETagError(TTagTexts::tr("Cannot open file: %1\r\n%2").arg(FileName, file.ErrorString()));
  return ReadFromFile(file);
}

bool TMPEGplus::ReadFromFile(TReadFile& File)
{
  Reset();
  const QByteArray h = File.Read(File.AudioStart(), 12);
  FFileSize = File.Size();
  if (h.size() < 12)
    return false;
  TByteReader r(h);
  quint8 version = 0;
  if (h.startsWith("MP+") && h[3] == 0x07) {
    version = 7;
  } else {
    // Bits 1 to 4 of the second byte: values 3, 7 and 11 give versions 4, 5 and 6, and anything
    // else gives 0.
    switch ((uchar(h[1]) & 0x1F) >> 1) {
    case 3: version = 4; break;
    case 7: version = 5; break;
    case 11: version = 6; break;
    default: version = 0; break;
    }
  }
  // An empty file or an unrecognised version still returns true, but leaves the object invalid.
  if (FFileSize == 0 || version == 0)
    return true;

  FValid = true;
  FStreamVersion = version;
  // A set flag bit gives joint stereo (2), a clear bit gives stereo (1).
  if (version == 7)
    FChannelModeID = (uchar(h[11]) & 0x40) ? 2 : 1;
  else
    FChannelModeID = (uchar(h[2]) & 0x7F) ? 2 : 1;
  const quint32 d0 = r.U32le(), d1 = r.U32le();
  // Version 4 keeps its frame count in the top 16 bits of the second word; the bitrate of versions
  // 4 and 5 is the top 9 bits of the first word.
  FFrameCount = version == 4 ? d1 >> 16 : d1;
  FBitRate = (version == 4 || version == 5) ? quint16(d0 >> 23) : 0;
  if (version == 7) {
    // Byte 10 values 0x80 to 0xC0 select Thumb to Insane; any other value reads Unknown.
    switch (uchar(h[10])) {
    case 0x80: FProfileID = 1; break;
    case 0x90: FProfileID = 2; break;
    case 0xA0: FProfileID = 3; break;
    case 0xB0: FProfileID = 4; break;
    case 0xC0: FProfileID = 5; break;
    default: FProfileID = 0; break;
    }
  }
  return true;
}

QString TMPEGplus::ChannelMode() const
{
  switch (FChannelModeID) {
  case 1: return QStringLiteral("Stereo");
  case 2: return QStringLiteral("Joint Stereo");
  default: return QStringLiteral("Unknown");
  }
}

QString TMPEGplus::Profile() const
{
  static const char* const names[] = {"Unknown", "Thumb", "Radio", "Standard", "Xtreme", "Insane"};
  return QLatin1String(FProfileID <= 5 ? names[FProfileID] : names[0]);
}

qint32 TMPEGplus::BitRate() const
{
  // A stored bitrate is returned as is, and with no frames the result is 0; otherwise the bitrate
  // is worked out from the file size.
  if (FBitRate != 0 || FFrameCount == 0)
    return FBitRate;
  // The audio is taken as the file less 128 bytes (room for a tag).
  const qint64 bits = std::max<qint64>(0, FFileSize - 128) * 8;
  // A 1,000,128-byte file with 1000 frames gives 8,000,000 × 44.1 / 1000 / 1152, which rounds to
  // 306 kbit/s.
  return qint32(RoundToInt64(double(bits) * 44.1 / FFrameCount / 1152));
}

// 1000 frames give 1000 × 1152 / 44100, which rounds to 26 seconds.
qint32 TMPEGplus::Duration() const { return qint32(RoundToInt64(double(FFrameCount) * 1152 / 44100)); }

bool TMPEGplus::Corrupted() const { return FValid && (FBitRate < 32 || FBitRate > 320); }
