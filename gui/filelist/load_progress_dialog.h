#pragma once
// The progress window of a folder load or a re-read: an indeterminate bar
// while the folder is scanned, a determinate one while tags are read, and a
// Stop button (also Escape and F4) that asks the list to stop.

#include "core/filelist/file_list_model.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TFormSearchingForFiles : public QDialog, public TFileListProgress {
  Q_OBJECT
public:
  // StopFlag is set by Stop; it must outlive the window.
  TFormSearchingForFiles(QWidget* Owner, std::atomic<bool>* StopFlag);
  void SetFoundCount(int Count) override;
  void StartReading(int Maximum) override;
  void SetReadCount(int Position) override;
  void RequestStop();

  QProgressBar* ProgressBar = nullptr;
  QLabel* Label1 = nullptr;
  QPushButton* ButtonStop = nullptr;

protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void reject() override;
  void closeEvent(QCloseEvent* Event) override;

private:
  std::atomic<bool>* FStopFlag;
};
