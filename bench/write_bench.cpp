// Writes tags into generated files and prints, per pass, the time, files per
// second, system calls per file and the peak memory:
//   - writes that fit: a title of the same length (in place where the format
//     keeps its tag in front of the audio with padding);
//   - writes that grow: a comment longer than any padding, so every file is
//     rewritten through its temporary copy (copy, fsync, atomic rename);
//     once file by file (each rename's folder synced at once) and once, on an
//     equal second set, inside a folder-sync batch as the program's batch
//     commands run. Formats whose tag sits at the end grow in place;
//   - WAV files of song size whose tag at the end grows: the tail writer
//     (the old end saved in the save's journal, then in place) against a
//     rewrite of the whole file.
// The files are COUNT copies (300 unless told) of each of a short MP3, FLAC,
// Ogg Vorbis, MP4 (AAC) and WavPack tone made by Debian's encoders; the
// folder is on the file system of the temporary folder (TMPDIR), and the
// fsyncs make the grown writes depend on that disk.
//
//   write_bench [COUNT]
//
// The side-by-side timing with a peer library is bench/peer_bench.sh (reads).

#include "bench/bench_util.h"

#include "taglib/music_file.h"
#include "taglib/toolkit/file_io.h"

#include <QCoreApplication>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

struct TGroup {
  QString Extension;
  QStringList Files;
};

bool WriteAll(const QStringList& Files, const std::function<void(TFileTagData&, int)>& Change)
{
  const TWriteTagsOptions options;
  QByteArray cover;
  bool ok = true;
  for (int i = 0; i < Files.size(); ++i) {
    TFileTagData data;
    if (!ReadFileTagData(data, Files[i], cover, options).Ok) {
      ok = false;
      continue;
    }
    Change(data, i);
    if (!WriteFileTagData(data, Files[i], nullptr, options).Ok)
      ok = false;
  }
  return ok;
}

// The read before each write is part of every pass (the program reads the
// record it changes); the pass with no write shows its share.
void Bench(const char* What, const QStringList& Files, const std::function<void(TFileTagData&, int)>& Change,
           bool InBatch)
{
  bool ok = true;
  const quint64 syncs = TagFolderSyncCount();
  const bench::TPass p = bench::Measure(int(Files.size()), [&] {
    std::optional<TFolderSyncBatch> batch;
    if (InBatch)
      batch.emplace();
    ok = WriteAll(Files, Change);
  });
  bench::Print(What, p);
  std::printf("  folder fsyncs: %llu\n", (unsigned long long)(TagFolderSyncCount() - syncs));
  if (!ok)
    std::printf("  (some writes failed)\n");
}

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
  QTemporaryDir temp;
  const QStringList samples = bench::MakeFormatSamples(temp.filePath(QStringLiteral("samples")));
  if (samples.isEmpty())
    return 1;
  const QStringList wanted{"a.mp3", "a.flac", "a.ogg", "a.m4a", "a.wv"};
  QStringList chosen;
  for (const QString& s : samples)
    if (wanted.contains(QFileInfo(s).fileName()))
      chosen << s;

  // Two equal sets; every file gets a tag with the usual padding first, so
  // the passes below start from what the program itself leaves behind.
  const QStringList files = bench::CopySamples(chosen, temp.filePath(QStringLiteral("w")), count);
  const QStringList twins = bench::CopySamples(chosen, temp.filePath(QStringLiteral("b")), count);
  const auto first = [](TFileTagData& D, int I) {
    D.Title = QStringLiteral("Title %1").arg(I % 10);
    D.Artist = QStringLiteral("Artist");
  };
  WriteAll(files, first);
  WriteAll(twins, first);
  std::printf("%d files (%d each of %s)\n", int(files.size()), count, qPrintable(wanted.join(u' ')));

  const bench::TPass readOnly = bench::Measure(int(files.size()), [&] {
    const TWriteTagsOptions options;
    QByteArray cover;
    TFileTagData data;
    for (const QString& f : files)
      ReadFileTagData(data, f, cover, options);
  });
  bench::Print("read only (the read in front of each write)", readOnly);

  Bench("writes that fit", files, [](TFileTagData& D, int I) { D.Title = QStringLiteral("Tetle %1").arg(I % 10); },
        false);
  const QString longText(20000, u'x');
  const auto grow = [&](TFileTagData& D, int) { D.Comment = longText; };
  Bench("writes that grow, file by file", files, grow, false);
  Bench("the same writes in a folder-sync batch", twins, grow, true);

  // The end of a file that grows: WAV files of a three-minute song (about
  // 30 MB) whose tag chunk grows by the comment. The tail writer saves the
  // old end in the save's journal first (synced) and changes the file in
  // place; the other way to survive a crash would rewrite the whole
  // file through a temporary copy. The second pass moves the same bytes
  // that way.
  const QString song = temp.filePath(QStringLiteral("song.wav"));
  if (!bench::Run("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", song, "synth", "180", "sine", "440"}))
    return 1;
  const int songs = std::max(3, count / 10);
  const QStringList tails = bench::CopySamples({song}, temp.filePath(QStringLiteral("t")), songs);
  const QStringList whole = bench::CopySamples({song}, temp.filePath(QStringLiteral("r")), songs);
  std::printf("%d WAV files of %lld MB\n", songs, (long long)(QFileInfo(song).size() >> 20));
  Bench("WAV tag grows at the end: tail writer under its journal", tails, grow, false);
  const QByteArray chunk = QByteArray("id3 ") + QByteArray(4, '\0') + QByteArray(longText.size() * 2, 'x');
  const bench::TPass rewrite = bench::Measure(int(whole.size()), [&] {
    for (const QString& f : whole) {
      RewriteFileViaTemp(f, [&](QFile& In, QFile& Out) {
        CopyRangeOrThrow(In, 0, In.size(), Out);
        WriteOrThrow(Out, chunk);
      });
    }
  });
  bench::Print("the same growth as a rewrite of the whole file", rewrite);
  return 0;
}
