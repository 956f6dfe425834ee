// The field table APEv2 and Vorbis comments share, proven on real files:
// every field of the record written into a WavPack, a FLAC and an Ogg Vorbis
// file is found by python3-mutagen under its name, in the order the formats
// have always written, and reads back unchanged; names a file already uses
// as alternatives are kept in step, or left alone.

#include "tests/common/audio_fixtures.h"
#include "tests/common/test_util.h"

#include "taglib/format_registry.h"
#include "taglib/record/ape_vorbis_fields.h"
#include "taglib/record/file_tag_data.h"
#include "taglib/record/write_options.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace lytest;

namespace {

struct TFormat {
  const char* Extension;
  TItemSide Side;
  TReader Read;
  TWriter Write;
};

const TFormat kFormats[] = {
    {"wv", TItemSide::Ape, ReadApeTagData, WriteApeTagData},
    {"flac", TItemSide::Vorbis, ReadFlacTagData, WriteFlacTagData},
    {"ogg", TItemSide::Vorbis, ReadOggTagData, WriteOggTagData},
};

TWriteTagsOptions AllOptionsOn()
{
  TWriteTagsOptions o;
  o.MapAlbumArtistFrameTo1 = true;
  o.MapLabelFrameToLABEL = true;
  o.SaveVorbisTrackDiscTotalsToItOwnFrames = true;
  return o;
}

// Every field of the record with a value of its own; texts carry a non-ASCII
// letter so the UTF-8 path is part of the trip.
TFileTagData FullRecord()
{
  TFileTagData d;
  for (const TTagTextField& f : TagTextFields())
    d.*f.Member = QStringLiteral("%1 \u00E9\u4E2D").arg(QString::fromLatin1(f.Name));
  for (const TSortingTextField& f : SortingTextFields())
    d.Sorting.*f.Member = QStringLiteral("sort %1").arg(QString::fromLatin1(f.Name));
  d.TrackNr = QStringLiteral("3/12");
  d.DiscNr = QStringLiteral("1/2");
  d.SeasonNumber = QStringLiteral("4");
  d.EpisodeNumber = QStringLiteral("17");
  d.Rating = 4;
  d.VideoKind = 6;
  d.Podcast = true;
  d.PartOfACompilation = true;
  return d;
}

// The text a row's name holds for the record.
QString ValueOf(const TSharedItem& Row, const TFileTagData& D)
{
  const TRecordFieldRef& f = Row.Field;
  switch (Row.Rule) {
  case TItemRule::Flag:
  case TItemRule::Present: return D.*f.Flag ? QStringLiteral("1") : QString();
  case TItemRule::WholeNumber:
  case TItemRule::Rating: return QString::number(D.*f.Number);
  default: return f.TextOf(D);
  }
}

using TPairs = QList<QPair<QString, QString>>;

// The tag as mutagen reads it: every name with its text, in file order.
TPairs MutagenPairs(const QString& File, TItemSide Side)
{
  const TRunResult r = RunPython(QStringLiteral(R"(
import sys, json, mutagen
from mutagen.apev2 import APEv2
if sys.argv[2] == 'ape':
    pairs = [[k, str(v)] for k, v in APEv2(sys.argv[1]).items()]
else:
    pairs = [[k, v] for k, v in mutagen.File(sys.argv[1]).tags]
print(json.dumps(pairs))
)"),
                                 {File, Side == TItemSide::Ape ? QStringLiteral("ape") : QStringLiteral("vorbis")});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
  TPairs out;
  for (const QJsonValue& p : QJsonDocument::fromJson(r.Out).array())
    out.append({p.toArray().at(0).toString(), p.toArray().at(1).toString()});
  return out;
}

// Names and contents mutagen should find after a write into a file without
// a tag, in the side's writing order.
TPairs ExpectedPairs(TItemSide Side, const TFileTagData& D, const TWriteTagsOptions& O)
{
  TPairs out;
  for (const TSharedItem* row : SharedItemsInWriteOrder(Side)) {
    const TItemName& name = SideOf(*row, Side);
    if (name.Write != TItemWrite::Always)
      continue;
    const QString key = SharedItemName(*row, name, O);
    const QString value = ValueOf(*row, D);
    if (Side == TItemSide::Vorbis && row->VorbisTotal && O.SaveVorbisTrackDiscTotalsToItOwnFrames) {
      out.append({key, value.section(u'/', 0, 0)});
      out.append({QString::fromLatin1(row->VorbisTotal), value.section(u'/', 1)});
    } else {
      out.append({key, value});
    }
  }
  return out;
}

// The names a write into a tagless file leaves, in file order, written out
// by hand so the table is checked against what the formats always wrote.
QStringList HandNames(TItemSide Side, const TWriteTagsOptions& O)
{
  const QString albumArtist = O.MapAlbumArtistFrameTo1 ? "ALBUMARTIST" : "ALBUM ARTIST";
  const QString label = O.MapLabelFrameToLABEL ? "LABEL" : "ORGANIZATION";
  const QStringList head = {"COMPILATION", "TITLE", "ARTIST", "ALBUM"};
  const QStringList middle = {"GENRE", "COMMENT", "COMPOSER", "ORIGINALARTIST", "COPYRIGHT", "URL", "ENCODEDBY"};
  const QStringList people = {albumArtist,        "CONDUCTOR",       "LYRICIST",        "ORIGINALLYRICIST",
                              "AUDIOFILEURL",     "AUTHORURL",       "AUDIOSOURCEURL",  "RADIOSTATIONNAME",
                              "RADIOSTATIONURL",  "BUYCDURL",        "ISRC",            label,
                              "LABELNO",          "INITIALKEY"};
  const QStringList show = {"VERSION",          "GROUPING",          "SUBTITLE",        "RELEASETIME",
                            "ITUNESPODCAST",    "ITUNESPODCASTCATEGORY", "ITUNESPODCASTDESC", "ITUNESPODCASTID",
                            "ITUNESPODCASTURL", "VIDEOKIND",         "SHOW",            "EPISODEID",
                            "SEASONNUMBER",     "EPISODENUMBER"};
  const QStringList sorts = {"TITLESORT", "ARTISTSORT", "ALBUMARTISTSORT", "ALBUMSORT", "COMPOSERSORT", "SHOWSORT"};
  if (Side == TItemSide::Ape)
    return head + QStringList{"YEAR"} + middle + QStringList{"TRACK", "BPM", "LYRICS", "RATING", "MOOD", "DISCNUMBER"} +
           people + show + sorts;
  const QStringList numbers = O.SaveVorbisTrackDiscTotalsToItOwnFrames
                                  ? QStringList{"TRACKNUMBER", "TRACKTOTAL", "DISCNUMBER", "DISCTOTAL"}
                                  : QStringList{"TRACKNUMBER", "DISCNUMBER"};
  return head + QStringList{"DATE"} + middle + numbers + QStringList{"BPM", "LYRICS"} + show +
         QStringList{"ORIGARTIST", "RATING", "MOOD"} + people + sorts;
}

QString Find(const TPairs& Pairs, const QString& Name)
{
  for (const auto& p : Pairs)
    if (p.first.compare(Name, Qt::CaseInsensitive) == 0)
      return p.second;
  return QStringLiteral("<missing>");
}

// The record fields the table maps, compared one by one so a failure names
// the field.
void ExpectSameFields(const TFileTagData& Got, const TFileTagData& Want, const char* Where)
{
  for (const TTagTextField& f : TagTextFields())
    EXPECT_EQ(Got.*f.Member, Want.*f.Member) << Where << ": " << f.Name;
  for (const TSortingTextField& f : SortingTextFields())
    EXPECT_EQ(Got.Sorting.*f.Member, Want.Sorting.*f.Member) << Where << ": sort " << f.Name;
  EXPECT_EQ(Got.Rating, Want.Rating) << Where;
  EXPECT_EQ(Got.VideoKind, Want.VideoKind) << Where;
  EXPECT_EQ(Got.Podcast, Want.Podcast) << Where;
  EXPECT_EQ(Got.PartOfACompilation, Want.PartOfACompilation) << Where;
}

QString Put(const TTempDir& Dir, const TFormat& F)
{
  const QByteArray audio = audio::MakeAudio(QString::fromLatin1(F.Extension));
  if (audio.isEmpty())
    return {};
  const QString file = Dir.File(QStringLiteral("a.") + QString::fromLatin1(F.Extension));
  WriteFileBytes(file, audio);
  return file;
}

} // namespace

