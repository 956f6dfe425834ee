// The tag editor's field table and rules without a window: which record field
// each control shows under the two layouts, the rating and media-kind lists,
// the MP4 number rules, the three-state flags of many files, the album-artist
// notices, and the proof that every format keeps every field of the table.

#include "core/editor/tag_editor_fields.h"
#include "core/editor/tag_editor_model.h"
#include "tests/common/audio_fixtures.h"
#include "tests/common/test_util.h"

#include "taglib/music_file.h"

#include <gtest/gtest.h>

#include <set>

using namespace lytest;
using lytest::audio::MakeAudio;

TEST(TagEditorFields, TheTableCoversEveryTextFieldOfTheRecordOnce)
{
  // Tags must be unique, and the page is Tag/100 - 1, so a tag of 503 lies on page 4. No two
  // entries may point at the same QString of one record, and the number of entries with a
  // SortMember must equal the length of SortingTextFields.
  std::set<int> tags;
  std::set<const QString*> members;
  TFileTagData d;
  int sortFields = 0;
  for (const TEditorField& f : TagEditorFields()) {
    EXPECT_TRUE(tags.insert(f.Tag).second) << f.Tag;
    EXPECT_EQ(f.Tag / 100 - 1, f.Page) << f.Tag;
    if (f.Member) {
      // Takes the address of the member inside d through the pointer to member, so two entries
      // naming the same field collide in the set.
      EXPECT_TRUE(members.insert(&(d.*f.Member)).second) << f.Tag;
    }
    sortFields += f.SortMember ? 1 : 0;
  }
  // Every text field of the record has a control (the record's own list).
  for (const TTagTextField& t : TagTextFields()) {
    bool found = false;
    for (const TEditorField& f : TagEditorFields())
      found = found || f.Member == t.Member;
    EXPECT_TRUE(found) << t.Name;
  }
  EXPECT_EQ(sortFields, int(SortingTextFields().size()));
  ASSERT_NE(FindTagEditorField(TagRating), nullptr);
  // A tag that is not in the table gives nullptr.
  EXPECT_EQ(FindTagEditorField(999), nullptr);
}

TEST(TagEditorFields, LayoutsSwapTheRecordFieldsOfTheirControls)
{
  struct Case {
    TTagEditorLayout Layout;
    int Tag;
    QString TFileTagData::*Member;
    const char* Caption;
  };
  const Case cases[] = {
      {{}, TagCopyright, &TFileTagData::Copyright, "Copyright"},
      {{}, TagAlbumArtist, &TFileTagData::AlbumArtist, "Album Artist"},
      {{true, false}, TagCopyright, &TFileTagData::AlbumArtist, "Album Artist"},
      {{true, false}, TagAlbumArtist, &TFileTagData::Copyright, "Copyright"},
      {{false, true}, TagUrl, &TFileTagData::LabelTitle, "Label"},
      {{false, true}, TagLabel, &TFileTagData::URL, "URL"},
      {{false, true}, TagEncodedBy, &TFileTagData::RemixedBy, "Remixed by"},
      {{false, true}, TagRemixedBy, &TFileTagData::EncodedBy, "Encoded by"},
      {{true, true}, TagTitle, &TFileTagData::Title, "Title"},
  };
  for (const Case& c : cases) {
    TFileTagData d;
    // FieldText returns a pointer into d, so the check compares addresses, not texts.
    EXPECT_EQ(FieldText(d, c.Tag, c.Layout), &(d.*c.Member)) << c.Tag;
    EXPECT_STREQ(FieldCaption(c.Tag, c.Layout), c.Caption) << c.Tag;
  }
  TFileTagData d;
  // Tag 503 maps to the sort field Sorting.AlbumArtist, and the rating has no text field.
  EXPECT_EQ(FieldText(d, 503, {}), &d.Sorting.AlbumArtist);
  EXPECT_EQ(FieldText(d, TagRating, {}), nullptr);
}

