#pragma once
// Stream properties of Monkey's Audio files (old header before version 3.98,
// descriptor and header from 3.98 on). Read only; every failure shows as a
// false result or Valid() false.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class TReadFile;

class TMonkey {
public:
  bool ReadFromFile(const QString& FileName);
  // The same from a file already open; throws ETagError when it cannot be read.
  bool ReadFromFile(TReadFile& File);

  bool Valid() const { return FValid; }
  qint32 Version() const { return FVersion; }
  // The version as "3.99".
  const QByteArray& VersionStr() const { return FVersionStr; }
  qint32 Channels() const { return FChannels; }
  qint32 SampleRate() const { return FSampleRate; }
  qint32 Bits() const { return FBits; }
  quint32 PeakLevel() const { return FPeakLevel; }
  double PeakLevelRatio() const { return FPeakLevelRatio; }
  qint64 TotalSamples() const { return FTotalSamples; }
  qint32 Bitrate() const { return FBitrate; }
  qint32 Duration() const { return FDuration; }
  qint32 CompressionMode() const { return FCompressionMode; }
  const QByteArray& CompressionModeStr() const { return FCompressionModeStr; }
  qint32 FormatFlags() const { return FFormatFlags; }
  bool HasPeakLevel() const { return FHasPeakLevel; }
  bool HasSeekElements() const { return FHasSeekElements; }
  bool WavNotStored() const { return FWavNotStored; }
  qint64 FileSize() const { return FFileSize; }

private:
  bool Read(TReadFile& File);

  bool FValid = false;
  qint32 FVersion = 0;
  QByteArray FVersionStr;
  qint32 FChannels = 0;
  qint32 FSampleRate = 0;
  qint32 FBits = 0;
  quint32 FPeakLevel = 0;
  double FPeakLevelRatio = 0;
  qint64 FTotalSamples = 0;
  qint32 FBitrate = 0;
  qint32 FDuration = 0;
  qint32 FCompressionMode = 0;
  QByteArray FCompressionModeStr;
  qint32 FFormatFlags = 0;
  bool FHasPeakLevel = false;
  bool FHasSeekElements = false;
  bool FWavNotStored = false;
  qint64 FFileSize = 0;
};
