// Tags from file names: masks × names → fields, the copy into a present tag,
// and a write on real MP3 and FLAC files read back by mutagen.

#include "core/rename/name_to_tag.h"
#include "tests/common/audio_fixtures.h"
#include "tests/common/filelist_fixtures.h"
#include "taglib/music_file.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace lytest;

namespace {

struct TField {
  QString TFileTagData::*Member;
  const char* Value;
};

struct TCase {
  const char* Mask;
  const char* Path;
  bool Underscores;
  std::vector<TField> Fields; // every other field stays empty
};

TEST(NameToTag, MasksCutNamesIntoFields)
{
  using T = TFileTagData;
  // Each case cuts the file name (the folder and extension only when the mask holds "\" or "/")
  // into the fields its codes name. For example, "%6 %1 - %2" on "01 Artist - Title" gives TrackNr
  // "01", Artist "Artist" and Title "Title". A repeated %1 joins its pieces, so "A - B - C" gives
  // Artist "AB". Codes with no literal between them leave the whole piece to the last code, so
  // Title is "ArtistTitle". %d drops "(Live)" while %9 stores it as Comment.
  const TCase cases[] = {
      {"%6 %1 - %2", "/m/01 Artist - Title.mp3", false, {{&T::TrackNr, "01"}, {&T::Artist, "Artist"}, {&T::Title, "Title"}}},
      {"[%4] %3 - %6 - %2", "/m/[2001] Album - 03 - Song.mp3", false,
       {{&T::Year, "2001"}, {&T::Album, "Album"}, {&T::TrackNr, "03"}, {&T::Title, "Song"}}},
      {"x%6 %1 - %2", "/m/01 Artist - Title.mp3", false,
       {{&T::TrackNr, "01"}, {&T::Artist, "Artist"}, {&T::Title, "Title"}}},
      {"%6 %1 - %2 (%d)", "/m/01 Artist - Title (Live).mp3", false,
       {{&T::TrackNr, "01"}, {&T::Artist, "Artist"}, {&T::Title, "Title"}}},
      {"%6 %1 - %2 (%9)", "/m/01 Artist - Title (Live).mp3", false,
       {{&T::TrackNr, "01"}, {&T::Artist, "Artist"}, {&T::Title, "Title"}, {&T::Comment, "Live"}}},
      {"%1%2", "/m/ArtistTitle.mp3", false, {{&T::Title, "ArtistTitle"}}},
      {"%1 - %1 - %2", "/m/A - B - C.mp3", false, {{&T::Artist, "AB"}, {&T::Title, "C"}}},
      // A trailing literal the name lacks is not cut by its length.
      {"%1 - %2]", "/m/Artist - Title.mp3", false, {{&T::Artist, "Artist"}, {&T::Title, "Title"}}},
      {"%1 - %2]", "/m/Artist - Title].mp3", false, {{&T::Artist, "Artist"}, {&T::Title, "Title"}}},
      {"%swt S%snrE%enr %2", "/m/Show S01E02 Name.mp4", false,
       {{&T::ShowTitle, "Show"}, {&T::SeasonNumber, "01"}, {&T::EpisodeNumber, "02"}, {&T::Title, "Name"}}},
      {"%6-%1-%2", "/m/01-My_Artist-My_Song.flac", true,
       {{&T::TrackNr, "01"}, {&T::Artist, "My Artist"}, {&T::Title, "My Song"}}},
      {"%rt %2", "/m/2001_01 My_Song.flac", true, {{&T::ReleaseTime, "2001_01"}, {&T::Title, "My Song"}}},
      {"%1\\%3\\%6 - %2", "/music/Artist/Album/01 - Title.mp3", false,
       {{&T::Artist, "Artist"}, {&T::Album, "Album"}, {&T::TrackNr, "01"}, {&T::Title, "Title"}}},
      {"%1/%3/%6 - %2", "/music/Artist/Album/01 - Title.mp3", false,
       {{&T::Artist, "Artist"}, {&T::Album, "Album"}, {&T::TrackNr, "01"}, {&T::Title, "Title"}}},
      // A literal between codes that the name lacks: that piece is empty, the
      // rest of the name goes on to the next code.
      {"%1 - %2 _ %3", "/m/Artist - Title.mp3", false, {{&T::Artist, "Artist"}, {&T::Album, "Title"}}},
      {"%~ %AA %B", "/m/Someone %AA %B.mp3", false, {{&T::AlbumArtist, "Someone"}}},
      {"%aa, %co, %cp, %md, %lb, %rb, %key, %eid, %b, %#, %5", "/m/a, b, c, d, e, f, g, h, 120, 2, Pop.ogg", false,
       {{&T::AlbumArtist, "a"}, {&T::Conductor, "b"}, {&T::Composer, "c"}, {&T::Mood, "d"}, {&T::LabelTitle, "e"},
        {&T::RemixedBy, "f"}, {&T::InitialKey, "g"}, {&T::EpisodeID, "h"}, {&T::BPM, "120"}, {&T::DiscNr, "2"},
        {&T::Genre, "Pop"}}},
      {"%0 %dbit %2", "/m/192 skip Title.mp3", false, {{&T::Title, "skip Title"}}},
      {"%2", "/m/\u200BTitle\u00AD.mp3", false, {{&T::Title, "Title"}}},
  };
  // got starts with a Lyrics value that no case expects, so a parse that merged into the record
  // instead of filling it anew would show a mismatch wherever TagTextFields() lists that field.
  for (const TCase& c : cases) {
    TFileTagData got;
    got.Lyrics = "stale";
    // ASSERT stops the whole test on the first mask the parser rejects, since the field checks
    // after it would mean nothing.
    ASSERT_TRUE(GetTagInfoFromFileName(got, QString::fromUtf8(c.Path), QString::fromUtf8(c.Mask), c.Underscores));
    // want holds only the listed fields; every other field stays default-empty and must match as
    // empty.
    TFileTagData want;
    for (const TField& f : c.Fields)
      want.*(f.Member) = QString::fromUtf8(f.Value);
    // Comparing over TagTextFields() checks every listed field, not only the expected ones, and
    // the message names the mask, path and field that differ.
    for (const TTagTextField& f : TagTextFields())
      EXPECT_EQ(got.*(f.Member), want.*(f.Member)) << c.Mask << " on " << c.Path << ": " << f.Name;
  }
  TFileTagData blank;
  // A mask of blanks alone is rejected.
  EXPECT_FALSE(GetTagInfoFromFileName(blank, "/m/a.mp3", "  ", false));
}

TEST(NameToTag, OnlyTheMaskFieldsAreCopiedAndThePreviewLine)
{
  TFileTagData target;
  target.Title = "Old title";
  target.Artist = "Old artist";
  TFileTagData parsed;
  parsed.Artist = "New";
  // Only fields whose codes occur in the mask are copied: "%1" moves Artist and leaves Title
  // alone.
  ApplyParsedFields(target, parsed, "%1");
  EXPECT_EQ(target.Artist, "New");
  EXPECT_EQ(target.Title, "Old title");
  // parsed.Title is empty but "%2" is in the mask, so the empty value still overwrites the target.
  ApplyParsedFields(target, parsed, "%2");
  EXPECT_EQ(target.Title, ""); // an empty piece empties its field
  // Known codes become their names in angle brackets, the unknown %d stays literal, and the
  // extension is appended.
  EXPECT_EQ(FileToTagPreviewLine("%6 %1 - %2 %d", ".mp3"), "<Track #> <Artist> - <Title> %d.mp3");
}

// mutagen's easy view of a file: key to first value.
QJsonObject Mutagen(const QString& File)
{
  // mutagen's easy view lower-cases nothing itself, so the keys are lower-cased here; a file
  // without tags prints {}.
  const TRunResult r = RunPython(R"(
import json, sys, mutagen
f = mutagen.File(sys.argv[1], easy=True)
t = f.tags
print(json.dumps({k.lower(): t[k][0] for k in (t.keys() if t else [])}))
)", {File});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  // Output that is not a JSON object yields an empty object, so the caller's lookups then compare
  // against empty strings.
  return QJsonDocument::fromJson(r.Out).object();
}

TEST(NameToTag, WritesRealFilesThroughTheList)
{
  TTempDir dir;
  const QString wav = dir.File("s.wav");
  // sox writes 0.2 s of mono 44.1 kHz silence; lame and flac are only looked up here and are run
  // below.
  const bool tools = RunProgram("sox", {"-n", "-r", "44100", "-c", "1", wav, "trim", "0", "0.2"}).ExitCode == 0 &&
                     HaveProgram("lame") && HaveProgram("flac");
  if (!tools) {
    LYTEST_MISSING("sox, lame and flac are needed");
  }
  const QString folder = dir.File("music");
  QDir().mkpath(folder);
  // The underscores test ReplaceUnderscores, and the tags lame writes give the mp3 an album the
  // mask never mentions.
  const QString mp3 = folder + "/03 Some_Band - A_Song.mp3";
  const QString flac = folder + "/04 Other - Tune (Live).flac";
  ASSERT_EQ(RunProgram("lame", {"--silent", "--tt", "Old", "--ta", "Keep", "--tl", "Album kept", wav, mp3}).ExitCode, 0);
  ASSERT_EQ(RunProgram("flac", {"-s", wav, "-o", flac}).ExitCode, 0);

  TMusicFilesModel model;
  model.ProcessEvents = nullptr;
  model.SetWorkMode(pwmALL);
  model.SetCurrentFolder(folder);
  model.MySelectAll();
  ASSERT_EQ(model.SelectedFilesCount(), 2);

  TNameToTagWriter writer;
  QList<int> progress;
  writer.Progress = [&](int p) { progress << p; };
  TNameToTagOptions o;
  o.Mask = "%6 %1 - %2";
  o.ReplaceUnderscores = true;
  EXPECT_EQ(writer.Run(model, o), 2);
  // One progress call per file: 50 after the first of two, 100 after the second.
  EXPECT_EQ(progress, QList<int>({50, 100}));

  const QJsonObject m = Mutagen(mp3);
  EXPECT_EQ(m["tracknumber"].toString(), "03");
  EXPECT_EQ(m["artist"].toString(), "Some Band");
  EXPECT_EQ(m["title"].toString(), "A Song");
  EXPECT_EQ(m["album"].toString(), "Album kept"); // not in the mask
  const QJsonObject f = Mutagen(flac);
  EXPECT_EQ(f["tracknumber"].toString(), "04");
  EXPECT_EQ(f["artist"].toString(), "Other");
  // The mask ends at %2, so "(Live)" stays part of the title.
  EXPECT_EQ(f["title"].toString(), "Tune (Live)");
  // flac -t decodes the whole file, checking that the tag write left the stream intact.
  EXPECT_EQ(RunProgram("flac", {"-t", "-s", flac}).ExitCode, 0);
  // The rows show what was written.
  for (TFileListNode* n = model.GetFirstSelected(); n; n = model.GetNextSelected(n))
    if (n->Data.FullFileName == mp3) {
      EXPECT_EQ(n->Data.FileTagData.Artist, "Some Band");
    }

  // The case choice covers the whole record.
  o.Mask = "%6 %1";
  o.CaseIndex = 1;
  writer.Run(model, o);
  // Title is not in this mask yet comes back upper-cased, so CaseIndex 1 is applied to every field
  // written, not only the parsed ones.
  EXPECT_EQ(Mutagen(flac)["title"].toString(), "TUNE (LIVE)");
  EXPECT_EQ(Mutagen(flac)["artist"].toString(), "OTHER - TUNE (LIVE)");
}

} // namespace

