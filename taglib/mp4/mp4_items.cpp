// What the item atoms of "ilst" and the items of the Xtra atom hold, and the
// operations that read a value out of them or put one in.

#include "taglib/mp4/mp4_file.h"
#include "taglib/mp4/mp4_bytes.h"

#include "taglib/picture/cover_art.h"
#include "taglib/toolkit/byte_reader.h"
#include "taglib/toolkit/legacy_codec.h"
#include "taglib/toolkit/text.h"
#include "taglib/id3v1/id3v1_tag.h"

#include <QtEndian>

#include <algorithm>

using namespace Mp4Bytes;

namespace {

// The mean text of every freeform item read or written here. FreeformFrameName compares it without
// regard to case, and BuildFreeformFrameData writes its 16 bytes, which is why that mean atom has
// size 28.
const char* const kITunesMean = "com.apple.iTunes";

// Trailing blanks and control characters go.
QString TrimRightBlanks(const QString& S)
{
  // Works back from the end while the last code unit is 0x20 or below, so "abc \t\r\n" becomes
  // "abc". Leading blanks stay.
  qsizetype n = S.size();
  while (n > 0 && S[n - 1].unicode() <= 0x20)
    --n;
  return S.left(n);
}

// A value made only of blanks and control characters counts as empty. The setters use this to
// decide whether to delete an item.
bool IsBlank(const QString& S) { return TrimRightBlanks(S).isEmpty(); }

// A data atom: size, "data", version 0, three flag bytes ending in the value
// type, four locale bytes, the value.
QByteArray DataAtom(quint8 Type, const QByteArray& Value)
{
  // The size counts the 8-byte header, 4 version and flag bytes and 4 locale bytes, so a 2-byte
  // value gives an 18-byte atom. The value type ends up at offset 11, where IsTextFrame looks for
  // it.
  QByteArray b = Be32Bytes(quint32(Value.size() + 16)) + QByteArray("data");
  b += QByteArray(3, '\0');
  b += char(Type);
  b += QByteArray(4, '\0');
  b += Value;
  return b;
}

// A decimal number as the user typed it; 0 when it is none.
int ParseInt(const QString& S)
{
  bool ok = false;
  // toInt fails on anything that is not wholly a decimal number after trimming, such as "3a", ""
  // or a value beyond int range, and that failure yields 0. Callers treat 0 as "no value".
  const int v = S.trimmed().toInt(&ok, 10);
  return ok ? v : 0;
}

// Pads one-digit values, so 7 gives "07" and 12 gives "12". The callers never pass 0 for the
// number part.
QString TwoDigits(quint32 V) { return V < 10 ? QStringLiteral("0") + QString::number(V) : QString::number(V); }

} // namespace

// ---------------------------------------------------------------- items

bool TMp4UserDataFrame::IsTextFrame() const
{
  // Offset 11 is the last flag byte of the first data atom (8 header bytes, version, 2 flag
  // bytes), which holds the value type: 0 is implicit and 1 is UTF-8. 16 bytes is the smallest
  // data atom.
  return FData.size() >= 16 && (quint8(FData[11]) == 0 || quint8(FData[11]) == 1);
}

QString TMp4UserDataFrame::CaptionText() const
{
  if (!IsTextFrame())
    return {};
  // The value ends with its data atom; anything behind it is another atom.
  qint64 end = FData.size();
  // FData may hold several data atoms. Only when the first atom's size is at least 16 and smaller
  // than the buffer does the text stop there. For example, atoms of 20 and 24 bytes give the text
  // from bytes 16 to 19. Any other size field uses the whole buffer.
  const quint32 atomSize = TByteReader(FData).U32beAt(0);
  if (atomSize >= 16 && atomSize < quint32(FData.size()))
    end = atomSize;
  return QString::fromUtf8(FData.constData() + 16, end - 16);
}

void TMp4UserDataFrame::SetCaptionText(const QString& Value)
{
  // "purl" and "egid" get value type 0 and every other text item gets type 1. The new single data
  // atom replaces all the atoms the item held. An empty Value still leaves a 16-byte atom.
  const bool implicit = FName == QByteArray("purl") || FName == QByteArray("egid");
  FData = DataAtom(implicit ? 0 : 1, Value.toUtf8());
}

bool TMp4UserDataFrame::IsFreeformFrame() const { return FName == QByteArray("----"); }

