// The MP4 read, write and delete adapters: the music-file record mapped onto
// the iTunes items and the Windows Xtra texts.

#include "taglib/mp4/mp4_file.h"

#include "taglib/format_registry.h"
#include "taglib/toolkit/read_file.h"
#include "taglib/toolkit/text.h"
#include "taglib/toolkit/tag_error.h"
#include "taglib/id3v1/id3v1_tag.h"
#include "taglib/record/write_options.h"

#include <exception>

namespace {

// Ties an item type to the record field it fills, through a pointer to member.
struct TTextItem {
  const char* Item;
  QString TFileTagData::*Field;
};

// Literals are split where a hex digit follows A9, as in "\xA9" "ART", because a \x escape would
// swallow every following hex digit.
const QByteArray kNam("\xA9nam"), kArt("\xA9" "ART"), kAlb("\xA9" "alb"), kDay("\xA9" "day"),
    kGen("\xA9gen"), kCmt("\xA9" "cmt"), kWrt("\xA9wrt"), kOpe("\xA9ope"), kCpy("\xA9" "cpy"),
    kUrl("\xA9url"), kEnc("\xA9" "enc"), kLyr("\xA9lyr"), kGrp("\xA9grp"), kToo("\xA9too");

// The Xtra texts and their record fields, in the order they are read and written.
struct TXtraText {
  const char* Name;
  QString TFileTagData::*Field;
};
// When read, these only fill fields the items left empty. When written, every one is set, and a
// blank field removes its Xtra item.
const TXtraText kXtraTexts[] = {
    {"WM/Publisher", &TFileTagData::LabelTitle},
    {"WM/SubTitle", &TFileTagData::Subtitle},
    {"WM/Mood", &TFileTagData::Mood},
    {"WM/Conductor", &TFileTagData::Conductor},
    {"WM/PartOfSet", &TFileTagData::DiscNr},
    {"WM/InitialKey", &TFileTagData::InitialKey},
    {"WM/ContentGroupDescription", &TFileTagData::Grouping},
    {"WM/AuthorURL", &TFileTagData::ArtistPage},
    {"WM/EncodedBy", &TFileTagData::EncodedBy},
};

// The name of the freeform item holding the key, matched without regard to case.
const QString kInitialKey = QStringLiteral("INITIALKEY");

QString ErrorText(const std::exception& E)
{
  // A tag error keeps its own message. Any other exception gives its what() decoded as local 8-bit
  // text.
  if (const auto* t = dynamic_cast<const ETagError*>(&E))
    return t->Message();
  return QString::fromLocal8Bit(E.what());
}

[[noreturn]] void RethrowRead(const QString& FileName, const QString& Message)
{
  // Puts the file name in front of the message. [[noreturn]] lets the catch blocks below end
  // without a return.
  throw ETagError(TTagTexts::tr("Error reading m4a information from file: %1\r\nError message: %2")
                      .arg(FileName, Message));
}

[[noreturn]] void RethrowWrite(const QString& FileName, const QString& Message)
{
  throw ETagError(TTagTexts::tr("Error writing m4a information to file: %1\r\nError message: %2")
                      .arg(FileName, Message));
}

// Fields that are plain texts of one item both ways, in the order the writer
// sets them after the genre.
const TTextItem kPlainTexts[] = {
    {"\xA9" "cmt", &TFileTagData::Comment},   {"\xA9wrt", &TFileTagData::Composer},
    {"\xA9ope", &TFileTagData::OrigArtist},  {"\xA9" "cpy", &TFileTagData::Copyright},
    {"\xA9url", &TFileTagData::URL},         {"\xA9" "enc", &TFileTagData::EncodedBy},
    {"mood", &TFileTagData::Mood},
};

void ReadRecord(TMp4File& M, TFileTagData& Data)
{
  TFileProperties& p = Data.FileProperties;
  // Every count other than 1 is shown as stereo, including 0 and 6.
  p.Channels = M.Chanels() == 1 ? TTagTexts::tr("mono") : TTagTexts::tr("stereo");
  p.Duration = M.Duration();
  p.Bitrate = M.Bitrate();
  p.Samplerate = M.Samplearate();
  p.BitDepth = M.BitDepth();
  p.FileSize = M.FileSize();
  p.IsVBR = false;
  p.TagVersion = QStringLiteral("mp4");
  Data.PartOfACompilation = M.GetCompilation();

  Data.Title = M.GetStringByFrameName(kNam);
  Data.Artist = M.GetStringByFrameName(kArt);
  Data.Album = M.GetStringByFrameName(kAlb);
  Data.Year = M.GetStringByFrameName(kDay);
  Data.Genre = M.GetStringByFrameName(kGen);
  Data.Comment = M.GetStringByFrameName(kCmt);
  Data.Composer = M.GetStringByFrameName(kWrt);
  Data.OrigArtist = M.GetStringByFrameName(kOpe);
  Data.Copyright = M.GetStringByFrameName(kCpy);
  Data.URL = M.GetStringByFrameName(kUrl);
  Data.EncodedBy = M.GetStringByFrameName(kEnc);
  Data.TrackNr = M.GetTrackNumber();
  Data.BPM = M.GetBPM();
  Data.Lyrics = NormalizeLineBreaks(M.GetStringByFrameName(kLyr));
  // The ID3v1 genre index serves only when no "\xA9gen" text exists.
  if (Data.Genre.isEmpty())
    Data.Genre = M.GetGenreByIndex();
  Data.DiscNr = M.GetDiscNumber();
  p.Encoder = M.GetStringByFrameName(kToo);
  Data.Rating = M.GetRatingStars();
  Data.Mood = M.GetStringByFrameName("mood");
  {
    // "aART" wins, and "orch" serves only when "aART" is blank. WriteRecord empties "orch", so
    // after a write only "aART" counts.
    const QString aart = M.GetStringByFrameName("aART");
    const QString orch = M.GetStringByFrameName("orch");
    if (!aart.trimmed().isEmpty())
      Data.AlbumArtist = aart;
    else if (!orch.trimmed().isEmpty())
      Data.AlbumArtist = orch;
    else
      Data.AlbumArtist = aart;
  }
  Data.Conductor = M.GetStringByFrameName("cond");
  Data.Lyricist = M.GetStringByFrameName("lyrt");
  Data.OrigLyricist = M.GetStringByFrameName("olyr");
  Data.FilePage = M.GetStringByFrameName("furl");
  Data.ArtistPage = M.GetStringByFrameName("aurl");
  Data.SourcePage = M.GetStringByFrameName("surl");
  Data.RadioName = M.GetStringByFrameName("rnam");
  Data.RadioPage = M.GetStringByFrameName("rurl");
  Data.BuyPage = M.GetStringByFrameName("burl");
  Data.ISRC = M.GetStringByFrameName("ISRC");
  Data.CatalogNr = M.GetStringByFrameName("cat#");
  Data.LabelTitle = M.GetStringByFrameName("labl");
  Data.RemixedBy = M.GetStringByFrameName("rmix");
  Data.Grouping = M.GetStringByFrameName(kGrp);
  Data.Subtitle = M.GetStringByFrameName("subt");
  Data.ReleaseTime = M.GetStringByFrameName("relt");
  Data.Podcast = M.GetPodcast();
  Data.PodcastCategory = M.GetStringByFrameName("catg");
  Data.PodcastDescription = M.GetStringByFrameName("desc");
  {
    // The longer of "desc" and "ldes" wins, since WriteRecord cuts "desc" to 255 bytes and puts
    // the whole text in "ldes".
    const QString ldes = M.GetStringByFrameName("ldes");
    if (ldes.size() > Data.PodcastDescription.size())
      Data.PodcastDescription = ldes;
  }
  Data.PodcastID = M.GetStringByFrameName("egid");
  Data.PodcastURL = M.GetStringByFrameName("purl");
  Data.ShowTitle = M.GetStringByFrameName("tvsh");
  Data.EpisodeID = M.GetStringByFrameName("tven");
  Data.SeasonNumber = M.GetSeasonNumber();
  Data.EpisodeNumber = M.GetEpisodeNumber();
  Data.VideoKind = M.GetVideoKind();
  Data.VideoKindExists = M.HasVideoKind();
  Data.InitialKey = M.GetFreeformString(kInitialKey);
  Data.Sorting.Title = M.GetStringByFrameName("sonm");
  Data.Sorting.Artist = M.GetStringByFrameName("soar");
  Data.Sorting.AlbumArtist = M.GetStringByFrameName("soaa");
  Data.Sorting.Album = M.GetStringByFrameName("soal");
  Data.Sorting.Composer = M.GetStringByFrameName("soco");
  Data.Sorting.Show = M.GetStringByFrameName("sosn");

  // Xtra texts only fill what the items left empty, so for example an item "\xA9grp" beats
  // "WM/ContentGroupDescription".
  if (!M.FXtraFrameList.empty())
    for (const TXtraText& x : kXtraTexts)
      if ((Data.*x.Field).isEmpty())
        Data.*x.Field = M.GetXtraString(QString::fromLatin1(x.Name));
}

void WriteRecord(TMp4File& M, const TFileTagData& Data, const QByteArray* CoverStream)
{
  M.SetCompilation(Data.PartOfACompilation);
  M.FSetStringByFrameName255(kNam, Data.Title);
  M.FSetStringByFrameName255(kArt, Data.Artist);
  M.FSetStringByFrameName255(kAlb, Data.Album);
  M.FSetStringByFrameName255(kDay, Data.Year);
  // A genre with an ID3v1 index goes to "gnre" and the "\xA9gen" text is emptied. Any other genre
  // is written as text and "gnre" is deleted.
  if (Id3v1GenreIndex(Data.Genre) >= 148) {
    M.SetGenreIndex(QString());
    M.FSetStringByFrameName255(kGen, Data.Genre);
  } else {
    M.SetGenreIndex(Data.Genre);
    M.FSetStringByFrameName255(kGen, QString());
  }
  for (const TTextItem& t : kPlainTexts)
    M.FSetStringByFrameName255(QByteArray(t.Item), Data.*t.Field);
  M.FSetStringByFrameName255("orch", QString());
  M.FSetStringByFrameName255("aART", Data.AlbumArtist);
  M.FSetStringByFrameName255("cond", Data.Conductor);
  M.FSetStringByFrameName255("lyrt", Data.Lyricist);
  M.FSetStringByFrameName255("olyr", Data.OrigLyricist);
  M.FSetStringByFrameName255("furl", Data.FilePage);
  M.FSetStringByFrameName255("aurl", Data.ArtistPage);
  M.FSetStringByFrameName255("surl", Data.SourcePage);
  M.FSetStringByFrameName255("rnam", Data.RadioName);
  M.FSetStringByFrameName255("rurl", Data.RadioPage);
  M.FSetStringByFrameName255("burl", Data.BuyPage);
  M.FSetStringByFrameName255("ISRC", Data.ISRC);
  M.FSetStringByFrameName255("cat#", Data.CatalogNr);
  M.FSetStringByFrameName255("labl", Data.LabelTitle);
  M.FSetStringByFrameName255("rmix", Data.RemixedBy);

  // Lyrics read with their odd line breaks made LF come back as the file
  // holds them when they were not edited.
  const QString storedLyrics = M.GetStringByFrameName(kLyr);
  if (storedLyrics != Data.Lyrics && NormalizeLineBreaks(storedLyrics) != Data.Lyrics)
    M.SetStringByFrameName(kLyr, Data.Lyrics);
  M.FSetStringByFrameName255(kGrp, Data.Grouping);
  // Subtitle and lyrics use SetStringByFrameName, so they are not cut to 255 bytes.
  M.SetStringByFrameName("subt", Data.Subtitle);
  M.FSetStringByFrameName255("relt", Data.ReleaseTime);
  M.FSetStringByFrameName255("catg", Data.PodcastCategory);

  M.SetPodcast(Data.Podcast);
  M.FSetStringByFrameName255("desc", Data.PodcastDescription);
  // The whole description goes to "ldes" whenever "desc" cannot hold it.
  if (Data.PodcastDescription.toUtf8().size() > 255)
    M.SetStringByFrameName("ldes", Data.PodcastDescription);
  else
    M.SetStringByFrameName("ldes", QString());
  M.FSetStringByFrameName255("purl", Data.PodcastURL);
  M.FSetStringByFrameName255("egid", Data.PodcastID);

  M.FSetStringByFrameName255("tvsh", Data.ShowTitle);
  M.FSetStringByFrameName255("tven", Data.EpisodeID);
  M.SetSeasonNumber(Data.SeasonNumber);
  M.SetEpisodeNumber(Data.EpisodeNumber);

  M.SetTrackNumber(Data.TrackNr);
  M.SetBPM(Data.BPM);
  M.SetDiscNumber(Data.DiscNr);
  M.SetRatingStars(Data.Rating);
  // A media kind of 0 ("Movie" to players) is written only over one the file has.
  if (Data.VideoKind != 0 || M.HasVideoKind())
    M.SetVideoKind(Data.VideoKind);
  M.SetFreeformString(kInitialKey, Data.InitialKey);

  M.FSetStringByFrameName255("sonm", Data.Sorting.Title);
  M.FSetStringByFrameName255("soar", Data.Sorting.Artist);
  M.FSetStringByFrameName255("soaa", Data.Sorting.AlbumArtist);
  M.FSetStringByFrameName255("soal", Data.Sorting.Album);
  M.FSetStringByFrameName255("soco", Data.Sorting.Composer);
  M.FSetStringByFrameName255("sosn", Data.Sorting.Show);

  // Runs after the items, so these fields are written both as items and as Xtra texts.
  for (const TXtraText& x : kXtraTexts)
    M.SetXtraString(QString::fromLatin1(x.Name), Data.*x.Field);

  // A null pointer leaves the picture alone, while an empty stream removes the first picture.
  if (CoverStream)
    M.SetCoverArtFromStream(CoverStream);
}

} // namespace

