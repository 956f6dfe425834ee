// The web import road against a loopback server answering like the services:
// a Discogs search with two result pages, an album's track list and cover,
// the album information window, and the write into three real MP3 files
// (read back with mutagen) with the cover and review files beside them.
// Also: unreadable replies, Stop during a slow request, closing mid-request.

#include "tests/common/tag_panel_fixtures.h"
#include "tests/core/online/online_test_util.h"
#include "tests/common/modal_answerer.h"

#include "core/filelist/file_list_model.h"
#include "core/online/http_get.h"
#include "gui/common/message_box.h"
#include "gui/online/album_information_window.h"
#include "gui/online/web_import_window.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>

using namespace lytest;
using namespace lytest::tagpanel;

namespace {

QByteArray CoverPng()
{
  // A 6 by 4 image filled with one colour; its size matches the width and height given for the
  // primary image in the release reply, and the same bytes later serve as the expected APIC frame,
  // folder file and loaded image stream.
  QImage image(6, 4, QImage::Format_RGB32);
  image.fill(QColor(10, 120, 200));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Title, artist, album, track, genre, publisher, comment and the picture's
// bytes (hex) of a file's ID3v2 tag.
QJsonObject ReadBack(const QString& File)
{
  // Only the ID3v2 tag is loaded (load_v1=False), so an ID3v1 tag on the file cannot add values.
  // Keys are cut to four letters because mutagen keys of APIC and COMM frames carry a description
  // or language after a colon. Text frames with several values are joined by '/', and a later
  // frame of the same name overwrites an earlier one.
  const char* script = R"(
import json, sys
from mutagen.id3 import ID3
tag = ID3(sys.argv[1], load_v1=False)
out = {}
for key, frame in tag.items():
    name = key[:4]
    if name == 'APIC':
        out['APIC'] = frame.data.hex()
    elif name == 'COMM':
        out['COMM'] = str(frame.text[0])
    elif hasattr(frame, 'text'):
        out[name] = '/'.join(str(t) for t in frame.text)
print(json.dumps(out))
)";
  // The file goes in as the script's first argument. A failing script is reported with its stderr
  // but the test goes on, and output that is not JSON gives an empty object, so every later value
  // check fails instead of crashing.
  const TRunResult r = RunPython(QString::fromLatin1(script), {File});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  return QJsonDocument::fromJson(r.Out).object();
}

// Collects the texts the window shows as errors.
void CollectErrors(TFormWebImport& W, QStringList& Errors)
{
  // Replaces the window's text hook; only texts flagged as errors are kept. The list is captured
  // by reference, so it must outlive every use of the window.
  W.ShowText = [&Errors](const QString& Text, bool Error) {
    if (Error)
      Errors << Text;
  };
}

// Builds the three listed and selected MP3 files in a temporary folder and the options a window
// needs; Env then ties a window to one loopback server. Dir is declared before Model, so the
// folder exists when the constructor body lists files into the model.
struct TImportFixture {
  TImportFixture()
  {
    App();
    ListThreeSelectedMp3s(Model, Dir.Path());
    // A token stored by an earlier sign-in.
    Options.DiscogsOauthToken = QStringLiteral("stored-token");
    Options.DiscogsOauthTokenSecret = QStringLiteral("stored-secret");
    Options.DiscogsConsumerKey = QStringLiteral("key");
    Options.DiscogsConsumerSecret = QStringLiteral("secret");
  }
  // Points the track-type server and the Discogs API at the loopback server but keeps the Discogs
  // web base, from which the release links in the album rows are built.
  TOnlineWindowEnv Env(const TFakeServer& Server)
  {
    TOnlineWindowEnv e;
    e.Model = &Model;
    e.Options = &Options;
    e.Genres = {QStringLiteral("Rock"), QStringLiteral("Pop")};
    e.Services.TrackTypeServer = Server.HostPort();
    e.Services.Discogs.ApiBase = Server.Base();
    e.Services.Discogs.WebBase = QStringLiteral("https://www.discogs.com");
    // Records each address instead of opening it and reports success; the lambda captures the
    // fixture, so the fixture must outlive every window built from this environment.
    e.OpenUrl = [this](const QUrl& U) {
      Opened << U.toString();
      return true;
    };
    return e;
  }
  TPrivateSettings Settings;
  TTempDir Dir;
  TMusicFilesModel Model;
  TMainFormOptions Options;
  QStringList Opened;
};

// The reply to the identity check that comes before the first Discogs search.
QJsonObject Identity() { return Route("/oauth/identity", 200, R"({"id": 1, "username": "me", "resource_url": "x"})"); }

// Every page claims 3 items in 2 pages of 2, so only Page decides the next-page button: page 1 of
// 2 leaves it enabled, page 2 of 2 disables it. Results is pasted in raw, so it must be
// comma-separated JSON objects.
QString SearchPage(int Page, const QString& Results)
{
  return QStringLiteral(R"({"pagination": {"page": %1, "pages": 2, "items": 3, "per_page": 2}, "results": [%2]})")
      .arg(Page)
      .arg(Results);
}

void ClickRow(QTreeWidget* Tree, int Row)
{
  QTreeWidgetItem* item = Tree->topLevelItem(Row);
  // An ASSERT here returns only from this helper; the calling test goes on and fails at its next
  // check.
  ASSERT_NE(item, nullptr);
  QTest::mouseClick(Tree->viewport(), Qt::LeftButton, {}, Tree->visualItemRect(item).center());
}

// The page-2 route is listed before the general search route, since a page-2 target also holds
// /database/search and the more specific match has to win.
QJsonArray DiscogsRoutes(const QByteArray& Png)
{
  // The title carries the suffix " (2)" after the artist; the window's first column shows only
  // "Zed", so the suffix is dropped and the text is cut at " - ".
  const QString other = QStringLiteral(
      R"({"title": "Zed (2) - Other", "year": "1990", "uri": "/release/5-Other", "label": "Solo",
          "resource_url": "{BASE}/releases/5"})");
  // Two labels join to "Lab A, Lab B" in the label column and in TPUB. The style says Rock and the
  // genre says Pop, and the written TCON is Rock.
  const QString wanted = QStringLiteral(
      R"({"title": "The Band - Live at Home", "year": "1977", "style": ["Rock"], "genre": ["Pop"],
          "catno": "CAT 1", "uri": "/release/11-Live", "label": ["Lab A", "Lab B"],
          "resource_url": "{BASE}/releases/11"})");
  // The heading entry is not a track, so three tracks remain. Their durations add to 1:05 + 3:15 +
  // nothing = 65 + 195 = 260 s, shown as 04:20. The primary image is the one loaded; the secondary
  // one has no route. The notes with their LF become the comment and the review file.
  const QString tracks = QStringLiteral(
      R"({"notes": "A fine record.\nRecorded at home \u00e9t\u00e9.",
          "images": [{"type": "secondary", "resource_url": "{BASE}/images/back.png"},
                     {"type": "primary", "resource_url": "{BASE}/images/cover.png", "width": 6, "height": 4}],
          "tracklist": [{"type_": "heading", "title": "Side A"},
                        {"type_": "track", "title": "Intro", "duration": "1:05"},
                        {"type_": "track", "title": "Caf\u00e9 Song", "duration": "3:15"},
                        {"type_": "track", "title": "Outro", "duration": ""}]})");
  QJsonObject cover = Route("/images/cover.png", 200, QString());
  // The cover's body travels as hex because the route list is JSON and cannot hold the PNG's raw
  // bytes.
  cover["body_hex"] = QString::fromLatin1(Png.toHex());
  return QJsonArray{Identity(),
                    Route("page=2", 200, SearchPage(2, wanted)),
                    Route("/database/search", 200, SearchPage(1, other + "," + other)),
                    Route("/releases/11", 200, tracks),
                    Route("/releases/5", 200, "<html>Service &amp; friends are down</html>"),
                    cover};
}

} // namespace

