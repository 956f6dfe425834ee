/*
 * Builds the request addresses of the three searches: tracktype's CDDB command address, a signed
 * Discogs database query and a signed Amazon item search. EncodeSearchTerm percent-encodes the
 * search words for tracktype and Amazon. The Discogs values go unencoded to DiscogsSignedUrl.
 */
#include "core/online/web_search_urls.h"

#include "core/online/aws_signer.h"
#include "core/online/cddb_client.h"

#include <QUrl>

QString EncodeSearchTerm(const QString& Text)
{
  static const char hex[] = "0123456789ABCDEF";
  QString r;
  for (char c : Text.toUtf8()) {
    // Only ASCII letters, digits, "-" and "~" stay as they are. Every other UTF-8 byte, including
    // ".", "_" and blanks, becomes % and two upper-case hex digits, so a blank gives "%20".
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '~') {
      r += QLatin1Char(c);
    } else {
      const auto b = static_cast<unsigned char>(c);
      r += QLatin1Char('%');
      r += QLatin1Char(hex[b >> 4]);
      r += QLatin1Char(hex[b & 15]);
    }
  }
  return r;
}

QString BuildTrackTypeSearchUrl(const QString& Server, const QString& Artist, const QString& Title,
                                const QString& UserPart, const QString& HostPart)
{
  // An unusable server gives an empty address.
  if (!IsValidCddbServer(Server))
    return QString();
  // Artist and title are joined by "+/+". The hello parts use QUrl::toPercentEncoding instead,
  // which keeps "." and "_" as they are.
  return QStringLiteral("http://") + Server.trimmed() + QStringLiteral("/~cddb/cddb.cgi?cmd=cddb+album+") +
         EncodeSearchTerm(Artist.trimmed()) + QStringLiteral("+/+") + EncodeSearchTerm(Title.trimmed()) +
         QStringLiteral("&hello=") + QString::fromLatin1(QUrl::toPercentEncoding(UserPart.trimmed())) +
         QLatin1Char('+') + QString::fromLatin1(QUrl::toPercentEncoding(HostPart.trimmed())) +
         QStringLiteral("+Lyrano+1.9.5&proto=5");
}

QString BuildDiscogsSearchUrl(const TDiscogsService& Service, const TOAuthToken& Token, const TDiscogsSearch& Search)
{
  TQueryValues values;
  if (Search.MasterOnly)
    values.append({QStringLiteral("type"), QStringLiteral("master")});
  // Page 1 is the default, so a page number is sent only from 2 on.
  if (Search.Page > 1)
    values.append({QStringLiteral("page"), QString::number(Search.Page)});
  const QString artist = Search.Artist.trimmed();
  const QString title = Search.Title.trimmed();
  const QString year = Search.Year.trimmed();
  // The retry puts everything in one free-text query: "Band", "Record" and "1999" give "Band -
  // Record - 1999". An empty title or year is left out.
  if (Search.FreeTextRetry) {
    QString q = artist;
    if (!title.isEmpty())
      q += QStringLiteral(" - ") + title;
    if (!year.isEmpty())
      q += QStringLiteral(" - ") + year;
    values.append({QStringLiteral("q"), q});
  } else {
    if (!year.isEmpty())
      values.append({QStringLiteral("year"), year});
    if (!artist.isEmpty())
      values.append({QStringLiteral("artist"), artist});
    if (!title.isEmpty())
      values.append({QStringLiteral("release_title"), title});
  }
  return DiscogsSignedUrl(Service, QStringLiteral("/database/search"), values, &Token);
}

QString BuildAmazonSearchUrl(const TAmazonSearch& Search, QString* Error, const QDateTime& Now)
{
  QString artist = Search.Artist.trimmed();
  QString title = Search.Title.trimmed();
  // Square brackets are removed from both words before encoding.
  for (QString* s : {&artist, &title}) {
    s->remove(QLatin1Char('['));
    s->remove(QLatin1Char(']'));
  }
  // "onca/xml" is appended directly, so a non-empty EndpointBase has to end with "/" itself.
  const QString base = Search.EndpointBase.isEmpty()
                           ? QStringLiteral("http://") + AmazonEndpointHost(Search.Store) + QLatin1Char('/')
                           : Search.EndpointBase;
  QString url = base + QStringLiteral("onca/xml?Service=AWSECommerceService&AWSAccessKeyId=%%AWSAccessKeyId%%"
                                      "&AssociateTag=%%AssociateTag%%");
  // A classical search sends only the title, as Keywords; the artist is dropped.
  if (Search.Classical)
    url += QStringLiteral("&Operation=ItemSearch&SearchIndex=Classical&Keywords=") + EncodeSearchTerm(title);
  else
    url += QStringLiteral("&Operation=ItemSearch&SearchIndex=Music&Title=") + EncodeSearchTerm(title) +
           QStringLiteral("&Artist=") + EncodeSearchTerm(artist);
  url += QStringLiteral("&ResponseGroup=Medium,Tracks,EditorialReview,BrowseNodes&ItemPage=") +
         QString::number(Search.Page);
  url = FillAmazonKeyPlaceholders(url, Search.AccessKeyId, Search.AssociateTag);
  const TAwsSignResult signedUrl = SignAwsRequestUrl(url.toUtf8(), Search.SecretKey.toUtf8(), Now);
  // When signing fails, the reason goes to Error if one is given, and the address is empty.
  if (!signedUrl.Ok()) {
    if (Error)
      *Error = signedUrl.Error;
    return QString();
  }
  return QString::fromLatin1(signedUrl.Url);
}
