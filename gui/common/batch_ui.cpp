#include "gui/common/batch_ui.h"

#include "gui/common/message_box.h"
#include "gui/common/message_with_checkbox.h"
#include "gui/common/paste_tag_dialog.h"

#include <QApplication>
#include <QBackingStore>
#include <QProgressBar>
#include <QWidget>

bool TPaintPace::Due()
{
  if (FLast.isValid() && FLast.elapsed() < IntervalMs)
    return false;
  FLast.start();
  return true;
}

namespace {

bool OnScreen(const QWidget* Window) { return Window && Window->isVisible(); }

// A repaint of a window leaves out the children that paint their own
// background (the list, the panels) unless they changed themselves; after a
// box closed over them they must paint too.
void PaintEveryWidget(QWidget* Window)
{
  for (QWidget* w : Window->findChildren<QWidget*>())
    if (w->isVisible() && w->window() == Window)
      w->update();
  Window->repaint();
}

// The loop runs no events, so the system's word that a part of a window was
// uncovered (a box closed over it, another window moved away) waits until
// the loop ends: the window's whole picture goes to the screen again instead.
void ShowWhole(QWidget* Window)
{
  if (QBackingStore* store = Window->backingStore())
    store->flush(QRegion(Window->rect()), Window->windowHandle());
}

} // namespace

void TWindowBatchUi::ShowWindowWhole()
{
  if (OnScreen(MainWindow))
    ShowWhole(MainWindow);
  if (OnScreen(FDialog))
    ShowWhole(FDialog);
}

void TWindowBatchUi::PaintWindow(bool EveryWidget)
{
  if (OnScreen(MainWindow)) {
    if (EveryWidget)
      PaintEveryWidget(MainWindow);
    else
      MainWindow->repaint();
  }
  if (EveryWidget && OnScreen(FDialog))
    PaintEveryWidget(FDialog);
  ShowWindowWhole();
  FPace.Painted();
}

void TWindowBatchUi::SetBarValue(int Position)
{
  // A progress bar repaints itself at once whenever its value moves by a
  // step it can show; here it only takes the value, and the next paint at
  // the pace paints it.
  const bool updates = ProgressBar->updatesEnabled();
  ProgressBar->setUpdatesEnabled(false);
  ProgressBar->setValue(Position);
  ProgressBar->setUpdatesEnabled(updates);
}

void TWindowBatchUi::SetProgress(int Position)
{
  if (!ProgressBar)
    return;
  SetBarValue(Position);
  if (Position == 0)
    ProgressBar->hide();
  else
    ProgressBar->show();
  if (!FRunRepaintsWindow && FPace.Due()) {
    ProgressBar->repaint();
    ShowWindowWhole();
  }
}

void TWindowBatchUi::ShowProgress()
{
  // A run started from a modal window (the tag editor) has it on screen over
  // the main window, and the question may have closed over it.
  QWidget* modal = QApplication::activeModalWidget();
  FDialog = modal != MainWindow ? modal : nullptr;
  FRunRepaintsWindow = false;
  FPace.Restart();
  if (ProgressBar) {
    SetBarValue(0); // a run starts with nothing done
    ProgressBar->show();
  }
  PaintWindow(true);
}

void TWindowBatchUi::EndProgress()
{
  if (ProgressBar) {
    SetBarValue(0);
    ProgressBar->hide();
  }
  FRunRepaintsWindow = false;
  PaintWindow(false);
  FDialog = nullptr;
}

void TWindowBatchUi::Repaint()
{
  if (!MainWindow || !MainWindow->isVisible())
    return;
  FRunRepaintsWindow = true;
  if (FPace.Due())
    PaintWindow(false);
}

QString TWindowBatchUi::Caption() const { return MainWindow ? MainWindow->windowTitle() : QString(); }

int TWindowBatchUi::AskWithCheckBox(bool& ShowOption, const QString& Caption, const QString& Text, int HelpContext)
{
  return ShowMessageWithCheckBox(ShowOption, Caption, Text,
                                 QCoreApplication::translate("TFormMain", "Don't show this message again"),
                                 HelpContext, mbYes | mbNo);
}

int TWindowBatchUi::Confirm(const QString& Text) { return OrvlMessageDlg(Text, mtConfirmation, mbYes | mbNo); }

void TWindowBatchUi::ShowError(const QString& Text) { OrvlMessageDlg(Text, mtError, mbOK); }

std::optional<TPasteKeepFields> TWindowBatchUi::AskPasteChoice(int FilesCount)
{
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    ShowError(QCoreApplication::translate("TFormMain", "Initialization error"));
    return std::nullopt;
  }
  TFormPasteTag form(MainWindow);
  form.setWindowTitle(PasteTagCaption(FilesCount));
  if (form.exec() != QDialog::Accepted)
    return std::nullopt;
  return form.KeepFields();
}
