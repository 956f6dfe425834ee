#pragma once
// "Open in Lyrano" in the user's file manager. Linux file managers load no
// code of ours: the program writes small per-user integration files into the
// user's XDG data folder (a Dolphin service menu and a Nemo action) while the
// "ShowShellExt" option is on, and removes them when it is off. "Open With"
// is the installed desktop entry's (lyrano.desktop, %F); the program never
// writes an application entry of its own nor a default-application list. The file manager starts Lyrano with the chosen
// paths; ChooseTargetPath turns them into the one path the program opens.

#include <QString>
#include <QStringList>

// The music-file extensions the file manager offers the command for (its own
// list: MPEG video included).
QString ShellExtMusicExtensions();

// One path from a selection: the music file nearest the end of the selection;
// otherwise one selected folder itself, several selected folders give the
// parent of the first of them; other files alone give no path (empty).
QString ChooseTargetPath(const QStringList& Names);

// The integration files and their contents for the executable ExeName.
struct TIntegrationFile {
  QString Path;     // absolute, inside DataHome
  QByteArray Text;
};
QList<TIntegrationFile> FileManagerIntegrationFiles(const QString& DataHome, const QString& ExeName);

// Files an earlier version wrote (removed whenever the integration is updated).
QStringList FormerFileManagerIntegrationFiles(const QString& DataHome);

// The user's XDG data folder ($XDG_DATA_HOME, else ~/.local/share).
QString XdgDataHome();

// Writes (Enabled) or removes (not Enabled) the integration files in the
// user's data folder. Files already as wanted are not touched. Returns false
// and says why in Error when a file could not be written or removed.
bool UpdateFileManagerIntegration(bool Enabled, const QString& ExeName, QString* Error = nullptr);
