/*
 * Turns replies from the three services into album records: tracktype search lines and xmcd track
 * lists, Discogs JSON search and release pages, and Amazon XML item searches. Amazon XML is first
 * converted into a JSON value tree by XmlToTree, so all readers walk values with the same helpers:
 * TreeValue for dotted paths, AsList for members that may be single or repeated, and TreeText for
 * text. Search readers return a result whose Read flag tells whether Albums holds a list; track
 * readers fill an existing album in place through AddTrack.
 */
#include "core/online/web_reply_readers.h"

#include "core/online/cddb_client.h"
#include "core/online/html_decode.h"
#include "core/online/service_addresses.h"
#include "core/util/file_utils.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

QStringList SplitLines(const QString& Text)
{
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  return Text.split(lineBreak);
}

// A member that may hold one entry or a list of them, as a list.
QJsonArray AsList(const QJsonValue& V)
{
  // XmlToTree yields a value for a single child but a list for repeated ones, so this lets callers
  // loop and take at(0) the same way in both cases; a missing member gives an empty list.
  if (V.isArray())
    return V.toArray();
  if (V.isUndefined() || V.isNull())
    return {};
  return QJsonArray{V};
}

// An element read as a member: a leaf's text, or an object of its children
// and attributes.
bool ReadElement(QXmlStreamReader& X, int Depth, QJsonValue& Out)
{
  // Nesting is capped at 100 levels, so a deeply nested reply is rejected instead of recursing
  // without bound.
  if (Depth > 100)
    return false;
  const QString name = X.name().toString();
  QJsonObject attributes;
  for (const QXmlStreamAttribute& a : X.attributes())
    attributes.insert(a.name().toString(), a.value().toString());
  QList<QPair<QString, QJsonValue>> children;
  QString text;
  while (!X.atEnd()) {
    X.readNext();
    if (X.isStartElement()) {
      const QString child = X.name().toString();
      QJsonValue v;
      if (!ReadElement(X, Depth + 1, v))
        return false;
      children.append({child, v});
    } else if (X.isCharacters()) {
      text += X.text();
    } else if (X.isEndElement()) {
      break;
    }
  }
  if (X.hasError())
    return false;
  if (children.isEmpty() && attributes.isEmpty()) {
    Out = text;
    return true;
  }
  QJsonObject obj = attributes;
  QHash<QString, int> counts;
  for (const auto& c : children)
    ++counts[c.first];
  for (const auto& c : children) {
    if (counts[c.first] > 1) {
      QJsonArray list = obj.value(c.first).toArray();
      list.append(c.second);
      obj.insert(c.first, list);
    } else {
      obj.insert(c.first, c.second);
    }
  }
  // Example: <Track Number="2">Song</Track> becomes {"Number":"2","Track":"Song"}; the text goes
  // under the element's own name when it is not blank or there are no children.
  if (children.isEmpty() || !text.trimmed().isEmpty())
    obj.insert(name, text);
  Out = obj;
  return true;
}

// A track entry's title: an element with attributes holds it under its own
// name.
QString TrackText(const QJsonValue& Entry)
{
  // Because of that rule, a Track element with attributes is an object whose title sits under
  // "Track", while a plain one is the title string itself.
  return Entry.isObject() ? TreeText(Entry.toObject().value(QStringLiteral("Track"))) : TreeText(Entry);
}

void AddTrack(TAlbumData& A, const QString& Title, const QString& Duration = QString())
{
  if (!A.TracksTitles)
    A.TracksTitles.emplace();
  if (!A.TracksDurations)
    A.TracksDurations.emplace();
  A.TracksTitles->append(Title);
  A.TracksDurations->append(Duration);
}

QString WebHost(const QString& WebBase) { return QUrl(WebBase).host().toLower(); }

