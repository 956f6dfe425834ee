// The multi-file tag panel and the batch loops on real MP3 files: saving the
// ticked fields with a case choice, removing tags, pasting a copied tag, the
// question before touching every file of a long list, and the whole road in a
// window (open a folder, select two rows, tick Album, type, Save), each write
// checked with mutagen and the audio frames compared.

#include "tests/common/filelist_fixtures.h"
#include "tests/common/installed_data.h"
#include "tests/common/main_window_fixtures.h"
#include "tests/common/modal_answerer.h"
#include "tests/common/paint_recorder.h"
#include "tests/common/tag_panel_fixtures.h"

#include "core/filelist/columns.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/tag_commands.h"
#include "core/settings/secret_store.h"
#include "gui/app/startup.h"
#include "gui/common/paste_tag_dialog.h"
#include "gui/editor/genres_editor.h"
#include "gui/options/program_options_dialog.h"
#include "gui/panels/multi_file_tag_panel.h"
#include "core/batch/batch_runner.h"
#include "taglib/toolkit/file_io.h"
#include "gui/filelist/file_list_view.h"
#include "gui/widgets/check_group_box.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QJsonDocument>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>


using namespace lytest;
using namespace lytest::tagpanel;

namespace {

struct TRecordingHost : TFileListHost {
  QStringList Calls;
  void MainFormBusyYes() override { Calls << "busy"; }
  void MainFormBusyNo() override { Calls << "idle"; }
  void ReLoadFileCoverArt() override { Calls << "cover"; }
};

// Encodes an 8×8 red image as JPEG in memory, to be used as a cover picture; the bytes stay empty
// if Qt has no JPEG writer.
QByteArray SmallJpeg()
{
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG");
  return bytes;
}

// A folder of tagged MP3 files loaded into a file-list model with the real
// library reader.
struct TMp3Folder {
  // Removed with the object, so every file a test writes lives only as long as its TMp3Folder.
  TTempDir Dir;
  TOptionsGuard Options;
  // Collects every message the tagging code reports; the tests expect it empty after each write
  // and print its lines when it is not.
  TRecordingReporter Reporter;
  TMusicFilesModel Model;
  // The MPEG audio frames of the silent MP3 with no tag around them, kept as the reference
  // AudioIntact compares each written file with.
  QByteArray Audio;

  TMp3Folder()
  {
    // Reporter must be wired before any file is written or loaded, or write errors would not reach
    // Messages.
    Model.Tagging.Reporter = &Reporter;
    Model.ProcessEvents = nullptr;
    // Kept off so that loading a folder does not choose rows by itself; the tests choose rows only
    // through Select or the selection model.
    Model.AutoSelectFilesInSelectedFolder = false;
    Audio = MpegAudio(SilentMp3());
  }
  // An empty Audio means no silent MP3 could be made, which the tests report as sox or lame
  // missing before touching any file.
  bool Ready() const { return !Audio.isEmpty(); }

