// Times the album information window with a long review: from the track-list
// reply (a Discogs release whose notes hold the review, five tracks) to the
// window shown and its review box painted, as the web import opens it. The
// review is one paragraph of words, or one run of letters without a space.
//
//   window_album_review_bench [CHARACTERS] [words|solid]
//
// Without arguments: 5000 and 1000000 characters, each of both kinds. Runs on
// the offscreen platform unless QT_QPA_PLATFORM names another; the settings
// go to a private temporary folder.

#include "core/online/web_reply_readers.h"
#include "core/settings/settings_store.h"
#include "gui/online/album_information_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>
#include <cstring>

namespace {

QString Review(int Characters, bool Words)
{
  const QString piece = Words ? QStringLiteral("review ") : QStringLiteral("x");
  QString text;
  text.reserve(Characters + piece.size());
  while (text.size() < Characters)
    text += piece;
  text.truncate(Characters);
  return text;
}

QByteArray ReleaseReply(const QString& Notes)
{
  QJsonArray tracks;
  for (int i = 1; i <= 5; ++i)
    tracks.append(QJsonObject{{"type_", "track"}, {"title", QStringLiteral("Track %1").arg(i)}, {"duration", "3:00"}});
  return QJsonDocument(QJsonObject{{"notes", Notes}, {"tracklist", tracks}}).toJson(QJsonDocument::Compact);
}

// Sees the first paint of a widget.
struct TPaintSpy : QObject {
  bool Painted = false;
  bool eventFilter(QObject*, QEvent* Event) override
  {
    if (Event->type() == QEvent::Paint)
      Painted = true;
    return false;
  }
};

void RunOnce(int Characters, bool Words)
{
  const QByteArray reply = ReleaseReply(Review(Characters, Words));
  TMainFormOptions options;
  TOnlineWindowEnv env;
  env.Options = &options;

  QElapsedTimer timer;
  timer.start();
  TAlbumData album;
  if (!ReadDiscogsTracks(reply, album)) {
    std::printf("the reply could not be read\n");
    return;
  }
  const double read = timer.nsecsElapsed() / 1e6;
  auto* w = new TFormWebAlbumInformation(nullptr, env, album, TWebSource::Discogs);
  TPaintSpy spy;
  w->MemoComment->viewport()->installEventFilter(&spy);
  w->show();
  w->ShowForm();
  const double filled = timer.nsecsElapsed() / 1e6;
  QElapsedTimer limit;
  limit.start();
  while (!(w->windowHandle() && w->windowHandle()->isExposed() && spy.Painted) && limit.elapsed() < 600000)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  QApplication::processEvents(); // the paint itself ends
  const double painted = timer.nsecsElapsed() / 1e6;
  const qsizetype shown = w->MemoComment->document()->characterCount();
  std::printf("review %d %s: read %.1f ms, window filled %.1f ms, shown and painted %.1f ms (box holds %lld "
              "characters)%s\n",
              Characters, Words ? "words" : "solid", read, filled, painted, static_cast<long long>(shown),
              spy.Painted ? "" : " NOT PAINTED");
  w->close();
  delete w;
}

} // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Never the user's settings.
  QTemporaryDir settings;
  QStandardPaths::setTestModeEnabled(true);
  ProgramSettings.Close();
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());

  if (argc > 1) {
    RunOnce(std::max(1, atoi(argv[1])), argc < 3 || std::strcmp(argv[2], "solid") != 0);
  } else {
    for (int characters : {5000, 1000000})
      for (bool words : {true, false})
        RunOnce(characters, words);
  }
  ProgramSettings.Close();
  return 0;
}
