/*
 * Returns the build-configured addresses and keys, trimmed except for the consumer key and secret,
 * plus the fixed API and web bases; IsWebAddress accepts only valid http or https addresses that
 * name a host.
 */
#include "core/online/service_addresses.h"

#include "core/online/build_settings.h"

QString UpdateVersionFileUrl() { return QStringLiteral(LYRANO_UPDATE_VERSION_URL).trimmed(); }
QString ProductPageUrl() { return QStringLiteral(LYRANO_PRODUCT_PAGE_URL).trimmed(); }
QString UpdateFeedUrl() { return QStringLiteral(LYRANO_UPDATE_FEED_URL).trimmed(); }
QString ContactMailAddress() { return QStringLiteral(LYRANO_CONTACT_MAIL).trimmed(); }
QString BuiltInDiscogsConsumerKey() { return QStringLiteral(LYRANO_DISCOGS_CONSUMER_KEY); }
QString BuiltInDiscogsConsumerSecret() { return QStringLiteral(LYRANO_DISCOGS_CONSUMER_SECRET); }

QString DefaultDiscogsApiBase() { return QStringLiteral("https://api.discogs.com"); }
QString DefaultDiscogsWebBase() { return QStringLiteral("https://www.discogs.com"); }

bool IsWebAddress(const QUrl& Url)
{
  const QString scheme = Url.scheme();
  return Url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
         !Url.host().isEmpty();
}

// StrictMode makes malformed text an invalid QUrl instead of a corrected one; relative text has no
// scheme and is refused as well.
bool IsWebAddress(const QString& Url) { return IsWebAddress(QUrl(Url, QUrl::StrictMode)); }