TEST(TagEditorFields, RatingAndMediaKindLists)
{
  // Ratings 1 to 5 map to indexes 0 to 4. Rating 0, and any rating outside 1 to 5 such as 6 or -1,
  // maps to index 5. Going back, index 5 and the unknown index -1 both give rating 0.
  const std::pair<int, int> ratings[] = {{0, 5}, {1, 0}, {5, 4}, {6, 5}, {-1, 5}};
  for (auto [rating, index] : ratings)
    EXPECT_EQ(RatingToIndex(rating), index) << rating;
  const std::pair<int, int> back[] = {{5, 0}, {0, 1}, {4, 5}, {-1, 0}};
  for (auto [index, rating] : back)
    EXPECT_EQ(IndexToRating(index), rating) << index;

  // The nine known kinds 0, 1, 2, 5, 6, 9, 10, 11 and 14 take indexes 0 to 8. Any other kind, such
  // as 3 or 99, takes index 9, and index 9 leads back to no kind.
  const std::pair<int, int> kinds[] = {{0, 0}, {1, 1}, {2, 2}, {5, 3}, {6, 4}, {9, 5}, {10, 6}, {11, 7}, {14, 8}, {3, 9}, {99, 9}};
  for (auto [kind, index] : kinds) {
    EXPECT_EQ(VideoKindToIndex(kind), index) << kind;
    if (index < 9) {
      EXPECT_EQ(IndexToVideoKind(index), kind);
    }
  }
  EXPECT_EQ(IndexToVideoKind(9), std::nullopt);
  EXPECT_EQ(IndexToVideoKind(-1), std::nullopt);
  EXPECT_EQ(VideoKindNames().size(), 10);
  // The track list runs from "01" to "30" in two-digit form.
  EXPECT_EQ(TrackNumberItems().first(), "01");
  EXPECT_EQ(TrackNumberItems().last(), "30");

  // An unknown media kind and a rating out of range survive an unchanged save.
  TFileTagData d;
  d.VideoKind = 3;
  d.Rating = 9;
  // Kind 3 shows as index 9 and rating 9 as index 5. Applying the values keeps kind 3, because
  // index 9 gives no kind, while the rating becomes 0 through index 5.
  TTagEditorValues v = ValuesFromRecord(d, {});
  EXPECT_EQ(v.VideoKindIndex, 9);
  EXPECT_EQ(v.RatingIndex, 5);
  ApplyValues(d, v, {});
  EXPECT_EQ(d.VideoKind, 3);
  EXPECT_EQ(d.Rating, 0);
}

TEST(TagEditorFields, Mp4NumberRules)
{
  // Track numbers allow digits, a slash and surrounding spaces, so "3 of 12", "A1" and "1.5" are
  // flagged. BPM allows a decimal point or comma, so "120 bpm" and "1/2" are flagged.
  const std::pair<const char*, bool> track[] = {{"", false}, {"3/12", false}, {" 7 ", false}, {"3 of 12", true}, {"A1", true}, {"1.5", true}};
  for (auto [text, bad] : track)
    EXPECT_EQ(HasNonTrackNumberChars(QString::fromUtf8(text)), bad) << text;
  const std::pair<const char*, bool> bpm[] = {{"", false}, {"120.5", false}, {"120,5", false}, {"120 bpm", true}, {"1/2", true}};
  for (auto [text, bad] : bpm)
    EXPECT_EQ(HasNonBpmChars(QString::fromUtf8(text)), bad) << text;

  TFileTagData d;
  d.TrackNr = QStringLiteral("3 of 12");
  // The notice applies only to MP4 names, matched case-blind (.M4A, .m4b, .mp4). It is needed when
  // a number field holds disallowed text: "3/12" and "120,5" pass, but "one" in the disc number
  // triggers it.
  EXPECT_TRUE(Mp4NumbersNoticeNeeded(QStringLiteral("/m/a.M4A"), d));
  EXPECT_FALSE(Mp4NumbersNoticeNeeded(QStringLiteral("/m/a.mp3"), d));
  d.TrackNr = QStringLiteral("3/12");
  d.BPM = QStringLiteral("120,5");
  EXPECT_FALSE(Mp4NumbersNoticeNeeded(QStringLiteral("/m/a.m4b"), d));
  d.DiscNr = QStringLiteral("one");
  EXPECT_TRUE(Mp4NumbersNoticeNeeded(QStringLiteral("/m/a.mp4"), d));

  EXPECT_TRUE(IsDigitsOnly(QStringLiteral("0123")));
  EXPECT_FALSE(IsDigitsOnly(QStringLiteral("1a")));
  EXPECT_FALSE(IsDigitsOnly(QStringLiteral("٣"))); // an Arabic-Indic digit is no key 0 to 9
}

