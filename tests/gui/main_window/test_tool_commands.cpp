// The batch tag tools as the user meets them: the main window started on a
// folder of real MP3, FLAC and M4A files with the default settings, rows
// selected, the Tools menu's commands triggered and their dialogs answered on
// their real buttons; every file read back with mutagen, files the tool did
// not change keep their modification time; the ID3 synchronisation on files
// with only ID3v1, only ID3v2, both, and a track of 300; the genre editor and
// the input box; the genre lists through both settings back ends.

#include "tests/common/main_window_fixtures.h"
#include "tests/common/modal_answerer.h"
#include "tests/common/tag_panel_fixtures.h"

#include "core/settings/main_options.h"
#include "core/settings/secret_store.h"
#include "core/settings/settings_store.h"
#include "gui/app/startup.h"
#include "gui/tools/copy_field_dialog.h"
#include "gui/editor/genres_editor.h"
#include "gui/tools/id3_sync_wizard.h"
#include "gui/widgets/check_group_box.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/tool_commands.h"
#include "taglib/id3v1/id3v1_tag.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QKeyEvent>
#include <QThread>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace lytest;
using namespace lytest::tagpanel;

namespace {

using lytest::TModalAnswerer;

bool ClickMessageButton(QWidget* W, QMessageBox::StandardButton Button, bool TickBox = false)
{
  auto* box = qobject_cast<QMessageBox*>(W);
  if (!box)
    return false;
  if (TickBox && box->checkBox())
    box->checkBox()->setChecked(true);
  box->button(Button)->click();
  return true;
}

// mutagen's easy view of any file: key -> first value.
QJsonObject Easy(const QString& File)
{
  const char* script = R"(
import json, sys, mutagen
m = mutagen.File(sys.argv[1], easy=True)
out = {}
for k in (m.tags.keys() if m.tags else []):
    v = m.tags[k]
    out[k] = v[0] if isinstance(v, list) and v else str(v)
print(json.dumps(out))
)";
  const TRunResult r = RunPython(QString::fromLatin1(script), {File});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  return QJsonDocument::fromJson(r.Out).object();
}

// The ID3v1 tag at the end of a file as python reads the bytes: title,
// artist, track ("" when there is none).
QStringList PythonId3v1(const QString& File)
{
  const char* script = R"(
import sys
b = open(sys.argv[1], 'rb').read()[-128:]
if b[:3] != b'TAG':
    print('none')
else:
    t = b[3:33].rstrip(b'\0 ').decode('latin-1')
    a = b[33:63].rstrip(b'\0 ').decode('latin-1')
    tr = str(b[126]) if b[125] == 0 else 'v10'
    print(t + '|' + a + '|' + tr)
)";
  const TRunResult r = RunPython(QString::fromLatin1(script), {File});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  return QString::fromUtf8(r.Out).trimmed().split(u'|');
}

struct TToolFolder {
  TTempDir Dir;
  TOptionsGuard Options;
  TRecordingReporter Reporter;
  bool Ready = false;
  QString Mp3, Flac, M4a;

  TToolFolder()
  {
    if (SilentMp3().isEmpty())
      return;
    Mp3 = Dir.File(QStringLiteral("a.mp3"));
    WriteFileBytes(Mp3, SilentMp3());
    const QString wav = Dir.File(QStringLiteral("s.wav"));
    if (RunProgram("sox", {"-n", "-r", "44100", "-c", "2", wav, "trim", "0", "0.3"}).ExitCode != 0)
      return;
    Flac = Dir.File(QStringLiteral("b.flac"));
    M4a = Dir.File(QStringLiteral("c.m4a"));
    if (RunProgram("flac", {"--silent", "-f", "-o", Flac, wav}).ExitCode != 0 ||
        RunProgram("ffmpeg", {"-v", "quiet", "-y", "-i", wav, "-c:a", "aac", M4a}).ExitCode != 0)
      return;
    QFile::remove(wav);
    Ready = true;
  }
  void Tag(const QString& File, const TFileTagData& Data)
  {
    TFileTagData d = Data;
    d.TagExists = true;
    ASSERT_TRUE(WriteFileTagData(d, File, nullptr)) << Reporter.Messages.join(u'\n').toStdString();
  }
  // Pushes a file's modification time into the past, so that a write shows.
  static void Age(const QString& File)
  {
    QFile f(File);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime);
  }
  static QDateTime Mtime(const QString& File) { return QFileInfo(File).lastModified(); }
};

