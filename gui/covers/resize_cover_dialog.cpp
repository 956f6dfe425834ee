/*
 * Resizes the cover pictures of the list's selection and keeps the dialog's values in the program
 * settings. The constructor reads the dimension, the JPEG quality, the convert option and the two
 * message options from "Config". StoreValues writes them back once, from done, or from the
 * destructor if done never ran. The Resize button picks folder or embedded mode from
 * ResizeFoldersCoverArt and runs a TCoverBatch over the list's model while the host shows the busy
 * state. It then reports the counts, asks the host to reload the matching panel, and accepts the
 * dialog.
 */
#include "gui/covers/resize_cover_dialog.h"

#include "core/batch/batch_runner.h"
#include "core/covers/cover_batch.h"
#include "core/settings/settings_store.h"
#include "core/util/main_helpers.h"
#include "gui/common/message_box.h"
#include "gui/common/window_placement.h"
#include "gui/common/message_with_checkbox.h"
#include "gui/filelist/file_list_view.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The settings section shared by every value this dialog reads and writes.
const QString Config = QStringLiteral("Config");

// The busy state for as long as a run lasts, whatever way it ends.
class TBusyScope {
public:
  // With a null host the scope does nothing. Otherwise busy starts here and ends in the
  // destructor, also when the scope is left by an exception.
  explicit TBusyScope(TFileListHost* Host) : FHost(Host)
  {
    if (FHost)
      FHost->MainFormBusyYes();
  }
  ~TBusyScope()
  {
    if (FHost)
      FHost->MainFormBusyNo();
  }
  // Not copyable, so each MainFormBusyYes is matched by exactly one MainFormBusyNo.
  TBusyScope(const TBusyScope&) = delete;
  TBusyScope& operator=(const TBusyScope&) = delete;

private:
  TFileListHost* FHost;
};

} // namespace

TFormResizeCoverArt::TFormResizeCoverArt(TMusicFilesList* List, TFileListHost* Host, TBatchUi* Ui, QWidget* Parent)
    : QDialog(Parent), FList(List), FHost(Host), FUi(Ui)
{
  FollowMainWindowFont(this);
  setObjectName(QStringLiteral("FormResizeCoverArt"));
  setWindowTitle(tr("Resize Cover Art"));
  LabelDimension = new QLabel(tr("Maximum dimension:"), this);
  SpinEditDimension = new QSpinBox(this);
  SpinEditDimension->setObjectName(QStringLiteral("SpinEditDimension"));
  // The dimension runs from 10 to 10000; setValue clamps a stored value outside that range.
  SpinEditDimension->setRange(10, 10000);
  LabelJpegQuality = new QLabel(tr("Jpeg quality:"), this);
  SpinEditJpegQuality = new QSpinBox(this);
  SpinEditJpegQuality->setObjectName(QStringLiteral("SpinEditJpegQuality"));
  // The JPEG quality runs from 1 to 100.
  SpinEditJpegQuality->setRange(1, 100);
  CheckBoxCovertToJpeg = new QCheckBox(tr("Convert files cover art to jpeg"), this);
  CheckBoxCovertToJpeg->setObjectName(QStringLiteral("CheckBoxCovertToJpeg"));
  ButtonPaste = new QPushButton(tr("&Resize"), this);
  ButtonPaste->setObjectName(QStringLiteral("ButtonPaste"));
  ButtonPaste->setDefault(true);
  ButtonCancel = new QPushButton(tr("&Cancel"), this);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));

  auto* grid = new QGridLayout;
  grid->addWidget(LabelDimension, 0, 0);
  grid->addWidget(SpinEditDimension, 0, 1);
  grid->addWidget(LabelJpegQuality, 1, 0);
  grid->addWidget(SpinEditJpegQuality, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonPaste);
  buttons->addWidget(ButtonCancel);
  auto* l = new QVBoxLayout(this);
  l->addLayout(grid);
  l->addWidget(CheckBoxCovertToJpeg);
  l->addStretch();
  l->addLayout(buttons);
  resize(346, 146);
  KeepContentsWhole(this); // the caption (the command's) too

  connect(ButtonPaste, &QPushButton::clicked, this, &TFormResizeCoverArt::ButtonPasteClick);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

  // When nothing is stored, the defaults are: convert off, dimension 500, quality 70, and both
  // result messages shown.
  CheckBoxCovertToJpeg->setChecked(ProgramSettings.ReadBool(Config, QStringLiteral("CovertArtToJpegChecked"), false));
  SpinEditDimension->setValue(ProgramSettings.ReadInteger(Config, QStringLiteral("CovertArtDimensionValue"), 500));
  SpinEditJpegQuality->setValue(ProgramSettings.ReadInteger(Config, QStringLiteral("CovertArtJpegQualityValue"), 70));
  FShowFoldersArtResizeMessage = ProgramSettings.ReadBool(Config, QStringLiteral("ShowFoldersArtResizeMessage"), true);
  FShowFilesArtResizeMessage = ProgramSettings.ReadBool(Config, QStringLiteral("ShowFilesArtResizeMessage"), true);
}

