#pragma once
// A small OAuth 1.0a client (HMAC-SHA1) for the requests to the Discogs API:
// consumer, token, the request being signed and the signature method. Nonce
// and timestamp can be given, so a signature can be checked against another
// implementation.

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The text's UTF-8 bytes; letters, digits, "-", ".", "_" and "~" stay, every
// other byte becomes "%" and two upper-case hexadecimal digits.
QString OAuthEncode(const QString& Text);
// Whole seconds since 1970-01-01 UTC, as decimal text.
QString DateTimeToUnixUtc(const QDateTime& Time);
QString GenerateTimestamp();
// 16 random bytes as 32 upper-case hexadecimal digits.
QString GenerateNonce();
// Base64 of HMAC-SHA1 of Text under Key.
QString HmacSha1Digest(const QString& Text, const QString& Key);

class TOAuthConsumer {
public:
  TOAuthConsumer(const QString& Key, const QString& Secret) : FKey(Key), FSecret(Secret) {}
  QString FKey;
  QString FSecret;
  QString FCallback_URL; // never sent
};

class TOAuthToken {
public:
  TOAuthToken(const QString& Key, const QString& Secret) : FKey(Key), FSecret(Secret) {}
  virtual ~TOAuthToken() = default;
  // "oauth_token=" key "&oauth_token_secret=" secret.
  virtual QString AsString() const;
  QString FKey;
  QString FSecret;
};

class TOAuthRequest;

class TOAuthSignatureMethod {
public:
  virtual ~TOAuthSignatureMethod() = default;
  virtual QString get_name() const = 0;
  virtual QString build_signature(TOAuthRequest& Request, const TOAuthConsumer& Consumer,
                                  const TOAuthToken* Token) const = 0;
  bool check_signature(TOAuthRequest& Request, const TOAuthConsumer& Consumer, const QString& Signature,
                       const TOAuthToken* Token) const;
};

class TOAuthSignatureMethod_HMAC_SHA1 : public TOAuthSignatureMethod {
public:
  QString get_name() const override { return QStringLiteral("HMAC-SHA1"); }
  QString build_signature(TOAuthRequest& Request, const TOAuthConsumer& Consumer,
                          const TOAuthToken* Token) const override;
};

class TOAuthRequest {
public:
  // URL may carry a query; its values join the signed parameters.
  explicit TOAuthRequest(const QString& URL);

  // Clears the parameters and adds the OAuth ones: consumer key, nonce,
  // timestamp, the token's key (when a token is given, also when empty) and
  // the version. Empty Nonce or Timestamp: fresh ones.
  void FromConsumerAndToken(const TOAuthConsumer& Consumer, const TOAuthToken* Token,
                            const QString& Nonce = QString(), const QString& Timestamp = QString());
  // Adds a parameter; the value is encoded here.
  void AddParameter(const QString& Name, const QString& Value);
  void Sign_Request(const TOAuthSignatureMethod& Method, const TOAuthConsumer& Consumer, const TOAuthToken* Token);
  QString Build_Signature(const TOAuthSignatureMethod& Method, const TOAuthConsumer& Consumer,
                          const TOAuthToken* Token);
  // The address to send after signing: URL without query, "?", FGetString.
  QString SignedUrl() const { return FHTTPURL + QLatin1Char('?') + FGetString; }

  QStringList FParameters; // "name=value", the value encoded
  QString FHTTPURL;        // without query
  QString FScheme;         // with "://"
  QString FHost;
  QString FPath;
  QString FFields;         // the query the URL came with
  QString FVersion = QStringLiteral("1.0");
  QString FBaseString;
  QString FGetString;
};

// The parameter part of the signature base string: every parameter but the
// signature, sorted, "name=value" joined by "&", the whole encoded again.
QString GetNormalizedParameters(const TOAuthRequest& Request);
