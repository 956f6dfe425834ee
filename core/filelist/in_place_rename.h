#pragma once
// Renaming a row's file or folder by editing its name in the list (F2).

#include "core/filelist/file_list_model.h"

#include <QString>

// The name an edit of the name cell gives: the extension put back when the
// list hides extensions (file rows), every "\\" and the characters that file
// names of the program may not hold removed ("/" too: a name never becomes a
// path), control characters blanked, trimmed. Empty, with the reason in
// Error, for a text that cannot name an entry: empty, "." or "..".
QString InPlaceEditName(const TTreeData& Data, const QString& EditedText, bool HideFilesExtension, QString* Error);

// The list's new-text event: renames the file or folder of Node to the edited
// name (column 0 only; other columns do nothing). A same-named ".cdg" file
// follows a file; for a folder every row below it takes the new path. An
// existing entry is never replaced. Either way the header loses its sort
// column, so the row keeps its place. False, with the message to show in
// Error, when nothing was renamed.
bool FNewText(TMusicFilesModel& Model, TFileListNode* Node, int Column, const QString& NewText, QString* Error);
