#pragma once
// Vorbis comments, the tags of FLAC, Ogg Vorbis, Speex and Opus files: the
// in-memory entry list, the mapping between comment names and the fields of
// TFileTagData, and the helpers for "number/total" texts.

#include "taglib/record/file_tag_data.h"
#include "taglib/record/write_options.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// One comment entry: the bytes before the first "=" as stored, and the text
// after it decoded from UTF-8.
struct TOGGTagField {
  QByteArray FieldName;
  QString FieldContents;
};

// The entries of one file in file order, duplicates and unknown names included.
class TOGGTagFieldObjects {
public:
  // PictureEntryKeepsPlace: the Ogg containers treat "METADATA_BLOCK_PICTURE"
  // specially (only the first entry is read and replaced in its place).
  explicit TOGGTagFieldObjects(bool PictureEntryKeepsPlace = false)
      : FPictureEntryKeepsPlace(PictureEntryKeepsPlace) {}

  TOGGTagField& Add();
  void Delete(qsizetype Index) { FItems.removeAt(Index); }
  const TOGGTagField& GetItem(qsizetype Index) const { return FItems.at(Index); }
  void SetItem(qsizetype Index, const TOGGTagField& Value) { FItems[Index] = Value; }
  qsizetype Count() const { return FItems.size(); }
  void Clear() { FItems.clear(); }
  const QList<TOGGTagField>& Items() const { return FItems; }

  // Every entry of that name joined with "/" (the first picture entry only).
  QString GetStringAttributeByID(QByteArrayView ID) const;
  // Replaces every entry of that name by one new entry at the end (the first
  // picture entry in its place; a single entry already spelt so and holding
  // Text stays where it is). An empty Text leaves an empty entry that the
  // containers drop when they write.
  void SetStringAttributeByID(QByteArrayView ID, const QString& Text);

  // Drops the entries whose contents are blank.
  void RemoveBlankEntries();

  // Parses "NAME=value" bytes into an entry.
  static TOGGTagField ParseEntry(const QByteArray& Entry);
  // The stored bytes of an entry: name, "=", the UTF-8 contents.
  static QByteArray EntryBytes(const TOGGTagField& Field);

private:
  QList<TOGGTagField> FItems;
  bool FPictureEntryKeepsPlace = false;
};

// Characters 0 to 32 removed at both ends / at the end only.
QString VorbisTrimmed(const QString& S);
QString VorbisRightTrimmed(const QString& S);
bool VorbisIsBlank(const QString& S);
// Names match without regard to ASCII case, once characters 0 to 32 are
// dropped at both ends; nothing is copied.
bool VorbisNameMatches(QByteArrayView A, QByteArrayView B);
QByteArrayView VorbisTrimmedName(QByteArrayView Name);

QString ExtractNumberPart(const QString& S);
QString ExtractTotalPart(const QString& S);
bool HasTotalPart(const QString& S);

// The field table in both directions (pictures and stream properties apart).
void VorbisCommentsToFileTagData(const TOGGTagFieldObjects& Comments, TFileTagData& Data,
                                 const TWriteTagsOptions& Options);
void FileTagDataToVorbisComments(const TFileTagData& Data, TOGGTagFieldObjects& Comments,
                                 const TWriteTagsOptions& Options);

// Parses a comment body (vendor length, vendor, count, entries; lengths 32-bit
// little-endian) starting at Pos. Every length is checked against the bytes
// there; a body cut short throws ETagError("Stream read error"). Pos ends after
// the last entry.
void ParseVorbisCommentBody(const QByteArray& Data, qsizetype& Pos, QByteArray& Vendor,
                            TOGGTagFieldObjects& Comments);
// The body of a comment packet or block: vendor, count and every entry whose
// contents are not blank.
QByteArray BuildVorbisCommentBody(const QByteArray& Vendor, const TOGGTagFieldObjects& Comments);

