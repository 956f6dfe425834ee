#include "platform/file_manager_integration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>

namespace {

// Its texts (failures shown by the options dialog, the command in the file
// managers) are translated as the integration's.
struct TTexts {
  Q_DECLARE_TR_FUNCTIONS(FileManagerIntegration)
};

const char* const kMimeTypes[] = {
    "audio/mpeg", "audio/mp4", "audio/x-m4a", "audio/x-m4b", "audio/flac", "audio/x-flac", "audio/ogg",
    "audio/x-vorbis+ogg", "audio/x-speex", "audio/x-speex+ogg", "audio/x-opus+ogg", "audio/x-ms-wma",
    "audio/x-ms-asf", "audio/x-musepack", "audio/x-ape", "audio/x-wavpack", "audio/x-tta", "audio/x-optimfrog",
    "audio/x-wav", "audio/vnd.wave", "audio/x-aiff", "audio/x-dsf", "video/mpeg", "video/mp4", "video/x-ms-wmv",
    "video/x-ms-asf", "video/3gpp", "inode/directory"};

// A file manager that offers the command by type sees a file's type in the
// MIME database of the machine; that database may give an extension several
// types and a type several names. So the list holds the names above and
// every type, with its aliases, that the database gives for an extension of
// the command's list; an extension it gives no type cannot be offered so.
QString MimeTypeList()
{
  QStringList types;
  for (const char* m : kMimeTypes)
    types << QLatin1String(m);
  const QMimeDatabase db;
  for (const QString& e : ShellExtMusicExtensions().split(u'.', Qt::SkipEmptyParts))
    for (const QMimeType& type : db.mimeTypesForFileName(QStringLiteral("x.") + e.toLower())) {
      types << type.name();
      types += type.aliases();
    }
  types.removeDuplicates();
  return types.join(u';') + u';';
}

// The executable as one argument of a desktop entry's Exec key: quoted, the
// characters the quoting reserves escaped, then escaped again as a string
// value; "%" doubled so it is no field code.
QString ExecArgument(const QString& Path)
{
  QString quoted = QStringLiteral("\"");
  for (const QChar c : Path) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
      quoted += u'\\';
    quoted += c;
  }
  quoted += u'"';
  QString value;
  for (const QChar c : quoted) {
    if (c == u'\\')
      value += QStringLiteral("\\\\");
    else if (c == u'%')
      value += QStringLiteral("%%");
    else
      value += c;
  }
  return value;
}

// A plain string value of an entry (TryExec, a list item): only the
// backslash is escaped; ";" is escaped as a list would read it.
QString StringValue(const QString& Text)
{
  QString value;
  for (const QChar c : Text) {
    if (c == u'\\' || c == u';')
      value += u'\\';
    value += c;
  }
  return value;
}

QString NemoExtensions()
{
  QString s = QStringLiteral("dir;");
  for (const QString& e : ShellExtMusicExtensions().split(u'.', Qt::SkipEmptyParts))
    s += e.toLower() + u';';
  return s;
}

bool SameContents(const QString& Path, const QByteArray& Text)
{
  QFile f(Path);
  return f.open(QIODevice::ReadOnly) && f.size() == Text.size() && f.readAll() == Text;
}

// Makes the folder and those above it that are missing, each readable by
// the user alone, as the XDG rules ask of the folders a program makes under
// the user's data folder (~/.local, ~/.local/share among them); folders that
// are there keep their permissions.
bool MakeUserFolder(const QString& Folder)
{
  const QByteArray path = QFile::encodeName(QDir::cleanPath(QFileInfo(Folder).absoluteFilePath()));
  for (qsizetype i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/')
      continue;
    if (::mkdir(path.left(i).constData(), 0700) != 0 && errno != EEXIST)
      return false;
  }
  return QFileInfo(Folder).isDir();
}

bool WriteWhole(const QString& Path, const QByteArray& Text, QString& Error)
{
  if (!MakeUserFolder(QFileInfo(Path).absolutePath())) {
    Error = TTexts::tr("Cannot create folder: %1").arg(QFileInfo(Path).absolutePath());
    return false;
  }
  QSaveFile f(Path);
  // Unbuffered, so a failed write is seen before the commit renames the file.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || f.write(Text) != Text.size() || !f.commit()) {
    Error = TTexts::tr("Cannot write file: %1\n%2").arg(Path, f.errorString());
    return false;
  }
  return true;
}

} // namespace

QString ShellExtMusicExtensions()
{
  return QStringLiteral(
      ".MP1.MP2.MP3.MPG.ASF.WMA.WMV.OGG.FLAC.SPX.OPUS.M4A.M4P.MP4.M4B.M4V.3GP.M4R.MPC.MP+.APE.OFR.OFS.WV.TTA.AIFF.AIF."
      "DSF.WAV.");
}