TEST(TagEditorFields, TickedFieldsAloneAndPartialFlagsKeepEachFilesValues)
{
  TFileTagData file;
  file.Title = QStringLiteral("own title");
  file.Album = QStringLiteral("own album");
  file.Rating = 2;
  file.VideoKind = 6;
  file.PartOfACompilation = true;
  file.Podcast = false;
  file.Sorting.Artist = QStringLiteral("own sort");

  // The values start from an empty record and then get new texts, a rating index and two
  // three-state flags.
  TTagEditorValues v = ValuesFromRecord(TFileTagData(), {});
  v.Texts[TagTitle] = QStringLiteral("new title");
  v.Texts[TagAlbum] = QStringLiteral("new album");
  v.Texts[502] = QStringLiteral("new sort");
  v.RatingIndex = 4;
  v.VideoKindIndex = 9; // "Unknown" keeps the file's kind even when ticked
  v.Compilation = Qt::PartiallyChecked;
  v.Podcast = Qt::Checked;

  TFileTagData d = file;
  const std::set<int> ticked = {TagAlbum, 502, TagVideoKind};
  // With a ticked set, only Album, sort field 502 and the media kind are applied, so Title and
  // Rating keep the file's values. The ticked kind index 9 keeps kind 6. The flags act outside the
  // set: PartiallyChecked keeps the file's true, and Checked turns Podcast on.
  ApplyValues(d, v, {}, &ticked);
  EXPECT_EQ(d.Title, "own title");
  EXPECT_EQ(d.Album, "new album");
  EXPECT_EQ(d.Sorting.Artist, "new sort");
  EXPECT_EQ(d.Rating, 2);
  EXPECT_EQ(d.VideoKind, 6);
  EXPECT_TRUE(d.PartOfACompilation);
  EXPECT_TRUE(d.Podcast);

  // One file: every field.
  d = file;
  // Without a ticked set every field is applied, so rating index 4 gives rating 5.
  ApplyValues(d, v, {});
  EXPECT_EQ(d.Title, "new title");
  EXPECT_EQ(d.Rating, 5);

  const std::tuple<int, int, Qt::CheckState> merges[] = {
      {3, 0, Qt::Unchecked}, {3, 3, Qt::Checked}, {3, 1, Qt::PartiallyChecked}, {0, 0, Qt::Unchecked}};
  for (auto [files, with, state] : merges)
    EXPECT_EQ(MergeFlag(files, with), state) << files << " " << with;
}

TEST(TagEditorFields, AtMostOneAlbumArtistNotice)
{
  struct Case {
    const char* Before;
    const char* After;
    bool Compilation, AutoVarious, Always, IfClear, ShowVarious, ShowCopy;
    TAlbumArtistNotice Notice;
  };
  using N = TAlbumArtistNotice;
  // Each case sets the album artist before and after the save, the three copy options and the two
  // message switches, and expects at most one notice. Copying when the field was clear needs the
  // before value to be empty, which " x " is not.
  const Case cases[] = {
      {"", "", true, true, true, true, true, true, N::None},                   // nothing changed
      {"", "Various Artists", true, true, false, false, true, true, N::VariousArtists},
      {"", "Various Artists", true, true, false, false, false, true, N::None}, // notice switched off
      {"", "Artist", false, false, true, false, true, true, N::Copied},
      {"", "Artist", false, false, false, true, true, true, N::Copied},
      {" x ", "Artist", false, false, false, true, true, true, N::None}, // only copied when it was clear
      {"a", "Artist", false, false, true, false, true, false, N::None},
  };
  for (const Case& c : cases) {
    TAlbumArtistNoticeInput in;
    in.AlbumArtistBefore = QString::fromUtf8(c.Before);
    in.AlbumArtistAfter = QString::fromUtf8(c.After);
    in.PartOfACompilation = c.Compilation;
    in.AutoSetAlbumArtistToVariousArtists = c.AutoVarious;
    in.AlwaysCopyArtistToAlbumArtistOnSave = c.Always;
    in.CopyArtistToAlbumArtistOnSave = c.IfClear;
    in.ShowVariousMessage = c.ShowVarious;
    in.ShowCopyMessage = c.ShowCopy;
    EXPECT_EQ(AlbumArtistNoticeAfterSave(in), c.Notice) << c.Before << " -> " << c.After;
  }
}

