#pragma once
// The pop-up menu of the file list's folder rows: a right click on a folder
// row offers the commands that work on that folder.

class QMenu;
class TFormMain;

// The window's folder-row menu, made on first use with the folder commands
// that exist by then ("Open This Folder", "Play Files in Folder"); commands
// made later add themselves.
QMenu* FolderPopupMenu(TFormMain* Window);