TFileTagData Record(const char* Artist, const char* Title, const char* Album, const char* Track)
{
  TFileTagData d;
  d.Artist = QString::fromUtf8(Artist);
  d.Title = QString::fromUtf8(Title);
  d.Album = QString::fromUtf8(Album);
  d.TrackNr = QString::fromUtf8(Track);
  return d;
}

struct TStartedWindow {
  std::unique_ptr<TFormMain> Form;
  TToolCommands* Tools = nullptr;
  TMusicFilesList* List = nullptr;
  explicit TStartedWindow(const QString& Folder)
  {
    SetProgramKeyring(nullptr);
    Form = RunStartupSequence({Folder});
    if (!Form)
      return;
    Tools = Form->findChild<TToolCommands*>();
    List = Form->MusicFilesList;
  }
  void SelectAll()
  {
    List->selectAll();
    QApplication::processEvents();
  }
  void SelectOnly(const QString& FileName)
  {
    TMusicFilesModel* m = List->Model();
    for (TFileListNode* n = m->FirstNode(); n; n = m->NextNode(n))
      if (n->Data.FileName == FileName) {
        List->selectionModel()->select(m->IndexOf(n), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        List->selectionModel()->setCurrentIndex(m->IndexOf(n), QItemSelectionModel::NoUpdate);
      }
    QApplication::processEvents();
  }
};

TEST(ToolCommands, TrackNumberToolsOnMp3FlacAndM4a)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  TToolFolder f;
  if (!f.Ready) {
    LYTEST_MISSING("sox, lame, flac or ffmpeg missing");
  }
  f.Tag(f.Mp3, Record("Ar", "One", "Al", "7"));
  f.Tag(f.Flac, Record("Ar", "Two", "Al", "07"));
  f.Tag(f.M4a, Record("Ar", "Three", "Al", "3/12"));
  for (const QString& p : {f.Mp3, f.Flac, f.M4a})
    TToolFolder::Age(p);
  const QDateTime flacTime = TToolFolder::Mtime(f.Flac);

  TStartedWindow w(f.Dir.Path());
  ASSERT_TRUE(w.Form && w.Tools);
  ASSERT_EQ(w.List->Model()->TotalFilesCount(), 3);
  w.SelectAll();
  ASSERT_EQ(w.List->SelectedFilesCount(), 3);
  EXPECT_TRUE(w.Tools->actTools_FormatTrackTo_0x->isEnabled());

  // "to 0x": asked first; Yes with "Don't show this message again".
  {
    QString asked;
    TModalAnswerer answer([&](QWidget* W) {
      if (auto* box = qobject_cast<QMessageBox*>(W))
        asked = box->text();
      return ClickMessageButton(W, QMessageBox::Yes, true);
    });
    w.Tools->actTools_FormatTrackTo_0x->trigger();
    EXPECT_EQ(answer.Answered, 1);
    EXPECT_EQ(asked, "Format track numbers to 0x?");
  }
  EXPECT_TRUE(f.Reporter.Messages.isEmpty()) << f.Reporter.Messages.join(u'\n').toStdString();
  EXPECT_EQ(Easy(f.Mp3)["tracknumber"].toString(), "07");
  EXPECT_EQ(Easy(f.Flac)["tracknumber"].toString(), "07");
  EXPECT_EQ(Easy(f.M4a)["tracknumber"].toString(), "3/12");
  // The FLAC file was right already: not written.
  EXPECT_EQ(TToolFolder::Mtime(f.Flac), flacTime);
  EXPECT_FALSE(w.Form->Options.FormatID3_1_ShowWarning);

