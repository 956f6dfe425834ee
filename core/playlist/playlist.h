#pragma once
// M3U/M3U8 playlists of the file list: the lines of a playlist
// (BuildPlaylist), their bytes on disk, the atomic write, the names of
// quick-saved playlists built from tags and the temporary playlists that the
// play commands hand to the music player.

#include "taglib/record/file_tag_data.h"
#include "taglib/record/write_options.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class TFileListNode;
class TMusicFilesModel;

// The main window's playlist options (loaded with the other options).
struct TPlaylistOptions {
  bool UseEXTINFInPlaylists = true;
  bool SaveUTF8Playlists = false; // ".m3u8" with a byte-order mark; else ".m3u"
  bool SaveFullPathInPlaylists = false;
};

// The rename engine's new full path of a row's file for the "#EXTINF" mask,
// N counting the rows from 1; empty when the file has no tag or the mask
// gives no text. Not set: every title is the file's name.
using TPlaylistTitleFormatter = std::function<QString(const TFileListNode* Row, int N)>;

// One file of a playlist: its path, play time and the formatter's result.
struct TPlaylistEntry {
  QString FullFileName;
  int Duration = 0;   // whole seconds; 0 when unknown
  QString Formatted;  // the formatter's new full path; empty on its failure
};

// The "#EXTINF" title: the formatted path without its extension and without
// the folder part of the file's own path; the file's name (with extension)
// when the formatter failed. Control characters become blanks so that a
// title never breaks its line.
QString PlaylistTitle(const TPlaylistEntry& Entry);

// The path line of a file: its full path or its path relative to the
// playlist's folder. A path holding a line break or another control
// character is written as a file URL, so no path can split into two lines.
QString PlaylistPathLine(const QString& FullFileName, const QString& PlaylistFolder, bool FullPath);

// The lines of a playlist of these files, "#EXTM3U" first when EXTINF lines
// are on. PlaylistFileName is the playlist's full path; only its folder counts.
QStringList BuildPlaylistLines(const std::vector<TPlaylistEntry>& Entries, const TPlaylistOptions& Options,
                               const QString& PlaylistFileName);

// The file rows a playlist takes, in tree order (rows hidden by a filter
// too): every file row, or only the chosen ones (checked when the list uses
// check boxes, else highlighted).
std::vector<const TFileListNode*> PlaylistRows(const TMusicFilesModel& Model, bool OnlySelected);
// The file rows below Folder (sub-folders included), in tree order.
std::vector<const TFileListNode*> PlaylistRowsBelow(const TFileListNode* Folder);

// Appends the playlist lines of the file list's rows to List.
void BuildPlaylist(QStringList& List, const TMusicFilesModel& Model, bool OnlySelected,
                   const QString& PlaylistFileName, const TPlaylistOptions& Options,
                   const TPlaylistTitleFormatter& Formatter);
std::vector<TPlaylistEntry> PlaylistEntries(const std::vector<const TFileListNode*>& Rows,
                                            const TPlaylistTitleFormatter& Formatter);

// The bytes of a playlist: lines ended by CR LF, UTF-8, with the byte-order
// mark EF BB BF when Bom is set (".m3u8").
QByteArray EncodePlaylist(const QStringList& Lines, bool Bom);
// Writes the playlist in one step (a temporary file in the same folder renamed
// over the target): an existing playlist is replaced whole or not at all.
// Error: the reason, when it fails.
bool WritePlaylistFile(const QString& FileName, const QStringList& Lines, bool Bom, QString* Error = nullptr);

// ---- playlist names ----

// The values of the name codes: the first file row's tags and its folder's name.
struct TPlaylistNameValues {
  QString Artist, Album, Year, Genre, AlbumArtist, FolderName;
};
TPlaylistNameValues PlaylistNameValues(const TFileListNode* FirstRow);

// The mask with its codes ("%1" artist, "%2" album, "%3" year, "%4" genre,
// "%aa" album artist, "%f" folder) replaced, in that order, every occurrence,
// letter case significant. The file-dialog name knows only "%1", "%2", "%3"
// and "%f". A value never brings a path separator: separators and the
// characters a file name cannot hold are dropped from it.
QString ReplacePlaylistNameCodes(const QString& Mask, const TPlaylistNameValues& Values, bool QuickSave);

// The options of a quick save.
struct TQuickSaveOptions {
  QString Mask;          // qSaveSelected or qSaveAll
  QString Folder;        // FQSavePlaylistFolder; empty: the list's folder
  QString ListFolder;    // the folder shown in the file list
  bool UseCase = false;  // QSavePlaylistsUseCase
  int CaseIndex = 2;     // QSavePlaylistsCaseIndex
  bool ReplaceBlanks = false; // qSelectedSp
  bool Utf8 = false;     // SaveUTF8Playlists
  TWriteTagsOptions TextRules; // replace list, keep-case words, capitalisation
};

struct TQuickSavePath {
  QString Path;       // the playlist's full path (".m3u" or ".m3u8")
  QString Folder;     // the folder it goes in (without trailing separator)
  bool OwnFolder = false; // a playlist folder was set (not the list's folder)
};
// The quick-save path: the name from the mask (codes, replace list,
// characters a file name cannot hold, case, blanks), below the folder. A "\"
// or "/" of the mask itself makes sub-folders; no part of the result can climb
// out of the folder ("." and ".." parts and empty parts are dropped). nullopt
// when the name comes out empty.
std::optional<TQuickSavePath> QuickSavePlaylistPath(const TQuickSaveOptions& Options,
                                                    const TPlaylistNameValues& Values);

// The name proposed by the file dialog: PlayListFName with its codes replaced
// and the characters a file name cannot hold removed.
QString ProposedPlaylistName(const QString& PlayListFName, const TPlaylistNameValues& Values);
// The name chosen in the file dialog with the extension of the chosen
// encoding: kept when it already ends so (any case), else trailing blanks cut
// and the extension appended.
QString PlaylistNameWithExtension(const QString& FileName, bool Utf8);

// ---- temporary playlists ----

// Writes the lines to "lytemp.m3u" (+"8" for UTF-8) in the program's private
// temporary folder, or to "lytemp1.m3u" when the first cannot be written.
// Returns the path written, empty when both fail (Error says why).
QString WriteTemporaryPlaylist(const QStringList& Lines, bool Utf8, QString* Error = nullptr);
// Removes the temporary playlists (at the main window's end).
void DeleteTemporaryPlaylists();
