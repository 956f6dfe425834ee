/*
 * Builds M3U playlists from file-list rows and writes them to disk. Rows come from PlaylistRows or
 * PlaylistRowsBelow, PlaylistEntries turns them into path, play time and optional formatted title,
 * and BuildPlaylistLines turns those into lines; BuildPlaylist chains these three steps.
 * EncodePlaylist makes CR LF UTF-8 bytes, which WritePlaylistFile saves through QSaveFile.
 * Playlist names come from the first row's tags: PlaylistNameValues feeds
 * ReplacePlaylistNameCodes, which both QuickSavePlaylistPath and ProposedPlaylistName use.
 * Temporary playlists use fixed names in the private temporary folder.
 */
#include "core/playlist/playlist.h"

#include "core/filelist/file_list_model.h"
#include "core/text/case_rules.h"
#include "core/util/file_utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace {

// Each C0 control, DEL and Unicode line or paragraph separator becomes a blank, so the length
// stays the same and the text cannot end an M3U line early.
QString BlankControls(QString S)
{
  for (QChar& c : S)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Separator_Line ||
        c.category() == QChar::Separator_Paragraph)
      c = QLatin1Char(' ');
  return S;
}

// Uses the same test as BlankControls; the two must stay in step, because PlaylistPathLine relies
// on this one to choose the URL form.
bool HasControls(const QString& S)
{
  for (QChar c : S)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Separator_Line ||
        c.category() == QChar::Separator_Paragraph)
      return true;
  return false;
}

// A dot counts only after the last "/": "/a.b/c" stays whole, while "/a/c.mp3" gives "/a/c".
QString WithoutExtension(const QString& Path)
{
  const qsizetype slash = Path.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = Path.lastIndexOf(QLatin1Char('.'));
  return dot > slash ? Path.left(dot) : Path;
}

// Keeps the trailing "/": "/m/a.mp3" gives "/m/". With no slash the result is empty, so
// PlaylistTitle's prefix test passes and mid(0) keeps the whole title.
QString FolderPart(const QString& Path)
{
  const qsizetype slash = Path.lastIndexOf(QLatin1Char('/'));
  return slash >= 0 ? Path.left(slash + 1) : QString();
}

// A value from a tag inside a playlist name: nothing that makes a path.
QString SafeNameValue(const QString& V)
{
  QString r = RemoveIllegalFileNameChars(V);
  // Backslashes are removed here because QuickSavePlaylistPath later turns "\" into "/", and a tag
  // value holding one would otherwise open a sub-folder.
  r.remove(QLatin1Char('\\'));
  return BlankControls(r);
}

} // namespace

QString PlaylistTitle(const TPlaylistEntry& Entry)
{
  // With no formatter result, the title is the file name with its extension.
  if (Entry.Formatted.isEmpty())
    return BlankControls(QFileInfo(Entry.FullFileName).fileName());
  QString title = WithoutExtension(Entry.Formatted);
  // Example: for file "/m/a.mp3" and formatted "/m/Artist - Song.mp3", WithoutExtension gives
  // "/m/Artist - Song" and cutting "/m/" leaves "Artist - Song".
  const qsizetype folder = FolderPart(Entry.FullFileName).size();
  // The formatter puts the file's folder in front; a mask that names another
  // folder gives a result that does not start with it.
  if (title.startsWith(FolderPart(Entry.FullFileName)))
    title = title.mid(folder);
  return BlankControls(title);
}

QString PlaylistPathLine(const QString& FullFileName, const QString& PlaylistFolder, bool FullPath)
{
  // The percent-encoded file URL replaces both the full and the relative form, so no raw control
  // character reaches the file.
  if (HasControls(FullFileName))
    return QString::fromLatin1(QUrl::fromLocalFile(FullFileName).toEncoded(QUrl::FullyEncoded));
  if (FullPath || PlaylistFolder.isEmpty())
    return FullFileName;
  // A file outside the playlist's folder gets a path that climbs with "..".
  return QDir(PlaylistFolder).relativeFilePath(FullFileName);
}

QStringList BuildPlaylistLines(const std::vector<TPlaylistEntry>& Entries, const TPlaylistOptions& Options,
                               const QString& PlaylistFileName)
{
  QStringList lines;
  if (Options.UseEXTINFInPlaylists)
    lines << QStringLiteral("#EXTM3U");
  // Only the playlist's folder matters; relative path lines are computed against it.
  const QString folder = QFileInfo(PlaylistFileName).absolutePath();
  for (const TPlaylistEntry& e : Entries) {
    if (Options.UseEXTINFInPlaylists)
      lines << QStringLiteral("#EXTINF:%1,%2").arg(qMax(0, e.Duration)).arg(PlaylistTitle(e));
    lines << PlaylistPathLine(e.FullFileName, folder, Options.SaveFullPathInPlaylists);
  }
  return lines;
}

