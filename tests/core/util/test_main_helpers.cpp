// The main window's small helpers: sample-rate text, numbered names, folder
// creation, history after a rename, caption, status-bar widths, web-address rule.

#include "tests/common/test_util.h"

#include "core/util/main_helpers.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace lytest;

namespace {

TEST(MainFormHelpers, RenameKHzText)
{
  EXPECT_EQ(GetRenameKHzFromHz(2822400, '.'), "DSD64");
  EXPECT_EQ(GetRenameKHzFromHz(5644800, '.'), "DSD128");
  EXPECT_EQ(GetRenameKHzFromHz(11289600, '.'), "DSD256");
  EXPECT_EQ(GetRenameKHzFromHz(44100, '.'), "44.1");
  EXPECT_EQ(GetRenameKHzFromHz(44100, ','), "44,1");
  EXPECT_EQ(GetRenameKHzFromHz(48000, '.'), "48");
  EXPECT_EQ(GetRenameKHzFromHz(8000, ','), "8");
  EXPECT_EQ(GetRenameKHzFromHz(22050, '.'), "22.1"); // 22.05 to one decimal
}

TEST(MainFormHelpers, NumberedFileNames)
{
  TTempDir dir;
  WriteFileBytes(dir.File("b (1).mp3"), "x");
  const QString target = dir.File("b.mp3");
  EXPECT_EQ(FGetNewFileNameWithNumbers(target, dir.File("other.mp3")), dir.File("b (2).mp3"));
  // The file being renamed keeps its own numbered name.
  EXPECT_EQ(FGetNewFileNameWithNumbers(target, dir.File("b (1).mp3")), dir.File("b (1).mp3"));
  EXPECT_EQ(FGetNewFileNameWithNumbers(dir.File("noext"), QString()), dir.File("noext (1)"));
}

// Names that differ in case alone are different files: the numbered name is
// the file's own only when it leads to that file (the same inode), and a
// link that leads nowhere holds its name all the same.
TEST(MainFormHelpers, NumberedNamesOfOtherFilesAreTakenWhateverTheirCase)
{
  TTempDir dir;
  WriteFileBytes(dir.File("B.mp3"), "other");
  WriteFileBytes(dir.File("B (1).mp3"), "other");
  WriteFileBytes(dir.File("b (1).mp3"), "renamed");
  EXPECT_EQ(FGetNewFileNameWithNumbers(dir.File("B.mp3"), dir.File("b (1).mp3")), dir.File("B (2).mp3"));
  EXPECT_EQ(FGetNewFileNameWithNumbers(dir.File("b.mp3"), dir.File("b (1).mp3")), dir.File("b (1).mp3"));
  EXPECT_EQ(FGetNewFileNameWithNumbers(dir.File("b.mp3"), dir.File("B (1).MP3")), dir.File("b (2).mp3"));
  // A second name of the same file leads to it.
  ASSERT_EQ(::link(QFile::encodeName(dir.File("b (1).mp3")).constData(),
                   QFile::encodeName(dir.File("B (2).mp3")).constData()), 0);
  EXPECT_EQ(FGetNewFileNameWithNumbers(dir.File("B.mp3"), dir.File("b (1).mp3")), dir.File("B (2).mp3"));
  ASSERT_TRUE(QFile::link(dir.File("nowhere"), dir.File("B (3).mp3")));
  EXPECT_EQ(FGetNewFileNameWithNumbers(dir.File("B.mp3"), dir.File("B.mp3")), dir.File("B (4).mp3"));
}

TEST(MainFormHelpers, CreateFoldersIfNeeded)
{
  TTempDir dir;
  QStringList errors;
  const auto report = [&errors](const QString& M) { errors << M; };
  EXPECT_TRUE(CreateFoldersIfNeeded(dir.File("a/b/c/x.mp3"), report));
  EXPECT_TRUE(QFileInfo(dir.File("a/b/c")).isDir());
  EXPECT_FALSE(QFileInfo::exists(dir.File("a/b/c/x.mp3"))); // the file part is never made
  EXPECT_TRUE(errors.isEmpty());
  // A file where a folder should be.
  WriteFileBytes(dir.File("blocker"), "x");
  EXPECT_FALSE(CreateFoldersIfNeeded(dir.File("blocker/sub/x.mp3"), report));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(errors.front(), "Cannot create folder: " + dir.File("blocker/"));
}

TEST(MainFormHelpers, HistoryAfterFolderRename)
{
  QStringList h{"/m/A", "/m/B", "/m/A/sub", "/m/C"};
  UpdateListAfterFolderRename(h, "/m/A", "/m/B");
  EXPECT_EQ(h, (QStringList{"/m/B", "/m/A/sub", "/m/C"}));
  QStringList f{"/m/x", "/m/Y"};
  UpdateListAfterFolderRename(f, "/m/y", "/m/z"); // case counts
  EXPECT_EQ(f, (QStringList{"/m/x", "/m/Y"}));
}

TEST(MainFormHelpers, CaptionKeepsTheSuffix)
{
  EXPECT_EQ(MainWindowCaptionFor("/music/Jazz", "Lyrano 3.9.14 /Portable Edition/"),
            "[Jazz] Lyrano 3.9.14 /Portable Edition/");
  EXPECT_EQ(MainWindowCaptionFor("/music/Rock", "[Jazz] Lyrano 3.9.14"), "[Rock] Lyrano 3.9.14");
  EXPECT_EQ(MainWindowCaptionFor("/music/", "Lyrano 3.9.14"), "[] Lyrano 3.9.14");
}

TEST(MainFormHelpers, StatusBarWidths)
{
  using W = std::array<int, 7>;
  EXPECT_EQ(StatusBarPanelWidths(1000), (W{158, 173, 175, 193, 151, 100, 30}));
  EXPECT_EQ(StatusBarPanelWidths(1100)[4], 243);
  EXPECT_EQ(StatusBarPanelWidths(1100)[0], 160);
  EXPECT_EQ(StatusBarPanelWidths(745), (W{110, 125, 127, 145, 88, 100, 30}));
}

TEST(MainFormHelpers, OpenButtonOnlyForWebAddresses)
{
  EXPECT_TRUE(ButtonedEditRightButtonAllowed("http://example.org"));
  EXPECT_TRUE(ButtonedEditRightButtonAllowed("HTTPS://example.org"));
  EXPECT_FALSE(ButtonedEditRightButtonAllowed("file:///etc/passwd"));
  EXPECT_FALSE(ButtonedEditRightButtonAllowed(" http://x"));
  EXPECT_FALSE(ButtonedEditRightButtonAllowed(""));
}

} // namespace
