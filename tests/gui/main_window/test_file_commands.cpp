// The file commands of the main window with its default settings: copy and
// move to a folder (a clash gets a new name, nothing is overwritten, each
// command remembers its own folder), the MP4 extension changes (never over an
// existing file) and Properties where no file manager answers.

#include "tests/common/filelist_fixtures.h"
#include "tests/common/tag_panel_fixtures.h"

#include "core/settings/secret_store.h"
#include "core/settings/settings_store.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/file_commands.h"
#include "gui/main_window/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace lytest;
using lytest::tagpanel::TPrivateSettings;

namespace {

// Each test builds one of these: private settings, a source and a target folder, a main window
// whose list reads tags through FakeReadTag, and a timer that answers any message box every 20 ms,
// so a test that wants no message checks that Messages stays empty.
struct TFileCommandsFixture {
  TPrivateSettings Settings;
  TTempDir Dir, Target;
  std::unique_ptr<TFormMain> Main;
  TFileCommands* Commands = nullptr;
  QStringList Messages;
  QTimer Answerer;

  TFileCommandsFixture()
  {
    App();
    SetProgramKeyring(nullptr);
    Main = std::make_unique<TFormMain>();
    // This is null when no child has that object name, which the first test asserts against.
    Commands = Main->findChild<TFileCommands*>(QStringLiteral("FileCommands"));
    TMusicFilesModel* m = Main->MusicFilesList->Model();
    // The model's ReadTag takes a third TId3v1Tag argument that FakeReadTag has no use for, so the
    // lambda drops it.
    m->ReadTag = [](TFileTagData& Data, const QString& FileName, TId3v1Tag*) { return FakeReadTag(Data, FileName); };
    // Every message is read and answered with its first button.
    Answerer.setInterval(20);
    QObject::connect(&Answerer, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        Messages << box->text();
        // The first button in the box's list is clicked whatever its role, and the text is kept
        // first so the test can show it on failure.
        box->buttons().first()->click();
      }
    });
    Answerer.start();
  }
  void Open()
  {
    // The tests make their files before calling this, so the rows exist once the folder is set.
    Main->MusicFilesList->SetWorkMode(pwmALL);
    Main->MusicFilesList->SetCurrentFolder(Dir.Path());
  }
  // Walks the model's nodes in order and returns the first one whose file name equals Name, or
  // nullptr; a null result is how the tests see that a moved file left the list.
  TFileListNode* Row(const QString& Name) const
  {
    TMusicFilesModel* m = Main->MusicFilesList->Model();
    for (TFileListNode* n = m->FirstNode(); n; n = m->NextNode(n))
      if (n->Data.FileName == Name)
        return n;
    return nullptr;
  }
  // Names must hold at least one listed name: the first one becomes the current row, and NoUpdate
  // keeps that step from changing the selection made just before.
  void Select(const QStringList& Names)
  {
    TMusicFilesList* list = Main->MusicFilesList;
    list->selectionModel()->clearSelection();
    for (const QString& n : Names)
      list->selectionModel()->select(list->Model()->IndexOf(Row(n)),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->selectionModel()->setCurrentIndex(list->Model()->IndexOf(Row(Names.first())), QItemSelectionModel::NoUpdate);
  }
};

