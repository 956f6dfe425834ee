/*
 * Matches search text against the fields of file rows and walks the model for matches. A field is
 * read through its entry in the table below: a pointer to a member of the row's tag data, or the
 * file name for the first entry. TextMatchesFind compares one text, NodeMatchesFind tries every
 * ticked field of a row, and FindNextMatch and FindAllMatches walk the model in tree order,
 * keeping only rows that FindRowIsVisible lets through. TFindSettings stores the ticked fields in
 * section "FormFind".
 */
#include "core/filelist/find_rules.h"

#include "core/settings/settings_store.h"

#include <QCoreApplication>

namespace {

using TMember = QString TFileTagData::*;
// A searchable field: its untranslated caption, where its text comes from, and whether it is
// searched when nothing is stored.
struct TFindField {
  const char* Caption;
  TMember Member; // nullptr: the file name
  bool Default;
};

using D = TFileTagData;
// The position in this table is the item number used by the captions, by TFindFields and by the
// "Check-N" settings keys. Reordering entries therefore changes what stored choices mean.
const TFindField Fields[FindFieldCount] = {
    {QT_TRANSLATE_NOOP("TFormFind", "File Name"), nullptr, true},         {QT_TRANSLATE_NOOP("TFormFind", "Artist"), &D::Artist, true},
    {QT_TRANSLATE_NOOP("TFormFind", "Album"), &D::Album, true},           {QT_TRANSLATE_NOOP("TFormFind", "Title"), &D::Title, true},
    {QT_TRANSLATE_NOOP("TFormFind", "Year"), &D::Year, false},            {QT_TRANSLATE_NOOP("TFormFind", "Genre"), &D::Genre, false},
    {QT_TRANSLATE_NOOP("TFormFind", "Comment"), &D::Comment, false},      {QT_TRANSLATE_NOOP("TFormFind", "Composer"), &D::Composer, false},
    {QT_TRANSLATE_NOOP("TFormFind", "Orig. Artist"), &D::OrigArtist, false}, {QT_TRANSLATE_NOOP("TFormFind", "Copyright"), &D::Copyright, false},
    {QT_TRANSLATE_NOOP("TFormFind", "URL"), &D::URL, false},              {QT_TRANSLATE_NOOP("TFormFind", "Encoded by"), &D::EncodedBy, false},
    {QT_TRANSLATE_NOOP("TFormFind", "Track #"), &D::TrackNr, false},      {QT_TRANSLATE_NOOP("TFormFind", "BPM"), &D::BPM, false},
    {QT_TRANSLATE_NOOP("TFormFind", "Mood"), &D::Mood, false},            {QT_TRANSLATE_NOOP("TFormFind", "Disc #"), &D::DiscNr, false},
    {QT_TRANSLATE_NOOP("TFormFind", "Album Artist"), &D::AlbumArtist, false}, {QT_TRANSLATE_NOOP("TFormFind", "Conductor"), &D::Conductor, false},
    {QT_TRANSLATE_NOOP("TFormFind", "ISRC #"), &D::ISRC, false},          {QT_TRANSLATE_NOOP("TFormFind", "Catalog #"), &D::CatalogNr, false},
    {QT_TRANSLATE_NOOP("TFormFind", "Lyrics"), &D::Lyrics, false},        {QT_TRANSLATE_NOOP("TFormFind", "Label"), &D::LabelTitle, false},
    {QT_TRANSLATE_NOOP("TFormFind", "Lyricist"), &D::Lyricist, false},    {QT_TRANSLATE_NOOP("TFormFind", "Orig. Lyricist"), &D::OrigLyricist, false},
    {QT_TRANSLATE_NOOP("TFormFind", "Radio Name"), &D::RadioName, false}, {QT_TRANSLATE_NOOP("TFormFind", "File Page"), &D::FilePage, false},
    {QT_TRANSLATE_NOOP("TFormFind", "Artist Page"), &D::ArtistPage, false}, {QT_TRANSLATE_NOOP("TFormFind", "Source Page"), &D::SourcePage, false},
    {QT_TRANSLATE_NOOP("TFormFind", "Radio Page"), &D::RadioPage, false}, {QT_TRANSLATE_NOOP("TFormFind", "Buy Page"), &D::BuyPage, false},
    {QT_TRANSLATE_NOOP("TFormFind", "Remixed by"), &D::RemixedBy, false},
};

// The size minus one used below leaves the terminating nul out of the search, so a nul in the text
// is not counted as punctuation.
constexpr char16_t Punctuation[] = u"~`!@#$%^&*()_+{}[]\\|;:\"'<>?,./\u2116";

} // namespace

const char* FindFieldCaptionSource(int Item)
{
  // Out of range, the caption is an empty text rather than a read past the table.
  return Item >= 0 && Item < FindFieldCount ? Fields[Item].Caption : "";
}

QString FindFieldCaption(int Item) { return QCoreApplication::translate("TFormFind", FindFieldCaptionSource(Item)); }

