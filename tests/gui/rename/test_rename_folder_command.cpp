// "Rename Folder" as the user reaches it: the program started on a folder of
// real MP3 files with its default settings, the file clicked, the command
// run from its menu, a mask typed, Rename clicked. Then the folders on disk,
// the folder the list shows, history and favourites; on a tree and on a flat
// list, with tag values that hold a folder separator.

#include "tests/common/installed_data.h"
#include "tests/common/main_window_fixtures.h"
#include "tests/common/modal_answerer.h"
#include "tests/common/tag_panel_fixtures.h"

#include "core/settings/secret_store.h"
#include "gui/app/language.h"
#include "gui/app/startup.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/main_window.h"
#include "gui/rename/rename_folder_dialog.h"
#include "gui/widgets/folder_tree.h"

#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace lytest;
using namespace lytest::tagpanel;

namespace {

QStringList Tree(const QString& Root)
{
  QStringList r;
  QDirIterator it(Root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext())
    r << QDir(Root).relativeFilePath(it.next());
  r.sort();
  return r;
}

// The action of the main menu's entry with this text (menus searched
// recursively).
QAction* MenuCommand(QMenuBar* Bar, const QString& Text)
{
  std::function<QAction*(const QList<QAction*>&)> find = [&](const QList<QAction*>& Actions) -> QAction* {
    for (QAction* a : Actions) {
      if (a->menu())
        if (QAction* inner = find(a->menu()->actions()))
          return inner;
      if (a->text().remove(u'&') == Text)
        return a;
    }
    return nullptr;
  };
  return find(Bar->actions());
}

TEST(RenameFolderCommand, TreeAndFlatListsWithSeparatorsInTags)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  const struct {
    const char* What;
    bool Flat;
    const char* Listed;      // below "music"
    const char* Artist;
    const char* Mask;
    const char* OldFolder;   // below "music"
    const char* NewFolder;   // below "music"; empty: refused
    const char* ListedAfter; // below "music"
  } cases[] = {
      {"tree", false, "", "Band", "%1\\%3", "Old/CD1", "Old/Band/Live", ""},
      {"tree, genre with a backslash", false, "", "Band", "%5\\%3", "Old/CD1", "Old/Rock/Pop/Live", ""},
      // The default mask: a "/" in a tag value makes no folder.
      {"tree, artist with a slash", false, "", "AC/DC", "%1 - %3", "Old/CD1", "Old/ACDC - Live", ""},
      {"tree, slash typed in the mask", false, "", "AC/DC", "%1/%3", "Old/CD1", "Old/ACDC/Live", ""},
      // A flat list renames the folder of the file: the listed one only for
      // a file directly in it.
      {"flat list, file in the listed folder", true, "Old/CD1", "Band", "%1 - %3", "Old/CD1", "Old/Band - Live",
       "Old/Band - Live"},
      {"flat list, file in the listed folder, new path", true, "Old/CD1", "Band", "%5\\%1\\%3", "Old/CD1",
       "Old/Rock/Pop/Band/Live", "Old"},
      {"flat list, file of a sub-folder", true, "Old", "Band", "%1 - %3", "Old/CD1", "Old/Band - Live", "Old"},
      {"flat list, file of a sub-folder, new path", true, "Old", "Band", "%5\\%1\\%3", "Old/CD1",
       "Old/Rock/Pop/Band/Live", "Old"},
      {"climbing mask refused", false, "", "Band", "..\\%3", "Old/CD1", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TPrivateSettings settings;
    SetProgramKeyring(nullptr);
    TTempDir dir;
    TOptionsGuard options;
    TRecordingReporter reporter;
    const QString music = dir.File("music");
    const auto at = [&](const char* Relative) {
      return QString::fromUtf8(Relative).isEmpty() ? music : music + u'/' + QString::fromUtf8(Relative);
    };
    const QString file = music + "/Old/CD1/a.mp3";
    QDir().mkpath(QFileInfo(file).path());
    WriteFileBytes(file, SilentMp3());
    TFileTagData d;
    d.Artist = QString::fromUtf8(c.Artist);
    d.Album = "Live";
    d.Genre = "Rock\\Pop";
    d.Title = "Song";
    ASSERT_TRUE(WriteFileTagData(d, file));

    std::unique_ptr<TFormMain> form = RunStartupSequence({at(c.Listed)});
    ASSERT_TRUE(form);
    QApplication::setActiveWindow(form.get());
    TMusicFilesList* list = form->MusicFilesList;
    TMusicFilesModel* m = list->Model();
    if (c.Flat) {
      QAction* flat = form->findChild<QAction*>("actView_ModeSwitch");
      ASSERT_TRUE(flat);
      flat->trigger();
      ASSERT_TRUE(m->FlatFilesList());
    }
    const QString oldFolder = at(c.OldFolder);
    form->FHistoryList = QStringList({oldFolder, dir.File("elsewhere")});
    form->FFavoritesList = QStringList({oldFolder});

    // The file clicked in the list.
    list->expandAll();
    TFileListNode* row = nullptr;
    for (TFileListNode* n = m->FirstNode(); n; n = m->NextNode(n))
      if (n->Data.FileName == "a.mp3")
        row = n;
    ASSERT_TRUE(row);
    const QModelIndex index = m->IndexOf(row);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    ASSERT_EQ(list->FocusedNode(), row);

    // The command from the main menu; the dialog gets the mask typed and
    // Rename clicked; messages are read and closed.
    QAction* command = MenuCommand(form->menuBar(), "Rename Folder");
    ASSERT_TRUE(command);
    bool shown = false;
    TModalAnswerer answers([&](QWidget* W) {
      auto* dialog = qobject_cast<TFormRenameFolder*>(W);
      if (dialog && !shown) { // once: a message inside lets the dialog come up again
        shown = true;
        // From a timer of its own, so that the messages the click brings up
        // are answered too.
        QTimer::singleShot(0, dialog, [dialog, mask = QString::fromUtf8(c.Mask)] {
          QLineEdit* edit = dialog->ComboBoxFileNameMask->lineEdit();
          edit->selectAll();
          QTest::keyClicks(edit, mask);
          QTest::mouseClick(dialog->ButtonRename, Qt::LeftButton);
          if (dialog->isVisible())
            dialog->reject();
        });
        return true;
      }
      if (auto* box = qobject_cast<QMessageBox*>(W)) {
        box->accept();
        return true;
      }
      return false;
    });
    command->trigger();
    EXPECT_TRUE(shown);

    const bool renamed = *c.NewFolder != 0;
    const QString newFolder = at(c.NewFolder);
    if (renamed) {
      EXPECT_TRUE(answers.Texts.join(QString()).isEmpty()) << answers.Texts.join(u'\n').toStdString();
      EXPECT_TRUE(QFileInfo::exists(newFolder + "/a.mp3")) << Tree(music).join(u' ').toStdString();
      EXPECT_FALSE(QFileInfo::exists(oldFolder));
      EXPECT_EQ(MpegAudio(ReadFileBytes(newFolder + "/a.mp3")), MpegAudio(SilentMp3()));
      EXPECT_TRUE(form->FHistoryList.contains(newFolder));
      EXPECT_FALSE(form->FHistoryList.contains(oldFolder));
      EXPECT_TRUE(form->FHistoryList.contains(dir.File("elsewhere")));
      EXPECT_EQ(form->FFavoritesList, QStringList({newFolder}));
    } else {
      const QStringList messages = answers.Texts.filter("Cannot rename folder: " + oldFolder + "\n");
      ASSERT_EQ(messages.size(), 1) << answers.Texts.join(u'\n').toStdString();
      EXPECT_TRUE(messages[0].contains(file)) << "the message names the file";
      EXPECT_TRUE(QFileInfo::exists(file));
      EXPECT_TRUE(form->FHistoryList.contains(oldFolder));
      EXPECT_EQ(form->FFavoritesList, QStringList({oldFolder}));
    }
    // Nothing left the "music" folder.
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"music"}));
    // The list shows the folder the renaming leads to, with the file's new path.
    EXPECT_EQ(list->CurrentFolder(), at(c.ListedAfter));
    bool listed = false;
    for (TFileListNode* n = m->FirstNode(); n; n = m->NextNode(n))
      if (n->Data.FileName == "a.mp3") {
        listed = true;
        EXPECT_TRUE(QFileInfo::exists(n->Data.FullFileName)) << n->Data.FullFileName.toStdString();
      }
    EXPECT_TRUE(listed);
    form.reset();
  }
}

