// The tag editor as its user meets it, with the default settings, on real
// files made by the encoders: typing into fields of several pages and clicking
// Save (checked with mutagen, audio unchanged), many files with ticked fields
// and the case choice, the cover and lyrics tools, Save and Next/Prev, a
// failed write that keeps the window and its values, and a window that cannot
// be made.

#include "tests/common/audio_fixtures.h"
#include "tests/common/installed_data.h"
#include "tests/common/main_window_fixtures.h"
#include "tests/common/modal_answerer.h"
#include "tests/common/paint_recorder.h"
#include "tests/common/tag_panel_fixtures.h"

#include "core/batch/batch_runner.h"
#include "core/settings/main_options.h"
#include "core/settings/secret_store.h"
#include "gui/app/startup.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/tag_editor_commands.h"
#include "gui/panels/multi_file_tag_panel.h"
#include "gui/editor/tag_editor.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/dialog_launchers.h"
#include "gui/widgets/check_group_box.h"
#include "taglib/music_file.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

using namespace lytest;
using namespace lytest::audio;
using lytest::tagpanel::TPrivateSettings;

namespace {

QByteArray ImageBytes(const char* Format, QColor Color = Qt::red)
{
  QImage image(16, 12, QImage::Format_RGB32);
  image.fill(Color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, Format);
  return bytes;
}

// A folder of music files in a file-list view, and an editor over it.
struct TEditorFolder {
  TPrivateSettings Settings;
  TOptionsGuard Options;
  TRecordingReporter Reporter;
  TTempDir Dir;
  TMainFormOptions MainOptions; // the defaults
  std::unique_ptr<TMusicFilesList> List;
  std::unique_ptr<TFormTagEditor> Editor;

  // Writes a file of the extension's format with these tags; false when a tool is missing.
  bool Add(const QString& Name, const TFileTagData& Tag)
  {
    const QByteArray audio = MakeAudio(QFileInfo(Name).suffix());
    if (audio.isEmpty())
      return false;
    WriteFileBytes(Dir.File(Name), audio);
    TFileTagData d = Tag;
    EXPECT_TRUE(WriteFileTagData(d, Dir.File(Name), nullptr)) << Reporter.Messages.join(u'\n').toStdString();
    return true;
  }
  void Load()
  {
    List = std::make_unique<TMusicFilesList>();
    List->Model()->ProcessEvents = nullptr;
    // The editor writes through the list's tag operations, as in the program:
    // their box is the recorder.
    List->Model()->Tagging.Reporter = &Reporter;
    List->Model()->AutoSelectFilesInSelectedFolder = false;
    List->resize(800, 300);
    List->show();
    List->SetWorkMode(pwmALL);
    List->SetCurrentFolder(Dir.Path());
  }
  TFileListNode* Row(const QString& Name) const
  {
    for (TFileListNode* n = List->Model()->FirstNode(); n; n = List->Model()->NextNode(n))
      if (n->Data.FileName == Name)
        return n;
    return nullptr;
  }
  void Focus(const QString& Name)
  {
    List->selectionModel()->setCurrentIndex(List->Model()->IndexOf(Row(Name)),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  void SelectAll(const QString& Focused)
  {
    Focus(Focused);
    List->selectAll();
    QApplication::processEvents();
  }
  TFormTagEditor& Open(bool ManyFiles)
  {
    TTagEditorEnvironment env;
    env.List = List.get();
    env.Options = &MainOptions;
    env.Tagging = &List->Model()->Tagging;
    Editor = std::make_unique<TFormTagEditor>(env);
    Editor->FMultiFilesFlag = ManyFiles;
    Editor->show();
    QApplication::processEvents();
    return *Editor;
  }
  TFileTagData Read(const QString& Name)
  {
    TFileTagData d;
    EXPECT_TRUE(ReadFileTagData(d, Dir.File(Name), nullptr, true));
    return d;
  }
};

TFileTagData Tags(const char* Artist, const char* Title, const char* Album)
{
  TFileTagData d;
  d.Artist = QString::fromUtf8(Artist);
  d.Title = QString::fromUtf8(Title);
  d.Album = QString::fromUtf8(Album);
  d.Genre = QStringLiteral("Rock");
  return d;
}

// Replaces the text of a field by typing, as a user does.
void TypeInto(QWidget* Field, const QString& Text)
{
  QWidget* target = Field;
  if (auto* combo = qobject_cast<QComboBox*>(Field); combo && combo->lineEdit())
    target = combo->lineEdit();
  if (qobject_cast<QPlainTextEdit*>(Field))
    Field->setFocus();
  else
    QTest::mouseClick(target, Qt::LeftButton);
  QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(target, Qt::Key_Delete);
  for (QChar c : Text) {
    if (c.unicode() < 128) {
      QTest::keyClick(target, char(c.unicode()));
    } else {
      // A key that only brings its text, as an input method does.
      QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
      QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
}

void ClickTab(TFormTagEditor& E, int Page)
{
  QTabBar* bar = E.PageControl->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(Page).center());
  ASSERT_EQ(E.PageControl->currentIndex(), Page);
}

void Click(QAbstractButton* Button)
{
  ASSERT_TRUE(Button->isVisible() && Button->isEnabled()) << Button->text().toStdString();
  QTest::mouseClick(Button, Qt::LeftButton);
}

// Answers the next message box with a button; returns its text through Text.
void AnswerNextMessage(QMessageBox::StandardButton Button, QString* Text = nullptr, int Tries = 500)
{
  QTimer::singleShot(Tries == 500 ? 0 : 10, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      if (Tries > 0)
        AnswerNextMessage(Button, Text, Tries - 1);
      return;
    }
    if (Text)
      *Text = box->text();
    if (QAbstractButton* b = box->button(Button))
      b->click();
    else
      box->reject();
  });
}

struct TFormatCase {
  const char* Name;
  const char* TitleKey;
  const char* ConductorKey;
  const char* ArtistKey;
};

} // namespace

TEST(TagEditor, OneFileOfEachFormatTypedOnSeveralPagesAndSavedWithTheMouse)
{
  ASSERT_TRUE(App());
  const TFormatCase cases[] = {
      {"song.mp3", "TIT2", "TPE3", "TPE1"},
      {"song.flac", "title", "conductor", "artist"},
      {"song.m4a", "©nam", "cond", "©ART"},
      {"song.wma", "Title", "WM/Conductor", "Author"},
  };
  for (const TFormatCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditorFolder f;
    const QString name = QString::fromUtf8(c.Name);
    const bool made = f.Add(name, Tags("Old Artist", "Old Title", "Old Album"));
    LY_REQUIRE_AUDIO(QByteArray(made ? "1" : ""), c.Name);
    const QByteArray audio = AudioHash(f.Dir.File(name));
    ASSERT_FALSE(audio.isEmpty());
    f.Load();
    f.Focus(name);
    TFormTagEditor& e = f.Open(false);
    EXPECT_TRUE(e.windowTitle().contains(f.Dir.File(name)));
    EXPECT_EQ(static_cast<QLineEdit*>(e.Control(TagTitle))->text(), "Old Title");
    EXPECT_FALSE(e.FieldCheckBox(TagTitle)->isVisible());
    for (const TEditorField& field : TagEditorFields())
      EXPECT_TRUE(e.Control(field.Tag)->isEnabled()) << field.ControlName; // every format keeps every field

    TypeInto(e.Control(TagTitle), QStringLiteral("Новая песня"));
    ClickTab(e, 2);
    TypeInto(e.Control(302), QStringLiteral("The Conductor"));
    ClickTab(e, 0);
    auto* rating = static_cast<QComboBox*>(e.Control(TagRating));
    rating->setFocus();
    QTest::keyClick(rating, Qt::Key_Up); // "Unrated" -> "5 Stars"
    EXPECT_EQ(rating->currentIndex(), 4);
    Click(e.ButtonSave);
    EXPECT_TRUE(e.TagSaved()) << f.Reporter.Messages.join(u'\n').toStdString();
    EXPECT_FALSE(e.isVisible());

    const QJsonObject tags = MutagenTags(f.Dir.File(name));
    EXPECT_EQ(tags[c.TitleKey].toString(), QStringLiteral("Новая песня"));
    EXPECT_EQ(tags[c.ConductorKey].toString(), "The Conductor");
    EXPECT_EQ(tags[c.ArtistKey].toString(), "Old Artist");
    EXPECT_EQ(AudioHash(f.Dir.File(name)), audio);
    const TFileTagData back = f.Read(name);
    EXPECT_EQ(back.Rating, 5);
    EXPECT_EQ(back.Album, "Old Album");
    // The row shows what was written.
    EXPECT_EQ(f.Row(name)->Data.FileTagData.Title, QStringLiteral("Новая песня"));
  }
}

// Save with no edit writes back what the file stored: the picture's
// description, M4A lyrics with CR line breaks, and no media kind where the
// file had none (mutagen's view before and after).
TEST(TagEditor, SaveWithoutAnEditKeepsWhatTheFileStored)
{
  ASSERT_TRUE(App());
  const char* script = R"(
import sys, json, mutagen
from mutagen.id3 import ID3, APIC
from mutagen.flac import FLAC, Picture
from mutagen.mp4 import MP4
path, action = sys.argv[1], sys.argv[2]
png = bytes.fromhex(sys.argv[3]) if len(sys.argv) > 3 else b''
if path.endswith('.mp3'):
    if action == 'make':
        t = ID3(path)
        t.add(APIC(encoding=1, mime='image/png', type=3, desc='Front', data=png))
        t.save(path, v2_version=3)
    t = ID3(path)
    print(json.dumps({'desc': [f.desc for f in t.getall('APIC')]}))
elif path.endswith('.flac'):
    f = FLAC(path)
    if action == 'make':
        p = Picture(); p.type = 3; p.mime = 'image/png'; p.desc = 'front'; p.data = png
        f.add_picture(p); f.save()
        f = FLAC(path)
    print(json.dumps({'desc': [p.desc for p in f.pictures]}))
else:
    m = MP4(path)
    if action == 'make':
        m['\xa9lyr'] = ['one\rtwo']; m.save()
        m = MP4(path)
    print(json.dumps({'lyrics': m.get('\xa9lyr', [''])[0], 'stik': 'stik' in m}))
)";
  const QByteArray png = ImageBytes("PNG");
  const struct {
    const char* Name;
    const char* After;
  } cases[] = {
      {"song.mp3", R"({"desc": ["Front"]})"},
      {"song.flac", R"({"desc": ["front"]})"},
      {"song.m4a", R"({"lyrics": "one\rtwo", "stik": false})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditorFolder f;
    const QString name = QString::fromUtf8(c.Name);
    const bool made = f.Add(name, Tags("Artist", "Title", "Album"));
    LY_REQUIRE_AUDIO(QByteArray(made ? "1" : ""), c.Name);
    const TRunResult make = RunPython(QString::fromUtf8(script), {f.Dir.File(name), "make", QString::fromLatin1(png.toHex())});
    ASSERT_EQ(make.ExitCode, 0) << make.Err.toStdString();
    const QByteArray audio = AudioHash(f.Dir.File(name));
    f.Load();
    f.Focus(name);
    TFormTagEditor& e = f.Open(false);
    Click(e.ButtonSave);
    EXPECT_TRUE(e.TagSaved()) << f.Reporter.Messages.join(u'\n').toStdString();
    const TRunResult after = RunPython(QString::fromUtf8(script), {f.Dir.File(name), "read"});
    ASSERT_EQ(after.ExitCode, 0) << after.Err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(after.Out).object(), QJsonDocument::fromJson(c.After).object())
        << after.Out.toStdString();
    EXPECT_EQ(AudioHash(f.Dir.File(name)), audio);
  }
}

