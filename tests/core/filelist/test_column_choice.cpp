// The column choice behind the columns page and the "More..." window: entries
// from the first chosen column on, and the read-back by caption.

#include "core/filelist/column_choice.h"

#include <gtest/gtest.h>

namespace {

const QStringList Captions{"File Name", "Artist", "Title", "Bit Depth"};
// Two picture columns whose headers carry no text.
const QStringList Unnamed{"File Name", "", "", "Title"};

TEST(ColumnChoice, EntriesStartAtTheFirstChosenColumnAndFollowVisibility)
{
  const QList<TColumnChoiceEntry> e = ColumnChoiceEntries(Captions, {true, true, false}, 1);
  ASSERT_EQ(e.size(), 3);
  EXPECT_EQ(e[0].Name, "Artist");
  EXPECT_EQ(e[0].Column, 1);
  EXPECT_EQ(e[2].Column, 3);
  EXPECT_TRUE(e[0].Checked);
  EXPECT_FALSE(e[1].Checked);
  // No visibility known for the last column: hidden.
  EXPECT_EQ(e[2].Name, "Bit Depth");
  EXPECT_FALSE(e[2].Checked);
  EXPECT_EQ(ColumnChoiceEntries(Captions, {}, 0).size(), 4);
  EXPECT_TRUE(ColumnChoiceEntries(Captions, {}, 9).isEmpty());
}

TEST(ColumnChoice, TicksAreReadBackByColumnIndex)
{
  const QList<bool> before{true, true, false, false};
  const struct {
    const char* Case;
    QList<TColumnChoiceEntry> Entries;
    QList<bool> After;
  } table[] = {
      {"tick and untick", {{"Artist", false, 1}, {"Title", true, 2}}, {true, false, true, false}},
      {"a column no entry belongs to keeps its visibility", {{"Title", true, 2}}, {true, true, true, false}},
      {"an entry of no column changes nothing", {{"Composer", true, 7}, {"Lost", true, -1}}, before},
      {"the name does not matter, the index does", {{"Artist", true, 3}}, {true, true, false, true}},
      {"the first column is never touched from the second on", {{"File Name", false, 0}}, before},
      {"the last entry of a column wins", {{"Bit Depth", true, 3}, {"Bit Depth", false, 3}}, before},
  };
  for (const auto& t : table) {
    SCOPED_TRACE(t.Case);
    EXPECT_EQ(ApplyColumnChoice(Captions, before, t.Entries, 1), t.After);
  }
  // A short visibility list is padded with hidden columns.
  EXPECT_EQ(ApplyColumnChoice(Captions, {true}, {{"Title", true, 2}}, 1), (QList<bool>{true, false, true, false}));
}

TEST(ColumnChoice, ColumnsOfTheSameCaptionKeepTheirOwnTicks)
{
  // Read back unchanged, the entries give back the visibility they came from.
  const QList<bool> before{true, true, false, true};
  EXPECT_EQ(ApplyColumnChoice(Unnamed, before, ColumnChoiceEntries(Unnamed, before, 1), 1), before);
  QList<TColumnChoiceEntry> e = ColumnChoiceEntries(Unnamed, before, 1);
  e[1].Checked = true; // the second unnamed column only
  EXPECT_EQ(ApplyColumnChoice(Unnamed, before, e, 1), (QList<bool>{true, true, true, true}));
}

} // namespace