// A folder of albums listed flat, as View › Flat File List shows it with
// sub-folders searched (the default): F7 on a file of one album renames that
// album's folder, not the listed folder that holds every album, and the
// dialog names the folder before Rename is clicked. A file directly in the
// listed folder renames the listed folder. In English and in German.
TEST(RenameFolderCommand, AFlatListRenamesTheFocusedFilesOwnFolder)
{
  using namespace lytest::mainwindow;
  if (!App())
    GTEST_SKIP() << "no widget application";
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  TInstalledData data;
  if (!data.Ok)
    FAIL() << "the build did not make the German translation";
  TPrivateSettings settings;
  TOptionsGuard options;
  TTempDir dir;
  const QString music = dir.File("music");
  const auto add = [&](const QString& Relative, const char* Artist, const char* Album) {
    TFileTagData d;
    d.Artist = QString::fromUtf8(Artist);
    d.Album = QString::fromUtf8(Album);
    d.Title = QStringLiteral("Song");
    WriteTaggedMp3(music + u'/' + Relative, d);
  };
  add("acdc/acdc1.mp3", "AC/DC", "Back in Black");
  add("acdc/acdc2.mp3", "AC/DC", "Back in Black");
  add("queen/queen1.mp3", "Queen", "A Night at the Opera");
  add("single.mp3", "Various", "Singles");

  std::unique_ptr<TFormMain> form = StartMainWindow(music);
  ASSERT_TRUE(form);
  TMusicFilesList* list = form->MusicFilesList;
  TMusicFilesModel* m = list->Model();
  ASSERT_TRUE(m->SearchSubfolders());
  ASSERT_FALSE(m->FlatFilesList());
  ASSERT_TRUE(ClickCommand(*form, ActionNamed(*form, "actView_ModeSwitch"))); // View › Flat File List
  ASSERT_TRUE(m->FlatFilesList());

  // F7 on the row of File: the dialog's folder, its preview and its labels
  // are read, then Rename (or Cancel) is clicked.
  struct TSeen {
    QString Folder, Preview;
    QStringList Labels;
    QStringList Messages;
  };
  const auto renameFolderOf = [&](const QString& File, bool Rename) {
    TSeen seen;
    ClickRow(list, File);
    bool shown = false;
    TModalAnswerer answers([&](QWidget* W) {
      auto* dialog = qobject_cast<TFormRenameFolder*>(W);
      if (dialog && !shown) {
        shown = true;
        QTimer::singleShot(0, dialog, [&, dialog] {
          seen.Folder = dialog->EditRenamedFolder->text();
          seen.Preview = dialog->EditResultPreview->text();
          for (QLabel* l : dialog->findChildren<QLabel*>())
            seen.Labels << l->text();
          QTest::mouseClick(Rename ? dialog->ButtonRename : dialog->ButtonCancel, Qt::LeftButton);
        });
        return true;
      }
      if (auto* box = qobject_cast<QMessageBox*>(W)) {
        box->accept();
        return true;
      }
      return false;
    });
    PressKey(*form, Qt::Key_F7);
    EXPECT_TRUE(shown);
    seen.Messages = answers.Texts;
    seen.Messages.removeAll(QString()); // the dialog's own entry
    QApplication::setActiveWindow(form.get());
    list->setFocus();
    return seen;
  };
  const auto rowPath = [&](const QString& Name) {
    const QModelIndex index = RowNamed(list, Name);
    return index.isValid() ? m->NodeOf(index)->Data.FullFileName : QString();
  };

  TSeen seen = renameFolderOf("acdc1.mp3", true);
  EXPECT_EQ(seen.Folder, music + "/acdc");
  EXPECT_EQ(seen.Preview, "ACDC - Back in Black");
  EXPECT_TRUE(seen.Labels.contains("Folder to rename:")) << seen.Labels.join(u'|').toStdString();
  EXPECT_TRUE(seen.Messages.isEmpty()) << seen.Messages.join(u'\n').toStdString();
  EXPECT_EQ(QDir(music).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList({"ACDC - Back in Black", "queen", "single.mp3"}));
  EXPECT_EQ(QDir(music + "/ACDC - Back in Black").entryList(QDir::Files), QStringList({"acdc1.mp3", "acdc2.mp3"}));
  EXPECT_EQ(MpegAudio(ReadFileBytes(music + "/ACDC - Back in Black/acdc1.mp3")), MpegAudio(SilentMp3()));
  // The list still shows every album, the moved files at their new paths.
  EXPECT_EQ(list->CurrentFolder(), music);
  EXPECT_EQ(rowPath("acdc2.mp3"), music + "/ACDC - Back in Black/acdc2.mp3");
  EXPECT_EQ(rowPath("queen1.mp3"), music + "/queen/queen1.mp3");
  EXPECT_EQ(rowPath("single.mp3"), music + "/single.mp3");

  // A file directly in the listed folder names the listed folder.
  seen = renameFolderOf("single.mp3", false);
  EXPECT_EQ(seen.Folder, music);
  EXPECT_EQ(seen.Preview, "Various - Singles");
  EXPECT_TRUE(QFileInfo::exists(music + "/single.mp3"));

  ChooseLanguage(*form, QStringLiteral("Deutsch"));
  seen = renameFolderOf("queen1.mp3", true);
  EXPECT_EQ(seen.Folder, music + "/queen");
  EXPECT_TRUE(seen.Labels.contains("Umzubenennender Ordner:")) << seen.Labels.join(u'|').toStdString();
  EXPECT_TRUE(seen.Messages.isEmpty()) << seen.Messages.join(u'\n').toStdString();
  EXPECT_EQ(QDir(music).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList({"ACDC - Back in Black", "Queen - A Night at the Opera", "single.mp3"}));
  EXPECT_EQ(list->CurrentFolder(), music);
  EXPECT_EQ(rowPath("queen1.mp3"), music + "/Queen - A Night at the Opera/queen1.mp3");

  // The one file of the listed folder renames the listed folder in place:
  // the list is not read again, so its rows, their order, the one chosen
  // row and the focus stay, and a Save would write only that file.
  const auto rowsInOrder = [&] {
    QStringList names;
    for (TFileListNode* n = m->FirstNode(); n; n = m->NextNode(n))
      names << n->Data.FileName + u'|' + n->Data.FileSubFolder;
    return names;
  };
  const QStringList before = rowsInOrder();
  seen = renameFolderOf("single.mp3", true);
  EXPECT_TRUE(seen.Messages.isEmpty()) << seen.Messages.join(u'\n').toStdString();
  const QString renamed = dir.File("Various - Singles");
  EXPECT_FALSE(QFileInfo::exists(music));
  EXPECT_EQ(QDir(renamed).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList({"ACDC - Back in Black", "Queen - A Night at the Opera", "single.mp3"}));
  EXPECT_EQ(list->CurrentFolder(), renamed);
  EXPECT_EQ(rowsInOrder(), before);
  EXPECT_EQ(rowPath("single.mp3"), renamed + "/single.mp3");
  EXPECT_EQ(rowPath("acdc2.mp3"), renamed + "/ACDC - Back in Black/acdc2.mp3");
  EXPECT_EQ(list->SelectedFilesCount(), 1);
  ASSERT_TRUE(list->FocusedNode());
  EXPECT_EQ(list->FocusedNode()->Data.FileName, "single.mp3");
  EXPECT_EQ(list->GetFirstSelected(), list->FocusedNode());
  auto* tree = form->findChild<TFolderTree*>("ExplorerTree");
  ASSERT_TRUE(tree);
  EXPECT_TRUE(QTest::qWaitFor([&] { return tree->SelectedPath() == renamed; })) << tree->SelectedPath().toStdString();
  EXPECT_TRUE(form->windowTitle().startsWith("[Various - Singles] ")) << form->windowTitle().toStdString();
  // The tree's own selection, once it arrives, reads nothing again either.
  QTest::qWait(100);
  EXPECT_EQ(list->SelectedFilesCount(), 1);
  EXPECT_EQ(rowsInOrder(), before);
  form.reset();
  SwitchLanguage(NativeLanguageNumber());
}

} // namespace
