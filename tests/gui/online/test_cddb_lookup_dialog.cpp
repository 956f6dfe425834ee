// The CDDB album lookup window against a loopback server speaking the CDDB
// lines: query, the choice of an album, its titles, and the write into three
// real MP3 files (read back with mutagen).

#include "tests/common/tag_panel_fixtures.h"
#include "tests/core/online/online_test_util.h"

#include "core/filelist/file_list_model.h"
#include "core/online/http_get.h"
#include "core/settings/settings_store.h"
#include "gui/online/cddb_lookup_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QMouseEvent>

using namespace lytest;
using namespace lytest::tagpanel;

namespace {

// Drives the CDDB album lookup window against a loopback TFakeServer, whose routes answer requests
// by their targets. A query fills the album list, a chosen or exactly matched album is read for
// its titles, and writing puts those titles into the three MP3s the fixture lists as selected. The
// tags are then read back and the audio is compared. Each test sets the options before building
// the window, because the window takes them in its constructor. ReadReply is the shared read
// answer: an xmcd entry with a non-ASCII title, a TTITLE2 split over two lines that must be
// joined, and the closing dot line.
const QString ReadReply = QStringLiteral(
    "210 misc 02000003 CD database entry follows (until terminating `.')\r\n"
    "# xmcd\r\nDISCID=02000003\r\nDTITLE=The Band / Live at Home\r\nDYEAR=1977\r\nDGENRE=Rock\r\n"
    "TTITLE0=Intro\r\nTTITLE1=Caf\u00e9 Song\r\nTTITLE2=Long title, first part\r\nTTITLE2= and second part\r\n"
    "EXTD=\r\n.\r\n");

// Sends a synthetic left-button event straight to W, with the global position mapped from the
// local one; a release holds no buttons, while every other type holds the left button.
void Mouse(QWidget* W, QEvent::Type Type, const QPoint& At)
{
  QMouseEvent e(Type, QPointF(At), QPointF(W->mapToGlobal(At)), Qt::LeftButton,
                Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(W, &e);
}

// Sends press, release, double-click and release in the same order a real double click produces,
// so the view gets a plain click before the double-click event.
void DoubleClick(QWidget* W, const QPoint& At)
{
  Mouse(W, QEvent::MouseButtonPress, At);
  Mouse(W, QEvent::MouseButtonRelease, At);
  Mouse(W, QEvent::MouseButtonDblClick, At);
  Mouse(W, QEvent::MouseButtonRelease, At);
}

// The members are built before the constructor body runs, so the settings, temp dir and model
// exist when the body lists the three MP3s into the model as selected.
struct TLookupFixture {
  TLookupFixture()
  {
    App();
    ListThreeSelectedMp3s(Model, Dir.Path());
    // The two e-mail parts become the user and host in the server greeting, as the servers window
    // test shows with hello=me+example.org.
    Options.Email1 = QStringLiteral("me");
    Options.Email2 = QStringLiteral("lyrano.example");
  }
  TPrivateSettings Settings;
  TTempDir Dir;
  TMusicFilesModel Model;
  TMainFormOptions Options;
};

} // namespace

TEST(CddbLookupWindow, FindChooseAndWriteAnAlbum)
{
  // With neither tool present, SilentMp3 returns nothing and the test is reported as missing
  // rather than run.
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  // Protocol level 5 (the default): the server answers in Latin-1.
  QJsonObject read = Route(QStringLiteral("cmd=cddb+read+misc+02000003"), 200, ReadReply);
  read[QStringLiteral("encoding")] = QStringLiteral("latin-1");
  TFakeServer server({Route(QStringLiteral("cmd=cddb+query+"), 200,
                            QStringLiteral("211 close matches found\r\nrock 0badf00d Zed / Other\r\n"
                                           "misc 02000003 The Band / Live at Home\r\n.\r\n")),
                      read});
  ASSERT_TRUE(server.Ok());
  TLookupFixture f;
  f.Options.ActivFreedbServer = server.HostPort();
  TFormFreedbGetAlbum w(nullptr, &f.Model, f.Options, nullptr, {QStringLiteral("Rock"), QStringLiteral("Pop")});
  w.show();
  EXPECT_EQ(w.NumberOfSelectedFiles, 3);
  w.ButtonGetAlbum->click();
  // The button stays disabled while the query runs, and WaitUntil polls until the window enables
  // it again.
  EXPECT_FALSE(w.ButtonGetAlbum->isEnabled());
  ASSERT_TRUE(WaitUntil([&] { return w.ButtonGetAlbum->isEnabled(); }));
  // Two albums, sorted, the first selected.
  ASSERT_EQ(w.ListBoxAlbums->count(), 2);
  EXPECT_EQ(w.ListBoxAlbums->item(0)->text(), QStringLiteral("The Band / Live at Home"));
  EXPECT_EQ(w.ListBoxAlbums->currentRow(), 0);
  EXPECT_TRUE(w.ButtonGetTitles->isEnabled());
  EXPECT_FALSE(w.ButtonWriteTags->isEnabled());

  // A double click on the album fetches its titles.
  const QRect r = w.ListBoxAlbums->visualItemRect(w.ListBoxAlbums->item(0));
  // Item views take mouse input on their viewport, and visualItemRect gives coordinates in that
  // viewport, so the events go there.
  DoubleClick(w.ListBoxAlbums->viewport(), r.center());
  ASSERT_TRUE(WaitUntil([&] { return w.ButtonWriteTags->isEnabled(); }));
  ASSERT_EQ(w.ListBoxTitles->count(), 3);
  // The two TTITLE2 lines are joined as they stand: "Long title, first part" plus " and second
  // part".
  EXPECT_EQ(w.ListBoxTitles->item(2)->text(), QStringLiteral("Long title, first part and second part"));
  // DTITLE "The Band / Live at Home" is split at " / " into artist and album.
  EXPECT_EQ(w.EditArtist->text(), QStringLiteral("The Band"));
  EXPECT_EQ(w.EditAlbum->text(), QStringLiteral("Live at Home"));
  EXPECT_EQ(w.EditYear->text(), QStringLiteral("1977"));

  const QByteArray audioBefore = MpegAudio(ReadFileBytes(f.Dir.File("2.mp3")));
  w.ButtonWriteTags->click();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  const QStringList titles{"Intro", QStringLiteral("Caf\u00e9 Song"), "Long title, first part and second part"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const QJsonObject tag = MutagenId3v2(f.Dir.File(QStringLiteral("%1.mp3").arg(i + 1)));
    EXPECT_EQ(tag.value("TIT2").toString(), titles[i]);
    EXPECT_EQ(tag.value("TPE1").toString(), QStringLiteral("The Band"));
    EXPECT_EQ(tag.value("TALB").toString(), QStringLiteral("Live at Home"));
    // The track number is zero-padded and followed by the total: for i = 0 it is "01/03".
    EXPECT_EQ(tag.value("TRCK").toString(), QStringLiteral("0%1/03").arg(i + 1));
    EXPECT_EQ(tag.value("TCON").toString(), QStringLiteral("Rock"));
  }
  EXPECT_EQ(MpegAudio(ReadFileBytes(f.Dir.File("2.mp3"))), audioBefore);
  // The rows show what was written.
  TFileListNode* first = f.Model.GetFirstSelected();
  while (first && !first->IsFile())
    first = f.Model.GetNextSelected(first);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Data.FileTagData.Album, QStringLiteral("Live at Home"));
}

