// The ASF adapters: the music-file record to and from the attributes of an
// ASF header (.asf, .wma, .wmv).

#include "taglib/asf/asf_file.h"
#include "taglib/format_registry.h"
#include "taglib/toolkit/read_file.h"
#include "taglib/toolkit/text.h"
#include "taglib/toolkit/tag_error.h"
#include "taglib/id3v1/id3v1_tag.h"
#include "taglib/id3v2/id3v2_tag.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Text fields that read (right-trimmed) and write one attribute each. The
// five names without "WM/" are the Content Description texts. The names are
// literal QStrings, so a look-up builds no name.
struct TPlainField {
  // The attribute name exactly as it is written. Reading looks it up trimmed and without regard to
  // case, so stored spellings that differ only in case or in a trailing zero still match.
  QString Name;
  // A pointer to a member. FillRecord and FillAttributes both reach the same string through it as
  // Data.*Member, so one table drives both the read and the write of a field.
  QString TFileTagData::*Member;
};

// In the order of writing; the fields with rules of their own sit between.
const TPlainField kFieldsBeforeGenre[] = {
    {QStringLiteral("Title"), &TFileTagData::Title},
    {QStringLiteral("Author"), &TFileTagData::Artist},
    {QStringLiteral("WM/AlbumTitle"), &TFileTagData::Album},
    {QStringLiteral("WM/Year"), &TFileTagData::Year},
};
// Between kFieldsBeforeGenre and these, "WM/Genre" and "WM/GenreID" are handled by code of their
// own. The same holds for the pair fields and the track numbers that follow these.
const TPlainField kFieldsAfterGenre[] = {
    {QStringLiteral("Description"), &TFileTagData::Comment},
    {QStringLiteral("WM/Composer"), &TFileTagData::Composer},
    {QStringLiteral("WM/OriginalArtist"), &TFileTagData::OrigArtist},
    {QStringLiteral("Copyright"), &TFileTagData::Copyright},
};
// Sits between the BPM pair and the star rating. Writing runs SetStarRating right after these
// fields.
const TPlainField kFieldsAfterBpm[] = {
    {QStringLiteral("WM/Lyrics"), &TFileTagData::Lyrics},
};
// Written after SetStarRating. On reading, the rating is worked out at the end of FillRecord
// instead, which does not matter because each field is read on its own.
const TPlainField kFieldsAfterRating[] = {
    {QStringLiteral("WM/Mood"), &TFileTagData::Mood},
    {QStringLiteral("WM/PartOfSet"), &TFileTagData::DiscNr},
    {QStringLiteral("WM/AlbumArtist"), &TFileTagData::AlbumArtist},
    {QStringLiteral("WM/Conductor"), &TFileTagData::Conductor},
    {QStringLiteral("WM/Writer"), &TFileTagData::Lyricist},
    {QStringLiteral("WM/OriginalLyricist"), &TFileTagData::OrigLyricist},
    {QStringLiteral("WM/AudioFileURL"), &TFileTagData::FilePage},
    {QStringLiteral("WM/AuthorURL"), &TFileTagData::ArtistPage},
    {QStringLiteral("WM/AudioSourceURL"), &TFileTagData::SourcePage},
    {QStringLiteral("WM/RadioStationName"), &TFileTagData::RadioName},
    {QStringLiteral("WM/RadioStationURL"), &TFileTagData::RadioPage},
    {QStringLiteral("WM/MusicBuyUrl"), &TFileTagData::BuyPage},
    {QStringLiteral("WM/ISRC"), &TFileTagData::ISRC},
    {QStringLiteral("WM/Publisher"), &TFileTagData::LabelTitle},
    {QStringLiteral("WM/CatalogNumber"), &TFileTagData::CatalogNr},
    {QStringLiteral("WM/InitialKey"), &TFileTagData::InitialKey},
    {QStringLiteral("WM/ContentGroupDescription"), &TFileTagData::Grouping},
    {QStringLiteral("WM/SubTitle"), &TFileTagData::Subtitle},
    {QStringLiteral("WM/OriginalReleaseTime"), &TFileTagData::ReleaseTime},
};
// Podcast texts. The flag "WM/ItunesPodcast" is read and written apart from them.
const TPlainField kPodcastFields[] = {
    {QStringLiteral("WM/ItunesPodcastCategory"), &TFileTagData::PodcastCategory},
    {QStringLiteral("WM/ItunesPodcastDesc"), &TFileTagData::PodcastDescription},
    {QStringLiteral("WM/ItunesPodcastID"), &TFileTagData::PodcastID},
    {QStringLiteral("WM/ItunesPodcastURL"), &TFileTagData::PodcastURL},
};
// These members live in TFileTagData::Sorting rather than in the record itself, so the member
// pointer is into TSorting.
const struct {
  QString Name;
  QString TSorting::*Member;
} kSortingFields[] = {
    {QStringLiteral("WM/TitleSortOrder"), &TSorting::Title},
    {QStringLiteral("WM/ArtistSortOrder"), &TSorting::Artist},
    {QStringLiteral("WM/AlbumArtistSortOrder"), &TSorting::AlbumArtist},
    {QStringLiteral("WM/AlbumSortOrder"), &TSorting::Album},
    {QStringLiteral("WM/ComposerSortOrder"), &TSorting::Composer},
    {QStringLiteral("WM/ShowSortOrder"), &TSorting::Show},
};
// Read and written after the sorting names and "WM/VideoKind".
const TPlainField kShowFields[] = {
    {QStringLiteral("WM/Show"), &TFileTagData::ShowTitle},
    {QStringLiteral("WM/EpisodeID"), &TFileTagData::EpisodeID},
};