TEST(WebImportWindow, DiscogsSearchPagesLoadAlbumAndWrite)
{
  // Without a way to make silent MP3s, or without mutagen for ReadBack, the test is reported as
  // missing rather than run.
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  if (!HavePythonModule(QStringLiteral("mutagen"))) {
    LYTEST_MISSING("python3-mutagen missing");
  }
  const QByteArray png = CoverPng();
  TFakeServer server(DiscogsRoutes(png));
  ASSERT_TRUE(server.Ok());
  TImportFixture f;
  TFormWebImport w(nullptr, f.Env(server));
  QStringList shown;
  // Every text is kept, error or not, so the later check proves the search showed nothing at all.
  w.ShowText = [&](const QString& Text, bool) { shown << Text; };
  w.show();
  // The MPEG audio of one file, kept to prove that writing the tags leaves the audio frames as
  // they were.
  const QByteArray audioBefore = MpegAudio(ReadFileBytes(f.Dir.File("2.mp3")));

  // Choosing Discogs searches at once (the stored token is checked first).
  w.SourceButtons[6]->click();
  // Search becomes enabled again once the request has ended, so this wait ends the search.
  ASSERT_TRUE(WaitUntil([&] { return w.ButtonSearch->isEnabled(); }));
  EXPECT_EQ(shown, QStringList());
  ASSERT_EQ(w.TreeAlbums->topLevelItemCount(), 2);
  EXPECT_EQ(w.TreeAlbums->topLevelItem(0)->text(0), QStringLiteral("Zed"));
  EXPECT_TRUE(w.ButtonLoadNextResultsPage->isEnabled());
  // The identity check is the very first request, made before any search.
  EXPECT_TRUE(server.Targets().first().startsWith(QStringLiteral("/oauth/identity")));

  // Page 2 replaces the rows of page 1, so one row remains.
  w.ButtonLoadNextResultsPage->click();
  ASSERT_TRUE(WaitUntil([&] { return w.ButtonSearch->isEnabled(); }));
  ASSERT_EQ(w.TreeAlbums->topLevelItemCount(), 1);
  EXPECT_FALSE(w.ButtonLoadNextResultsPage->isEnabled()); // the last page
  EXPECT_EQ(w.TreeAlbums->topLevelItem(0)->text(3), QStringLiteral("Lab A, Lab B"));
  {
    // The release link: its words, " r" and the release; the hand shows over
    // the width of its words, centred in the cell, not over the release.
    QTreeWidget* tree = w.TreeAlbums;
    QTreeWidgetItem* album = tree->topLevelItem(0);
    // After the words comes " r" and the last part of the release uri "/release/11-Live".
    EXPECT_EQ(album->text(6), QStringLiteral("View on Discogs r11-Live"));
    // A wide column makes the whole text fit, so its centred position can be worked out from the
    // cell.
    tree->setColumnWidth(6, 400);
    tree->scrollTo(tree->model()->index(0, 6));
    QApplication::processEvents();
    const QRect cell = tree->visualRect(tree->model()->index(0, 6));
    const QFontMetrics metrics(album->font(6));
    const int words = metrics.horizontalAdvance(QStringLiteral("View on Discogs"));
    const int whole = metrics.horizontalAdvance(album->text(6));
    QWidget* viewport = tree->viewport();
    // Sends a mouse move to the viewport and reports whether the viewport's cursor became the
    // pointing hand.
    const auto handAt = [viewport](int X, int Y) {
      const QPoint at(X, Y);
      QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                       Qt::NoModifier);
      QApplication::sendEvent(viewport, &move);
      return viewport->cursor().shape() == Qt::PointingHandCursor;
    };
    const int y = cell.center().y();
    // With a cell 400 wide and words 100 wide, the words span left+150 to left+250; the probes at
    // 152 and 248 lie just inside.
    EXPECT_TRUE(handAt(cell.left() + (cell.width() - words) / 2 + 2, y));
    EXPECT_TRUE(handAt(cell.left() + (cell.width() + words) / 2 - 2, y));
    // The ends of the whole text lie outside the words' span.
    EXPECT_FALSE(handAt(cell.left() + (cell.width() - whole) / 2 + 2, y));
    EXPECT_FALSE(handAt(cell.left() + (cell.width() + whole) / 2 - 2, y));
    // Hovering opens nothing; only a click may reach OpenUrl.
    EXPECT_TRUE(f.Opened.isEmpty());
  }

  ClickRow(w.TreeAlbums, 0);
  {
    // The pop-up menu of a Discogs album row offers loading its tracks.
    const QPoint at = w.TreeAlbums->visualItemRect(w.TreeAlbums->topLevelItem(0)).center();
    // A context menu event at the row's centre, as a right click sends it.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, w.TreeAlbums->viewport()->mapToGlobal(at));
    QApplication::sendEvent(w.TreeAlbums->viewport(), &menu);
    EXPECT_TRUE(w.PopupMenuAlbums->isVisible());
    // Closes the menu so it does not take the next clicks.
    w.PopupMenuAlbums->close();
  }
  w.ButtonLoadAlbum->click(); // waits for the track list, then opens the album
  ASSERT_NE(w.AlbumWindow(), nullptr);
  EXPECT_EQ(w.TreeAlbums->topLevelItem(0)->childCount(), 3); // the heading is no track
  EXPECT_EQ(w.TreeAlbums->topLevelItem(0)->text(5), QStringLiteral("04:20"));
  TFormWebAlbumInformation* a = w.AlbumWindow();
  // The cover arrives by a request of its own; once it has ended, the stored bytes equal the PNG
  // as served, and the cover can be saved to a file.
  ASSERT_TRUE(WaitUntil([&] { return !a->CoverLoading(); }));
  EXPECT_EQ(a->ImageStream(), png);
  EXPECT_TRUE(a->CheckBoxSaveCoverToFile->isEnabled());
  ASSERT_EQ(a->TreeTracksList->topLevelItemCount(), 3);
  EXPECT_EQ(a->TreeTracksList->topLevelItem(1)->text(1), QStringLiteral("Caf\u00e9 Song"));
  // The artist comes from the part of the title before " - ".
  EXPECT_EQ(a->EditArtist->text(), QStringLiteral("The Band"));

  // Titles 1 and 2 change places: focus the title column of row 2, Alt+Up.
  QTreeWidget* tracks = a->TreeTracksList;
  // A click on row 2's title cell makes the title column current, which Alt+Up needs to move
  // titles.
  QTest::mouseClick(tracks->viewport(), Qt::LeftButton, {},
                    tracks->visualRect(tracks->model()->index(1, 1)).center());
  QTest::keyClick(tracks, Qt::Key_Up, Qt::AltModifier);
  // After the swap, the first row keeps its file 1.mp3 but now shows the second title together
  // with its track number 02/03.
  EXPECT_EQ(tracks->topLevelItem(0)->text(1), QStringLiteral("Caf\u00e9 Song"));
  EXPECT_EQ(tracks->topLevelItem(0)->text(0), QStringLiteral("1.mp3"));
  EXPECT_EQ(tracks->topLevelItem(0)->text(2), QStringLiteral("02/03"));
  // Swapping back restores the order the write checks below expect.
  QTest::keyClick(tracks, Qt::Key_Down, Qt::AltModifier); // and back

  a->CheckBoxSaveCommentToText->click(); // off by default
  a->ButtonWriteTags->click();
  ASSERT_TRUE(WaitUntil([&] { return !w.isVisible(); })); // the import window closes with the album window

  // Each file gets its own title, in row order, and the album-wide values shared by all three.
  const QStringList titles{"Intro", QStringLiteral("Caf\u00e9 Song"), "Outro"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const QJsonObject tag = ReadBack(f.Dir.File(QStringLiteral("%1.mp3").arg(i + 1)));
    EXPECT_EQ(tag.value("TIT2").toString(), titles[i]);
    EXPECT_EQ(tag.value("TPE1").toString(), QStringLiteral("The Band"));
    EXPECT_EQ(tag.value("TALB").toString(), QStringLiteral("Live at Home"));
    // The track number is two digits over the total: 01/03, 02/03, 03/03.
    EXPECT_EQ(tag.value("TRCK").toString(), QStringLiteral("0%1/03").arg(i + 1));
    EXPECT_EQ(tag.value("TCON").toString(), QStringLiteral("Rock"));
    EXPECT_EQ(tag.value("TPUB").toString(), QStringLiteral("Lab A, Lab B"));
    // The comment keeps the notes' LF, whereas the review file below has CR LF.
    EXPECT_EQ(tag.value("COMM").toString(), QStringLiteral("A fine record.\nRecorded at home \u00e9t\u00e9."));
    EXPECT_EQ(tag.value("APIC").toString(), QString::fromLatin1(png.toHex()));
  }
  EXPECT_EQ(MpegAudio(ReadFileBytes(f.Dir.File("2.mp3"))), audioBefore);
  // The picture's bytes as they came, and the review in UTF-8 with CR LF.
  EXPECT_EQ(ReadFileBytes(f.Dir.File("folder.jpg")), png);
  EXPECT_EQ(ReadFileBytes(f.Dir.File("Review.txt")),
            QByteArray("A fine record.\r\nRecorded at home \xc3\xa9t\xc3\xa9.\r\n"));
  // Every request after the identity check was signed with the stored token.
  for (const QString& t : server.Targets())
    if (t.startsWith(QStringLiteral("/database")) || t.startsWith(QStringLiteral("/releases"))) {
      EXPECT_TRUE(t.contains(QStringLiteral("oauth_token=stored-token"))) << t.toStdString();
    }
}

