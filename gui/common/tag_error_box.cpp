#include "gui/common/tag_error_box.h"

#include <QApplication>
#include <QMessageBox>

void TMessageBoxTagErrorReporter::ShowReadError(const QString& Message)
{
  QMessageBox::critical(QApplication::activeWindow(), QApplication::translate("TagError", "Error"), Message,
                        QMessageBox::Ok);
}

TTagErrorAnswer TMessageBoxTagErrorReporter::ShowWriteError(const QString& Message)
{
  const auto answer = QMessageBox::critical(QApplication::activeWindow(),
                                            QApplication::translate("TagError", "Error"), Message,
                                            QMessageBox::Ok | QMessageBox::Retry, QMessageBox::Ok);
  return answer == QMessageBox::Retry ? TTagErrorAnswer::Retry : TTagErrorAnswer::Ok;
}