// Fields that read the first attribute, or the second when it is blank, and
// write both.
struct TPairField {
  QString Name;
  QString Fallback;
  QString TFileTagData::*Member;
};
// Reads "WM/URL", or "WM/UserWebURL" when the first is blank after trimming. Writing puts the same
// text into both.
const TPairField kUrlField = {QStringLiteral("WM/URL"), QStringLiteral("WM/UserWebURL"), &TFileTagData::URL};
const TPairField kEncodedByField = {QStringLiteral("WM/EncodedBy"), QStringLiteral("WM/CodedBy"),
                                    &TFileTagData::EncodedBy};
// Reads "WM/BeatsPerMinute", or "WM/BPM" when that is blank. Writing puts the same text into both.
const TPairField kBpmField = {QStringLiteral("WM/BeatsPerMinute"), QStringLiteral("WM/BPM"), &TFileTagData::BPM};

// The stored "WM/SharedUserRating" values of one to five stars.
constexpr quint32 kSharedUserRating[6] = {0, 1, 25, 50, 75, 99};

// A decimal number with optional sign, as a whole text; Default otherwise.
int ToIntDef(const QString& S, int Default)
{
  // The whole text must be a number, so "12x" gives Default and not 12.
  bool ok = false;
  const int v = S.toInt(&ok);
  return ok ? v : Default;
}

// Halves go to the even neighbour.
quint64 DivRoundEven(quint64 Value, quint64 Divisor)
{
  // A worked case: 1500/1000 gives q=1, r=500, a tie with q odd, so the result is 2. 2500/1000
  // gives 2, since q is even. 1501/1000 gives 2, because r=501 > 499. Comparing r with Divisor-r
  // avoids computing 2*r. Divisor must not be zero; callers pass 1000 and 10000000.
  const quint64 q = Value / Divisor, r = Value % Divisor;
  if (r > Divisor - r || (r == Divisor - r && (q & 1)))
    return q + 1;
  return q;
}

qint32 ClampToInt32(quint64 V)
{
  // Values above 2147483647 stop at that maximum, so a huge duration or bitrate does not wrap
  // round to a negative number.
  return V > quint64(std::numeric_limits<qint32>::max()) ? std::numeric_limits<qint32>::max() : qint32(V);
}

// Maps a stored rating byte to stars. The stored values 1, 25, 50, 75 and 99 give 1 to 5 stars.
// For example, 30 gives 2 and 80 gives 4.
int StarsOfSharedUserRating(quint8 Value)
{
  if (Value == 0)
    return 0;
  if (Value <= 24)
    return 1;
  if (Value <= 48)
    return 2;
  if (Value <= 73)
    return 3;
  if (Value <= 97)
    return 4;
  return 5; // 98 sits nearer the five-star value 99 than the four-star 75
}