TEST(WebImportWindow, UnreadableRepliesWriteNothing)
{
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  // One search result whose release reply is HTML rather than JSON; the cddb route answers HTML
  // too.
  TFakeServer server({Identity(), Route("/database/search", 200, SearchPage(1, QStringLiteral(
      R"({"title": "Zed - Other", "uri": "/release/5", "resource_url": "{BASE}/releases/5"})"))),
                      Route("/releases/5", 200, "<html>Service &amp; friends are down</html>"),
                      Route("cmd=cddb+album", 200, "<html>Service &amp; friends are down</html>")});
  ASSERT_TRUE(server.Ok());
  TImportFixture f;
  // The file's bytes before both cases, to prove at the end that neither wrote anything.
  const QByteArray before = ReadFileBytes(f.Dir.File("1.mp3"));
  {
    SCOPED_TRACE("a track list that is no JSON: an error, no album window");
    TFormWebImport w(nullptr, f.Env(server));
    QStringList errors;
    CollectErrors(w, errors);
    w.show();
    w.SourceButtons[6]->click();
    ASSERT_TRUE(WaitUntil([&] { return w.ButtonSearch->isEnabled(); }));
    ASSERT_EQ(w.TreeAlbums->topLevelItemCount(), 1);
    ClickRow(w.TreeAlbums, 0);
    // Loading waits for the track list; a reply that cannot be read leaves no album window, shows
    // an error and adds no track rows.
    w.ButtonLoadAlbum->click();
    EXPECT_EQ(w.AlbumWindow(), nullptr);
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_EQ(w.TreeAlbums->topLevelItem(0)->childCount(), 0);
  }
  {
    SCOPED_TRACE("a search reply that is no result page: its text in an error box");
    // A 502 with an HTML body: the error shown is the page's text with tags removed and entities
    // decoded, "Bad &amp; gateway" becoming "Bad & gateway".
    QJsonArray routes{Identity(), Route("/database/search", 502, "<html>Bad &amp; gateway</html>")};
    TFakeServer bad(routes);
    ASSERT_TRUE(bad.Ok());
    TFormWebImport w(nullptr, f.Env(bad));
    QStringList errors;
    CollectErrors(w, errors);
    w.show();
    w.SourceButtons[6]->click();
    ASSERT_TRUE(WaitUntil([&] { return w.ButtonSearch->isEnabled(); }));
    EXPECT_EQ(errors, QStringList{QStringLiteral("Bad & gateway")});
    EXPECT_EQ(w.TreeAlbums->topLevelItemCount(), 0);
    // With no rows there is nothing to load, so Load Album stays disabled.
    EXPECT_FALSE(w.ButtonLoadAlbum->isEnabled());
  }
  EXPECT_EQ(ReadFileBytes(f.Dir.File("1.mp3")), before);
}

