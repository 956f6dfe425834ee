/*
 * Reads the stream properties of a Monkey's Audio file from the bytes at the audio start. Those
 * bytes begin with a "MAC " signature and a 16-bit version, followed by either a 30-byte old
 * header (versions before 3980) or a descriptor and a header. Read fills the fields from whichever
 * layout applies and derives the sample count, duration, bitrate and compression name. It sets
 * Valid only when bits, rate, samples and channels are all positive. Each ReadFromFile overload
 * resets the object before calling Read, so nothing carries over from an earlier file.
 */
#include "taglib/ape/monkeys_audio.h"

#include "taglib/toolkit/byte_reader.h"
#include "taglib/toolkit/read_file.h"

namespace {

constexpr quint16 kFlag8Bit = 1;
// Equals 32.
constexpr quint16 kFlagHasPeakLevel = 4 << 3; // 32
constexpr quint16 kFlagHasSeekElements = 4;
constexpr quint16 kFlag24Bit = 8;
constexpr quint16 kFlagWavNotStored = 16;
constexpr qint64 kDescriptorSize = 52;

// Sample rates above the largest qint32 are held at 0x7FFFFFFF.
qint32 ClampToInt(quint32 V) { return qint32(std::min<quint32>(V, 0x7FFFFFFF)); }

} // namespace

bool TMonkey::Read(TReadFile& File)
{
  FFileSize = File.Size();
  qint64 pos = File.AudioStart();
  TByteReader id = File.Reader(pos, 6);
  if (!id.PeekIs("MAC "))
    return false;
  pos += 6;
  FVersion = id.U16leAt(4);
  // Version 3990 gives "3.99"; a text shorter than four characters is padded with spaces on the
  // left.
  FVersionStr = QByteArray::number(FVersion / 1000.0, 'f', 2).rightJustified(4, ' ');

  quint16 level = 0;
  quint32 totalFrames = 0, finalFrameBlocks = 0, blocksPerFrame = 0;
  bool headerRead = false;
  if (FVersion < 3980) {
    TByteReader h = File.Reader(pos, 30);
    if (h.Size() == 30) {
      headerRead = true;
      level = h.U16le();
      const quint16 flags = h.U16le();
      FCompressionMode = level;
      FFormatFlags = flags;
      FChannels = h.U16le();
      FSampleRate = ClampToInt(h.U32le());
      totalFrames = h.U32leAt(18);
      finalFrameBlocks = h.U32leAt(22);
      // The 24-bit flag wins over the 8-bit flag; with neither set, the stream has 16 bits.
      FBits = (flags & kFlag24Bit) ? 24 : (flags & kFlag8Bit) ? 8 : 16;
      FHasSeekElements = flags & kFlagHasSeekElements;
      FWavNotStored = flags & kFlagWavNotStored;
      FHasPeakLevel = flags & kFlagHasPeakLevel;
      if (FHasPeakLevel) {
        FPeakLevel = h.U32leAt(26);
        // The peak as a percentage of half the sample range: divided by 2^bits, halved, then times
        // 100.
        FPeakLevelRatio = double(FPeakLevel) / double(qint64(1) << FBits) / 2 * 100;
      }
      // Version 3970 gives 294912 blocks per frame; 3850 gives 73728 only at level 4000, and 9216
      // otherwise.
      if (FVersion >= 3950)
        blocksPerFrame = 73728 * 4;
      else if (FVersion >= 3900 || (FVersion >= 3800 && level == 4000))
        blocksPerFrame = 73728;
      else
        blocksPerFrame = 9216;
    }
  } else {
    TByteReader d = File.Reader(pos, 46);
    if (d.Size() == 46) {
      // The descriptor size counts the 6 signature bytes, so 52 is those 6 plus the 46 bytes read;
      // a larger descriptor's extra bytes are skipped.
      const qint64 descriptorSize = d.U32leAt(2);
      const qint64 headerSize = d.U32leAt(6);
      // A descriptor shorter than its own fields cannot be right.
      if (descriptorSize >= kDescriptorSize) {
        pos += 46 + (descriptorSize - kDescriptorSize);
        const qint64 want = std::min<qint64>(headerSize, 24);
        QByteArray f = File.Read(pos, want);
        if (f.size() == want) {
          headerRead = true;
          // A header shorter than its fields reads as zeros where it ends.
          f.append(24 - f.size(), '\0');
          TByteReader h(f, pos);
          level = h.U16le();
          FCompressionMode = level;
          FFormatFlags = h.U16le();
          blocksPerFrame = h.U32le();
          finalFrameBlocks = h.U32le();
          totalFrames = h.U32le();
          FBits = h.U16le();
          FChannels = h.U16le();
          FSampleRate = ClampToInt(h.U32le());
        }
      }
    }
  }
  if (!headerRead)
    return false;

  // Frame counts come straight from the file: at their maximum the product
  // does not fit, and such a header describes no real stream.
  if (totalFrames > 0) {
    // Samples are (totalFrames - 1) full frames plus the final frame: 10 frames of 73728 blocks
    // with 1000 blocks in the last give 664552.
    qint64 samples = 0;
    if (__builtin_mul_overflow(qint64(totalFrames - 1), qint64(blocksPerFrame), &samples) ||
        __builtin_add_overflow(samples, qint64(finalFrameBlocks), &samples))
      return false;
    FTotalSamples = samples;
  }
  static const char* const names[] = {"Unknown", "Fast", "Normal", "High", "Extra High", "Insane", "BrainDead"};
  // Levels 0 to 6000 in steps of 1000 map to names, so 2000 gives "Normal"; any other level is
  // shown as its number.
  if (level % 1000 != 0 || level > 6000)
    FCompressionModeStr = QByteArray::number(level);
  else
    FCompressionModeStr = names[level / 1000];
  // Duration is in rounded seconds: 664552 samples at 44100 Hz give 15 s.
  if (FSampleRate > 0)
    FDuration = qint32(RoundToInt64(double(FTotalSamples) / FSampleRate));
  // The bitrate in kbit/s comes from the whole file size: 5,000,000 bytes over 15 s give 2667.
  if (FDuration > 0)
    FBitrate = qint32(RoundToInt64(double(FFileSize) * 8 / 1000 / FDuration));
  FValid = FBits > 0 && FSampleRate > 0 && FTotalSamples > 0 && FChannels > 0;
  return FValid;
}

bool TMonkey::ReadFromFile(TReadFile& File)
{
  *this = TMonkey();
  return Read(File);
}

bool TMonkey::ReadFromFile(const QString& FileName)
{
  *this = TMonkey();
  TReadFile file;
  // An unopenable file gives false here rather than an ETagError.
  if (!file.Open(FileName))
    return false;
  return Read(file);
}
