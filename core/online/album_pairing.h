#pragma once
// The album information window's pairing of looked-up titles with the
// selected files, the user's corrections (move, remove), and what one row
// writes into its file's tag record. Plain code: the window shows the rows.

#include "core/online/web_album.h"
#include "taglib/record/file_tag_data.h"

#include <QList>
#include <QString>
#include <QStringList>

enum class TWebSource { TrackType, Discogs, Amazon };

// One row: a file and/or a looked-up title.
struct TWriteWebTreeData {
  QString FullFileName; // empty: no file for this title
  QString FileName;     // or "File not found!"
  QString Title;        // or "Title not found!"
  QString TrackNumber;  // empty: no title for this file
  int FileIndex = -1;   // the selected file's position; -1 without a file
  bool Checked = false; // only rows with a file can be ticked
  bool HasFile() const { return FileIndex >= 0; }
  bool HasTitle() const { return !TrackNumber.isEmpty(); }
};

// The k-th file with the k-th title; files beyond the titles get "Title not
// found!", titles beyond the files a row "File not found!".
QList<TWriteWebTreeData> PairTitlesWithFiles(const QStringList& FullFileNames, const QStringList& Titles,
                                             bool DontAddLeadingZero, bool WithTotal);

// Moves the titles of the chosen rows one place up or down (the files stay
// where they are; track numbers go with their titles), or the files (path,
// name, tick; the titles stay). Each chosen row moves on its own, the top
// one first for Up, the bottom one first for Down: a row at the edge, or
// next to a chosen row that stayed, stays; the others move. A row left with
// neither file nor title goes away. Returns where the chosen rows are now;
// empty when nothing moved.
QList<int> MoveTitles(QList<TWriteWebTreeData>& List, const QList<int>& Rows, int Delta);
QList<int> MoveFiles(QList<TWriteWebTreeData>& List, const QList<int>& Rows, int Delta);
// Where a drag of rows is let go over a row: in its upper quarter, its
// middle, its lower quarter.
enum class TRowDropMode { Above, On, Below };
// Drops the chosen rows (sorted) on row Target. The chosen rows above it move
// down, one place at a time, into one block that ends just before the target
// (Above) or at it; then those below move up into one block that starts at
// the target (Above, On) or just after it (Below). Files says which side
// travels: the files (path, name, tick) or the titles with their numbers. A
// move stops at a chosen neighbour. Returns where the chosen rows are now
// (rows left with neither file nor title go away); empty when nothing moved.
QList<int> DropRows(QList<TWriteWebTreeData>& List, const QList<int>& Rows, int Target, TRowDropMode Mode,
                    bool Files);
// "Remove File": a row with a title loses its file ("File not found!"); a row
// without a title is deleted.
void RemoveFileOfRow(QList<TWriteWebTreeData>& List, int Row);
// Removes the titles of the chosen rows; the titles below move up.
void RemoveTitles(QList<TWriteWebTreeData>& List, const QList<int>& Rows);

// A compilation title split by the source's separator into title and artist:
// tracktype "artist / title", Discogs "title -///- artist", Amazon "title -
// artist". Without the separator the title is whole and the artist empty.
void SplitWebCompilationTitle(TWebSource Source, const QString& Line, QString& Title, QString& Artist);

// The album window's choices.
struct TWebWriteChoices {
  bool SongTitles = true, TrackNumbers = true, Artist = true, Album = true, Year = true, Genre = true;
  bool Label = true, Comment = true, CatalogNr = false, Compilation = false, TitleOrigArtist = false;
  bool CopyArtistToAlbumArtist = true;
  bool AlbumCameWithComment = false;
  QString ArtistText, AlbumText, YearText, GenreText, LabelText, CommentText, CatalogNumber;
};
void ApplyWebAlbumToTag(TFileTagData& Data, const TWriteWebTreeData& Row, TWebSource Source,
                        const TWebWriteChoices& Choices);
