/*
 * Finds the first MPEG audio frame near the start of the audio, decodes its four header bytes and
 * any Xing or VBRI header in that frame, and derives bitrate, duration, frame count, validity and
 * an encoder guess from them. ReadFromFile resets the state and searches a fixed-size block at the
 * audio start. If that block was full and held no frame, it searches a block at the middle of the
 * audio. Without a VBR header, it scans the tail for a LAME or GOGO mark. The const accessors
 * compute from the state the last read left. FillMpegInfoFromMpegAudio maps them to TMpegInfo,
 * which ReadMpegStreamProperties turns into display texts.
 */
#include "taglib/mpeg/mpeg_properties.h"

#include "taglib/format_registry.h"
#include "taglib/toolkit/tag_error.h"
#include "taglib/toolkit/file_io.h"
#include "taglib/toolkit/read_file.h"
#include "taglib/toolkit/text.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace {

// A block holds the bytes searched for the first frame; a header may start in
// its first kSearchLimit + 1 bytes, so the follow-up header and a Xing header
// with its vendor text still lie inside the block.
constexpr qint64 kBlockRead = 8645;
// One byte less than kBlockRead, so every header and VBR check stops one byte short of the end of
// the block.
constexpr int kBlockSize = 8644;
constexpr int kSearchLimit = 6916;

// kbit/s by [VersionID][LayerID][BitRateID]; VersionID 1 and LayerID 0 are reserved.
constexpr int kBitrates[4][4][16] = {
    // MPEG 2.5
    {{0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0}},
    // reserved
    {{0}, {0}, {0}, {0}},
    // MPEG 2
    {{0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0}},
    // MPEG 1
    {{0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}},
};

// Hz by [VersionID][SampleRateID].
constexpr int kSampleRates[4][4] = {
    {11025, 12000, 8000, 0}, {0, 0, 0, 0}, {22050, 24000, 16000, 0}, {44100, 48000, 32000, 0}};

const char* const kVersions[4] = {"MPEG 2.5", "MPEG ?", "MPEG 2", "MPEG 1"};
const char* const kLayers[4] = {"Layer ?", "Layer III", "Layer II", "Layer I"};
// Five entries, so the ModeID 4 that ResetData sets reads as "Unknown".
const char* const kModes[5] = {"Stereo", "Joint Stereo", "Dual Channel", "Mono", "Unknown"};
const char* const kEmphasis[4] = {"None", "50/15 ms", "Unknown", "CCIT J.17"};
// Indexed by the number EncoderID returns.
const char* const kEncoders[7] = {"Unknown", "Xing", "FhG", "LAME", "Blade", "GoGo", "Shine"};

constexpr quint8 kVersion1 = 3;
constexpr quint8 kLayerI = 3, kLayerII = 2;
constexpr quint8 kModeDual = 2, kModeMono = 3;

// Out-of-range reads yield 0, so a scan that nears the end of a block sees zero bytes instead of
// failing.
quint8 ByteAt(const QByteArray& B, qint64 I) { return I >= 0 && I < B.size() ? quint8(B.at(I)) : 0; }

bool IsFrameHeader(const QByteArray& B, qint64 P, qint64 Limit)
{
  if (P < 0 || P + 4 > Limit)
    return false;
  const quint8 b0 = ByteAt(B, P), b1 = ByteAt(B, P + 1), b2 = ByteAt(B, P + 2), b3 = ByteAt(B, P + 3);
  // Accepts 0xFF plus the top three bits of b1 set, and rejects version 1, layer 0, bitrate index
  // 0 or 15, sample-rate index 3 and emphasis 2. For FF FB 90 64, that is version 3, layer 1,
  // bitrate index 9 and sample-rate index 0.
  return b0 == 0xFF && b1 >= 0xE0 && ((b1 >> 3) & 3) != 1 && ((b1 >> 1) & 3) != 0 && b2 < 0xF0 && b2 > 0x0F &&
         ((b2 >> 2) & 3) != 3 && (b3 & 3) != 2;
}