  // Writes an MP3 with these tag values (and an ID3v1 tag when asked).
  void Add(const QString& Name, const TFileTagData& Tag, const QByteArray& Id3v1 = {},
           const QByteArray* Picture = nullptr)
  {
    // Dir.File gives a full path, so a name such as "sub/x.mp3" first needs its parent folder
    // made, which the next line does from the text before the last slash.
    const QString path = Dir.File(Name);
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    // The audio is written first and the tag put on it afterwards by the program's own writer, so
    // the file starts from the same frames Audio holds.
    WriteFileBytes(path, SilentMp3());
    TFileTagData d = Tag;
    QByteArray picture = Picture ? *Picture : QByteArray();
    // A fatal assertion here returns only from Add, not from the calling test; the failure is
    // still recorded and the reporter's messages are printed with it.
    ASSERT_TRUE(WriteFileTagData(d, path, Picture ? &picture : nullptr)) << Reporter.Messages.join(u'\n').toStdString();
    if (!Id3v1.isEmpty()) {
      // An ID3v1 tag of its own, unlike the ID3v2 one.
      QByteArray bytes = ReadFileBytes(path);
      // An ID3v1 tag is the last 128 bytes of the file and starts with "TAG"; any such block the
      // writer left is cut off so the appended block is the only ID3v1 tag.
      if (bytes.size() >= 128 && bytes.mid(bytes.size() - 128, 3) == "TAG")
        bytes.chop(128);
      WriteFileBytes(path, bytes + Id3v1);
    }
  }
  void Load(bool Subfolders = false)
  {
    // The work mode and the subfolder flag are set before the folder, because setting the folder
    // is what reads the files into the model.
    Model.SetWorkMode(pwmALL);
    Model.SetSearchSubfolders(Subfolders);
    Model.SetCurrentFolder(Dir.Path());
  }
  // Linear search over every node, folder rows included, by bare file name; Row("sub") therefore
  // finds the folder row, and a name not in the list gives nullptr.
  TFileListNode* Row(const QString& Name) const
  {
    for (TFileListNode* n = Model.FirstNode(); n; n = Model.NextNode(n))
      if (n->Data.FileName == Name)
        return n;
    return nullptr;
  }
  // Clears the selection first, so only the named rows end up chosen, in any order given.
  void Select(std::initializer_list<const char*> Names)
  {
    Model.MySelectNone();
    for (const char* name : Names)
      Model.SetSelected(Row(QString::fromUtf8(name)), true);
  }
  // Compares only the MPEG frames, so a file whose tags grew, shrank or moved still passes as long
  // as its audio is byte for byte the same.
  bool AudioIntact(const QString& Name) const { return MpegAudio(ReadFileBytes(Dir.File(Name))) == Audio; }
};

// Makes the list's first file row the current and only selected row, as a
// click on it would; that row, or nullptr when the list has no file.
TFileListNode* SelectFirstFileRow(TMusicFilesList* List)
{
  // Folder rows come before or between files when subfolders are searched, so the walk skips every
  // node that is not a file.
  TFileListNode* row = List->Model()->FirstNode();
  while (row && !row->IsFile())
    row = List->Model()->NextNode(row);
  if (row)
    List->selectionModel()->setCurrentIndex(List->Model()->IndexOf(row),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Checks the click-like selection took effect: one file chosen, or none when the walk found no
  // file row.
  EXPECT_EQ(List->SelectedFilesCount(), row ? 1 : 0);
  return row;
}

// Track defaults to an empty string, so records built without a track number leave TrackNr empty.
TFileTagData Tag(const char* Artist, const char* Title, const char* Album, const char* Track = "")
{
  TFileTagData d;
  d.Artist = QString::fromUtf8(Artist);
  d.Title = QString::fromUtf8(Title);
  d.Album = QString::fromUtf8(Album);
  d.TrackNr = QString::fromUtf8(Track);
  return d;
}

} // namespace

TEST(TagPanel, TickedFieldsAndTheCaseChoiceMakeTheRecord)
{
  // The file's own record; Comment and Genre are set beyond the helper's fields so the checks
  // below can see which fields a panel value reaches.
  TFileTagData file = Tag("old artist", "old title", "old album", "4");
  file.Comment = QStringLiteral("old comment");
  file.Genre = QStringLiteral("Rock");

  // Nothing ticked and the case choice off: applying such values must leave every field of the
  // record as it was.
  TTagPanelValues none;
  TFileTagData unchanged = file;
  ApplyTagPanelValues(unchanged, none, TWriteTagsOptions());
  EXPECT_EQ(unchanged, file);

  TTagPanelValues v;
  v.Artist = v.Genre = true;
  v.ArtistText = QStringLiteral("New Artist");
  v.GenreText = QStringLiteral("Jazz");
  // Text in an unticked box must not reach the record; only Artist and Genre are ticked here.
  v.AlbumText = QStringLiteral("typed but not ticked");
  v.CaseOn = true;
  // Item 1 is the upper-case choice, as the table below shows, and it is applied to the whole
  // record, not just the ticked fields.
  v.CaseItem = 1;
  TFileTagData changed = file;
  ApplyTagPanelValues(changed, v, TWriteTagsOptions());
  EXPECT_EQ(changed.Artist, "NEW ARTIST");
  EXPECT_EQ(changed.Genre, "JAZZ");
  EXPECT_EQ(changed.Album, "OLD ALBUM"); // not ticked: the file's value, but converted
  // The title was never ticked and still comes out upper case, which confirms the case choice runs
  // over every field.
  EXPECT_EQ(changed.Title, "OLD TITLE");

  const struct {
    int item;
    const char* title;
  } cases[] = {{0, "hello world"}, {1, "HELLO WORLD"}, {2, "Hello World"}, {3, "Hello world"}, {7, "hELLO wORLD"}};
  for (const auto& c : cases) {
    TFileTagData d = Tag("", "hELLO wORLD", "");
    ApplyCaseConversion(d, c.item, TWriteTagsOptions());
    EXPECT_EQ(d.Title, c.title) << "item " << c.item;
  }
}

TEST(TagPanel, WidgetBoxesEnableTheirFieldsAndCopyFromAFileKeepsThemAlone)
{
  // Widget tests need a QApplication; without one the test is skipped rather than failed.
  if (!App())
    GTEST_SKIP() << "no widget application";
  TMultiFileTagPanel panel;
  // A field's edit box starts disabled and only its tick box enables it.
  EXPECT_FALSE(panel.EditAlbum->isEnabled());
  EXPECT_FALSE(panel.ComboBoxGenre->isEnabled());
  panel.CheckBoxAlbum->click();
  panel.CheckBoxGenre->click();
  EXPECT_TRUE(panel.EditAlbum->isEnabled());
  EXPECT_TRUE(panel.ComboBoxGenre->isEnabled());
  // Clicking Album and Genre enables only those two fields; Artist stays disabled.
  EXPECT_FALSE(panel.EditArtist->isEnabled());

  TFileTagData d = Tag("A", "T", "Al");
  d.Year = QStringLiteral("2001");
  d.Comment = QStringLiteral("C");
  // A genre that is not one of the combo box's entries must still be taken as typed text.
  d.Genre = QStringLiteral("Some Genre Not In The List");
  // Copying from a file fills every field's text but leaves the tick boxes as the user set them,
  // as the checks below on Artist, Album and Genre show.
  panel.CopyFromFile(d);
  const TTagPanelValues v = panel.Values();
  EXPECT_EQ(v.ArtistText, "A"); // a disabled box gets the text too
  EXPECT_EQ(v.AlbumText, "Al");
  EXPECT_EQ(v.YearText, "2001");
  EXPECT_EQ(v.CommentText, "C");
  EXPECT_EQ(v.GenreText, "Some Genre Not In The List");
  EXPECT_FALSE(v.Artist);
  EXPECT_TRUE(v.Album);
  EXPECT_TRUE(v.Genre);
  EXPECT_FALSE(v.CaseOn);

  // The case group has its own check; turning it on and clicking the third button gives CaseOn
  // with item 2.
  panel.RadioGroupTagEditorCase->SetChecked(true);
  panel.RadioGroupTagEditorCase->Button(2)->click();
  EXPECT_TRUE(panel.Values().CaseOn);
  EXPECT_EQ(panel.Values().CaseItem, 2);
}

TEST(TagPanel, CommandStatesFollowFocusSelectionAndClipboard)
{
  // With both flags false and no selected file every command is off, the same as a default
  // TTagCommandStates.
  EXPECT_EQ(TagCommandStates(false, 0, false), TTagCommandStates{});
  // The first flag alone enables the two copy commands and nothing that needs a selection or a
  // clipboard.
  TTagCommandStates s = TagCommandStates(true, 0, false);
  EXPECT_TRUE(s.CopyTag && s.CopyFromFocused);
  EXPECT_FALSE(s.PasteTag || s.PasteTagToSelected || s.SaveTags || s.RemoveTags || s.EditAllTags);
  // Two selected files and a pasteable clipboard enable the selection commands, but Paste Tag and
  // Copy Tag still need the first flag.
  s = TagCommandStates(false, 2, true);
  EXPECT_TRUE(s.PasteTagToSelected && s.SaveTags && s.RemoveTags && s.EditAllTags);
  EXPECT_FALSE(s.PasteTag || s.CopyTag);
  // Paste Tag needs the first flag and the pasteable clipboard together.
  EXPECT_TRUE(TagCommandStates(true, 1, true).PasteTag);
}

// --- the question before every file of a long list ------------------------------

class ProcessAllFiles : public ::testing::Test {
protected:
  // Creates Count distinct files, loads the folder into the fixture's model and selects every row,
  // which is the situation the question is about.
  void Make(int Count)
  {
    for (int i = 0; i < Count; ++i)
      MakeFile(Dir.File(QStringLiteral("f%1.mp3").arg(i)), QStringLiteral("Title=%1").arg(i));
    T.Model.SetCurrentFolder(Dir.Path());
    T.Model.MySelectAll();
  }
  // Declared before T, so the model is destroyed before its folder is removed.
  TTempDir Dir;
  TTestModel T;
};

TEST_F(ProcessAllFiles, AsksOnlyWhenMoreThanFiftyFilesAreAllSelected)
{
  // Each case gives the file count, whether one row is unselected, the option's value and whether
  // the question must appear: 50 files no question, 51 a question, 51 with one row left out or
  // with the option off no question.
  const struct {
    int files;
    bool unselectOne;
    bool option;
    bool asks;
  } cases[] = {
      {50, false, true, false},
      {51, false, true, true},
      {51, true, true, false},
      {51, false, false, false},
  };
  for (const auto& c : cases) {
    // Each case builds its own folder and model instead of using the fixture, because the file
    // count differs from case to case.
    TTempDir dir;
    TTestModel t;
    for (int i = 0; i < c.files; ++i)
      MakeFile(dir.File(QStringLiteral("f%1.mp3").arg(i)), QStringLiteral("Title=%1").arg(i));
    t.Model.SetCurrentFolder(dir.Path());
    t.Model.MySelectAll();
    if (c.unselectOne)
      t.Model.SetSelected(t.Model.FirstNode(), false);
    TBatchFrame frame(t.Model);
    TWindowBatchUi frameUi;
    frame.Ui = &frameUi;
    int asked = 0;
    // Stands in for the real message box: it counts the calls, checks the wording and answers Yes,
    // so DoProcessAllFiles must return true in every case.
    frame.AskWithCheckBox = [&](bool&, const QString&, const QString& Text) {
      ++asked;
      EXPECT_EQ(Text, "Do you really want to apply this operation to all files in the file list?");
      return int(mrYes);
    };
    // A copy of the option per case, since DoProcessAllFiles takes it by reference and may change
    // it.
    bool option = c.option;
    EXPECT_TRUE(frame.DoProcessAllFiles(option));
    EXPECT_EQ(asked, c.asks ? 1 : 0) << c.files << " files, one unselected " << c.unselectOne;
  }
}

TEST_F(ProcessAllFiles, NoWithDontShowAgainRefusesAndSilencesTheQuestion)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  Make(51);
  TBatchFrame frame(T.Model);
  TWindowBatchUi frameUi;
  frame.Ui = &frameUi;
  bool option = true;
  // The real message box: tick its box and press No.
  QString seenText;
  // The real box runs its own event loop and blocks DoProcessAllFiles, so a timer polls every 20
  // ms for the active modal message box and answers it from inside that loop.
  QTimer timer;
  timer.setInterval(20);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Ticks of the timer before the box is shown find no modal widget and do nothing.
    if (!box)
      return;
    seenText = box->text();
    // The tick box is only checked when the box has one; its text and unticked start are part of
    // the check.
    if (box->checkBox()) {
      EXPECT_FALSE(box->checkBox()->isChecked());
      EXPECT_EQ(box->checkBox()->text(), "Don't show this message again");
      box->checkBox()->setChecked(true);
    }
    box->button(QMessageBox::No)->click();
  });
  timer.start();
  // Answering No refuses the operation, and the ticked box writes false into the option passed by
  // reference.
  EXPECT_FALSE(frame.DoProcessAllFiles(option));
  timer.stop();
  EXPECT_EQ(seenText, "Do you really want to apply this operation to all files in the file list?");
  EXPECT_FALSE(option);
  // Silenced: the next command goes on without a question.
  frame.AskWithCheckBox = [](bool&, const QString&, const QString&) -> int {
    ADD_FAILURE() << "asked again";
    return mrNo;
  };
  EXPECT_TRUE(frame.DoProcessAllFiles(option));
}

// --- saving and removing ----------------------------------------------------------

TEST(BatchLoops, SaveWritesTickedArtistInUpperCaseIntoEverySelectedFileOnly)
{
  // Three tagged files of which only a and c are chosen, so the write into the selected files and
  // the untouched b can both be checked.
  TMp3Folder f;
  if (!f.Ready()) {
    // Without a silent MP3 there is nothing to write to, so the test stops here.
    LYTEST_MISSING("sox or lame missing");
  }
  f.Add("a.mp3", Tag("first artist", "song a", "album a", "1"));
  f.Add("b.mp3", Tag("second artist", "song b", "album b", "2"));
  f.Add("c.mp3", Tag("third artist", "song c", "album c", "3"));
  f.Load();
  f.Select({"a.mp3", "c.mp3"});

  TRecordingHost host;
  TBatchFrame frame(f.Model);
  TWindowBatchUi frameUi;
  frame.Ui = &frameUi;
  // The recording host shows that the save wraps its work in exactly one busy and one idle call.
  frame.Host = &host;
  TTagPanelValues v;
  v.Artist = true;
  v.ArtistText = QStringLiteral("The New Artist");
  // Typed but not ticked, so album a and album c must keep their own album, though upper-cased.
  v.AlbumText = QStringLiteral("not ticked");
  v.CaseOn = true;
  v.CaseItem = 1;
  frame.SaveTagsToSelectedFiles(v);
  EXPECT_TRUE(f.Reporter.Messages.isEmpty()) << f.Reporter.Messages.join(u'\n').toStdString();
  EXPECT_EQ(host.Calls, QStringList({"busy", "idle"}));

  const QJsonObject a = MutagenId3v2(f.Dir.File("a.mp3"));
  EXPECT_EQ(a["TPE1"].toString(), "THE NEW ARTIST");
  // Title and album were never ticked yet come out upper case, because the case choice applies to
  // every field of each record; the track number "1" has no letters to change.
  EXPECT_EQ(a["TIT2"].toString(), "SONG A");
  EXPECT_EQ(a["TALB"].toString(), "ALBUM A");
  EXPECT_EQ(a["TRCK"].toString(), "1");
  EXPECT_EQ(MutagenId3v2(f.Dir.File("c.mp3"))["TPE1"].toString(), "THE NEW ARTIST");
  // The unselected file keeps its original, lower-case values.
  const QJsonObject b = MutagenId3v2(f.Dir.File("b.mp3"));
  EXPECT_EQ(b["TPE1"].toString(), "second artist");
  EXPECT_EQ(b["TALB"].toString(), "album b");
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
    EXPECT_TRUE(f.AudioIntact(name)) << name;
  // The rows show what was written.
  EXPECT_EQ(f.Row("a.mp3")->Data.FileTagData.Artist, "THE NEW ARTIST");
  EXPECT_EQ(f.Row("b.mp3")->Data.FileTagData.Artist, "second artist");
}