// Takes the number between the first '(' and the next ')'. "(17)" becomes genre name 17 if that
// index is 148 or less and present in the list. "(300)" or "(abc)" keeps the whole right-trimmed
// text. "(-1)" and a text with no closing parenthesis give an empty genre.
QString GenreFromGenreID(const QString& GenreIdText)
{
  const QString text = AsfTrimRight(GenreIdText);
  const qsizetype open = text.indexOf(u'(');
  const qsizetype close = open < 0 ? -1 : text.indexOf(u')', open + 1);
  if (close < 0)
    return {};
  // 256 lies outside every index, so a text that is not a number falls through to the branch that
  // keeps the text.
  const int number = ToIntDef(text.mid(open + 1, close - open - 1), 256);
  const QStringList& names = Id3v1GenreNames();
  QString genre;
  if (number >= 0 && number <= 148 && number < names.size())
    genre = names[number];
  if (genre.isEmpty() && number >= 0)
    genre = text;
  return genre;
}

const QString kId3Name = QStringLiteral("ID3");

// The descriptors the record reads, found in one walk of the file's list:
// the first descriptor of each name the record asks for, so that filling the
// record does not search the whole list once per field. Names are compared
// as TASFFile compares them (trimmed, without regard to case).
class TAsfAttributes {
public:
  // FFirst has one slot per name in Names(). A single walk keeps the first descriptor of each
  // name; later duplicates are ignored, which matches FindDescriptor returning the first.
  explicit TAsfAttributes(const TASFFile& Asf) : FAsf(Asf), FFirst(Names().size(), nullptr)
  {
    for (const TContentDescriptor& d : Asf.ExtContentDescriptorObjects()) {
      // The slot is found with the same trimmed, case-blind comparison that TASFFile uses.
      const int slot = SlotOf(AsfTrimmedName(d.DescriptorName));
      if (slot >= 0 && !FFirst[size_t(slot)])
        FFirst[size_t(slot)] = &d;
    }
  }

  // As TASFFile::FindDescriptor.
  const TContentDescriptor* Find(const QString& Name) const
  {
    const int slot = SlotOf(AsfTrimmedName(Name));
    // A name outside the list has no slot, so it falls back to the file's own full search.
    return slot >= 0 ? FFirst[size_t(slot)] : FAsf.FindDescriptor(Name);
  }
  // As TASFFile::GetStringAttributeByID (the Content Description texts
  // are no descriptors and come from the file object).
  QString Text(const QString& Name) const
  {
    // Names without a slot, among them the five Content Description texts (removed from Names),
    // are answered by the file object.
    const int slot = SlotOf(AsfTrimmedName(Name));
    if (slot < 0)
      return FAsf.GetStringAttributeByID(Name);
    const TContentDescriptor* d = FFirst[size_t(slot)];
    // A descriptor whose value is not of Unicode type reads as an empty text, just as a missing
    // descriptor does.
    return d && d->DescriptorValueDataType == AsfTypeUnicode ? d->DescriptorValueInUnicode : QString();
  }

private:
  static const std::vector<QString>& Names();
  // As QStringView::compare without regard to case (its order and its
  // answer), folding plain ASCII on the spot: every field of the record asks
  // a few of these, and the names are ASCII.
  static int CompareNames(QStringView A, QStringView B)
  {
    // The characters before index i have already compared equal without regard to case. Handing
    // only the rest to Qt at the first non-ASCII character therefore gives the same order as
    // comparing the whole strings.
    const qsizetype n = std::min(A.size(), B.size());
    for (qsizetype i = 0; i < n; ++i) {
      char16_t a = A[i].unicode(), b = B[i].unicode();
      if (a >= 128 || b >= 128)
        return A.mid(i).compare(B.mid(i), Qt::CaseInsensitive);
      if (a >= u'A' && a <= u'Z')
        a += u'a' - u'A';
      if (b >= u'A' && b <= u'Z')
        b += u'a' - u'A';
      if (a != b)
        return a < b ? -1 : 1;
    }
    // When one name is a prefix of the other, the shorter one sorts first. For example, "WM/Track"
    // sorts before "WM/TrackNumber".
    return A.size() == B.size() ? 0 : A.size() < B.size() ? -1 : 1;
  }
  static int SlotOf(QStringView TrimmedName)
  {
    const std::vector<QString>& names = Names();
    // A binary search. It depends on Names() being sorted in the same case-blind order that
    // CompareNames gives.
    const auto it = std::lower_bound(names.begin(), names.end(), TrimmedName,
                                     [](const QString& A, QStringView B) { return CompareNames(A, B) < 0; });
    if (it == names.end() || CompareNames(*it, TrimmedName) != 0)
      return -1;
    return int(it - names.begin());
  }

