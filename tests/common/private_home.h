#pragma once
// A home of its own for a program that runs the program's code (a test
// program, a benchmark): HOME and the XDG folders point into Home, and Qt's
// standard paths are in test mode, so nothing of the user's settings, data,
// cache, state or trash is read or written, whatever the environment.

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

namespace lytest {

inline void PointHomeInto(const QTemporaryDir& Home)
{
  const auto point = [&Home](const char* Variable, const char* Folder) {
    const QString path = Home.filePath(QString::fromLatin1(Folder));
    QDir().mkpath(path);
    qputenv(Variable, QFile::encodeName(path));
  };
  point("HOME", "home");
  point("XDG_CONFIG_HOME", "home/.config");
  point("XDG_DATA_HOME", "home/.local/share");
  point("XDG_CACHE_HOME", "home/.cache");
  point("XDG_STATE_HOME", "home/.local/state");
  QStandardPaths::setTestModeEnabled(true);
}

} // namespace lytest
