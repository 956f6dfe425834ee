// The Save Tags loop of the started main window against the library's own
// write of the same files: per count of small MP3 files (1,000 and 5,000
// unless told), the library's read of every file, its read and write of
// every file (a comment set) in a folder-sync batch as the window's loop
// runs, and then the main window started on an equal folder, every file
// chosen with Ctrl+A, Comment ticked and typed in the tag panel, Save Tags
// clicked and the question before touching every file answered Yes. The
// window's figure is the loop alone, from the answer to the end of the
// command; with it come the paints of the whole window and of the progress
// bar that the loop made. Prints milliseconds per file.
//
//   QT_QPA_PLATFORM=offscreen window_save_bench [COUNT...]
//
// The files are copies of one short MP3 (sox and lame) in the temporary
// folder (TMPDIR); the window runs in a private home with the default
// settings, on a 1024 x 768 screen when the platform is offscreen.

#include "bench/bench_util.h"
#include "tests/common/private_home.h"

#include "core/batch/batch_runner.h"
#include "core/settings/secret_store.h"
#include "gui/app/startup.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/tag_commands.h"
#include "gui/panels/multi_file_tag_panel.h"
#include "taglib/music_file.h"
#include "taglib/toolkit/file_io.h"

#include <QApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const QString CommentText = QStringLiteral("Saved by the bench");

// Paint events that reach one widget (the whole window, or the bar).
class TPaintCounter : public QObject {
public:
  explicit TPaintCounter(QWidget* Watched) { Watched->installEventFilter(this); }
  int Paints = 0;

protected:
  bool eventFilter(QObject*, QEvent* Event) override
  {
    if (Event->type() == QEvent::Paint)
      ++Paints;
    return false;
  }
};

// The window's commands run in a home of their own: default settings, no
// keyring, nothing of the user's read or written.
void UsePrivateHome(const QTemporaryDir& Home)
{
  lytest::PointHomeInto(Home);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
    const QString path = Home.filePath(QStringLiteral("screen.json"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly) &&
        f.write(R"({"screens": [{"name": "Desktop", "x": 0, "y": 0, "width": 1024, "height": 768,
                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") > 0) {
      f.close();
      qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
    }
  }
}

// One short MP3 with a small tag, as the library writes it.
QString MakeSample(const QString& Folder)
{
  const QString wav = QDir(Folder).filePath(QStringLiteral("tone.wav"));
  const QString mp3 = QDir(Folder).filePath(QStringLiteral("tone.mp3"));
  if (!bench::Run("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "0.2", "sine", "440"}) ||
      !bench::Run("lame", {"--silent", "-b", "128", wav, mp3}))
    return QString();
  TFileTagData d;
  d.Title = QStringLiteral("Song");
  d.Artist = QStringLiteral("Artist");
  d.Album = QStringLiteral("Album");
  d.TrackNr = QStringLiteral("1");
  if (!WriteFileTagData(d, mp3, nullptr, TWriteTagsOptions()).Ok)
    return QString();
  return mp3;
}

int CommentedFiles(const QStringList& Files)
{
  int n = 0;
  QByteArray cover;
  for (const QString& f : Files) {
    TFileTagData d;
    if (ReadFileTagData(d, f, cover, TWriteTagsOptions()).Ok && d.Comment == CommentText)
      ++n;
  }
  return n;
}

struct TWindowPass {
  double Ms = -1;
  int WindowPaints = 0, BarPaints = 0, Asked = 0;
  bool BarHiddenAtEnd = false;
};

TWindowPass SaveInWindow(const QString& Folder, int Count)
{
  TWindowPass r;
  SetProgramKeyring(nullptr);
  std::unique_ptr<TFormMain> form = RunStartupSequence({Folder});
  QApplication::setActiveWindow(form.get());
  if (!QTest::qWaitForWindowExposed(form.get()))
    std::fprintf(stderr, "the window was not shown\n");
  TMusicFilesList* list = form->MusicFilesList;
  if (list->Model()->TotalFilesCount() != Count) {
    std::fprintf(stderr, "the window lists %d files, not %d\n", list->Model()->TotalFilesCount(), Count);
    return r;
  }
  list->setFocus();
  QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
  QTabBar* tabs = form->PageControl->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
  TMultiFileTagPanel* panel = form->TagCommands()->Panel();
  panel->CheckBoxComment->click();
  panel->EditComment->setText(CommentText);
  QToolButton* save = nullptr;
  for (QToolButton* b : panel->findChildren<QToolButton*>())
    if (b->defaultAction() == panel->actMainFunctions_SaveTags)
      save = b;
  if (!save || !save->isEnabled() || list->SelectedFilesCount() != Count) {
    std::fprintf(stderr, "Save Tags cannot be clicked on %d chosen files\n", list->SelectedFilesCount());
    return r;
  }
  QTest::qWait(100); // the window settles before the clock starts

  QElapsedTimer clock;
  TPaintCounter windowPaints(form.get());
  TPaintCounter barPaints(form->ProgressBar);
  QTimer answer;
  answer.setInterval(10);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QAbstractButton* yes = box ? box->button(QMessageBox::Yes) : nullptr;
    if (yes && box->checkBox()) {
      ++r.Asked;
      windowPaints.Paints = barPaints.Paints = 0;
      clock.start();
      yes->click();
    }
  });
  answer.start();
  QTest::mouseClick(save, Qt::LeftButton);
  r.Ms = bench::Ms(clock);
  answer.stop();
  r.WindowPaints = windowPaints.Paints;
  r.BarPaints = barPaints.Paints;
  r.BarHiddenAtEnd = form->ProgressBar->isHidden();
  form.reset();
  return r;
}

} // namespace

