// The rules of the web import and album windows that need no window: search
// terms from a file, Amazon error replies, the compilation box, moving and
// removing files in the pairing, and the folders that get cover and review.

#include "core/online/web_import.h"

#include <gtest/gtest.h>

namespace {

// Lists each row as base file name and title joined by '|', which also shows the placeholder texts
// of rows missing a file or a title.
QStringList Files(const QList<TWriteWebTreeData>& L)
{
  QStringList r;
  for (const TWriteWebTreeData& d : L)
    r << d.FileName + QLatin1Char('|') + d.Title;
  return r;
}

} // namespace

TEST(WebImport, StartingSearchTermsFromTheSelectedFile)
{
  struct TCase {
    const char* Name;
    TFileTagData Tag;
    TId3v1Tag V1;
    const char* Path;
    const char* Artist;
    const char* Album;
    bool Compilation;
  };
  TFileTagData tagged;
  tagged.Artist = QStringLiteral(" Band ");
  tagged.Album = QStringLiteral("Disc");
  TFileTagData various;
  various.AlbumArtist = QStringLiteral("vARIOUS artists");
  various.Album = QStringLiteral("Hits");
  TId3v1Tag v1;
  v1.Artist = QStringLiteral("Old Band");
  const TCase cases[] = {
      {"tags trimmed", tagged, {}, "/m/x/1.mp3", "Band", "Disc", false},
      {"folder gives artist and album", {}, {}, "/m/The Band - Live/01.mp3", "The Band", "Live", false},
      {"ID3v1 artist wins over the folder", {}, v1, "/m/The Band - Live/01.mp3", "Old Band", "Live", false},
      {"file name gives the artist", {}, {}, "/m/Live/Some One - Song.mp3", "Some One", "Live", false},
      {"various artists, any case", various, {}, "/m/x/1.mp3", "", "Hits", true},
  };
  // Tag values are trimmed. Without tags, a folder named "Artist - Album" supplies both, but an
  // ID3v1 artist still beats the folder's. A file named "Artist - Song" gives the artist while its
  // folder gives the album. An album artist of various artists in any case marks a compilation and
  // leaves the artist empty.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TWebSearchTerms t = StartingSearchTerms(c.Tag, c.V1, QString::fromUtf8(c.Path));
    EXPECT_EQ(t.Artist, QString::fromUtf8(c.Artist));
    EXPECT_EQ(t.Album, QString::fromUtf8(c.Album));
    EXPECT_EQ(t.Compilation, c.Compilation);
  }
}

TEST(WebImport, MirrorsOutsideTheRangeMeanTheUsStore)
{
  // 0, 9 and -3 all fall back to mirror 1, the com store.
  for (int stored : {0, 9, -3}) {
    EXPECT_EQ(NormalizedImportMirror(stored), 1);
    EXPECT_EQ(AmazonStoreOfImportMirror(stored), QStringLiteral("com"));
  }
  // Mirrors 7 and 8 select the two other sources instead of a store; 6 is one of the regional
  // stores.
  EXPECT_EQ(SourceOfImportMirror(7), TWebSource::Discogs);
  EXPECT_EQ(SourceOfImportMirror(8), TWebSource::TrackType);
  EXPECT_EQ(AmazonStoreOfImportMirror(6), QStringLiteral("co.jp"));
}

