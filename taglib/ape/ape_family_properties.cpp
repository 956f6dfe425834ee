// The stream properties of the APE-tagged formats, chosen by extension.

#include "taglib/ape/monkeys_audio.h"
#include "taglib/ape/musepack.h"
#include "taglib/ape/optimfrog.h"
#include "taglib/ape/trueaudio.h"
#include "taglib/ape/wavpack.h"
#include "taglib/format_registry.h"
#include "taglib/music_file.h"

namespace {

QString MonoOrStereo(qint64 Channels)
{
  switch (Channels) {
  case 1: return QStringLiteral("mono");
  case 2: return QStringLiteral("stereo");
  default: return QString();
  }
}

// Bits per second over the whole file, in kbit/s; 0 without a duration.
qint32 KbitPerSecond(qint64 FileSize, qint64 Duration)
{
  if (Duration <= 0 || FileSize <= 0)
    return 0;
  return qint32(FileSize * 8 / 1000 / Duration);
}

void ReadMusepack(const QString& FileName, TFileProperties& Props)
{
  TMPEGplus mpc;
  // A file too short for a header leaves the properties empty.
  if (!mpc.ReadFromFile(FileName))
    return;
  // Musepack streams of these versions are always 44.1 kHz, 16-bit stereo.
  Props.Encoder = QStringLiteral("Musepack, profile: ") + mpc.Profile();
  Props.Channels = QStringLiteral("stereo");
  Props.Duration = mpc.Duration();
  Props.Bitrate = mpc.BitRate();
  Props.IsVBR = false;
  Props.Samplerate = 44100;
  Props.FileSize = mpc.FileSize();
  Props.BitDepth = 16;
}

void ReadMonkey(const QString& FileName, TFileProperties& Props)
{
  TMonkey ape;
  if (!ape.ReadFromFile(FileName) || !ape.Valid())
    return;
  Props.Channels = MonoOrStereo(ape.Channels());
  Props.Encoder = QStringLiteral("Monkey's Audio ") + QString::fromLatin1(ape.VersionStr());
  Props.Duration = ape.Duration();
  Props.Bitrate = ape.Bitrate();
  Props.Samplerate = ape.SampleRate();
  Props.FileSize = ape.FileSize();
  Props.BitDepth = ape.Bits();
  Props.IsVBR = false;
}

void ReadOptimFrog(const QString& FileName, bool DualStream, TFileProperties& Props)
{
  TOptimFrog ofr;
  if (!ofr.ReadFromFile(FileName) || !ofr.Valid())
    return;
  Props.Channels = ofr.ChannelMode();
  Props.Encoder = QStringLiteral("Optim Frog ") + ofr.Version();
  if (DualStream)
    Props.Encoder += QStringLiteral(" DualStream");
  Props.Duration = ofr.Duration();
  Props.Bitrate = KbitPerSecond(ofr.FileLength(), ofr.Duration());
  Props.IsVBR = false;
  Props.Samplerate = ofr.SampleRate();
  Props.FileSize = ofr.FileLength();
  Props.BitDepth = ofr.Bits();
}

void ReadWavPack(const QString& FileName, TFileProperties& Props)
{
  TWAVPackfile wv;
  if (!wv.ReadFromFile(FileName) || !wv.Valid())
    return;
  Props.Channels = MonoOrStereo(wv.Channels());
  Props.Encoder = QStringLiteral("WAV Pack ") + QString::number(wv.Version()) + wv.Encoder();
  Props.Duration = wv.Duration();
  Props.Bitrate = wv.Bitrate() != 0 ? wv.Bitrate() : KbitPerSecond(wv.FileSize(), wv.Duration());
  Props.IsVBR = false;
  Props.Samplerate = wv.SampleRate();
  Props.FileSize = wv.FileSize();
  Props.BitDepth = wv.Bits();
}

void ReadTrueAudio(const QString& FileName, TFileProperties& Props)
{
  TTTAfile tta;
  if (!tta.ReadFromFile(FileName) || !tta.Valid())
    return;
  Props.Channels = MonoOrStereo(tta.Channels());
  Props.Encoder = QStringLiteral("True Audio");
  Props.Duration = qint32(std::min<quint32>(tta.Duration(), 0x7FFFFFFF));
  Props.Bitrate = qint32(std::min<quint32>(tta.Bitrate(), 0x7FFFFFFF));
  Props.Samplerate = qint32(std::min<quint32>(tta.SampleRate(), 0x7FFFFFFF));
  Props.FileSize = tta.FileSize();
  Props.BitDepth = tta.BitDepth();
  Props.IsVBR = false;
}

} // namespace

void ReadApeFamilyStreamProperties(const QString& FileName, TFileProperties& Props)
{
  if (FileExtensionInList(FileName, QStringLiteral(".MPC.MP+")))
    ReadMusepack(FileName, Props);
  else if (FileExtensionInList(FileName, QStringLiteral(".APE")))
    ReadMonkey(FileName, Props);
  else if (FileExtensionInList(FileName, QStringLiteral(".OFR.OFS")))
    ReadOptimFrog(FileName, FileExtensionInList(FileName, QStringLiteral(".OFS")), Props);
  else if (FileExtensionInList(FileName, QStringLiteral(".WV")))
    ReadWavPack(FileName, Props);
  else if (FileExtensionInList(FileName, QStringLiteral(".TTA")))
    ReadTrueAudio(FileName, Props);
}
