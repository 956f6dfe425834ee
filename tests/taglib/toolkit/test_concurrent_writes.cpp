// Two writers of one file at the same moment, as two lytag processes or two
// threads of one program: each read-modify-write holds the file's lock, so
// the result is that of one write after the other and no reported success
// is lost.

#include "tests/common/audio_fixtures.h"
#include "tests/common/test_util.h"
#include "taglib/music_file.h"
#include "taglib/toolkit/file_lock.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

using namespace lytest;

namespace {

// Artist and album as mutagen reads them, whatever the tag family calls them.
QPair<QString, QString> MutagenArtistAlbum(const QString& File)
{
  const char* script = R"(
import sys, mutagen, mutagen.apev2
# mutagen reads True Audio files for ID3 tags; their APE tag is read apart.
f = mutagen.apev2.APEv2File(sys.argv[1]) if sys.argv[1].endswith('.tta') else mutagen.File(sys.argv[1])
artist = album = ''
if f is not None and f.tags is not None:
    for k, v in f.tags.items():
        k = str(k).lower()
        vals = v if isinstance(v, list) else [v]
        t = '/'.join(str(getattr(x, 'text', [x])[0] if hasattr(x, 'text') else getattr(x, 'value', x)) for x in vals)
        if k in ('tpe1', 'artist', '\xa9art', 'author'):
            artist = t
        elif k in ('talb', 'album', '\xa9alb', 'wm/albumtitle'):
            album = t
print(artist)
print(album)
)";
  const TRunResult r = RunPython(QString::fromLatin1(script), {File});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  const QStringList lines = QString::fromUtf8(r.Out).split(u'\n');
  return {lines.value(0), lines.value(1)};
}

} // namespace

class TwoLytagWriters : public ::testing::TestWithParam<const char*> {};