TEST(WebImport, AmazonErrorReplies)
{
  // Builds an error reply that has both a request-level and an item-level code and message.
  const auto reply = [](const char* Code, const char* ItemCode) {
    TAmazonSearchResult r;
    r.ErrorMode = true;
    r.ErrorCode = QString::fromLatin1(Code);
    r.ErrorMessage = QStringLiteral("Service says");
    r.ItemErrorCode = QString::fromLatin1(ItemCode);
    r.ItemErrorMessage = QStringLiteral("Item says");
    return r;
  };
  {
    SCOPED_TRACE("expired request: the clock hint");
    const auto e = ExamineAmazonErrors(reply("RequestExpired", ""), false, false);
    EXPECT_TRUE(e.Message.startsWith(QStringLiteral("Please set time")));
  }
  {
    SCOPED_TRACE("throttled: silent retry first, the service's words the second time");
    // A first throttled reply only sets Throttled and gives no message; with the last flag set,
    // the service message and the code are joined by CRLF.
    const auto first = ExamineAmazonErrors(reply("RequestThrottled", ""), false, false);
    EXPECT_TRUE(first.Throttled);
    EXPECT_TRUE(first.Message.isEmpty());
    const auto second = ExamineAmazonErrors(reply("RequestThrottled", ""), false, true);
    EXPECT_EQ(second.Message, QStringLiteral("Service says\r\nRequestThrottled"));
  }
  {
    SCOPED_TRACE("own keys refused");
    // An invalid token id is blamed on own keys only when the first flag is set.
    EXPECT_TRUE(ExamineAmazonErrors(reply("InvalidClientTokenId", ""), true, false).InvalidOwnKeys);
    EXPECT_FALSE(ExamineAmazonErrors(reply("InvalidClientTokenId", ""), false, false).InvalidOwnKeys);
  }
  {
    SCOPED_TRACE("no exact match is a notice, not an error");
    // NoExactMatches produces a notice made of the item message and a hint, and no error message.
    const auto e = ExamineAmazonErrors(reply("", "AWS.ECommerceService.NoExactMatches"), false, false);
    EXPECT_TRUE(e.Message.isEmpty());
    EXPECT_EQ(e.Notice, QStringLiteral("Item says\r\nRemove some search words and try again."));
  }
  {
    SCOPED_TRACE("other item error");
    const auto e = ExamineAmazonErrors(reply("", "AWS.Other"), false, false);
    // Any other item error becomes the message, with its code placed between the item text and the
    // hint.
    EXPECT_EQ(e.Message, QStringLiteral("Item says\r\nAWS.Other\r\nRemove some search words and try again."));
  }
}

TEST(WebImport, CompilationBoxBySource)
{
  const QStringList plain{"One", "Two"};
  {
    // Discogs titles containing the -///- separator enable and tick the box and show the catalog
    // column, but not the original artist one.
    const auto s = CompilationSetupFor(TWebSource::Discogs, {"One -///- A", "Two -///- B"}, "Title", "Artist");
    EXPECT_TRUE(s.Enabled);
    EXPECT_TRUE(s.Checked);
    EXPECT_TRUE(s.CatalogShown);
    EXPECT_FALSE(s.OrigArtistShown);
  }
  {
    SCOPED_TRACE("Amazon titles with \" - \": enabled, not ticked");
    const auto s = CompilationSetupFor(TWebSource::Amazon, {"Song - Artist C"}, "Title", "Artist");
    EXPECT_TRUE(s.Enabled);
    EXPECT_FALSE(s.Checked);
    EXPECT_TRUE(s.OrigArtistShown);
  }
  // TrackType titles without " / " leave the box disabled; a single title containing it enables
  // the box.
  EXPECT_FALSE(CompilationSetupFor(TWebSource::TrackType, plain, "Title", "Artist").Enabled);
  EXPECT_TRUE(CompilationSetupFor(TWebSource::TrackType, {"AC/DC / Song"}, "Title", "Artist").Enabled);
}