TEST(TagEditor, ManyFilesWriteOnlyTheTickedFields)
{
  ASSERT_TRUE(App());
  TEditorFolder f;
  const bool made = f.Add("a.mp3", Tags("Artist A", "Title A", "Album A")) &&
                    f.Add("b.flac", Tags("Artist B", "Title B", "Album B")) &&
                    f.Add("c.m4a", Tags("Artist C", "Title C", "Album C"));
  LY_REQUIRE_AUDIO(QByteArray(made ? "1" : ""), "mp3/flac/m4a");
  const QStringList names = {"a.mp3", "b.flac", "c.m4a"};
  QMap<QString, QJsonObject> before;
  QMap<QString, QByteArray> audio;
  for (const QString& n : names) {
    before[n] = MutagenTags(f.Dir.File(n));
    audio[n] = AudioHash(f.Dir.File(n));
  }
  f.Load();
  f.SelectAll("a.mp3");
  ASSERT_EQ(f.List->SelectedFilesCount(), 3);
  TFormTagEditor& e = f.Open(true);
  EXPECT_TRUE(e.windowTitle().contains("3 File(s)"));
  EXPECT_TRUE(e.FieldCheckBox(TagAlbum)->isVisible());
  EXPECT_FALSE(e.Control(TagAlbum)->isEnabled()); // nothing ticked yet
  EXPECT_FALSE(e.ButtonSaveAndNext->isVisible());

  // Typing into fields whose box is not ticked writes nothing.
  QTest::mouseClick(e.FieldCheckBox(TagAlbum), Qt::LeftButton);
  EXPECT_TRUE(e.Control(TagAlbum)->isEnabled());
  TypeInto(e.Control(TagAlbum), QStringLiteral("Shared Album"));
  QTest::mouseClick(e.FieldCheckBox(TagGenre), Qt::LeftButton);
  TypeInto(e.Control(TagGenre), QStringLiteral("Jazz"));
  static_cast<QLineEdit*>(e.Control(TagArtist))->setText(QStringLiteral("not ticked")); // a disabled field
  Click(e.ButtonSave);
  EXPECT_FALSE(e.isVisible());
  EXPECT_TRUE(f.Reporter.Messages.isEmpty()) << f.Reporter.Messages.join(u'\n').toStdString();

  const QMap<QString, QPair<QString, QString>> keys = {
      {"a.mp3", {"TALB", "TCON"}}, {"b.flac", {"album", "genre"}}, {"c.m4a", {"©alb", "©gen"}}};
  for (const QString& n : names) {
    SCOPED_TRACE(n.toStdString());
    QJsonObject after = MutagenTags(f.Dir.File(n));
    EXPECT_EQ(after[keys[n].first].toString(), "Shared Album");
    EXPECT_EQ(after[keys[n].second].toString(), "Jazz");
    // Everything else is as it was.
    QJsonObject was = before[n];
    for (QJsonObject* o : {&after, &was}) {
      o->remove(keys[n].first);
      o->remove(keys[n].second);
      o->remove("gnre");
    }
    EXPECT_EQ(after, was);
    EXPECT_EQ(AudioHash(f.Dir.File(n)), audio[n]);
  }
}

