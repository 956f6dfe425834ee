#include "core/online/aws_signer.h"

#include "tests/core/online/online_test_util.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace lytest;

namespace {

const QDateTime Noon = QDateTime(QDate(2014, 8, 18), QTime(12, 0, 0), Qt::UTC);

// The signature Python's hmac and hashlib give for the same request,
// canonicalised on their own (sorted by name, RFC 3986 encoding).
QByteArray PythonSignature(const QByteArray& Host, const QByteArray& Path, const QList<QPair<QByteArray, QByteArray>>& Params,
                           const QByteArray& Secret)
{
  QStringList args{QString::fromLatin1(Host), QString::fromLatin1(Path), QString::fromLatin1(Secret.toHex())};
  for (const auto& p : Params)
    args << QString::fromLatin1(p.first.toHex()) << QString::fromLatin1(p.second.toHex());
  const TRunResult r = RunPython(QStringLiteral(
      "import sys, hmac, hashlib, base64, urllib.parse\n"
      "host, path, secret = sys.argv[1], sys.argv[2], bytes.fromhex(sys.argv[3])\n"
      "raw = [bytes.fromhex(x) for x in sys.argv[4:]]\n"
      "pairs = sorted(zip(raw[0::2], raw[1::2]))\n"
      "q = '&'.join(urllib.parse.quote(k, safe='-_.~') + '=' + urllib.parse.quote(v, safe='-_.~') for k, v in pairs)\n"
      "s = 'GET\\n' + host + '\\n' + path + '\\n' + q\n"
      "print(base64.b64encode(hmac.new(secret, s.encode(), hashlib.sha256).digest()).decode())\n"),
      args);
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  return r.Out.trimmed();
}

QByteArray SignatureOf(const QByteArray& SignedUrl)
{
  const qsizetype at = SignedUrl.lastIndexOf("&Signature=");
  return at < 0 ? QByteArray() : QByteArray::fromPercentEncoding(SignedUrl.mid(at + 11));
}

} // namespace

TEST(AwsSigner, EncodingAndDecoding)
{
  EXPECT_EQ(AwsUrlEncode("a-b.c_d~e f+g,h:i/\xc3\xa9"), QByteArray("a-b.c_d~e%20f%2Bg%2Ch%3Ai%2F%C3%A9"));
  EXPECT_EQ(AwsUrlDecode("%41b%2bc+d"), QByteArray("Ab+c+d")); // "+" stays "+"
  EXPECT_EQ(AwsUrlDecode("50%"), QByteArray("50%"));   // too short: stays
  EXPECT_EQ(AwsUrlDecode("x%4"), QByteArray("x%4"));
  EXPECT_FALSE(AwsUrlDecode("%zz").has_value());     // malformed: an error, not garbage
  EXPECT_FALSE(AwsUrlDecode("%4g1").has_value());
}

// The published example of the service's documentation (secret "1234567890").
TEST(AwsSigner, PublishedExample)
{
  const TAwsSignResult r = SignAwsRequestUrl(
      "http://webservices.amazon.com/onca/xml?Service=AWSECommerceService&AWSAccessKeyId=AKIAIOSFODNN7EXAMPLE"
      "&AssociateTag=mytag-20&Operation=ItemLookup&ItemId=0679722769&ResponseGroup=Images,ItemAttributes,Offers,Reviews"
      "&Version=2013-08-01&Timestamp=2014-08-18T12:00:00Z",
      "1234567890");
  ASSERT_TRUE(r.Ok()) << r.Error.toStdString();
  EXPECT_EQ(r.Url, QByteArray("http://webservices.amazon.com/onca/xml?AWSAccessKeyId=AKIAIOSFODNN7EXAMPLE"
                              "&AssociateTag=mytag-20&ItemId=0679722769&Operation=ItemLookup"
                              "&ResponseGroup=Images%2CItemAttributes%2COffers%2CReviews&Service=AWSECommerceService"
                              "&Timestamp=2014-08-18T12%3A00%3A00Z&Version=2013-08-01"
                              "&Signature=j7bZM0LXZ9eXeZruTqWm2DIvDYVUU3wxPPpp%2BiXxzQc%3D"));
}

