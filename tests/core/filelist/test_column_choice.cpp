// The column choice behind the columns page and the "More..." window: entries
// from the first chosen column on, and the read-back by caption.

#include "core/filelist/column_choice.h"

#include <gtest/gtest.h>

namespace {

const QStringList Captions{"File Name", "Artist", "Title", "Bit Depth"};

TEST(ColumnChoice, EntriesStartAtTheFirstChosenColumnAndFollowVisibility)
{
  const QList<TColumnChoiceEntry> e = ColumnChoiceEntries(Captions, {true, true, false}, 1);
  ASSERT_EQ(e.size(), 3);
  EXPECT_EQ(e[0].Name, "Artist");
  EXPECT_TRUE(e[0].Checked);
  EXPECT_FALSE(e[1].Checked);
  // No visibility known for the last column: hidden.
  EXPECT_EQ(e[2].Name, "Bit Depth");
  EXPECT_FALSE(e[2].Checked);
  EXPECT_EQ(ColumnChoiceEntries(Captions, {}, 0).size(), 4);
  EXPECT_TRUE(ColumnChoiceEntries(Captions, {}, 9).isEmpty());
}

TEST(ColumnChoice, TicksAreReadBackByCaption)
{
  const QList<bool> before{true, true, false, false};
  const struct {
    const char* Case;
    QList<TColumnChoiceEntry> Entries;
    QList<bool> After;
  } table[] = {
      {"tick and untick", {{"Artist", false}, {"Title", true}}, {true, false, true, false}},
      {"a caption no entry names keeps its visibility", {{"Title", true}}, {true, true, true, false}},
      {"an entry naming no column changes nothing", {{"Composer", true}}, before},
      {"the first column is never touched from the second on", {{"File Name", false}}, before},
      {"the last entry of a name wins", {{"Bit Depth", true}, {"Bit Depth", false}}, before},
  };
  for (const auto& t : table) {
    SCOPED_TRACE(t.Case);
    EXPECT_EQ(ApplyColumnChoice(Captions, before, t.Entries, 1), t.After);
  }
  // A short visibility list is padded with hidden columns.
  EXPECT_EQ(ApplyColumnChoice(Captions, {true}, {{"Title", true}}, 1), (QList<bool>{true, false, true, false}));
}

} // namespace