TEST(TagEditor, ManyFilesWithTheCaseChoiceConvertEveryRecord)
{
  ASSERT_TRUE(App());
  TEditorFolder f;
  const bool made = f.Add("a.mp3", Tags("artist a", "title a", "album a")) &&
                    f.Add("b.ogg", Tags("artist b", "title b", "album b"));
  LY_REQUIRE_AUDIO(QByteArray(made ? "1" : ""), "mp3/ogg");
  f.Load();
  f.SelectAll("a.mp3");
  TFormTagEditor& e = f.Open(true);
  QTest::mouseClick(e.FieldCheckBox(TagAlbum), Qt::LeftButton);
  TypeInto(e.Control(TagAlbum), QStringLiteral("shared album"));
  QTest::mouseClick(e.RadioGroupCase->CheckBox(), Qt::LeftButton);
  ASSERT_TRUE(e.RadioGroupCase->Checked());
  QTest::mouseClick(e.RadioGroupCase->Button(1), Qt::LeftButton); // "UPPER"
  ASSERT_EQ(e.RadioGroupCase->ItemIndex(), 1);
  Click(e.ButtonSave);

  EXPECT_EQ(MutagenTags(f.Dir.File("a.mp3"))["TIT2"].toString(), "TITLE A");
  const QJsonObject b = MutagenTags(f.Dir.File("b.ogg"));
  EXPECT_EQ(b["artist"].toString(), "ARTIST B");
  EXPECT_EQ(b["album"].toString(), "SHARED ALBUM");
  EXPECT_EQ(b["title"].toString(), "TITLE B"); // not ticked, converted all the same
}

