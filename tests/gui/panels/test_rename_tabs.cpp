// The rename tab and the tags-from-file-name tab used as a user does: the
// program started on a folder of real MP3 files with its default settings,
// rows selected, a mask typed, the buttons clicked; then the files on disk.

#include "tests/common/audio_fixtures.h"
#include "tests/common/installed_data.h"
#include "tests/common/main_window_fixtures.h"
#include "tests/common/modal_answerer.h"
#include "tests/common/paint_recorder.h"
#include "tests/common/tag_panel_fixtures.h"

#include "gui/app/startup.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/main_window.h"
#include "gui/panels/file_name_to_tag_panel.h"
#include "gui/panels/rename_panel.h"
#include "core/settings/secret_store.h"
#include "gui/widgets/check_group_box.h"

#include <QComboBox>
#include <QDirIterator>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QTabWidget>
#include <QTest>

using namespace lytest;
using namespace lytest::tagpanel;

namespace {

void TypeText(QWidget* Widget, const QString& Text)
{
  Widget->setFocus();
  for (const QChar c : Text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(Widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(Widget, &release);
  }
}

void PressKey(QWidget* Widget, Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
  QKeyEvent press(QEvent::KeyPress, Key, Modifiers);
  QApplication::sendEvent(Widget, &press);
  QKeyEvent release(QEvent::KeyRelease, Key, Modifiers);
  QApplication::sendEvent(Widget, &release);
}

// The mask box's text replaced by typing.
void TypeMask(QComboBox* Combo, const QString& Mask)
{
  Combo->lineEdit()->selectAll();
  TypeText(Combo->lineEdit(), Mask);
}

QStringList Tree(const QString& Root)
{
  QStringList r;
  QDirIterator it(Root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext())
    r << QDir(Root).relativeFilePath(it.next());
  r.sort();
  return r;
}

QStringList FileRows(TMusicFilesList* List)
{
  QStringList r;
  TMusicFilesModel* m = List->Model();
  for (TFileListNode* n = m->FirstNode(); n; n = m->NextNode(n))
    if (n->IsFile())
      r << QDir(List->CurrentFolder()).relativeFilePath(n->Data.FullFileName);
  r.sort();
  return r;
}

struct TRenameRoad {
  TPrivateSettings Settings;
  TTempDir Dir;
  TOptionsGuard Options;
  TRecordingReporter Reporter;
  QByteArray Audio = MpegAudio(SilentMp3());

  bool Ready() const { return !Audio.isEmpty(); }
  void Add(const QString& Name, const char* Artist, const char* Title)
  {
    const QString path = Dir.File(Name);
    WriteFileBytes(path, SilentMp3());
    if (!Artist)
      return;
    TFileTagData d;
    d.Artist = QString::fromUtf8(Artist);
    d.Title = QString::fromUtf8(Title);
    ASSERT_TRUE(WriteFileTagData(d, path));
  }
  bool AudioIntact(const QString& Name) const { return MpegAudio(ReadFileBytes(Dir.File(Name))) == Audio; }
};

void SelectAllRows(TMusicFilesList* List)
{
  List->setFocus();
  List->selectAll();
}

} // namespace

TEST(RenameTab, TypedMaskRenamesIntoFoldersAndUndoPutsEverythingBack)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  SetProgramKeyring(nullptr);
  TRenameRoad f;
  if (!f.Ready()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  f.Add("a.mp3", "Band", "First Song");
  f.Add("b.mp3", "Band", "Second/Song");
  f.Add("c.mp3", "../Evil", "..");
  f.Add("untagged.mp3", nullptr, nullptr);
  const QStringList before = Tree(f.Dir.Path());

  std::unique_ptr<TFormMain> form = RunStartupSequence({f.Dir.Path()});
  ASSERT_TRUE(form);
  TMusicFilesList* list = form->MusicFilesList;
  ASSERT_EQ(list->Model()->TotalFilesCount(), 4);
  auto* panel = form->findChild<TRenamePanel*>();
  ASSERT_TRUE(panel);

  // F4 shows the rename tab.
  QApplication::setActiveWindow(form.get());
  PressKey(list, Qt::Key_F4);
  EXPECT_EQ(form->PageControl->currentWidget(), panel);
  EXPECT_FALSE(panel->ButtonRenameFilesUndo->isEnabled());

  SelectAllRows(list);
  ASSERT_EQ(list->SelectedFilesCount(), 4);
  ASSERT_TRUE(panel->ButtonRenameFilesRename->isEnabled());
  TypeMask(panel->ComboBoxRenameFileNameMask, QStringLiteral("%1\\%2"));
  EXPECT_EQ(panel->EditRenameResultPreview->text(), "<Artist>\\<Title>.mp3");
  panel->ButtonRenameFilesRename->click();

  EXPECT_TRUE(f.Reporter.Messages.isEmpty()) << f.Reporter.Messages.join(u'\n').toStdString();
  // Tag text never climbs out of the folder nor splits a name; a title ".."
  // is only the start of the name before the extension.
  EXPECT_EQ(Tree(f.Dir.Path()), QStringList({"..Evil", "..Evil/...mp3", "Band", "Band/First Song.mp3",
                                              "Band/SecondSong.mp3", "untagged.mp3"}))
      << Tree(f.Dir.Path()).join(u' ').toStdString();
  EXPECT_TRUE(f.AudioIntact("Band/First Song.mp3"));
  // Sub-folders are shown by default: the rows stay, with their new names.
  EXPECT_EQ(FileRows(list), QStringList({"..Evil/...mp3", "Band/First Song.mp3", "Band/SecondSong.mp3",
                                          "untagged.mp3"}));
  ASSERT_TRUE(panel->ButtonRenameFilesUndo->isEnabled());

  panel->ButtonRenameFilesUndo->click();
  EXPECT_EQ(Tree(f.Dir.Path()), before);
  EXPECT_EQ(FileRows(list), QStringList({"a.mp3", "b.mp3", "c.mp3", "untagged.mp3"}));
  EXPECT_FALSE(panel->ButtonRenameFilesUndo->isEnabled());

  // A name in the same folder, with the tab's "UPPER" case.
  SelectAllRows(list);
  TypeMask(panel->ComboBoxRenameFileNameMask, QStringLiteral("%2"));
  panel->RadioGroupRenameFilesCase->CheckBox()->click();
  panel->RadioGroupRenameFilesCase->Button(1)->click(); // "UPPER"
  panel->ButtonRenameFilesRename->click();
  EXPECT_EQ(Tree(f.Dir.Path()), QStringList({"...MP3", "FIRST SONG.MP3", "SECONDSONG.MP3", "untagged.mp3"}));
  form.reset();
}

// Names that differ in case alone name different files: "b (1).mp3" (title
// B) renamed by "%2" beside B.mp3 and "B (1).mp3" becomes "B (2).mp3". An
// Undo that a file now holding the old name refuses says the name is taken
// and blames no application. In English and German.
TEST(RenameTab, NumberedNamesOfAnotherCaseBelongToOtherFiles)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  SetProgramKeyring(nullptr);
  const struct {
    bool German;
    const char* Refused;
    const char* Locked;
  } languages[] = {
      {false, "Cannot rename file: %1 to %2.\nA file with this name already exists.", "locked"},
      {true, "Datei %1 kann nicht in %2 umbenannt werden.\nEine Datei mit diesem Namen ist bereits vorhanden.",
       "gesperrt"}};
  for (const auto& l : languages) {
    TDesktopLanguage language(l.German);
    SCOPED_TRACE(language.Name());
    ASSERT_TRUE(language.Ok) << "the build did not make the German translation";
    TRenameRoad f;
    if (!f.Ready()) {
      LYTEST_MISSING("sox and lame are needed");
    }
    f.Add("B.mp3", "Other", "B");
    f.Add("B (1).mp3", "Other", "B");
    f.Add("b (1).mp3", "Band", "B");
    const QByteArray other = ReadFileBytes(f.Dir.File("B.mp3"));

    std::unique_ptr<TFormMain> form = mainwindow::StartMainWindow(f.Dir.Path());
    ASSERT_TRUE(form);
    TMusicFilesList* list = form->MusicFilesList;
    auto* panel = form->findChild<TRenamePanel*>();
    ASSERT_TRUE(panel);
    PressKey(list, Qt::Key_F4);
    ASSERT_EQ(form->PageControl->currentWidget(), panel);
    mainwindow::ClickRow(list, QStringLiteral("b (1).mp3"));
    ASSERT_EQ(list->SelectedFilesCount(), 1);
    TypeMask(panel->ComboBoxRenameFileNameMask, QStringLiteral("%2"));
    TModalAnswerer answers([](QWidget* W) {
      auto* box = qobject_cast<QMessageBox*>(W);
      if (box)
        box->accept();
      return box != nullptr;
    });
    panel->ButtonRenameFilesRename->click();
    EXPECT_TRUE(answers.Texts.isEmpty()) << answers.Texts.join(u'\n').toStdString();
    EXPECT_EQ(Tree(f.Dir.Path()), QStringList({"B (1).mp3", "B (2).mp3", "B.mp3"}));
    EXPECT_EQ(MutagenId3v2(f.Dir.File("B (2).mp3"))["TPE1"].toString(), "Band");
    EXPECT_TRUE(f.AudioIntact("B (2).mp3"));
    EXPECT_EQ(ReadFileBytes(f.Dir.File("B.mp3")), other);

    // Another file takes the old name before Undo.
    f.Add("b (1).mp3", nullptr, nullptr);
    const QByteArray taker = ReadFileBytes(f.Dir.File("b (1).mp3"));
    ASSERT_TRUE(panel->ButtonRenameFilesUndo->isEnabled());
    panel->ButtonRenameFilesUndo->click();
    ASSERT_EQ(answers.Texts.size(), 1) << answers.Texts.join(u'\n').toStdString();
    EXPECT_EQ(answers.Texts[0], QString::fromUtf8(l.Refused).arg(f.Dir.File("B (2).mp3"), f.Dir.File("b (1).mp3")));
    EXPECT_FALSE(answers.Texts[0].contains(QLatin1String(l.Locked))) << answers.Texts[0].toStdString();
    EXPECT_EQ(ReadFileBytes(f.Dir.File("b (1).mp3")), taker);
    EXPECT_EQ(MutagenId3v2(f.Dir.File("B (2).mp3"))["TPE1"].toString(), "Band");
    form.reset();
  }
}