TEST_P(TwoLytagWriters, OfOneFileGiveASerialResult)
{
  TTempDir dir;
  {
    const char* ext = GetParam();
    const QByteArray tone = audio::MakeAudio(QString::fromLatin1(ext));
    LY_REQUIRE_AUDIO(tone, ext);
    const QString song = dir.File(QStringLiteral("song.") + QString::fromLatin1(ext));
    WriteFileBytes(song, tone);
    const QByteArray audioHash = audio::AudioHash(song);
    for (int i = 0; i < 4; ++i) {
      const QString artist = QStringLiteral("artist %1").arg(i), album = QStringLiteral("album %1").arg(i);
      // One writer's tag grows past any padding on some rounds, so the
      // rewrites through a temporary file race too.
      const QString lyrics(i % 2 ? 30000 + i : 10, u'l');
      QProcess a, b;
      a.start(LytagPath(), {"write", song, "Artist=" + artist, "Lyrics=" + lyrics});
      b.start(LytagPath(), {"write", song, "Album=" + album});
      ASSERT_TRUE(a.waitForFinished(60000) && b.waitForFinished(60000));
      EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
      EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();

      TFileTagData d;
      QByteArray cover;
      const TTagResult r = ReadFileTagData(d, song, cover, TWriteTagsOptions());
      ASSERT_TRUE(r.Ok) << i << ": " << r.Message.toStdString();
      EXPECT_EQ(d.Artist, artist) << i;
      EXPECT_EQ(d.Album, album) << i;
      EXPECT_EQ(d.Lyrics, lyrics) << i;
      EXPECT_EQ(FolderEntries(dir.Path()), QStringList{QFileInfo(song).fileName()}) << i;
    }
    // The last result as another reader sees it, and the audio.
    EXPECT_EQ(MutagenArtistAlbum(song), qMakePair(QStringLiteral("artist 3"), QStringLiteral("album 3")));
    EXPECT_EQ(audio::AudioHash(song), audioHash);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, TwoLytagWriters,
                         ::testing::Values("wav", "aiff", "wv", "tta", "mp3", "flac", "ogg", "m4a", "wma"));

// Threads of one program serialise too: the lock belongs to the open file,
// not to the process. Each round reads the file under the lock, changes its
// own field and writes.
TEST(ConcurrentWrites, TwoThreadsReadModifyWriteOneFileAndLoseNoChange)
{
  TTempDir dir;
  for (const char* ext : {"wav", "mp3"}) {
    SCOPED_TRACE(ext);
    const QByteArray tone = audio::MakeAudio(QString::fromLatin1(ext));
    LY_REQUIRE_AUDIO(tone, ext);
    const QString song = dir.File(QStringLiteral("song.") + QString::fromLatin1(ext));
    WriteFileBytes(song, tone);
    const QByteArray audioHash = audio::AudioHash(song);
    constexpr int kRounds = 20;
    std::atomic<int> failures{0};
    const auto writer = [&](QString TFileTagData::*Field, const QString& Prefix) {
      const TWriteTagsOptions options;
      for (int i = 0; i < kRounds; ++i) {
        const TTagFileLock lock(song);
        TFileTagData d;
        QByteArray cover;
        if (!ReadFileTagData(d, song, cover, options).Ok)
          ++failures;
        d.*Field = Prefix + QString::number(i);
        // Some rounds grow the tag past its padding: the MP3 is rewritten
        // and the lock moves to the new file.
        if (i % 5 == 4)
          d.Lyrics = QString(20000 + i, u'l');
        if (!WriteFileTagData(d, song, nullptr, options).Ok)
          ++failures;
      }
    };
    std::thread a(writer, &TFileTagData::Artist, QStringLiteral("a"));
    std::thread b(writer, &TFileTagData::Album, QStringLiteral("b"));
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    TFileTagData d;
    QByteArray cover;
    ASSERT_TRUE(ReadFileTagData(d, song, cover, TWriteTagsOptions()).Ok);
    EXPECT_EQ(d.Artist, QStringLiteral("a%1").arg(kRounds - 1));
    EXPECT_EQ(d.Album, QStringLiteral("b%1").arg(kRounds - 1));
    EXPECT_EQ(MutagenArtistAlbum(song), qMakePair(d.Artist, d.Album));
    EXPECT_EQ(audio::AudioHash(song), audioHash);
    EXPECT_EQ(FolderEntries(dir.Path()), QStringList{QFileInfo(song).fileName()});
    QFile::remove(song);
  }
}

// Another program (mutagen here) that changes a file between our read and
// our write is not overwritten with what we read before: the write is
// refused and the file left as that program made it. Our own writes renew
// the record's stamp, and a record given to another file is not held to the
// file it was read from.
TEST(ConcurrentWrites, ARecordOlderThanItsFileIsRefusedAndTheFileLeftAlone)
{
  const char* theirs = R"(
import sys, mutagen
f = mutagen.File(sys.argv[1], easy=True)
if f.tags is None:
    f.add_tags()
f['Author' if sys.argv[1].endswith('.wma') else 'artist'] = [sys.argv[2]]
f.save()
)";
  TTempDir dir;
  for (const char* ext : {"mp3", "flac", "m4a", "wma", "ogg", "opus", "wv"}) {
    SCOPED_TRACE(ext);
    const QByteArray tone = audio::MakeAudio(QString::fromLatin1(ext));
    LY_REQUIRE_AUDIO(tone, ext);
    const QString song = dir.File(QStringLiteral("song.") + QString::fromLatin1(ext));
    WriteFileBytes(song, tone);
    const QByteArray audioHash = audio::AudioHash(song);
    const TWriteTagsOptions options;

    TFileTagData d;
    QByteArray cover;
    ASSERT_TRUE(ReadFileTagData(d, song, cover, options).Ok);
    for (const char* album : {"ours 1", "ours 2"}) {
      d.Album = QString::fromLatin1(album);
      const TTagResult r = WriteFileTagData(d, song, nullptr, options);
      ASSERT_TRUE(r.Ok) << album << ": " << r.Message.toStdString();
    }

    const TRunResult other = RunPython(QString::fromLatin1(theirs), {song, QStringLiteral("theirs")});
    ASSERT_EQ(other.ExitCode, 0) << other.Err.toStdString();
    const QByteArray changed = ReadFileBytes(song);
    d.Album = QStringLiteral("ours 3");
    const TTagResult refused = WriteFileTagData(d, song, nullptr, options);
    EXPECT_FALSE(refused.Ok);
    EXPECT_TRUE(refused.Message.contains(QStringLiteral("changed by another program"))) << refused.Message.toStdString();
    EXPECT_TRUE(refused.Message.contains(song));
    EXPECT_EQ(ReadFileBytes(song), changed);

    const QString copy = dir.File(QStringLiteral("copy.") + QString::fromLatin1(ext));
    WriteFileBytes(copy, tone);
    EXPECT_TRUE(WriteFileTagData(d, copy, nullptr, options).Ok);

    TFileTagData fresh;
    ASSERT_TRUE(ReadFileTagData(fresh, song, cover, options).Ok);
    fresh.Album = QStringLiteral("ours 3");
    const TTagResult r = WriteFileTagData(fresh, song, nullptr, options);
    ASSERT_TRUE(r.Ok) << r.Message.toStdString();
    EXPECT_EQ(MutagenArtistAlbum(song), qMakePair(QStringLiteral("theirs"), QStringLiteral("ours 3")));
    EXPECT_EQ(audio::AudioHash(song), audioHash);
    QFile::remove(song);
    QFile::remove(copy);
  }
}