  // "to x" shares the silenced question: it runs without asking.
  {
    TModalAnswerer answer([&](QWidget*) { return false; });
    w.Tools->actTools_FormatTrackTo_x->trigger();
    EXPECT_EQ(answer.Answered, 0);
  }
  EXPECT_EQ(Easy(f.Mp3)["tracknumber"].toString(), "7");
  EXPECT_EQ(Easy(f.Flac)["tracknumber"].toString(), "7");

  // Auto Fill Track # with "Use xx/xx format" ticked in its own dialog.
  {
    TModalAnswerer answer([&](QWidget* W) {
      if (W->objectName() != QStringLiteral("FormAutoFill"))
        return false;
      W->findChild<QCheckBox*>(QStringLiteral("CheckBoxUseXxXx"))->click();
      W->findChild<QSpinBox*>(QStringLiteral("SpinEditStart"))->setValue(2);
      W->findChild<QPushButton*>(QStringLiteral("ButtonYes"))->click();
      return true;
    });
    w.Tools->actTools_AutoFillTrack->trigger();
    EXPECT_EQ(answer.Answered, 1);
  }
  // Rows in list order: a.mp3, b.flac, c.m4a, all in one folder.
  EXPECT_EQ(Easy(f.Mp3)["tracknumber"].toString(), "02/03");
  EXPECT_EQ(Easy(f.Flac)["tracknumber"].toString(), "03/03");
  EXPECT_EQ(Easy(f.M4a)["tracknumber"].toString(), "4/3"); // MP4 keeps numbers, not text
  EXPECT_TRUE(ProgramSettings.ReadBool("Config", "Use_Xx_Xx", false));

  // Answering No changes nothing.
  const QDateTime before = TToolFolder::Mtime(f.Mp3);
  {
    TModalAnswerer answer([&](QWidget* W) {
      if (auto* no = W->findChild<QPushButton*>(QStringLiteral("ButtonNo"))) {
        no->click();
        return true;
      }
      return false;
    });
    w.Tools->actTools_AutoFillEpisode->trigger();
  }
  EXPECT_EQ(TToolFolder::Mtime(f.Mp3), before);
  EXPECT_EQ(w.Form->ProgressBar->value(), 0);

  // Auto Fill Track # again from 2: every number is right already, so no
  // file is written (a write that changes nothing only risks the file and
  // its times).
  for (const QString& p : {f.Mp3, f.Flac, f.M4a})
    TToolFolder::Age(p);
  const QDateTime aged[] = {TToolFolder::Mtime(f.Mp3), TToolFolder::Mtime(f.Flac), TToolFolder::Mtime(f.M4a)};
  {
    TModalAnswerer answer([&](QWidget* W) {
      if (W->objectName() != QStringLiteral("FormAutoFill"))
        return false;
      EXPECT_TRUE(W->findChild<QCheckBox*>(QStringLiteral("CheckBoxUseXxXx"))->isChecked());
      W->findChild<QSpinBox*>(QStringLiteral("SpinEditStart"))->setValue(2);
      W->findChild<QPushButton*>(QStringLiteral("ButtonYes"))->click();
      return true;
    });
    w.Tools->actTools_AutoFillTrack->trigger();
    EXPECT_EQ(answer.Answered, 1);
  }
  EXPECT_EQ(TToolFolder::Mtime(f.Mp3), aged[0]);
  EXPECT_EQ(TToolFolder::Mtime(f.Flac), aged[1]);
  EXPECT_EQ(TToolFolder::Mtime(f.M4a), aged[2]);
  EXPECT_EQ(Easy(f.Flac)["tracknumber"].toString(), "03/03");
  w.Form.reset();
}

