// Times Lyrano's tag read beside TagLib's (Debian's libtag1-dev, run as the
// timing peer) on the same files in the same run:
//   - in process: ReadFileTagData (with the ID3v1 tag, as the list reads it)
//     and TagLib's FileRef over the copies of each format and over all of
//     them, warm (the files in the page cache) and cold (every file dropped
//     from the cache with posix_fadvise(POSIX_FADV_DONTNEED) right before the
//     pass);
//   - whole process: "lytag bench" (every file of the folder read as the
//     program reads it, one line of totals) and taglib_read over the same
//     files, warm and cold.
// The two sides take turns (the order swapped every round) and the minimum
// and median of the rounds are printed with the ratio Lyrano / TagLib; the
// machine's load (/proc/loadavg) is printed before and after, since on a
// shared machine the figures move with it.
//
//   peer_bench [COPIES] [SECONDS] [ROUNDS]
//
// COPIES of each format (20 unless told), tones of SECONDS (30), ROUNDS (5).
// It is built only where TagLib's development files are installed; run it
// through bench/peer_bench.sh, which installs them.

#include "bench/bench_util.h"
#include "bench/peer/taglib_reader.h"

#include "taglib/id3v1/id3v1_tag.h"
#include "taglib/music_file.h"

#include <QCoreApplication>

#include <algorithm>
#include <fcntl.h>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

std::size_t Sink = 0;

struct TSeries {
  std::vector<double> Ms;
  double Min() const { return Ms.empty() ? 0 : *std::min_element(Ms.begin(), Ms.end()); }
  double Median() const
  {
    if (Ms.empty())
      return 0;
    std::vector<double> v = Ms;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  }
};

// Both sides of one row of the table.
struct TRow {
  TSeries Lyrano, Peer;
};

