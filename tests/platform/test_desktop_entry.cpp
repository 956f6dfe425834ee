// The installed program: "cmake --install" puts the programs, the desktop
// entry the launcher progress names, its icon, the AppStream metainfo, the man
// pages, the help and the translations where a Debian desktop looks for them,
// and the desktop's own validators accept what it installed.

#include "tests/common/test_util.h"

#include "core/util/program_version.h"
#include "platform/launcher_progress.h"

#include <QProcess>
#include <QTemporaryDir>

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

TEST(DesktopEntry, TheInstalledTreeIsCompleteAndValid)
{
  if (ToolMissing("desktop-file-validate") || ToolMissing("cmake") || ToolMissing("appstreamcli"))
    LYTEST_MISSING("desktop-file-validate, appstreamcli or cmake missing");
  const QString source = QStringLiteral(LYRANO_SOURCE_DIR "/resources/lyrano.desktop");
  const TRunResult valid = RunProgram(QStringLiteral("desktop-file-validate"), {source});
  EXPECT_EQ(valid.ExitCode, 0) << valid.Out.constData() << valid.Err.constData();
  EXPECT_TRUE(valid.Out.trimmed().isEmpty()) << valid.Out.constData(); // not even a hint

  // As a package build installs it: DESTDIR below the build folder, prefix /usr.
  QTemporaryDir destdir(QStringLiteral(LYRANO_BINARY_DIR "/install-test-XXXXXX"));
  ASSERT_TRUE(destdir.isValid());
  QProcess install;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DESTDIR"), destdir.path());
  install.setProcessEnvironment(env);
  install.start(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(LYRANO_BINARY_DIR),
                                          QStringLiteral("--prefix"), QStringLiteral("/usr")});
  ASSERT_TRUE(install.waitForFinished(120000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardOutput().constData()
                                   << install.readAllStandardError().constData();
  const auto file = [&destdir](const char* Path) { return destdir.path() + QStringLiteral("/usr/") + QLatin1String(Path); };
  EXPECT_TRUE(QFileInfo(file("bin/lyrano")).isExecutable());
  EXPECT_TRUE(QFileInfo(file("bin/lytag")).isExecutable());
  for (const char* f : {"share/applications/lyrano.desktop", "share/icons/hicolor/scalable/apps/lyrano.svg",
                        "share/metainfo/com.orvalin.Lyrano.metainfo.xml", "share/man/man1/lyrano.1.gz",
                        "share/man/man1/lytag.1.gz", "share/lyrano/help/1000.html", "share/lyrano/help/1040.html",
                        "share/lyrano/help/1230.html", "share/lyrano/help/lyrano-help.css",
                        "share/lyrano/translations/lyrano_de.qm"})
    EXPECT_TRUE(QFileInfo(file(f)).isFile()) << f;

  const QString entry = file("share/applications/lyrano.desktop");
  EXPECT_EQ(RunProgram(QStringLiteral("desktop-file-validate"), {entry}).ExitCode, 0);
  const QByteArray text = ReadFileBytes(entry);
  EXPECT_TRUE(text.contains("\nIcon=lyrano\n"));
  // A launcher hands over every chosen file; the program makes one window of them.
  EXPECT_TRUE(text.contains("\nExec=lyrano %F\n"));
  // The entry's name is the one the launcher progress announces.
  TTaskbarListProgress progress(nullptr);
  EXPECT_EQ(progress.AppUri(), QStringLiteral("application://lyrano.desktop"));

  const TRunResult meta = RunProgram(QStringLiteral("appstreamcli"),
                                     {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                      file("share/metainfo/com.orvalin.Lyrano.metainfo.xml")});
  EXPECT_EQ(meta.ExitCode, 0) << meta.Out.constData() << meta.Err.constData();
  EXPECT_TRUE(ReadFileBytes(file("share/metainfo/com.orvalin.Lyrano.metainfo.xml"))
                  .contains("<release version=\"" LYRANO_VERSION "\""));

  // The version said once in the build reaches the installed tool.
  const TRunResult version = RunProgram(file("bin/lytag"), {QStringLiteral("--version")});
  EXPECT_EQ(version.ExitCode, 0);
  EXPECT_EQ(version.Out, QByteArray("lytag " LYRANO_VERSION "\n"));
  EXPECT_TRUE(version.Err.isEmpty());
}
