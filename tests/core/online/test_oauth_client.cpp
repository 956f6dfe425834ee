/*
 * Checks the OAuth 1.0 signing helpers and the Discogs sign-in built on them, against fixed
 * expected strings and against python3-oauthlib as a separate verifier. Signed addresses from
 * DiscogsSignedUrl or SignDiscogsURL go to OAuthlibVerifies, which recomputes the HMAC-SHA1
 * signature in a child Python process. The sign-in tests run TDiscogsSignIn against a TFakeServer
 * whose routes play the API. Its THooks lambdas fetch over real HTTP and record browser openings,
 * verifier prompts and error boxes in a TRecorder. Each scenario builds its own server, recorder
 * and sign-in object inside its own block, so no state carries over between them.
 */
#include "core/online/discogs_auth.h"
#include "core/online/http_get.h"
#include "core/online/oauth_client.h"

#include "tests/core/online/online_test_util.h"

#include <QRegularExpression>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace lytest;

namespace {

// Whether python3-oauthlib accepts the signature of a signed address.
bool OAuthlibVerifies(const QString& SignedUrl, const QString& ConsumerSecret, const QString& TokenSecret)
{
  // The script takes the signature back out of the query and rebuilds the base string from the
  // other query parameters, which oauthlib collects without the signature, plus the address
  // without its query. It then signs with the two secrets. On a mismatch it prints the base string
  // it built, so the failure shows which part differed.
  const TRunResult r = RunPython(
      QStringLiteral("import sys\n"
                     "from urllib.parse import urlsplit, parse_qsl\n"
                     "from oauthlib.oauth1.rfc5849 import signature as s\n"
                     "u = sys.argv[1]\n"
                     "query = urlsplit(u).query\n"
                     "sig = dict(parse_qsl(query, keep_blank_values=True))['oauth_signature']\n"
                     "params = s.collect_parameters(uri_query=query)\n"
                     "base = s.signature_base_string('GET', s.base_string_uri(u), s.normalize_parameters(params))\n"
                     "print('ok' if s.sign_hmac_sha1(base, sys.argv[2], sys.argv[3]) == sig else 'bad ' + base)\n"),
      {SignedUrl, ConsumerSecret, TokenSecret});
  // A nonzero exit means the script itself failed, for example on an import, and its stderr is
  // shown with the failure.
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  EXPECT_EQ(r.Out.trimmed(), QByteArray("ok")) << SignedUrl.toStdString();
  // The result is also returned, but the callers here rely on the EXPECT failures above and ignore
  // it.
  return r.Out.trimmed() == "ok";
}

// Points the API and the authorize page at one base, so a single fake server can answer all of
// them; the web base gets a /web suffix, which is why the browser address checked in Flows is
// Base/web/oauth/authorize.
TDiscogsService TestService(const QString& Base)
{
  TDiscogsService s;
  s.ApiBase = Base;
  s.WebBase = Base + QStringLiteral("/web");
  s.ConsumerKey = QStringLiteral("ConsumerKeyOf20Lettr");
  s.ConsumerSecret = QStringLiteral("ConsumerSecretOf32LettersAbcdefg");
  return s;
}

} // namespace

TEST(OAuth, Encoding)
{
  // Letters, digits and '.', '_', '~', '-' stay as they are, a blank becomes %20 rather than '+',
  // and '&' becomes %26.
  EXPECT_EQ(OAuthEncode(QStringLiteral("R.E.M. & Co_~-")), QStringLiteral("R.E.M.%20%26%20Co_~-"));
  // '+', '=' and '%' are encoded too, so an already encoded value is encoded again rather than
  // passed through.
  EXPECT_EQ(OAuthEncode(QStringLiteral("a+b=c%")), QStringLiteral("a%2Bb%3Dc%25"));
  // Non-ASCII text is encoded as its UTF-8 bytes: the accented letter gives two bytes, the CJK
  // character three.
  EXPECT_EQ(OAuthEncode(QStringLiteral("\u00e9\u6771")), QStringLiteral("%C3%A9%E6%9D%B1"));
  const QString nonce = GenerateNonce();
  // A nonce is exactly 32 upper-case hex digits, and two calls in a row must differ.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(nonce).hasMatch()) << nonce.toStdString();
  EXPECT_NE(nonce, GenerateNonce());
  // The time is taken in UTC and rendered as decimal seconds; the result is the timestamp used in
  // the published example below.
  EXPECT_EQ(DateTimeToUnixUtc(QDateTime(QDate(2007, 10, 1), QTime(12, 34, 56), Qt::UTC)), QStringLiteral("1191242096"));
  // The token serialises as form data with the key before the secret.
  EXPECT_EQ(TOAuthToken(QStringLiteral("k"), QStringLiteral("s")).AsString(), QStringLiteral("oauth_token=k&oauth_token_secret=s"));
}

