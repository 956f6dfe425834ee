#pragma once
// Stream properties of WavPack files: the old RIFF-wrapped form (versions 1
// to 3) and the block form of version 4 and later. Read only; every failure
// shows as a false result or Valid() false.

#include <QString>
#include <QtGlobal>

class TReadFile;

class TWAVPackfile {
public:
  bool ReadFromFile(const QString& FileName);
  // The same from a file already open; throws ETagError when it cannot be read.
  bool ReadFromFile(TReadFile& File);

  qint64 FileSize() const { return FFileSize; }
  bool Valid() const { return FValid; }
  qint32 FormatTag() const { return FFormatTag; }
  qint32 Version() const { return FVersion; }
  qint32 Channels() const { return FChannels; }
  qint32 SampleRate() const { return FSampleRate; }
  qint32 Bits() const { return FBits; }
  qint32 Bitrate() const { return FBitrate; }
  qint32 Duration() const { return FDuration; }
  // " Lossless", " DualStream" or empty.
  const QString& Encoder() const { return FEncoder; }

private:
  void Reset() { *this = TWAVPackfile(); }
  bool ReadRiff(TReadFile& File, qint64 Start, QByteArray& LastHeader);
  bool ReadBlockHeader(TReadFile& File, qint64 Start);

  qint64 FFileSize = 0;
  bool FValid = false;
  qint32 FFormatTag = 0;
  qint32 FVersion = 0;
  qint32 FChannels = 0;
  qint32 FSampleRate = 0;
  qint32 FBits = 0;
  qint32 FBitrate = 0;
  qint32 FDuration = 0;
  QString FEncoder;
};