QString TMp4UserDataFrame::FreeformFrameName()
{
  // Cleared first, so a parse that stops early never leaves the text of an earlier call behind.
  FFreeformFrameText.clear();
  QString result;
  // Each of the three atoms: size, type, then its content.
  auto atomAt = [&](qint64 Pos, const char* Type, qint64& Size) {
    TByteReader r(FData);
    Size = r.U32beAt(Pos);
    if (!r.Ok() || FData.size() - Pos < 8)
      return false;
    return Size >= 8 && Size <= FData.size() - Pos && SameBoxName(FData.mid(Pos + 4, 4), Type);
  };
  qint64 meanSize = 0, nameSize = 0, dataSize = 0;
  // Content of "mean" and "name" starts 12 bytes in: the 8-byte header, then version and flags.
  if (!atomAt(0, "mean", meanSize) || meanSize < 12)
    return result;
  if (QString::fromUtf8(FData.mid(12, meanSize - 12)).compare(QLatin1String(kITunesMean), Qt::CaseInsensitive) != 0)
    return result;
  if (!atomAt(meanSize, "name", nameSize) || nameSize < 12)
    return result;
  result = QString::fromUtf8(FData.mid(meanSize + 12, nameSize - 12));
  // "name" directly follows "mean", and "data" directly follows "name". With no data atom the name
  // is still returned and the text stays empty.
  const qint64 dataPos = meanSize + nameSize;
  if (FData.size() - dataPos < 8)
    return result;
  if (!atomAt(dataPos, "data", dataSize) || dataSize < 16)
    return result;
  // Requires version 0, flags ending in type 1 (UTF-8) and a zero locale. Any other value type
  // leaves the text empty, though the name is still returned.
  if (FData.mid(dataPos + 8, 8) != QByteArray("\0\0\0\1\0\0\0\0", 8))
    return result;
  FFreeformFrameText = QString::fromUtf8(FData.mid(dataPos + 16, dataSize - 16));
  return result;
}

static void BuildFreeformFrameData(TMp4UserDataFrame& Frame, const QString& Name, const QString& Value)
{
  const QByteArray name = Name.toUtf8(), value = Value.toUtf8();
  // The name atom is name.size() + 12 bytes. For example, "INITIALKEY" (10 bytes) gives 22 bytes.
  // Any old content of the frame is replaced as a whole.
  QByteArray b = Be32Bytes(28) + QByteArray("mean") + QByteArray(4, '\0') + QByteArray(kITunesMean);
  b += Be32Bytes(quint32(name.size() + 12)) + QByteArray("name") + QByteArray(4, '\0') + name;
  b += DataAtom(1, value);
  Frame.FData = b;
  Frame.FName = QByteArray("----");
}

// ---------------------------------------------------------------- Xtra items

// The names looked up and written are the program's own ASCII attribute
// names, which every single-byte code page spells alike, so the code page of
// the options does not change which item matches.
QString TXtraFrameItem::Name() const { return TLegacyCodec().Decode(FName); }

QString TXtraFrameItem::DataAsString() const
{
  // Skips the 2-byte big-endian value type 8 when it is present, then reads UTF-16 little-endian
  // units. A lone trailing byte is dropped. The NUL that SetXtraString appends survives here and
  // is cut by the TrimRightBlanks in GetXtraString.
  const qsizetype from = FData.startsWith(QByteArray("\0\x08", 2)) ? 2 : 0;
  const qsizetype units = (FData.size() - from) / 2;
  QString s(units, Qt::Uninitialized);
  for (qsizetype i = 0; i < units; ++i)
    s[i] = QChar(qFromLittleEndian<quint16>(FData.constData() + from + 2 * i));
  return s;
}

bool TXtraFrameItem::IsRatingItem() const
{
  // The name is compared byte for byte, with case. 10 bytes is the 2-byte value type plus an
  // 8-byte value.
  return FName == QByteArray("WM/SharedUserRating") && FData.size() == 10;
}

