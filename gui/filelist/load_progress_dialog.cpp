/*
 * Builds the load progress window and turns every way of dismissing it into a stop request. The
 * Stop button, Escape, F4, reject and the close button all lead to RequestStop, which only sets
 * the atomic flag passed in. The bar starts indeterminate while files are counted; StartReading
 * gives it a range, and SetReadCount advances it and updates the label.
 */
#include "gui/filelist/load_progress_dialog.h"

#include "gui/common/window_placement.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFormSearchingForFiles::TFormSearchingForFiles(QWidget* Owner, std::atomic<bool>* StopFlag)
    : QDialog(Owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), FStopFlag(StopFlag)
{
  FollowMainWindowFont(this);
  setWindowTitle(tr("Searching for Music Files..."));
  // Every other window waits while the list is loading; only Stop takes input.
  setWindowModality(Qt::ApplicationModal);
  setFixedSize(393, 105);
  auto* layout = new QVBoxLayout(this);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setRange(0, 0); // a busy bar until the number of files is known
  ProgressBar->setTextVisible(false);
  Label1 = new QLabel(this);
  auto* bevel = new QFrame(this);
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  ButtonStop = new QPushButton(tr("&Stop"), this);
  // Keeps the button from becoming the dialog's default button when it takes focus.
  ButtonStop->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonStop);
  layout->addWidget(ProgressBar);
  layout->addWidget(Label1);
  layout->addWidget(bevel);
  layout->addLayout(buttons);
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  connect(ButtonStop, &QPushButton::clicked, this, &TFormSearchingForFiles::RequestStop);
}

void TFormSearchingForFiles::RequestStop()
{
  // With no flag, Stop does nothing.
  if (FStopFlag)
    *FStopFlag = true;
}

void TFormSearchingForFiles::SetFoundCount(int Count) { Label1->setText(tr("Found %1 files...").arg(Count)); }

void TFormSearchingForFiles::StartReading(int Maximum)
{
  setWindowTitle(tr("Reading information from files..."));
  // A negative maximum is clamped to 0. A range of 0 to 0 keeps the bar in its busy state, so
  // StartReading(0) shows no progress.
  ProgressBar->setRange(0, std::max(0, Maximum));
  ProgressBar->setValue(0);
}

void TFormSearchingForFiles::SetReadCount(int Position)
{
  ProgressBar->setValue(Position);
  Label1->setText(tr("Read %1 files...").arg(Position));
}

void TFormSearchingForFiles::keyPressEvent(QKeyEvent* Event)
{
  // Modifiers are not checked, so Shift+Escape also requests the stop.
  if (Event->key() == Qt::Key_Escape || Event->key() == Qt::Key_F4) {
    RequestStop();
    Event->accept();
    return;
  }
  QDialog::keyPressEvent(Event);
}

// Escape and the window's close request stop the pass; the window itself
// goes away when the pass ends.
void TFormSearchingForFiles::reject() { RequestStop(); }

void TFormSearchingForFiles::closeEvent(QCloseEvent* Event)
{
  RequestStop();
  // Ignoring the event keeps the window open; the user's close only requests the stop.
  Event->ignore();
}