TEST(WebImportWindow, TrackTypeSearchAndASingleTrack)
{
  // A cddb-style album search with two close matches, and the read reply of the second match,
  // which holds a year, a genre and one track title.
  TFakeServer server(
      {Route("cmd=cddb+album+", 200,
             "211 close matches\r\nrock 0a0b0c0d The Band / Live at Home\r\nmisc 11223344 Solo / One Song\r\n.\r\n"),
       Route("cmd=cddb+read+misc+11223344", 200,
             "210 misc 11223344\r\n# xmcd\r\nDTITLE=Solo / One Song\r\nDYEAR=2001\r\nDGENRE=Pop\r\nTTITLE0=Only\r\n.\r\n")});
  ASSERT_TRUE(server.Ok());
  TImportFixture f;
  TFormWebImport w(nullptr, f.Env(server));
  w.show();
  w.ComboBoxArtist->setEditText(QStringLiteral("The Band"));
  // The query in the first request shows how the words are sent: a space as %20, '.' as %2E, '_'
  // as %5F, and artist and album joined by "+/+".
  w.ComboBoxAlbum->setEditText(QStringLiteral("Live.at_Home"));
  w.SourceButtons[7]->click();
  ASSERT_TRUE(WaitUntil([&] { return w.ButtonSearch->isEnabled(); }));
  ASSERT_EQ(w.TreeAlbums->topLevelItemCount(), 2);
  EXPECT_TRUE(server.Targets().first().contains(QStringLiteral("cmd=cddb+album+The%20Band+/+Live%2Eat%5FHome")))
      << server.Targets().first().toStdString();
  // A cddb-style reply is a single page, so there is no next page.
  EXPECT_FALSE(w.ButtonLoadNextResultsPage->isEnabled());
  ClickRow(w.TreeAlbums, 1);
  // Loading the tracks waits for the read reply: its TTITLE0 becomes the only child and its DYEAR
  // the row's year column.
  w.ButtonLoadSelectedAlbumTracks->click();
  QTreeWidgetItem* album = w.TreeAlbums->topLevelItem(1);
  ASSERT_EQ(album->childCount(), 1);
  EXPECT_EQ(album->child(0)->text(0), QStringLiteral("Only"));
  EXPECT_EQ(album->text(2), QStringLiteral("2001"));
}

