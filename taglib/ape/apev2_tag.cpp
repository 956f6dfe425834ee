/*
 * Finds, reads, builds and writes the APE tag at the end of a file. LocateTag works out where an
 * ID3v1 tag, the APE footer, the item bytes and an optional header sit, judging only from the
 * file's last bytes. ParseItems turns the item bytes into TApeItem values, and TApeFile keeps them
 * along with the footer, header and ID3v1 bytes it found. Saving locates the tag again in the file
 * as it is now and checks it with LocateWritableTag. It then builds a version-2 or version-1 tag
 * from the items and replaces the file's tail from TagStart on, appending the ID3v1 bytes back
 * behind it.
 */
#include "taglib/ape/apev2_tag.h"

#include "taglib/picture/cover_art.h"
#include "taglib/toolkit/legacy_codec.h"
#include "taglib/toolkit/tag_error.h"
#include "taglib/toolkit/file_io.h"
#include "taglib/toolkit/byte_reader.h"
#include "taglib/toolkit/read_file.h"

#include <QFile>
#include <QtEndian>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Both header and footer start with these 8 bytes, and ToBytes begins its output with them.
const QByteArray kPreamble = QByteArrayLiteral("APETAGEX");
constexpr qint64 kId3v1Size = 128;

QString DamagedText() { return TTagTexts::tr("APE tag damaged"); }

// Key: QStringView or QLatin1StringView.
template <typename Key> bool KeysEqual(const QByteArray& A, Key B)
{
  // Only ASCII A to Z are folded. Sizes compare bytes of A against UTF-16 units of B, and any
  // other byte of A is compared as its Latin-1 code against B's unit.
  if (A.size() != B.size())
    return false;
  for (qsizetype i = 0; i < A.size(); ++i) {
    char16_t a = uchar(A[i]), b = QChar(B[i]).unicode();
    if (a >= 'A' && a <= 'Z')
      a += 'a' - 'A';
    if (b >= 'A' && b <= 'Z')
      b += 'a' - 'A';
    if (a != b)
      return false;
  }
  return true;
}

// Drops trailing control characters and spaces.
QByteArray TrimRightBytes(QByteArray Bytes)
{
  qsizetype n = Bytes.size();
  // Every byte up to and including ' ' counts, so the zero terminators of version-1 values go too,
  // and an all-blank value becomes empty.
  while (n > 0 && uchar(Bytes[n - 1]) <= ' ')
    --n;
  Bytes.truncate(n);
  return Bytes;
}

void PutLE32(QByteArray& Out, quint32 Value)
{
  char b[4];
  qToLittleEndian<quint32>(Value, b);
  Out.append(b, 4);
}

// Where the tag of an open file sits, read from the bytes that are there.
struct TTagLocation {
  qint64 FileSize = 0;
  bool Id3v1Exists = false;
  QByteArray Id3v1;     // the 128 bytes as found
  bool FooterFound = false;
  // Set only when a preamble sits in front of the items and its TagSize equals the footer's; a
  // header the footer does not promise is still taken.
  bool HeaderFound = false;
  // Set when the footer has kApeFlagHasHeader but no matching header sits in front of the items.
  bool HeaderDisagrees = false;
  TApeHeader Footer;
  TApeHeader Header;
  QByteArray Body;      // the items (TagSize - 32 bytes)
  qint64 TagStart = 0;  // where a new tag goes and where removal cuts
};

// The tag is found the same way in a file opened for reading and in one
// opened for an update.
qint64 SizeOf(QFile& File) { return File.size(); }
qint64 SizeOf(TReadFile& File) { return File.Size(); }
QByteArray ReadRange(QFile& File, qint64 Offset, qint64 Count) { return ReadExactly(File, Offset, Count); }
QByteArray ReadRange(TReadFile& File, qint64 Offset, qint64 Count) { return File.ReadExactly(Offset, Count); }