// The example of RFC 5849, section 1.2.
TEST(OAuth, PublishedExample)
{
  // Key, secrets, nonce and timestamp are all fixed so the base string and the signature are
  // reproducible.
  const TOAuthConsumer consumer(QStringLiteral("dpf43f3p2l4k3l03"), QStringLiteral("kd94hf93k423kf44"));
  const TOAuthToken token(QStringLiteral("nnpp935s01sl7vtp"), QStringLiteral("pfsferu6ol9j7j98"));
  TOAuthRequest request(QStringLiteral("http://photos.example.net/photos?file=vacation.jpg&size=original"));
  // Passing nonce and timestamp explicitly bypasses GenerateNonce and the clock.
  request.FromConsumerAndToken(consumer, &token, QStringLiteral("kllo9940pd9333jh"), QStringLiteral("1191242096"));
  request.Sign_Request(TOAuthSignatureMethod_HMAC_SHA1(), consumer, &token);
  // The base string is the method, the encoded address without its query, and the encoded, sorted
  // parameter list, joined by '&'; the query values file and size are sorted in among the oauth_
  // parameters.
  EXPECT_EQ(request.FBaseString,
            QStringLiteral("GET&http%3A%2F%2Fphotos.example.net%2Fphotos&file%3Dvacation.jpg%26oauth_consumer_key%3Ddpf43f3p2l4k3l03"
                           "%26oauth_nonce%3Dkllo9940pd9333jh%26oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D1191242096"
                           "%26oauth_token%3Dnnpp935s01sl7vtp%26oauth_version%3D1.0%26size%3Doriginal"));
  // The signature is appended last to the query, and because it is Base64 its '+', '/' and '=' are
  // percent-encoded.
  EXPECT_TRUE(request.FGetString.endsWith(QStringLiteral("&oauth_signature=tR3%2BTy81lMeYAr%2FFid0kMTYa%2FWM%3D")))
      << request.FGetString.toStdString();
  TOAuthSignatureMethod_HMAC_SHA1 method;
  // check_signature takes the raw Base64 value; dropping the trailing '=' must fail, so the
  // comparison is exact and not a prefix match.
  EXPECT_TRUE(method.check_signature(request, consumer, QStringLiteral("tR3+Ty81lMeYAr/Fid0kMTYa/WM="), &token));
  EXPECT_FALSE(method.check_signature(request, consumer, QStringLiteral("tR3+Ty81lMeYAr/Fid0kMTYa/WM"), &token));
}

