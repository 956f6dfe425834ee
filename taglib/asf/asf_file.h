#pragma once
// The header of an ASF file (.asf, .wma, .wmv) in memory: every top-level
// header object and every object nested in the Header Extension object as raw
// blocks, with editable views of the tag objects (Content Description,
// Extended Content Description, Metadata Library) and the file and first
// audio stream properties. The media data behind the header is never loaded.
//
// Integers are little-endian, identifiers are GUIDs in their usual mixed byte
// order, texts UTF-16LE. A stored text normally ends with one zero character;
// the views keep that zero as part of the string.

#include "taglib/record/write_options.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

class TReadFile;

using TObjectID = std::array<quint8, 16>;
using TObjectData = QByteArray;

namespace AsfGuids {
extern const TObjectID HeaderObject;
extern const TObjectID DataObject;
extern const TObjectID SimpleIndexObject;
extern const TObjectID FilePropertiesObject;
extern const TObjectID StreamPropertiesObject;
extern const TObjectID HeaderExtensionObject;
extern const TObjectID ContentDescriptionObject;
extern const TObjectID ExtendedContentDescriptionObject;
extern const TObjectID PaddingObject;
extern const TObjectID MetadataLibraryObject;
extern const TObjectID AudioMediaStreamType;
} // namespace AsfGuids

// Value data types of descriptors and metadata library records.
constexpr quint16 AsfTypeUnicode = 0;
constexpr quint16 AsfTypeByteArray = 1;
constexpr quint16 AsfTypeBool = 2;
constexpr quint16 AsfTypeDWord = 3;
constexpr quint16 AsfTypeQWord = 4;
constexpr quint16 AsfTypeWord = 5;

// 30 bytes at the very start of the file.
struct THeaderObject {
  TObjectID ObjectID{};
  quint64 ObjectSize = 0; // the whole header, these 30 bytes included
  quint32 NumberOfHeaderObjects = 0;
  quint8 Reserved1 = 0;
  quint8 Reserved2 = 0;
};

// The 24-byte head of every object.
struct TBasicObjectHeader {
  TObjectID ObjectID{};
  quint64 ObjectSize = 0; // these 24 bytes included
};

// The first 80 data bytes of the File Properties object.
struct TFilePropertiesObjectData {
  TObjectID FileID{};
  quint64 FileSize = 0;
  quint64 CreationDate = 0;
  quint64 DataPacketsCount = 0;
  quint64 PlayDuration = 0; // 100 ns units
  quint64 SendDuration = 0;
  quint64 Preroll = 0; // milliseconds
  quint32 Flags = 0;
  quint32 MinimumDataPacketSize = 0;
  quint32 MaximumDataPacketSize = 0;
  quint32 MaximumBitrate = 0;
};

// The first 54 data bytes of a Stream Properties object.
struct TStreamPropertiesObjectData {
  TObjectID StreamType{};
  TObjectID ErrorCorrectionType{};
  quint64 TimeOffset = 0;
  quint32 TypeSpecificDataLength = 0;
  quint32 ErrorCorrectionDataLength = 0;
  quint16 Flags = 0; // bits 0-6 stream number, bit 15 encrypted content
  quint32 Reserved = 0;
};

// The 16 bytes behind those 54 in an audio stream's object.
struct TAudioMediaTypeSpecificData {
  quint16 CodecID = 0;
  quint16 NumberOfChannels = 0;
  quint32 SamplePerSecond = 0;
  quint32 AverageNumberOfBytePerSecond = 0;
  quint16 BlockAlignment = 0;
  quint16 BitsPerSample = 0;
};

// The first 22 data bytes of the Header Extension object.
struct THeaderExtensionObjectData {
  TObjectID ReservedField1{};
  quint16 ReservedField2 = 0;
  quint32 HeaderExtensionDataSize = 0; // bytes of the nested objects
};

struct TContentDescriptionObjectData {
  QString Title;
  QString Author;
  QString Copyright;
  QString Description;
  QString Rating;
};

struct TContentDescriptor {
  quint16 DescriptorNameLength = 0;
  QString DescriptorName;
  quint16 DescriptorValueDataType = 0;
  quint16 DescriptorValueLength = 0;
  TObjectData DescriptorValue;
  QString DescriptorValueInUnicode; // the value as text where it is read as text
};

struct TMetadataLibraryRecord {
  quint16 LanguageListIndex = 0;
  quint16 StreamNumber = 0;
  quint16 NameLength = 0;
  quint16 DataType = 0;
  quint32 DataLength = 0;
  QString Name;
  TObjectData Data;
};

struct TBasicObject {
  TBasicObjectHeader BasicObjectHeader;
  TObjectData ObjectData; // the bytes behind the 24-byte head
};

// Attribute names compare without regard to case, after dropping leading and
// trailing characters up to and including the space (the end zero too).
bool AsfSameName(const QString& Stored, const QString& ID);
// A name as it is compared: characters up to and including the space (a
// stored end zero too) dropped at both ends.
QStringView AsfTrimmedName(QStringView Name);
// Drops trailing characters up to and including the space.
QString AsfTrimRight(const QString& S);
QString AsfTrim(const QString& S);

