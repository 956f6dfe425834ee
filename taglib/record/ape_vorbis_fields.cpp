/*
 * Holds the one table that maps record fields to APEv2 item names and Vorbis comment names. Each
 * row carries a read rule and a write step for each side. Readers walk the table through
 * ApeVorbisItems in table order. Writers use SharedItemsInWriteOrder, which filters and sorts the
 * rows for one side once and caches the result. SharedItemName applies the album-artist and label
 * renames from the write options to whichever side's name it is given.
 */
#include "taglib/record/ape_vorbis_fields.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

using D = TFileTagData;
using S = TSorting;
using U = TItemRule;
// Short aliases keep each table row on one line.
constexpr TItemRead AsIs = TItemRead::AsIs, RTrim = TItemRead::RightTrimmed, Trim = TItemRead::Trimmed;
constexpr TItemWrite Always = TItemWrite::Always, Held = TItemWrite::WhenHeld, Never = TItemWrite::Never;
// A side given None has a null name, so that side neither reads nor writes the row; e.g.
// "ORIGARTIST" exists only for Vorbis.
constexpr TItemName None{};
// First and Fallback fill TSharedItem::Fallback, so the field's first row must come before its
// fallback rows.
constexpr bool First = false, Fallback = true;

// The steps are each side's writing order. APEv2 sets a new item where it
// is not yet; Vorbis comments are set by dropping every comment of the name
// and appending the new one, so there the steps are the order of the
// comments in the file.
const TSharedItem kItems[] = {
    {&D::PartOfACompilation, U::Flag, First, {"COMPILATION", AsIs, Always, 1}, {"COMPILATION", AsIs, Always, 1}},
    {&D::Title, U::Text, First, {"TITLE", AsIs, Always, 2}, {"TITLE", RTrim, Always, 2}},
    {&D::Artist, U::Text, First, {"ARTIST", AsIs, Always, 3}, {"ARTIST", RTrim, Always, 3}},
    {&D::Album, U::Text, First, {"ALBUM", AsIs, Always, 4}, {"ALBUM", RTrim, Always, 4}},
    {&D::Year, U::Text, First, {"YEAR", AsIs, Always, 5}, {"DATE", RTrim, Always, 5}},
    {&D::Genre, U::Text, First, {"GENRE", AsIs, Always, 6}, {"GENRE", RTrim, Always, 6}},
    {&D::Comment, U::Text, First, {"COMMENT", AsIs, Always, 7}, {"COMMENT", RTrim, Always, 7}},
    {&D::Composer, U::Text, First, {"COMPOSER", AsIs, Always, 8}, {"COMPOSER", RTrim, Always, 8}},
    {&D::OrigArtist, U::Text, First, {"ORIGINALARTIST", AsIs, Always, 9}, {"ORIGINALARTIST", RTrim, Always, 9}},
    {&D::OrigArtist, U::Text, Fallback, None, {"ORIGARTIST", RTrim, Always, 34}},
    {&D::Copyright, U::Text, First, {"COPYRIGHT", AsIs, Always, 10}, {"COPYRIGHT", RTrim, Always, 10}},
    {&D::URL, U::Text, First, {"URL", AsIs, Always, 11}, {"URL", RTrim, Always, 11}},
    {&D::URL, U::Text, Fallback, {"CONTACT", RTrim, Never, 0}, {"CONTACT", RTrim, Held, 32}},
    {&D::URL, U::Text, Fallback, {"LINK", RTrim, Never, 0}, {"LINK", RTrim, Held, 33}},
    {&D::EncodedBy, U::Text, First, {"ENCODEDBY", AsIs, Always, 12}, {"ENCODEDBY", RTrim, Always, 12}},
    {&D::EncodedBy, U::Text, Fallback, {"ENCODED", RTrim, Never, 0}, {"ENCODED", RTrim, Held, 31}},
    {&D::TrackNr, U::Text, First, {"TRACK", AsIs, Always, 13}, {"TRACKNUMBER", RTrim, Always, 13}, "TRACKTOTAL"},
    {&D::BPM, U::Text, First, {"BPM", AsIs, Always, 14}, {"BPM", RTrim, Always, 15}},
    {&D::Lyrics, U::Text, First, {"LYRICS", AsIs, Always, 15}, {"LYRICS", RTrim, Always, 16}},
    {&D::Rating, U::Rating, First, {"RATING", AsIs, Always, 16}, {"RATING", AsIs, Always, 35}},
    {&D::Rating, U::Rating, Fallback, None, {"H2_RATING", AsIs, Held, 36}},
    {&D::Mood, U::Text, First, {"MOOD", RTrim, Always, 17}, {"MOOD", RTrim, Always, 37}},
    {&D::DiscNr, U::Text, First, {"DISCNUMBER", RTrim, Always, 18}, {"DISCNUMBER", RTrim, Always, 14}, "DISCTOTAL"},
    {&D::AlbumArtist, U::AlbumArtist, First, {"ALBUM ARTIST", RTrim, Always, 19}, {"ALBUM ARTIST", RTrim, Always, 38}},
    {&D::AlbumArtist, U::AlbumArtist, Fallback, {"ALBUMARTIST", RTrim, Held, 20}, {"ALBUMARTIST", RTrim, Held, 39}},
    {&D::AlbumArtist, U::Text, Fallback, {"ENSEMBLE", RTrim, Held, 21}, {"ENSEMBLE", RTrim, Held, 40}},
    {&D::Conductor, U::Text, First, {"CONDUCTOR", RTrim, Always, 22}, {"CONDUCTOR", RTrim, Always, 41}},
    {&D::Lyricist, U::Text, First, {"LYRICIST", RTrim, Always, 23}, {"LYRICIST", RTrim, Always, 42}},
    {&D::OrigLyricist, U::Text, First, {"ORIGINALLYRICIST", RTrim, Always, 24},
     {"ORIGINALLYRICIST", RTrim, Always, 43}},
    {&D::FilePage, U::Text, First, {"AUDIOFILEURL", RTrim, Always, 25}, {"AUDIOFILEURL", RTrim, Always, 44}},
    {&D::ArtistPage, U::Text, First, {"AUTHORURL", RTrim, Always, 26}, {"AUTHORURL", RTrim, Always, 45}},
    {&D::SourcePage, U::Text, First, {"AUDIOSOURCEURL", RTrim, Always, 27}, {"AUDIOSOURCEURL", RTrim, Always, 46}},
    {&D::RadioName, U::Text, First, {"RADIOSTATIONNAME", RTrim, Always, 28}, {"RADIOSTATIONNAME", RTrim, Always, 47}},
    {&D::RadioPage, U::Text, First, {"RADIOSTATIONURL", RTrim, Always, 29}, {"RADIOSTATIONURL", RTrim, Always, 48}},
    {&D::BuyPage, U::Text, First, {"BUYCDURL", RTrim, Always, 30}, {"BUYCDURL", RTrim, Always, 49}},
    {&D::ISRC, U::Text, First, {"ISRC", Trim, Always, 31}, {"ISRC", Trim, Always, 50}},
    {&D::LabelTitle, U::Label, First, {"ORGANIZATION", RTrim, Always, 32}, {"ORGANIZATION", RTrim, Always, 51}},
    {&D::CatalogNr, U::Text, First, {"LABELNO", Trim, Always, 33}, {"LABELNO", Trim, Always, 52}},
    {&D::InitialKey, U::Text, First, {"INITIALKEY", Trim, Always, 34}, {"INITIALKEY", Trim, Always, 53}},
    {&D::RemixedBy, U::Text, First, {"VERSION", AsIs, Always, 35}, {"VERSION", RTrim, Always, 17}},
    {&D::Grouping, U::Text, First, {"GROUPING", RTrim, Always, 36}, {"GROUPING", RTrim, Always, 18}},
    {&D::Subtitle, U::Text, First, {"SUBTITLE", RTrim, Always, 37}, {"SUBTITLE", RTrim, Always, 19}},
    {&D::ReleaseTime, U::Text, First, {"RELEASETIME", RTrim, Always, 38}, {"RELEASETIME", RTrim, Always, 20}},
    {&D::Podcast, U::Present, First, {"ITUNESPODCAST", AsIs, Always, 39}, {"ITUNESPODCAST", AsIs, Always, 21}},
    {&D::PodcastCategory, U::Text, First, {"ITUNESPODCASTCATEGORY", RTrim, Always, 40},
     {"ITUNESPODCASTCATEGORY", RTrim, Always, 22}},
    {&D::PodcastDescription, U::Text, First, {"ITUNESPODCASTDESC", RTrim, Always, 41},
     {"ITUNESPODCASTDESC", RTrim, Always, 23}},
    {&D::PodcastID, U::Text, First, {"ITUNESPODCASTID", RTrim, Always, 42}, {"ITUNESPODCASTID", RTrim, Always, 24}},
    {&D::PodcastURL, U::Text, First, {"ITUNESPODCASTURL", RTrim, Always, 43}, {"ITUNESPODCASTURL", RTrim, Always, 25}},
    {&D::VideoKind, U::WholeNumber, First, {"VIDEOKIND", AsIs, Always, 44}, {"VIDEOKIND", AsIs, Always, 26}},
    {&D::ShowTitle, U::Text, First, {"SHOW", RTrim, Always, 45}, {"SHOW", RTrim, Always, 27}},
    {&D::EpisodeID, U::Text, First, {"EPISODEID", RTrim, Always, 46}, {"EPISODEID", RTrim, Always, 28}},
    {&D::SeasonNumber, U::Digits, First, {"SEASONNUMBER", AsIs, Always, 47}, {"SEASONNUMBER", AsIs, Always, 29}},
    {&D::EpisodeNumber, U::Digits, First, {"EPISODENUMBER", AsIs, Always, 48}, {"EPISODENUMBER", AsIs, Always, 30}},
    {&S::Title, U::Text, First, {"TITLESORT", RTrim, Always, 49}, {"TITLESORT", RTrim, Always, 54}},
    {&S::Artist, U::Text, First, {"ARTISTSORT", RTrim, Always, 50}, {"ARTISTSORT", RTrim, Always, 55}},
    {&S::AlbumArtist, U::Text, First, {"ALBUMARTISTSORT", RTrim, Always, 51}, {"ALBUMARTISTSORT", RTrim, Always, 56}},
    {&S::Album, U::Text, First, {"ALBUMSORT", RTrim, Always, 52}, {"ALBUMSORT", RTrim, Always, 57}},
    {&S::Composer, U::Text, First, {"COMPOSERSORT", RTrim, Always, 53}, {"COMPOSERSORT", RTrim, Always, 58}},
    {&S::Show, U::Text, First, {"SHOWSORT", RTrim, Always, 54}, {"SHOWSORT", RTrim, Always, 59}},
};