// The album list's height comes back as it was left; an exact match joins
// the albums already listed and its titles are the ones fetched.
TEST(CddbLookupWindow, AlbumListHeightIsKeptAndAnExactMatchJoinsTheList)
{
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  // The read route comes first and the proto=6 route precedes the query route, so a read still
  // gets ReadReply while a query sent with proto=6 gets the exact match.
  TFakeServer server({Route(QStringLiteral("cmd=cddb+read+"), 200, ReadReply),
                      Route(QStringLiteral("proto=6"), 200, QStringLiteral("200 misc 02000003 The Band / Live at Home")),
                      Route(QStringLiteral("cmd=cddb+query+"), 200,
                            QStringLiteral("211 close matches found\r\nrock 0badf00d Zed / Other\r\n"
                                           "jazz 0badf00e Yes / Some\r\n.\r\n"))});
  ASSERT_TRUE(server.Ok());
  TLookupFixture f;
  f.Options.ActivFreedbServer = server.HostPort();
  ProgramSettings.WriteInteger(QStringLiteral("FormFreedbGetAlbum"), QStringLiteral("GroupBoxAlbumsHeight"), 90);
  {
    TFormFreedbGetAlbum w(nullptr, &f.Model, f.Options, nullptr, {});
    w.show();
    EXPECT_EQ(w.GroupBoxAlbums->height(), 90);
    w.ButtonGetAlbum->click();
    ASSERT_TRUE(WaitUntil([&] { return w.ButtonGetAlbum->isEnabled(); }));
    ASSERT_EQ(w.ListBoxAlbums->count(), 2);

    w.CheckBoxUtf8->setChecked(true); // this server answers that query with an exact match
    w.ButtonGetAlbum->click();
    // An exact match fetches its titles at once, so both buttons stay off until the titles arrive.
    EXPECT_FALSE(w.ButtonGetTitles->isEnabled());
    EXPECT_FALSE(w.ButtonGetAlbum->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return w.ButtonWriteTags->isEnabled(); }));
    // The exact match joins the two albums already listed: the count grows to 3 and row 0 stays
    // "Yes / Some", while the new entry becomes current.
    ASSERT_EQ(w.ListBoxAlbums->count(), 3);
    EXPECT_EQ(w.ListBoxAlbums->item(0)->text(), QStringLiteral("Yes / Some"));
    EXPECT_EQ(w.ListBoxAlbums->currentItem()->text(), QStringLiteral("The Band / Live at Home"));
    EXPECT_EQ(w.ListBoxTitles->count(), 3);
    EXPECT_EQ(w.EditAlbum->text(), QStringLiteral("Live at Home"));
    // The last request is the read for the exact match's disc id.
    EXPECT_TRUE(server.Targets().last().contains(QStringLiteral("02000003"))) << server.Targets().last().toStdString();

    // The user drags the splitter; the height is stored with the window.
    const int total = w.SplitterLists->sizes().value(0) + w.SplitterLists->sizes().value(1);
    w.SplitterLists->setSizes({120, total - 120});
    ASSERT_EQ(w.GroupBoxAlbums->height(), 120);
    w.CheckBoxUtf8->setChecked(false);
    w.ButtonCancel->click();
  }
  EXPECT_EQ(ProgramSettings.ReadInteger(QStringLiteral("FormFreedbGetAlbum"), QStringLiteral("GroupBoxAlbumsHeight"), 0),
            120);
}

