// A save that changes nothing leaves every byte of the file as it was, for
// every format the library writes: the fields written once are written again
// from a fresh read (as the program saves) and through lytag, and the file
// stays the one the first save made; so does a second removal of the tags.
// Items toggled on every save (an empty MP4 rating item made and dropped),
// entries moved behind later ones (Vorbis comments behind a new picture, the
// Xtra rating behind the Xtra texts, a new Xtra atom behind an item list that
// ended the file) and comments whose order each read reversed (ID3v2) all
// fail here.

#include "tests/common/audio_fixtures.h"
#include "tests/common/stream_headers.h"
#include "tests/common/test_util.h"
#include "taglib/music_file.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace lytest;

namespace {

// One field as lytag names it, and its value.
struct TAssignment {
  QString Name;
  QString Value;
};

// Sets a field of the record by its lytag name.
void Apply(TFileTagData& D, const TAssignment& A)
{
  for (const TTagTextField& f : TagTextFields())
    if (A.Name == QLatin1String(f.Name)) {
      D.*f.Member = A.Value;
      return;
    }
  for (const TSortingTextField& f : SortingTextFields())
    if (A.Name == QStringLiteral("Sorting.") + QLatin1String(f.Name)) {
      D.Sorting.*f.Member = A.Value;
      return;
    }
  if (A.Name == u"Rating")
    D.Rating = A.Value.toInt();
  else if (A.Name == u"VideoKind")
    D.VideoKind = A.Value.toInt();
  else if (A.Name == u"PartOfACompilation")
    D.PartOfACompilation = A.Value == u"1";
  else if (A.Name == u"Podcast")
    D.Podcast = A.Value == u"1";
  else
    ADD_FAILURE() << "no such field: " << A.Name.toStdString();
}

// Every field of the record, with the values most likely to be stored in more
// than one place or in a form of their own (a genre of the ID3v1 list, track
// and disc totals, line breaks, a text beyond Latin-1).
QList<TAssignment> EveryField()
{
  const QHash<QString, QString> special{
      {"Title", QStringLiteral("Ünïcødé title ☃")},
      {"Year", "2021"},
      {"Genre", "Rock"},
      {"Comment", "first line\r\nsecond line"},
      {"Lyrics", "la la\r\nla"},
      {"TrackNr", "3/12"},
      {"DiscNr", "1/2"},
      {"BPM", "120"},
      {"SeasonNumber", "2"},
      {"EpisodeNumber", "5"},
      {"URL", "https://example.org/url"},
      {"ReleaseTime", "2021-05-04"},
  };
  QList<TAssignment> all;
  for (const TTagTextField& f : TagTextFields()) {
    const QString name = QLatin1String(f.Name);
    all.append({name, special.value(name, name + QStringLiteral(" text"))});
  }
  for (const TSortingTextField& f : SortingTextFields())
    all.append({QStringLiteral("Sorting.") + QLatin1String(f.Name), QLatin1String(f.Name) + QStringLiteral(" sort")});
  all.append({{"Rating", "4"}, {"VideoKind", "1"}, {"PartOfACompilation", "1"}, {"Podcast", "1"}});
  return all;
}

enum class TCover { Kept, Jpeg, Png, Removed };

// One save: the fields it sets and what it does with the cover.
struct TRound {
  const char* What;
  QList<TAssignment> Fields;
  TCover Cover;
  const char* Title; // as another reader must see it afterwards
  int Pictures;      // the pictures another reader must see afterwards
};

std::vector<TRound> Rounds()
{
  return {
      {"every field, a JPEG cover, 4 stars", EveryField(), TCover::Jpeg, "Ünïcødé title ☃", 1},
      {"the title alone, no rating, the cover removed", {{"Title", "Same"}, {"Rating", "0"}}, TCover::Removed,
       "Same", 0},
      // Grows past the padding of every format: the file is rewritten once.
      {"new values, long lyrics, a PNG cover, 5 stars, flags off",
       {{"Title", "Other"},
        {"Genre", "Chiptune"},
        {"TrackNr", "7"},
        {"DiscNr", ""},
        {"Comment", ""},
        {"Lyrics", QString(20000, u'l')},
        {"Rating", "5"},
        {"PartOfACompilation", "0"},
        {"Podcast", "0"},
        {"VideoKind", "0"}},
       TCover::Png,
       "Other",
       1},
      {"the title alone, the cover not given", {{"Title", "Same"}}, TCover::Kept, "Same", 1},
  };
}

// What mutagen reads in each file: its title and its number of pictures.
// The APE tag of a True Audio file, and of the streams built by hand, is
// asked for by name (mutagen reads their ID3 tags or does not know them).
QList<QPair<QString, int>> MutagenTitlesAndPictures(const QStringList& Files)
{
  const TRunResult r = RunPython(QStringLiteral(R"(
import json, sys, mutagen, mutagen.apev2
out = []
for p in sys.argv[1:]:
    if p.rsplit('.', 1)[-1] in ('wv', 'tta', 'mpc', 'ape', 'ofr'):
        t = mutagen.apev2.APEv2(p)
        out.append([str(t['Title']) if 'Title' in t else '',
                    sum(1 for k in t.keys() if k.lower().startswith('cover art'))])
        continue
    f = mutagen.File(p)
    t = f.tags
    keys = set(t.keys())
    title = ''
    for k in ('TIT2', '\xa9nam', 'Title', 'title'):
        if k in keys:
            v = t[k]
            v = v.text if hasattr(v, 'text') else v
            title = str(v[0] if isinstance(v, list) else v)
    pictures = len(getattr(f, 'pictures', None) or [])
    pictures += len(t.getall('APIC')) if hasattr(t, 'getall') else 0
    # The old Ogg picture entry holds a picture's bytes alone.
    for k in ('covr', 'WM/Picture', 'metadata_block_picture', 'coverart'):
        pictures += len(t[k]) if k in keys else 0
    out.append([title, pictures])
print(json.dumps(out))
)"),
                                 Files);
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  QList<QPair<QString, int>> seen;
  for (const QJsonValue v : QJsonDocument::fromJson(r.Out).array())
    seen.append({v[0].toString(), v[1].toInt()});
  return seen;
}

struct TFormat {
  const char* Name;
  const char* Extension;
  std::function<QByteArray()> Make;
  // The bytes that hold the sound in a file built by hand (the sound of an
  // encoded one is compared by ffmpeg's hash of its packets).
  std::function<QByteArray(const QByteArray&)> Sound;
};

void PrintTo(const TFormat& F, std::ostream* Os) { *Os << F.Name; }

QByteArray Encoded(const char* Ext) { return audio::MakeAudio(QString::fromLatin1(Ext)); }
QByteArray Padded(const QByteArray& Header, int Size) { return Header + QByteArray(Size - Header.size(), '\x33'); }

// A file's ID3v1 tag, which lytag (as the program) updates behind the tag.
QByteArray WithId3v1(const QByteArray& File)
{
  QByteArray t(128, '\0');
  t.replace(0, 12, "TAGOld title");
  t[127] = char(255);
  return File.isEmpty() ? File : File + t;
}

// The sound of a stream built by hand: its first Size bytes (the tags go
// behind it), or the sound data of a DSF file (its header's sizes change).
std::function<QByteArray(const QByteArray&)> FirstBytes(int Size)
{
  return [Size](const QByteArray& F) { return F.left(Size); };
}
QByteArray DsfSound(const QByteArray& F) { return F.mid(kDsfSoundStart, TDsfSpec().SoundBytes); }

const TFormat kFormats[] = {
    {"mp3", "mp3", [] { return Encoded("mp3"); }, nullptr},
    {"mp3_with_id3v1", "mp3", [] { return WithId3v1(Encoded("mp3")); }, nullptr},
    {"flac", "flac", [] { return Encoded("flac"); }, nullptr},
    {"ogg", "ogg", [] { return Encoded("ogg"); }, nullptr},
    {"spx", "spx", [] { return Encoded("spx"); }, nullptr},
    {"opus", "opus", [] { return Encoded("opus"); }, nullptr},
    {"m4a", "m4a", [] { return Encoded("m4a"); }, nullptr},
    {"wma", "wma", [] { return Encoded("wma"); }, nullptr},
    {"wv", "wv", [] { return Encoded("wv"); }, nullptr},
    {"tta", "tta", [] { return Encoded("tta"); }, nullptr},
    {"wav", "wav", [] { return Encoded("wav"); }, nullptr},
    {"aiff", "aiff", [] { return Encoded("aiff"); }, nullptr},
    {"mpc_with_id3v1", "mpc", [] { return WithId3v1(Padded(MusepackSv7(1000, 0xA0, 0x40), 100000)); },
     FirstBytes(100000)},
    {"ape", "ape", [] { return Padded(MonkeyNew(3990, 2000, 2, 16, 44100, 294912, 1000, 3), 65000); },
     FirstBytes(65000)},
    {"ofr", "ofr", [] { return Padded(OptimFrog(882000, 9, 1, 44100, 0x50, 0x10), 50000); }, FirstBytes(50000)},
    {"dsf", "dsf", [] { return MakeDsf(TDsfSpec()); }, DsfSound},
};

// Options that take other roads through the writers: the old Ogg picture
// entries, track and disc totals apart, the other album-artist and label
// names, single-byte ID3v2 texts, pictures not marked as front covers, an
// MP4 Xtra atom made, the WAV INFO list only updated and put first, and
// padding never given up for a rewrite.
TWriteTagsOptions OtherRoads()
{
  TWriteTagsOptions o;
  o.UseNewStandardOggCoverArt = false;
  o.SaveVorbisTrackDiscTotalsToItOwnFrames = true;
  o.MapAlbumArtistFrameTo1 = true;
  o.MapLabelFrameToLABEL = true;
  o.AlwaysSaveUnicodeToID3 = false;
  o.MarkCoverArtAsFront = false;
  o.AfterSavingMp4 = 0;
  o.AfterSavingWav = 1;
  o.SaveWavListInfoChunkBeforeId3Chunk = true;
  o.OwervriteFileWithBigPadding = false;
  return o;
}

class UnchangedSave : public ::testing::TestWithParam<TFormat> {
protected:
  TOptionsGuard FOptions;
  TRecordingReporter FReporter;
  TTempDir FDir;

