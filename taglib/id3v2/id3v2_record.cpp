/*
 * Maps between an ID3v2 tag and the format-independent TFileTagData record, in both directions,
 * and adapts this mapping to MPEG files. Reading clears the record, then fills it from text, TXXX,
 * COMM, URL, WXXX, POPM, lyrics and picture frames, with fallbacks between frames that hold the
 * same value. Writing goes through TFrameWriter, which chooses one encoding for the whole tag and
 * also writes an empty copy in the other encoding. Frames the record does not cover are never
 * touched. The adapters link a tag to a file, run one direction, and, when writing, save through
 * the same open file.
 */
#include "taglib/id3v2/id3v2_record.h"

#include "taglib/format_registry.h"
#include "taglib/toolkit/legacy_codec.h"
#include "taglib/toolkit/text.h"
#include "taglib/toolkit/read_file.h"
#include "taglib/toolkit/tag_error.h"
#include "taglib/id3v1/id3v1_tag.h"
#include "taglib/record/write_options.h"

#include <QCoreApplication>

namespace {

// COMM and USLT frames are written with the language "eng".
const TFlags kNoFlags{};
const TLanguage kEng("eng");

// Spaces are trimmed first, so " 7 " gives 7. "7/12" is not a whole number and gives Default.
int ToIntDef(const QString& S, int Default)
{
  bool ok = false;
  const int n = S.trimmed().toInt(&ok);
  return ok ? n : Default;
}

// Identifier -> record field for the plain text frames.
struct TTextMapping {
  const char* FrameId;
  QString TFileTagData::*Field;
};

// Reading checks every text frame against each entry. When an identifier appears more than once,
// the last frame wins.
const TTextMapping kTextMappings[] = {
    {"TIT2", &TFileTagData::Title},          {"TPE1", &TFileTagData::Artist},
    {"TALB", &TFileTagData::Album},          {"TYER", &TFileTagData::Year},
    {"TRCK", &TFileTagData::TrackNr},        {"TCON", &TFileTagData::Genre},
    {"TENC", &TFileTagData::EncodedBy},      {"TCOP", &TFileTagData::Copyright},
    {"TOPE", &TFileTagData::OrigArtist},     {"TCOM", &TFileTagData::Composer},
    {"TBPM", &TFileTagData::BPM},            {"TPOS", &TFileTagData::DiscNr},
    {"TGID", &TFileTagData::PodcastID},      {"TKEY", &TFileTagData::InitialKey},
    {"TPE2", &TFileTagData::AlbumArtist},    {"TPE3", &TFileTagData::Conductor},
    {"TEXT", &TFileTagData::Lyricist},       {"TOLY", &TFileTagData::OrigLyricist},
    {"TRSN", &TFileTagData::RadioName},      {"TPUB", &TFileTagData::LabelTitle},
    {"TSRC", &TFileTagData::ISRC},           {"TPE4", &TFileTagData::RemixedBy},
    {"TIT3", &TFileTagData::Subtitle},       {"TDRL", &TFileTagData::ReleaseTime},
    {"TCAT", &TFileTagData::PodcastCategory}, {"TDES", &TFileTagData::PodcastDescription},
    {"TOAL", &TFileTagData::ShowTitle},
};

struct TSortMapping {
  const char* FrameId;
  QString TSorting::*Field;
};

// Sort-name frames fill the record's Sorting member rather than its top-level fields.
const TSortMapping kSortMappings[] = {
    {"TSOA", &TSorting::Album},   {"TSO2", &TSorting::AlbumArtist}, {"TSOP", &TSorting::Artist},
    {"TSOC", &TSorting::Composer}, {"TSOT", &TSorting::Title},
};

struct TUrlMapping {
  const char* FrameId;
  QString TFileTagData::*Field;
};

// Reading trims each URL. Writing walks the same table, so the two directions cover the same
// frames.
const TUrlMapping kUrlMappings[] = {
    {"WOAF", &TFileTagData::FilePage}, {"WOAR", &TFileTagData::ArtistPage}, {"WOAS", &TFileTagData::SourcePage},
    {"WORS", &TFileTagData::RadioPage}, {"WCOM", &TFileTagData::BuyPage},   {"WFED", &TFileTagData::PodcastURL},
};

// The text comes from the one form that matches the frame's encoding flag.
QString FrameText(const TTextFrame& F) { return F.IsUnicode ? F.UnicodeText : F.ISOText; }

// Writes text frames, TXXX and COMM in the chosen encoding: the frame takes
// the Unicode text or the text's single-byte form, whichever matches.
struct TFrameWriter {
  TID3v2Tag& Tag;
  // Chosen once per write by Id3v2ShouldWriteUnicode, so every frame written through this writer
  // shares one encoding.
  bool Unicode;

