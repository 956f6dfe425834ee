#pragma once
// The request addresses of the web import's three kinds of search: the
// tracktype album search (CDDB lines), the Discogs database search (signed
// with OAuth) and the Amazon item search (signed with the store's keys).

#include "core/online/discogs_auth.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// UTF-8 bytes; letters, digits, "-" and "~" stay, every other byte becomes
// "%XY" (so "." and "_" are encoded too, a blank is %20).
QString EncodeSearchTerm(const QString& Text);

// The tracktype server's album search ("cmd=cddb+album+artist+/+title");
// empty when the server name is not valid.
QString BuildTrackTypeSearchUrl(const QString& Server, const QString& Artist, const QString& Title,
                                const QString& UserPart, const QString& HostPart);

struct TDiscogsSearch {
  int Page = 1;
  QString Artist;
  QString Title;
  QString Year;
  bool MasterOnly = false;   // "type=master"
  bool FreeTextRetry = false; // one "q" of artist, title and year
};
// The terms are given as typed: the OAuth encoding is the only one applied,
// so the signature covers exactly what is sent.
QString BuildDiscogsSearchUrl(const TDiscogsService& Service, const TOAuthToken& Token, const TDiscogsSearch& Search);

struct TAmazonSearch {
  QString Store;     // "com", "co.uk", "de", "fr", "ca", "co.jp"
  int Page = 1;
  QString Artist;
  QString Title;
  bool Classical = false; // keywords search in the classical index
  QString AccessKeyId;
  QString AssociateTag;
  QString SecretKey;
  QString EndpointBase;   // empty: "http://" and the store's endpoint; tests give their server
};
// The signed address; empty with Error set when it cannot be signed.
QString BuildAmazonSearchUrl(const TAmazonSearch& Search, QString* Error = nullptr,
                             const QDateTime& Now = QDateTime::currentDateTimeUtc());