TEST(WebImportWindow, StopEndsASlowRequestAndClosingMidRequestIsSafe)
{
  // The reply's end is held back in a delayed chunk, so the request is still running when Stop is
  // clicked.
  QJsonObject slow = Route("cmd=cddb+album+", 200, "211 found\r\n");
  slow["chunks"] = QJsonArray{QJsonArray{20, ".\r\n"}};
  TFakeServer server({slow});
  ASSERT_TRUE(server.Ok());
  TImportFixture f;
  {
    TFormWebImport w(nullptr, f.Env(server));
    w.show();
    w.SourceButtons[7]->click();
    // Gives the request time to start before its state is checked.
    QThread::msleep(300);
    EXPECT_TRUE(w.RequestRunning());
    EXPECT_FALSE(w.ButtonSearch->isEnabled());
    ASSERT_TRUE(w.ButtonStop->isEnabled());
    w.ButtonStop->click();
    // Search is enabled again within 5 s, long before the held-back chunk, so Stop ended the
    // request itself; nothing was added to the tree.
    ASSERT_TRUE(WaitUntil([&] { return w.ButtonSearch->isEnabled(); }, 5000));
    EXPECT_FALSE(w.RequestRunning());
    EXPECT_EQ(w.TreeAlbums->topLevelItemCount(), 0);
  }
  // All requests of the first window must be gone before the second case, so a leftover cannot
  // pass for the second case's request.
  ASSERT_TRUE(WaitUntil([] { return LiveHttpRequestCount() == 0; }, 5000));
  {
    // Held in a unique_ptr so the window can be destroyed while its request is still running.
    auto w = std::make_unique<TFormWebImport>(nullptr, f.Env(server));
    w->show();
    w->SourceButtons[7]->click();
    QThread::msleep(300);
    EXPECT_TRUE(w->RequestRunning());
    w->ButtonCancel->click();
    // Destroying the window right after Cancel, with the request open; the wait and the event
    // rounds then let late replies and deferred deletions run, and the test passes if nothing
    // crashes.
    w.reset();
    ASSERT_TRUE(WaitUntil([] { return LiveHttpRequestCount() == 0; }, 15000));
    for (int i = 0; i < 5; ++i)
      QApplication::processEvents();
  }
}

namespace {

// Three items in two pages: the first has two discs with three tracks in all, a price and a
// review; the second has one track; the third has no tracks, and only the first two become rows.
const char* AmazonPage = R"(<?xml version="1.0"?>
<ItemSearchResponse><Items><TotalResults>3</TotalResults><TotalPages>2</TotalPages>
<Item><DetailPageURL>https://www.amazon.example/dp/1</DetailPageURL>
 <ItemAttributes><Artist>The Band</Artist><Label>Lab</Label><Title>Two Discs</Title><ReleaseDate>1977-05-01</ReleaseDate></ItemAttributes>
 <LargeImage><URL>{BASE}/img/1.jpg</URL></LargeImage>
 <OfferSummary><LowestNewPrice><FormattedPrice>$9.99</FormattedPrice></LowestNewPrice></OfferSummary>
 <EditorialReviews><EditorialReview><Source>Amazon.com</Source><Content>Good &lt;b&gt;stuff&lt;/b&gt;</Content></EditorialReview></EditorialReviews>
 <Tracks><Disc Number="1"><Track Number="1">A1</Track><Track Number="2">A2</Track></Disc>
         <Disc Number="2"><Track Number="1">B1</Track></Disc></Tracks></Item>
<Item><DetailPageURL>https://www.amazon.example/dp/2</DetailPageURL>
 <ItemAttributes><Artist>Solo</Artist><Title>Single</Title></ItemAttributes>
 <Tracks><Disc Number="1"><Track Number="1">Only One</Track></Disc></Tracks></Item>
<Item><ItemAttributes><Artist>Nobody</Artist><Title>No Tracks</Title></ItemAttributes></Item>
</Items></ItemSearchResponse>)";

