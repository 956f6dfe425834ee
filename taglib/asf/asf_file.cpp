/*
 * Reads the ASF Header object at the start of a file into top-level objects, then parses the first
 * Header Extension's nested objects, the extended content descriptors, the first Metadata
 * Library's records, the content description, file properties and stream properties. The attribute
 * and picture methods edit only these in-memory lists. SaveToFile then rebuilds every object's
 * bytes through RebuildHeader. It writes the header in place when padding can make it exactly the
 * old size; otherwise it rewrites the file through a temporary copy. Damage found while loading is
 * kept in FDamage and blocks saving, so LoadFromFile must succeed before any save.
 */
#include "taglib/asf/asf_file.h"

#include "taglib/picture/cover_art.h"
#include "taglib/toolkit/tag_error.h"
#include "taglib/toolkit/file_io.h"
#include "taglib/toolkit/byte_reader.h"
#include "taglib/toolkit/read_file.h"
#include "taglib/record/write_options.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace {

// A GUID from its usual text form: the first three groups are stored
// little-endian, the last eight bytes as written.
constexpr TObjectID MakeGuid(const char (&Text)[37])
{
  // Any character other than a digit or lowercase a–f is read as an uppercase letter, so the text
  // must hold hex digits only.
  auto hex = [](char c) -> quint8 {
    if (c >= '0' && c <= '9')
      return quint8(c - '0');
    if (c >= 'a' && c <= 'f')
      return quint8(c - 'a' + 10);
    return quint8(c - 'A' + 10);
  };
  auto byteAt = [&](int pos) -> quint8 { return quint8(hex(Text[pos]) << 4 | hex(Text[pos + 1])); };
  // Character offsets into the 36-character text, one per output byte, with the first three groups
  // taken back to front. For "00112233-4455-6677-8899-AABBCCDDEEFF" the bytes come out 33 22 11 00
  // 55 44 77 66 88 99 AA BB CC DD EE FF.
  constexpr int order[16] = {6, 4, 2, 0, 11, 9, 16, 14, 19, 21, 24, 26, 28, 30, 32, 34};
  TObjectID id{};
  for (int i = 0; i < 16; ++i)
    id[i] = byteAt(order[i]);
  return id;
}

// The reserved identifier every Header Extension object carries.
constexpr TObjectID kReservedField1 = MakeGuid("ABD3D211-A9BA-11CF-8EE6-00C00C205365");

// 30 bytes: GUID, 64-bit size, 32-bit object count and two single bytes, in the order LoadFromFile
// reads them; every object head is a GUID plus a 64-bit size, 24 bytes.
constexpr int kHeaderObjectSize = 30;
constexpr int kObjectHeadSize = 24;
constexpr int kFilePropertiesSize = 80;
constexpr int kStreamPropertiesSize = 54;
constexpr int kAudioSpecificSize = 16;
// 32767 characters of two bytes each make 65534, the largest even byte count a 16-bit length field
// can hold.
constexpr qsizetype kMaxTextChars = 32767; // 16-bit byte lengths
// The largest value a descriptor's 16-bit value length can record; bigger binary values are
// refused or go to a metadata library record.
constexpr qint64 kMaxDescriptorValue = 65535;

// The parser's reads: the toolkit's bounded reader, stopped at the first
// damage by an ETagError that names only what was damaged (LoadFromFile words
// it with the file's name).
[[noreturn]] void ThrowDamaged(const char* What) { throw ETagError(QString::fromLatin1(What)); }

// Every read either returns a value or throws through ThrowDamaged with the label What, so the
// parsing code needs no checks of its own; each read advances the position.
class TReader {
public:
  explicit TReader(const QByteArray& Bytes) : FIn(Bytes) {}
  explicit TReader(TByteReader In) : FIn(std::move(In)) {}
  qint64 Pos() const { return FIn.Pos(); }
  qint64 Remaining() const { return FIn.Remaining(); }
  void Need(qint64 Count, const char* What) const
  {
    if (!FIn.Has(Count))
      ThrowDamaged(What);
  }
  QByteArray Bytes(qint64 Count, const char* What)
  {
    Need(Count, What);
    return FIn.Bytes(Count);
  }
  // A reader over the next Count bytes.
  TReader Sub(qint64 Count, const char* What)
  {
    Need(Count, What);
    return TReader(FIn.Sub(Count));
  }
  quint8 U8(const char* What) { return Checked(FIn.U8(), What); }
  quint16 U16(const char* What) { return Checked(FIn.U16le(), What); }
  quint32 U32(const char* What) { return Checked(FIn.U32le(), What); }
  quint64 U64(const char* What) { return Checked(FIn.U64le(), What); }
  TObjectID Guid(const char* What)
  {
    // The view is taken first, and Checked throws on a short read before the copy, so a failed
    // read never fills id.
    const QByteArrayView v = FIn.View(16);
    Checked(0, What);
    TObjectID id;
    std::copy(v.begin(), v.end(), id.begin());
    return id;
  }

private:
  // Tests the wrapped reader's failure state after the read; the value passed in is dropped when
  // this throws.
  template <typename T> T Checked(T Value, const char* What) const
  {
    if (FIn.Failed())
      ThrowDamaged(What);
    return Value;
  }
  TByteReader FIn;
};

// These writers append little-endian fields, the mirror of TReader's reads.
void PutU16(QByteArray& B, quint16 V)
{
  char b[2];
  qToLittleEndian(V, b);
  B.append(b, 2);
}
void PutU32(QByteArray& B, quint32 V)
{
  char b[4];
  qToLittleEndian(V, b);
  B.append(b, 4);
}
void PutU64(QByteArray& B, quint64 V)
{
  char b[8];
  qToLittleEndian(V, b);
  B.append(b, 8);
}
void PutGuid(QByteArray& B, const TObjectID& Id) { B.append(reinterpret_cast<const char*>(Id.data()), 16); }

// (length div 2) UTF-16LE characters, taken as they are (an end zero stays).
QString TextFromBytes(const QByteArray& Bytes)
{
  // An odd trailing byte is dropped: 7 bytes give 3 characters.
  QString s(Bytes.size() / 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < s.size(); ++i)
    s[i] = QChar(qFromLittleEndian<quint16>(Bytes.constData() + 2 * i));
  return s;
}