// An album page address: a path on the web site, or an address there.
QString DiscogsAlbumUrl(const QString& Uri, const QString& WebBase)
{
  // A path such as "/release/1" is appended to WebBase; a "//" start is a scheme-relative address,
  // not a path, and goes on to the host check.
  if (Uri.startsWith(QLatin1Char('/')) && !Uri.startsWith(QLatin1String("//")))
    return WebBase + Uri;
  const QUrl url(Uri, QUrl::StrictMode);
  // A full address is kept only when IsWebAddress accepts it and its host equals WebBase's host,
  // ignoring case; anything else leaves the album without an address.
  if (IsWebAddress(url) && url.host().toLower() == WebHost(WebBase))
    return Uri;
  return QString();
}

} // namespace

QString RemoveArtistNumberSuffix(const QString& Text)
{
  // Only the character just before ")" is checked for an ASCII digit, and the cut is at the last
  // "(": "Name (2)" gives TrimLow of "Name ". Texts shorter than four characters come back
  // unchanged.
  if (Text.size() < 4 || !Text.endsWith(QLatin1Char(')')) || !Text.contains(QLatin1Char('(')) ||
      !Text[Text.size() - 2].isDigit() || Text[Text.size() - 2].unicode() > 127)
    return Text;
  return TrimLow(Text.left(Text.lastIndexOf(QLatin1Char('('))));
}

void StripHtmlTags(QString& Text)
{
  // Each round removes from the first "<" through the first ">": "a<b>c" gives "ac", while
  // "a>b<c>" stays whole because its first ">" comes before the "<".
  for (;;) {
    const qsizetype open = Text.indexOf(QLatin1Char('<'));
    const qsizetype close = Text.indexOf(QLatin1Char('>'));
    if (open < 0 || close < 0 || open > close)
      return;
    Text.remove(open, close - open + 1);
  }
}

bool HasNonUrlSafeChars(const QString& Text)
{
  // Bytes of non-ASCII characters fall outside every range tested, so any such character counts as
  // unsafe.
  for (char c : Text.toUtf8())
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
          c == '_' || c == '~' || c == ' '))
      return true;
  return false;
}

int DurationToSeconds(const QString& Text)
{
  const QStringList parts = Text.split(QLatin1Char(':'));
  const auto number = [](const QString& S) {
    bool ok = false;
    const int n = S.trimmed().toInt(&ok);
    return ok ? n : 0;
  };
  if (parts.size() == 1)
    return number(parts[0]);
  if (parts.size() == 2)
    return number(parts[0]) * 60 + number(parts[1]);
  if (parts.size() == 3)
    return number(parts[0]) * 3600 + number(parts[1]) * 60 + number(parts[2]);
  return 0;
}

std::optional<QJsonValue> XmlToTree(const QByteArray& Xml)
{
  QXmlStreamReader x(Xml);
  while (!x.atEnd() && !x.isStartElement())
    x.readNext();
  if (!x.isStartElement())
    return std::nullopt;
  QJsonValue root;
  if (!ReadElement(x, 0, root))
    return std::nullopt;
  // Nothing but the end may follow the root element.
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement())
      return std::nullopt;
  }
  // Reaching the end of the data early is tolerated here; any other reader error, or a second root
  // element above, rejects the whole reply.
  if (x.hasError() && x.error() != QXmlStreamReader::PrematureEndOfDocumentError)
    return std::nullopt;
  return root;
}

QJsonValue TreeValue(const QJsonValue& Root, const QString& Path)
{
  QJsonValue v = Root;
  // Lists are not indexed by the path: a step through a list or a missing member gives undefined,
  // which is why callers take AsList(...).at(0) first.
  for (const QString& part : Path.split(QLatin1Char('.'))) {
    if (!v.isObject())
      return QJsonValue(QJsonValue::Undefined);
    v = v.toObject().value(part);
  }
  return v;
}

