#pragma once
// The MP3 tags synchronisation wizard: for every selected MPEG file fills the
// main (ID3v2) tag from the ID3v1 tag or the ID3v1 tag from the main tag, with
// a progress window and Stop.

#include "core/tools/id3_sync.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QGroupBox;
class QProgressBar;
class QPushButton;
class QRadioButton;

class TFormWizardProgress : public QDialog {
  Q_OBJECT
public:
  explicit TFormWizardProgress(QWidget* Owner);
  QProgressBar* ProgressBar;
  QPushButton* ButtonStop;
  bool StopPressed = false;

protected:
  void reject() override; // Esc acts as Stop
};

class TFormId3TagWizard : public QDialog {
  Q_OBJECT
public:
  explicit TFormId3TagWizard(QWidget* Owner);
  ~TFormId3TagWizard() override; // stores the choices

  // The walk over the selected files: the mode, the options and the progress
  // callback (false stops); the number of files for the bar's maximum.
  std::function<void(int Mode, const TId3SyncOptions& Options, const std::function<bool(int N)>& Progress)> Run;
  int FilesCount = 0;
  // The case group takes the caption and items of the main window's case
  // group (of the file-name-to-tag tab).
  void SetCaseGroup(const QString& Caption, const QStringList& Items);

  QButtonGroup* ComboBoxMode;
  QButtonGroup* ComboBoxIfTagExists;
  QGroupBox* RadioGroupCase;
  QButtonGroup* RadioGroupCaseItems;
  QPushButton* ButtonHelp;
  QPushButton* ButtonGo;
  QPushButton* ButtonCancel;
  TFormWizardProgress* Progress() const { return FProgress; }
  bool StopPressed = false;

  void ButtonGoClick();

private:
  TFormWizardProgress* FProgress = nullptr;
};
