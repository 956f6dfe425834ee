// The developer tool's export: real files tagged by lytag itself, exported
// as the window would, read back by Python.

#include "core/export/export_columns.h"
#include "core/util/program_version.h"
#include "tests/common/audio_fixtures.h"
#include "tests/common/test_util.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace lytest;

namespace {

// A short tone as a WAV file, made by sox.
bool MakeTone(const QString& Wav)
{
  return RunProgram("sox", {"-n", "-r", "8000", "-c", "1", "-b", "16", Wav, "synth", "0.1", "sine", "440"}).ExitCode == 0;
}

} // namespace

TEST(LytagExport, WritesEachFormatFromRealFiles)
{
  TTempDir dir;
  const QString wav = dir.File("tone, \"one\".wav");
  if (RunProgram("sox", {"-n", "-r", "22050", "-c", "1", "-b", "16", wav, "synth", "0.2", "sine", "440"}).ExitCode !=
      0) {
    LYTEST_MISSING("sox is needed to make the fixture");
  }
  const TRunResult w = RunLytag({"write", wav, "Artist=Café, \"Ünï\" <&>", "Title=Line\r\nbreak"});
  ASSERT_EQ(w.ExitCode, 0) << w.Err.toStdString();

  const QString csv = dir.File("out.csv");
  TRunResult r = RunLytag({"export", "csv", csv, wav});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  r = RunPython(R"(
import csv, json, sys
with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:
    print(json.dumps(list(csv.reader(f))))
)",
                {csv});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  const QJsonArray rows = QJsonDocument::fromJson(r.Out).array();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].toArray().size(), ExportItemCount);
  EXPECT_EQ(rows[1][0].toString(), wav);
  EXPECT_EQ(rows[1][1].toString(), "Café, \"Ünï\" <&>");
  EXPECT_EQ(rows[1][2].toString(), "Line\r\nbreak");

  const QString xml = dir.File("out.xml");
  ASSERT_EQ(RunLytag({"export", "xml", xml, wav}).ExitCode, 0);
  r = RunPython(R"(
import sys
import xml.etree.ElementTree as ET
m = ET.parse(sys.argv[1]).getroot().find('media_file')
print(m.find('tag/artist').text)
)",
                {xml});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  EXPECT_EQ(QString::fromUtf8(r.Out).trimmed(), "Café, \"Ünï\" <&>");

  for (const char* format : {"tsv", "html"})
    EXPECT_EQ(RunLytag({"export", format, dir.File(QString("out.") + format), wav}).ExitCode, 0) << format;
  // The spreadsheets, read back by Python's own readers.
  for (const char* format : {"xlsx", "xls"}) {
    const QString sheet = dir.File(QString("out.") + format);
    r = RunLytag({"export", format, sheet, wav});
    ASSERT_EQ(r.ExitCode, 0) << format << r.Err.toStdString();
    r = RunPython(R"(
import sys
if sys.argv[1].endswith('.xlsx'):
    import openpyxl
    ws = openpyxl.load_workbook(sys.argv[1]).active
    rows = [[c.value for c in row] for row in ws.iter_rows()]
else:
    import xlrd
    ws = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
    rows = [ws.row_values(i) for i in range(ws.nrows)]
print(len(rows)); print(rows[1][0]); print(rows[1][1])
)",
                  {sheet});
    ASSERT_EQ(r.ExitCode, 0) << format << r.Err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.Out).split('\n').mid(0, 3),
              (QStringList{"2", wav, "Café, \"Ünï\" <&>"}))
        << format;
  }
  EXPECT_EQ(RunLytag({"export", "pdf", dir.File("out.pdf"), wav}).ExitCode, 2);
  EXPECT_FALSE(QFileInfo::exists(dir.File("out.pdf")));
  // A file that is no music file is reported; the others are still exported.
  EXPECT_EQ(RunLytag({"export", "csv", dir.File("two.csv"), wav, dir.File("out.xml")}).ExitCode, 1);
  EXPECT_EQ(ReadFileBytes(dir.File("two.csv")).count("\r\n"), 3); // header and one record of two lines
}

