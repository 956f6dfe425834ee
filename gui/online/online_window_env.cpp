#include "gui/online/online_window_env.h"

#include "core/online/service_addresses.h"

#include <QDesktopServices>

bool TOnlineWindowEnv::OpenWebAddress(const QString& Address) const
{
  const QUrl url(Address, QUrl::StrictMode);
  if (!IsWebAddress(url))
    return false;
  return OpenUrl ? OpenUrl(url) : QDesktopServices::openUrl(url);
}