TEST(WebImport, MovingAndRemovingFiles)
{
  QList<TWriteWebTreeData> l = PairTitlesWithFiles({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}, {"T1", "T2"}, false, true);
  {
    SCOPED_TRACE("files move, titles stay");
    // Moving the file of row 2 up swaps it with the file of row 1 while the titles stay in place.
    // The returned list holds the rows now selected, and FileIndex travels with the file.
    ASSERT_EQ(MoveFiles(l, {2}, -1), QList<int>{1});
    EXPECT_EQ(Files(l), (QStringList{"a.mp3|T1", "c.mp3|T2", "b.mp3|Title not found!"}));
    EXPECT_EQ(l[1].FileIndex, 2);
    EXPECT_EQ(MoveFiles(l, {0}, -1), QList<int>()); // at the edge: nothing moves
  }
  {
    SCOPED_TRACE("Remove File keeps a titled row, drops an untitled one");
    // Removing the file of a titled row leaves the row with the File not found! placeholder; for
    // the untitled row at 2, the whole row is removed.
    RemoveFileOfRow(l, 0);
    EXPECT_EQ(Files(l), (QStringList{"File not found!|T1", "c.mp3|T2", "b.mp3|Title not found!"}));
    EXPECT_FALSE(l[0].HasFile());
    RemoveFileOfRow(l, 2);
    EXPECT_EQ(Files(l), (QStringList{"File not found!|T1", "c.mp3|T2"}));
  }
  {
    SCOPED_TRACE("a row left with neither file nor title goes away");
    QList<TWriteWebTreeData> m = PairTitlesWithFiles({"/m/a.mp3"}, {"T1", "T2"}, false, false);
    m.append(PairTitlesWithFiles({"/m/z.mp3"}, {}, false, false).first());
    // The appended row comes from its own pairing with index 0, so it is set to 1 to follow a.mp3.
    m.last().FileIndex = 1;
    // a|T1, File not found!|T2, z|Title not found!: z moves up, its empty row goes.
    ASSERT_EQ(MoveFiles(m, {2}, -1), QList<int>{1});
    EXPECT_EQ(Files(m), (QStringList{"a.mp3|T1", "z.mp3|T2"}));
  }
}

TEST(WebImport, CoverAndReviewFoldersOncePerFolderRun)
{
  // A folder is listed once per run of consecutive rows, so CD1 appears again after CD2; the fifth
  // title has no file and adds no folder.
  QList<TWriteWebTreeData> l = PairTitlesWithFiles(
      {"/m/CD1/a.mp3", "/m/cd1/b.mp3", "/m/CD2/c.mp3", "/m/CD1/d.mp3"}, {"T1", "T2", "T3", "T4", "T5"}, false, true);
  // Folders whose names differ only in case are two folders.
  EXPECT_EQ(CoverAndReviewFolders(l), (QStringList{"/m/CD1", "/m/cd1", "/m/CD2", "/m/CD1"}));
}

TEST(WebImport, ResultTreeTexts)
{
  TAlbumData a;
  a.Artist = QStringLiteral("Band");
  a.AlbumURL = QStringLiteral("https://www.discogs.com/master/123");
  a.DiscogsMasterRelease = true;
  // For a Discogs master release, column 6 shows the link text with m and the number from the end
  // of the address.
  EXPECT_EQ(AlbumColumnText(a, TWebSource::Discogs, 6), QStringLiteral("View on Discogs m123"));
  // With no tracks, column 4 is a single blank; with tracks it gives their count.
  EXPECT_EQ(AlbumColumnText(a, TWebSource::Discogs, 4), QStringLiteral(" "));
  a.TracksTitles = QStringList{"x", "y"};
  a.TracksDurations = QStringList{"3:15", ""};
  EXPECT_EQ(AlbumColumnText(a, TWebSource::Discogs, 4), QStringLiteral("Total 2 tracks"));
  // Track texts are read by track index and column: 0 is the title, 4 the one-based number and 5
  // the duration; an index past the end gives a blank.
  EXPECT_EQ(TrackColumnText(a, 1, 0), QStringLiteral("y"));
  EXPECT_EQ(TrackColumnText(a, 1, 4), QStringLiteral("2"));
  EXPECT_EQ(TrackColumnText(a, 0, 5), QStringLiteral("3:15"));
  EXPECT_EQ(TrackColumnText(a, 5, 0), QStringLiteral(" "));
  // Which columns are shown depends on the source.
  EXPECT_FALSE(WebImportColumnShown(TWebSource::Amazon, 5));
  EXPECT_TRUE(WebImportColumnShown(TWebSource::Amazon, 10));
  EXPECT_FALSE(WebImportColumnShown(TWebSource::TrackType, 6));
}