QByteArray TextBytes(const QString& Text)
{
  QByteArray b;
  b.reserve(Text.size() * 2);
  // Each UTF-16 code unit is written as two bytes, so a surrogate pair stays two units.
  for (QChar c : Text)
    PutU16(b, c.unicode());
  return b;
}

// Drops leading and trailing characters up to and including the space, so
// the stored end zero goes too.
QStringView TrimmedView(QStringView S)
{
  // Every code at or below 32 counts as trimmable: controls, the zero and space alike.
  qsizetype a = 0, b = S.size();
  while (a < b && S[a].unicode() <= 32)
    ++a;
  while (b > a && S[b - 1].unicode() <= 32)
    --b;
  return S.sliced(a, b - a);
}

QString TrimCtl(const QString& S)
{
  const QStringView v = TrimmedView(S);
  // Returns the argument itself when nothing was trimmed, sparing a copy.
  return v.size() == S.size() ? S : v.toString();
}

bool SameName(const QString& Stored, const QString& ID) { return AsfSameName(Stored, ID); }

// A text or name longer than the 16-bit byte length allows is cut so that it
// still ends with a zero.
QString CutLongText(QString S)
{
  // Example: a 40000-character text is cut to 32767 characters and its last one made zero, giving
  // 65534 bytes; a text of 32766 characters or fewer is left alone.
  if (S.size() > kMaxTextChars - 1) {
    S.truncate(kMaxTextChars);
    S[kMaxTextChars - 1] = QChar(0);
  }
  return S;
}

QString WithEndZero(const QString& S)
{
  // An empty text becomes one zero character; a text that already ends in zero is only
  // length-checked.
  if (!S.isEmpty() && S.back() == QChar(0))
    return CutLongText(S);
  return CutLongText(S + QChar(0));
}

// The fields make exactly 80 bytes, the kFilePropertiesSize that SaveToFile overwrites at the
// start of the object's data.
QByteArray FilePropertiesBytes(const TFilePropertiesObjectData& D)
{
  QByteArray b;
  PutGuid(b, D.FileID);
  PutU64(b, D.FileSize);
  PutU64(b, D.CreationDate);
  PutU64(b, D.DataPacketsCount);
  PutU64(b, D.PlayDuration);
  PutU64(b, D.SendDuration);
  PutU64(b, D.Preroll);
  PutU32(b, D.Flags);
  PutU32(b, D.MinimumDataPacketSize);
  PutU32(b, D.MaximumDataPacketSize);
  PutU32(b, D.MaximumBitrate);
  return b;
}

QByteArray ZeroExtended(const QByteArray& B, qint64 Size)
{
  // Cuts to Size or pads with zeros up to it, so fixed-offset reads over the result cannot run
  // short.
  QByteArray r = B.left(Size);
  if (r.size() < Size)
    r.append(QByteArray(Size - r.size(), '\0'));
  return r;
}

TContentDescriptor TextDescriptor(const QString& ID, const QString& Text)
{
  TContentDescriptor d;
  d.DescriptorName = WithEndZero(ID);
  // The byte lengths are taken after the end zero and the cut, so they always match the stored
  // text.
  d.DescriptorNameLength = quint16(d.DescriptorName.size() * 2);
  d.DescriptorValueDataType = AsfTypeUnicode;
  d.DescriptorValueInUnicode = WithEndZero(Text);
  d.DescriptorValue = TextBytes(d.DescriptorValueInUnicode);
  d.DescriptorValueLength = quint16(d.DescriptorValue.size());
  return d;
}

TContentDescriptor BinaryDescriptor(const QString& ID, quint16 Type, const QByteArray& Value)
{
  TContentDescriptor d;
  d.DescriptorName = WithEndZero(ID);
  d.DescriptorNameLength = quint16(d.DescriptorName.size() * 2);
  d.DescriptorValueDataType = Type;
  d.DescriptorValue = Value;
  d.DescriptorValueLength = quint16(Value.size());
  return d;
}

TMetadataLibraryRecord ByteArrayRecord(const QString& ID, const QByteArray& Data)
{
  TMetadataLibraryRecord r;
  r.Name = WithEndZero(ID);
  r.NameLength = quint16(r.Name.size() * 2);
  r.DataType = AsfTypeByteArray;
  r.DataLength = quint32(Data.size());
  r.Data = Data;
  return r;
}

// Names are trimmed and compared ignoring case, so "title" and "Title\0" both match. On a match,
// Member points at that field so the caller can read or write through it.
bool IsContentDescriptionName(const QString& ID, QString TContentDescriptionObjectData::*& Member)
{
  static const struct {
    const char* Name;
    QString TContentDescriptionObjectData::*Member;
  } names[] = {{"Title", &TContentDescriptionObjectData::Title},
               {"Author", &TContentDescriptionObjectData::Author},
               {"Description", &TContentDescriptionObjectData::Description},
               {"Rating", &TContentDescriptionObjectData::Rating},
               {"Copyright", &TContentDescriptionObjectData::Copyright}};
  const QStringView id = TrimmedView(ID);
  for (const auto& n : names)
    if (id.compare(QLatin1StringView(n.Name), Qt::CaseInsensitive) == 0) {
      Member = n.Member;
      return true;
    }
  return false;
}

const QString kPictureName = QStringLiteral("WM/Picture");

} // namespace

namespace AsfGuids {
const TObjectID HeaderObject = MakeGuid("75B22630-668E-11CF-A6D9-00AA0062CE6C");
const TObjectID DataObject = MakeGuid("75B22636-668E-11CF-A6D9-00AA0062CE6C");
const TObjectID SimpleIndexObject = MakeGuid("33000890-E5B1-11CF-89F4-00A0C90349CB");
const TObjectID FilePropertiesObject = MakeGuid("8CABDCA1-A947-11CF-8EE4-00C00C205365");
const TObjectID StreamPropertiesObject = MakeGuid("B7DC0791-A9B7-11CF-8EE6-00C00C205365");
const TObjectID HeaderExtensionObject = MakeGuid("5FBF03B5-A92E-11CF-8EE3-00C00C205365");
const TObjectID ContentDescriptionObject = MakeGuid("75B22633-668E-11CF-A6D9-00AA0062CE6C");
const TObjectID ExtendedContentDescriptionObject = MakeGuid("D2D0A440-E307-11D2-97F0-00A0C95EA850");
const TObjectID PaddingObject = MakeGuid("1806D474-CADF-4509-A4BA-9AABCB96AAE8");
const TObjectID MetadataLibraryObject = MakeGuid("44231C94-9498-49D1-A141-1D134E457054");
const TObjectID AudioMediaStreamType = MakeGuid("F8699E40-5B4D-11CF-A8FD-00805F5C442B");
} // namespace AsfGuids

