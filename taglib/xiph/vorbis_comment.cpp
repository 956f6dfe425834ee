#include "taglib/xiph/vorbis_comment.h"

#include "taglib/toolkit/text.h"
#include "taglib/toolkit/tag_error.h"
#include "taglib/record/write_options.h"

#include <QCoreApplication>
#include <QLocale>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace {

const QByteArray kPictureName = QByteArrayLiteral("METADATA_BLOCK_PICTURE");

QByteArray TrimBytes(const QByteArray& S)
{
  qsizetype b = 0, e = S.size();
  while (b < e && quint8(S[b]) <= 32)
    ++b;
  while (e > b && quint8(S[e - 1]) <= 32)
    --e;
  return S.mid(b, e - b);
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool ReadLe32(const QByteArray& Data, qsizetype& Pos, quint32& Value)
{
  if (Pos < 0 || Data.size() - Pos < 4)
    return false;
  Value = qFromLittleEndian<quint32>(Data.constData() + Pos);
  Pos += 4;
  return true;
}

void AppendLe32(QByteArray& Out, quint32 Value)
{
  char b[4];
  qToLittleEndian<quint32>(Value, b);
  Out.append(b, 4);
}

[[noreturn]] void ThrowReadError() { throw ETagError(QStringLiteral("Stream read error")); }

} // namespace

// ---------------------------------------------------------------------------
// Texts

QString VorbisTrimmed(const QString& S)
{
  qsizetype b = 0, e = S.size();
  while (b < e && S[b].unicode() <= 32)
    ++b;
  while (e > b && S[e - 1].unicode() <= 32)
    --e;
  return S.mid(b, e - b);
}

QString VorbisRightTrimmed(const QString& S)
{
  qsizetype e = S.size();
  while (e > 0 && S[e - 1].unicode() <= 32)
    --e;
  return S.left(e);
}

bool VorbisIsBlank(const QString& S)
{
  for (QChar c : S)
    if (c.unicode() > 32)
      return false;
  return true;
}

bool VorbisNameMatches(const QByteArray& A, const QByteArray& B)
{
  const QByteArray a = TrimBytes(A), b = TrimBytes(B);
  if (a.size() != b.size())
    return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i]))
      return false;
  return true;
}

QString ExtractNumberPart(const QString& S)
{
  const qsizetype slash = S.indexOf(u'/');
  return slash >= 0 ? VorbisTrimmed(S.left(slash)) : S;
}

QString ExtractTotalPart(const QString& S)
{
  const qsizetype slash = S.indexOf(u'/');
  return slash >= 0 ? VorbisTrimmed(S.mid(slash + 1)) : QString();
}

bool HasTotalPart(const QString& S)
{
  if (!S.contains(u'/'))
    return false;
  bool ok = false;
  const qint64 n = ExtractTotalPart(S).toLongLong(&ok);
  return ok && n > 0;
}

qint64 RoundHalfEven(double Value)
{
  if (!std::isfinite(Value))
    return 0;
  const double r = std::nearbyint(Value);
  if (r >= 9.0e18 || r <= -9.0e18)
    return 0;
  return qint64(r);
}


// ---------------------------------------------------------------------------
// Entry list

TOGGTagField& TOGGTagFieldObjects::Add()
{
  FItems.append(TOGGTagField());
  return FItems.last();
}

QString TOGGTagFieldObjects::GetStringAttributeByID(const QByteArray& ID) const
{
  const bool firstOnly = FPictureEntryKeepsPlace && VorbisNameMatches(ID, kPictureName);
  QString result;
  for (const TOGGTagField& f : FItems) {
    if (!VorbisNameMatches(f.FieldName, ID))
      continue;
    if (result.isEmpty())
      result = f.FieldContents;
    else
      result += u'/' + f.FieldContents;
    if (firstOnly)
      break;
  }
  return result;
}

void TOGGTagFieldObjects::SetStringAttributeByID(const QByteArray& ID, const QString& Text)
{
  const QByteArray name = TrimBytes(ID);
  if (FPictureEntryKeepsPlace && VorbisNameMatches(ID, kPictureName)) {
    for (TOGGTagField& f : FItems)
      if (VorbisNameMatches(f.FieldName, ID)) {
        f.FieldName = name;
        f.FieldContents = Text;
        return;
      }
    FItems.append(TOGGTagField{name, Text});
    return;
  }
  FItems.removeIf([&](const TOGGTagField& f) { return VorbisNameMatches(f.FieldName, ID); });
  FItems.append(TOGGTagField{name, Text});
}

