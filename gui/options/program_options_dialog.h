#pragma once
// The program's options dialog: the pages edit a copy of the main window's
// option fields; OK takes the copy over and stores it, Cancel drops it.

#include "core/settings/main_options.h"
#include "gui/options/options_page.h"

#include <QDialog>

#include <functional>
#include <vector>

class QTabWidget;
class QPushButton;
class TMusicFilesList;

class TFormProgramOptions : public QDialog {
  Q_OBJECT
public:
  enum TPage { General, FileList, FileListColumns, Players, WebImport, Playlists, FileRenameStrings, Tags, Advanced };
  // List: the file list whose columns the columns page shows and OK switches
  // (none: the page shows the columns as a new list has them).
  TFormProgramOptions(TMainFormOptions& Options, TOrvOtionsRW& Store, const TMainFormSettingsEnv& Env,
                      QWidget* Parent = nullptr, TMusicFilesList* List = nullptr);
  void SetActivePage(int Index);
  // The help context of the shown page.
  int HelpContext() const;

  // Makes the program show the interface font of that name (the main window
  // sets it); OK calls it before its boxes, which then show in that font.
  std::function<void(const QString&)> SetInterfaceFont;

  QTabWidget* PageControlOptions = nullptr;
  QPushButton* ButtonOk = nullptr;
  QPushButton* ButtonCancel = nullptr;
  QPushButton* ButtonHelp = nullptr;

private:
  void ButtonOkClick();
  void ButtonHelpClick();
  TMainFormOptions& FOptions;
  TOrvOtionsRW& FStore;
  TMainFormSettingsEnv FEnv;
  TMusicFilesList* FList;
  TOptionsEditState FState;
  std::vector<TOptionsPage*> FPages;
  std::vector<int> FHelpContexts;
};

// The one open options dialog; nullptr while none is open.
extern TFormProgramOptions* FormProgramOptions;
