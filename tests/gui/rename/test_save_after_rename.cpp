// Renaming by every road the user has (a mask on the Rename Files tab, F2 on
// a file row or a folder row, F6, F7), then another program changes the file
// under its new name: Save in the tag panel refuses to put the list's older
// values over that change, exactly as without the rename. And F2 then Enter
// ends only the edit: no tag editor opens on the old name.

#include "tests/common/main_window_fixtures.h"
#include "tests/common/modal_answerer.h"

#include "gui/main_window/rename_commands.h"
#include "gui/main_window/tag_commands.h"
#include "gui/panels/multi_file_tag_panel.h"
#include "gui/panels/rename_panel.h"
#include "gui/rename/edit_file_name_dialog.h"
#include "gui/rename/rename_folder_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabBar>

using namespace lytest;
using namespace lytest::tagpanel;
using namespace lytest::mainwindow;

namespace {

// Clicks the page of the main window's page control whose caption starts so.
void ShowPage(TFormMain& Form, const QString& Caption)
{
  QTabBar* tabs = Form.PageControl->tabBar();
  for (int i = 0; i < tabs->count(); ++i)
    if (Plain(tabs->tabText(i)).startsWith(Caption)) {
      QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(i).center());
      return;
    }
  ADD_FAILURE() << "no page " << Caption.toStdString();
}

// F2 on the focused row, the text typed over the name, Enter.
void EditNameInPlace(TMusicFilesList* List, const QString& Text)
{
  List->setFocus();
  QTest::keyClick(List, Qt::Key_F2);
  auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(edit) << "F2 opened no editor";
  edit->selectAll();
  QTest::keyClicks(edit, Text);
  QTest::keyClick(edit, Qt::Key_Return);
}

struct TRoad {
  const char* What;
  bool InFolder;    // the file lies in a folder "Old" below the listed one
  const char* Row;  // the row chosen before the rename
  std::function<void(TFormMain&)> Rename;
  const char* File; // the file's path afterwards, below the listed folder
};

// One road: the file renamed, changed by another program, saved from the
// tag panel.
void WalkRoad(const TRoad& Road)
{
  TPrivateSettings settings;
  TTempDir dir;
  TOptionsGuard options;
  TRecordingReporter reporter;
  const QString old = Road.InFolder ? dir.File("Old/a.mp3") : dir.File("a.mp3");
  QDir().mkpath(QFileInfo(old).path());
  WriteFileBytes(old, SilentMp3());
  TFileTagData d;
  d.Artist = "Band";
  d.Album = "Live";
  d.Title = "Song";
  d.TrackNr = "1";
  ASSERT_TRUE(WriteFileTagData(d, old));

  std::unique_ptr<TFormMain> form = StartMainWindow(dir.Path());
  TMusicFilesList* list = form->MusicFilesList;
  // Sub-folders are searched by default: a file in one lies below its folder's row.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    list->expandAll();
    return RowNamed(list, QString::fromUtf8(Road.Row)).isValid();
  }));
  ClickRow(list, QString::fromUtf8(Road.Row));
  Road.Rename(*form);
  const QString file = dir.File(QString::fromUtf8(Road.File));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(file); })) << file.toStdString();
  ASSERT_FALSE(QFileInfo::exists(old));
  ASSERT_TRUE(QTest::qWaitFor([&] { return RowNamed(list, QFileInfo(file).fileName()).isValid(); }));
  EXPECT_EQ(list->Model()->NodeOf(RowNamed(list, QFileInfo(file).fileName()))->Data.FullFileName, file);

  SetTitleAsAnotherProgram(file);
  const QByteArray theirs = ReadFileBytes(file);

  // The renamed file chosen, Album ticked and typed, Save clicked.
  QApplication::setActiveWindow(form.get());
  ClickRow(list, QFileInfo(file).fileName());
  ASSERT_EQ(list->SelectedFilesCount(), 1);
  ShowPage(*form, QStringLiteral("Multi File Tag Editor"));
  TMultiFileTagPanel* panel = form->TagCommands()->Panel();
  QTest::mouseClick(panel->CheckBoxAlbum, Qt::LeftButton, Qt::NoModifier,
                    QPoint(8, panel->CheckBoxAlbum->height() / 2));
  ASSERT_TRUE(panel->CheckBoxAlbum->isChecked());
  panel->EditAlbum->selectAll();
  QTest::keyClicks(panel->EditAlbum, QStringLiteral("New Album"));
  QToolButton* save = ButtonOf(panel, panel->actMainFunctions_SaveTags);
  ASSERT_TRUE(save && save->isEnabled());
  TModalAnswerer answer([](QWidget* W) {
    auto* box = qobject_cast<QMessageBox*>(W);
    if (box)
      box->button(QMessageBox::Ok)->click();
    return box != nullptr;
  });
  QTest::mouseClick(save, Qt::LeftButton);
  ASSERT_EQ(answer.Texts.size(), 1);
  EXPECT_TRUE(answer.Texts[0].contains(file) && answer.Texts[0].contains("changed by another program"))
      << answer.Texts[0].toStdString();
  EXPECT_EQ(ReadFileBytes(file), theirs);
  form.reset();
}