TEST(AwsSigner, AgreesWithPythonHmac)
{
  struct TCase {
    const char* Name;
    QByteArray Url;
    QByteArray Secret;
    QByteArray Host;
    QByteArray Path;
    QList<QPair<QByteArray, QByteArray>> Params; // decoded, the timestamp included
  } cases[] = {
      {"music search", "http://webservices.amazon.co.uk/onca/xml?Service=AWSECommerceService&AWSAccessKeyId=KEY&AssociateTag=tag-21"
                       "&Operation=ItemSearch&SearchIndex=Music&Artist=R.E.M.&Title=Out%20of%20Time&ResponseGroup=Medium,Tracks&ItemPage=1",
       "secret/key+40chars", "webservices.amazon.co.uk", "/onca/xml",
       {{"Service", "AWSECommerceService"}, {"AWSAccessKeyId", "KEY"}, {"AssociateTag", "tag-21"}, {"Operation", "ItemSearch"},
        {"SearchIndex", "Music"}, {"Artist", "R.E.M."}, {"Title", "Out of Time"}, {"ResponseGroup", "Medium,Tracks"},
        {"ItemPage", "1"}, {"Timestamp", "2014-08-18T12:00:00Z"}}},
      {"plus, %41 and non-Latin", "https://webservices.amazon.co.jp/onca/xml?Keywords=a+b%41&Title=%E6%9D%B1%E4%BA%AC",
       "k", "webservices.amazon.co.jp", "/onca/xml",
       {{"Keywords", "a+bA"}, {"Title", "\xe6\x9d\xb1\xe4\xba\xac"}, {"Timestamp", "2014-08-18T12:00:00Z"}}},
      {"empty secret, no path", "http://host.example?A=1", "", "host.example", "/",
       {{"A", "1"}, {"Timestamp", "2014-08-18T12:00:00Z"}}},
      {"own timestamp kept", "http://h.example/p?Timestamp=2020-01-01T00:00:00Z&Z=z", "s", "h.example", "/p",
       {{"Timestamp", "2020-01-01T00:00:00Z"}, {"Z", "z"}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TAwsSignResult r = SignAwsRequestUrl(c.Url, c.Secret, Noon);
    ASSERT_TRUE(r.Ok()) << r.Error.toStdString();
    EXPECT_EQ(SignatureOf(r.Url), PythonSignature(c.Host, c.Path, c.Params, c.Secret));
    EXPECT_EQ(r.Url.count("Timestamp="), 1);
  }
  // "+" is sent as %2B, %41 as the letter.
  const TAwsSignResult r = SignAwsRequestUrl(cases[1].Url, "k", Noon);
  EXPECT_TRUE(r.Url.contains("Keywords=a%2BbA&"));
}

TEST(AwsSigner, TimestampComesFromTheClock)
{
  const QByteArray url = "http://webservices.amazon.com/onca/xml?Operation=ItemSearch";
  const TAwsSignResult a = SignAwsRequestUrl(url, "s", Noon);
  const TAwsSignResult b = SignAwsRequestUrl(url, "s", Noon);
  const TAwsSignResult c = SignAwsRequestUrl(url, "s", Noon.addSecs(1));
  EXPECT_TRUE(a.Url.contains("Timestamp=2014-08-18T12%3A00%3A00Z"));
  EXPECT_EQ(a.Url, b.Url);
  EXPECT_NE(SignatureOf(a.Url), SignatureOf(c.Url));
}

TEST(AwsSigner, Refusals)
{
  EXPECT_FALSE(SignAwsRequestUrl("ftp://h.example/x?a=b", "s").Ok());
  EXPECT_FALSE(SignAwsRequestUrl("HTTP://h.example/x?a=b", "s").Ok());
  const TAwsSignResult bad = SignAwsRequestUrl("http://h.example/x?AssociateTag=my%zztag", "s");
  EXPECT_FALSE(bad.Ok());
  EXPECT_FALSE(bad.Error.isEmpty());
}

TEST(AwsSigner, KeysFillThePlaceholders)
{
  const QString url = FillAmazonKeyPlaceholders(
      QStringLiteral("http://h.example/onca/xml?AWSAccessKeyId=%%awsaccesskeyid%%&AssociateTag=%%AssociateTag%%"),
      QStringLiteral("AKID"), QStringLiteral("my%tag&x"));
  EXPECT_EQ(url, QStringLiteral("http://h.example/onca/xml?AWSAccessKeyId=AKID&AssociateTag=my%25tag%26x"));
  // A key typed with "%" cannot break the signing.
  EXPECT_TRUE(SignAwsRequestUrl(url.toLatin1(), "s", Noon).Url.contains("AssociateTag=my%25tag%26x"));
  EXPECT_EQ(AmazonEndpointHost(QStringLiteral("co.jp")), QStringLiteral("webservices.amazon.co.jp"));
  EXPECT_EQ(AmazonEndpointHost(QStringLiteral("elsewhere")), QStringLiteral("webservices.amazon.com"));
}
