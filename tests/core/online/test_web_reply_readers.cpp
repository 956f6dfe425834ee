/*
 * Checks the readers that turn raw web-service reply bodies into album data. It covers small
 * string helpers, the line-based track-type protocol with numeric status codes, Discogs JSON
 * search and release replies, a general XML-to-JSON tree with dotted path lookups, and Amazon
 * item-search XML. Each test feeds literal bytes and checks the fields of the result structs.
 * Malformed, empty or error replies must come back with Read false, ErrorMode set or no albums.
 * Amazon replies are put together by the helpers in the anonymous namespace, so multi-disc track
 * lists need not be written out by hand.
 */
#include "core/online/web_reply_readers.h"

#include <QJsonArray>

#include <gtest/gtest.h>

TEST(WebReplyHelpers, SmallRules)
{
  // Only a trailing parenthesised group ending in a number is removed, together with the space
  // before it: "(Band 3)" goes, while "(Remix)" has no number and stays.
  EXPECT_EQ(RemoveArtistNumberSuffix(QStringLiteral("Nirvana (2)")), QStringLiteral("Nirvana"));
  EXPECT_EQ(RemoveArtistNumberSuffix(QStringLiteral("Yes (Band 3)")), QStringLiteral("Yes"));
  EXPECT_EQ(RemoveArtistNumberSuffix(QStringLiteral("Live (Remix)")), QStringLiteral("Live (Remix)"));
  // A name that is nothing but the suffix comes back whole, and "A 2)" stays because it has no
  // opening bracket.
  EXPECT_EQ(RemoveArtistNumberSuffix(QStringLiteral("(2)")), QStringLiteral("(2)"));
  EXPECT_EQ(RemoveArtistNumberSuffix(QStringLiteral("A 2)")), QStringLiteral("A 2)"));
  // Works in place and drops only complete tags: the lone ">" in "3 > 2" and the unclosed "<i" at
  // the end survive.
  QString html = QStringLiteral("<p>Great <b>album</b></p> 3 > 2 <i");
  StripHtmlTags(html);
  EXPECT_EQ(html, QStringLiteral("Great album 3 > 2 <i"));
  // Spaces, dots, hyphens, underscores and tildes count as safe here; a non-ASCII letter or a
  // slash makes the result true.
  EXPECT_FALSE(HasNonUrlSafeChars(QStringLiteral("R.E.M. Out-of_Time~")));
  EXPECT_TRUE(HasNonUrlSafeChars(QStringLiteral("Bj\u00f6rk")));
  EXPECT_TRUE(HasNonUrlSafeChars(QStringLiteral("AC/DC")));
  // Colon-separated fields are read from the right as seconds, minutes and hours: 3*60+15 = 195
  // and 1*3600+2*60+3 = 3723.
  EXPECT_EQ(DurationToSeconds(QStringLiteral("3:15")), 195);
  EXPECT_EQ(DurationToSeconds(QStringLiteral("1:02:03")), 3723);
  EXPECT_EQ(DurationToSeconds(QStringLiteral("42")), 42);
  // A field that is not a number counts as zero, so "x:10" is 10; empty text or four fields give
  // 0.
  EXPECT_EQ(DurationToSeconds(QStringLiteral("x:10")), 10);
  EXPECT_EQ(DurationToSeconds(QString()), 0);
  EXPECT_EQ(DurationToSeconds(QStringLiteral("1:2:3:4")), 0);
}

