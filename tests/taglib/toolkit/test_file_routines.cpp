// File routines: the safe rewrite, moves that never replace, and the
// extension dispatch.

#include "tests/common/audio_fixtures.h"
#include "tests/common/file_size_limit.h"
#include "tests/common/test_util.h"
#include "taglib/format_registry.h"
#include "taglib/music_file.h"
#include "taglib/toolkit/tag_error.h"
#include "taglib/toolkit/file_io.h"
#include "taglib/toolkit/read_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace lytest;

namespace {

// Fills size bytes with (i * 7 + 3) & 0xFF, so byte 0 is 3, byte 1 is 10 and byte 37 is 262 & 255
// = 6. The step 7 is odd, so the values only repeat every 256 bytes, and a reversed or shifted
// copy differs from the original.
QByteArray Pattern(int size)
{
  QByteArray b(size, '\0');
  for (int i = 0; i < size; ++i)
    b[i] = char((i * 7 + 3) & 0xFF);
  return b;
}

// Producer for RewriteFileViaTemp. It reads the whole input from offset 0 and writes it back to
// front, so "abc" becomes "cba". Running it twice gives back the first content, which later tests
// rely on.
void ProduceReversed(QFile& original, QFile& output)
{
  QByteArray all = ReadExactly(original, 0, original.size());
  std::reverse(all.begin(), all.end());
  WriteOrThrow(output, all);
}

using lytest::TFileSizeLimit;

} // namespace

TEST(SafeRewrite, ReplacesContentKeepsPermissionsAndLeavesNothingBehind)
{
  TTempDir dir;
  const QString song = dir.File("song.mp3");
  const QByteArray original = Pattern(10000);
  WriteFileBytes(song, original);
  ASSERT_EQ(::chmod(QFile::encodeName(song).constData(), 0640), 0);
  // Files named like ours, or like the old ".tmp" scheme, belong to the user.
  WriteFileBytes(dir.File("song.tmp"), "user data");
  // This hidden name is shaped like a temporary name but was put there by the test. The rewrite
  // must neither reuse nor remove it.
  WriteFileBytes(dir.File(".song.mp3.lyrano-abcdef"), "more user data");

  // With no open file passed in, the rewrite reads the original by its name, writes the producer's
  // output to a temporary file and puts it in place.
  RewriteFileViaTemp(song, ProduceReversed);

  QByteArray expected = original;
  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(ReadFileBytes(song), expected);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(song).constData(), &st), 0);
  // Only the permission bits are compared, because st_mode also carries the file type bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFileBytes(dir.File("song.tmp")), QByteArray("user data"));
  EXPECT_EQ(ReadFileBytes(dir.File(".song.mp3.lyrano-abcdef")), QByteArray("more user data"));
  // The folder holds exactly these three names, so no temporary file of the rewrite remains.
  EXPECT_EQ(FolderEntries(dir.Path()), (QStringList{".song.mp3.lyrano-abcdef", "song.mp3", "song.tmp"}));
}

TEST(SafeRewrite, FollowsSymbolicLinkAndKeepsTheLink)
{
  TTempDir dir;
  QDir().mkpath(dir.File("real"));
  const QString target = dir.File("real/a.flac");
  WriteFileBytes(target, "abc");
  const QString link = dir.File("link.flac");
  ASSERT_TRUE(QFile::link(target, link));

  // The path given is the link. The rewrite must land on the target and leave the link in place.
  RewriteFileViaTemp(link, ProduceReversed);

  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(ReadFileBytes(target), QByteArray("cba"));
  // Nothing is left beside the target in the folder where the new file is made.
  EXPECT_EQ(FolderEntries(dir.File("real")), QStringList{"a.flac"});
}

