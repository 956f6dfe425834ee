// Reads two generated folders the way the program does and prints, per pass,
// the time, files per second, system calls per file and the peak memory:
//   - a mixed corpus: a short tone in every format the encoders make (MP3
//     with ID3v2 and with ID3v1 only, MP2, FLAC, Ogg Vorbis, Opus, Speex,
//     WavPack, TTA, AAC and ALAC in MP4, WMA, WAV, AIFF), COPIES of each;
//   - COUNT MP3 files (10,000 unless told).
// Each folder is read three ways: ReadFileTagData on one thread (with the
// ID3v1 tag in the same read, as the list asks for it), the list's load with
// one reading thread, and the list's load with one thread per core (at most 8).
//
//   read_bench [COUNT] [COPIES] [ROUNDS]
//
// Each pass runs ROUNDS times (5 unless told), the passes taking turns, and
// the minimum and median of the rounds are printed: on a shared machine one
// run of a pass says little, interleaved rounds compare the passes under the
// same load.
//
// The read and write calls come from /proc/self/io; when strace is installed
// every system call is counted too, in a second run of the same pass under
// strace (its time is not the one printed). "read_bench --phase PASS FOLDER
// [TIMES]" runs one pass (bare, bareN, load1, loadN; list: the load with a
// reader that does nothing) alone, for a profiler. Run it on a quiet machine and
// compare with earlier runs of this program; bench/peer_bench.sh times the
// same kind of corpus beside a peer library.

#include "bench/bench_util.h"

#include "core/filelist/file_list_model.h"
#include "core/filelist/tag_read_pool.h"
#include "taglib/music_file.h"
#include "taglib/id3v1/id3v1_tag.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

QStringList FilesOf(const QString& Folder)
{
  QStringList files;
  for (const QString& name : QDir(Folder).entryList(QDir::Files, QDir::Name))
    files << QDir(Folder).filePath(name);
  return files;
}

void ReadAll(const QStringList& Files)
{
  TFileTagData data;
  QByteArray cover;
  TId3v1Tag v1;
  const TWriteTagsOptions options;
  for (const QString& f : Files)
    ReadFileTagData(data, f, cover, options, &v1);
}

// The bare read on Threads threads, each taking the next file: what the
// library gives on every core without the list around it.
void ReadAllOnThreads(const QStringList& Files, int Threads)
{
  std::atomic<int> next{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t)
    threads.emplace_back([&] {
      TFileTagData data;
      QByteArray cover;
      TId3v1Tag v1;
      const TWriteTagsOptions options;
      for (int i = next++; i < Files.size(); i = next++)
        ReadFileTagData(data, Files[i], cover, options, &v1);
    });
  for (std::thread& t : threads)
    t.join();
}

int Load(const QString& Folder, int Threads, bool ReadNothing = false)
{
  TMusicFilesModel model;
  model.ProcessEvents = nullptr;
  model.LoadThreads = Threads;
  if (ReadNothing)
    model.ReadTag = [](TFileTagData&, const QString&, TId3v1Tag*) { return true; };
  model.SetWorkMode(pwmALL);
  model.SetCurrentFolder(Folder);
  return model.TotalFilesCount();
}

// One pass alone, for strace (or Times passes, for a profiler).
int RunPhase(const char* Phase, const QString& Folder, int Times)
{
  const QStringList files = FilesOf(Folder);
  for (int i = 0; i < Times; ++i) {
    if (!std::strcmp(Phase, "bare"))
      ReadAll(files);
    else if (!std::strcmp(Phase, "bareN"))
      ReadAllOnThreads(files, DefaultLoadThreads());
    else if (!std::strcmp(Phase, "load1"))
      Load(Folder, 1);
    else if (!std::strcmp(Phase, "loadN"))
      Load(Folder, 0);
    else if (!std::strcmp(Phase, "list"))
      Load(Folder, 1, true);
  }
  return 0;
}

// The rounds of one pass: minimum and median time.
struct TRounds {
  std::vector<bench::TPass> Runs;
  bench::TPass Min() const
  {
    return *std::min_element(Runs.begin(), Runs.end(), [](const auto& A, const auto& B) { return A.Ms < B.Ms; });
  }
  double MedianMs() const
  {
    std::vector<double> ms;
    for (const bench::TPass& p : Runs)
      ms.push_back(p.Ms);
    std::sort(ms.begin(), ms.end());
    return ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
  }
};

