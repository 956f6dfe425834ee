#include "taglib/ape/monkeys_audio.h"

#include "taglib/toolkit/byte_reader.h"

#include <QFile>

using namespace PropRead;

namespace {
constexpr quint16 kFlag8Bit = 1;
constexpr quint16 kFlagHasPeakLevel = 4 << 3; // 32
constexpr quint16 kFlagHasSeekElements = 4;
constexpr quint16 kFlag24Bit = 8;
constexpr quint16 kFlagWavNotStored = 16;
constexpr qint64 kDescriptorSize = 52;

qint32 ClampToInt(quint32 V) { return qint32(std::min<quint32>(V, 0x7FFFFFFF)); }
} // namespace

bool TMonkey::Read(QFile& File)
{
  FFileSize = File.size();
  qint64 pos = AudioStart(File);
  const QByteArray id = ReadAt(File, pos, 6);
  if (id.size() < 6 || !id.startsWith("MAC "))
    return false;
  pos += 6;
  FVersion = U16(id, 4);
  FVersionStr = QByteArray::number(FVersion / 1000.0, 'f', 2).rightJustified(4, ' ');

  quint16 level = 0;
  quint32 totalFrames = 0, finalFrameBlocks = 0, blocksPerFrame = 0;
  bool headerRead = false;
  if (FVersion < 3980) {
    const QByteArray h = ReadAt(File, pos, 30);
    if (h.size() == 30) {
      headerRead = true;
      level = U16(h, 0);
      const quint16 flags = U16(h, 2);
      FCompressionMode = level;
      FFormatFlags = flags;
      FChannels = U16(h, 4);
      FSampleRate = ClampToInt(U32(h, 6));
      totalFrames = U32(h, 18);
      finalFrameBlocks = U32(h, 22);
      FBits = (flags & kFlag24Bit) ? 24 : (flags & kFlag8Bit) ? 8 : 16;
      FHasSeekElements = flags & kFlagHasSeekElements;
      FWavNotStored = flags & kFlagWavNotStored;
      FHasPeakLevel = flags & kFlagHasPeakLevel;
      if (FHasPeakLevel) {
        FPeakLevel = U32(h, 26);
        FPeakLevelRatio = double(FPeakLevel) / double(qint64(1) << FBits) / 2 * 100;
      }
      if (FVersion >= 3950)
        blocksPerFrame = 73728 * 4;
      else if (FVersion >= 3900 || (FVersion >= 3800 && level == 4000))
        blocksPerFrame = 73728;
      else
        blocksPerFrame = 9216;
    }
  } else {
    const QByteArray d = ReadAt(File, pos, 46);
    if (d.size() == 46) {
      const qint64 descriptorSize = U32(d, 2);
      const qint64 headerSize = U32(d, 6);
      // A descriptor shorter than its own fields cannot be right.
      if (descriptorSize >= kDescriptorSize) {
        pos += 46 + (descriptorSize - kDescriptorSize);
        const qint64 want = std::min<qint64>(headerSize, 24);
        const QByteArray h = ReadAt(File, pos, want);
        if (h.size() == want) {
          headerRead = true;
          QByteArray f = h;
          f.append(24 - f.size(), '\0');
          level = U16(f, 0);
          FCompressionMode = level;
          FFormatFlags = U16(f, 2);
          blocksPerFrame = U32(f, 4);
          finalFrameBlocks = U32(f, 8);
          totalFrames = U32(f, 12);
          FBits = U16(f, 16);
          FChannels = U16(f, 18);
          FSampleRate = ClampToInt(U32(f, 20));
        }
      }
    }
  }
  if (!headerRead)
    return false;
  // Frame counts come straight from the file: at their maximum the product
  // does not fit, and such a header describes no real stream.
  if (totalFrames > 0) {
    qint64 samples = 0;
    if (__builtin_mul_overflow(qint64(totalFrames - 1), qint64(blocksPerFrame), &samples) ||
        __builtin_add_overflow(samples, qint64(finalFrameBlocks), &samples))
      return false;
    FTotalSamples = samples;
  }

  static const char* const names[] = {"Unknown", "Fast", "Normal", "High", "Extra High", "Insane", "BrainDead"};
  if (level % 1000 != 0 || level > 6000)
    FCompressionModeStr = QByteArray::number(level);
  else
    FCompressionModeStr = names[level / 1000];
  if (FSampleRate > 0)
    FDuration = qint32(RoundEven(double(FTotalSamples) / FSampleRate));
  if (FDuration > 0)
    FBitrate = qint32(RoundEven(double(FFileSize) * 8 / 1000 / FDuration));
  FValid = FBits > 0 && FSampleRate > 0 && FTotalSamples > 0 && FChannels > 0;
  return FValid;
}

bool TMonkey::ReadFromFile(const QString& FileName)
{
  *this = TMonkey();
  try {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
      return false;
    return Read(file);
  } catch (...) {
    return false;
  }
}
