// Finding rows by field values: the matching table (case, whole words,
// punctuation), the fields searched, the history, and the walks over the
// visible rows.

#include "tests/common/filelist_fixtures.h"

#include "core/filelist/find_rules.h"
#include "core/settings/settings_store.h"

#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace lytest;

// Whole-word matching needs the text bounded by the field's start or end, a blank, or punctuation.
// A hyphen is no boundary but "/", brackets and "№" are. Case-insensitive matching folds by
// Unicode rules, and an empty search text never matches.
TEST(FindRules, TextMatching)
{
  const struct {
    const char* Search;
    const char* Field;
    bool Whole, Case, Want;
  } cases[] = {
      {"beat", "Beatles", false, false, true},
      {"beat", "Beatles", false, true, false},
      {"live", "Live at the Club", true, false, true},
      {"live", "Best of Live", true, false, true},
      {"live", "Alive", true, false, false},
      {"live", "Live", true, false, true}, // the word alone
      {"live", "ALIVE and live", true, false, true},
      {"rock", "rock-n-roll", true, false, false}, // the hyphen is no separator
      {"rock", "rock/pop", true, false, true},
      {"rock", "(rock)", true, false, true},
      {"rock", "Rock", true, true, false},
      {"straße", "STRASSE", false, false, true},   // upper case by Unicode rules
      {"ёлка", "Новая ЁЛКА", true, false, true},
      {"no 5", "Symphony №5", true, false, false},
      {"5", "Symphony №5", true, false, true},
      {"", "anything", false, false, false},
      {"", "", true, false, false},
      {"a b", "x a b y", true, false, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TextMatchesFind(QString::fromUtf8(c.Search), QString::fromUtf8(c.Field), c.Whole, c.Case), c.Want)
        << c.Search << " in " << c.Field << " whole " << c.Whole << " case " << c.Case;
  // Each listed character becomes one blank, while "-" and "=" are kept as they are.
  EXPECT_EQ(ReplacePunctuationWithBlanks(QString::fromUtf8("a~`!@#$%^&*()_+{}[]\\|;:\"'<>?,./№b-=")),
            "a" + QString(31, u' ') + "b-="); // 31 distinct characters
}

TEST(FindRules, FieldsHistoryAndSettings)
{
  // A file row with a dotted name and a remixer tag, to show which fields are searched.
  TTreeData row;
  row.IsFile = true;
  row.FileName = "Song.Title.mp3";
  row.FileTagData.RemixedBy = "DJ Remix";
  TFindOptions o;
  o.Text = "title";
  EXPECT_TRUE(NodeMatchesFind(row, o)); // file name without its extension
  o.Text = "mp3";
  // The extension is not part of the searched name.
  EXPECT_FALSE(NodeMatchesFind(row, o));
  o.Text = "remix";
  EXPECT_FALSE(NodeMatchesFind(row, o)); // not ticked by default
  // Field 30, captioned "Remixed by", makes the remixer tag searchable once it is ticked.
  o.Fields[30] = true;
  EXPECT_TRUE(NodeMatchesFind(row, o));
  row.IsFile = false; // a folder row never matches
  EXPECT_FALSE(NodeMatchesFind(row, o));
  EXPECT_EQ(FindFieldCaption(30), "Remixed by");
  EXPECT_EQ(FindFieldCaption(12), "Track #");

  // The entry moves to the front, and "B" and "b" stay separate entries. An empty text also goes
  // to the front.
  QStringList history{"b", "a", "B"};
  UpdateFindHistory(history, "B");
  EXPECT_EQ(history, (QStringList{"B", "b", "a"}));
  UpdateFindHistory(history, "");
  EXPECT_EQ(history.first(), "");

  TTempDir dir;
  // The settings are stored under the temporary folder. The store is closed first so that it
  // reopens there.
  QStandardPaths::setTestModeEnabled(true);
  ProgramSettings.Close();
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.Path());
  TFindSettings s;
  s.Load(ProgramSettings);
  EXPECT_EQ(s.Fields, DefaultFindFields());
  EXPECT_FALSE(s.MoreOptions);
  s.Fields[0] = false;
  s.Fields[20] = true;
  s.MoreOptions = true;
  // Save writes each field flag as "Check-<index>" under "FormFind", so field 20 reads back as
  // true.
  s.Save(ProgramSettings);
  ProgramSettings.Close();
  EXPECT_TRUE(ProgramSettings.ReadBool("FormFind", "Check-20", false));
  TFindSettings back;
  back.Load(ProgramSettings);
  EXPECT_EQ(back.Fields, s.Fields);
  EXPECT_TRUE(back.MoreOptions);
  ProgramSettings.Close();
}

TEST(FindRules, WalksOverVisibleRowsWithoutWrapping)
{
  TTempDir dir;
  MakeFile(dir.File("Live Folder/a.mp3"), "Title=Live one");
  MakeFile(dir.File("Live Folder/b.mp3"), "Title=Other");
  MakeFile(dir.File("c.mp3"), "Title=Best of Live");
  MakeFile(dir.File("d.mp3"), "Title=live");
  TTestModel t;
  t.Model.SetSearchSubfolders(true);
  t.Model.SetCurrentFolder(dir.Path());
  TFindOptions o;
  o.Text = "live";
  o.WholeWords = true;

  // "Live Folder" matches by name but, being a folder row, is never returned. b.mp3 has no match.
  std::vector<TFileListNode*> all = FindAllMatches(t.Model, o);
  QStringList names;
  for (TFileListNode* n : all)
    names << n->Data.FileName;
  EXPECT_EQ(names, (QStringList{"a.mp3", "c.mp3", "d.mp3"})); // the folder row never

  // nullptr starts from the first row going forward and from the last row going backward. Neither
  // direction wraps around at the end.
  TFileListNode* n = FindNextMatch(t.Model, nullptr, true, o);
  ASSERT_TRUE(n);
  EXPECT_EQ(n->Data.FileName, "a.mp3");
  n = FindNextMatch(t.Model, n, true, o);
  ASSERT_TRUE(n);
  EXPECT_EQ(n->Data.FileName, "c.mp3");
  EXPECT_EQ(FindNextMatch(t.Model, t.Find("d.mp3"), true, o), nullptr); // no wrap-around
  n = FindNextMatch(t.Model, nullptr, false, o);
  ASSERT_TRUE(n);
  EXPECT_EQ(n->Data.FileName, "d.mp3");
  EXPECT_EQ(FindNextMatch(t.Model, t.Find("a.mp3"), false, o), nullptr);

  // A row the filter hides is neither found nor counted.
  t.Model.FilterList("Best*", 3, false);
  // After the filter "Best*" on column 3, c.mp3 is the only visible row that matches.
  names.clear();
  for (TFileListNode* m : FindAllMatches(t.Model, o))
    names << m->Data.FileName;
  EXPECT_EQ(names, QStringList{"c.mp3"});
}
