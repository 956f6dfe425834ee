#pragma once
// Stream properties of OptimFROG files (.ofr, and .ofs for DualStream). Read
// only; every failure shows as a false result or Valid() false.

#include <QString>
#include <QtGlobal>

// The 23 bytes at the start of the audio.
struct TOfrHeader {
  QByteArray ID; // "OFR "
  quint32 Size = 0;
  quint32 Length = 0;   // sample count, low 32 bits
  quint16 HiLength = 0; // sample count, high 16 bits
  quint8 SampleType = 0;
  quint8 ChannelMode = 0;
  quint32 SampleRate = 0;
  quint16 EncoderID = 0;
  quint8 CompressionID = 0;
};

class TReadFile;

class TOptimFrog {
public:
  bool ReadFromFile(const QString& FileName);
  // The same from a file already open; throws ETagError when it cannot be read.
  bool ReadFromFile(TReadFile& File);

  qint64 FileLength() const { return FFileLength; }
  const TOfrHeader& Header() const { return FHeader; }
  bool Valid() const;
  QString Version() const;
  QString Compression() const;
  // Negative for floating-point samples.
  qint8 Bits() const;
  QString ChannelMode() const;
  qint64 Samples() const;
  qint32 Duration() const;
  qint32 SampleRate() const { return qint32(std::min<quint32>(FHeader.SampleRate, 0x7FFFFFFF)); }
  qint32 Ratio() const;

private:
  qint64 FFileLength = 0;
  TOfrHeader FHeader;
};