TEST(OAuth, SignedDiscogsRequestsVerifyWithOAuthlib)
{
  // Without the module the test is reported as missing instead of failing.
  if (!HavePythonModule(QStringLiteral("oauthlib"))) {
    LYTEST_MISSING("python3-oauthlib missing");
  }
  const TDiscogsService service = TestService(QStringLiteral("https://api.discogs.example"));
  // The token secret holds '/' and '+', so a signing key built without encoding them would not
  // match what oauthlib computes.
  const TOAuthToken token(QStringLiteral("AccessTok"), QStringLiteral("Access/Secret+"));
  struct TCase {
    const char* Name;
    QString Path;
    TQueryValues Values;
    bool WithToken;
  } cases[] = {
      {"no values", QStringLiteral("/oauth/identity"), {}, true},
      {"request token, no token at all", QStringLiteral("/oauth/request_token"), {}, false},
      {"search for R.E.M.", QStringLiteral("/database/search"),
       {{QStringLiteral("artist"), QStringLiteral("R.E.M.")}, {QStringLiteral("page"), QStringLiteral("2")},
        {QStringLiteral("type"), QStringLiteral("master")}},
       true},
      {"non-Latin and reserved characters", QStringLiteral("/database/search"),
       {{QStringLiteral("q"), QStringLiteral("\u6771\u4eac\u4e8b\u5909 & Co+50%")},
        {QStringLiteral("release_title"), QStringLiteral("Caf\u00e9 / Live?")}},
       true},
      {"verifier with a blank at its end", QStringLiteral("/oauth/access_token"),
       {{QStringLiteral("oauth_verifier"), QStringLiteral("ABCD ")}}, true},
  };
  // Each case signs with a nonce and timestamp the service generates, so only oauthlib can judge
  // the result; the request token case has no token and is verified with an empty token secret.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString url = DiscogsSignedUrl(service, c.Path, c.Values, c.WithToken ? &token : nullptr);
    // The signed address keeps the API base and the path, and carries every parameter in its
    // query.
    EXPECT_TRUE(url.startsWith(service.ApiBase + c.Path + QLatin1Char('?')));
    OAuthlibVerifies(url, service.ConsumerSecret, c.WithToken ? token.FSecret : QString());
  }
  // A resource address from a reply, with a query of its own.
  const std::optional<QString> resource =
      SignDiscogsURL(service, QStringLiteral("https://api.discogs.example/releases/249504?curr_abbr=EUR"), token);
  // SignDiscogsURL has to accept an address on the API host and include its own query value
  // curr_abbr in the signature along with the oauth_ parameters.
  ASSERT_TRUE(resource.has_value());
  OAuthlibVerifies(*resource, service.ConsumerSecret, token.FSecret);
}

TEST(OAuth, SearchValuesAreEncodedTwiceInTheBaseString)
{
  TDiscogsService service = TestService(QStringLiteral("https://api.discogs.example"));
  // These hooks fix what the service would generate; the request below is built directly, so the
  // explicit nonce and timestamp passed to it are the ones used.
  service.Nonce = [] { return QStringLiteral("N"); };
  service.Timestamp = [] { return QStringLiteral("1"); };
  const TOAuthToken token(QStringLiteral("T"), QStringLiteral("S"));
  const TOAuthConsumer consumer(service.ConsumerKey, service.ConsumerSecret);
  TOAuthRequest request(service.ApiBase + QStringLiteral("/database/search"));
  request.FromConsumerAndToken(consumer, &token, QStringLiteral("N"), QStringLiteral("1"));
  request.AddParameter(QStringLiteral("type"), QStringLiteral("master"));
  // The blank shows the double encoding: "A B" becomes A%20B in the parameter string, and encoding
  // that whole string for the base string turns % into %25, giving A%2520B.
  request.AddParameter(QStringLiteral("artist"), QStringLiteral("A B"));
  request.AddParameter(QStringLiteral("page"), QStringLiteral("1"));
  request.Sign_Request(TOAuthSignatureMethod_HMAC_SHA1(), consumer, &token);
  // Although they are added as type, artist, page, the parameters come out sorted: artist before
  // the oauth_ keys, page and type after them.
  EXPECT_TRUE(request.FBaseString.contains(QStringLiteral("&artist%3DA%2520B%26oauth_consumer_key")));
  EXPECT_TRUE(request.FBaseString.endsWith(QStringLiteral("%26page%3D1%26type%3Dmaster")));
  // The query of the final address uses single encoding and the same sorted order.
  EXPECT_TRUE(request.FGetString.startsWith(QStringLiteral("artist=A%20B&oauth_consumer_key=")));
}

TEST(OAuth, ResourceAddressesMustBeOnTheApiHost)
{
  const TDiscogsService service = TestService(QStringLiteral("https://api.discogs.example"));
  const TOAuthToken token(QStringLiteral("T"), QStringLiteral("S"));
  EXPECT_TRUE(SignDiscogsURL(service, QStringLiteral("https://api.discogs.example/masters/1"), token).has_value());
  // Signing is refused unless scheme, host and port match the API base and the address has no user
  // part. The list covers another scheme, another host, a host that only begins with the API host,
  // another port, a user part, a file address and text that is no address.
  for (const char* bad : {"http://api.discogs.example/masters/1", "https://evil.example/masters/1",
                          "https://api.discogs.example.evil.example/x", "https://api.discogs.example:8443/x",
                          "https://user@api.discogs.example/x", "file:///etc/passwd", "not an address"}) {
    SCOPED_TRACE(bad);
    // A refusal is an empty optional rather than an unsigned address.
    EXPECT_FALSE(SignDiscogsURL(service, QString::fromLatin1(bad), token).has_value());
  }
}