// Both names are trimmed of codes up to 32 and compared ignoring case: "WM/Picture\0" and
// "wm/picture" are the same name.
bool AsfSameName(const QString& Stored, const QString& ID)
{
  // Views, not copies: this runs for every attribute on every look-up.
  return TrimmedView(Stored).compare(TrimmedView(ID), Qt::CaseInsensitive) == 0;
}

QStringView AsfTrimmedName(QStringView Name) { return TrimmedView(Name); }

QString AsfTrim(const QString& S) { return TrimCtl(S); }

// Unlike AsfTrim, leading characters are kept.
QString AsfTrimRight(const QString& S)
{
  qsizetype b = S.size();
  while (b > 0 && S[b - 1].unicode() <= 32)
    --b;
  return S.left(b);
}

// ---------------------------------------------------------------- loading

void TASFFile::Clear()
{
  // Every loaded object, attribute and damage note is dropped, so a failed load never leaves old
  // and new state mixed.
  FHeaderObject = {};
  FBasicObjects.clear();
  FHeaderExtensionObjects.clear();
  FExtContentDescriptorObjects.clear();
  FMetadataLibraryObjects.clear();
  FContentDescriptionObjectData = {};
  FFilePropertiesObjectData = {};
  FHeaderExtensionObjectData = {};
  FStreamPropertiesObjectData = {};
  FAudioMediaTypeSpecificData = {};
  FFileSize = 0;
  FNewFileID = {};
  FDamage.clear();
}

// The first match wins, and -1 means none. The Header Extension, content description and file
// properties parsing opens only that first object.
int TASFFile::FindTopLevel(const TObjectID& ID) const
{
  for (size_t i = 0; i < FBasicObjects.size(); ++i)
    if (FBasicObjects[i].BasicObjectHeader.ObjectID == ID)
      return int(i);
  return -1;
}

// Reads one object (head and data) that must lie wholly inside the reader's
// range; a size smaller than the head or past the range is damage.
static TBasicObject ReadObject(TReader& R, const char* What)
{
  TBasicObject o;
  o.BasicObjectHeader.ObjectID = R.Guid(What);
  o.BasicObjectHeader.ObjectSize = R.U64(What);
  const quint64 size = o.BasicObjectHeader.ObjectSize;
  // Size is subtracted only once it is known to be at least 24, and is compared with what remains
  // instead of being added to a position, so nothing overflows. A declared 20 is damage; a
  // declared 124 needs 100 bytes left.
  if (size < quint64(kObjectHeadSize) || size - kObjectHeadSize > quint64(R.Remaining()))
    ThrowDamaged(What);
  o.ObjectData = R.Bytes(qint64(size - kObjectHeadSize), What);
  return o;
}

bool TASFFile::LoadFromFile(const QString& FileName)
{
  Clear();
  TReadFile f;
  // Everything read here is in the header object at the head of the file.
  if (!f.Open(FileName, TReadFile::TUse::HeadOnly))
    throw ETagError(TTagTexts::tr("Cannot open file: %1\r\n%2").arg(FileName, f.ErrorString()));
  return LoadFromFile(f);
}

