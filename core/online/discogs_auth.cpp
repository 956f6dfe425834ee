/*
 * Signs Discogs API requests with OAuth HMAC-SHA1 and runs the sign-in through TDiscogsSignIn,
 * which reaches the outside only through its THooks functions. AuthorizeDiscogs first tests the
 * stored token against "/oauth/identity". If that fails, it gets a request token, opens the
 * authorize page, asks for the verifier, exchanges it for an access token and tests that token
 * too. Free helpers parse form-encoded token replies and classify replies by substring.
 */
#include "core/online/discogs_auth.h"

#include "core/online/service_addresses.h"

#include <QCoreApplication>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Its texts are translated as the web import window's texts.
struct TTexts {
  // The tr() calls use the TFormWebImport context, so these strings share that window's
  // translations.
  Q_DECLARE_TR_FUNCTIONS(TFormWebImport)
};

void AddOAuth(TOAuthRequest& Request, const TDiscogsService& Service, const TOAuthConsumer& Consumer,
              const TOAuthToken* Token)
{
  // An unset Nonce or Timestamp hook passes an empty string.
  Request.FromConsumerAndToken(Consumer, Token, Service.Nonce ? Service.Nonce() : QString(),
                               Service.Timestamp ? Service.Timestamp() : QString());
}

// Same scheme, host and port.
bool SameOrigin(const QUrl& A, const QUrl& B)
{
  return A.scheme().compare(B.scheme(), Qt::CaseInsensitive) == 0 &&
         A.host().compare(B.host(), Qt::CaseInsensitive) == 0 &&
         A.port(A.scheme() == QLatin1String("https") ? 443 : 80) ==
             B.port(B.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace

TDiscogsService DefaultDiscogsService()
{
  TDiscogsService s;
  s.ApiBase = DefaultDiscogsApiBase();
  s.WebBase = DefaultDiscogsWebBase();
  s.ConsumerKey = BuiltInDiscogsConsumerKey();
  s.ConsumerSecret = BuiltInDiscogsConsumerSecret();
  return s;
}

QString DiscogsSignedUrl(const TDiscogsService& Service, const QString& Path, const TQueryValues& Values,
                         const TOAuthToken* Token)
{
  const TOAuthConsumer consumer(Service.ConsumerKey, Service.ConsumerSecret);
  TOAuthRequest request(Service.ApiBase + Path);
  AddOAuth(request, Service, consumer, Token);
  for (const auto& v : Values)
    request.AddParameter(v.first, v.second);
  // Signing comes after the OAuth parameters and every caller value have been added.
  request.Sign_Request(TOAuthSignatureMethod_HMAC_SHA1(), consumer, Token);
  return request.SignedUrl();
}

std::optional<QString> SignDiscogsURL(const TDiscogsService& Service, const QString& ResourceUrl,
                                      const TOAuthToken& Token)
{
  const QUrl resource(ResourceUrl, QUrl::StrictMode);
  // The StrictMode parse, the origin check and the user-info check mean that a token signature is
  // attached only to addresses on the API host.
  if (!IsWebAddress(resource) || !SameOrigin(resource, QUrl(Service.ApiBase)) || !resource.userInfo().isEmpty())
    return std::nullopt;
  const TOAuthConsumer consumer(Service.ConsumerKey, Service.ConsumerSecret);
  TOAuthRequest request(ResourceUrl);
  AddOAuth(request, Service, consumer, &Token);
  request.Sign_Request(TOAuthSignatureMethod_HMAC_SHA1(), consumer, &Token);
  return request.SignedUrl();
}

QString DiscogsAuthorizeUrl(const TDiscogsService& Service, const QString& RequestToken)
{
  // The token is OAuth-encoded, so characters such as "&" stay inside the parameter.
  return Service.WebBase + QStringLiteral("/oauth/authorize?oauth_token=") + OAuthEncode(RequestToken);
}

bool IsDiscogsIdentityReply(const QString& Reply)
{
  // This is a case-insensitive substring test for both quoted keys, not a JSON parse.
  const QString lower = Reply.toLower();
  return lower.contains(QLatin1String("\"username\"")) && lower.contains(QLatin1String("\"resource_url\""));
}

bool DiscogsNeedsAuthentication(const QString& Reply)
{
  return Reply.toLower().contains(QLatin1String("you must authenticate to"));
}

TOAuthTokenReply ParseOAuthTokenReply(const QString& Reply)
{
  TOAuthTokenReply r;
  // Trimming keeps a trailing line break out of the last value.
  const QUrlQuery query(Reply.trimmed());
  for (const auto& item : query.queryItems(QUrl::FullyDecoded)) {
    if (item.first.compare(QLatin1String("oauth_token_secret"), Qt::CaseInsensitive) == 0) {
      // When a key appears more than once, its first value wins; key names are compared without
      // regard to case.
      if (r.Secret.isEmpty())
        r.Secret = item.second;
    } else if (item.first.compare(QLatin1String("oauth_token"), Qt::CaseInsensitive) == 0) {
      if (r.Token.isEmpty())
        r.Token = item.second;
    }
  }
  return r;
}

QString DiscogsErrorText(const QString& Reply)
{
  // This is a case-insensitive substring match on the service's refusal text.
  if (Reply.toLower().contains(QLatin1String("expired timestamp: ")))
    return TTexts::tr("Please set time and(or) time zone of your system to correct values, otherwise this function will not work!");
  return Reply;
}

// ---- the sign-in ----

QString TDiscogsSignIn::Fetch(const QString& Url)
{
  // An unset Fetch hook behaves like a server that sent nothing.
  return FHooks.Fetch ? QString::fromUtf8(FHooks.Fetch(Url)) : QString();
}

void TDiscogsSignIn::ShowDiscogsError(const QString& Reply)
{
  // Without a ShowError hook, errors are dropped silently.
  if (!FHooks.ShowError)
    return;
  if (!Reply.trimmed().isEmpty()) {
    FHooks.ShowError(DiscogsErrorText(Reply));
    return;
  }
  // An empty box tells nothing: say why nothing came, or that nothing did.
  const QString why = FHooks.FetchError ? FHooks.FetchError() : QString();
  FHooks.ShowError(why.isEmpty() ? TTexts::tr("No answer from the server.") : why);
}

bool TDiscogsSignIn::CheckDiscogsIdentity(const QString& Token, const QString& Secret)
{
  // An empty stored token is rejected without a request.
  if (Token.isEmpty() || Secret.isEmpty())
    return false;
  const TOAuthToken token(Token, Secret);
  const QString reply = Fetch(DiscogsSignedUrl(FService, QStringLiteral("/oauth/identity"), {}, &token));
  if (IsDiscogsIdentityReply(reply))
    return true;
  // An authentication refusal only means the stored token is not valid, so no error is shown and
  // the sign-in goes on.
  if (!DiscogsNeedsAuthentication(reply))
    ShowDiscogsError(reply);
  return false;
}

bool TDiscogsSignIn::ReadTokenReply(const QString& Reply, QString& Token, QString& Secret)
{
  const TOAuthTokenReply r = ParseOAuthTokenReply(Reply);
  if (!r.Ok()) {
    ShowDiscogsError(Reply);
    return false;
  }
  Token = r.Token;
  Secret = r.Secret;
  return true;
}

bool TDiscogsSignIn::GetDiscogsRequestToken(QString& Token, QString& Secret)
{
  // The outputs are cleared first, so a failure leaves them empty.
  Token.clear();
  Secret.clear();
  return ReadTokenReply(Fetch(DiscogsSignedUrl(FService, QStringLiteral("/oauth/request_token"), {}, nullptr)),
                        Token, Secret);
}

bool TDiscogsSignIn::GetDiscogsAccessToken(const QString& Verifier, QString& Token, QString& Secret)
{
  // Token and Secret enter as the request token and leave as the access token, so the request
  // token is copied before they are cleared.
  const TOAuthToken request(Token, Secret);
  Token.clear();
  Secret.clear();
  const QString url = DiscogsSignedUrl(FService, QStringLiteral("/oauth/access_token"),
                                       {{QStringLiteral("oauth_verifier"), Verifier}}, &request);
  return ReadTokenReply(Fetch(url), Token, Secret);
}

bool TDiscogsSignIn::AuthorizeDiscogs(QString& Token, QString& Secret)
{
  // A working stored token needs no browser round.
  if (CheckDiscogsIdentity(Token, Secret))
    return true;
  QString token;
  QString secret;
  // The new tokens stay in locals, so a failure before the final check leaves the stored Token and
  // Secret untouched.
  if (!GetDiscogsRequestToken(token, secret))
    return false;
  if (FHooks.OpenBrowser)
    FHooks.OpenBrowser(DiscogsAuthorizeUrl(FService, token));
  // An unset AskVerifier hook is treated like a cancel.
  const std::optional<QString> verifier = FHooks.AskVerifier ? FHooks.AskVerifier() : std::nullopt;
  if (!verifier)
    return false;
  if (!GetDiscogsAccessToken(*verifier, token, secret))
    return false;
  // The new token replaces the stored one only after it passes the identity check.
  if (CheckDiscogsIdentity(token, secret)) {
    Token = token;
    Secret = secret;
    return true;
  }
  // Only a new token that fails the check clears the stored values.
  Token.clear();
  Secret.clear();
  return false;
}
