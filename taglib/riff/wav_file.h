#pragma once
// RIFF/WAVE files: stream properties from the "fmt " chunk, the ID3v2 tag in
// the "id3 " chunk and the small LIST/INFO tag. Both tag chunks are updated in
// place without ever moving the sound data.

#include "taglib/record/file_tag_data.h"
#include "taglib/record/write_options.h"

#include <QByteArray>
#include <QString>

struct TfmtChunkData {
  quint16 CompressionCode = 0;
  quint16 NumberOfChannels = 0;
  quint32 SampleRate = 0;
  quint32 AverageBytesPerSecond = 0;
  quint16 BlockAlign = 0;
  quint16 SignificantBitsPerSample = 0;
  quint16 ExtraFormatBytes = 0;
};

struct TWavFileProperties {
  QString ChanelMode;
  qint32 Duration = 0;   // seconds
  qint32 Bitrate = 0;    // kbit/s
  qint32 Samplerate = 0; // Hz
  qint64 FileSize = 0;
  QString Encoder;
  qint32 BitDepth = 0;
};

class TWavFile {
public:
  void Clear();
  // True when the file is RIFF/WAVE and a format chunk was read.
  bool LoadFromFile(const QString& AFileName);
  // Writes ID3TagStream as the "id3 " chunk and the INFO list by AfterSavingWav.
  // Throws ETagError and leaves the file unchanged when its chunks do not fit
  // its length or the file would pass 4 GiB.
  bool SaveToFile(const TWriteTagsOptions& Options = {});
  // Removes the ID3 chunk and the INFO list (renamed "JUNK" in front of the audio).
  bool DeleteTag();
  // INFO texts are in the single-byte code page Codec.
  void DecodeTagFromINFO(TFileTagData& AFileTagData, const TLegacyCodec& Codec) const;
  void EcodeTagToINFO(const TFileTagData& AFileTagData, const TLegacyCodec& Codec);

  const TWavFileProperties& WavFileProperties() const { return FWavFileProperties; }
  const QString& CurrentFileName() const { return FFileName; }
  const TfmtChunkData& fmtChunkData() const { return FfmtChunkData; }
  bool Id3TagExists() const { return FId3TagExists; }

  QByteArray ID3TagStream;
  // After loading: the INFO items; after EcodeTagToINFO: "INFO" and the items.
  QByteArray INFOTagStream;

private:
  void ComputeProperties(qint64 AudioSize);

  TWavFileProperties FWavFileProperties;
  QString FFileName;
  TfmtChunkData FfmtChunkData;
  bool FId3TagExists = false;
  bool FId3ChunkFound = false;
  bool FInfoListFound = false;
};

// The encoder name of a format code ("PCM/uncompressed" for 1), empty when unknown.
QString WavEncoderName(quint16 CompressionCode);