TEST(BatchLoops, GrowingSaveKeepsTheAudioAndSyncsTheFolderOnce)
{
  TMp3Folder f;
  if (!f.Ready()) {
    LYTEST_MISSING("sox or lame missing");
  }
  // Three files with the same small tag in one folder, all chosen.
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
    f.Add(name, Tag("artist", "song", "album", "1"));
  f.Load();
  f.Select({"a.mp3", "b.mp3", "c.mp3"});
  TBatchFrame frame(f.Model);
  TWindowBatchUi frameUi;
  frame.Ui = &frameUi;
  // A comment far larger than any padding: every file is rewritten through
  // its temporary copy.
  TTagPanelValues v;
  v.Comment = true;
  // 40000 characters is far more than a tag's padding can absorb, so each file has to be rewritten
  // as a whole.
  v.CommentText = QString(40000, u'c');
  // The sync counter is process-wide, so only its increase during this one save is checked.
  const quint64 syncs = TagFolderSyncCount();
  frame.SaveTagsToSelectedFiles(v);
  EXPECT_TRUE(f.Reporter.Messages.isEmpty()) << f.Reporter.Messages.join(u'\n').toStdString();
  // The three renames in one folder are made durable by one fsync of it.
  EXPECT_EQ(TagFolderSyncCount() - syncs, 1u);
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
    // Mutagen must read the whole comment back, and the unticked artist must stay as it was.
    EXPECT_EQ(MutagenId3v2(f.Dir.File(name))["COMM"].toString().size(), 40000) << name;
    EXPECT_EQ(MutagenId3v2(f.Dir.File(name))["TPE1"].toString(), "artist") << name;
    EXPECT_TRUE(f.AudioIntact(name)) << name;
  }
  // Hidden files are counted too, so a temporary copy left behind by the rewrite would make the
  // count more than three.
  EXPECT_EQ(QDir(f.Dir.Path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST(BatchLoops, SaveKeepsThePictureOfEachFile)
{
  TMp3Folder f;
  if (!f.Ready()) {
    LYTEST_MISSING("sox or lame missing");
  }
  const QByteArray jpeg = SmallJpeg();
  // The file gets a picture; saving an unrelated field must not drop it.
  f.Add("p.mp3", Tag("a", "t", "al"), {}, &jpeg);
  f.Load();
  f.Select({"p.mp3"});
  TBatchFrame frame(f.Model);
  TWindowBatchUi frameUi;
  frame.Ui = &frameUi;
  TTagPanelValues v;
  v.Album = true;
  v.AlbumText = QStringLiteral("New Album");
  frame.SaveTagsToSelectedFiles(v);
  const QJsonObject p = MutagenId3v2(f.Dir.File("p.mp3"));
  EXPECT_EQ(p["TALB"].toString(), "New Album");
  // The Mutagen helper reports an APIC frame with the value "picture", so this checks the frame
  // survived the rewrite.
  EXPECT_EQ(p["APIC"].toString(), "picture");
}

TEST(BatchLoops, FolderRowsAloneWriteNothingAndLeaveTheBarAtZero)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TMp3Folder f;
  if (!f.Ready()) {
    LYTEST_MISSING("sox or lame missing");
  }
  f.Add("sub/x.mp3", Tag("a", "t", "al"));
  // Subfolders on, so the folder row "sub" is in the list and can be chosen on its own.
  f.Load(true);
  TFileListNode* folder = f.Row("sub");
  ASSERT_TRUE(folder);
  ASSERT_FALSE(folder->IsFile());
  f.Model.MySelectNone();
  f.Model.SetSelected(folder, true);
  // A folder row is selected but counts as no file, which is the case under test.
  ASSERT_EQ(f.Model.SelectedFilesCount(), 0);
  const QByteArray before = ReadFileBytes(f.Dir.File("sub/x.mp3"));

  QProgressBar bar;
  TBatchFrame frame(f.Model);
  TWindowBatchUi frameUi;
  frame.Ui = &frameUi;
  frameUi.ProgressBar = &bar;
  // Remove asks first; answering Yes makes sure nothing is skipped because of the question.
  frame.Confirm = [](const QString&) { return int(mrYes); };
  TTagPanelValues v;
  v.Artist = true;
  v.ArtistText = QStringLiteral("changed");
  frame.SaveTagsToSelectedFiles(v);
  // With no file to process the bar must not move from 0 and must stay hidden.
  EXPECT_EQ(bar.value(), 0);
  EXPECT_TRUE(bar.isHidden());
  frame.RemoveTagsFromSelectedFiles();
  EXPECT_EQ(bar.value(), 0);
  // Neither the save nor the remove touched the file inside the chosen folder.
  EXPECT_EQ(ReadFileBytes(f.Dir.File("sub/x.mp3")), before);
}

TEST(BatchLoops, RemoveLeavesNoId3v2AndTheRowShowsTheId3v1Tag)
{
  TMp3Folder f;
  if (!f.Ready()) {
    LYTEST_MISSING("sox or lame missing");
  }
  // With this option off, removing the tags keeps the ID3v1 block, whose values the row then
  // shows.
  f.Model.Tagging.Options.DeleteID3v1WhenDeletingID3v2 = false;
  // The ID3v1 block carries different values from the ID3v2 tag, so the row can show which tag it
  // was read from.
  f.Add("both.mp3", Tag("v2 artist", "v2 title", "v2 album", "5"), Id3v1Block("v1 title", "v1 artist", "v1 album", 9));
  f.Add("kept.mp3", Tag("kept artist", "kept", "kept"));
  f.Load();
  f.Select({"both.mp3"});
  // Before removal the row shows the ID3v2 values.
  ASSERT_EQ(f.Row("both.mp3")->Data.FileTagData.Artist, "v2 artist");

  TRecordingHost host;
  TBatchFrame frame(f.Model);
  TWindowBatchUi frameUi;
  frame.Ui = &frameUi;
  frame.Host = &host;
  QStringList asked;
  // Records each question and answers No; the first removal must then write nothing and call no
  // host method.
  frame.Confirm = [&](const QString& Text) {
    asked << Text;
    return int(mrNo);
  };
  frame.RemoveTagsFromSelectedFiles(); // No: nothing happens
  EXPECT_TRUE(ReadFileBytes(f.Dir.File("both.mp3")).startsWith("ID3"));
  EXPECT_TRUE(host.Calls.isEmpty());
  // Exactly one question, with this wording.
  ASSERT_EQ(asked, QStringList{"Do you really want to remove tags from all selected files (cannot be undone)?"});

  frame.Confirm = [](const QString&) { return int(mrYes); };
  // Answered Yes this time, so the removal goes ahead.
  frame.RemoveTagsFromSelectedFiles();
  EXPECT_TRUE(f.Reporter.Messages.isEmpty()) << f.Reporter.Messages.join(u'\n').toStdString();
  const QByteArray bytes = ReadFileBytes(f.Dir.File("both.mp3"));
  // No "ID3" header at the start and nothing for Mutagen to read: the ID3v2 tag is gone.
  EXPECT_FALSE(bytes.startsWith("ID3"));
  EXPECT_TRUE(MutagenId3v2(f.Dir.File("both.mp3")).isEmpty());
  // The last 128 bytes still start with "TAG", so the ID3v1 tag stayed at the end of the file.
  EXPECT_EQ(bytes.right(128).left(3), "TAG");
  EXPECT_TRUE(f.AudioIntact("both.mp3"));
  const TFileTagData& row = f.Row("both.mp3")->Data.FileTagData;
  // The row is read again after removal and now shows the ID3v1 values, including the year and the
  // track number the block carries.
  EXPECT_EQ(row.Artist, "v1 artist");
  EXPECT_EQ(row.Title, "v1 title");
  EXPECT_EQ(row.Album, "v1 album");
  EXPECT_EQ(row.Year, "1999");
  EXPECT_EQ(row.TrackNr, "9");
  // Removing also reloads the cover art, after the busy and idle pair.
  EXPECT_EQ(host.Calls, QStringList({"busy", "idle", "cover"}));
  // The unselected file keeps its tag.
  EXPECT_EQ(MutagenId3v2(f.Dir.File("kept.mp3"))["TPE1"].toString(), "kept artist");
}

// --- copy and paste ---------------------------------------------------------------

TEST(PasteTag, TheRecordKeepsChosenFieldsAndTheTargetsStreamProperties)
{
  TFileTagData copied = Tag("src artist", "src title", "src album", "1/10");
  copied.BPM = QStringLiteral("120");
  copied.Lyrics = QStringLiteral("src lyrics");
  // Stream properties on the copied record that must never reach the target.
  copied.FileProperties.Bitrate = 320;
  copied.FileProperties.Duration = 999;
  TFileTagData target = Tag("dst artist", "dst title", "dst album", "7");
  target.BPM = QStringLiteral("90");
  target.Lyrics = QStringLiteral("dst lyrics");
  target.FileProperties.Bitrate = 128;
  target.FileProperties.Duration = 3;

  // With default keep fields the target keeps its own title, track, BPM and lyrics while artist
  // and album come from the copy.
  const TFileTagData byDefault = BuildPasteRecord(copied, target, TPasteKeepFields{});
  EXPECT_EQ(byDefault.Title, "dst title");
  EXPECT_EQ(byDefault.TrackNr, "7");
  EXPECT_EQ(byDefault.BPM, "90");
  EXPECT_EQ(byDefault.Lyrics, "dst lyrics");
  EXPECT_EQ(byDefault.Artist, "src artist");
  EXPECT_EQ(byDefault.Album, "src album");
  // Stream properties always come from the target, whatever is kept.
  EXPECT_EQ(byDefault.FileProperties, target.FileProperties);

  // All five keep flags off: the result is the whole copied record, with only the target's stream
  // properties.
  const TFileTagData whole = BuildPasteRecord(copied, target, TPasteKeepFields{false, false, false, false, false});
  TFileTagData expected = copied;
  expected.FileProperties = target.FileProperties;
  EXPECT_EQ(whole, expected);
  // The fifth flag keeps the target's artist.
  EXPECT_EQ(BuildPasteRecord(copied, target, TPasteKeepFields{false, false, false, false, true}).Artist,
            "dst artist");
}

TEST(PasteTag, PastingIntoRealFilesCarriesThePictureOrRemovesIt)
{
  TMp3Folder f;
  if (!f.Ready()) {
    LYTEST_MISSING("sox or lame missing");
  }
  const QByteArray jpeg = SmallJpeg();
  TFileTagData withPicture = Tag("pic artist", "pic title", "pic album", "2");
  withPicture.Comment = QStringLiteral("pic comment");
  // The source carries a picture; dst1 has one of its own and dst2 none, so the paste is checked
  // both ways.
  f.Add("src.mp3", withPicture, {}, &jpeg);
  f.Add("plain.mp3", Tag("plain artist", "plain title", "plain album", "8"));
  f.Add("dst1.mp3", Tag("dst artist", "dst title", "dst album", "4"), {}, &jpeg);
  f.Add("dst2.mp3", Tag("dst2 artist", "dst2 title", "dst2 album", "6"));
  f.Load();

  TTagClipboard clip;
  // Reads the source file's tag and picture into the clipboard through the model's tagging
  // settings.
  ASSERT_TRUE(clip.CopyFrom(f.Dir.File("src.mp3"), f.Model.Tagging));
  EXPECT_TRUE(clip.CanPaste());
  EXPECT_FALSE(clip.ImageStream.isEmpty());

  TRecordingHost host;
  TBatchFrame frame(f.Model);
  TWindowBatchUi frameUi;
  frame.Ui = &frameUi;
  frame.Host = &host;
  // The choice is asked once for the whole selection and gets the number of files, two here;
  // default keep fields are returned.
  frame.AskPasteChoice = [](int Count) -> std::optional<TPasteKeepFields> {
    EXPECT_EQ(Count, 2);
    return TPasteKeepFields{};
  };
  f.Select({"dst1.mp3", "dst2.mp3"});
  bool option = true;
  frame.PasteTagToSelectedFiles(clip, option);
  EXPECT_TRUE(f.Reporter.Messages.isEmpty()) << f.Reporter.Messages.join(u'\n').toStdString();
  // Both targets get the copied artist, album and picture, whether they had a picture before or
  // not.
  for (const char* name : {"dst1.mp3", "dst2.mp3"}) {
    const QJsonObject t = MutagenId3v2(f.Dir.File(name));
    EXPECT_EQ(t["TPE1"].toString(), "pic artist") << name;
    EXPECT_EQ(t["TALB"].toString(), "pic album") << name;
    EXPECT_EQ(t["APIC"].toString(), "picture") << name;
    EXPECT_TRUE(f.AudioIntact(name)) << name;
  }
  // Kept by default: dst1's title and dst2's track stay their own.
  EXPECT_EQ(MutagenId3v2(f.Dir.File("dst1.mp3"))["TIT2"].toString(), "dst title");
  EXPECT_EQ(MutagenId3v2(f.Dir.File("dst2.mp3"))["TRCK"].toString(), "6");
  // A paste calls the host in the order busy, cover, idle; the cover reload comes before the idle
  // call.
  EXPECT_EQ(host.Calls, QStringList({"busy", "cover", "idle"}));
  // The row's cover flag is updated without a reload.
  EXPECT_TRUE(f.Row("dst2.mp3")->Data.FileTagData.CoverImageProperties.IsExists);

  // A tag without a picture takes the target's picture away.
  TTagClipboard plain;
  ASSERT_TRUE(plain.CopyFrom(f.Dir.File("plain.mp3"), f.Model.Tagging));
  // A clipboard from a file without a picture holds an empty image stream.
  EXPECT_TRUE(plain.ImageStream.isEmpty());
  frame.AskPasteChoice = [](int Count) -> std::optional<TPasteKeepFields> {
    EXPECT_EQ(Count, 1);
    return TPasteKeepFields{};
  };
  // PasteTag on a single row asks the choice with a count of 1 and reports success.
  EXPECT_TRUE(frame.PasteTag(f.Row("dst1.mp3"), plain));
  const QJsonObject d1 = MutagenId3v2(f.Dir.File("dst1.mp3"));
  EXPECT_EQ(d1["TPE1"].toString(), "plain artist");
  // The APIC frame is gone from dst1 and its row no longer has a cover.
  EXPECT_FALSE(d1.contains("APIC"));
  EXPECT_FALSE(f.Row("dst1.mp3")->Data.FileTagData.CoverImageProperties.IsExists);
  EXPECT_TRUE(f.AudioIntact("dst1.mp3"));

  // Cancel writes nothing.
  const QByteArray before = ReadFileBytes(f.Dir.File("dst2.mp3"));
  // Returning no choice is how the dialog's cancel is modelled; both the single paste and the
  // paste to all selected files must then write nothing.
  frame.AskPasteChoice = [](int) -> std::optional<TPasteKeepFields> { return std::nullopt; };
  EXPECT_FALSE(frame.PasteTag(f.Row("dst2.mp3"), plain));
  frame.PasteTagToSelectedFiles(plain, option);
  EXPECT_EQ(ReadFileBytes(f.Dir.File("dst2.mp3")), before);
}

TEST(PasteTag, IntoAFileOfAnotherFormatTheRowKeepsItsOwnStreamProperties)
{
  TMp3Folder f;
  if (!f.Ready()) {
    LYTEST_MISSING("sox or lame missing");
  }
  const QByteArray jpeg = SmallJpeg();
  f.Add("src.mp3", Tag("mp3 artist", "mp3 title", "mp3 album", "3"), {}, &jpeg);
  // A 0.3 s mono 48 kHz FLAC made by sox, a different format and sample rate from the MP3 copied
  // from.
  ASSERT_EQ(RunProgram("sox", {"-n", "-r", "48000", "-c", "1", f.Dir.File("dst.flac"), "trim", "0", "0.3"}).ExitCode, 0);
  f.Load();
  TFileListNode* row = f.Row("dst.flac");
  ASSERT_TRUE(row);
  // Copied before the paste, to compare the row's stream properties afterwards.
  const TFileProperties own = row->Data.FileTagData.FileProperties;
  ASSERT_EQ(own.Samplerate, 48000);

  TTagClipboard clip;
  ASSERT_TRUE(clip.CopyFrom(f.Dir.File("src.mp3"), f.Model.Tagging));
  TBatchFrame frame(f.Model);
  TWindowBatchUi frameUi;
  frame.Ui = &frameUi;
  frame.AskPasteChoice = [](int) -> std::optional<TPasteKeepFields> { return TPasteKeepFields{}; };
  // The tag comes from the MP3, yet the row must keep the FLAC's sample rate and channel count.
  ASSERT_TRUE(frame.PasteTag(row, clip));
  EXPECT_EQ(row->Data.FileTagData.FileProperties.Samplerate, 48000);
  EXPECT_EQ(row->Data.FileTagData.FileProperties.Channels, own.Channels);
  EXPECT_EQ(row->Data.FileTagData.Artist, "mp3 artist");

  // Mutagen reads the FLAC's artist, album, picture count and sample rate, printed with "|"
  // between them.
  const TRunResult r = RunPython(QStringLiteral(R"(
import sys
from mutagen.flac import FLAC
f = FLAC(sys.argv[1])
print(f['ARTIST'][0], f['ALBUM'][0], len(f.pictures), f.info.sample_rate, sep='|')
)"),
                                 {f.Dir.File("dst.flac")});
  EXPECT_EQ(r.Out.trimmed(), "mp3 artist|mp3 album|1|48000") << r.Err.toStdString();
  // flac -t decodes the file to test its integrity, so the paste must have left the audio stream
  // readable.
  EXPECT_EQ(RunProgram("flac", {"-t", "-s", f.Dir.File("dst.flac")}).ExitCode, 0);
}

TEST(PasteTag, NothingToPasteWithoutATagOrOnAFolderRow)
{
  TMp3Folder f;
  if (!f.Ready()) {
    LYTEST_MISSING("sox or lame missing");
  }
  // Written without the program's tag writer, so this file has no tag at all.
  WriteFileBytes(f.Dir.File("bare.mp3"), SilentMp3());
  f.Add("sub/t.mp3", Tag("a", "t", "al"));
  f.Load(true);
  TTagClipboard bare;
  // The result of CopyFrom is not checked here; only that nothing pasteable came out of an
  // untagged file.
  bare.CopyFrom(f.Dir.File("bare.mp3"), f.Model.Tagging);
  EXPECT_FALSE(bare.CanPaste());

  TBatchFrame frame(f.Model);
  TWindowBatchUi frameUi;
  frame.Ui = &frameUi;
  QStringList errors;
  // Collects error texts instead of showing them.
  frame.ShowError = [&](const QString& Text) { errors << Text; };
  // With nothing to paste the keep-field choice must never be asked.
  frame.AskPasteChoice = [](int) -> std::optional<TPasteKeepFields> {
    ADD_FAILURE() << "the choice must not be asked";
    return TPasteKeepFields{};
  };
  bool option = true;
  // The first attempt pastes to the selection; it must stop at the empty clipboard.
  frame.PasteTagToSelectedFiles(bare, option);
  EXPECT_FALSE(frame.PasteTag(f.Row("bare.mp3"), bare));
  TTagClipboard good;
  ASSERT_TRUE(good.CopyFrom(f.Dir.File("sub/t.mp3"), f.Model.Tagging));
  // A good clipboard on a folder row also has nothing to paste.
  EXPECT_FALSE(frame.PasteTag(f.Row("sub"), good));
  // One "Nothing to paste!" for each of the three attempts.
  EXPECT_EQ(errors, QStringList({"Nothing to paste!", "Nothing to paste!", "Nothing to paste!"}));
}

// --- the whole road in a window ---------------------------------------------------

namespace {

// Sends a press and a release per character with key code 0 and the character as text, so the
// widget inserts the text as typed without relying on a key code.
void TypeText(QWidget* Widget, const QString& Text)
{
  // Focus first, since some widgets only take typing while focused.
  Widget->setFocus();
  for (const QChar c : Text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(Widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(Widget, &release);
  }
}

} // namespace

TEST(TagPanelRoad, OpenAFolderSelectTwoRowsTickAlbumTypeAndSave)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  // Keeps the program's settings in a private place for the test's length.
  TPrivateSettings settings;
  TMp3Folder f;
  if (!f.Ready()) {
    LYTEST_MISSING("sox or lame missing");
  }
  f.Add("01 first.mp3", Tag("Artist One", "First", "Old Album", "1"));
  f.Add("02 second.mp3", Tag("Artist Two", "Second", "Old Album", "2"));
  f.Add("03 third.mp3", Tag("Artist Three", "Third", "Old Album", "3"));

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Lyrano"));
  auto* central = new QWidget(&window);
  auto* layout = new QVBoxLayout(central);
  // A bare window built here rather than the program's main window: the list, a progress bar and
  // the tag commands' panel in one column.
  auto* list = new TMusicFilesList(central);
  auto* bar = new QProgressBar(central);
  layout->addWidget(list);
  layout->addWidget(bar);
  window.setCentralWidget(central);
  TRecordingHost host;
  bool showWarning = true;
  // The commands take the window, the list, the recording host, the bar and the warning flag; the
  // panel they make is added below the list.
  auto* commands = new TMainTagCommands(&window, list, &host, bar, &showWarning);
  layout->addWidget(commands->Panel());
  window.resize(1000, 700);
  window.show();

  // ID3v2 mode; loading the folder gives exactly the three files as rows.
  list->SetWorkMode(pwmMp3V2);
  list->SetCurrentFolder(f.Dir.Path());
  ASSERT_EQ(list->model()->rowCount(), 3);
  // With no row selected Save Tags is off.
  EXPECT_FALSE(commands->Panel()->actMainFunctions_SaveTags->isEnabled());

  // Select the first two rows as the user does: click, then Shift+click.
  QItemSelectionModel* sel = list->selectionModel();
  // The first row becomes current and selected, as a click would make it.
  sel->setCurrentIndex(list->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Then rows 0 to 1 are selected as a Shift+click would, so the current row stays row 0.
  sel->select(QItemSelection(list->model()->index(0, 0), list->model()->index(1, 0)),
              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  ASSERT_EQ(list->SelectedFilesCount(), 2);
  // Two selected files enable Save Tags.
  EXPECT_TRUE(commands->Panel()->actMainFunctions_SaveTags->isEnabled());

  TMultiFileTagPanel* panel = commands->Panel();
  panel->CheckBoxAlbum->click();
  ASSERT_TRUE(panel->EditAlbum->isEnabled());
  TypeText(panel->EditAlbum, QStringLiteral("The New Album"));
  EXPECT_EQ(panel->EditAlbum->text(), "The New Album");
  // Finds the tool button that shows the Save Tags action, so the click goes through the real
  // button.
  QToolButton* save = ButtonOf(panel, panel->actMainFunctions_SaveTags);
  ASSERT_TRUE(save);
  save->click();

  EXPECT_TRUE(f.Reporter.Messages.isEmpty()) << f.Reporter.Messages.join(u'\n').toStdString();
  EXPECT_EQ(MutagenId3v2(f.Dir.File("01 first.mp3"))["TALB"].toString(), "The New Album");
  EXPECT_EQ(MutagenId3v2(f.Dir.File("02 second.mp3"))["TALB"].toString(), "The New Album");
  EXPECT_EQ(MutagenId3v2(f.Dir.File("02 second.mp3"))["TPE1"].toString(), "Artist Two");
  EXPECT_EQ(MutagenId3v2(f.Dir.File("03 third.mp3"))["TALB"].toString(), "Old Album");
  for (const char* name : {"01 first.mp3", "02 second.mp3", "03 third.mp3"})
    EXPECT_TRUE(f.AudioIntact(name)) << name;
  // The rows show the new album, the bar is back at rest.
  const int albumColumn = [&] {
    for (int c = 0; c < list->model()->columnCount(); ++c)
      if (list->model()->headerData(c, Qt::Horizontal).toString() == u"Album")
        return c;
    return -1;
  }();
  ASSERT_GE(albumColumn, 0);
  EXPECT_EQ(list->model()->index(0, albumColumn).data().toString(), "The New Album");
  EXPECT_EQ(list->model()->index(2, albumColumn).data().toString(), "Old Album");
  EXPECT_EQ(bar->value(), 0);
  // Earlier host calls are skipped; from the first "busy" on, the save calls exactly busy then
  // idle.
  EXPECT_EQ(host.Calls.mid(host.Calls.indexOf("busy")), QStringList({"busy", "idle"}));

  // Copy Tag from the focused row, Paste Tag to the third row.
  commands->actFile_CopyTagExecute();
  EXPECT_TRUE(commands->actFile_PasteTag->isEnabled());
  EXPECT_EQ(commands->Clipboard().Tag.Album, "The New Album");
}

// The same road through the program's own start and main window.
TEST(TagPanelRoad, TheMainWindowStartedOnAFolderSavesTheTypedAlbum)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  // No keyring is set for the program.
  SetProgramKeyring(nullptr); // never the user's keyring
  TMp3Folder f;
  if (!f.Ready()) {
    LYTEST_MISSING("sox or lame missing");
  }
  f.Add("a.mp3", Tag("Artist A", "Song A", "Old Album", "1"));
  f.Add("b.mp3", Tag("Artist B", "Song B", "Old Album", "2"));
  f.Add("c.mp3", Tag("Artist C", "Song C", "Old Album", "3"));

  // Runs the program's startup with the folder as its argument, as a command line would.
  std::unique_ptr<TFormMain> form = RunStartupSequence({f.Dir.Path()});
  ASSERT_TRUE(form);
  TMusicFilesList* list = form->MusicFilesList;
  // Both paths are cleaned, since the list may keep its folder with or without a trailing slash.
  ASSERT_EQ(QDir::cleanPath(list->CurrentFolder()), QDir::cleanPath(f.Dir.Path()));
  ASSERT_EQ(list->Model()->TotalFilesCount(), 3);
  EXPECT_GE(form->minimumWidth(), 745);

  auto* panel = form->findChild<TMultiFileTagPanel*>();
  ASSERT_TRUE(panel);
  // The main form and the panel share one case radio group.
  EXPECT_EQ(form->RadioGroupTagEditorCase, panel->RadioGroupTagEditorCase);

  // Rows in list order: select the last two.
  QItemSelectionModel* sel = list->selectionModel();
  // Row 1 becomes current without changing the selection, then rows 1 and 2 are selected.
  sel->setCurrentIndex(list->model()->index(1, 0), QItemSelectionModel::NoUpdate);
  sel->select(QItemSelection(list->model()->index(1, 0), list->model()->index(2, 0)),
              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  ASSERT_EQ(list->SelectedFilesCount(), 2);
  // The file names are taken from the list itself, since the rows follow the list's own order.
  const QString first = list->model()->index(1, 0).data().toString();
  const QString second = list->model()->index(2, 0).data().toString();
  const QString other = list->model()->index(0, 0).data().toString();

  panel->CheckBoxAlbum->click();
  TypeText(panel->EditAlbum, QStringLiteral("Road Album"));
  QToolButton* save = ButtonOf(panel, panel->actMainFunctions_SaveTags);
  ASSERT_TRUE(save);
  ASSERT_TRUE(save->isEnabled());
  save->click();

  EXPECT_TRUE(f.Reporter.Messages.isEmpty()) << f.Reporter.Messages.join(u'\n').toStdString();
  EXPECT_EQ(MutagenId3v2(f.Dir.File(first))["TALB"].toString(), "Road Album");
  EXPECT_EQ(MutagenId3v2(f.Dir.File(second))["TALB"].toString(), "Road Album");
  EXPECT_EQ(MutagenId3v2(f.Dir.File(other))["TALB"].toString(), "Old Album");
  for (const QString& name : {first, second, other})
    EXPECT_TRUE(f.AudioIntact(name)) << name.toStdString();
  // The red lamp is off once the save ends.
  EXPECT_FALSE(form->ImageRedLed->isVisible());
  EXPECT_EQ(form->ProgressBar->value(), 0);

  // The keypad "+" typed in the panel's comment field selects every file.
  panel->CheckBoxComment->click();
  // Focus only goes to the field if the form is the active window.
  QApplication::setActiveWindow(form.get());
  panel->EditComment->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), panel->EditComment);
  {
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
    QApplication::sendEvent(panel->EditComment, &plus);
    // The keypad plus is caught before the field inserts it: all three files are selected and the
    // comment stays empty.
    EXPECT_EQ(list->SelectedFilesCount(), 3);
    EXPECT_TRUE(panel->EditComment->text().isEmpty());
  }
  // The form is destroyed while the test's settings and folder still exist.
  form.reset();
}

// Saving more than fifty files, all chosen with Ctrl+A, after the question
// with its "Don't show this message again" box, answered Yes: every file
// gets the typed comment (mutagen) with its audio untouched, the bar runs to
// 100 and is hidden at the end. The window is whole while the loop runs:
// every widget under the closed box paints again (a repaint of the window
// alone leaves out the list, its header and the panels, which paint their
// own background), and the window is painted at a person's pace, not after
// every file, but once more as the loop ends (the bar hidden by then).
TEST(TagPanelRoad, ASaveOfManyFilesPaintsTheWindowWholeAfterTheQuestionAndAtAPersonsPace)
{
  using namespace lytest::mainwindow;
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  TMp3Folder f;
  if (!f.Ready()) {
    LYTEST_MISSING("sox or lame missing");
  }
  // More files than the limit that triggers the question.
  const int count = ProcessAllFilesLimit + 10;
  QStringList names;
  for (int i = 0; i < count; ++i) {
    // Names padded to two digits, such as "00 song.mp3" and "07 song.mp3", so they sort in the
    // order they were made; each title is its file name.
    names << QStringLiteral("%1 song.mp3").arg(i, 2, 10, QChar(u'0'));
    f.Add(names.back(), Tag("Artist", qPrintable(names.back()), "Album"));
  }
  std::unique_ptr<TFormMain> form = StartMainWindow(f.Dir.Path());
  ASSERT_TRUE(form);
  TMusicFilesList* list = form->MusicFilesList;
  ASSERT_EQ(list->Model()->TotalFilesCount(), count);
  // Ctrl+A on the form selects every file.
  PressKey(*form, Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(list->SelectedFilesCount(), count);
  QTabBar* tabs = form->PageControl->tabBar();
  // Shows the second page of the form's tabs, where the panel is expected to be visible.
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
  TMultiFileTagPanel* panel = form->TagCommands()->Panel();
  ASSERT_TRUE(panel->isVisible());
  // Clicked 8 pixels from its left edge, on the tick box itself rather than its label.
  QTest::mouseClick(panel->CheckBoxComment, Qt::LeftButton, Qt::NoModifier,
                    QPoint(8, panel->CheckBoxComment->height() / 2));
  ASSERT_TRUE(panel->CheckBoxComment->isChecked());
  QTest::keyClicks(panel->EditComment, QStringLiteral("Many Files"));
  QToolButton* save = ButtonOf(panel, panel->actMainFunctions_SaveTags);
  ASSERT_TRUE(save && save->isEnabled());
  // Pending paints are done before the count begins, so they do not count against the save.
  QTest::qWait(50); // what the clicks left to paint is painted before the count starts

  // While the save runs (the busy lamp red): the paints of each widget, and
  // for each paint of the window itself whether the bar was showing.
  TPaintRecorder paints;
  // Paints are recorded only while the busy lamp is visible, which is exactly while the save runs.
  paints.While = [&] { return form->ImageRedLed->isVisible(); };
  QList<bool> windowWithBar;
  // For each paint of the window itself, whether the bar showed at that moment.
  paints.OnPaint = [&](QWidget* W) {
    if (W == form.get())
      windowWithBar << form->ProgressBar->isVisible();
  };
  QStringList barPositions;
  // Records each value the bar takes while it is visible.
  QObject::connect(form->ProgressBar, &QProgressBar::valueChanged, form->ProgressBar, [&](int Value) {
    if (form->ProgressBar->isVisible())
      barPositions << QString::number(Value);
  });
  std::vector<TPaintRecorder::TWidgetUnder> underBox;
  QElapsedTimer clock;
  // Answers the first message box that has a tick box and a Yes button; other windows are left
  // alone.
  TModalAnswerer answer([&](QWidget* W) {
    auto* box = qobject_cast<QMessageBox*>(W);
    if (!box || !box->checkBox() || !box->button(QMessageBox::Yes))
      return false;
    EXPECT_EQ(box->text(), "Do you really want to apply this operation to all files in the file list?");
    EXPECT_FALSE(box->checkBox()->isChecked());
    // The widgets under the box are noted before it closes; counting and the clock start just
    // before Yes is pressed.
    underBox = TPaintRecorder::InnerWidgetsUnder(form.get(), box->frameGeometry());
    paints.Counting = true;
    clock.start();
    QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    return true;
  });
  QTest::mouseClick(save, Qt::LeftButton);
  // Read after the save's click returns, so it covers the question and the whole loop.
  const qint64 elapsed = clock.elapsed();
  paints.Counting = false;
  ASSERT_EQ(answer.Answered, 1);
  EXPECT_TRUE(f.Reporter.Messages.isEmpty()) << f.Reporter.Messages.join(u'\n').toStdString();

  // Every file written, the bar run to the end and hidden.
  const TRunResult read = RunPython(QStringLiteral(R"(
import json, os, sys
from mutagen.id3 import ID3
print(json.dumps({os.path.basename(p): str(ID3(p, load_v1=False).getall('COMM')[0].text[0])
                  for p in sys.argv[1:]}))
)"),
                                    [&] {
                                      QStringList paths;
                                      for (const QString& n : names)
                                        paths << f.Dir.File(n);
                                      return paths;
                                    }());
  // A failing script would give no JSON, so its error is shown first.
  ASSERT_EQ(read.ExitCode, 0) << read.Err.toStdString();
  const QJsonObject comments = QJsonDocument::fromJson(read.Out).object();
  for (const QString& n : names) {
    EXPECT_EQ(comments[n].toString(), "Many Files") << n.toStdString();
    EXPECT_TRUE(f.AudioIntact(n)) << n.toStdString();
  }
  ASSERT_FALSE(barPositions.isEmpty());
  // The bar reached 100 while still visible.
  EXPECT_TRUE(barPositions.contains("100")) << barPositions.join(u' ').toStdString();
  EXPECT_TRUE(form->ProgressBar->isHidden());
  // At the end the bar is hidden and back at 0, and the lamp is off.
  EXPECT_EQ(form->ProgressBar->value(), 0);
  EXPECT_FALSE(form->ImageRedLed->isVisible());

  // Whole after the question: each widget of the window under the box (the
  // innermost ones, which no child covers) painted again.
  EXPECT_GT(underBox.size(), 5u);
  const QStringList unpainted = paints.Unpainted(underBox);
  EXPECT_TRUE(unpainted.isEmpty()) << unpainted.join(u", ").toStdString();
  // The list's header viewport is one of the widgets that paints its own background and must have
  // painted again.
  EXPECT_GT(paints.Of(list->header()->viewport()), 0);

  // At a person's pace: at most one paint of the window per 50 ms the
  // command took, beside the one at the start and the one at the end; the
  // last one shows the bar hidden.
  ASSERT_FALSE(windowWithBar.isEmpty());
  // The last paint of the window shows the bar already hidden.
  EXPECT_FALSE(windowWithBar.back());
  // For example 1200 ms allows at most 1200 / 50 + 3 = 27 paints of the window.
  EXPECT_LE(windowWithBar.size(), elapsed / 50 + 3) << elapsed << " ms for " << count << " files";
  form.reset();
}

// A file that only looks like an MP4 (no "ftyp" box) cannot be written:
// Save and a click on its stars both show the error box with the reason, and
// the file stays as it was.
TEST(TagPanelRoad, AFailedWriteOfAGarbageM4aShowsItsReason)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  SetProgramKeyring(nullptr);
  TTempDir dir;
  // 4000 bytes filled by a fixed formula, so the final check can compare the file with the same
  // array.
  QByteArray garbage(4000, '\0');
  for (int i = 0; i < garbage.size(); ++i)
    garbage[i] = char((i * 131 + 7) % 251);
  const QString bad = dir.File("bad.m4a");
  WriteFileBytes(bad, garbage);

  std::unique_ptr<TFormMain> form = RunStartupSequence({dir.Path()});
  ASSERT_TRUE(form);
  QApplication::setActiveWindow(form.get());
  TMusicFilesList* list = form->MusicFilesList;
  ASSERT_EQ(list->Model()->TotalFilesCount(), 1);
  // Makes the only row, the garbage file, current and selected.
  TFileListNode* row = SelectFirstFileRow(list);
  ASSERT_TRUE(row);

  QStringList boxes;
  // Records each message box's text and presses its Ok button.
  TModalAnswerer answer([&](QWidget* W) {
    auto* box = qobject_cast<QMessageBox*>(W);
    if (!box)
      return false;
    boxes << box->text();
    box->button(QMessageBox::Ok)->click();
    return true;
  });
  // The error text must name the file and quote "ftyp".
  const auto says = [](const QString& Text) {
    return Text.contains("bad.m4a") && Text.contains("\"ftyp\"");
  };

  // Save from the tag panel.
  auto* panel = form->findChild<TMultiFileTagPanel*>();
  ASSERT_TRUE(panel);
  panel->CheckBoxAlbum->click();
  TypeText(panel->EditAlbum, QStringLiteral("Album"));
  QToolButton* save = ButtonOf(panel, panel->actMainFunctions_SaveTags);
  ASSERT_TRUE(save && save->isEnabled());
  save->click();
  // One error box from the save.
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(says(boxes[0])) << boxes[0].toStdString();

  // A click on the third star.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  // Scrolls the rating cell into view before taking its rectangle.
  list->scrollTo(list->Model()->IndexOf(row, flcRating));
  const QRect cell = list->visualRect(list->Model()->IndexOf(row, flcRating));
  ASSERT_TRUE(cell.isValid());
  // The cell is split into five equal parts; for a 100-pixel cell the point is left + 40 + 10 + 1
  // = left + 51, the middle of the third part.
  const QPoint third(cell.left() + 2 * (cell.width() / 5) + cell.width() / 10 + 1, cell.center().y());
  // The mouse is moved over the cell first, then clicked.
  QTest::mouseMove(list->viewport(), third);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, third);
  ASSERT_EQ(boxes.size(), 2);
  EXPECT_TRUE(says(boxes[1])) << boxes[1].toStdString();
  // The failed write leaves the row's rating at 0 and the file's bytes as they were.
  EXPECT_EQ(row->Data.FileTagData.Rating, 0);
  EXPECT_EQ(ReadFileBytes(bad), garbage);
  form.reset();
}