int TXtraFrameItem::GetRating() const
{
  if (FData.size() != 10)
    return 0;
  // Byte 2 is the first value byte behind the type. The values SetRatingStars writes (1, 25, 50,
  // 75, 99) fall into stars 1 to 5 in that order. For example, 50 is over 48 and at most 73, which
  // gives 3.
  const int v = quint8(FData[2]);
  if (v == 0)
    return 0;
  if (v <= 24)
    return 1;
  if (v <= 48)
    return 2;
  if (v <= 73)
    return 3;
  if (v <= 97)
    return 4;
  return 5; // 98 included: nothing we write, nearest to 99
}

// ---------------------------------------------------------------- file operations

int TMp4File::FindFrame(const QByteArray& Name) const
{
  // The first match wins, with names compared without regard to ASCII case. Every getter and
  // setter built on this ignores later duplicates.
  for (size_t i = 0; i < FDataFrameList.size(); ++i)
    if (SameBoxName(FDataFrameList[i].FName, Name))
      return int(i);
  return -1;
}

TMp4UserDataFrame& TMp4File::FrameFor(const QByteArray& Name)
{
  // Returns a reference into the vector. The push_back below may reallocate, so a reference kept
  // from an earlier call can dangle. A new item has empty FData until the caller fills it.
  const int i = FindFrame(Name);
  if (i >= 0)
    return FDataFrameList[size_t(i)];
  TMp4UserDataFrame f;
  f.FName = Name;
  FDataFrameList.push_back(f);
  return FDataFrameList.back();
}

void TMp4File::DeleteFrame(const QByteArray& Name)
{
  // Only the first item of that type goes; duplicates stay.
  const int i = FindFrame(Name);
  if (i >= 0)
    FDataFrameList.erase(FDataFrameList.begin() + i);
}

QString TMp4File::GetStringByFrameName(const QByteArray& Name) const
{
  const int i = FindFrame(Name);
  // A missing item, or one whose first atom is not text, reads as an empty string.
  return i < 0 ? QString() : TrimRightBlanks(FDataFrameList[size_t(i)].CaptionText());
}

void TMp4File::SetStringByFrameName(const QByteArray& Name, const QString& Value)
{
  // Creates the item when missing and replaces all its data with one text atom.
  FrameFor(Name).SetCaptionText(Value);
}

void TMp4File::FSetStringByFrameName255(const QByteArray& Name, const QString& S)
{
  // The limit is 255 UTF-8 bytes. When byte 255 is a continuation byte, n backs up to the lead
  // byte, which is cut as well. For example, "é" at bytes 254 and 255 gives n = 254 and a 254-byte
  // result.
  QByteArray utf8 = TrimRightBlanks(S).toUtf8();
  if (utf8.size() > 255) {
    // Cut on a character boundary: never inside a UTF-8 sequence.
    qsizetype n = 255;
    while (n > 0 && (quint8(utf8[n]) & 0xC0) == 0x80)
      --n;
    utf8.truncate(n);
  }
  SetStringByFrameName(Name, QString::fromUtf8(utf8));
}

QString TMp4File::GetFreeformString(const QString& Name)
{
  // FreeformFrameName fills FFreeformFrameText of the same item as a side effect, so the value
  // returned belongs to the matched item. This is also why the method is not const.
  for (TMp4UserDataFrame& f : FDataFrameList)
    if (f.IsFreeformFrame() && f.FreeformFrameName().compare(Name, Qt::CaseInsensitive) == 0)
      return f.FFreeformFrameText;
  return {};
}

void TMp4File::SetFreeformString(const QString& Name, const QString& Value)
{
  for (size_t i = 0; i < FDataFrameList.size(); ++i) {
    TMp4UserDataFrame& f = FDataFrameList[i];
    // Only the first item with that name is rebuilt, or erased for a blank value. The rebuilt name
    // takes the case of Name as given.
    if (f.IsFreeformFrame() && f.FreeformFrameName().compare(Name, Qt::CaseInsensitive) == 0) {
      if (IsBlank(Value))
        FDataFrameList.erase(FDataFrameList.begin() + qsizetype(i));
      else
        BuildFreeformFrameData(f, Name, Value);
      return;
    }
  }
  // A blank value with no matching item changes nothing. Otherwise the new item is appended at the
  // end of the list.
  if (IsBlank(Value))
    return;
  TMp4UserDataFrame f;
  BuildFreeformFrameData(f, Name, Value);
  FDataFrameList.push_back(f);
}

