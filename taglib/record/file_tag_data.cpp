/*
 * Small helpers around TFileTagData: resetting a record, listing the rating names, cutting
 * ISO-style dates down to a year, name-to-member lists for the record texts and sort texts, and
 * the enumerator spelling of a cover type.
 */
#include "taglib/record/file_tag_data.h"

#include "taglib/record/write_options.h"

#include <QList>

void ClearFileTagData(TFileTagData& Data)
{
  Data = TFileTagData();
  // Sets the type explicitly after the reset, whatever TFileTagData's default is.
  Data.CoverImageProperties.ImageType = citUnknown;
}

QString RatingNamesText(const TWriteTagsOptions& o)
{
  QString result;
  // Order is ratings 1 to 5 and then 0; every name, the last one included, ends with CRLF.
  for (const QString* name : {&o.StrC_Rate1, &o.StrC_Rate2, &o.StrC_Rate3, &o.StrC_Rate4,
                              &o.StrC_Rate5, &o.StrC_Rate0})
    result += *name + QStringLiteral("\r\n");
  return result;
}

static bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Cuts only "YYYY-MM" and "YYYY-MM-…" forms using ASCII digits: "2004-05-17" and "2004-05" become
// "2004", while "2004-051" stays unchanged.
void TrimYearToFourDigits(QString& Year)
{
  // Six or fewer characters cannot hold a year, a dash and two digits, and this check also keeps
  // Year[6] in range.
  if (Year.size() <= 6)
    return;
  for (int i = 0; i < 4; ++i)
    if (!IsAsciiDigit(Year[i]))
      return;
  if (Year[4] != u'-' || !IsAsciiDigit(Year[5]) || !IsAsciiDigit(Year[6]))
    return;
  // An eighth character other than '-' leaves the text as it is.
  if (Year.size() == 7 || Year[7] == u'-')
    Year.truncate(4);
}

// Stringizes the member name, e.g. {"Artist", &TFileTagData::Artist}, so the text and the member
// pointer cannot drift apart.
#define LY_FIELD(name) TTagTextField{#name, &TFileTagData::name}
const QList<TTagTextField>& TagTextFields()
{
  // Built once on the first call and returned by reference.
  static const QList<TTagTextField> fields = {
      LY_FIELD(Artist), LY_FIELD(Title), LY_FIELD(Album), LY_FIELD(Year), LY_FIELD(Genre),
      LY_FIELD(Comment), LY_FIELD(TrackNr), LY_FIELD(Composer), LY_FIELD(OrigArtist),
      LY_FIELD(Copyright), LY_FIELD(URL), LY_FIELD(EncodedBy), LY_FIELD(BPM), LY_FIELD(Lyrics),
      LY_FIELD(Mood), LY_FIELD(DiscNr), LY_FIELD(AlbumArtist), LY_FIELD(Conductor),
      LY_FIELD(Lyricist), LY_FIELD(OrigLyricist), LY_FIELD(FilePage), LY_FIELD(ArtistPage),
      LY_FIELD(SourcePage), LY_FIELD(RadioName), LY_FIELD(RadioPage), LY_FIELD(BuyPage),
      LY_FIELD(ISRC), LY_FIELD(LabelTitle), LY_FIELD(CatalogNr), LY_FIELD(RemixedBy),
      LY_FIELD(Grouping), LY_FIELD(Subtitle), LY_FIELD(ReleaseTime), LY_FIELD(PodcastCategory),
      LY_FIELD(PodcastDescription), LY_FIELD(PodcastID), LY_FIELD(PodcastURL),
      LY_FIELD(ShowTitle), LY_FIELD(EpisodeID), LY_FIELD(SeasonNumber), LY_FIELD(EpisodeNumber),
      LY_FIELD(InitialKey)};
  return fields;
}
#undef LY_FIELD

#define LY_SFIELD(name) TSortingTextField{#name, &TSorting::name}
const QList<TSortingTextField>& SortingTextFields()
{
  static const QList<TSortingTextField> fields = {LY_SFIELD(Title), LY_SFIELD(Artist),
                                                  LY_SFIELD(AlbumArtist), LY_SFIELD(Album),
                                                  LY_SFIELD(Composer), LY_SFIELD(Show)};
  return fields;
}
#undef LY_SFIELD

const char* CoverImageTypeIdentifier(TCoverImageType Type)
{
  switch (Type) {
  // Returns the enumerator's own spelling; citUnknown and any value outside the enum fall through
  // to "citUnknown".
  case citJpeg: return "citJpeg";
  case citPng: return "citPng";
  case citBmp: return "citBmp";
  case citGif: return "citGif";
  case citUnknown: break;
  }
  return "citUnknown";
}