TEST(TagEditor, CoverPictureAddedDroppedRemovedAndSavedToAFile)
{
  ASSERT_TRUE(App());
  TEditorFolder f;
  const bool made = f.Add("song.mp3", Tags("Artist", "Title", "Album"));
  LY_REQUIRE_AUDIO(QByteArray(made ? "1" : ""), "mp3");
  const QByteArray audio = AudioHash(f.Dir.File("song.mp3"));
  const QByteArray jpeg = ImageBytes("JPEG"), png = ImageBytes("PNG", Qt::green);
  WriteFileBytes(f.Dir.File("front.jpg"), jpeg);
  WriteFileBytes(f.Dir.File("dropped.png"), png);
  f.Load();
  f.Focus("song.mp3");

  // Add a JPEG through the open dialog, save.
  {
    TFormTagEditor& e = f.Open(false);
    EXPECT_EQ(e.LabelDropHere->text(), "Drag and drop cover art here");
    EXPECT_FALSE(e.ButtonRemoveCover->isEnabled());
    e.AskOpenFileName = [&](const QString&, const QString&, const QString& Folder) {
      EXPECT_EQ(Folder, f.Dir.Path());
      return f.Dir.File("front.jpg");
    };
    Click(e.ButtonAddCover);
    EXPECT_EQ(e.ImageStream(), jpeg);
    EXPECT_TRUE(e.LabelPictureSize->text().startsWith("Picture: 16 x 12"));
    EXPECT_TRUE(e.LabelDropHere->text().isEmpty());
    Click(e.ButtonSave);
    const QJsonObject tags = MutagenTags(f.Dir.File("song.mp3"));
    EXPECT_EQ(tags["pictures"].toInt(), 1);
    EXPECT_EQ(tags["mime"].toString(), "image/jpeg");
  }
  // Drop a PNG file onto the cover group, save, then save the picture out.
  {
    TFormTagEditor& e = f.Open(false);
    EXPECT_EQ(e.ImageStream(), jpeg);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(f.Dir.File("dropped.png"))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(e.GroupBoxCoverArt, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(e.GroupBoxCoverArt, &drop);
    EXPECT_EQ(e.ImageStream(), png);
    // A text file is not taken.
    QMimeData text;
    text.setUrls({QUrl::fromLocalFile(f.Dir.File("notes.txt"))});
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(e.GroupBoxCoverArt, &refused);
    EXPECT_FALSE(refused.isAccepted());

    QString proposed;
    e.AskSaveFileName = [&](const QString&, const QString& Filter, const QString&, const QString& Name) {
      proposed = Name;
      EXPECT_TRUE(Filter.contains("*.png"));
      return f.Dir.File("cover"); // no extension: the picture's own is added
    };
    Click(e.ButtonSaveCover);
    EXPECT_EQ(proposed, "folder.png");
    EXPECT_EQ(ReadFileBytes(f.Dir.File("cover.png")), png);
    Click(e.ButtonSave);
    EXPECT_EQ(MutagenTags(f.Dir.File("song.mp3"))["mime"].toString(), "image/png");
  }
  // Remove, save: no picture is left.
  {
    TFormTagEditor& e = f.Open(false);
    Click(e.ButtonRemoveCover);
    EXPECT_TRUE(e.ImageStream().isEmpty());
    EXPECT_FALSE(e.ButtonSaveCover->isEnabled());
    Click(e.ButtonSave);
    EXPECT_EQ(MutagenTags(f.Dir.File("song.mp3"))["pictures"].toInt(), 0);
  }
  EXPECT_EQ(AudioHash(f.Dir.File("song.mp3")), audio);
}

TEST(TagEditor, LyricsLoadedCleanedSavedToAFileAndIntoTheTag)
{
  ASSERT_TRUE(App());
  TEditorFolder f;
  const bool made = f.Add("song.flac", Tags("Artist", "Title", "Album"));
  LY_REQUIRE_AUDIO(QByteArray(made ? "1" : ""), "flac");
  const QString lyrics = QStringLiteral("\n   \n   Первая строка\n  第二行\n");
  WriteFileBytes(f.Dir.File("in.txt"), QByteArray("\xef\xbb\xbf") + lyrics.toUtf8());
  f.Load();
  f.Focus("song.flac");
  TFormTagEditor& e = f.Open(false);
  e.AskOpenFileName = [&](const QString&, const QString&, const QString&) { return f.Dir.File("in.txt"); };
  ClickTab(e, 1);
  Click(e.ButtonLoadLyrics);
  auto* memo = static_cast<QPlainTextEdit*>(e.Control(TagLyrics));
  EXPECT_EQ(memo->toPlainText(), lyrics);
  Click(e.ButtonRemoveLeadingSpaces);
  const QString clean = QStringLiteral("Первая строка\n第二行\n");
  EXPECT_EQ(memo->toPlainText(), clean);

  WriteFileBytes(f.Dir.File("words.txt"), "old");
  e.AskSaveFileName = [&](const QString&, const QString&, const QString&, const QString&) {
    return f.Dir.File("words");
  };
  AnswerNextMessage(QMessageBox::Yes); // "File: ... already exists. Overwrite it?"
  Click(e.ButtonSaveLyrics);
  EXPECT_EQ(ReadFileBytes(f.Dir.File("words.txt")), clean.toUtf8()); // UTF-8 without a mark
  AnswerNextMessage(QMessageBox::No);
  memo->setPlainText(QStringLiteral("changed"));
  Click(e.ButtonSaveLyrics);
  EXPECT_EQ(ReadFileBytes(f.Dir.File("words.txt")), clean.toUtf8());
  memo->setPlainText(clean);

  Click(e.ButtonSave);
  EXPECT_EQ(MutagenTags(f.Dir.File("song.flac"))["lyrics"].toString(), clean);
}

TEST(TagEditor, SaveAndNextWalksTheFilesAndClosesAfterTheLast)
{
  ASSERT_TRUE(App());
  TEditorFolder f;
  const bool made = f.Add("1.mp3", Tags("A", "one", "X")) && f.Add("2.mp3", Tags("A", "two", "X")) &&
                    f.Add("3.mp3", Tags("A", "three", "X"));
  LY_REQUIRE_AUDIO(QByteArray(made ? "1" : ""), "mp3");
  f.Load();
  f.Focus("1.mp3");
  TFormTagEditor& e = f.Open(false);
  TypeInto(e.Control(TagTitle), QStringLiteral("first"));
  Click(e.ButtonSaveAndNext);
  EXPECT_TRUE(e.isVisible());
  EXPECT_EQ(e.WorkingFileName(), f.Dir.File("2.mp3"));
  EXPECT_EQ(static_cast<QLineEdit*>(e.Control(TagTitle))->text(), "two");
  EXPECT_TRUE(e.ButtonSaveAndNext->isDefault());
  EXPECT_EQ(f.Read("1.mp3").Title, "first");

  // Unsaved changes go with Save and Prev too.
  TypeInto(e.Control(TagTitle), QStringLiteral("second"));
  Click(e.ButtonSaveAndPrev);
  EXPECT_EQ(e.WorkingFileName(), f.Dir.File("1.mp3"));
  EXPECT_EQ(f.Read("2.mp3").Title, "second");
  // Save and Prev on the first row saves and closes.
  TypeInto(e.Control(TagTitle), QStringLiteral("first again"));
  Click(e.ButtonSaveAndPrev);
  EXPECT_FALSE(e.isVisible());
  EXPECT_EQ(f.Read("1.mp3").Title, "first again");
}

TEST(TagEditor, AFailedWriteKeepsTheWindowAndTheTypedValues)
{
  ASSERT_TRUE(App());
  TEditorFolder f;
  const bool made = f.Add("song.mp3", Tags("A", "Title", "X")) && f.Add("next.mp3", Tags("A", "Next", "X"));
  LY_REQUIRE_AUDIO(QByteArray(made ? "1" : ""), "mp3");
  f.Load();
  f.Focus("song.mp3");
  TFormTagEditor& e = f.Open(false);
  // The file turns into something that is no MP3 while the window is open.
  const QByteArray broken = "ID3\x03\x00\x00\x7f\x7f\x7f\x7f" + QByteArray(40, 'x');
  WriteFileBytes(f.Dir.File("song.mp3"), broken);
  TypeInto(e.Control(TagTitle), QStringLiteral("typed"));
  Click(e.ButtonSave);
  EXPECT_FALSE(e.TagSaved());
  EXPECT_FALSE(f.Reporter.Messages.isEmpty());
  EXPECT_TRUE(e.isVisible());
  EXPECT_EQ(static_cast<QLineEdit*>(e.Control(TagTitle))->text(), "typed");
  EXPECT_EQ(ReadFileBytes(f.Dir.File("song.mp3")), broken);
  Click(e.ButtonSaveAndNext); // fails again: the window stays on the file
  EXPECT_EQ(e.WorkingFileName(), f.Dir.File("song.mp3"));
  // The row never takes the typed value; it shows the file as the other
  // program left it, with no title.
  EXPECT_EQ(f.Row("song.mp3")->Data.FileTagData.Title, "");
}

// Another program writes the file while the window is open: Save does not
// put the window's older values over that change; the window stays with
// what was typed and tells to open the file again, while the list's row
// shows the file as it is now. Opened again, it reads the file anew and saves.
TEST(TagEditor, AFileChangedByAnotherProgramWhileTheWindowIsOpenIsNotWrittenOver)
{
  ASSERT_TRUE(App());
  TEditorFolder f;
  const bool made = f.Add("song.mp3", Tags("A", "Title", "X"));
  LY_REQUIRE_AUDIO(QByteArray(made ? "1" : ""), "mp3");
  f.Load();
  f.Focus("song.mp3");
  TFormTagEditor* e = &f.Open(false);
  const QString file = f.Dir.File("song.mp3");
  TFileTagData theirs = f.Read("song.mp3");
  theirs.Title = QStringLiteral("Their longer title");
  ASSERT_TRUE(WriteFileTagData(theirs, file, nullptr));
  const QByteArray changed = ReadFileBytes(file);

  TypeInto(e->Control(TagAlbum), QStringLiteral("typed"));
  Click(e->ButtonSave);
  EXPECT_FALSE(e->TagSaved());
  ASSERT_EQ(f.Reporter.Messages.size(), 1);
  EXPECT_TRUE(f.Reporter.Messages[0].contains("changed by another program")) << f.Reporter.Messages[0].toStdString();
  // The window's values rest on the old file; the list's row shows the new one.
  EXPECT_TRUE(f.Reporter.Messages[0].contains("Close this window and open the file again"))
      << f.Reporter.Messages[0].toStdString();
  EXPECT_EQ(f.Row("song.mp3")->Data.FileTagData.Title, "Their longer title");
  EXPECT_TRUE(e->isVisible());
  EXPECT_EQ(static_cast<QLineEdit*>(e->Control(TagAlbum))->text(), "typed");
  EXPECT_EQ(ReadFileBytes(file), changed);

  e->reject();
  e = &f.Open(false);
  EXPECT_EQ(static_cast<QLineEdit*>(e->Control(TagTitle))->text(), "Their longer title");
  TypeInto(e->Control(TagAlbum), QStringLiteral("typed"));
  Click(e->ButtonSave);
  EXPECT_TRUE(e->TagSaved());
  EXPECT_EQ(f.Reporter.Messages.size(), 1);
  const TFileTagData now = f.Read("song.mp3");
  EXPECT_EQ(now.Title, "Their longer title");
  EXPECT_EQ(now.Album, "typed");
}

TEST(TagEditor, RemoveTagAnsweredNoLeavesTheFileAndClosesTheWindow)
{
  ASSERT_TRUE(App());
  TEditorFolder f;
  const bool made = f.Add("song.mp3", Tags("A", "Title", "X"));
  LY_REQUIRE_AUDIO(QByteArray(made ? "1" : ""), "mp3");
  f.Load();
  f.Focus("song.mp3");
  const QByteArray bytes = ReadFileBytes(f.Dir.File("song.mp3"));
  TFormTagEditor& e = f.Open(false);
  AnswerNextMessage(QMessageBox::No);
  Click(e.ButtonRemoveTag);
  EXPECT_FALSE(e.isVisible());
  EXPECT_EQ(ReadFileBytes(f.Dir.File("song.mp3")), bytes);

  TFormTagEditor& again = f.Open(false);
  QString question;
  AnswerNextMessage(QMessageBox::Yes, &question);
  Click(again.ButtonRemoveTag);
  EXPECT_EQ(question, "Remove tag from file?");
  EXPECT_FALSE(MutagenTags(f.Dir.File("song.mp3")).contains("TIT2"));
  EXPECT_FALSE(f.Row("song.mp3")->Data.FileTagData.TagExists);
}

TEST(TagEditor, AWindowThatCannotBeMadeIsReportedAndTheProgramGoesOn)
{
  ASSERT_TRUE(App());
  TPrivateSettings settings;
  QString text;
  AnswerNextMessage(QMessageBox::Ok, &text);
  EXPECT_FALSE(RunTagEditor([]() -> TFormTagEditor* { throw std::runtime_error("no window"); }, true));
  EXPECT_EQ(text, "Initialization error");
  AnswerNextMessage(QMessageBox::Ok, &text);
  text.clear();
  EXPECT_EQ(RunPlainDialog([]() -> std::unique_ptr<QDialog> { return nullptr; }), -1);
  EXPECT_EQ(text, "Initialization error");

  // A window that can be made opens, and the next one takes its place and page.
  TMainFormOptions options;
  TTagEditorEnvironment env;
  env.Options = &options;
  int runs = 0;
  const auto create = [&] {
    auto* e = new TFormTagEditor(env);
    QTimer::singleShot(0, e, [e, &runs] {
      ++runs;
      if (runs == 1)
        e->PageControl->setCurrentIndex(3), e->FieldCheckBox(TagAlbum)->setChecked(true);
      e->reject();
    });
    return e;
  };
  EXPECT_TRUE(RunTagEditor(create, true));
  QPointer<TFormTagEditor> first = FormTagEditor;
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->isVisible());
  EXPECT_TRUE(RunTagEditor(create, true));
  EXPECT_FALSE(first); // freed after seeding the new one
  ASSERT_TRUE(FormTagEditor);
  EXPECT_EQ(FormTagEditor->PageControl->currentIndex(), 3);
  EXPECT_TRUE(FormTagEditor->FieldCheckBox(TagAlbum)->isChecked());
  delete FormTagEditor;
}

