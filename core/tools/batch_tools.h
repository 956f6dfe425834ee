#pragma once
// The batch tools run over the selected files in the batch frame (busy state,
// progress, the question before a long list is the caller's): each takes a
// copy of a row's record, changes it, writes it only when it changed and
// refreshes the row through the list's one update after saving.

#include "core/batch/batch_runner.h"
#include "core/tools/copy_fields.h"
#include "core/tools/id3_sync.h"
#include "core/tools/text_tools.h"
#include "core/tools/track_numbers.h"

#include <functional>

class TBatchTools {
public:
  // Frame: its Host (busy state) and Ui (progress) are used.
  TBatchTools(TMusicFilesModel& Model, TBatchFrame& Frame) : FModel(Model), FFrame(Frame) {}

  // The loop: Change gets the row, its number among the file rows (from 1)
  // and a copy of its record; the copy is written when Change returns true
  // and the record differs from the row's, or with WriteUnchanged whenever
  // Change returns true.
  void RunOverSelectedFiles(const std::function<bool(TFileListNode* Row, int N, TFileTagData& Data)>& Change,
                            bool FillFoldersInfo, bool WriteUnchanged = false);

  void FormatTrackNumbers(TTrackFormat Format);
  void AutoFillTrack(TAutoFillOptions Options);
  void AutoFillEpisode(int Start);
  void FormatArtist(TArtistFormat Format);
  void SwapFields(TFieldSwap Swap);
  void TrimFields(bool RightOnly);
  void CopyFieldInSelectedFiles(int From, int To);
  void SwapFieldInSelectedFiles(int From, int To);

  // The ID3 synchronisation over the selected MPEG files: Mode 0 ID3v1 into
  // the main tag, 1 the main tag into ID3v1. Progress is called after each
  // MPEG file with its number; returning false stops the walk there. A file
  // that cannot be opened for its ID3v1 tag ends the walk too: its error is
  // thrown on after the summaries are made again and the busy state ended.
  void SyncId3Tags(int Mode, const TId3SyncOptions& Options, const std::function<bool(int N)>& Progress);

  // How the auto-fill sees the selected rows, in selection order.
  std::vector<TAutoFillRow> AutoFillRows() const;

private:
  TMusicFilesModel& FModel;
  TBatchFrame& FFrame;
};

// The tools' one road into the library: writes the record (pictures left as
// they are) and refreshes the row after a successful write.
bool WriteToolRecord(TMusicFilesModel& Model, TFileListNode* Row, TFileTagData& Data);