bool TASFFile::LoadFromFile(TReadFile& f)
{
  Clear();
  const QString& FileName = f.FileName();
  FFileSize = f.Size();

  const QByteArray head = f.Read(0, kHeaderObjectSize);
  // A file that does not start with the Header object GUID is not ASF and gets false, not an
  // exception; every later failure throws.
  if (head.size() < 16 || std::memcmp(head.constData(), AsfGuids::HeaderObject.data(), 16) != 0)
    return false;
  // The whole header in one read (never more than the file holds), and the
  // identifier of the object behind it.
  TByteReader declared(head);
  declared.Skip(16);
  // The declared size is peeked outside the try so the whole header can be read at once. When it
  // is out of range, block stays empty and the checks below throw.
  const quint64 declaredSize = declared.U64le();
  QByteArray block, next;
  if (declared.Ok() && declaredSize >= quint64(kHeaderObjectSize) && declaredSize <= quint64(FFileSize)) {
    block = f.Read(kHeaderObjectSize, qint64(declaredSize) - kHeaderObjectSize);
    next = f.Read(qint64(declaredSize), 16);
  }

  try {
    TReader h(head);
    FHeaderObject.ObjectID = h.Guid("header object");
    FHeaderObject.ObjectSize = h.U64("header object");
    FHeaderObject.NumberOfHeaderObjects = h.U32("header object");
    FHeaderObject.Reserved1 = h.U8("header object");
    FHeaderObject.Reserved2 = h.U8("header object");
    // The header must at least cover its own 30 bytes and may not claim more than the file holds.
    if (FHeaderObject.ObjectSize < quint64(kHeaderObjectSize) || FHeaderObject.ObjectSize > quint64(FFileSize))
      ThrowDamaged("header size");

    const qint64 restSize = qint64(FHeaderObject.ObjectSize) - kHeaderObjectSize;
    // A file shorter than its declared header gives a shorter block and ends here.
    if (block.size() != restSize)
      ThrowDamaged("header object");

    // The writer rebuilds the header from these objects and copies the file
    // from the declared header end on: unless the objects fill the header
    // exactly, match its count and the Data object follows, a rewrite would
    // cut into the audio or leave bytes without an object around them. Such a
    // header is read but never written.
    TReader r(block);
    // A count larger than the objects present runs out of range inside ReadObject and throws; a
    // smaller count leaves bytes that are only recorded as damage below.
    for (quint32 i = 0; i < FHeaderObject.NumberOfHeaderObjects; ++i)
      FBasicObjects.push_back(ReadObject(r, "header object list"));
    // Damage kept in FDamage leaves the tags readable, but SaveToFile refuses to write.
    if (r.Remaining() != 0)
      FDamage = TTagTexts::tr("The ASF header objects do not fill the declared header size.");
    if (FDamage.isEmpty()) {
      if (next.size() != 16 || std::memcmp(next.constData(), AsfGuids::DataObject.data(), 16) != 0)
        FDamage = TTagTexts::tr("The ASF Data object does not follow the header.");
    }

    // Only the first Header Extension object is opened; it is the one the
    // writer rebuilds, others are kept as they are.
    const int he = FindTopLevel(AsfGuids::HeaderExtensionObject);
    if (he >= 0) {
      const QByteArray& data = FBasicObjects[size_t(he)].ObjectData;
      TReader x(data);
      FHeaderExtensionObjectData.ReservedField1 = x.Guid("header extension object");
      FHeaderExtensionObjectData.ReservedField2 = x.U16("header extension object");
      FHeaderExtensionObjectData.HeaderExtensionDataSize = x.U32("header extension object");
      // Need throws when the declared nested size exceeds the object's data; a smaller size leaves
      // trailing bytes that only mark FDamage.
      x.Need(FHeaderExtensionObjectData.HeaderExtensionDataSize, "header extension object");
      if (x.Remaining() != qint64(FHeaderExtensionObjectData.HeaderExtensionDataSize))
        FDamage = TTagTexts::tr("The ASF header extension does not match its declared size.");
      TReader nested = x.Sub(FHeaderExtensionObjectData.HeaderExtensionDataSize, "header extension object");
      // The nested objects must fill their range exactly, because ReadObject throws on a partial
      // one.
      while (nested.Remaining() > 0)
        FHeaderExtensionObjects.push_back(ReadObject(nested, "header extension object"));
    }

    const int ecd = FindTopLevel(AsfGuids::ExtendedContentDescriptionObject);
    if (ecd >= 0) {
      TReader e(FBasicObjects[size_t(ecd)].ObjectData);
      const quint16 count = e.U16("extended content description");
      // Each descriptor is name length, name, type, value length and value, all lengths in bytes.
      for (quint16 i = 0; i < count; ++i) {
        TContentDescriptor d;
        d.DescriptorNameLength = e.U16("extended content description");
        d.DescriptorName = TextFromBytes(e.Bytes(d.DescriptorNameLength, "extended content description"));
        d.DescriptorValueDataType = e.U16("extended content description");
        d.DescriptorValueLength = e.U16("extended content description");
        d.DescriptorValue = e.Bytes(d.DescriptorValueLength, "extended content description");
        if (d.DescriptorValueDataType == AsfTypeUnicode) {
          d.DescriptorValueInUnicode = TextFromBytes(d.DescriptorValue);
        } else if (d.DescriptorValueDataType == AsfTypeDWord &&
                   (SameName(d.DescriptorName, QStringLiteral("WM/TrackNumber")) ||
                    SameName(d.DescriptorName, QStringLiteral("WM/Track")))) {
          // Numeric track attributes are held, and written back, as text.
          const quint32 v =
              d.DescriptorValue.size() == 4 ? qFromLittleEndian<quint32>(d.DescriptorValue.constData()) : 0;
          // Example: the bytes 05 00 00 00 become "5" and the type turns to Unicode; a value that
          // is not exactly 4 bytes reads as 0.
          d.DescriptorValueInUnicode = QString::number(v);
          d.DescriptorValueDataType = AsfTypeUnicode;
        }
        FExtContentDescriptorObjects.push_back(std::move(d));
      }
    }

    // Only the first Metadata Library object among the nested ones is read (see the break). Each
    // record keeps its language index and stream number for writing back.
    for (const TBasicObject& o : FHeaderExtensionObjects) {
      if (o.BasicObjectHeader.ObjectID != AsfGuids::MetadataLibraryObject)
        continue;
      TReader m(o.ObjectData);
      const quint16 count = m.U16("metadata library");
      for (quint16 i = 0; i < count; ++i) {
        TMetadataLibraryRecord rec;
        rec.LanguageListIndex = m.U16("metadata library");
        rec.StreamNumber = m.U16("metadata library");
        rec.NameLength = m.U16("metadata library");
        rec.DataType = m.U16("metadata library");
        rec.DataLength = m.U32("metadata library");
        rec.Name = TextFromBytes(m.Bytes(rec.NameLength, "metadata library"));
        rec.Data = m.Bytes(rec.DataLength, "metadata library");
        FMetadataLibraryObjects.push_back(std::move(rec));
      }
      break;
    }

    const int cd = FindTopLevel(AsfGuids::ContentDescriptionObject);
    if (cd >= 0) {
      TReader c(FBasicObjects[size_t(cd)].ObjectData);
      quint16 len[5];
      for (quint16& l : len)
        l = c.U16("content description");
      QString* texts[5] = {&FContentDescriptionObjectData.Title, &FContentDescriptionObjectData.Author,
                           &FContentDescriptionObjectData.Copyright, &FContentDescriptionObjectData.Description,
                           &FContentDescriptionObjectData.Rating};
      for (int i = 0; i < 5; ++i)
        *texts[i] = TextFromBytes(c.Bytes(len[i], "content description"));
    }

    const int fp = FindTopLevel(AsfGuids::FilePropertiesObject);
    if (fp >= 0) {
      TReader p(FBasicObjects[size_t(fp)].ObjectData);
      // One Need covers all 80 bytes, so the field reads after it cannot fail and their empty
      // labels never show.
      p.Need(kFilePropertiesSize, "file properties");
      TFilePropertiesObjectData& d = FFilePropertiesObjectData;
      d.FileID = p.Guid("");
      d.FileSize = p.U64("");
      d.CreationDate = p.U64("");
      d.DataPacketsCount = p.U64("");
      d.PlayDuration = p.U64("");
      d.SendDuration = p.U64("");
      d.Preroll = p.U64("");
      d.Flags = p.U32("");
      d.MinimumDataPacketSize = p.U32("");
      d.MaximumDataPacketSize = p.U32("");
      d.MaximumBitrate = p.U32("");
    }

    // Stream properties are only shown, never written: a short object is
    // read as far as it goes.
    for (const TBasicObject& o : FBasicObjects) {
      if (o.BasicObjectHeader.ObjectID != AsfGuids::StreamPropertiesObject)
        continue;
      // Padding to 70 bytes means none of the reads below can throw, however short the object is.
      const QByteArray data = ZeroExtended(o.ObjectData, kStreamPropertiesSize + kAudioSpecificSize);
      TReader s(data);
      // Each stream properties object overwrites these fields and the loop stops at the first
      // audio stream, so when no stream is audio the last one read stays.
      TStreamPropertiesObjectData& d = FStreamPropertiesObjectData;
      d.StreamType = s.Guid("");
      d.ErrorCorrectionType = s.Guid("");
      d.TimeOffset = s.U64("");
      d.TypeSpecificDataLength = s.U32("");
      d.ErrorCorrectionDataLength = s.U32("");
      d.Flags = s.U16("");
      d.Reserved = s.U32("");
      if (d.StreamType == AsfGuids::AudioMediaStreamType) {
        TAudioMediaTypeSpecificData& a = FAudioMediaTypeSpecificData;
        a.CodecID = s.U16("");
        a.NumberOfChannels = s.U16("");
        a.SamplePerSecond = s.U32("");
        a.AverageNumberOfBytePerSecond = s.U32("");
        a.BlockAlignment = s.U16("");
        a.BitsPerSample = s.U16("");
        break;
      }
    }
  } catch (const ETagError& e) {
    // The inner message names only the damaged part; here the file name is added.
    throw ETagError(TTagTexts::tr("The ASF header of this file is damaged (%1): %2").arg(e.Message(), FileName));
  }
  return true;
}

