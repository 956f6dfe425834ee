#pragma once
// The track and episode number tools: reformatting the track numbers of the
// selected files ("x", "0x", "00x", "xx/xx", "xx") and numbering the selected
// files one after the other, folder by folder.

#include <QString>

#include <optional>
#include <vector>

enum class TTrackFormat { To_x, To_0x, To_00x, To_xx_xx, To_xx };

// The new track number for one file, or nullopt when the file is left alone
// (a blank number, or one the format does not change). SelectedFilesCount is
// the total "xx/xx" writes.
std::optional<QString> FormatTrackNumber(const QString& TrackNr, TTrackFormat Format, int SelectedFilesCount);

// One selected file row as the auto-fill sees it.
struct TAutoFillRow {
  int FolderSelectedFiles = 0; // selected file rows among its folder's direct children
  bool LastInFolder = false;   // no row follows it in its folder (selected or not)
};

struct TAutoFillOptions {
  int Start = 1;                         // 1 to 10000
  bool UseXxXx = false;                  // "Use xx/xx format"
  bool DontAddLeadingZeroToTrackNr = false;
  int SelectedFilesCount = 0;
};

// The track numbers of the rows, in the order given: counting from Start,
// again from 1 after the last row of a folder, with leading zeros up to the
// width of the folder's count (two digits; three from 100 files, four from
// 1000) unless switched off, and "/total" with "Use xx/xx format".
std::vector<QString> AutoFillTrackNumbers(const std::vector<TAutoFillRow>& Rows, const TAutoFillOptions& Options);
// The episode numbers: counting from Start, again from 1 after the last row
// of a folder; no zeros, no total.
std::vector<QString> AutoFillEpisodeNumbers(const std::vector<TAutoFillRow>& Rows, int Start);
