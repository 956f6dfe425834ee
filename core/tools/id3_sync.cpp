/*
 * Converts between a file's main tag record and its ID3v1 tag in both directions, turning track
 * numbers between text and the tag's one-byte field. Each copy either overwrites the six texts and
 * the track, or under itOverwriteBlankFields fills only the blank ones. The case mode chosen by
 * CaseIndex is then applied. An empty result means nothing is to be written, because the source
 * tag is missing, the option forbids it or the target would not change.
 */
#include "core/tools/id3_sync.h"

#include "core/text/case_rules.h"

// Tracks below 10 get a leading zero: 7 gives "07", 12 gives "12", and 0 (no track) gives the
// empty text.
QString Id3v1TrackText(quint8 Track)
{
  if (Track == 0)
    return {};
  return (Track < 10 ? QStringLiteral("0") : QString()) + QString::number(Track);
}

quint8 Id3v1TrackFromText(const QString& TrackNr)
{
  const qsizetype slash = TrackNr.indexOf(QLatin1Char('/'));
  bool ok = false;
  // Only the part before a slash counts: "5/12" gives 5, " 7 " gives 7, while "300" and "abc" give
  // 0.
  const int n = (slash >= 0 ? TrackNr.left(slash) : TrackNr).trimmed().toInt(&ok);
  // A number the one-byte field cannot hold is no track, not its low byte.
  if (!ok || n < 0 || n > 255)
    return 0;
  return quint8(n);
}

std::optional<TFileTagData> CopyId3v1ToMainTag(const TFileTagData& Main, const TId3v1Tag& V1,
                                               const TId3SyncOptions& Options)
{
  if (!V1.TagExist)
    return std::nullopt;
  if (Main.TagExists && Options.IfTagExists == itDontWriteTag)
    return std::nullopt;
  TFileTagData r = Main;
  if (Main.TagExists && Options.IfTagExists == itOverwriteBlankFields) {
    // A field holding only blanks counts as empty and is filled.
    const auto fill = [](QString& Field, const QString& From) {
      if (Field.trimmed().isEmpty())
        Field = From;
    };
    fill(r.Title, V1.Title);
    fill(r.Artist, V1.Artist);
    fill(r.Album, V1.Album);
    fill(r.Year, V1.Year);
    fill(r.Comment, V1.Comment);
    fill(r.Genre, V1.Genre);
    if (r.TrackNr.trimmed().isEmpty() && V1.TrackNr != 0)
      r.TrackNr = Id3v1TrackText(V1.TrackNr);
  } else {
    // This branch also runs when the main tag is missing, whatever the option says.
    r.Title = V1.Title;
    r.Artist = V1.Artist;
    r.Album = V1.Album;
    r.Year = V1.Year;
    r.Comment = V1.Comment;
    r.Genre = V1.Genre;
    r.TrackNr = Id3v1TrackText(V1.TrackNr);
  }
  // The case mode applies to every text in CaseTexts, not only the copied ones; an index outside 0
  // to 3 leaves case alone.
  switch (Options.CaseIndex) {
  case 0: LowerCaseTagData(r); break;
  case 1: UpperCaseTagData(r); break;
  case 2: CapitalizeEachWordTagData(r, Options.TextRules); break;
  case 3: CapitalizeFirstLetterTagData(r, Options.TextRules); break;
  default: break;
  }
  // When the main tag did not exist, the record is returned even if it equals Main, so the tag
  // gets created.
  if (Main.TagExists && r == Main)
    return std::nullopt;
  return r;
}

std::optional<TId3v1Tag> CopyMainTagToId3v1(const TFileTagData& Main, const TId3v1Tag& V1,
                                            const TId3SyncOptions& Options)
{
  if (!Main.TagExists)
    return std::nullopt;
  if (V1.TagExist && Options.IfTagExists == itDontWriteTag)
    return std::nullopt;
  TId3v1Tag r = V1;
  if (V1.TagExist && Options.IfTagExists == itOverwriteBlankFields) {
    const auto fill = [](QString& Field, const QString& From) {
      if (Field.trimmed().isEmpty())
        Field = From;
    };
    fill(r.Title, Main.Title);
    fill(r.Artist, Main.Artist);
    fill(r.Album, Main.Album);
    fill(r.Year, Main.Year);
    fill(r.Comment, Main.Comment);
    fill(r.Genre, Main.Genre);
    // A track of 0 counts as blank.
    if (r.TrackNr == 0)
      r.TrackNr = Id3v1TrackFromText(Main.TrackNr);
  } else {
    r.Title = Main.Title;
    r.Artist = Main.Artist;
    r.Album = Main.Album;
    r.Year = Main.Year;
    r.Comment = Main.Comment;
    r.Genre = Main.Genre;
    r.TrackNr = Id3v1TrackFromText(Main.TrackNr);
  }
  switch (Options.CaseIndex) {
  case 0: r = LowerCaseId3v1Tag(r); break;
  case 1: r = UpperCaseId3v1Tag(r); break;
  case 2: r = CapitalizeEachWordId3v1Tag(r, Options.TextRules); break;
  case 3: r = CapitalizeFirstLetterId3v1Tag(r, Options.TextRules); break;
  default: break;
  }
  // The copy is marked as existing, so writing it creates the tag and the comparison below sees
  // the tag's state.
  r.TagExist = true;
  if (V1.TagExist && r == V1)
    return std::nullopt;
  return r;
}
