#pragma once
// The APE tag (versions 1 and 2) at the end of Musepack, Monkey's Audio,
// OptimFROG, WavPack and True Audio files, in front of an optional ID3v1 tag.
//
// Layout at the end of the file (little-endian):
//   [header 32] items... footer 32 [ID3v1 128]
// The footer's TagSize counts the items and the footer, not the header.
//
// A tag is written only when its footer size fits the file, a header it
// promises agrees with it and its items fill exactly that size; anything else
// is "APE tag damaged" and the file is left alone, because a wrong size would
// make a write overwrite or cut audio.

#include "taglib/toolkit/legacy_codec.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <vector>

class TReadFile;

// 32 bytes, the same layout for header and footer.
struct TApeHeader {
  QByteArray Preamble; // "APETAGEX"
  qint32 VersionNumber = 0;
  quint32 TagSize = 0;
  quint32 ItemCount = 0;
  quint32 TagFlags = 0;

  static constexpr int Size = 32;
  static TApeHeader FromBytes(const QByteArray& Bytes, qint64 Offset = 0);
  QByteArray ToBytes() const;
  bool IsApe() const;
};

inline constexpr quint32 kApeFlagHasHeader = 0x80000000u;
inline constexpr quint32 kApeFlagIsHeader = 0x20000000u;
inline constexpr quint32 kApeItemFlagsText = 0;
inline constexpr quint32 kApeItemFlagsBinary = 2;

class TApeItem {
public:
  TApeItem() = default;
  TApeItem(QByteArray Key, QByteArray Value, quint32 Flags)
      : FFlags(Flags), FKey(std::move(Key)), FValue(std::move(Value))
  {
  }

  QString Key() const { return QString::fromLatin1(FKey); }
  void SetKey(const QString& Key);
  const QByteArray& KeyBytes() const { return FKey; }
  // The value as text (UTF-8 decoded).
  QString Value() const { return QString::fromUtf8(FValue); }
  void SetValue(const QString& Value);
  const QByteArray& RawValue() const { return FValue; }
  void SetRawValue(const QByteArray& Value) { FValue = Value; }
  qint64 Size() const { return FValue.size(); }
  quint32 Flags() const { return FFlags; }
  void SetFlags(quint32 Flags) { FFlags = Flags; }

  // Reads one item at Pos of Data and moves Pos behind it. False when the
  // item does not fit the data (Pos is then left where it was).
  // Version-1 texts are decoded from Codec.
  bool ReadFromStream(const QByteArray& Data, qint64& Pos, bool IsV2Tag, const TLegacyCodec& Codec);
  // Appends the item in version-2 or version-1 form.
  // Version-1 texts are encoded to Codec.
  void WriteToStream(QByteArray& Out, bool WriteInV1Format, const TLegacyCodec& Codec) const;

private:
  quint32 FFlags = 0;
  QByteArray FKey;
  QByteArray FValue;
};

class TApeFile {
public:
  // Codec is the code page of version-1 texts.
  explicit TApeFile(const TLegacyCodec& Codec) : FCodec(Codec) {}

  void Clear();
  // Reads the tag of FileName. A file without a tag loads with no items.
  // Throws ETagError when the file cannot be read, or "APE tag damaged" when
  // the footer's size cannot be right (the items cannot even be found). A tag
  // whose items stop early keeps the items read before; it reads as Damaged()
  // and refuses to be written or removed.
  bool LoadFromFile(const QString& FileName);
  // The same from a file already open for its stream properties too.
  bool LoadFromFile(TReadFile& File);

  // The whole tag as written: version 2 with header and footer.
  QByteArray SaveToStream();
  // Version 1: no header, texts in the legacy code page, zero-terminated.
  QByteArray SaveToStreamInV1Format();

  // Writes the items over the file's old tag (or in front of an ID3v1 tag,
  // or at the end), keeps the ID3v1 tag behind it and cuts what is left of
  // a longer old tag. Only the tail of the file is written. Throws ETagError.
  bool SaveToFile(const QString& FileName, bool WriteInV1Format = false);
  // Cuts the APE tag and everything behind it (an ID3v1 tag included); a
  // file with only an ID3v1 tag loses it. Throws ETagError.
  bool RemoveFromFile(const QString& FileName);

  QString GetValueByKey(const QString& Key) const;
  // The same for a key of the field table (no text is built to ask).
  QString GetValueByKey(QLatin1StringView Key) const;
  QByteArray GetBinaryValueByKey(const QString& Key) const;
  void SetValueByKey(const QString& Key, const QString& Value);
  void SetBinaryValueByKey(const QString& Key, const QByteArray& Data);
  // Drops every item without value bytes: an empty value removes an item.
  void RemoveBlankItems();

  // "file.<ext>", a zero byte, then the picture; empty for no picture.
  static QByteArray EncodeCoverArt(const QByteArray& Image);
  static QByteArray DecodeCoverArt(const QByteArray& Value);

  // The TagSize of a version-2 tag built from the items.
  qint64 ApeTagSize() const;
  bool CoverExists() const;

  bool TagExists() const { return FTagExists; }
  bool Damaged() const { return FDamaged; }
  bool Id3v1TagExists() const { return FId3v1TagExists; }
  const TApeHeader& Footer() const { return FFooter; }
  const TApeHeader& Header() const { return FHeader; }
  const QByteArray& Id3v1TagData() const { return FId3v1TagData; }
  qint64 FileSize() const { return FFileSize; }
  const QString& FileName() const { return FFileName; }
  const std::vector<TApeItem>& Items() const { return FItems; }

private:
  const TApeItem* FindItem(const QString& Key) const;
  const TApeItem* FindItem(QLatin1StringView Key) const;
  TApeItem* FindItem(const QString& Key);

  TLegacyCodec FCodec;
  bool FTagExists = false;
  bool FDamaged = false;
  TApeHeader FHeader;
  TApeHeader FFooter;
  QByteArray FId3v1TagData;
  bool FId3v1TagExists = false;
  QString FFileName;
  qint64 FFileSize = 0;
  std::vector<TApeItem> FItems;
};

inline const QString& ApeCoverArtKey()
{
  static const QString key = QStringLiteral("Cover Art (front)");
  return key;
}