void TOGGTagFieldObjects::RemoveBlankEntries()
{
  FItems.removeIf([](const TOGGTagField& f) { return VorbisIsBlank(f.FieldContents); });
}

TOGGTagField TOGGTagFieldObjects::ParseEntry(const QByteArray& Entry)
{
  const qsizetype eq = Entry.indexOf('=');
  if (eq < 0)
    return TOGGTagField{QByteArray(), QString::fromUtf8(Entry)};
  return TOGGTagField{Entry.left(eq), QString::fromUtf8(Entry.mid(eq + 1))};
}

QByteArray TOGGTagFieldObjects::EntryBytes(const TOGGTagField& Field)
{
  return Field.FieldName + '=' + Field.FieldContents.toUtf8();
}

void ParseVorbisCommentBody(const QByteArray& Data, qsizetype& Pos, QByteArray& Vendor,
                            TOGGTagFieldObjects& Comments)
{
  quint32 len = 0, count = 0;
  if (!ReadLe32(Data, Pos, len) || len > quint64(Data.size() - Pos))
    ThrowReadError();
  Vendor = Data.mid(Pos, len);
  Pos += len;
  if (!ReadLe32(Data, Pos, count))
    ThrowReadError();
  // The count is only trusted as far as there are entries to read.
  for (quint32 i = 0; i < count; ++i) {
    if (!ReadLe32(Data, Pos, len) || len > quint64(Data.size() - Pos))
      ThrowReadError();
    Comments.Add() = TOGGTagFieldObjects::ParseEntry(Data.mid(Pos, len));
    Pos += len;
  }
}

