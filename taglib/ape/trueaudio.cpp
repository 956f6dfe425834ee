/*
 * Reads the 22-byte True Audio header at the audio start and stores format, channels, depth and
 * rate, deriving duration and bitrate from the sample count, rate and whole file size.
 */
#include "taglib/ape/trueaudio.h"

#include "taglib/toolkit/byte_reader.h"
#include "taglib/toolkit/read_file.h"

bool TTTAfile::ReadFromFile(TReadFile& File)
{
  *this = TTTAfile();
  TByteReader h = File.Reader(File.AudioStart(), 22);
  if (h.Size() < 22 || !h.PeekIs("TTA1"))
    return false;
  const quint32 rate = h.U32leAt(10);
  const quint32 samples = h.U32leAt(14);
  // Without a rate or a length there is no duration to derive anything from.
  if (rate == 0 || samples == 0)
    return false;
  FFileSize = File.Size();
  FValid = true;
  FAudioFormat = h.U16leAt(4);
  FChannels = h.U16leAt(6);
  FBitDepth = h.U16leAt(8);
  FSampleRate = rate;
  const double seconds = double(samples) / rate;
  // Example: 4410000 samples at 44100 Hz are 100 s, and a 5000000-byte file gives 400 kbit/s.
  FBitrate = quint32(RoundToInt64(double(FFileSize) * 8 / seconds / 1000));
  FDuration = quint32(RoundToInt64(seconds));
  return true;
}

bool TTTAfile::ReadFromFile(const QString& FileName)
{
  *this = TTTAfile();
  TReadFile file;
  if (!file.Open(FileName))
    return false;
  return ReadFromFile(file);
}
