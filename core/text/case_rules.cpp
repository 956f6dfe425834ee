/*
 * Holds the program's text rules for tag values: control-character blanking, file-name character
 * removal, the replace list, a whole-word replace, the keep-case words, capitalisation, and case
 * conversions of a whole record or an ID3v1 tag. Both capitalisers lower-case the text, raise
 * letters by position and then hand the result to ApplyKeepStrCase, which uses ReplaceWholeWord to
 * give each listed word back its listed spelling. Record-wide conversions walk the pointers
 * CaseTexts returns, and ID3v1 conversions go through WithTexts. Every list and the word
 * separators are read from the TWriteTagsOptions passed in.
 */
#include "core/text/case_rules.h"

#include "taglib/format_registry.h"
#include "taglib/record/write_options.h"

#include <QList>

namespace {
// Only C0 controls and DEL count; other control characters such as U+0085 pass through unchanged.
bool IsControl(QChar C) { return C.unicode() < 0x20 || C.unicode() == 0x7F; }
} // namespace

QString BlankControlChars(const QString& S)
{
  QString r;
  r.reserve(S.size());
  for (qsizetype i = 0; i < S.size();) {
    if (!IsControl(S[i])) {
      r += S[i++];
      continue;
    }
    // The control and the blanks around it become one space, so a tab
    // between two words reads like the space it stood for.
    while (r.endsWith(u' '))
      r.chop(1);
    // Leading or trailing controls still leave their one space: "\tx" gives " x", and "a \t b"
    // gives "a b".
    while (i < S.size() && (IsControl(S[i]) || S[i] == u' '))
      ++i;
    r += u' ';
  }
  return r;
}

QString RemoveIllegalFileNameChars(const QString& S)
{
  QString r;
  r.reserve(S.size());
  // Characters are removed before blanking, so a control next to a removed one still folds with
  // its blanks: "a:\t b" becomes "a b".
  for (QChar c : S)
    if (!QStringView(u"*?|:/<\">").contains(c))
      r += c;
  return BlankControlChars(r);
}

QString ApplyReplaceStrings(const QString& S, const TWriteTagsOptions& Options)
{
  const QStringList& before = Options.ReplStrBefore;
  const QStringList& after = Options.ReplStrAfter;
  QStringList sorted = before;
  // Longer entries go first, so one entry that is part of a longer one cannot break it before the
  // longer one is tried; the stable sort keeps list order among entries of equal length.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const QString& a, const QString& b) { return a.size() > b.size(); });
  QString result = S;
  for (const QString& item : sorted) {
    if (item.isEmpty())
      continue;
    qsizetype index = -1;
    // The sort lost the pairing with ReplStrAfter, so the index is looked up again,
    // case-insensitively and taking the first hit; entries differing only in case all use the
    // first one's replacement.
    for (qsizetype i = 0; i < before.size(); ++i)
      if (before[i].compare(item, Qt::CaseInsensitive) == 0) {
        index = i;
        break;
      }
    // An entry with no partner in ReplStrAfter is replaced by the empty text, which deletes it.
    const QString replacement = index >= 0 && index < after.size() ? after[index] : QString();
    if (result.contains(item, Qt::CaseInsensitive))
      result.replace(item, replacement, Qt::CaseInsensitive);
  }
  return result;
}

static bool IsDelimiter(const QChar* c)
{
  // A null pointer stands for an edge of the text, which bounds a word like any delimiter.
  if (!c)
    return true;
  const char16_t u = c->unicode();
  // Tab through carriage return, and U+0085, count as delimiters along with the space, separator
  // and punctuation categories below.
  if ((u >= 9 && u <= 13) || u == 133)
    return true;
  switch (c->category()) {
  case QChar::Separator_Space:
  case QChar::Separator_Line:
  case QChar::Separator_Paragraph:
  case QChar::Punctuation_Connector:
  case QChar::Punctuation_Dash:
  case QChar::Punctuation_Open:
  case QChar::Punctuation_Close:
  case QChar::Punctuation_InitialQuote:
  case QChar::Punctuation_FinalQuote:
  case QChar::Punctuation_Other:
    return true;
  default:
    return false;
  }
}

