/*
 * Signs a GET request address with a secret key. The query is split at "&" into name=value pairs,
 * each side is percent-decoded, and a Timestamp is added when none is present. The pairs are then
 * sorted by their decoded bytes and re-encoded into a canonical query. An HMAC-SHA256 over the
 * method, host, path and that query is appended as Signature. AwsUrlEncode and AwsUrlDecode are
 * the percent coding used at both ends of this path. The last two helpers prepare the address
 * before signing: one fills in key placeholders, the other picks a store's host.
 */
#include "core/online/aws_signer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QList>
#include <QMessageAuthenticationCode>
#include <QUrl>

#include <algorithm>

namespace {

// These are the unreserved characters of RFC 3986, the only ones left unescaped.
bool IsUnreserved(char c)
{
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

int HexValue(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

struct TParam {
  QByteArray Name;
  QByteArray Value;
  QByteArray Text; // name "=" value, decoded: the sort key
};

} // namespace

// Every other byte becomes "%" plus two uppercase hex digits. A space becomes "%20", never "+",
// and byte 0xE9 becomes "%E9" because of the unsigned cast.
QByteArray AwsUrlEncode(const QByteArray& Text)
{
  static const char hex[] = "0123456789ABCDEF";
  QByteArray r;
  r.reserve(Text.size() * 3);
  for (char c : Text) {
    if (IsUnreserved(c)) {
      r += c;
    } else {
      const auto b = static_cast<unsigned char>(c);
      r += '%';
      r += hex[b >> 4];
      r += hex[b & 15];
    }
  }
  return r;
}

// Returns nothing when a "%" is followed by two characters that are not both hex digits. A "%"
// with fewer than two characters after it is copied as it stands, and "+" is not turned into a
// space.
std::optional<QByteArray> AwsUrlDecode(const QByteArray& Text)
{
  QByteArray r;
  r.reserve(Text.size());
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '%' && i + 2 < Text.size()) {
      const int hi = HexValue(Text[i + 1]);
      const int lo = HexValue(Text[i + 2]);
      if (hi < 0 || lo < 0)
        return std::nullopt;
      r += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      r += c;
    }
  }
  return r;
}

TAwsSignResult SignAwsRequestUrl(const QByteArray& Url, const QByteArray& SecretKey, const QDateTime& Now)
{
  TAwsSignResult r;
  QByteArray scheme;
  if (Url.startsWith("http://"))
    scheme = "http://";
  else if (Url.startsWith("https://"))
    scheme = "https://";
  else {
    r.Error = QCoreApplication::translate("TFormWebImport", "The address is neither http nor https.");
    return r;
  }
  const QByteArray rest = Url.mid(scheme.size());
  // The host ends at the path or, without one, at the query.
  const qsizetype question = rest.indexOf('?');
  // A slash found inside the query is not a path. For "host?a=b/c" the host ends at "?" and the
  // path becomes "/".
  qsizetype slash = rest.indexOf('/');
  if (question >= 0 && slash > question)
    slash = -1;
  const qsizetype hostEnd = slash >= 0 ? slash : question >= 0 ? question : rest.size();
  const QByteArray host = rest.left(hostEnd);
  const QByteArray path = slash < 0 ? QByteArray("/") : rest.mid(slash, (question < 0 ? rest.size() : question) - slash);
  const QByteArray query = question < 0 ? QByteArray() : rest.mid(question + 1);

  QList<TParam> params;
  bool haveTimestamp = false;
  // Pieces without "=" are dropped. Equal pairs are all kept, and the stable sort leaves them in
  // their input order.
  for (const QByteArray& piece : query.split('&')) {
    const qsizetype eq = piece.indexOf('=');
    if (eq < 0)
      continue;
    const std::optional<QByteArray> name = AwsUrlDecode(piece.left(eq));
    const std::optional<QByteArray> value = AwsUrlDecode(piece.mid(eq + 1));
    if (!name || !value) {
      r.Error = QCoreApplication::translate("TFormWebImport", "The address holds a malformed escape: %1").arg(QString::fromLatin1(piece));
      return r;
    }
    if (*name == "Timestamp")
      haveTimestamp = true;
    params.append({*name, *value, *name + '=' + *value});
  }
  // A timestamp already in the address is kept as given, so signing it twice does not add a second
  // one.
  if (!haveTimestamp) {
    const QByteArray stamp = Now.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")).toLatin1();
    params.append({"Timestamp", stamp, "Timestamp=" + stamp});
  }
  // Unsigned byte order of the whole "name=value" texts.
  std::stable_sort(params.begin(), params.end(), [](const TParam& A, const TParam& B) {
    // The comparison is on unsigned bytes, so bytes of 0x80 and above sort after ASCII, as the
    // canonical order needs.
    return std::lexicographical_compare(A.Text.begin(), A.Text.end(), B.Text.begin(), B.Text.end(),
                                        [](char X, char Y) {
                                          return static_cast<unsigned char>(X) < static_cast<unsigned char>(Y);
                                        });
  });
  QByteArray canonical;
  for (const TParam& p : params) {
    if (!canonical.isEmpty())
      canonical += '&';
    // Both sides are re-encoded with AwsUrlEncode, so the signed text and the sent address use the
    // same escaping however the input was escaped.
    canonical += AwsUrlEncode(p.Name) + '=' + AwsUrlEncode(p.Value);
  }
  // The host and path are signed as they appear in the address; they are not decoded or
  // re-encoded.
  const QByteArray toSign = "GET\n" + host + '\n' + path + '\n' + canonical;
  const QByteArray signature =
      QMessageAuthenticationCode::hash(toSign, SecretKey, QCryptographicHash::Sha256).toBase64();
  // Base64 can hold "+", "/" and "=", so the signature is escaped before it joins the address.
  r.Url = scheme + host + path + '?' + canonical + "&Signature=" + AwsUrlEncode(signature);
  return r;
}

// Placeholders are matched without regard to case, and the key and tag are percent-encoded before
// they are inserted.
QString FillAmazonKeyPlaceholders(const QString& UnsignedUrl, const QString& AccessKeyId, const QString& AssociateTag)
{
  QString r = UnsignedUrl;
  r.replace(QStringLiteral("%%AWSAccessKeyId%%"), QString::fromLatin1(QUrl::toPercentEncoding(AccessKeyId)),
            Qt::CaseInsensitive);
  r.replace(QStringLiteral("%%AssociateTag%%"), QString::fromLatin1(QUrl::toPercentEncoding(AssociateTag)),
            Qt::CaseInsensitive);
  return r;
}

// Only the exact listed suffixes give a store host; anything else, an empty Store included, gives
// the ".com" host.
QString AmazonEndpointHost(const QString& Store)
{
  static const char* const known[] = {"co.uk", "de", "fr", "ca", "co.jp"};
  for (const char* s : known)
    if (Store == QLatin1String(s))
      return QStringLiteral("webservices.amazon.") + Store;
  return QStringLiteral("webservices.amazon.com");
}