  // Saves the round's fields as the program does: a fresh read, the fields
  // set, the write.
  void Save(const QString& File, const TRound& Round)
  {
    TFileTagData d;
    ASSERT_TRUE(ReadFileTagData(d, File)) << LastTagErrorMessage().toStdString();
    for (const TAssignment& a : Round.Fields)
      Apply(d, a);
    const QByteArray none;
    const QByteArray* cover = Round.Cover == TCover::Jpeg ? &FJpeg
                              : Round.Cover == TCover::Png ? &FPng
                              : Round.Cover == TCover::Removed ? &none
                                                               : nullptr;
    ASSERT_TRUE(WriteFileTagData(d, File, cover)) << LastTagErrorMessage().toStdString();
  }

  // Saves them through lytag, with its default options and its follow-up of
  // the ID3v1 tag.
  void SaveByLytag(const QString& File, const TRound& Round)
  {
    QStringList args{"write", File};
    for (const TAssignment& a : Round.Fields)
      args << a.Name + u'=' + a.Value;
    if (Round.Cover != TCover::Kept)
      args << QStringLiteral("Cover=") + (Round.Cover == TCover::Jpeg  ? FJpegFile
                                          : Round.Cover == TCover::Png ? FPngFile
                                                                       : QString());
    const TRunResult run = RunLytag(args);
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  }

