#include "gui/common/batch_ui.h"

#include "gui/common/message_box.h"
#include "gui/common/message_with_checkbox.h"
#include "gui/common/paste_tag_dialog.h"

#include <QApplication>
#include <QProgressBar>
#include <QWidget>

void TWindowBatchUi::SetProgress(int Position)
{
  if (!ProgressBar)
    return;
  ProgressBar->setValue(Position);
  if (Position == 0)
    ProgressBar->hide();
  else
    ProgressBar->show();
  ProgressBar->repaint();
}

void TWindowBatchUi::ShowProgress()
{
  if (!ProgressBar)
    return;
  ProgressBar->setValue(0); // a run starts with nothing done
  ProgressBar->show();
}

void TWindowBatchUi::Repaint()
{
  if (MainWindow && MainWindow->isVisible())
    MainWindow->repaint();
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
