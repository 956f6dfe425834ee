/*
 * Reads WavPack stream properties from one of two layouts at the audio start. In a RIFF/WAVE file
 * it walks the chunks: the fmt chunk gives rate, channels and bits, and the data chunk may hold an
 * embedded "wvpk" header. A bare "wvpk" block header holds everything in packed flags. Both paths
 * fill the same fields, and ReadFromFile resets them first.
 */
#include "taglib/ape/wavpack.h"

#include "taglib/toolkit/byte_reader.h"
#include "taglib/toolkit/read_file.h"

namespace {

// A total sample count of all ones means the writer did not know it.
constexpr quint32 kUnknownSamples = 0xFFFFFFFFu;

} // namespace

bool TWAVPackfile::ReadRiff(TReadFile& File, qint64 Start, QByteArray& LastHeader)
{
  const qint64 size = File.Size();
  // A RIFF file that is not WAVE still returns true, but nothing is set and Valid stays false.
  if (File.Read(Start + 8, 4) != "WAVE")
    return true;
  qint64 pos = Start + 12;
  qint32 avgBytesPerSec = 0;
  bool fmtSeen = false;
  while (pos < size) {
    TByteReader chunk = File.Reader(pos, 8);
    if (chunk.Size() < 8)
      break;
    // LastHeader is left holding the last chunk header read, and ReadFromFile tests it afterwards.
    LastHeader = chunk.Bytes(8);
    const qint64 chunkSize = chunk.U32leAt(4);
    if (chunkSize == 0)
      break;
    const qint64 body = pos + 8;
    if (LastHeader.startsWith("fmt ") && chunkSize >= 16) {
      TByteReader fmt = File.Reader(body, 16);
      if (fmt.Size() < 16)
        break;
      FFileSize = size;
      FValid = true;
      FFormatTag = fmt.U16le();
      FChannels = fmt.U16le();
      FSampleRate = qint32(std::min<quint32>(fmt.U32le(), 0x7FFFFFFF));
      avgBytesPerSec = qint32(std::min<quint32>(fmt.U32le(), 0x7FFFFFFF));
      FBits = fmt.U16leAt(14);
      // Bytes per second over 125 gives kbit/s: 176400 gives 1411.
      FBitrate = qint32(RoundToInt64(avgBytesPerSec / 125.0));
      fmtSeen = true;
    } else if (LastHeader.startsWith("data") && fmtSeen) {
      TByteReader wv = File.Reader(body, 36);
      if (wv.Size() == 36 && wv.PeekIs("wvpk")) {
        FValid = true;
        FVersion = wv.U16leAt(8);
        const quint16 bits = wv.U16leAt(10);
        const quint16 flags = wv.U16leAt(12);
        const quint32 total = wv.U32leAt(16);
        // Flag bit 0 set gives one channel, clear gives two.
        FChannels = 2 - (flags & 1);
        if (FSampleRate > 0 && total != kUnknownSamples) {
          FDuration = qint32(RoundToInt64(double(total) / FSampleRate));
          // The bitrate subtracts the 32-bit value at offset 4 of the embedded header from the
          // file size before dividing by the duration.
          if (FDuration > 0)
            FBitrate =
                qint32(RoundToInt64(double(FFileSize - wv.U32leAt(4)) * 8 / (double(FDuration) * 1000)));
        }
        if (bits == 0)
          FEncoder = QStringLiteral(" Lossless");
        else if (flags & 0x400)
          FEncoder = (flags & 0x80) ? QStringLiteral(" Lossless") : QStringLiteral(" DualStream");
      } else {
        // For plain PCM, the data bytes (clipped to what the file holds) divided by avgBytesPerSec
        // give the seconds.
        const qint64 audio = std::min(chunkSize, size - body);
        if (audio > 0 && avgBytesPerSec > 0)
          FDuration = qint32(RoundToInt64(double(audio) / avgBytesPerSec));
      }
      break;
    }
    // The next chunk starts right after this body; no padding byte is added.
    pos = body + chunkSize;
  }
  return true;
}

bool TWAVPackfile::ReadBlockHeader(TReadFile& File, qint64 Start)
{
  TByteReader h = File.Reader(Start, 32);
  if (h.Size() < 32 || !h.PeekIs("wvpk"))
    return false;
  static const qint32 rates[] = {6000,  8000,  9600,  11025, 12000, 16000, 22050, 24000,
                                 32000, 44100, 48000, 64000, 88200, 96000, 192000};
  const quint32 total = h.U32leAt(12);
  const quint32 flags = h.U32leAt(24);
  FValid = true;
  FVersion = h.U16leAt(8) >> 8;
  FFileSize = File.Size();
  FChannels = (flags & 4) ? 1 : 2;
  // The low two flag bits give bytes per sample minus one: a value of 1 gives 16 bits.
  FBits = ((flags & 3) + 1) * 8;
  // Five bits from bit 23 index the rate table: 9 gives 44100, and 15 or above falls back to
  // 44100.
  const quint32 rateIndex = (flags >> 23) & 0x1F;
  FSampleRate = rateIndex < 15 ? rates[rateIndex] : 44100;
  FEncoder = (flags & 8) ? QStringLiteral(" DualStream") : QStringLiteral(" Lossless");
  if (total != kUnknownSamples) {
    // Example: 4410000 samples at 44100 Hz give 100 s, and a 5000000-byte file gives 400 kbit/s.
    const double seconds = double(total) / FSampleRate;
    FDuration = qint32(RoundToInt64(seconds));
    if (FDuration > 0)
      FBitrate = qint32(RoundToInt64(double(FFileSize) * 8 / seconds / 1000));
  }
  return true;
}

bool TWAVPackfile::ReadFromFile(TReadFile& File)
{
  Reset();
  const qint64 start = File.AudioStart();
  QByteArray last = File.Read(start, 8);
  bool result = false;
  if (last.startsWith("RIFF"))
    result = ReadRiff(File, start, last);
  // The test runs on whatever `last` holds: the file's first 8 bytes, or, after ReadRiff, the last
  // chunk header it read.
  if (last.startsWith("wvpk"))
    result = ReadBlockHeader(File, start);
  return result;
}

bool TWAVPackfile::ReadFromFile(const QString& FileName)
{
  Reset();
  TReadFile file;
  if (!file.Open(FileName))
    return false;
  return ReadFromFile(file);
}