TEST(ToolCommands, TextToolsSwapsTrimsAndTheCopyDialog)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  TToolFolder f;
  if (!f.Ready)
    LYTEST_MISSING("sox, lame, flac or ffmpeg missing");
  TFileTagData a = Record("The Foxes", "Song A", "Album A", "1");
  a.Comment = QStringLiteral("first\r\nsecond");
  f.Tag(f.Mp3, a);
  f.Tag(f.Flac, Record("Kite", "Song B  ", "Album B", "2"));
  f.Tag(f.M4a, Record("Anna Berg", "Song C", "Album C", "3"));
  for (const QString& p : {f.Mp3, f.Flac, f.M4a})
    TToolFolder::Age(p);

  TStartedWindow w(f.Dir.Path());
  ASSERT_TRUE(w.Form && w.Tools);
  w.SelectAll();

  const QDateTime flacTime = TToolFolder::Mtime(f.Flac);
  w.Tools->actTools_FormatTheArtistToArtistThe->trigger();
  EXPECT_EQ(Easy(f.Mp3)["artist"].toString(), "Foxes, The");
  EXPECT_EQ(Easy(f.M4a)["artist"].toString(), "Anna Berg");
  EXPECT_EQ(TToolFolder::Mtime(f.Flac), flacTime); // "Kite": nothing to do

  w.Tools->actTools_FormatArtistFromNameSurname->trigger();
  EXPECT_EQ(Easy(f.M4a)["artist"].toString(), "Berg, Anna");

  // Artist <-> Album: the rows show the swapped values through the list's update.
  w.Tools->actToolsSwap_Art_Alb->trigger();
  EXPECT_EQ(Easy(f.Flac)["artist"].toString(), "Album B");
  EXPECT_EQ(Easy(f.Flac)["album"].toString(), "Kite");
  TMusicFilesModel* m = w.List->Model();
  for (TFileListNode* n = m->FirstNode(); n; n = m->NextNode(n))
    if (n->Data.FileName == "b.flac") {
      EXPECT_EQ(n->Data.FileTagData.Artist, "Album B");
      EXPECT_TRUE(n->Data.FileTagData.TagExists);
    }
  w.Tools->actToolsSwap_Art_Alb->trigger();
  EXPECT_EQ(Easy(f.Flac)["artist"].toString(), "Kite");

  // Trailing blanks: only the FLAC title had some, yet every selected file
  // is written; the MP3's fields stay as they were.
  TToolFolder::Age(f.Mp3);
  const QDateTime aged = TToolFolder::Mtime(f.Mp3);
  const QJsonObject mp3Before = Easy(f.Mp3);
  // Aged behind the list's back, the file is changed for the list: it is
  // read again before it may be written.
  w.List->RefreshFilesList();
  w.SelectAll();
  ASSERT_TRUE(lytest::mainwindow::ClickCommand(*w.Form, w.Tools->actTools_RemoveSpaces));
  EXPECT_EQ(Easy(f.Flac)["title"].toString(), "Song B");
  EXPECT_NE(TToolFolder::Mtime(f.Mp3), aged);
  EXPECT_EQ(Easy(f.Mp3), mp3Before);

  // The copy dialog: Comment into Title on the MP3 only, chosen on its lists, OK clicked.
  w.SelectOnly("a.mp3");
  ASSERT_EQ(w.List->SelectedFilesCount(), 1);
  {
    TModalAnswerer answer([&](QWidget* W) {
      auto* d = qobject_cast<TFormCopyFieldText*>(W);
      if (!d)
        return false;
      EXPECT_EQ(d->ComboBoxFrom->count(), 37); // "Play time" too
      d->ComboBoxFrom->setCurrentIndex(5);   // Comment
      d->ComboBoxTo->setCurrentIndex(2);     // Title
      d->ButtonOk->click();
      return true;
    });
    w.Tools->actTools_CopyFieldToAnother->trigger();
    EXPECT_EQ(answer.Answered, 1);
  }
  EXPECT_EQ(Easy(f.Mp3)["title"].toString(), "first");
  EXPECT_EQ(ProgramSettings.ReadInteger("FormCopyFieldText", "ComboBoxFrom", -1), 5);

  // A remembered "Play time" comes back; OK with the same field twice is refused.
  ProgramSettings.WriteInteger("FormCopyFieldText", "ComboBoxFrom", 36);
  {
    int seenFrom = -1;
    QString error;
    TModalAnswerer answer([&](QWidget* W) {
      if (auto* box = qobject_cast<QMessageBox*>(W)) {
        error = box->text();
        box->button(QMessageBox::Ok)->click();
        return true;
      }
      auto* d = qobject_cast<TFormCopyFieldText*>(W);
      if (!d)
        return false;
      if (seenFrom >= 0)
        return false; // back after the error box: Cancel is on its way
      seenFrom = d->ComboBoxFrom->currentIndex();
      d->ComboBoxTo->setCurrentIndex(2);
      d->ComboBoxFrom->setCurrentIndex(2);
      QTimer::singleShot(0, d->ButtonOk, &QPushButton::click);
      QTimer::singleShot(300, d->ButtonCancel, &QPushButton::click);
      return true;
    });
    w.Tools->actTools_CopyFieldToAnother->trigger();
    EXPECT_EQ(seenFrom, 36);
    EXPECT_EQ(error, "Cannot copy tag field to this destination!");
  }
  EXPECT_EQ(Easy(f.Mp3)["title"].toString(), "first");
  EXPECT_TRUE(f.Reporter.Messages.isEmpty()) << f.Reporter.Messages.join(u'\n').toStdString();
  w.Form.reset();
}

