// "Rename Folder" as the user reaches it: the program started on a folder of
// real MP3 files with its default settings, the file clicked, the command
// run from its menu, a mask typed, Rename clicked. Then the folders on disk,
// the folder the list shows, history and favourites; on a tree and on a flat
// list, with tag values that hold a folder separator.

#include "tests/common/modal_answerer.h"
#include "tests/common/tag_panel_fixtures.h"

#include "core/settings/secret_store.h"
#include "gui/app/startup.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/main_window.h"
#include "gui/rename/rename_folder_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QDirIterator>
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
      {"flat list", true, "Old", "Band", "%1 - %3", "Old", "Band - Live", "Band - Live"},
      {"flat list, new path", true, "Old", "Band", "%5\\%1\\%3", "Old", "Rock/Pop/Band/Live", ""},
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
      EXPECT_TRUE(QFileInfo::exists(newFolder + (c.Flat ? "/CD1/a.mp3" : "/a.mp3"))) << Tree(music).join(u' ').toStdString();
      EXPECT_FALSE(QFileInfo::exists(oldFolder));
      EXPECT_EQ(MpegAudio(ReadFileBytes(newFolder + (c.Flat ? "/CD1/a.mp3" : "/a.mp3"))), MpegAudio(SilentMp3()));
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

} // namespace