// "lytag export csv *.mp3", OUT forgotten, would make the first music file
// OUT: an OUT that is one of the files (by its name or as the same file) or
// any music file (by its extension or its content) is refused, and nothing
// is read or written. A FILE must be given. An export that fails half-way
// leaves neither a cut file nor a changed older one.
TEST(LytagExport, AnOutThatIsOneOfTheFilesOrAMusicFileIsRefusedAndAFailedExportLeavesNoCutFile)
{
  const QByteArray mp3 = audio::MakeAudio("mp3");
  LY_REQUIRE_AUDIO(mp3, "mp3");
  TTempDir dir;
  const QString one = dir.File("01.mp3"), two = dir.File("02.mp3"), sound = dir.File("sound.dat");
  WriteFileBytes(one, mp3);
  WriteFileBytes(two, mp3);
  WriteFileBytes(sound, mp3); // a music file by its content alone
  ASSERT_EQ(RunLytag({"write", two, "Title=Two", "Comment=" + QString(20000, u'c')}).ExitCode, 0);
  ASSERT_EQ(::symlink(QFile::encodeName(two).constData(), QFile::encodeName(dir.File("link.csv")).constData()), 0);
  const QStringList before = FolderEntries(dir.Path());
  const QByteArray oneBytes = ReadFileBytes(one), twoBytes = ReadFileBytes(two);

  const struct {
    const char* What;
    QStringList Args;
    const char* Err; // the start of standard error
  } refused[] = {
      {"OUT forgotten", {"export", "csv", one, two}, "lytag: export: OUT is a music file: "},
      {"OUT by content", {"export", "csv", sound, two}, "lytag: export: OUT is a music file: "},
      {"OUT is a FILE", {"export", "tsv", two, two}, "lytag: export: OUT is one of the files: "},
      {"OUT is a FILE by another name", {"export", "html", dir.File("x/../02.mp3"), two},
       "lytag: export: OUT is one of the files: "},
      {"OUT links to a FILE", {"export", "xml", dir.File("link.csv"), one, two}, "lytag: export: OUT is one of the files: "},
      {"no FILE", {"export", "csv", dir.File("out.csv")}, "lytag: usage: lytag export "},
  };
  for (const auto& c : refused) {
    const TRunResult r = RunLytag(c.Args);
    EXPECT_EQ(r.ExitCode, 2) << c.What;
    EXPECT_TRUE(r.Err.startsWith(c.Err)) << c.What << ": " << r.Err.constData();
    EXPECT_TRUE(r.Err.endsWith("Try 'lytag --help' for more information.\n")) << c.What;
    EXPECT_EQ(FolderEntries(dir.Path()), before) << c.What;
    EXPECT_EQ(ReadFileBytes(one), oneBytes) << c.What;
    EXPECT_EQ(ReadFileBytes(two), twoBytes) << c.What;
    EXPECT_EQ(ReadFileBytes(sound), mp3) << c.What;
  }

  // An older export is no music file: it is replaced.
  const QString csv = dir.File("out.csv");
  WriteFileBytes(csv, "older export");
  TRunResult r = RunLytag({"export", "csv", csv, one, two});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.constData();
  const QByteArray exported = ReadFileBytes(csv);
  EXPECT_TRUE(exported.contains("Two")) << exported.left(200).constData();

  // The disk fills half-way (a limit on the size of the files lytag writes):
  // the older export stays as it was, a new OUT does not appear, and nothing
  // is left beside them.
  const QString limited = QStringLiteral(R"(
import resource, signal, subprocess, sys
def limit():
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))
p = subprocess.run(sys.argv[1:], preexec_fn=limit, capture_output=True)
sys.stdout.buffer.write(p.stderr)
sys.exit(p.returncode)
)");
  const QStringList entries = FolderEntries(dir.Path());
  for (const QString& out : {csv, dir.File("new.csv")}) {
    r = RunPython(limited, {LytagPath(), "export", "csv", out, one, two});
    EXPECT_EQ(r.ExitCode, 1) << r.Out.constData();
    EXPECT_TRUE(r.Out.startsWith("lytag: ")) << r.Out.constData();
    EXPECT_EQ(FolderEntries(dir.Path()), entries);
    EXPECT_EQ(ReadFileBytes(csv), exported);
  }
}