  // The same string is passed as both the single-byte and the Unicode text. The Unicode flag
  // decides which one the frame carries.
  void Text(const char* Id, const QString& S) { Tag.TextFrames().AddItem(Id, kNoFlags, Unicode, S, S); }
  // Always single-byte, for values that are plain digits or flags.
  void IsoText(const char* Id, const QString& S) { Tag.TextFrames().AddItem(Id, kNoFlags, false, S, QString()); }
  void Txxx(const QString& Desc, const QString& S, bool AsUnicode)
  {
    // The frame in the other encoding gets an empty text. A stale copy of the value there could
    // otherwise be found again by GetTxxxFrameText, which searches both encodings.
    Tag.TXXXFrames().AddItem(kNoFlags, AsUnicode, Desc, S, Desc, S);
    Tag.TXXXFrames().AddItem(kNoFlags, !AsUnicode, Desc, QString(), Desc, QString());
  }
  void Comm(const QString& Desc, const QString& S, bool AsUnicode)
  {
    // Same pairing as Txxx. GetCommFrameText falls back to single-byte comments only when the
    // Unicode search comes up empty.
    Tag.CommFrames().AddItem(kNoFlags, kEng, AsUnicode, Desc, S, Desc, S);
    Tag.CommFrames().AddItem(kNoFlags, kEng, !AsUnicode, Desc, QString(), Desc, QString());
  }
};


} // namespace

// ---------------------------------------------------------------------------
// Field routines
// ---------------------------------------------------------------------------

QString GetId3v2FrameText(const TID3v2Tag& Tag, const QByteArray& FrameId)
{
  // Only the first frame with this identifier counts. Without one, the result is empty.
  for (const auto& f : Tag.TextFrames())
    if (f.FrameId == FrameId)
      return TagTrimRight(FrameText(f));
  return {};
}

QString GetTxxxFrameText(const TID3v2Tag& Tag, const QString& Description, bool SearchUnicode, bool SearchIso)
{
  // Each match overwrites the result, and the single-byte search runs second. With both searches
  // on, a single-byte frame with this description wins over a Unicode one, even when its text is
  // empty.
  QString result;
  if (SearchUnicode)
    for (const auto& f : Tag.TXXXFrames())
      if (f.IsUnicode && f.UnicodeDescription == Description)
        result = TagTrimRight(f.UnicodeText);
  if (SearchIso)
    for (const auto& f : Tag.TXXXFrames())
      if (!f.IsUnicode && f.ISODescription == Description)
        result = TagTrimRight(f.ISOText);
  return result;
}

QString GetCommFrameText(const TID3v2Tag& Tag, const QString& Description)
{
  QString result;
  // The first Unicode comment with this description wins. The single-byte ones are searched only
  // when that gives nothing or only blank text.
  for (const auto& f : Tag.CommFrames())
    if (f.IsUnicode && f.UnicodeShortContent == Description) {
      result = TagTrimRight(f.UnicodeContent);
      break;
    }
  if (result.isEmpty())
    for (const auto& f : Tag.CommFrames())
      if (!f.IsUnicode && f.ISOShortContent == Description) {
        result = TagTrimRight(f.ISOContent);
        break;
      }
  return result;
}

bool HasPodcastFrame(const TID3v2Tag& Tag) { return Tag.DataFrames().IndexOf("PCST") >= 0; }

void SetPodcastFrame(TID3v2Tag& Tag, bool Podcast)
{
  // A missing frame is added and an existing one removed, so repeated calls do not stack copies.
  const int i = Tag.DataFrames().IndexOf("PCST");
  if (i >= 0 && !Podcast)
    Tag.DataFrames().Delete(i);
  else if (i < 0 && Podcast)
    Tag.DataFrames().AddItem("PCST", kNoFlags, QByteArray(4, '\0'));
}

