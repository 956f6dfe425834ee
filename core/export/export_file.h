#pragma once
// Writing an export file: the whole content at once, through a temporary
// file in the same folder that replaces the target in one step, so a failed
// export leaves neither a cut file nor a changed older one.

#include <QByteArray>
#include <QString>

// False with the reason in Error when the file cannot be written; an older
// file of that name then stays as it was and no temporary file is left. A
// symbolic link is written through, so the link itself stays.
bool SaveExportFile(const QString& FileName, const QByteArray& Content, QString* Error = nullptr);
