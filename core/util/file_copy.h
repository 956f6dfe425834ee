#pragma once
// One careful file copy for every move that crosses file systems and every
// copy the user asks for.

#include <QString>

#include <functional>

// Copies the regular file From to the new name To: To is created (never
// written over: an existing entry makes the copy fail), filled, synced to the
// disk and read back against From; it takes From's times. Tick, when given,
// hears the bytes of each block and stops the copy by returning false. On any
// failure To is removed again and Error holds the reason.
bool CopyFileVerified(const QString& From, const QString& To, QString& Error,
                      const std::function<bool(qint64)>& Tick = {});