// The size the header would have if written now: 30, plus 24 and the data length for each
// top-level object. Objects with 80 and 10 data bytes give 30 + 104 + 34 = 168.
qint64 TASFFile::HeaderObjectRealSize() const
{
  qint64 size = kHeaderObjectSize;
  for (const TBasicObject& o : FBasicObjects)
    size += kObjectHeadSize + o.ObjectData.size();
  return size;
}

// The same sum without top-level Padding objects; padding nested in the Header Extension still
// counts as part of that object's data.
qint64 TASFFile::DataInHeaderObjectRealSize() const
{
  qint64 size = kHeaderObjectSize;
  for (const TBasicObject& o : FBasicObjects)
    if (o.BasicObjectHeader.ObjectID != AsfGuids::PaddingObject)
      size += kObjectHeadSize + o.ObjectData.size();
  return size;
}

// ---------------------------------------------------------------- attributes

QString TASFFile::GetStringAttributeByID(const QString& ID) const
{
  // Content description names are answered from their fields first, even when a descriptor of the
  // same name exists.
  QString TContentDescriptionObjectData::*member = nullptr;
  if (IsContentDescriptionName(ID, member))
    return FContentDescriptionObjectData.*member;
  // The first matching descriptor wins; a non-text one yields an empty string rather than its
  // bytes.
  for (const TContentDescriptor& d : FExtContentDescriptorObjects)
    if (SameName(d.DescriptorName, ID))
      return d.DescriptorValueDataType == AsfTypeUnicode ? d.DescriptorValueInUnicode : QString();
  return {};
}

void TASFFile::SetStringAttributeByID(const QString& ID, const QString& Text)
{
  // Both are cut to the 16-bit limit before they are compared or stored.
  const QString id = CutLongText(ID);
  const QString text = CutLongText(Text);
  QString TContentDescriptionObjectData::*member = nullptr;
  if (IsContentDescriptionName(id, member)) {
    FContentDescriptionObjectData.*member = text;
    // Some writers (ffmpeg) copy these texts into descriptors of the same
    // name, which readers then prefer: the copies would show the old value.
    std::erase_if(FExtContentDescriptorObjects,
                  [&](const TContentDescriptor& d) { return SameName(d.DescriptorName, id); });
    return;
  }
  // A text made only of codes at or below 32 deletes the attribute.
  const bool remove = TrimmedView(text).isEmpty();
  // The walk runs backwards, so erasing never shifts an index still to be visited. A removal
  // erases every match; an update replaces only the last match and leaves earlier duplicates.
  for (size_t i = FExtContentDescriptorObjects.size(); i-- > 0;) {
    if (!SameName(FExtContentDescriptorObjects[i].DescriptorName, id))
      continue;
    if (remove) {
      FExtContentDescriptorObjects.erase(FExtContentDescriptorObjects.begin() + qsizetype(i));
      continue;
    }
    FExtContentDescriptorObjects[i] = TextDescriptor(id, text);
    return;
  }
  if (!remove)
    FExtContentDescriptorObjects.push_back(TextDescriptor(id, text));
}

void TASFFile::SetByteArrayAttributeByID(const QString& ID, const TObjectData& Data)
{
  const QString id = CutLongText(ID);
  // The check comes before any change, so nothing is altered when this throws.
  if (Data.size() > kMaxDescriptorValue)
    throw ETagError(TTagTexts::tr("Can't write more than 64k of data into wma frame."));
  for (size_t i = FExtContentDescriptorObjects.size(); i-- > 0;) {
    if (!SameName(FExtContentDescriptorObjects[i].DescriptorName, id))
      continue;
    if (Data.isEmpty()) {
      FExtContentDescriptorObjects.erase(FExtContentDescriptorObjects.begin() + qsizetype(i));
      continue;
    }
    FExtContentDescriptorObjects[i] = BinaryDescriptor(id, AsfTypeByteArray, Data);
    return;
  }
  if (!Data.isEmpty())
    FExtContentDescriptorObjects.push_back(BinaryDescriptor(id, AsfTypeByteArray, Data));
}

// There is no size limit here, since metadata library records carry a 32-bit data length.
void TASFFile::SetMetadataLibraryByteArrayAttributeByID(const QString& ID, const TObjectData& AData)
{
  const QString id = CutLongText(ID);
  for (size_t i = FMetadataLibraryObjects.size(); i-- > 0;) {
    if (!SameName(FMetadataLibraryObjects[i].Name, id))
      continue;
    if (AData.isEmpty()) {
      FMetadataLibraryObjects.erase(FMetadataLibraryObjects.begin() + qsizetype(i));
      continue;
    }
    FMetadataLibraryObjects[i] = ByteArrayRecord(id, AData);
    return;
  }
  if (!AData.isEmpty())
    FMetadataLibraryObjects.push_back(ByteArrayRecord(id, AData));
}

// A DWord is always stored, even zero: it replaces the last match or is appended.
void TASFFile::SetDWordAttributeByID(const QString& ID, quint32 ADword)
{
  const QString id = CutLongText(ID);
  QByteArray value;
  PutU32(value, ADword);
  for (size_t i = FExtContentDescriptorObjects.size(); i-- > 0;)
    if (SameName(FExtContentDescriptorObjects[i].DescriptorName, id)) {
      FExtContentDescriptorObjects[i] = BinaryDescriptor(id, AsfTypeDWord, value);
      return;
    }
  FExtContentDescriptorObjects.push_back(BinaryDescriptor(id, AsfTypeDWord, value));
}

