// The music-file record, the write options and the text rules.

#include "common/TestUtil.h"
#include "taglib/orvFileTagData.h"
#include "taglib/orvLegacyCodec.h"
#include "taglib/orvStringsUtils.h"
#include "taglib/orvWriteTagsOptions.h"

#include <gtest/gtest.h>

using namespace lytest;

TEST(FileTagData, ClearGivesUnknownPictureTypeAndEmptyTexts)
{
  TFileTagData d;
  d.Artist = QStringLiteral("x");
  d.Rating = 4;
  d.CoverImageProperties.ImageType = citJpeg;
  d.FileProperties.TagVersion = QStringLiteral("ID3v2.3");
  ClearFileTagData(d);
  EXPECT_EQ(d.CoverImageProperties.ImageType, citUnknown);
  EXPECT_TRUE(d.FileProperties.TagVersion.isEmpty());
  EXPECT_TRUE(d.Artist.isEmpty());
  EXPECT_EQ(d.Rating, 0);
  EXPECT_EQ(TagTextFields().size(), 42);
}

TEST(FileTagData, TrimYearToFourDigits)
{
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"2004-05", "2004"},       {"2004-05-17", "2004"}, {"2004-5", "2004-5"},
               {"2004/05", "2004/05"},     {"2004-05x", "2004-05x"}, {"04-05-2004", "04-05-2004"},
               {"2004", "2004"},           {"", ""},               {"2004-05-17T10:00", "2004"}};
  for (const auto& c : cases) {
    QString y = QString::fromUtf8(c.in);
    TrimYearToFourDigits(y);
    EXPECT_EQ(y, QString::fromUtf8(c.out)) << c.in;
  }
}

TEST(FileTagData, RatingNamesEndWithLineBreakAndListUnratedLast)
{
  TOptionsGuard guard;
  EXPECT_EQ(RatingNamesText(),
            QStringLiteral("1 Star\r\n2 Stars\r\n3 Stars\r\n4 Stars\r\n5 Stars\r\nUnrated\r\n"));
}

TEST(WriteOptions, Defaults)
{
  TOptionsGuard guard;
  const TWriteTagsOptions& o = WriteTagsOptions;
  EXPECT_EQ(o.CapitalizeConfiguration.size(), 25);
  EXPECT_EQ(o.CapitalizeConfiguration, QStringLiteral("_ ()[]-{}\"&#.1234567890\\/"));
  EXPECT_TRUE(o.AlwaysSaveUnicodeToID3);
  EXPECT_EQ(o.AfterSavingID3v2, 1);
  EXPECT_EQ(o.AfterSavingWav, 0);
  EXPECT_EQ(o.MaxPaddingSize, 300);
  EXPECT_EQ(o.MaxCoverArtDimension, 600);
  EXPECT_EQ(o.CoverArtJpegQuality, 70);
  EXPECT_TRUE(o.DeleteID3v1WhenDeletingID3v2);
  EXPECT_TRUE(o.AutoTrimYearFrame);
  EXPECT_EQ(o.ReadId3GroupingFromGRP1, 1);
  EXPECT_EQ(o.SaveId3GroupingToGRP1, 1);
}

namespace {
enum class Fn { Normalize, Illegal, Replace, EachWord, FirstLetter, KeepCase, WholeWordAll, WholeWordOnce };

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

QString Apply(const TextCase& c)
{
  const int all = int(TReplaceFlag::ReplaceAll) | int(TReplaceFlag::IgnoreCase);
  switch (c.fn) {
  case Fn::Normalize: return NormalizeLineBreaks(c.in);
  case Fn::Illegal: return RemoveIllegalFileNameChars(c.in);
  case Fn::Replace: return ApplyReplaceStrings(c.in);
  case Fn::EachWord: return CapitalizeEachWord(c.in);
  case Fn::FirstLetter: return CapitalizeFirstLetter(c.in);
  case Fn::KeepCase: return ApplyKeepStrCase(c.in);
  case Fn::WholeWordAll: return ReplaceWholeWord(c.in, c.pattern, c.replacement, true, all);
  case Fn::WholeWordOnce:
    return ReplaceWholeWord(c.in, c.pattern, c.replacement, true, int(TReplaceFlag::IgnoreCase));
  }
  return {};
}
} // namespace

