// The album information window on its own (no network: the cover is dropped):
// an Amazon compilation split into title and artist, hostile album names that
// must stay file names inside the music's folder, Remove File, and a write
// with no ticked row.

#include "tests/common/modal_answerer.h"
#include "tests/common/screen_colours.h"
#include "tests/common/tag_panel_fixtures.h"
#include "tests/core/online/online_test_util.h"

#include "core/filelist/file_list_model.h"
#include "core/filelist/file_list_paint.h"
#include "core/online/http_get.h"
#include "core/settings/settings_store.h"
#include "gui/common/message_box.h"
#include "gui/common/message_with_checkbox.h"
#include "gui/online/album_information_window.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace lytest;
using namespace lytest::tagpanel;

namespace {

// Host double that keeps count of the busy calls. Busy is the net depth: one up for each busy-yes
// and one down for each busy-no. Calls counts only the busy-yes calls, so a test can tell "never
// went busy" apart from "went busy and came back".
struct TBusyHost : TFileListHost {
  int Busy = 0;
  int Calls = 0;
  void MainFormBusyYes() override
  {
    ++Busy;
    ++Calls;
  }
  void MainFormBusyNo() override { --Busy; }
};

// Builds a list of three selected MP3s in a temporary folder and hands the window pointers to its
// own members. Env() copies those pointers, so any environment built from it must not outlive the
// fixture.
struct TAlbumFixture {
  TAlbumFixture()
  {
    App();
    ListThreeSelectedMp3s(Model, Dir.Path());
  }
  // Callers copy the result and add callbacks on top; the model, options and host it points to
  // stay shared with the fixture.
  TOnlineWindowEnv Env()
  {
    TOnlineWindowEnv e;
    e.Model = &Model;
    e.Options = &Options;
    e.Host = &Host;
    return e;
  }
  TPrivateSettings Settings;
  TTempDir Dir;
  TMusicFilesModel Model;
  TMainFormOptions Options;
  TBusyHost Host;
};

// The artist "Various" is what leads the window to offer the compilation choice in the first test.
// Tests that must avoid that question set another artist. Durations are left empty.
TAlbumData Album(const QStringList& Titles)
{
  TAlbumData a;
  a.Artist = QStringLiteral("Various");
  a.Album = QStringLiteral("Hits");
  a.Year = QStringLiteral("1999");
  a.TracksTitles = Titles;
  a.TracksDurations = QStringList();
  return a;
}

} // namespace

// With the compilation box ticked, a title of the form "Song - Artist" is split at " - ". For
// example, "Song A - Artist C" gives TIT2 "Song A" and TPE1 "Artist C". A title with no separator,
// such as "Song B", gets an empty artist.
TEST(AlbumInformationWindow, AmazonCompilationSplitsTitleAndArtist)
{
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  TAlbumFixture f;
  auto* w = new TFormWebAlbumInformation(nullptr, f.Env(),
                                         Album({"Song A - Artist C", "Song B", "Song C - Artist D"}),
                                         TWebSource::Amazon);
  QPointer<TFormWebAlbumInformation> guard(w);
  w->show();
  w->ShowForm();
  EXPECT_EQ(w->EditArtist->text(), QStringLiteral("Various Artists"));
  EXPECT_TRUE(w->CheckBoxInTitle_OrigArtist->isChecked());
  EXPECT_TRUE(w->CheckBoxCompilationAlbum->isEnabled());
  EXPECT_FALSE(w->CheckBoxCompilationAlbum->isChecked());
  // Ticking the compilation box takes the artist field out of use, since each track's artist now
  // comes from its title.
  w->CheckBoxCompilationAlbum->click();
  EXPECT_FALSE(w->EditArtist->isEnabled());
  w->ButtonWriteTags->click();
  // The window deletes itself once the tags are written, so the QPointer turning null is the sign
  // that it is done.
  ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); })); // it closes and frees itself
  // Zero means every busy-yes during the write was matched by a busy-no.
  EXPECT_EQ(f.Host.Busy, 0);
  const struct {
    const char* File;
    const char* Title;
    const char* Artist;
  } expected[] = {{"1.mp3", "Song A", "Artist C"}, {"2.mp3", "Song B", ""}, {"3.mp3", "Song C", "Artist D"}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.File);
    const QJsonObject tag = MutagenId3v2(f.Dir.File(QString::fromLatin1(e.File)));
    EXPECT_EQ(tag.value("TIT2").toString(), QString::fromLatin1(e.Title));
    EXPECT_EQ(tag.value("TPE1").toString(), QString::fromLatin1(e.Artist));
    EXPECT_EQ(tag.value("TALB").toString(), QStringLiteral("Hits"));
  }
}