// Writes the values if done has not already, for example when the dialog is destroyed without
// being closed.
TFormResizeCoverArt::~TFormResizeCoverArt() { StoreValues(); }

void TFormResizeCoverArt::showEvent(QShowEvent* Event)
{
  SetParentFontOnAllComponents(this);
  // The convert option is hidden in folder mode because only the embedded run reads it. The mode
  // is read here, so it must be set before the dialog is shown.
  CheckBoxCovertToJpeg->setVisible(!ResizeFoldersCoverArt);
  QDialog::showEvent(Event);
}

void TFormResizeCoverArt::done(int Result)
{
  // Values are stored on OK and on Cancel alike, so cancelling still keeps the edited values.
  StoreValues();
  QDialog::done(Result);
}

void TFormResizeCoverArt::StoreValues()
{
  // Both done and the destructor call here; FStored makes the write happen only once.
  if (FStored)
    return;
  FStored = true;
  ProgramSettings.WriteBool(Config, QStringLiteral("CovertArtToJpegChecked"), CheckBoxCovertToJpeg->isChecked());
  ProgramSettings.WriteInteger(Config, QStringLiteral("CovertArtDimensionValue"), SpinEditDimension->value());
  ProgramSettings.WriteInteger(Config, QStringLiteral("CovertArtJpegQualityValue"), SpinEditJpegQuality->value());
  ProgramSettings.WriteBool(Config, QStringLiteral("ShowFoldersArtResizeMessage"), FShowFoldersArtResizeMessage);
  ProgramSettings.WriteBool(Config, QStringLiteral("ShowFilesArtResizeMessage"), FShowFilesArtResizeMessage);
}

void TFormResizeCoverArt::ButtonPasteClick()
{
  if (ResizeFoldersCoverArt)
    ResizeFolderCovers();
  else
    ResizeEmbeddedCovers();
  // The dialog is accepted after the run, even when the folder batch reported an error.
  accept();
}

void TFormResizeCoverArt::ResizeFolderCovers()
{
  if (!FList)
    return;
  TCoverBatchCounts counts;
  QString error;
  {
    // The inner braces keep the busy state to the batch alone; it ends before any message box
    // opens.
    TBusyScope busy(FHost);
    TCoverBatch batch(*FList->Model());
    // The batch fills error when a file cannot be written; counts holds how many pictures were
    // changed and how many were processed.
    counts = batch.ResizeFolderPictures(SpinEditDimension->value(), SpinEditJpegQuality->value(), &error);
  }
  // An error message takes the place of the counts message; the counts are then not shown.
  if (!error.isEmpty())
    OrvlMessageDlg(tr("Cannot write file: %1").arg(error), mtError, mbOK);
  else if (FShowFoldersArtResizeMessage)
    ShowMessageWithCheckBox(FShowFoldersArtResizeMessage, ProgramTitle(),
                            tr("Resized %1 folders cover art from %2 processed folders arts.")
                                .arg(counts.Changed)
                                .arg(counts.Processed),
                            tr("Don't show this message again"), 0, mbOK);
  // The folder panel is reloaded in every case, error or not.
  if (FHost)
    FHost->ReLoadFolderCoverArt();
}

void TFormResizeCoverArt::ResizeEmbeddedCovers()
{
  if (!FList)
    return;
  TCoverBatchCounts counts;
  {
    TBusyScope busy(FHost);
    // The progress bar is shown before the batch starts and ended after it; the Progress callback
    // below moves it in between.
    if (FUi)
      FUi->ShowProgress();
    TCoverBatch batch(*FList->Model());
    // The callback captures this and calls FUi only when it is non-null. Repainting after each
    // step lets the bar move during the long run.
    batch.Progress = [this](int Percent) {
      if (FUi) {
        FUi->SetProgress(Percent);
        FUi->Repaint();
      }
    };
    counts = batch.ResizeEmbeddedPictures(SpinEditDimension->value(), SpinEditJpegQuality->value(),
                                          CheckBoxCovertToJpeg->isChecked());
    if (FUi)
      FUi->EndProgress();
    // The folders' information is filled again while still in the busy state, after the embedded
    // pictures have been rewritten.
    FList->FillFoldersInfo();
  }
  // This mode has no error path: the counts message shows whenever its option is on.
  if (FShowFilesArtResizeMessage)
    ShowMessageWithCheckBox(FShowFilesArtResizeMessage, ProgramTitle(),
                            tr("Resized %1 files cover art from %2 processed files.")
                                .arg(counts.Changed)
                                .arg(counts.Processed),
                            tr("Don't show this message again"), 0, mbOK);
  // The file panel is reloaded so it shows the picture as it is now.
  if (FHost)
    FHost->ReLoadFileCoverArt();
}
