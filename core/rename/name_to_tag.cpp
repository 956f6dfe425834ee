/*
 * Cuts a file's path into tag fields by reading a file-name mask the other way, and builds from
 * that the record to write for one file row. GetTagInfoFromFileName first replaces every
 * multi-letter code with one character so each code is "%" plus one character, splits the mask
 * into pieces of a code and the literal after it, then walks the name and gives each code the text
 * up to its following literal. NameToTagRecord parses into a scratch record, lets
 * ApplyParsedFields copy over the row's present tag only the fields whose codes the mask holds,
 * and then applies the case choice. NameToTagFields is the code-to-field table shared by that copy
 * and the preview line.
 */
#include "core/rename/name_to_tag.h"

#include "core/rename/mask_language.h"
#include "core/text/case_rules.h"
#include "core/util/file_utils.h"
#include "taglib/music_file.h"

#include <QStringList>

namespace {

// The multi-letter codes and the one character each stands for while a
// mask is cut into pieces.
struct TShortCode {
  const char* Code;
  char16_t Short;
};
// Each code is replaced throughout the mask before it is cut, so "%aa - %2" becomes "%~ - %2" and
// the cutter only ever looks one character past a "%". Every character listed here must also
// appear in FieldOfShort, or its code would be read as literal text.
const TShortCode LongCodes[] = {
    {"%aa", u'~'},     {"%co", u'\u2022'}, {"%cp", u'|'},      {"%rt", u'\u007F'},
    {"%md", u'\u2122'}, {"%lb", u'\u203A'}, {"%rb", u'\u2014'}, {"%key", u'\u00B1'},
    {"%swt", u'\u0406'}, {"%eid", u'\u0456'}, {"%snr", u'\u00A6'}, {"%enr", u'\u040E'},
};

// Maps a code character, once the long codes are shortened, to the field it fills; nullptr for any
// other character, including 'd' and '0'.
QString TFileTagData::*FieldOfShort(QChar C)
{
  switch (C.unicode()) {
  case u'1': return &TFileTagData::Artist;
  case u'2': return &TFileTagData::Title;
  case u'3': return &TFileTagData::Album;
  case u'4': return &TFileTagData::Year;
  case u'5': return &TFileTagData::Genre;
  case u'6': return &TFileTagData::TrackNr;
  case u'9': return &TFileTagData::Comment;
  case u'b': return &TFileTagData::BPM;
  case u'#': return &TFileTagData::DiscNr;
  case u'~': return &TFileTagData::AlbumArtist;
  case u'\u2022': return &TFileTagData::Conductor;
  case u'|': return &TFileTagData::Composer;
  case u'\u007F': return &TFileTagData::ReleaseTime;
  case u'\u2122': return &TFileTagData::Mood;
  case u'\u203A': return &TFileTagData::LabelTitle;
  case u'\u2014': return &TFileTagData::RemixedBy;
  case u'\u00B1': return &TFileTagData::InitialKey;
  case u'\u0406': return &TFileTagData::ShowTitle;
  case u'\u0456': return &TFileTagData::EpisodeID;
  case u'\u00A6': return &TFileTagData::SeasonNumber;
  case u'\u040E': return &TFileTagData::EpisodeNumber;
  default: return nullptr;
  }
}

// 'd' and '0' count as codes that take their piece of the name but fill no field; a "%" before any
// other character stays literal text.
bool IsShortCode(QChar C) { return C == u'd' || C == u'0' || FieldOfShort(C) != nullptr; }

} // namespace

QString UnderscoresToSpaces(const QString& Text)
{
  QString r = Text;
  return r.replace(u'_', u' ');
}