bool IsValidDayMonth(const QString& S)
{
  if (S.size() != 4)
    return false;
  bool okDay = false, okMonth = false;
  const int day = S.left(2).toInt(&okDay);
  const int month = S.mid(2, 2).toInt(&okMonth);
  // Expects DDMM. For example, "3112" passes, while "1231" fails because 31 is not a month.
  return okDay && okMonth && day >= 1 && day <= 31 && month >= 1 && month <= 12;
}

int RatingFromPreferenceText(const QString& S)
{
  // Case and surrounding spaces are ignored. Any other word gives 0, meaning no rating.
  const QString u = S.trimmed().toUpper();
  if (u == QLatin1String("EXCELLENT"))
    return 5;
  if (u == QLatin1String("VERY GOOD"))
    return 4;
  if (u == QLatin1String("GOOD"))
    return 3;
  if (u == QLatin1String("FAIR"))
    return 2;
  if (u == QLatin1String("POOR"))
    return 1;
  return 0;
}

// Byte ranges map to stars. For example, 128 gives 3 and 196 gives 4.
int RatingFromPopmByte(quint8 B)
{
  if (B == 0)
    return 0;
  if (B < 30)
    return 1;
  if (B < 90)
    return 2;
  if (B < 130)
    return 3;
  if (B < 200)
    return 4;
  return 5;
}

quint8 PopmByteFromRating(int Rating)
{
  // Chosen so that each byte maps back to its star count in RatingFromPopmByte. For example, 3
  // goes to 128 and back to 3. Values outside 0 to 5 give 0.
  static const quint8 bytes[] = {0, 1, 64, 128, 196, 255};
  return Rating >= 0 && Rating <= 5 ? bytes[Rating] : 0;
}

QString ResolveNumericGenre(const QString& Genre)
{
  // Only a genre whose text starts with "(" after leading spaces is looked up. Anything else comes
  // back unchanged.
  if (TagTrim(Genre).isEmpty() || !TagTrimLeft(Genre).startsWith(u'('))
    return Genre;
  const qsizetype open = Genre.indexOf(u'(');
  const qsizetype close = Genre.indexOf(u')');
  // The number between the first "(" and the first ")". For example, "(17)" and "(17)Rock" both
  // give 17. A missing ")" or a non-number gives 256, which keeps the text as it is.
  const int n = close > open ? ToIntDef(Genre.mid(open + 1, close - open - 1), 256) : 256;
  const QStringList& names = Id3v1GenreNames();
  // Index 148 gives the empty name, and "(-1)" or "(200)" stay as written.
  if (n >= 0 && n <= 148 && n < names.size())
    return names[n];
  return Genre;
}

bool Id3v2ShouldWriteUnicode(const TFileTagData& D, const TWriteTagsOptions& Options)
{
  // When both options are set, Unicode wins, because this check comes first.
  if (Options.AlwaysSaveUnicodeToID3)
    return true;
  // The user asked for single-byte frames even at the cost of characters.
  if (Options.AlwaysSaveASCIIToID3)
    return false;
  // Otherwise any text the single-byte code page cannot hold decides for
  // Unicode, so nothing is silently replaced by "?".
  const QString* texts[] = {
      &D.Title,        &D.AlbumArtist,      &D.Artist,           &D.Album,           &D.Year,
      &D.TrackNr,      &D.Genre,            &D.Copyright,        &D.OrigArtist,      &D.Composer,
      &D.BPM,          &D.Grouping,         &D.Subtitle,         &D.ReleaseTime,     &D.PodcastCategory,
      &D.PodcastDescription, &D.PodcastID,  &D.ShowTitle,        &D.InitialKey,      &D.EpisodeID,
      &D.Lyrics,       &D.Comment,          &D.EncodedBy,        &D.DiscNr,          &D.Conductor,
      &D.Lyricist,     &D.OrigLyricist,     &D.RadioName,        &D.LabelTitle,      &D.ISRC,
      &D.RemixedBy,    &D.CatalogNr,        &D.Sorting.Album,    &D.Sorting.AlbumArtist,
      &D.Sorting.Artist, &D.Sorting.Composer, &D.Sorting.Title,  &D.Sorting.Show};
  // A single text the code page cannot encode is enough to make the whole tag Unicode.
  for (const QString* s : texts)
    if (!Options.LegacyCodePage.CanEncode(*s))
      return true;
  return false;
}

