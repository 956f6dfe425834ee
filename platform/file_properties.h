#pragma once
// A file's property sheet is the desktop file manager's: the request goes
// over the session bus to org.freedesktop.FileManager1 (ShowItemProperties),
// which every common Linux file manager serves. Where no bus or no file
// manager answers, the caller is told so and can say it plainly.

#include <QObject>
#include <QString>

#include <functional>

// The call the request makes, for the bus or a test: service, path,
// interface, method and the one URI of Path.
struct TItemPropertiesCall {
  QString Service = QStringLiteral("org.freedesktop.FileManager1");
  QString ObjectPath = QStringLiteral("/org/freedesktop/FileManager1");
  QString Interface = QStringLiteral("org.freedesktop.FileManager1");
  QString Method = QStringLiteral("ShowItemProperties");
  QStringList Uris;
};
TItemPropertiesCall ItemPropertiesCall(const QString& Path);

// Asks the file manager to show Path's properties without waiting for it;
// Done runs later (in the event loop of Context's thread) with true when the
// file manager took the request, or false and the bus's reason.
void ShowItemProperties(const QString& Path, QObject* Context, std::function<void(bool Ok, const QString& Error)> Done);
