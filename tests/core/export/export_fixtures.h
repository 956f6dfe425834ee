#pragma once
// Rows with awkward values for the export tests, and Python's standard
// readers (csv, xml.etree, html.parser) run as independent judges.

#include "core/export/export_columns.h"
#include "tests/common/test_util.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <vector>

namespace lytest::exportrows {

// The values a hostile tag may hold: separators, quotes, line breaks of every
// kind, markup, a control character, a placeholder and several scripts.
inline std::vector<TExportRow> HostileRows()
{
  std::vector<TExportRow> rows;
  TExportRow a;
  a.FullFileName = QStringLiteral("/music/Rock, \"Roll\" & <Co>/01 Ünïcode — 東京.mp3");
  TFileTagData& d = a.FileTagData;
  d.Artist = QStringLiteral("Artist %ALBUM% \"quoted\", with comma");
  d.Title = QStringLiteral("Rock & Roll <Live>");
  d.Album = QStringLiteral("Альбом\tс табом");
  d.Year = QStringLiteral("1999");
  d.Genre = QStringLiteral("  leading and trailing  ");
  d.Comment = QStringLiteral("line one\r\nline two\nline three\rend");
  d.TrackNr = QStringLiteral("1/12");
  d.Composer = QStringLiteral("ctrl\x01" "char and bell\x07");
  d.Lyrics = QStringLiteral("🎵 emoji & 'apostrophe'");
  d.URL = QStringLiteral("http://a.example/?x=1&y=<2>");
  d.Rating = 4;
  d.Podcast = true;
  d.VideoKind = 6;
  d.PartOfACompilation = true;
  d.Sorting.Show = QStringLiteral("Show; semi");
  d.FileProperties.Channels = QStringLiteral("Joint Stereo");
  d.FileProperties.Duration = 3725;
  d.FileProperties.Bitrate = 192;
  d.FileProperties.IsVBR = true;
  d.FileProperties.Samplerate = 44100;
  d.FileProperties.FileSize = 5000000000LL;
  d.FileProperties.Encoder = QStringLiteral("LAME <3.100>");
  d.FileProperties.BitDepth = 16;
  d.CoverImageProperties.IsExists = true;
  d.CoverImageProperties.ImageType = citJpeg;
  d.CoverImageProperties.FileSize = 12345;
  d.CoverImageProperties.Width = 500;
  d.CoverImageProperties.Heigth = 400;
  rows.push_back(a);

  TExportRow b;
  b.FullFileName = QStringLiteral("/music/Rock, \"Roll\" & <Co>/plain.flac");
  b.FileTagData.Artist = QStringLiteral("Plain");
  b.FileTagData.Title = QStringLiteral("%ARTIST%");
  b.FileTagData.VideoKind = 3;
  b.FileTagData.FileProperties.Bitrate = 900;
  b.FileTagData.FileProperties.Duration = 75;
  b.FileTagData.FileProperties.FileSize = 1536;
  rows.push_back(b);

  TExportRow c;
  c.FullFileName = QStringLiteral("/other/tab\there.ogg");
  c.FileTagData.Album = QStringLiteral("\"");
  c.FileTagData.Title = QStringLiteral("a,b");
  rows.push_back(c);
  return rows;
}

// Runs Script over the file Path and returns its JSON answer.
inline QJsonDocument PythonJson(const QString& Script, const QString& Path)
{
  const TRunResult r = RunPython(Script, {Path});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  QJsonParseError e;
  const QJsonDocument doc = QJsonDocument::fromJson(r.Out, &e);
  EXPECT_EQ(e.error, QJsonParseError::NoError) << r.Out.toStdString();
  return doc;
}

// The text without the characters XML cannot carry.
inline QString WithoutControls(const QString& Text)
{
  QString t;
  for (QChar c : Text)
    if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r')
      t += c;
  return t;
}

} // namespace lytest::exportrows
