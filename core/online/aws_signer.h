#pragma once
// Signing of requests to the Amazon product-advertising service (signature
// version 2: HMAC-SHA256 over the canonical query, Base64). A pure function
// of its arguments and the clock it is given.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// Bytes that are letters, digits, "-", ".", "_" or "~" stay; every other byte
// becomes "%" and two upper-case hexadecimal digits.
QByteArray AwsUrlEncode(const QByteArray& Text);
// "%XY" becomes the byte XY; a "%" with fewer than two characters after it
// stays. nullopt when a "%" is followed by two characters that are not
// hexadecimal digits.
std::optional<QByteArray> AwsUrlDecode(const QByteArray& Text);

struct TAwsSignResult {
  QByteArray Url;  // the signed address; empty on failure
  QString Error;   // why it failed
  bool Ok() const { return !Url.isEmpty(); }
};
// Signs Url (http:// or https://) with SecretKey. A "Timestamp" parameter is
// added (the time Now, UTC) unless the address has one.
TAwsSignResult SignAwsRequestUrl(const QByteArray& Url, const QByteArray& SecretKey,
                                 const QDateTime& Now = QDateTime::currentDateTimeUtc());

// Replaces every "%%AWSAccessKeyId%%" and "%%AssociateTag%%" (without regard
// to case) by the values, each encoded for a query.
QString FillAmazonKeyPlaceholders(const QString& UnsignedUrl, const QString& AccessKeyId, const QString& AssociateTag);

// The product-advertising endpoint's host of a store ("com", "co.uk", "de",
// "fr", "ca", "co.jp"); the US store for anything else.
QString AmazonEndpointHost(const QString& Store);