TEST(NameToTag, LytagActsAndPreviewsWithDryRun)
{
  TTempDir dir;
  const QString wav = dir.File("s.wav");
  const QString mp3 = dir.File("03 Some_Band - A Song.mp3");
  if (RunProgram("sox", {"-n", "-r", "44100", "-c", "1", wav, "trim", "0", "0.1"}).ExitCode != 0 ||
      RunProgram("lame", {"--silent", "--ta", "AC/DC", "--tt", "Old", wav, mp3}).ExitCode != 0) {
    LYTEST_MISSING("sox and lame are needed");
  }
  // The hash of the decoded audio is taken before any write, so later hashes show that only the
  // tags changed.
  const QByteArray audio = audio::AudioHash(mp3);
  if (audio.isEmpty()) {
    LYTEST_MISSING("ffmpeg is needed");
  }
  // lytag prints one JSON object per line, one per file named on the command line.
  const auto lines = [](const TRunResult& R) {
    QList<QJsonObject> r;
    for (const QByteArray& l : R.Out.trimmed().split('\n'))
      r << QJsonDocument::fromJson(l).object();
    return r;
  };

  // name-to-tag: -n shows the fields and writes nothing; without it they
  // are written, the audio untouched. A missing file is a skipped line.
  const QString missing = dir.File("missing.mp3");
  for (const bool dryRun : {true, false}) {
    const TRunResult t = RunLytag(QStringList{"name-to-tag"} + (dryRun ? QStringList{"--dry-run"} : QStringList{}) +
                                  QStringList{"%6 %1 - %2", mp3, missing});
    // Exit code 1 comes from the missing file, and the rows for the other files are still printed.
    EXPECT_EQ(t.ExitCode, 1) << t.Err.toStdString();
    const QList<QJsonObject> out = lines(t);
    ASSERT_EQ(out.size(), 2) << t.Out.toStdString();
    EXPECT_EQ(out[0]["status"].toString(), dryRun ? "preview" : "written");
    EXPECT_EQ(out[0]["TrackNr"].toString(), "03");
    EXPECT_EQ(out[0]["Artist"].toString(), "Some Band");
    EXPECT_EQ(out[0]["Title"].toString(), "A Song");
    EXPECT_EQ(out[1]["path"].toString(), missing);
    EXPECT_EQ(out[1]["status"].toString(), "skipped");
    EXPECT_EQ(out[1]["reason"].toString(), "no such file");
    const QJsonObject tags = Mutagen(mp3);
    // The dry run comes first, so the tags still read "Old" and "AC/DC" until the second pass
    // writes them.
    EXPECT_EQ(tags["title"].toString(), dryRun ? "Old" : "A Song");
    EXPECT_EQ(tags["artist"].toString(), dryRun ? "AC/DC" : "Some Band");
  }
  EXPECT_EQ(audio::AudioHash(mp3), audio);

  // rename: -n shows the new path and moves nothing; without it the file
  // moves there, and a second run finds nothing to change.
  RunLytag({"write", mp3, "Artist=AC/DC", "Title=.."});
  // In "%1\%2" the "/" of "AC/DC" is dropped, the backslash makes a folder, and Title ".." plus
  // ".mp3" gives "...mp3".
  const QString target = dir.File("ACDC/...mp3");
  for (const QStringList& options : {QStringList{"-n"}, QStringList{}}) {
    const TRunResult r = RunLytag(QStringList{"rename"} + options + QStringList{"%1\\%2", mp3, missing});
    EXPECT_EQ(r.ExitCode, 1) << r.Err.toStdString();
    const QList<QJsonObject> out = lines(r);
    ASSERT_EQ(out.size(), 2) << r.Out.toStdString();
    EXPECT_EQ(out[0]["new"].toString(), target);
    EXPECT_EQ(out[0]["status"].toString(), options.isEmpty() ? "renamed" : "preview");
    // The source remains only after the -n pass; the second pass moves it.
    EXPECT_EQ(QFile::exists(mp3), !options.isEmpty());
    EXPECT_EQ(out[1]["status"].toString(), "skipped");
    EXPECT_EQ(out[1]["reason"].toString(), "no such file");
  }
  EXPECT_EQ(audio::AudioHash(target), audio);
  const TRunResult again = RunLytag({"rename", "%2", target});
  EXPECT_EQ(again.ExitCode, 0);
  // Renaming the moved file by "%2" yields its present name again, so nothing moves and the exit
  // code is 0.
  EXPECT_EQ(lines(again)[0]["status"].toString(), "unchanged");
  // Options come before the mask; anything else is a usage error.
  EXPECT_EQ(RunLytag({"rename", "-x", "%1", target}).ExitCode, 2);
  // A mask with no files after it is also a usage error.
  EXPECT_EQ(RunLytag({"rename", "-n", "%1"}).ExitCode, 2);
}
