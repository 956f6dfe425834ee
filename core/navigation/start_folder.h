#pragma once
// The decisions the main window takes once it is shown, as plain functions so
// they can be checked without a window: which folder to open first, which
// work mode a stored "ViewMode" stands for, and what a key pressed anywhere in
// the window does before its controls see it.

#include "core/filelist/columns.h"

#include <QString>
#include <QStringList>


struct TStartFolderInput {
  QString StoredFolder;            // "Config"/"CurrentFolder"
  bool UseSpecificStartFolder = false;
  QString SpecificStartFolder;
  QStringList Arguments;           // the command line without the program's own name
  QString MusicFolder;             // the user's music folder, empty when there is none
  // Makes a folder the process's current directory; QDir::setCurrent by default.
  std::function<bool(const QString& Folder)> SetCurrentDirectory;
};

struct TStartFolderChoice {
  QString Folder;        // the folder to open; may be empty
  QString NotFoundFolder; // not empty: show "Folder "%s" not found" with it
};

// Stored folder, or the specific start folder when it is on, set and no
// argument was given (any argument, even one naming nothing, suppresses it),
// or the music folder when that leaves nothing; then one argument naming an
// existing folder or file (its folder) wins when that folder can become the
// current directory. No argument, or more than one, changes nothing.
TStartFolderChoice ChooseStartFolder(const TStartFolderInput& Input);

// The user's music folder, empty when it is not known or does not exist.
QString UserMusicFolder();

// "ViewMode" 1 ID3v2, 2 Wma, 3 All, 4 Ogg/Flac, 5 Mp4/M4a, 6 APEv2; anything else All.
TPrevWorkMode ViewModeToWorkMode(int ViewMode);

// The smallest size the main window can be made.
inline constexpr int MainFormMinWidth = 745;
inline constexpr int MainFormMinHeight = 450;

