/*
 * Turns the stored import-mirror number, the first selected file's tags and the loaded albums into
 * what the web import and album windows show, with no window involved. The mirror number is
 * normalized first and then mapped to a source, a store suffix and a caption. The source then
 * decides which result columns appear, what album and track cells read and how the compilation box
 * starts. Amazon error replies become a message, a notice or flags for the caller to act on.
 */
#include "core/online/web_import.h"

#include "core/util/file_utils.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Its texts are translated as the web import window's texts.
struct TTexts {
  // Gives tr() the window's translation context, so the texts below share that window's
  // translations.
  Q_DECLARE_TR_FUNCTIONS(TFormWebImport)
};

// Every cell text passes through here, so an empty value shows as one blank and no cell text is
// ever empty.
QString Blank(const QString& Text) { return Text.isEmpty() ? QStringLiteral(" ") : Text; }

} // namespace

int NormalizedImportMirror(int Stored) { return Stored >= 1 && Stored <= 8 ? Stored : 1; }

TWebSource SourceOfImportMirror(int Mirror)
{
  switch (NormalizedImportMirror(Mirror)) {
  case 7:
    return TWebSource::Discogs;
  case 8:
    return TWebSource::TrackType;
  default:
    return TWebSource::Amazon;
  }
}

QString AmazonStoreOfImportMirror(int Mirror)
{
  static const char* const stores[] = {"com", "co.uk", "de", "fr", "ca", "co.jp"};
  const int m = NormalizedImportMirror(Mirror);
  // The store table is indexed from 0, so mirror 3 reads stores[2], "de"; mirrors 7 and 8 give an
  // empty text.
  return m <= 6 ? QString::fromLatin1(stores[m - 1]) : QString();
}

QString ImportMirrorCaption(int Mirror)
{
  const int m = NormalizedImportMirror(Mirror);
  if (m == 7)
    return QStringLiteral("discogs.com");
  if (m == 8)
    return QStringLiteral("tracktype.org");
  return QStringLiteral("amazon.") + AmazonStoreOfImportMirror(m);
}

// Each term falls back from the tag to the ID3v1 tag, then to the folder and file names; ID3v1
// values are taken untrimmed.
TWebSearchTerms StartingSearchTerms(const TFileTagData& Tag, const TId3v1Tag& Id3v1, const QString& FullFileName)
{
  TWebSearchTerms t;
  QString album = Tag.Album.trimmed();
  QString artist = Tag.Artist.trimmed();
  QString title = Tag.Title.trimmed();
  QString year = Tag.Year.trimmed();
  // The album artist must equal "Various Artists" as a whole, ignoring case, after trimming;
  // containing it is not enough.
  t.Compilation = Tag.PartOfACompilation ||
                  Tag.AlbumArtist.trimmed().compare(QLatin1String("Various Artists"), Qt::CaseInsensitive) == 0;
  if (album.isEmpty())
    album = Id3v1.Album;
  if (artist.isEmpty())
    artist = Id3v1.Artist;
  if (title.isEmpty())
    title = Id3v1.Title;
  if (year.isEmpty())
    year = Id3v1.Year;
  const QString sep = QStringLiteral(" - ");
  const QFileInfo file(FullFileName);
  // A folder named "Band - Record" gives album "Record" and, if no artist is known yet, artist
  // "Band"; without " - " the whole folder name is the album.
  if (album.isEmpty()) {
    album = QFileInfo(file.absolutePath()).fileName();
    const int at = album.indexOf(sep);
    if (at >= 0) {
      if (artist.isEmpty())
        artist = album.left(at).trimmed();
      album = album.mid(at + sep.size()).trimmed();
    }
  }
  // The file name can only supply the artist, and only when the title is missing too; its part
  // after " - " is not used.
  if (title.isEmpty()) {
    const QString name = file.completeBaseName();
    const int at = name.indexOf(sep);
    if (at >= 0 && artist.isEmpty())
      artist = name.left(at).trimmed();
  }
  t.Artist = artist;
  t.Album = album;
  t.Year = year;
  return t;
}

bool WebImportColumnShown(TWebSource Source, int Column)
{
  if (Column >= 0 && Column <= 4)
    return true;
  switch (Column) {
  case 5:
    return Source != TWebSource::Amazon;
  case 6:
  case 7:
    return Source == TWebSource::Discogs;
  case 8:
  case 9:
  case 10:
    return Source == TWebSource::Amazon;
  default:
    return false;
  }
}

QString DiscogsLinkText(const TAlbumData& Album)
{
  // The id is what follows the last "/": an address ending in "/master/123" of a master release
  // gives "View on Discogs m123". With no "/" at all, the whole address is used.
  const QString id = Album.AlbumURL.mid(Album.AlbumURL.lastIndexOf(QLatin1Char('/')) + 1);
  return TTexts::tr("View on Discogs") + (Album.DiscogsMasterRelease ? QStringLiteral(" m") : QStringLiteral(" r")) + id;
}