QString TMp4File::GetBPM() const
{
  const int i = FindFrame("tmpo");
  // "tmpo" is a data atom with a 2-byte value, 18 bytes in all. A value of 0 reads as empty.
  if (i < 0 || FDataFrameList[size_t(i)].FData.size() != 18)
    return {};
  const quint16 v = TByteReader(FDataFrameList[size_t(i)].FData).U16beAt(16);
  return v ? QString::number(v) : QString();
}

void TMp4File::SetBPM(const QString& Value)
{
  // "120,5" and "120.5" both become "120", then 120. Numbers above 999 are stored as 999.
  QString s = Value;
  s.replace(u',', u'.');
  const qsizetype dot = s.indexOf(u'.');
  if (dot >= 0)
    s.truncate(dot);
  quint16 v = quint16(ParseInt(s));
  if (v > kMaxBpm)
    v = kMaxBpm;
  // An empty text, an unparsable one or a tempo of 0 removes the item.
  if (v == 0) {
    DeleteFrame("tmpo");
    return;
  }
  // Type 21 is a big-endian signed integer, here 2 bytes.
  FrameFor("tmpo").FData = DataAtom(21, Be16Bytes(v));
}

static QString PairText(const std::vector<TMp4UserDataFrame>& List, int Index, int Length)
{
  // "trkn" is 24 bytes: 16 header bytes, then 2 pad bytes, number, total and 2 more pad bytes.
  // "disk" is 22 bytes and lacks the trailing pad. Number 3 of 12 gives "03/12", a total alone
  // gives "/12" and a number alone gives "03".
  if (Index < 0 || List[size_t(Index)].FData.size() != Length)
    return {};
  TByteReader r(List[size_t(Index)].FData);
  const quint16 n = r.U16beAt(18), t = r.U16beAt(20);
  QString s = n ? TwoDigits(n) : QString();
  if (t)
    s += QStringLiteral("/") + TwoDigits(t);
  return s;
}

static QByteArray PairValue(const QString& Value, bool Track, bool& Empty)
{
  // "3/12" yields 3 and 12, while "5" yields 5 and 0. Each part is cut to 16 bits by the cast.
  const qsizetype slash = Value.indexOf(u'/');
  const int n = ParseInt(slash < 0 ? Value : Value.left(slash));
  const int t = slash < 0 ? 0 : ParseInt(Value.mid(slash + 1));
  Empty = n == 0 && t == 0;
  QByteArray v = QByteArray(2, '\0') + Be16Bytes(quint16(n)) + Be16Bytes(quint16(t));
  if (Track)
    v += QByteArray(2, '\0');
  return DataAtom(0, v);
}

QString TMp4File::GetTrackNumber() const { return PairText(FDataFrameList, FindFrame("trkn"), 24); }
QString TMp4File::GetDiscNumber() const { return PairText(FDataFrameList, FindFrame("disk"), 22); }

void TMp4File::SetTrackNumber(const QString& Value)
{
  bool empty = false;
  const QByteArray data = PairValue(Value, true, empty);
  // The item is removed only when both number and total are 0. Otherwise it is made or replaced.
  if (empty)
    DeleteFrame("trkn");
  else
    FrameFor("trkn").FData = data;
}

void TMp4File::SetDiscNumber(const QString& Value)
{
  bool empty = false;
  const QByteArray data = PairValue(Value, false, empty);
  if (empty)
    DeleteFrame("disk");
  else
    FrameFor("disk").FData = data;
}

QString TMp4File::GetGenreByIndex() const
{
  const int i = FindFrame("gnre");
  if (i < 0 || FDataFrameList[size_t(i)].FData.size() != 18)
    return {};
  // The stored value is the 1-based ID3v1 index, read as signed. It must lie from 1 to 148 and
  // within the name list, so 1 gives names[0].
  const qint16 v = qint16(TByteReader(FDataFrameList[size_t(i)].FData).U16beAt(16));
  const QStringList& names = Id3v1GenreNames();
  if (v < 1 || v > 148 || v > names.size())
    return {};
  return names[v - 1];
}

void TMp4File::SetGenreIndex(const QString& Genre)
{
  // The index returned is 0-based and stored plus one, so index 0 is written as 1.
  const quint8 i = Id3v1GenreIndex(Genre);
  // 148 is the empty name: no genre either.
  if (i >= 148) {
    DeleteFrame("gnre");
    return;
  }
  FrameFor("gnre").FData = DataAtom(0, Be16Bytes(quint16(i + 1)));
}