TEST(OAuth, TokenReplies)
{
  struct TCase {
    const char* Reply;
    const char* Token;
    const char* Secret;
  } cases[] = {
      {"oauth_token=abc&oauth_token_secret=def", "abc", "def"},
      {"oauth_token_secret=def&oauth_token=abc", "abc", "def"},
      {"oauth_token=abc&oauth_token_secret=def&oauth_callback_confirmed=true", "abc", "def"},
      {"OAUTH_TOKEN=abc&Oauth_Token_Secret=d%2Bf", "abc", "d+f"},
      {"oauth_token=abc", "abc", ""},
      {"Invalid consumer.", "", ""},
      {"", "", ""},
  };
  // Keys match in any order and any case, and values are percent-decoded, so d%2Bf gives d+f.
  // Extra keys are ignored and a missing secret stays empty. Text that is not form data yields two
  // empty strings.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Reply);
    const TOAuthTokenReply r = ParseOAuthTokenReply(QString::fromLatin1(c.Reply));
    EXPECT_EQ(r.Token, QString::fromLatin1(c.Token));
    EXPECT_EQ(r.Secret, QString::fromLatin1(c.Secret));
  }
  // A JSON object with id and resource_url counts as an identity even with Username capitalised;
  // the refusal message does not, and DiscogsNeedsAuthentication recognises it instead.
  EXPECT_TRUE(IsDiscogsIdentityReply(QStringLiteral("{\"id\": 1, \"Username\": \"x\", \"resource_url\": \"u\"}")));
  EXPECT_FALSE(IsDiscogsIdentityReply(QStringLiteral("{\"message\": \"You must authenticate to access this resource.\"}")));
  EXPECT_TRUE(DiscogsNeedsAuthentication(QStringLiteral("{\"message\": \"You must authenticate to access this resource.\"}")));
  // An expired-timestamp reply is replaced by the clock hint, while other error text passes
  // through unchanged.
  EXPECT_EQ(DiscogsErrorText(QStringLiteral("Invalid signature. Expired timestamp: 12 (now 99)")),
            QStringLiteral("Please set time and(or) time zone of your system to correct values, otherwise this function will not work!"));
  EXPECT_EQ(DiscogsErrorText(QStringLiteral("Invalid consumer.")), QStringLiteral("Invalid consumer."));
}