TEST(ToolCommands, Id3SynchronisationBothWays)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  TToolFolder f;
  if (!f.Ready)
    LYTEST_MISSING("sox, lame, flac or ffmpeg missing");
  // only ID3v1; only ID3v2 (track 300); both.
  const QString v1only = f.Dir.File("v1.mp3"), v2only = f.Dir.File("v2.mp3"), both = f.Dir.File("both.mp3");
  WriteFileBytes(v1only, SilentMp3() + Id3v1Block("V1 Title", "V1 Artist", "V1 Album", 7));
  WriteFileBytes(v2only, SilentMp3());
  f.Tag(v2only, Record("V2 Artist", "V2 Title", "V2 Album", "300"));
  WriteFileBytes(both, SilentMp3());
  f.Tag(both, Record("", "Both Title", "Both Album", "5/12"));
  {
    QByteArray b = ReadFileBytes(both);
    if (b.size() >= 128 && b.mid(b.size() - 128, 3) == "TAG")
      b.chop(128);
    WriteFileBytes(both, b + Id3v1Block("Old", "Old Artist", "Old", 9));
  }
  for (const QString& p : {f.Mp3, f.Flac, f.M4a})
    QFile::remove(p);
  const QByteArray v2Audio = MpegAudio(ReadFileBytes(v2only));

  TStartedWindow w(f.Dir.Path());
  ASSERT_TRUE(w.Form && w.Tools);
  w.SelectAll();
  ASSERT_EQ(w.List->SelectedFilesCount(), 3);

  // Mode 0 with "Overwrite only blank fields".
  const auto runWizard = [&](int Mode, int IfExists) {
    TModalAnswerer answer([&](QWidget* W) {
      auto* wizard = qobject_cast<TFormId3TagWizard*>(W);
      if (!wizard)
        return false;
      wizard->ComboBoxMode->button(Mode)->click();
      wizard->ComboBoxIfTagExists->button(IfExists)->click();
      wizard->ButtonGo->click();
      return true;
    });
    w.Tools->actTools_Mp3TagsSynch->trigger();
    EXPECT_EQ(answer.Answered, 1);
  };
  runWizard(0, itOverwriteBlankFields);
  EXPECT_TRUE(f.Reporter.Messages.isEmpty()) << f.Reporter.Messages.join(u'\n').toStdString();
  // ID3v1 only: a main tag made from it.
  EXPECT_EQ(MutagenId3v2(v1only)["TIT2"].toString(), "V1 Title");
  EXPECT_EQ(MutagenId3v2(v1only)["TRCK"].toString(), "07");
  // Both: only the blank artist filled.
  EXPECT_EQ(MutagenId3v2(both)["TPE1"].toString(), "Old Artist");
  EXPECT_EQ(MutagenId3v2(both)["TIT2"].toString(), "Both Title");
  EXPECT_EQ(ProgramSettings.ReadInteger("FormId3TagWizard", "IfTagExistsItemIndex", -1), 1);

  // Mode 1, overwrite all: ID3v1 from the main tag; a track of 300 is no track.
  runWizard(1, itOverwriteAllFields);
  EXPECT_EQ(PythonId3v1(v2only), (QStringList{"V2 Title", "V2 Artist", "0"}));
  EXPECT_EQ(PythonId3v1(both), (QStringList{"Both Title", "Old Artist", "5"}));
  EXPECT_EQ(MpegAudio(ReadFileBytes(v2only)), v2Audio);
  EXPECT_EQ(MutagenId3v2(v2only)["TRCK"].toString(), "300");
  w.Form.reset();
}