using TBasicObjects = std::vector<TBasicObject>;
using TExtContentDescriptorObjects = std::vector<TContentDescriptor>;
using TMetadataLibraryObjects = std::vector<TMetadataLibraryRecord>;

class TASFFile {
public:
  void Clear();
  // True when the file begins with a Header object. Throws ETagError for a
  // header that is truncated or whose objects do not fit where they claim.
  bool LoadFromFile(const QString& FileName);
  // The same from a file already open (for the header: TUse::HeadOnly).
  bool LoadFromFile(TReadFile& File);
  // Writes the header back into the file it was loaded from: in place when
  // the rebuilt header has exactly the old size, otherwise by a safe rewrite.
  // Throws ETagError on failure.
  bool SaveToFile(const QString& FileName, const TWriteTagsOptions& Options = {});

  QString GetStringAttributeByID(const QString& ID) const;
  void SetStringAttributeByID(const QString& ID, const QString& Text);
  // Throws ETagError for Data over 65535 bytes.
  void SetByteArrayAttributeByID(const QString& ID, const TObjectData& Data);
  void SetMetadataLibraryByteArrayAttributeByID(const QString& ID, const TObjectData& AData);
  void SetDWordAttributeByID(const QString& ID, quint32 ADword);

  // Replaces the first "WM/Picture" (every other picture stays); an empty
  // ImageStream only removes it.
  void EncodePictureToAsfTag(quint8 PictureType, const QString& Description, const QByteArray& ImageStream);
  // False (and PictureStream untouched) for a value that is not a complete
  // picture attribute.
  static bool DecodePictureToStream(const TObjectData& ObjectData, quint8& PictureType, QString& Description,
                                    QByteArray& PictureStream);
  // The first descriptor / metadata library record with that name, or nullptr.
  const TContentDescriptor* FindDescriptor(const QString& ID) const;
  const TMetadataLibraryRecord* FindMetadataLibraryRecord(const QString& ID) const;
  // The value of the picture shown as the cover: the first front cover, else
  // the first "WM/Picture" of all; nullptr when there is none.
  const TObjectData* CoverPictureValue() const;

  const THeaderObject& HeaderObject() const { return FHeaderObject; }
  const THeaderExtensionObjectData& HeaderExtensionObjectData() const { return FHeaderExtensionObjectData; }
  const TFilePropertiesObjectData& FilePropertiesObjectData() const { return FFilePropertiesObjectData; }
  TContentDescriptionObjectData& ContentDescriptionObjectData() { return FContentDescriptionObjectData; }
  const TStreamPropertiesObjectData& StreamPropertiesObjectData() const { return FStreamPropertiesObjectData; }
  const TAudioMediaTypeSpecificData& AudioMediaTypeSpecificData() const { return FAudioMediaTypeSpecificData; }
  // 30 plus the size of every top-level object.
  qint64 HeaderObjectRealSize() const;
  // The same without Padding objects.
  qint64 DataInHeaderObjectRealSize() const;
  // The file's size when it was loaded.
  qint64 FileSize() const { return FFileSize; }

  TBasicObjects& BasicObjects() { return FBasicObjects; }
  TBasicObjects& HeaderExtensionObjects() { return FHeaderExtensionObjects; }
  TExtContentDescriptorObjects& ExtContentDescriptorObjects() { return FExtContentDescriptorObjects; }
  TMetadataLibraryObjects& MetadataLibraryObjects() { return FMetadataLibraryObjects; }
  const TBasicObjects& BasicObjects() const { return FBasicObjects; }
  const TBasicObjects& HeaderExtensionObjects() const { return FHeaderExtensionObjects; }
  const TExtContentDescriptorObjects& ExtContentDescriptorObjects() const { return FExtContentDescriptorObjects; }
  const TMetadataLibraryObjects& MetadataLibraryObjects() const { return FMetadataLibraryObjects; }

private:
  struct TPictureRef {
    bool InMetadataLibrary = false;
    int Index = -1;
  };
  TPictureRef FindCoverPicture() const;
  void RebuildHeader(qint64 PaddingSize);
  QByteArray BuildHeaderBytes() const;
  int FindTopLevel(const TObjectID& ID) const;

  THeaderObject FHeaderObject;
  TBasicObjects FBasicObjects;
  TBasicObjects FHeaderExtensionObjects;
  TExtContentDescriptorObjects FExtContentDescriptorObjects;
  TMetadataLibraryObjects FMetadataLibraryObjects;
  TContentDescriptionObjectData FContentDescriptionObjectData;
  TFilePropertiesObjectData FFilePropertiesObjectData;
  THeaderExtensionObjectData FHeaderExtensionObjectData;
  TStreamPropertiesObjectData FStreamPropertiesObjectData;
  TAudioMediaTypeSpecificData FAudioMediaTypeSpecificData;
  qint64 FFileSize = 0;
  TObjectID FNewFileID{};
  // Why the header cannot be rewritten safely (empty when it can): its
  // objects do not add up to the sizes and counts it declares.
  QString FDamage;
};
