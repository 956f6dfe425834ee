// The case and replace rules: single texts, whole records and ID3v1 tags.

#include "tests/common/test_util.h"
#include "core/text/case_rules.h"
#include "taglib/toolkit/text.h"
#include "taglib/record/write_options.h"

#include <gtest/gtest.h>

using namespace lytest;

namespace {
// Names the single-text function a table row exercises; Apply maps each value to its call.
enum class Fn { Normalize, Illegal, Replace, EachWord, FirstLetter, KeepCase, WholeWordAll, WholeWordOnce };

// One table row: keep, before and after fill the options' KeepStrCase, ReplStrBefore and
// ReplStrAfter, and pattern and replacement are read only by whole-word rows. The empty defaults
// let a row stop after its expected output.
struct TextCase {
  Fn fn;
  QString in;
  QString out;
  QStringList keep = {};
  QStringList before = {};
  QStringList after = {};
  QString pattern = {};
  QString replacement = {};
};

// Runs the function a row names on its input. Normalize and Illegal take no options, and the
// whole-word rows take their pattern from the row, not from the options.
QString Apply(const TextCase& c, const TWriteTagsOptions& o)
{
  // The whole-word rows differ only in ReplaceAll: with it "the the theme" becomes "a a theme",
  // and without it only the first match goes, so "the the" becomes "a the".
  const int all = int(TReplaceFlag::ReplaceAll) | int(TReplaceFlag::IgnoreCase);
  switch (c.fn) {
  case Fn::Normalize: return NormalizeLineBreaks(c.in);
  case Fn::Illegal: return RemoveIllegalFileNameChars(c.in);
  case Fn::Replace: return ApplyReplaceStrings(c.in, o);
  case Fn::EachWord: return CapitalizeEachWord(c.in, o);
  case Fn::FirstLetter: return CapitalizeFirstLetter(c.in, o);
  case Fn::KeepCase: return ApplyKeepStrCase(c.in, o);
  case Fn::WholeWordAll: return ReplaceWholeWord(c.in, c.pattern, c.replacement, true, all);
  case Fn::WholeWordOnce:
    return ReplaceWholeWord(c.in, c.pattern, c.replacement, true, int(TReplaceFlag::IgnoreCase));
  }
  // Reached only for a value outside the enum, which gives an empty text.
  return {};
}
} // namespace

TEST(TextRules, Table)
{
  // Upper-casing ß gives two letters, so rows built on this text check that matches found in the
  // upper-cased text still land on the original indexes.
  const QString s = QString::fromUtf8("straße");
  const TextCase cases[] = {
      {Fn::Normalize, "a\nb\nc", "a\nb\nc"},
      {Fn::Normalize, "a\r\nb\nc", "a\r\nb\nc"},
      {Fn::Normalize, "a\n\rb", "a\nb"},
      {Fn::Normalize, "a\rb", "a\nb"},
      {Fn::Normalize, "a\r\nb\r\n", "a\r\nb\r\n"},
      {Fn::Normalize, "", ""},
      {Fn::Illegal, "a:b?c*d|e/f<g\"h>i\\j", "abcdefghi\\j"},
      {Fn::Illegal, "", ""},
      // Control characters become one space with the blanks around them.
      {Fn::Illegal, "Ninth\tTabbed", "Ninth Tabbed"},
      {Fn::Illegal, "Line \r\n  Break", "Line Break"},
      {Fn::Illegal, QStringLiteral("t") + QChar(0) + QStringLiteral(".sh"), "t .sh"},
      {Fn::Illegal, QStringLiteral("a\x7f\x1f") + QStringLiteral("b  c"), "a b  c"},
      {Fn::Illegal, "\tx\n", " x "},
      {Fn::Replace, "abc", "2c", {}, {"a", "ab"}, {"1", "2"}},
      {Fn::Replace, "ABC", "2C", {}, {"a", "ab"}, {"1", "2"}},
      {Fn::Replace, "abc", "bc", {}, {"a"}, {}},
      {Fn::Replace, "abc", "1bc", {}, {"", "a", ""}, {"x", "1", "y"}},
      {Fn::EachWord, "AC/DC's (live) best-of", "Ac/Dc's (Live) Best-Of"},
      {Fn::EachWord, "dj shadow", "DJ Shadow", {"DJ"}},
      {Fn::FirstLetter, "dj shadow", "DJ shadow", {"DJ"}},
      {Fn::EachWord, "adjust dj", "Adjust DJ", {"DJ"}},
      {Fn::EachWord, "", "", {"DJ"}},
      {Fn::KeepCase, "my song.MP3", "my song.mp3", {"mp3"}},
      {Fn::EachWord, "my song.MP3", "My Song.mp3", {"mp3"}},
      {Fn::KeepCase, "nothing here", "nothing here", {"DJ", "", "  "}},
      {Fn::KeepCase, "", "", {"DJ"}},
      {Fn::WholeWordAll, "the the theme", "a a theme", {}, {}, {}, "THE", "a"},
      {Fn::WholeWordOnce, "the the", "a the", {}, {}, {}, "the", "a"},
      {Fn::WholeWordAll, "abc", "abc", {}, {}, {}, "", "x"},
      // Upper-casing ß gives two letters; the match must stay on the original indexes.
      {Fn::WholeWordAll, s + " x " + s, s + " y " + s, {}, {}, {}, "X", "y"},
      {Fn::WholeWordAll, s + " STRASSE", s + " road", {}, {}, {}, "strasse", "road"},
      {Fn::WholeWordAll, QString::fromUtf8("İstanbul i"), QString::fromUtf8("İstanbul I"), {}, {}, {}, "i", "I"},
      // Lower-casing İ yields i and a combining dot: the text grows by one.
      {Fn::EachWord, QString::fromUtf8("İSTANBUL ünü"), QString::fromUtf8("I\u0307stanbul Ünü")},
  };
  // Each row gets fresh options built from its own lists, so keep or replace strings never carry
  // over from one row to the next.
  for (const TextCase& c : cases) {
    TWriteTagsOptions o;
    o.KeepStrCase = c.keep;
    o.ReplStrBefore = c.before;
    o.ReplStrAfter = c.after;
    EXPECT_EQ(Apply(c, o), c.out) << int(c.fn) << " " << c.in.toStdString();
  }
}