TEST(WebReplies, TrackTypeSearch)
{
  // A 211 reply lists one match per line as category, id, then "artist / album". The line "broken"
  // lacks these fields and is dropped, and "." ends the list, so three albums remain.
  const TTrackTypeSearchResult r = ReadTrackTypeSearchReply(
      "211 Found inexact matches, list follows (until terminating `.')\r\n"
      "rock 12010e03 The Band / Live\r\n"
      "jazz a10b2c03 AC/DC / Back in Black\r\n"
      "misc 0badf00d  Solo Artist \r\n"
      "broken\r\n"
      ".\r\n");
  ASSERT_TRUE(r.Read);
  ASSERT_EQ(r.Albums.size(), 3);
  // Category and id are kept joined by "+" in ImageURL, the same form the tracks test below sets
  // before reading.
  EXPECT_EQ(r.Albums[0].ImageURL, QStringLiteral("rock+12010e03"));
  EXPECT_EQ(r.Albums[0].Artist, QStringLiteral("The Band"));
  EXPECT_EQ(r.Albums[0].Album, QStringLiteral("Live"));
  EXPECT_EQ(r.Albums[1].Artist, QStringLiteral("AC/DC")); // " / " before a bare "/"
  EXPECT_EQ(r.Albums[1].Album, QStringLiteral("Back in Black"));
  // With no " / " separator, the whole text after the id becomes the artist, with the extra blanks
  // trimmed.
  EXPECT_EQ(r.Albums[2].Artist, QStringLiteral("Solo Artist"));
  // Search results carry no track titles yet, so none counts as loaded.
  EXPECT_FALSE(r.Albums[0].Loaded());
  // Status 202 sets NothingFound; an unknown status, or a bare "211" with no list, leaves Read
  // false.
  EXPECT_TRUE(ReadTrackTypeSearchReply("202 No match found").NothingFound);
  EXPECT_FALSE(ReadTrackTypeSearchReply("500 Internal error").Read);
  EXPECT_FALSE(ReadTrackTypeSearchReply("211").Read);
}

TEST(WebReplies, TrackTypeTracks)
{
  // The reader overwrites existing fields from the reply: DTITLE is split on " / " into artist and
  // album, DYEAR gives the year, and ImageURL is emptied once the read succeeds.
  TAlbumData a;
  a.Artist = QStringLiteral("Old");
  a.ImageURL = QStringLiteral("rock+12010e03");
  ASSERT_TRUE(ReadTrackTypeTracks("210 rock 12010e03\r\nDISCID=12010e03\r\nDTITLE=New / Title\r\nDYEAR=1980\r\n"
                                  "TTITLE0=One\r\nTTITLE1=Two\r\n.\r\n",
                                  a));
  EXPECT_EQ(a.Artist, QStringLiteral("New"));
  EXPECT_EQ(a.Year, QStringLiteral("1980"));
  EXPECT_TRUE(a.ImageURL.isEmpty());
  // There is one title per TTITLEn line, in order; the reply has no durations, so the duration
  // list holds one empty entry per title.
  EXPECT_EQ(*a.TracksTitles, (QStringList{"One", "Two"}));
  EXPECT_EQ(*a.TracksDurations, (QStringList{"", ""}));
  TAlbumData b;
  // A reply with a header but no TTITLE lines fails and leaves the album unloaded; empty bytes
  // fail too.
  EXPECT_FALSE(ReadTrackTypeTracks("210 x\r\nDTITLE=A\r\n.", b));
  EXPECT_FALSE(b.Loaded());
  EXPECT_FALSE(ReadTrackTypeTracks(QByteArray(), b));
}