TEST(ToolCommands, Id3SynchronisationEndsBusyWhenAnId3v1WriteFails)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  TToolFolder f;
  if (!f.Ready) {
    LYTEST_MISSING("sox, lame, flac or ffmpeg missing");
  }
  for (const QString& p : {f.Mp3, f.Flac, f.M4a})
    QFile::remove(p);
  const QString gone = f.Dir.File("1 gone.mp3"), kept = f.Dir.File("2 kept.mp3");
  for (const QString& p : {gone, kept}) {
    WriteFileBytes(p, SilentMp3());
    f.Tag(p, Record("Artist", "Title", "Album", "1"));
  }
  const QByteArray keptBytes = ReadFileBytes(kept);

  TStartedWindow w(f.Dir.Path());
  ASSERT_TRUE(w.Form && w.Tools);
  w.SelectAll();
  ASSERT_EQ(w.List->SelectedFilesCount(), 2);
  // The first file cannot be opened for its ID3v1 tag any more.
  ASSERT_TRUE(QFile::remove(gone));

  TFormId3TagWizard* wizard = nullptr;
  QString error;
  bool stillOpen = false, progressGone = false, idle = false;
  TModalAnswerer answer([&](QWidget* W) {
    if (auto* box = qobject_cast<QMessageBox*>(W)) {
      error = box->text();
      box->button(QMessageBox::Ok)->click();
      // Once Go has returned: the wizard is still open and nothing is busy.
      QTimer::singleShot(50, wizard, [&] {
        stillOpen = wizard->isVisible();
        progressGone = wizard->Progress() == nullptr && wizard->findChildren<TFormWizardProgress*>().isEmpty();
        idle = QApplication::overrideCursor() == nullptr && !w.Form->ImageRedLed->isVisibleTo(w.Form.get());
        wizard->ButtonCancel->click();
      });
      return true;
    }
    auto* d = qobject_cast<TFormId3TagWizard*>(W);
    if (!d || wizard)
      return false;
    wizard = d;
    d->ComboBoxMode->button(1)->click();
    d->ComboBoxIfTagExists->button(itOverwriteAllFields)->click();
    // Go from the wizard's own loop, so that the error box is answered.
    QTimer::singleShot(0, d->ButtonGo, &QPushButton::click);
    return true;
  });
  ASSERT_TRUE(lytest::mainwindow::ClickCommand(*w.Form, w.Tools->actTools_Mp3TagsSynch));
  ASSERT_TRUE(wizard);
  EXPECT_TRUE(error.contains("1 gone.mp3")) << error.toStdString();
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(progressGone);
  EXPECT_TRUE(idle);
  // The walk ended at the failed file: the next one is untouched.
  EXPECT_EQ(ReadFileBytes(kept), keptBytes);
  EXPECT_EQ(answer.Answered, 2);
  w.Form.reset();
}

