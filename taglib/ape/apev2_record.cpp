#include "taglib/ape/apev2_record.h"

#include "taglib/format_registry.h"
#include "taglib/toolkit/text.h"
#include "taglib/ape/apev2_tag.h"
#include "taglib/toolkit/read_file.h"
#include "taglib/toolkit/tag_error.h"
#include "taglib/record/write_options.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace {

// Trimming drops control characters and spaces, as the tag texts of other
// programs are often padded with either.
QString TrimRightText(const QString& S)
{
  qsizetype n = S.size();
  while (n > 0 && S[n - 1].unicode() <= ' ')
    --n;
  return S.left(n);
}

QString TrimText(const QString& S)
{
  qsizetype b = 0;
  while (b < S.size() && S[b].unicode() <= ' ')
    ++b;
  return TrimRightText(S.mid(b));
}

bool IsBlank(const QString& S) { return TrimText(S).isEmpty(); }

int IntOrZero(const QString& S)
{
  bool ok = false;
  const int n = TrimText(S).toInt(&ok);
  return ok ? n : 0;
}


QString LabelKey(const TWriteTagsOptions& Options)
{
  return Options.MapLabelFrameToLABEL ? QStringLiteral("LABEL") : QStringLiteral("ORGANIZATION");
}

// Plain text fields: record member, item key, how the item is read.
enum class TRead { AsIs, RightTrimmed, Trimmed, DigitsOnly };
struct TTextField {
  QString TFileTagData::*Member;
  const char* Key;
  TRead Read;
};

// In the order in which the writer sets the items (new items are appended
// in this order). URL, EncodedBy, Rating, AlbumArtist, LabelTitle, Podcast,
// VideoKind and the sort fields are handled around this table.
QString ReadText(const TApeFile& Tag, const char* Key, TRead Read)
{
  const QString v = Tag.GetValueByKey(QLatin1String(Key));
  switch (Read) {
  case TRead::AsIs: return v;
  case TRead::RightTrimmed: return TrimRightText(v);
  case TRead::Trimmed: return TrimText(v);
  case TRead::DigitsOnly: return KeepDigitsOnly(v);
  }
  return v;
}

// A value read first from Key, and when that is blank from the fallback
// keys in turn (right-trimmed).
QString ReadWithFallback(const TApeFile& Tag, const QString& First, bool FirstRightTrimmed,
                         std::initializer_list<const char*> Fallbacks)
{
  QString v = Tag.GetValueByKey(First);
  if (FirstRightTrimmed)
    v = TrimRightText(v);
  for (const char* key : Fallbacks) {
    if (!IsBlank(v))
      break;
    const QString alt = TrimRightText(Tag.GetValueByKey(QLatin1String(key)));
    if (!IsBlank(alt))
      v = alt;
  }
  return v;
}

void SetIfPresent(TApeFile& Tag, const QString& Key, const QString& Value)
{
  if (!IsBlank(Tag.GetValueByKey(Key)))
    Tag.SetValueByKey(Key, Value);
}

