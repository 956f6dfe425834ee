/*
 * Holds the table of tag-editor fields and converts between a file's tag record and the editor's
 * values. FindTagEditorField looks up a row by tag number. FieldText first applies the layout
 * options through SwappedTag, then maps a control's tag to a QString member of the record or of
 * its Sorting part. ValuesFromRecord fills the window's values from one record, and ApplyValues
 * writes them back, optionally only for ticked tags. The remaining functions convert the rating
 * and media-kind lists, check MP4 number texts, choose the album-artist notice and test which
 * fields a format supports.
 */
#include "core/editor/tag_editor_fields.h"

#include <QCoreApplication>
#include <QHash>

namespace {

// The names shown in the tag editor are translated as its own texts.
struct TTexts {
  Q_DECLARE_TR_FUNCTIONS(TFormTagEditor)
};

using K = TEditorControlKind;
using D = TFileTagData;
using S = TSorting;

// Order matters: ValuesFromRecord walks the rows in this order, and lookups return the first row
// with a tag. Rows 114 and 408 have neither member, so they carry no text and are handled through
// their list indices. The sort rows reach TFileTagData::Sorting through SortMember.
const QList<TEditorField> Fields = {
    {101, 0, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Title"), "EditTitle", "CheckBoxTitle", &D::Title, nullptr},
    {102, 0, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Artist"), "EditArtist", "CheckBoxArtist", &D::Artist, nullptr},
    {103, 0, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Album"), "EditAlbum", "CheckBoxAlbum", &D::Album, nullptr},
    {104, 0, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Year"), "EditYear", "CheckBoxYear", &D::Year, nullptr},
    {105, 0, K::SortedCombo, QT_TRANSLATE_NOOP("TFormTagEditor", "Genre"), "ComboBoxGenre", "CheckBoxGenre", &D::Genre, nullptr},
    {106, 0, K::Memo, QT_TRANSLATE_NOOP("TFormTagEditor", "Comment"), "MemoComment", "CheckBoxComment", &D::Comment, nullptr},
    {107, 0, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Composer"), "EditComposer", "CheckBoxComposer", &D::Composer, nullptr},
    {108, 0, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Orig. Artist"), "EditOrigArtist", "CheckBoxOrigArtist", &D::OrigArtist, nullptr},
    {109, 0, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Copyright"), "EditCopyright", "CheckBoxCopyright", &D::Copyright, nullptr},
    {110, 0, K::ButtonedEdit, QT_TRANSLATE_NOOP("TFormTagEditor", "URL"), "EditUrl", "CheckBoxUrl", &D::URL, nullptr},
    {111, 0, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Encoded by"), "EditEncodedBy", "CheckBoxEncodedBy", &D::EncodedBy, nullptr},
    {112, 0, K::Combo, QT_TRANSLATE_NOOP("TFormTagEditor", "Track #"), "ComboBoxTrackNr", "CheckBoxTrackNr", &D::TrackNr, nullptr},
    {113, 0, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Disc #"), "EditDiskNr", "CheckBoxDiscNr", &D::DiscNr, nullptr},
    {114, 0, K::DropDownList, QT_TRANSLATE_NOOP("TFormTagEditor", "Rating"), "ComboBoxRating", "CheckBoxRating", nullptr, nullptr},
    {115, 0, K::SortedCombo, QT_TRANSLATE_NOOP("TFormTagEditor", "Mood"), "ComboBoxMood", "CheckBoxMood", &D::Mood, nullptr},
    {116, 0, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "BPM"), "EditBpm", "CheckBoxBpm", &D::BPM, nullptr},
    {201, 1, K::Memo, "", "MemoLyrics", "CheckBoxLyrics", &D::Lyrics, nullptr},
    {301, 2, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Album Artist"), "EditOrchestra", "CheckBoxAlbumArtist", &D::AlbumArtist, nullptr},
    {302, 2, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Conductor"), "EditConductor", "CheckBoxConductor", &D::Conductor, nullptr},
    {303, 2, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Lyricist"), "EditLyricist", "CheckBoxLyricist", &D::Lyricist, nullptr},
    {304, 2, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Original lyricist"), "EditOriginalLyricist", "CheckBoxOriginalLyricist", &D::OrigLyricist, nullptr},
    {305, 2, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Label"), "EditLabel", "CheckBoxLabel", &D::LabelTitle, nullptr},
    {306, 2, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Radio station name"), "EditRadioStationName", "CheckBoxRadioStationName", &D::RadioName, nullptr},
    {307, 2, K::ButtonedEdit, QT_TRANSLATE_NOOP("TFormTagEditor", "File information webpage"), "ButtonedEditFilePage", "CheckBoxFileInformationWebpage", &D::FilePage, nullptr},
    {308, 2, K::ButtonedEdit, QT_TRANSLATE_NOOP("TFormTagEditor", "Artist webpage"), "ButtonedEditArtistWebpage", "CheckBoxArtistWebpage", &D::ArtistPage, nullptr},
    {309, 2, K::ButtonedEdit, QT_TRANSLATE_NOOP("TFormTagEditor", "Audio source webpage"), "ButtonedEditAudioSourcePage", "CheckBoxAudioSourcePage", &D::SourcePage, nullptr},
    {310, 2, K::ButtonedEdit, QT_TRANSLATE_NOOP("TFormTagEditor", "Radio station webpage"), "ButtonedEditRadioStationPage", "CheckBoxRadioStationPage", &D::RadioPage, nullptr},
    {311, 2, K::ButtonedEdit, QT_TRANSLATE_NOOP("TFormTagEditor", "Buy CD webpage"), "ButtonedEditBuyCdWebpage", "CheckBoxBuyCdWebpage", &D::BuyPage, nullptr},
    {312, 2, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "ISRC #"), "EditISRC", "CheckBoxIsrcNr", &D::ISRC, nullptr},
    {313, 2, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Catalog #"), "EditCatalogNr", "CheckBoxCatalogNr", &D::CatalogNr, nullptr},
    {314, 2, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Remixed by"), "EditRemixedBy", "CheckBoxRemixedBy", &D::RemixedBy, nullptr},
    {315, 2, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Initial Key"), "EditInitialKey", "CheckBoxInitialKey", &D::InitialKey, nullptr},
    {401, 3, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Grouping"), "EditGrouping", "CheckBoxGrouping", &D::Grouping, nullptr},
    {402, 3, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Subtitle"), "EditSubtitle", "CheckBoxSubtitle", &D::Subtitle, nullptr},
    {403, 3, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Release Time"), "EditReleaseTime", "CheckBoxReleaseTime", &D::ReleaseTime, nullptr},
    {404, 3, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Podcast Category"), "EditPodcastCategory", "CheckBoxPodcastCategory", &D::PodcastCategory, nullptr},
    {405, 3, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Podcast Description"), "EditPodcastDescription", "CheckBoxPodcastDescription", &D::PodcastDescription, nullptr},
    {406, 3, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Podcast ID"), "EditPodcastID", "CheckBoxPodcastID", &D::PodcastID, nullptr},
    {407, 3, K::ButtonedEdit, QT_TRANSLATE_NOOP("TFormTagEditor", "Podcast URL"), "ButtonedEditPodcastURL", "CheckBoxPodcastURL", &D::PodcastURL, nullptr},
    {408, 3, K::DropDownList, QT_TRANSLATE_NOOP("TFormTagEditor", "Music/Video Kind"), "ComboBoxVideoKind", "CheckBoxVideoKind", nullptr, nullptr},
    {409, 3, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Show Title"), "EditShowTitle", "CheckBoxShowTitle", &D::ShowTitle, nullptr},
    {410, 3, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Episode ID"), "EditEpisodeID", "CheckBoxEpisodeID", &D::EpisodeID, nullptr},
    {411, 3, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Season Number"), "EditSeasonNumber", "CheckBoxSeasonNumber", &D::SeasonNumber, nullptr},
    {412, 3, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Episode Number"), "EditEpisodeNumber", "CheckBoxEpisodeNumber", &D::EpisodeNumber, nullptr},
    {501, 4, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Sort Title"), "EditSortTitle", "CheckBoxSortTitle", nullptr, &S::Title},
    {502, 4, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Sort Artist"), "EditSortArtist", "CheckBoxSortArtist", nullptr, &S::Artist},
    {503, 4, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Sort Album Artist"), "EditSortAlbumArtist", "CheckBoxSortAlbumArtist", nullptr, &S::AlbumArtist},
    {504, 4, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Sort Album"), "EditSortAlbum", "CheckBoxSortAlbum", nullptr, &S::Album},
    {505, 4, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Sort Composer"), "EditSortComposer", "CheckBoxSortComposer", nullptr, &S::Composer},
    {506, 4, K::Edit, QT_TRANSLATE_NOOP("TFormTagEditor", "Sort Show"), "EditSortShow", "CheckBoxSortShow", nullptr, &S::Show},
};

// The control whose record field a layout moves elsewhere.
int SwappedTag(int Tag, const TTagEditorLayout& Layout)
{
  // The two options combine: with both set, tag 109 maps to 301 and tag 110 to 305, and the pairs
  // do not overlap, so neither undoes the other.
  if (Layout.SwitchAArtistAndCopyright) {
    if (Tag == TagCopyright)
      return TagAlbumArtist;
    if (Tag == TagAlbumArtist)
      return TagCopyright;
  }
  if (Layout.DJ) {
    switch (Tag) {
    // Each swap goes both ways, so the URL control (110) shows the Label field and its caption,
    // and the Label control (305) shows the URL.
    case TagUrl: return TagLabel;
    case TagLabel: return TagUrl;
    case TagEncodedBy: return TagRemixedBy;
    case TagRemixedBy: return TagEncodedBy;
    default: break;
    }
  }
  return Tag;
}

} // namespace

const QList<TEditorField>& TagEditorFields() { return Fields; }

const TEditorField* FindTagEditorField(int Tag)
{
  // A linear search over the fifty rows; an unknown tag gives nullptr.
  for (const TEditorField& f : Fields)
    if (f.Tag == Tag)
      return &f;
  return nullptr;
}

QString* FieldText(TFileTagData& Data, int Tag, const TTagEditorLayout& Layout)
{
  // The swap is applied before the lookup, so the pointer is to the field the layout puts in this
  // control, not the one the tag names.
  const TEditorField* f = FindTagEditorField(SwappedTag(Tag, Layout));
  if (!f)
    return nullptr;
  // The pointer is into Data and is valid only while Data lives; rating and media kind fall
  // through to nullptr.
  if (f->Member)
    return &(Data.*f->Member);
  if (f->SortMember)
    return &(Data.Sorting.*f->SortMember);
  return nullptr;
}

QString FieldText(const TFileTagData& Data, int Tag, const TTagEditorLayout& Layout)
{
  // The cast only lets the mutable overload be reused; the text is copied out and nothing is
  // written.
  const QString* s = FieldText(const_cast<TFileTagData&>(Data), Tag, Layout);
  return s ? *s : QString();
}

const char* FieldCaption(int Tag, const TTagEditorLayout& Layout)
{
  const TEditorField* f = FindTagEditorField(SwappedTag(Tag, Layout));
  // Unknown tags give an empty caption instead of nullptr, so callers always get a string.
  return f ? f->Caption : "";
}

// Ratings 1 to 5 map to indices 0 to 4. Zero and any out-of-range value map to index 5, the
// unrated entry, so a rating of 7 reads as unrated and is saved back as 0.
int RatingToIndex(int Rating) { return Rating >= 1 && Rating <= 5 ? Rating - 1 : 5; }
int IndexToRating(int Index) { return Index >= 0 && Index <= 4 ? Index + 1 : 0; }

namespace {
// Index i of the media-kind list stands for VideoKindCodes[i]; the list's tenth name, at index 9,
// has no code.
const int VideoKindCodes[] = {0, 1, 2, 5, 6, 9, 10, 11, 14};
}

QStringList VideoKindNames()
{
  return {TTexts::tr("Movie"),       TTexts::tr("Normal"),     TTexts::tr("Audiobook"),
          TTexts::tr("Whacked Bookmark"), TTexts::tr("Music Video"), TTexts::tr("Short Film"),
          TTexts::tr("TV Show"),     TTexts::tr("Booklet"),    TTexts::tr("Ringtone"),
          TTexts::tr("Unknown")};
}

int VideoKindToIndex(int VideoKind)
{
  // 9 is the length of VideoKindCodes; a code not in it, such as 3, shows as index 9.
  for (int i = 0; i < 9; ++i)
    if (VideoKindCodes[i] == VideoKind)
      return i;
  return 9;
}

std::optional<int> IndexToVideoKind(int Index)
{
  // Index 9, or any other outside 0 to 8, gives nullopt, which ApplyValues takes as keeping the
  // file's kind.
  if (Index >= 0 && Index < 9)
    return VideoKindCodes[Index];
  return std::nullopt;
}

QStringList TrackNumberItems()
{
  QStringList r;
  for (int i = 1; i <= 30; ++i)
    r << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
  return r;
}

TTagEditorValues ValuesFromRecord(const TFileTagData& Data, const TTagEditorLayout& Layout)
{
  TTagEditorValues v;
  for (const TEditorField& f : Fields)
    if (f.Member || f.SortMember)
      v.Texts[f.Tag] = FieldText(Data, f.Tag, Layout);
  v.RatingIndex = RatingToIndex(Data.Rating);
  v.VideoKindIndex = VideoKindToIndex(Data.VideoKind);
  v.Compilation = Data.PartOfACompilation ? Qt::Checked : Qt::Unchecked;
  v.Podcast = Data.Podcast ? Qt::Checked : Qt::Unchecked;
  return v;
}

void ApplyValues(TFileTagData& Data, const TTagEditorValues& Values, const TTagEditorLayout& Layout,
                 const std::set<int>* Ticked)
{
  // No set means every tag counts as ticked, which is the one-file case.
  const auto ticked = [&](int Tag) { return !Ticked || Ticked->count(Tag) > 0; };
  // Only the texts present in Values are written; fields missing from the map keep the record's
  // value.
  for (const auto& [tag, text] : Values.Texts) {
    if (!ticked(tag))
      continue;
    if (QString* s = FieldText(Data, tag, Layout))
      *s = text;
  }
  if (ticked(TagRating))
    Data.Rating = IndexToRating(Values.RatingIndex);
  if (ticked(TagVideoKind))
    if (const std::optional<int> kind = IndexToVideoKind(Values.VideoKindIndex))
      Data.VideoKind = *kind;
  // The flags ignore Ticked; only PartiallyChecked leaves them untouched.
  if (Values.Compilation != Qt::PartiallyChecked)
    Data.PartOfACompilation = Values.Compilation == Qt::Checked;
  if (Values.Podcast != Qt::PartiallyChecked)
    Data.Podcast = Values.Podcast == Qt::Checked;
}

Qt::CheckState MergeFlag(int FilesCount, int FilesWithFlag)
{
  // With no files at all this gives Unchecked, and a count above FilesCount still gives Checked.
  // For example, 3 files with 2 flagged give PartiallyChecked.
  if (FilesWithFlag <= 0)
    return Qt::Unchecked;
  return FilesWithFlag >= FilesCount ? Qt::Checked : Qt::PartiallyChecked;
}

namespace {
bool OnlyChars(const QString& Text, QLatin1StringView Allowed)
{
  // Only the trimmed text is checked, so outer spaces pass while inner ones fail: " 3/12 " is a
  // track number, "3 of 12" is not. An empty text passes.
  for (QChar c : Text.trimmed()) {
    if (c >= u'0' && c <= u'9')
      continue;
    if (!Allowed.contains(c))
      return false;
  }
  return true;
}
} // namespace

bool HasNonTrackNumberChars(const QString& Text) { return !OnlyChars(Text, QLatin1StringView("/")); }
// BPM accepts a decimal comma or point, as in "120,5".
bool HasNonBpmChars(const QString& Text) { return !OnlyChars(Text, QLatin1StringView(",.")); }

bool IsMp4FileName(const QString& FileName)
{
  return FileExtensionInList(FileName, QStringLiteral(".M4A.M4P.MP4.M4B.M4V.3GP.M4R."));
}

bool Mp4NumbersNoticeNeeded(const QString& FileName, const TFileTagData& Data)
{
  // Any one of the three texts with other characters is enough for the notice.
  return IsMp4FileName(FileName) &&
         (HasNonTrackNumberChars(Data.TrackNr) || HasNonTrackNumberChars(Data.DiscNr) || HasNonBpmChars(Data.BPM));
}

bool IsDigitsOnly(const QString& Text)
{
  // Unlike OnlyChars, this does not trim the text, and an empty text counts as digits only.
  for (QChar c : Text)
    if (c < u'0' || c > u'9')
      return false;
  return true;
}

TAlbumArtistNotice AlbumArtistNoticeAfterSave(const TAlbumArtistNoticeInput& In)
{
  const bool changed = In.AlbumArtistAfter != In.AlbumArtistBefore;
  if (!changed)
    return TAlbumArtistNotice::None;
  // The Various Artists notice wins over the copy notice when both would apply.
  if (In.ShowVariousMessage && In.AutoSetAlbumArtistToVariousArtists && In.PartOfACompilation)
    return TAlbumArtistNotice::VariousArtists;
  // The copy notice needs either the always-copy option, or the copy option with an album artist
  // that was blank before the save; text of only whitespace counts as blank.
  if (In.ShowCopyMessage && (In.AlwaysCopyArtistToAlbumArtistOnSave ||
                             (In.CopyArtistToAlbumArtistOnSave && In.AlbumArtistBefore.trimmed().isEmpty())))
    return TAlbumArtistNotice::Copied;
  return TAlbumArtistNotice::None;
}

bool FieldSupported(TGroup Group, int Tag)
{
  // Every writer of the library keeps every field of the table, the two
  // flags and the picture (the ones without a frame of their own in custom
  // frames); MP4 keeps only numbers in Track #, Disc # and BPM, which the
  // save tells the user. A file of no known format keeps nothing.
  if (Group == TGroup::None)
    return false;
  // Any table row counts, including rating and media kind, and so do the three pseudo tags; any
  // other number is unsupported.
  return FindTagEditorField(Tag) || Tag == TagCompilationFlag || Tag == TagPodcastFlag || Tag == TagCoverPicture;
}

bool FieldSupported(const QString& FileName, int Tag, const TWriteTagsOptions& Options)
{
  // The group comes from the file name under the write options, and then the same test applies.
  return FieldSupported(GroupOf(FileName, Options), Tag);
}
