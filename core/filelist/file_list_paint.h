#pragma once
// What the file list paints, apart from the painting: the colour of a cell
// by the row's kind and tag state, the star rating a point in the Rating
// column stands for, and the text of a cell's tooltip.

#include "core/filelist/file_list_model.h"

#include <QColor>
#include <QString>

#include <optional>

struct TMainFormOptions;

// The colours of the list. Colour numbers of the settings hold red in the
// low byte, green in the next and blue in the third.
struct TFileListColors {
  bool UseColors = true;
  bool ColorLowBitrate = false;
  int LowBitrate = 128; // kbit/s
  QColor FileColor{196, 255, 215};
  QColor FolderColor{204, 215, 255};
  QColor ErrorColor{255, 204, 231};
  QColor LowBitrateColor{122, 148, 252};
};
QColor ColorFromSetting(int Value);
TFileListColors FileListColorsFromOptions(const TMainFormOptions& Options);

// The colour a cell is filled with, or none.
std::optional<QColor> FileListCellColor(const TFileListNode& Row, int Column, const TFileListColors& Colors);

// The rating (0 to 5) pointed at X pixels right of the Rating column's left
// edge in a column Width pixels wide; -1 outside the column.
int RatingAtOffset(int X, int Width);

// The tooltip of a cell as rich text, every character of the value shown as
// it is (a tag's "<b>" is no markup). Comment and Lyrics longer than 50
// characters wrap over several lines; other texts stay on one line.
QString FileListToolTip(const QString& Text, int Column);