  // FFirst points into the file's descriptor vector. The file and that list must stay unchanged
  // for as long as this object is used.
  const TASFFile& FAsf;
  std::vector<const TContentDescriptor*> FFirst;
};

// The cover of an ID3v2 tag kept as the attribute "ID3": the front cover, or
// else the first picture. A damaged embedded tag counts as none.
bool ReadCoverFromEmbeddedId3(const TAsfAttributes& Asf, QByteArray& CoverStream)
{
  // The first "ID3" descriptor is used, as Find returns the first.
  const TContentDescriptor* id3 = Asf.Find(kId3Name);
  if (!id3)
    return false;
  // Only the picture is taken, so the code page of its texts does not matter.
  TID3v2Tag tag{TLegacyCodec()};
  try {
    // An ID3v2 tag that cannot be parsed throws here. It is then treated as having no cover, so
    // the ASF picture attribute is tried next.
    tag.LoadFromStream(id3->DescriptorValue);
  } catch (const ETagError&) {
    return false;
  }
  // The front cover comes first, otherwise the first APIC frame. A decode result below zero counts
  // as no cover.
  int index = tag.CoverFrontAPIC_DataFrameIndex();
  if (index < 0)
    index = tag.DataFrames().IndexOf("APIC");
  return index >= 0 && tag.DecodeAPIC_ToStream(index, &CoverStream) >= 0;
}

// Keeps an ID3v2 tag stored as the attribute "ID3" in step with the record;
// one is made when a cover is written into a file that has none.
void UpdateEmbeddedId3(TASFFile& Asf, const TFileTagData& Data, const QByteArray* CoverStream,
                       const TLegacyCodec& Codec)
{
  // An empty tag is added only when a cover is to be written. Without a cover and without an "ID3"
  // attribute, the function does nothing further.
  if (!Asf.FindDescriptor(kId3Name) && CoverStream) {
    TID3v2Tag empty(Codec);
    QByteArray bytes = empty.SaveToBytes();
    // An odd-sized tag gets one zero byte, so the stored length is even.
    if (bytes.size() % 2)
      bytes.append('\0');
    Asf.SetByteArrayAttributeByID(kId3Name, bytes);
  }
  // The last "ID3" descriptor is the one rewritten, while reading takes the first.
  const TContentDescriptor* last = nullptr;
  for (const TContentDescriptor& d : Asf.ExtContentDescriptorObjects())
    if (AsfSameName(d.DescriptorName, kId3Name))
      last = &d;
  if (!last)
    return;

  // If the stored tag does not parse, the function returns without touching it.
  TID3v2Tag tag(Codec);
  try {
    tag.LoadFromStream(last->DescriptorValue);
  } catch (const ETagError&) {
    // Not a tag we can read: rebuilding it would lose what it holds.
    return;
  }
  const TFlags none;
  // Each call hands one record field to the tag's text frames under its ID3v2 frame id.
  auto text = [&](const char* Id, const QString& Value) { tag.TextFrames().AddItem(Id, none, false, Value, QString()); };
  text("TIT2", Data.Title);
  text("TPE1", Data.Artist);
  text("TALB", Data.Album);
  text("TYER", Data.Year);
  text("TCON", Data.Genre);
  TCommFrames& comments = tag.CommFrames();
  // Walks from the end so that deleting does not shift entries not yet visited. Index 0 is never
  // removed; later non-Unicode comments with an empty short content are.
  for (int i = comments.Count() - 1; i >= 1; --i)
    if (!comments[i].IsUnicode && comments[i].ISOShortContent.isEmpty())
      comments.Delete(i);
  comments.AddItem(none, "eng", false, QString(), Data.Comment, QString(), QString());
  text("TCOM", Data.Composer);
  text("TOPE", Data.OrigArtist);
  text("TCOP", Data.Copyright);
  // The record's URL goes into a WXXX frame with an empty description.
  tag.WXXXFrames().AddItem(none, Data.URL, false, QString(), QString());
  text("TENC", Data.EncodedBy);
  text("TRCK", Data.TrackNr);
  text("TBPM", Data.BPM);
  tag.AddUnsycLyricsFrame(none, "eng", false, QString(), Data.Lyrics, QString(), QString());
  if (CoverStream)
    tag.EncodeFileToAPIC(*CoverStream, false);

  QByteArray bytes = tag.SaveToBytes();
  // 65535 is the largest value that SetByteArrayAttributeByID accepts. All APIC frames are
  // dropped, and the tag is saved again with only its texts.
  if (bytes.size() > 65535) {
    // The attribute cannot hold the pictures: the texts still go.
    for (int i = tag.DataFrames().Count() - 1; i >= 0; --i)
      if (tag.DataFrames()[i].FrameId == "APIC")
        tag.DataFrames().Delete(i);
    bytes = tag.SaveToBytes();
  }
  // A result shorter than 26 bytes, or one still over 65535, is stored as an empty value instead
  // of the tag.
  Asf.SetByteArrayAttributeByID(kId3Name, bytes.size() >= 26 && bytes.size() <= 65535 ? bytes : QByteArray());
}

