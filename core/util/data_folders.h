#pragma once
// Where the program's installed data lives (help pages, translations): first
// beside the executable (a build folder, the portable edition), then the
// share folder of the prefix it is installed in, then the XDG data folders
// (the user's, /usr/local/share, /usr/share).

#include <QString>
#include <QStringList>

// The existing folders "<Name>" beside the executable, "../share/lyrano/<Name>"
// from it, and "lyrano/<Name>" in the XDG data folders, in that order,
// without repeats.
QStringList ProgramDataFolders(const QString& Name);

// The first existing file Name in ProgramDataFolders(Folder); empty when none.
QString FindProgramDataFile(const QString& Folder, const QString& Name);
