#pragma once
// The file list's row record, its 51 columns (captions, widths, alignment,
// default visibility), the text each cell shows, the sort keys, the natural
// text order, the wildcard matcher of the filter and the stored header layout.
// Nothing here needs a window.

#include "taglib/record/file_tag_data.h"
#include "taglib/id3v1/id3v1_tag.h"
#include "taglib/record/write_options.h"

#include <QCollator>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

struct statx_timestamp;

// One row of the file list: a music file or a folder holding music files.
struct TTreeData {
  bool TagProcessed = false; // the tag pass read this file successfully
  bool IsFile = false;
  int ImageIndex = 0;
  QString FileName;      // name with extension (folder row: the folder's name)
  QString FullFileName;  // full path, no trailing separator
  QString FileSubFolder; // folder relative to the listed one, ending with "/"; empty at the top
  TFileTagData FileTagData;
  TId3v1Tag Id3v1Tag;
  QString ReadError; // why the file could not be read; empty when it was read

  // Creation and last-write times: ms since the epoch (UTC); 0 when unknown.
  // A loaded file row asks the file system for them the first time they are
  // wanted: most lists never show a date, and asking while loading costs a
  // system call per file on top of the read.
  qint64 FileCreationTime() const;
  qint64 FileLastWriteTime() const;
  void SetFileTimes(qint64 Created, qint64 Written);
  // The times are asked from FullFileName when first wanted.
  void SetFileTimesPending() { FFileTimesPending = true; }
  bool FileTimesPending() const { return FFileTimesPending; }
  // The program renamed or moved the row's file (or a folder above it) to
  // NewPath. A rename changes neither the size nor the last-write time, so
  // the read stamp taken through the old name goes along: a later save is
  // still refused when another program changed the file since it was read.
  void RenamedTo(const QString& NewPath);

private:
  void TakeFileTimes() const;
  // Filled on first use, on the thread that owns the row.
  mutable bool FFileTimesPending = false;
  mutable qint64 FFileCreationTime = 0;
  mutable qint64 FFileLastWriteTime = 0;
};

// The creation (0 where the file system keeps none) and last-write times of
// a file, links followed, in ms since the epoch (UTC); false when it cannot
// be asked.
bool AskFileTimes(const QString& FileName, qint64& Created, qint64& Written);
// A file time in ms since the epoch; one beyond what 64 bits of ms hold (a
// file system may keep 64 bits of seconds) gives the nearest that they hold.
qint64 FileTimeMSecs(const struct statx_timestamp& T);

// Counts, durations (seconds) and sizes (bytes) of the chosen file rows and of
// every file row of the list.
struct TListFilesInfo {
  qint64 SelectedFilesCount = 0;
  qint64 SelectedFilesTime = 0;
  qint64 SelectedFilesSize = 0;
  qint64 TotalFilesCount = 0;
  qint64 TotalFilesTime = 0;
  qint64 TotalFilesSize = 0;
};

enum TPrevWorkMode { pwmMp3V2, pwmWMA, pwmOGG, pwmM4A, pwmALL, pwmAPE, pwmNone };
enum TAutoSelectFilesOption { asf_OnlyRoot, asf_All, asf_None };

struct TNewOldNames {
  QString NewName;
  QString OldName;
};

// The extensions listed in a work mode, joined, ending with ".".
QString WorkModeExtensions(TPrevWorkMode Mode, const TWriteTagsOptions& Options);

constexpr int FileListColumnCount = 51;
// Columns with a meaning of their own in the code.
enum TFileListColumn {
  flcFileName = 0,
  flcArtist = 1,
  flcTrackNr = 7,
  flcBitrate = 10,
  flcTime = 11,
  flcHz = 12,
  flcBPM = 13,
  flcCoverArt = 14,
  flcLyrics = 18,
  flcSize = 19,
  flcRating = 20,
  flcDiscNr = 23,
  flcSubfolder = 29,
  flcCompilation = 30,
  flcFileExt = 36,
  flcDateModified = 44,
  flcDateCreated = 45,
  flcCoverDimensions = 48,
  flcTagVersion = 50,
};

struct TFileListColumnInfo {
  const char* Caption; // untranslated; FileListColumnCaption gives the shown text
  int Width;
  int Alignment;       // Qt::AlignmentFlag (horizontal part)
  bool ShownByDefault;
  bool FixedWidth;
};
const TFileListColumnInfo& FileListColumnInfo(int Column);
// The localized caption; empty past the last column.
QString FileListColumnCaption(int Column);

// How cells are shown (the list's display properties).
struct TFileListTextOptions {
  bool HideFilesExtension = false;
  bool CommentColumnAsImage = false;
  bool LyricsColumnAsImage = true;
};

// The text a cell shows.
QString FileListColumnText(const TTreeData& Data, int Column, const TFileListTextOptions& Options);
// The value the filter looks at (several columns differ from the cell text).
QString FileListFilterValue(const TTreeData& Data, int Column);
// Whether a file row's extension carries an ID3v1 tag beside its main tag.
bool HasId3v1Extension(const QString& FileName);

// The date-and-time text of a row's file time (empty when it is unknown).
QString FileListDateTimeStr(qint64 MSecsSinceEpoch);

// Natural order in the user's language: the collation of the default locale
// (QLocale), runs of digits compared by their value, letter case ignored.
// Texts the collation finds equal ("x9" and "x09") are ordered by their
// characters, so a sort comes out the same every time.
int NaturalCompare(QStringView A, QStringView B);
// This thread's collator of that order. QCollator is not thread-safe, so
// each thread has its own; it follows QLocale::setDefault.
const QCollator& NaturalCollator();

// File-name wildcard match without regard to case: "*" any run, "?" one
// character; Masks may hold several masks separated by ";", any of which may
// match.
bool WildcardMatch(QStringView Text, QStringView Mask);
bool MatchesMaskList(QStringView Text, const QString& Masks);

// The key a row sorts by in a column.
struct TSortKey {
  bool Numeric = false;
  qint64 Number = 0;
  QString Text;
};
TSortKey FileListSortKey(const TTreeData& Data, int Column);
int CompareSortKeys(const TSortKey& A, const TSortKey& B);
// A key made ready for the many comparisons of a sort: a text key carries
// its collation key, made once, instead of being collated at every turn.
struct TPreparedSortKey {
  TSortKey Key;
  std::optional<QCollatorSortKey> Collated;
};
TPreparedSortKey PrepareSortKey(TSortKey Key, const QCollator& Collator);
int CompareSortKeys(const TPreparedSortKey& A, const TPreparedSortKey& B);
// "120" -> "0000120.0000000"; a text with anything but digits and "." stays trimmed.
QString NumberFormKey(const QString& Text);
// Track and disc numbers: the part before "/", padded to three characters.
QString PaddedNumberKey(const QString& Text);

// The header layout as stored in the settings (Base64 of our own stream).
struct TColumnLayout {
  int Position = 0; // visual index
  int Width = 150;
  bool Visible = true;
  int Alignment = 1; // Qt::AlignLeft
};
struct THeaderLayout {
  QList<TColumnLayout> Columns; // by column index
  int SortColumn = 0;           // -1: none
  bool SortDescending = false;
  QString ToBase64() const;
  // nullopt when the text does not decode as a layout.
  static std::optional<THeaderLayout> FromBase64(const QString& Text);
};
// The layout used when none is stored.
THeaderLayout DefaultHeaderLayout();
// The layout stored under "FileListHeader", or nullopt when it is missing,
// undecodable or from an edition with fewer columns (then the caller clears it).
std::optional<THeaderLayout> StoredHeaderLayout(const QString& StoredText);