const TContentDescriptor* TASFFile::FindDescriptor(const QString& ID) const
{
  for (const TContentDescriptor& d : FExtContentDescriptorObjects)
    if (SameName(d.DescriptorName, ID))
      return &d;
  return nullptr;
}

const TMetadataLibraryRecord* TASFFile::FindMetadataLibraryRecord(const QString& ID) const
{
  for (const TMetadataLibraryRecord& r : FMetadataLibraryObjects)
    if (SameName(r.Name, ID))
      return &r;
  return nullptr;
}

// ---------------------------------------------------------------- pictures

TASFFile::TPictureRef TASFFile::FindCoverPicture() const
{
  // A first value byte of 3 counts as front. The search prefers a front picture in descriptors,
  // then one in library records, then any picture in descriptors, then any in records; with none,
  // a default reference comes back.
  auto isFront = [](const QByteArray& v) { return !v.isEmpty() && quint8(v[0]) == 3; };
  for (size_t i = 0; i < FExtContentDescriptorObjects.size(); ++i) {
    const TContentDescriptor& d = FExtContentDescriptorObjects[i];
    if (SameName(d.DescriptorName, kPictureName) && isFront(d.DescriptorValue))
      return {false, int(i)};
  }
  for (size_t i = 0; i < FMetadataLibraryObjects.size(); ++i) {
    const TMetadataLibraryRecord& r = FMetadataLibraryObjects[i];
    if (SameName(r.Name, kPictureName) && isFront(r.Data))
      return {true, int(i)};
  }
  for (size_t i = 0; i < FExtContentDescriptorObjects.size(); ++i)
    if (SameName(FExtContentDescriptorObjects[i].DescriptorName, kPictureName))
      return {false, int(i)};
  for (size_t i = 0; i < FMetadataLibraryObjects.size(); ++i)
    if (SameName(FMetadataLibraryObjects[i].Name, kPictureName))
      return {true, int(i)};
  return {};
}

// The pointer stays good only until the descriptor or record list changes.
const TObjectData* TASFFile::CoverPictureValue() const
{
  const TPictureRef ref = FindCoverPicture();
  if (ref.Index < 0)
    return nullptr;
  return ref.InMetadataLibrary ? &FMetadataLibraryObjects[size_t(ref.Index)].Data
                               : &FExtContentDescriptorObjects[size_t(ref.Index)].DescriptorValue;
}

void TASFFile::EncodePictureToAsfTag(quint8 PictureType, const QString& Description, const QByteArray& ImageStream)
{
  const TPictureRef ref = FindCoverPicture();
  // removeOld erases at the index found before any change, so it must run before anything else is
  // inserted into or erased from that list.
  auto removeOld = [&] {
    if (ref.Index < 0)
      return;
    if (ref.InMetadataLibrary)
      FMetadataLibraryObjects.erase(FMetadataLibraryObjects.begin() + ref.Index);
    else
      FExtContentDescriptorObjects.erase(FExtContentDescriptorObjects.begin() + ref.Index);
  };
  if (ImageStream.isEmpty()) {
    removeOld();
    return;
  }

  // The layout is a type byte, the 32-bit image length, a zero-ended MIME text, a zero-ended
  // description and the image bytes, which DecodePictureToStream reads back.
  QByteArray value;
  value.append(char(PictureType));
  PutU32(value, quint32(ImageStream.size()));
  value += TextBytes(CoverImageMimeType(ImageStream) + QChar(0));
  value += TextBytes(WithEndZero(Description));
  value += ImageStream;

  // The new picture takes the old one's place where it fits the same object,
  // so the other pictures keep their order.
  if (value.size() <= kMaxDescriptorValue) {
    TContentDescriptor d = BinaryDescriptor(kPictureName, AsfTypeByteArray, value);
    if (ref.Index >= 0 && !ref.InMetadataLibrary) {
      FExtContentDescriptorObjects[size_t(ref.Index)] = std::move(d);
    } else {
      removeOld();
      FExtContentDescriptorObjects.push_back(std::move(d));
    }
  } else {
    // Over 65535 bytes the picture goes to a metadata library record, so a 100000-byte image
    // always lands there.
    TMetadataLibraryRecord r = ByteArrayRecord(kPictureName, value);
    if (ref.Index >= 0 && ref.InMetadataLibrary) {
      FMetadataLibraryObjects[size_t(ref.Index)] = std::move(r);
    } else {
      removeOld();
      FMetadataLibraryObjects.push_back(std::move(r));
    }
  }
}

bool TASFFile::DecodePictureToStream(const TObjectData& ObjectData, quint8& PictureType, QString& Description,
                                     QByteArray& PictureStream)
{
  PictureType = 0;
  Description.clear();
  // Five bytes cover the type byte and the 32-bit length; the length is skipped and never checked
  // against the data.
  if (ObjectData.size() < 5)
    return false;
  // Finds the end of a zero-terminated UTF-16LE text starting at Pos.
  auto textEnd = [&](qsizetype Pos) -> qsizetype {
    // Steps two bytes at a time from Pos, so only aligned zero pairs end a text; -1 when there is
    // none before the end.
    for (qsizetype p = Pos; p + 1 < ObjectData.size(); p += 2)
      if (ObjectData[p] == 0 && ObjectData[p + 1] == 0)
        return p;
    return -1;
  };
  const qsizetype mimeEnd = textEnd(5);
  if (mimeEnd < 0)
    return false;
  const qsizetype descEnd = textEnd(mimeEnd + 2);
  if (descEnd < 0)
    return false;
  PictureType = quint8(ObjectData[0]);
  Description = TextFromBytes(ObjectData.mid(mimeEnd + 2, descEnd - mimeEnd - 2));
  // Example: with a 2-character MIME text and an empty description, mimeEnd is 9, descEnd is 11
  // and the image starts at byte 13.
  PictureStream = ObjectData.mid(descEnd + 2);
  return true;
}

// ---------------------------------------------------------------- writing