// A writer that read the file hands its open file to the rewrite, which
// takes it for the original only while the name still leads to that file.
TEST(SafeRewrite, TheFileTheWriterReadIsTheOriginalOnlyWhileTheNameLeadsToIt)
{
  TTempDir dir;
  const QString song = dir.File("song.mp3");
  WriteFileBytes(song, "abc");
  const QString link = dir.File("link.mp3");
  ASSERT_TRUE(QFile::link(song, link));
  {
    TReadFile opened;
    ASSERT_TRUE(opened.OpenForWrite(link));
    EXPECT_TRUE(opened.IsWritable());
    // The open TReadFile was reached through the link. It is passed as the original because its
    // file is still the one the name leads to.
    RewriteFileViaTemp(link, ProduceReversed, &opened);
  }
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(ReadFileBytes(song), QByteArray("cba"));

  // A failure reading the shared original still names the file.
  {
    TReadFile opened;
    ASSERT_TRUE(opened.OpenForWrite(song));
    try {
      // The file holds 3 bytes and the producer asks for 100 from offset 0. ReadExactly throws,
      // and the error must still carry the path, not an empty name.
      RewriteFileViaTemp(song, [](QFile& In, QFile&) { ReadExactly(In, 0, 100); }, &opened);
      ADD_FAILURE() << "a read past the end must fail";
    } catch (const ETagError& e) {
      EXPECT_TRUE(e.Message().contains(song)) << e.Message().toStdString();
    }
  }
  // The failed rewrite left the earlier result "cba" untouched.
  EXPECT_EQ(ReadFileBytes(song), QByteArray("cba"));

  // Another file was put in its place since it was read: the file the name
  // leads to now is the one rewritten, never the old content.
  {
    TReadFile stale;
    ASSERT_TRUE(stale.OpenForWrite(song));
    WriteFileBytes(dir.File("other"), "xyz");
    // rename puts "other" over song while stale still holds the replaced file open. The rewrite
    // must notice that the name now leads to another file and read "xyz" from it.
    ASSERT_EQ(::rename(QFile::encodeName(dir.File("other")).constData(), QFile::encodeName(song).constData()), 0);
    RewriteFileViaTemp(song, ProduceReversed, &stale);
  }
  EXPECT_EQ(ReadFileBytes(song), QByteArray("zyx"));
  // Neither the replaced file nor a temporary one remains, only the link and the song.
  EXPECT_EQ(FolderEntries(dir.Path()), (QStringList{"link.mp3", "song.mp3"}));
}

TEST(SafeRewrite, FailuresLeaveTheOriginalByteIdenticalAndNoStrayFile)
{
  struct Case {
    const char* name;
    std::function<void(QFile&, QFile&)> produce;
    // A limit of 0 leaves the file size unbounded. Nonzero values are byte counts below the 20000
    // bytes each producer writes.
    rlim_t sizeLimit; // 0: none
  };
  // Every case must fail. The cases are a producer that throws after writing, output cut off at
  // 4096 bytes, a copy asking for 10 bytes more than the source holds, and a copy that fills up
  // after a short write of its own.
  const Case cases[] = {
      {"producer throws half way",
       [](QFile& in, QFile& out) {
         WriteOrThrow(out, ReadExactly(in, 0, 100));
         throw ETagError(QStringLiteral("broken frame"));
       },
       0},
      {"disk full", ProduceReversed, 4096},
      {"truncated source", [](QFile& in, QFile& out) { CopyRangeOrThrow(in, 0, in.size() + 10, out); }, 0},
      {"disk full during the copy",
       [](QFile& in, QFile& out) {
         WriteOrThrow(out, "head");
         CopyRangeOrThrow(in, 0, in.size(), out);
       },
       4096},
  };
  for (const Case& c : cases) {
    TTempDir dir;
    const QString song = dir.File("song.mp3");
    const QByteArray original = Pattern(20000);
    WriteFileBytes(song, original);
    WriteFileBytes(dir.File("song.tmp"), "user data");
    QString message;
    try {
      // The limit lives inside the try block. It ends when the rewrite returns or throws, so the
      // checks below read files without it.
      std::optional<TFileSizeLimit> limit;
      if (c.sizeLimit)
        limit.emplace(c.sizeLimit);
      RewriteFileViaTemp(song, c.produce);
    } catch (const ETagError& e) {
      message = e.Message();
    }
    // An empty message would mean the rewrite succeeded or threw something without text.
    EXPECT_FALSE(message.isEmpty()) << c.name;
    EXPECT_EQ(ReadFileBytes(song), original) << c.name;
    EXPECT_EQ(ReadFileBytes(dir.File("song.tmp")), QByteArray("user data")) << c.name;
    // Only the song and the user's file remain, so a failed rewrite removed its temporary file.
    EXPECT_EQ(FolderEntries(dir.Path()), (QStringList{"song.mp3", "song.tmp"})) << c.name;
  }
}