static bool FlagOf(const std::vector<TMp4UserDataFrame>& List, int Index)
{
  // A flag item is a data atom with one value byte, 17 bytes in all. Only a byte of exactly 1
  // reads as true.
  return Index >= 0 && List[size_t(Index)].FData.size() == 17 && List[size_t(Index)].FData[16] == 1;
}

bool TMp4File::GetCompilation() const { return FlagOf(FDataFrameList, FindFrame("cpil")); }
bool TMp4File::GetPodcast() const { return FlagOf(FDataFrameList, FindFrame("pcst")); }

// The compilation flag is always written, a 0 byte for false. The podcast flag below is deleted
// instead.
void TMp4File::SetCompilation(bool Value) { FrameFor("cpil").FData = DataAtom(21, QByteArray(1, Value ? 1 : 0)); }

void TMp4File::SetPodcast(bool Value)
{
  if (Value)
    FrameFor("pcst").FData = DataAtom(21, QByteArray(1, 1));
  else
    DeleteFrame("pcst");
}

int TMp4File::GetVideoKind() const
{
  const int i = FindFrame("stik");
  // A missing "stik", or one not one byte long, reads as 0.
  if (i < 0 || FDataFrameList[size_t(i)].FData.size() != 17)
    return 0;
  return quint8(FDataFrameList[size_t(i)].FData[16]);
}

void TMp4File::SetVideoKind(int Value)
{
  // Values outside 0 to 254 are written as 0.
  const quint8 b = Value < 0 || Value > kMaxVideoKind ? 0 : quint8(Value);
  FrameFor("stik").FData = DataAtom(21, QByteArray(1, char(b)));
}

static QString Number32Of(const std::vector<TMp4UserDataFrame>& List, int Index)
{
  // A 4-byte value at offset 16, 20 bytes in all. Values of 0 or below read as empty, including
  // any above 0x7FFFFFFF, since they turn negative as qint32.
  if (Index < 0 || List[size_t(Index)].FData.size() != 20)
    return {};
  const qint32 v = qint32(TByteReader(List[size_t(Index)].FData).U32beAt(16));
  return v > 0 ? QString::number(v) : QString();
}

static void SetNumber32(TMp4File& M, const QByteArray& Name, const QString& Value)
{
  bool ok = false;
  const QString digits = KeepDigitsOnly(Value);
  // toInt fails on an empty text or one beyond int range, and both cases become 0 and remove the
  // item.
  qint32 v = digits.toInt(&ok, 10);
  if (!ok)
    v = 0;
  if (v == 0) {
    M.DeleteFrame(Name);
    return;
  }
  // FrameFor is private and this is a free function, so the same first-match lookup is repeated
  // here.
  TMp4UserDataFrame* f = nullptr;
  for (TMp4UserDataFrame& x : M.FDataFrameList)
    if (SameBoxName(x.FName, Name)) {
      f = &x;
      break;
    }
  if (!f) {
    M.FDataFrameList.push_back(TMp4UserDataFrame());
    f = &M.FDataFrameList.back();
    f->FName = Name;
  }
  f->FData = DataAtom(21, Be32Bytes(quint32(v)));
}

QString TMp4File::GetSeasonNumber() const { return Number32Of(FDataFrameList, FindFrame("tvsn")); }
QString TMp4File::GetEpisodeNumber() const { return Number32Of(FDataFrameList, FindFrame("tves")); }
void TMp4File::SetSeasonNumber(const QString& Value) { SetNumber32(*this, "tvsn", Value); }
void TMp4File::SetEpisodeNumber(const QString& Value) { SetNumber32(*this, "tves", Value); }

int TMp4File::GetRatingStars() const
{
  const int i = FindFrame("rati");
  int r = 0;
  // Only "rati" values up to 5 count. When they give 0 stars, the first Xtra rating item decides.
  if (i >= 0 && FDataFrameList[size_t(i)].FData.size() == 18) {
    const quint16 v = TByteReader(FDataFrameList[size_t(i)].FData).U16beAt(16);
    if (v <= 5)
      r = v;
  }
  if (r == 0)
    for (const TXtraFrameItem& x : FXtraFrameList)
      if (x.IsRatingItem())
        return x.GetRating();
  return r;
}