FrameData DecodeHeader(const QByteArray& B, qint64 P)
{
  FrameData f;
  for (int i = 0; i < 4; ++i)
    f.Data[i] = ByteAt(B, P + i);
  const quint8 b1 = f.Data[1], b2 = f.Data[2], b3 = f.Data[3];
  f.VersionID = (b1 >> 3) & 3;
  f.LayerID = (b1 >> 1) & 3;
  // The bit is inverted: 0 means a CRC follows.
  f.ProtectionBit = (b1 & 1) == 0;
  f.BitRateID = b2 >> 4;
  f.SampleRateID = (b2 >> 2) & 3;
  f.PaddingBit = (b2 >> 1) & 1;
  f.PrivateBit = b2 & 1;
  f.ModeID = b3 >> 6;
  f.ModeExtensionID = (b3 >> 4) & 3;
  f.CopyrightBit = (b3 >> 3) & 1;
  f.OriginalBit = (b3 >> 2) & 1;
  f.EmphasisID = b3 & 3;
  return f;
}

int TableBitrate(const FrameData& F)
{
  if (F.VersionID > 3 || F.LayerID > 3 || F.BitRateID > 15)
    return 0;
  return kBitrates[F.VersionID][F.LayerID][F.BitRateID];
}

int TableSampleRate(const FrameData& F)
{
  if (F.VersionID > 3 || F.SampleRateID > 3)
    return 0;
  return kSampleRates[F.VersionID][F.SampleRateID];
}

// Bytes per frame per bit/s of bitrate and Hz of sample rate: the samples of a
// frame divided by 8. Layer I frames hold 384 samples, Layer II frames 1152
// in every version, Layer III frames 1152 in MPEG 1 and 576 in MPEG 2 and 2.5.
int Coefficient(const FrameData& F)
{
  if (F.LayerID == kLayerI)
    return 48;
  if (F.VersionID == kVersion1 || F.LayerID == kLayerII)
    return 144;
  return 72;
}

int PaddingSize(const FrameData& F)
{
  if (!F.PaddingBit)
    return 0;
  return F.LayerID == kLayerI ? 4 : 1;
}

int FrameLength(const FrameData& F)
{
  const qint64 sr = TableSampleRate(F);
  const qint64 br = TableBitrate(F);
  if (sr <= 0 || br <= 0)
    return 0;
  // Layer I counts in four-byte slots, so its padding is a whole slot.
  if (F.LayerID == kLayerI)
    return int((12 * br * 1000 / sr + (F.PaddingBit ? 1 : 0)) * 4);
  // For FF FB 90 64, the table gives 128 kbit/s and 44100 Hz, so the length is 144 * 128000 /
  // 44100 = 417 (integer division) plus 0 for padding.
  return int(Coefficient(F) * br * 1000 / sr + PaddingSize(F));
}

// Where a Xing header starts, counted from the frame start: for MPEG 1 stereo it is p + 36, for
// MPEG 2 mono p + 13.
int VbrHeaderOffset(const FrameData& F)
{
  const bool mono = F.ModeID == kModeMono;
  if (F.VersionID == kVersion1)
    return mono ? 21 : 36;
  return mono ? 13 : 21;
}

// Characters of a vendor mark: up to Max bytes, ending at a zero byte.
QString MarkText(const QByteArray& B, qint64 P, qint64 Max, qint64 Limit)
{
  QByteArray bytes;
  // Stops at Max bytes, at Limit or at a zero byte, whichever comes first; the bytes are read as
  // Latin-1.
  for (qint64 i = P; i < P + Max && i < Limit; ++i) {
    if (ByteAt(B, i) == 0)
      break;
    bytes += char(ByteAt(B, i));
  }
  return QString::fromLatin1(bytes);
}

VBRData ReadVbrHeader(const QByteArray& B, qint64 P, qint64 Limit)
{
  VBRData v;
  TByteReader r(B);
  // mid returns fewer than four bytes near the end, so neither id matches there and Found stays
  // false.
  const QByteArray id = B.mid(P, 4);
  if (id == "Xing" && P + 8 <= Limit) {
    v.Found = true;
    v.ID = id;
    // The flags say which fields follow; a writer may leave some out.
    const quint32 flags = r.U32beAt(P + 4);
    qint64 q = P + 8;
    // With flags 0x0F, the frame count is at P+8, the byte count at P+12 and the 100-byte table is
    // skipped. The scale byte is the last of the field at P+116, and the vendor text starts at
    // P+120.
    if (flags & 1) {
      v.Frames = qint32(r.U32beAt(q));
      q += 4;
    }
    if (flags & 2) {
      v.Bytes = qint32(r.U32beAt(q));
      q += 4;
    }
    if (flags & 4)
      q += 100;
    if (flags & 8) {
      // The scale is taken from the low byte of a four-byte big-endian field.
      v.Scale = ByteAt(B, q + 3);
      q += 4;
    }
    // The encoder's version text follows, as "LAME3.100" or "LAME3.99r".
    v.VendorID = MarkText(B, q, 9, Limit);
  } else if (id == "VBRI" && P + 18 <= Limit) {
    v.Found = true;
    v.ID = id;
    // VBRI fields are at fixed offsets: scale at +9, byte count at +10, frame count at +14.
    v.Scale = ByteAt(B, P + 9);
    v.Bytes = qint32(r.U32beAt(P + 10));
    v.Frames = qint32(r.U32beAt(P + 14));
  }
  return v;
}