bool ReadMp4TagData(TFileTagData& Data, const QString& FileName, QByteArray& CoverStream,
                const TWriteTagsOptions& Options)
{
  // Stays false unless the whole read succeeds.
  Data.TagExists = false;
  try {
    TMp4File m;
    // A file the loader rejects returns false; only exceptions reach the catch block.
    if (!m.LoadFromFile(FileName))
      return false;
    ReadRecord(m, Data);
    if (m.CoverExists())
      m.GetCoverArtToStream(CoverStream);
    Data.TagExists = true;
    return true;
  } catch (const std::exception& e) {
    RethrowRead(FileName, ErrorText(e));
  }
}

bool WriteMp4TagData(TFileTagData& Data, const QString& FileName, const QByteArray* CoverStream,
                 const TWriteTagsOptions& Options)
{
  try {
    TMp4File m;
    TReadFile file; // one open for the read and the write of the item list
    // Failing the load of a file over 2 GB throws. Any other failure just returns false.
    if (!m.LoadFromFile(FileName, &file)) {
      if (m.FileIsBiggerThan2Gb())
        throw ETagError(
            TTagTexts::tr("Error writing mp4 file, mp4 files bigger that 2GB is not supported right now."));
      return false;
    }
    WriteRecord(m, Data, CoverStream);
    // Taken after WriteRecord, so it tells whether "stik" is now set. It reaches Data only after
    // SaveToFile returns.
    const bool videoKindExists = m.HasVideoKind();
    // Must run before SaveToFile, so that FXtraFrameData holds the edited Xtra items.
    m.BuildXtraFrameData();
    m.SaveToFile(Options, &file);
    Data.VideoKindExists = videoKindExists;
    return true;
  } catch (const std::exception& e) {
    RethrowWrite(FileName, ErrorText(e));
  }
}