// The artist holds a slash and the album holds "../" and a colon. The window must still write
// exactly one cover file and one text file inside the music folder, with no path parts and no
// leading dot in their names.
TEST(AlbumInformationWindow, HostileAlbumNamesStayInsideTheFolder)
{
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  TAlbumFixture f;
  // Masks for the cover and text file names, so the names written below are built from the hostile
  // values set on the album.
  ProgramSettings.WriteString(QStringLiteral("Config"), QStringLiteral("CoverArtMask"), QStringLiteral("%1 - %2"));
  ProgramSettings.WriteString(QStringLiteral("Config"), QStringLiteral("TextFileMask"), QStringLiteral("%2"));
  TTempDir pictures;
  const QString parent = QFileInfo(f.Dir.Path()).absolutePath();
  // Listing of the parent folder before the write, so that only entries that are new afterwards
  // get checked.
  const QStringList parentBefore = QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  TAlbumData a = Album({"One", "Two", "Three"});
  a.Artist = QStringLiteral("AC/DC");
  a.Album = QStringLiteral("../../Live: 1992");
  a.Comment = QStringLiteral("Loud.\nVery loud.");
  // A 4×4 picture saved as PNG and then dropped as the cover. The test expects the saved cover to
  // keep the dropped file's bytes unchanged.
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::green);
  const QString picture = pictures.File("c.png");
  ASSERT_TRUE(image.save(picture, "PNG"));
  auto* w = new TFormWebAlbumInformation(nullptr, f.Env(), a, TWebSource::Discogs);
  QPointer<TFormWebAlbumInformation> guard(w);
  w->show();
  w->ShowForm();
  // Stands in for a drag and drop, so no download is involved. Having a cover is what makes the
  // save-cover box usable.
  w->CoverFileDropped(picture);
  ASSERT_TRUE(w->CheckBoxSaveCoverToFile->isEnabled());
  w->CheckBoxSaveCommentToText->click();
  w->ButtonWriteTags->click();
  ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); }));
  // Nothing named after the album appeared beside the folder (other programs
  // may use the same temporary folder, so only our names are looked for).
  for (const QString& name : QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
    if (!parentBefore.contains(name)) {
      EXPECT_FALSE(name.contains(QStringLiteral("1992")) || name.contains(QStringLiteral("Live"))) << name.toStdString();
    }
  const QStringList jpg = QDir(f.Dir.Path()).entryList({QStringLiteral("*.jpg")}, QDir::Files);
  const QStringList txt = QDir(f.Dir.Path()).entryList({QStringLiteral("*.txt")}, QDir::Files);
  ASSERT_EQ(jpg.size(), 1);
  ASSERT_EQ(txt.size(), 1);
  for (const QString& name : jpg + txt) {
    EXPECT_FALSE(name.contains(QLatin1Char('/')));
    EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << name.toStdString();
  }
  EXPECT_EQ(ReadFileBytes(f.Dir.File(jpg.first())), ReadFileBytes(picture));
  // The comment's line feeds are written as CR LF, and a final line end is added.
  EXPECT_EQ(ReadFileBytes(f.Dir.File(txt.first())), QByteArray("Loud.\r\nVery loud.\r\n"));
}