// Another program changes one of the chosen files: Save from the panel
// refuses to put the list's older values over that change, reads that file's
// row again at once and says so; the rows chosen and the panel's ticked value
// stay as they were, so a second Save writes the value into the chosen files
// only, beside the other program's change. (Refresh File List, which the
// message used to send the user to, chooses every file again under the same
// ticked value.) In English and in German.
TEST(TagPanelRoad, ASaveOverAnotherProgramsChangeReadsItsRowAgainAndKeepsTheChoice)
{
  using namespace lytest::mainwindow;
  if (!App())
    GTEST_SKIP() << "no widget application";
  TInstalledData data;
  if (!data.Ok)
    FAIL() << "the build did not make the German translation";
  TPrivateSettings settings;
  TMp3Folder f;
  if (!f.Ready()) {
    LYTEST_MISSING("sox or lame missing");
  }
  // Six files: a and b are used in English, c and d in German, e and f never chosen.
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3", "f.mp3"})
    f.Add(QString::fromLatin1(name), Tag("Artist", "Song", "Old Album"));

  std::unique_ptr<TFormMain> form = StartMainWindow(f.Dir.Path());
  ASSERT_TRUE(form);
  TMusicFilesList* list = form->MusicFilesList;
  TMusicFilesModel* m = list->Model();
  auto* panel = form->findChild<TMultiFileTagPanel*>();
  ASSERT_TRUE(panel);
  QToolButton* save = ButtonOf(panel, panel->actMainFunctions_SaveTags);
  ASSERT_TRUE(save);
  // The Title column is found by its caption; the last match wins.
  int titleColumn = -1;
  for (int c = 0; c < FileListColumnCount; ++c)
    if (FileListColumnCaption(c) == QStringLiteral("Title"))
      titleColumn = c;
  ASSERT_GE(titleColumn, 0);
  // The title the list shows for the named file.
  const auto shownTitle = [&](const QString& Name) {
    return m->index(RowNamed(list, Name).row(), titleColumn).data().toString();
  };
  // The selected file names in the model's order, joined by spaces.
  const auto chosen = [&] {
    QStringList names;
    for (TFileListNode* n = m->GetFirstSelected(); n; n = m->GetNextSelected(n))
      names << n->Data.FileName;
    return names.join(u' ');
  };
  // The ID3v2 album of the named file, read by Mutagen.
  const auto album = [&](const char* Name) { return MutagenId3v2(f.Dir.File(QString::fromLatin1(Name)))["TALB"].toString(); };

  // The user clicks the first row, Ctrl+clicks the second, turns to the
  // panel's page, ticks Album and types; another program changes the first
  // file; Save.
  const auto road = [&](const char* First, const char* Second, const QString& Value, const QString& ReadAgain) {
    const QString first = QString::fromLatin1(First), second = QString::fromLatin1(Second);
    QApplication::setActiveWindow(form.get());
    // A click on the first row, then a Ctrl+click on the second, chooses exactly those two.
    ClickRow(list, first);
    const QModelIndex secondRow = RowNamed(list, second);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->visualRect(secondRow).center());
    ASSERT_EQ(chosen(), first + u' ' + second);
    QTabBar* tabs = form->PageControl->tabBar();
    // Opens the panel's page by clicking its tab.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(form->PageControl->indexOf(panel)).center());
    ASSERT_EQ(form->PageControl->currentWidget(), panel);
    // Album is ticked only if it is not, because the second road finds it still ticked from the
    // first.
    if (!panel->CheckBoxAlbum->isChecked())
      QTest::mouseClick(panel->CheckBoxAlbum, Qt::LeftButton);
    ASSERT_TRUE(panel->CheckBoxAlbum->isChecked());
    // Cleared before typing, so the second road's value does not follow the first.
    panel->EditAlbum->clear();
    TypeText(panel->EditAlbum, Value);

    const QString file = f.Dir.File(first);
    // Changes the first file's title outside the program; its bytes are kept to show the save left
    // them alone.
    SetTitleAsAnotherProgram(file);
    const QByteArray theirs = ReadFileBytes(file);
    TWindowWatcher watcher;
    QTest::mouseClick(save, Qt::LeftButton);
    // Exactly one window appears for the save, and it is application-modal.
    ASSERT_EQ(watcher.Seen.size(), 1u);
    EXPECT_EQ(watcher.Seen[0].Modality, Qt::ApplicationModal);
    const QString text = watcher.Seen[0].Text;
    // The message names the changed file's path and says, in the current language, that it was
    // read again.
    EXPECT_TRUE(text.contains(file)) << text.toStdString();
    EXPECT_TRUE(text.contains(ReadAgain)) << text.toStdString();
    // The other program's file as it left it, its row showing it; the other
    // chosen file written.
    EXPECT_EQ(ReadFileBytes(file), theirs);
    // The row was read again and shows the other program's title, while the second row keeps
    // "Song".
    EXPECT_EQ(shownTitle(first), "Their Title");
    EXPECT_EQ(shownTitle(second), "Song");
    EXPECT_EQ(album(Second), Value);
    // Nothing else changed under the user's eyes.
    EXPECT_EQ(chosen(), first + u' ' + second);
    EXPECT_TRUE(panel->CheckBoxAlbum->isChecked());
    EXPECT_EQ(panel->EditAlbum->text(), Value);

    // Save again: the two chosen files, the other program's title kept.
    TWindowWatcher second_;
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_TRUE(second_.Seen.empty()) << second_.Seen.front().Text.toStdString();
    const QJsonObject tags = MutagenId3v2(file);
    EXPECT_EQ(tags["TALB"].toString(), Value);
    EXPECT_EQ(tags["TIT2"].toString(), "Their Title");
    EXPECT_EQ(album(Second), Value);
    EXPECT_TRUE(f.AudioIntact(first));
  };
  road("a.mp3", "b.mp3", QStringLiteral("New Album"), QStringLiteral("has been read again"));
  // The same road in German with the next two files.
  ChooseLanguage(*form, QStringLiteral("Deutsch"));
  road("c.mp3", "d.mp3", QStringLiteral("Neues Album"), QStringLiteral("wurde neu gelesen"));
  // The files nobody chose kept their album.
  EXPECT_EQ(album("e.mp3"), "Old Album");
  EXPECT_EQ(album("f.mp3"), "Old Album");
  EXPECT_EQ(album("a.mp3"), "New Album");
  form.reset();
  // The language is set back to the native one for the tests that follow.
  SwitchLanguage(NativeLanguageNumber());
}

