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
    QString t = info.exists() && !a.isEmpty() ? a : QString();
    if (!t.isEmpty() && !info.isDir()) {
      t = info.absolutePath();
      a = t;
    }
    if (!t.isEmpty() && QFileInfo(a).isDir()) {
      const QString folder = QDir::cleanPath(QFileInfo(t).absoluteFilePath());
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

TMainKeyResult MainFormKeyAction(int Key, Qt::KeyboardModifiers Modifiers)
{
  const bool alt = Modifiers & Qt::AltModifier;
  const bool ctrl = Modifiers & Qt::ControlModifier;
  const bool shift = Modifiers & Qt::ShiftModifier;
  if (alt)
    return {Key == Qt::Key_F4 ? TMainKeyAction::Terminate : TMainKeyAction::None, Key == Qt::Key_F4};
  if (Modifiers & Qt::KeypadModifier) {
    switch (Key) {
    case Qt::Key_Asterisk: return {TMainKeyAction::InvertSelection, true};
    case Qt::Key_Plus: return {TMainKeyAction::SelectAll, true};
    case Qt::Key_Minus: return {TMainKeyAction::SelectNone, true};
    default: break;
    }
  }
  if (Key == Qt::Key_F4) {
    if (ctrl && shift)
      return {};
    if (ctrl)
      return {TMainKeyAction::ShowTagPanelPage, false};
    if (shift)
      return {TMainKeyAction::ShowFileNameToTagPage, false};
    return {TMainKeyAction::ShowRenamePage, false};
  }
  return {};
}

