/*
 * Picks the folder the main window opens first and maps a stored view mode to a work mode.
 * ChooseStartFolder settles on a base folder in the order stored, specific start folder (only
 * without arguments), then music folder. A single command-line argument may then replace it, but
 * only if that folder can be made the current directory.
 */
#include "core/navigation/start_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

TStartFolderChoice ChooseStartFolder(const TStartFolderInput& Input)
{
  TStartFolderChoice choice;
  QString s = Input.StoredFolder;
  if (Input.UseSpecificStartFolder && !Input.SpecificStartFolder.isEmpty() && Input.Arguments.isEmpty())
    s = Input.SpecificStartFolder;
  if (s.isEmpty())
    s = Input.MusicFolder;

  if (Input.Arguments.size() == 1) {
    QString a = Input.Arguments.front();
    const QFileInfo info(a);
    // t stays empty for an argument that does not exist, so such an argument leaves s untouched.
    QString t = info.exists() && !a.isEmpty() ? a : QString();
    // A file argument stands for its folder. For example "/music/a.mp3" becomes "/music", which
    // the next check then treats as a folder.
    if (!t.isEmpty() && !info.isDir()) {
      t = info.absolutePath();
      a = t;
    }
    if (!t.isEmpty() && QFileInfo(a).isDir()) {
      const QString folder = QDir::cleanPath(QFileInfo(t).absoluteFilePath());
      // If changing the current directory fails, s keeps the earlier choice rather than the
      // argument's folder.
      const bool changed = Input.SetCurrentDirectory ? Input.SetCurrentDirectory(folder) : QDir::setCurrent(folder);
      if (changed)
        s = folder;
    } else if (!t.isEmpty()) {
      choice.NotFoundFolder = t;
    }
  }
  choice.Folder = s;
  return choice;
}

QString UserMusicFolder()
{
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    return QString();
  return folder;
}

TPrevWorkMode ViewModeToWorkMode(int ViewMode)
{
  switch (ViewMode) {
  case 1: return pwmMp3V2;
  case 2: return pwmWMA;
  case 4: return pwmOGG;
  case 5: return pwmM4A;
  case 6: return pwmAPE;
  default: return pwmALL;
  }
}