TEST(ApeVorbisFields, EveryRecordFieldIsInTheTable)
{
  // A field the table forgot would silently never be saved in either format.
  for (const TTagTextField& f : TagTextFields()) {
    bool mapped = false;
    for (const TSharedItem& row : ApeVorbisItems())
      mapped = mapped || (row.Field.Text == f.Member && !row.Fallback && row.Ape.Name && row.Vorbis.Name);
    EXPECT_TRUE(mapped) << f.Name;
  }
  for (const TSortingTextField& f : SortingTextFields()) {
    bool mapped = false;
    for (const TSharedItem& row : ApeVorbisItems())
      mapped = mapped || (row.Field.Sort == f.Member && row.Ape.Name && row.Vorbis.Name);
    EXPECT_TRUE(mapped) << f.Name;
  }
}

TEST(ApeVorbisFields, EveryFieldRoundTripsUnderItsNameInWavPackFlacAndOgg)
{
  const TFileTagData record = FullRecord();
  for (const TFormat& format : kFormats) {
    for (const TWriteTagsOptions& options : {TWriteTagsOptions(), AllOptionsOn()}) {
      SCOPED_TRACE(std::string(format.Extension) + (options.MapLabelFrameToLABEL ? " options on" : " defaults"));
      TTempDir dir;
      const QString file = Put(dir, format);
      if (file.isEmpty()) {
        LYTEST_MISSING("encoder for " << format.Extension << " missing");
      }
      const QByteArray audio = audio::AudioHash(file);
      TFileTagData written = record;
      ASSERT_TRUE(format.Write(written, file, nullptr, options));

      const TPairs got = MutagenPairs(file, format.Side);
      QStringList names;
      for (const auto& p : got)
        names << p.first;
      EXPECT_EQ(names, HandNames(format.Side, options));
      for (const auto& [name, value] : ExpectedPairs(format.Side, record, options))
        EXPECT_EQ(Find(got, name), value) << name.toStdString();

      // A few names pinned by hand, where the two sides or the options differ.
      const bool ape = format.Side == TItemSide::Ape;
      const bool on = options.MapLabelFrameToLABEL;
      EXPECT_EQ(Find(got, ape ? "YEAR" : "DATE"), record.Year);
      EXPECT_EQ(Find(got, on ? "ALBUMARTIST" : "ALBUM ARTIST"), record.AlbumArtist);
      EXPECT_EQ(Find(got, on ? "LABEL" : "ORGANIZATION"), record.LabelTitle);
      EXPECT_EQ(Find(got, ape ? "TRACK" : "TRACKNUMBER"), ape || !on ? QStringLiteral("3/12") : QStringLiteral("3"));
      if (!ape) {
        EXPECT_EQ(Find(got, "TRACKTOTAL"), on ? QStringLiteral("12") : QStringLiteral("<missing>"));
        EXPECT_EQ(Find(got, "ORIGARTIST"), record.OrigArtist);
      }

      TFileTagData back;
      QByteArray cover;
      ASSERT_TRUE(format.Read(back, file, cover, options));
      ExpectSameFields(back, record, format.Extension);
      EXPECT_EQ(audio::AudioHash(file), audio);
    }
  }
}