// The first frame header in Block that is followed by another header at its
// frame length or carries a Xing or VBRI header.
bool FindFrame(const QByteArray& Block, FrameData& Frame, VBRData& Vbr)
{
  for (int p = 0; p <= kSearchLimit; ++p) {
    if (!IsFrameHeader(Block, p, kBlockSize))
      continue;
    FrameData f = DecodeHeader(Block, p);
    // The Xing or VBRI header is looked for first at the offset that depends on version and mode.
    VBRData v = ReadVbrHeader(Block, p + VbrHeaderOffset(f), kBlockSize);
    // A VBRI header always sits 32 bytes after the frame header.
    if (!v.Found) {
      VBRData at36 = ReadVbrHeader(Block, p + 36, kBlockSize);
      // At p + 36 only a VBRI header is taken; a Xing header found there for a non-MPEG-1 frame is
      // ignored.
      if (at36.ID == "VBRI")
        v = at36;
    }
    const int length = FrameLength(f);
    // Reserved or zero table entries give length 0, so such a header is skipped instead of being
    // checked against itself.
    if (length <= 0)
      continue;
    if (IsFrameHeader(Block, qint64(p) + length, kBlockSize) || v.Found) {
      f.Found = true;
      f.Position = p;
      // Clamped because Size holds at most 0xFFFF.
      f.Size = quint16(qMin(length, 0xFFFF));
      f.Xing = true;
      // Xing becomes true only when the bytes at p+4 through p+9 are all zero.
      for (int i = 4; i < 10; ++i)
        if (ByteAt(Block, p + i) != 0)
          f.Xing = false;
      Frame = f;
      Vbr = v;
      return true;
    }
  }
  return false;
}

// Reads the block at Offset, zero-filled where the file ends; Full tells
// whether the file filled it.
QByteArray ReadBlock(TReadFile& F, qint64 Offset, bool* Full = nullptr)
{
  QByteArray block = F.Read(Offset, kBlockRead);
  if (Full)
    *Full = block.size() == kBlockRead;
  // Padding keeps the block at kBlockRead bytes, so the fixed search limits always stay inside it.
  block.append(kBlockRead - block.size(), '\0');
  return block;
}

// The encoder's mark nearest the end of Window: one backward pass for both.
QString FindEncoderMark(const QByteArray& Window)
{
  // Scans backward, so the match nearest the end wins. A window shorter than four bytes starts at
  // a negative index and returns an empty string.
  for (qsizetype i = Window.size() - 4; i >= 0; --i) {
    const char* p = Window.constData() + i;
    if (p[0] == 'L' && std::memcmp(p, "LAME", 4) == 0)
      return QStringLiteral("LAME") + MarkText(Window, i + 4, 5, Window.size());
    if (p[0] == 'G' && std::memcmp(p, "GOGO", 4) == 0)
      return QStringLiteral("GOGO");
  }
  return QString();
}

} // namespace

TMPEGaudio::TMPEGaudio() { ResetData(); }

void TMPEGaudio::ResetData()
{
  ID3v2_size = 0;
  FFileLength = 0;
  FVendorID.clear();
  FVBR = VBRData();
  FFrame = FrameData();
  // Defaults that read as unknown: VersionID 1 is "MPEG ?", SampleRateID 3 gives rate 0, LayerID 0
  // is "Layer ?", and EmphasisID 2 is "Unknown".
  FFrame.VersionID = 1;
  FFrame.SampleRateID = 3;
  FFrame.ModeID = 4;
  FFrame.ModeExtensionID = 4;
  FFrame.EmphasisID = 2;
}