QString TreeText(const QJsonValue& Value)
{
  switch (Value.type()) {
  case QJsonValue::String:
    return Value.toString();
  case QJsonValue::Double: {
    const double d = Value.toDouble();
    // Whole numbers print without a fraction or exponent: 1234567 gives "1234567" rather than
    // QString::number's "1.23457e+06".
    return d == static_cast<double>(static_cast<qint64>(d)) ? QString::number(static_cast<qint64>(d)) : QString::number(d);
  }
  case QJsonValue::Bool:
    return Value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  case QJsonValue::Array:
    return QString::fromUtf8(QJsonDocument(Value.toArray()).toJson(QJsonDocument::Compact));
  case QJsonValue::Object:
    return QString::fromUtf8(QJsonDocument(Value.toObject()).toJson(QJsonDocument::Compact));
  default:
    return QString();
  }
}

// ---- tracktype ----

TTrackTypeSearchResult ReadTrackTypeSearchReply(const QByteArray& Reply)
{
  TTrackTypeSearchResult r;
  // The text is compared after TrimLow and lower-casing, so the "202" answer matches in any letter
  // case.
  const QString text = TrimLow(QString::fromUtf8(Reply));
  if (text.toLower() == QLatin1String("202 no match found")) {
    r.NothingFound = true;
    return r;
  }
  if (Reply.size() <= 3 || !Reply.startsWith("211"))
    return r;
  r.Read = true;
  const QStringList lines = SplitLines(text);
  // Starts after the status line and stops before the last line, which is never read as a match.
  for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
    QString line = TrimLow(lines[i]);
    const int first = line.indexOf(QLatin1Char(' '));
    if (first <= 0)
      continue;
    // Joining the first two words with "+" gives the key kept in ImageURL: a line "cat id Artist /
    // Title" yields "cat+id", and the rest goes to SplitDiscTitle for artist and album.
    line[first] = QLatin1Char('+');
    const int second = line.indexOf(QLatin1Char(' '));
    if (second < 0)
      continue;
    TAlbumData a;
    a.ImageURL = line.left(second);
    SplitDiscTitle(line.mid(second + 1), a.Artist, a.Album);
    r.Albums << a;
  }
  return r;
}

bool ReadTrackTypeTracks(const QByteArray& Reply, TAlbumData& Album)
{
  QStringList kept;
  // Only lines starting with D or T are passed on. More than two of them and at least one title
  // are needed; otherwise the album is left untouched.
  for (const QString& line : SplitLines(QString::fromUtf8(Reply)))
    if (!line.isEmpty() && (line[0] == QLatin1Char('D') || line[0] == QLatin1Char('T')))
      kept << line;
  if (kept.size() <= 2)
    return false;
  const TCddbAlbum entry = ParseXmcdReply(kept);
  if (entry.Titles.isEmpty())
    return false;
  // These four fields are overwritten only by non-empty values, so the search result's own texts
  // survive a sparse entry.
  for (auto [field, value] : {std::pair{&Album.Year, entry.Year}, std::pair{&Album.Genre, entry.Genre},
                              std::pair{&Album.Artist, entry.Artist}, std::pair{&Album.Album, entry.Album}})
    if (!value.isEmpty())
      *field = value;
  Album.ReleaseLabel.clear();
  Album.Comment.clear();
  Album.ImageURL.clear();
  Album.AlbumURL.clear();
  Album.TracksTitles = entry.Titles;
  Album.TracksDurations = QStringList();
  for (qsizetype i = 0; i < entry.Titles.size(); ++i)
    Album.TracksDurations->append(QString());
  return true;
}

// ---- Discogs ----

