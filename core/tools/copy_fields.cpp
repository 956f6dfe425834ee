/*
 * Maps field indexes to a record's fields for the copy and swap tools. One index order is shared
 * by FieldOf, the name list, GetCopyFieldText and SetCopyFieldText. Index 36, "Play time", can be
 * read but never written. The comment takes part only by its first line. CopyField and SwapField
 * compare the changed record against a copy taken before, so the caller can skip writing when
 * nothing changed.
 */
#include "core/tools/copy_fields.h"

#include "core/util/file_utils.h"

#include <QCoreApplication>

namespace {

// The order must match CopyFramesNames and CopyFieldComment (5); any other index gives nullptr.
QString* FieldOf(TFileTagData& D, int Index)
{
  switch (Index) {
  case 0: return &D.Artist;
  case 1: return &D.Album;
  case 2: return &D.Title;
  case 3: return &D.Year;
  case 4: return &D.Genre;
  case 5: return &D.Comment;
  case 6: return &D.Composer;
  case 7: return &D.OrigArtist;
  case 8: return &D.Copyright;
  case 9: return &D.URL;
  case 10: return &D.EncodedBy;
  case 11: return &D.TrackNr;
  case 12: return &D.BPM;
  case 13: return &D.Mood;
  case 14: return &D.DiscNr;
  case 15: return &D.AlbumArtist;
  case 16: return &D.Conductor;
  case 17: return &D.ISRC;
  case 18: return &D.CatalogNr;
  case 19: return &D.LabelTitle;
  case 20: return &D.RemixedBy;
  case 21: return &D.PodcastDescription;
  case 22: return &D.ShowTitle;
  case 23: return &D.EpisodeID;
  case 24: return &D.Grouping;
  case 25: return &D.Subtitle;
  case 26: return &D.ReleaseTime;
  case 27: return &D.InitialKey;
  case 28: return &D.Sorting.Title;
  case 29: return &D.Sorting.Artist;
  case 30: return &D.Sorting.AlbumArtist;
  case 31: return &D.Sorting.Album;
  case 32: return &D.Sorting.Composer;
  case 33: return &D.Sorting.Show;
  case 34: return &D.SeasonNumber;
  case 35: return &D.EpisodeNumber;
  default: return nullptr;
  }
}

// The comment's first line and what follows it (from the line break on).
std::pair<QString, QString> SplitComment(const QString& Comment)
{
  const QString t = Comment.trimmed();
  // Only "\r\n" counts as a break, so with a lone "\n" the whole text is the first line.
  // "Hi\r\nmore" gives {"Hi", "\r\nmore"}; the second part keeps its break so that appending it
  // restores the lines.
  const qsizetype br = t.indexOf(QStringLiteral("\r\n"));
  if (br < 0)
    return {t, QString()};
  return {t.left(br).trimmed(), t.mid(br)};
}

} // namespace

QStringList CopyFramesNames()
{
  // QT_TRANSLATE_NOOP only marks the texts; they are translated below in the same context. The
  // array is sized by CopyFieldCount, so a surplus entry fails to compile.
  static const char* const names[CopyFieldCount] = {
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Artist"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Album"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Title"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Year"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Genre"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Comment"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Composer"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Orig. Artist"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Copyright"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "URL"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Encoded by"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Track #"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "BPM"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Mood"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Disc #"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Album Artist"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Conductor"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "ISRC #"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Catalog #"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Label"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Remixed by"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Podcast Description"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Show Title"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Episode ID"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Grouping"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Subtitle"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Release Time"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Initial Key"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Sort Title"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Sort Artist"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Sort Album Artist"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Sort Album"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Sort Composer"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Sort Show"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Season Number"),
      QT_TRANSLATE_NOOP("TFormCopyFieldText", "Episode Number"),
  };
  QStringList r;
  for (const char* n : names)
    r << QCoreApplication::translate("TFormCopyFieldText", n);
  return r;
}

QString PlayTimeFieldName() { return QCoreApplication::translate("TFormCopyFieldText", "Play time"); }

QString GetCopyFieldText(const TFileTagData& Data, int Index)
{
  if (Index == CopyFieldPlayTime)
    return SecondsToTimeStr(Data.FileProperties.Duration);
  if (Index == CopyFieldComment)
    return SplitComment(Data.Comment).first;
  // The const_cast only reuses FieldOf; the field is read, never written.
  QString* f = FieldOf(const_cast<TFileTagData&>(Data), Index);
  return f ? *f : QString();
}

void SetCopyFieldText(TFileTagData& Data, const QString& Text, int Index)
{
  QString* f = FieldOf(Data, Index);
  if (!f)
    return;
  // Season and Episode Number keep the part before a slash, trimmed: "3/10" gives "3", while " 3 "
  // without a slash stays as it is.
  if (Index == 34 || Index == 35) {
    const qsizetype slash = Text.indexOf(QLatin1Char('/'));
    *f = slash >= 0 ? Text.left(slash).trimmed() : Text;
    return;
  }
  *f = Text;
}

bool CopyField(TFileTagData& Data, int From, int To)
{
  const TFileTagData old = Data;
  // Copying into Comment replaces the whole comment, later lines included; a destination of 36
  // changes nothing.
  SetCopyFieldText(Data, GetCopyFieldText(Data, From), To);
  return !(Data == old);
}

bool SwapField(TFileTagData& Data, int From, int To)
{
  const TFileTagData old = Data;
  // Both values are read before either is written, so the second read does not see the first
  // write.
  const QString a = GetCopyFieldText(Data, From);
  const QString b = GetCopyFieldText(Data, To);
  const auto set = [&](const QString& Text, int Index) {
    // The old comment's tail follows the new first line: swapping Title "X" with Comment
    // "Note\r\nline2" gives Title "Note" and Comment "X\r\nline2".
    if (Index == CopyFieldComment)
      Data.Comment = Text + SplitComment(old.Comment).second;
    else
      SetCopyFieldText(Data, Text, Index);
  };
  set(b, From);
  set(a, To);
  return !(Data == old);
}