TEST(TextRules, Table)
{
  const QString s = QString::fromUtf8("straße");
  const TextCase cases[] = {
      {Fn::Normalize, "a\nb\nc", "a\r\nb\r\nc"},
      {Fn::Normalize, "a\r\nb\nc", "a\r\nb\nc"},
      {Fn::Normalize, "a\n\rb", "a\r\nb"},
      {Fn::Normalize, "a\rb", "a\r\nb"},
      {Fn::Normalize, "", ""},
      {Fn::Illegal, "a:b?c*d|e/f<g\"h>i\\j", "abcdefghi\\j"},
      {Fn::Illegal, "", ""},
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
  for (const TextCase& c : cases) {
    TOptionsGuard guard;
    WriteTagsOptions.KeepStrCase = c.keep;
    WriteTagsOptions.ReplStrBefore = c.before;
    WriteTagsOptions.ReplStrAfter = c.after;
    EXPECT_EQ(Apply(c), c.out) << int(c.fn) << " " << c.in.toStdString();
  }
}

TEST(TextRules, RecordCaseConversionsTouchOnlyTheCaseTexts)
{
  TOptionsGuard guard;
  TFileTagData d;
  d.URL = QStringLiteral("Some LINK");
  d.Title = QStringLiteral("Some LINK");
  d.Comment = QStringLiteral("Keep ME");
  d.Subtitle = QStringLiteral("Keep ME");
  d.Sorting.Show = QStringLiteral("show NAME");
  TFileTagData e = d;
  CapitalizeEachWordTagData(e);
  EXPECT_EQ(e.URL, QStringLiteral("some link"));
  EXPECT_EQ(e.Title, QStringLiteral("Some Link"));
  EXPECT_EQ(e.Comment, QStringLiteral("Keep ME"));
  EXPECT_EQ(e.Subtitle, QStringLiteral("Keep ME"));
  EXPECT_EQ(e.Sorting.Show, QStringLiteral("Show Name"));
  e = d;
  CapitalizeFirstLetterTagData(e);
  EXPECT_EQ(e.Title, QStringLiteral("Some link"));
  EXPECT_EQ(e.URL, QStringLiteral("some link"));
  e = d;
  UpperCaseTagData(e);
  EXPECT_EQ(e.Title, QStringLiteral("SOME LINK"));
  EXPECT_EQ(e.Comment, QStringLiteral("Keep ME"));
  LowerCaseTagData(e);
  EXPECT_EQ(e.Sorting.Show, QStringLiteral("show name"));
}

TEST(TextRules, NonLatin1)
{
  EXPECT_FALSE(HasNonLatin1Chars(QString::fromUtf8("Café ÿ")));
  EXPECT_TRUE(HasNonLatin1Chars(QString::fromUtf8("Œuvre")));
  EXPECT_FALSE(HasNonLatin1Chars(QString()));
}

TEST(LegacyCodec, Windows1252RoundTripAndQuestionMarks)
{
  ASSERT_EQ(LegacyCodec::Name(), QStringLiteral("Windows-1252"));
  const QString text = QString::fromUtf8("€ Œuvre café");
  const QByteArray bytes = LegacyCodec::Encode(text);
  EXPECT_EQ(bytes, QByteArray("\x80 \x8Cuvre caf\xE9"));
  EXPECT_EQ(LegacyCodec::Decode(bytes), text);
  EXPECT_EQ(LegacyCodec::Encode(QString::fromUtf8("日本 x")), QByteArray("?? x"));
  EXPECT_TRUE(LegacyCodec::CanEncode(text));
  EXPECT_FALSE(LegacyCodec::CanEncode(QString::fromUtf8("Ж")));
  EXPECT_FALSE(LegacyCodec::SetName(QStringLiteral("no-such-codepage")));
  EXPECT_EQ(LegacyCodec::Name(), QStringLiteral("Windows-1252"));
}