TDiscogsSearchResult ReadDiscogsSearchReply(const QByteArray& Reply, const QString& WebBase)
{
  TDiscogsSearchResult r;
  const QJsonDocument doc = QJsonDocument::fromJson(Reply);
  // A reply without a pagination object is not a result page; its text goes through HtmlDecode and
  // TrimLow into ErrorText instead.
  const QJsonValue pagination = doc.isObject() ? doc.object().value(QStringLiteral("pagination")) : QJsonValue();
  if (!pagination.isObject()) {
    r.ErrorText = TrimLow(HtmlDecode(QString::fromUtf8(Reply)));
    return r;
  }
  r.Read = true;
  r.CurrentPage = pagination[QStringLiteral("page")].toInt();
  r.TotalPages = pagination[QStringLiteral("pages")].toInt();
  // A missing items count stays -1, so Empty() is true only when the service reported exactly 0.
  r.Items = static_cast<qint64>(pagination[QStringLiteral("items")].toDouble(-1));
  for (const QJsonValue& v : doc.object().value(QStringLiteral("results")).toArray()) {
    if (!v.isObject())
      continue;
    const QJsonObject o = v.toObject();
    TAlbumData a;
    const QString title = TreeText(o.value(QStringLiteral("title")));
    const int dash = title.indexOf(QLatin1String(" - "));
    // The title splits at the first " - ": "Band (2) - Record" gives artist "Band", through
    // RemoveArtistNumberSuffix, and album "Record".
    if (dash >= 0) {
      a.Artist = RemoveArtistNumberSuffix(title.left(dash));
      a.Album = title.mid(dash + 3);
    } else {
      a.Album = title; // no artist named: the whole title is the album
    }
    a.Year = TreeText(o.value(QStringLiteral("year")));
    if (o.contains(QStringLiteral("style")))
      a.Genre = TreeText(AsList(o.value(QStringLiteral("style"))).at(0));
    else
      a.Genre = TreeText(AsList(o.value(QStringLiteral("genre"))).at(0));
    a.CatalogNumber = TreeText(o.value(QStringLiteral("catno")));
    a.AlbumURL = DiscogsAlbumUrl(TreeText(o.value(QStringLiteral("uri"))), WebBase);
    QStringList labels;
    for (const QJsonValue& l : AsList(o.value(QStringLiteral("label"))))
      labels << TreeText(l);
    a.ReleaseLabel = labels.join(QStringLiteral(", "));
    a.DiscogsResourceUrl = TreeText(o.value(QStringLiteral("resource_url")));
    // Master or release is read from the page address, so a result without an accepted address
    // counts as a release.
    a.DiscogsMasterRelease = a.AlbumURL.contains(QLatin1String("/master/"));
    r.Albums << a;
  }
  return r;
}

bool ReadDiscogsTracks(const QByteArray& Reply, TAlbumData& Album)
{
  const QJsonDocument doc = QJsonDocument::fromJson(Reply);
  const QJsonObject o = doc.object();
  // Titles, durations and the full duration are reset before anything is checked, so a failed read
  // never leaves an older list behind.
  Album.TracksTitles = QStringList();
  Album.TracksDurations = QStringList();
  Album.FullAlbumDuration.clear();
  // On failure the album gets one track reading "Error loading titles", so it still counts as
  // loaded.
  if (!doc.isObject() || !o.value(QStringLiteral("tracklist")).isArray()) {
    Album.Comment = TreeText(o.value(QStringLiteral("notes")));
    Album.ImageURL.clear();
    AddTrack(Album, QCoreApplication::translate("TFormWebImport", "Error loading titles"));
    return false;
  }
  Album.Comment = TreeText(o.value(QStringLiteral("notes")));
  Album.ImageURL.clear();
  for (const QJsonValue& image : o.value(QStringLiteral("images")).toArray()) {
    if (TreeText(image[QStringLiteral("type")]) == QLatin1String("primary")) {
      Album.ImageURL = TreeText(image[QStringLiteral("resource_url")]);
      Album.CoverSize = QStringLiteral("%1 x %2").arg(TreeText(image[QStringLiteral("width")]),
                                                      TreeText(image[QStringLiteral("height")]));
      break;
    }
  }
  QList<QJsonObject> tracks;
  // Only tracklist entries whose type_ is "track" are kept, so other entries add no rows.
  for (const QJsonValue& t : o.value(QStringLiteral("tracklist")).toArray())
    if (t.isObject() && TreeText(t[QStringLiteral("type_")]) == QLatin1String("track"))
      tracks << t.toObject();
  const auto firstArtist = [](const QJsonObject& T) -> std::optional<QString> {
    const QJsonValue artists = T.value(QStringLiteral("artists"));
    if (!artists.isArray() || artists.toArray().isEmpty())
      return std::nullopt;
    return TreeText(artists.toArray().at(0)[QStringLiteral("name")]);
  };
  bool various = false;
  QString previous;
  // Example: first artists A, A, B mark the release as various. Tracks without artists are skipped
  // and do not reset the comparison.
  for (const QJsonObject& t : tracks) {
    const std::optional<QString> name = firstArtist(t);
    if (!name)
      continue;
    if (!TrimLow(previous).isEmpty() && *name != TrimLow(previous))
      various = true;
    previous = *name;
  }
  qint64 total = 0;
  QString durations;
  for (const QJsonObject& t : tracks) {
    QString title = TreeText(t.value(QStringLiteral("title")));
    const std::optional<QString> name = firstArtist(t);
    // The " -///- " separator is the one CompilationSetupFor looks for in Discogs titles.
    if (various && name)
      title += QStringLiteral(" -///- ") + *name;
    const QString duration = TreeText(t.value(QStringLiteral("duration")));
    AddTrack(Album, title, duration);
    total += DurationToSeconds(duration);
    durations += duration;
  }
  // The full duration is set only when some track had a non-blank duration; unreadable durations
  // add 0 seconds.
  if (!TrimLow(durations).isEmpty())
    Album.FullAlbumDuration = SecondsToTimeStr(total);
  return true;
}