TEST(SaveAfterRename, EveryRenameRoadKeepsTheSaveHeldToWhatWasRead)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  const TRoad roads[] = {
      {"a mask on the Rename Files tab", false, "a.mp3",
       [](TFormMain& Form) {
         ShowPage(Form, QStringLiteral("Rename Files"));
         TRenamePanel* panel = Form.RenameCommands()->RenamePanel();
         panel->ComboBoxRenameFileNameMask->lineEdit()->selectAll();
         QTest::keyClicks(panel->ComboBoxRenameFileNameMask->lineEdit(), QStringLiteral("%6 %2"));
         QTest::mouseClick(panel->ButtonRenameFilesRename, Qt::LeftButton);
       },
       "01 Song.mp3"},
      {"F2 on the file row", false, "a.mp3",
       [](TFormMain& Form) { EditNameInPlace(Form.MusicFilesList, QStringLiteral("Renamed.mp3")); }, "Renamed.mp3"},
      {"F6 Edit File/Folder Name", false, "a.mp3",
       [](TFormMain& Form) {
         TModalAnswerer answer([](QWidget* W) {
           auto* dialog = qobject_cast<TFormEditFileName*>(W);
           if (dialog) {
             dialog->EditNewName->selectAll();
             QTest::keyClicks(dialog->EditNewName, QStringLiteral("Edited"));
             QTest::mouseClick(dialog->ButtonOk, Qt::LeftButton);
           }
           return dialog != nullptr;
         });
         PressKey(Form, Qt::Key_F6);
         EXPECT_EQ(answer.Answered, 1);
       },
       "Edited.mp3"},
      {"F7 Rename Folder", true, "a.mp3",
       [](TFormMain& Form) {
         TModalAnswerer answer([](QWidget* W) {
           auto* dialog = qobject_cast<TFormRenameFolder*>(W);
           if (dialog) // the default mask "%1 - %3"
             QTimer::singleShot(0, dialog, [dialog] { QTest::mouseClick(dialog->ButtonRename, Qt::LeftButton); });
           return dialog != nullptr;
         });
         PressKey(Form, Qt::Key_F7);
         EXPECT_EQ(answer.Answered, 1);
       },
       "Band - Live/a.mp3"},
      {"F2 on the folder row", true, "Old",
       [](TFormMain& Form) { EditNameInPlace(Form.MusicFilesList, QStringLiteral("New")); }, "New/a.mp3"},
  };
  for (const TRoad& road : roads) {
    SCOPED_TRACE(road.What);
    WalkRoad(road);
  }
}

TEST(SaveAfterRename, F2ThenEnterEndsOnlyTheEditAndEnterAloneStillOpensTheTagEditor)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  TPrivateSettings settings;
  TTempDir dir;
  TOptionsGuard options;
  TRecordingReporter reporter;
  WriteFileBytes(dir.File("a.mp3"), SilentMp3());
  std::unique_ptr<TFormMain> form = StartMainWindow(dir.Path());
  TMusicFilesList* list = form->MusicFilesList;
  ClickRow(list, QStringLiteral("a.mp3"));

  {
    TWindowWatcher watcher;
    EditNameInPlace(list, QStringLiteral("b.mp3"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(dir.File("b.mp3")); }));
    QTest::qWait(100); // a window the Enter opened would show now
    EXPECT_TRUE(watcher.Classes().isEmpty()) << watcher.Classes().join(u' ').toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(dir.File("a.mp3")));
  EXPECT_TRUE(RowNamed(list, QStringLiteral("b.mp3")).isValid());

  // Enter on the row itself still edits its tag (the new name's).
  TWindowWatcher watcher;
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(watcher.Classes(), QStringList{QStringLiteral("TFormTagEditor")});
}

} // namespace