TFindFields DefaultFindFields()
{
  TFindFields f{};
  // Only the first four entries have Default set: file name, artist, album and title.
  for (int i = 0; i < FindFieldCount; ++i)
    f[size_t(i)] = Fields[i].Default;
  return f;
}

QString FindFieldText(const TTreeData& Data, int Item)
{
  if (Item < 0 || Item >= FindFieldCount)
    return QString();
  if (const TMember m = Fields[Item].Member)
    return Data.FileTagData.*m;
  // The text after the last dot is dropped. "song.mp3" gives "song", "README" stays whole, and
  // ".hidden" gives an empty text.
  const qsizetype dot = Data.FileName.lastIndexOf(u'.');
  return dot < 0 ? Data.FileName : Data.FileName.left(dot);
}

QString ReplacePunctuationWithBlanks(const QString& Text)
{
  QString t = Text;
  for (QChar& c : t)
    if (std::char_traits<char16_t>::find(Punctuation, std::size(Punctuation) - 1, c.unicode()))
      c = u' ';
  return t;
}

bool TextMatchesFind(const QString& SearchText, const QString& FieldText, bool WholeWords, bool MatchCase)
{
  if (SearchText.isEmpty())
    return false;
  // Without MatchCase, both sides are upper-cased, so "abba" finds "ABBA" and "Abba".
  QString w = MatchCase ? SearchText : SearchText.toUpper();
  QString f = MatchCase ? FieldText : FieldText.toUpper();
  if (!WholeWords)
    return f.contains(w);
  // Both sides are blanked, so a search for "Best-Of" becomes "BEST OF". In the field "The
  // Best-Of", padding gives " THE BEST OF ", which contains " BEST OF ".
  w = ReplacePunctuationWithBlanks(w);
  f = ReplacePunctuationWithBlanks(f);
  // Blanks around both: a word at the start, inside, at the end, or alone.
  return (u' ' + f + u' ').contains(u' ' + w + u' ');
}

bool NodeMatchesFind(const TTreeData& Data, const TFindOptions& Options)
{
  if (!Data.IsFile)
    return false;
  // The first ticked field that matches ends the search, so the remaining fields are not read.
  for (int i = 0; i < FindFieldCount; ++i)
    if (Options.Fields[size_t(i)] &&
        TextMatchesFind(Options.Text, FindFieldText(Data, i), Options.WholeWords, Options.MatchCase))
      return true;
  return false;
}

void UpdateFindHistory(QStringList& History, const QString& Text)
{
  // All earlier copies are removed first, so each text appears once and the newest is first.
  History.removeAll(Text);
  History.prepend(Text);
}

bool FindRowIsVisible(const TFileListNode* Node)
{
  // The loop stops before the node without a parent, so the root's own Hidden flag is never
  // consulted.
  for (const TFileListNode* n = Node; n && n->Parent; n = n->Parent)
    if (n->Hidden)
      return false;
  return Node != nullptr;
}

TFileListNode* FindNextMatch(const TMusicFilesModel& Model, const TFileListNode* From, bool Down,
                             const TFindOptions& Options)
{
  // The walk begins at the neighbour of From, not at From itself, so repeated calls step on to
  // further matches instead of finding the same row again.
  TFileListNode* n = From ? (Down ? Model.NextNode(From) : Model.PreviousNode(From))
                          : (Down ? Model.FirstNode() : Model.LastNode());
  for (; n; n = Down ? Model.NextNode(n) : Model.PreviousNode(n))
    if (FindRowIsVisible(n) && NodeMatchesFind(n->Data, Options))
      return n;
  return nullptr;
}

std::vector<TFileListNode*> FindAllMatches(const TMusicFilesModel& Model, const TFindOptions& Options)
{
  std::vector<TFileListNode*> found;
  // Each row's visibility check climbs its ancestors, so the cost grows with depth as well as with
  // the number of rows.
  for (TFileListNode* n = Model.FirstNode(); n; n = Model.NextNode(n))
    if (FindRowIsVisible(n) && NodeMatchesFind(n->Data, Options))
      found.push_back(n);
  return found;
}

void TFindSettings::Load(TOrvOtionsRW& Settings)
{
  const QString key = QStringLiteral("FormFind");
  const TFindFields defaults = DefaultFindFields();
  for (int i = 0; i < FindFieldCount; ++i)
    Fields[size_t(i)] = Settings.ReadBool(key, QStringLiteral("Check-%1").arg(i), defaults[size_t(i)]);
  MoreOptions = Settings.ReadBool(key, QStringLiteral("MoreOptions"), false);
}

void TFindSettings::Save(TOrvOtionsRW& Settings) const
{
  const QString key = QStringLiteral("FormFind");
  for (int i = 0; i < FindFieldCount; ++i)
    Settings.WriteBool(key, QStringLiteral("Check-%1").arg(i), Fields[size_t(i)]);
  Settings.WriteBool(key, QStringLiteral("MoreOptions"), MoreOptions);
}