TEST(CddbLookupWindow, TitlesThatDoNotFitTheFilesAreNotWritten)
{
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  // The query gives an exact match, and the read gives four titles for three files.
  TFakeServer server({Route(QStringLiteral("cmd=cddb+query+"), 200, QStringLiteral("200 misc 02000003 The Band / Live")),
                      Route(QStringLiteral("cmd=cddb+read+"), 200,
                            QStringLiteral("210 x\r\nDTITLE=A / B\r\nTTITLE0=1\r\nTTITLE1=2\r\nTTITLE2=3\r\nTTITLE3=4\r\n."))});
  ASSERT_TRUE(server.Ok());
  TLookupFixture f;
  f.Options.ActivFreedbServer = server.HostPort();
  TFormFreedbGetAlbum w(nullptr, &f.Model, f.Options, nullptr, {});
  w.show();
  w.ButtonGetAlbum->click();
  // The exact match fetches its titles at once; the buttons wait for them.
  EXPECT_FALSE(w.ButtonGetTitles->isEnabled());
  ASSERT_TRUE(WaitUntil([&] { return w.ButtonGetAlbum->isEnabled() && w.ListBoxTitles->count() == 4; }));
  EXPECT_FALSE(w.ButtonWriteTags->isEnabled()); // four titles for three files
  // Only the query and the one read were sent.
  EXPECT_EQ(server.Targets().size(), 2);
}

