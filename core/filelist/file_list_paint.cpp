/*
 * Turns the settings into list colours and, for one cell, works out its fill colour, the rating
 * under a pointer offset and its tooltip markup; each function reads only its arguments.
 */
#include "core/filelist/file_list_paint.h"

#include "core/settings/main_options.h"

QColor ColorFromSetting(int Value)
{
  // Example: 0x20FF10 gives red 0x10, green 0xFF, blue 0x20; bits above the third byte are
  // dropped.
  return QColor(Value & 0xFF, (Value >> 8) & 0xFF, (Value >> 16) & 0xFF);
}

TFileListColors FileListColorsFromOptions(const TMainFormOptions& Options)
{
  TFileListColors c;
  c.UseColors = Options.UseColors;
  c.ColorLowBitrate = Options.ColorLowBitrate;
  c.LowBitrate = Options.LowBitrate;
  c.FileColor = ColorFromSetting(Options.FileColor);
  c.FolderColor = ColorFromSetting(Options.FolderColor);
  c.ErrorColor = ColorFromSetting(Options.ErrorColor);
  c.LowBitrateColor = ColorFromSetting(Options.LowBitrateColor);
  return c;
}

std::optional<QColor> FileListCellColor(const TFileListNode& Row, int Column, const TFileListColors& Colors)
{
  if (!Colors.UseColors)
    return std::nullopt;
  if (!Row.IsFile())
    return Colors.FolderColor;
  const TFileTagData& t = Row.Data.FileTagData;
  if (!t.TagExists)
    return Colors.ErrorColor;
  // The tests run in order: folder, missing tag, low bitrate, stripe. Low bitrate wins only in the
  // file-name column; the row's other cells still follow the stripe.
  if (Column == flcFileName && Colors.ColorLowBitrate && t.FileProperties.Bitrate < Colors.LowBitrate)
    return Colors.LowBitrateColor;
  // Every second file row, counted from the first of its siblings.
  if (Row.ChildIndex % 2 == 0)
    return Colors.FileColor;
  return std::nullopt;
}

// Width 100 gives w 20: X 85 is 5, X 70 is 4, X 15 is 1 (past w/2 = 10), and X 10 is 0. X equal to
// Width still counts as inside.
int RatingAtOffset(int X, int Width)
{
  if (X < 0 || X > Width)
    return -1;
  const int w = Width / 5;
  if (X > 4 * w)
    return 5;
  if (X > 3 * w)
    return 4;
  if (X > 2 * w)
    return 3;
  if (X > w)
    return 2;
  if (X > w / 2)
    return 1;
  return 0;
}

QString FileListToolTip(const QString& Text, int Column)
{
  // The text is escaped before any <br> is added, so the inserted tags are the only markup.
  QString escaped = Text.toHtmlEscaped();
  const bool wrap = (Column == 6 || Column == flcLyrics) && Text.size() > 50;
  if (wrap) {
    escaped.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    escaped.replace(u'\n', QStringLiteral("<br>"));
    return QStringLiteral("<p style='white-space:pre-wrap'>") + escaped + QStringLiteral("</p>");
  }
  // "\r\n" is replaced before "\n" so a two-character line end becomes one space, not two.
  escaped.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  escaped.replace(u'\n', u' ');
  return QStringLiteral("<p style='white-space:pre'>") + escaped + QStringLiteral("</p>");
}