// Two titles for three files give three rows; the third has no title. Delete on a titled row frees
// its file; Delete on the untitled row drops the row itself. A write with every row unticked must
// then change nothing.
TEST(AlbumInformationWindow, RemoveFileAndAWriteWithNoTickedRow)
{
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  TAlbumFixture f;
  // File bytes kept from before, to prove later that the write did not touch the file.
  const QByteArray before = ReadFileBytes(f.Dir.File("1.mp3"));
  TFormWebAlbumInformation* w =
      new TFormWebAlbumInformation(nullptr, f.Env(), Album({"T1", "T2"}), TWebSource::TrackType);
  QPointer<TFormWebAlbumInformation> guard(w);
  w->show();
  w->ShowForm();
  QTreeWidget* t = w->TreeTracksList;
  // The row count follows the longer of the file list and the title list.
  ASSERT_EQ(t->topLevelItemCount(), 3);
  EXPECT_EQ(t->topLevelItem(2)->text(1), QStringLiteral("Title not found!"));
  // Delete on a titled row takes its file away; on the untitled row, the row.
  QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(t->topLevelItem(0)).center());
  QTest::keyClick(t, Qt::Key_Delete);
  EXPECT_EQ(t->topLevelItem(0)->text(0), QStringLiteral("File not found!"));
  // A row without a file loses its tick box, so it can no longer be chosen for writing.
  EXPECT_FALSE(t->topLevelItem(0)->flags() & Qt::ItemIsUserCheckable);
  QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(t->topLevelItem(2)).center());
  QTest::keyClick(t, Qt::Key_Delete);
  ASSERT_EQ(t->topLevelItemCount(), 2);

  // Unticks every row, leaving nothing to write.
  w->ButtonSelectNone->click();
  w->ButtonWriteTags->click();
  EXPECT_FALSE(guard.isNull()); // nothing to write: the window stays
  EXPECT_EQ(f.Host.Calls, 0);   // and the main window was never busy
  EXPECT_EQ(ReadFileBytes(f.Dir.File("1.mp3")), before);
  // The window stays open after the empty write, so it is closed by hand; it still frees itself
  // afterwards.
  w->close();
  ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); }));
}

// The cover is served in parts, so the download is still running when Cancel is pressed. Closing
// must stop the request and free the window.
TEST(AlbumInformationWindow, ClosingWhileTheCoverDownloads)
{
  QJsonObject slow = Route("/cover.jpg", 200, "x");
  slow["chunks"] = QJsonArray{QJsonArray{20, "yz"}};
  TFakeServer server({slow});
  ASSERT_TRUE(server.Ok());
  TAlbumFixture f;
  TAlbumData a = Album({"T1"});
  a.ImageURL = server.Base() + QStringLiteral("/cover.jpg");
  auto* w = new TFormWebAlbumInformation(nullptr, f.Env(), a, TWebSource::Amazon);
  QPointer<TFormWebAlbumInformation> guard(w);
  w->show();
  w->ShowForm();
  // While the cover is loading, writing stays disabled.
  EXPECT_TRUE(w->CoverLoading());
  EXPECT_FALSE(w->ButtonWriteTags->isEnabled()); // until the cover is in
  // The pause gives the request time to get under way, so Cancel lands in the middle of the
  // download.
  QThread::msleep(200);
  w->ButtonCancel->click();
  ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); }));
  // Waits up to 10000 ms for every HTTP request to end.
  ASSERT_TRUE(WaitUntil([] { return LiveHttpRequestCount() == 0; }, 10000));
  // A few more event loop passes, so anything queued by the close runs while the test is still
  // alive.
  for (int i = 0; i < 5; ++i)
    QApplication::processEvents();
}

namespace {

// Presses on a cell of the track list, moves the mouse to a point and lets go
// there: the list's own row drag.
void DragRow(QTreeWidget* T, int Row, int Column, QPoint To)
{
  QWidget* v = T->viewport();
  const QPoint from = T->visualRect(T->model()->index(Row, Column)).center();
  // The first click chooses the cell, so the press that follows starts a drag from a selected row.
  QTest::mouseClick(v, Qt::LeftButton, {}, from);
  QTest::mousePress(v, Qt::LeftButton, {}, from);
  // In steps, as a hand does.
  for (int i = 1; i <= 4; ++i)
    QTest::mouseMove(v, from + (To - from) * i / 4);
  // Letting go at the target ends the drag there.
  QTest::mouseRelease(v, Qt::LeftButton, {}, To);
}

// Texts of one column, row by row from the top.
QStringList ColumnTexts(QTreeWidget* T, int Column)
{
  QStringList r;
  for (int i = 0; i < T->topLevelItemCount(); ++i)
    r << T->topLevelItem(i)->text(Column);
  return r;
}

} // namespace