// ---- Amazon ----

namespace {

// Fills one album from an item value. Tracks is the first disc's track list; the caller adds later
// discs.
void ReadAmazonItem(const QJsonValue& Item, const QJsonArray& Tracks, TAlbumData& A, const QStringList& Genres,
                    const QString& OwnStoreSource)
{
  A.AlbumURL = TreeText(TreeValue(Item, QStringLiteral("DetailPageURL")));
  const QJsonValue artist = TreeValue(Item, QStringLiteral("ItemAttributes.Artist"));
  // Several artists are joined with "/", except that any "Various Artists" among them replaces
  // them all.
  if (artist.isArray()) {
    QStringList names;
    for (const QJsonValue& n : artist.toArray())
      names << TreeText(n);
    A.Artist = names.contains(QStringLiteral("Various Artists")) ? QStringLiteral("Various Artists")
                                                                  : names.join(QLatin1Char('/'));
  } else {
    A.Artist = TreeText(artist);
  }
  const QString author = TreeText(AsList(TreeValue(Item, QStringLiteral("ItemAttributes.Author"))).at(0));
  A.ReleaseLabel = TreeText(TreeValue(Item, QStringLiteral("ItemAttributes.Label")));
  A.Album = TreeText(TreeValue(Item, QStringLiteral("ItemAttributes.Title")));
  A.Year = TreeText(TreeValue(Item, QStringLiteral("ItemAttributes.ReleaseDate"))).left(4);
  A.ImageURL = TreeText(TreeValue(Item, QStringLiteral("LargeImage.URL")));
  if (A.ImageURL.isEmpty())
    A.ImageURL = TreeText(TreeValue(AsList(TreeValue(Item, QStringLiteral("ImageSets.ImageSet"))).at(0),
                                    QStringLiteral("LargeImage.URL")));
  const QString price = TreeText(TreeValue(Item, QStringLiteral("OfferSummary.LowestNewPrice.FormattedPrice")));
  if (!price.isEmpty())
    A.BuyAlbumText = QCoreApplication::translate("TFormWebImport", "Buy this CD for %1").arg(price);
  const QJsonValue reviews = TreeValue(Item, QStringLiteral("EditorialReviews.EditorialReview"));
  // The first review is the default; a review whose Source equals OwnStoreSource replaces it.
  if (reviews.isArray()) {
    const QJsonArray list = reviews.toArray();
    A.Comment = TreeText(TreeValue(list.at(0), QStringLiteral("Content")));
    for (const QJsonValue& r : list)
      if (TreeText(TreeValue(r, QStringLiteral("Source"))) == OwnStoreSource) {
        A.Comment = TreeText(TreeValue(r, QStringLiteral("Content")));
        break;
      }
  } else {
    A.Comment = TreeText(TreeValue(reviews, QStringLiteral("Content")));
  }
  StripHtmlTags(A.Comment);
  for (const QJsonValue& t : Tracks)
    AddTrack(A, TrackText(t));
  for (const QJsonValue& node : AsList(TreeValue(Item, QStringLiteral("BrowseNodes.BrowseNode")))) {
    const QString name = TreeText(TreeValue(node, QStringLiteral("Name")));
    const QString wanted = TrimLow(name);
    // The first browse node whose name, after TrimLow, is in Genres (ignoring case) gives the
    // genre; the name is stored untrimmed.
    if (!wanted.isEmpty() && Genres.contains(wanted, Qt::CaseInsensitive)) {
      A.Genre = name;
      break;
    }
  }
  if (TrimLow(A.Artist).isEmpty() && !TrimLow(author).isEmpty())
    A.Artist = author;
}

} // namespace