void TASFFile::RebuildHeader(qint64 PaddingSize)
{
  // Padding lives among the objects nested in the Header Extension object.
  auto padding = std::find_if(FHeaderExtensionObjects.begin(), FHeaderExtensionObjects.end(), [](const TBasicObject& o) {
    return o.BasicObjectHeader.ObjectID == AsfGuids::PaddingObject;
  });
  // A missing padding object is appended to the nested list; its data is PaddingSize zero bytes,
  // so the object is 24 bytes larger than that.
  if (padding == FHeaderExtensionObjects.end()) {
    FHeaderExtensionObjects.push_back({{AsfGuids::PaddingObject, 0}, {}});
    padding = FHeaderExtensionObjects.end() - 1;
  }
  padding->ObjectData = QByteArray(PaddingSize, '\0');

  // Finds or appends a top-level object. Appended objects join FBasicObjects, so the object count
  // SaveToFile writes includes them.
  auto topLevel = [&](const TObjectID& ID) -> TBasicObject& {
    const int i = FindTopLevel(ID);
    if (i >= 0)
      return FBasicObjects[size_t(i)];
    FBasicObjects.push_back({{ID, 0}, {}});
    return FBasicObjects.back();
  };

  {
    TContentDescriptionObjectData& c = FContentDescriptionObjectData;
    // End zeros are added only to non-empty texts, so an empty one keeps a zero length. The
    // Content Description object exists after this even when all five texts are empty.
    QString* texts[5] = {&c.Title, &c.Author, &c.Copyright, &c.Description, &c.Rating};
    QByteArray data;
    for (QString* t : texts) {
      if (!t->isEmpty())
        *t = WithEndZero(*t);
      PutU16(data, quint16(t->size() * 2));
    }
    for (QString* t : texts)
      data += TextBytes(*t);
    topLevel(AsfGuids::ContentDescriptionObject).ObjectData = data;
  }

  {
    // The count is written as 16 bits, so more than 65535 descriptors cannot be stored.
    if (FExtContentDescriptorObjects.size() > 0xFFFF)
      throw ETagError(TTagTexts::tr("Too many attributes for one ASF header."));
    QByteArray data;
    PutU16(data, quint16(FExtContentDescriptorObjects.size()));
    for (TContentDescriptor& d : FExtContentDescriptorObjects) {
      d.DescriptorName = WithEndZero(d.DescriptorName);
      // Text values are re-encoded from DescriptorValueInUnicode, so that string, not
      // DescriptorValue, decides what is written.
      if (d.DescriptorValueDataType == AsfTypeUnicode) {
        if (!d.DescriptorValueInUnicode.isEmpty())
          d.DescriptorValueInUnicode = WithEndZero(d.DescriptorValueInUnicode);
        d.DescriptorValue = TextBytes(d.DescriptorValueInUnicode);
      }
      if (d.DescriptorValue.size() > kMaxDescriptorValue)
        throw ETagError(TTagTexts::tr("Can't write more than 64k of data into wma frame."));
      d.DescriptorNameLength = quint16(d.DescriptorName.size() * 2);
      d.DescriptorValueLength = quint16(d.DescriptorValue.size());
      PutU16(data, d.DescriptorNameLength);
      data += TextBytes(d.DescriptorName);
      PutU16(data, d.DescriptorValueDataType);
      PutU16(data, d.DescriptorValueLength);
      data += d.DescriptorValue;
    }
    topLevel(AsfGuids::ExtendedContentDescriptionObject).ObjectData = data;
  }

  // Empty records are dropped before counting; with none left, the library object is removed from
  // the nested list.
  std::erase_if(FMetadataLibraryObjects, [](const TMetadataLibraryRecord& r) { return r.Data.isEmpty(); });
  auto library = std::find_if(FHeaderExtensionObjects.begin(), FHeaderExtensionObjects.end(), [](const TBasicObject& o) {
    return o.BasicObjectHeader.ObjectID == AsfGuids::MetadataLibraryObject;
  });
  if (!FMetadataLibraryObjects.empty()) {
    if (FMetadataLibraryObjects.size() > 0xFFFF)
      throw ETagError(TTagTexts::tr("Too many attributes for one ASF header."));
    if (library == FHeaderExtensionObjects.end()) {
      // Before the padding, so the padding stays the last nested object.
      library = FHeaderExtensionObjects.insert(padding, TBasicObject{{AsfGuids::MetadataLibraryObject, 0}, QByteArray()});
    }
    QByteArray data;
    PutU16(data, quint16(FMetadataLibraryObjects.size()));
    for (TMetadataLibraryRecord& r : FMetadataLibraryObjects) {
      r.Name = WithEndZero(r.Name);
      r.NameLength = quint16(r.Name.size() * 2);
      r.DataLength = quint32(r.Data.size());
      PutU16(data, r.LanguageListIndex);
      PutU16(data, r.StreamNumber);
      PutU16(data, r.NameLength);
      PutU16(data, r.DataType);
      PutU32(data, r.DataLength);
      data += TextBytes(r.Name);
      data += r.Data;
    }
    library->ObjectData = data;
  } else if (library != FHeaderExtensionObjects.end()) {
    FHeaderExtensionObjects.erase(library);
  }

  // Without records and without a Header Extension object, no nested object is written, the
  // padding included.
  int he = FindTopLevel(AsfGuids::HeaderExtensionObject);
  if (he < 0 && !FMetadataLibraryObjects.empty()) {
    // Large attributes need a home: a header without the (mandatory) Header
    // Extension object gets one.
    FHeaderExtensionObjectData = {kReservedField1, 6, 0};
    FBasicObjects.push_back({{AsfGuids::HeaderExtensionObject, 0}, {}});
    he = int(FBasicObjects.size()) - 1;
  }
  if (he >= 0) {
    QByteArray nested;
    // Each nested size is written from the data it holds, so sizes kept from loading play no part.
    for (const TBasicObject& o : FHeaderExtensionObjects) {
      PutGuid(nested, o.BasicObjectHeader.ObjectID);
      PutU64(nested, quint64(o.ObjectData.size()) + kObjectHeadSize);
      nested += o.ObjectData;
    }
    FHeaderExtensionObjectData.HeaderExtensionDataSize = quint32(nested.size());
    QByteArray data;
    PutGuid(data, FHeaderExtensionObjectData.ReservedField1);
    PutU16(data, FHeaderExtensionObjectData.ReservedField2);
    PutU32(data, FHeaderExtensionObjectData.HeaderExtensionDataSize);
    FBasicObjects[size_t(he)].ObjectData = data + nested;
  }

  // Both lists' stored sizes are refreshed to match the data just built.
  for (TBasicObject& o : FHeaderExtensionObjects)
    o.BasicObjectHeader.ObjectSize = quint64(o.ObjectData.size()) + kObjectHeadSize;
  for (TBasicObject& o : FBasicObjects)
    o.BasicObjectHeader.ObjectSize = quint64(o.ObjectData.size()) + kObjectHeadSize;
}

