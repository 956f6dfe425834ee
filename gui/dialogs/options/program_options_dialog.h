#pragma once
// The program's options dialog: the pages edit a copy of the main window's
// option fields; OK takes the copy over and stores it, Cancel drops it.

#include "core/settings/main_options.h"
#include "gui/dialogs/options/options_page.h"

#include <QDialog>

#include <vector>

class QTabWidget;
class QPushButton;

class TFormProgramOptions : public QDialog {
  Q_OBJECT
public:
  enum TPage { General, FileList, Players, WebImport, Playlists, FileRenameStrings, Tags, Advanced };
  TFormProgramOptions(TMainFormOptions& Options, TOrvOtionsRW& Store, const TMainFormSettingsEnv& Env,
                      QWidget* Parent = nullptr);
  void SetActivePage(int Index);

  QTabWidget* PageControlOptions = nullptr;
  QPushButton* ButtonOk = nullptr;
  QPushButton* ButtonCancel = nullptr;

private:
  void ButtonOkClick();
  TMainFormOptions& FOptions;
  TOrvOtionsRW& FStore;
  TMainFormSettingsEnv FEnv;
  TOptionsEditState FState;
  std::vector<TOptionsPage*> FPages;
};

// The one open options dialog; nullptr while none is open.
extern TFormProgramOptions* FormProgramOptions;