// Dragging cells of one column reorders only that side of the pairing. In the trace, titles 3, 1,
// 2 end up on files 2, 3, 1. The write must follow the pairing on screen, with each title keeping
// its own track number, and the audio must stay unchanged.
TEST(AlbumInformationWindow, DraggedRowsChangeThePairingThatIsWritten)
{
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  if (!HavePythonModule(QStringLiteral("mutagen"))) {
    LYTEST_MISSING("python3-mutagen missing");
  }
  TAlbumFixture f;
  // Only the MPEG audio part of each file is kept, so tag changes do not count as differences.
  QMap<QString, QByteArray> audio;
  for (const char* name : {"1.mp3", "2.mp3", "3.mp3"})
    audio[QString::fromLatin1(name)] = MpegAudio(ReadFileBytes(f.Dir.File(QString::fromLatin1(name))));
  TAlbumData album = Album({"T1", "T2", "T3"});
  album.Artist = QStringLiteral("The Band"); // no compilation question
  auto* w = new TFormWebAlbumInformation(nullptr, f.Env(), album, TWebSource::TrackType);
  QPointer<TFormWebAlbumInformation> guard(w);
  w->resize(900, 700);
  w->show();
  // Waits until the window is exposed, so the row rectangles used for the mouse are real screen
  // positions.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  w->ShowForm();
  QTreeWidget* t = w->TreeTracksList;
  ASSERT_EQ(t->topLevelItemCount(), 3);
  const auto rowRect = [&](int Row) { return t->visualItemRect(t->topLevelItem(Row)); };
  const QStringList numbers = ColumnTexts(t, 2); // of titles 1, 2, 3

  // The third title, taken by its title cell, dropped on the upper edge of
  // the first row: the titles move, the files stay.
  DragRow(t, 2, 1, rowRect(0).topLeft() + QPoint(rowRect(0).width() / 2, 1));
  EXPECT_EQ(ColumnTexts(t, 0), (QStringList{"1.mp3", "2.mp3", "3.mp3"}));
  EXPECT_EQ(ColumnTexts(t, 1), (QStringList{"T3", "T1", "T2"}));
  EXPECT_EQ(ColumnTexts(t, 2), (QStringList{numbers[2], numbers[0], numbers[1]}));
  EXPECT_TRUE(t->topLevelItem(0)->isSelected()); // the selection went with it
  // After the drag, the current column is still the title column.
  EXPECT_EQ(t->currentColumn(), 1);

  // The first file, taken by its name, dropped on the lower edge of the last
  // row: the files move below it, the titles stay.
  DragRow(t, 0, 0, rowRect(2).bottomLeft() + QPoint(rowRect(2).width() / 2, -1));
  EXPECT_EQ(ColumnTexts(t, 0), (QStringList{"2.mp3", "3.mp3", "1.mp3"}));
  EXPECT_EQ(ColumnTexts(t, 1), (QStringList{"T3", "T1", "T2"}));
  // The moved file keeps its tick.
  EXPECT_EQ(t->topLevelItem(2)->checkState(0), Qt::Checked);

  // Let go below the last row: nothing moves.
  const QPoint empty(rowRect(2).center().x(), rowRect(2).bottom() + 4);
  // Makes sure the release point lies inside the viewport, on blank space below the rows rather
  // than outside the list.
  ASSERT_LT(empty.y(), t->viewport()->height());
  DragRow(t, 0, 1, empty);
  EXPECT_EQ(ColumnTexts(t, 1), (QStringList{"T3", "T1", "T2"}));
  // A plain click still chooses one row.
  QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, rowRect(1).center());
  EXPECT_EQ(t->selectedItems().size(), 1);
  EXPECT_TRUE(t->topLevelItem(1)->isSelected());

  w->ButtonWriteTags->click();
  ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); }));
  const struct {
    const char* File;
    const char* Title;
    int Number;
  } expected[] = {{"2.mp3", "T3", 2}, {"3.mp3", "T1", 0}, {"1.mp3", "T2", 1}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.File);
    const QString path = f.Dir.File(QString::fromLatin1(e.File));
    const QJsonObject tag = MutagenId3v2(path);
    EXPECT_EQ(tag.value("TIT2").toString(), QString::fromLatin1(e.Title));
    EXPECT_EQ(tag.value("TRCK").toString(), numbers[e.Number]);
    EXPECT_EQ(MpegAudio(ReadFileBytes(path)), audio[QString::fromLatin1(e.File)]);
  }
}