void PrintRounds(const char* What, const TRounds& R, double AllSyscallsPerFile)
{
  bench::Print(What, R.Min(), AllSyscallsPerFile);
  if (R.Runs.size() > 1)
    std::printf("  %-42s %8.1f ms median of %d rounds\n", "", R.MedianMs(), int(R.Runs.size()));
}

double Ratio(double A, double B) { return B > 0 ? A / B : 0.0; }

void Bench(const QString& Self, const char* Title, const QString& Folder, int Rounds)
{
  const QStringList files = FilesOf(Folder);
  const int n = int(files.size());
  std::printf("\n%s: %d files\n", Title, n);
  ReadAll(files); // the page cache is warm for every pass
  const qint64 baseline = bench::StraceCalls(Self, {"--phase", "none", Folder});
  const auto straced = [&](const char* Phase) {
    if (baseline < 0 || n == 0)
      return -1.0;
    const qint64 calls = bench::StraceCalls(Self, {"--phase", Phase, Folder});
    return calls < 0 ? -1.0 : double(calls - baseline) / n;
  };
  const int threads = DefaultLoadThreads();
  TRounds bare, bareN, one, many;
  int rows = 0;
  for (int r = 0; r < Rounds; ++r) {
    bare.Runs.push_back(bench::Measure(n, [&] { ReadAll(files); }));
    one.Runs.push_back(bench::Measure(n, [&] { rows = Load(Folder, 1); }));
    bareN.Runs.push_back(bench::Measure(n, [&] { ReadAllOnThreads(files, threads); }));
    many.Runs.push_back(bench::Measure(n, [&] { rows = Load(Folder, 0); }));
  }
  PrintRounds("ReadFileTagData, one thread", bare, straced("bare"));
  const QByteArray bareLabel = "ReadFileTagData, " + QByteArray::number(threads) + " threads (no list)";
  PrintRounds(bareLabel.constData(), bareN, straced("bareN"));
  PrintRounds("list load, 1 reading thread", one, straced("load1"));
  if (rows != n)
    std::printf("  (%d rows for %d files)\n", rows, n);
  const QByteArray label = "list load, " + QByteArray::number(threads) + " reading threads";
  PrintRounds(label.constData(), many, straced("loadN"));
  std::printf("  load 1 thread / bare read: %.2f x (median %.2f x); load %d threads / load 1 thread: %.2f x (median "
              "%.2f x); bare read %d threads / 1 thread: %.2f x\n",
              Ratio(one.Min().Ms, bare.Min().Ms), Ratio(one.MedianMs(), bare.MedianMs()), threads,
              Ratio(many.Min().Ms, one.Min().Ms), Ratio(many.MedianMs(), one.MedianMs()), threads,
              Ratio(bareN.Min().Ms, bare.Min().Ms));
}

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  if ((argc == 4 || argc == 5) && !std::strcmp(argv[1], "--phase"))
    return RunPhase(argv[2], QString::fromLocal8Bit(argv[3]), argc == 5 ? std::max(1, std::atoi(argv[4])) : 1);
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
  const int copies = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  const QString self = QCoreApplication::applicationFilePath();

  QTemporaryDir temp;
  const QStringList samples = bench::MakeFormatSamples(temp.filePath(QStringLiteral("samples")));
  if (samples.isEmpty())
    return 1;
  bench::CopySamples(samples, temp.filePath(QStringLiteral("mixed")), copies);
  QStringList mp3{temp.filePath(QStringLiteral("samples/a.mp3"))};
  if (!QFile::exists(mp3.first())) {
    std::fprintf(stderr, "lame is needed for the MP3 folder\n");
    return 1;
  }
  bench::CopySamples(mp3, temp.filePath(QStringLiteral("mp3")), count);
  std::printf("%d cores; strace %s\n", int(std::thread::hardware_concurrency()),
              QFile::exists(QStringLiteral("/usr/bin/strace")) ? "counts every call" : "not installed");

  Bench(self, "mixed corpus", temp.filePath(QStringLiteral("mixed")), rounds);
  Bench(self, "MP3 files", temp.filePath(QStringLiteral("mp3")), rounds);
  return 0;
}