void TMp4File::SetRatingStars(int R)
{
  // Anything outside 0 to 5 becomes 0, meaning no rating.
  if (R < 0 || R > 5)
    R = 0;
  // No rating is no "rati" item: one created holding 0 here and deleted by
  // the next save would change the file on every save.
  if (R == 0) {
    if (FindFrame("rati") >= 0)
      DeleteFrame("rati");
  } else {
    FrameFor("rati").FData = DataAtom(0, Be16Bytes(quint16(R)));
  }

  // The rating item keeps its place among the Xtra items: moved behind the
  // texts set after it, it would change the file on the next save too.
  const auto found = std::find_if(FXtraFrameList.begin(), FXtraFrameList.end(),
                                  [](const TXtraFrameItem& x) { return x.IsRatingItem(); });
  if (R == 0) {
    if (found != FXtraFrameList.end())
      FXtraFrameList.erase(found);
    return;
  }
  // kValues[R - 1] is the Xtra rating byte, so 3 stars are stored as 50. GetRating maps each value
  // back to the same star count.
  static const quint8 kValues[] = {1, 25, 50, 75, 99};
  TXtraFrameItem& item = found != FXtraFrameList.end() ? *found : FXtraFrameList.emplace_back();
  item.FDataType = 1;
  item.FName = QByteArray("WM/SharedUserRating");
  item.FData = QByteArray("\0\x13", 2) + QByteArray(8, '\0');
  item.FData[2] = char(kValues[R - 1]);
  // With FRaw empty, BuildXtraFrameData writes this item from its fields rather than as it was
  // loaded.
  item.FRaw.clear();
}

bool TMp4File::CoverExists() const
{
  const int i = FindFrame("covr");
  // More than 20 bytes means a data atom with more than 4 bytes of picture.
  return i >= 0 && FDataFrameList[size_t(i)].FData.size() > 20;
}

void TMp4File::GetCoverArtToStream(QByteArray& Stream) const
{
  const int i = FindFrame("covr");
  if (i < 0)
    return;
  const QByteArray& d = FDataFrameList[size_t(i)].FData;
  if (d.size() < 16)
    return;
  const quint32 size = TByteReader(d).U32beAt(0);
  // Only the first data atom is copied, and only when its size fits inside FData. The bytes are
  // appended to Stream, not put in place of what it holds.
  if (size < 16 || size > quint32(d.size()))
    return;
  Stream += d.mid(16, size - 16);
}

void TMp4File::SetCoverArtFromStream(const QByteArray* Stream)
{
  // Creates an empty "covr" when none exists, even for a removal. That item is still empty when
  // RemoveEmptyFrames runs.
  TMp4UserDataFrame& f = FrameFor("covr");
  const qint64 len = f.FData.size();
  const quint32 first = len >= 8 ? TByteReader(f.FData).U32beAt(0) : 0;
  // "covr" may hold several picture atoms. `single` is false only when the first atom's size marks
  // a shorter first atom. In that case only the first picture is replaced or removed. With atoms
  // of 5000 and 3000 bytes, removal keeps bytes from 5000 onward.
  const bool single = len <= 8 || first < 8 || first >= len;
  if (Stream && !Stream->isEmpty()) {
    const TCoverImageType t = DetectCoverImageType(*Stream);
    // Value type 13 for JPEG, 14 for PNG and 0 for any other image.
    const quint8 type = t == citJpeg ? 13 : t == citPng ? 14 : 0;
    const QByteArray atom = DataAtom(type, *Stream);
    f.FData = single ? atom : atom + f.FData.mid(first);
  } else {
    if (single)
      f.FData.clear();
    else
      f.FData.remove(0, first);
  }
  RemoveEmptyFrames();
}

// ---------------------------------------------------------------- Xtra

