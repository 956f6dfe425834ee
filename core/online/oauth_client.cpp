/*
 * Builds OAuth 1.0 GET addresses signed with HMAC-SHA1. TOAuthRequest splits the address into its
 * base and its query. FromConsumerAndToken clears the parameters and fills them from the query and
 * the oauth fields, and AddParameter appends more. Sign_Request replaces any earlier signature
 * fields, sorts the list, has the method sign the base string and joins the result into FGetString
 * for SignedUrl. Calls must come in that order, because FromConsumerAndToken discards parameters
 * added before it.
 */
#include "core/online/oauth_client.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QUrl>

#include <algorithm>

namespace {

// Parameters sort by name, then by value (both encoded), as OAuth asks.
void SortParameters(QStringList& Parameters)
{
  // Entries are already encoded, so comparing QStrings orders them by ASCII bytes: "a=10" sorts
  // before "a=2" because '1' < '2'. An entry without "=" compares with an empty value.
  std::stable_sort(Parameters.begin(), Parameters.end(), [](const QString& A, const QString& B) {
    const int ea = A.indexOf(QLatin1Char('='));
    const int eb = B.indexOf(QLatin1Char('='));
    const QString na = ea < 0 ? A : A.left(ea);
    const QString nb = eb < 0 ? B : B.left(eb);
    if (na != nb)
      return na < nb;
    return (ea < 0 ? QString() : A.mid(ea + 1)) < (eb < 0 ? QString() : B.mid(eb + 1));
  });
}

} // namespace

QString OAuthEncode(const QString& Text)
{
  // Examples: a space becomes "%20"; "é", UTF-8 bytes C3 A9, becomes "%C3%A9".
  static const char hex[] = "0123456789ABCDEF";
  QString r;
  for (char c : Text.toUtf8()) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      r += QLatin1Char(c);
    } else {
      // char may be signed; the unsigned cast makes bytes of 0x80 and above index hex correctly.
      const auto b = static_cast<unsigned char>(c);
      r += QLatin1Char('%');
      r += QLatin1Char(hex[b >> 4]);
      r += QLatin1Char(hex[b & 15]);
    }
  }
  return r;
}

QString DateTimeToUnixUtc(const QDateTime& Time) { return QString::number(Time.toSecsSinceEpoch()); }

QString GenerateTimestamp() { return DateTimeToUnixUtc(QDateTime::currentDateTimeUtc()); }

QString GenerateNonce()
{
  QByteArray bytes(16, '\0');
  // Four 32-bit words fill the 16 bytes; toHex turns them into 32 digits.
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 4);
  return QString::fromLatin1(bytes.toHex().toUpper());
}

QString HmacSha1Digest(const QString& Text, const QString& Key)
{
  return QString::fromLatin1(
      QMessageAuthenticationCode::hash(Text.toUtf8(), Key.toUtf8(), QCryptographicHash::Sha1).toBase64());
}

QString TOAuthToken::AsString() const
{
  return QStringLiteral("oauth_token=") + FKey + QStringLiteral("&oauth_token_secret=") + FSecret;
}

bool TOAuthSignatureMethod::check_signature(TOAuthRequest& Request, const TOAuthConsumer& Consumer,
                                            const QString& Signature, const TOAuthToken* Token) const
{
  // The signature is rebuilt and compared as text; rebuilding overwrites Request.FBaseString.
  return build_signature(Request, Consumer, Token) == Signature;
}

QString TOAuthSignatureMethod_HMAC_SHA1::build_signature(TOAuthRequest& Request, const TOAuthConsumer& Consumer,
                                                         const TOAuthToken* Token) const
{
  // The method is fixed to GET, and FHTTPURL is encoded as given, with no case or port
  // normalising; the parameter part arrives already encoded once more.
  Request.FBaseString = QStringLiteral("GET&") + OAuthEncode(Request.FHTTPURL) + QLatin1Char('&') +
                        GetNormalizedParameters(Request);
  // Without a token the key ends in the bare "&".
  QString key = OAuthEncode(Consumer.FSecret) + QLatin1Char('&');
  if (Token)
    key += OAuthEncode(Token->FSecret);
  return HmacSha1Digest(Request.FBaseString, key);
}

