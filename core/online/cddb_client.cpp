/*
 * Builds the three CDDB HTTP request addresses (sites, query and read) and parses the server
 * replies into plain structures. A disc id is derived from a list of track durations, and the
 * query address carries it together with the frame offsets. Each match line of a query reply
 * becomes an album item "title \r\ncategory+discid", and the read address later sends that tail
 * back. Read replies are filtered to their D and T lines and folded into a TCddbAlbum. Every
 * address builder checks the server first and returns an empty string when the check fails.
 */
#include "core/online/cddb_client.h"

#include "taglib/toolkit/legacy_codec.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace {

const QString ClientPart = QStringLiteral("+Lyrano+1.9.5");

// The user and host parts are trimmed and percent-encoded, so a "+" inside them becomes "%2B" and
// cannot split the hello field. The fixed client part is appended unencoded.
QString HelloText(const QString& UserPart, const QString& HostPart)
{
  return QString::fromLatin1(QUrl::toPercentEncoding(UserPart.trimmed())) + QLatin1Char('+') +
         QString::fromLatin1(QUrl::toPercentEncoding(HostPart.trimmed())) + ClientPart;
}

QString BaseUrl(const QString& Server)
{
  return QStringLiteral("http://") + Server.trimmed() + QStringLiteral("/~cddb/cddb.cgi?");
}

QStringList SplitLines(const QString& Text)
{
  // The pattern is static, so it is compiled once. "\r\n" comes first among the alternatives, so a
  // CR LF pair gives one break rather than an empty line between CR and LF.
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  return Text.split(lineBreak);
}

} // namespace

// The digits are summed from the lowest up. For 182 the loop adds 2, 8 and 1, giving 11.
int CddbDigitSum(qint64 N)
{
  int sum = 0;
  while (N > 0) {
    sum += static_cast<int>(N % 10);
    N /= 10;
  }
  return sum;
}

QString TCddbDiscId::IdText() const { return QStringLiteral("%1").arg(Id, 8, 16, QLatin1Char('0')); }

TCddbDiscId ComputeCddbDiscId(const QList<int>& DurationsSeconds)
{
  TCddbDiscId d;
  // For durations {180, 200}: track 1 adds digit sum 2 to n, gets offset 150 and moves s to 182.
  // Track 2 adds 11 (n = 13), gets offset 13650 and moves s to 382. TotalSeconds is then 380, and
  // Id is (13<<24)|(380<<8)|2 = 0x0D017C02.
  qint64 s = 2; // the two-second lead-in
  qint64 n = 0;
  for (int duration : DurationsSeconds) {
    n += CddbDigitSum(s);
    d.Offsets << s * 75;
    // A negative duration counts as 0, so the offsets never decrease.
    s += std::max(0, duration);
  }
  d.Count = static_cast<int>(DurationsSeconds.size());
  d.TotalSeconds = s - 2;
  // The top byte holds the digit-sum total modulo 255, the middle bits hold the total seconds and
  // the low byte holds the track count.
  d.Id = (static_cast<quint32>(n % 255) << 24) | (static_cast<quint32>(d.TotalSeconds) << 8) |
         static_cast<quint32>(d.Count);
  return d;
}

bool IsValidCddbServer(const QString& Server)
{
  // A host name must start and end with a letter or digit; otherwise the server must be a
  // bracketed address. Either form may take ":" and one to five digits. A "/", "?", "@", "&" or a
  // blank makes the match fail.
  static const QRegularExpression host(
      QStringLiteral("^(?:[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?|\\[[0-9A-Fa-f:.]+\\])(?::[0-9]{1,5})?$"));
  return host.match(Server.trimmed()).hasMatch();
}

QString CddbSitesUrl(const QString& Server, const QString& UserPart, const QString& HostPart)
{
  if (!IsValidCddbServer(Server))
    return QString();
  return BaseUrl(Server) + QStringLiteral("cmd=sites&hello=") + HelloText(UserPart, HostPart) +
         QStringLiteral("&proto=5");
}

QString CddbQueryUrl(const QString& Server, const TCddbDiscId& Disc, const QString& UserPart,
                     const QString& HostPart, bool Utf8Request)
{
  if (!IsValidCddbServer(Server))
    return QString();
  QString offsets;
  // Each offset is followed by "+", so the total joins the list as in "2+150+13650+380".
  for (qint64 o : Disc.Offsets)
    offsets += QString::number(o) + QLatin1Char('+');
  return BaseUrl(Server) + QStringLiteral("cmd=cddb+query+") + Disc.IdText() + QLatin1Char('+') +
         QString::number(Disc.Count) + QLatin1Char('+') + offsets + QString::number(Disc.TotalSeconds) +
         QStringLiteral("&hello=") + HelloText(UserPart, HostPart) + QStringLiteral("&proto=") +
         (Utf8Request ? QStringLiteral("6") : QStringLiteral("5"));
}

