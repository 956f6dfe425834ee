/*
 * Rewrites an artist name between its "The X" / "X, The" and "Name Surname" / "Surname, Name"
 * forms, swaps two fields of a tag record, and trims blanks from its text fields. Each artist form
 * matches against the trimmed name, lowercasing ASCII letters only. It then passes the built text
 * through Apply, so a result equal to the untouched input counts as no change.
 */
#include "core/tools/text_tools.h"

#include <utility>

namespace {

// Lower case of the letters A to Z only.
QString AsciiLower(const QString& S)
{
  QString r = S;
  for (QChar& c : r)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
      c = QChar(c.unicode() + 32);
  return r;
}

QString TrimRight(const QString& S)
{
  qsizetype n = S.size();
  // Every code up to 32 counts as blank, so tabs and other control characters go as well as
  // spaces.
  while (n > 0 && S[n - 1].unicode() <= 32)
    --n;
  return S.left(n);
}

QString TrimBoth(const QString& S)
{
  qsizetype b = 0;
  while (b < S.size() && S[b].unicode() <= 32)
    ++b;
  return TrimRight(S.mid(b));
}

// Compares with the text as it came in, not the trimmed one.
std::optional<QString> Apply(const QString& Old, const QString& New)
{
  if (New == Old)
    return std::nullopt;
  return New;
}

} // namespace

std::optional<QString> FormatArtistName(const QString& Artist, TArtistFormat Format)
{
  const QString t = TrimBoth(Artist);
  switch (Format) {
  case TArtistFormat::TheArtistToArtistThe:
    if (!AsciiLower(t).startsWith(QStringLiteral("the ")))
      return std::nullopt;
    // The 4 skips "the" and its blank, and left(3) keeps the article's own case: "the Foxes" gives
    // "Foxes, the".
    return Apply(Artist, t.mid(4) + QStringLiteral(", ") + t.left(3));
  case TArtistFormat::ArtistTheToTheArtist: {
    const qsizetype i = AsciiLower(t).indexOf(QStringLiteral(", the"));
    // The ", the" must end the name: in "Foxes, The" i is 5 and the size 10, so i + 5 equals the
    // size.
    if (i < 0 || i + 5 != t.size())
      return std::nullopt;
    return Apply(Artist, t.right(3) + QLatin1Char(' ') + t.left(t.size() - 5));
  }
  case TArtistFormat::RemoveLeadingThe:
    // Tests the untrimmed Artist, so a blank before "The" leaves the name as it is.
    if (!AsciiLower(Artist).startsWith(QStringLiteral("the ")))
      return std::nullopt;
    return Apply(Artist, TrimBoth(Artist.mid(4)));
  case TArtistFormat::NameSurnameToSurnameName: {
    const qsizetype i = t.indexOf(QLatin1Char(' '));
    // With t trimmed, i < 1 means there is no blank at all; a name already holding ", " is taken
    // as turned.
    if (i < 1 || t.contains(QStringLiteral(", ")))
      return std::nullopt;
    const QString before = t.left(i), after = t.mid(i + 1);
    // Only two single words are turned: "Anna Maria Berg" has a blank in after and stays.
    if (before.contains(QLatin1Char(' ')) || after.contains(QLatin1Char(' ')))
      return std::nullopt;
    return Apply(Artist, after + QStringLiteral(", ") + before);
  }
  case TArtistFormat::SurnameNameToNameSurname: {
    const qsizetype i = t.indexOf(QStringLiteral(", "));
    if (i < 1)
      return std::nullopt;
    // "Berg, Anna" gives before "Berg" and after "Anna", so the result is "Anna Berg".
    const QString before = t.left(i), after = t.mid(i + 2);
    if (before.contains(QLatin1Char(' ')) || after.contains(QLatin1Char(' ')))
      return std::nullopt;
    return Apply(Artist, after + QLatin1Char(' ') + before);
  }
  }
  // Reached only for a Format value outside the enum's named cases.
  return std::nullopt;
}

void SwapFields(TFileTagData& Data, TFieldSwap Swap)
{
  switch (Swap) {
  case TFieldSwap::ArtistTitle: std::swap(Data.Artist, Data.Title); break;
  case TFieldSwap::ArtistAlbum: std::swap(Data.Artist, Data.Album); break;
  case TFieldSwap::AlbumTitle: std::swap(Data.Album, Data.Title); break;
  }
}

bool TrimTagFields(TFileTagData& D, bool RightOnly)
{
  QString* fields[] = {&D.Artist,     &D.Title,       &D.Album,     &D.Year,       &D.Genre,     &D.Comment,
                       &D.TrackNr,    &D.Composer,    &D.OrigArtist, &D.Copyright, &D.URL,       &D.EncodedBy,
                       &D.BPM,        &D.Lyrics,      &D.Mood,      &D.DiscNr,     &D.AlbumArtist, &D.Conductor,
                       &D.Lyricist,   &D.OrigLyricist, &D.FilePage, &D.ArtistPage, &D.SourcePage, &D.RadioName,
                       &D.RadioPage,  &D.BuyPage,     &D.ISRC,      &D.LabelTitle, &D.RemixedBy, &D.CatalogNr};
  // True once any of the fields differs after trimming; all fields are trimmed either way.
  bool changed = false;
  for (QString* f : fields) {
    const QString n = RightOnly ? TrimRight(*f) : TrimBoth(*f);
    if (n != *f) {
      *f = n;
      changed = true;
    }
  }
  return changed;
}