bool DeleteMp4Tags(const QString& FileName, const TWriteTagsOptions& Options)
{
  try {
    TMp4File m;
    TReadFile file;
    if (!m.LoadFromFile(FileName, &file)) {
      if (m.FileIsBiggerThan2Gb())
        throw ETagError(
            TTagTexts::tr("Error writing mp4 file, mp4 files bigger that 2GB is not supported right now."));
      return false;
    }
    // The compilation item stays, holding 0.
    m.SetCompilation(false);
    // Items not named in these lists stay, for example "\xA9grp", "\xA9too", "subt" and the
    // podcast and TV items.
    for (const QByteArray& n : {kNam, kArt, kAlb, kDay, kGen, kCmt, kWrt, kOpe, kCpy, kUrl, kEnc})
      m.SetStringByFrameName(n, QString());
    m.DeleteFrame("trkn");
    m.DeleteFrame("tmpo");
    m.DeleteFrame("gnre");
    m.SetStringByFrameName(kLyr, QString());
    m.SetCoverArtFromStream(nullptr);
    m.DeleteFrame("disk");
    m.SetRatingStars(0);
    for (const char* n : {"mood", "orch", "aART", "cond", "lyrt", "olyr", "furl", "aurl", "surl", "rnam", "rurl",
                          "burl", "ISRC", "cat#", "labl", "rmix"})
      m.SetStringByFrameName(n, QString());
    m.SetFreeformString(kInitialKey, QString());
    for (const char* n : {"sonm", "soar", "soaa", "soal", "soco", "sosn"})
      m.SetStringByFrameName(n, QString());
    // BuildXtraFrameData is not called afterwards, so FXtraFrameData stays empty for the save.
    m.ClearXtraFrameData();
    m.SaveToFile(Options, &file);
    return true;
  } catch (const std::exception& e) {
    RethrowWrite(FileName, ErrorText(e));
  }
}