// A file dated after 2262 (past what 64 bits of nanoseconds hold) is read and
// written, by lytag and in the program, and its record's stamp still tells
// when another program changed the file: here only its time, to another
// nanosecond of the same second, and the old record is refused.
TEST(ConcurrentWrites, AFileDatedAfter2262IsReadAndWrittenAndItsRecordStillGuarded)
{
  TTempDir dir;
  constexpr qint64 k2300 = 10413792000; // 2300-01-01 00:00:00 UTC
  const auto date = [](const QString& File, qint64 Nanoseconds) {
    const struct timespec times[2] = {{k2300, 0}, {k2300, long(Nanoseconds)}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(File).constData(), times, 0) == 0;
  };
  for (const char* ext : {"mp3", "wav"}) {
    SCOPED_TRACE(ext);
    const QByteArray tone = audio::MakeAudio(QString::fromLatin1(ext));
    LY_REQUIRE_AUDIO(tone, ext);
    const QString song = dir.File(QStringLiteral("song.") + QString::fromLatin1(ext));
    WriteFileBytes(song, tone);
    ASSERT_TRUE(date(song, 0));
    ASSERT_EQ(StatOf(song).st_mtim.tv_sec, k2300) << "the file system does not keep the year 2300";

    const TRunResult dump = RunLytag({QStringLiteral("dump"), song});
    EXPECT_EQ(dump.ExitCode, 0) << dump.Err.toStdString();
    const TRunResult write = RunLytag({QStringLiteral("write"), song, QStringLiteral("Title=in 2300")});
    EXPECT_EQ(write.ExitCode, 0) << write.Err.toStdString();
    EXPECT_EQ(audio::MutagenTags(song).value("TIT2").toString(), "in 2300");

    ASSERT_TRUE(date(song, 100));
    const TWriteTagsOptions options;
    TFileTagData d;
    QByteArray cover;
    ASSERT_TRUE(ReadFileTagData(d, song, cover, options).Ok);
    ASSERT_TRUE(date(song, 200));
    const QByteArray before = ReadFileBytes(song);
    d.Album = QStringLiteral("ours");
    const TTagResult refused = WriteFileTagData(d, song, nullptr, options);
    EXPECT_FALSE(refused.Ok);
    EXPECT_TRUE(refused.ChangedSinceRead) << refused.Message.toStdString();
    EXPECT_EQ(ReadFileBytes(song), before);

    ASSERT_TRUE(ReadFileTagData(d, song, cover, options).Ok);
    d.Album = QStringLiteral("ours");
    const TTagResult r = WriteFileTagData(d, song, nullptr, options);
    EXPECT_TRUE(r.Ok) << r.Message.toStdString();
  }
}