// The tool keeps the conventions of a command-line program: help and version
// on standard output, usage errors on standard error with status 2, and a
// command line that is wrong never reaches the file.
TEST(LytagCommandLine, HelpVersionUsageErrorsAndRefusedValues)
{
  TTempDir dir;
  const QString wav = dir.File("t.wav");
  if (!MakeTone(wav)) {
    LYTEST_MISSING("sox is needed to make the fixture");
  }
  ASSERT_EQ(RunLytag({"write", wav, "Artist=Before", "Rating=2"}).ExitCode, 0);
  const QByteArray before = ReadFileBytes(wav);

  const struct {
    QStringList Args;
    int Exit;
    bool Out, Err; // output expected on standard output / standard error
  } cases[] = {
      {{"--help"}, 0, true, false},
      {{"-h"}, 0, true, false},
      {{"--version"}, 0, true, false},
      {{"fields"}, 0, true, false},
      {{}, 2, false, true},
      {{"frobnicate"}, 2, false, true},
      {{"write", wav}, 2, false, true},                       // no field
      {{"write", wav, "Rating=9"}, 2, false, true},           // the record holds 0 to 5
      {{"write", wav, "Rating=-1"}, 2, false, true},
      {{"write", wav, "Rating=three"}, 2, false, true},
      {{"write", wav, "VideoKind=256"}, 2, false, true},
      {{"write", wav, "Artist=After", "Bogus=1"}, 2, false, true}, // nothing written
      {{"write", wav, "Artist"}, 2, false, true},
      {{"export", "pdf", dir.File("x.pdf"), wav}, 2, false, true},
      {{"bench", dir.File("no such folder")}, 1, false, true},
  };
  for (const auto& c : cases) {
    const TRunResult r = RunLytag(c.Args);
    const std::string what = c.Args.join(' ').toStdString();
    EXPECT_EQ(r.ExitCode, c.Exit) << what;
    EXPECT_EQ(!r.Out.isEmpty(), c.Out) << what << ": " << r.Out.constData();
    EXPECT_EQ(!r.Err.isEmpty(), c.Err) << what << ": " << r.Err.constData();
    EXPECT_EQ(ReadFileBytes(wav), before) << what;
  }
  EXPECT_TRUE(RunLytag({"--help"}).Out.startsWith("usage: lytag"));
  EXPECT_EQ(RunLytag({"--version"}).Out, QByteArray("lytag " LYRANO_VERSION "\n"));
  const QStringList fields = QString::fromUtf8(RunLytag({"fields"}).Out).split('\n', Qt::SkipEmptyParts);
  for (const char* name : {"Artist", "Title", "AlbumArtist", "Rating", "VideoKind", "Podcast", "Cover", "Sorting.Artist"})
    EXPECT_TRUE(fields.contains(name)) << name;
  // Every listed field is one write accepts: all of them at once pass the
  // checks and fail only on the missing file.
  QStringList all{"write", dir.File("missing.wav")};
  for (const QString& name : fields)
    all << name + (name == "Rating" || name == "VideoKind" ? "=1" : name == "Cover" ? "=" : "=x");
  for (QString& a : all)
    if (a == "PartOfACompilation=x" || a == "Podcast=x" || a == "TagExists=x" || a == "SeasonNumber=x" ||
        a == "EpisodeNumber=x")
      a.replace("=x", "=1");
  const TRunResult allFields = RunLytag(all);
  EXPECT_EQ(allFields.ExitCode, 1) << allFields.Err.constData();

  // A value it can hold is written.
  ASSERT_EQ(RunLytag({"write", wav, "Rating=5"}).ExitCode, 0);
  EXPECT_TRUE(RunLytag({"dump", wav}).Out.contains("\"Rating\":5"));
  // An empty folder is benched without complaint.
  const TRunResult bench = RunLytag({"bench", dir.Path()});
  EXPECT_EQ(bench.ExitCode, 0);
  EXPECT_TRUE(bench.Out.startsWith("files 1 "));
}