// The search compares character by character with simple case folding, so a
// match always lies at the same indexes in S (upper-casing a whole text could
// change its length, as ß does).
QString ReplaceWholeWord(const QString& S, const QString& OldPattern, const QString& NewPattern,
                         bool WholeWordOnly, TReplaceFlags Flags)
{
  // An empty pattern would match at every index without moving rest, so the text is returned
  // unchanged.
  if (OldPattern.isEmpty() || S.isEmpty())
    return S;
  const Qt::CaseSensitivity cs =
      (Flags & int(TReplaceFlag::IgnoreCase)) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  const bool all = Flags & int(TReplaceFlag::ReplaceAll);
  QString result;
  qsizetype rest = 0;
  while (rest < S.size()) {
    const qsizetype match = S.indexOf(OldPattern, rest, cs);
    if (match < 0)
      break;
    const qsizetype end = match + OldPattern.size();
    if (WholeWordOnly) {
      // When the match starts right where the last step ended, the character before it is the last
      // one already emitted: after a replacement that is the replacement's last character, after a
      // skipped match it is S's own.
      const QChar* before = nullptr;
      if (match > rest)
        before = S.constData() + match - 1;
      else if (!result.isEmpty())
        before = result.constData() + result.size() - 1;
      const QChar* after = end < S.size() ? S.constData() + end : nullptr;
      // A rejected match is copied as it is and the search resumes after it, so matches starting
      // inside it are never tried.
      if (!IsDelimiter(before) || !IsDelimiter(after)) {
        result += QStringView(S).mid(rest, end - rest);
        rest = end;
        continue;
      }
    }
    result += QStringView(S).mid(rest, match - rest);
    result += NewPattern;
    rest = end;
    // Without ReplaceAll the first accepted match is the only one replaced; rejected matches do
    // not count.
    if (!all)
      break;
  }
  result += QStringView(S).mid(rest);
  return result;
}

QString ApplyKeepStrCase(const QString& S, const TWriteTagsOptions& Options)
{
  QStringList words;
  // Entries that are blank after trimming are dropped.
  for (const QString& w : Options.KeepStrCase)
    if (!w.trimmed().isEmpty())
      words << w;
  QString result = S;
  // Each word replaces itself case-insensitively as a whole word, giving it its listed spelling:
  // with "AC/DC" listed, "ac/dc live" becomes "AC/DC live". A later entry overlapping an earlier
  // one wins.
  for (const QString& w : words)
    result = ReplaceWholeWord(result, w, w, true,
                              int(TReplaceFlag::ReplaceAll) | int(TReplaceFlag::IgnoreCase));
  // The first listed word the text starts with (a prefix, not checked as a whole word) gets its
  // first character raised: with "iTunes" listed, "itunes store" ends as "ITunes store".
  for (const QString& w : words) {
    if (result.startsWith(w, Qt::CaseInsensitive)) {
      result[0] = result[0].toUpper();
      break;
    }
  }
  const QString extensions = SupportedExtensions(Options);
  // An entry found, upper-cased, in the supported-extensions text is spelled as listed when its
  // first case-insensitive occurrence ends the text: "Song.MP3" with entry "mp3" becomes
  // "Song.mp3".
  for (const QString& w : words) {
    if (!extensions.contains(w.toUpper()))
      continue;
    const qsizetype first = result.indexOf(w, 0, Qt::CaseInsensitive);
    if (first >= 0 && first + w.size() == result.size())
      result.replace(first, w.size(), w);
  }
  return result;
}