// ---------------------------------------------------------------------------
// Tag to record
// ---------------------------------------------------------------------------

bool Id3v2TagToFileTagData(const TID3v2Tag& Tag, TFileTagData& Data, QByteArray* CoverStream,
                           const TWriteTagsOptions& Options)
{
  // The record is cleared before anything else, so a missing tag leaves only defaults (apart from
  // the genre step at the end).
  ClearFileTagData(Data);
  Data.TagExists = Tag.TagExists();
  if (Tag.TagExists()) {
    Data.FileProperties.TagVersion = Tag.StrVersion();

    QString tit1, grp1, tdrc;
    bool hasTyer = false, hasTdrc = false;
    // Text is trimmed on the right once per frame and then offered to each mapping and special
    // case.
    for (const auto& f : Tag.TextFrames()) {
      const QString text = TagTrimRight(FrameText(f));
      for (const auto& m : kTextMappings)
        if (f.FrameId == m.FrameId)
          Data.*m.Field = text;
      for (const auto& m : kSortMappings)
        if (f.FrameId == m.FrameId)
          Data.Sorting.*m.Field = text;
      // Only a value of exactly 1 marks a compilation.
      if (f.FrameId == "TCMP")
        Data.PartOfACompilation = ToIntDef(TagTrim(text), 0) == 1;
      else if (f.FrameId == "TIT1")
        tit1 = text;
      else if (f.FrameId == "GRP1")
        grp1 = text;
      else if (f.FrameId == "TYER")
        hasTyer = true;
      else if (f.FrameId == "TDRC" && !hasTdrc) {
        // Only the first "TDRC" is kept.
        hasTdrc = true;
        tdrc = text;
      }
    }
    // Several programs put the 2.4 date frame into 2.3 tags; without a
    // "TYER" of its own such a tag would show no year. (A 2.4 "TDRC" arrives
    // here as "TYER" already.)
    if (!hasTyer && hasTdrc)
      Data.Year = tdrc;
    // 0 prefers GRP1 and falls back to TIT1, 1 reads only TIT1, 2 reads only GRP1, and any other
    // value prefers TIT1 and falls back to GRP1.
    switch (Options.ReadId3GroupingFromGRP1) {
    case 0:
      Data.Grouping = !TagTrim(grp1).isEmpty() ? grp1 : (!TagTrim(tit1).isEmpty() ? tit1 : QString());
      break;
    case 1:
      Data.Grouping = tit1;
      break;
    case 2:
      Data.Grouping = grp1;
      break;
    default:
      Data.Grouping = !TagTrim(tit1).isEmpty() ? tit1 : (!TagTrim(grp1).isEmpty() ? grp1 : QString());
      break;
    }

    Data.EpisodeID = GetTxxxFrameText(Tag, QStringLiteral("EpisodeID"), true, true);
    // Keeps only the digits, as the write side does.
    Data.SeasonNumber = KeepDigitsOnly(GetTxxxFrameText(Tag, QStringLiteral("SeasonNumber"), true, true));
    Data.EpisodeNumber = KeepDigitsOnly(GetTxxxFrameText(Tag, QStringLiteral("EpisodeNumber"), true, true));
    Data.VideoKind = ToIntDef(GetTxxxFrameText(Tag, QStringLiteral("VideoKind"), true, true), 0);
    Data.Podcast = HasPodcastFrame(Tag);

    // When several frames map to the same field, the last one wins.
    for (const auto& f : Tag.URLFrames())
      for (const auto& m : kUrlMappings)
        if (f.FrameId == m.FrameId)
          Data.*m.Field = TagTrim(f.URL);

    // Mood comes from the tag's own mood value first. The MusicMatch comment is used only when
    // that is blank.
    Data.Mood = Tag.WMPMood();
    if (TagTrim(Data.Mood).isEmpty())
      Data.Mood = GetCommFrameText(Tag, QStringLiteral("MusicMatch_Mood"));

    // A frame from the Windows Media Player 9 Series always sets the rating. Other frames set it
    // only while no rating has been found yet.
    for (const auto& f : Tag.POPMFrames())
      if (Data.Rating == 0 || TagTrim(f.EmailToUser) == QLatin1String("Windows Media Player 9 Series"))
        Data.Rating = RatingFromPopmByte(f.Rating);
    // Fallbacks apply only while the rating is still 0: first the MusicMatch preference word, then
    // a single-byte Helium TXXX number.
    if (Data.Rating == 0)
      Data.Rating = RatingFromPreferenceText(GetCommFrameText(Tag, QStringLiteral("MusicMatch_Preference")));
    if (Data.Rating == 0)
      Data.Rating = ToIntDef(GetTxxxFrameText(Tag, QStringLiteral("#Helium2 Rating"), false, true), 0);

    Data.CatalogNr = GetCommFrameText(Tag, QStringLiteral("Catalog Number"));
    Data.Sorting.Show = GetCommFrameText(Tag, QStringLiteral("Sort Show"));

    // Only single-byte WXXX frames with an empty description feed the URL, and the last one wins.
    for (const auto& f : Tag.WXXXFrames())
      if (!f.IsUnicode && f.ISODescription.isEmpty())
        Data.URL = TagTrimRight(f.URL);

    // The main comment is the one whose description is empty.
    Data.Comment = GetCommFrameText(Tag, QString());
    const TUnsycLyricsFrame& l = Tag.UnsycLyricsFrame();
    if (l.FrameExists)
      Data.Lyrics = l.IsUnicode ? l.UnicodeLyrics : l.Lyrics;
    if (CoverStream) {
      // A picture marked as the front cover is preferred. Otherwise the picture that IndexOf finds
      // for "APIC" is used.
      int i = Tag.CoverFrontAPIC_DataFrameIndex();
      if (i < 0)
        i = Tag.DataFrames().IndexOf("APIC");
      if (i >= 0)
        Tag.DecodeAPIC_ToStream(i, CoverStream);
    }
  }
  // Runs even when no tag exists, where the empty genre passes through unchanged.
  Data.Genre = ResolveNumericGenre(Data.Genre);
  return true;
}

