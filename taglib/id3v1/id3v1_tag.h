#pragma once
// The 128-byte ID3v1 / ID3v1.1 tag at the end of a file.

#include <QString>
#include <QStringList>

class TLegacyCodec;
class TReadFile;

struct TId3v1Tag {
  bool TagExist = false;
  QString Artist;
  QString Title;
  QString Album;
  QString Year;
  QString Genre;
  QString Comment;
  quint8 TrackNr = 0;
  bool operator==(const TId3v1Tag&) const = default;
};

// The 149 genre names, index 148 being the empty name.
const QStringList& Id3v1GenreNames();

// Texts are decoded from and encoded to Codec.
void ReadId3v1Tag(const QString& FileName, TId3v1Tag& Tag, const TLegacyCodec& Codec);
// The same from a file already open for the rest of its tags.
void ReadId3v1Tag(TReadFile& File, TId3v1Tag& Tag, const TLegacyCodec& Codec);
bool WriteId3v1Tag(const QString& FileName, const TId3v1Tag& Tag, const TLegacyCodec& Codec);
bool DeleteId3v1Tag(const QString& FileName);
void ClearId3v1Tag(TId3v1Tag& Tag);
quint8 Id3v1GenreIndex(const QString& Name);
QString GenreNamesText();