// The capitalize functions lower-case URL instead of capitalizing it, and none of the conversions
// here changes Comment or Subtitle. Sorting.Show is treated like Title.
TEST(TextRules, RecordCaseConversionsTouchOnlyTheCaseTexts)
{
  // Default options, so no keep-case strings shape the capitalizing.
  const TWriteTagsOptions o;
  TFileTagData d;
  d.URL = QStringLiteral("Some LINK");
  d.Title = QStringLiteral("Some LINK");
  d.Comment = QStringLiteral("Keep ME");
  d.Subtitle = QStringLiteral("Keep ME");
  d.Sorting.Show = QStringLiteral("show NAME");
  // Each conversion starts from a fresh copy of d, so one conversion's result never feeds the
  // next, except the lower-case step below.
  TFileTagData e = d;
  CapitalizeEachWordTagData(e, o);
  EXPECT_EQ(e.URL, QStringLiteral("some link"));
  EXPECT_EQ(e.Title, QStringLiteral("Some Link"));
  EXPECT_EQ(e.Comment, QStringLiteral("Keep ME"));
  EXPECT_EQ(e.Subtitle, QStringLiteral("Keep ME"));
  EXPECT_EQ(e.Sorting.Show, QStringLiteral("Show Name"));
  e = d;
  CapitalizeFirstLetterTagData(e, o);
  EXPECT_EQ(e.Title, QStringLiteral("Some link"));
  EXPECT_EQ(e.URL, QStringLiteral("some link"));
  e = d;
  UpperCaseTagData(e);
  EXPECT_EQ(e.Title, QStringLiteral("SOME LINK"));
  EXPECT_EQ(e.Comment, QStringLiteral("Keep ME"));
  // Runs on the upper-cased copy, so "SHOW NAME" turning into "show name" shows that lower-casing
  // reaches the sorting text too.
  LowerCaseTagData(e);
  EXPECT_EQ(e.Sorting.Show, QStringLiteral("show name"));
}

// The five texts are Artist, Title, Album, Year and Comment. Genre, TrackNr and TagExist pass
// through every conversion unchanged.
TEST(Id3v1Case, CopiesChangeOnlyTheFiveTexts)
{
  TId3v1Tag tag;
  tag.TagExist = true;
  tag.Artist = QStringLiteral("the artist");
  // Accented letters check that upper-casing is not ASCII-only, so été must become ÉTÉ.
  tag.Title = QStringLiteral("\u00E9t\u00E9 song");
  tag.Album = QStringLiteral("ALBUM");
  // A year of letters shows that Year is handled as plain text and gets upper-cased like the
  // others.
  tag.Year = QStringLiteral("abc");
  tag.Comment = QStringLiteral("a comment");
  tag.Genre = QStringLiteral("rock");
  tag.TrackNr = 9;
  const TWriteTagsOptions o;

  const TId3v1Tag up = UpperCaseId3v1Tag(tag);
  EXPECT_EQ(up.Title, QStringLiteral("\u00C9T\u00C9 SONG"));
  EXPECT_EQ(up.Year, QStringLiteral("ABC"));
  EXPECT_EQ(up.Genre, QStringLiteral("rock"));
  EXPECT_EQ(up.TrackNr, 9);
  EXPECT_TRUE(up.TagExist);

  const TId3v1Tag low = LowerCaseId3v1Tag(tag);
  EXPECT_EQ(low.Album, QStringLiteral("album"));
  EXPECT_EQ(low.Genre, QStringLiteral("rock"));

  const TId3v1Tag each = CapitalizeEachWordId3v1Tag(tag, o);
  // Capitalizing a tag must match the single-text function applied to each of its texts with the
  // same options.
  EXPECT_EQ(each.Artist, CapitalizeEachWord(tag.Artist, o));
  EXPECT_EQ(each.Comment, CapitalizeEachWord(tag.Comment, o));
  EXPECT_EQ(each.Genre, QStringLiteral("rock"));
  const TId3v1Tag first = CapitalizeFirstLetterId3v1Tag(tag, o);
  EXPECT_EQ(first.Title, CapitalizeFirstLetter(tag.Title, o));
  EXPECT_EQ(first.TrackNr, 9);
}