const std::vector<QString>& TAsfAttributes::Names()
{
  // Built once, on first use: every name the record reads, so that each one gets a slot in
  // TAsfAttributes.
  static const std::vector<QString> names = [] {
    std::vector<QString> n;
    const auto add = [&](const auto& Fields) {
      for (const auto& f : Fields)
        n.push_back(f.Name);
    };
    add(kFieldsBeforeGenre);
    add(kFieldsAfterGenre);
    add(kFieldsAfterBpm);
    add(kFieldsAfterRating);
    add(kPodcastFields);
    add(kSortingFields);
    add(kShowFields);
    // Both names of a pair get slots, so the fallback look-up is also a slot hit.
    for (const TPairField* f : {&kUrlField, &kEncodedByField, &kBpmField}) {
      n.push_back(f->Name);
      n.push_back(f->Fallback);
    }
    for (const char* name : {"WM/PartOfACompilation", "WM/Genre", "WM/GenreID", "WM/TrackNumber", "WM/Track",
                             "WM/ModifiedBy", "WM/ItunesPodcast", "WM/VideoKind", "WM/SeasonNumber",
                             "WM/EpisodeNumber", "WM/SharedUserRating", "IsVBR", "WMFSDKVersion", "ID3"})
      n.push_back(QString::fromLatin1(name));
    // The Content Description texts are no descriptors: the file object
    // answers for them.
    std::erase_if(n, [](const QString& Name) {
      // The five Content Description names are removed. This makes Text send them to
      // GetStringAttributeByID, which reads them from the Content Description object.
      for (const char* text : {"Title", "Author", "Description", "Rating", "Copyright"})
        if (Name.compare(QLatin1StringView(text), Qt::CaseInsensitive) == 0)
          return true;
      return false;
    });
    const auto less = [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; };
    // Sorted and de-duplicated without regard to case. Each name then has exactly one slot, and
    // lower_bound in SlotOf finds it.
    std::sort(n.begin(), n.end(), less);
    n.erase(std::unique(n.begin(), n.end(),
                        [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) == 0; }),
            n.end());
    return n;
  }();
  return names;
}

