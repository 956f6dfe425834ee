#include "taglib/ape/wavpack.h"

#include "taglib/toolkit/byte_reader.h"

#include <QFile>

using namespace PropRead;

namespace {
// A total sample count of all ones means the writer did not know it.
constexpr quint32 kUnknownSamples = 0xFFFFFFFFu;
} // namespace

bool TWAVPackfile::ReadRiff(QFile& File, qint64 Start, QByteArray& LastHeader)
{
  const qint64 size = File.size();
  if (ReadAt(File, Start + 8, 4) != "WAVE")
    return true;
  qint64 pos = Start + 12;
  qint32 avgBytesPerSec = 0;
  bool fmtSeen = false;
  while (pos < size) {
    const QByteArray chunk = ReadAt(File, pos, 8);
    if (chunk.size() < 8)
      break;
    LastHeader = chunk;
    const qint64 chunkSize = U32(chunk, 4);
    if (chunkSize == 0)
      break;
    const qint64 body = pos + 8;
    if (chunk.startsWith("fmt ") && chunkSize >= 16) {
      const QByteArray fmt = ReadAt(File, body, 16);
      if (fmt.size() < 16)
        break;
      FFileSize = size;
      FValid = true;
      FFormatTag = U16(fmt, 0);
      FChannels = U16(fmt, 2);
      FSampleRate = qint32(std::min<quint32>(U32(fmt, 4), 0x7FFFFFFF));
      avgBytesPerSec = qint32(std::min<quint32>(U32(fmt, 8), 0x7FFFFFFF));
      FBits = U16(fmt, 14);
      FBitrate = qint32(RoundEven(avgBytesPerSec / 125.0));
      fmtSeen = true;
    } else if (chunk.startsWith("data") && fmtSeen) {
      const QByteArray wv = ReadAt(File, body, 36);
      if (wv.size() == 36 && wv.startsWith("wvpk")) {
        FValid = true;
        FVersion = U16(wv, 8);
        const quint16 bits = U16(wv, 10);
        const quint16 flags = U16(wv, 12);
        const quint32 total = U32(wv, 16);
        FChannels = 2 - (flags & 1);
        if (FSampleRate > 0 && total != kUnknownSamples) {
          FDuration = qint32(RoundEven(double(total) / FSampleRate));
          if (FDuration > 0)
            FBitrate = qint32(RoundEven(double(FFileSize - U32(wv, 4)) * 8 / (double(FDuration) * 1000)));
        }
        if (bits == 0)
          FEncoder = QStringLiteral(" Lossless");
        else if (flags & 0x400)
          FEncoder = (flags & 0x80) ? QStringLiteral(" Lossless") : QStringLiteral(" DualStream");
      } else {
        const qint64 audio = std::min(chunkSize, size - body);
        if (audio > 0 && avgBytesPerSec > 0)
          FDuration = qint32(RoundEven(double(audio) / avgBytesPerSec));
      }
      break;
    }
    pos = body + chunkSize;
  }
  return true;
}

bool TWAVPackfile::ReadBlockHeader(QFile& File, qint64 Start)
{
  const QByteArray h = ReadAt(File, Start, 32);
  if (h.size() < 32 || !h.startsWith("wvpk"))
    return false;
  static const qint32 rates[] = {6000,  8000,  9600,  11025, 12000, 16000, 22050, 24000,
                                 32000, 44100, 48000, 64000, 88200, 96000, 192000};
  const quint32 total = U32(h, 12);
  const quint32 flags = U32(h, 24);
  FValid = true;
  FVersion = U16(h, 8) >> 8;
  FFileSize = File.size();
  FChannels = (flags & 4) ? 1 : 2;
  FBits = ((flags & 3) + 1) * 8;
  const quint32 rateIndex = (flags >> 23) & 0x1F;
  FSampleRate = rateIndex < 15 ? rates[rateIndex] : 44100;
  FEncoder = (flags & 8) ? QStringLiteral(" DualStream") : QStringLiteral(" Lossless");
  if (total != kUnknownSamples) {
    const double seconds = double(total) / FSampleRate;
    FDuration = qint32(RoundEven(seconds));
    if (FDuration > 0)
      FBitrate = qint32(RoundEven(double(FFileSize) * 8 / seconds / 1000));
  }
  return true;
}

bool TWAVPackfile::ReadFromFile(const QString& FileName)
{
  Reset();
  try {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
      return false;
    const qint64 start = AudioStart(file);
    QByteArray last = ReadAt(file, start, 8);
    bool result = false;
    if (last.startsWith("RIFF"))
      result = ReadRiff(file, start, last);
    if (last.startsWith("wvpk"))
      result = ReadBlockHeader(file, start);
    return result;
  } catch (...) {
    return false;
  }
}