QString AlbumItemDiscPart(const QString& AlbumItem)
{
  const int at = AlbumItem.indexOf(QStringLiteral("\r\n"));
  // Without a CR LF the result is empty, and CddbReadUrl then rejects the item.
  return at < 0 ? QString() : AlbumItem.mid(at + 2);
}

QString CddbReadUrl(const QString& Server, const QString& AlbumItem, const QString& UserPart,
                    const QString& HostPart, bool Utf8Request)
{
  if (!IsValidCddbServer(Server))
    return QString();
  // The category and the disc id came from a reply: each is sent encoded.
  const QStringList parts = AlbumItemDiscPart(AlbumItem).split(QLatin1Char('+'));
  // "rock+0d017c02" gives two parts. "rock+" and "a+b+c" give an empty address.
  if (parts.size() != 2 || parts[0].isEmpty() || parts[1].isEmpty())
    return QString();
  const QString disc = QString::fromLatin1(QUrl::toPercentEncoding(parts[0])) + QLatin1Char('+') +
                       QString::fromLatin1(QUrl::toPercentEncoding(parts[1]));
  return BaseUrl(Server) + QStringLiteral("cmd=cddb+read+") + disc + QStringLiteral("&hello=") +
         HelloText(UserPart, HostPart) + QStringLiteral("&proto=") +
         (Utf8Request ? QStringLiteral("6") : QStringLiteral("5"));
}

QString TrimLow(const QString& Text)
{
  qsizetype b = 0;
  qsizetype e = Text.size();
  // This trim differs from QString::trimmed: every code up to 32, NUL and the other control
  // characters included, is stripped, and no character above 32 is.
  while (b < e && Text[b].unicode() <= 32)
    ++b;
  while (e > b && Text[e - 1].unicode() <= 32)
    --e;
  return Text.mid(b, e - b);
}

QString DecodeCddbReply(const QByteArray& Bytes, bool Utf8, bool Trim)
{
  // Non-UTF-8 replies go through the legacy single-byte codec.
  const QString text = Utf8 ? QString::fromUtf8(Bytes) : TLegacyCodec().Decode(Bytes);
  return Trim ? TrimLow(text) : text;
}

QString FormatQueryMatch(const QString& Line)
{
  // Example: "rock 0d017c02 Artist / Album". The first blank becomes "+", the next blank separates
  // the disc "rock+0d017c02" from the title, and the result is "Artist / Album \r\nrock+0d017c02".
  QString s = TrimLow(Line);
  const int first = s.indexOf(QLatin1Char(' '));
  // Without a blank there is no disc id, so the line is rejected.
  if (first <= 0)
    return QString();
  s[first] = QLatin1Char('+');
  const int second = s.indexOf(QLatin1Char(' '));
  const QString disc = second < 0 ? s : s.left(second);
  const QString title = second < 0 ? QString() : s.mid(second + 1);
  // Two blanks after the category ("rock  x") leave a disc part of "rock+".
  if (disc.endsWith(QLatin1Char('+')))
    return QString(); // no disc id
  return TrimLow(title) + QStringLiteral(" \r\n") + TrimLow(disc);
}

TCddbQueryResult ParseCddbQueryReply(const QString& ReplyText)
{
  TCddbQueryResult r;
  const QString text = TrimLow(ReplyText);
  if (text.isEmpty())
    return r;
  // Only replies whose status looks like 2?0 or 2?1 go on; the middle digit is not checked.
  // Statuses such as 202 (no match) or any error are passed on as the server's text.
  if (text.size() < 3 || text[0] != QLatin1Char('2') || (text[2] != QLatin1Char('0') && text[2] != QLatin1Char('1'))) {
    r.Kind = TCddbQueryResult::ServerMessage;
    r.Message = text;
    return r;
  }
  // A 200 reply is one exact match whose details follow the code on the status line.
  if (text.startsWith(QLatin1String("200"))) {
    const QString item = FormatQueryMatch(text.mid(3));
    if (item.isEmpty()) {
      r.Kind = TCddbQueryResult::ServerMessage;
      r.Message = text;
      return r;
    }
    r.Kind = TCddbQueryResult::Matches;
    r.Items << item;
    r.ReadAtOnce = true;
    return r;
  }
  const QStringList lines = SplitLines(text);
  r.Kind = TCddbQueryResult::Matches;
  // In a multi-line reply, the first line is the status and the last line is normally ".", so both
  // are skipped here.
  for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
    const QString item = FormatQueryMatch(lines[i]);
    if (!item.isEmpty())
      r.Items << item;
  }
  // A list cut short still shows what it has; the last line then is a match too.
  if (lines.size() >= 2 && TrimLow(lines.last()) != QLatin1String(".")) {
    const QString item = FormatQueryMatch(lines.last());
    if (!item.isEmpty())
      r.Items << item;
  }
  // Each item starts with its title, so sorting orders the matches by title.
  std::sort(r.Items.begin(), r.Items.end());
  // A 210 or 211 list with exactly one match is also read at once.
  r.ReadAtOnce = r.Items.size() == 1;
  return r;
}

