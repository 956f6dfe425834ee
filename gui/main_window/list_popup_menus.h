#pragma once
// The pop-up menus of the file list: a right click on a folder row offers the
// commands that work on that folder; one on a file row offers the File menu
// (without "Close").

class QMenu;
class TFormMain;

// The window's folder-row menu, made on first use with the folder commands
// that exist by then ("Open This Folder", "Play Files in Folder"); commands
// made later add themselves. Making it also hooks both menus to the list.
QMenu* FolderPopupMenu(TFormMain* Window);
// The file rows' menu: the window's File menu itself.
QMenu* FilePopupMenu(TFormMain* Window);
