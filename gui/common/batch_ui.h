#pragma once
// A batch command's questions, progress and repaints through the main window:
// the program's message boxes, the paste choice form and the status bar's
// progress bar.

#include "core/batch/batch_runner.h"

class QProgressBar;
class QWidget;

class TWindowBatchUi : public TBatchUi {
public:
  QWidget* MainWindow = nullptr; // repainted between files; its title heads the question
  QProgressBar* ProgressBar = nullptr;

  void SetProgress(int Position) override;
  void ShowProgress() override;
  void Repaint() override;
  QString Caption() const override;
  int AskWithCheckBox(bool& ShowOption, const QString& Caption, const QString& Text, int HelpContext) override;
  int Confirm(const QString& Text) override;
  void ShowError(const QString& Text) override;
  std::optional<TPasteKeepFields> AskPasteChoice(int FilesCount) override;
};