// The header count and size are taken from FHeaderObject as they are, so SaveToFile sets them
// before calling this.
QByteArray TASFFile::BuildHeaderBytes() const
{
  QByteArray b;
  b.reserve(HeaderObjectRealSize());
  PutGuid(b, FHeaderObject.ObjectID);
  PutU64(b, FHeaderObject.ObjectSize);
  PutU32(b, FHeaderObject.NumberOfHeaderObjects);
  b.append(char(FHeaderObject.Reserved1));
  b.append(char(FHeaderObject.Reserved2));
  for (const TBasicObject& o : FBasicObjects) {
    PutGuid(b, o.BasicObjectHeader.ObjectID);
    PutU64(b, quint64(o.ObjectData.size()) + kObjectHeadSize);
    b += o.ObjectData;
  }
  return b;
}

// The file must still begin with the header that was loaded.
static void CheckSameHeader(QFile& File, quint64 OldSize, const QString& FileName)
{
  // Guards against changes since LoadFromFile: the same GUID, the same declared header size, and
  // at least that many bytes.
  const QByteArray head = ReadExactly(File, 0, kHeaderObjectSize);
  if (std::memcmp(head.constData(), AsfGuids::HeaderObject.data(), 16) != 0 ||
      qFromLittleEndian<quint64>(head.constData() + 16) != OldSize || quint64(File.size()) < OldSize)
    throw ETagError(FailedToWriteFileText(FileName, TTagTexts::tr("The file was changed by another program.")));
}

// Gives the Data object and every Simple Index object behind the header the
// file identifier of the File Properties object.
static void StampFileID(QFile& File, qint64 Start, const TObjectID& ID, const QString& FileName)
{
  const qint64 size = File.size();
  qint64 pos = Start;
  // The ID goes into the first 16 bytes of the object's data (offset 24), and only when those
  // bytes lie inside the file.
  while (pos + kObjectHeadSize <= size) {
    const QByteArray head = ReadExactly(File, pos, kObjectHeadSize);
    const quint64 objectSize = qFromLittleEndian<quint64>(head.constData() + 16);
    const bool carriesID = std::memcmp(head.constData(), AsfGuids::DataObject.data(), 16) == 0 ||
                           std::memcmp(head.constData(), AsfGuids::SimpleIndexObject.data(), 16) == 0;
    if (carriesID && pos + kObjectHeadSize + 16 <= size) {
      if (!File.seek(pos + kObjectHeadSize))
        throw ETagError(FailedToWriteFileText(FileName, File.errorString()));
      WriteOrThrow(File, QByteArray(reinterpret_cast<const char*>(ID.data()), 16));
    }
    // A size smaller than an object head or past the file end stops the walk; that object may
    // already have been stamped.
    if (objectSize < quint64(kObjectHeadSize) || objectSize > quint64(size - pos))
      break;
    pos += qint64(objectSize);
  }
}

bool TASFFile::SaveToFile(const QString& FileName, const TWriteTagsOptions& Options)
{
  // Refuses unless a header was loaded and no damage was recorded.
  if (FHeaderObject.ObjectID != AsfGuids::HeaderObject)
    throw ETagError(FailedToWriteFileText(FileName, TTagTexts::tr("The file has no ASF header.")));
  if (!FDamage.isEmpty())
    throw ETagError(FailedToWriteFileText(FileName, FDamage));
  const qint64 oldSize = qint64(FHeaderObject.ObjectSize);
  FNewFileID = FFilePropertiesObjectData.FileID;

  // A first build with one padding byte gives the tightest size the header can have.
  RebuildHeader(1);
  const qint64 tight = HeaderObjectRealSize();
  bool inPlace = false;
  // In place is tried only when the tight size is below the old one, and either big padding is
  // allowed or the padding stays under MaxPaddingSize KiB. Example: old 5000, tight 4200 gives 801
  // padding bytes, 800 more than before, so the header is exactly 5000.
  if (tight < oldSize &&
      (!Options.OwervriteFileWithBigPadding || oldSize - tight + 1 < qint64(Options.MaxPaddingSize) * 1024)) {
    RebuildHeader(oldSize - tight + 1);
    // Without a Header Extension object the padding has no place to go.
    inPlace = HeaderObjectRealSize() == oldSize;
  }
  // Otherwise the header gets 1025 padding bytes and the file is rewritten.
  if (!inPlace)
    RebuildHeader(1025);
  const qint64 newSize = HeaderObjectRealSize();

  const int fp = FindTopLevel(AsfGuids::FilePropertiesObject);
  if (fp >= 0) {
    // Example: with an old header of 5000 bytes and a new one of 6024, a recorded file size of
    // 1000000 becomes 1001024.
    TFilePropertiesObjectData& d = FFilePropertiesObjectData;
    // A file size field that cannot be right (streamed files write 0) stays.
    if (d.FileSize >= quint64(oldSize))
      d.FileSize = d.FileSize - quint64(oldSize) + quint64(newSize);
    d.FileID = FNewFileID;
    // Only the first 80 bytes are replaced; any further bytes of the object stay.
    FBasicObjects[size_t(fp)].ObjectData.replace(0, kFilePropertiesSize, FilePropertiesBytes(d));
  }
  // The count and size are set last, after every object has been created or dropped.
  FHeaderObject.NumberOfHeaderObjects = quint32(FBasicObjects.size());
  FHeaderObject.ObjectSize = quint64(newSize);
  const QByteArray header = BuildHeaderBytes();

  // In place, the new header overwrites offset 0 and the rest of the file is untouched.
  if (inPlace) {
    TSharedFile f;
    OpenForUpdate(f, FileName);
    CheckSameHeader(f, quint64(oldSize), FileName);
    OverwriteInPlace(f, {{0, header}});
    f.close();
  } else {
    // The rewrite writes the new header, copies everything from the old header's end, then stamps
    // the file ID on the objects behind the new header.
    RewriteFileViaTemp(FileName, [&](QFile& Original, QFile& Output) {
      CheckSameHeader(Original, quint64(oldSize), FileName);
      WriteOrThrow(Output, header);
      CopyRangeOrThrow(Original, oldSize, Original.size() - oldSize, Output);
      StampFileID(Output, newSize, FNewFileID, FileName);
    });
  }
  // The kept size follows the header's growth or shrinkage, for later saves.
  FFileSize = FFileSize - oldSize + newSize;
  return true;
}
