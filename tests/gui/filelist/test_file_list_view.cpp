// The file list as a window (offscreen): a real folder of MP3 files with
// ID3v2 and ID3v1 tags, the progress window's Stop, the view's selection kept
// in step with the model, the header layout and menu, and a row refreshed
// after a real write.

#include "tests/common/test_app.h"
#include "gui/filelist/load_progress_dialog.h"
#include "gui/filelist/file_list_view.h"
#include "core/util/file_utils.h"
#include "core/settings/settings_store.h"
#include "tests/common/test_util.h"
#include "taglib/music_file.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

using namespace lytest;

namespace {

using lytest::App;

// A two-second silent MP3 made once with Debian's encoders.
const QByteArray& SilentMp3()
{
  // The lambda runs once per process, so every test shares one encoding. If either sox or lame
  // fails, the result is empty and TMusicFolder stays not Ready. The values 44100 Hz, mono, 2
  // seconds and 128 kbps are the ones the first test later expects in the Hz, Time and Bitrate
  // columns.
  static QByteArray bytes = [] {
    TTempDir dir;
    const QString wav = dir.File("s.wav"), mp3 = dir.File("s.mp3");
    if (RunProgram("sox", {"-n", "-r", "44100", "-c", "1", wav, "trim", "0", "2"}).ExitCode != 0 ||
        RunProgram("lame", {"--silent", "-b", "128", wav, mp3}).ExitCode != 0)
      return QByteArray();
    return ReadFileBytes(mp3);
  }();
  return bytes;
}

// Builds a 128-byte ID3v1 trailer: "TAG" at 0, title at 3 and artist at 33, each in a 30-byte
// field. Byte 125 stays zero, so byte 126 reads as an ID3v1.1 track number, and byte 127 is genre
// 255. Titles or artists longer than 30 bytes would run into the next field.
QByteArray Id3v1Block(const char* Title, const char* Artist, quint8 Track)
{
  QByteArray b(128, '\0');
  b.replace(0, 3, "TAG");
  b.replace(3, int(qstrlen(Title)), Title);
  b.replace(33, int(qstrlen(Artist)), Artist);
  b[126] = char(Track);
  b[127] = char(255);
  return b;
}

// A temporary music folder for the tests. Dir is declared first, so it is built before the options
// guard and reporter and removed after them. Ready is true only when the MP3 could be made and all
// three tag writes succeeded.
struct TMusicFolder {
  TTempDir Dir;
  TOptionsGuard Options;
  TRecordingReporter Reporter;
  bool Ready = false;
  TMusicFolder()
  {
    // Without sox and lame there is nothing to copy. Ready stays false, and the tests' ASSERT on
    // Ready fails instead of running on empty files.
    if (SilentMp3().isEmpty())
      return;
    QDir().mkpath(Dir.File("Disc 2"));
    WriteFileBytes(Dir.File("plain.mp3"), SilentMp3());
    WriteFileBytes(Dir.File("v1only.mp3"), SilentMp3() + Id3v1Block("Old Title", "Old Artist", 7));
    // both.mp3 gets a throwaway ID3v1 block first and an ID3v2 tag below. The list must then show
    // the v2 texts and report both tag kinds.
    WriteFileBytes(Dir.File("both.mp3"), SilentMp3() + Id3v1Block("x", "y", 1));
    WriteFileBytes(Dir.File("Disc 2/track10.mp3"), SilentMp3());
    WriteFileBytes(Dir.File("Disc 2/track2.mp3"), SilentMp3());
    // A non-music file that the MP3 work mode must leave out of the listing.
    WriteFileBytes(Dir.File("notes.txt"), "not music");
    TFileTagData d;
    d.Artist = QStringLiteral("Both Artist");
    d.Title = QStringLiteral("Both Title");
    d.TrackNr = QStringLiteral("3/9");
    // Chaining the writes with && skips the later writes once one has failed, and Ready records
    // the first failure.
    Ready = WriteFileTagData(d, Dir.File("both.mp3"));
    TFileTagData t;
    t.Artist = QStringLiteral("Disc Artist");
    Ready = Ready && WriteFileTagData(t, Dir.File("Disc 2/track2.mp3")) &&
            WriteFileTagData(t, Dir.File("Disc 2/track10.mp3"));
  }
};

// Walks the model's node order from FirstNode through NextNode and returns the first node whose
// file name matches, or nullptr if none does.
TFileListNode* FindRow(TMusicFilesModel* m, const QString& Name)
{
  for (TFileListNode* n = m->FirstNode(); n; n = m->NextNode(n))
    if (n->Data.FileName == Name)
      return n;
  return nullptr;
}

// A missing row yields the text "<no row>" instead of a null dereference, so an EXPECT_EQ fails
// with a readable value.
QString Cell(TMusicFilesModel* m, const QString& Name, int Column)
{
  TFileListNode* n = FindRow(m, Name);
  return n ? m->data(m->IndexOf(n, Column)).toString() : QStringLiteral("<no row>");
}

} // namespace

