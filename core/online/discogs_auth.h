#pragma once
// Signing the Discogs requests and the three-step sign-in (request token, the
// user's permission in the browser, access token), with the stored access
// token tested first. The flow is plain code: fetching, the browser and the
// question for the code come in as functions, so tests run it against a
// loopback server and the window runs it with its request thread.

#include "core/online/oauth_client.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

using TQueryValues = QList<QPair<QString, QString>>;

struct TDiscogsService {
  QString ApiBase;  // "https://api.discogs.com" (a test gives its loopback server)
  QString WebBase;  // "https://www.discogs.com"
  QString ConsumerKey;
  QString ConsumerSecret;
  // Nonce and clock; empty functions: fresh ones.
  std::function<QString()> Nonce;
  std::function<QString()> Timestamp;
};
// The service with the default hosts and this build's consumer.
TDiscogsService DefaultDiscogsService();

// The signed address of a request on the API host: Path ("/oauth/identity",
// "/database/search"), the caller's values (sent OAuth-encoded), signed for
// Token (none: the request-token request).
QString DiscogsSignedUrl(const TDiscogsService& Service, const QString& Path, const TQueryValues& Values,
                         const TOAuthToken* Token);
// A resource address from a reply (a release or a master), signed with the
// stored token; nullopt unless it lies on the API host with its scheme.
std::optional<QString> SignDiscogsURL(const TDiscogsService& Service, const QString& ResourceUrl,
                                      const TOAuthToken& Token);
// The page where the user allows the program: web host "/oauth/authorize".
QString DiscogsAuthorizeUrl(const TDiscogsService& Service, const QString& RequestToken);

// An identity reply names the user and the resource.
bool IsDiscogsIdentityReply(const QString& Reply);
// The service says the request was not signed with a valid token.
bool DiscogsNeedsAuthentication(const QString& Reply);

struct TOAuthTokenReply {
  QString Token;
  QString Secret;
  bool Ok() const { return !Token.isEmpty() && !Secret.isEmpty(); }
};
// A form-encoded token reply ("oauth_token=...&oauth_token_secret=...").
TOAuthTokenReply ParseOAuthTokenReply(const QString& Reply);

// What the user sees for an error reply: the hint about the clock when the
// service refused an expired timestamp, else the reply itself.
QString DiscogsErrorText(const QString& Reply);

class TDiscogsSignIn {
public:
  struct THooks {
    std::function<QByteArray(const QString& Url)> Fetch;       // empty: nothing came
    std::function<void(const QString& Url)> OpenBrowser;
    std::function<std::optional<QString>()> AskVerifier;       // nullopt: cancelled
    std::function<void(const QString& Text)> ShowError;
    std::function<QString()> FetchError; // why the last Fetch brought nothing, when known; may be empty
  };
  TDiscogsSignIn(TDiscogsService Service, THooks Hooks) : FService(std::move(Service)), FHooks(std::move(Hooks)) {}

  // True when a working access token is stored afterwards; Token and Secret
  // (the stored ones) change only when a new token passed the identity
  // check, and are cleared when a new one fails it.
  bool AuthorizeDiscogs(QString& Token, QString& Secret);
  bool CheckDiscogsIdentity(const QString& Token, const QString& Secret);
  bool GetDiscogsRequestToken(QString& Token, QString& Secret);
  bool GetDiscogsAccessToken(const QString& Verifier, QString& Token, QString& Secret);

private:
  QString Fetch(const QString& Url);
  void ShowDiscogsError(const QString& Reply);
  bool ReadTokenReply(const QString& Reply, QString& Token, QString& Secret);
  TDiscogsService FService;
  THooks FHooks;
};
