#pragma once
// AIFF and AIFF-C files: stream properties from the "COMM" chunk and the ID3v2
// tag in the "ID3 " chunk, updated in place without moving the sound data.

#include "taglib/record/file_tag_data.h"

#include <QByteArray>
#include <QString>

struct TCommonChunkData {
  quint16 NumberOfChannels = 0;
  quint32 NumberOfSampleFrames = 0;
  quint16 SampleSize = 0;
  unsigned char SampleRate[10] = {}; // IEEE 754 extended precision, big-endian
};

struct TAiffFileProperties {
  QString ChanelMode;
  qint32 Duration = 0;   // seconds
  qint32 Bitrate = 0;    // kbit/s
  qint32 Samplerate = 0; // Hz
  qint64 FileSize = 0;
  qint32 BitDepth = 0;
};

// The value of an 80-bit extended number (sign ignored); 0 for infinities and NaNs.
double AiffExtendedToDouble(const unsigned char Bytes[10]);

class TAiffFile {
public:
  void Clear();
  // True when the file is FORM AIFF/AIFC and a common chunk was read.
  bool LoadFromFile(const QString& AFileName);
  // Writes ID3TagStream as the "ID3 " chunk. Throws ETagError and leaves the
  // file unchanged when its chunks do not fit its length or it would reach 2 GiB.
  bool SaveToFile();
  // Removes the ID3 chunk (renamed "JUNK" in front of the sound data).
  bool DeleteTag();

  const TAiffFileProperties& AiffFileProperties() const { return FAiffFileProperties; }
  const QString& CurrentFileName() const { return FFileName; }
  bool Id3TagExists() const { return FId3TagExists; }

  qint64 SSND_ChunkSize = 0;
  qint64 SSND_ChunkPosition = 0;
  QByteArray ID3TagStream;

private:
  void ComputeProperties();

  TAiffFileProperties FAiffFileProperties;
  QString FFileName;
  TCommonChunkData FCommonChunkData;
  bool FId3TagExists = false;
  bool FId3ChunkFound = false;
};
