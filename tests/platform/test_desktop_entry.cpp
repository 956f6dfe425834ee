// The desktop entry that the launcher progress names: it exists, the desktop's
// own validator accepts it, and "cmake --install" puts the program, the entry
// and its icon where a freedesktop desktop looks for them.

#include "tests/common/test_util.h"

#include "platform/launcher_progress.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace lytest;

namespace {

bool ToolMissing(const char* Tool)
{
  if (HaveProgram(QString::fromLatin1(Tool)))
    return false;
  if (qEnvironmentVariable("CI") == u"true")
    ADD_FAILURE() << Tool << " missing (scripts/setup.sh --tests installs it)";
  return true;
}

} // namespace

TEST(DesktopEntry, TheEntryTheLauncherNamesIsValidAndInstalledWithItsIcon)
{
  if (ToolMissing("desktop-file-validate") || ToolMissing("cmake"))
    LYTEST_MISSING("desktop-file-validate or cmake missing");
  const QString source = QStringLiteral(LYRANO_SOURCE_DIR "/resources/lyrano.desktop");
  const TRunResult valid = RunProgram(QStringLiteral("desktop-file-validate"), {source});
  EXPECT_EQ(valid.ExitCode, 0) << valid.Out.constData() << valid.Err.constData();
  EXPECT_TRUE(valid.Out.trimmed().isEmpty()) << valid.Out.constData(); // not even a hint

  TTempDir prefix;
  const TRunResult install = RunProgram(
      QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(LYRANO_BINARY_DIR), QStringLiteral("--prefix"),
                                prefix.Path()});
  ASSERT_EQ(install.ExitCode, 0) << install.Out.constData() << install.Err.constData();
  const QString entry = prefix.File(QStringLiteral("share/applications/lyrano.desktop"));
  EXPECT_TRUE(QFileInfo(prefix.File(QStringLiteral("bin/lyrano"))).isExecutable());
  EXPECT_TRUE(QFileInfo::exists(entry));
  EXPECT_TRUE(QFileInfo::exists(prefix.File(QStringLiteral("share/icons/hicolor/scalable/apps/lyrano.svg"))));
  EXPECT_EQ(RunProgram(QStringLiteral("desktop-file-validate"), {entry}).ExitCode, 0);
  // The entry's name is the one the launcher progress announces.
  const QString uri = QStringLiteral("application://") + QFileInfo(entry).fileName();
  TTaskbarListProgress progress(nullptr);
  EXPECT_EQ(progress.AppUri(), uri);
  const QByteArray text = ReadFileBytes(entry);
  EXPECT_TRUE(text.contains("\nIcon=lyrano\n"));
  EXPECT_TRUE(text.contains("\nExec=lyrano "));
}