const QList<TNameToTagField>& NameToTagFields()
{
  static const QList<TNameToTagField> fields{
      {"%1", &TFileTagData::Artist},         {"%2", &TFileTagData::Title},
      {"%3", &TFileTagData::Album},          {"%4", &TFileTagData::Year},
      {"%5", &TFileTagData::Genre},          {"%6", &TFileTagData::TrackNr},
      {"%9", &TFileTagData::Comment},        {"%b", &TFileTagData::BPM},
      {"%#", &TFileTagData::DiscNr},         {"%aa", &TFileTagData::AlbumArtist},
      {"%co", &TFileTagData::Conductor},     {"%cp", &TFileTagData::Composer},
      {"%rt", &TFileTagData::ReleaseTime},   {"%md", &TFileTagData::Mood},
      {"%lb", &TFileTagData::LabelTitle},    {"%rb", &TFileTagData::RemixedBy},
      {"%key", &TFileTagData::InitialKey},   {"%swt", &TFileTagData::ShowTitle},
      {"%eid", &TFileTagData::EpisodeID},    {"%snr", &TFileTagData::SeasonNumber},
      {"%enr", &TFileTagData::EpisodeNumber},
  };
  return fields;
}

bool GetTagInfoFromFileName(TFileTagData& Tag, const QString& AFileName, const QString& FileMask,
                            bool ReplaceUnderscores)
{
  // The mask literals are matched against the name as RemoveInvisibleChars returns it.
  const QString fileName = RemoveInvisibleChars(AFileName);
  // Tag is cleared before the blank-mask check, so a false return also leaves it cleared.
  ClearFileTagData(Tag);
  if (TrimControl(FileMask).isEmpty())
    return false;

  QString mask = FileMask;
  for (const TShortCode& c : LongCodes)
    mask.replace(QLatin1StringView(c.Code), QStringLiteral("%") + QChar(c.Short));
  // Either separator of the mask stands for the path's "/".
  mask.replace(u'\\', u'/');

  // The piece list: line 0 the text before the first code, then each code's
  // character followed by the text up to the next code.
  QStringList lines{QString()};
  // For example "%1 - %2" gives the pieces "", "1 - " and "2". A "%" at the end, or before a
  // character that is no code, joins the current literal.
  for (qsizetype i = 0; i < mask.size(); ++i) {
    if (mask[i] == u'%' && i + 1 < mask.size() && IsShortCode(mask[i + 1])) {
      lines << QString(mask[i + 1]);
      ++i;
    } else {
      lines.last() += mask[i];
    }
  }

  // The name, and one parent folder for every separator of the mask.
  QStringList path = fileName.split(u'/', Qt::SkipEmptyParts);
  // The extension is cut at the last dot, and one parent folder is put in front for every
  // separator of the mask. For example "/m/Abba/Waterloo.mp3" with the mask "%1\%2" gives
  // "Abba/Waterloo". A path with fewer folders stops adding them once none are left.
  QString s = path.isEmpty() ? QString() : TrimControl(path.takeLast());
  const qsizetype dot = s.lastIndexOf(u'.');
  if (dot >= 0)
    s.truncate(dot);
  for (qsizetype n = FileMask.count(u'\\') + FileMask.count(u'/'); n > 0 && !path.isEmpty(); --n)
    s = path.takeLast() + u'/' + s;

  // A leading literal is cut only when the name starts with it.
  const QString lead = lines.first();
  // The untrimmed literal is tried first, then the trimmed one. With the lead " [x] ", the name
  // "[x] Song" matches the trimmed "[x]" and leaves "Song". If neither matches, the name stays
  // whole for the first code.
  if (!lead.isEmpty()) {
    const QString trimmedLead = TrimControl(lead);
    if (s.startsWith(lead))
      s = TrimControl(s.mid(lead.size()));
    else if (!trimmedLead.isEmpty() && s.startsWith(trimmedLead))
      s = TrimControl(s.mid(trimmedLead.size()));
  }

  // Tracing "Abba - Waterloo" with the pieces above: code '1' finds " - " at 4, takes "Abba" and
  // leaves "Waterloo", and the last code '2' takes "Waterloo".
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QChar code = lines[i][0];
    const QString literal = lines[i].mid(1);
    QString piece;
    if (i + 1 < lines.size()) {
      // Two codes side by side have an empty literal, so the first gets nothing and the next one
      // takes the rest.
      const qsizetype at = literal.isEmpty() ? -1 : s.indexOf(literal);
      if (at >= 0) {
        piece = s.left(at);
        s = s.mid(at + literal.size());
      }
      // else: the name lacks the literal; the piece is empty and the text
      // stays for the next code.
    } else {
      // The last code takes everything left; a trailing literal is chopped only when the trimmed
      // piece ends with it. For example "%2 (live)" on "Song (live)" gives "Song ", which is
      // trimmed to "Song".
      const QString tail = TrimControl(literal);
      piece = s;
      if (!tail.isEmpty() && TrimControl(piece).endsWith(tail))
        piece = TrimControl(piece).chopped(tail.size());
      s.clear();
    }
    // The piece is appended, so a code used twice joins both pieces in one field without a
    // separator.
    if (QString TFileTagData::*field = FieldOfShort(code))
      Tag.*field += TrimControl(piece);
  }

  if (ReplaceUnderscores) {
    // Underscores become spaces and the result is trimmed again, so "_Abba_" gives "Abba".
    for (QString* f : {&Tag.Artist, &Tag.Title, &Tag.Album, &Tag.Year, &Tag.Genre, &Tag.TrackNr, &Tag.Comment,
                       &Tag.Composer, &Tag.OrigArtist, &Tag.Copyright, &Tag.URL, &Tag.EncodedBy, &Tag.Lyrics,
                       &Tag.BPM, &Tag.DiscNr, &Tag.AlbumArtist, &Tag.Conductor, &Tag.Lyricist, &Tag.Mood,
                       &Tag.LabelTitle, &Tag.RemixedBy, &Tag.InitialKey, &Tag.ShowTitle, &Tag.EpisodeID,
                       &Tag.SeasonNumber, &Tag.EpisodeNumber})
      *f = TrimControl(UnderscoresToSpaces(*f));
  }
  // True even when no piece matched; the fields of the mask's codes are then empty.
  return true;
}

