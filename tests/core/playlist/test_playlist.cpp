// Playlists: the lines of a playlist over a real folder (relative and full
// paths, non-Latin names, control characters, EXTINF on and off, only the
// chosen rows), the bytes on disk read back by python3, the atomic write,
// quick-save names from hostile tags and the temporary playlists.

#include "core/playlist/playlist.h"

#include "core/filelist/file_list_model.h"
#include "tests/common/filelist_fixtures.h"
#include "tests/common/test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

// Google Test finds PrintTo by argument-dependent lookup, so it must sit in Qt's namespace for
// failing QString comparisons to print as quoted text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& S, std::ostream* Os) { *Os << '"' << S.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace lytest;

namespace {

// The rename engine's answer for "%1 - %2": the file's folder, artist, " - ",
// title and the old extension; nothing when the file has no artist.
QString FakeFormatter(const TFileListNode* Row, int)
{
  // For a.mp3 tagged A and T this gives <music>/A - T.mp3; the EXTINF title seen below is that
  // name without folder and extension.
  const TFileTagData& t = Row->Data.FileTagData;
  if (t.Artist.isEmpty())
    return {};
  const QFileInfo fi(Row->Data.FullFileName);
  return fi.absolutePath() + QLatin1Char('/') + t.Artist + QStringLiteral(" - ") + t.Title + QLatin1Char('.') +
         fi.suffix();
}

// Three files: one at the top of music and two in sub, one of them with a non-Latin name and a tab
// in its title, one with only a duration. Subfolder search is on, so all three are listed.
struct PlaylistFolder : ::testing::Test {
  TTempDir Dir;
  TTestModel M;
  void SetUp() override
  {
    MakeFile(Dir.File(QStringLiteral("music/a.mp3")), QStringLiteral("Artist=A\nTitle=T\nDuration=215\n"));
    MakeFile(Dir.File(QStringLiteral("music/sub/жёлтый.mp3")),
             QStringLiteral("Artist=Ж\nTitle=Line1\tTab\nDuration=61\n"));
    MakeFile(Dir.File(QStringLiteral("music/sub/untagged.mp3")), QStringLiteral("Duration=5\n"));
    M.Model.SetSearchSubfolders(true);
    M.Model.SetCurrentFolder(Dir.File(QStringLiteral("music")));
  }
  QString Music(const QString& Rel) const { return Dir.File(QStringLiteral("music/") + Rel); }
};

TEST_F(PlaylistFolder, LinesFollowTheOptions)
{
  const QString inMusic = Music(QStringLiteral("list.m3u"));
  // A playlist two folders below the temp root's lists folder gets paths that climb out with
  // ../../ before entering music.
  const QString elsewhere = Dir.File(QStringLiteral("lists/deep/list.m3u"));
  const struct {
    const char* Name;
    TPlaylistOptions Options;
    QString Playlist;
    QStringList Expected;
  } cases[] = {
      {"relative with EXTINF",
       {true, false, false},
       inMusic,
       {QStringLiteral("#EXTM3U"), QStringLiteral("#EXTINF:5,untagged.mp3"), QStringLiteral("sub/untagged.mp3"),
        QStringLiteral("#EXTINF:61,Ж - Line1 Tab"), QStringLiteral("sub/жёлтый.mp3"),
        QStringLiteral("#EXTINF:215,A - T"), QStringLiteral("a.mp3")}},
      {"paths only",
       {false, false, false},
       inMusic,
       {QStringLiteral("sub/untagged.mp3"), QStringLiteral("sub/жёлтый.mp3"), QStringLiteral("a.mp3")}},
      {"full paths",
       {false, true, true},
       inMusic,
       {Music(QStringLiteral("sub/untagged.mp3")), Music(QStringLiteral("sub/жёлтый.mp3")),
        Music(QStringLiteral("a.mp3"))}},
      {"relative from another folder",
       {false, false, false},
       elsewhere,
       {QStringLiteral("../../music/sub/untagged.mp3"), QStringLiteral("../../music/sub/жёлтый.mp3"),
        QStringLiteral("../../music/a.mp3")}},
  };
  // The first option adds #EXTM3U and one #EXTINF line per file. The untagged file, for which the
  // formatter returns nothing, is titled by its file name, and the tab in the title becomes a
  // space.
  for (const auto& c : cases) {
    QStringList lines;
    // false asks for every row rather than only the chosen ones, and the playlist path is the base
    // for relative lines.
    BuildPlaylist(lines, M.Model, false, c.Playlist, c.Options, FakeFormatter);
    EXPECT_EQ(lines, c.Expected) << c.Name;
  }
}

TEST_F(PlaylistFolder, OnlyChosenRowsAndCheckBoxesWin)
{
  TFileListNode* a = nullptr;
  TFileListNode* yellow = nullptr;
  for (TFileListNode* n = M.Model.FirstNode(); n; n = M.Model.NextNode(n)) {
    if (n->Data.FileName == QStringLiteral("a.mp3"))
      a = n;
    if (n->Data.FileName == QStringLiteral("жёлтый.mp3"))
      yellow = n;
  }
  ASSERT_TRUE(a && yellow);
  // With only a.mp3 selected and chosen-rows mode on, just that one line is written.
  M.Model.MySelectNone();
  M.Model.SetSelected(a, true);
  QStringList lines;
  BuildPlaylist(lines, M.Model, true, Music(QStringLiteral("x.m3u")), {false, false, false}, {});
  EXPECT_EQ(lines, QStringList{QStringLiteral("a.mp3")});

  // With check boxes a highlighted but unchecked row is left out.
  M.Model.SetUseCheckBoxes(true);
  M.Model.SetCheckState(yellow, Qt::Checked);
  M.Model.SetCheckState(a, Qt::Unchecked);
  M.Model.SetSelected(a, true);
  lines.clear();
  BuildPlaylist(lines, M.Model, true, Music(QStringLiteral("x.m3u")), {false, false, false}, {});
  EXPECT_EQ(lines, QStringList{QStringLiteral("sub/жёлтый.mp3")});
}

TEST_F(PlaylistFolder, FilesWrittenInBothFormsReadBackByPython)
{
  // Each encoding is written and checked on disk. The UTF-8 form starts with a byte order mark,
  // every line including the last ends in CRLF, and both counts equal the number of lines.
  for (const bool utf8 : {false, true}) {
    const QString path = Music(utf8 ? QStringLiteral("list.m3u8") : QStringLiteral("list.m3u"));
    QStringList lines;
    BuildPlaylist(lines, M.Model, false, path, {true, utf8, false}, FakeFormatter);
    ASSERT_TRUE(WritePlaylistFile(path, lines, utf8));
    const QByteArray bytes = ReadFileBytes(path);
    EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), utf8);
    EXPECT_TRUE(bytes.endsWith("\r\na.mp3\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), lines.size());
    EXPECT_EQ(bytes.count('\n'), lines.size()); // no bare line feed anywhere
    // Python decodes with utf-8-sig, which drops a leading byte order mark, and splits on CRLF. It
    // checks that each non-comment line names an existing file relative to the playlist's folder,
    // then prints the header, the path count and the fourth line.
    const TRunResult r = RunPython(QStringLiteral(
                                       "import sys,os\n"
                                       "p=sys.argv[1]\n"
                                       "t=open(p,'rb').read().decode('utf-8-sig')\n"
                                       "lines=t.split('\\r\\n')\n"
                                       "assert lines[-1]=='', lines\n"
                                       "base=os.path.dirname(p)\n"
                                       "ok=[l for l in lines[:-1] if not l.startswith('#')]\n"
                                       "for l in ok: assert os.path.isfile(os.path.join(base,l)), l\n"
                                       "print(lines[0]); print(len(ok)); print(lines[3])\n"),
                                   {path});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.Out), QStringLiteral("#EXTM3U\n3\n#EXTINF:61,Ж - Line1 Tab\n"));
  }
}

