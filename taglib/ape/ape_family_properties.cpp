// The stream properties of the APE-tagged formats, chosen by extension.

#include "taglib/ape/monkeys_audio.h"
#include "taglib/ape/musepack.h"
#include "taglib/ape/optimfrog.h"
#include "taglib/ape/trueaudio.h"
#include "taglib/ape/wavpack.h"
#include "taglib/format_registry.h"
#include "taglib/music_file.h"
#include "taglib/toolkit/read_file.h"
#include "taglib/toolkit/tag_error.h"

namespace {

QString MonoOrStereo(qint64 Channels)
{
  switch (Channels) {
  // Only one and two channels are named; any other count, such as 6, leaves Channels empty.
  case 1: return TTagTexts::tr("mono");
  case 2: return TTagTexts::tr("stereo");
  default: return QString();
  }
}

// Bits per second over the whole file, in kbit/s; 0 without a duration.
qint32 KbitPerSecond(qint64 FileSize, qint64 Duration)
{
  // The guard avoids dividing by zero. For example, 5,000,000 bytes over a duration of 200 gives
  // 40,000,000 / 1000 / 200 = 200.
  if (Duration <= 0 || FileSize <= 0)
    return 0;
  // The product is taken in 64 bits and integer division truncates.
  return qint32(FileSize * 8 / 1000 / Duration);
}

bool ReadMusepack(TReadFile& File, TFileProperties& Props)
{
  // Unlike the other readers, this one calls no Valid check after reading.
  TMPEGplus mpc;
  // A file too short for a header leaves the properties empty.
  if (!mpc.ReadFromFile(File))
    return false;
  // Musepack streams of these versions are always 44.1 kHz, 16-bit stereo.
  Props.Encoder = TTagTexts::tr("Musepack, profile: %1").arg(mpc.Profile());
  Props.Channels = TTagTexts::tr("stereo");
  Props.Duration = mpc.Duration();
  Props.Bitrate = mpc.BitRate();
  Props.IsVBR = false;
  Props.Samplerate = 44100;
  Props.FileSize = mpc.FileSize();
  Props.BitDepth = 16;
  return true;
}

bool ReadMonkey(TReadFile& File, TFileProperties& Props)
{
  TMonkey ape;
  if (!ape.ReadFromFile(File) || !ape.Valid())
    return false;
  Props.Channels = MonoOrStereo(ape.Channels());
  Props.Encoder = QStringLiteral("Monkey's Audio ") + QString::fromLatin1(ape.VersionStr());
  Props.Duration = ape.Duration();
  Props.Bitrate = ape.Bitrate();
  Props.Samplerate = ape.SampleRate();
  Props.FileSize = ape.FileSize();
  Props.BitDepth = ape.Bits();
  Props.IsVBR = false;
  return true;
}

bool ReadOptimFrog(TReadFile& File, bool DualStream, TFileProperties& Props)
{
  TOptimFrog ofr;
  if (!ofr.ReadFromFile(File) || !ofr.Valid())
    return false;
  Props.Channels = ofr.ChannelMode();
  Props.Encoder = QStringLiteral("Optim Frog ") + ofr.Version();
  if (DualStream)
    Props.Encoder += QStringLiteral(" DualStream");
  Props.Duration = ofr.Duration();
  // The bitrate is worked out from FileLength and Duration instead of being read from the stream.
  Props.Bitrate = KbitPerSecond(ofr.FileLength(), ofr.Duration());
  Props.IsVBR = false;
  Props.Samplerate = ofr.SampleRate();
  Props.FileSize = ofr.FileLength();
  Props.BitDepth = ofr.Bits();
  return true;
}

bool ReadWavPack(TReadFile& File, TFileProperties& Props)
{
  TWAVPackfile wv;
  if (!wv.ReadFromFile(File) || !wv.Valid())
    return false;
  Props.Channels = MonoOrStereo(wv.Channels());
  Props.Encoder = QStringLiteral("WAV Pack ") + QString::number(wv.Version()) + wv.Encoder();
  Props.Duration = wv.Duration();
  // The stream's own bitrate is used when set; 0 falls back to the rate over the whole file.
  Props.Bitrate = wv.Bitrate() != 0 ? wv.Bitrate() : KbitPerSecond(wv.FileSize(), wv.Duration());
  Props.IsVBR = false;
  Props.Samplerate = wv.SampleRate();
  Props.FileSize = wv.FileSize();
  Props.BitDepth = wv.Bits();
  return true;
}

bool ReadTrueAudio(TReadFile& File, TFileProperties& Props)
{
  TTTAfile tta;
  if (!tta.ReadFromFile(File) || !tta.Valid())
    return false;
  Props.Channels = MonoOrStereo(tta.Channels());
  Props.Encoder = QStringLiteral("True Audio");
  // Each unsigned value is capped at the largest qint32 before the cast, so 0x80000000 becomes
  // 0x7FFFFFFF rather than a negative number.
  Props.Duration = qint32(std::min<quint32>(tta.Duration(), 0x7FFFFFFF));
  Props.Bitrate = qint32(std::min<quint32>(tta.Bitrate(), 0x7FFFFFFF));
  Props.Samplerate = qint32(std::min<quint32>(tta.SampleRate(), 0x7FFFFFFF));
  Props.FileSize = tta.FileSize();
  Props.BitDepth = tta.BitDepth();
  Props.IsVBR = false;
  return true;
}

} // namespace

void ReadApeFamilyStreamProperties(TReadFile& File, TFileProperties& Props)
{
  // The extension alone picks the reader. A name that matches no list reads nothing and logs
  // nothing, and the readers return before they touch Props when a header is not valid.
  const QString& name = File.FileName();
  const char* format = nullptr;
  bool read = false;
  try {
    if (FileExtensionInList(name, QStringLiteral(".MPC.MP+")))
      read = ReadMusepack(File, Props), format = "Musepack";
    else if (FileExtensionInList(name, QStringLiteral(".APE")))
      read = ReadMonkey(File, Props), format = "Monkey's Audio";
    else if (FileExtensionInList(name, QStringLiteral(".OFR.OFS")))
      read = ReadOptimFrog(File, FileExtensionInList(name, QStringLiteral(".OFS")), Props), format = "OptimFROG";
    else if (FileExtensionInList(name, QStringLiteral(".WV")))
      read = ReadWavPack(File, Props), format = "WavPack";
    else if (FileExtensionInList(name, QStringLiteral(".TTA")))
      read = ReadTrueAudio(File, Props), format = "True Audio";
  } catch (const ETagError& e) {
    // A failed read shows no properties rather than half of them.
    const QString tagVersion = Props.TagVersion;
    // Only TagVersion is kept across the reset, because the tag reader sets it apart from these
    // properties.
    Props = TFileProperties();
    Props.TagVersion = tagVersion;
    qCWarning(lcLyranoTag, "%s: stream properties not read: %s", qUtf8Printable(name), e.what());
    return;
  }
  // The warning is given only when an extension matched but its header was not valid.
  if (format && !read)
    qCWarning(lcLyranoTag, "%s: no valid %s stream header; no stream properties", qUtf8Printable(name), format);
}

void ReadApeFamilyStreamProperties(const QString& FileName, TFileProperties& Props)
{
  TReadFile file;
  // A file that cannot be opened is logged and leaves Props as they were; no exception is thrown.
  if (!file.Open(FileName)) {
    qCWarning(lcLyranoTag, "%s: stream properties not read: %s", qUtf8Printable(FileName),
              qUtf8Printable(file.ErrorString()));
    return;
  }
  ReadApeFamilyStreamProperties(file, Props);
}