// The sign-in against a loopback server playing the Discogs API.
TEST(DiscogsSignIn, Flows)
{
  const QString identity = QStringLiteral("{\"id\": 7, \"username\": \"anna\", \"resource_url\": \"https://x/users/anna\"}");
  const QString refused = QStringLiteral("{\"message\": \"You must authenticate to access this resource.\"}");

  // Collects what the hooks saw during one sign-in; Asked counts the verifier prompts.
  struct TRecorder {
    QStringList Fetched;
    QStringList Browser;
    QStringList Errors;
    int Asked = 0;
  };
  // The hooks capture the recorder by reference, so each recorder must outlive the sign-in object
  // that uses them. Verifier is what the user would type, and nullopt stands for a cancelled
  // prompt.
  const auto hooks = [](TRecorder& R, std::optional<QString> Verifier) {
    TDiscogsSignIn::THooks h;
    // Fetch makes a real HTTP GET against the fake server, with a stop flag that is never set.
    h.Fetch = [&R](const QString& Url) {
      R.Fetched << Url;
      std::atomic_bool stop{false};
      THttpGetOptions o;
      o.Url = Url;
      o.DiscogsFlag = true;
      return HttpGet(o, stop).Data;
    };
    h.OpenBrowser = [&R](const QString& Url) { R.Browser << Url; };
    h.AskVerifier = [&R, Verifier]() {
      ++R.Asked;
      return Verifier;
    };
    h.ShowError = [&R](const QString& Text) { R.Errors << Text; };
    return h;
  };

  {
    SCOPED_TRACE("a stored token that works: nothing else happens");
    TFakeServer server({Route(QStringLiteral("/oauth/identity"), 200, identity)});
    ASSERT_TRUE(server.Ok());
    TRecorder rec;
    TDiscogsSignIn signIn(TestService(server.Base()), hooks(rec, QStringLiteral("code")));
    QString token = QStringLiteral("good");
    QString secret = QStringLiteral("secret");
    EXPECT_TRUE(signIn.AuthorizeDiscogs(token, secret));
    EXPECT_EQ(token, QStringLiteral("good"));
    EXPECT_TRUE(rec.Browser.isEmpty());
    EXPECT_EQ(rec.Asked, 0);
    // Exactly one request reached the server: the identity check, signed with the stored token.
    EXPECT_EQ(server.Targets().size(), 1);
    EXPECT_TRUE(server.Targets()[0].contains(QStringLiteral("oauth_token=good&")));
  }
  {
    SCOPED_TRACE("a refused token: the whole sign-in");
    QJsonObject firstIdentity = Route(QStringLiteral("/oauth/identity"), 401, refused);
    // With count 1 the refusing identity route answers only once, so the last identity check, made
    // with the new token, reaches the later 200 route.
    firstIdentity[QStringLiteral("count")] = 1;
    TFakeServer server({firstIdentity,
                        Route(QStringLiteral("/oauth/request_token"), 200,
                              QStringLiteral("oauth_token=ReqTok&oauth_token_secret=ReqSec&oauth_callback_confirmed=true")),
                        Route(QStringLiteral("/oauth/access_token"), 200,
                              QStringLiteral("oauth_token=AccTok&oauth_token_secret=AccSec")),
                        Route(QStringLiteral("/oauth/identity"), 200, identity)});
    ASSERT_TRUE(server.Ok());
    TRecorder rec;
    // The verifier ends in a blank, which must reach the access token request as %20 instead of
    // being trimmed.
    TDiscogsSignIn signIn(TestService(server.Base()), hooks(rec, QStringLiteral("XYZ1 ")));
    QString token = QStringLiteral("old");
    QString secret = QStringLiteral("oldsecret");
    EXPECT_TRUE(signIn.AuthorizeDiscogs(token, secret));
    EXPECT_EQ(token, QStringLiteral("AccTok"));
    EXPECT_EQ(secret, QStringLiteral("AccSec"));
    EXPECT_TRUE(rec.Errors.isEmpty()) << rec.Errors.join(QLatin1Char('|')).toStdString(); // "must authenticate" is silent
    ASSERT_EQ(rec.Browser.size(), 1);
    EXPECT_EQ(rec.Browser[0], server.Base() + QStringLiteral("/web/oauth/authorize?oauth_token=ReqTok"));
    const QStringList t = server.Targets();
    // There are four requests, in order: identity with the old token, request token, access token
    // with the request token and verifier, then identity with the new token.
    ASSERT_EQ(t.size(), 4);
    EXPECT_TRUE(t[2].contains(QStringLiteral("oauth_verifier=XYZ1%20&")));
    EXPECT_TRUE(t[2].contains(QStringLiteral("oauth_token=ReqTok&")));
    EXPECT_TRUE(t[3].contains(QStringLiteral("oauth_token=AccTok&")));
  }
  {
    SCOPED_TRACE("empty stored token: no identity request; the user cancels");
    TFakeServer server({Route(QStringLiteral("/oauth/request_token"), 200,
                              QStringLiteral("oauth_token=ReqTok&oauth_token_secret=ReqSec"))});
    ASSERT_TRUE(server.Ok());
    TRecorder rec;
    TDiscogsSignIn signIn(TestService(server.Base()), hooks(rec, std::nullopt));
    QString token;
    QString secret;
    // An empty stored token skips the identity check. The cancelled prompt then ends the sign-in
    // with false after the request token call alone.
    EXPECT_FALSE(signIn.AuthorizeDiscogs(token, secret));
    EXPECT_EQ(server.Targets().size(), 1);
    EXPECT_TRUE(server.Targets()[0].startsWith(QStringLiteral("/oauth/request_token?")));
    EXPECT_EQ(rec.Asked, 1);
    EXPECT_TRUE(token.isEmpty());
  }
  {
    SCOPED_TRACE("a wrong code: the reply is shown, the stored token stays");
    TFakeServer server({Route(QStringLiteral("/oauth/identity"), 401, refused),
                        Route(QStringLiteral("/oauth/request_token"), 200,
                              QStringLiteral("oauth_token=ReqTok&oauth_token_secret=ReqSec")),
                        Route(QStringLiteral("/oauth/access_token"), 401, QStringLiteral("Invalid verifier."))});
    ASSERT_TRUE(server.Ok());
    TRecorder rec;
    TDiscogsSignIn signIn(TestService(server.Base()), hooks(rec, QStringLiteral("bad")));
    QString token = QStringLiteral("old");
    QString secret = QStringLiteral("oldsecret");
    // A refused access token request shows the server's text as it is and leaves the stored token
    // and secret untouched.
    EXPECT_FALSE(signIn.AuthorizeDiscogs(token, secret));
    EXPECT_EQ(token, QStringLiteral("old"));
    EXPECT_EQ(rec.Errors, QStringList{QStringLiteral("Invalid verifier.")});
  }
  {
    SCOPED_TRACE("a clock far off: the hint about the time");
    TFakeServer server({Route(QStringLiteral("/oauth/request_token"), 401,
                              QStringLiteral("Invalid signature. Expired timestamp: 100 (now 5000)"))});
    ASSERT_TRUE(server.Ok());
    TRecorder rec;
    TDiscogsSignIn signIn(TestService(server.Base()), hooks(rec, QStringLiteral("x")));
    QString token;
    QString secret;
    // The expired-timestamp reply to the request token call is turned into the clock hint before
    // it reaches ShowError.
    EXPECT_FALSE(signIn.AuthorizeDiscogs(token, secret));
    ASSERT_EQ(rec.Errors.size(), 1);
    EXPECT_TRUE(rec.Errors[0].startsWith(QStringLiteral("Please set time")));
  }
  {
    SCOPED_TRACE("nothing came, or too much: the box says which");
    QJsonObject huge = Route(QStringLiteral("/oauth/request_token"), 200, QStringLiteral("oauth_token="));
    // The fill value makes the first reply larger than the 1000-byte limit set below, and count 1
    // serves it once; the second request gets an empty body.
    huge[QStringLiteral("fill")] = 2000;
    huge[QStringLiteral("count")] = 1;
    TFakeServer server({huge, Route(QStringLiteral("/oauth/request_token"), 200, QString())});
    ASSERT_TRUE(server.Ok());
    TRecorder rec;
    TDiscogsSignIn::THooks h = hooks(rec, QStringLiteral("x"));
    QString why;
    // This Fetch stores the error of an oversized reply in why and clears why otherwise, so
    // FetchError reports it only for the call that hit the limit.
    h.Fetch = [&why](const QString& Url) {
      std::atomic_bool stop{false};
      THttpGetOptions o;
      o.Url = Url;
      o.MaxBytes = 1000;
      const TMyStrClass r = HttpGet(o, stop);
      why = r.TooLarge ? r.Error : QString();
      return r.Data;
    };
    h.FetchError = [&why] { return why; };
    TDiscogsSignIn signIn(TestService(server.Base()), h);
    // Both sign-ins use the same object: the first fails on the size limit, the second on the
    // empty reply, and each shows its own message.
    for (int i = 0; i < 2; ++i) {
      QString token;
      QString secret;
      EXPECT_FALSE(signIn.AuthorizeDiscogs(token, secret));
    }
    EXPECT_EQ(rec.Errors, (QStringList{QStringLiteral("The reply is larger than 1000 bytes."),
                                       QStringLiteral("No answer from the server.")}));
  }
  {
    SCOPED_TRACE("a new token that fails the identity check is cleared");
    TFakeServer server({Route(QStringLiteral("/oauth/identity"), 401, refused),
                        Route(QStringLiteral("/oauth/request_token"), 200, QStringLiteral("oauth_token=R&oauth_token_secret=S")),
                        Route(QStringLiteral("/oauth/access_token"), 200, QStringLiteral("oauth_token=A&oauth_token_secret=B"))});
    ASSERT_TRUE(server.Ok());
    TRecorder rec;
    TDiscogsSignIn signIn(TestService(server.Base()), hooks(rec, QStringLiteral("x")));
    QString token = QStringLiteral("old");
    QString secret = QStringLiteral("oldsecret");
    // The identity route has no count, so it also refuses the new access token; the sign-in then
    // returns false and empties token and secret instead of keeping the old ones.
    EXPECT_FALSE(signIn.AuthorizeDiscogs(token, secret));
    EXPECT_TRUE(token.isEmpty());
    EXPECT_TRUE(secret.isEmpty());
  }
}