QString ChooseTargetPath(const QStringList& Names)
{
  QString target;
  int folders = 0;
  const QString extensions = ShellExtMusicExtensions();
  for (qsizetype i = Names.size() - 1; i >= 0; --i) {
    const QString& name = Names.at(i);
    const QFileInfo info(name);
    if (info.isDir()) {
      target = name;
      ++folders;
      continue;
    }
    const QString file = info.fileName();
    const qsizetype dot = file.lastIndexOf(u'.');
    if (dot > 0 && dot + 1 < file.size() && extensions.contains(file.mid(dot).toUpper() + u'.')) {
      target = name;
      folders = 0;
      break;
    }
  }
  if (folders > 1) {
    QString t = target;
    while (t.size() > 1 && t.endsWith(u'/'))
      t.chop(1);
    const qsizetype slash = t.lastIndexOf(u'/');
    target = slash > 0 ? t.left(slash) : QStringLiteral("/");
  }
  return target;
}

QString XdgDataHome()
{
  const QString env = qEnvironmentVariable("XDG_DATA_HOME");
  // The XDG base-directory rules ignore a relative value.
  if (!env.isEmpty() && QDir::isAbsolutePath(env))
    return QDir::cleanPath(env);
  return QDir::homePath() + QStringLiteral("/.local/share");
}

QList<TIntegrationFile> FileManagerIntegrationFiles(const QString& DataHome, const QString& ExeName)
{
  // "Open With" comes from the installed entry; these two only add the
  // context-menu command. Neither is an application entry, so neither can
  // become the default program of folders or music files, nor show as a
  // second "Lyrano" among the applications. Both are offered only while the
  // program is still there.
  const QString exec = ExecArgument(ExeName) + QStringLiteral(" %F");
  // The command's name in the language of the program that writes it.
  const QString name = TTexts::tr("Open in Lyrano");
  const QString dolphin = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Service\n"
                                         "ServiceTypes=KonqPopupMenu/Plugin\n"
                                         "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
                                         "MimeType=%1\n"
                                         "TryExec=%2\n"
                                         "Actions=openInLyrano;\n"
                                         "\n"
                                         "[Desktop Action openInLyrano]\n"
                                         "Name=%4\n"
                                         "Icon=lyrano\n"
                                         "Exec=%3\n")
                              .arg(MimeTypeList(), StringValue(ExeName), exec, name);
  const QString nemo = QStringLiteral("[Nemo Action]\n"
                                      "Name=%4\n"
                                      "Comment=%5\n"
                                      "Icon-Name=lyrano\n"
                                      "Exec=%1\n"
                                      "Dependencies=%2;\n"
                                      "Selection=notnone\n"
                                      "Extensions=%3\n")
                           .arg(exec, StringValue(ExeName), NemoExtensions(), name,
                                TTexts::tr("Open folder with music files in Lyrano"));
  return {
      {DataHome + QStringLiteral("/kio/servicemenus/lyrano-open-in.desktop"), dolphin.toUtf8()},
      {DataHome + QStringLiteral("/nemo/actions/lyrano-open-in.nemo_action"), nemo.toUtf8()},
  };
}

QStringList FormerFileManagerIntegrationFiles(const QString& DataHome)
{
  return {DataHome + QStringLiteral("/applications/lyrano-open-in.desktop")};
}

bool UpdateFileManagerIntegration(bool Enabled, const QString& ExeName, QString* Error)
{
  QString error;
  bool ok = true;
  // A name with a line break cannot stand in an entry; nothing is offered then.
  const bool usable = QDir::isAbsolutePath(ExeName) && !ExeName.contains(u'\n') && !ExeName.contains(u'\r');
  for (const TIntegrationFile& f : FileManagerIntegrationFiles(XdgDataHome(), ExeName)) {
    if (Enabled && usable) {
      if (!SameContents(f.Path, f.Text) && !WriteWhole(f.Path, f.Text, error))
        ok = false;
      // Dolphin runs only service menus of the user's that are executable.
      else if (f.Path.endsWith(QStringLiteral(".desktop")) && f.Path.contains(QStringLiteral("/kio/servicemenus/")))
        QFile::setPermissions(f.Path, QFile::permissions(f.Path) | QFileDevice::ExeOwner);
    } else if (QFileInfo::exists(f.Path) && !QFile::remove(f.Path)) {
      error = TTexts::tr("Cannot delete file: %1").arg(f.Path);
      ok = false;
    }
  }
  // An earlier version wrote an application entry for "Open With"; it is ours
  // and goes in both states, so no second "Lyrano" stays among the applications.
  for (const QString& former : FormerFileManagerIntegrationFiles(XdgDataHome()))
    if (QFileInfo::exists(former) && !QFile::remove(former)) {
      error = TTexts::tr("Cannot delete file: %1").arg(former);
      ok = false;
    }
  if (!ok && Error)
    *Error = error;
  return ok;
}