void ReadFields(const TApeFile& tag, TFileTagData& Data, const TWriteTagsOptions& Options)
{
  const bool albumArtistOne = Options.MapAlbumArtistFrameTo1;
  Data.PartOfACompilation = IntOrZero(tag.GetValueByKey(QStringLiteral("COMPILATION"))) == 1;
  Data.Title = ReadText(tag, "TITLE", TRead::AsIs);
  Data.Artist = ReadText(tag, "ARTIST", TRead::AsIs);
  Data.Album = ReadText(tag, "ALBUM", TRead::AsIs);
  Data.Year = ReadText(tag, "YEAR", TRead::AsIs);
  Data.Genre = ReadText(tag, "GENRE", TRead::AsIs);
  Data.Comment = ReadText(tag, "COMMENT", TRead::AsIs);
  Data.Composer = ReadText(tag, "COMPOSER", TRead::AsIs);
  Data.OrigArtist = ReadText(tag, "ORIGINALARTIST", TRead::AsIs);
  Data.Copyright = ReadText(tag, "COPYRIGHT", TRead::AsIs);
  Data.URL = ReadWithFallback(tag, QStringLiteral("URL"), false, {"CONTACT", "LINK"});
  Data.EncodedBy = ReadWithFallback(tag, QStringLiteral("ENCODEDBY"), false, {"ENCODED"});
  Data.TrackNr = ReadText(tag, "TRACK", TRead::AsIs);
  Data.BPM = ReadText(tag, "BPM", TRead::AsIs);
  Data.Lyrics = ReadText(tag, "LYRICS", TRead::AsIs);
  Data.Rating = ApeRatingFromText(tag.GetValueByKey(QStringLiteral("RATING")));
  Data.Mood = ReadText(tag, "MOOD", TRead::RightTrimmed);
  Data.DiscNr = ReadText(tag, "DISCNUMBER", TRead::RightTrimmed);
  Data.AlbumArtist = albumArtistOne
                         ? ReadWithFallback(tag, QStringLiteral("ALBUMARTIST"), true, {"ALBUM ARTIST", "ENSEMBLE"})
                         : ReadWithFallback(tag, QStringLiteral("ALBUM ARTIST"), true, {"ALBUMARTIST", "ENSEMBLE"});
  Data.Conductor = ReadText(tag, "CONDUCTOR", TRead::RightTrimmed);
  Data.Lyricist = ReadText(tag, "LYRICIST", TRead::RightTrimmed);
  Data.OrigLyricist = ReadText(tag, "ORIGINALLYRICIST", TRead::RightTrimmed);
  Data.FilePage = ReadText(tag, "AUDIOFILEURL", TRead::RightTrimmed);
  Data.ArtistPage = ReadText(tag, "AUTHORURL", TRead::RightTrimmed);
  Data.SourcePage = ReadText(tag, "AUDIOSOURCEURL", TRead::RightTrimmed);
  Data.RadioName = ReadText(tag, "RADIOSTATIONNAME", TRead::RightTrimmed);
  Data.RadioPage = ReadText(tag, "RADIOSTATIONURL", TRead::RightTrimmed);
  Data.BuyPage = ReadText(tag, "BUYCDURL", TRead::RightTrimmed);
  Data.ISRC = ReadText(tag, "ISRC", TRead::Trimmed);
  Data.LabelTitle = TrimRightText(tag.GetValueByKey(LabelKey(Options)));
  Data.CatalogNr = ReadText(tag, "LABELNO", TRead::Trimmed);
  Data.InitialKey = ReadText(tag, "INITIALKEY", TRead::Trimmed);
  Data.RemixedBy = ReadText(tag, "VERSION", TRead::AsIs);
  Data.Grouping = ReadText(tag, "GROUPING", TRead::RightTrimmed);
  Data.Subtitle = ReadText(tag, "SUBTITLE", TRead::RightTrimmed);
  Data.ReleaseTime = ReadText(tag, "RELEASETIME", TRead::RightTrimmed);
  Data.Podcast = !tag.GetValueByKey(QStringLiteral("ITUNESPODCAST")).isEmpty();
  Data.PodcastCategory = ReadText(tag, "ITUNESPODCASTCATEGORY", TRead::RightTrimmed);
  Data.PodcastDescription = ReadText(tag, "ITUNESPODCASTDESC", TRead::RightTrimmed);
  Data.PodcastID = ReadText(tag, "ITUNESPODCASTID", TRead::RightTrimmed);
  Data.PodcastURL = ReadText(tag, "ITUNESPODCASTURL", TRead::RightTrimmed);
  Data.VideoKind = IntOrZero(tag.GetValueByKey(QStringLiteral("VIDEOKIND")));
  Data.ShowTitle = ReadText(tag, "SHOW", TRead::RightTrimmed);
  Data.EpisodeID = ReadText(tag, "EPISODEID", TRead::RightTrimmed);
  Data.SeasonNumber = ReadText(tag, "SEASONNUMBER", TRead::DigitsOnly);
  Data.EpisodeNumber = ReadText(tag, "EPISODENUMBER", TRead::DigitsOnly);
  Data.Sorting.Title = ReadText(tag, "TITLESORT", TRead::RightTrimmed);
  Data.Sorting.Artist = ReadText(tag, "ARTISTSORT", TRead::RightTrimmed);
  Data.Sorting.AlbumArtist = ReadText(tag, "ALBUMARTISTSORT", TRead::RightTrimmed);
  Data.Sorting.Album = ReadText(tag, "ALBUMSORT", TRead::RightTrimmed);
  Data.Sorting.Composer = ReadText(tag, "COMPOSERSORT", TRead::RightTrimmed);
  Data.Sorting.Show = ReadText(tag, "SHOWSORT", TRead::RightTrimmed);
}

QString NumberOrEmpty(qint32 N) { return N != 0 ? QString::number(N) : QString(); }
QString OneOrEmpty(bool B) { return B ? QStringLiteral("1") : QString(); }

