/*
 * Lists the existing data folders for a name and finds a file in the first one holding it.
 * Candidates are collected in priority order, and each folder is kept once.
 */
#include "core/util/data_folders.h"

#include "core/util/file_utils.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QStringList ProgramDataFolders(const QString& Name)
{
  QStringList candidates;
  if (!ExeFolder().isEmpty())
    candidates << ExeFolder() + Name << QDir::cleanPath(ExeFolder() + QStringLiteral("../share/lyrano/") + Name);
  candidates << QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("lyrano/") + Name,
                                          QStandardPaths::LocateDirectory);
  QStringList folders;
  for (const QString& c : candidates) {
    const QFileInfo info(c);
    if (!info.isDir())
      continue;
    const QString canonical = info.canonicalFilePath();
    bool seen = false;
    for (const QString& f : folders)
      seen = seen || QFileInfo(f).canonicalFilePath() == canonical;
    if (!seen)
      folders << QDir::cleanPath(info.absoluteFilePath());
  }
  return folders;
}

QString FindProgramDataFile(const QString& Folder, const QString& Name)
{
  for (const QString& folder : ProgramDataFolders(Folder)) {
    const QFileInfo file(QDir(folder).filePath(Name));
    // The first folder in order that holds the file wins.
    if (file.isFile())
      return file.absoluteFilePath();
  }
  return QString();
}