QString CapitalizeEachWord(const QString& S, const TWriteTagsOptions& Options)
{
  // Each character is raised one for one with QChar, so lengths never change and indexes stay
  // valid.
  QString r = S.toLower();
  if (r.isEmpty())
    return r;
  r[0] = r[0].toUpper();
  const QString& separators = Options.CapitalizeConfiguration;
  // Every character after one found in CapitalizeConfiguration is raised: with separators " (",
  // "the (live) cut" becomes "The (Live) Cut".
  for (qsizetype i = 0; i + 1 < r.size(); ++i)
    if (separators.contains(r[i]))
      r[i + 1] = r[i + 1].toUpper();
  return ApplyKeepStrCase(r, Options);
}

QString CapitalizeFirstLetter(const QString& S, const TWriteTagsOptions& Options)
{
  QString r = S.toLower();
  if (r.isEmpty())
    return r;
  r[0] = r[0].toUpper();
  return ApplyKeepStrCase(r, Options);
}

namespace {

// The texts that case conversions touch, in their order of conversion.
QList<QString*> CaseTexts(TFileTagData& d)
{
  return {&d.Title, &d.Artist, &d.Album, &d.Genre, &d.Composer, &d.OrigArtist, &d.Copyright,
          &d.URL, &d.EncodedBy, &d.Mood, &d.AlbumArtist, &d.Conductor, &d.Lyricist,
          &d.OrigLyricist, &d.RadioName, &d.LabelTitle, &d.Sorting.Title, &d.Sorting.Artist,
          &d.Sorting.AlbumArtist, &d.Sorting.Album, &d.Sorting.Composer, &d.Sorting.Show};
}

template <typename Fn> void CapitalizeTexts(TFileTagData& d, Fn fn)
{
  // Lower-casing everything first only matters for URL, which is then skipped, so URL always ends
  // lower-case; the others are lowered again inside Fn.
  LowerCaseTagData(d);
  for (QString* s : CaseTexts(d))
    if (s != &d.URL)
      *s = fn(*s);
}

} // namespace

void LowerCaseTagData(TFileTagData& Data)
{
  for (QString* s : CaseTexts(Data))
    *s = s->toLower();
}

void UpperCaseTagData(TFileTagData& Data)
{
  for (QString* s : CaseTexts(Data))
    *s = s->toUpper();
}

void CapitalizeEachWordTagData(TFileTagData& Data, const TWriteTagsOptions& Options)
{
  CapitalizeTexts(Data, [&](const QString& s) { return CapitalizeEachWord(s, Options); });
}

void CapitalizeFirstLetterTagData(TFileTagData& Data, const TWriteTagsOptions& Options)
{
  CapitalizeTexts(Data, [&](const QString& s) { return CapitalizeFirstLetter(s, Options); });
}

namespace {

template <typename F>
TId3v1Tag WithTexts(const TId3v1Tag& Tag, F Convert)
{
  TId3v1Tag r = Tag;
  r.Artist = Convert(Tag.Artist);
  r.Title = Convert(Tag.Title);
  r.Album = Convert(Tag.Album);
  // Year and Comment are converted too; the tag's other fields keep the values of the copy.
  r.Year = Convert(Tag.Year);
  r.Comment = Convert(Tag.Comment);
  return r;
}

} // namespace

TId3v1Tag LowerCaseId3v1Tag(const TId3v1Tag& Tag)
{
  return WithTexts(Tag, [](const QString& s) { return s.toLower(); });
}

TId3v1Tag UpperCaseId3v1Tag(const TId3v1Tag& Tag)
{
  return WithTexts(Tag, [](const QString& s) { return s.toUpper(); });
}

TId3v1Tag CapitalizeEachWordId3v1Tag(const TId3v1Tag& Tag, const TWriteTagsOptions& Options)
{
  return WithTexts(Tag, [&](const QString& s) { return CapitalizeEachWord(s, Options); });
}

TId3v1Tag CapitalizeFirstLetterId3v1Tag(const TId3v1Tag& Tag, const TWriteTagsOptions& Options)
{
  return WithTexts(Tag, [&](const QString& s) { return CapitalizeFirstLetter(s, Options); });
}

