/*
 * Checks the request URLs built for the three search services. It covers how search terms are
 * percent-encoded and the track-type lookup URL. Discogs search URLs have their query values
 * checked, and their OAuth 1 HMAC-SHA1 signature is verified by running python3 with oauthlib on
 * the finished URL. The Amazon ItemSearch URL is built for a fixed moment, so its exact text can
 * be compared up to the signature.
 */
#include "core/online/web_search_urls.h"

#include "tests/core/online/online_test_util.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace lytest;

TEST(WebSearchUrls, EncodingAndTrackType)
{
  // Dots, underscores and spaces are percent-encoded while '-' and '~' stay; non-ASCII text is
  // encoded as its UTF-8 bytes, so é becomes %C3%A9.
  EXPECT_EQ(EncodeSearchTerm(QStringLiteral("R.E.M. a_b-c~")), QStringLiteral("R%2EE%2EM%2E%20a%5Fb-c~"));
  EXPECT_EQ(EncodeSearchTerm(QStringLiteral("\u00e9")), QStringLiteral("%C3%A9"));
  // Artist and album are trimmed and joined as artist+/+album in cmd. The '&' in the user part of
  // hello is encoded, so it does not start a new parameter.
  EXPECT_EQ(BuildTrackTypeSearchUrl(QStringLiteral("tracktype.example"), QStringLiteral(" The Band "),
                                    QStringLiteral("Live & Loud"), QStringLiteral("me&you"), QStringLiteral("h.example")),
            QStringLiteral("http://tracktype.example/~cddb/cddb.cgi?cmd=cddb+album+The%20Band+/+Live%20%26%20Loud"
                           "&hello=me%26you+h.example+Lyrano+1.9.5&proto=5"));
  // A host containing '/' gives an empty string instead of a URL.
  EXPECT_TRUE(BuildTrackTypeSearchUrl(QStringLiteral("bad/host"), {}, {}, {}, {}).isEmpty());
}

TEST(WebSearchUrls, DiscogsSearchesVerifyWithOAuthlib)
{
  if (!HavePythonModule(QStringLiteral("oauthlib"))) {
    LYTEST_MISSING("python3-oauthlib missing");
  }
  TDiscogsService service;
  service.ApiBase = QStringLiteral("https://api.discogs.example");
  service.ConsumerKey = QStringLiteral("ck");
  service.ConsumerSecret = QStringLiteral("cs");
  const TOAuthToken token(QStringLiteral("tk"), QStringLiteral("ts"));
  // The search fields in order are page, artist, title, year, a flag for master type and a flag
  // for a free-text query; Sent lists every parameter value expected after decoding.
  struct TCase {
    const char* Name;
    TDiscogsSearch Search;
    QList<QPair<QString, QString>> Sent;
  } cases[] = {
      {"artist R.E.M., page 2, masters", {2, QStringLiteral("R.E.M."), QString(), QString(), true, false},
       {{"artist", "R.E.M."}, {"page", "2"}, {"type", "master"}}},
      {"non-Latin terms with year", {1, QStringLiteral("\u6771\u4eac\u4e8b\u5909"), QStringLiteral("Caf\u00e9 / Live"), QStringLiteral("2004"), false, false},
       {{"artist", QStringLiteral("\u6771\u4eac\u4e8b\u5909")}, {"release_title", QStringLiteral("Caf\u00e9 / Live")}, {"year", "2004"}}},
      {"free-text retry", {1, QStringLiteral("Bj\u00f6rk"), QStringLiteral("Post"), QStringLiteral("1995"), false, true},
       {{"q", QStringLiteral("Bj\u00f6rk - Post - 1995")}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString url = BuildDiscogsSearchUrl(service, token, c.Search);
    const QUrlQuery query(QUrl(url).query(QUrl::FullyEncoded));
    for (const auto& v : c.Sent)
      EXPECT_EQ(query.queryItemValue(v.first, QUrl::FullyDecoded), v.second) << v.first.toStdString();
    // Any of the four search parameters not named in Sent must be absent. So an empty title or
    // year is left out, and the free-text retry sends only q, built as artist - title - year.
    for (const char* absent : {"artist", "release_title", "year", "q"})
      if (std::none_of(c.Sent.begin(), c.Sent.end(), [&](const auto& v) { return v.first == QLatin1String(absent); })) {
        EXPECT_FALSE(query.hasQueryItem(QLatin1String(absent))) << absent;
      }
    // The script rebuilds the signature base string from GET, the base URI and the normalised
    // query parameters. It signs that string with the consumer and token secrets 'cs' and 'ts' and
    // prints True when the result equals the sent oauth_signature.
    const TRunResult r = RunPython(
        QStringLiteral("import sys\n"
                       "from urllib.parse import urlsplit, parse_qsl\n"
                       "from oauthlib.oauth1.rfc5849 import signature as s\n"
                       "u = sys.argv[1]; q = urlsplit(u).query\n"
                       "sig = dict(parse_qsl(q))['oauth_signature']\n"
                       "base = s.signature_base_string('GET', s.base_string_uri(u), s.normalize_parameters(s.collect_parameters(uri_query=q)))\n"
                       "print(s.sign_hmac_sha1(base, 'cs', 'ts') == sig)\n"),
        {url});
    EXPECT_EQ(r.Out.trimmed(), QByteArray("True")) << url.toStdString() << r.Err.toStdString();
  }
}

TEST(WebSearchUrls, AmazonSearchIsSigned)
{
  TAmazonSearch s;
  s.Store = QStringLiteral("co.uk");
  s.Artist = QStringLiteral("[R.E.M.]");
  s.Title = QStringLiteral("Out of Time");
  s.AccessKeyId = QStringLiteral("AKID");
  s.AssociateTag = QStringLiteral("tag-21");
  s.SecretKey = QStringLiteral("secret");
  // A fixed time makes the Timestamp predictable. The prefix shows the parameters in sorted name
  // order with Signature appended last, the brackets taken out of the artist, and commas and
  // colons percent-encoded.
  const QDateTime now(QDate(2020, 5, 1), QTime(8, 0, 0), Qt::UTC);
  const QString url = BuildAmazonSearchUrl(s, nullptr, now);
  EXPECT_TRUE(url.startsWith(QStringLiteral("http://webservices.amazon.co.uk/onca/xml?AWSAccessKeyId=AKID&Artist=R.E.M.&"
                                            "AssociateTag=tag-21&ItemPage=1&Operation=ItemSearch&ResponseGroup=Medium%2CTracks%2C"
                                            "EditorialReview%2CBrowseNodes&SearchIndex=Music&Service=AWSECommerceService"
                                            "&Timestamp=2020-05-01T08%3A00%3A00Z&Title=Out%20of%20Time&Signature=")))
      << url.toStdString();
  // In classical mode the title goes into Keywords and no Artist parameter is sent.
  s.Classical = true;
  const QString classical = BuildAmazonSearchUrl(s, nullptr, now);
  EXPECT_TRUE(classical.contains(QStringLiteral("&Keywords=Out%20of%20Time&")));
  EXPECT_FALSE(classical.contains(QStringLiteral("Artist=")));
}
