/*
 * Builds the FileManager1 call for one path and sends it without blocking. Done always runs from
 * the event loop, including when there is no bus.
 */
#include "platform/file_properties.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMetaObject>
#include <QUrl>

TItemPropertiesCall ItemPropertiesCall(const QString& Path)
{
  TItemPropertiesCall call;
  call.Uris << QUrl::fromLocalFile(Path).toString(QUrl::FullyEncoded);
  return call;
}

void ShowItemProperties(const QString& Path, QObject* Context, std::function<void(bool Ok, const QString& Error)> Done)
{
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    // The failure is queued, so Done is never called before ShowItemProperties returns, just as on
    // success.
    QMetaObject::invokeMethod(
        Context, [Done, error = bus.lastError().message()] { if (Done) Done(false, error); }, Qt::QueuedConnection);
    return;
  }
  const TItemPropertiesCall call = ItemPropertiesCall(Path);
  QDBusMessage message = QDBusMessage::createMethodCall(call.Service, call.ObjectPath, call.Interface, call.Method);
  // The second argument is the start-up notification id; none here.
  message << call.Uris << QString();
  // The call times out after 10000 ms. The watcher is a child of Context and is destroyed with it.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, 10000), Context);
  // Because the connection is made with Context, Done does not run after Context is gone.
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, Context, [watcher, Done] {
    const QDBusPendingReply<> reply = *watcher;
    watcher->deleteLater();
    if (Done)
      Done(!reply.isError(), reply.isError() ? reply.error().message() : QString());
  });
}