void SplitDiscTitle(const QString& Line, QString& Artist, QString& Album)
{
  QString text = Line;
  if (text.startsWith(QLatin1String("DTITLE=")))
    text = text.mid(7);
  // " / " is tried first, so "AC/DC / Back in Black" gives the artist "AC/DC". "Artist/Album"
  // falls back to the first slash.
  int at = text.indexOf(QLatin1String(" / "));
  int width = 3;
  if (at < 0) {
    at = text.indexOf(QLatin1Char('/'));
    width = 1;
  }
  if (at < 0) {
    Artist = TrimLow(text);
    Album.clear();
    return;
  }
  Artist = TrimLow(text.left(at));
  Album = TrimLow(text.mid(at + width));
}

TCddbAlbum ParseXmcdReply(const QStringList& Lines)
{
  // Every key once, in the order of its first line; a key's later lines
  // continue its value (long titles are split over several lines).
  QStringList keys;
  // A QHash keeps no order, so the keys list records the order of first appearance.
  QHash<QString, QString> values;
  for (const QString& line : Lines) {
    const int eq = line.indexOf(QLatin1Char('='));
    // Lines without "=" and lines that start with "=" are skipped.
    if (eq <= 0)
      continue;
    const QString key = line.left(eq);
    if (!values.contains(key))
      keys << key;
    // Continuation lines are joined without a separator: "DTITLE=Some lo" followed by "DTITLE=ng
    // name" gives "Some long name".
    values[key] += line.mid(eq + 1);
  }
  TCddbAlbum a;
  // Titles follow the order in which the TTITLE keys first appear, not the numbers in the keys.
  for (const QString& key : keys) {
    const QString& value = values[key];
    if (key == QLatin1String("DYEAR"))
      a.Year = TrimLow(value);
    else if (key == QLatin1String("DGENRE"))
      a.Genre = TrimLow(value);
    else if (key == QLatin1String("DTITLE"))
      SplitDiscTitle(value, a.Artist, a.Album);
    else if (key.startsWith(QLatin1String("TTITLE")))
      a.Titles << value;
  }
  return a;
}

TCddbAlbum ParseCddbReadReply(const QString& ReplyText)
{
  const QString text = TrimLow(ReplyText);
  if (text.isEmpty())
    return {};
  QStringList kept;
  // Only lines starting with "D" or "T" are kept. The status line, the "#" comments, the "."
  // terminator and the EXTD, EXTT and PLAYORDER keys all fall out.
  for (const QString& line : SplitLines(text))
    if (!line.isEmpty() && (line[0] == QLatin1Char('D') || line[0] == QLatin1Char('T')))
      kept << line;
  return ParseXmcdReply(kept);
}

TCddbSitesResult ParseCddbSitesReply(const QString& ReplyText)
{
  TCddbSitesResult r;
  // A blank reply yields neither an error nor hosts.
  if (TrimLow(ReplyText).isEmpty())
    return r;
  // The first character of the untrimmed reply decides whether the reply is an error.
  if (ReplyText[0] != QLatin1Char('2')) {
    r.Error = true;
    r.Message = ReplyText;
    return r;
  }
  const QStringList lines = SplitLines(ReplyText);
  for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
    const QString& line = lines[i];
    const int blank = line.indexOf(QLatin1Char(' '));
    // A line is kept only when its second field starts with "h", as "http" does.
    if (blank < 0 || blank + 1 >= line.size() || line[blank + 1] != QLatin1Char('h'))
      continue;
    const QString host = TrimLow(line.left(blank));
    // Invalid and repeated host names are skipped, so every listed host can go straight to the
    // address builders.
    if (IsValidCddbServer(host) && !r.Hosts.contains(host))
      r.Hosts << host;
  }
  return r;
}
