#pragma once
// The rules behind the web import and album information windows that run
// without a window: the eight sources, the services' addresses (tests point
// them at a loopback server), the starting search terms from a selected file,
// the result tree's texts, the examination of Amazon error replies, the
// compilation box of the album window, and the folders that receive the cover
// and review files.

#include "core/online/album_pairing.h"
#include "core/online/discogs_auth.h"
#include "core/online/web_album.h"
#include "core/online/web_reply_readers.h"
#include "taglib/id3v1/id3v1_tag.h"
#include "taglib/record/file_tag_data.h"

#include <QList>
#include <QString>
#include <QStringList>

// "ImportMirror": 1 to 6 the Amazon stores (US, UK, DE, FR, CA, JP), 7
// Discogs, 8 tracktype. Anything else counts as 1.
int NormalizedImportMirror(int Stored);
TWebSource SourceOfImportMirror(int Mirror);
// "com", "co.uk", "de", "fr", "ca", "co.jp"; empty for Discogs and tracktype.
QString AmazonStoreOfImportMirror(int Mirror);
// The source buttons' captions (the services' web domains).
QString ImportMirrorCaption(int Mirror);

// Where the three services answer.
struct TWebImportServices {
  QString TrackTypeServer = QStringLiteral("tracktype.org");
  TDiscogsService Discogs = DefaultDiscogsService();
  QString AmazonEndpointBase; // empty: the store's own endpoint
};

// The search terms offered for the first selected file.
struct TWebSearchTerms {
  QString Artist;
  QString Album;
  QString Year;
  bool Compilation = false; // offer "Various" first
};
TWebSearchTerms StartingSearchTerms(const TFileTagData& Tag, const TId3v1Tag& Id3v1, const QString& FullFileName);

// The result tree: eleven columns, shown by kind of source.
constexpr int WebImportColumnCount = 11;
bool WebImportColumnShown(TWebSource Source, int Column);
// "View on Discogs m123" / "... r123": column 6 of a Discogs album.
QString DiscogsLinkText(const TAlbumData& Album);
// An album row's text in a column (marks of columns 8 and 9 are pictures;
// their text is empty). Every empty text becomes a single blank.
QString AlbumColumnText(const TAlbumData& Album, TWebSource Source, int Column);
// The text of track Index (0-based) of Album in a column.
QString TrackColumnText(const TAlbumData& Album, int Index, int Column);

// What an Amazon reply in error mode means for the user.
struct TAmazonErrorOutcome {
  QString Message;        // error box text; empty: none
  QString Notice;         // "nothing found" notice; empty: none
  bool Throttled = false; // the service asked to slow down
  bool InvalidOwnKeys = false; // the user's own keys were refused
};
TAmazonErrorOutcome ExamineAmazonErrors(const TAmazonSearchResult& Reply, bool UseOwnKeys, bool AlreadyRetried);

// The compilation box of the album window for the album's source and titles.
struct TCompilationSetup {
  bool Enabled = false;
  bool Checked = false;
  bool OrigArtistShown = false; // the "Title - Orig. Artist" box (Amazon)
  bool CatalogShown = false;    // "Save Discogs Catalog #" (Discogs)
  QString CaptionSuffix;        // " (\"Title / Artist\")" etc.
};
TCompilationSetup CompilationSetupFor(TWebSource Source, const QStringList& Titles, const QString& TitleWord,
                                      const QString& ArtistWord);

// The folders that receive the cover and review files: the folder of each row
// that has a file, in row order, whenever it differs from the previous one
// (compared exactly, as paths are).
QStringList CoverAndReviewFolders(const QList<TWriteWebTreeData>& Rows);
