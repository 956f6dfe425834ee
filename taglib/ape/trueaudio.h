#pragma once
// Stream properties of True Audio files. Read only; every failure shows as a
// false result or Valid() false.

#include <QString>
#include <QtGlobal>

class TReadFile;

class TTTAfile {
public:
  bool ReadFromFile(const QString& FileName);
  // The same from a file already open; throws ETagError when it cannot be read.
  bool ReadFromFile(TReadFile& File);

  qint64 FileSize() const { return FFileSize; }
  bool Valid() const { return FValid; }
  quint32 AudioFormat() const { return FAudioFormat; }
  quint32 Channels() const { return FChannels; }
  quint32 SampleRate() const { return FSampleRate; }
  quint32 Bitrate() const { return FBitrate; }
  quint32 Duration() const { return FDuration; }
  qint32 BitDepth() const { return FBitDepth; }

private:
  qint64 FFileSize = 0;
  bool FValid = false;
  quint32 FAudioFormat = 0;
  quint32 FChannels = 0;
  quint32 FSampleRate = 0;
  quint32 FBitrate = 0;
  quint32 FDuration = 0;
  qint32 FBitDepth = 0;
};