int main(int argc, char** argv)
{
  QTemporaryDir home;
  UsePrivateHome(home);
  TLyranoApplication app(argc, argv);
  QList<int> counts;
  for (int i = 1; i < argc; ++i)
    counts << std::max(1, std::atoi(argv[i]));
  if (counts.isEmpty())
    counts = {1000, 5000};

  QTemporaryDir temp;
  const QString sample = MakeSample(temp.path());
  if (sample.isEmpty()) {
    std::fprintf(stderr, "sox and lame are needed to make the files\n");
    return 1;
  }
  std::printf("one file: %lld bytes\n", (long long)QFileInfo(sample).size());
  std::printf("%6s %12s %12s %12s %8s %13s %10s\n", "files", "lib read", "lib write", "window save", "ratio",
              "window paints", "bar paints");
  bool ok = true;
  for (int count : counts) {
    const QString libFolder = temp.filePath(QStringLiteral("lib-%1").arg(count));
    const QString winFolder = temp.filePath(QStringLiteral("win-%1").arg(count));
    const QStringList libFiles = bench::CopySamples({sample}, libFolder, count);
    const QStringList winFiles = bench::CopySamples({sample}, winFolder, count);

    const TWriteTagsOptions options;
    const bench::TPass read = bench::Measure(count, [&] {
      QByteArray cover;
      for (const QString& f : libFiles) {
        TFileTagData d;
        ReadFileTagData(d, f, cover, options);
      }
    });
    // The program has each file's record from its load; the library's write
    // reads it first, as lytag write does.
    const bench::TPass write = bench::Measure(count, [&] {
      TFolderSyncBatch batch;
      QByteArray cover;
      for (const QString& f : libFiles) {
        TFileTagData d;
        if (!ReadFileTagData(d, f, cover, options).Ok)
          continue;
        d.Comment = CommentText;
        WriteFileTagData(d, f, nullptr, options);
      }
    });
    const TWindowPass window = SaveInWindow(winFolder, count);
    const double libMs = write.Ms / count, winMs = window.Ms / count;
    std::printf("%6d %9.3f ms %9.3f ms %9.3f ms %7.2fx %13d %10d   (ms per file)\n", count, read.Ms / count, libMs,
                winMs, libMs > 0 ? winMs / libMs : 0.0, window.WindowPaints, window.BarPaints);
    const int libDone = CommentedFiles(libFiles), winDone = CommentedFiles(winFiles);
    if (libDone != count || winDone != count || window.Asked != 1 || !window.BarHiddenAtEnd) {
      std::printf("  written: library %d, window %d of %d; asked %d times; bar %s at the end\n", libDone, winDone,
                  count, window.Asked, window.BarHiddenAtEnd ? "hidden" : "shown");
      ok = false;
    }
    std::fflush(stdout);
    QDir(libFolder).removeRecursively();
    QDir(winFolder).removeRecursively();
  }
  return ok ? 0 : 1;
}