TEST(SafeRewrite, DiskFullNamesTheFile)
{
  TTempDir dir;
  const QString song = dir.File("song.mp3");
  const QByteArray original = Pattern(20000);
  WriteFileBytes(song, original);
  // The temporary file fills up in a write of our own and in a copy from the
  // original; either way the message names the user's file, not a blank.
  const struct {
    const char* Name;
    std::function<void(QFile&, QFile&)> Produce;
  } cases[] = {
      {"write", ProduceReversed},
      {"copy", [](QFile& In, QFile& Out) { CopyRangeOrThrow(In, 0, In.size(), Out); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new limit for each case, released at the end of each loop pass.
    TFileSizeLimit limit(4096);
    try {
      RewriteFileViaTemp(song, c.Produce);
      ADD_FAILURE() << "the write should not succeed";
    } catch (const ETagError& e) {
      // The message must begin with the fixed prefix, the full path and "\r\n".
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Failed to write file: ") + song + QStringLiteral("\r\n")))
          << e.Message().toStdString();
    }
    // Each failed case leaves the original byte for byte.
    EXPECT_EQ(ReadFileBytes(song), original);
  }
}

TEST(SafeRewrite, CopiedRangesLandWhereTheWritesAroundThemExpect)
{
  // Larger than one block of the copy, and not a multiple of it.
  TTempDir dir;
  const QString song = dir.File("song.flac");
  // The size is 3 * 1048576 + 777 = 3146505 bytes.
  const QByteArray original = Pattern(3 * 1024 * 1024 + 777);
  WriteFileBytes(song, original);
  RewriteFileViaTemp(song, [](QFile& in, QFile& out) {
    WriteOrThrow(out, "NEW HEAD");
    // The third argument is a length. This copies 3146505 - 200 = 3146305 bytes starting at offset
    // 100, stopping 100 bytes before the end.
    CopyRangeOrThrow(in, 100, in.size() - 200, out);
    // What QFile still buffers and where it thinks it is must agree with
    // the copy that went past it.
    WriteOrThrow(out, "middle");
    // This second copy starts back at offset 0, after the first copy read near the end. Offsets
    // are absolute, not relative to where the last read stopped.
    CopyRangeOrThrow(in, 0, 100, out);
    WriteOrThrow(out, "TAIL");
  });
  // The expected layout is the pieces in the order written: head, middle range, "middle", the
  // first 100 bytes, "TAIL".
  const QByteArray expected =
      "NEW HEAD" + original.mid(100, original.size() - 200) + "middle" + original.left(100) + "TAIL";
  EXPECT_EQ(ReadFileBytes(song), expected);
}

TEST(SafeRewrite, FolderSyncBatchSyncsEachFolderOnceWhenItEnds)
{
  TTempDir dir;
  QDir().mkpath(dir.File("A"));
  QDir().mkpath(dir.File("B"));
  const QStringList files{dir.File("A/1.mp3"), dir.File("A/2.mp3"), dir.File("B/3.mp3"), dir.File("A/4.mp3")};
  for (const QString& f : files)
    WriteFileBytes(f, Pattern(5000));

  // Alone, each rewrite makes its own rename durable.
  quint64 before = TagFolderSyncCount();
  RewriteFileViaTemp(files[0], ProduceReversed);
  RewriteFileViaTemp(files[1], ProduceReversed);
  // Both files are in folder A, yet two rewrites outside a batch give two syncs.
  EXPECT_EQ(TagFolderSyncCount() - before, 2u);

  // In a batch (with a scope nested inside, as a command inside a command),
  // nothing is synced until the batch ends, then each folder once.
  before = TagFolderSyncCount();
  {
    // Rewrites A/1, A/2, B/3 and A/4 while the batch is open, then B/3 again under a nested batch.
    TFolderSyncBatch batch;
    for (const QString& f : files)
      RewriteFileViaTemp(f, ProduceReversed);
    {
      TFolderSyncBatch inner;
      RewriteFileViaTemp(files[2], ProduceReversed);
    }
    // A failed rewrite adds nothing to sync.
    EXPECT_THROW(RewriteFileViaTemp(dir.File("missing.mp3"), ProduceReversed), ETagError);
    // Nothing has been synced yet. The nested batch ending did not sync either, because the outer
    // one still holds the folders.
    EXPECT_EQ(TagFolderSyncCount(), before);
  }
  // When the outer batch ends, there are two syncs, one for folder A and one for B, even though A
  // had three rewrites.
  EXPECT_EQ(TagFolderSyncCount() - before, 2u);
  QByteArray reversed = Pattern(5000);
  std::reverse(reversed.begin(), reversed.end());
  // files[0] was reversed before the batch and again in it. files[2] was reversed by the loop and
  // again in the nested batch. Both are back to the pattern, while files[3] was reversed once.
  EXPECT_EQ(ReadFileBytes(files[0]), Pattern(5000)); // reversed twice
  EXPECT_EQ(ReadFileBytes(files[2]), Pattern(5000));
  EXPECT_EQ(ReadFileBytes(files[3]), reversed);

  // A batch on another thread is that thread's own.
  before = TagFolderSyncCount();
  {
    TFolderSyncBatch batch;
    std::thread other([&] {
      const quint64 mine = TagFolderSyncCount();
      RewriteFileViaTemp(files[3], ProduceReversed);
      // The other thread is not in a batch, so its rewrite syncs at once.
      EXPECT_EQ(TagFolderSyncCount() - mine, 1u);
    });
    other.join();
  }
  // The main thread's count is unchanged although the other thread synced once. The count read
  // here is kept per thread, and the main batch had nothing pending when it ended.
  EXPECT_EQ(TagFolderSyncCount(), before);
}

TEST(SafeRewrite, MissingFileIsAnError)
{
  TTempDir dir;
  EXPECT_THROW(RewriteFileViaTemp(dir.File("nope.mp3"), ProduceReversed), ETagError);
  // A missing original creates nothing, not even a temporary file.
  EXPECT_TRUE(FolderEntries(dir.Path()).isEmpty());
}

TEST(FileRoutines, MoveNeverReplacesAnExistingTarget)
{
  TTempDir dir;
  WriteFileBytes(dir.File("a"), "A");
  WriteFileBytes(dir.File("b"), "B");
  // The move refuses an existing target, reports EEXIST through TagLastError and leaves both files
  // as they were.
  EXPECT_FALSE(TagMoveFile(dir.File("a"), dir.File("b")));
  EXPECT_EQ(TagLastError(), EEXIST);
  EXPECT_EQ(ReadFileBytes(dir.File("a")), QByteArray("A"));
  EXPECT_EQ(ReadFileBytes(dir.File("b")), QByteArray("B"));
  EXPECT_TRUE(TagMoveFile(dir.File("a"), dir.File("c")));
  EXPECT_FALSE(TagFileExists(dir.File("a")));
  EXPECT_EQ(ReadFileBytes(dir.File("c")), QByteArray("A"));
  QDir().mkpath(dir.File("d1"));
  // Folders can be moved as well.
  EXPECT_TRUE(TagMoveFile(dir.File("d1"), dir.File("d2")));
  EXPECT_TRUE(QFileInfo(dir.File("d2")).isDir());
  EXPECT_TRUE(TagDeleteFile(dir.File("c")));
  // Deleting a file that no longer exists returns false.
  EXPECT_FALSE(TagDeleteFile(dir.File("c")));
}

TEST(FileRoutines, ChangeFileExt)
{
  // The dot in the folder name "a.b" is not taken for the extension, so only the last part of the
  // file name changes.
  EXPECT_EQ(TagChangeFileExt("/music/a.b/song.mp3", ".tmp"), QStringLiteral("/music/a.b/song.tmp"));
  // A name without an extension gets the new one appended.
  EXPECT_EQ(TagChangeFileExt("/music/song", ".tmp"), QStringLiteral("/music/song.tmp"));
  EXPECT_EQ(TagChangeFileExt("/music/a.b/song", ".tmp"), QStringLiteral("/music/a.b/song.tmp"));
}

TEST(ExtensionDispatch, Table)
{
  TOptionsGuard guard;
  // For each name: the AddID3v2ToMpg setting, whether the name is in the supported list, and
  // whether it is in the MPEG list.
  const struct {
    const char* name;
    bool mpg;
    bool supported;
    bool mpeg;
  } cases[] = {
      {"/m/SONG.Mp3", false, true, true},   {"/m/song.mp3", false, true, true},
      {"/m/a.mp3/song", false, false, false}, {"/m/song.", false, false, false},
      {"/m/song", false, false, false},     {"/m/song.mp3.bak", false, false, false},
      {"/m/clip.MPG", false, false, false}, {"/m/clip.MPG", true, true, true},
      {"/m/x.mp", false, false, false},     {"/m/x.p3", false, false, false},
      {"/m/x.Opus", false, true, false},    {"/m/x.mp+", false, true, false},
      {"/m/x.aif", false, true, false},     {"/m/x.m4b", false, true, false},
  };
  for (const auto& c : cases) {
    // The option changes which extensions the lists hold, so it is set before both lists are
    // built. ".MPG" counts only when it is on.
    TestOptions().AddID3v2ToMpg = c.mpg;
    // The lists are one string of dot-led, upper-case extensions. Matching must be of whole
    // entries: ".MP" starts ".MP1", yet "/m/x.mp" is expected to be unsupported.
    EXPECT_EQ(FileExtensionInList(c.name, SupportedExtensions(TestOptions())), c.supported) << c.name;
    EXPECT_EQ(FileExtensionInList(c.name, MpegExtensions(TestOptions())), c.mpeg) << c.name;
  }
  // With the option off, the full supported string is pinned, and it holds no ".MPG".
  TestOptions().AddID3v2ToMpg = false;
  EXPECT_EQ(SupportedExtensions(TestOptions()), QStringLiteral(".MP1.MP2.MP3.ASF.WMA.WMV.OGG.FLAC.SPX.OPUS"
                                                 ".M4A.M4P.MP4.M4B.M4V.3GP.M4R.MPC.MP+.APE.OFR.OFS.WV.TTA"
                                                 ".AIFF.AIF.WAV.DSF"));
}

// The group of a file follows its extension's list, in any case; a name
// whose extension is in no list (or only looks like one) has none.
TEST(ExtensionDispatch, EveryListedExtensionInAnyCaseNamesItsGroup)
{
  TOptionsGuard guard;
  // The option is on so that ".MPG" is in the MPEG list and its group is checked too.
  TestOptions().AddID3v2ToMpg = true;
  const struct {
    QString List;
    TGroup Group;
  } lists[] = {
      {MpegExtensions(TestOptions()), TGroup::Mpeg}, {AsfExtensions(), TGroup::Asf},
      {Mp4Extensions(), TGroup::Mp4},                {ApeTaggedExtensions(), TGroup::Ape},
      {AiffExtensions(), TGroup::Aiff},              {WavExtensions(), TGroup::Wav},
      {DsfExtensions(), TGroup::Dsf},                {QStringLiteral(".FLAC"), TGroup::Flac},
      {QStringLiteral(".OGG"), TGroup::Ogg},         {QStringLiteral(".OPUS"), TGroup::Opus},
      {QStringLiteral(".SPX"), TGroup::Speex},
  };
  int seen = 0;
  for (const auto& l : lists) {
    // Splitting ".MP1.MP2" on dots, skipping empty parts, gives "MP1" and "MP2".
    for (const QString& ext : l.List.split(u'.', Qt::SkipEmptyParts)) {
      QString mixed = ext.toLower();
      // Only the first letter is raised, so "FLAC" is also tried as "Flac".
      mixed[0] = mixed[0].toUpper();
      for (const QString& e : {ext, ext.toLower(), mixed}) {
        EXPECT_EQ(GroupOf(QStringLiteral("/m/a.b/song.") + e, TestOptions()), l.Group) << e.toStdString();
        // The same name without a folder must give the same group.
        EXPECT_EQ(GroupOf(QStringLiteral("song.") + e, TestOptions()), l.Group) << e.toStdString();
      }
      ++seen;
    }
  }
  // The number of extensions checked equals the number of dots in the supported list. The group
  // lists together cover exactly the supported extensions.
  EXPECT_EQ(seen, SupportedExtensions(TestOptions()).count(u'.'));
  // Names that only look like listed ones get no group: no extension, an empty one, an extension
  // in the folder, a longer or shorter one, a trailing space, and a non-ASCII one.
  for (const char* name : {"/m/song", "/m/song.", "/m/a.mp3/song", "/m/song.mp3.bak", "/m/x.mp", "/m/x.p3",
                           "/m/x.mp3x", "/m/x.wavpack", "/m/x.m4", "/m/x.flac ", "/m/x.\xc3\xa4" "ac", "/m/.mp3x"})
    EXPECT_EQ(GroupOf(QString::fromUtf8(name), TestOptions()), TGroup::None) << name;
  // A name that is only ".mp3" still takes the MPEG group, while ".mp3x" does not.
  EXPECT_EQ(GroupOf(QStringLiteral("/m/.mp3"), TestOptions()), TGroup::Mpeg);
  TestOptions().AddID3v2ToMpg = false;
  // With the option off, ".mpg" belongs to no group.
  EXPECT_EQ(GroupOf(QStringLiteral("/m/clip.mpg"), TestOptions()), TGroup::None);
}

TEST(LibraryOperations, UnknownExtensionGivesFalseWithoutMessage)
{
  TRecordingReporter reporter;
  TTempDir dir;
  const QString file = dir.File("notes.txt");
  WriteFileBytes(file, "hello");
  TFileTagData d;
  d.Artist = QStringLiteral("x");
  // Reading an unsupported file returns false and also clears the data passed in.
  EXPECT_FALSE(ReadFileTagData(d, file));
  EXPECT_TRUE(d.Artist.isEmpty());
  EXPECT_FALSE(WriteFileTagData(d, file));
  EXPECT_FALSE(DeleteFileTags(file));
  // No message was reported, so an unknown extension fails quietly.
  EXPECT_TRUE(reporter.Messages.isEmpty());
  EXPECT_EQ(ReadFileBytes(file), QByteArray("hello"));
}

TEST(LibraryOperations, ReadOnlyStateSurvivesAnUnsupportedWrite)
{
  TTempDir dir;
  const QString file = dir.File("notes.txt");
  WriteFileBytes(file, "hello");
  // The file is made read-only first, so the check below shows that the failed write and delete
  // did not change that state.
  ASSERT_TRUE(TagSetReadOnly(file, true));
  TFileTagData d;
  EXPECT_FALSE(WriteFileTagData(d, file));
  EXPECT_FALSE(DeleteFileTags(file));
  EXPECT_TRUE(TagFileIsReadOnly(file));
}

TEST(Lytag, CommandsAndErrors)
{
  TTempDir dir;
  const QString txt = dir.File("a.txt");
  WriteFileBytes(txt, "x");
  TRunResult r = RunLytag({"dump", txt});
  // "dump" of a text file exits with 1 and still prints a JSON result with "ok":false.
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(r.Out.contains("\"ok\":false")) << r.Out.constData();

  r = RunLytag({"write", txt, "Artist=x"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_FALSE(r.Err.isEmpty());
  EXPECT_EQ(ReadFileBytes(txt), QByteArray("x"));

  // Garbage under a music file's name: the write and the delete say why
  // they failed, and the file stays as it was.
  const struct {
    const char* Name;
    const char* Reason;
  } garbage[] = {{"g.m4a", "\"ftyp\""}, {"g.wma", "ASF header"}, {"g.aiff", "\"FORM\"/\"AIFF\""},
                 {"g.wav", "\"RIFF\"/\"WAVE\""}};
  TTempDir garbageDir;
  for (const auto& g : garbage) {
    SCOPED_TRACE(g.Name);
    const QString file = garbageDir.File(g.Name);
    const QByteArray bytes = QByteArray("not music at all ").repeated(64);
    WriteFileBytes(file, bytes);
    // Both "write" and "delete" must fail with exit code 1, give that reason and name the file.
    for (const QStringList& args : {QStringList{"write", file, "Artist=x"}, QStringList{"delete", file}}) {
      r = RunLytag(args);
      EXPECT_EQ(r.ExitCode, 1);
      EXPECT_TRUE(r.Err.contains(g.Reason)) << r.Err.constData();
      EXPECT_TRUE(r.Err.contains(g.Name)) << r.Err.constData();
    }
    EXPECT_EQ(ReadFileBytes(file), bytes);
  }

  r = RunLytag({"bench", dir.Path()});
  EXPECT_EQ(r.ExitCode, 0);
  const QList<QByteArray> lines = r.Out.trimmed().split('\n');
  // The bench folder holds only a text file, so the last line reports 0 files.
  EXPECT_TRUE(lines.last().startsWith("files 0 seconds ")) << r.Out.constData();
  EXPECT_TRUE(lines.last().contains(" files_per_s "));

  r = RunLytag({});
  // No arguments gives exit code 2, apart from the 1 of a failed operation.
  EXPECT_EQ(r.ExitCode, 2);
}

// A folder we may write does not make another user's file ours: a write that
// would rewrite the file through a temporary one is refused as the write in
// place is, and the file, its owner and the folder stay as they were. Root
// may write anywhere, so the writes run as an ordinary user.
TEST(SafeRewrite, AnotherUsersFileInOurFolderIsRefusedLikeTheWriteInPlace)
{
  // Only root can change the file's owner and switch the effective user below.
  if (::geteuid() != 0)
    GTEST_SKIP() << "only root can make a file that belongs to another user";
  const QByteArray tone = audio::MakeAudio(QStringLiteral("mp3"));
  LY_REQUIRE_AUDIO(tone, "mp3");
  TTempDir dir;
  const uid_t nobody = 65534;
  const QString folder = dir.File("theirs");
  QDir().mkpath(folder);
  // The temporary folder becomes 0755, so the other user can reach "theirs".
  ASSERT_EQ(::chmod(QFile::encodeName(dir.Path()).constData(), 0755), 0);
  // "theirs" belongs to the other user, who may create files there. The song written next belongs
  // to root.
  ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), nobody, nobody), 0);
  const QString song = folder + QStringLiteral("/song.mp3");
  WriteFileBytes(song, tone);
  {
    // A tag with room to spare, so that a short title fits in place.
    TFileTagData d;
    d.Title = QStringLiteral("root's title");
    // This is written as root, before any ownership changes.
    ASSERT_TRUE(WriteFileTagData(d, song));
  }
  // With 0644, the other user can read the file but not write it.
  ASSERT_EQ(::chmod(QFile::encodeName(song).constData(), 0644), 0);
  const QByteArray before = ReadFileBytes(song);

  struct Case {
    const char* what;
    QString title, comment;
  } cases[] = {
      {"fits in place", QStringLiteral("x"), QString()},
      {"grows: rewrite", QStringLiteral("x"), QString(40000, u'c')},
  };
  QStringList messages;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFileTagData d;
    d.Title = c.title;
    d.Comment = c.comment;
    // The write runs under the other user's id, and the test switches back to root at once so its
    // checks run as root.
    ASSERT_EQ(::seteuid(nobody), 0);
    const TTagResult r = ::WriteFileTagData(d, song, nullptr, TWriteTagsOptions());
    ASSERT_EQ(::seteuid(0), 0);
    EXPECT_FALSE(r.Ok);
    // Both the in-place write and the one large enough to need a rewrite are refused with the
    // system's permission error.
    EXPECT_TRUE(r.Message.contains(QStringLiteral("Permission denied"))) << r.Message.toStdString();
    messages << r.Message;
    EXPECT_EQ(ReadFileBytes(song), before);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(song).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_gid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    // The refused rewrite left no temporary file in the other user's folder.
    EXPECT_EQ(FolderEntries(folder), QStringList{"song.mp3"});
  }
  // Both cases give the same message, so the rewrite is refused the same way as the write in
  // place.
  EXPECT_EQ(messages.value(0), messages.value(1));
}