TEST(FileNameToTagTab, TypedMaskWritesTheNamesIntoTheTags)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  SetProgramKeyring(nullptr);
  TRenameRoad f;
  if (!f.Ready()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  f.Add("01 My_Band - A Song.mp3", "Old", "Old");
  f.Add("02 Other - Tune.mp3", nullptr, nullptr);

  std::unique_ptr<TFormMain> form = RunStartupSequence({f.Dir.Path()});
  ASSERT_TRUE(form);
  TMusicFilesList* list = form->MusicFilesList;
  auto* panel = form->findChild<TFileNameToTagPanel*>();
  ASSERT_TRUE(panel);
  QApplication::setActiveWindow(form.get());
  PressKey(list, Qt::Key_F4, Qt::ShiftModifier);
  EXPECT_EQ(form->PageControl->currentWidget(), panel);

  SelectAllRows(list);
  TypeMask(panel->ComboBoxFileToTagFileNameMask, QStringLiteral("%6 %1 - %2"));
  EXPECT_EQ(panel->EditFileToTagResultPreview->text(), "<Track #> <Artist> - <Title>.mp3");
  panel->ButtonFileToTagWriteTags->click();

  EXPECT_TRUE(f.Reporter.Messages.isEmpty()) << f.Reporter.Messages.join(u'\n').toStdString();
  const QJsonObject a = MutagenId3v2(f.Dir.File("01 My_Band - A Song.mp3"));
  EXPECT_EQ(a["TPE1"].toString(), "My Band"); // underscores become spaces by default
  EXPECT_EQ(a["TIT2"].toString(), "A Song");
  EXPECT_EQ(a["TRCK"].toString(), "01");
  const QJsonObject b = MutagenId3v2(f.Dir.File("02 Other - Tune.mp3"));
  EXPECT_EQ(b["TPE1"].toString(), "Other");
  EXPECT_EQ(b["TIT2"].toString(), "Tune");
  EXPECT_TRUE(f.AudioIntact("01 My_Band - A Song.mp3"));
  EXPECT_TRUE(f.AudioIntact("02 Other - Tune.mp3"));
  EXPECT_EQ(form->ProgressBar->value(), 0);
  form.reset();
}