TEST(TagEditorFields, FieldsOfFilesOfNoKnownFormatAreNotSupported)
{
  const TWriteTagsOptions o;
  // Known formats support the field, while an unknown extension or the unknown tag 777 does not.
  EXPECT_TRUE(FieldSupported(QStringLiteral("/m/a.flac"), TagLyrics, o));
  EXPECT_TRUE(FieldSupported(QStringLiteral("/m/a.wma"), TagCoverPicture, o));
  EXPECT_FALSE(FieldSupported(QStringLiteral("/m/a.txt"), TagTitle, o));
  EXPECT_FALSE(FieldSupported(QStringLiteral("/m/a.mp3"), 777, o));
}

// --- every format keeps what the editor writes ------------------------------------


TEST(TagEditorFields, EveryFormatKeepsEveryFieldTheEditorWrites)
{
  TOptionsGuard options;
  TRecordingReporter reporter;
  const TTagging tagging({}, &reporter);
  // For each of nine formats, fills every text control with "v<tag> ü" and sets the flags, the
  // rating, the kind and a picture. It then saves the file, reads it back and compares only the
  // fields the format supports.
  for (const char* ext : {"mp3", "flac", "m4a", "wma", "ogg", "opus", "wv", "wav", "aiff"}) {
    const QString extension = QString::fromLatin1(ext);
    const QByteArray audio = MakeAudio(extension);
    LY_REQUIRE_AUDIO(audio, ext);
    TTempDir dir;
    const QString path = dir.File("t." + extension);
    WriteFileBytes(path, audio);

    TTagEditorValues v;
    for (const TEditorField& f : TagEditorFields())
      if (f.Member || f.SortMember)
        v.Texts[f.Tag] = QStringLiteral("v%1 ü").arg(f.Tag);
    // The number fields get the last two digits of their tag as a plain number, so they stay valid
    // numbers in every format.
    for (int tag : {TagTrackNr, TagDiscNr, TagBpm, TagSeasonNumber, TagEpisodeNumber})
      v.Texts[tag] = QString::number(tag % 100);
    v.Texts[TagYear] = QStringLiteral("1999");
    v.Texts[TagGenre] = QStringLiteral("Rock");
    v.RatingIndex = 3;
    v.VideoKindIndex = 6;
    v.Compilation = Qt::Checked;
    v.Podcast = Qt::Checked;
    TFileTagData loaded;
    QByteArray picture;
    // Reading first loads the record to save over, and the picture is then replaced with fixed
    // bytes so the save writes a new one.
    ASSERT_TRUE(TagEditorFile::Read(tagging, loaded, path, &picture)) << ext;
    picture = QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC");
    const TSingleSaveResult r =
        SaveSingleFile(tagging, loaded, v, {}, path, picture, AlbumArtistNoticeOptions(tagging.Options, true, true));
    ASSERT_TRUE(r.Ok) << ext << reporter.Messages.join(u'\n').toStdString();

    TFileTagData back;
    QByteArray backPicture;
    ASSERT_TRUE(TagEditorFile::Read(tagging, back, path, &backPicture)) << ext;
    const TTagEditorValues got = ValuesFromRecord(back, {});
    for (const auto& [tag, text] : v.Texts) {
      if (!FieldSupported(path, tag, tagging.Options))
        continue;
      QString value = got.Texts.at(tag);
      if (IsMp4FileName(path) && (tag == TagTrackNr || tag == TagDiscNr))
        value = QString::number(value.toInt()); // MP4 keeps numbers, shown with two digits
      EXPECT_EQ(value, text) << ext << " field " << tag;
    }
    EXPECT_EQ(got.RatingIndex, 3) << ext;
    EXPECT_EQ(got.VideoKindIndex, 6) << ext;
    EXPECT_EQ(got.Compilation, Qt::Checked) << ext;
    EXPECT_EQ(got.Podcast, Qt::Checked) << ext;
    // The picture read back must equal the bytes saved, byte for byte.
    EXPECT_EQ(backPicture, picture) << ext;
  }
}