// Throws ETagError for a read failure or a footer whose size cannot be right.
template <typename TFile> TTagLocation LocateTag(TFile& File)
{
  TTagLocation loc;
  loc.FileSize = SizeOf(File);
  const qint64 size = loc.FileSize;

  qint64 footerEnd = size;
  // "TAG" 128 bytes from the end is part of the APE tag, not an ID3v1 tag,
  // when an APE footer ends the file.
  const bool footerAtEnd = size >= TApeHeader::Size && ReadRange(File, size - 32, 8) == kPreamble;
  // The last 128 bytes are checked for "TAG" only when no footer ends the file; otherwise
  // footerEnd stays at the file size.
  if (!footerAtEnd && size >= kId3v1Size) {
    const QByteArray tail = ReadRange(File, size - kId3v1Size, kId3v1Size);
    if (tail.startsWith("TAG")) {
      loc.Id3v1Exists = true;
      loc.Id3v1 = tail;
      footerEnd = size - kId3v1Size;
    }
  }
  // Without a footer, a new tag goes at footerEnd: the end of the file, or in front of the ID3v1
  // tag.
  loc.TagStart = footerEnd;
  if (footerEnd < TApeHeader::Size)
    return loc;
  const QByteArray footer = ReadRange(File, footerEnd - 32, 32);
  if (!footer.startsWith(kPreamble))
    return loc;

  loc.FooterFound = true;
  loc.Footer = TApeHeader::FromBytes(footer);
  const qint64 tagSize = loc.Footer.TagSize;
  // TagSize counts the items and the footer. A value below 32, or above the bytes before
  // footerEnd, would put the tag before the start of the file.
  if (tagSize < TApeHeader::Size || tagSize > footerEnd)
    throw ETagError(DamagedText());
  // For a 10000-byte file with an ID3v1 tag, footerEnd is 9872 and the footer is read at 9840. A
  // TagSize of 200 then puts the 168 item bytes at 9672, and a matching header moves TagStart to
  // 9640.
  const qint64 itemsStart = footerEnd - tagSize;
  loc.Body = ReadRange(File, itemsStart, tagSize - 32);
  loc.TagStart = itemsStart;

  const bool promised = (loc.Footer.TagFlags & kApeFlagHasHeader) != 0;
  // A block whose preamble matches but whose TagSize differs is not taken as the header, and
  // TagStart stays at the items.
  if (itemsStart >= TApeHeader::Size) {
    const QByteArray header = ReadRange(File, itemsStart - 32, 32);
    if (header.startsWith(kPreamble)) {
      loc.Header = TApeHeader::FromBytes(header);
      if (loc.Header.TagSize == loc.Footer.TagSize) {
        loc.HeaderFound = true;
        loc.TagStart = itemsStart - 32;
      }
    }
  }
  if (promised && !loc.HeaderFound)
    loc.HeaderDisagrees = true;
  return loc;
}

// Reads up to Count items; true only when all of them were read and they
// fill Body exactly. Reading stops at the first item that does not parse.
bool ParseItems(const QByteArray& Body, quint32 Count, bool IsV2, std::vector<TApeItem>& Items,
                const TLegacyCodec& Codec)
{
  // Items are appended as they parse, so on a failure the ones read before it stay in Items.
  qint64 pos = 0;
  for (quint32 i = 0; i < Count; ++i) {
    TApeItem item;
    if (!item.ReadFromStream(Body, pos, IsV2, Codec))
      return false;
    Items.push_back(std::move(item));
  }
  // This also fails a tag whose items end before the body does.
  return pos == Body.size();
}

// The location of a tag that may be written over or cut; throws when the
// tag there is damaged.
TTagLocation LocateWritableTag(QFile& File)
{
  // A tag counts as damaged here when a promised header is missing or the items do not fill the
  // body exactly; LocateTag has already thrown for an impossible footer size.
  TTagLocation loc = LocateTag(File);
  if (loc.FooterFound) {
    std::vector<TApeItem> items;
    if (loc.HeaderDisagrees ||
        // Only whether the items parse matters here, not how their texts decode.
        !ParseItems(loc.Body, loc.Footer.ItemCount, loc.Footer.VersionNumber == 2000, items, TLegacyCodec()))
      throw ETagError(DamagedText());
  }
  return loc;
}

} // namespace

// ---------------------------------------------------------------- TApeHeader