TEST(AlbumInformationWindow, PlayHelpCoverSearchLinksAndColours)
{
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  // A cover that is no picture.
  TFakeServer server({Route("/cover.jpg", 200, "not a picture")});
  ASSERT_TRUE(server.Ok());
  TAlbumFixture f;
  QStringList opened, searched, started;
  QList<int> pages;
  // The callbacks only record what the window asks for: URLs to open, options pages, programs to
  // start, and cover searches.
  TOnlineWindowEnv env = f.Env();
  // The Discogs links below are built on this base.
  env.Services.Discogs.WebBase = QStringLiteral("https://www.discogs.com");
  env.OpenUrl = [&](const QUrl& U) {
    opened << U.toString(QUrl::FullyEncoded);
    return true;
  };
  env.ShowProgramOptions = [&](int Page) { pages << Page; };
  env.StartProgram = [&](const QString& Program, const QStringList& Arguments) {
    started << Program << Arguments;
    return true;
  };
  env.WebSearchForCoverArt = [&](const QString& Artist, const QString& Album, const QString& Year, bool& Show) {
    searched << Artist + u'|' + Album + u'|' + Year;
    Show = false; // the user ticked "Don't show this message again"
  };
  QStringList boxes;
  // Answers each modal box the window opens: it records the text, ticks the don't-show-again box
  // and presses OK. Returning false leaves any other kind of window unanswered.
  TModalAnswerer answer([&](QWidget* W) {
    if (auto* m = qobject_cast<TFormMessageWithCheckBox*>(W)) {
      boxes << m->Label1->text();
      m->CheckBoxDontShowAgain->setChecked(true);
      m->ButtonOk->click();
      return true;
    }
    if (auto* b = qobject_cast<QMessageBox*>(W)) {
      boxes << b->text();
      if (b->checkBox())
        b->checkBox()->setChecked(true); // "Don't show this message again"
      b->button(QMessageBox::Ok)->click();
      return true;
    }
    return false;
  });
  TAlbumData a = Album({"T1", "T2", "T3", "T4"}); // four titles for three files
  a.Artist = QStringLiteral("The Band");
  a.AlbumURL = QStringLiteral("https://www.discogs.com/release/11-Live");
  a.ImageURL = server.Base() + QStringLiteral("/cover.jpg");
  {
    // A failed Amazon cover brings up no Discogs notice and no Discogs link.
    SCOPED_TRACE("an Amazon cover that fails: no Discogs notice, no Discogs link");
    TAlbumData amazon = a;
    amazon.AlbumURL = QStringLiteral("https://www.amazon.example/dp/1");
    auto* w = new TFormWebAlbumInformation(nullptr, env, amazon, TWebSource::Amazon);
    QPointer<TFormWebAlbumInformation> guard(w);
    w->show();
    w->ShowForm();
    ASSERT_TRUE(WaitUntil([&] { return !w->CoverLoading(); }));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_FALSE(w->LabelOpenDiscogsCoverArt->isVisible());
    w->close();
    ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); }));
  }

  // The same album from Discogs: when its cover fails, the notice appears and then the picture
  // page link.
  auto* w = new TFormWebAlbumInformation(nullptr, env, a, TWebSource::Discogs);
  QPointer<TFormWebAlbumInformation> guard(w);
  w->resize(900, 700);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  w->ShowForm();
  EXPECT_FALSE(w->LabelOpenDiscogsCoverArt->isVisible());
  // The cover does not decode: the notice (switched off by its box), then
  // the link to the release's picture page.
  ASSERT_TRUE(WaitUntil([&] { return !w->CoverLoading() && !boxes.isEmpty(); }));
  EXPECT_TRUE(boxes.takeFirst().startsWith(QStringLiteral("Discogs recently changed it API terms of use")));
  // Ticking the box in the notice turns that notice off in the options.
  EXPECT_FALSE(f.Options.ShowDiscogsTextMessage);
  EXPECT_TRUE(w->ButtonWriteTags->isEnabled());
  ASSERT_TRUE(w->LabelOpenDiscogsCoverArt->isVisible());
  QTest::mouseClick(w->LabelOpenDiscogsCoverArt, Qt::LeftButton);
  QTest::mouseClick(w->LabelViewOnWeb, Qt::LeftButton);
  // The picture page is built from the release path. For example, "release/11-Live" becomes
  // "viewimages?release=11-Live".
  EXPECT_EQ(opened, (QStringList{"https://www.discogs.com/viewimages?release=11-Live",
                                 "https://www.discogs.com/release/11-Live"}));
  opened.clear();

  // Colours as in the file list: every other row, and what is missing.
  QTreeWidget* t = w->TreeTracksList;
  ASSERT_EQ(t->topLevelItemCount(), 4);
  // Rows 0 and 2 get the file colour and row 1 gets no brush, giving alternate rows. Row 3 has no
  // file, so its file cell takes the error colour.
  const QColor file = ColorFromSetting(f.Options.FileColor);
  const QColor error = ColorFromSetting(f.Options.ErrorColor);
  EXPECT_EQ(t->topLevelItem(0)->background(1).color(), file);
  EXPECT_EQ(t->topLevelItem(1)->background(1).style(), Qt::NoBrush);
  EXPECT_EQ(t->topLevelItem(2)->background(0).color(), file);
  EXPECT_EQ(t->topLevelItem(3)->background(0).color(), error); // "File not found!"
  EXPECT_EQ(t->topLevelItem(3)->background(1).style(), Qt::NoBrush);
  // As painted, with the file list's grid lines: the colours under readable
  // text, a line under each cell.
  f.Options.ShowLines = true;
  // Clearing the selection and the hover keeps any highlight from changing the colours captured in
  // the grab.
  t->selectionModel()->clear();
  LeaveHover(t->viewport());
  {
    const QImage shot = t->viewport()->grab().toImage();
    const QRect cell = t->visualRect(t->model()->index(0, 1));
    // Samples inside the cell, one pixel in from its edges. Text on that background needs a
    // contrast of at least 4.5.
    const TInk ink = InkIn(shot, cell.adjusted(1, 1, -2, -2));
    EXPECT_EQ(ink.Background.rgb(), file.rgb());
    EXPECT_GE(ink.Contrast, 4.5);
    EXPECT_EQ(InkIn(shot, t->visualRect(t->model()->index(3, 0)).adjusted(1, 1, -2, -2)).Background.rgb(), error.rgb());
    // The bottom pixel row of the cell is the grid line, drawn in the palette's Mid colour.
    EXPECT_EQ(shot.pixelColor(cell.center().x(), cell.bottom()).rgb(), t->palette().color(QPalette::Mid).rgb());
  }
  f.Options.ShowLines = false;

  // Play: only a row with a file; the desktop's program without a player, the
  // player with the path as one argument, a missing player reported.
  QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(t->topLevelItem(3)).center());
  // Row 3 has no file, so both Play and Remove are disabled.
  EXPECT_FALSE(w->ButtonPlay->isEnabled());
  EXPECT_FALSE(w->ButtonRemove->isEnabled());
  QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(t->topLevelItem(1)).center());
  ASSERT_TRUE(w->ButtonPlay->isEnabled());
  // With no player set, the file's URL goes to the desktop's opener.
  w->ButtonPlay->click();
  EXPECT_EQ(opened, QStringList{QUrl::fromLocalFile(f.Dir.File("2.mp3")).toString(QUrl::FullyEncoded)});
  const QString player = f.Dir.File("player");
  // An existing player gets the path as one single argument, even though the folder name may
  // contain spaces.
  WriteFileBytes(player, "#!/bin/sh\n");
  f.Options.Mp3Player = player;
  w->ButtonPlay->click();
  EXPECT_EQ(started, (QStringList{player, f.Dir.File("2.mp3")}));
  // A player path that does not exist brings up a message and then opens options page 3.
  f.Options.Mp3Player = f.Dir.File("no player");
  w->ButtonPlay->click();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes.takeFirst().startsWith(QStringLiteral("Music player not found: ") + f.Dir.File("no player")));
  EXPECT_EQ(pages, QList<int>{3}); // the players page

  // The cover search with the edited terms; the hint's choice is kept.
  w->EditAlbum->setText(QStringLiteral("Live at Home"));
  ASSERT_TRUE(w->ButtonSearchCover->isVisible());
  w->ButtonSearchCover->click();
  EXPECT_EQ(searched, QStringList{QStringLiteral("The Band|Live at Home|1999")});

  // Help: the window's topic, by button and by F1; without the help pages, a word.
  QList<int> topics;
  // The handler records the help topic asked for. The button and F1 must ask for the same topic.
  SetTaskDialogHelpHandler([&](int Topic) { topics << Topic; });
  w->ButtonHelp->click();
  // Makes the window active so the F1 key press reaches it.
  QApplication::setActiveWindow(w);
  QTest::keyClick(w, Qt::Key_F1);
  EXPECT_EQ(topics, (QList<int>{1090, 1090}));
  // With no handler set, Help only shows a message.
  SetTaskDialogHelpHandler({});
  w->ButtonHelp->click();
  EXPECT_EQ(boxes, QStringList{QStringLiteral("The help pages are not installed.")});

  w->close();
  ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); }));
  // The search callback set Show to false, and closing stores that choice. It is read with a
  // default of true, so false proves it was written.
  EXPECT_FALSE(ProgramSettings.ReadBool(QStringLiteral("FormWebAlbumInformation"),
                                        QStringLiteral("ShowCoverSearchMessage"), true));
}