std::vector<const TFileListNode*> PlaylistRows(const TMusicFilesModel& Model, bool OnlySelected)
{
  std::vector<const TFileListNode*> rows;
  // Walks the model's whole node order and skips folder nodes; a filter does not hide rows from
  // this walk.
  for (const TFileListNode* n = Model.FirstNode(); n; n = Model.NextNode(n))
    if (n->IsFile() && (!OnlySelected || Model.IsChosen(n)))
      rows.push_back(n);
  return rows;
}

std::vector<const TFileListNode*> PlaylistRowsBelow(const TFileListNode* Folder)
{
  std::vector<const TFileListNode*> rows;
  if (!Folder)
    return rows;
  // Held in a std::function so the lambda can call itself. Each child is added before its own
  // children are walked, which gives tree order; Folder itself is never added.
  const std::function<void(const TFileListNode*)> walk = [&](const TFileListNode* N) {
    for (const auto& c : N->Children) {
      if (c->IsFile())
        rows.push_back(c.get());
      walk(c.get());
    }
  };
  walk(Folder);
  return rows;
}

std::vector<TPlaylistEntry> PlaylistEntries(const std::vector<const TFileListNode*>& Rows,
                                            const TPlaylistTitleFormatter& Formatter)
{
  std::vector<TPlaylistEntry> entries;
  entries.reserve(Rows.size());
  // Counts only the rows given, so the first row is passed as 1. Without a formatter, Formatted
  // stays empty and the title falls back to the file name.
  int n = 0;
  for (const TFileListNode* row : Rows) {
    TPlaylistEntry e;
    e.FullFileName = row->Data.FullFileName;
    e.Duration = row->Data.FileTagData.FileProperties.Duration;
    if (Formatter)
      e.Formatted = Formatter(row, ++n);
    entries.push_back(e);
  }
  return entries;
}

void BuildPlaylist(QStringList& List, const TMusicFilesModel& Model, bool OnlySelected,
                   const QString& PlaylistFileName, const TPlaylistOptions& Options,
                   const TPlaylistTitleFormatter& Formatter)
{
  // Appends to List and keeps whatever it already holds.
  List << BuildPlaylistLines(PlaylistEntries(PlaylistRows(Model, OnlySelected), Formatter), Options,
                             PlaylistFileName);
}

QByteArray EncodePlaylist(const QStringList& Lines, bool Bom)
{
  QByteArray bytes;
  // The mark goes before the first line only.
  if (Bom)
    bytes += QByteArray("\xEF\xBB\xBF");
  for (const QString& line : Lines) {
    bytes += line.toUtf8();
    // Every line, the last one too, ends with CR LF.
    bytes += "\r\n";
  }
  return bytes;
}

bool WritePlaylistFile(const QString& FileName, const QStringList& Lines, bool Bom, QString* Error)
{
  QSaveFile file(FileName);
  const QByteArray bytes = EncodePlaylist(Lines, Bom);
  // A failed open, a short write or a failed commit leaves any existing target file unchanged.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    if (Error)
      *Error = file.errorString();
    file.cancelWriting();
    return false;
  }
  return true;
}

TPlaylistNameValues PlaylistNameValues(const TFileListNode* FirstRow)
{
  TPlaylistNameValues v;
  if (!FirstRow)
    return v;
  const TFileTagData& t = FirstRow->Data.FileTagData;
  v.Artist = t.Artist;
  v.Album = t.Album;
  v.Year = t.Year;
  v.Genre = t.Genre;
  v.AlbumArtist = t.AlbumArtist;
  // The name of the folder holding the first file: "/m/Album/a.mp3" gives "Album".
  v.FolderName = QFileInfo(QFileInfo(FirstRow->Data.FullFileName).absolutePath()).fileName();
  return v;
}

QString ReplacePlaylistNameCodes(const QString& Mask, const TPlaylistNameValues& Values, bool QuickSave)
{
  QString s = Mask;
  s.replace(QStringLiteral("%1"), SafeNameValue(Values.Artist));
  s.replace(QStringLiteral("%2"), SafeNameValue(Values.Album));
  s.replace(QStringLiteral("%3"), SafeNameValue(Values.Year));
  // Without QuickSave, "%4" and "%aa" stay in the name as literal text.
  if (QuickSave) {
    s.replace(QStringLiteral("%4"), SafeNameValue(Values.Genre));
    s.replace(QStringLiteral("%aa"), SafeNameValue(Values.AlbumArtist));
  }
  s.replace(QStringLiteral("%f"), SafeNameValue(Values.FolderName));
  return s;
}

