#pragma once
// The replies of the web searches and track lists turned into albums:
// tracktype (CDDB lines), Discogs (JSON) and Amazon (XML). Replies are
// untrusted: anything that is not what a reader expects gives an error
// result, never a crash or a half-read album shown as whole.

#include "core/online/web_album.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

// "Name (2)" gives "Name"; other texts come back unchanged.
QString RemoveArtistNumberSuffix(const QString& Text);
// Removes "<...>" groups from the start on, while a "<" comes before a ">".
void StripHtmlTags(QString& Text);
// True when a byte of the UTF-8 form is not a letter, digit, ".", "-", "_",
// "~" or blank.
bool HasNonUrlSafeChars(const QString& Text);
// "s", "m:s" or "h:m:s" in seconds; a part that is no number counts 0.
int DurationToSeconds(const QString& Text);

// The XML of a reply as a tree of JSON values: an element becomes a member
// named like it, repeated elements a list, an element with attributes an
// object holding its text under its own name. nullopt for malformed XML.
std::optional<QJsonValue> XmlToTree(const QByteArray& Xml);
// A member by dotted path ("ItemAttributes.Artist"); undefined when missing.
QJsonValue TreeValue(const QJsonValue& Root, const QString& Path);
// A value as text: a string unchanged, a number in decimal, a list or object
// as its JSON text; empty when missing.
QString TreeText(const QJsonValue& Value);

struct TTrackTypeSearchResult {
  bool NothingFound = false; // "202 No match found"
  bool Read = false;         // a "211" list: Albums replaces the list
  QList<TAlbumData> Albums;
};
TTrackTypeSearchResult ReadTrackTypeSearchReply(const QByteArray& Reply);
// The track list of a tracktype album; false (album unchanged) when the
// reply holds no entry.
bool ReadTrackTypeTracks(const QByteArray& Reply, TAlbumData& Album);

struct TDiscogsSearchResult {
  bool Read = false;      // a result page: Albums replaces the list
  int CurrentPage = 0;
  int TotalPages = 0;
  qint64 Items = -1;      // all results of the search
  QList<TAlbumData> Albums;
  QString ErrorText;      // not a result page: the reply as readable text
  bool Empty() const { return Read && Items == 0; }
};
// WebBase: the Discogs web site ("https://www.discogs.com"), put in front of
// album paths.
TDiscogsSearchResult ReadDiscogsSearchReply(const QByteArray& Reply, const QString& WebBase);
// Notes, cover and tracks of a release or master; false when the reply is no
// JSON object (the album then holds "Error loading titles").
bool ReadDiscogsTracks(const QByteArray& Reply, TAlbumData& Album);

struct TAmazonSearchResult {
  bool Read = false;       // the reply was XML with items
  int TotalPages = 0;
  QList<TAlbumData> Albums;
  bool ErrorMode = false;  // examine the error members
  QString ErrorCode;       // "Error.Code"
  QString ErrorMessage;
  QString ItemErrorCode;   // "Items.Request.Errors.Error.Code"
  QString ItemErrorMessage;
};
// Genres: the program's genre list; a browse node of the item naming one of
// them gives the album's genre. OwnStoreSource: the "Source" of the store's
// own editorial review.
TAmazonSearchResult ReadAmazonSearchReply(const QByteArray& Reply, const QStringList& Genres,
                                          const QString& OwnStoreSource = QStringLiteral("Amazon.com"));