// --- from the main window ---------------------------------------------------------

namespace {
// Runs Check on the tag editor once it is the modal window.
void WhenEditorOpens(std::function<void(TFormTagEditor&)> Check, int Tries = 500)
{
  QTimer::singleShot(Tries == 500 ? 0 : 10, [=] {
    auto* e = qobject_cast<TFormTagEditor*>(QApplication::activeModalWidget());
    if (!e) {
      if (Tries > 0)
        WhenEditorOpens(Check, Tries - 1);
      return;
    }
    Check(*e);
    if (e->isVisible())
      e->reject();
  });
}
} // namespace

TEST(TagEditorRoad, TheTagPanelsCommandAndADoubleClickOpenTheEditorFromTheMainWindow)
{
  ASSERT_TRUE(App());
  TEditorFolder f;
  SetProgramKeyring(nullptr);
  const bool made = f.Add("a.mp3", Tags("A", "one", "Old")) && f.Add("b.flac", Tags("B", "two", "Old")) &&
                    f.Add("c.mp3", Tags("C", "three", "Old"));
  LY_REQUIRE_AUDIO(QByteArray(made ? "1" : ""), "mp3/flac");
  std::unique_ptr<TFormMain> form = RunStartupSequence({f.Dir.Path()});
  ASSERT_TRUE(form);
  TMusicFilesList* list = form->MusicFilesList;
  ASSERT_EQ(list->Model()->TotalFilesCount(), 3);
  auto* commands = form->findChild<TTagEditorCommands*>();
  ASSERT_TRUE(commands);

  // Rows 0 and 1 selected; the panel's "Edit All Supported Tag Fields".
  QItemSelectionModel* sel = list->selectionModel();
  sel->setCurrentIndex(list->model()->index(0, 0), QItemSelectionModel::NoUpdate);
  sel->select(QItemSelection(list->model()->index(0, 0), list->model()->index(1, 0)),
              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  ASSERT_EQ(list->SelectedFilesCount(), 2);
  const QString first = list->model()->index(0, 0).data().toString();
  const QString second = list->model()->index(1, 0).data().toString();
  const QString other = list->model()->index(2, 0).data().toString();
  auto* panel = form->findChild<TMultiFileTagPanel*>();
  ASSERT_TRUE(panel);
  // The rename tab is the first page by default; the user turns to the panel's.
  form->PageControl->setCurrentWidget(panel);
  QToolButton* editAll = nullptr;
  for (QToolButton* b : panel->findChildren<QToolButton*>())
    if (b->defaultAction() == panel->actMainFunctions_EditAllTags)
      editAll = b;
  form->PageControl->setCurrentWidget(panel); // the user's tab: the tag panel
  ASSERT_TRUE(editAll && editAll->isEnabled() && editAll->isVisible());
  bool opened = false;
  WhenEditorOpens([&](TFormTagEditor& e) {
    opened = true;
    EXPECT_TRUE(e.FMultiFilesFlag);
    EXPECT_TRUE(e.windowTitle().contains("2 File(s)"));
    QTest::mouseClick(e.FieldCheckBox(TagAlbum), Qt::LeftButton);
    TypeInto(e.Control(TagAlbum), QStringLiteral("From The Panel"));
    Click(e.ButtonSave);
  });
  QTest::mouseClick(editAll, Qt::LeftButton);
  EXPECT_TRUE(opened);
  EXPECT_EQ(f.Read(first).Album, "From The Panel");
  EXPECT_EQ(f.Read(second).Album, "From The Panel");
  EXPECT_EQ(f.Read(other).Album, "Old");
  ASSERT_TRUE(FormTagEditor); // kept, hidden, for the next run
  EXPECT_FALSE(FormTagEditor->isVisible());

  // A double click on a file row: that file alone.
  const QModelIndex row = list->model()->index(2, 0);
  list->scrollTo(row);
  opened = false;
  WhenEditorOpens([&](TFormTagEditor& e) {
    opened = true;
    EXPECT_FALSE(e.FMultiFilesFlag);
    EXPECT_EQ(e.WorkingFileName(), f.Dir.File(other));
    EXPECT_EQ(e.PageControl->currentIndex(), 0);
  });
  const QPoint at = list->visualRect(row).center();
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(commands->actFile_EditFileTag->isEnabled());
  form.reset();
  EXPECT_FALSE(FormTagEditor); // the main window owned it
}

// F5 on the started main window opens the editor on the focused file; Save
// and Next then moves it from file to file (to one of another format too)
// without changing its size, its place or where its buttons stand, and its
// height is the one its controls need from the first show on.
TEST(TagEditorRoad, SaveAndNextKeepsTheWindowsSizeAndPlace)
{
  using namespace lytest::mainwindow;
  ASSERT_TRUE(App());
  TEditorFolder f;
  SetProgramKeyring(nullptr);
  const bool made = f.Add("a.mp3", Tags("A", "one", "Old")) && f.Add("b.mp3", Tags("B", "two", "Old")) &&
                    f.Add("c.flac", Tags("C", "three", "Old"));
  LY_REQUIRE_AUDIO(QByteArray(made ? "1" : ""), "mp3/flac");
  std::unique_ptr<TFormMain> form = StartMainWindow(f.Dir.Path());
  ASSERT_TRUE(form);
  ClickRow(form->MusicFilesList, QStringLiteral("a.mp3"));
  QStringList seen;
  bool opened = false;
  WhenEditorOpens([&](TFormTagEditor& e) {
    opened = true;
    const auto state = [&e] {
      QApplication::processEvents();
      return QStringLiteral("%1: window %2,%3 %4x%5, Save and Next at %6,%7")
          .arg(QFileInfo(e.WorkingFileName()).fileName())
          .arg(e.x())
          .arg(e.y())
          .arg(e.width())
          .arg(e.height())
          .arg(e.ButtonSaveAndNext->x())
          .arg(e.ButtonSaveAndNext->y());
    };
    seen << state();
    EXPECT_EQ(e.height(), e.sizeHint().height()) << "the height the controls need";
    Click(e.ButtonSaveAndNext);
    seen << state();
    Click(e.ButtonSaveAndNext);
    seen << state();
  });
  PressKey(*form, Qt::Key_F5);
  ASSERT_TRUE(opened);
  ASSERT_EQ(seen.size(), 3);
  for (const char* name : {"b.mp3", "c.flac"}) {
    QString expected = seen[0];
    expected.replace(QStringLiteral("a.mp3"), QString::fromLatin1(name));
    EXPECT_TRUE(seen.contains(expected)) << seen.join(u'\n').toStdString();
  }
}

// Ctrl+F5 over more than fifty files, all chosen with Ctrl+A: the question
// before touching every file closes over the editor, answered Yes; while
// the save runs, every widget of the editor under the box paints again, so
// the editor shows no picture of the box; every file gets the typed album.
TEST(TagEditorRoad, ASaveIntoManyFilesPaintsTheEditorWholeAfterTheQuestion)
{
  using namespace lytest::mainwindow;
  ASSERT_TRUE(App());
  TEditorFolder f;
  SetProgramKeyring(nullptr);
  const int count = ProcessAllFilesLimit + 1;
  QStringList names;
  bool made = true;
  for (int i = 0; i < count && made; ++i) {
    names << QStringLiteral("%1.mp3").arg(i, 2, 10, QChar(u'0'));
    made = f.Add(names.back(), Tags("Artist", qPrintable(names.back()), "Old"));
  }
  LY_REQUIRE_AUDIO(QByteArray(made ? "1" : ""), "mp3");
  std::unique_ptr<TFormMain> form = StartMainWindow(f.Dir.Path());
  ASSERT_TRUE(form);
  PressKey(*form, Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(form->MusicFilesList->SelectedFilesCount(), count);

  // The paints while the save runs (the busy lamp red).
  TPaintRecorder paints;
  paints.While = [&] { return form->ImageRedLed->isVisible(); };
  std::vector<TPaintRecorder::TWidgetUnder> underBox;
  TFormTagEditor* editor = nullptr;
  TModalAnswerer answer([&](QWidget* W) {
    auto* box = qobject_cast<QMessageBox*>(W);
    if (!box || !box->checkBox() || !box->button(QMessageBox::Yes))
      return false;
    if (editor)
      underBox = TPaintRecorder::InnerWidgetsUnder(editor, box->frameGeometry());
    paints.Counting = true;
    QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    return true;
  });
  bool saved = false;
  WhenEditorOpens([&](TFormTagEditor& e) {
    editor = &e;
    QTest::mouseClick(e.FieldCheckBox(TagAlbum), Qt::LeftButton);
    TypeInto(e.Control(TagAlbum), QStringLiteral("Shared Album"));
    Click(e.ButtonSave);
    saved = !e.isVisible();
  });
  PressKey(*form, Qt::Key_F5, Qt::ControlModifier);
  paints.Counting = false;
  ASSERT_TRUE(saved);
  ASSERT_EQ(answer.Answered, 1);
  EXPECT_TRUE(f.Reporter.Messages.isEmpty()) << f.Reporter.Messages.join(u'\n').toStdString();
  EXPECT_GT(underBox.size(), 5u);
  const QStringList unpainted = paints.Unpainted(underBox);
  EXPECT_TRUE(unpainted.isEmpty()) << unpainted.join(u", ").toStdString();
  for (const QString& n : {names.front(), names.back()})
    EXPECT_EQ(MutagenTags(f.Dir.File(n))["TALB"].toString(), "Shared Album") << n.toStdString();
  EXPECT_TRUE(form->ProgressBar->isHidden());
}

// F5 on the started main window opens the editor on a FLAC file whose only
// picture is a back cover; that same picture added as the cover and saved
// is the front cover afterwards (FLAC's own tool reads it so), the audio
// unchanged.
TEST(TagEditorRoad, TheBackCoverAddedAsTheCoverBecomesTheFrontCover)
{
  using namespace lytest::mainwindow;
  ASSERT_TRUE(App());
  TEditorFolder f;
  SetProgramKeyring(nullptr);
  const bool made = f.Add("song.flac", Tags("A", "one", "Old"));
  LY_REQUIRE_AUDIO(QByteArray(made ? "1" : ""), "flac");
  const QString song = f.Dir.File("song.flac");
  const QByteArray png = ImageBytes("PNG");
  WriteFileBytes(f.Dir.File("back.png"), png);
  ASSERT_EQ(RunProgram("metaflac", {"--import-picture-from=4|image/png|back side||" + f.Dir.File("back.png"), song})
                .ExitCode,
            0);
  const QByteArray audio = AudioHash(song);
  const auto pictureTypes = [&song] {
    QStringList types;
    for (const QByteArray& line :
         RunProgram("metaflac", {"--list", "--block-type=PICTURE", song}).Out.split('\n'))
      if (line.trimmed().startsWith("type: ") && !line.contains("(PICTURE)")) // the picture's, not the block's
        types << QString::fromUtf8(line.trimmed());
    return types;
  };
  ASSERT_EQ(pictureTypes(), QStringList({"type: 4 (Cover (back))"}));

  std::unique_ptr<TFormMain> form = StartMainWindow(f.Dir.Path());
  ASSERT_TRUE(form);
  ClickRow(form->MusicFilesList, QStringLiteral("song.flac"));
  bool opened = false;
  WhenEditorOpens([&](TFormTagEditor& e) {
    opened = true;
    EXPECT_EQ(e.ImageStream(), png); // the back cover is the picture shown
    e.AskOpenFileName = [&](const QString&, const QString&, const QString&) { return f.Dir.File("back.png"); };
    Click(e.ButtonAddCover);
    Click(e.ButtonSave);
  });
  PressKey(*form, Qt::Key_F5);
  ASSERT_TRUE(opened);
  EXPECT_EQ(pictureTypes(), QStringList({"type: 3 (Cover (front))"}));
  EXPECT_EQ(AudioHash(song), audio);
  EXPECT_EQ(RunProgram("flac", {"-t", "-s", song}).ExitCode, 0);
}

// F5 on the started main window opens the editor; another program changes
// the file meanwhile; Save: the one box, modal, says the window's values rest
// on the old file and to open the file again; the file stays as the other
// program left it, and its row shows that. In English and in German.
TEST(TagEditorRoad, AFileChangedByAnotherProgramWhileTheWindowIsOpenSaysToOpenItAgain)
{
  using namespace lytest::mainwindow;
  ASSERT_TRUE(App());
  TInstalledData data;
  ASSERT_TRUE(data.Ok) << "the build did not make the German translation";
  TEditorFolder f;
  const bool made = f.Add("a.mp3", Tags("A", "one", "Old")) && f.Add("b.mp3", Tags("B", "two", "Old"));
  LY_REQUIRE_AUDIO(QByteArray(made ? "1" : ""), "mp3");
  std::unique_ptr<TFormMain> form = StartMainWindow(f.Dir.Path());
  ASSERT_TRUE(form);
  const auto road = [&](const char* Name, const QString& OpenAgain) {
    const QString name = QString::fromLatin1(Name), file = f.Dir.File(name);
    ClickRow(form->MusicFilesList, name);
    QByteArray theirs;
    std::vector<TSeenWindow> seen;
    bool stillOpen = false;
    WhenEditorOpens([&](TFormTagEditor& e) {
      tagpanel::SetTitleAsAnotherProgram(file);
      theirs = ReadFileBytes(file);
      TypeInto(e.Control(TagAlbum), QStringLiteral("typed"));
      TWindowWatcher watcher;
      Click(e.ButtonSave);
      seen = watcher.Seen;
      stillOpen = e.isVisible();
    });
    PressKey(*form, Qt::Key_F5);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Modality, Qt::ApplicationModal);
    EXPECT_TRUE(seen[0].Text.contains(OpenAgain)) << seen[0].Text.toStdString();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(ReadFileBytes(file), theirs);
    TMusicFilesModel* m = form->MusicFilesList->Model();
    EXPECT_EQ(m->NodeOf(RowNamed(form->MusicFilesList, name))->Data.FileTagData.Title, "Their Title");
  };
  road("a.mp3", QStringLiteral("Close this window and open the file again"));
  ChooseLanguage(*form, QStringLiteral("Deutsch"));
  road("b.mp3", QStringLiteral("Schließen Sie dieses Fenster und öffnen Sie die Datei erneut"));
  form.reset();
  SwitchLanguage(NativeLanguageNumber());
}

TEST(TagEditor, FieldRulesWhileTyping)
{
  ASSERT_TRUE(App());
  TEditorFolder f;
  const bool made = f.Add("song.m4a", Tags("A", "T", "X"));
  LY_REQUIRE_AUDIO(QByteArray(made ? "1" : ""), "m4a");
  const QByteArray audio = AudioHash(f.Dir.File("song.m4a"));
  f.Load();
  f.Focus("song.m4a");
  TFormTagEditor& e = f.Open(false);
  ClickTab(e, 3);
  TypeInto(e.Control(TagSeasonNumber), QStringLiteral("1a2-3 4"));
  EXPECT_EQ(static_cast<QLineEdit*>(e.Control(TagSeasonNumber))->text(), "1234");
  TypeInto(e.Control(TagEpisodeNumber), QStringLiteral("12345678901"));
  EXPECT_EQ(static_cast<QLineEdit*>(e.Control(TagEpisodeNumber))->text(), "123456789");

  // The open button of an address field is offered for web addresses only.
  auto* url = static_cast<QLineEdit*>(e.Control(407));
  QAction* open = url->actions().value(0);
  ASSERT_TRUE(open);
  const std::pair<const char*, bool> addresses[] = {{"http://example.org/feed", true},
                                                    {"HTTPS://example.org", true},
                                                    {"file:///etc/passwd", false},
                                                    {"javascript:alert(1)", false},
                                                    {"example.org", false}};
  for (auto [text, offered] : addresses) {
    TypeInto(url, QString::fromLatin1(text));
    EXPECT_EQ(open->isEnabled(), offered) << text;
  }

  // MP4 keeps numbers only: the notice comes, and the save goes on.
  ClickTab(e, 0);
  TypeInto(e.Control(TagTrackNr), QStringLiteral("3 of 12"));
  QString notice;
  AnswerNextMessage(QMessageBox::Ok, &notice);
  Click(e.ButtonSave);
  EXPECT_TRUE(notice.contains("mp4 tags frames")) << notice.toStdString();
  EXPECT_TRUE(e.TagSaved());
  EXPECT_EQ(MutagenTags(f.Dir.File("song.m4a"))["purl"].toString(), "example.org");
  EXPECT_EQ(AudioHash(f.Dir.File("song.m4a")), audio);
}

TEST(TagEditor, ManyFilesFlagsCoverAndTheSelectionButtons)
{
  ASSERT_TRUE(App());
  TEditorFolder f;
  TFileTagData compilation = Tags("A", "one", "X");
  compilation.PartOfACompilation = true;
  compilation.Rating = 3;
  const bool made = f.Add("a.mp3", compilation) && f.Add("b.wma", Tags("B", "two", "Y"));
  LY_REQUIRE_AUDIO(QByteArray(made ? "1" : ""), "mp3/wma");
  WriteFileBytes(f.Dir.File("front.png"), ImageBytes("PNG"));
  f.Load();
  f.SelectAll("a.mp3");
  TFormTagEditor& e = f.Open(true);
  // The files differ: the box is grayed and keeps each file's own flag.
  EXPECT_EQ(e.CheckBoxPartOfACompilation->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(e.CheckBoxPodcast->checkState(), Qt::Unchecked);
  EXPECT_FALSE(e.GroupBoxCoverArt->Checked());

  Click(e.ButtonSelectAll);
  for (const TEditorField& field : TagEditorFields())
    EXPECT_TRUE(e.FieldCheckBox(field.Tag)->isChecked() && e.Control(field.Tag)->isEnabled()) << field.ControlName;
  EXPECT_TRUE(e.GroupBoxCoverArt->Checked());
  Click(e.ButtonSelectNone);
  EXPECT_FALSE(e.Control(TagTitle)->isEnabled());

  // Clear Selected with only Rating ticked: "Unrated", the other fields stay.
  QTest::mouseClick(e.FieldCheckBox(TagRating), Qt::LeftButton);
  Click(e.ButtonClearSelected);
  EXPECT_EQ(static_cast<QComboBox*>(e.Control(TagRating))->currentIndex(), 5);
  EXPECT_EQ(static_cast<QLineEdit*>(e.Control(TagTitle))->text(), "one");

  // Adding a picture ticks the cover box; Save writes it into every file.
  e.AskOpenFileName = [&](const QString&, const QString&, const QString&) { return f.Dir.File("front.png"); };
  Click(e.ButtonAddCover);
  EXPECT_TRUE(e.GroupBoxCoverArt->Checked());
  Click(e.ButtonSave);
  const TFileTagData a = f.Read("a.mp3"), b = f.Read("b.wma");
  EXPECT_TRUE(a.PartOfACompilation);
  EXPECT_FALSE(b.PartOfACompilation);
  EXPECT_EQ(a.Rating, 0);
  EXPECT_EQ(a.Title, "one");
  EXPECT_EQ(b.Title, "two");
  EXPECT_EQ(MutagenTags(f.Dir.File("a.mp3"))["pictures"].toInt(), 1);
  EXPECT_EQ(MutagenTags(f.Dir.File("b.wma"))["pictures"].toInt(), 1);
}

TEST(TagEditor, CopyFromId3v1FillsTheFieldsAndUnchangedTextsStayAsTheFileHadThem)
{
  ASSERT_TRUE(App());
  TEditorFolder f;
  TFileTagData tags = Tags("V2 Artist", "V2 Title", "V2 Album");
  tags.Comment = QStringLiteral("line one\r\nline two");
  const bool made = f.Add("song.mp3", tags) && f.Add("other.flac", tags);
  LY_REQUIRE_AUDIO(QByteArray(made ? "1" : ""), "mp3/flac");
  // An ID3v1 tag of its own at the end of the MP3.
  QByteArray bytes = ReadFileBytes(f.Dir.File("song.mp3"));
  if (bytes.size() >= 128 && bytes.mid(bytes.size() - 128, 3) == "TAG")
    bytes.chop(128);
  WriteFileBytes(f.Dir.File("song.mp3"), bytes + lytest::tagpanel::Id3v1Block("V1 Title", "V1 Artist", "V1 Album", 7));
  f.Load();

  f.Focus("other.flac");
  {
    TFormTagEditor& e = f.Open(false);
    EXPECT_FALSE(e.ButtonCopyFromId3v1->isVisible()); // FLAC has no ID3v1 tag
    TypeInto(e.Control(TagTitle), QStringLiteral("New"));
    Click(e.ButtonSave);
    EXPECT_EQ(f.Read("other.flac").Comment, "line one\r\nline two");
  }
  f.Focus("song.mp3");
  TFormTagEditor& e = f.Open(false);
  Click(e.ButtonCopyFromId3v1);
  EXPECT_EQ(static_cast<QLineEdit*>(e.Control(TagTitle))->text(), "V1 Title");
  EXPECT_EQ(static_cast<QLineEdit*>(e.Control(TagArtist))->text(), "V1 Artist");
  EXPECT_EQ(static_cast<QComboBox*>(e.Control(TagTrackNr))->currentText(), "07");
  EXPECT_EQ(f.Read("song.mp3").Title, "V2 Title"); // nothing written before Save
  Click(e.ButtonSave);
  const TFileTagData back = f.Read("song.mp3");
  EXPECT_EQ(back.Title, "V1 Title");
  EXPECT_EQ(back.Album, "V1 Album");
  EXPECT_EQ(back.TrackNr, "07");
}

TEST(TagEditor, TheAlbumArtistNoticeFollowsASaveThatCopiedTheArtist)
{
  ASSERT_TRUE(App());
  TEditorFolder f;
  const bool made = f.Add("song.ogg", Tags("The Artist", "T", "X"));
  LY_REQUIRE_AUDIO(QByteArray(made ? "1" : ""), "ogg");
  f.Load();
  f.List->Model()->Tagging.Options.AlwaysCopyArtistToAlbumArtistOnSave = true;
  f.Focus("song.ogg");
  TFormTagEditor& e = f.Open(false);
  TypeInto(e.Control(TagArtist), QStringLiteral("Someone Else"));
  QString notice;
  AnswerNextMessage(QMessageBox::Ok, &notice);
  Click(e.ButtonSave);
  EXPECT_TRUE(notice.startsWith("Album Artist tag field was changed because option")) << notice.toStdString();
  EXPECT_EQ(f.Read("song.ogg").AlbumArtist, "Someone Else");
  EXPECT_EQ(f.Row("song.ogg")->Data.FileTagData.AlbumArtist, "Someone Else");
}

TEST(TagEditor, TheCaseChoiceAndWidthAreStoredForTheNextWindow)
{
  ASSERT_TRUE(App());
  TPrivateSettings settings;
  TMainFormOptions options;
  TTagEditorEnvironment env;
  env.Options = &options;
  int closedWidth = 0;
  {
    TFormTagEditor e(env);
    e.FMultiFilesFlag = true;
    e.show();
    EXPECT_FALSE(e.RadioGroupCase->Checked());
    EXPECT_EQ(e.RadioGroupCase->ItemIndex(), 0);
    QTest::mouseClick(e.RadioGroupCase->CheckBox(), Qt::LeftButton);
    QTest::mouseClick(e.RadioGroupCase->Button(3), Qt::LeftButton);
    e.resize(e.width() + 40, e.height());
    closedWidth = e.width();
    QTest::keyClick(&e, Qt::Key_Escape);
    EXPECT_FALSE(e.isVisible());
  }
  TFormTagEditor next(env);
  next.FMultiFilesFlag = true;
  next.show();
  EXPECT_TRUE(next.RadioGroupCase->Checked());
  EXPECT_EQ(next.RadioGroupCase->ItemIndex(), 3);
  EXPECT_EQ(ProgramSettings.ReadInteger("Config", "FormTagEditorWidth", 0), closedWidth);
}

