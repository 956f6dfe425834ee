#include "taglib/ape/trueaudio.h"

#include "taglib/toolkit/byte_reader.h"

#include <QFile>

using namespace PropRead;

bool TTTAfile::ReadFromFile(const QString& FileName)
{
  *this = TTTAfile();
  try {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
      return false;
    const QByteArray h = ReadAt(file, AudioStart(file), 22);
    if (h.size() < 22 || !h.startsWith("TTA1"))
      return false;
    const quint32 rate = U32(h, 10);
    const quint32 samples = U32(h, 14);
    // Without a rate or a length there is no duration to derive anything from.
    if (rate == 0 || samples == 0)
      return false;
    FFileSize = file.size();
    FValid = true;
    FAudioFormat = U16(h, 4);
    FChannels = U16(h, 6);
    FBitDepth = U16(h, 8);
    FSampleRate = rate;
    const double seconds = double(samples) / rate;
    FBitrate = quint32(RoundEven(double(FFileSize) * 8 / seconds / 1000));
    FDuration = quint32(RoundEven(seconds));
    return true;
  } catch (...) {
    return false;
  }
}
