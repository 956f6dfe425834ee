// "Open in Lyrano": the one path a file manager's selection comes down to, and
// the integration files written into the user's data folder and removed again.

#include "platform/file_manager_integration.h"
#include "tests/common/test_util.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace lytest;

namespace {

// Points XDG_DATA_HOME at a private folder for the life of the test.
class TDataHome {
public:
  TDataHome() : FOld(qgetenv("XDG_DATA_HOME")), FHad(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
  {
    qputenv("XDG_DATA_HOME", FDir.Path().toUtf8());
  }
  ~TDataHome()
  {
    if (FHad)
      qputenv("XDG_DATA_HOME", FOld);
    else
      qunsetenv("XDG_DATA_HOME");
  }
  QString Path() const { return FDir.Path(); }

private:
  TTempDir FDir;
  QByteArray FOld;
  bool FHad;
};

qint64 ModifiedNs(const QString& Path)
{
  struct stat st {};
  if (::stat(QFile::encodeName(Path).constData(), &st) != 0)
    return -1;
  return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

} // namespace

TEST(OpenInLyrano, TargetPathOfASelection)
{
  TTempDir dir;
  for (const char* d : {"A/X", "A/Y", "B"})
    ASSERT_TRUE(QDir().mkpath(dir.File(d)));
  for (const char* f : {"A/X/one.mp3", "A/X/two.FLAC", "B/three.ogg", "A/notes.txt", "A/README", "B/video.mpg"})
    WriteFileBytes(dir.File(f), "x");
  const auto p = [&](const char* Name) { return dir.File(QString::fromUtf8(Name)); };
  const struct {
    const char* why;
    QStringList names;
    QString target;
  } cases[] = {
      {"one music file", {p("A/X/one.mp3")}, p("A/X/one.mp3")},
      {"one folder", {p("A/X")}, p("A/X")},
      {"several files of one folder: the last music file", {p("A/X/one.mp3"), p("A/X/two.FLAC")}, p("A/X/two.FLAC")},
      {"files in different folders", {p("B/three.ogg"), p("A/X/one.mp3")}, p("A/X/one.mp3")},
      {"two folders: their parent", {p("A/X"), p("A/Y")}, p("A")},
      {"a folder and a music file: the file, whatever the order", {p("A/X/one.mp3"), p("A/Y")}, p("A/X/one.mp3")},
      {"a music file and a folder", {p("A/Y"), p("A/X/one.mp3")}, p("A/X/one.mp3")},
      {"text files only", {p("A/notes.txt")}, QString()},
      {"a file without an extension", {p("A/README")}, QString()},
      {"MPEG video counts as music here", {p("B/video.mpg")}, p("B/video.mpg")},
      {"a missing music file is still a music file", {p("gone.mp3")}, p("gone.mp3")},
      {"a missing folder is nothing", {p("gone")}, QString()},
      {"nothing", {}, QString()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooseTargetPath(c.names), c.target) << c.why;
}

TEST(OpenInLyrano, OptionOnWritesTheFilesOffRemovesThemAndASecondStartChangesNothing)
{
  TDataHome home;
  const QString exe = QStringLiteral("/opt/my \"tools\"/lyrano$1 100%");
  const QList<TIntegrationFile> files = FileManagerIntegrationFiles(home.Path(), exe);
  ASSERT_EQ(files.size(), 2);
  // An earlier version's "Open With" entry goes as soon as the option is looked at.
  const QString former = home.Path() + "/applications/lyrano-open-in.desktop";
  ASSERT_TRUE(QDir().mkpath(home.Path() + "/applications"));
  WriteFileBytes(former, "[Desktop Entry]\nType=Application\nName=Lyrano\nExec=lyrano %F\n");

  QString error;
  ASSERT_TRUE(UpdateFileManagerIntegration(true, exe, &error)) << error.toStdString();
  for (const TIntegrationFile& f : files) {
    EXPECT_TRUE(f.Path.startsWith(home.Path() + u'/')) << f.Path.toStdString();
    EXPECT_EQ(ReadFileBytes(f.Path), f.Text) << f.Path.toStdString();
  }
  // Never a second application entry, never a default-application list: the
  // installed lyrano.desktop alone offers "Open With".
  EXPECT_FALSE(QFileInfo::exists(former));
  EXPECT_FALSE(QFileInfo::exists(home.Path() + "/applications"
                                 "/mimeapps.list"));
  EXPECT_TRUE(QDir(home.Path() + "/applications").entryList(QDir::Files).isEmpty());
  const QString app = home.Path() + "/kio/servicemenus/lyrano-open-in.desktop";
  const QByteArray text = ReadFileBytes(app);
  EXPECT_TRUE(text.contains("Exec=\"/opt/my \\\\\"tools\\\\\"/lyrano\\\\$1 100%%\" %F\n")) << text.constData();
  EXPECT_TRUE(text.contains("\nTryExec=/opt/my \"tools\"/lyrano$1 100%\n")) << text.constData();
  EXPECT_FALSE(text.contains("Type=Application"));
  EXPECT_TRUE(QFileInfo(app).isExecutable());
  const QByteArray nemo = ReadFileBytes(home.Path() + "/nemo/actions/lyrano-open-in.nemo_action");
  EXPECT_TRUE(nemo.contains("Name=Open in Lyrano"));
  EXPECT_TRUE(nemo.contains("\nDependencies=/opt/my \"tools\"/lyrano$1 100%;\n")) << nemo.constData();

  const qint64 before = ModifiedNs(app);
  ASSERT_TRUE(UpdateFileManagerIntegration(true, exe, &error));
  EXPECT_EQ(ModifiedNs(app), before) << "a second start rewrote the entry";

  ASSERT_TRUE(UpdateFileManagerIntegration(false, exe, &error)) << error.toStdString();
  for (const TIntegrationFile& f : files)
    EXPECT_FALSE(QFileInfo::exists(f.Path)) << f.Path.toStdString();
  // Off twice is no error.
  EXPECT_TRUE(UpdateFileManagerIntegration(false, exe, &error));
}

// Dolphin offers the command for the files whose type the service menu
// names: every type the MIME database gives for an extension of the
// command's list is there, under each of its names, and folders too.
TEST(OpenInLyrano, TheServiceMenuNamesEveryTypeOfEveryExtension)
{
  TDataHome home;
  QStringList named;
  for (const TIntegrationFile& f : FileManagerIntegrationFiles(home.Path(), QStringLiteral("/usr/bin/lyrano")))
    if (f.Path.endsWith(QStringLiteral(".desktop")))
      for (const QByteArray& line : f.Text.split('\n'))
        if (line.startsWith("MimeType="))
          named = QString::fromUtf8(line.mid(9)).split(u';', Qt::SkipEmptyParts);
  ASSERT_FALSE(named.isEmpty());
  EXPECT_TRUE(named.contains(QStringLiteral("inode/directory")));
  // Debian's shared-mime-info names these types for .mp2, .m4r and .asf.
  for (const char* type : {"audio/mp2", "audio/x-m4r", "application/vnd.ms-asf", "video/x-ms-asf"})
    EXPECT_TRUE(named.contains(QLatin1String(type))) << type;
  const QMimeDatabase db;
  QStringList untyped;
  for (const QString& e : ShellExtMusicExtensions().split(u'.', Qt::SkipEmptyParts)) {
    const QList<QMimeType> types = db.mimeTypesForFileName(QStringLiteral("x.") + e.toLower());
    if (types.isEmpty())
      untyped << e;
    for (const QMimeType& type : types) {
      EXPECT_TRUE(named.contains(type.name())) << e.toStdString() << ": " << type.name().toStdString();
      for (const QString& alias : type.aliases())
        EXPECT_TRUE(named.contains(alias)) << e.toStdString() << ": " << alias.toStdString();
    }
  }
  // The README names the extensions the database gives no type: a file
  // manager that matches by type cannot offer the command for them.
  for (const QString& e : untyped)
    EXPECT_TRUE(QStringList({"MP1", "M4P", "OFR", "OFS"}).contains(e)) << e.toStdString();
  EXPECT_EQ(named.size(), QSet<QString>(named.begin(), named.end()).size()) << "a type named twice";
}

TEST(OpenInLyrano, AnExecutableThatCannotStandInAnEntryOffersNothing)
{
  TDataHome home;
  for (const QString& exe : {QStringLiteral("relative/lyrano"), QStringLiteral("/opt/ly\nrano")}) {
    ASSERT_TRUE(UpdateFileManagerIntegration(true, exe));
    for (const TIntegrationFile& f : FileManagerIntegrationFiles(home.Path(), exe))
      EXPECT_FALSE(QFileInfo::exists(f.Path)) << exe.toStdString();
  }
}

// The folders the option makes under a data folder that is not there yet
// (~/.local, ~/.local/share and theirs) are the user's alone, as the XDG
// rules ask; a folder that was there keeps its permissions.
TEST(OpenInLyrano, TheFoldersTheOptionMakesAreTheUsersAlone)
{
  TTempDir dir;
  const QString home = dir.File("home");
  ASSERT_TRUE(QDir().mkpath(home));
  ASSERT_EQ(::chmod(QFile::encodeName(home).constData(), 0751), 0);
  const QByteArray old = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", QFile::encodeName(home + "/.local/share"));
  QString error;
  const bool ok = UpdateFileManagerIntegration(true, QStringLiteral("/usr/bin/lyrano"), &error);
  qputenv("XDG_DATA_HOME", old);
  ASSERT_TRUE(ok) << error.toStdString();
  const auto mode = [](const QString& Path) {
    struct stat st {};
    ::stat(QFile::encodeName(Path).constData(), &st);
    return st.st_mode & 07777;
  };
  EXPECT_EQ(mode(home), 0751u);
  for (const char* made : {"/.local", "/.local/share", "/.local/share/kio", "/.local/share/kio/servicemenus",
                           "/.local/share/nemo", "/.local/share/nemo/actions"})
    EXPECT_EQ(mode(home + QString::fromLatin1(made)), 0700u) << made;
}
