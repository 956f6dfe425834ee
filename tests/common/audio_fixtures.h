#pragma once
// Short music files of every family made at test time with Debian's encoders,
// a hash of their audio that ignores tags, and python3-mutagen's view of their
// tags.

#include "tests/common/test_util.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace lytest::audio {

// A 0.3-second tone as a file of this extension, made by the encoders.
inline QByteArray EncodeTone(const QString& Extension)
{
  TTempDir dir;
  const QString wav = dir.File("s.wav"), out = dir.File("a." + Extension);
  if (RunProgram("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "0.3", "sine", "440"}).ExitCode != 0)
    return {};
  QString program;
  QStringList args;
  if (Extension == u"mp3")
    program = "lame", args = {"--silent", "-b", "128", wav, out};
  else if (Extension == u"flac")
    program = "flac", args = {"-s", "-f", wav, "-o", out};
  else if (Extension == u"m4a")
    program = "ffmpeg", args = {"-loglevel", "error", "-y", "-i", wav, "-c:a", "aac", out};
  else if (Extension == u"wma")
    program = "ffmpeg", args = {"-loglevel", "error", "-y", "-i", wav, "-c:a", "wmav2", out};
  else if (Extension == u"ogg")
    program = "oggenc", args = {"-Q", wav, "-o", out};
  else if (Extension == u"opus")
    program = "opusenc", args = {"--quiet", wav, out};
  else if (Extension == u"spx") {
    // Speex is made for speech: a mono tone at 16 kHz.
    const QString speech = dir.File("m.wav");
    if (RunProgram("sox", {wav, "-r", "16000", "-c", "1", speech}).ExitCode != 0)
      return {};
    program = "speexenc", args = {speech, out};
  }
  else if (Extension == u"wv")
    program = "wavpack", args = {"-q", wav, "-o", out};
  else if (Extension == u"tta")
    program = "ffmpeg", args = {"-loglevel", "error", "-y", "-i", wav, "-c:a", "tta", out};
  else if (Extension == u"aiff")
    program = "sox", args = {wav, out};
  else if (Extension == u"wav")
    return ReadFileBytes(wav);
  if (program.isEmpty() || RunProgram(program, args).ExitCode != 0)
    return {};
  return ReadFileBytes(out);
}

// A 0.3-second tone as a file of this extension (mp3, flac, m4a, wma, ogg,
// opus, spx, wv, tta, wav, aiff), made once per test run; empty when a tool is missing.
inline QByteArray MakeAudio(const QString& Extension)
{
  return SharedFixture(QStringLiteral("editor_tone.") + Extension, [Extension] { return EncodeTone(Extension); });
}

// Ends the test when a file could not be made: fails in CI, skips elsewhere.
#define LY_REQUIRE_AUDIO(Bytes, What)                                        \
  do {                                                                       \
    if ((Bytes).isEmpty()) {                                                 \
      LYTEST_MISSING("tool for " << (What) << " missing");                   \
    }                                                                        \
  } while (0)

// ffmpeg's hash of the file's audio packets: equal before and after a tag write.
inline QByteArray AudioHash(const QString& File)
{
  const TRunResult r = RunProgram("ffmpeg", {"-loglevel", "error", "-i", File, "-map", "0:a", "-c", "copy", "-f", "md5", "-"});
  return r.ExitCode == 0 ? r.Out.trimmed() : QByteArray();
}

// Every tag item mutagen reads, each as one text (values joined by "/"), and
// "pictures": the number of embedded pictures, "mime": the first one's type.
inline QJsonObject MutagenTags(const QString& File)
{
  const char* script = R"(
import json, sys, mutagen
f = mutagen.File(sys.argv[1])
out = {}
pics = []
if f is not None and f.tags is not None:
    for k, v in f.tags.items():
        k = str(k)
        vals = v if isinstance(v, list) else [v]
        texts = []
        for x in vals:
            if k.startswith('APIC') or k == 'covr' or k == 'WM/Picture' or k == 'metadata_block_picture':
                pics.append(getattr(x, 'mime', getattr(x, 'imageformat', '')))
                continue
            if hasattr(x, 'text'):
                t = x.text
                texts += [t] if isinstance(t, str) else [str(y) for y in t]
            elif hasattr(x, 'value'):
                texts.append(str(x.value))
            elif isinstance(x, bytes):
                texts.append(x.decode('utf-8', 'replace'))
            else:
                texts.append(str(x))
        if texts:
            out[k] = '/'.join(texts)
for p in getattr(f, 'pictures', []) or []:
    pics.append(p.mime)
out['pictures'] = len(pics)
out['mime'] = str(pics[0]) if pics else ''
print(json.dumps(out))
)";
  const TRunResult r = RunPython(QString::fromLatin1(script), {File});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  return QJsonDocument::fromJson(r.Out).object();
}

} // namespace lytest::audio
