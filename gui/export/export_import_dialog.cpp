/*
 * Exports the tags of the list's files to a chosen file on one page, and imports tags from an
 * XLS/XLSX sheet on the other. The constructor builds the controls and then loads the saved state
 * through ReadSettings; the destructor writes that state back. Go picks the job from the current
 * page and the format or import option. Exports build their content on a worker thread from copied
 * rows while a local event loop shows progress, then save the file. Imports run on the GUI thread
 * and let events through at a set pace. FRunning and FControl are set only during a run, so the
 * Stop button, Close and the window's close box can all raise the same stop flag.
 */
#include "gui/export/export_import_dialog.h"

#include "core/export/export_file.h"
#include "core/export/sheet_import.h"
#include "core/export/spreadsheet.h"
#include "core/export/xls_writer.h"
#include "core/settings/settings_store.h"
#include "gui/common/batch_ui.h"
#include "gui/common/message_box.h"
#include "gui/common/widget_helpers.h"
#include "gui/common/window_placement.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <thread>

TFormExportImport::TFormExportImport(QWidget* Owner, TMusicFilesModel* Model) : QDialog(Owner), FModel(Model)
{
  FollowMainWindowFont(this);
  setObjectName(QStringLiteral("FormExportImport"));
  setWindowTitle(tr("Export/Import tags"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(569, 443);

  PageControl = new QTabWidget(this);
  TabSheetExport = new QWidget;
  TabSheetImport = new QWidget;
  PageControl->addTab(TabSheetExport, tr("Export"));
  PageControl->addTab(TabSheetImport, tr("Import (From XLS/XLSX only)"));

  // ---- export page ----
  LabelExportFilename = new QLabel(tr("Export file name:"), TabSheetExport);
  ButtonedEditExportFileName = new QLineEdit(TabSheetExport);
  ButtonedEditExportFileName->setObjectName(QStringLiteral("ButtonedEditExportFileName"));
  // The favourite action is created with no icon; UpdateFavoriteButton, reached from ReadSettings,
  // gives it its icon and tooltip.
  ExportFavoriteButton = ButtonedEditExportFileName->addAction(QIcon(), QLineEdit::LeadingPosition);
  ExportBrowseButton = ButtonedEditExportFileName->addAction(style()->standardIcon(QStyle::SP_DialogOpenButton),
                                                             QLineEdit::TrailingPosition);
  ExportBrowseButton->setToolTip(tr("Browse..."));
  LabelExportFilename->setBuddy(ButtonedEditExportFileName);

  RadioGroupExportFormat = new QGroupBox(tr("Export format:"), TabSheetExport);
  ExportFormatButtons = new QButtonGroup(this);
  auto* formats = new QGridLayout(RadioGroupExportFormat);
  // Each button's id is its format index, so checkedId() in ExportFormat() indexes
  // ExportFormatInfo directly. The grid holds three per row, so format 4 goes to row 1, column 1.
  for (int i = 0; i < ExportFormatCount; ++i) {
    // "&&" shows one ampersand.
    auto* b = new QRadioButton(tr(ExportFormatInfo(i)->Text), RadioGroupExportFormat);
    ExportFormatButtons->addButton(b, i);
    formats->addWidget(b, i / 3, i % 3);
  }

  LabelExportData = new QLabel(tr("Export data:"), TabSheetExport);
  CheckListBoxExportData = new QListWidget(TabSheetExport);
  CheckListBoxExportData->setObjectName(QStringLiteral("CheckListBoxExportData"));
  // Items are added in index order, so item(i) matches slot i of TExportItems in CheckedItems and
  // ReadSettings.
  for (int i = 0; i < ExportItemCount; ++i) {
    auto* item = new QListWidgetItem(ExportItemCaption(i), CheckListBoxExportData);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
    item->setToolTip(item->text());
  }
  ShowInColumns(CheckListBoxExportData, 3);
  ButtonSelectAll = new QPushButton(tr("Select All"), TabSheetExport);
  ButtonSelectNone = new QPushButton(tr("Select None"), TabSheetExport);

  auto* exportLayout = new QVBoxLayout(TabSheetExport);
  exportLayout->addWidget(LabelExportFilename);
  exportLayout->addWidget(ButtonedEditExportFileName);
  exportLayout->addWidget(RadioGroupExportFormat);
  exportLayout->addWidget(LabelExportData);
  exportLayout->addWidget(CheckListBoxExportData, 1);
  auto* selectRow = new QHBoxLayout;
  selectRow->addWidget(ButtonSelectAll);
  selectRow->addWidget(ButtonSelectNone);
  selectRow->addStretch();
  exportLayout->addLayout(selectRow);

  // ---- import page ----
  LabelImportFileName = new QLabel(tr("Import file name:"), TabSheetImport);
  ButtonedEditImportFileName = new QLineEdit(TabSheetImport);
  ImportBrowseButton = ButtonedEditImportFileName->addAction(style()->standardIcon(QStyle::SP_DialogOpenButton),
                                                             QLineEdit::TrailingPosition);
  ImportBrowseButton->setToolTip(tr("Browse..."));
  RadioGroupImportOptions = new QGroupBox(tr("Import Options:"), TabSheetImport);
  ImportOptionButtons = new QButtonGroup(this);
  auto* options = new QVBoxLayout(RadioGroupImportOptions);
  const QString optionTexts[] = {tr("Import tags to all files which record exists in XLS file"),
                                 tr("Import tags to selected files in files list only")};
  // The ids are 0 and 1. ButtonGoClick treats id 0 as the import by sheet paths and any other
  // checked id, including -1 when none is checked, as the import into the selected files.
  for (int i = 0; i < 2; ++i) {
    auto* b = new QRadioButton(optionTexts[i], RadioGroupImportOptions);
    ImportOptionButtons->addButton(b, i);
    options->addWidget(b);
  }
  auto* importLayout = new QVBoxLayout(TabSheetImport);
  importLayout->addWidget(LabelImportFileName);
  importLayout->addWidget(ButtonedEditImportFileName);
  importLayout->addWidget(RadioGroupImportOptions);
  importLayout->addStretch();

  // ---- below the pages ----
  CheckBoxCloseWhenDone = new QCheckBox(tr("Close this window when done"), this);
  ButtonHelp = new QPushButton(tr("&Help"), this);
  ButtonGo = new QPushButton(tr("&Go"), this);
  ButtonGo->setDefault(true);
  ButtonCancel = new QPushButton(tr("&Close"), this);
  // Only Go keeps default behaviour, so Enter runs Go rather than Help, Close or the select
  // buttons.
  for (QPushButton* b : {ButtonHelp, ButtonCancel, ButtonSelectAll, ButtonSelectNone})
    b->setAutoDefault(false);
  StatusBar = new QStatusBar(this);
  StatusBar->setSizeGripEnabled(false);
  // The progress bar and Stop sit in the status bar and stay hidden until RunExport or RunImport
  // shows them.
  ProgressBar = new QProgressBar(StatusBar);
  ProgressBar->setRange(0, 100);
  ButtonStop = new QPushButton(tr("Stop"), StatusBar);
  ButtonStop->setAutoDefault(false);
  StatusBar->addWidget(ProgressBar, 1);
  StatusBar->addPermanentWidget(ButtonStop);
  ProgressBar->hide();
  ButtonStop->hide();

  auto* main = new QVBoxLayout(this);
  main->addWidget(PageControl, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(CheckBoxCloseWhenDone);
  buttons->addStretch();
  buttons->addWidget(ButtonHelp);
  buttons->addWidget(ButtonGo);
  buttons->addWidget(ButtonCancel);
  main->addLayout(buttons);
  main->addWidget(StatusBar);

  connect(ButtonSelectAll, &QPushButton::clicked, this, &TFormExportImport::ButtonSelectAllClick);
  connect(ButtonSelectNone, &QPushButton::clicked, this, &TFormExportImport::ButtonSelectNoneClick);
  connect(ExportFormatButtons, &QButtonGroup::idClicked, this, &TFormExportImport::RadioGroupExportFormatClick);
  // Each edit of the name, typed or set in code, reaches FFavorite.NameChanged before the mark is
  // redrawn.
  connect(ButtonedEditExportFileName, &QLineEdit::textChanged, this, [this](const QString& Text) {
    FFavorite.NameChanged(Text);
    UpdateFavoriteButton();
  });
  connect(ExportFavoriteButton, &QAction::triggered, this, &TFormExportImport::ButtonedEditExportFileNameLeftButtonClick);
  connect(ExportBrowseButton, &QAction::triggered, this, &TFormExportImport::ExportBrowseClick);
  connect(ImportBrowseButton, &QAction::triggered, this, &TFormExportImport::ImportBrowseClick);
  connect(ButtonHelp, &QPushButton::clicked, this, [] {
    TaskDialogHelpContext = HelpContext;
    TaskDialogHelpCallback();
  });
  connect(ButtonGo, &QPushButton::clicked, this, &TFormExportImport::ButtonGoClick);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Stop only raises the flag. The export builder or the import's progress callback reads it and
  // ends the loop.
  connect(ButtonStop, &QPushButton::clicked, this, [this] {
    if (FControl)
      FControl->Stop = true;
  });

  // The settings are read before the font is taken, and the font is taken before the window is
  // centred.
  ReadSettings();
  TakeMainWindowFont(this); // before the size is taken
  SetParentFontOnAllComponents(this);
  KeepCenteredFormOnDesktop(this);
}

TFormExportImport::~TFormExportImport()
{
  // The controls are still alive here, so the state is read from them. When no button is checked,
  // checkedId() stores -1, which ReadSettings later matches to no button.
  FSettings.PageControlActivePageIndex = PageControl->currentIndex();
  FSettings.ExportSetToFavoritFolder = FFavorite.Set;
  FSettings.ExportFavoritFolder = FFavorite.Folder;
  FSettings.ImportToAll = ImportOptionButtons->checkedId();
  FSettings.ExportFormat = ExportFormatButtons->checkedId();
  FSettings.CloseWhenDone = CheckBoxCloseWhenDone->isChecked();
  FSettings.ExportItem = CheckedItems();
  FSettings.Save(ProgramSettings);
}

void TFormExportImport::ReadSettings()
{
  FSettings.Load(ProgramSettings);
  // A stored page index out of range is clamped: 5 becomes 1 and -2 becomes 0.
  PageControl->setCurrentIndex(qBound(0, FSettings.PageControlActivePageIndex, 1));
  FFavorite.Set = FSettings.ExportSetToFavoritFolder;
  FFavorite.Folder = FSettings.ExportFavoritFolder;

  bool favoriteApplies = false;
  // With no model the folder passed is empty. favoriteApplies reports whether the favourite folder
  // decided the name, and that result drives the mark.
  const QString name = DefaultExportFileName(FModel ? FModel->CurrentFolder() : QString(), FFavorite.Set,
                                             FFavorite.Folder, &favoriteApplies);
  ButtonedEditExportFileName->setText(name);
  FFavorite.Shown = favoriteApplies;
  UpdateFavoriteButton();
  // The import name starts as the export name with an .xls extension.
  ButtonedEditImportFileName->setText(ChangeFileExtension(name, QStringLiteral(".xls")));

  // button() gives null for an id with no button, so a stored value like -1 leaves every option
  // unchecked.
  if (QAbstractButton* b = ImportOptionButtons->button(FSettings.ImportToAll))
    b->setChecked(true);
  if (QAbstractButton* b = ExportFormatButtons->button(FSettings.ExportFormat))
    b->setChecked(true);
  CheckBoxCloseWhenDone->setChecked(FSettings.CloseWhenDone);
  for (int i = 0; i < ExportItemCount; ++i)
    CheckListBoxExportData->item(i)->setCheckState(FSettings.ExportItem[size_t(i)] ? Qt::Checked : Qt::Unchecked);
  // Called directly so the loaded format sets the name's extension and the item list's enabled
  // state, just as a click would.
  RadioGroupExportFormatClick();
}

int TFormExportImport::ExportFormat() const { return ExportFormatButtons->checkedId(); }

TExportItems TFormExportImport::CheckedItems() const
{
  TExportItems items{};
  for (int i = 0; i < ExportItemCount; ++i)
    items[size_t(i)] = CheckListBoxExportData->item(i)->checkState() == Qt::Checked;
  return items;
}

void TFormExportImport::UpdateFavoriteButton()
{
  // The mark: a home folder when the favourite applies, a plain folder otherwise.
  ExportFavoriteButton->setIcon(style()->standardIcon(FFavorite.Shown ? QStyle::SP_DirHomeIcon : QStyle::SP_DirIcon));
  ExportFavoriteButton->setToolTip(FFavorite.Shown ? tr("Favorite export folder (click to forget it)")
                                                   : tr("Make this folder the favorite export folder"));
}

void TFormExportImport::ButtonSelectAllClick()
{
  for (int i = 0; i < CheckListBoxExportData->count(); ++i)
    CheckListBoxExportData->item(i)->setCheckState(Qt::Checked);
}

void TFormExportImport::ButtonSelectNoneClick()
{
  for (int i = 0; i < CheckListBoxExportData->count(); ++i)
    CheckListBoxExportData->item(i)->setCheckState(Qt::Unchecked);
}

void TFormExportImport::RadioGroupExportFormatClick()
{
  // With no format info or a blank name, nothing changes, not even the enabled state of the item
  // controls, which keep what they had.
  const TExportFormatInfo* info = ExportFormatInfo(ExportFormat());
  if (!info || ButtonedEditExportFileName->text().trimmed().isEmpty())
    return;
  ButtonedEditExportFileName->setText(
      ChangeFileExtension(ButtonedEditExportFileName->text(), QString::fromLatin1(info->Extension)));
  // The item list and its buttons are enabled only for formats whose UsesItems is set.
  for (QWidget* w : std::initializer_list<QWidget*>{LabelExportData, CheckListBoxExportData, ButtonSelectAll,
                                                    ButtonSelectNone})
    w->setEnabled(info->UsesItems);
}

void TFormExportImport::ButtonedEditExportFileNameLeftButtonClick()
{
  FFavorite.Toggle(ButtonedEditExportFileName->text());
  UpdateFavoriteButton();
}

void TFormExportImport::ExportBrowseClick()
{
  const TExportFormatInfo* info = ExportFormatInfo(ExportFormat());
  const QString name = ButtonedEditExportFileName->text();
  QFileDialog dialog(this, tr("Export file name:"), name);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The overwrite question is asked in RunExport once the content is built, so the dialog does not
  // ask as well.
  dialog.setOption(QFileDialog::DontConfirmOverwrite); // "&Go" asks itself
  if (info) {
    dialog.setDefaultSuffix(QString::fromLatin1(info->DefaultSuffix));
    dialog.setNameFilter(tr(info->Filter));
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  const QString chosen = dialog.selectedFiles().first();
  ButtonedEditExportFileName->setText(chosen);
  FFavorite.NameChosen(chosen);
  UpdateFavoriteButton();
}

void TFormExportImport::ImportBrowseClick()
{
  QFileDialog dialog(this, tr("Import file name:"), ButtonedEditImportFileName->text());
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QStringLiteral("xls"));
  dialog.setNameFilter(tr("Excel files (*.xls *.xlsx)"));
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    ButtonedEditImportFileName->setText(dialog.selectedFiles().first());
}

// Returns true, after a warning, only when the format uses items and none is checked. Formats
// without items always pass.
bool TFormExportImport::NothingToExport()
{
  // The format decides, not the list's enabled state: that stays as it was
  // when the format changed while the name was empty.
  const TExportFormatInfo* info = ExportFormatInfo(ExportFormat());
  if (!info || !info->UsesItems)
    return false;
  const TExportItems items = CheckedItems();
  if (std::find(items.begin(), items.end(), true) != items.end())
    return false;
  OrvlMessageDlg(tr("Nothing to export! Select what fields to export at first!"), mtWarning, mbOK);
  return true;
}

void TFormExportImport::ButtonGoClick()
{
  // Go is disabled during a run; this flag also blocks a second run if a click still gets through
  // while events are processed.
  if (FRunning)
    return;
  // An unmatched format leaves done true, so Close when done can still close the window.
  bool done = true;
  if (PageControl->currentWidget() == TabSheetExport) {
    switch (ExportFormat()) {
    case efXls:
    case efXlsx: done = ExportToExcel(); break;
    case efCsv: done = ExportToCsv(); break;
    case efHtml:
    case efHtmlBlackAndWhite: done = ExportToHtml(); break;
    case efXml: done = ExportToXml(); break;
    case efTabText: done = ExportToTabText(); break;
    default: break;
    }
  } else if (ImportOptionButtons->checkedId() == 0) {
    done = ImportFromSheetPaths();
  } else {
    done = ImportIntoSelectedFiles();
  }
  // A false result, from an error or a stopped export, keeps the window open even when Close when
  // done is checked.
  if (done && CheckBoxCloseWhenDone->isChecked())
    QDialog::reject();
}

bool TFormExportImport::ExportToCsv()
{
  if (NothingToExport())
    return false;
  const TExportItems items = CheckedItems();
  // The items are captured by value, because the builder runs on the worker thread and must not
  // read the list widget.
  return RunExport([items](const auto& Rows, TExportControl* C) { return BuildCsvExport(Rows, items, C); });
}

bool TFormExportImport::ExportToTabText()
{
  if (NothingToExport())
    return false;
  const TExportItems items = CheckedItems();
  return RunExport([items](const auto& Rows, TExportControl* C) { return BuildTabTextExport(Rows, items, C); });
}

bool TFormExportImport::ExportToHtml()
{
  // HTML output does not use the checked items, so there is no NothingToExport check here.
  const bool bw = ExportFormat() == efHtmlBlackAndWhite;
  return RunExport([bw](const auto& Rows, TExportControl* C) { return BuildHtmlExport(Rows, bw, C); });
}

bool TFormExportImport::ExportToXml()
{
  if (NothingToExport())
    return false;
  const TExportItems items = CheckedItems();
  return RunExport([items](const auto& Rows, TExportControl* C) { return BuildXmlExport(Rows, items, C); });
}

bool TFormExportImport::ExportToExcel()
{
  // Both Excel builders take only the rows; the checked items are not used.
  if (ExportFormat() == efXls)
    return RunExport([](const auto& Rows, TExportControl* C) { return BuildXlsExport(Rows, C); });
  return RunExport([](const auto& Rows, TExportControl* C) { return BuildXlsxExport(Rows, C); });
}

bool TFormExportImport::RunImport(bool SheetPaths)
{
  QString error;
  // On failure ReadWorkbook returns no table and fills error, which is shown as it stands.
  const std::optional<TSheetTable> sheet = ReadWorkbook(ButtonedEditImportFileName->text(), &error);
  if (!sheet) {
    OrvlMessageDlg(error, mtError, mbOK);
    return false;
  }
  // The list's tag operations are the program's (its options, its boxes).
  const TTagging tagging = FModel ? FModel->Tagging : TTagging();
  const TTagFrontDoor tags = TTagFrontDoor::Library(tagging);
  if (SheetPaths) {
    // Rows count only when the sheet has a file-name header; otherwise found is 0.
    const int found = SheetHasFileNameHeader(*sheet) ? int(SheetMusicFileRows(*sheet, tags.Options).size()) : 0;
    if (found == 0) {
      OrvlMessageDlg(tr("This xls file does not contain any files information or music files from this files does "
                        "not exists."),
                     mtError, mbOK);
      // Returns true, so with Close when done checked the window closes after this message.
      return true;
    }
    // Any other answer ends the call as done with nothing imported.
    if (OrvlMessageDlg(tr("Found %1 files, import tags information?").arg(found), mtConfirmation, mbYes | mbNo) != 6)
      return true;
  }

  // The stop flag lives in this stack frame. FControl points at it only until it is cleared below,
  // before the frame ends.
  TExportControl control;
  FControl = &control;
  FRunning = true;
  ButtonGo->setEnabled(false);
  PageControl->setEnabled(false);
  ProgressBar->setValue(0);
  ProgressBar->show();
  ButtonStop->show();
  // The writes go through the tag library's error boxes, so they run here;
  // the window paints and takes input (Stop) between two files, at the
  // loops' pace.
  TPaintPace pace;
  // Sets the percent and lets events through only when the pace is due. It returns false once Stop
  // is raised, which is how a stop reaches the import loop.
  const auto progress = [&](int Percent) {
    ProgressBar->setValue(Percent);
    if (pace.Due())
      QCoreApplication::processEvents();
    return !control.Stop.load();
  };
  // The selected-files branch dereferences FModel; ImportIntoSelectedFiles calls RunImport(false)
  // only when a model exists.
  const TSheetImportResult result = SheetPaths
                                        ? ::ImportFromSheetPaths(*sheet, FModel, tags, progress)
                                        : ::ImportIntoSelectedFiles(*sheet, *FModel, tags, progress);
  ProgressBar->hide();
  ProgressBar->setValue(0);
  ButtonStop->hide();
  ButtonGo->setEnabled(true);
  PageControl->setEnabled(true);
  FControl = nullptr;
  FRunning = false;

  // A file that held the sheet's values already has them as much as one written.
  const int imported = result.Written + result.Unchanged;
  QString text = SheetPaths ? tr("Successfully import data to %1 files from %2 founded files.")
                                  .arg(imported)
                                  .arg(result.Found)
                            : tr("Successfully import data to %1 files from %2 selected files.")
                                  .arg(imported)
                                  .arg(result.Found);
  // Up to 20 skipped paths are listed, one per line, with a "..." line when there are more.
  if (SheetPaths && !result.Skipped.isEmpty())
    text += u'\n' + tr("Rows skipped because their path names no music file:") + u'\n' +
            result.Skipped.mid(0, 20).join(u'\n') + (result.Skipped.size() > 20 ? QStringLiteral("\n...") : QString());
  OrvlMessageDlg(text, mtInformation, mbOK);
  return true;
}

bool TFormExportImport::ImportFromSheetPaths() { return RunImport(true); }

// Without a model nothing runs and no message is shown; the false result keeps the window open.
bool TFormExportImport::ImportIntoSelectedFiles() { return FModel ? RunImport(false) : false; }

bool TFormExportImport::RunExport(const TBuilder& Build)
{
  // The rows are collected on the GUI thread before the worker starts; without a model there are
  // none and total is 0.
  const std::vector<TExportRow> rows = FModel ? CollectExportRows(*FModel) : std::vector<TExportRow>();
  const int total = int(rows.size());
  const QString fileName = ButtonedEditExportFileName->text();

  TExportControl control;
  std::optional<QByteArray> content;
  QString failure;
  // Written by the worker as its last step and read by the timer on the GUI thread, so it is
  // atomic.
  std::atomic<bool> finished{false};
  FControl = &control;
  FRunning = true;
  // While the worker runs only Stop (and Close, which stops) take input.
  ButtonGo->setEnabled(false);
  PageControl->setEnabled(false);
  ProgressBar->setValue(0);
  ProgressBar->show();
  ButtonStop->show();

  // The rows are copies: the worker never touches the list.
  std::thread worker([&] {
    try {
      content = Build(rows, &control);
    } catch (const std::exception& e) {
      failure = QString::fromLocal8Bit(e.what());
    }
    finished = true;
  });
  QEventLoop loop;
  QTimer tick;
  tick.setInterval(30);
  connect(&tick, &QTimer::timeout, &loop, [&] {
    // Done is widened before multiplying so it cannot overflow: 37 done of 120 gives 3700 / 120 =
    // 30 percent. An empty list shows 100.
    ProgressBar->setValue(total > 0 ? int(qint64(control.Done.load()) * 100 / total) : 100);
    if (finished)
      loop.quit();
  });
  tick.start();
  // If the worker has already finished, the loop is skipped; otherwise the first tick after
  // finished is set quits it.
  if (!finished)
    loop.exec();
  // Joined even after the loop quits, because finished is set just before the thread body returns.
  worker.join();
  tick.stop();

  ProgressBar->hide();
  ProgressBar->setValue(0);
  ButtonStop->hide();
  ButtonGo->setEnabled(true);
  PageControl->setEnabled(true);
  FControl = nullptr;
  FRunning = false;

  if (!failure.isEmpty()) {
    OrvlMessageDlg(failure, mtError, mbOK);
    return false;
  }
  if (!content)
    return false; // stopped: nothing written

  // The question comes after building, so a stopped or failed build never asks. Declining returns
  // true with nothing written.
  if (QFileInfo::exists(fileName) &&
      OrvlMessageDlg(tr("File: %1 already exists. Overwrite it?").arg(fileName), mtConfirmation, mbYes | mbNo) != 6)
    return true;
  QString error;
  if (!SaveExportFile(fileName, *content, &error)) {
    OrvlMessageDlg(error, mtError, mbOK);
    return false;
  }
  // The count is the number of rows handed to the builder.
  OrvlMessageDlg(tr("Tags information from %1 files successfully exported!").arg(total), mtInformation, mbOK);
  return true;
}

// Close and Esc come here. During a run they only raise the stop flag and the window stays open.
// ButtonGoClick calls the base reject directly, but only when no run is active.
void TFormExportImport::reject()
{
  if (FRunning) {
    if (FControl)
      FControl->Stop = true;
    return;
  }
  QDialog::reject();
}

// The window's close box is ignored during a run and raises the stop flag instead, so the run's
// stack-held state is never left behind a closed window.
void TFormExportImport::closeEvent(QCloseEvent* Event)
{
  if (FRunning) {
    if (FControl)
      FControl->Stop = true;
    Event->ignore();
    return;
  }
  QDialog::closeEvent(Event);
}
