#pragma once
// The CDDB client over the servers' HTTP interface ("cddb.cgi"): the server
// list (sites), the disc query and the disc read. The disc id comes from the
// durations of the selected files taken as the tracks of one disc. Replies are
// untrusted text: every reader copes with anything a server sends.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// The sum of the decimal digits of N; 0 when N is 0 or negative.
int CddbDigitSum(qint64 N);

// The disc id and the query's track part for files of these durations
// (whole seconds), in list order.
struct TCddbDiscId {
  quint32 Id = 0;
  int Count = 0;
  QList<qint64> Offsets; // each track's start in frames of 1/75 s
  qint64 TotalSeconds = 0;
  QString IdText() const; // eight lower-case hexadecimal digits
};
TCddbDiscId ComputeCddbDiscId(const QList<int>& DurationsSeconds);

// A server name as the requests accept it: a host name or address with an
// optional port; nothing that could change the rest of the address.
bool IsValidCddbServer(const QString& Server);

// The three request addresses; empty when the server is not valid. The hello
// parts are percent-encoded (a "+" or "&" in them cannot end them early).
// Utf8Request asks for protocol level 6 (UTF-8 replies), else 5.
QString CddbSitesUrl(const QString& Server, const QString& UserPart, const QString& HostPart);
QString CddbQueryUrl(const QString& Server, const TCddbDiscId& Disc, const QString& UserPart,
                     const QString& HostPart, bool Utf8Request);
// AlbumItem: an album list item (title, " ", CR LF, category "+" disc id).
QString CddbReadUrl(const QString& Server, const QString& AlbumItem, const QString& UserPart,
                    const QString& HostPart, bool Utf8Request);

// Trimming as the program does it: every character of code 32 or less goes
// from both ends.
QString TrimLow(const QString& Text);

// A reply's bytes as text: UTF-8 for a level-6 request, else the single-byte
// code page; trimmed when asked.
QString DecodeCddbReply(const QByteArray& Bytes, bool Utf8, bool Trim);

// One match line of a query reply ("category discid title") as an album list
// item: the trimmed title, " ", CR LF and "category+discid". Empty when the
// line does not name a category and a disc id.
QString FormatQueryMatch(const QString& Line);
// The part of an album item a read request needs.
QString AlbumItemDiscPart(const QString& AlbumItem);

struct TCddbQueryResult {
  enum TKind { Empty, ServerMessage, Matches } Kind = Empty;
  QString Message;    // ServerMessage: the reply as the server sent it
  QStringList Items;  // Matches: the album items, sorted
  bool ReadAtOnce = false; // exactly one match: its titles are fetched at once
};
TCddbQueryResult ParseCddbQueryReply(const QString& ReplyText);

// One disc entry of a read reply.
struct TCddbAlbum {
  QString Year;
  QString Genre;
  QString Artist;
  QString Album;
  QStringList Titles; // in reply order, not trimmed
};
// The lines of the entry (status line, comments and other keys are left out);
// repeated keys are joined in the order they come.
TCddbAlbum ParseXmcdReply(const QStringList& Lines);
TCddbAlbum ParseCddbReadReply(const QString& ReplyText);
// "DTITLE=artist / album": split at " / ", else at the first "/"; both trimmed.
void SplitDiscTitle(const QString& Line, QString& Artist, QString& Album);

struct TCddbSitesResult {
  bool Error = false;
  QString Message;   // Error: the reply text
  QStringList Hosts; // the servers that speak HTTP
};
TCddbSitesResult ParseCddbSitesReply(const QString& ReplyText);
