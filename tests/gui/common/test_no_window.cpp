// The batch frame's questions in a process without an application object
// (no message can be shown): the answer is Cancel, the command does not go
// on, and the caller's "show this message" option stays as it was.

#include "core/batch/batch_runner.h"
#include "gui/common/message_with_checkbox.h"
#include "tests/common/filelist_fixtures.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace lytest;

TEST(NoWindow, AQuestionThatCannotBeShownAnswersCancelAndKeepsTheOption)
{
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  bool option = true;
  EXPECT_EQ(ShowMessageWithCheckBox(option, "Lyrano 3.9.14", "m", "Don't show this message again", 0, mbYes | mbNo),
            mrCancel);
  EXPECT_TRUE(option);
  option = false;
  EXPECT_EQ(ShowMessageWithCheckBox(option, "c", "m", "b", 0, mbOK), mrCancel);
  EXPECT_FALSE(option);

  TTempDir dir;
  TTestModel t;
  for (int i = 0; i < 51; ++i)
    MakeFile(dir.File(QStringLiteral("f%1.mp3").arg(i)), QStringLiteral("Title=%1").arg(i));
  t.Model.SetCurrentFolder(dir.Path());
  t.Model.MySelectAll();
  TBatchFrame frame(t.Model);
  bool warn = true;
  EXPECT_FALSE(frame.DoProcessAllFiles(warn));
  EXPECT_TRUE(warn);
}