void ReadStreamProperties(const TASFFile& Asf, const TAsfAttributes& Attributes, TFileProperties& P)
{
  const TAudioMediaTypeSpecificData& a = Asf.AudioMediaTypeSpecificData();
  switch (a.NumberOfChannels) {
  case 0: P.Channels = TTagTexts::tr("n/a"); break;
  case 1: P.Channels = TTagTexts::tr("mono"); break;
  case 2: P.Channels = TTagTexts::tr("stereo"); break;
  default: P.Channels = TTagTexts::tr("%1 channels").arg(a.NumberOfChannels); break;
  }
  P.Samplerate = qint32(a.SamplePerSecond);
  P.BitDepth = a.BitsPerSample;
  // Bytes per second times 8, divided by 1000, gives kbit/s. For example, 16000 B/s gives 128.
  P.Bitrate = ClampToInt32(DivRoundEven(quint64(a.AverageNumberOfBytePerSecond) * 8, 1000));

  const TFilePropertiesObjectData& f = Asf.FilePropertiesObjectData();
  quint64 play = 0;
  // PlayDuration is in 100 ns units and Preroll in milliseconds, so Preroll*10000 converts it. The
  // guard stops both the multiplication and the subtraction from overflowing; otherwise the
  // duration is 0. For example, 1,830,000,000 minus 3000 ms × 10000 gives 1,800,000,000, which is
  // 180 s.
  if (f.Preroll <= std::numeric_limits<quint64>::max() / 10000 && f.PlayDuration >= f.Preroll * 10000)
    play = f.PlayDuration - f.Preroll * 10000;
  P.Duration = ClampToInt32(DivRoundEven(play, 10000000));

  P.AdditionalPropertyName = TTagTexts::tr("Protected: ");
  // Bit 15 of the stream flags marks encrypted content.
  P.AdditionalPropertyData = (Asf.StreamPropertiesObjectData().Flags & 0x8000) ? TTagTexts::tr("yes")
                                                                                : TTagTexts::tr("no");
  const TContentDescriptor* vbr = Attributes.Find(QStringLiteral("IsVBR"));
  // Counts as VBR only for a Bool-typed value whose first byte is nonzero.
  P.IsVBR = vbr && vbr->DescriptorValueDataType == AsfTypeBool && !vbr->DescriptorValue.isEmpty() &&
            vbr->DescriptorValue[0] != 0;
  P.FileSize = Asf.FileSize();
  // Shown only when the SDK version text is non-blank after trimming.
  const QString sdk = AsfTrim(Attributes.Text(QStringLiteral("WMFSDKVersion")));
  if (!sdk.isEmpty())
    P.Encoder = QStringLiteral("Windows Media v") + sdk;
}

// Fills the record in the same order FillAttributes writes it. Every text is right-trimmed.
// CoverStream is only assigned when a cover is found.
void FillRecord(const TASFFile& File, TFileTagData& Data, QByteArray& CoverStream)
{
  const TAsfAttributes Asf(File);
  auto get = [&](const QString& Name) { return AsfTrimRight(Asf.Text(Name)); };
  auto getPair = [&](const TPairField& F) {
    const QString v = get(F.Name);
    // The fallback name is used only when the first name's text is blank after trimming at both
    // ends.
    return AsfTrim(v).isEmpty() ? get(F.Fallback) : v;
  };
  auto getPlain = [&](const auto& Fields) {
    for (const TPlainField& f : Fields)
      Data.*f.Member = get(f.Name);
  };

  // True only when the text parses as the number 1 ("1" or "01"). "yes" gives false.
  Data.PartOfACompilation =
      ToIntDef(AsfTrim(Asf.Text(QStringLiteral("WM/PartOfACompilation"))), 0) == 1;
  getPlain(kFieldsBeforeGenre);
  Data.Genre = get(QStringLiteral("WM/Genre"));
  // "WM/GenreID" is consulted only when "WM/Genre" is blank and the ID is not.
  if (AsfTrim(Data.Genre).isEmpty() && !AsfTrim(get(QStringLiteral("WM/GenreID"))).isEmpty())
    Data.Genre = GenreFromGenreID(get(QStringLiteral("WM/GenreID")));
  getPlain(kFieldsAfterGenre);
  Data.URL = getPair(kUrlField);
  Data.EncodedBy = getPair(kEncodedByField);
  Data.TrackNr = get(QStringLiteral("WM/TrackNumber"));
  if (AsfTrim(Data.TrackNr).isEmpty())
    Data.TrackNr = get(QStringLiteral("WM/Track"));
  Data.RemixedBy = get(QStringLiteral("WM/ModifiedBy"));
  Data.BPM = getPair(kBpmField);
  getPlain(kFieldsAfterBpm);
  getPlain(kFieldsAfterRating);
  // Any non-empty text sets the flag, whatever its value.
  Data.Podcast = !Asf.Text(QStringLiteral("WM/ItunesPodcast")).isEmpty();
  getPlain(kPodcastFields);
  for (const auto& f : kSortingFields)
    Data.Sorting.*f.Member = get(f.Name);
  Data.VideoKind = ToIntDef(AsfTrim(Asf.Text(QStringLiteral("WM/VideoKind"))), 0);
  getPlain(kShowFields);
  Data.SeasonNumber = KeepDigitsOnly(get(QStringLiteral("WM/SeasonNumber")));
  Data.EpisodeNumber = KeepDigitsOnly(get(QStringLiteral("WM/EpisodeNumber")));

  Data.Rating = 0;
  if (const TContentDescriptor* r = Asf.Find(QStringLiteral("WM/SharedUserRating")))
    Data.Rating = StarsOfSharedUserRating(r->DescriptorValue.size() == 4 ? quint8(r->DescriptorValue[0]) : 0);
  // With no star value, the Content Description "Rating" text is read as an integer. A text that
  // is not a number gives 0.
  if (Data.Rating == 0) {
    const QString text = AsfTrim(Asf.Text(QStringLiteral("Rating")));
    if (!text.isEmpty())
      Data.Rating = ToIntDef(text, 0);
  }

  ReadStreamProperties(File, Asf, Data.FileProperties);

  Data.CoverImageProperties.IsExists = false;
  // The cover of an embedded ID3v2 tag takes precedence over the ASF picture attribute.
  if (ReadCoverFromEmbeddedId3(Asf, CoverStream)) {
    Data.CoverImageProperties.IsExists = true;
  } else if (const TObjectData* picture = File.CoverPictureValue(); picture && !picture->isEmpty()) {
    quint8 type = 0;
    QString description;
    QByteArray bytes;
    // CoverStream is replaced only when the picture attribute decodes completely.
    if (TASFFile::DecodePictureToStream(*picture, type, description, bytes)) {
      CoverStream = bytes;
      Data.CoverImageProperties.IsExists = true;
    }
  }
}