TApeHeader TApeHeader::FromBytes(const QByteArray& Bytes, qint64 Offset)
{
  TApeHeader h;
  // Too few bytes give a default header, whose empty Preamble makes IsApe false.
  if (Offset < 0 || Bytes.size() - Offset < Size)
    return h;
  TByteReader r(Bytes);
  r.Seek(Offset);
  h.Preamble = r.Bytes(8);
  h.VersionNumber = qint32(r.U32le());
  h.TagSize = r.U32le();
  h.ItemCount = r.U32le();
  h.TagFlags = r.U32le();
  return h;
}

QByteArray TApeHeader::ToBytes() const
{
  QByteArray out = kPreamble;
  PutLE32(out, quint32(VersionNumber));
  PutLE32(out, TagSize);
  PutLE32(out, ItemCount);
  PutLE32(out, TagFlags);
  // Eight reserved zero bytes bring the block to its 32 bytes.
  out.append(8, '\0');
  return out;
}

bool TApeHeader::IsApe() const { return Preamble == kPreamble; }

// ------------------------------------------------------------------ TApeItem

void TApeItem::SetKey(const QString& Key)
{
  const QByteArray k = Key.toLatin1();
  if (k != FKey)
    FKey = k;
}

void TApeItem::SetValue(const QString& Value)
{
  const QByteArray v = Value.toUtf8();
  if (v != FValue)
    FValue = v;
}

bool TApeItem::ReadFromStream(const QByteArray& Data, qint64& Pos, bool IsV2Tag, const TLegacyCodec& Codec)
{
  const qint64 n = Data.size();
  // An item starts with 8 bytes: the value size, then the flags, both little-endian 32-bit. The
  // key follows up to a zero byte, then the value.
  if (Pos < 0 || n - Pos < 8)
    return false;
  const char* p = Data.constData();
  const qint64 valueSize = qFromLittleEndian<quint32>(p + Pos);
  const quint32 flags = qFromLittleEndian<quint32>(p + Pos + 4);
  const qint64 keyStart = Pos + 8;
  const qsizetype zero = Data.indexOf('\0', keyStart);
  if (zero < 0)
    return false;
  const qint64 valueStart = zero + 1;
  // The value size is checked against the bytes after the key's zero byte; every false return
  // leaves Pos unchanged.
  if (valueSize > n - valueStart)
    return false;
  FFlags = flags;
  FKey = Data.mid(keyStart, zero - keyStart);
  QByteArray value = Data.mid(valueStart, valueSize);
  // Version-2 values are kept as raw bytes, while version-1 values are converted to UTF-8 here, so
  // Value() reads both as UTF-8.
  if (!IsV2Tag)
    // Version 1 texts end with a zero byte and are in the legacy code page.
    value = Codec.Decode(TrimRightBytes(value)).toUtf8();
  FValue = value;
  // For value size 5, key "Title" and value "Hello", Pos moves by 8 + 6 + 5 = 19.
  Pos = valueStart + valueSize;
  return true;
}

void TApeItem::WriteToStream(QByteArray& Out, bool WriteInV1Format, const TLegacyCodec& Codec) const
{
  QByteArray value = FValue;
  // The version-1 value is re-encoded into the legacy code page and gets a zero terminator, which
  // the written size counts.
  if (WriteInV1Format) {
    value = Codec.Encode(QString::fromUtf8(FValue));
    value.append('\0');
  }
  PutLE32(Out, quint32(value.size()));
  PutLE32(Out, FFlags);
  Out.append(FKey);
  Out.append('\0');
  Out.append(value);
}

// ------------------------------------------------------------------ TApeFile

void TApeFile::Clear()
{
  // FCodec is kept; everything read from a file is reset.
  FHeader = TApeHeader();
  FFooter = TApeHeader();
  FId3v1TagData.clear();
  FFileName.clear();
  FFileSize = 0;
  FTagExists = false;
  FDamaged = false;
  FId3v1TagExists = false;
  FItems.clear();
}

bool TApeFile::LoadFromFile(const QString& FileName)
{
  Clear();
  TReadFile file;
  if (!file.Open(FileName))
    throw ETagError(TTagTexts::tr("Cannot open file: %1\r\n%2").arg(FileName, file.ErrorString()));
  return LoadFromFile(file);
}

