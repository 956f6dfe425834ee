/*
 * Reads the 23-byte OptimFROG header at the audio start into FHeader, and every other method
 * derives its value from that header when called. ReadFromFile checks only the length and the "OFR
 * " mark. Valid adds range checks on rate, sample type, channel mode and compression index, and
 * Ratio gives 0 unless Valid holds.
 */
#include "taglib/ape/optimfrog.h"

#include "taglib/toolkit/byte_reader.h"
#include "taglib/toolkit/read_file.h"
#include "taglib/toolkit/tag_error.h"


#include <cstdlib>


bool TOptimFrog::ReadFromFile(TReadFile& File)
{
  FFileLength = File.Size();
  // The header is reset before the read, so a short or foreign file leaves every field zero and
  // Valid false.
  FHeader = TOfrHeader();
  TByteReader h = File.Reader(File.AudioStart(), 23);
  if (h.Size() < 23)
    return false;
  FHeader.ID = h.Bytes(4);
  FHeader.Size = h.U32le();
  FHeader.Length = h.U32le();
  FHeader.HiLength = h.U16le();
  FHeader.SampleType = h.U8();
  FHeader.ChannelMode = h.U8();
  FHeader.SampleRate = h.U32le();
  FHeader.EncoderID = h.U16le();
  FHeader.CompressionID = h.U8();
  return FHeader.ID == "OFR ";
}

bool TOptimFrog::ReadFromFile(const QString& FileName)
{
  // A file that cannot be opened gives false with a zeroed state rather than an exception.
  FFileLength = 0;
  FHeader = TOfrHeader();
  TReadFile file;
  if (!file.Open(FileName))
    return false;
  return ReadFromFile(file);
}

bool TOptimFrog::Valid() const
{
  return FHeader.ID == "OFR " && FHeader.SampleRate > 0 && FHeader.SampleType <= 10 && FHeader.ChannelMode <= 1 &&
         (FHeader.CompressionID >> 3) < 10;
}

QString TOptimFrog::Version() const
{
  // Example: EncoderID 0x0100 gives (16 + 4500) / 1000, shown as "4.516".
  return QString::asprintf("%5.3f", ((FHeader.EncoderID >> 4) + 4500) / 1000.0);
}

QString TOptimFrog::Compression() const
{
  static const char* const names[] = {"fast",  "normal", "high",    "extra",    "best",
                                      "ultra", "insane", "highnew", "extranew", "bestnew"};
  // The top five bits pick the name: CompressionID 0x10 gives index 2, "high"; index 10 and up
  // gives an empty string.
  const int i = FHeader.CompressionID >> 3;
  return i < 10 ? QLatin1String(names[i]) : QString();
}

qint8 TOptimFrog::Bits() const
{
  static const qint8 bits[] = {8, 8, 16, 16, 24, 24, 32, 32, -32, -32, -32};
  return FHeader.SampleType <= 10 ? bits[FHeader.SampleType] : 0;
}

QString TOptimFrog::ChannelMode() const
{
  switch (FHeader.ChannelMode) {
  case 0: return TTagTexts::tr("Mono");
  case 1: return TTagTexts::tr("Stereo");
  default: return QString();
  }
}

qint64 TOptimFrog::Samples() const
{
  const qint64 all = (qint64(FHeader.HiLength) << 32) + FHeader.Length;
  // Length counts samples over all channels, so stereo halves it: 882000 gives 441000, which is 10
  // s at 44100 Hz.
  return FHeader.ChannelMode <= 1 ? all >> FHeader.ChannelMode : 0;
}

qint32 TOptimFrog::Duration() const
{
  if (SampleRate() <= 0)
    return 0;
  return qint32(RoundToInt64(double(Samples()) / SampleRate()));
}

qint32 TOptimFrog::Ratio() const
{
  if (!Valid())
    return 0;
  // Raw size is samples times channels times bytes per sample, plus 44. For 441000 stereo 16-bit
  // samples that is 1764044, so an 882022-byte file shows 50.
  const double raw = double(Samples()) * (FHeader.ChannelMode + 1) * std::abs(Bits()) / 8 + 44;
  return qint32(RoundToInt64(double(FFileLength) / raw * 100));
}