// Ratings 1 to 5 store the star value and the number as text. For example, 3 stores 50 and "3".
void SetStarRating(TASFFile& Asf, qint32 Rating)
{
  if (Rating >= 1 && Rating <= 5) {
    Asf.SetDWordAttributeByID(QStringLiteral("WM/SharedUserRating"), kSharedUserRating[Rating]);
    Asf.SetStringAttributeByID(QStringLiteral("Rating"), QString::number(Rating));
    return;
  }
  // No star value fits a rating outside one to five: only its text is kept.
  Asf.SetStringAttributeByID(QStringLiteral("WM/SharedUserRating"), QString());
  Asf.SetStringAttributeByID(QStringLiteral("Rating"), Rating == 0 ? QString() : QString::number(Rating));
}

void FillAttributes(TASFFile& Asf, const TFileTagData& Data)
{
  auto set = [&](const QString& Name, const QString& Text) { Asf.SetStringAttributeByID(Name, Text); };
  auto setPlain = [&](const auto& Fields) {
    for (const TPlainField& f : Fields)
      set(f.Name, Data.*f.Member);
  };
  auto setPair = [&](const TPairField& F) {
    set(F.Name, Data.*F.Member);
    set(F.Fallback, Data.*F.Member);
  };
  auto hasText = [&](const QString& Name) { return !AsfTrim(Asf.GetStringAttributeByID(Name)).isEmpty(); };

  set(QStringLiteral("WM/PartOfACompilation"), Data.PartOfACompilation ? QStringLiteral("1") : QString());
  setPlain(kFieldsBeforeGenre);
  set(QStringLiteral("WM/Genre"), Data.Genre);
  // "WM/GenreID" is rewritten only when the file already has one. Genre names are matched at
  // indexes 0 to 147: a match at index 17 writes "(17)", and no match writes an empty text.
  if (hasText(QStringLiteral("WM/GenreID"))) {
    const QString genre = AsfTrim(Data.Genre);
    const QStringList& names = Id3v1GenreNames();
    int index = -1;
    for (int i = 0; i < std::min<int>(148, int(names.size())) && index < 0; ++i)
      if (!genre.isEmpty() && names[i].compare(genre, Qt::CaseInsensitive) == 0)
        index = i;
    set(QStringLiteral("WM/GenreID"), index >= 0 ? QStringLiteral("(%1)").arg(index) : QString());
  }
  setPlain(kFieldsAfterGenre);
  setPair(kUrlField);
  setPair(kEncodedByField);
  set(QStringLiteral("WM/TrackNumber"), Data.TrackNr);
  set(QStringLiteral("WM/ModifiedBy"), Data.RemixedBy);
  // "WM/Track" is rewritten only when present. For example, "5/12" gives 5 and is stored as "4". A
  // track number that is not a number is copied as it is. Using qint64 keeps the subtraction from
  // overflowing.
  if (hasText(QStringLiteral("WM/Track"))) {
    // "WM/Track" counts from zero.
    bool ok = false;
    const int track = AsfTrim(AsfTrim(Data.TrackNr).section(u'/', 0, 0)).toInt(&ok);
    set(QStringLiteral("WM/Track"), ok ? QString::number(qint64(track) - 1) : Data.TrackNr);
  }
  setPair(kBpmField);
  setPlain(kFieldsAfterBpm);
  // Runs between the BPM pair and the after-rating fields, in writing order.
  SetStarRating(Asf, Data.Rating);
  setPlain(kFieldsAfterRating);
  set(QStringLiteral("WM/ItunesPodcast"), Data.Podcast ? QStringLiteral("1") : QString());
  setPlain(kPodcastFields);
  for (const auto& f : kSortingFields)
    set(f.Name, Data.Sorting.*f.Member);
  set(QStringLiteral("WM/VideoKind"), Data.VideoKind != 0 ? QString::number(Data.VideoKind) : QString());
  setPlain(kShowFields);
  set(QStringLiteral("WM/SeasonNumber"), KeepDigitsOnly(Data.SeasonNumber));
  set(QStringLiteral("WM/EpisodeNumber"), KeepDigitsOnly(Data.EpisodeNumber));
}

} // namespace