TEST(WebReplies, DiscogsSearchPage)
{
  // Four results: a master with a relative uri, a release with a numeric year and a single label
  // string, one whose uri points to another host, and a non-object entry that is skipped, leaving
  // three albums.
  const QByteArray reply = R"({
    "pagination": {"page": 1, "pages": 3, "per_page": 2, "items": 5, "urls": {}},
    "results": [
      {"title": "Nirvana (2) - Nevermind", "year": "1991", "style": ["Grunge", "Rock"], "genre": ["Rock"],
       "catno": "DGC-24425", "uri": "/master/13814-Nirvana-Nevermind", "label": ["DGC", "Geffen"],
       "resource_url": "https://api.discogs.com/masters/13814"},
      {"title": "Untitled Compilation", "year": 2001, "genre": ["Jazz"], "catno": "X1",
       "uri": "https://www.discogs.com/release/1-X", "label": "Solo Label",
       "resource_url": "https://api.discogs.com/releases/1"},
      {"title": "A - B", "uri": "https://evil.example/phish", "style": []},
      "not an object"
    ]})";
  const TDiscogsSearchResult r = ReadDiscogsSearchReply(reply, QStringLiteral("https://www.discogs.com"));
  ASSERT_TRUE(r.Read);
  EXPECT_EQ(r.CurrentPage, 1);
  EXPECT_EQ(r.TotalPages, 3);
  EXPECT_EQ(r.Items, 5);
  EXPECT_FALSE(r.Empty());
  ASSERT_EQ(r.Albums.size(), 3);
  const TAlbumData& n = r.Albums[0];
  // "Nirvana (2) - Nevermind" is split on " - " and the artist's number suffix is removed; the
  // first style is preferred over the genre list for Genre.
  EXPECT_EQ(n.Artist, QStringLiteral("Nirvana"));
  EXPECT_EQ(n.Album, QStringLiteral("Nevermind"));
  EXPECT_EQ(n.Year, QStringLiteral("1991"));
  EXPECT_EQ(n.Genre, QStringLiteral("Grunge"));
  EXPECT_EQ(n.CatalogNumber, QStringLiteral("DGC-24425"));
  EXPECT_EQ(n.AlbumURL, QStringLiteral("https://www.discogs.com/master/13814-Nirvana-Nevermind"));
  // A relative uri under /master/ is joined to the site base and marks a master release; labels
  // given as an array are joined with ", ".
  EXPECT_TRUE(n.DiscogsMasterRelease);
  EXPECT_EQ(n.ReleaseLabel, QStringLiteral("DGC, Geffen"));
  EXPECT_EQ(n.DiscogsResourceUrl, QStringLiteral("https://api.discogs.com/masters/13814"));
  const TAlbumData& c = r.Albums[1];
  // A title without " - " becomes the album and leaves the artist empty. The numeric year 2001
  // turns into text, and with no style the first genre is used.
  EXPECT_TRUE(c.Artist.isEmpty());
  EXPECT_EQ(c.Album, QStringLiteral("Untitled Compilation"));
  EXPECT_EQ(c.Year, QStringLiteral("2001"));
  EXPECT_EQ(c.Genre, QStringLiteral("Jazz"));
  EXPECT_EQ(c.ReleaseLabel, QStringLiteral("Solo Label"));
  EXPECT_FALSE(c.DiscogsMasterRelease);
  EXPECT_TRUE(r.Albums[2].AlbumURL.isEmpty()); // an address elsewhere is not kept
  // An empty style array with no genre list gives no genre.
  EXPECT_TRUE(r.Albums[2].Genre.isEmpty());

  // Zero pages and no results make Empty() true.
  const TDiscogsSearchResult empty = ReadDiscogsSearchReply(R"({"pagination": {"page": 1, "pages": 0, "items": 0}, "results": []})",
                                                            QStringLiteral("https://www.discogs.com"));
  EXPECT_TRUE(empty.Empty());
  // An error message object, an HTML error page, truncated JSON and empty bytes each give Read
  // false and no albums.
  for (const QByteArray& bad : {QByteArray(R"({"message": "You must authenticate to access this resource."})"),
                                QByteArray("<html><body><h1>502 Bad&nbsp;Gateway</h1></body></html>"),
                                QByteArray(R"({"pagination": {"page": 1, "pa)"), QByteArray()}) {
    SCOPED_TRACE(bad.constData());
    const TDiscogsSearchResult e = ReadDiscogsSearchReply(bad, QStringLiteral("https://www.discogs.com"));
    EXPECT_FALSE(e.Read);
    EXPECT_TRUE(e.Albums.isEmpty());
  }
  // For an HTML page the h1 text becomes ErrorText, with &nbsp; decoded to U+00A0; this holds even
  // with an empty site base.
  EXPECT_EQ(ReadDiscogsSearchReply("<html><body><h1>502 Bad&nbsp;Gateway</h1></body></html>", QString()).ErrorText,
            QStringLiteral("502 Bad\u00a0Gateway"));
}

