#pragma once
// Music files of the kinds no Debian encoder makes, built byte by byte: the
// stream headers of Musepack, Monkey's Audio and OptimFROG (padded to a whole
// file by the caller) and complete DSF files.

#include "tests/common/bytes.h"

#include <QByteArray>

namespace lytest {

inline QByteArray Le16Bytes(quint16 V) { return UIntBytes(V, 2, TEndian::Little); }

// A Musepack SV7 header: the frame count, the profile byte and byte 11.
inline QByteArray MusepackSv7(quint32 Frames, quint8 ProfileByte, quint8 Byte11)
{
  QByteArray h("MP+\x07", 4);
  h += Le32Bytes(Frames);
  h += QByteArray(2, '\0');
  h += char(ProfileByte);
  h += char(Byte11);
  return h;
}

// A Monkey's Audio header of version 3.98 and later (descriptor and header).
inline QByteArray MonkeyNew(quint16 Version, quint16 Level, quint16 Channels, quint16 Bits, quint32 Rate,
                            quint32 BlocksPerFrame, quint32 FinalBlocks, quint32 Frames)
{
  QByteArray h("MAC ", 4);
  h += Le16Bytes(Version) + Le16Bytes(0);
  h += Le32Bytes(52) + Le32Bytes(24) + Le32Bytes(0) + Le32Bytes(0) + Le32Bytes(1000) + Le32Bytes(0) + Le32Bytes(0);
  h += QByteArray(16, '\x01'); // MD5
  h += Le16Bytes(Level) + Le16Bytes(0) + Le32Bytes(BlocksPerFrame) + Le32Bytes(FinalBlocks) + Le32Bytes(Frames);
  h += Le16Bytes(Bits) + Le16Bytes(Channels) + Le32Bytes(Rate);
  return h;
}

// An OptimFROG header.
inline QByteArray OptimFrog(quint32 Length, quint8 SampleType, quint8 ChannelMode, quint32 Rate, quint16 EncoderID,
                            quint8 Compression)
{
  QByteArray h("OFR ", 4);
  h += Le32Bytes(15) + Le32Bytes(Length) + Le16Bytes(0);
  h += char(SampleType);
  h += char(ChannelMode);
  h += Le32Bytes(Rate) + Le16Bytes(EncoderID);
  h += char(Compression);
  return h;
}

struct TDsfSpec {
  quint32 FormatId = 0;
  quint32 ChannelType = 2;
  quint32 Channels = 2;
  quint32 Frequency = 2822400;
  quint64 SampleCount = 4096 * 8;
  qint64 SoundBytes = 4096 * 2;
  quint64 MetadataOffset = 0; // 0: no tag
  QByteArray Tail;            // bytes after the sound data
};

// Where a DSF file's sound data starts: behind "DSD " (28 bytes), "fmt " (52)
// and the head of "data" (12).
constexpr qint64 kDsfSoundStart = 28 + 52 + 12;

// A complete DSF file: "DSD ", "fmt ", "data" (12 + sound), then the tail.
inline QByteArray MakeDsf(const TDsfSpec& S)
{
  const auto le = [](quint64 V, int Bytes) { return UIntBytes(V, Bytes, TEndian::Little); };
  QByteArray sound(S.SoundBytes, '\0');
  for (qint64 i = 0; i < sound.size(); ++i)
    sound[i] = char((i * 37 + 11) & 0xFF);
  QByteArray fmt = "fmt " + le(52, 8) + le(1, 4) + le(S.FormatId, 4) + le(S.ChannelType, 4) + le(S.Channels, 4) +
                   le(S.Frequency, 4) + le(1, 4) + le(S.SampleCount, 8) + le(4096, 4) + le(0, 4);
  QByteArray data = "data" + le(12 + S.SoundBytes, 8) + sound;
  const qint64 total = 28 + fmt.size() + data.size() + S.Tail.size();
  return "DSD " + le(28, 8) + le(total, 8) + le(S.MetadataOffset, 8) + fmt + data + S.Tail;
}

} // namespace lytest