std::optional<TQuickSavePath> QuickSavePlaylistPath(const TQuickSaveOptions& Options,
                                                    const TPlaylistNameValues& Values)
{
  QString name = ReplacePlaylistNameCodes(Options.Mask, Values, true);
  name = ApplyReplaceStrings(name, Options.TextRules);
  // The mask's own separators make sub-folders; the replace list may bring
  // others, which are the user's too.
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  QStringList parts;
  for (const QString& p : name.split(QLatin1Char('/'))) {
    // Each part is cleaned and trimmed. Empty, "." and ".." parts are dropped: "a//../b" gives
    // "a/b".
    QString part = RemoveIllegalFileNameChars(p).trimmed();
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
      continue;
    parts << part;
  }
  name = parts.join(QLatin1Char('/'));
  // Case is applied after the parts are joined, so the case rules see the "/" separators. Index 0
  // gives lower case, 1 upper case, 2 each word capitalised and 3 the first letter; any other
  // index leaves the name as it is.
  if (Options.UseCase) {
    switch (Options.CaseIndex) {
    case 0: name = name.toLower(); break;
    case 1: name = name.toUpper(); break;
    case 2: name = CapitalizeEachWord(name, Options.TextRules); break;
    case 3: name = CapitalizeFirstLetter(name, Options.TextRules); break;
    default: break;
    }
  } else {
    name = ApplyKeepStrCase(name, Options.TextRules);
  }
  // Runs after the case step, so the case rules still see blanks between words.
  if (Options.ReplaceBlanks)
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
  // With no name left after every step, no path is offered.
  if (name.isEmpty())
    return std::nullopt;

  TQuickSavePath r;
  QString folder = Options.Folder.trimmed();
  // OwnFolder depends only on the trimmed Folder option.
  r.OwnFolder = !folder.isEmpty();
  if (folder.isEmpty())
    folder = Options.ListFolder;
  // Trailing slashes are cut, but a lone "/" is kept, so the root folder gives "/name.m3u" and not
  // "//name.m3u".
  while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
    folder.chop(1);
  r.Folder = folder;
  r.Path = folder + (folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + name +
           QStringLiteral(".m3u");
  if (Options.Utf8)
    r.Path += QLatin1Char('8');
  return r;
}

QString ProposedPlaylistName(const QString& PlayListFName, const TPlaylistNameValues& Values)
{
  return RemoveIllegalFileNameChars(ReplacePlaylistNameCodes(PlayListFName, Values, false)).remove(QLatin1Char('\\'));
}

QString PlaylistNameWithExtension(const QString& FileName, bool Utf8)
{
  const QString ext = Utf8 ? QStringLiteral(".m3u8") : QStringLiteral(".m3u");
  // The suffix is compared without regard to case, so "Mix.M3U" is kept as it is when Utf8 is off.
  if (QFileInfo(FileName).suffix().compare(ext.mid(1), Qt::CaseInsensitive) == 0)
    return FileName;
  QString r = FileName;
  // Trailing blanks are cut only when the extension is appended: "Mix  " gives "Mix.m3u".
  while (r.endsWith(QLatin1Char(' ')))
    r.chop(1);
  return r + ext;
}

QString WriteTemporaryPlaylist(const QStringList& Lines, bool Utf8, QString* Error)
{
  const QString folder = GetTempFolder();
  if (folder.isEmpty()) {
    if (Error)
      *Error = QCoreApplication::translate("TPlayerCommands", "There is no private temporary folder for the playlist.");
    return {};
  }
  const QString suffix = Utf8 ? QStringLiteral("8") : QString();
  for (const QString& name : {QStringLiteral("lytemp.m3u"), QStringLiteral("lytemp1.m3u")}) {
    // The plain concatenation expects GetTempFolder's result to end with a separator.
    const QString path = folder + name + suffix;
    // The byte-order mark goes with UTF-8. When both names fail, Error holds the second failure.
    if (WritePlaylistFile(path, Lines, Utf8, Error))
      return path;
  }
  return {};
}

void DeleteTemporaryPlaylists()
{
  const QString folder = GetTempFolder();
  if (folder.isEmpty())
    return;
  // Both names in both encodings are removed, whichever of them were written; a missing file is
  // simply skipped.
  for (const char* name : {"lytemp.m3u", "lytemp1.m3u", "lytemp.m3u8", "lytemp1.m3u8"})
    QFile::remove(folder + QLatin1String(name));
}
