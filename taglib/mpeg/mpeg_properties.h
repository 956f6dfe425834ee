#pragma once
// Stream properties of MPEG audio (MP1, MP2, MP3): the first frame header, a
// Xing or VBRI header, duration, bitrate, channel mode and the encoder guess.
// Nothing here writes to the file.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>

class TReadFile;

// The first accepted frame header.
struct FrameData {
  bool Found = false;
  int Position = 0; // offset of the frame within the block that was searched
  quint16 Size = 0; // frame length in bytes
  bool Xing = false; // the six bytes after the header are all zero
  std::array<quint8, 4> Data{};
  quint8 VersionID = 0;     // 0 MPEG 2.5, 1 reserved, 2 MPEG 2, 3 MPEG 1
  quint8 LayerID = 0;       // 0 reserved, 1 Layer III, 2 Layer II, 3 Layer I
  bool ProtectionBit = false; // a CRC follows the header
  quint16 BitRateID = 0;
  quint16 SampleRateID = 0;
  bool PaddingBit = false;
  bool PrivateBit = false;
  quint8 ModeID = 0;        // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
  quint8 ModeExtensionID = 0;
  bool CopyrightBit = false;
  bool OriginalBit = false;
  quint8 EmphasisID = 0;
};

// A Xing or VBRI header in the first frame.
struct VBRData {
  bool Found = false;
  QByteArray ID; // "Xing" or "VBRI"
  qint32 Frames = 0;
  qint32 Bytes = 0;
  quint8 Scale = 0;
  QString VendorID;
};

class TMPEGaudio {
public:
  TMPEGaudio();
  // True once the file could be read; whether it holds MPEG audio is Valid().
  // Throws ETagError when the file cannot be opened or read.
  bool ReadFromFile(const QString& FileName);
  // The same from a file already open.
  bool ReadFromFile(TReadFile& File);

  qint64 FileLength() const { return FFileLength; }
  const VBRData& VBR() const { return FVBR; }
  const FrameData& Frame() const { return FFrame; }
  QString Version() const;
  QString Layer() const;
  int BitRate() const;    // kbit/s
  int SampleRate() const; // Hz
  QString ChannelMode() const;
  QString Emphasis() const;
  qint64 Frames() const;
  int Duration() const; // whole seconds
  int EncoderID() const;
  QString Encoder() const;
  bool Valid() const;

private:
  void ResetData();

  qint64 ID3v2_size = 0;
  qint64 FFileLength = 0;
  QString FVendorID;
  VBRData FVBR;
  FrameData FFrame;
};

enum class TMpegVersionID { MPEG_2_5, MPEG_2, MPEG_1 };
enum class TMpegLayer { Layer_III, Layer_II, Layer_I };
enum class TMpegChannelMode { Stereo, Joint_stereo, Dual_channel, Mono };
enum class TMpegEmphasis { none, ms, CCIT_J_17 };

struct TMpegInfo {
  TMpegVersionID MPEG_Audio_version_ID = TMpegVersionID::MPEG_2;
  TMpegLayer Layer_description = TMpegLayer::Layer_III;
  bool CRC_bit = false;
  qint32 Bitrate = 0;       // kbit/s
  qint32 Sampling_rate = 0; // Hz
  qint32 PlayTime = 0;      // seconds
  bool Padding_bit = false;
  bool Private_bit = false;
  TMpegChannelMode Channel_Mode = TMpegChannelMode::Stereo;
  bool Copyright_bit = false;
  bool Original_bit = false;
  TMpegEmphasis Emphasis = TMpegEmphasis::none;
  bool InfoReaded = false;
  bool VBR = false;
  qint64 Size = 0; // file length in bytes
  QString Encoder;
  qint32 BitDepth = 16;
};

// Fills Info from the file; a file without acceptable MPEG audio keeps the
// start values (MPEG 2, layer III, stereo, 16 bits, zero figures) with
// InfoReaded false. Throws ETagError when the file cannot be read.
void FillMpegInfoFromMpegAudio(const QString& FileName, TMpegInfo& Info);
void FillMpegInfoFromMpegAudio(TReadFile& File, TMpegInfo& Info);