// A throttling error: the window shows its message, CR LF, then its code.
const char* Throttled = R"(<?xml version="1.0"?>
<ItemSearchErrorResponse><Error><Code>RequestThrottled</Code><Message>Too many requests.</Message></Error></ItemSearchErrorResponse>)";

} // namespace

TEST(WebImportWindow, AmazonItemsThrottlingAndGarbage)
{
  TImportFixture f;
  f.Options.AmazonUseOwnKeys = true; // the program has no keys of its own
  f.Options.AmazonAWSAccessKeyId = QStringLiteral("AKID");
  f.Options.AmazonAssociateTag = QStringLiteral("tag-20");
  f.Options.AmazonAWSSecretAccessKey = QStringLiteral("secret");
  {
    SCOPED_TRACE("items: two discs, a single track, one without tracks");
    TFakeServer server({Route("SearchIndex=Music", 200, QString::fromUtf8(AmazonPage))});
    ASSERT_TRUE(server.Ok());
    TOnlineWindowEnv env = f.Env(server);
    // The trailing slash makes the request path start with "/onca/xml?".
    env.Services.AmazonEndpointBase = server.Base() + QStringLiteral("/");
    TFormWebImport w(nullptr, env);
    QStringList shown;
    w.ShowText = [&](const QString& Text, bool) { shown << Text; };
    w.show();
    // The square brackets are dropped from the artist: the request carries "Artist=The%20Band".
    w.ComboBoxArtist->setEditText(QStringLiteral("[The Band]"));
    w.SourceButtons[0]->click();
    ASSERT_TRUE(WaitUntil([&] { return w.ButtonSearch->isEnabled(); }));
    EXPECT_EQ(shown, QStringList());
    ASSERT_EQ(w.TreeAlbums->topLevelItemCount(), 2);
    EXPECT_EQ(w.TreeAlbums->topLevelItem(0)->childCount(), 3);
    EXPECT_EQ(w.TreeAlbums->topLevelItem(1)->childCount(), 1);
    EXPECT_EQ(w.TreeAlbums->topLevelItem(1)->child(0)->text(0), QStringLiteral("Only One"));
    EXPECT_EQ(w.TreeAlbums->topLevelItem(0)->text(10), QStringLiteral("Buy this CD for $9.99"));
    EXPECT_TRUE(w.ButtonLoadNextResultsPage->isEnabled());
    EXPECT_FALSE(w.ButtonLoadAllAlbumsTracks->isEnabled()); // Amazon albums come with their tracks
    EXPECT_TRUE(server.Targets().first().contains(QStringLiteral("Artist=The%20Band")));
    // With own keys set, each request is signed.
    EXPECT_TRUE(server.Targets().first().contains(QStringLiteral("Signature=")));
    // The buy link opens the album's page; only web addresses reach the browser.
    QTreeWidgetItem* album = w.TreeAlbums->topLevelItem(0);
    // Selects the row before its buy cell is clicked.
    QTest::mouseClick(w.TreeAlbums->viewport(), Qt::LeftButton, {}, w.TreeAlbums->visualItemRect(album).center());
    w.TreeAlbums->scrollTo(w.TreeAlbums->model()->index(0, 10));
    const QRect buy = w.TreeAlbums->visualRect(w.TreeAlbums->model()->index(0, 10));
    // A click on the buy cell's centre hits the link text and opens the item's detail page.
    QTest::mouseClick(w.TreeAlbums->viewport(), Qt::LeftButton, {}, buy.center());
    EXPECT_EQ(f.Opened, QStringList{QStringLiteral("https://www.amazon.example/dp/1")});
    // Only the link's text is the link: the hand over it, nothing beside it.
    QWidget* viewport = w.TreeAlbums->viewport();
    // Widened so the centred link text leaves room beside it; a point 3 pixels from the cell's
    // left edge is off the text.
    w.TreeAlbums->setColumnWidth(10, 400);
    w.TreeAlbums->scrollTo(w.TreeAlbums->model()->index(0, 10));
    QApplication::processEvents();
    const QRect wide = w.TreeAlbums->visualRect(w.TreeAlbums->model()->index(0, 10));
    const auto moveTo = [viewport](const QPoint& At) {
      QMouseEvent move(QEvent::MouseMove, QPointF(At), QPointF(viewport->mapToGlobal(At)), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(viewport, &move);
    };
    moveTo(wide.center());
    EXPECT_EQ(viewport->cursor().shape(), Qt::PointingHandCursor);
    const QPoint beside(wide.left() + 3, wide.center().y());
    moveTo(beside);
    EXPECT_NE(viewport->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, beside);
    // A click beside the text opens nothing, so only the one address is recorded.
    EXPECT_EQ(f.Opened.size(), 1);
    // An Amazon result has no command for the pop-up menu: none is offered.
    const QPoint at = w.TreeAlbums->visualItemRect(album).center();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, w.TreeAlbums->viewport()->mapToGlobal(at));
    QApplication::sendEvent(viewport, &menu);
    EXPECT_FALSE(w.PopupMenuAlbums->isVisible());
  }
  {
    SCOPED_TRACE("throttled twice: one retry after a second, then the service's words");
    // Every request gets the throttling reply, so the retry is throttled as well.
    QJsonObject throttled = Route("SearchIndex=Music", 503, QString::fromUtf8(Throttled));
    TFakeServer server({throttled});
    ASSERT_TRUE(server.Ok());
    TOnlineWindowEnv env = f.Env(server);
    env.Services.AmazonEndpointBase = server.Base() + QStringLiteral("/");
    TFormWebImport w(nullptr, env);
    QStringList errors;
    CollectErrors(w, errors);
    w.show();
    w.SourceButtons[1]->click();
    // The 10 s wait leaves room for the pause before the retry.
    ASSERT_TRUE(WaitUntil([&] { return !errors.isEmpty(); }, 10000));
    EXPECT_EQ(errors, QStringList{QStringLiteral("Too many requests.\r\nRequestThrottled")});
    // Two requests: the first and a single retry.
    EXPECT_EQ(server.Targets().size(), 2);
    EXPECT_TRUE(server.Targets().first().startsWith(QStringLiteral("/onca/xml?")));
  }
  {
    SCOPED_TRACE("a reply that is no XML at all");
    TFakeServer server({Route("SearchIndex=Music", 200, "<html><body>Oops")});
    ASSERT_TRUE(server.Ok());
    TOnlineWindowEnv env = f.Env(server);
    env.Services.AmazonEndpointBase = server.Base() + QStringLiteral("/");
    TFormWebImport w(nullptr, env);
    QStringList errors;
    CollectErrors(w, errors);
    w.show();
    // A reply that is no XML gives a fixed message and no rows.
    w.SourceButtons[2]->click();
    ASSERT_TRUE(WaitUntil([&] { return w.ButtonSearch->isEnabled(); }));
    EXPECT_EQ(errors, QStringList{QStringLiteral("The reply of the service could not be read.")});
    EXPECT_EQ(w.TreeAlbums->topLevelItemCount(), 0);
  }
}

