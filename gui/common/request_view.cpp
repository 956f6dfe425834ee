/*
 * Connects a request thread's status and progress signals to a label and an optional progress bar;
 * the drop function later cuts those links and terminates the thread.
 */
#include "gui/common/request_view.h"

#include "core/online/http_get.h"

#include <QLabel>
#include <QProgressBar>

void ShowRequestProgress(TorvHttpGetStringTread* Thread, QLabel* Status, QProgressBar* Progress)
{
  QObject::connect(Thread, &TorvHttpGetStringTread::DownloadStatus, Status, &QLabel::setText);
  if (!Progress)
    return;
  QObject::connect(Thread, &TorvHttpGetStringTread::DownloadProgress, Progress, &QProgressBar::setValue);
  Progress->setValue(0);
  Progress->show();
}

void DropHttpRequest(QPointer<TorvHttpGetStringTread>& Thread, QObject* Window, QLabel* Status, QProgressBar* Progress)
{
  if (!Thread)
    return;
  QObject::disconnect(Thread, nullptr, Window, nullptr);
  QObject::disconnect(Thread, nullptr, Status, nullptr);
  QObject::disconnect(Thread, nullptr, Progress, nullptr);
  Thread->Terminate();
  // Clears the caller's guarded pointer, so a second call returns at once.
  Thread = nullptr;
}
