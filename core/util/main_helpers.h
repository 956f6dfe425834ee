#pragma once
// The main window's small helpers that need no window: the sample-rate text of
// the rename masks, a free numbered file name, making the folders of a target
// path, history and favourites after a folder rename, the caption, the status
// bar's panel widths and the field-colouring of input controls.

#include <QString>
#include <QStringList>

#include <array>
#include <functional>


// "DSD64", "DSD128", "DSD256" for the three DSD rates; else kHz, without
// decimals for whole kHz and with one decimal (the user's separator) otherwise.
QString GetRenameKHzFromHz(int Hz, QChar DecimalSeparator);
QString GetRenameKHzFromHz(int Hz);

// AFileName with " (n)" before its extension, n = 1, 2, …: the first that
// names no existing file, or that leads to the file ACurrentFileName (the
// same device and inode), which thus keeps its own numbered name.
QString FGetNewFileNameWithNumbers(const QString& AFileName, const QString& ACurrentFileName);

// Makes every missing folder of NewFileName's path, one level after another
// (the part after the last "/" is the file's name and is never made). On the
// first folder that cannot be made, ShowError gets "Cannot create folder: "
// and that folder, and the result is false.
bool CreateFoldersIfNeeded(const QString& NewFileName, const std::function<void(const QString&)>& ShowError);

// Every entry equal to AOldName (exactly) becomes ANewName; when that made a
// duplicate of ANewName, its last occurrence goes. Entries of sub-folders stay.
void UpdateListAfterFolderRename(QStringList& List, const QString& AOldName, const QString& ANewName);

// The program's title.
QString ProgramTitle(); // "Lyrano " and the version, e.g. "Lyrano 3.9.14"
// "[" + the last component of Path + "] " + the caption from the title on
// (the whole caption when the title does not occur after its start).
QString MainWindowCaptionFor(const QString& Path, const QString& PresentCaption);

// The widths of the seven status-bar panels for a window of WindowWidth
// pixels; panel 4 (the progress bar) takes what is left.
std::array<int, 7> StatusBarPanelWidths(int WindowWidth);

// Whether the right-hand (open) button of an address box may be used for Text:
// only web addresses.
bool ButtonedEditRightButtonAllowed(const QString& Text);