TAmazonSearchResult ReadAmazonSearchReply(const QByteArray& Reply, const QStringList& Genres,
                                          const QString& OwnStoreSource)
{
  TAmazonSearchResult r;
  const std::optional<QJsonValue> tree = XmlToTree(Reply);
  // Malformed XML sets only ErrorMode, with every error text empty.
  if (!tree) {
    r.ErrorMode = true;
    return r;
  }
  // Error members are read before the Items check, so ExamineAmazonErrors gets them even when no
  // items came back.
  r.ErrorCode = TreeText(TreeValue(*tree, QStringLiteral("Error.Code")));
  r.ErrorMessage = TreeText(TreeValue(*tree, QStringLiteral("Error.Message")));
  const QJsonValue itemError = AsList(TreeValue(*tree, QStringLiteral("Items.Request.Errors.Error"))).at(0);
  r.ItemErrorCode = TreeText(TreeValue(itemError, QStringLiteral("Code")));
  r.ItemErrorMessage = TreeText(TreeValue(itemError, QStringLiteral("Message")));
  const QJsonValue items = TreeValue(*tree, QStringLiteral("Items"));
  if (!items.isObject()) {
    r.ErrorMode = true;
    return r;
  }
  r.Read = true;
  r.TotalPages = TreeText(TreeValue(items, QStringLiteral("TotalPages"))).toInt();
  const QJsonArray list = AsList(TreeValue(items, QStringLiteral("Item")));
  // An empty item list counts as an error only when an error code was given; otherwise it is an
  // ordinary empty result.
  if (list.isEmpty() && (!r.ItemErrorCode.isEmpty() || !r.ErrorCode.isEmpty()))
    r.ErrorMode = true;
  for (const QJsonValue& item : list) {
    if (!item.isObject())
      continue;
    const QJsonArray discs = AsList(TreeValue(item, QStringLiteral("Tracks.Disc")));
    TAlbumData a;
    a.TracksTitles = QStringList();
    a.TracksDurations = QStringList();
    const QJsonArray firstDisc = AsList(TreeValue(discs.at(0), QStringLiteral("Track")));
    if (!firstDisc.isEmpty())
      ReadAmazonItem(item, firstDisc, a, Genres, OwnStoreSource);
    // Discs after the first add titles only; an item that ends with no titles at all is dropped.
    for (qsizetype d = 1; d < discs.size(); ++d)
      for (const QJsonValue& t : AsList(TreeValue(discs.at(d), QStringLiteral("Track"))))
        AddTrack(a, TrackText(t));
    if (!a.TracksTitles->isEmpty())
      r.Albums << a;
  }
  return r;
}