TEST(TagPanelRoad, CopyTagFromAnUntaggedFileLeavesNothingToPasteAndFolderRowsCopyNothing)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TMp3Folder f;
  if (!f.Ready()) {
    LYTEST_MISSING("sox or lame missing");
  }
  WriteFileBytes(f.Dir.File("bare.mp3"), SilentMp3());
  f.Add("sub/tagged.mp3", Tag("Sub Artist", "Sub Title", "Sub Album"));

  QMainWindow window;
  auto* list = new TMusicFilesList(&window);
  window.setCentralWidget(list);
  bool showWarning = true;
  // No host and no progress bar here; the commands work on the list alone.
  TMainTagCommands commands(&window, list, nullptr, nullptr, &showWarning);
  window.show();
  list->SetWorkMode(pwmALL);
  list->SetSearchSubfolders(true);
  list->SetCurrentFolder(f.Dir.Path());

  // Finds a row's index by bare file name, folder rows included; an invalid index if none.
  const auto rowOf = [&](const QString& Name) {
    TMusicFilesModel* m = list->Model();
    for (TFileListNode* n = m->FirstNode(); n; n = m->NextNode(n))
      if (n->Data.FileName == Name)
        return m->IndexOf(n);
    return QModelIndex();
  };
  // Makes the named row current and the only one selected; a fatal assertion returns only from
  // this helper.
  const auto focus = [&](const QString& Name) {
    const QModelIndex i = rowOf(Name);
    ASSERT_TRUE(i.isValid()) << Name.toStdString();
    list->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  };

  // The tagged file first: something to paste.
  focus("tagged.mp3");
  EXPECT_TRUE(commands.actFile_CopyTag->isEnabled());
  // Copying a tagged file enables both paste commands.
  commands.actFile_CopyTag->trigger();
  EXPECT_TRUE(commands.actFile_PasteTag->isEnabled());
  EXPECT_TRUE(commands.actFile_PasteTagToSelected->isEnabled());

  // An untagged file replaces it with nothing.
  focus("bare.mp3");
  // An untagged file replaces the clipboard with nothing pasteable, and both paste commands turn
  // off.
  commands.actFile_CopyTag->trigger();
  EXPECT_FALSE(commands.Clipboard().CanPaste());
  EXPECT_FALSE(commands.actFile_PasteTag->isEnabled());
  EXPECT_FALSE(commands.actFile_PasteTagToSelected->isEnabled());

  // Copy from Focused File: a file row fills the fields, a folder row does nothing.
  focus("tagged.mp3");
  // A focused file row fills the panel's fields from its tag.
  commands.Panel()->actMainFunctions_CopyFromFocused->trigger();
  EXPECT_EQ(commands.Panel()->EditArtist->text(), "Sub Artist");
  EXPECT_EQ(commands.Panel()->EditAlbum->text(), "Sub Album");
  focus("sub");
  // On a folder row the action is off; calling its handler directly must still leave the cleared
  // field empty.
  EXPECT_FALSE(commands.Panel()->actMainFunctions_CopyFromFocused->isEnabled());
  commands.Panel()->EditArtist->clear();
  commands.actMainFunctions_CopyFromFocusedExecute();
  EXPECT_TRUE(commands.Panel()->EditArtist->text().isEmpty());
  // Copy Tag is off on a folder row too.
  EXPECT_FALSE(commands.actFile_CopyTag->isEnabled());
}

