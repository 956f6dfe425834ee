#pragma once
// The "Export/Import tags" window: the export file name with its favourite
// folder mark, the format, the ticked export-data items, and the run of an
// export behind a progress bar with Stop (the file is built by a worker
// thread from copies of the chosen rows, then written in one step). Its
// choices live in section "FormExportImport" and are stored when it goes away.

#include "core/export/export_window_model.h"
#include "core/export/text_export.h"

#include <QDialog>

#include <functional>
#include <optional>

class QAction;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QGroupBox;

class TFormExportImport : public QDialog {
  Q_OBJECT
public:
  // Model: the file list whose chosen rows are exported and whose current
  // folder gives the default file name.
  TFormExportImport(QWidget* Owner, TMusicFilesModel* Model);
  ~TFormExportImport() override; // stores the choices

  static constexpr int HelpContext = 1100;

  QTabWidget* PageControl;
  QWidget* TabSheetExport;
  QWidget* TabSheetImport;
  QLabel* LabelExportFilename;
  QLineEdit* ButtonedEditExportFileName;
  QAction* ExportFavoriteButton; // left button: the favourite folder mark
  QAction* ExportBrowseButton;   // right button
  QGroupBox* RadioGroupExportFormat;
  QButtonGroup* ExportFormatButtons;
  QLabel* LabelExportData;
  QListWidget* CheckListBoxExportData;
  QPushButton* ButtonSelectAll;
  QPushButton* ButtonSelectNone;
  QLabel* LabelImportFileName;
  QLineEdit* ButtonedEditImportFileName;
  QAction* ImportBrowseButton;
  QGroupBox* RadioGroupImportOptions;
  QButtonGroup* ImportOptionButtons;
  QCheckBox* CheckBoxCloseWhenDone;
  QPushButton* ButtonHelp;
  QPushButton* ButtonGo;
  QPushButton* ButtonCancel;
  QStatusBar* StatusBar;
  QProgressBar* ProgressBar;
  QPushButton* ButtonStop;

  // The favourite folder (FavoritesFolderIsSetToExport, ExportFavoritesFolder)
  // and whether its mark shows.
  const TExportFavoriteFolder& Favorite() const { return FFavorite; }
  int ExportFormat() const;
  TExportItems CheckedItems() const;
  bool IsRunning() const { return FRunning; }

  void ButtonGoClick();
  void ButtonSelectAllClick();
  void ButtonSelectNoneClick();
  void RadioGroupExportFormatClick();
  void ButtonedEditExportFileNameLeftButtonClick();

  // The exports; true when the run counts as done (the window may close).
  bool ExportToCsv();
  bool ExportToTabText();
  bool ExportToHtml();
  bool ExportToXml();
  bool ExportToExcel();
  bool ImportFromSheetPaths();
  bool ImportIntoSelectedFiles();
  // Warns and gives true when the item list applies and nothing is ticked.
  bool NothingToExport();

public slots:
  // While an export runs, Close and Esc stop it instead of closing.
  void reject() override;

protected:
  void closeEvent(QCloseEvent* Event) override;

private:
  using TBuilder = std::function<std::optional<QByteArray>(const std::vector<TExportRow>&, TExportControl*)>;
  // Collects the rows, builds the file on a worker thread with progress and
  // Stop, asks before replacing a file and writes it. False when the file
  // could not be written or the run was stopped.
  bool RunExport(const TBuilder& Build);
  // Reads the import workbook and writes its rows into the files.
  bool RunImport(bool SheetPaths);
  void ExportBrowseClick();
  void ImportBrowseClick();
  void UpdateFavoriteButton();
  void ReadSettings();

  TMusicFilesModel* FModel;
  TExportFavoriteFolder FFavorite;
  TExportImportSettings FSettings;
  TExportControl* FControl = nullptr;
  bool FRunning = false;
};
