#pragma once
// Renaming one row of the file list by hand: a file (its extension kept
// apart) or a folder. The name typed is checked before anything moves: no
// empty name, no "." or "..", no "/" — and no existing file or folder is ever
// replaced.

#include "core/filelist/file_list_model.h"

#include <QString>

// Empty when Name may be given to a file or folder, else the reason.
QString CheckTypedName(const QString& Name);

// Renames the file or folder of Node to NewName (the whole new name, the
// extension included for a file) in its folder. A same-named ".cdg" file goes
// along with a file. The row (and for a folder every row below it) takes the
// new path. On failure Error holds the message and nothing changed.
bool RenameRowByHand(TMusicFilesModel& Model, TFileListNode* Node, const QString& NewName, QString* Error);