QByteArray BuildVorbisCommentBody(const QByteArray& Vendor, const TOGGTagFieldObjects& Comments)
{
  QList<QByteArray> entries;
  for (const TOGGTagField& f : Comments.Items())
    if (!VorbisIsBlank(f.FieldContents))
      entries.append(TOGGTagFieldObjects::EntryBytes(f));
  QByteArray out;
  AppendLe32(out, quint32(Vendor.size()));
  out += Vendor;
  AppendLe32(out, quint32(entries.size()));
  for (const QByteArray& e : entries) {
    if (quint64(e.size()) > std::numeric_limits<quint32>::max())
      throw ETagError(QStringLiteral("Comment entry too big"));
    AppendLe32(out, quint32(e.size()));
    out += e;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Field table

namespace {

QString Get(const TOGGTagFieldObjects& c, const char* id) { return c.GetStringAttributeByID(QByteArray(id)); }
QString GetRT(const TOGGTagFieldObjects& c, const char* id) { return VorbisRightTrimmed(Get(c, id)); }
QString GetT(const TOGGTagFieldObjects& c, const char* id) { return VorbisTrimmed(Get(c, id)); }
bool Holds(const TOGGTagFieldObjects& c, const char* id) { return !VorbisIsBlank(Get(c, id)); }
void Set(TOGGTagFieldObjects& c, const char* id, const QString& text) { c.SetStringAttributeByID(QByteArray(id), text); }

// The first non-blank of the names, right-trimmed.
QString FirstOf(const TOGGTagFieldObjects& c, std::initializer_list<const char*> ids)
{
  QString v;
  for (const char* id : ids) {
    v = GetRT(c, id);
    if (!VorbisIsBlank(v))
      return v;
  }
  return v;
}

QString NumberWithTotal(const TOGGTagFieldObjects& c, const char* numberId, const char* totalId)
{
  QString v = GetRT(c, numberId);
  if (!HasTotalPart(v) && Holds(c, totalId))
    v += u'/' + GetRT(c, totalId);
  return v;
}

int WholeNumber(const QString& S)
{
  bool ok = false;
  const int n = VorbisTrimmed(S).toInt(&ok);
  return ok ? n : 0;
}

// The stored rating is a decimal number; either separator is accepted so the
// result never depends on the user's locale.
int ParseRating(const QString& S)
{
  QString t = VorbisTrimmed(S);
  t.replace(u',', u'.');
  bool ok = false;
  const double v = QLocale::c().toDouble(t, &ok);
  if (!ok || !std::isfinite(v) || std::fabs(v) > 1.0e6)
    return 0;
  return int(RoundHalfEven(v + 0.2));
}

const char* LabelName(const TWriteTagsOptions& Options)
{
  return Options.MapLabelFrameToLABEL ? "LABEL" : "ORGANIZATION";
}

} // namespace

void VorbisCommentsToFileTagData(const TOGGTagFieldObjects& c, TFileTagData& d, const TWriteTagsOptions& Options)
{
  d.PartOfACompilation = [&] {
    bool ok = false;
    return GetT(c, "COMPILATION").toInt(&ok) == 1 && ok;
  }();
  d.Title = GetRT(c, "TITLE");
  d.Artist = GetRT(c, "ARTIST");
  d.Album = GetRT(c, "ALBUM");
  d.Year = GetRT(c, "DATE");
  d.Genre = GetRT(c, "GENRE");
  d.Comment = GetRT(c, "COMMENT");
  d.Composer = GetRT(c, "COMPOSER");
  d.OrigArtist = FirstOf(c, {"ORIGINALARTIST", "ORIGARTIST"});
  d.Copyright = GetRT(c, "COPYRIGHT");
  d.URL = FirstOf(c, {"URL", "CONTACT", "LINK"});
  d.EncodedBy = FirstOf(c, {"ENCODEDBY", "ENCODED"});
  d.TrackNr = NumberWithTotal(c, "TRACKNUMBER", "TRACKTOTAL");
  d.DiscNr = NumberWithTotal(c, "DISCNUMBER", "DISCTOTAL");
  d.BPM = GetRT(c, "BPM");
  d.Lyrics = GetRT(c, "LYRICS");
  d.RemixedBy = GetRT(c, "VERSION");
  d.Grouping = GetRT(c, "GROUPING");
  d.Subtitle = GetRT(c, "SUBTITLE");
  d.ReleaseTime = GetRT(c, "RELEASETIME");
  d.Podcast = !Get(c, "ITUNESPODCAST").isEmpty();
  d.PodcastCategory = GetRT(c, "ITUNESPODCASTCATEGORY");
  d.PodcastDescription = GetRT(c, "ITUNESPODCASTDESC");
  d.PodcastID = GetRT(c, "ITUNESPODCASTID");
  d.PodcastURL = GetRT(c, "ITUNESPODCASTURL");
  d.VideoKind = WholeNumber(Get(c, "VIDEOKIND"));
  d.ShowTitle = GetRT(c, "SHOW");
  d.EpisodeID = GetRT(c, "EPISODEID");
  d.SeasonNumber = KeepDigitsOnly(Get(c, "SEASONNUMBER"));
  d.EpisodeNumber = KeepDigitsOnly(Get(c, "EPISODENUMBER"));

  d.Rating = ParseRating(Get(c, "RATING"));
  if (d.Rating == 0 && !Get(c, "H2_RATING").isEmpty())
    d.Rating = WholeNumber(Get(c, "H2_RATING"));

  d.Mood = GetRT(c, "MOOD");
  if (Options.MapAlbumArtistFrameTo1)
    d.AlbumArtist = FirstOf(c, {"ALBUMARTIST", "ALBUM ARTIST", "ENSEMBLE"});
  else
    d.AlbumArtist = FirstOf(c, {"ALBUM ARTIST", "ALBUMARTIST", "ENSEMBLE"});
  d.Conductor = GetRT(c, "CONDUCTOR");
  d.Lyricist = GetRT(c, "LYRICIST");
  d.OrigLyricist = GetRT(c, "ORIGINALLYRICIST");
  d.FilePage = GetRT(c, "AUDIOFILEURL");
  d.ArtistPage = GetRT(c, "AUTHORURL");
  d.SourcePage = GetRT(c, "AUDIOSOURCEURL");
  d.RadioName = GetRT(c, "RADIOSTATIONNAME");
  d.RadioPage = GetRT(c, "RADIOSTATIONURL");
  d.BuyPage = GetRT(c, "BUYCDURL");
  d.ISRC = GetT(c, "ISRC");
  d.LabelTitle = GetRT(c, LabelName(Options));
  d.CatalogNr = GetT(c, "LABELNO");
  d.InitialKey = GetT(c, "INITIALKEY");
  d.Sorting.Title = GetRT(c, "TITLESORT");
  d.Sorting.Artist = GetRT(c, "ARTISTSORT");
  d.Sorting.AlbumArtist = GetRT(c, "ALBUMARTISTSORT");
  d.Sorting.Album = GetRT(c, "ALBUMSORT");
  d.Sorting.Composer = GetRT(c, "COMPOSERSORT");
  d.Sorting.Show = GetRT(c, "SHOWSORT");
}

void FileTagDataToVorbisComments(const TFileTagData& d, TOGGTagFieldObjects& c, const TWriteTagsOptions& o)
{
  const QString one = QStringLiteral("1");
  Set(c, "COMPILATION", d.PartOfACompilation ? one : QString());
  Set(c, "TITLE", d.Title);
  Set(c, "ARTIST", d.Artist);
  Set(c, "ALBUM", d.Album);
  Set(c, "DATE", d.Year);
  Set(c, "GENRE", d.Genre);
  Set(c, "COMMENT", d.Comment);
  Set(c, "COMPOSER", d.Composer);
  Set(c, "ORIGINALARTIST", d.OrigArtist);
  Set(c, "COPYRIGHT", d.Copyright);
  Set(c, "URL", d.URL);
  Set(c, "ENCODEDBY", d.EncodedBy);
  if (o.SaveVorbisTrackDiscTotalsToItOwnFrames) {
    Set(c, "TRACKNUMBER", ExtractNumberPart(d.TrackNr));
    Set(c, "TRACKTOTAL", ExtractTotalPart(d.TrackNr));
    Set(c, "DISCNUMBER", ExtractNumberPart(d.DiscNr));
    Set(c, "DISCTOTAL", ExtractTotalPart(d.DiscNr));
  } else {
    Set(c, "TRACKNUMBER", d.TrackNr);
    Set(c, "DISCNUMBER", d.DiscNr);
    Set(c, "TRACKTOTAL", QString());
    Set(c, "DISCTOTAL", QString());
  }
  Set(c, "BPM", d.BPM);
  Set(c, "LYRICS", d.Lyrics);
  Set(c, "VERSION", d.RemixedBy);
  Set(c, "GROUPING", d.Grouping);
  Set(c, "SUBTITLE", d.Subtitle);
  Set(c, "RELEASETIME", d.ReleaseTime);
  Set(c, "ITUNESPODCAST", d.Podcast ? one : QString());
  Set(c, "ITUNESPODCASTCATEGORY", d.PodcastCategory);
  Set(c, "ITUNESPODCASTDESC", d.PodcastDescription);
  Set(c, "ITUNESPODCASTID", d.PodcastID);
  Set(c, "ITUNESPODCASTURL", d.PodcastURL);
  Set(c, "VIDEOKIND", d.VideoKind != 0 ? QString::number(d.VideoKind) : QString());
  Set(c, "SHOW", d.ShowTitle);
  Set(c, "EPISODEID", d.EpisodeID);
  Set(c, "SEASONNUMBER", KeepDigitsOnly(d.SeasonNumber));
  Set(c, "EPISODENUMBER", KeepDigitsOnly(d.EpisodeNumber));
  if (Holds(c, "ENCODED"))
    Set(c, "ENCODED", d.EncodedBy);
  if (Holds(c, "CONTACT"))
    Set(c, "CONTACT", d.URL);
  if (Holds(c, "LINK"))
    Set(c, "LINK", d.URL);
  Set(c, "ORIGARTIST", d.OrigArtist);

  const QString rating = d.Rating != 0 ? QString::number(d.Rating) : QString();
  Set(c, "RATING", rating);
  if (!Get(c, "H2_RATING").isEmpty())
    Set(c, "H2_RATING", rating);

  Set(c, "MOOD", d.Mood);
  const char* first = o.MapAlbumArtistFrameTo1 ? "ALBUMARTIST" : "ALBUM ARTIST";
  const char* second = o.MapAlbumArtistFrameTo1 ? "ALBUM ARTIST" : "ALBUMARTIST";
  Set(c, first, d.AlbumArtist);
  if (Holds(c, second))
    Set(c, second, d.AlbumArtist);
  if (Holds(c, "ENSEMBLE"))
    Set(c, "ENSEMBLE", d.AlbumArtist);

  Set(c, "CONDUCTOR", d.Conductor);
  Set(c, "LYRICIST", d.Lyricist);
  Set(c, "ORIGINALLYRICIST", d.OrigLyricist);
  Set(c, "AUDIOFILEURL", d.FilePage);
  Set(c, "AUTHORURL", d.ArtistPage);
  Set(c, "AUDIOSOURCEURL", d.SourcePage);
  Set(c, "RADIOSTATIONNAME", d.RadioName);
  Set(c, "RADIOSTATIONURL", d.RadioPage);
  Set(c, "BUYCDURL", d.BuyPage);
  Set(c, "ISRC", d.ISRC);
  Set(c, LabelName(o), d.LabelTitle);
  Set(c, "LABELNO", d.CatalogNr);
  Set(c, "INITIALKEY", d.InitialKey);
  Set(c, "TITLESORT", d.Sorting.Title);
  Set(c, "ARTISTSORT", d.Sorting.Artist);
  Set(c, "ALBUMARTISTSORT", d.Sorting.AlbumArtist);
  Set(c, "ALBUMSORT", d.Sorting.Album);
  Set(c, "COMPOSERSORT", d.Sorting.Composer);
  Set(c, "SHOWSORT", d.Sorting.Show);
}