TEST(Playlist, ControlCharactersNeverBreakALine)
{
  // The path holds a line feed and the formatted name holds CR LF. Each control character in the
  // title becomes a space, giving two spaces, and the path is written as a file URL with %0A.
  TPlaylistEntry e{QStringLiteral("/m/bad\nname.mp3"), 3, QStringLiteral("/m/Art\r\nist - T.mp3")};
  const QStringList lines = BuildPlaylistLines({e}, {true, true, false}, QStringLiteral("/m/l.m3u8"));
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[1], QStringLiteral("#EXTINF:3,Art  ist - T"));
  EXPECT_EQ(lines[2], QStringLiteral("file:///m/bad%0Aname.mp3"));
  for (const QString& l : lines)
    EXPECT_FALSE(l.contains(QLatin1Char('\n')) || l.contains(QLatin1Char('\r')));
  // A title made from a mask with a folder keeps it.
  EXPECT_EQ(PlaylistTitle({QStringLiteral("/m/x.mp3"), 0, QStringLiteral("/m/A/T.mp3")}), QStringLiteral("A/T"));
}

TEST(Playlist, WriteReplacesWholeAndFailsCleanly)
{
  TTempDir dir;
  const QString path = dir.File(QStringLiteral("p.m3u"));
  // The old 5000-byte file is longer than the new content, so a leftover tail or a stray temporary
  // file in the folder would show; QDir::Hidden also lists dot files.
  WriteFileBytes(path, QByteArray(5000, 'x'));
  ASSERT_TRUE(WritePlaylistFile(path, {QStringLiteral("a.mp3")}, false));
  EXPECT_EQ(ReadFileBytes(path), QByteArray("a.mp3\r\n"));
  EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("p.m3u")});

  QString error;
  // A missing parent folder makes the write fail and fills in the error text.
  EXPECT_FALSE(WritePlaylistFile(dir.File(QStringLiteral("missing/p.m3u")), {QStringLiteral("a")}, false, &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(Playlist, QuickSaveNamesStayInsideTheFolder)
{
  // Values for %1 to %4, %aa and %f, filled with path separators and dots.
  const TPlaylistNameValues hostile{QStringLiteral("../../etc"), QStringLiteral("/abs/x"), QStringLiteral("1999"),
                                    QStringLiteral(".."),        QStringLiteral("a\\b"),   QStringLiteral("Folder")};
  // Slashes and backslashes inside values are dropped while dots stay, so ../../etc becomes
  // ....etc. A backslash in the mask itself becomes a folder separator, and .. parts of the mask
  // are dropped.
  const struct {
    const char* Mask;
    const char* Expected; // relative to /lists
  } cases[] = {
      {"%1 - %2", "....etc - absx.m3u"},
      {"%4", nullptr}, // a name of ".." alone is no name
      {"%1\\%2", "....etc/absx.m3u"},
      {"..\\..\\%3", "1999.m3u"},
      {"%aa %f %3", "ab Folder 1999.m3u"},
      {"   ", nullptr},
  };
  for (const auto& c : cases) {
    TQuickSaveOptions o;
    o.Mask = QString::fromUtf8(c.Mask);
    // The folder is trimmed, and each result stays a clean path directly below it, with OwnFolder
    // set.
    o.Folder = QStringLiteral(" /lists/ ");
    o.ListFolder = QStringLiteral("/music");
    const auto p = QuickSavePlaylistPath(o, hostile);
    if (!c.Expected) {
      EXPECT_FALSE(p) << c.Mask;
      continue;
    }
    ASSERT_TRUE(p) << c.Mask;
    EXPECT_EQ(p->Path, QStringLiteral("/lists/") + QString::fromUtf8(c.Expected)) << c.Mask;
    EXPECT_TRUE(p->OwnFolder);
    EXPECT_EQ(QDir::cleanPath(p->Path), p->Path);
  }

  // Without a folder the list folder is used and OwnFolder is false. CaseIndex 1 upper-cases,
  // blanks become '_' and Utf8 picks .m3u8, so "Ab cd" gives AB_CD.m3u8.
  TQuickSaveOptions o;
  o.Mask = QStringLiteral("%1 %2");
  o.ListFolder = QStringLiteral("/music");
  o.UseCase = true;
  o.CaseIndex = 1;
  o.ReplaceBlanks = true;
  o.Utf8 = true;
  const auto p = QuickSavePlaylistPath(o, {QStringLiteral("Ab"), QStringLiteral("cd"), {}, {}, {}, {}});
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Path, QStringLiteral("/music/AB_CD.m3u8"));
  EXPECT_FALSE(p->OwnFolder);
}

TEST(Playlist, DialogNamesAndExtensions)
{
  const TPlaylistNameValues v{QStringLiteral("A/B"), QStringLiteral("Al"), QStringLiteral("2000"),
                              QStringLiteral("Rock"), QStringLiteral("AA"), QStringLiteral("F")};
  // The dialog name fills only %1, %2, %3 and %f and drops the slash from A/B; %4 and %aa stay as
  // typed.
  EXPECT_EQ(ProposedPlaylistName(QStringLiteral("%1 %2 %3 %4 %aa %f"), v), QStringLiteral("AB Al 2000 %4 %aa F"));
  // In UTF-8 mode an .m3u name gets .m3u8 appended, an existing .M3U is matched regardless of
  // case, and trailing blanks are trimmed before .m3u is added.
  EXPECT_EQ(PlaylistNameWithExtension(QStringLiteral("/p/x.m3u"), true), QStringLiteral("/p/x.m3u.m3u8"));
  EXPECT_EQ(PlaylistNameWithExtension(QStringLiteral("/p/x.M3U"), false), QStringLiteral("/p/x.M3U"));
  EXPECT_EQ(PlaylistNameWithExtension(QStringLiteral("/p/x  "), false), QStringLiteral("/p/x.m3u"));
}

TEST(Playlist, TemporaryPlaylistIsPrivate)
{
  // The file is named lytemp.m3u8 and sits in a folder other than QDir::tempPath() itself. It is
  // written with a byte order mark and CRLF, and DeleteTemporaryPlaylists removes it.
  const QString path = WriteTemporaryPlaylist({QStringLiteral("#EXTM3U")}, true);
  ASSERT_FALSE(path.isEmpty());
  EXPECT_TRUE(path.endsWith(QStringLiteral("/lytemp.m3u8")));
  EXPECT_NE(QFileInfo(path).absolutePath(), QDir::tempPath());
  EXPECT_EQ(ReadFileBytes(path), QByteArray("\xEF\xBB\xBF#EXTM3U\r\n"));
  DeleteTemporaryPlaylists();
  EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
