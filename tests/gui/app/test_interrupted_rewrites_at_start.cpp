// A save killed while it rewrote a music file (a tag grown by a cover) leaves
// its new file, or after the exchange of names the old one, beside the music
// file. Started on some other folder, the window removes it (and its notes in
// the recovery folder) by itself, without a word and without waiting for the
// next save of that file; the music file stays as the kill left it, old or
// new, its audio unchanged. A leftover the window cannot remove is named in
// the status bar, in the user's language, and goes at a later start.

#include "tests/common/audio_fixtures.h"
#include "tests/common/installed_data.h"
#include "tests/common/main_window_fixtures.h"

#include "gui/app/language.h"
#include "taglib/toolkit/write_journal.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace lytest;
using namespace lytest::mainwindow;
using lytest::tagpanel::TPrivateSettings;

namespace {

QStringList RecoveryNotes()
{
  return FolderEntries(QFile::decodeName(RecoveryFolderPath())).filter(QRegularExpression(QStringLiteral("^t-")));
}

// A song whose rewrite lytag was killed in: before the new file took the
// song's name, or after.
struct TKilledSong {
  QString Song;
  QString Leftover;
  QByteArray AudioHash;
};

void KillRewrite(const TTempDir& Music, bool AfterExchange, TKilledSong& K)
{
  const QByteArray tone = audio::MakeAudio(QStringLiteral("mp3"));
  LY_REQUIRE_AUDIO(tone, "mp3");
  K.Song = Music.File("song.mp3");
  WriteFileBytes(K.Song, tone);
  ASSERT_EQ(RunLytag({"write", K.Song, "Title=old title"}).ExitCode, 0);
  K.AudioHash = audio::AudioHash(K.Song);
  ASSERT_FALSE(K.AudioHash.isEmpty());
  // Past the tag's room: the file is written anew.
  const QStringList args{"write", K.Song, "Title=new title", QStringLiteral("Comment=") + QString(40000, u'c')};
  const long point = RewriteKillPoint(args, K.Song, AfterExchange);
  ASSERT_GT(point, 0);
  ASSERT_TRUE(RunLytagKilledAt(args, point).Killed);
  const QStringList left = FolderEntries(Music.Path()).filter(QStringLiteral(".lyrano-tmp-"));
  ASSERT_EQ(left.size(), 1);
  K.Leftover = Music.File(left.first());
  ASSERT_EQ(RecoveryNotes().size(), 2);
}

// The user may not remove File while it lives: a folder closed to writing,
// or, for root (who may remove anything from any folder), a file the system
// keeps unchanged.
class TUnremovable {
public:
  explicit TUnremovable(const QString& File)
      : FFile(QFile::encodeName(File)), FFolder(QFile::encodeName(QFileInfo(File).path()))
  {
    if (::geteuid() != 0) {
      Ok = ::chmod(FFolder.constData(), 0555) == 0;
      return;
    }
    const int fd = ::open(FFile.constData(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    Ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags |= FS_IMMUTABLE_FL, true) &&
         ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
      ::close(fd);
  }
  ~TUnremovable() { Undo(); }
  void Undo()
  {
    if (!Ok)
      return;
    Ok = false;
    if (::geteuid() != 0) {
      ::chmod(FFolder.constData(), 0755);
      return;
    }
    const int fd = ::open(FFile.constData(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0)
      ::close(fd);
  }
  bool Ok = false;

private:
  QByteArray FFile;
  QByteArray FFolder;
};

} // namespace

TEST(InterruptedRewriteAtStart, ItsLeftoverGoesWhenTheWindowStartsOnAnotherFolder)
{
  App();
  TPrivateSettings settings;
  for (const bool afterExchange : {false, true}) {
    SCOPED_TRACE(afterExchange ? "killed after the exchange" : "killed before the exchange");
    TTempDir music, other;
    TKilledSong k;
    KillRewrite(music, afterExchange, k);
    if (HasFatalFailure() || IsSkipped())
      return;

    std::unique_ptr<TFormMain> form = StartMainWindow(other.Path());
    ASSERT_TRUE(form);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(k.Leftover) && RecoveryNotes().isEmpty(); }, 20000));
    EXPECT_EQ(FolderEntries(music.Path()), QStringList{"song.mp3"});
    EXPECT_EQ(RecoveryNotes(), QStringList());
    EXPECT_EQ(audio::AudioHash(k.Song), k.AudioHash);
    EXPECT_EQ(audio::MutagenTags(k.Song).value("TIT2").toString(), afterExchange ? "new title" : "old title");
    // Nothing to say: the file is as the killed save left it.
    EXPECT_EQ(form->StatusPanels[4]->text(), QString());
    form.reset();
  }
}

TEST(InterruptedRewriteAtStart, ALeftoverThatCannotBeRemovedIsNamedInTheStatusBarInGerman)
{
  App();
  TInstalledData data;
  if (!data.Ok)
    FAIL() << "the build did not make the German translation";
  TPrivateSettings settings;
  TEnvironment env{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", nullptr}, {"LC_MESSAGES", nullptr}, {"LANGUAGE", nullptr}};
  InitInterfaceLanguage();
  const auto english = qScopeGuard([] { SwitchLanguage(NativeLanguageNumber()); });
  TTempDir music, other;
  TKilledSong k;
  KillRewrite(music, false, k);
  if (HasFatalFailure() || IsSkipped())
    return;
  const QByteArray songBytes = ReadFileBytes(k.Song);
  TUnremovable stuck(k.Leftover);
  if (!stuck.Ok)
    LYTEST_MISSING("no way to make a file unremovable on this file system");

  std::unique_ptr<TFormMain> form = StartMainWindow(other.Path());
  ASSERT_TRUE(form);
  const QString shown = QStringLiteral("Die Datei %1, die ein unterbrochenes Speichern hinterlassen hat, konnte nicht "
                                       "entfernt werden: ")
                            .arg(QFileInfo(k.Leftover).canonicalFilePath());
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->StatusPanels[4]->text().startsWith(shown); }, 20000))
      << form->StatusPanels[4]->text().toStdString();
  EXPECT_TRUE(QFileInfo::exists(k.Leftover));
  EXPECT_EQ(RecoveryNotes().size(), 2) << "the notes went before what they name";
  EXPECT_TRUE(ReadFileBytes(k.Song) == songBytes);
  form.reset();

  // Once it may go, it goes at the next start, and nothing is said.
  stuck.Undo();
  form = StartMainWindow(other.Path());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(k.Leftover) && RecoveryNotes().isEmpty(); }, 20000));
  EXPECT_EQ(FolderEntries(music.Path()), QStringList{"song.mp3"});
  EXPECT_EQ(form->StatusPanels[4]->text(), QString());
  EXPECT_TRUE(ReadFileBytes(k.Song) == songBytes);
  EXPECT_EQ(audio::AudioHash(k.Song), k.AudioHash);
  form.reset();
}