bool TMPEGaudio::ReadFromFile(const QString& FileName)
{
  ResetData();
  TReadFile f;
  if (!f.Open(FileName))
    throw ETagError(TTagTexts::tr("Cannot open file \"%1\". %2").arg(FileName, f.ErrorString()));
  return ReadFromFile(f);
}

bool TMPEGaudio::ReadFromFile(TReadFile& File)
{
  ResetData();
  FFileLength = File.Size();

  ID3v2_size = File.AudioStart();
  // An audio start at or past the end is treated as 0, so the search starts at the file start.
  if (ID3v2_size >= FFileLength)
    ID3v2_size = 0;

  bool full = false;
  QByteArray block = ReadBlock(File, ID3v2_size, &full);
  bool found = FindFrame(block, FFrame, FVBR);
  if (!found && full) {
    // The stream may begin past the search limit: try the middle of the audio.
    block = ReadBlock(File, ID3v2_size + (FFileLength - ID3v2_size) / 2);
    found = FindFrame(block, FFrame, FVBR);
  }

  if (found && !FVBR.Found) {
    // Without a VBR header the encoder may have left its mark near the end,
    // in front of an ID3v1 tag.
    qint64 end = FFileLength;
    // A 128-byte trailer that starts with "TAG" is left out of the scan.
    if (FFileLength >= 128 && File.Read(FFileLength - 128, 3) == "TAG")
      end -= 128;
    // At most kBlockRead bytes before end, and never before the audio start.
    const qint64 start = qMax(ID3v2_size, end - kBlockRead);
    if (end > start)
      FVendorID = FindEncoderMark(File.Read(start, end - start));
  }

  if (!found)
    ResetData();
  return true;
}

QString TMPEGaudio::Version() const { return QString::fromLatin1(kVersions[FFrame.VersionID & 3]); }
QString TMPEGaudio::Layer() const { return QString::fromLatin1(kLayers[FFrame.LayerID & 3]); }
// ModeID is clamped to 4 and the other IDs are masked with & 3, so each index stays inside its
// table.
QString TMPEGaudio::ChannelMode() const { return QString::fromLatin1(kModes[qMin<int>(FFrame.ModeID, 4)]); }
QString TMPEGaudio::Emphasis() const { return QString::fromLatin1(kEmphasis[FFrame.EmphasisID & 3]); }
int TMPEGaudio::SampleRate() const { return TableSampleRate(FFrame); }

int TMPEGaudio::BitRate() const
{
  if (!FVBR.Found || FVBR.Frames <= 0)
    return TableBitrate(FFrame);
  qint64 bytes = FVBR.Bytes;
  if (bytes <= 0)
    bytes = FFileLength - ID3v2_size;
  const int sr = TableSampleRate(FFrame);
  if (sr <= 0)
    return 0;
  // Average frame bytes, less padding, times rate divided by the coefficient: 4,180,000 bytes in
  // 10,000 MPEG 1 Layer III frames at 44100 Hz gives 418 * 44100 / 144 / 1000 ≈ 128 kbit/s.
  return RoundToInt((double(bytes) / FVBR.Frames - PaddingSize(FFrame)) * sr / Coefficient(FFrame) / 1000.0);
}

int TMPEGaudio::Duration() const
{
  if (!FFrame.Found)
    return 0;
  if (FVBR.Found && FVBR.Frames > 0) {
    const int sr = TableSampleRate(FFrame);
    if (sr <= 0)
      return 0;
    // Samples over rate: 10,000 frames * 1152 samples / 44100 Hz (144 * 8 = 1152) gives 261 s.
    return RoundToInt(double(Coefficient(FFrame)) * FVBR.Frames * 8 / sr);
  }
  const int br = TableBitrate(FFrame);
  if (br <= 0)
    return 0;
  const qint64 audio = FFileLength - ID3v2_size - FFrame.Position;
  // 4,180,000 audio bytes at 128 kbit/s gives 33,440,000 / 128,000 = 261 s; qMax keeps a negative
  // span at 0.
  return qMax(0, RoundToInt(double(audio) * 8 / (br * 1000.0)));
}

qint64 TMPEGaudio::Frames() const
{
  if (FVBR.Found)
    return FVBR.Frames;
  const int length = FrameLength(FFrame);
  if (!FFrame.Found || length <= 0)
    return 0;
  // Audio bytes over the first frame's length: 4,180,000 / 417 rounds to 10,024.
  return std::llround(double(FFileLength - ID3v2_size - FFrame.Position) / length);
}

