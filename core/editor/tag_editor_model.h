#pragma once
// What the tag editor does with files, without its window: the one place it
// reads, writes and removes tags through the library; the save of one file
// (which keeps the editor's values when the write fails, so the user can
// retry); the walk over the selection that writes only the ticked fields; and
// what the window needs to know about a selection of many files.

#include "core/editor/tag_editor_fields.h"
#include "core/filelist/file_list_model.h"
#include "core/tagging/tag_operations.h"

#include <QByteArray>

#include <functional>
#include <set>

class TBatchUi;

// The library calls of the editor, through the program's tag operations
// (their options and error box).
namespace TagEditorFile {
bool Read(const TTagging& Tagging, TFileTagData& Data, const QString& FileName, QByteArray* Cover);
// Writes a copy of Data and Cover; only a successful write hands the written
// record (album-artist rules, year trim, tag version) and picture back.
bool Write(const TTagging& Tagging, TFileTagData& Data, const QString& FileName, QByteArray* Cover);
bool DeleteTags(const TTagging& Tagging, const QString& FileName);
} // namespace TagEditorFile

// The write options and notice options that decide the album-artist notices.
TAlbumArtistNoticeInput AlbumArtistNoticeOptions(const TWriteTagsOptions& Options, bool ShowVariousMessage,
                                                 bool ShowCopyMessage);

struct TSingleSaveResult {
  bool Ok = false;
  TAlbumArtistNotice Notice = TAlbumArtistNotice::None;
};

// Single-file save: the values go into FileTag (as loaded, so the fields the
// window does not show stay), TagExists is set and the file written with the
// picture (an empty picture removes the file's). On success the row (when
// given) takes the written record.
TSingleSaveResult SaveSingleFile(const TTagging& Tagging, TFileTagData& FileTag, const TTagEditorValues& Values,
                                 const TTagEditorLayout& Layout, const QString& FileName, QByteArray& Picture,
                                 const TAlbumArtistNoticeInput& NoticeOptions, TMusicFilesModel* Model = nullptr,
                                 TFileListNode* Node = nullptr);

// Removes the tags of a row's file (through the model's tag operations) and
// shows in the row what the file still holds (its ID3v1 tag, when one
// stays). False when nothing was removed.
bool RemoveTagsOfRow(TMusicFilesModel& Model, TFileListNode* Node);

// The ID3v1 values the "Copy from ID3v1 Tag" command puts into the fields.
bool Id3v1CommandAvailable(const QString& FileName, const TWriteTagsOptions& Options);
QString Id3v1TrackText(int TrackNr); // "", "01".."09", "10"...

// What one many-files save writes.
struct TManyFilesEdit {
  TTagEditorValues Values;
  std::set<int> Ticked;
  TTagEditorLayout Layout;
  bool CaseOn = false;
  int CaseItem = 0;
  bool CoverTicked = false;
  QByteArray Cover; // empty with CoverTicked: removes every file's picture
};

struct TManyFilesSaveResult {
  int Written = 0;
  int Failed = 0;
  bool CopyNotice = false;
  bool VariousNotice = false;
};

// Writes the edit into every selected file row (through the model's tag
// operations), each from the record the list holds; refreshes the written rows, moves the progress (Ui may be nullptr) and
// goes on after a failed write.
TManyFilesSaveResult SaveToSelectedFiles(TMusicFilesModel& Model, const TManyFilesEdit& Edit,
                                         const TAlbumArtistNoticeInput& NoticeOptions, TBatchUi* Ui = nullptr,
                                         TFileListHost* Host = nullptr);

// What the window shows for a selection of many files.
struct TSelectionSummary {
  int Files = 0;
  Qt::CheckState Compilation = Qt::Unchecked;
  Qt::CheckState Podcast = Qt::Unchecked;
  TFileListNode* FillFrom = nullptr; // the row whose values fill the fields
  std::set<TGroup> Groups;
  // True when at least one of the selected formats keeps the field.
  bool Supported(int Tag) const;
};
TSelectionSummary SummarizeSelection(TMusicFilesModel& Model, TFileListNode* Focused);