// ---------------------------------------------------------------------------
// Record to tag
// ---------------------------------------------------------------------------

bool FileTagDataToId3v2Tag(TID3v2Tag& Tag, const TFileTagData& Data, const QByteArray* CoverStream,
                           const TWriteTagsOptions& Options)
{
  // The encoding is fixed once from the whole record before any frame is written.
  TFrameWriter w{Tag, Id3v2ShouldWriteUnicode(Data, Options)};

  w.Text("TIT2", Data.Title);
  w.Text("TPE2", Data.AlbumArtist);
  w.Text("TPE1", Data.Artist);
  w.Text("TALB", Data.Album);

  // Day and month belong to the year they were written with.
  if (Data.Year.compare(GetId3v2FrameText(Tag, "TYER"), Qt::CaseInsensitive) == 0) {
    // The year is unchanged (case aside), so the day and month stay, unless the old "TDAT" is not
    // a valid DDMM.
    if (!IsValidDayMonth(GetId3v2FrameText(Tag, "TDAT")))
      w.Text("TDAT", QString());
  } else {
    // A new year gets an empty "TDAT", since the old day and month belonged to the old year.
    w.Text("TDAT", QString());
  }

  // A "TDRC" that the year was read from (a 2.3 tag without "TYER") is
  // replaced by the "TYER" written now: kept, a cleared year would come back
  // from it on the next read.
  bool hasTyer = false, hasTdrc = false;
  // Looks at the frames as they are before "TYER" is written below.
  for (const auto& f : Tag.TextFrames()) {
    hasTyer = hasTyer || f.FrameId == "TYER";
    hasTdrc = hasTdrc || f.FrameId == "TDRC";
  }
  if (hasTdrc && !hasTyer)
    w.Text("TDRC", QString());
  // The track number and the year are written as text, just as they were read.
  w.Text("TYER", Data.Year);
  w.Text("TRCK", Data.TrackNr);
  w.Text("TCON", Data.Genre);
  w.Text("TCOP", Data.Copyright);
  w.Text("TOPE", Data.OrigArtist);
  w.Text("TCOM", Data.Composer);
  w.Text("TBPM", Data.BPM);

  // 0 writes both frames, 1 writes TIT1 and empties GRP1, 2 writes only GRP1, and other values
  // touch neither.
  switch (Options.SaveId3GroupingToGRP1) {
  case 0:
    w.Text("TIT1", Data.Grouping);
    w.Text("GRP1", Data.Grouping);
    break;
  case 1:
    w.Text("TIT1", Data.Grouping);
    w.Text("GRP1", QString());
    break;
  case 2:
    w.Text("GRP1", Data.Grouping);
    break;
  default:
    break;
  }

  w.Text("TIT3", Data.Subtitle);
  w.Text("TDRL", Data.ReleaseTime);
  w.Text("TCAT", Data.PodcastCategory);
  w.Text("TDES", Data.PodcastDescription);
  w.Text("TGID", Data.PodcastID);
  w.Text("TOAL", Data.ShowTitle);
  w.Text("TKEY", Data.InitialKey);
  w.Text("TSOA", Data.Sorting.Album);
  w.Text("TSO2", Data.Sorting.AlbumArtist);
  w.Text("TSOP", Data.Sorting.Artist);
  w.Text("TSOC", Data.Sorting.Composer);
  w.Text("TSOT", Data.Sorting.Title);

  // The PCST frame is added or removed to match the podcast flag.
  SetPodcastFrame(Tag, Data.Podcast);

  // EpisodeID may be any text, so it follows the tag's encoding.
  w.Txxx(QStringLiteral("EpisodeID"), Data.EpisodeID, w.Unicode);
  // Season and episode numbers hold only digits, so single-byte is enough.
  w.Txxx(QStringLiteral("SeasonNumber"), KeepDigitsOnly(Data.SeasonNumber), false);
  w.Txxx(QStringLiteral("EpisodeNumber"), KeepDigitsOnly(Data.EpisodeNumber), false);
  // A video kind of 0 is written as empty text.
  w.Txxx(QStringLiteral("VideoKind"), Data.VideoKind != 0 ? QString::number(Data.VideoKind) : QString(), false);

  // Written as "1" for a compilation and as empty text otherwise, which the reader treats as not a
  // compilation.
  w.IsoText("TCMP", Data.PartOfACompilation ? QStringLiteral("1") : QString());

  // The single-byte WXXX with an empty description is the one the reader takes the URL from.
  Tag.WXXXFrames().AddItem(kNoFlags, Data.URL, false, QString(), QString());

  // The lyrics frame uses the chosen encoding, and the same text is given for both encodings.
  Tag.AddUnsycLyricsFrame(kNoFlags, kEng, w.Unicode, QString(), Data.Lyrics, QString(), Data.Lyrics);

  // Only one single-byte comment without description may stay.
  Tag.CommFrames().KeepFirstPlainComment();
  // Written after the cleanup, so it updates the single plain comment that remains.
  w.Comm(QString(), Data.Comment, w.Unicode);

  w.Text("TENC", Data.EncodedBy);
  w.Text("TPOS", Data.DiscNr);
  w.Text("TPE3", Data.Conductor);
  w.Text("TEXT", Data.Lyricist);
  w.Text("TOLY", Data.OrigLyricist);
  w.Text("TRSN", Data.RadioName);
  w.Text("TPUB", Data.LabelTitle);
  w.Text("TSRC", Data.ISRC);
  w.Text("TPE4", Data.RemixedBy);

  // Each URL frame is written from its field, including empty ones.
  for (const auto& m : kUrlMappings)
    Tag.URLFrames().AddItem(m.FrameId, kNoFlags, Data.*m.Field);

  // Both encodings of the preference comment get empty text. A stale preference word would
  // otherwise become the rating on the next read whenever the POPM byte is 0.
  Tag.CommFrames().AddItem(kNoFlags, kEng, false, QStringLiteral("MusicMatch_Preference"), QString(),
                           QStringLiteral("MusicMatch_Preference"), QString());
  Tag.CommFrames().AddItem(kNoFlags, kEng, true, QStringLiteral("MusicMatch_Preference"), QString(),
                           QStringLiteral("MusicMatch_Preference"), QString());

  // Every star count maps to a byte that reads back as the same count.
  const quint8 ratingByte = PopmByteFromRating(Data.Rating);
  if (Tag.POPMFrames().Count() > 0) {
    QStringList emails;
    // The addresses are collected first, so the loop that adds frames does not walk the list it
    // changes. Each existing POPM frame then gets the new byte.
    for (const auto& f : Tag.POPMFrames())
      emails << f.EmailToUser;
    for (const QString& e : emails)
      Tag.POPMFrames().AddItem(e, ratingByte, QByteArray());
  } else {
    // Without any POPM frame, one is written under the email the reader prefers.
    Tag.POPMFrames().AddItem(QStringLiteral("Windows Media Player 9 Series"), ratingByte, QByteArray());
  }

  // Mood goes both to the tag's own mood and to a single-byte MusicMatch comment. The reader
  // checks them in that order.
  Tag.SetWMPMood(Data.Mood);
  w.Comm(QStringLiteral("MusicMatch_Mood"), Data.Mood, false);

  // The Helium rating is rewritten only when the tag already holds one with text, so tags that
  // never had it do not gain it.
  if (!GetTxxxFrameText(Tag, QStringLiteral("#Helium2 Rating"), false, true).isEmpty())
    w.Txxx(QStringLiteral("#Helium2 Rating"), QString::number(Data.Rating), false);

  // Catalog number and show sort name are stored as comments with fixed descriptions, in the tag's
  // encoding.
  w.Comm(QStringLiteral("Catalog Number"), Data.CatalogNr, w.Unicode);
  w.Comm(QStringLiteral("Sort Show"), Data.Sorting.Show, w.Unicode);

  // A null CoverStream leaves the picture frames as they are.
  if (CoverStream)
    Tag.EncodeFileToAPIC(*CoverStream, Options.MarkCoverArtAsFront);
  return true;
}

