// The music-file record, the write options and the text rules.

#include "tests/common/test_util.h"
#include "taglib/record/file_tag_data.h"
#include "taglib/toolkit/legacy_codec.h"
#include "taglib/toolkit/text.h"
#include "taglib/record/write_options.h"

#include <gtest/gtest.h>

using namespace lytest;

// One field of each kind is set: a text, a number, and a value inside each nested properties
// record. After ClearFileTagData the texts are empty, Rating is 0 and the picture type is
// citUnknown.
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
  // The count of TagTextFields is pinned, so a text field added to or dropped from that list fails
  // here until the number is updated.
  EXPECT_EQ(TagTextFields().size(), 42);
}

// In these cases only a four-digit year followed by "-" and a two-digit month is cut to four
// characters, whether it ends there or goes on with "-". A one-digit month, a slash, a trailing
// letter, a day-first date and the empty string come back unchanged.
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
    // Streaming c.in names the failing input in the report.
    EXPECT_EQ(y, QString::fromUtf8(c.out)) << c.in;
  }
}

TEST(FileTagData, RatingNamesEndWithLineBreakAndListUnratedLast)
{
  TOptionsGuard guard;
  // Every name, the last one included, ends in CR LF, and Unrated follows the five star names.
  EXPECT_EQ(RatingNamesText(TWriteTagsOptions()),
            QStringLiteral("1 Star\r\n2 Stars\r\n3 Stars\r\n4 Stars\r\n5 Stars\r\nUnrated\r\n"));
}

TEST(WriteOptions, Defaults)
{
  TOptionsGuard guard;
  const TWriteTagsOptions o;
  // 25 characters: the escaped quote and the escaped backslash in the literal each count as one,
  // so a wrong escape changes the size as well as the text.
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

TEST(TextRules, NonLatin1)
{
  // Latin-1 reaches U+00FF, so é and ÿ still fit; Œ is U+0152 and does not. An empty string has
  // nothing beyond the range.
  EXPECT_FALSE(HasNonLatin1Chars(QString::fromUtf8("Café ÿ")));
  EXPECT_TRUE(HasNonLatin1Chars(QString::fromUtf8("Œuvre")));
  EXPECT_FALSE(HasNonLatin1Chars(QString()));
}

TEST(LegacyCodec, Windows1252RoundTripAndQuestionMarks)
{
  const TLegacyCodec codec;
  ASSERT_EQ(codec.Name(), QStringLiteral("Windows-1252"));
  const QString text = QString::fromUtf8("€ Œuvre café");
  const QByteArray bytes = codec.Encode(text);
  EXPECT_EQ(bytes, QByteArray("\x80 \x8Cuvre caf\xE9"));
  EXPECT_EQ(codec.Decode(bytes), text);
  EXPECT_EQ(codec.Encode(QString::fromUtf8("日本 x")), QByteArray("?? x"));
  EXPECT_TRUE(codec.CanEncode(text));
  EXPECT_FALSE(codec.CanEncode(QString::fromUtf8("Ж")));
  // An unknown or empty name gives no codec at all. The alias latin1 resolves to ISO-8859-1, which
  // decodes 0x80 to U+0080 and has no byte for €.
  EXPECT_FALSE(TLegacyCodec::ByName(QStringLiteral("no-such-codepage")).has_value());
  EXPECT_FALSE(TLegacyCodec::ByName(QString()).has_value());
  const std::optional<TLegacyCodec> latin1 = TLegacyCodec::ByName(QStringLiteral("latin1"));
  ASSERT_TRUE(latin1.has_value());
  EXPECT_EQ(latin1->Name(), QStringLiteral("ISO-8859-1"));
  EXPECT_EQ(latin1->Decode(QByteArray("\x80")), QString(QChar(0x80)));
  EXPECT_EQ(latin1->Encode(QString::fromUtf8("€é")), QByteArray("?\xE9"));
}
