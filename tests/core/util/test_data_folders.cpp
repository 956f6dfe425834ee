// Where the program finds its help pages and translations: beside the
// executable first (a build, the portable edition), then in the share folder
// of the prefix it is installed in, then in the XDG data folders.

#include "core/util/data_folders.h"
#include "core/util/file_utils.h"
#include "tests/common/test_util.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

using namespace lytest;

TEST(ProgramDataFolders, BesideTheProgramThenItsPrefixThenTheXdgFolders)
{
  ASSERT_FALSE(ExeFolder().isEmpty());
  // A name no other test uses, in the three places.
  const QString name = QStringLiteral("data-folders-test-%1").arg(QCoreApplication::applicationPid());
  const QString beside = ExeFolder() + name;
  const QString prefix = QDir::cleanPath(ExeFolder() + QStringLiteral("../share/lyrano/") + name);
  TTempDir xdg;
  const QString xdgFolder = xdg.File(QStringLiteral("lyrano/") + name);
  struct TCleanup {
    QStringList Folders;
    ~TCleanup()
    {
      for (const QString& f : Folders)
        QDir(f).removeRecursively();
    }
  } cleanup{{beside, prefix}};
  const QByteArray oldDirs = qgetenv("XDG_DATA_DIRS");
  qputenv("XDG_DATA_DIRS", xdg.Path().toLocal8Bit());

  EXPECT_TRUE(ProgramDataFolders(name).isEmpty());
  EXPECT_TRUE(FindProgramDataFile(name, QStringLiteral("page.html")).isEmpty());

  for (const QString& f : {xdgFolder, prefix, beside})
    ASSERT_TRUE(QDir().mkpath(f));
  EXPECT_EQ(ProgramDataFolders(name), (QStringList{QDir::cleanPath(beside), prefix, xdgFolder}));

  // A file is taken from the first folder that has it.
  WriteFileBytes(xdgFolder + QStringLiteral("/page.html"), "xdg");
  EXPECT_EQ(FindProgramDataFile(name, QStringLiteral("page.html")), xdgFolder + QStringLiteral("/page.html"));
  WriteFileBytes(prefix + QStringLiteral("/page.html"), "prefix");
  EXPECT_EQ(FindProgramDataFile(name, QStringLiteral("page.html")), prefix + QStringLiteral("/page.html"));
  WriteFileBytes(beside + QStringLiteral("/page.html"), "beside");
  EXPECT_EQ(ReadFileBytes(FindProgramDataFile(name, QStringLiteral("page.html"))), QByteArray("beside"));
  // A folder is never a page.
  ASSERT_TRUE(QDir().mkpath(beside + QStringLiteral("/sub.html")));
  EXPECT_TRUE(FindProgramDataFile(name, QStringLiteral("sub.html")).isEmpty());

  if (oldDirs.isNull())
    qunsetenv("XDG_DATA_DIRS");
  else
    qputenv("XDG_DATA_DIRS", oldDirs);
}