// ---------------------------------------------------------------------------
// MPEG adapters
// ---------------------------------------------------------------------------

bool ReadId3v2TagData(TFileTagData& Data, const QString& FileName, QByteArray& CoverStream,
                      const TWriteTagsOptions& Options)
{
  // The lambda runs inside WithMusicFileErrorText, which is given the file name.
  return WithMusicFileErrorText(FileName, [&] {
    TID3v2Tag tag(Options.LegacyCodePage);
    tag.LinkToFile(FileName);
    return Id3v2TagToFileTagData(tag, Data, &CoverStream, Options);
  });
}

bool ReadId3v2TagData(TFileTagData& Data, TReadFile& File, QByteArray& CoverStream,
                      const TWriteTagsOptions& Options)
{
  return WithMusicFileErrorText(File.FileName(), [&] {
    TID3v2Tag tag(Options.LegacyCodePage);
    tag.LinkToFile(File);
    return Id3v2TagToFileTagData(tag, Data, &CoverStream, Options);
  });
}

bool WriteId3v2TagData(TFileTagData& Data, const QString& FileName, const QByteArray* CoverStream,
                       const TWriteTagsOptions& Options)
{
  return WithMusicFileErrorText(FileName, [&] {
    // A copy of Data is what gets mapped into the tag.
    const TFileTagData copy = Data;
    // One open for the read of the tag and its write.
    TReadFile file;
    // The file is opened once for writing, so the tag read and the save share one handle.
    if (!file.OpenForWrite(FileName))
      throw ETagError(TTagTexts::tr("Cannot open file \"%1\". %2").arg(FileName, file.ErrorString()));
    TID3v2Tag tag(Options.LegacyCodePage);
    // The tag is linked first, so its existing frames are loaded and frames the record does not
    // cover are kept.
    tag.LinkToFile(file);
    const bool result = FileTagDataToId3v2Tag(tag, copy, CoverStream, Options);
    // Saves through the file the tag was read from, with the caller's options.
    tag.SaveToFile(Options, &file);
    return result;
  });
}

bool DeleteId3v2Tags(const QString& FileName, const TWriteTagsOptions& Options)
{
  return WithMusicFileErrorText(FileName, [&] {
    TID3v2Tag tag(Options.LegacyCodePage);
    // The file's tag must be linked before it can be removed.
    tag.LinkToFile(FileName);
    tag.RemoveTagFromFile();
    return true;
  });
}