// A file whose extension changes under the rename tab, by Tools › Change
// Files Extension from .mp4 to .m4a and back by F2 in the list: the tab's
// "Result preview" shows the new extension at once (the chosen file is the
// same, nothing else moves), and the row's icon is that of its new kind.
TEST(RenameTab, AnExtensionChangeShowsInThePreviewAndTheRowsIconAtOnce)
{
  using namespace lytest::mainwindow;
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  TTempDir dir;
  TOptionsGuard options;
  TRecordingReporter reporter;
  const QByteArray m4a = audio::MakeAudio(QStringLiteral("m4a"));
  LY_REQUIRE_AUDIO(m4a, "m4a");
  for (const char* name : {"a.mp4", "b.m4a"}) {
    const QString path = dir.File(QString::fromLatin1(name));
    WriteFileBytes(path, m4a);
    TFileTagData d;
    d.Title = QStringLiteral("Title");
    ASSERT_TRUE(WriteFileTagData(d, path)) << name;
  }
  std::unique_ptr<TFormMain> form = StartMainWindow(dir.Path());
  ASSERT_TRUE(form);
  TMusicFilesList* list = form->MusicFilesList;
  auto* panel = form->findChild<TRenamePanel*>();
  ASSERT_TRUE(panel);
  const auto icon = [&](const char* Name) {
    const QModelIndex row = RowNamed(list, QString::fromLatin1(Name));
    EXPECT_TRUE(row.isValid()) << Name;
    return row.data(Qt::DecorationRole).value<QIcon>();
  };
  const QIcon mp4Icon = icon("a.mp4"), m4aIcon = icon("b.m4a");
  // Each kind has an icon of its own.
  ASSERT_FALSE(m4aIcon.isNull());
  ASSERT_NE(mp4Icon.cacheKey(), m4aIcon.cacheKey());

  ClickRow(list, QStringLiteral("a.mp4"));
  ASSERT_EQ(list->SelectedFilesCount(), 1);
  PressKey(*form, Qt::Key_F4);
  ASSERT_EQ(form->PageControl->currentWidget(), panel);
  TypeMask(panel->ComboBoxRenameFileNameMask, QStringLiteral("%2"));
  EXPECT_EQ(panel->EditRenameResultPreview->text(), "<Title>.mp4");

  QAction* change = ActionNamed(*form, QStringLiteral("actTools_ChangeMp4ToM4a"));
  ASSERT_TRUE(change);
  ASSERT_TRUE(QTest::qWaitFor([change] { return change->isEnabled(); })); // the actions' update pass
  ASSERT_TRUE(ClickCommand(*form, change));
  ASSERT_TRUE(QFileInfo::exists(dir.File("a.m4a")));
  EXPECT_EQ(panel->EditRenameResultPreview->text(), "<Title>.m4a");
  EXPECT_EQ(icon("a.m4a").cacheKey(), m4aIcon.cacheKey());

  // F2 on the chosen row, the whole name typed anew, Enter.
  list->setFocus();
  QTest::keyClick(list, Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(editor);
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("a.mp4"));
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(dir.File("a.mp4")); }));
  EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join(u'\n').toStdString();
  EXPECT_EQ(panel->EditRenameResultPreview->text(), "<Title>.mp4");
  EXPECT_EQ(icon("a.mp4").cacheKey(), mp4Icon.cacheKey());
  EXPECT_EQ(list->SelectedFilesCount(), 1);
  form.reset();
}