namespace {

// Load: loads the file into the object it is given.
template <typename Load>
bool ReadAsfTagDataWith(TFileTagData& Data, const QString& FileName, QByteArray& CoverStream, Load LoadFile)
{
  // A damaged file reads as no tag, without a message to the user; the
  // library's log keeps the reason.
  try {
    TASFFile asf;
    if (!LoadFile(asf))
      return false;
    // TagExists stays false if FillRecord throws partway through. It becomes true only after the
    // record is complete.
    Data.TagExists = false;
    FillRecord(asf, Data, CoverStream);
    Data.FileProperties.TagVersion = QStringLiteral("ASF");
    Data.TagExists = true;
    return true;
  } catch (const ETagError& e) {
    // Only ETagError is caught here. Any other exception passes to the caller.
    qCWarning(lcLyranoTag, "%s: ASF tag not read: %s", qUtf8Printable(FileName), e.what());
    return false;
  }
}

} // namespace

bool ReadAsfTagData(TFileTagData& Data, const QString& FileName, QByteArray& CoverStream,
                const TWriteTagsOptions& Options)
{
  (void)Options;
  return ReadAsfTagDataWith(Data, FileName, CoverStream, [&](TASFFile& Asf) { return Asf.LoadFromFile(FileName); });
}

bool ReadAsfTagData(TFileTagData& Data, TReadFile& File, QByteArray& CoverStream, const TWriteTagsOptions& Options)
{
  (void)Options;
  return ReadAsfTagDataWith(Data, File.FileName(), CoverStream, [&](TASFFile& Asf) { return Asf.LoadFromFile(File); });
}

bool WriteAsfTagData(TFileTagData& Data, const QString& FileName, const QByteArray* CoverStream,
                 const TWriteTagsOptions& Options)
{
  auto fail = [&](const QString& Message) {
    return ETagError(TTagTexts::tr("Error writing wma information to file: %1\r\nError message: %2")
                         .arg(FileName, Message));
  };
  try {
    TASFFile asf;
    // False means the file does not begin with an ASF Header object, and nothing is written.
    if (!asf.LoadFromFile(FileName))
      return false;
    FillAttributes(asf, Data);
    // Runs after FillAttributes but reads Data directly, so the embedded tag gets the same values.
    UpdateEmbeddedId3(asf, Data, CoverStream, Options.LegacyCodePage);
    if (CoverStream)
      asf.EncodePictureToAsfTag(3, QString(), *CoverStream);
    return asf.SaveToFile(FileName, Options);
  } catch (const ETagError& e) {
    // Every failure is rethrown as an ETagError whose message names the file.
    throw fail(e.Message());
  } catch (const std::exception& e) {
    throw fail(QString::fromLocal8Bit(e.what()));
  }
}

bool DeleteAsfTags(const QString& FileName, const TWriteTagsOptions& Options)
{
  return WithMusicFileErrorText(FileName, [&] {
    TASFFile asf;
    if (!asf.LoadFromFile(FileName))
      return false;
    // Only the three tag objects are emptied. Every other header object is saved back as it was
    // loaded.
    asf.ContentDescriptionObjectData() = {};
    asf.ExtContentDescriptorObjects().clear();
    asf.MetadataLibraryObjects().clear();
    return asf.SaveToFile(FileName, Options);
  });
}
