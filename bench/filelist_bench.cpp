// Loads a folder of generated MP3 files into the file list's model (no
// window), with one reading thread and with one per core, into a new model
// and as a reload of the folder the model shows; sorts it by four columns and
// by name and filters it; prints the times, the memory per row and the peak
// memory.
//
//   filelist_bench [COUNT] [FOLDER] [ROUNDS]
//
// The files are made at run time in FOLDER (a private temporary folder when
// none is given): one short MP3 encoded by lame, copied COUNT times, each copy
// with its own raw ID3v2.3 and ID3v1 tags.

#include "core/filelist/file_list_model.h"
#include "core/filelist/tag_read_pool.h"
#include "taglib/music_file.h"
#include "taglib/id3v1/id3v1_tag.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <cstdio>
#include <vector>
#include <sys/resource.h>
#include <unistd.h>

namespace {

QByteArray SyncSafe(quint32 v)
{
  QByteArray b(4, '\0');
  for (int i = 3; i >= 0; --i) {
    b[i] = char(v & 0x7f);
    v >>= 7;
  }
  return b;
}

QByteArray TextFrame(const char* Id, const QByteArray& Latin1)
{
  QByteArray body = QByteArray(1, '\0') + Latin1;
  QByteArray f(Id, 4);
  const quint32 n = quint32(body.size());
  f += char(n >> 24);
  f += char(n >> 16);
  f += char(n >> 8);
  f += char(n);
  f += QByteArray(2, '\0');
  return f + body;
}

QByteArray Id3v2(int i)
{
  static const char* const artists[] = {"Alpha", "beta band", "Gamma 10", "gamma 9", "Delta", "epsilon"};
  QByteArray frames;
  frames += TextFrame("TPE1", QByteArray(artists[i % 6]) + ' ' + QByteArray::number(i % 97));
  frames += TextFrame("TIT2", "Song number " + QByteArray::number(i));
  frames += TextFrame("TALB", "Album " + QByteArray::number(i / 12));
  frames += TextFrame("TRCK", QByteArray::number(i % 12 + 1) + "/12");
  frames += TextFrame("TBPM", QByteArray::number(80 + i % 90));
  frames += TextFrame("TCON", "Rock");
  frames += TextFrame("TYER", QByteArray::number(1960 + i % 60));
  frames += QByteArray(64, '\0'); // padding
  return QByteArray("ID3\x03\x00\x00", 6) + SyncSafe(quint32(frames.size())) + frames;
}

QByteArray Id3v1(int i)
{
  QByteArray b(128, '\0');
  b.replace(0, 3, "TAG");
  const QByteArray title = "Song number " + QByteArray::number(i);
  b.replace(3, int(title.size()), title);
  b[126] = char(i % 12 + 1);
  b[127] = char(17);
  return b;
}

qint64 ResidentBytes()
{
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly))
    return 0;
  const QList<QByteArray> parts = f.readAll().split(' ');
  return parts.size() > 1 ? parts[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

double Ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
  const int rounds = argc > 3 ? std::max(1, atoi(argv[3])) : 5;
  QTemporaryDir temp;
  // An empty FOLDER (a placeholder before ROUNDS) means the private one, not
  // the current folder.
  const QString given = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
  const QString folder = given.isEmpty() ? temp.filePath(QStringLiteral("music")) : given;
  QDir().mkpath(folder);

  // One short MP3 from Debian's encoders.
  const QString wav = temp.filePath(QStringLiteral("base.wav")), mp3 = temp.filePath(QStringLiteral("base.mp3"));
  if (QProcess::execute(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "2", wav, "trim", "0", "0.5"}) != 0 ||
      QProcess::execute(QStringLiteral("lame"), {"--silent", "-b", "192", wav, mp3}) != 0) {
    std::fprintf(stderr, "sox and lame are needed to make the files\n");
    return 1;
  }
  QFile base(mp3);
  base.open(QIODevice::ReadOnly);
  const QByteArray audio = base.readAll();

  QElapsedTimer timer;
  timer.start();
  QStringList files;
  for (int i = 0; i < count; ++i) {
    const QString name = QDir(folder).filePath(QStringLiteral("track%1.mp3").arg(i));
    QFile out(name);
    if (!out.open(QIODevice::WriteOnly) || out.write(Id3v2(i) + audio + Id3v1(i)) < 0) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
      return 1;
    }
    files << name;
  }
  std::printf("files %d generated in %.0f ms (%lld bytes each)\n", count, Ms(timer),
              qint64(audio.size()) + Id3v2(0).size() + 128);

  // The bare library read over the same files, with the ID3v1 tag in the
  // same read as the list asks for it (a first pass warms the cache).
  TFileTagData data;
  QByteArray cover;
  TId3v1Tag v1;
  const TWriteTagsOptions options;
  const auto bareRead = [&] {
    for (const QString& f : files)
      ReadFileTagData(data, f, cover, options, &v1);
  };
  bareRead();

  // The first load of the process, on one thread per core: the memory it adds.
  const qint64 before = ResidentBytes();
  TMusicFilesModel model;
  model.ProcessEvents = nullptr;
  model.SetWorkMode(pwmMp3V2);
  timer.restart();
  model.SetCurrentFolder(folder);
  const double firstLoad = Ms(timer);
  const qint64 after = ResidentBytes();
  const int rows = model.NodeCount();

  qint64 textBytes = 0;
  for (TFileListNode* n = model.FirstNode(); n; n = model.NextNode(n)) {
    const TTreeData& d = n->Data;
    textBytes += (d.FileName.size() + d.FullFileName.size() + d.FileSubFolder.size()) * 2;
    for (const TTagTextField& f : TagTextFields())
      textBytes += (d.FileTagData.*(f.Member)).size() * 2;
    textBytes += (d.Id3v1Tag.Artist.size() + d.Id3v1Tag.Title.size() + d.Id3v1Tag.Album.size() +
                  d.Id3v1Tag.Year.size() + d.Id3v1Tag.Genre.size() + d.Id3v1Tag.Comment.size()) *
                 2;
  }
  std::printf("first load into the model (%d threads): %.1f ms; rows %d\n", DefaultLoadThreads(), firstLoad, rows);

  // The bare read and the loads with 1 and N threads take turns: on a shared
  // machine only interleaved rounds compare them fairly (minimum and median).
  // A load is timed two ways: into a new model that is freed inside the
  // timing (each load frees its rows), and as the user meets it, a reload
  // of the folder into the model that shows it (the old rows are let go).
  const auto setUp = [&](TMusicFilesModel& M, int Threads) {
    M.ProcessEvents = nullptr;
    M.LoadThreads = Threads;
    M.SetWorkMode(pwmMp3V2);
  };
  const auto freshLoad = [&](int Threads) {
    auto m = std::make_unique<TMusicFilesModel>();
    setUp(*m, Threads);
    m->SetCurrentFolder(folder);
  };
  TMusicFilesModel shownOne, shownMany;
  setUp(shownOne, 1);
  setUp(shownMany, 0);
  shownOne.SetCurrentFolder(folder);
  shownMany.SetCurrentFolder(folder);
  std::vector<double> bare, one, many, reloadOne, reloadMany;
  const auto timed = [&](std::vector<double>& Into, const std::function<void()>& Work) {
    timer.restart();
    Work();
    Into.push_back(Ms(timer));
  };
  for (int r = 0; r < rounds; ++r) {
    timed(bare, bareRead);
    timed(one, [&] { freshLoad(1); });
    timed(many, [&] { freshLoad(0); });
    timed(reloadOne, [&] { shownOne.RefreshFilesList(); });
    timed(reloadMany, [&] { shownMany.RefreshFilesList(); });
  }
  const auto minOf = [](std::vector<double> v) { return *std::min_element(v.begin(), v.end()); };
  const auto medianOf = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  };
  const auto ratio = [](double A, double B) { return B > 0 ? A / B : 0.0; };
  std::printf("bare ReadFileTagData (with ID3v1): %.1f ms min, %.1f ms median of %d rounds\n", minOf(bare),
              medianOf(bare), rounds);
  std::printf("new model, freed in the timing, 1 reading thread: %.1f ms min, %.1f ms median (%.2f x the bare "
              "read, median %.2f x)\n",
              minOf(one), medianOf(one), ratio(minOf(one), minOf(bare)), ratio(medianOf(one), medianOf(bare)));
  std::printf("new model, freed in the timing, %d reading threads: %.1f ms min, %.1f ms median (%.2f x the 1-thread "
              "load, median %.2f x)\n",
              DefaultLoadThreads(), minOf(many), medianOf(many), ratio(minOf(many), minOf(one)),
              ratio(medianOf(many), medianOf(one)));
  std::printf("reload of the shown folder, 1 reading thread: %.1f ms min, %.1f ms median\n", minOf(reloadOne),
              medianOf(reloadOne));
  std::printf("reload of the shown folder, %d reading threads: %.1f ms min, %.1f ms median (%.2f x the 1-thread "
              "reload, median %.2f x)\n",
              DefaultLoadThreads(), minOf(reloadMany), medianOf(reloadMany), ratio(minOf(reloadMany), minOf(reloadOne)),
              ratio(medianOf(reloadMany), medianOf(reloadOne)));
  // The list's own share: the same load with a reader that does nothing.
  {
    TMusicFilesModel bareModel;
    bareModel.ProcessEvents = nullptr;
    bareModel.ReadTag = [](TFileTagData&, const QString&, TId3v1Tag*) { return true; };
    bareModel.SetWorkMode(pwmMp3V2);
    timer.restart();
    bareModel.SetCurrentFolder(folder);
    std::printf("load with a reader that does nothing: %.1f ms (scan, rows, sort)\n", Ms(timer));
  }

  const struct {
    int Column;
    const char* Name;
  } sorts[] = {{flcArtist, "Artist"}, {flcTrackNr, "Track #"}, {flcSize, "Size"}, {flcBPM, "BPM"}};
  // Each sort from the file-name order, the best of ROUNDS tries.
  for (const auto& s : sorts) {
    std::vector<double> asc, desc;
    for (int r = 0; r < rounds; ++r) {
      model.SetSortColumn(0, false);
      timer.restart();
      model.SetSortColumn(s.Column, false);
      asc.push_back(Ms(timer));
      timer.restart();
      model.SetSortColumn(s.Column, true);
      desc.push_back(Ms(timer));
    }
    std::printf("sort by %s: %.1f ms ascending, %.1f ms descending (min of %d)\n", s.Name, minOf(asc), minOf(desc),
                rounds);
  }
  {
    std::vector<double> byName;
    for (int r = 0; r < rounds; ++r) {
      model.SetSortColumn(flcArtist, false);
      timer.restart();
      model.SetSortColumn(0, false);
      byName.push_back(Ms(timer));
    }
    std::printf("sort by File Name: %.1f ms (min of %d)\n", minOf(byName), rounds);
  }
  timer.restart();
  model.FilterList(QStringLiteral("*gamma*"), flcArtist, false);
  const double filter = Ms(timer);
  std::printf("filter Artist *gamma*: %.1f ms, %d rows shown\n", filter, model.rowCount());
  timer.restart();
  model.ShowAllItems();
  std::printf("show all: %.1f ms\n", Ms(timer));
  timer.restart();
  const TListFilesInfo info = model.SelectedFilesInfo();
  std::printf("totals: %.1f ms (%lld files, %lld bytes)\n", Ms(timer), info.TotalFilesCount, info.TotalFilesSize);

  const double perRow = rows > 0 ? double(after - before - textBytes) / rows : 0.0;
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("memory: %.0f bytes per row beyond %lld bytes of texts; peak resident %ld KB\n", perRow, textBytes,
              usage.ru_maxrss);
  return 0;
}