// Output that never arrived is no success: every command that prints fails
// with status 1 and says why when standard output cannot take its output (a
// full disk here), after doing what it does.
TEST(LytagCommandLine, LostStandardOutputIsAFailure)
{
  TTempDir dir;
  const QString wav = dir.File("Tone.wav");
  if (!MakeTone(wav)) {
    LYTEST_MISSING("sox is needed to make the fixture");
  }
  ASSERT_EQ(RunLytag({"write", wav, "Artist=Band", "Title=Song"}).ExitCode, 0);
  const QByteArray bytes = ReadFileBytes(wav);
  const QStringList commands[] = {
      {"dump", wav},
      {"fields"},
      {"--help"},
      {"--version"},
      {"bench", dir.Path()},
      {"rename", "-n", "%1 - %2", wav},
      {"name-to-tag", "-n", "%2", wav},
  };
  for (const QStringList& args : commands) {
    const std::string what = args.join(' ').toStdString();
    const TRunResult fine = RunLytag(args);
    EXPECT_EQ(fine.ExitCode, 0) << what << ": " << fine.Err.constData();
    EXPECT_FALSE(fine.Out.isEmpty()) << what;
    const TRunResult full =
        RunProgram("sh", QStringList{"-c", "exec \"$0\" \"$@\" > /dev/full", LytagPath()} + args);
    EXPECT_EQ(full.ExitCode, 1) << what << ": " << full.Err.constData();
    EXPECT_EQ(full.Err, "lytag: cannot write to standard output: " + QByteArray(std::strerror(ENOSPC)) + "\n") << what;
    EXPECT_EQ(ReadFileBytes(wav), bytes) << what;
  }
  // A rename is made all the same; only its report is lost.
  const TRunResult renamed = RunProgram("sh", {"-c", "exec \"$0\" \"$@\" > /dev/full", LytagPath(), "rename", "%2", wav});
  EXPECT_EQ(renamed.ExitCode, 1) << renamed.Err.constData();
  EXPECT_EQ(FolderEntries(dir.Path()), QStringList{"Song.wav"});
}