TEST(GenreEditor, ListsInputBoxAndBothBackEnds)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  QStringList std{QStringLiteral("Rock"), QString()};
  QStringList additional{QStringLiteral("Zouk")};
  QComboBox combo;
  {
    TFormGenresEditor editor(nullptr, &std, &additional, &combo);
    EXPECT_EQ(editor.ListBoxStandardGenres->count(), 148);

    // The input box: typed text as typed; Esc leaves the variable alone.
    QString input = QStringLiteral("untouched");
    {
      TModalAnswerer answer([&](QWidget* W) {
        auto* edit = W->findChild<QLineEdit*>(QStringLiteral("EditInput"));
        if (!edit)
          return false;
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(W, &esc);
        return true;
      });
      EXPECT_FALSE(editor.ShowEnterWindow("Caption", "start", "Label:", input));
    }
    EXPECT_EQ(input, "untouched");
    {
      TModalAnswerer answer([&](QWidget* W) {
        auto* edit = W->findChild<QLineEdit*>(QStringLiteral("EditInput"));
        if (!edit)
          return false;
        EXPECT_EQ(edit->text(), "start");
        edit->clear();
        edit->insert(QStringLiteral("  typed "));
        W->findChild<QPushButton*>(QStringLiteral("ButtonOk"))->click();
        return true;
      });
      EXPECT_TRUE(editor.ShowEnterWindow("Caption", "start", "Label:", input));
    }
    EXPECT_EQ(input, "  typed ");

    // Add: trimmed; a case-only duplicate is ignored.
    for (const char* typed : {"  Polka  ", "zouk"}) {
      TModalAnswerer answer([&](QWidget* W) {
        auto* edit = W->findChild<QLineEdit*>(QStringLiteral("EditInput"));
        if (!edit)
          return false;
        edit->insert(QString::fromUtf8(typed));
        W->findChild<QPushButton*>(QStringLiteral("ButtonOk"))->click();
        return true;
      });
      editor.ButtonAdd->click();
    }
    ASSERT_EQ(editor.ListBoxAdditionalGenres->count(), 2);
    EXPECT_EQ(editor.ListBoxAdditionalGenres->item(0)->text(), "Polka");
    editor.ListBoxAdditionalGenres->setCurrentRow(0);
    editor.ButtonDelete->click();
    EXPECT_EQ(editor.ListBoxAdditionalGenres->count(), 1);
    EXPECT_EQ(editor.ListBoxAdditionalGenres->currentRow(), 0);

    editor.ButtonSelectNone->click();
    editor.ButtonOk->click();
  }
  EXPECT_EQ(std, QStringList{QString()});
  EXPECT_EQ(additional, QStringList{"Zouk"});
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.itemText(0), "");
  EXPECT_EQ(combo.itemText(1), "Zouk");

  // A second OK adds no second empty entry.
  {
    TFormGenresEditor editor(nullptr, &std, &additional, &combo);
    editor.ListBoxStandardGenres->findItems("Blues", Qt::MatchExactly).first()->setCheckState(Qt::Checked);
    editor.ButtonOk->click();
  }
  EXPECT_EQ(std, (QStringList{"Blues", ""}));

  // Both back ends give the lists back.
  for (const bool registry : {true, false}) {
    const auto open = [&](TOrvOtionsRW& Store) {
      if (!registry) {
        Store.SetIniFileName(QDir(settings.Path()).filePath(QStringLiteral("Lyrano.ini")));
        Store.SetUseRegistry(false);
      }
    };
    {
      TOrvOtionsRW store;
      open(store);
      ASSERT_TRUE(store.WriteMultiString("Config", "StandardGenresList", std));
      ASSERT_TRUE(store.WriteMultiString("Config", "AdditionalGenresList", additional));
    } // written out
    TOrvOtionsRW store;
    open(store);
    QStringList back, backAdditional;
    store.ReadMultiString("Config", "StandardGenresList", back);
    store.ReadMultiString("Config", "AdditionalGenresList", backAdditional);
    EXPECT_EQ(back, std) << registry;
    EXPECT_EQ(backAdditional, additional) << registry;
  }
}

} // namespace