TEST(WebReplies, DiscogsTracks)
{
  {
    SCOPED_TRACE("various artists, headings skipped, durations summed");
    TAlbumData a;
    // The image typed "primary" is chosen although a secondary one comes first, and its width and
    // height give CoverSize.
    ASSERT_TRUE(ReadDiscogsTracks(R"({
      "notes": "Recorded live.",
      "images": [{"type": "secondary", "resource_url": "https://i.example/2.jpg", "width": 10, "height": 10},
                 {"type": "primary", "resource_url": "https://i.example/1.jpg", "width": 600, "height": 590}],
      "tracklist": [
        {"type_": "heading", "title": "Side A"},
        {"type_": "track", "title": "First", "duration": "3:15", "artists": [{"name": "Anna"}]},
        {"type_": "track", "title": "Second", "duration": "1:02:03", "artists": [{"name": "Bert"}, {"name": "Carl"}]},
        {"type_": "track", "title": "Third", "duration": ""}
      ]})",
                                  a));
    EXPECT_EQ(a.Comment, QStringLiteral("Recorded live."));
    EXPECT_EQ(a.ImageURL, QStringLiteral("https://i.example/1.jpg"));
    EXPECT_EQ(a.CoverSize, QStringLiteral("600 x 590"));
    // Headings are skipped. Because the tracks name different artists, each title gets its first
    // listed artist after " -///- ", while a track without artists stays plain.
    EXPECT_EQ(*a.TracksTitles, (QStringList{"First -///- Anna", "Second -///- Bert", "Third"}));
    EXPECT_EQ(*a.TracksDurations, (QStringList{"3:15", "1:02:03", ""}));
    // Durations are summed as 195 + 3723 + 0 = 3918 seconds, shown as 01:05:18; the empty duration
    // adds nothing.
    EXPECT_EQ(a.FullAlbumDuration, QStringLiteral("01:05:18"));
  }
  {
    SCOPED_TRACE("one artist: plain titles; a single track; no durations");
    TAlbumData a;
    ASSERT_TRUE(ReadDiscogsTracks(R"({"tracklist": [{"type_": "track", "title": "Only", "artists": [{"name": "Anna"}]}]})", a));
    EXPECT_EQ(*a.TracksTitles, QStringList{QStringLiteral("Only")});
    // When no track has a duration, the total stays empty.
    EXPECT_TRUE(a.FullAlbumDuration.isEmpty());
  }
  {
    SCOPED_TRACE("no track list");
    TAlbumData a;
    // A reply without a tracklist fails and puts a single error line into the titles; bytes that
    // are not JSON fail as well.
    EXPECT_FALSE(ReadDiscogsTracks(R"({"message": "Release not found."})", a));
    EXPECT_EQ(*a.TracksTitles, QStringList{QStringLiteral("Error loading titles")});
    EXPECT_FALSE(ReadDiscogsTracks("cut sh", a));
  }
}

TEST(WebReplies, XmlTree)
{
  // The namespace on R does not affect lookups: paths start below the root element and join child
  // names with dots.
  const std::optional<QJsonValue> t = XmlToTree(
      "<?xml version=\"1.0\"?><R xmlns=\"urn:x\"><A>1</A><L><T n=\"1\">one</T><T n=\"2\">two</T></L><E/></R>");
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(TreeText(TreeValue(*t, QStringLiteral("A"))), QStringLiteral("1"));
  // Repeated T siblings under L become an array. Each entry is an object keyed by the tag again,
  // so the second text is reached through "T".
  EXPECT_TRUE(TreeValue(*t, QStringLiteral("L.T")).isArray());
  EXPECT_EQ(TreeText(TreeValue(TreeValue(*t, QStringLiteral("L.T")).toArray().at(1), QStringLiteral("T"))), QStringLiteral("two"));
  EXPECT_TRUE(TreeValue(*t, QStringLiteral("Missing.Deeper")).isUndefined());
  // Mismatched tags, plain text and a run of 200 '<' bytes each yield no tree.
  EXPECT_FALSE(XmlToTree("<R><A></R>").has_value());
  EXPECT_FALSE(XmlToTree("not xml").has_value());
  EXPECT_FALSE(XmlToTree(QByteArray(200, '<')).has_value());
  QByteArray deep;
  for (int i = 0; i < 5000; ++i)
    deep += "<a>";
  // An unclosed chain of 5000 nested elements also yields no tree.
  EXPECT_FALSE(XmlToTree(deep).has_value());
}

