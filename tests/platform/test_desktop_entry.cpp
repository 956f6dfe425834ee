// The installed program: "cmake --install" puts the programs, the desktop
// entry the launcher progress names, its icon, the AppStream metainfo, the man
// pages, the help and the translations where a Debian desktop looks for them,
// and the desktop's own validators accept what it installed.

#include "tests/common/test_app.h"
#include "tests/common/test_util.h"

#include "core/util/program_version.h"
#include "gui/common/about_dialog.h"
#include "platform/launcher_progress.h"
#include "taglib/format_registry.h"

#include <QLabel>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QDir>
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
  if (ToolMissing("desktop-file-validate") || ToolMissing("cmake") || ToolMissing("appstreamcli") ||
      ToolMissing("dpkg-parsechangelog"))
    LYTEST_MISSING("desktop-file-validate, appstreamcli, dpkg-parsechangelog or cmake missing");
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
                        "share/doc/lyrano/copyright", "share/doc/lyrano/changelog.Debian.gz",
                        "share/metainfo/com.orvalin.Lyrano.metainfo.xml", "share/man/man1/lyrano.1.gz",
                        "share/man/man1/lytag.1.gz", "share/lyrano/help/1000.html", "share/lyrano/help/1040.html",
                        "share/lyrano/help/1230.html", "share/lyrano/help/lyrano-help.css",
                        "share/lyrano/translations/lyrano_de.qm"})
    EXPECT_TRUE(QFileInfo(file(f)).isFile()) << f;
  // Every help page of both languages, where the program looks for them.
  const QString help = QStringLiteral(LYRANO_SOURCE_DIR "/resources/help");
  for (const QString& sub : {QString(), QStringLiteral("de/")}) {
    const QStringList pages = QDir(help + u'/' + sub).entryList(QDir::Files);
    EXPECT_GT(pages.size(), 20) << sub.toStdString();
    for (const QString& page : pages) {
      const QString installed = file("share/lyrano/help/") + sub + page;
      EXPECT_TRUE(QFileInfo(installed).isFile()) << installed.toStdString();
    }
  }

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

  // Debian's package documents. The copyright, machine-readable, states what
  // the About box states.
  App();
  TFormAbout about;
  about.show();
  const QRegularExpressionMatch stated =
      QRegularExpression(QStringLiteral("^Copyright \u00A9 (\\S+) (.+)\\. All rights reserved\\.$"))
          .match(about.LabelCopyright->text());
  ASSERT_TRUE(stated.hasMatch()) << about.LabelCopyright->text().toStdString();
  const QString copyright = QString::fromUtf8(ReadFileBytes(file("share/doc/lyrano/copyright")));
  EXPECT_TRUE(copyright.startsWith(
      QStringLiteral("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")));
  EXPECT_TRUE(copyright.contains(QStringLiteral("\nCopyright: %1 %2\n").arg(stated.captured(1), stated.captured(2))))
      << copyright.toStdString();
  EXPECT_TRUE(copyright.contains(QStringLiteral("All rights reserved."))) << copyright.toStdString();
  // The changelog as dpkg reads it: this version, a maintainer one can write to.
  const QString changelog = destdir.filePath(QStringLiteral("changelog.Debian"));
  const TRunResult unpacked =
      RunProgram(QStringLiteral("gzip"), {QStringLiteral("-dc"), file("share/doc/lyrano/changelog.Debian.gz")});
  ASSERT_EQ(unpacked.ExitCode, 0);
  WriteFileBytes(changelog, unpacked.Out);
  const auto field = [&changelog](const char* Name) {
    const TRunResult r = RunProgram(QStringLiteral("dpkg-parsechangelog"),
                                    {QStringLiteral("-l"), changelog, QStringLiteral("-S"), QLatin1String(Name)});
    EXPECT_EQ(r.ExitCode, 0) << Name << ": " << r.Err.constData();
    EXPECT_TRUE(r.Err.isEmpty()) << Name << ": " << r.Err.constData(); // no warning about its form
    return r.Out.trimmed();
  };
  EXPECT_TRUE(field("Version").startsWith(LYRANO_VERSION "-"));
  EXPECT_EQ(field("Source"), QByteArray("lyrano"));
  const QByteArray maintainer = field("Maintainer");
  static const QRegularExpression address(QStringLiteral("^[^<>]+ <[^@<>\\s]+@[^@<>\\s]+>$"));
  EXPECT_TRUE(address.match(QString::fromUtf8(maintainer)).hasMatch()) << maintainer.constData();
  EXPECT_FALSE(maintainer.contains("localhost")) << maintainer.constData();

  // The version said once in the build reaches the installed programs.
  for (const auto& [path, program] : {std::pair{"bin/lytag", "lytag"}, std::pair{"bin/lyrano", "lyrano"}}) {
    const TRunResult version = RunProgram(file(path), {QStringLiteral("--version")});
    EXPECT_EQ(version.ExitCode, 0) << program;
    EXPECT_EQ(version.Out, QByteArray(program) + " " LYRANO_VERSION "\n");
    EXPECT_TRUE(version.Err.isEmpty()) << program << ": " << version.Err.constData();
  }
}

// A file manager offers "Open With Lyrano" for the files whose type the
// desktop entry names: the type of every extension the program lists (with
// the default options) is there, and nothing the program cannot open is.
TEST(DesktopEntry, MimeTypeNamesEveryFormatTheProgramOpens)
{
  const QByteArray entry = ReadFileBytes(QStringLiteral(LYRANO_SOURCE_DIR "/resources/lyrano.desktop"));
  QStringList named;
  for (const QByteArray& line : entry.split('\n'))
    if (line.startsWith("MimeType="))
      named = QString::fromUtf8(line.mid(9)).split(u';', Qt::SkipEmptyParts);
  ASSERT_FALSE(named.isEmpty());
  QMimeDatabase db;
  // Debian's shared-mime-info (a dependency of Qt Core) knows the types.
  ASSERT_TRUE(db.mimeTypeForName(QStringLiteral("audio/x-musepack")).isValid());
  const QStringList extensions = SupportedExtensions(TWriteTagsOptions{}).split(u'.', Qt::SkipEmptyParts);
  QStringList untyped;
  for (const QString& ext : extensions) {
    const QMimeType type = db.mimeTypeForFile(QStringLiteral("x.") + ext.toLower(), QMimeDatabase::MatchExtension);
    if (type.isDefault()) {
      untyped << ext; // a type the desktop does not know cannot be named
      continue;
    }
    bool found = named.contains(type.name());
    for (const QString& alias : type.aliases())
      found = found || named.contains(alias);
    EXPECT_TRUE(found) << ext.toStdString() << " is " << type.name().toStdString();
  }
  // Today only OptimFROG's, MPEG layer I's and protected iTunes files' have none.
  EXPECT_LE(untyped.size(), 4) << untyped.join(u' ').toStdString();
  for (const QString& name : named) {
    const QMimeType type = db.mimeTypeForName(name);
    EXPECT_TRUE(type.isValid()) << name.toStdString();
    bool opened = false;
    for (const QString& glob : type.globPatterns())
      opened = opened || (glob.startsWith(QStringLiteral("*.")) && extensions.contains(glob.mid(2).toUpper()));
    EXPECT_TRUE(opened) << name.toStdString() << ": no extension the program lists";
  }
}