// A code is replaced only when both tables list it; its caption comes from MaskVariables.
QString FileToTagPreviewLine(const QString& Mask, const QString& Extension)
{
  QString r = Mask;
  for (const TNameToTagField& f : NameToTagFields())
    for (const TMaskVariable& v : MaskVariables())
      if (qstrcmp(v.Code, f.Code) == 0)
        r.replace(QLatin1StringView(f.Code), EncloseInAngleBrackets(MaskPreviewCaption(v)));
  return r + Extension;
}

void ApplyParsedFields(TFileTagData& Target, const TFileTagData& Parsed, const QString& Mask)
{
  // The test is a plain substring search in the unshortened mask text.
  for (const TNameToTagField& f : NameToTagFields())
    if (Mask.contains(QLatin1StringView(f.Code)))
      Target.*(f.Member) = Parsed.*(f.Member);
}

std::optional<TFileTagData> NameToTagRecord(const TTreeData& Row, const TNameToTagOptions& Options)
{
  TFileTagData parsed;
  if (!GetTagInfoFromFileName(parsed, Row.FullFileName, Options.Mask, Options.ReplaceUnderscores))
    return std::nullopt;
  TFileTagData copy = Row.FileTagData;
  ApplyParsedFields(copy, parsed, Options.Mask);
  // 0 lower case, 1 upper case, 2 each word capitalised, 3 first letter only; any other index
  // (such as -1) leaves the case alone.
  switch (Options.CaseIndex) {
  case 0: LowerCaseTagData(copy); break;
  case 1: UpperCaseTagData(copy); break;
  case 2: CapitalizeEachWordTagData(copy, Options.TextRules); break;
  case 3: CapitalizeFirstLetterTagData(copy, Options.TextRules); break;
  default: break;
  }
  return copy;
}
