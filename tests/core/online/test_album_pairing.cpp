/*
 * Checks how web album titles are paired with a folder's files and how those rows are then
 * rearranged. PairTitlesWithFiles makes as many rows as the longer of the two lists. It fills the
 * short side with the "File not found!" or "Title not found!" placeholder and numbers the titled
 * rows. MoveTitles, MoveFiles, RemoveTitles, RemoveFileOfRow and DropRows then reorder that same
 * list in place, and the tests read whole columns back to compare them. The last tests split
 * compilation lines for each web source and copy one paired row into a tag under the user's write
 * choices.
 */
#include "core/online/album_pairing.h"

#include <gtest/gtest.h>

namespace {

// Gathers one string member of every row, in list order, through a pointer to member, so that a
// whole column can be compared at once.
QStringList Column(const QList<TWriteWebTreeData>& L, QString TWriteWebTreeData::*Field)
{
  QStringList r;
  for (const TWriteWebTreeData& d : L)
    r << d.*Field;
  return r;
}

} // namespace

TEST(AlbumPairing, TitlesMeetFiles)
{
  const QStringList files{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"};
  {
    SCOPED_TRACE("more titles than files");
    // Four titles against three files: the fourth row gets the file placeholder and stays
    // unchecked. The flags false, true give zero-padded "NN/total" numbers, such as "04/04".
    const auto l = PairTitlesWithFiles(files, {"T1", "T2", "T3", "T4"}, false, true);
    EXPECT_EQ(Column(l, &TWriteWebTreeData::FileName), (QStringList{"a.mp3", "b.mp3", "c.mp3", "File not found!"}));
    EXPECT_EQ(Column(l, &TWriteWebTreeData::TrackNumber), (QStringList{"01/04", "02/04", "03/04", "04/04"}));
    EXPECT_TRUE(l[2].Checked);
    EXPECT_FALSE(l[3].Checked);
    EXPECT_FALSE(l[3].HasFile());
  }
  {
    SCOPED_TRACE("more files than titles");
    // With the flags true, false the number is bare ("1"). The rows past the single title get the
    // title placeholder and an empty track number.
    const auto l = PairTitlesWithFiles(files, {"T1"}, true, false);
    EXPECT_EQ(Column(l, &TWriteWebTreeData::Title), (QStringList{"T1", "Title not found!", "Title not found!"}));
    EXPECT_EQ(Column(l, &TWriteWebTreeData::TrackNumber), (QStringList{"1", "", ""}));
  }
}

TEST(AlbumPairing, MovingAndRemovingTitles)
{
  // Each case applies one change to the same starting list (T1..T4 against a, b, c and the
  // placeholder) and gives the title and file columns expected afterwards.
  struct TCase {
    const char* Name;
    // Checks its own returned indexes. Moving row 0 down swaps T1 and T2 and reports {1}. Moving
    // only the top row up changes nothing and reports nothing. With {0, 2} moved up, row 0 stays,
    // T3 goes to row 1, and {0, 1} comes back.
    std::function<void(QList<TWriteWebTreeData>&)> Act;
    QStringList Titles;
    // MoveTitles leaves the file names where they are, while MoveFiles moves only file names.
    // Removing T2 lets T4 move up onto c, which drops the placeholder row. Removing two titles
    // leaves c untitled.
    QStringList Files;
  } cases[] = {
      {"down", [](auto& L) { EXPECT_EQ(MoveTitles(L, {0}, 1), QList<int>{1}); }, {"T2", "T1", "T3", "T4"}, {"a", "b", "c", "File not found!"}},
      {"two up", [](auto& L) { EXPECT_EQ(MoveTitles(L, {2, 3}, -1), (QList<int>{1, 2})); }, {"T1", "T3", "T4", "T2"}, {"a", "b", "c", "File not found!"}},
      {"top cannot go up", [](auto& L) { EXPECT_EQ(MoveTitles(L, {0}, -1), QList<int>()); }, {"T1", "T2", "T3", "T4"}, {"a", "b", "c", "File not found!"}},
      // Each chosen row on its own: the one at the edge stays, the others move.
      {"top stays, the third goes up", [](auto& L) { EXPECT_EQ(MoveTitles(L, {0, 2}, -1), (QList<int>{0, 1})); },
       {"T1", "T3", "T2", "T4"}, {"a", "b", "c", "File not found!"}},
      {"a block at the top stays, the last goes up", [](auto& L) { EXPECT_EQ(MoveTitles(L, {0, 1, 3}, -1), (QList<int>{0, 1, 2})); },
       {"T1", "T2", "T4", "T3"}, {"a", "b", "c", "File not found!"}},
      {"bottom stays, the first goes down", [](auto& L) { EXPECT_EQ(MoveTitles(L, {0, 3}, 1), (QList<int>{1, 3})); },
       {"T2", "T1", "T3", "T4"}, {"a", "b", "c", "File not found!"}},
      {"files: the bottom one stays, the top one goes down", [](auto& L) { EXPECT_EQ(MoveFiles(L, {0, 3}, 1), (QList<int>{1, 3})); },
       {"T1", "T2", "T3", "T4"}, {"b", "a", "c", "File not found!"}},
      {"remove one: the extra title finds a file", [](auto& L) { RemoveTitles(L, {1}); }, {"T1", "T3", "T4"}, {"a", "b", "c"}},
      {"remove two: a file is left without title", [](auto& L) { RemoveTitles(L, {0, 3}); },
       {"T2", "T3", "Title not found!"}, {"a", "b", "c"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Built anew for every case, so one case's change never reaches the next.
    auto l = PairTitlesWithFiles({"/m/a", "/m/b", "/m/c"}, {"T1", "T2", "T3", "T4"}, false, true);
    c.Act(l);
    EXPECT_EQ(Column(l, &TWriteWebTreeData::Title), c.Titles);
    EXPECT_EQ(Column(l, &TWriteWebTreeData::FileName), c.Files);
  }
  // Track numbers go with their titles.
  auto l = PairTitlesWithFiles({"/m/a", "/m/b"}, {"T1", "T2"}, false, true);
  // T2 moves to row 0 and brings "02/02" along, so the number follows the title, not the row.
  MoveTitles(l, {1}, -1);
  EXPECT_EQ(l[0].TrackNumber, QStringLiteral("02/02"));
}

TEST(AlbumPairing, DroppingRowsFormsOneBlockAtTheTarget)
{
  // Five files a..e paired with titles T1..T5 (e.mp3 has no title when only
  // four titles came): each case drags the chosen rows onto one row.
  struct TCase {
    const char* Name;
    // How many of T1..T5 are made; with 4, e.mp3 stays untitled.
    int Titles;
    QList<int> Rows;
    int Target;
    TRowDropMode Mode;
    // True drags file names; false drags titles.
    bool Files;
    QStringList FileNames, TitlesAfter, Numbers;
    // Rows the dragged items sit in afterwards, ascending. For example, T1 and T3 (rows 0 and 2)
    // dropped above row 4 give T2, T4, T1, T3, T5, so they now sit in {2, 3}.
    QList<int> Now;
  } cases[] = {
      {"one title up, above the first", 5, {3}, 0, TRowDropMode::Above, false,
       {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"}, {"T4", "T1", "T2", "T3", "T5"}, {"4", "1", "2", "3", "5"}, {0}},
      {"one title down, below the last", 5, {0}, 4, TRowDropMode::Below, false,
       {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"}, {"T2", "T3", "T4", "T5", "T1"}, {"2", "3", "4", "5", "1"}, {4}},
      {"two files from both sides onto the middle", 5, {0, 4}, 2, TRowDropMode::On, true,
       {"b.mp3", "c.mp3", "a.mp3", "e.mp3", "d.mp3"}, {"T1", "T2", "T3", "T4", "T5"}, {"1", "2", "3", "4", "5"}, {2, 3}},
      {"a scattered pair above a row", 5, {0, 2}, 4, TRowDropMode::Above, false,
       {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"}, {"T2", "T4", "T1", "T3", "T5"}, {"2", "4", "1", "3", "5"}, {2, 3}},
      {"dropped on itself: nothing moves", 5, {2}, 2, TRowDropMode::On, true,
       {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"}, {"T1", "T2", "T3", "T4", "T5"}, {"1", "2", "3", "4", "5"}, {}},
      {"the untitled file's row goes up; titles stay", 4, {4}, 1, TRowDropMode::Above, true,
       {"a.mp3", "e.mp3", "b.mp3", "c.mp3", "d.mp3"}, {"T1", "T2", "T3", "T4", "Title not found!"},
       {"1", "2", "3", "4", ""}, {1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QStringList titles;
    for (int i = 1; i <= c.Titles; ++i)
      titles << QStringLiteral("T%1").arg(i);
    // Pairing here uses bare numbers, and the numbers go with their titles: after T4 goes above
    // row 0 they read 4, 1, 2, 3, 5.
    auto l = PairTitlesWithFiles({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/d.mp3", "/m/e.mp3"}, titles, true, false);
    const QList<int> now = DropRows(l, c.Rows, c.Target, c.Mode, c.Files);
    EXPECT_EQ(now, c.Now);
    EXPECT_EQ(Column(l, &TWriteWebTreeData::FileName), c.FileNames);
    EXPECT_EQ(Column(l, &TWriteWebTreeData::Title), c.TitlesAfter);
    EXPECT_EQ(Column(l, &TWriteWebTreeData::TrackNumber), c.Numbers);
    // Whatever moved, every row that still has a file keeps its full path in step with its short
    // name and stays checked.
    for (const TWriteWebTreeData& d : l)
      if (d.HasFile()) {
        EXPECT_EQ(d.FullFileName, "/m/" + d.FileName);
        EXPECT_TRUE(d.Checked);
      }
  }
  {
    SCOPED_TRACE("a title dragged away from a row whose file was removed: that row goes");
    auto l = PairTitlesWithFiles({"/m/a.mp3", "/m/b.mp3"}, {"T1"}, true, false);
    // Row 0 loses a.mp3. Once T1 is dragged below row 1, row 0 holds neither file nor title and is
    // removed, leaving b.mp3 with T1 at index {0}.
    RemoveFileOfRow(l, 0);
    EXPECT_EQ(DropRows(l, {0}, 1, TRowDropMode::Below, false), (QList<int>{0}));
    EXPECT_EQ(Column(l, &TWriteWebTreeData::FileName), (QStringList{"b.mp3"}));
    EXPECT_EQ(Column(l, &TWriteWebTreeData::Title), (QStringList{"T1"}));
    // The untitled b.mp3 dragged above a.mp3 takes its title.
    auto m = PairTitlesWithFiles({"/m/a.mp3", "/m/b.mp3"}, {"T1"}, true, false);
    // b.mp3 lands in row 0 and takes T1 there, which leaves a.mp3 with the title placeholder.
    // FileIndex stays 1, b.mp3's place in the list given to the pairing.
    EXPECT_EQ(DropRows(m, {1}, 0, TRowDropMode::Above, true), (QList<int>{0}));
    EXPECT_EQ(Column(m, &TWriteWebTreeData::FileName), (QStringList{"b.mp3", "a.mp3"}));
    EXPECT_EQ(m[0].FileIndex, 1);
    EXPECT_EQ(Column(m, &TWriteWebTreeData::Title), (QStringList{"T1", "Title not found!"}));
  }
  {
    SCOPED_TRACE("rows or target out of range change nothing");
    auto l = PairTitlesWithFiles({"/m/a.mp3", "/m/b.mp3"}, {"T1", "T2"}, true, false);
    const auto before = Column(l, &TWriteWebTreeData::Title);
    // An out-of-range source row, an out-of-range target and an empty selection each return
    // nothing and leave the titles unchanged.
    EXPECT_TRUE(DropRows(l, {5}, 0, TRowDropMode::On, false).isEmpty());
    EXPECT_TRUE(DropRows(l, {1}, 7, TRowDropMode::On, false).isEmpty());
    EXPECT_TRUE(DropRows(l, {}, 0, TRowDropMode::On, false).isEmpty());
    EXPECT_EQ(Column(l, &TWriteWebTreeData::Title), before);
  }
}

TEST(AlbumPairing, CompilationTitlesBySource)
{
  // Each source has its own separator. One splits "title - artist" at a spaced hyphen, so a hyphen
  // inside a word stays. Another splits "artist / title", preferring a spaced slash so that a
  // slash inside the artist survives, but it also splits at a bare slash. The third splits only at
  // "-///-". When no separator matches, the whole line is the title and the artist is empty.
  struct TCase {
    TWebSource Source;
    const char* Line;
    const char* Title;
    const char* Artist;
  } cases[] = {
      {TWebSource::Amazon, "Song - Artist C", "Song", "Artist C"},
      {TWebSource::Amazon, "Song", "Song", ""},
      {TWebSource::Amazon, "Hip-Hop Song - Jay-Z", "Hip-Hop Song", "Jay-Z"},
      {TWebSource::TrackType, "AC/DC / Thunderstruck", "Thunderstruck", "AC/DC"},
      {TWebSource::TrackType, "Anna/Song", "Song", "Anna"},
      {TWebSource::Discogs, "Song -///- Bert", "Song", "Bert"},
      {TWebSource::Discogs, "Song - Not A Separator", "Song - Not A Separator", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    QString title;
    QString artist;
    SplitWebCompilationTitle(c.Source, QString::fromUtf8(c.Line), title, artist);
    EXPECT_EQ(title, QString::fromUtf8(c.Title));
    EXPECT_EQ(artist, QString::fromUtf8(c.Artist));
  }
}

TEST(AlbumPairing, RowIntoTag)
{
  // In this first pass, without Compilation, the title is split from the line but Artist takes the
  // choice text. The row number "01/01" comes from the false, true pairing. A comment of only
  // spaces leaves the tag's "kept" comment alone until AlbumCameWithComment is set.
  const auto rows = PairTitlesWithFiles({"/m/a"}, {"Song -///- Bert"}, false, true);
  TWebWriteChoices c;
  c.ArtistText = QStringLiteral("Various Artists");
  c.AlbumText = QStringLiteral("Hits");
  c.LabelText = QStringLiteral("Label");
  c.CommentText = QStringLiteral("  ");
  TFileTagData d;
  d.Comment = QStringLiteral("kept");
  ApplyWebAlbumToTag(d, rows[0], TWebSource::Discogs, c);
  EXPECT_EQ(d.Title, QStringLiteral("Song"));
  EXPECT_EQ(d.Artist, QStringLiteral("Various Artists"));
  EXPECT_EQ(d.TrackNr, QStringLiteral("01/01"));
  EXPECT_EQ(d.LabelTitle, QStringLiteral("Label"));
  EXPECT_EQ(d.Comment, QStringLiteral("kept")); // an empty memo for an album without review
  c.Compilation = true;
  c.AlbumCameWithComment = true;
  // With Compilation on, the split-off artist goes to Artist and the choice text to AlbumArtist.
  ApplyWebAlbumToTag(d, rows[0], TWebSource::Discogs, c);
  EXPECT_TRUE(d.PartOfACompilation);
  EXPECT_EQ(d.Artist, QStringLiteral("Bert"));
  EXPECT_EQ(d.AlbumArtist, QStringLiteral("Various Artists"));
  EXPECT_EQ(d.Comment, QStringLiteral("  ")); // the user emptied the review
  TWebWriteChoices o;
  // The split-off artist goes to OrigArtist instead, while Title keeps only the song part.
  o.TitleOrigArtist = true;
  TFileTagData e;
  ApplyWebAlbumToTag(e, PairTitlesWithFiles({"/m/a"}, {"Yesterday - The Beatles"}, false, true)[0], TWebSource::Amazon, o);
  EXPECT_EQ(e.Title, QStringLiteral("Yesterday"));
  EXPECT_EQ(e.OrigArtist, QStringLiteral("The Beatles"));
}