  void SetUp() override
  {
    const auto picture = [](const char* Format) {
      QImage image(40, 30, QImage::Format_RGB32);
      image.fill(QColor(200, 40, 30));
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      image.save(&buffer, Format);
      return bytes;
    };
    FJpeg = picture("JPG");
    FPng = picture("PNG");
    ASSERT_FALSE(FJpeg.isEmpty() || FPng.isEmpty());
    FJpegFile = FDir.File("cover.jpg");
    FPngFile = FDir.File("cover.png");
    WriteFileBytes(FJpegFile, FJpeg);
    WriteFileBytes(FPngFile, FPng);
  }

  QByteArray FJpeg, FPng;
  QString FJpegFile, FPngFile;
};

} // namespace

TEST_P(UnchangedSave, LeavesEveryByteAsTheFirstSaveMadeIt)
{
  const TFormat& format = GetParam();
  const QByteArray original = format.Make();
  LY_REQUIRE_AUDIO(original, format.Name);
  const QString ext = QString::fromLatin1(format.Extension);
  const QString originalFile = FDir.File("original." + ext);
  WriteFileBytes(originalFile, original);
  const QByteArray audioHash = format.Sound ? QByteArray() : audio::AudioHash(originalFile);
  ASSERT_TRUE(format.Sound || !audioHash.isEmpty());

  // Each round's file is kept for the reader and the audio checks at the end.
  struct TSaved {
    QString File;
    std::string What;
    const TRound* Round;
  };
  std::vector<TSaved> saved;
  const std::vector<TRound> rounds = Rounds();
  for (const bool otherRoads : {false, true}) {
    SCOPED_TRACE(otherRoads ? "options that take other roads" : "default options");
    TestOptions() = otherRoads ? OtherRoads() : TWriteTagsOptions();
    const QString file = FDir.File(QStringLiteral("song%1.").arg(int(otherRoads)) + ext);
    WriteFileBytes(file, original);
    for (const TRound& round : rounds) {
      SCOPED_TRACE(round.What);
      // lytag knows only the default options.
      if (otherRoads)
        Save(file, round);
      else
        SaveByLytag(file, round);
      const QByteArray first = ReadFileBytes(file);
      // The ID3v1 tag that a file has behind its other tag follows lytag's
      // saves (the title in the legacy code page, so asked only when ASCII).
      const QByteArray title(round.Title);
      if (!otherRoads && original.right(128).startsWith("TAG") &&
          std::all_of(title.begin(), title.end(), [](char c) { return uchar(c) < 0x80; })) {
        EXPECT_TRUE(first.right(128).mid(3).startsWith(title + '\0'));
      }
      Save(file, round);
      EXPECT_TRUE(ReadFileBytes(file) == first) << "the second save changed the file";
      if (!otherRoads) {
        SaveByLytag(file, round);
        EXPECT_TRUE(ReadFileBytes(file) == first) << "lytag's second save changed the file";
      }
      const QString copy = FDir.File(QStringLiteral("round%1.").arg(saved.size()) + ext);
      WriteFileBytes(copy, first);
      saved.push_back({copy, std::string(otherRoads ? "other roads: " : "defaults: ") + round.What, &round});
    }
    // A second removal of the tags leaves the file as the first made it.
    ASSERT_TRUE(DeleteFileTags(file)) << LastTagErrorMessage().toStdString();
    const QByteArray deleted = ReadFileBytes(file);
    ASSERT_TRUE(DeleteFileTags(file)) << LastTagErrorMessage().toStdString();
    EXPECT_TRUE(ReadFileBytes(file) == deleted) << "the second delete changed the file";
  }

  QStringList files;
  for (const TSaved& s : saved)
    files << s.File;
  const QList<QPair<QString, int>> seen = MutagenTitlesAndPictures(files);
  ASSERT_EQ(seen.size(), qsizetype(saved.size()));
  for (size_t i = 0; i < saved.size(); ++i) {
    SCOPED_TRACE(saved[i].What);
    EXPECT_EQ(seen[qsizetype(i)].first, QString::fromUtf8(saved[i].Round->Title));
    EXPECT_EQ(seen[qsizetype(i)].second, saved[i].Round->Pictures);
    if (format.Sound) {
      EXPECT_TRUE(format.Sound(ReadFileBytes(saved[i].File)) == format.Sound(original));
    } else if ((i + 1) % rounds.size() == 0) { // the last file of each pass
      EXPECT_EQ(audio::AudioHash(saved[i].File), audioHash);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, UnchangedSave, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<TFormat>& Info) {
                           return std::string(Info.param.Name);
                         });