// What a script or a person at a terminal reads: every error begins with the
// tool's name; a usage error says what is wrong and where to read more, not
// the whole usage; "--" lets a file or mask begin with "-"; a library message
// broken with "\r\n" for a message box reaches the terminal and the JSON with
// "\n" alone.
TEST(LytagCommandLine, ErrorsNameTheToolUsageErrorsPointToHelpAndDashDashEndsTheOptions)
{
  TTempDir dir;
  const QString wav = dir.File("-dash.wav");
  if (!MakeTone(wav)) {
    LYTEST_MISSING("sox is needed to make the fixture");
  }
  const QByteArray tryHelp("Try 'lytag --help' for more information.\n");
  const struct {
    QStringList Args;
    int Exit;
    const char* Err; // the start of standard error
    bool TryHelp;    // the pointer to the help follows the error
  } cases[] = {
      {{"--frob"}, 2, "lytag: unknown option: --frob\n", true},
      {{"-x", "dump", wav}, 2, "lytag: unknown option: -x\n", true},
      {{"rename", "-x", "%1", wav}, 2, "lytag: unknown option: -x\n", true},
      {{}, 2, "lytag: no command given (dump, write, delete, fields, bench, rename, name-to-tag, export)\n", true},
      {{"--"}, 2, "lytag: no command given", true},
      {{"frobnicate"}, 2, "lytag: unknown command: frobnicate\n", true},
      {{"--", "--help"}, 2, "lytag: unknown command: --help\n", true},
      {{"delete"}, 2, "lytag: usage: lytag delete FILE\n", true},
      {{"rename", "-n", "%1"}, 2, "lytag: usage: lytag rename [-n|--dry-run] MASK FILE...\n", true},
      {{"export", "csv"}, 2, "lytag: usage: lytag export csv|tsv|html|xml|xls|xlsx OUT FILE...\n", true},
      {{"write", wav}, 2, "lytag: write: no Name=Value given", true},
      {{"write", wav, "Artist"}, 2, "lytag: expected Name=Value, got: Artist\n", true},
      {{"write", wav, "Artist=x", "Bogus=1"}, 2, "lytag: unknown field: Bogus ", true},
      // A value refused is no usage error: the help would not help.
      {{"write", wav, "Rating=9"}, 2, "lytag: Rating must be 0 to 5, not 9\n", false},
      {{"bench", dir.File("none")}, 1, "lytag: not a folder: ", false},
  };
  for (const auto& c : cases) {
    const TRunResult r = RunLytag(c.Args);
    const std::string what = c.Args.join(' ').toStdString();
    EXPECT_EQ(r.ExitCode, c.Exit) << what;
    EXPECT_TRUE(r.Err.startsWith(c.Err)) << what << ": " << r.Err.constData();
    EXPECT_EQ(r.Err.endsWith(tryHelp), c.TryHelp) << what << ": " << r.Err.constData();
    EXPECT_FALSE(r.Err.contains("usage: lytag dump")) << what << ": the whole usage";
    EXPECT_TRUE(r.Out.isEmpty()) << what << ": " << r.Out.constData();
  }

  // "--" ends the options: a file and a mask that begin with "-", in a
  // folder of their own (env -C), reach the commands as names.
  const auto inDir = [&dir](const QStringList& Args) {
    return RunProgram("env", QStringList{"-C", dir.Path(), LytagPath()} + Args);
  };
  TRunResult r = inDir({"write", "--", "-dash.wav", "Artist=Dash"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.constData();
  r = inDir({"dump", "--", "-dash.wav"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
  EXPECT_TRUE(r.Out.contains("\"Artist\":\"Dash\"")) << r.Out.constData();
  r = inDir({"rename", "-n", "--", "-%1", "-dash.wav"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
  EXPECT_TRUE(r.Out.contains("-Dash.wav\",\"path\"")) << r.Out.constData();
  // As before, a command without options takes a name with a dash as it is.
  EXPECT_EQ(inDir({"dump", "-dash.wav"}).ExitCode, 0);

  // A damaged Ogg file: the library's message has two lines.
  const QString ogg = dir.File("bad.ogg");
  const QByteArray garbage = QByteArray("OggS but no page ").repeated(32);
  WriteFileBytes(ogg, garbage);
  r = RunLytag({"write", ogg, "Artist=x"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(r.Err.startsWith("lytag: ")) << r.Err.constData();
  EXPECT_TRUE(r.Err.contains("bad.ogg")) << r.Err.constData();
  EXPECT_TRUE(r.Err.trimmed().contains('\n')) << r.Err.constData();
  EXPECT_FALSE(r.Err.contains('\r')) << r.Err.constData();
  r = RunLytag({"dump", ogg});
  EXPECT_EQ(r.ExitCode, 1);
  const QString error = QJsonDocument::fromJson(r.Out).object().value("error").toString();
  EXPECT_TRUE(error.contains('\n')) << r.Out.constData();
  EXPECT_FALSE(error.contains('\r')) << r.Out.constData();
  EXPECT_EQ(ReadFileBytes(ogg), garbage);
}