void TMp4File::ParseXtraFrameData()
{
  FXtraFrameList.clear();
  FXtraTail.clear();
  const QByteArray& d = FXtraFrameData;
  TByteReader list(d);
  qint64 pos = 0;
  // Items are taken by their size; an item with several values, or one we
  // cannot read inside, is kept whole and written back as it came.
  while (d.size() - pos >= 8) {
    // An item is its size, name length, name, a value count word, a value size that counts its own
    // 4 bytes, then the value. Parsing stops at the first size below 8 or running past the end,
    // and the rest becomes FXtraTail.
    const quint32 size = list.U32beAt(pos);
    if (size < 8 || size > quint64(d.size() - pos))
      break;
    TXtraFrameItem item;
    item.FRaw = d.mid(pos, size);
    TByteReader r(item.FRaw);
    if (size >= 8) {
      const quint32 nameLen = r.U32beAt(4);
      // For example, "WM/Mood" (7 bytes) with a 10-byte value gives an item of 33 bytes and a
      // value size of 14. FRaw is kept for every item, so unchanged ones are written back byte for
      // byte.
      if (quint64(nameLen) + 16 <= size) {
        item.FName = item.FRaw.mid(8, nameLen);
        item.FDataType = r.U32beAt(8 + qint64(nameLen));
        const quint32 valueSize = r.U32beAt(12 + qint64(nameLen));
        if (valueSize >= 4 && quint64(valueSize) - 4 <= size - 16 - quint64(nameLen))
          item.FData = item.FRaw.mid(16 + nameLen, valueSize - 4);
        else
          item.FName.clear(); // unreadable inside: never matched, kept as it is
      }
    }
    FXtraFrameList.push_back(item);
    pos += size;
  }
  FXtraTail = d.mid(pos);
}

void TMp4File::BuildXtraFrameData()
{
  QByteArray b;
  for (const TXtraFrameItem& x : FXtraFrameList) {
    if (!x.FRaw.isEmpty()) {
      b += x.FRaw;
      continue;
    }
    b += Be32Bytes(quint32(x.FName.size() + x.FData.size() + 16));
    b += Be32Bytes(quint32(x.FName.size()));
    b += x.FName;
    b += Be32Bytes(x.FDataType);
    b += Be32Bytes(quint32(x.FData.size() + 4));
    b += x.FData;
  }
  // The tail is added only when at least one item produced bytes. With every item removed,
  // FXtraFrameData becomes empty and the tail goes too.
  if (!b.isEmpty())
    b += FXtraTail;
  FXtraFrameData = b;
}

void TMp4File::ClearXtraFrameData()
{
  // Only the raw content is emptied; FXtraFrameList stays as it is.
  FXtraFrameData.clear();
}

int TMp4File::FindXtraItem(const QString& Name) const
{
  // Items left with an empty FName by the parser are never matched. Other names are compared as
  // decoded text, without regard to case.
  for (size_t i = 0; i < FXtraFrameList.size(); ++i)
    if (!FXtraFrameList[i].FName.isEmpty() && FXtraFrameList[i].Name().compare(Name, Qt::CaseInsensitive) == 0)
      return int(i);
  return -1;
}

QString TMp4File::GetXtraString(const QString& Name) const
{
  const int i = FindXtraItem(Name);
  return i < 0 ? QString() : TrimRightBlanks(FXtraFrameList[size_t(i)].DataAsString());
}

void TMp4File::SetXtraString(const QString& Name, const QString& Value)
{
  // A blank name is ignored. A blank value removes only the first matching item.
  if (IsBlank(Name))
    return;
  const int i = FindXtraItem(Name);
  if (IsBlank(Value)) {
    if (i >= 0)
      FXtraFrameList.erase(FXtraFrameList.begin() + i);
    return;
  }
  QString text = TrimRightBlanks(Value);
  // Text is limited to 1023 units plus the NUL, 1024 in all. When unit 1022, the last one kept, is
  // a high surrogate, it is dropped too.
  if (text.size() + 1 > 1024) {
    qsizetype n = 1023;
    if (text[n - 1].isHighSurrogate())
      --n; // never leave half a character
    text.truncate(n);
  }
  text += QChar(0);
  TXtraFrameItem fresh;
  // An existing item is changed in place and keeps its position in the list. A new one is built in
  // `fresh` and appended at the end.
  TXtraFrameItem& item = i >= 0 ? FXtraFrameList[size_t(i)] : fresh;
  item.FDataType = 1;
  item.FName = TLegacyCodec().Encode(Name);
  item.FRaw.clear();
  QByteArray data("\0\x08", 2);
  for (QChar c : text) {
    char le[2];
    qToLittleEndian<quint16>(c.unicode(), le);
    data.append(le, 2);
  }
  item.FData = data;
  if (i < 0)
    FXtraFrameList.push_back(fresh);
}
