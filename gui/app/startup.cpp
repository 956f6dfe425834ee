#include "gui/app/startup.h"
#include "core/util/program_version.h"

#include "platform/file_manager_integration.h"

#include "gui/main_window/main_window.h"
#include "gui/app/splash_screen.h"
#include "core/util/main_helpers.h"
#include "core/util/file_utils.h"
#include "gui/app/language.h"
#include "core/settings/settings_store.h"
#include "gui/common/message_box.h"
#include "gui/common/theme_icons.h"
#include "gui/common/window_placement.h"
#include "taglib/toolkit/write_journal.h"

#include <QFile>
#include <QIcon>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <string_view>
#include <vector>

TLyranoApplication::TLyranoApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void ShowUnhandledException(const QString& Message)
{
  OrvlMessageDlg(Message, mtError, mbOK);
}

bool TLyranoApplication::notify(QObject* Receiver, QEvent* Event)
{
  try {
    return QApplication::notify(Receiver, Event);
  } catch (const std::exception& e) {
    ShowUnhandledException(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    ShowUnhandledException(QApplication::translate("TFormMain", "Unknown error"));
  }
  return false;
}

void PlaceOnRememberedMonitor(TFormMain& Form)
{
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.size() < 2)
    return;
  const QPoint centre = Form.FFormRect.center();
  QScreen* nearest = nullptr;
  qint64 best = -1;
  for (QScreen* s : screens) {
    const QRect g = s->geometry();
    const int dx = centre.x() < g.left() ? g.left() - centre.x() : centre.x() > g.right() ? centre.x() - g.right() : 0;
    const int dy = centre.y() < g.top() ? g.top() - centre.y() : centre.y() > g.bottom() ? centre.y() - g.bottom() : 0;
    const qint64 d = qint64(dx) * dx + qint64(dy) * dy;
    if (best < 0 || d < best) {
      best = d;
      nearest = s;
    }
  }
  if (!nearest || nearest == QGuiApplication::primaryScreen())
    return;
  const bool maximized = Form.isMaximized();
  Form.setWindowState(Qt::WindowNoState);
  Form.setGeometry(Form.FFormRect);
  if (maximized) {
    Form.setWindowState(Qt::WindowMaximized);
    Form.setGeometry(nearest->availableGeometry());
  }
}

void FinishInterruptedRewritesInBackground(TFormMain& Form)
{
  if (!HasInterruptedRewrites())
    return;
  // The notes may lead to a folder on a slow or vanished drive: the window
  // never waits for them.
  auto sweep = std::make_shared<TRewriteSweep>();
  QThread* worker = QThread::create([sweep] { *sweep = FinishInterruptedRewrites(); });
  QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  // Removed leftovers need no word: the files are as the killed save left
  // them, old or new. One that stays is named, for the user to remove it.
  QObject::connect(worker, &QThread::finished, &Form, [&Form, sweep] {
    if (sweep->Unremoved.empty())
      return;
    const TUnremovedLeftover& first = sweep->Unremoved.front();
    Form.SetStatusText(
        QCoreApplication::translate("TFormMain", "The file %1, left by an interrupted save, could not be removed: %2")
            .arg(first.Path, first.Reason));
  });
  worker->start(QThread::LowPriority);
}

std::unique_ptr<TFormMain> RunStartupSequence(const QStringList& Arguments)
{
  // No application display name: Qt would append it to the title of every
  // window ("Information — Lyrano 3.9.14"), and each window's title is its own.
  auto splash = std::make_unique<TFormSplashScreen>();
  splash->show();
  splash->repaint();

  auto form = std::make_unique<TFormMain>();
  splash->repaint();
  QString caption = ProgramTitle();
  if (IsPortableMode())
    caption += QStringLiteral(" /Portable Edition/");
  form->setWindowTitle(caption);
  form->show();
  try {
    PlaceOnRememberedMonitor(*form);
  } catch (...) {
    // The window stays where its creation put it.
  }
  // Its first size, or a place stored on a larger screen, may not fit this
  // one: the whole window, frame and all, comes into the work area.
  FitFramedWindowIntoWorkArea(form.get());
  splash->repaint();
  splash->hide();
  splash.reset();
  form->AfterShowMainForm(Arguments);
  FinishInterruptedRewritesInBackground(*form);
  return form;
}

int OptionsEnd(int argc, char** argv)
{
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--")
      return i;
  return argc;
}

std::optional<int> AnswerCommandLineQuery(int argc, char** argv)
{
  for (int i = 1; i < OptionsEnd(argc, argv); ++i) {
    const std::string_view arg(argv[i]);
    if (arg == "--help" || arg == "-h") {
      std::fputs("usage: lyrano [PATH...]\n"
                 "Edits the tags of music files in a window.\n"
                 "\n"
                 "PATH is a folder to list, or a music file to select in its folder's list;\n"
                 "of several paths, as a file manager passes a selection, one folder opens.\n"
                 "Without a PATH, the last session's folder (or the one the options name).\n"
                 "\n"
                 "  -h, --help     show this help and exit\n"
                 "      --version  show the version and exit\n"
                 "  --             end of the options: a PATH follows\n"
                 "\n"
                 "See lyrano(1).\n",
                 stdout);
    } else if (arg == "--version") {
      std::fputs("lyrano " LYRANO_VERSION "\n", stdout);
    } else {
      continue;
    }
    // A full disk or a closed pipe is a failure, not an answer.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  }
  return std::nullopt;
}

int RunProgram(int argc, char** argv)
{
  // Answered before the application object, which needs a display.
  if (const std::optional<int> answered = AnswerCommandLineQuery(argc, argv))
    return *answered;
  // Qt takes its own options (-style, -reverse, ...) from every argument it
  // is given: the paths after "--" are kept from it, so that they stay paths.
  const int optionsEnd = OptionsEnd(argc, argv);
  const std::vector<const char*> afterOptions(argv + std::min(optionsEnd + 1, argc), argv + argc);
  int qtArgc = optionsEnd;
  TLyranoApplication app(qtArgc, argv);
  QApplication::setOrganizationName(QString::fromLatin1(SettingsOrganization));
  QApplication::setApplicationName(QString::fromLatin1(SettingsApplication));
  QApplication::setApplicationVersion(QStringLiteral(LYRANO_VERSION));
  // The desktop entry "lyrano.desktop" and its icon (installed by cmake --install).
  QGuiApplication::setDesktopFileName(QStringLiteral("lyrano"));
  UseThemeIconsWithFallback();
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("lyrano")));
  InitInterfaceLanguage();
  int code = 0;
  std::unique_ptr<TFormMain> form;
  try {
    QStringList args = QApplication::arguments().mid(1);
    for (const char* path : afterOptions)
      args << QFile::decodeName(path);
    // A file manager passes the whole selection; it comes down to one path
    // by the rules of "Open in Lyrano" (none when nothing in it is music).
    if (args.size() > 1) {
      const QString target = ChooseTargetPath(args);
      args = target.isEmpty() ? QStringList() : QStringList{target};
    }
    form = RunStartupSequence(args);
    code = app.exec();
  } catch (const std::exception& e) {
    OrvlMessageDlg(QApplication::translate("TFormMain", "Initialization error") + QStringLiteral("\n") +
                       QString::fromLocal8Bit(e.what()),
                   mtError, mbOK);
  } catch (...) {
    OrvlMessageDlg(QApplication::translate("TFormMain", "Initialization error"), mtError, mbOK);
  }
  // The main window stores its settings as it goes; then the store writes
  // the ini file of the portable edition.
  form.reset();
  ProgramSettings.Close();
  return code;
}
