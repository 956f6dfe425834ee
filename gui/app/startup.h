#pragma once
// The life of the program: the application object, the interface language,
// the splash window, the main window (made, named, shown, placed on the
// monitor where it was last), the after-show step, the event loop and the
// orderly end in which the main window stores its settings.

#include <QApplication>
#include <QStringList>

#include <memory>
#include <optional>

class TFormMain;

// The application object of Lyrano: an exception that reaches the event
// dispatch is caught there and shown, never passed on through Qt.
class TLyranoApplication : public QApplication {
public:
  TLyranoApplication(int& argc, char** argv);
  bool notify(QObject* Receiver, QEvent* Event) override;
};

// Shows what an exception that reached an event handler said.
void ShowUnhandledException(const QString& Message);

// Puts the main window back on the monitor where its rectangle lies, when that
// is not the primary one; a window that was maximized there fills that
// monitor's work area.
void PlaceOnRememberedMonitor(TFormMain& Form);

// Once the window is up, on a thread of its own: what killed rewrites left
// beside music files, and their notes, go as the next save of each file would
// remove them (FinishInterruptedRewrites). A leftover that cannot be removed
// is named in the status bar.
void FinishInterruptedRewritesInBackground(TFormMain& Form);

// The splash window, the main window (its settings loaded), the caption with
// " /Portable Edition/" in the portable edition, showing, placing, the splash
// gone, then the after-show step with the command-line arguments, and the
// leftovers of killed rewrites removed in the background. Throws when the
// main window cannot be made.
std::unique_ptr<TFormMain> RunStartupSequence(const QStringList& Arguments);

// "--help" (or "-h") and "--version" anywhere before a "--": the text on
// standard output and the exit code, before anything needs a display;
// nullopt when the command line is for the window.
std::optional<int> AnswerCommandLineQuery(int argc, char** argv);

// Where the options end: the index of the first "--" in argv, argc without one.
int OptionsEnd(int argc, char** argv);

// The main program block; returns the process's exit code.
int RunProgram(int argc, char** argv);
