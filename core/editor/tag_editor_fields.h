#pragma once
// The tag editor's fields in one table: tag number, page, kind of control,
// caption and the record field it shows. The window builds its controls from
// it, the saves read the controls through it, and it decides which fields a
// file's format can keep.

#include "taglib/format_registry.h"
#include "taglib/record/file_tag_data.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <set>

enum class TEditorControlKind { Edit, ButtonedEdit, Combo, SortedCombo, DropDownList, Memo };

struct TEditorField {
  int Tag;                           // pairs a control with its label and its check box
  int Page;                          // 0 General, 1 Lyrics, 2 Additional, 3 More Additional, 4 Sorting
  TEditorControlKind Kind;
  const char* Caption;               // the label, translated as TFormTagEditor ("" for the lyrics memo)
  const char* ControlName;           // "EditTitle"
  const char* CheckBoxName;          // "CheckBoxTitle"
  QString TFileTagData::*Member;     // nullptr for the sort fields, rating and media kind
  QString TSorting::*SortMember;     // the sort fields only
};

// Tag numbers of the fields that need their own rules.
enum : int {
  TagTitle = 101, TagArtist = 102, TagAlbum = 103, TagYear = 104, TagGenre = 105, TagComment = 106,
  TagCopyright = 109, TagUrl = 110, TagEncodedBy = 111, TagTrackNr = 112, TagDiscNr = 113, TagRating = 114,
  TagMood = 115, TagBpm = 116, TagLyrics = 201, TagAlbumArtist = 301, TagLabel = 305, TagRemixedBy = 314,
  TagVideoKind = 408, TagSeasonNumber = 411, TagEpisodeNumber = 412,
};

const QList<TEditorField>& TagEditorFields();
const TEditorField* FindTagEditorField(int Tag);

// The two options that swap fields between controls.
struct TTagEditorLayout {
  bool SwitchAArtistAndCopyright = false;
  bool DJ = false;
};

// The record field a control shows under a layout; nullptr for rating and media kind.
QString* FieldText(TFileTagData& Data, int Tag, const TTagEditorLayout& Layout);
QString FieldText(const TFileTagData& Data, int Tag, const TTagEditorLayout& Layout);
// The label of a control under a layout (untranslated).
const char* FieldCaption(int Tag, const TTagEditorLayout& Layout);

// Rating list: "1 Star".."5 Stars", "Unrated" (index 5).
int RatingToIndex(int Rating);
int IndexToRating(int Index);
// Music/Video Kind list: nine kinds and "Unknown" (index 9).
QStringList VideoKindNames();
int VideoKindToIndex(int VideoKind);
std::optional<int> IndexToVideoKind(int Index); // nullopt: keep the file's value
QStringList TrackNumberItems();                 // "01".."30"

// What the window holds: the text of every text field by tag number, the two
// list indices and the two flags (PartiallyChecked leaves each file's own flag).
struct TTagEditorValues {
  std::map<int, QString> Texts;
  int RatingIndex = 5;
  int VideoKindIndex = 9;
  Qt::CheckState Compilation = Qt::Unchecked;
  Qt::CheckState Podcast = Qt::Unchecked;
  bool operator==(const TTagEditorValues&) const = default;
};

TTagEditorValues ValuesFromRecord(const TFileTagData& Data, const TTagEditorLayout& Layout);
// Puts the values into Data: every field when Ticked is nullptr (one file),
// else only the ticked tag numbers. The flags are written unless partial.
void ApplyValues(TFileTagData& Data, const TTagEditorValues& Values, const TTagEditorLayout& Layout,
                 const std::set<int>* Ticked = nullptr);

// Unchecked when no file has the flag, checked when all have it, else partial.
Qt::CheckState MergeFlag(int FilesCount, int FilesWithFlag);

// The track, disc and BPM texts an MP4 file can keep.
bool HasNonTrackNumberChars(const QString& Text);
bool HasNonBpmChars(const QString& Text);
bool IsMp4FileName(const QString& FileName);
// True when an MP4 file would lose some of these texts.
bool Mp4NumbersNoticeNeeded(const QString& FileName, const TFileTagData& Data);
// Keys the season and episode edits take.
bool IsDigitsOnly(const QString& Text);

// Which fields a format keeps. Pseudo tags for the flags and the picture.
enum : int { TagCompilationFlag = 901, TagPodcastFlag = 902, TagCoverPicture = 903 };
bool FieldSupported(TGroup Group, int Tag);
// Options: the write options decide the kind of some extensions (.mpg).
bool FieldSupported(const QString& FileName, int Tag, const TWriteTagsOptions& Options);

// The album-artist notice after a save (at most one per save).
enum class TAlbumArtistNotice { None, VariousArtists, Copied };
struct TAlbumArtistNoticeInput {
  QString AlbumArtistBefore;
  QString AlbumArtistAfter;
  bool PartOfACompilation = false;
  bool ShowVariousMessage = true, ShowCopyMessage = true;
  bool AutoSetAlbumArtistToVariousArtists = false;
  bool AlwaysCopyArtistToAlbumArtistOnSave = false;
  bool CopyArtistToAlbumArtistOnSave = false;
};
TAlbumArtistNotice AlbumArtistNoticeAfterSave(const TAlbumArtistNoticeInput& In);