// Where the system lets us (here as root), a rewrite keeps the owner and the
// group of the file it replaces.
TEST(SafeRewrite, ARewriteKeepsTheOwnerAndGroupItMayKeep)
{
  if (::geteuid() != 0)
    GTEST_SKIP() << "only root can give the file another owner";
  const QByteArray tone = audio::MakeAudio(QStringLiteral("mp3"));
  LY_REQUIRE_AUDIO(tone, "mp3");
  TTempDir dir;
  const QString song = dir.File("song.mp3");
  WriteFileBytes(song, tone);
  // Root gives the file another owner and group before the save.
  ASSERT_EQ(::chown(QFile::encodeName(song).constData(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(song).constData(), 0640), 0);
  struct stat before {};
  ASSERT_EQ(::stat(QFile::encodeName(song).constData(), &before), 0);
  TFileTagData d;
  d.Comment = QString(40000, u'c'); // past any padding: a rewrite
  const TTagResult r = ::WriteFileTagData(d, song, nullptr, TWriteTagsOptions());
  ASSERT_TRUE(r.Ok) << r.Message.toStdString();
  struct stat after {};
  ASSERT_EQ(::stat(QFile::encodeName(song).constData(), &after), 0);
  // A new inode shows the file was replaced by a rewrite, not changed in place.
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, 65534u);
  EXPECT_EQ(after.st_gid, 65534u);
  // The owner, group and permission bits all carried over to the new file.
  EXPECT_EQ(after.st_mode & 07777, 0640u);
}