bool TMPEGaudio::Valid() const
{
  if (!FFrame.Found || Duration() < 1)
    return false;
  if (!FVBR.Found) {
    const int br = BitRate();
    // Without a VBR header, the bitrate must lie between the lowest and highest table entries, 8
    // and 448.
    return br >= 8 && br <= 448;
  }
  return true;
}

int TMPEGaudio::EncoderID() const
{
  if (!FFrame.Found)
    return 0;
  const FrameData& f = FFrame;
  int id = 0;
  // A VBR header decides alone; the tail mark is not consulted.
  if (FVBR.Found) {
    if (FVBR.VendorID.startsWith(QLatin1String("LAME")))
      id = 3;
    else if (FVBR.VendorID.startsWith(QLatin1String("GOGO")) || FVBR.VendorID.startsWith(QLatin1String("MPGE")))
      id = 5;
    else if (FVBR.ID == "Xing")
      id = 1;
    // A plain if, so a VBRI header gives 2 whatever the vendor text says.
    if (FVBR.ID == "VBRI")
      id = 2;
    return id;
  }
  // Each later test overwrites the one before it, so the order sets precedence; the tail mark from
  // ReadFromFile comes last and beats the header-bit guesses.
  id = 2;
  if (f.OriginalBit && f.ProtectionBit)
    id = 3;
  if (TableBitrate(f) <= 160 && f.ModeID == 0)
    id = 4;
  if (f.CopyrightBit && f.OriginalBit && !f.ProtectionBit)
    id = 1;
  if (f.Xing && f.OriginalBit)
    id = 1;
  if (f.ModeID == kModeDual && f.ProtectionBit)
    id = 6;
  if (FVendorID.startsWith(QLatin1String("LAME")))
    id = 3;
  else if (FVendorID.startsWith(QLatin1String("GOGO")))
    id = 5;
  return id;
}

QString TMPEGaudio::Encoder() const
{
  const int id = EncoderID();
  QString text = QString::fromLatin1(kEncoders[id >= 0 && id <= 6 ? id : 0]);
  // The tail mark is preferred; the VBR header's vendor text is used only when there is no tail
  // mark.
  const QString vendor = FVendorID.isEmpty() ? FVBR.VendorID : FVendorID;
  if (id == 3 && vendor.size() > 7 && vendor.at(4).isDigit() && vendor.at(5) == u'.' && vendor.at(6).isDigit() &&
      vendor.at(7).isDigit()) {
    // For "LAME3.99r", mid(4, 4) gives "3.99", and 'r' is not a digit, so the text is "LAME 3.99".
    text += u' ' + vendor.mid(4, 4);
    // Three-digit minor versions: LAME3.100 is 3.100, not 3.10.
    if (vendor.size() > 8 && vendor.at(8).isDigit())
      text += vendor.at(8);
  }
  return text;
}

void FillMpegInfoFromMpegAudio(const QString& FileName, TMpegInfo& Info)
{
  TReadFile file;
  if (!file.Open(FileName))
    throw ETagError(TTagTexts::tr("Cannot open file \"%1\". %2").arg(FileName, file.ErrorString()));
  FillMpegInfoFromMpegAudio(file, Info);
}

