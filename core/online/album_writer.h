#pragma once
// Writing a looked-up album: the track-number text, the name masks of the
// cover and review files beside the music, the split of a compilation's
// title lines, and the field choices applied to one file's tag record. The
// windows pair titles with files; everything here runs without a window.

#include "taglib/record/file_tag_data.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Track n of Total: "03/12", or "3" without leading zero and total.
QString TrackNumberText(int N, int Total, bool DontAddLeadingZero, bool WithTotal);

// The names of the cover and review files come from ExpandCoverArtMaskPath
// (core/covers/cover_files.h).

// A compilation's title line split into artist and title: at " / ", else
// " - ", else a bare "/", else a bare "-". False when none is found.
bool SplitCompilationLine(const QString& Line, QString& Artist, QString& Title);

// The choices of the CDDB window.
struct TCddbWriteChoices {
  bool SongTitles = true;
  bool TrackNumbers = true;
  bool Artist = true;
  bool Album = true;
  bool Year = true;
  bool Genre = true;
  bool Compilation = false;
  bool CopyArtistToAlbumArtist = true;
  bool DontAddLeadingZero = false;
  bool TrackWithTotal = true;
  QString ArtistText;
  QString AlbumText;
  QString YearText;
  QString GenreText;
};
// The CDDB album's title line Index (0-based) of Count applied to one file's
// record.
void ApplyCddbAlbumToTag(TFileTagData& Data, const QString& TitleLine, int Index, int Count,
                         const TCddbWriteChoices& Choices);

// Writes Bytes as a new file Name in Folder (atomically, through a temporary
// file beside it). Name may lead through sub-folders of Folder, separated by
// "/", which must exist ("." and ".." are refused). Leading dots are dropped
// from the file's own name, so a web value never makes the file hidden. An
// existing file is replaced only when Overwrite answers true for it. False
// when nothing was written.
bool SaveFileBesideMusic(const QString& Folder, const QString& Name, const QByteArray& Bytes,
                         const std::function<bool(const QString& Path)>& Overwrite);
// The review text as it is written: UTF-8, CR LF after every line.
QByteArray ReviewFileBytes(const QString& Text);