bool TApeFile::LoadFromFile(TReadFile& File)
{
  // Clear runs again here because this overload is also called directly.
  Clear();
  const QString& FileName = File.FileName();
  FFileSize = File.Size();
  const TTagLocation loc = LocateTag(File);
  FId3v1TagExists = loc.Id3v1Exists;
  FId3v1TagData = loc.Id3v1;
  if (loc.FooterFound) {
    FTagExists = true;
    FFooter = loc.Footer;
    if (loc.HeaderFound)
      FHeader = loc.Header;
    // Items read before a failure stay in FItems; only FDamaged marks the tag.
    const bool exact = ParseItems(loc.Body, FFooter.ItemCount, FFooter.VersionNumber == 2000, FItems, FCodec);
    FDamaged = loc.HeaderDisagrees || !exact;
  }
  FFileName = FileName;
  return true;
}

QByteArray TApeFile::SaveToStream()
{
  // Blank items go first, so ItemCount, the size and the written items agree.
  RemoveBlankItems();
  // One item with key "Title" and value "Hello" gives 32 + 9 + 5 + 5 = 51; with the header, the
  // stream is 83 bytes.
  const qint64 tagSize = ApeTagSize();
  // TagSize is a 32-bit field.
  if (tagSize > qint64(0xFFFFFFFFu))
    throw ETagError(TTagTexts::tr("The APE tag is too large."));
  TApeHeader footer;
  footer.Preamble = kPreamble;
  footer.VersionNumber = 2000;
  footer.TagSize = quint32(tagSize);
  footer.ItemCount = quint32(FItems.size());
  footer.TagFlags = kApeFlagHasHeader;
  TApeHeader header = footer;
  // The header differs from the footer only in kApeFlagIsHeader. Both carry the same TagSize,
  // which does not count the header.
  header.TagFlags = kApeFlagHasHeader | kApeFlagIsHeader;

  QByteArray out;
  out.reserve(tagSize + 32);
  out.append(header.ToBytes());
  for (const TApeItem& item : FItems)
    item.WriteToStream(out, false, FCodec);
  out.append(footer.ToBytes());
  return out;
}

QByteArray TApeFile::SaveToStreamInV1Format()
{
  RemoveBlankItems();
  QByteArray out;
  for (const TApeItem& item : FItems)
    item.WriteToStream(out, true, FCodec);
  // The size is known only after encoding, since the legacy code page can change the byte count
  // and each value gains a zero byte.
  if (out.size() + 32 > qint64(0xFFFFFFFFu))
    throw ETagError(TTagTexts::tr("The APE tag is too large."));
  TApeHeader footer;
  footer.Preamble = kPreamble;
  footer.VersionNumber = 1000;
  footer.TagSize = quint32(out.size() + 32);
  footer.ItemCount = quint32(FItems.size());
  // No flags, so a version-1 tag promises no header.
  footer.TagFlags = 0;
  out.append(footer.ToBytes());
  return out;
}

bool TApeFile::SaveToFile(const QString& FileName, bool WriteInV1Format)
{
  TSharedFile file;
  OpenForUpdate(file, FileName);
  // The tail is located again in the file as it is now; a damaged tag is
  // never written over.
  const TTagLocation loc = LocateWritableTag(file);
  // The tag bytes are built only after the tail has passed the check, so a damaged tag throws
  // before ReplaceTail writes anything.
  QByteArray out = WriteInV1Format ? SaveToStreamInV1Format() : SaveToStream();
  // The ID3v1 bytes found in the file are written back behind the new tag.
  if (loc.Id3v1Exists)
    out.append(loc.Id3v1);
  ReplaceTail(file, loc.TagStart, out);
  return true;
}

bool TApeFile::RemoveFromFile(const QString& FileName)
{
  // The object is reloaded from the file first; LoadFromFile throws for an unreadable file or an
  // impossible footer size.
  LoadFromFile(FileName);
  TSharedFile file;
  OpenForUpdate(file, FileName);
  const TTagLocation loc = LocateWritableTag(file);
  // TagStart equals FileSize only when there is neither an APE tag nor an ID3v1 tag, and then
  // nothing is written.
  if (loc.TagStart < loc.FileSize)
    ReplaceTail(file, loc.TagStart, QByteArray());
  return true;
}