// Keeps the rows that have a name on this side and are not Never, then orders them by Step. On the
// Vorbis side DISCNUMBER (step 14) is thus written before BPM (15), although BPM comes earlier in
// the table.
std::vector<const TSharedItem*> WriteOrder(TItemSide Side)
{
  std::vector<const TSharedItem*> rows;
  for (const TSharedItem& row : kItems)
    if (SideOf(row, Side).Name && SideOf(row, Side).Write != Never)
      rows.push_back(&row);
  // The stable sort keeps table order for rows with equal steps.
  std::stable_sort(rows.begin(), rows.end(), [Side](const TSharedItem* A, const TSharedItem* B) {
    return SideOf(*A, Side).Step < SideOf(*B, Side).Step;
  });
  return rows;
}

} // namespace

// The span covers the whole array in table order, which is also the reading order.
std::span<const TSharedItem> ApeVorbisItems() { return kItems; }

QLatin1StringView SharedItemName(const TSharedItem& Row, const TItemName& Side, const TWriteTagsOptions& Options)
{
  const QLatin1StringView name(Side.Name);
  // Only AlbumArtist-rule rows are swapped: "ALBUM ARTIST" becomes "ALBUMARTIST" and every other
  // name becomes "ALBUM ARTIST". ENSEMBLE uses the Text rule, so it keeps its name.
  if (Row.Rule == TItemRule::AlbumArtist && Options.MapAlbumArtistFrameTo1)
    return name == QLatin1StringView("ALBUM ARTIST") ? QLatin1StringView("ALBUMARTIST")
                                                     : QLatin1StringView("ALBUM ARTIST");
  // Only the ORGANIZATION row has the Label rule, so only that row is renamed.
  if (Row.Rule == TItemRule::Label && Options.MapLabelFrameToLABEL)
    return QLatin1StringView("LABEL");
  // Without a matching option the side's own name is used unchanged.
  return name;
}

std::span<const TSharedItem* const> SharedItemsInWriteOrder(TItemSide Side)
{
  // Built once; the table itself never changes.
  static const std::vector<const TSharedItem*> ape = WriteOrder(TItemSide::Ape);
  // Function-local statics are built on the first call, and the language makes that initialisation
  // happen once even across threads; the returned span points into these vectors, which last for
  // the whole program.
  static const std::vector<const TSharedItem*> vorbis = WriteOrder(TItemSide::Vorbis);
  return Side == TItemSide::Ape ? ape : vorbis;
}