TEST(FileListWidget, OpensARealFolderOfMusicFiles)
{
  // App() is null when another test already created a non-widget application, and these widgets
  // cannot be built then.
  if (!App())
    GTEST_SKIP() << "another test made a non-widget application";
  TMusicFolder folder;
  ASSERT_TRUE(folder.Ready) << folder.Reporter.Messages.join(u'\n').toStdString();
  TMusicFilesList list;
  list.resize(900, 400);
  list.show();
  TMusicFilesModel* m = list.Model();
  // Work mode and subfolder search are set before SetCurrentFolder, because setting the folder is
  // what reads the files.
  list.SetWorkMode(pwmMp3V2);
  list.SetSearchSubfolders(true);
  list.SetCurrentFolder(folder.Dir.Path());

  // The folder row comes ahead of the files, which is why "both.mp3" is row 1 and not row 0.
  ASSERT_EQ(list.model()->rowCount(), 4); // "Disc 2" and three files; the text file is not listed
  EXPECT_EQ(list.model()->index(0, 0).data().toString(), "Disc 2");
  EXPECT_EQ(list.model()->index(1, 0).data().toString(), "both.mp3");
  EXPECT_TRUE(list.rootIsDecorated());
  const QModelIndex disc = list.model()->index(0, 0);
  ASSERT_EQ(list.model()->rowCount(disc), 2);
  // track2 precedes track10, so the names sort by number and not by plain string order, where
  // "track10" < "track2".
  EXPECT_EQ(list.model()->index(0, 0, disc).data().toString(), "track2.mp3");
  EXPECT_EQ(list.model()->index(1, 0, disc).data().toString(), "track10.mp3");
  EXPECT_TRUE(list.visualRect(list.model()->index(1, 0)).isValid());

  EXPECT_EQ(Cell(m, "both.mp3", flcArtist), "Both Artist");
  EXPECT_EQ(Cell(m, "both.mp3", flcTrackNr), "3/9");
  EXPECT_EQ(Cell(m, "both.mp3", flcTagVersion), "ID3v2.3/ID3v1");
  // Without a main tag the ID3v1 texts show.
  EXPECT_EQ(Cell(m, "v1only.mp3", flcArtist), "Old Artist");
  EXPECT_EQ(Cell(m, "v1only.mp3", flcTrackNr), "7");
  EXPECT_EQ(Cell(m, "v1only.mp3", flcTagVersion), "ID3v1");
  EXPECT_EQ(Cell(m, "plain.mp3", flcTagVersion), "");
  EXPECT_EQ(Cell(m, "Disc 2", flcArtist), "Disc Artist"); // folder summary
  EXPECT_EQ(Cell(m, "Disc 2", flcTrackNr), "02");
  // Five files counted: plain, v1only and both at the top, plus the two in Disc 2.
  EXPECT_EQ(m->TotalFilesCount(), 5);
  // Stream properties of the MPEG reader.
  EXPECT_EQ(Cell(m, "plain.mp3", flcBitrate), "128");
  EXPECT_EQ(Cell(m, "plain.mp3", flcHz), "44100");
  EXPECT_EQ(Cell(m, "plain.mp3", flcTime), "00:02");
  // The folder row adds its two 2-second tracks to 00:04 and shows its bitrate with a leading
  // tilde.
  EXPECT_EQ(Cell(m, "Disc 2", flcTime), "00:04");
  EXPECT_EQ(Cell(m, "Disc 2", flcBitrate), "~128");
  // The expected size goes through the same FormatByteSize the list uses, on the file's real size.
  EXPECT_EQ(Cell(m, "plain.mp3", flcSize), FormatByteSize(QFileInfo(folder.Dir.File("plain.mp3")).size()));
  EXPECT_FALSE(Cell(m, "plain.mp3", flcDateModified).isEmpty());
  // Reading the folder must not have reported any problem.
  EXPECT_TRUE(folder.Reporter.Messages.isEmpty()) << folder.Reporter.Messages.join(u'\n').toStdString();

  // The view's selection and the model's choice follow each other.
  list.selectionModel()->select(list.model()->index(1, 0),
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Row 1 is both.mp3 (see above), so selecting it gives exactly that one file.
  EXPECT_EQ(list.SelectedFilesCount(), 1);
  EXPECT_EQ(list.GetFirstSelected(), FindRow(m, "both.mp3"));
  // Selecting a folder row selects its files.
  list.selectionModel()->select(disc, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  EXPECT_EQ(list.SelectedFilesCount(), 2);
  EXPECT_TRUE(list.selectionModel()->isRowSelected(0, disc));
  list.MySelectAll();
  // All five files count. Row 3 is the last top-level row, which shows the view selection was
  // widened along with the model.
  EXPECT_EQ(list.SelectedFilesCount(), 5);
  EXPECT_TRUE(list.selectionModel()->isRowSelected(3, QModelIndex()));
  // The pattern leaves only v1only.mp3 visible, and the view's selection shrinks to that single
  // row.
  list.FilterList("*v1*", 0, false);
  EXPECT_EQ(list.model()->rowCount(), 1);
  EXPECT_EQ(list.selectionModel()->selectedRows().size(), 1);
  list.ShowAllItems();
  EXPECT_EQ(list.model()->rowCount(), 4);
}

TEST(FileListWidget, ProgressWindowStops)
{
  if (!App())
    GTEST_SKIP() << "another test made a non-widget application";
  TTempDir dir;
  // Five 16-byte files are enough, since the pass is stopped before any of them is read.
  for (int i = 0; i < 5; ++i)
    WriteFileBytes(dir.File(QStringLiteral("%1.mp3").arg(i)), QByteArray(16, '\0'));
  TMusicFilesList list;
  list.SetWorkMode(pwmMp3V2);
  TMusicFilesModel* m = list.Model();
  TFormSearchingForFiles* seen = nullptr;
  // The model calls the factory when it starts a pass. The form gets the address of
  // StopScanningFolders, and the Escape sent here sets that flag before the first file, so the
  // model ends up with no nodes.
  m->ProgressFactory = [&]() -> std::unique_ptr<TFileListProgress> {
    auto form = std::make_unique<TFormSearchingForFiles>(&list, &m->StopScanningFolders);
    form->show();
    seen = form.get();
    // Escape stops the pass; the window stays until the pass ends.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &esc);
    return form;
  };
  list.SetCurrentFolder(dir.Path());
  EXPECT_NE(seen, nullptr);
  EXPECT_TRUE(m->StopScanningFolders);
  EXPECT_EQ(m->NodeCount(), 0); // nothing was read after the stop

  // A second form is checked on its own, with a local flag and no parent list.
  std::atomic<bool> flag{false};
  TFormSearchingForFiles form(nullptr, &flag);
  form.ButtonStop->click();
  EXPECT_TRUE(flag);
  // The label shows the count passed to SetReadCount, not the total given to StartReading.
  form.StartReading(10);
  form.SetReadCount(4);
  EXPECT_EQ(form.Label1->text(), "Read 4 files...");
  EXPECT_EQ(form.windowTitle(), "Reading information from files...");
}

TEST(FileListWidget, HeaderLayoutAndMenu)
{
  if (!App())
    GTEST_SKIP() << "another test made a non-widget application";
  TMusicFilesList list;
  QHeaderView* h = list.header();
  // read and write stand in for a settings entry; both lambdas share stored by reference.
  QString stored = QStringLiteral("x");
  auto read = [&] { return stored; };
  auto write = [&](const QString& Text) { stored = Text; };

  THeaderLayout old = DefaultHeaderLayout();
  // Truncating the default layout to 44 columns makes it look like an old layout. Loading must
  // discard it: it writes an empty string back and applies the defaults, so section 3 shows
  // despite Visible=false, section 6 is hidden, section 4 is 50 wide and sorting is on column 0.
  old.Columns = old.Columns.mid(0, 44);
  old.Columns[3].Visible = false;
  stored = old.ToBase64();
  list.LoadHeaderSections(read, write);
  EXPECT_EQ(stored, QString()); // the old layout is dropped
  EXPECT_FALSE(h->isSectionHidden(3));
  EXPECT_TRUE(h->isSectionHidden(6));
  EXPECT_EQ(h->sectionSize(4), 50);
  EXPECT_EQ(list.Model()->SortColumn(), 0);

  // Moves, resizes, unhides and sorts before saving, so each kind of change can be checked after a
  // reload.
  h->moveSection(h->visualIndex(5), 1);
  h->resizeSection(2, 211);
  h->setSectionHidden(8, false);
  // Two clicks on column 7: the result checked below is a descending sort on that column.
  list.Model()->HeaderClick(7);
  list.Model()->HeaderClick(7);
  list.SaveHeaderSections(write);
  auto saved = StoredHeaderLayout(stored);
  ASSERT_TRUE(saved.has_value());
  // The saved layout always holds the full current column count, not the 44 columns that were
  // loaded.
  EXPECT_EQ(saved->Columns.size(), FileListColumnCount);

  TMusicFilesList other;
  other.LoadHeaderSections(read, write);
  EXPECT_EQ(other.header()->visualIndex(5), 1);
  EXPECT_EQ(other.header()->sectionSize(2), 211);
  EXPECT_FALSE(other.header()->isSectionHidden(8));
  EXPECT_EQ(other.Model()->SortColumn(), 7);
  EXPECT_TRUE(other.Model()->SortDescending());
  EXPECT_EQ(other.header()->sortIndicatorSection(), 7);
  // Column 0's caption is unaffected by the loaded layout.
  EXPECT_EQ(other.model()->headerData(0, Qt::Horizontal).toString(), "File Name");

  // The menu lists columns 1 to 24, a separator and "More...".
  other.UpdateHeaderMenuChecks();
  // 26 actions: columns 1 to 24, then a separator, then "More...". Column 0 has no entry, so
  // actions[0] is column 1, Artist.
  const QList<QAction*> actions = other.HeaderPopupMenu()->actions();
  ASSERT_EQ(actions.size(), 26);
  EXPECT_EQ(actions[0]->text(), "Artist");
  EXPECT_EQ(actions[23]->text(), "Album Artist");
  EXPECT_TRUE(actions[24]->isSeparator());
  EXPECT_EQ(actions[25]->text(), "More...");
  // Each trigger toggles the column. Showing it again gives it a width of 150.
  actions[0]->trigger(); // hides Artist
  EXPECT_TRUE(other.header()->isSectionHidden(1));
  actions[0]->trigger();
  EXPECT_FALSE(other.header()->isSectionHidden(1));
  EXPECT_EQ(other.header()->sectionSize(1), 150);
  int more = 0;
  // "More..." only emits HeaderMoreClick, and exactly once per trigger.
  QObject::connect(&other, &TMusicFilesList::HeaderMoreClick, [&] { ++more; });
  actions[25]->trigger();
  EXPECT_EQ(more, 1);
}

TEST(FileListWidget, RowRefreshAfterARealWrite)
{
  if (!App())
    GTEST_SKIP() << "another test made a non-widget application";
  TMusicFolder folder;
  ASSERT_TRUE(folder.Ready);
  TMusicFilesModel m;
  // With ProcessEvents cleared, the model reads without pumping the event loop.
  m.ProcessEvents = nullptr;
  m.SetWorkMode(pwmMp3V2);
  m.SetCurrentFolder(folder.Dir.Path());
  TFileListNode* row = FindRow(&m, "both.mp3");
  ASSERT_NE(row, nullptr);
  const QString path = row->Data.FullFileName;

  // A write with a new picture: the row takes the record, the ID3v1 tag as
  // the file now holds it, the new size and the picture's facts.
  TFileTagData d = row->Data.FileTagData;
  d.Artist = QStringLiteral("New Artist");
  // A 40×30 red image encoded as PNG in memory serves as the new cover picture.
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  ASSERT_TRUE(m.Tagging.Write(d, path, &png));
  // Given the picture bytes, the row takes the passed record, re-reads the ID3v1 tag the write
  // updated, and takes the file size and picture dimensions.
  m.UpdateNodeDataAfterSavingTag(d, row, &png);
  EXPECT_EQ(row->Data.FileTagData.Artist, "New Artist");
  EXPECT_TRUE(row->Data.FileTagData.TagExists);
  EXPECT_EQ(row->Data.Id3v1Tag.Artist, "New Artist");
  EXPECT_EQ(row->Data.FileTagData.FileProperties.FileSize, QFileInfo(path).size());
  EXPECT_TRUE(row->Data.FileTagData.CoverImageProperties.IsExists);
  EXPECT_EQ(row->Data.FileTagData.CoverImageProperties.Width, 40u);
  EXPECT_EQ(m.data(m.IndexOf(row, flcArtist)).toString(), "New Artist");

  // A write that removed the picture (an empty stream): the row is read
  // from the file again, so it shows what the file holds.
  TFileTagData e = row->Data.FileTagData;
  e.Title = QStringLiteral("Written Title");
  QByteArray none;
  ASSERT_TRUE(m.Tagging.Write(e, path, &none));
  TFileTagData claimed = e;
  claimed.Title = QStringLiteral("Not In The File");
  m.UpdateNodeDataAfterSavingTag(claimed, row, &none);
  EXPECT_EQ(row->Data.FileTagData.Title, "Written Title");
  EXPECT_FALSE(row->Data.FileTagData.CoverImageProperties.IsExists);
  EXPECT_TRUE(row->Data.TagProcessed);
}

TEST(FileListWidget, HeaderLayoutThroughTheSettingsStore)
{
  if (!App())
    GTEST_SKIP() << "another test made a non-widget application";
  TTempDir dir;
  // An INI file in the temporary folder with the registry turned off keeps the store inside the
  // test folder.
  TOrvOtionsRW store;
  store.SetIniFileName(dir.File("Lyrano.ini"));
  store.SetUseRegistry(false);
  THeaderLayout old = DefaultHeaderLayout();
  old.Columns = old.Columns.mid(0, 44);
  // A 44-column layout under the real section and key, as in HeaderLayoutAndMenu.
  store.WriteString("Config", "FileListHeader", old.ToBase64());
  TMusicFilesList list;
  list.LoadHeaderSections(store);
  // After loading, the old entry no longer reads back, so the default "absent" is returned.
  EXPECT_EQ(store.ReadString("Config", "FileListHeader", "absent"), "absent"); // emptied
  list.header()->resizeSection(1, 123);
  list.SaveHeaderSections(store);
  const auto saved = StoredHeaderLayout(store.ReadString("Config", "FileListHeader", QString()));
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->Columns.size(), FileListColumnCount);
  // Column 1 keeps the width set just before saving.
  EXPECT_EQ(saved->Columns[1].Width, 123);
}

TEST(FileListWidget, PictureHeadersLyricsWidthAndTreeLines)
{
  if (!App())
    GTEST_SKIP() << "another test made a non-widget application";
  TMusicFilesList list;
  QHeaderView* h = list.header();
  // Cover Art and Lyrics show a picture instead of a caption clipped to the
  // narrow column; the caption stays as the tooltip.
  for (int c : {int(flcCoverArt), int(flcLyrics)}) {
    EXPECT_TRUE(list.model()->headerData(c, Qt::Horizontal).toString().isEmpty()) << c;
    EXPECT_EQ(list.model()->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString(), FileListColumnCaption(c));
    EXPECT_FALSE(list.model()->headerData(c, Qt::Horizontal, Qt::DecorationRole).value<QIcon>().isNull()) << c;
  }

  // The lyrics column: narrow for its picture after a stored layout with a
  // wide column; its own width again for text, and the width is kept.
  QString stored;
  THeaderLayout layout = DefaultHeaderLayout();
  // The stored layout gives the lyrics column a text width of 240 and makes it visible.
  layout.Columns[flcLyrics].Width = 240;
  layout.Columns[flcLyrics].Visible = true;
  stored = layout.ToBase64();
  list.LoadHeaderSections([&] { return stored; }, [&](const QString& Text) { stored = Text; });
  ASSERT_TRUE(list.LyricsColumnAsImage());
  // In picture mode the column is narrowed to 30 whatever width was stored.
  EXPECT_EQ(h->sectionSize(flcLyrics), 30);
  list.SetLyricsColumnAsImage(false);
  EXPECT_EQ(h->sectionSize(flcLyrics), 240);
  EXPECT_EQ(h->sectionResizeMode(flcLyrics), QHeaderView::Interactive);
  // Saving in picture mode still stores 240, not 30. A list set to text mode before loading
  // therefore gets 240 back.
  list.SetLyricsColumnAsImage(true);
  list.SaveHeaderSections([&](const QString& Text) { stored = Text; });
  TMusicFilesList other;
  other.SetLyricsColumnAsImage(false);
  other.LoadHeaderSections([&] { return stored; }, [&](const QString& Text) { stored = Text; });
  EXPECT_EQ(other.header()->sectionSize(flcLyrics), 240);

  // Tree lines are painted only when asked for.
  TTempDir dir;
  for (const char* name : {"a/1.mp3", "a/2.mp3", "b/3.mp3"}) {
    // section(u'/', 0, -2) drops the file name, leaving the subfolder a or b to create.
    QDir().mkpath(dir.File(QString::fromLatin1(name)).section(u'/', 0, -2));
    WriteFileBytes(dir.File(QString::fromLatin1(name)), QByteArray());
  }
  // A stub reader marks every file as tagged without reading it, so the empty files still count as
  // music files.
  list.Model()->ReadTag = [](TFileTagData& Data, const QString&, TId3v1Tag*) {
    Data.TagExists = true;
    return true;
  };
  list.Model()->ProcessEvents = nullptr;
  // No progress window and no event pumping while the folder is read.
  list.Model()->ProgressFactory = nullptr;
  list.SetWorkMode(pwmALL);
  list.SetSearchSubfolders(true);
  list.SetCurrentFolder(dir.Path());
  list.resize(600, 300);
  list.expandAll();
  list.show();
  // The viewport is grabbed before and after turning on tree lines, and the two images must
  // differ.
  const QImage plain = list.viewport()->grab().toImage();
  list.SetShowTreeLines(true);
  const QImage lined = list.viewport()->grab().toImage();
  EXPECT_NE(plain, lined);
}