void DropFromCache(const QStringList& Files)
{
  for (const QString& f : Files) {
    const int fd = ::open(QFile::encodeName(f).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
      continue;
    (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

double ReadWithLyrano(const QStringList& Files)
{
  TFileTagData data;
  QByteArray cover;
  TId3v1Tag v1;
  const TWriteTagsOptions options;
  QElapsedTimer t;
  t.start();
  for (const QString& f : Files) {
    ReadFileTagData(data, f, cover, options, &v1);
    Sink += std::size_t(data.Title.size());
  }
  return bench::Ms(t);
}

double ReadWithPeer(const QStringList& Files)
{
  std::vector<QByteArray> names;
  for (const QString& f : Files)
    names.push_back(QFile::encodeName(f));
  QElapsedTimer t;
  t.start();
  for (const QByteArray& n : names)
    Sink += peer::TagLibRead(n.constData());
  return bench::Ms(t);
}

double RunProcess(const QString& Program, const QStringList& Args)
{
  QProcess p;
  p.setStandardOutputFile(QProcess::nullDevice());
  p.setStandardErrorFile(QProcess::nullDevice());
  QElapsedTimer t;
  t.start();
  p.start(Program, Args);
  if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit)
    std::fprintf(stderr, "%s did not finish\n", qPrintable(Program));
  return bench::Ms(t);
}

QByteArray LoadAverage()
{
  QFile f(QStringLiteral("/proc/loadavg"));
  if (!f.open(QIODevice::ReadOnly))
    return "?";
  const QList<QByteArray> parts = f.readAll().split(' ');
  return parts.size() >= 3 ? parts[0] + ' ' + parts[1] + ' ' + parts[2] : QByteArray("?");
}

void PrintHeader(const char* Title)
{
  std::printf("\n%s (ms per pass: min / median; ratio Lyrano / TagLib of the medians, of the minima)\n", Title);
  std::printf("%-12s %5s | %19s %19s %13s | %19s %19s %13s\n", "format", "files", "Lyrano warm", "TagLib warm",
              "ratio", "Lyrano cold", "TagLib cold", "ratio");
}

double Ratio(double A, double B) { return B > 0 ? A / B : 0.0; }

void PrintRow(const QString& Name, qsizetype Files, const TRow& Warm, const TRow& Cold)
{
  const auto pair = [](const TSeries& S) { return QByteArray::number(S.Min(), 'f', 2) + " / " +
                                                  QByteArray::number(S.Median(), 'f', 2); };
  const auto ratio = [](const TRow& R) {
    return QByteArray::number(Ratio(R.Lyrano.Median(), R.Peer.Median()), 'f', 2) + " / " +
           QByteArray::number(Ratio(R.Lyrano.Min(), R.Peer.Min()), 'f', 2);
  };
  std::printf("%-12s %5lld | %19s %19s %13s | %19s %19s %13s\n", qPrintable(Name), qint64(Files),
              pair(Warm.Lyrano).constData(), pair(Warm.Peer).constData(), ratio(Warm).constData(),
              pair(Cold.Lyrano).constData(), pair(Cold.Peer).constData(), ratio(Cold).constData());
  std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  const int copies = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const double seconds = argc > 2 ? std::max(0.1, std::atof(argv[2])) : 30.0;
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  const QString dir = QCoreApplication::applicationDirPath();
  const QString lytag = dir + QStringLiteral("/lytag"), peerRead = dir + QStringLiteral("/taglib_read");
  for (const QString& p : {lytag, peerRead})
    if (!QFile::exists(p)) {
      std::fprintf(stderr, "%s is missing: build it beside peer_bench\n", qPrintable(p));
      return 2;
    }

  QTemporaryDir temp;
  const QStringList samples = bench::MakeFormatSamples(temp.filePath(QStringLiteral("samples")), seconds);
  if (samples.isEmpty())
    return 1;
  const QStringList all = bench::CopySamples(samples, temp.filePath(QStringLiteral("mixed")), copies);
  ::sync(); // written pages must be clean before they can be dropped from the cache
  // The copies of each sample ("00003-a.mp3" belongs to "a.mp3"), in name order.
  std::map<QString, QStringList> groups;
  for (const QString& f : all)
    groups[QFileInfo(f).fileName().mid(6)] << f;

  std::printf("peer_bench: %d copies of %d samples of %.1f s, %d rounds; load before: %s\n", copies,
              int(groups.size()), seconds, rounds, LoadAverage().constData());

  std::map<QString, TRow> warm, cold;
  TRow wholeWarm, wholeCold;
  const QStringList benchArgs{QStringLiteral("bench"), temp.filePath(QStringLiteral("mixed"))};
  for (int r = 0; r < rounds; ++r) {
    const bool lyranoFirst = r % 2 == 0;
    // Every page either side reads is in the cache before the warm passes.
    ReadWithLyrano(all);
    ReadWithPeer(all);
    const auto both = [&](TRow& Row, const QStringList& Files, bool Cold) {
      for (int side = 0; side < 2; ++side) {
        const bool lyrano = (side == 0) == lyranoFirst;
        if (Cold)
          DropFromCache(Files);
        (lyrano ? Row.Lyrano : Row.Peer).Ms.push_back(lyrano ? ReadWithLyrano(Files) : ReadWithPeer(Files));
      }
    };
    for (const auto& [name, files] : groups)
      both(warm[name], files, false);
    both(warm[QStringLiteral("(all)")], all, false);
    for (int side = 0; side < 2; ++side) {
      const bool lyrano = (side == 0) == lyranoFirst;
      (lyrano ? wholeWarm.Lyrano : wholeWarm.Peer)
          .Ms.push_back(lyrano ? RunProcess(lytag, benchArgs) : RunProcess(peerRead, all));
    }
    for (const auto& [name, files] : groups)
      both(cold[name], files, true);
    both(cold[QStringLiteral("(all)")], all, true);
    for (int side = 0; side < 2; ++side) {
      const bool lyrano = (side == 0) == lyranoFirst;
      DropFromCache(all);
      (lyrano ? wholeCold.Lyrano : wholeCold.Peer)
          .Ms.push_back(lyrano ? RunProcess(lytag, benchArgs) : RunProcess(peerRead, all));
    }
  }

  PrintHeader("In process");
  for (const auto& [name, files] : groups)
    PrintRow(name, files.size(), warm[name], cold[name]);
  PrintRow(QStringLiteral("(all)"), all.size(), warm[QStringLiteral("(all)")], cold[QStringLiteral("(all)")]);
  PrintHeader("Whole process (lytag bench / taglib_read over the folder)");
  PrintRow(QStringLiteral("(all)"), all.size(), wholeWarm, wholeCold);
  std::printf("\nload after: %s (checksum %zu)\n", LoadAverage().constData(), Sink % 10);
  return 0;
}