namespace {

// Builds one Item with a fixed page URL, label, title, release date and large image. Attributes go
// in front of the fixed attributes, and Extra sits between the image and Tracks.
QByteArray AmazonItem(const QByteArray& Attributes, const QByteArray& Tracks, const QByteArray& Extra = {})
{
  return "<Item><DetailPageURL>https://www.amazon.example/dp/1</DetailPageURL><ItemAttributes>" + Attributes +
         "<Label>Label X</Label><Title>The Album</Title><ReleaseDate>1999-03-01</ReleaseDate></ItemAttributes>"
         "<LargeImage><URL>https://img.example/l.jpg</URL></LargeImage>" + Extra + "<Tracks>" + Tracks + "</Tracks></Item>";
}

// Builds one disc of Count tracks titled D<disc>T<track>, so Disc(2, 1) holds "D2T1".
QByteArray Disc(int Number, int Count)
{
  QByteArray d = "<Disc Number=\"" + QByteArray::number(Number) + "\">";
  for (int i = 1; i <= Count; ++i)
    d += "<Track Number=\"" + QByteArray::number(i) + "\">D" + QByteArray::number(Number) + "T" + QByteArray::number(i) + "</Track>";
  return d + "</Disc>";
}

// Wraps the items in a valid ItemSearchResponse that reports 3 results over 2 pages.
QByteArray AmazonReply(const QByteArray& Items)
{
  return "<?xml version=\"1.0\"?><ItemSearchResponse xmlns=\"http://webservices.amazon.com/AWSECommerceService/2011-08-01\">"
         "<Items><Request><IsValid>True</IsValid></Request><TotalResults>3</TotalResults><TotalPages>2</TotalPages>" +
         Items + "</Items></ItemSearchResponse>";
}

} // namespace