namespace {

// Where each of Buttons stands among them, as "column,row" counted from 0.
QStringList GridPlaces(const QList<QAbstractButton*>& Buttons)
{
  QList<int> xs, ys;
  for (const QAbstractButton* b : Buttons) {
    if (!xs.contains(b->x()))
      xs << b->x();
    if (!ys.contains(b->y()))
      ys << b->y();
  }
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  QStringList places;
  for (const QAbstractButton* b : Buttons)
    places << QStringLiteral("%1,%2").arg(xs.indexOf(b->x())).arg(ys.indexOf(b->y()));
  return places;
}

} // namespace

// Tools › Mp3 Tag's Synchronization Wizard on the started main window: its
// case choices run column by column as the main window's case groups do,
// "lower" over "UPPER", then the two "Capitalize" items.
TEST(ToolCommands, TheSynchronisationWizardsCaseChoicesRunColumnByColumn)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  TTempDir dir;
  WriteFileBytes(dir.File("a.mp3"), SilentMp3());
  std::unique_ptr<TFormMain> form = mainwindow::StartMainWindow(dir.Path());
  ASSERT_TRUE(form);
  mainwindow::PressKey(*form, Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(form->MusicFilesList->SelectedFilesCount(), 1);
  const QStringList columnByColumn{"0,0", "0,1", "1,0", "1,1"};

  // The main window's group on the tags-from-file-name tab (Shift+F4).
  mainwindow::PressKey(*form, Qt::Key_F4, Qt::ShiftModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->RadioGroupFileToTagCase->isVisible(); }));
  QList<QAbstractButton*> mainCase;
  for (int i = 0; i < 4; ++i)
    mainCase << form->RadioGroupFileToTagCase->Button(i);
  EXPECT_EQ(GridPlaces(mainCase), columnByColumn);

  QAction* command = mainwindow::ActionNamed(*form, QStringLiteral("actTools_Mp3TagsSynch"));
  ASSERT_TRUE(command);
  ASSERT_TRUE(QTest::qWaitFor([command] { return command->isEnabled(); })); // the actions' update pass
  QStringList texts, places;
  TModalAnswerer answer([&](QWidget* W) {
    auto* wizard = qobject_cast<TFormId3TagWizard*>(W);
    if (!wizard)
      return false;
    QTimer::singleShot(0, wizard, [&, wizard] {
      QList<QAbstractButton*> buttons;
      for (int i = 0; i < 4; ++i) {
        buttons << wizard->RadioGroupCaseItems->button(i);
        texts << buttons.back()->text();
      }
      places = GridPlaces(buttons);
      QTest::mouseClick(wizard->ButtonCancel, Qt::LeftButton);
    });
    return true;
  });
  ASSERT_TRUE(mainwindow::ClickCommand(*form, command));
  EXPECT_EQ(answer.Answered, 1);
  EXPECT_EQ(texts, (QStringList{"lower", "UPPER", "Capitalize First Letter", "Capitalize first word"}));
  EXPECT_EQ(places, columnByColumn);
  form.reset();
}