TEST(ApeVorbisFields, AlternativeNamesAreKeptInStepOrLeftAloneAsTheTableSays)
{
  const TFileTagData record = FullRecord();
  const TWriteTagsOptions options;
  for (const TFormat& format : kFormats) {
    SCOPED_TRACE(format.Extension);
    TTempDir dir;
    const QString file = Put(dir, format);
    if (file.isEmpty()) {
      LYTEST_MISSING("encoder for " << format.Extension << " missing");
    }
    // Another program's tag: the alternative names of the side, in lower
    // case, holding an old text. APEv2 keeps the album-artist alternatives in
    // step and leaves the others alone; Vorbis comments keep every one in step.
    const bool ape = format.Side == TItemSide::Ape;
    const QStringList inStep = ape ? QStringList{"ALBUMARTIST", "ENSEMBLE"}
                                   : QStringList{"ALBUMARTIST", "ENSEMBLE", "CONTACT", "LINK", "ENCODED",
                                                 "ORIGARTIST", "H2_RATING"};
    const QStringList leftAlone = ape ? QStringList{"CONTACT", "LINK", "ENCODED"} : QStringList{};
    QJsonObject seed;
    for (const QString& name : inStep + leftAlone)
      seed.insert(name.toLower(), QStringLiteral("old"));
    const TRunResult r = RunPython(QStringLiteral(R"(
import sys, json, mutagen
from mutagen.apev2 import APEv2
if sys.argv[2] == 'ape':
    t = APEv2()
    for k, v in json.loads(sys.argv[3]).items():
        t[k] = v
    t.save(sys.argv[1])
else:
    f = mutagen.File(sys.argv[1])
    for k, v in json.loads(sys.argv[3]).items():
        f.tags[k] = [v]
    f.save()
)"),
                                   {file, ape ? QStringLiteral("ape") : QStringLiteral("vorbis"),
                                    QString::fromUtf8(QJsonDocument(seed).toJson(QJsonDocument::Compact))});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.constData();

    TFileTagData written = record;
    ASSERT_TRUE(format.Write(written, file, nullptr, options));
    const TPairs got = MutagenPairs(file, format.Side);
    for (const QString& name : leftAlone)
      EXPECT_EQ(Find(got, name), QStringLiteral("old")) << name.toStdString();
    for (const TSharedItem& row : ApeVorbisItems()) {
      const TItemName& side = SideOf(row, format.Side);
      if (!row.Fallback || !side.Name || !inStep.contains(QString::fromLatin1(side.Name)))
        continue;
      // Set in its upper-case form, with the field's text.
      QString value = QStringLiteral("<missing>");
      for (const auto& p : got)
        if (p.first == QString::fromLatin1(side.Name))
          value = p.second;
      EXPECT_EQ(value, ValueOf(row, record)) << side.Name;
    }
    int found = 0;
    for (const QString& name : inStep)
      found += Find(got, name) != QStringLiteral("<missing>");
    EXPECT_EQ(found, inStep.size());

    TFileTagData back;
    QByteArray cover;
    ASSERT_TRUE(format.Read(back, file, cover, options));
    ExpectSameFields(back, record, format.Extension);
  }
}