TEST(WebReplies, AmazonSearch)
{
  const QStringList genres{"Rock", "Pop", "Hard Rock"};
  // Four items: two artists with two discs plus price, reviews and browse nodes; Various Artists
  // with another artist and one track; an author with no tracks; an author with one track.
  const TAmazonSearchResult r = ReadAmazonSearchReply(
      AmazonReply(AmazonItem("<Artist>Anna</Artist><Artist>Bert</Artist>", Disc(1, 10) + Disc(2, 12),
                             "<OfferSummary><LowestNewPrice><FormattedPrice>$9.99</FormattedPrice></LowestNewPrice></OfferSummary>"
                             "<EditorialReviews><EditorialReview><Source>Other</Source><Content>&lt;b&gt;Other&lt;/b&gt;</Content></EditorialReview>"
                             "<EditorialReview><Source>Amazon.com</Source><Content>&lt;p&gt;Own review&lt;/p&gt;</Content></EditorialReview></EditorialReviews>"
                             "<BrowseNodes><BrowseNode><Name>Styles</Name></BrowseNode><BrowseNode><Name>Hard Rock</Name></BrowseNode></BrowseNodes>") +
                  AmazonItem("<Artist>Various Artists</Artist><Artist>Carl</Artist>", Disc(1, 1)) +
                  AmazonItem("<Author>Dora</Author>", "") +
                  AmazonItem("<Author>Dora</Author>", "<Disc Number=\"1\"><Track Number=\"1\">Solo</Track></Disc>")),
      genres);
  ASSERT_TRUE(r.Read);
  EXPECT_FALSE(r.ErrorMode);
  EXPECT_EQ(r.TotalPages, 2);
  ASSERT_EQ(r.Albums.size(), 3); // the item without tracks is left out
  const TAlbumData& a = r.Albums[0];
  // Discs are read in order and joined, giving 10 + 12 = 22 titles, so index 10 is the first track
  // of disc 2; there is one duration entry per title.
  EXPECT_EQ(a.TracksTitles->size(), 22);
  EXPECT_EQ(a.TracksTitles->at(10), QStringLiteral("D2T1"));
  EXPECT_EQ(a.TracksDurations->size(), 22);
  // Several Artist elements are joined with "/", and the year is the first part of ReleaseDate.
  EXPECT_EQ(a.Artist, QStringLiteral("Anna/Bert"));
  EXPECT_EQ(a.Album, QStringLiteral("The Album"));
  EXPECT_EQ(a.Year, QStringLiteral("1999"));
  EXPECT_EQ(a.ReleaseLabel, QStringLiteral("Label X"));
  EXPECT_EQ(a.ImageURL, QStringLiteral("https://img.example/l.jpg"));
  // Only the review whose Source is Amazon.com is used, with its escaped markup decoded and
  // stripped. Genre is the first browse node name found in the genres list, so "Styles" is passed
  // over.
  EXPECT_EQ(a.BuyAlbumText, QStringLiteral("Buy this CD for $9.99"));
  EXPECT_EQ(a.Comment, QStringLiteral("Own review"));
  EXPECT_EQ(a.Genre, QStringLiteral("Hard Rock"));
  // When the first artist is Various Artists, the other artist names are not added.
  EXPECT_EQ(r.Albums[1].Artist, QStringLiteral("Various Artists"));
  EXPECT_EQ(*r.Albums[1].TracksTitles, QStringList{QStringLiteral("D1T1")}); // a single track is read
  // Author stands in for Artist when there is no Artist element.
  EXPECT_EQ(r.Albums[2].Artist, QStringLiteral("Dora"));
}

TEST(WebReplies, AmazonErrors)
{
  // An ItemSearchErrorResponse fills ErrorCode and ErrorMessage from its Error element.
  const TAmazonSearchResult expired = ReadAmazonSearchReply(
      "<?xml version=\"1.0\"?><ItemSearchErrorResponse><Error><Code>RequestExpired</Code>"
      "<Message>Request has expired.</Message></Error><RequestId>1</RequestId></ItemSearchErrorResponse>",
      {});
  EXPECT_TRUE(expired.ErrorMode);
  EXPECT_EQ(expired.ErrorCode, QStringLiteral("RequestExpired"));
  EXPECT_EQ(expired.ErrorMessage, QStringLiteral("Request has expired."));
  // An Errors block inside Request is kept as ItemErrorCode and also sets ErrorMode, with no
  // albums.
  const TAmazonSearchResult noMatch = ReadAmazonSearchReply(
      "<ItemSearchResponse><Items><Request><IsValid>True</IsValid><Errors><Error><Code>AWS.ECommerceService.NoExactMatches</Code>"
      "<Message>We did not find any matches for your request.</Message></Error></Errors></Request>"
      "<TotalResults>0</TotalResults><TotalPages>0</TotalPages></Items></ItemSearchResponse>",
      {});
  EXPECT_TRUE(noMatch.ErrorMode);
  EXPECT_EQ(noMatch.ItemErrorCode, QStringLiteral("AWS.ECommerceService.NoExactMatches"));
  EXPECT_TRUE(noMatch.Albums.isEmpty());
  // Truncated XML, JSON and empty bytes each end in ErrorMode with no albums.
  for (const QByteArray& bad : {QByteArray("<ItemSearchResponse><Items><Item>"), QByteArray("{\"json\": 1}"), QByteArray()}) {
    const TAmazonSearchResult r = ReadAmazonSearchReply(bad, {});
    EXPECT_TRUE(r.ErrorMode);
    EXPECT_TRUE(r.Albums.isEmpty());
  }
}