TEST(CddbLookupWindow, ServerMessagesAndClosingDuringARequest)
{
  QJsonObject slow = Route(QStringLiteral("cmd=cddb+query+"), 200, QStringLiteral("211 found\r\n"));
  slow[QStringLiteral("chunks")] = QJsonArray{QJsonArray{20, QStringLiteral("rock 1 A / B\r\n.\r\n")}};
  // With the UTF-8 box checked, the query carries proto=6 and this route answers 202 with no
  // match.
  TFakeServer server({Route(QStringLiteral("proto=6"), 200, QStringLiteral("202 No match for disc ID 02000003.")), slow});
  ASSERT_TRUE(server.Ok());
  TLookupFixture f;
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  f.Options.ActivFreedbServer = server.HostPort();
  {
    SCOPED_TRACE("no match: the server's own words");
    TFormFreedbGetAlbum w(nullptr, &f.Model, f.Options, nullptr, {});
    w.show();
    w.CheckBoxUtf8->setChecked(true);
    QStringList shown;
    // The timer polls for a modal message box, records its text and accepts it, because the box
    // would otherwise block the test.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown << box->text();
        box->accept();
      }
    });
    answer.start(20);
    w.ButtonGetAlbum->click();
    ASSERT_TRUE(WaitUntil([&] { return !shown.isEmpty() && w.ButtonGetAlbum->isEnabled(); }));
    // The message shown is the server's own status line, as it was received.
    EXPECT_EQ(shown, QStringList{QStringLiteral("202 No match for disc ID 02000003.")});
    EXPECT_EQ(w.ListBoxAlbums->count(), 0);
    w.CheckBoxUtf8->setChecked(false);
  }
  {
    SCOPED_TRACE("closed while the query runs");
    auto w = std::make_unique<TFormFreedbGetAlbum>(nullptr, &f.Model, f.Options, nullptr, QStringList());
    w->show();
    w->ButtonGetAlbum->click();
    // Sleeping processes no events, so the chunked reply cannot have completed and the request is
    // still running.
    QThread::msleep(300);
    EXPECT_TRUE(w->RequestRunning());
    w->ButtonCancel->click();
    // The window is destroyed with the request still open; the wait then lets the request threads
    // end within 15000 ms, and the extra event passes deliver anything still queued with no window
    // left.
    w.reset();
    ASSERT_TRUE(WaitUntil([] { return LiveHttpRequestCount() == 0; }, 15000));
    for (int i = 0; i < 5; ++i)
      QApplication::processEvents();
  }
}

TEST(CddbLookupWindow, DroppedCoverGoesIntoTagsAndFolderThenTheRenameActionRuns)
{
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  TFakeServer server({Route(QStringLiteral("cmd=cddb+query+"), 200, QStringLiteral("200 misc 02000003 The Band / Live")),
                      Route(QStringLiteral("cmd=cddb+read+"), 200,
                            QStringLiteral("210 x\r\nDTITLE=AC/DC / Live: 1992\r\nDYEAR=1992\r\nTTITLE0=1\r\n"
                                           "TTITLE1=2\r\nTTITLE2=3\r\n."))});
  ASSERT_TRUE(server.Ok());
  TLookupFixture f;
  f.Options.ActivFreedbServer = server.HostPort();
  QImage image(5, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  const QString picture = f.Dir.File("dropped.png");
  ASSERT_TRUE(image.save(picture, "PNG"));
  const QByteArray png = ReadFileBytes(picture);
  QList<int> ran;
  TFormFreedbGetAlbum w(nullptr, &f.Model, f.Options, nullptr, {});
  // The callback records the index of each rename action the window runs.
  w.SetRenameActions({QStringLiteral("First"), QStringLiteral("Second")}, [&](int Index) { ran << Index; });
  w.show();
  w.ButtonGetAlbum->click();
  ASSERT_TRUE(WaitUntil([&] { return w.ButtonWriteTags->isEnabled(); }));
  // Saving the cover to a file is offered only once a picture is present.
  EXPECT_FALSE(w.CheckBoxSaveCoverToFile->isEnabled()); // no picture yet
  // Dropping a path that does not exist leaves the cover options disabled.
  w.CoverFileDropped(f.Dir.File("missing.png"));
  EXPECT_FALSE(w.CheckBoxSaveCoverArt->isEnabled());
  w.CoverFileDropped(picture);
  EXPECT_TRUE(w.CheckBoxSaveCoverArt->isEnabled());
  EXPECT_TRUE(w.CheckBoxSaveCoverToFile->isChecked()); // ticked by default
  w.CheckBoxRenameAction->click();
  w.ComboBoxRenameAction->setCurrentIndex(1);
  w.ButtonWriteTags->click();
  EXPECT_EQ(ran, QList<int>{1});
  // One picture file for the folder, the bytes as dropped.
  const QStringList names = QDir(f.Dir.Path()).entryList({QStringLiteral("*.jpg")}, QDir::Files);
  ASSERT_EQ(names, QStringList{QStringLiteral("folder.jpg")});
  EXPECT_EQ(ReadFileBytes(f.Dir.File("folder.jpg")), png);
  // The third file also gets the picture in its tag as an APIC frame.
  EXPECT_EQ(MutagenId3v2(f.Dir.File("3.mp3")).value("APIC").toString(), QStringLiteral("picture"));
}