// Renaming more than fifty files, all chosen with Ctrl+A, after the question,
// answered Yes: every file takes its new name, and the window is whole while
// the files are renamed: every widget under the closed box paints again
// (the list before it stops painting for the loop), the bar runs and is
// hidden at the end.
TEST(RenameTab, ARenameOfManyFilesPaintsTheWindowWholeAfterTheQuestion)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TRenameRoad f;
  if (!f.Ready()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  const int count = 60;
  for (int i = 0; i < count; ++i)
    f.Add(QStringLiteral("%1.mp3").arg(i, 2, 10, QChar(u'0')), "Band",
          qPrintable(QStringLiteral("Song %1").arg(i, 2, 10, QChar(u'0'))));
  std::unique_ptr<TFormMain> form = mainwindow::StartMainWindow(f.Dir.Path());
  ASSERT_TRUE(form);
  TMusicFilesList* list = form->MusicFilesList;
  ASSERT_EQ(list->Model()->TotalFilesCount(), count);
  mainwindow::PressKey(*form, Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(list->SelectedFilesCount(), count);
  auto* panel = form->findChild<TRenamePanel*>();
  ASSERT_TRUE(panel);
  mainwindow::PressKey(*form, Qt::Key_F4);
  ASSERT_TRUE(panel->isVisible());
  TypeMask(panel->ComboBoxRenameFileNameMask, QStringLiteral("%2"));
  QTest::qWait(50); // what the typing left to paint is painted before the count starts

  TPaintRecorder paints;
  paints.While = [&] { return form->ImageRedLed->isVisible() || form->ProgressBar->isVisible(); };
  QStringList barPositions;
  QObject::connect(form->ProgressBar, &QProgressBar::valueChanged, form->ProgressBar, [&](int Value) {
    if (form->ProgressBar->isVisible())
      barPositions << QString::number(Value);
  });
  std::vector<TPaintRecorder::TWidgetUnder> underBox;
  TModalAnswerer answer([&](QWidget* W) {
    auto* box = qobject_cast<QMessageBox*>(W);
    if (!box || !box->checkBox() || !box->button(QMessageBox::Yes))
      return false;
    EXPECT_EQ(box->text(), "Do you really want to apply this operation to all files in the file list?");
    underBox = TPaintRecorder::InnerWidgetsUnder(form.get(), box->frameGeometry());
    paints.Counting = true;
    QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    return true;
  });
  QTest::mouseClick(panel->ButtonRenameFilesRename, Qt::LeftButton);
  paints.Counting = false;
  ASSERT_EQ(answer.Answered, 1);
  EXPECT_TRUE(f.Reporter.Messages.isEmpty()) << f.Reporter.Messages.join(u'\n').toStdString();

  for (int i = 0; i < count; ++i) {
    const QString name = QStringLiteral("Song %1.mp3").arg(i, 2, 10, QChar(u'0'));
    EXPECT_TRUE(f.AudioIntact(name)) << name.toStdString();
  }
  EXPECT_TRUE(barPositions.contains("100")) << barPositions.join(u' ').toStdString();
  EXPECT_TRUE(form->ProgressBar->isHidden());
  EXPECT_GT(underBox.size(), 5u);
  const QStringList unpainted = paints.Unpainted(underBox);
  EXPECT_TRUE(unpainted.isEmpty()) << unpainted.join(u", ").toStdString();
  EXPECT_GT(paints.Of(list->viewport()), 0);
  form.reset();
}
