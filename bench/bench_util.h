#pragma once
// Shared pieces of the read and write benchmarks: the generated files, the
// counters (system calls, peak memory) and the timing of one pass.
//
// These figures are Lyrano's own, to be compared with its earlier runs; the
// side-by-side timing with a peer library is bench/peer (peer_bench.sh).

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace bench {

// read() and write() family calls of the whole process so far (every thread).
inline qint64 ReadWriteSyscalls()
{
  QFile f(QStringLiteral("/proc/self/io"));
  if (!f.open(QIODevice::ReadOnly))
    return -1;
  qint64 total = 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("syscr:") || line.startsWith("syscw:"))
      total += line.mid(6).trimmed().toLongLong();
  return total;
}

inline long PeakKb()
{
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

inline double Ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

inline bool Run(const QString& Program, const QStringList& Args)
{
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(Program, Args);
  return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// One tone of Seconds (half a second unless told) per family from Debian's
// encoders, in Folder; returns the files made (a missing encoder is reported
// and its format left out).
inline QStringList MakeFormatSamples(const QString& Folder, double Seconds = 0.5)
{
  QDir().mkpath(Folder);
  const auto f = [&](const char* Name) { return QDir(Folder).filePath(QString::fromLatin1(Name)); };
  const QString wav = f("tone.wav"), aiff = f("tone.aiff");
  if (!Run("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", QString::number(Seconds), "sine", "440"}) ||
      !Run("sox", {wav, aiff})) {
    std::fprintf(stderr, "sox is needed to make the files\n");
    return {};
  }
  struct TSample {
    const char* Name;
    QString Program;
    QStringList Args;
  };
  const QList<TSample> samples = {
      {"a.mp3", "lame", {"--silent", "-b", "128", "--tt", "Title", "--ta", "Artist", "--add-id3v2", wav, f("a.mp3")}},
      {"b.mp3", "lame", {"--silent", "-b", "128", "--id3v1-only", "--tt", "Title", wav, f("b.mp3")}},
      {"a.mp2", "twolame", {"--quiet", wav, f("a.mp2")}},
      {"a.flac", "flac", {"-s", "-f", "--tag=TITLE=Title", "-o", f("a.flac"), wav}},
      {"a.ogg", "oggenc", {"-Q", "-t", "Title", "-o", f("a.ogg"), wav}},
      {"a.opus", "opusenc", {"--quiet", "--title", "Title", wav, f("a.opus")}},
      {"a.spx", "speexenc", {"--title", "Title", wav, f("a.spx")}},
      {"a.wv", "wavpack", {"-q", "-w", "Title=Title", wav, "-o", f("a.wv")}},
      {"a.tta", "ffmpeg", {"-v", "error", "-y", "-i", wav, "-c:a", "tta", "-metadata", "title=Title", f("a.tta")}},
      {"a.m4a",
       "ffmpeg",
       {"-v", "error", "-y", "-i", wav, "-c:a", "aac", "-metadata", "title=Title", "-movflags", "+faststart",
        f("a.m4a")}},
      {"b.m4a", "ffmpeg", {"-v", "error", "-y", "-i", wav, "-c:a", "aac", "-metadata", "title=Title", f("b.m4a")}},
      {"c.m4a", "ffmpeg", {"-v", "error", "-y", "-i", wav, "-c:a", "alac", "-metadata", "title=Title", f("c.m4a")}},
      {"a.wma", "ffmpeg", {"-v", "error", "-y", "-i", wav, "-c:a", "wmav2", "-metadata", "title=Title", f("a.wma")}},
      {"t.wav", "ffmpeg", {"-v", "error", "-y", "-i", wav, "-metadata", "title=Title", "-write_id3v2", "1", f("t.wav")}},
      {"t.aiff",
       "ffmpeg",
       {"-v", "error", "-y", "-i", aiff, "-metadata", "title=Title", "-write_id3v2", "1", f("t.aiff")}},
  };
  QStringList made{wav, aiff};
  for (const TSample& s : samples) {
    if (Run(s.Program, s.Args))
      made << f(s.Name);
    else
      std::fprintf(stderr, "%s not made (%s missing?)\n", s.Name, qPrintable(s.Program));
  }
  return made;
}

// Copies every sample Copies times into Folder ("<n>-<sample name>").
inline QStringList CopySamples(const QStringList& Samples, const QString& Folder, int Copies)
{
  QDir().mkpath(Folder);
  QStringList files;
  for (const QString& s : Samples) {
    QFile in(s);
    if (!in.open(QIODevice::ReadOnly))
      continue;
    const QByteArray bytes = in.readAll();
    const QString name = QFileInfo(s).fileName();
    for (int i = 0; i < Copies; ++i) {
      const QString path = QDir(Folder).filePath(QStringLiteral("%1-%2").arg(i, 5, 10, QChar(u'0')).arg(name));
      QFile out(path);
      if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size())
        files << path;
    }
  }
  return files;
}

// The time, the read/write system calls and the files of one pass.
struct TPass {
  double Ms = 0;
  qint64 Syscalls = 0;
  int Files = 0;
};

inline TPass Measure(int Files, const std::function<void()>& Work)
{
  TPass p;
  p.Files = Files;
  const qint64 before = ReadWriteSyscalls();
  QElapsedTimer timer;
  timer.start();
  Work();
  p.Ms = Ms(timer);
  p.Syscalls = ReadWriteSyscalls() - before;
  return p;
}

inline void Print(const char* What, const TPass& P, double AllSyscallsPerFile = -1)
{
  std::printf("%-44s %8.1f ms %9.0f files/s %6.1f read+write calls/file", What, P.Ms,
              P.Ms > 0 ? P.Files * 1000.0 / P.Ms : 0.0, P.Files ? double(P.Syscalls) / P.Files : 0.0);
  if (AllSyscallsPerFile >= 0)
    std::printf(" %6.1f calls/file (strace)", AllSyscallsPerFile);
  std::printf("  peak %ld KB\n", PeakKb());
  std::fflush(stdout);
}

// Every system call of a run of this program with Args, counted by strace
// (-1 when strace is not there).
inline qint64 StraceCalls(const QString& Self, const QStringList& Args)
{
  QTemporaryDir temp;
  const QString out = temp.filePath(QStringLiteral("strace.txt"));
  QProcess p;
  p.start(QStringLiteral("strace"), QStringList{"-f", "-c", "-q", "-o", out, Self} + Args);
  if (!p.waitForStarted() || !p.waitForFinished(600000) || p.exitCode() != 0)
    return -1;
  QFile f(out);
  if (!f.open(QIODevice::ReadOnly))
    return -1;
  // The summary's last line: "100.00 <seconds> <usecs/call> <calls> [errors] total".
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (!line.trimmed().endsWith("total"))
      continue;
    const QList<QByteArray> cols = line.simplified().split(' ');
    if (cols.size() >= 4)
      return cols[3].toLongLong();
  }
  return -1;
}

} // namespace bench
