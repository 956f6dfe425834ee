// The library's front door refuses what is not a music file of the kind its
// name says: a FIFO (or any other file that is not a regular file) is never
// waited on, and a file whose content became another format since it was read
// is not written.

#include "tests/common/audio_fixtures.h"
#include "tests/common/test_util.h"
#include "taglib/music_file.h"

#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace lytest;

namespace {

// Opens the FIFO's writing end until the test is over. Should the library
// ever open the FIFO to read it with a blocking open, this open lets that
// one return (and the library then reads an empty stream), so a fault fails
// the test instead of hanging it.
class TFifoWriter {
public:
  explicit TFifoWriter(const QString& Path) : FPath(QFile::encodeName(Path))
  {
    FThread = std::thread([this] {
      const int fd = ::open(FPath.constData(), O_WRONLY | O_CLOEXEC);
      if (fd >= 0)
        ::close(fd);
    });
  }
  ~TFifoWriter()
  {
    // A reader of our own releases the writer's open if it still waits.
    const int fd = ::open(FPath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    FThread.join();
    if (fd >= 0)
      ::close(fd);
  }

private:
  QByteArray FPath;
  std::thread FThread;
};

// Runs Body in Python once the tone "tone.mp3" in Folder is named Base (a
// Python bytes literal), with name its path, run(*args, cwd=None) lytag's
// status, output and errors, and audio(path) ffmpeg's hash of the audio.
TRunResult RunOnNamedTone(const QString& Folder, const char* Base, const char* Body)
{
  const QString prelude = QStringLiteral(R"PY(
import json, os, shutil, subprocess, sys
import mutagen
lytag, folder = os.fsencode(sys.argv[1]), os.fsencode(sys.argv[2])
base = %1
name = os.path.join(folder, base)
os.rename(os.path.join(folder, b'tone.mp3'), name)
def run(*args, cwd=None):
    p = subprocess.run([lytag] + list(args), capture_output=True, cwd=cwd)
    return [p.returncode, p.stdout.decode('utf-8', 'replace'), p.stderr.decode('utf-8', 'replace')]
def audio(path):
    return subprocess.run([b'ffmpeg', b'-v', b'error', b'-i', path, b'-map', b'0:a', b'-c', b'copy', b'-f', b'md5', b'-'],
                          capture_output=True).stdout.decode().strip()
)PY");
  return RunPython(prelude.arg(QLatin1String(Base)) + QLatin1String(Body), {LytagPath(), Folder});
}

} // namespace

TEST(MusicFileFrontDoor, AFifoNamedLikeAMusicFileIsRefusedWithoutWaiting)
{
  TOptionsGuard options;
  TRecordingReporter reporter;
  TTempDir dir;
  for (const char* name : {"pipe.mp3", "pipe.flac", "pipe.wav", "pipe.m4a", "pipe.wv", "pipe.wma", "pipe.ogg", "pipe.opus"}) {
    SCOPED_TRACE(name);
    const QString path = dir.File(name);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    TFifoWriter writer(path);
    TFileTagData d;
    EXPECT_FALSE(ReadFileTagData(d, path));
    EXPECT_TRUE(LastTagErrorMessage().contains("It is not a regular file.")) << LastTagErrorMessage().toStdString();
    d.Title = "Never";
    EXPECT_FALSE(WriteFileTagData(d, path));
    EXPECT_TRUE(LastTagErrorMessage().contains("It is not a regular file.")) << LastTagErrorMessage().toStdString();
    EXPECT_FALSE(DeleteFileTags(path));
    EXPECT_TRUE(LastTagErrorMessage().contains("It is not a regular file.")) << LastTagErrorMessage().toStdString();
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
  }

  // lytag, as a user runs it on such a name.
  const QString path = dir.File("pipe.mp3");
  TFifoWriter writer(path);
  const struct {
    QStringList Args;
  } runs[] = {{{"dump", path}}, {{"write", path, "Title=Never"}}, {{"delete", path}}};
  for (const auto& r : runs) {
    SCOPED_TRACE(r.Args.join(' ').toStdString());
    const TRunResult run = RunLytag(r.Args);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE((run.Out + run.Err).contains("It is not a regular file.")) << (run.Out + run.Err).constData();
  }
}

TEST(MusicFileFrontDoor, AFileThatNowHoldsAnotherFormatIsNotWritten)
{
  TOptionsGuard options;
  TRecordingReporter reporter;
  TTempDir dir;
  const struct {
    const char* Name;
    const char* Holds;
    const char* Kind;
  } cases[] = {
      {"song.mp3", "flac", "FLAC"},      {"song.wv", "mp3", "MPEG audio"}, {"song.m4a", "mp3", "MPEG audio"},
      {"song.wma", "wav", "WAV"},        {"song.wav", "flac", "FLAC"},     {"song.flac", "ogg", "Ogg Vorbis"},
      {"song.ogg", "opus", "Opus"},      {"song.aiff", "m4a", "MP4"},      {"song.ape", "wv", "WavPack"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QByteArray content = audio::MakeAudio(c.Holds);
    LY_REQUIRE_AUDIO(content, c.Holds);
    const QString path = dir.File(c.Name);
    WriteFileBytes(path, content);
    TFileTagData d;
    d.Title = "Never";
    EXPECT_FALSE(WriteFileTagData(d, path));
    const QString message = LastTagErrorMessage();
    EXPECT_TRUE(message.startsWith("Failed to write file: " + path)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("now holds %1 data").arg(c.Kind))) << message.toStdString();
    EXPECT_EQ(ReadFileBytes(path), content);
    EXPECT_FALSE(DeleteFileTags(path));
    EXPECT_TRUE(LastTagErrorMessage().contains(QStringLiteral("now holds %1 data").arg(c.Kind)));
    EXPECT_EQ(ReadFileBytes(path), content);
  }

  // A file of its own kind is written as ever (an ID3v2 tag in front of
  // FLAC audio does not make it anything else).
  const QByteArray flac = audio::MakeAudio("flac");
  LY_REQUIRE_AUDIO(flac, "flac");
  const QString path = dir.File("own.flac");
  WriteFileBytes(path, QByteArray::fromHex("49443303000000000014") + QByteArray(20, '\0') + flac);
  TFileTagData d;
  d.Title = "Written";
  EXPECT_TRUE(WriteFileTagData(d, path)) << LastTagErrorMessage().toStdString();
  TFileTagData back;
  ASSERT_TRUE(ReadFileTagData(back, path));
  EXPECT_EQ(back.Title, "Written");
}

TEST(MusicFileFrontDoor, LytagReachesANameThatIsNotValidInTheFileNameEncoding)
{
  const QByteArray mp3 = audio::MakeAudio("mp3");
  LY_REQUIRE_AUDIO(mp3, "mp3");
  if (!HaveProgram("ffmpeg")) {
    LYTEST_MISSING("ffmpeg is needed");
  }
  TTempDir dir;
  WriteFileBytes(dir.File("tone.mp3"), mp3);
  // The name is made, and lytag run on it, with bytes that no text form
  // carries (Latin-1 é and a lone 0xFF); the mutagen read is the oracle.
  const TRunResult r = RunOnNamedTone(dir.Path(), R"(b'caf\xe9 \xff.mp3')", R"PY(
out = {'audio_before': audio(name)}
# A comment far larger than any padding: the file is rewritten through a temporary file.
out['write'] = run(b'write', name, 'Title=Caf\u00e9'.encode(), b'Comment=' + b'x' * 20000)
f = mutagen.File(name)
out['title'] = str(f.tags['TIT2']) if f is not None and f.tags is not None and 'TIT2' in f.tags else None
out['audio_after'] = audio(name)
out['dump'] = run(b'dump', base, cwd=folder)
out['delete'] = run(b'delete', name)
f = mutagen.File(name)
out['deleted'] = f is not None and (f.tags is None or 'TIT2' not in f.tags)
out['entries'] = sorted(os.fsdecode(e) for e in os.listdir(folder))
os.remove(name) # Qt could not remove what it cannot name
print(json.dumps(out))
)PY");
  ASSERT_EQ(r.ExitCode, 0) << r.Err.constData();
  const QJsonObject o = QJsonDocument::fromJson(r.Out).object();
  EXPECT_EQ(o["write"][0].toInt(), 0) << o["write"][2].toString().toStdString();
  EXPECT_EQ(o["title"].toString(), QString::fromUtf16(u"Caf\u00e9"));
  EXPECT_FALSE(o["audio_before"].toString().isEmpty());
  EXPECT_EQ(o["audio_after"].toString(), o["audio_before"].toString());
  EXPECT_EQ(o["dump"][0].toInt(), 0) << o["dump"][1].toString().toStdString();
  const QJsonObject line = QJsonDocument::fromJson(o["dump"][1].toString().toUtf8()).object();
  EXPECT_TRUE(line["ok"].toBool());
  EXPECT_EQ(line["tag"].toObject()["Title"].toString(), QString::fromUtf16(u"Caf\u00e9"));
  EXPECT_EQ(o["delete"][0].toInt(), 0) << o["delete"][2].toString().toStdString();
  EXPECT_TRUE(o["deleted"].toBool());
  // Nothing beside the file: no temporary file, no link.
  EXPECT_EQ(o["entries"].toArray().size(), 1);
}

// rename and name-to-tag reach such a name as dump and write do: the fields
// are cut from the name as the program shows it, and the file is renamed by
// its bytes to a name made from the mask (never over another file, its
// ".cdg" file along). A file whose folder has no text form either is not
// moved: the new name could not be made in that folder.
TEST(MusicFileFrontDoor, LytagRenamesAndTagsANameThatIsNotValidInTheFileNameEncoding)
{
  const QByteArray mp3 = audio::MakeAudio("mp3");
  LY_REQUIRE_AUDIO(mp3, "mp3");
  if (!HaveProgram("ffmpeg")) {
    LYTEST_MISSING("ffmpeg is needed");
  }
  TTempDir dir;
  WriteFileBytes(dir.File("tone.mp3"), mp3);
  const TRunResult r = RunOnNamedTone(dir.Path(), R"(b'Ann - caf\xe9.mp3')", R"PY(
with open(os.path.join(folder, b'Ann - caf\xe9.cdg'), 'wb') as f:
    f.write(b'karaoke')
with open(os.path.join(folder, b'Song by Ann.mp3'), 'wb') as f:
    f.write(b'another file')
def tag(path, key):
    f = mutagen.File(path)
    return str(f.tags[key]) if f is not None and f.tags is not None and key in f.tags else None
out = {'audio_before': audio(name)}
out['tag_preview'] = run(b'name-to-tag', b'-n', b'%1 - %2', name)
out['artist_after_preview'] = tag(name, 'TPE1')
out['tag'] = run(b'name-to-tag', b'%1 - %2', base, cwd=folder)
out['artist'], out['title'] = tag(name, 'TPE1'), tag(name, 'TIT2')
out['write'] = run(b'write', name, b'Title=Song')
out['rename_preview'] = run(b'rename', b'-n', b'%2 by %1', name)
out['untouched_by_preview'] = sorted(os.listdir(folder)) == sorted([base, b'Ann - caf\xe9.cdg', b'Song by Ann.mp3'])
out['rename'] = run(b'rename', b'%2 by %1', name)
out['entries'] = sorted(os.fsdecode(e) for e in os.listdir(folder))
out['audio_after'] = audio(os.path.join(folder, b'Song by Ann (1).mp3'))
sub = os.path.join(folder, b'd\xff')
os.mkdir(sub)
os.rename(os.path.join(folder, b'Song by Ann (1).mp3'), os.path.join(sub, base))
out['in_folder'] = run(b'rename', b'%2', os.path.join(sub, base))
out['folder_entries'] = sorted(os.fsdecode(e) for e in os.listdir(sub))
shutil.rmtree(sub) # Qt could not remove what it cannot name
print(json.dumps(out))
)PY");
  ASSERT_EQ(r.ExitCode, 0) << r.Err.constData();
  const QJsonObject o = QJsonDocument::fromJson(r.Out).object();
  const auto line = [&o](const char* Run) {
    EXPECT_EQ(o[Run][0].toInt(), 0) << Run << ": " << o[Run][2].toString().toStdString();
    return QJsonDocument::fromJson(o[Run][1].toString().toUtf8()).object();
  };
  // The name as text: the byte that is no UTF-8 shows as U+FFFD.
  const QString shown = QString::fromUtf16(u"Ann - caf\uFFFD.mp3");
  const QString cafe = QString::fromUtf16(u"caf\uFFFD");

  QJsonObject l = line("tag_preview");
  EXPECT_EQ(l["path"].toString(), dir.File(shown));
  EXPECT_EQ(l["status"].toString(), "preview");
  EXPECT_EQ(l["Artist"].toString(), "Ann");
  EXPECT_EQ(l["Title"].toString(), cafe);
  EXPECT_TRUE(o["artist_after_preview"].isNull());
  l = line("tag");
  EXPECT_EQ(l["path"].toString(), shown);
  EXPECT_EQ(l["status"].toString(), "written");
  EXPECT_EQ(o["artist"].toString(), "Ann");
  EXPECT_EQ(o["title"].toString(), cafe);
  EXPECT_EQ(o["write"][0].toInt(), 0) << o["write"][2].toString().toStdString();

  l = line("rename_preview");
  EXPECT_EQ(l["status"].toString(), "preview");
  EXPECT_EQ(l["new"].toString(), dir.File("Song by Ann (1).mp3"));
  EXPECT_TRUE(o["untouched_by_preview"].toBool());
  l = line("rename");
  EXPECT_EQ(l["path"].toString(), dir.File(shown));
  EXPECT_EQ(l["status"].toString(), "renamed");
  EXPECT_EQ(l["new"].toString(), dir.File("Song by Ann (1).mp3"));
  QStringList after;
  for (const QJsonValue e : o["entries"].toArray())
    after << e.toString();
  EXPECT_EQ(after, (QStringList{"Song by Ann (1).cdg", "Song by Ann (1).mp3", "Song by Ann.mp3"}));
  EXPECT_EQ(ReadFileBytes(dir.File("Song by Ann.mp3")), "another file");
  EXPECT_EQ(ReadFileBytes(dir.File("Song by Ann (1).cdg")), "karaoke");
  EXPECT_FALSE(o["audio_before"].toString().isEmpty());
  EXPECT_EQ(o["audio_after"].toString(), o["audio_before"].toString());

  EXPECT_EQ(o["in_folder"][0].toInt(), 1);
  l = QJsonDocument::fromJson(o["in_folder"][1].toString().toUtf8()).object();
  EXPECT_EQ(l["status"].toString(), "skipped");
  EXPECT_EQ(l["reason"].toString(), "the name of its folder is not valid in the file-name encoding");
  EXPECT_EQ(o["folder_entries"].toArray().size(), 1);
}