void FillMpegInfoFromMpegAudio(TReadFile& File, TMpegInfo& Info)
{
  // The caller's Encoder survives the reset, so an invalid file leaves it as it was passed in.
  const QString encoder = Info.Encoder;
  Info = TMpegInfo();
  Info.Encoder = encoder;

  TMPEGaudio mpeg;
  mpeg.ReadFromFile(File);
  if (!mpeg.Valid()) {
    Info.InfoReaded = false;
    return;
  }
  Info.InfoReaded = true;
  const QString version = mpeg.Version();
  // Any text other than the two matched here, "MPEG ?" included, maps to MPEG_2.
  if (version == QLatin1String("MPEG 2.5"))
    Info.MPEG_Audio_version_ID = TMpegVersionID::MPEG_2_5;
  else if (version == QLatin1String("MPEG 1"))
    Info.MPEG_Audio_version_ID = TMpegVersionID::MPEG_1;
  else
    Info.MPEG_Audio_version_ID = TMpegVersionID::MPEG_2;
  Info.VBR = mpeg.VBR().Found;
  Info.Size = mpeg.FileLength();
  Info.Bitrate = mpeg.BitRate();
  Info.Sampling_rate = mpeg.SampleRate();
  Info.CRC_bit = mpeg.Frame().ProtectionBit;
  Info.Copyright_bit = mpeg.Frame().CopyrightBit;
  Info.Original_bit = mpeg.Frame().OriginalBit;
  Info.Private_bit = mpeg.Frame().PrivateBit;
  const QString layer = mpeg.Layer();
  if (layer == QLatin1String("Layer II"))
    Info.Layer_description = TMpegLayer::Layer_II;
  else if (layer == QLatin1String("Layer I"))
    Info.Layer_description = TMpegLayer::Layer_I;
  else
    Info.Layer_description = TMpegLayer::Layer_III;
  const QString mode = mpeg.ChannelMode();
  if (mode == QLatin1String("Joint Stereo"))
    Info.Channel_Mode = TMpegChannelMode::Joint_stereo;
  else if (mode == QLatin1String("Dual Channel"))
    Info.Channel_Mode = TMpegChannelMode::Dual_channel;
  else if (mode == QLatin1String("Mono"))
    Info.Channel_Mode = TMpegChannelMode::Mono;
  else
    Info.Channel_Mode = TMpegChannelMode::Stereo;
  // Always none, whatever the frame's emphasis bits say.
  Info.Emphasis = TMpegEmphasis::none;
  Info.PlayTime = mpeg.Duration();
  Info.Encoder = mpeg.Encoder();
}

void ReadMpegStreamProperties(const QString& FileName, TFileProperties& Props)
{
  TReadFile file;
  if (!file.Open(FileName))
    throw ETagError(TTagTexts::tr("Cannot open file \"%1\". %2").arg(FileName, file.ErrorString()));
  ReadMpegStreamProperties(file, Props);
}

// Builds texts such as "MPEG-1 layer 3" followed by a line of yes/no flags. An invalid file still
// gets "MPEG-2 layer 3", "stereo" and zero figures from the TMpegInfo defaults.
void ReadMpegStreamProperties(TReadFile& File, TFileProperties& Props)
{
  TMpegInfo info;
  FillMpegInfoFromMpegAudio(File, info);

  QString text;
  switch (info.MPEG_Audio_version_ID) {
  case TMpegVersionID::MPEG_1: text = QStringLiteral("MPEG-1 "); break;
  case TMpegVersionID::MPEG_2: text = QStringLiteral("MPEG-2 "); break;
  case TMpegVersionID::MPEG_2_5: text = QStringLiteral("MPEG-2.5 "); break;
  }
  switch (info.Layer_description) {
  case TMpegLayer::Layer_I: text += TTagTexts::tr("layer %1").arg(1); break;
  case TMpegLayer::Layer_II: text += TTagTexts::tr("layer %1").arg(2); break;
  case TMpegLayer::Layer_III: text += TTagTexts::tr("layer %1").arg(3); break;
  }
  const auto yesNo = [](bool b) { return b ? TTagTexts::tr("yes") : TTagTexts::tr("no"); };
  text += TTagTexts::tr("\r\nCRC: %1; Copyright: %2; Private: %3; Original: %4.")
              .arg(yesNo(info.CRC_bit), yesNo(info.Copyright_bit), yesNo(info.Private_bit), yesNo(info.Original_bit));
  Props.AdditionalPropertyName = ReusedText(text);
  Props.Encoder = ReusedText(info.Encoder);
  switch (info.Channel_Mode) {
  case TMpegChannelMode::Stereo: Props.Channels = TTagTexts::tr("stereo"); break;
  case TMpegChannelMode::Joint_stereo: Props.Channels = TTagTexts::tr("joint stereo"); break;
  case TMpegChannelMode::Dual_channel: Props.Channels = TTagTexts::tr("dual channel"); break;
  case TMpegChannelMode::Mono: Props.Channels = TTagTexts::tr("mono"); break;
  }
  Props.Duration = info.PlayTime;
  Props.Bitrate = info.Bitrate;
  Props.IsVBR = info.VBR;
  Props.Samplerate = info.Sampling_rate;
  Props.FileSize = info.Size;
  // FillMpegInfoFromMpegAudio never sets BitDepth, so it is the TMpegInfo default of 16.
  Props.BitDepth = info.BitDepth;
}
