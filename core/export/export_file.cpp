/*
 * Writes an export file in one step through QSaveFile, following a symbolic link to the file it
 * names.
 */
#include "core/export/export_file.h"

#include "taglib/toolkit/file_io.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>

bool SaveExportFile(const QString& FileName, const QByteArray& Content, QString* Error)
{
  const QFileInfo info(FileName);
  QString target = FileName;
  // A broken link has no canonical path, so the link's target is written instead.
  if (info.isSymLink()) {
    const QString canonical = info.canonicalFilePath();
    target = canonical.isEmpty() ? info.symLinkTarget() : canonical;
  }
  if (FileName.trimmed().isEmpty() || QFileInfo(target).isDir()) {
    if (Error)
      *Error = FailedToWriteFileText(FileName, QCoreApplication::translate("TFormExportImport", "It is a folder, not a file."));
    return false;
  }
  QSaveFile f(target);
  // Unbuffered: a short write (disk full) must show here, before the rename.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || f.write(Content) != Content.size() || !f.commit()) {
    if (Error)
      *Error = FailedToWriteFileText(FileName, f.errorString());
    f.cancelWriting();
    return false;
  }
  return true;
}