// Three files chosen on the started main window, the tag panel's page shown
// by Ctrl+F4, Genre ticked and "Jazzy" typed: Tools › Genre List Editor and
// Tools › Options, each closed with OK, leave the typed genre in the box (they
// refill only its list), so Save Tags writes "Jazzy" into every file; a box
// left empty stays empty.
TEST(TagPanelRoad, TheTypedGenreOutlivesTheGenreListEditorAndTheOptions)
{
  using namespace lytest::mainwindow;
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  TMp3Folder f;
  if (!f.Ready()) {
    LYTEST_MISSING("sox or lame missing");
  }
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
    f.Add(QString::fromLatin1(name), Tag("Artist", "Song", "Album"));
  std::unique_ptr<TFormMain> form = StartMainWindow(f.Dir.Path());
  ASSERT_TRUE(form);
  auto* panel = form->findChild<TMultiFileTagPanel*>();
  ASSERT_TRUE(panel);
  // Ctrl+A selects the three files; Ctrl+F4 shows the panel's page.
  PressKey(*form, Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(form->MusicFilesList->SelectedFilesCount(), 3);
  PressKey(*form, Qt::Key_F4, Qt::ControlModifier);
  ASSERT_EQ(form->PageControl->currentWidget(), panel);
  QCheckBox* tick = panel->CheckBoxGenre;
  QTest::mouseClick(tick, Qt::LeftButton, Qt::NoModifier, QPoint(8, tick->height() / 2));
  ASSERT_TRUE(panel->CheckBoxGenre->isChecked());
  QComboBox* genre = panel->ComboBoxGenre;
  ASSERT_TRUE(genre->isEnabled());
  // Typed into the combo box's own line edit, since the typed genre is not one of its entries.
  TypeText(genre->lineEdit(), QStringLiteral("Jazzy"));
  ASSERT_EQ(genre->currentText(), "Jazzy");

  // Runs a command of the Tools menu and presses OK in the window it opens.
  const auto okIn = [&](const char* Action, const std::function<QPushButton*(QWidget*)>& Ok) {
    SCOPED_TRACE(Action);
    QAction* a = ActionNamed(*form, QString::fromLatin1(Action));
    ASSERT_TRUE(a);
    TModalAnswerer answer([&](QWidget* W) {
      QPushButton* ok = Ok(W);
      if (ok)
        QTest::mouseClick(ok, Qt::LeftButton);
      return ok != nullptr;
    });
    ASSERT_TRUE(ClickCommand(*form, a));
    EXPECT_EQ(answer.Answered, 1);
  };
  const auto editorOk = [](QWidget* W) {
    auto* editor = qobject_cast<TFormGenresEditor*>(W);
    return editor ? editor->ButtonOk : nullptr;
  };
  okIn("actOptions_GenreListEditor", editorOk);
  EXPECT_EQ(genre->currentText(), "Jazzy");
  // The editor's OK refilled the genre list, yet the typed text stayed.
  EXPECT_GT(genre->count(), 100); // the list was refilled
  okIn("actOptions_ProgramOptions", [](QWidget* W) {
    auto* options = qobject_cast<TFormProgramOptions*>(W);
    return options ? options->ButtonOk : nullptr;
  });
  EXPECT_EQ(genre->currentText(), "Jazzy");

  QToolButton* save = ButtonOf(panel, panel->actMainFunctions_SaveTags);
  ASSERT_TRUE(save);
  QTest::mouseClick(save, Qt::LeftButton);
  EXPECT_TRUE(f.Reporter.Messages.isEmpty()) << f.Reporter.Messages.join(u'\n').toStdString();
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
    // Every selected file gets the typed genre, with its audio unchanged.
    EXPECT_EQ(MutagenId3v2(f.Dir.File(QString::fromLatin1(name)))["TCON"].toString(), "Jazzy") << name;
    EXPECT_TRUE(f.AudioIntact(QString::fromLatin1(name))) << name;
  }

  // Nothing typed: nothing shows after the editor either.
  genre->lineEdit()->setFocus();
  // Ctrl+A and Delete empty the line edit; after the editor it must stay empty.
  QTest::keyClick(genre->lineEdit(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(genre->lineEdit(), Qt::Key_Delete);
  ASSERT_EQ(genre->currentText(), "");
  okIn("actOptions_GenreListEditor", editorOk);
  EXPECT_EQ(genre->currentText(), "");
  form.reset();
}

// Paste Tag to All Selected Files (Ctrl+Alt+V) on the started main window
// with three files chosen: the bar shows the files pasted before each one,
// 0, 33 and 66, and never claims a file done before it is.
TEST(TagPanelRoad, PasteTagToAllSelectedFilesCountsOnlyTheFilesAlreadyPasted)
{
  using namespace lytest::mainwindow;
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  TMp3Folder f;
  if (!f.Ready()) {
    LYTEST_MISSING("sox or lame missing");
  }
  f.Add("a.mp3", Tag("Copied Artist", "Copied Song", "Copied Album"));
  f.Add("b.mp3", Tag("Artist B", "Song B", "Album B"));
  f.Add("c.mp3", Tag("Artist C", "Song C", "Album C"));
  std::unique_ptr<TFormMain> form = StartMainWindow(f.Dir.Path());
  ASSERT_TRUE(form);
  ClickRow(form->MusicFilesList, QStringLiteral("a.mp3"));
  // Ctrl+Shift+C on the clicked row a.mp3 copies its tag; Ctrl+A then selects all three files.
  PressKey(*form, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  PressKey(*form, Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(form->MusicFilesList->SelectedFilesCount(), 3);

  QProgressBar* bar = form->ProgressBar;
  QStringList shown; // each value the bar took while showing
  // Records each value while the bar is visible; a value equal to the current one sends no signal.
  QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int Value) {
    if (bar->isVisible())
      shown << QString::number(Value);
  });
  // Answers the paste window with its Paste button.
  TModalAnswerer answer([](QWidget* W) {
    auto* paste = qobject_cast<TFormPasteTag*>(W);
    if (paste)
      QTest::mouseClick(paste->ButtonPaste, Qt::LeftButton);
    return paste != nullptr;
  });
  // Ctrl+Alt+V pastes to every selected file, a.mp3 included.
  PressKey(*form, Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
  ASSERT_EQ(answer.Answered, 1);
  EXPECT_TRUE(f.Reporter.Messages.isEmpty()) << f.Reporter.Messages.join(u'\n').toStdString();
  for (const char* name : {"b.mp3", "c.mp3"})
    EXPECT_EQ(MutagenId3v2(f.Dir.File(QString::fromLatin1(name)))["TPE1"].toString(), "Copied Artist") << name;
  // Shown at 0 for the first file, 33 and 66 for the next two, then reset (and hidden).
  EXPECT_EQ(shown, (QStringList{"33", "66", "0"}));
  EXPECT_FALSE(bar->isVisible());
  form.reset();
}