const TApeItem* TApeFile::FindItem(const QString& Key) const
{
  // The first item whose key matches case-insensitively wins.
  for (const TApeItem& item : FItems)
    if (KeysEqual(item.KeyBytes(), QStringView(Key)))
      return &item;
  return nullptr;
}

const TApeItem* TApeFile::FindItem(QLatin1StringView Key) const
{
  for (const TApeItem& item : FItems)
    if (KeysEqual(item.KeyBytes(), Key))
      return &item;
  return nullptr;
}

TApeItem* TApeFile::FindItem(const QString& Key)
{
  return const_cast<TApeItem*>(std::as_const(*this).FindItem(Key));
}

QString TApeFile::GetValueByKey(const QString& Key) const
{
  const TApeItem* item = FindItem(Key);
  return item ? item->Value() : QString();
}

QString TApeFile::GetValueByKey(QLatin1StringView Key) const
{
  const TApeItem* item = FindItem(Key);
  return item ? item->Value() : QString();
}

QByteArray TApeFile::GetBinaryValueByKey(const QString& Key) const
{
  const TApeItem* item = FindItem(Key);
  return item ? item->RawValue() : QByteArray();
}

void TApeFile::SetValueByKey(const QString& Key, const QString& Value)
{
  // An existing item matched case-insensitively is reused and takes Key's spelling; otherwise a
  // new item is appended at the end.
  TApeItem* item = FindItem(Key);
  if (!item) {
    FItems.emplace_back();
    item = &FItems.back();
  }
  // Flags are reset to text, so an item that was binary becomes text.
  item->SetFlags(kApeItemFlagsText);
  item->SetKey(Key);
  item->SetValue(Value);
}

void TApeFile::SetBinaryValueByKey(const QString& Key, const QByteArray& Data)
{
  TApeItem* item = FindItem(Key);
  if (!item) {
    FItems.emplace_back();
    item = &FItems.back();
  }
  // As in SetValueByKey, but the item is marked binary and Data is stored unconverted.
  item->SetFlags(kApeItemFlagsBinary);
  item->SetKey(Key);
  item->SetRawValue(Data);
}

void TApeFile::RemoveBlankItems()
{
  std::erase_if(FItems, [](const TApeItem& item) { return item.RawValue().isEmpty(); });
}

QByteArray TApeFile::EncodeCoverArt(const QByteArray& Image)
{
  if (Image.isEmpty())
    return {};
  QByteArray ext;
  // Any type not recognised as PNG, BMP or GIF gets the .jpg name.
  switch (DetectCoverImageType(Image)) {
  case citPng: ext = ".png"; break;
  case citBmp: ext = ".bmp"; break;
  case citGif: ext = ".gif"; break;
  default: ext = ".jpg"; break;
  }
  QByteArray out = "file" + ext;
  out.append('\0');
  out.append(Image);
  return out;
}

QByteArray TApeFile::DecodeCoverArt(const QByteArray& Value)
{
  if (Value.isEmpty())
    return {};
  // Some writers store the picture without the leading name: a JPEG or PNG
  // signature at the start is the picture itself, and so is a value without
  // any zero byte.
  if (Value.startsWith("\xFF\xD8\xFF") || Value.startsWith("\x89PNG\r\n\x1A\n"))
    return Value;
  // The signature check comes first because a bare picture may contain zero bytes. Otherwise the
  // value after the first zero byte is the picture.
  const qsizetype zero = Value.indexOf('\0');
  if (zero < 0)
    return Value;
  return Value.mid(zero + 1);
}

qint64 TApeFile::ApeTagSize() const
{
  qint64 size = 32;
  // Each item adds its 8-byte head, its key, the key's zero byte and its value; the header is not
  // counted, matching TagSize.
  for (const TApeItem& item : FItems)
    size += 9 + item.KeyBytes().size() + item.RawValue().size();
  return size;
}

bool TApeFile::CoverExists() const
{
  const TApeItem* item = FindItem(ApeCoverArtKey());
  if (!item)
    return false;
  // A value made only of zero bytes, control characters or spaces counts as no cover.
  for (char c : item->RawValue())
    if (uchar(c) > ' ')
      return true;
  return false;
}
