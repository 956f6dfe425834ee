#pragma once
// A batch command's questions, progress and repaints through the main window:
// the program's message boxes, the paste choice form and the status bar's
// progress bar.

#include "core/batch/batch_runner.h"

#include <QElapsedTimer>
#include <QPointer>

class QProgressBar;
class QWidget;

// The pace of the paints of a loop that runs on the window's thread without
// the event loop. A paint of the whole window costs as much as writing
// several small files, so a loop that painted after every file would spend
// most of its time painting; a person follows some twenty pictures a second,
// and the loops paint no oftener than that. Every loop that shows its
// progress keeps to this one pace.
class TPaintPace {
public:
  static constexpr qint64 IntervalMs = 50;

  // True the first time and then once IntervalMs have passed since the last
  // paint (one that was due or one told with Painted); a true answer counts
  // as a paint made now.
  bool Due();
  // A paint was made now, outside the pace.
  void Painted() { FLast.start(); }
  // The next Due is true.
  void Restart() { FLast.invalidate(); }

private:
  QElapsedTimer FLast;
};

class TWindowBatchUi : public TBatchUi {
public:
  QWidget* MainWindow = nullptr; // repainted between files; its title heads the question
  QProgressBar* ProgressBar = nullptr;

  // The bar takes every position; at the pace it is painted and the whole
  // window shown again, unless the run repaints the window (which paints the
  // bar with it).
  void SetProgress(int Position) override;
  // The bar at 0, and every widget of the window (and of the modal window
  // the run starts from, such as the tag editor) painted at once: a question
  // that just closed over them leaves no picture of itself while the run
  // works.
  void ShowProgress() override;
  // The bar hidden at 0, and the window painted once as the run leaves it.
  void EndProgress() override;
  // The window (what changed in it) painted and shown whole, at the pace.
  void Repaint() override;
  QString Caption() const override;
  int AskWithCheckBox(bool& ShowOption, const QString& Caption, const QString& Text, int HelpContext) override;
  int Confirm(const QString& Text) override;
  void ShowError(const QString& Text) override;
  std::optional<TPasteKeepFields> AskPasteChoice(int FilesCount) override;

private:
  // Every widget, or what changed; then the whole windows to the screen.
  void PaintWindow(bool EveryWidget);
  // The windows' pictures as last painted, all of them, to the screen.
  void ShowWindowWhole();
  void SetBarValue(int Position);

  TPaintPace FPace;
  bool FRunRepaintsWindow = false;
  QPointer<QWidget> FDialog; // the modal window the run started from, if any
};
