/*
 * Reports tag read and write failures in a critical message box over the active window, and lets a
 * failed write be retried.
 */
#include "gui/common/tag_error_box.h"

#include "gui/common/message_box.h"

#include <QApplication>
#include <QMessageBox>

void TMessageBoxTagErrorReporter::ShowReadError(const QString& Message)
{
  ShowMessageBox(QApplication::activeWindow(), QMessageBox::Critical, QApplication::translate("TagError", "Error"),
                 Message, QMessageBox::Ok);
}

TTagErrorAnswer TMessageBoxTagErrorReporter::ShowWriteError(const QString& Message)
{
  const auto answer = ShowMessageBox(QApplication::activeWindow(), QMessageBox::Critical,
                                     QApplication::translate("TagError", "Error"), Message,
                                     QMessageBox::Ok | QMessageBox::Retry, QMessageBox::Ok);
  // Only Retry asks for another attempt; OK, Esc and closing the box all answer Ok.
  return answer == QMessageBox::Retry ? TTagErrorAnswer::Retry : TTagErrorAnswer::Ok;
}