// A search the service finds nothing for: its words (the search words in
// them, "<b>The Band</b>" among them) show as they are written, first in the
// box that offers "Don't show this message again", then, the box ticked, in
// the window's status line, the line break kept.
TEST(WebImportWindow, TheServicesNoMatchNoticeShowsItsWordsAsWritten)
{
  TImportFixture f;
  f.Options.AmazonUseOwnKeys = true;
  f.Options.AmazonAWSAccessKeyId = QStringLiteral("AKID");
  f.Options.AmazonAssociateTag = QStringLiteral("tag-20");
  f.Options.AmazonAWSSecretAccessKey = QStringLiteral("secret");
  // The notice box is offered only while this option is set, as it is by default.
  ASSERT_TRUE(f.Options.ShowRemoveWordsAndTryAgainMessage);
  // A no-match error whose message holds the search words with their markup escaped; decoded, they
  // read "<b>The Band</b>".
  TFakeServer server({Route("SearchIndex=Music", 200,
                            QStringLiteral("<?xml version=\"1.0\"?><ItemSearchResponse><Items><Request><Errors><Error>"
                                           "<Code>AWS.ECommerceService.NoExactMatches</Code>"
                                           "<Message>No match for &lt;b&gt;The Band&lt;/b&gt;.</Message>"
                                           "</Error></Errors></Request><TotalResults>0</TotalResults></Items>"
                                           "</ItemSearchResponse>"))});
  ASSERT_TRUE(server.Ok());
  TOnlineWindowEnv env = f.Env(server);
  env.Services.AmazonEndpointBase = server.Base() + QStringLiteral("/");
  TFormWebImport w(nullptr, env);
  w.show();
  // The search words carry markup, to prove the window shows it as text instead of rendering it.
  w.ComboBoxArtist->setEditText(QStringLiteral("<b>The Band</b>"));
  const QString said = QStringLiteral("No match for <b>The Band</b>.");

  QStringList boxes;
  Qt::TextFormat format = Qt::AutoText;
  // Only message boxes with a check box are taken: their text and format are kept, the box is
  // ticked and OK clicked; any other window is left alone.
  TModalAnswerer answer([&](QWidget* W) {
    auto* box = qobject_cast<QMessageBox*>(W);
    if (!box || !box->checkBox())
      return false;
    boxes << box->text();
    format = box->textFormat();
    box->checkBox()->setChecked(true);
    box->button(QMessageBox::Ok)->click();
    return true;
  });
  w.SourceButtons[0]->click();
  ASSERT_TRUE(WaitUntil([&] { return w.ButtonSearch->isEnabled() && !boxes.isEmpty(); }));
  ASSERT_EQ(boxes.size(), 1);
  // The service's words come first, followed by CR LF and the hint.
  EXPECT_TRUE(boxes[0].startsWith(said + QStringLiteral("\r\n"))) << boxes[0].toStdString();
  // Plain text, so "<b>" shows as typed.
  EXPECT_EQ(format, Qt::PlainText);
  // Ticking the box cleared the option, so the next notice goes to the status line.
  EXPECT_FALSE(f.Options.ShowRemoveWordsAndTryAgainMessage);

  // Cleared so the wait below sees only the second search's text.
  w.StatusText->clear();
  w.ButtonSearch->click();
  ASSERT_TRUE(WaitUntil([&] { return w.ButtonSearch->isEnabled() && !w.StatusText->text().isEmpty(); }));
  EXPECT_EQ(boxes.size(), 1) << "no box once it was ticked away";
  EXPECT_TRUE(w.StatusText->text().startsWith(said)) << w.StatusText->text().toStdString();
  EXPECT_EQ(w.StatusText->textFormat(), Qt::PlainText);
  // At least two lines tall, since the line break between the words and the hint is kept.
  EXPECT_GE(w.StatusText->sizeHint().height(), 2 * w.StatusText->fontMetrics().lineSpacing())
      << "the service's words and the hint on lines of their own";
}