QString AlbumColumnText(const TAlbumData& Album, TWebSource Source, int Column)
{
  switch (Column) {
  case 0:
    return Blank(Album.Artist);
  case 1:
    return Blank(Album.Album);
  case 2:
    return Blank(Album.Year);
  case 3:
    return Blank(Album.ReleaseLabel);
  case 4:
    return Album.Loaded() ? TTexts::tr("Total %1 tracks").arg(Album.TracksTitles->size()) : Blank(QString());
  case 5:
    return Blank(Album.FullAlbumDuration);
  case 6:
    return Source == TWebSource::Discogs ? DiscogsLinkText(Album) : Blank(QString());
  case 7:
    return Blank(Album.CoverSize);
  case 10:
    return Blank(Album.BuyAlbumText);
  default:
    return Blank(QString());
  }
}

QString TrackColumnText(const TAlbumData& Album, int Index, int Column)
{
  if (!Album.Loaded() || Index < 0 || Index >= Album.TracksTitles->size())
    return Blank(QString());
  if (Column == 0)
    return Blank(Album.TracksTitles->at(Index));
  if (Column == 4)
    return QString::number(Index + 1);
  // Durations are optional and may be fewer than the titles, so both are checked before reading.
  if (Column == 5 && Album.TracksDurations && Index < Album.TracksDurations->size())
    return Blank(Album.TracksDurations->at(Index));
  return Blank(QString());
}

TAmazonErrorOutcome ExamineAmazonErrors(const TAmazonSearchResult& Reply, bool UseOwnKeys, bool AlreadyRetried)
{
  TAmazonErrorOutcome r;
  const QString crlf = QStringLiteral("\r\n");
  const QString code = Reply.ErrorCode.trimmed();
  // Exactly one of these Error.Code branches applies. An InvalidClientTokenId without own keys
  // matches no special branch and falls through to the general message.
  if (code == QLatin1String("RequestExpired")) {
    r.Message = TTexts::tr("Please set time and(or) time zone of your system to correct values, otherwise this function "
                   "will not work!");
  } else if (code == QLatin1String("InvalidClientTokenId") && UseOwnKeys) {
    r.InvalidOwnKeys = true;
  } else if (code == QLatin1String("RequestThrottled")) {
    r.Throttled = true;
    // A throttled reply shows its message only on the retry; the first time, only Throttled is
    // set.
    if (AlreadyRetried)
      r.Message = Reply.ErrorMessage + crlf + code;
  } else if (!code.isEmpty()) {
    r.Message = Reply.ErrorMessage + crlf + code;
  }
  // Item errors come after and take precedence: NoExactMatches turns the outcome into a notice and
  // clears any message set above, and any other item code replaces that message.
  const QString itemCode = Reply.ItemErrorCode.trimmed();
  if (itemCode == QLatin1String("AWS.ECommerceService.NoExactMatches")) {
    r.Notice = Reply.ItemErrorMessage + crlf + TTexts::tr("Remove some search words and try again.");
    r.Message.clear();
  } else if (!itemCode.isEmpty()) {
    r.Message = Reply.ItemErrorMessage + crlf + itemCode + crlf + TTexts::tr("Remove some search words and try again.");
  }
  return r;
}

// Each source has its own title/artist separator. The box is enabled when any title contains it,
// and checked at first only for Discogs, whose track reader itself appends " -///- " and the
// artist to titles of various-artist releases.
TCompilationSetup CompilationSetupFor(TWebSource Source, const QStringList& Titles, const QString& TitleWord,
                                      const QString& ArtistWord)
{
  TCompilationSetup s;
  QString sep;
  switch (Source) {
  case TWebSource::TrackType:
    sep = QStringLiteral("/");
    // Only tracktype's caption puts the artist word first.
    s.CaptionSuffix = QStringLiteral(" (\"%1 / %2\")").arg(ArtistWord, TitleWord);
    break;
  case TWebSource::Discogs:
    sep = QStringLiteral(" -///- ");
    s.CaptionSuffix = QStringLiteral(" (\"%1 -///- %2\")").arg(TitleWord, ArtistWord);
    s.CatalogShown = true;
    break;
  case TWebSource::Amazon:
    sep = QStringLiteral(" - ");
    s.CaptionSuffix = QStringLiteral(" (\"%1 - %2\")").arg(TitleWord, ArtistWord);
    s.OrigArtistShown = true;
    break;
  }
  for (const QString& t : Titles)
    if (t.contains(sep)) {
      s.Enabled = true;
      break;
    }
  s.Checked = s.Enabled && Source == TWebSource::Discogs;
  return s;
}

QStringList CoverAndReviewFolders(const QList<TWriteWebTreeData>& Rows)
{
  QStringList r;
  QString previous;
  bool first = true;
  // Only consecutive repeats are dropped: rows in folders A, A, B, A give A, B, A. Rows without a
  // file are skipped and leave the previous folder unchanged.
  for (const TWriteWebTreeData& row : Rows) {
    if (!row.HasFile())
      continue;
    const QString folder = QFileInfo(row.FullFileName).absolutePath();
    if (first || folder != previous)
      r << folder;
    previous = folder;
    first = false;
  }
  return r;
}