// The cover page link is built only from a Discogs release or master address. The query and
// fragment are dropped, and "&" and "=" are encoded. An empty id, or an address that is not a web
// address, opens nothing.
TEST(AlbumInformationWindow, DiscogsCoverPageOnlyFromAWebAddress)
{
  TAlbumFixture f;
  struct {
    const char* AlbumUrl;
    const char* Opened; // empty: nothing opens
  } cases[] = {
      {"https://www.discogs.com/master/77-Best-Of", "https://www.discogs.com/viewimages?master=77-Best-Of"},
      {"https://www.discogs.com/release/5?x=1#y", "https://www.discogs.com/viewimages?release=5"},
      {"https://www.discogs.com/release/9-A&B=C", "https://www.discogs.com/viewimages?release=9-A%26B%3DC"},
      {"https://www.discogs.com/release/", ""},
      {"javascript:alert(1)//5", ""},
      {"file:///etc/release/5", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.AlbumUrl);
    QStringList opened;
    TOnlineWindowEnv env = f.Env();
    env.Services.Discogs.WebBase = QStringLiteral("https://www.discogs.com");
    env.OpenUrl = [&](const QUrl& U) {
      opened << U.toString(QUrl::FullyEncoded);
      return true;
    };
    TAlbumData a = Album({"T1"});
    a.AlbumURL = QString::fromLatin1(c.AlbumUrl);
    TFormWebAlbumInformation w(nullptr, env, a, TWebSource::Discogs);
    // The window lives on the stack, so deleting itself on close must be switched off.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.ShowForm();
    // Calls the link's handler directly, with no window shown and no mouse click.
    w.LabelOpenDiscogsCoverArtClick();
    // An empty Opened string means the test expects no URL at all.
    EXPECT_EQ(opened, *c.Opened ? QStringList{QString::fromLatin1(c.Opened)} : QStringList());
  }
}