TOAuthRequest::TOAuthRequest(const QString& URL)
{
  QString rest = URL;
  const int question = rest.indexOf(QLatin1Char('?'));
  if (question >= 0) {
    FFields = rest.mid(question + 1);
    rest = rest.left(question);
  }
  FHTTPURL = rest;
  const int schemeEnd = rest.indexOf(QLatin1String("://"));
  if (schemeEnd >= 0) {
    FScheme = rest.left(schemeEnd + 3);
    rest = rest.mid(schemeEnd + 3);
  }
  const int slash = rest.indexOf(QLatin1Char('/'));
  FHost = slash < 0 ? rest : rest.left(slash);
  FPath = slash < 0 ? QString() : rest.mid(slash);
}

void TOAuthRequest::FromConsumerAndToken(const TOAuthConsumer& Consumer, const TOAuthToken* Token,
                                         const QString& Nonce, const QString& Timestamp)
{
  FParameters.clear();
  // The address's own query values are signed as well.
  if (!FFields.isEmpty()) {
    // Each query piece is decoded ("+" as space, percent escapes) and encoded again, so the signed
    // form follows OAuthEncode however the query was written: "q=a+b" becomes "q=a%20b".
    for (const QString& piece : FFields.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
      const int eq = piece.indexOf(QLatin1Char('='));
      const QString name = eq < 0 ? piece : piece.left(eq);
      const QString value = eq < 0 ? QString() : piece.mid(eq + 1);
      const auto decode = [](const QString& S) {
        QByteArray b = S.toUtf8();
        b.replace('+', ' ');
        return QString::fromUtf8(QByteArray::fromPercentEncoding(b));
      };
      FParameters << OAuthEncode(decode(name)) + QLatin1Char('=') + OAuthEncode(decode(value));
    }
  }
  FParameters << QStringLiteral("oauth_consumer_key=") + OAuthEncode(Consumer.FKey);
  FParameters << QStringLiteral("oauth_nonce=") + OAuthEncode(Nonce.isEmpty() ? GenerateNonce() : Nonce);
  FParameters << QStringLiteral("oauth_timestamp=") + OAuthEncode(Timestamp.isEmpty() ? GenerateTimestamp() : Timestamp);
  if (Token)
    FParameters << QStringLiteral("oauth_token=") + OAuthEncode(Token->FKey);
  // FVersion is not encoded; the default "1.0" needs no encoding.
  FParameters << QStringLiteral("oauth_version=") + FVersion;
}

void TOAuthRequest::AddParameter(const QString& Name, const QString& Value)
{
  FParameters << OAuthEncode(Name) + QLatin1Char('=') + OAuthEncode(Value);
}

QString TOAuthRequest::Build_Signature(const TOAuthSignatureMethod& Method, const TOAuthConsumer& Consumer,
                                       const TOAuthToken* Token)
{
  return Method.build_signature(*this, Consumer, Token);
}

void TOAuthRequest::Sign_Request(const TOAuthSignatureMethod& Method, const TOAuthConsumer& Consumer,
                                 const TOAuthToken* Token)
{
  // Removing earlier signature entries lets Sign_Request run again on the same request without
  // duplicating them.
  FParameters.erase(std::remove_if(FParameters.begin(), FParameters.end(),
                                   [](const QString& P) {
                                     return P.startsWith(QLatin1String("oauth_signature=")) ||
                                            P.startsWith(QLatin1String("oauth_signature_method="));
                                   }),
                    FParameters.end());
  FParameters << QStringLiteral("oauth_signature_method=") + Method.get_name();
  SortParameters(FParameters);
  const QString signature = Build_Signature(Method, Consumer, Token);
  // Base64 may contain "+", "/" and "=", so the signature is encoded before it joins the address.
  FParameters << QStringLiteral("oauth_signature=") + OAuthEncode(signature);
  FGetString = FParameters.join(QLatin1Char('&'));
}

// Sorts its own copy, so the result does not depend on the order of FParameters. Encoding the
// joined text turns "=" into "%3D", "&" into "%26" and existing "%" into "%25".
QString GetNormalizedParameters(const TOAuthRequest& Request)
{
  QStringList parameters;
  for (const QString& p : Request.FParameters)
    if (!p.startsWith(QLatin1String("oauth_signature=")))
      parameters << p;
  SortParameters(parameters);
  return OAuthEncode(parameters.join(QLatin1Char('&')));
}
