#pragma once
// Fixtures and independent checks shared by the FLAC and Ogg tests: files
// made at test time with Debian's encoders, tags read and written by mutagen,
// audio decoded by ffmpeg.

#include "tests/common/test_util.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <gtest/gtest.h>

namespace vorbistest {

using namespace lytest;

// A sine tone as 16-bit WAV.
inline QString MakeWav(const TTempDir& Dir, const QString& Name, int Rate = 44100, int Channels = 2,
                       const QString& Seconds = QStringLiteral("2"))
{
  const QString path = Dir.File(Name);
  const TRunResult r = RunProgram(QStringLiteral("sox"),
                                  {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(Rate),
                                   QStringLiteral("-c"), QString::number(Channels), QStringLiteral("-b"),
                                   QStringLiteral("16"), path, QStringLiteral("synth"), Seconds,
                                   QStringLiteral("sine"), QStringLiteral("440")});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
  return path;
}

// Runs a program and expects success.
inline TRunResult RunOk(const QString& Program, const QStringList& Args)
{
  const TRunResult r = RunProgram(Program, Args);
  EXPECT_EQ(r.ExitCode, 0) << Program.toStdString() << " " << Args.join(u' ').toStdString() << "\n"
                           << r.Err.constData();
  return r;
}

// The decoded audio as 16-bit PCM (ffmpeg).
inline QByteArray DecodePcm(const QString& File)
{
  const TRunResult r = RunProgram(QStringLiteral("ffmpeg"),
                                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), File,
                                   QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-")});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
  EXPECT_TRUE(r.Err.isEmpty()) << r.Err.constData();
  EXPECT_FALSE(r.Out.isEmpty());
  return r.Out;
}

// The file's tags as mutagen reads them: lower-case name -> values.
inline QJsonObject MutagenTags(const QString& File)
{
  const TRunResult r = RunPython(QStringLiteral(R"(
import sys, json, mutagen
m = mutagen.File(sys.argv[1])
print(json.dumps({k.lower(): v for k, v in (m.tags.as_dict().items() if m.tags is not None else [])}))
)"),
                                 {File});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
  return QJsonDocument::fromJson(r.Out).object();
}

inline QString MutagenValue(const QJsonObject& Tags, const char* Name)
{
  const QJsonArray values = Tags.value(QString::fromLatin1(Name)).toArray();
  QStringList out;
  for (const auto& v : values)
    out << v.toString();
  return out.join(u'|');
}

// Adds entries with mutagen: {"name": ["value", ...]} (replacing that name).
inline void MutagenSetTags(const QString& File, const QJsonObject& Tags)
{
  const TRunResult r = RunPython(QStringLiteral(R"(
import sys, json, mutagen
m = mutagen.File(sys.argv[1])
if m.tags is None:
    m.add_tags()
for k, v in json.loads(sys.argv[2]).items():
    m.tags[k] = v
m.save()
)"),
                                 {File, QString::fromUtf8(QJsonDocument(Tags).toJson(QJsonDocument::Compact))});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.constData();
}

// A small picture made at test time.
inline QByteArray MakeImage(int Width, int Height, const char* Format, QRgb Colour = 0xff3060a0)
{
  QImage img(Width, Height, QImage::Format_RGB32);
  img.fill(Colour);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, Format);
  return bytes;
}

} // namespace vorbistest