TEST(FileCommands, CopyAndMoveToAFolderNeverOverwrite)
{
  TFileCommandsFixture f;
  ASSERT_TRUE(f.Commands);
  MakeFile(f.Dir.File("a.mp3"), "Title=a");
  MakeFile(f.Dir.File("b.mp3"), "Title=b");
  MakeFile(f.Target.File("a.mp3"), "already there");
  f.Open();
  f.Select({"a.mp3"});
  EXPECT_TRUE(f.Commands->actEdit_CopyToFolder->isEnabled());
  EXPECT_TRUE(f.Commands->actFile_Properties->isEnabled());

  QStringList starts;
  // The stub stands in for the folder dialog and records the start folder each command offers.
  f.Commands->ChooseFolder = [&](const QString& Prompt, const QString& Start) {
    EXPECT_EQ(Prompt, "Select a folder:");
    starts << Start;
    return f.Target.Path();
  };
  // The target already holds a.mp3, so the copy is named "a (2).mp3" and the existing file keeps
  // its bytes.
  f.Commands->actEdit_CopyToFolder->trigger();
  EXPECT_EQ(ReadFileBytes(f.Target.File("a.mp3")), "already there");
  EXPECT_EQ(ReadFileBytes(f.Target.File("a (2).mp3")), "Title=a");
  EXPECT_EQ(ReadFileBytes(f.Dir.File("a.mp3")), "Title=a");
  EXPECT_TRUE(f.Row("a.mp3"));
  EXPECT_EQ(ProgramSettings.ReadString("Config", "LastUsedCopyFolder", QString()), f.Target.Path());

  f.Select({"b.mp3"});
  f.Commands->actEdit_MoveToFolder->trigger();
  EXPECT_EQ(ReadFileBytes(f.Target.File("b.mp3")), "Title=b");
  EXPECT_FALSE(QFileInfo::exists(f.Dir.File("b.mp3")));
  EXPECT_EQ(f.Row("b.mp3"), nullptr);
  EXPECT_TRUE(f.Row("a.mp3"));
  EXPECT_EQ(ProgramSettings.ReadString("Config", "LastUsedMoveFolder", QString()), f.Target.Path());

  // The next copy starts in the folder of the last copy.
  f.Select({"a.mp3"});
  f.Commands->actEdit_CopyToFolder->trigger();
  // The first copy and the move start with no folder, since each command keeps its own; only the
  // second copy starts in the target, where "a (2).mp3" is taken, so it writes "a (3).mp3".
  EXPECT_EQ(starts, (QStringList{QString(), QString(), f.Target.Path()}));
  EXPECT_EQ(ReadFileBytes(f.Target.File("a (3).mp3")), "Title=a");
  EXPECT_TRUE(f.Messages.isEmpty()) << f.Messages.join(u'\n').toStdString();
}

TEST(FileCommands, Mp4ExtensionsChangeWithoutReplacingFiles)
{
  TFileCommandsFixture f;
  MakeFile(f.Dir.File("x.MP4"), "x");
  MakeFile(f.Dir.File("y.m4v"), "y");
  MakeFile(f.Dir.File("z.mp4"), "z");
  MakeFile(f.Dir.File("z.m4a"), "other z");
  f.Open();
  // x.MP4 shows that an upper-case extension counts; y.m4v is not an .mp4 file; z.mp4 is left
  // alone because z.m4a already exists.
  f.Select({"x.MP4", "y.m4v", "z.mp4"});
  ASSERT_TRUE(f.Commands->actTools_ChangeMp4ToM4a->isEnabled());
  f.Commands->actTools_ChangeMp4ToM4a->trigger();
  EXPECT_EQ(ReadFileBytes(f.Dir.File("x.m4a")), "x");
  EXPECT_EQ(ReadFileBytes(f.Dir.File("y.m4v")), "y");
  EXPECT_EQ(ReadFileBytes(f.Dir.File("z.mp4")), "z");
  EXPECT_EQ(ReadFileBytes(f.Dir.File("z.m4a")), "other z");
  ASSERT_TRUE(f.Row("x.m4a"));
  EXPECT_EQ(f.Row("x.m4a")->Data.FullFileName, f.Dir.File("x.m4a"));

  // The three rows are still selected, so all of them, y.m4v and z.mp4 included, become .m4b.
  f.Commands->actTools_ChangeExtensionToM4b->trigger();
  EXPECT_EQ(ReadFileBytes(f.Dir.File("x.m4b")), "x");
  EXPECT_EQ(ReadFileBytes(f.Dir.File("y.m4b")), "y");
  EXPECT_EQ(ReadFileBytes(f.Dir.File("z.m4b")), "z");
  EXPECT_EQ(ReadFileBytes(f.Dir.File("z.m4a")), "other z");
  EXPECT_TRUE(f.Messages.isEmpty());
}

TEST(FileCommands, PropertiesSayPlainlyWhenNoFileManagerAnswers)
{
  // No session bus at all.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lyrano-test-bus");
  // The bus address is set before the fixture makes the main window; the answer can take up to 15
  // s, so the message is awaited with QTRY rather than read at once.
  TFileCommandsFixture f;
  MakeFile(f.Dir.File("a.mp3"), "Title=a");
  f.Open();
  f.Select({"a.mp3"});
  f.Commands->actFile_Properties->trigger();
  QTRY_COMPARE_WITH_TIMEOUT(f.Messages.size(), 1, 15000);
  EXPECT_TRUE(f.Messages[0].contains(QStringLiteral("No file manager answered"))) << f.Messages[0].toStdString();
  EXPECT_TRUE(f.Messages[0].contains(f.Dir.File("a.mp3")));
}

} // namespace
