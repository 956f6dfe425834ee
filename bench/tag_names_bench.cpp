// The cost of mapping tag names onto the record for Vorbis comments and ASF
// attributes, where every field looks its names up among the file's entries.
//
//   tag_names_bench [ROUNDS]
//
// Times the Vorbis comment mapping in memory (no file access) and whole
// reads of a FLAC and a WMA file with a full set of tags (warm cache); the
// files are made at run time with flac and ffmpeg in a private folder.

#include "taglib/music_file.h"
#include "taglib/record/file_tag_data.h"
#include "taglib/record/write_options.h"
#include "taglib/xiph/vorbis_comment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// What a tagger typically leaves: a full record plus a few names of its own,
// some in lower case.
TFileTagData SampleRecord()
{
  TFileTagData d;
  for (const TTagTextField& f : TagTextFields())
    d.*f.Member = QStringLiteral("%1 text").arg(QString::fromLatin1(f.Name));
  for (const TSortingTextField& f : SortingTextFields())
    d.Sorting.*f.Member = QStringLiteral("sort %1").arg(QString::fromLatin1(f.Name));
  d.TrackNr = QStringLiteral("3/12");
  d.DiscNr = QStringLiteral("1/2");
  d.Rating = 4;
  return d;
}

double UsPer(const QElapsedTimer& T, int N) { return double(T.nsecsElapsed()) / 1e3 / N; }

bool Run(const QString& Program, const QStringList& Args)
{
  QProcess p;
  p.start(Program, Args);
  return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void TimeReads(const char* What, const QString& File, int Rounds)
{
  TFileTagData data;
  QByteArray cover;
  const TWriteTagsOptions options;
  ReadFileTagData(data, File, cover, options); // warms the cache
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < Rounds; ++i)
    ReadFileTagData(data, File, cover, options);
  std::printf("%-34s %8.1f us per file (%d reads)\n", What, UsPer(t, Rounds), Rounds);
}

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
  const TWriteTagsOptions options;

  // In memory: the comments a full write leaves, with a few foreign names.
  TOGGTagFieldObjects comments;
  for (const char* foreign : {"encoder", "replaygain_track_gain", "replaygain_album_gain", "Musicbrainz_Trackid"})
    comments.Add() = TOGGTagField{QByteArray(foreign), QStringLiteral("x")};
  FileTagDataToVorbisComments(SampleRecord(), comments, options);
  comments.RemoveBlankEntries();
  TFileTagData data;
  QElapsedTimer t;
  const int mapRounds = rounds * 10;
  t.start();
  for (int i = 0; i < mapRounds; ++i)
    VorbisCommentsToFileTagData(comments, data, options);
  std::printf("%-34s %8.2f us per record (%lld comments)\n", "Vorbis comments -> record", UsPer(t, mapRounds),
              qint64(comments.Count()));

  // Whole reads of real files.
  QTemporaryDir dir;
  const QString wav = dir.filePath(QStringLiteral("t.wav")), flac = dir.filePath(QStringLiteral("t.flac")),
                wma = dir.filePath(QStringLiteral("t.wma"));
  if (!Run(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "0.5", "sine", "440"}) ||
      !Run(QStringLiteral("flac"), {"-s", "-f", wav, "-o", flac}) ||
      !Run(QStringLiteral("ffmpeg"), {"-loglevel", "error", "-y", "-i", wav, "-c:a", "wmav2", wma})) {
    std::fprintf(stderr, "sox, flac and ffmpeg are needed to make the files\n");
    return 1;
  }
  TFileTagData record = SampleRecord();
  if (!WriteFileTagData(record, flac, nullptr, options) || !WriteFileTagData(record, wma, nullptr, options)) {
    std::fprintf(stderr, "the sample tags could not be written\n");
    return 1;
  }
  TimeReads("FLAC read (tags and stream)", flac, rounds);
  TimeReads("WMA read (tags and stream)", wma, rounds);
  return 0;
}