TEST(WebImportWindow, LoadAllPacesItsRequestsAndStopsWhenAsked)
{
  // Five matches make five album rows, and each read reply holds two tracks.
  QString matches = QStringLiteral("211 close matches\r\n");
  for (int i = 1; i <= 5; ++i)
    matches += QStringLiteral("rock 0000000%1 Band %1 / Album %1\r\n").arg(i);
  matches += QStringLiteral(".\r\n");
  TFakeServer server({Route("cmd=cddb+album+", 200, matches),
                      Route("cmd=cddb+read+", 200,
                            "210 rock x\r\nDTITLE=Band / Album\r\nTTITLE0=One\r\nTTITLE1=Two\r\n.\r\n")});
  ASSERT_TRUE(server.Ok());
  TImportFixture f;
  TFormWebImport w(nullptr, f.Env(server));
  w.show();
  w.SourceButtons[7]->click();
  ASSERT_TRUE(WaitUntil([&] { return w.ButtonSearch->isEnabled(); }));
  ASSERT_EQ(w.TreeAlbums->topLevelItemCount(), 5);
  ASSERT_TRUE(w.ButtonLoadAllAlbumsTracks->isEnabled());
  // Counts the track-list reads the server has seen so far.
  const auto reads = [&] {
    int n = 0;
    for (const QString& t : server.Targets())
      n += t.contains(QStringLiteral("cddb+read+")) ? 1 : 0;
    return n;
  };
  QTimer stop;
  // Runs while the Load All click is still busy and clicks Stop once two reads have arrived and
  // Stop is enabled; it fires only once, as it stops itself.
  QObject::connect(&stop, &QTimer::timeout, [&] {
    if (reads() >= 2 && w.ButtonStop->isEnabled()) {
      stop.stop();
      w.ButtonStop->click();
    }
  });
  stop.start(10);
  w.ButtonLoadAllAlbumsTracks->click(); // returns when Load All has ended
  // Stop took effect before a third read was sent.
  EXPECT_EQ(reads(), 2);
  // At most one request per clock second: a request that ended within the
  // second it began in is followed by a pause of a second; one that ran into
  // the next second may be followed at once. (A request comes in a little
  // after it began: 50 ms are allowed for that.)
  QList<double> times;
  for (const QJsonObject& r : server.Requests())
    if (r.value(QStringLiteral("target")).toString().contains(QStringLiteral("cddb+read+")))
      times << r.value(QStringLiteral("time")).toDouble();
  ASSERT_EQ(times.size(), 2);
  // Example: reads at 10.98 s and 11.40 s are 0.42 s apart but floor(11.40) = 11 > floor(10.93) =
  // 10, so they pass; reads at 10.20 s and 10.60 s share second 10 and are 0.4 s apart, so they
  // fail.
  EXPECT_TRUE(times[1] - times[0] >= 0.9 || std::floor(times[1]) > std::floor(times[0] - 0.05))
      << "the second request came " << times[1] - times[0] << " s after the first, in the same clock second";
  // The first album got its two tracks; the fifth was never read.
  EXPECT_EQ(w.TreeAlbums->topLevelItem(0)->childCount(), 2);
  EXPECT_EQ(w.TreeAlbums->topLevelItem(4)->childCount(), 0);
  // Albums without tracks remain, so Load All stays enabled.
  EXPECT_TRUE(w.ButtonLoadAllAlbumsTracks->isEnabled()); // albums were left
  EXPECT_TRUE(w.ButtonSearch->isEnabled());
}

TEST(WebImportWindow, F1OpensItsHelpTopic)
{
  TImportFixture f;
  // An environment with no services, since F1 needs none.
  TOnlineWindowEnv env;
  env.Model = &f.Model;
  env.Options = &f.Options;
  TFormWebImport w(nullptr, env);
  w.show();
  QList<int> topics;
  SetTaskDialogHelpHandler([&](int Topic) { topics << Topic; });
  // Makes the window active so the F1 key reaches it.
  QApplication::setActiveWindow(&w);
  QTest::keyClick(&w, Qt::Key_F1);
  // The handler is reset before the checks, so a failure cannot leave it set for later tests.
  SetTaskDialogHelpHandler({});
  EXPECT_EQ(topics, QList<int>{1090});
  // Showing the window and pressing F1 started no request.
  EXPECT_FALSE(w.RequestRunning());
}