void WriteFields(const TFileTagData& Data, TApeFile& tag, const TWriteTagsOptions& Options)
{
  auto set = [&tag](const char* key, const QString& value) { tag.SetValueByKey(QLatin1String(key), value); };
  set("COMPILATION", OneOrEmpty(Data.PartOfACompilation));
  set("TITLE", Data.Title);
  set("ARTIST", Data.Artist);
  set("ALBUM", Data.Album);
  set("YEAR", Data.Year);
  set("GENRE", Data.Genre);
  set("COMMENT", Data.Comment);
  set("COMPOSER", Data.Composer);
  set("ORIGINALARTIST", Data.OrigArtist);
  set("COPYRIGHT", Data.Copyright);
  set("URL", Data.URL);
  set("ENCODEDBY", Data.EncodedBy);
  set("TRACK", Data.TrackNr);
  set("BPM", Data.BPM);
  set("LYRICS", Data.Lyrics);
  set("RATING", NumberOrEmpty(Data.Rating));
  set("MOOD", Data.Mood);
  set("DISCNUMBER", Data.DiscNr);
  if (Options.MapAlbumArtistFrameTo1) {
    set("ALBUMARTIST", Data.AlbumArtist);
    SetIfPresent(tag, QStringLiteral("ALBUM ARTIST"), Data.AlbumArtist);
  } else {
    set("ALBUM ARTIST", Data.AlbumArtist);
    SetIfPresent(tag, QStringLiteral("ALBUMARTIST"), Data.AlbumArtist);
  }
  SetIfPresent(tag, QStringLiteral("ENSEMBLE"), Data.AlbumArtist);
  set("CONDUCTOR", Data.Conductor);
  set("LYRICIST", Data.Lyricist);
  set("ORIGINALLYRICIST", Data.OrigLyricist);
  set("AUDIOFILEURL", Data.FilePage);
  set("AUTHORURL", Data.ArtistPage);
  set("AUDIOSOURCEURL", Data.SourcePage);
  set("RADIOSTATIONNAME", Data.RadioName);
  set("RADIOSTATIONURL", Data.RadioPage);
  set("BUYCDURL", Data.BuyPage);
  set("ISRC", Data.ISRC);
  tag.SetValueByKey(LabelKey(Options), Data.LabelTitle);
  set("LABELNO", Data.CatalogNr);
  set("INITIALKEY", Data.InitialKey);
  set("VERSION", Data.RemixedBy);
  set("GROUPING", Data.Grouping);
  set("SUBTITLE", Data.Subtitle);
  set("RELEASETIME", Data.ReleaseTime);
  set("ITUNESPODCAST", OneOrEmpty(Data.Podcast));
  set("ITUNESPODCASTCATEGORY", Data.PodcastCategory);
  set("ITUNESPODCASTDESC", Data.PodcastDescription);
  set("ITUNESPODCASTID", Data.PodcastID);
  set("ITUNESPODCASTURL", Data.PodcastURL);
  set("VIDEOKIND", NumberOrEmpty(Data.VideoKind));
  set("SHOW", Data.ShowTitle);
  set("EPISODEID", Data.EpisodeID);
  set("SEASONNUMBER", KeepDigitsOnly(Data.SeasonNumber));
  set("EPISODENUMBER", KeepDigitsOnly(Data.EpisodeNumber));
  set("TITLESORT", Data.Sorting.Title);
  set("ARTISTSORT", Data.Sorting.Artist);
  set("ALBUMARTISTSORT", Data.Sorting.AlbumArtist);
  set("ALBUMSORT", Data.Sorting.Album);
  set("COMPOSERSORT", Data.Sorting.Composer);
  set("SHOWSORT", Data.Sorting.Show);
}

} // namespace

qint32 ApeRatingFromText(const QString& Text)
{
  QString t = TrimText(Text);
  const qsizetype comma = t.indexOf(u',');
  if (comma >= 0 && !t.contains(u'.'))
    t[comma] = u'.';
  bool ok = false;
  const double v = QLocale::c().toDouble(t, &ok);
  if (!ok || !std::isfinite(v) || std::fabs(v) > 1000.0)
    return 0;
  // Default rounding mode: halves go to the even neighbour.
  return qint32(std::nearbyint(v + 0.2));
}

bool ReadApeTagData(TFileTagData& Data, const QString& FileName, QByteArray& CoverStream,
                const TWriteTagsOptions& Options)
{
  TReadFile file;
  if (!file.Open(FileName))
    throw ETagError(MusicFileErrorText(
        QStringLiteral("Cannot open file: %1\r\n%2").arg(FileName, file.ErrorString()), FileName));
  return ReadApeTagData(Data, file, CoverStream, Options);
}

bool ReadApeTagData(TFileTagData& Data, TReadFile& File, QByteArray& CoverStream, const TWriteTagsOptions& Options)
{
  return WithMusicFileErrorText(File.FileName(), [&] {
    TApeFile tag;
    tag.LoadFromFile(File);
    Data.TagExists = tag.TagExists();
    if (!tag.TagExists())
      return true;
    Data.FileProperties.TagVersion = QStringLiteral("APEv%1").arg(tag.Footer().VersionNumber / 1000);
    ReadFields(tag, Data, Options);
    if (tag.CoverExists())
      CoverStream = TApeFile::DecodeCoverArt(tag.GetBinaryValueByKey(ApeCoverArtKey()));
    return true;
  });
}

bool WriteApeTagData(TFileTagData& Data, const QString& FileName, const QByteArray* CoverStream,
                 const TWriteTagsOptions& Options)
{
  return WithMusicFileErrorText(FileName, [&] {
    TApeFile tag;
    tag.LoadFromFile(FileName);
    WriteFields(Data, tag, Options);
    if (CoverStream)
      tag.SetBinaryValueByKey(ApeCoverArtKey(), TApeFile::EncodeCoverArt(*CoverStream));
    return tag.SaveToFile(FileName, false);
  });
}

bool DeleteApeTags(const QString& FileName, const TWriteTagsOptions& Options)
{
  return WithMusicFileErrorText(FileName, [&] {
    TApeFile tag;
    return tag.RemoveFromFile(FileName);
  });
}
