#pragma once
// The one record through which every part of the program sees a music file.

#include <QString>
#include <QtGlobal>

enum TCoverImageType { citJpeg, citPng, citBmp, citGif, citUnknown };

// What the file was when the record was read from it: the name it was read
// through, its size and its last-write time (seconds and nanoseconds as the
// file system keeps them, whatever the year), which every writer of a file
// changes. A write of the record to that name refuses a file that another
// program changed since; a record written to another name (a tag pasted,
// one record given to many files) is not held to it. It travels with the
// stream properties, so a record made from another file's tag takes the
// target's along.
struct TFileReadStamp {
  QString FileName;
  qint64 Size = -1; // -1: the record was not read from a file
  qint64 ModifiedSeconds = 0;
  qint64 ModifiedNanoseconds = 0;
  bool IsSet() const { return Size >= 0; }
  bool operator==(const TFileReadStamp&) const = default;
};

struct TFileProperties {
  QString Channels;
  qint32 Duration = 0;   // whole seconds
  qint32 Bitrate = 0;    // kbit/s
  bool IsVBR = false;
  qint32 Samplerate = 0; // Hz
  qint64 FileSize = 0;
  QString Encoder;
  qint32 BitDepth = 0;
  QString AdditionalPropertyName;
  QString AdditionalPropertyData;
  QString TagVersion;
  TFileReadStamp ReadStamp;
  bool operator==(const TFileProperties&) const = default;
};

struct TCoverImageProperties {
  bool IsExists = false;
  TCoverImageType ImageType = citUnknown;
  quint32 FileSize = 0;
  quint32 Width = 0;
  quint32 Heigth = 0;
  bool operator==(const TCoverImageProperties&) const = default;
};

struct TSorting {
  QString Title;
  QString Artist;
  QString AlbumArtist;
  QString Album;
  QString Composer;
  QString Show;
  bool operator==(const TSorting&) const = default;
};

struct TFileTagData {
  TFileProperties FileProperties;
  TCoverImageProperties CoverImageProperties;
  TSorting Sorting;
  bool TagExists = false;
  bool PartOfACompilation = false;
  QString Artist;
  QString Title;
  QString Album;
  QString Year;
  QString Genre;
  QString Comment;
  QString TrackNr;
  QString Composer;
  QString OrigArtist;
  QString Copyright;
  QString URL;
  QString EncodedBy;
  QString BPM;
  QString Lyrics;
  qint32 Rating = 0;
  QString Mood;
  QString DiscNr;
  QString AlbumArtist;
  QString Conductor;
  QString Lyricist;
  QString OrigLyricist;
  QString FilePage;
  QString ArtistPage;
  QString SourcePage;
  QString RadioName;
  QString RadioPage;
  QString BuyPage;
  QString ISRC;
  QString LabelTitle;
  QString CatalogNr;
  QString RemixedBy;
  QString Grouping;
  QString Subtitle;
  QString ReleaseTime;
  bool Podcast = false;
  QString PodcastCategory;
  QString PodcastDescription;
  QString PodcastID;
  QString PodcastURL;
  qint32 VideoKind = 0;
  // The file holds a media-kind item. Only MP4 keeps an item that holds 0
  // ("Movie" to players); the other formats store 0 as no item, so for them
  // this is VideoKind != 0. Reads and writes of the library set it.
  bool VideoKindExists = false;
  QString ShowTitle;
  QString EpisodeID;
  QString SeasonNumber;
  QString EpisodeNumber;
  QString InitialKey;
  bool operator==(const TFileTagData&) const = default;
};

void ClearFileTagData(TFileTagData& Data);
struct TWriteTagsOptions;
QString RatingNamesText(const TWriteTagsOptions& Options);
void TrimYearToFourDigits(QString& Year);

// Every text field of the record by its record name, in declared order, so
// tools (dump, export, tests) can walk the record without a list of their own.
struct TTagTextField {
  const char* Name;
  QString TFileTagData::*Member;
};
const QList<TTagTextField>& TagTextFields();
// The texts of TSorting by their record names.
struct TSortingTextField {
  const char* Name;
  QString TSorting::*Member;
};
const QList<TSortingTextField>& SortingTextFields();
const char* CoverImageTypeIdentifier(TCoverImageType Type);
