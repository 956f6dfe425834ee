// Picture and lyrics files of the tag editor: the names they are saved under,
// the name template, the atomic save, reading lyrics in any of the encodings
// people have, and removing leading blanks.

#include "core/covers/cover_files.h"
#include "core/editor/lyrics_text.h"
#include "tests/common/test_util.h"

#include "taglib/toolkit/legacy_codec.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using namespace lytest;

namespace {
// Encodes a 4x4 solid blue picture in the given Qt image format and returns the encoded bytes, so
// each case below carries real PNG, JPEG or BMP data for the name rule to recognise.
QByteArray Picture(const char* Format)
{
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::blue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, Format);
  return bytes;
}
} // namespace

TEST(CoverFiles, TheConfirmedNameGetsThePicturesExtensionUnlessItHasOneOfTheFour)
{
  // The cases show how the name is chosen. A name that already ends in an extension the rule
  // accepts keeps it whatever the bytes are, compared case-blind: cover.jpg holding PNG stays
  // cover.jpg, and COVER.GIF holding JPEG stays as it is. ".jpeg" is not accepted, so cover.jpeg
  // with JPEG bytes gains ".jpg". A name without an extension takes the one of its bytes.
  const QByteArray png = Picture("PNG"), jpeg = Picture("JPEG"), bmp = Picture("BMP");
  struct Case {
    const char* Name;
    const QByteArray* Bytes;
    const char* Result;
  };
  const Case cases[] = {
      {"/d/cover.jpg", &png, "/d/cover.jpg"},     // the bytes stay PNG under that name
      {"/d/cover", &png, "/d/cover.png"},
      {"/d/cover.jpeg", &jpeg, "/d/cover.jpeg.jpg"},
      {"/d/COVER.GIF", &jpeg, "/d/COVER.GIF"},
      {"/d/cover", &bmp, "/d/cover.bmp"},
      {"/d/cover", nullptr, "/d/cover.jpg"},      // unknown bytes count as JPEG
  };
  // A null Bytes pointer passes the two bytes "xx", which are no known picture format, so the last
  // case checks the JPEG fallback.
  for (const Case& c : cases)
    EXPECT_EQ(CoverFileNameWithExtension(QString::fromUtf8(c.Name), c.Bytes ? *c.Bytes : QByteArray("xx")),
              QString::fromUtf8(c.Result))
        << c.Name;
  // The save-dialog filter is chosen from the bytes in the same way, giving both a caption and a
  // pattern.
  EXPECT_EQ(CoverFileFilter(png).Caption, "Png file");
  EXPECT_EQ(CoverFileFilter(jpeg).Pattern, "*.jpg");
}

TEST(CoverFiles, TheNameTemplateNeverMakesAPath)
{
  TOptionsGuard options;
  struct Case {
    const char* Mask;
    const char* Artist;
    const char* Album;
    const char* File;
    const char* Result;
  };
  // Traces: "%1 - %2" with "AC/DC" and " Back in Black " gives "ACDC - Back in Black", because the
  // slash is dropped and the album is trimmed. "%f" takes the name of the file's folder ("Best
  // Of"), and gives "" when the file path is empty. ".." alone gives "". "../.." and "/etc" only
  // lose their slashes, giving "....etc". A tab and the CR/LF pair each become one space.
  const Case cases[] = {
      {"folder", "a", "b", "/m/x/1.mp3", "folder"},
      {"%1 - %2", "AC/DC", " Back in Black ", "/m/x/1.mp3", "ACDC - Back in Black"},
      {"%f (%3)", "a", "b", "/music/Best Of/1.mp3", "Best Of (1999)"},
      {"%f", "a", "b", "", ""},             // many files: no folder
      {"%1", "..", "b", "/m/1.mp3", ""},     // never a parent folder
      {"%1%2", "../..", "/etc", "/m/1.mp3", "....etc"},
      {"%1 - %2", "Tab\tArtist", "Line \r\nBreak", "/m/x/1.mp3", "Tab Artist - Line Break"}, // no controls
  };
  for (const Case& c : cases) {
    // %3 is fed "1999" in every case, and the last argument is always empty.
    const QString r = ExpandCoverArtMask(QString::fromUtf8(c.Mask), QString::fromUtf8(c.Artist),
                                         QString::fromUtf8(c.Album), QStringLiteral("1999"), QString::fromUtf8(c.File), {});
    EXPECT_EQ(r, QString::fromUtf8(c.Result)) << c.Mask << " " << c.Artist;
    // Every result is also checked to hold no slash, so it can be joined to a folder as a single
    // file name.
    EXPECT_FALSE(r.contains(u'/'));
  }
}

TEST(CoverFiles, AtomicSaveReplacesInOneStepAndLeavesNothingOnFailure)
{
  TTempDir dir;
  const QString file = dir.File("cover.jpg");
  QString error;
  // The first save creates the file, since nothing exists under that name yet.
  ASSERT_TRUE(SaveFileAtomically(file, "first", &error)) << error.toStdString();
  EXPECT_EQ(ReadFileBytes(file), "first");
  // Group read is set before the second save, so the next checks show that a replacement keeps the
  // old file's permission bits.
  QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
  ASSERT_TRUE(SaveFileAtomically(file, "second"));
  EXPECT_EQ(ReadFileBytes(file), "second");
  // Masks with 0x0fff to keep only the permission bits, then drops the owner read and write bits,
  // so exactly the group read bit set above must remain.
  EXPECT_EQ(QFile::permissions(file) & 0x0fff & ~QFileDevice::ReadUser & ~QFileDevice::WriteUser,
            QFileDevice::ReadGroup);

  // Through a link the linked file changes and the link stays a link.
  const QString link = dir.File("link.jpg");
  // The link points at file, so saving through it must write the target and leave link.jpg a
  // symbolic link.
  ASSERT_TRUE(QFile::link(file, link));
  ASSERT_TRUE(SaveFileAtomically(link, "third"));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(ReadFileBytes(file), "third");

  // A folder that is not there: an error, and no stray file anywhere.
  EXPECT_FALSE(SaveFileAtomically(dir.File("missing/cover.jpg"), "x", &error));
  EXPECT_FALSE(error.isEmpty());
  // Two entries, counting hidden and system files, are cover.jpg and link.jpg, so the failed save
  // left no temporary file behind.
  EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

TEST(LyricsText, ReadsEveryEncodingAndWritesUtf8WithoutMark)
{
  const QString text = QStringLiteral("Привет, café 歌\nline 2");
  QByteArray utf16le("\xff\xfe", 2);
  for (QChar c : text) {
    utf16le.append(char(c.unicode() & 0xff));
    utf16le.append(char(c.unicode() >> 8));
  }
  struct Case {
    const char* What;
    QByteArray Bytes;
    QString Text;
  };
  const Case cases[] = {
      {"utf-8 with mark", QByteArray("\xef\xbb\xbf") + text.toUtf8(), text},
      {"utf-8", text.toUtf8(), text},
      {"utf-16le with mark", utf16le, text},
      {"legacy code page", QByteArray("caf\xe9 na\xefve"), QStringLiteral("café naïve")},
      {"empty", QByteArray(), QString()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecodeLyricsFile(c.Bytes), c.Text) << c.What;
  EXPECT_EQ(EncodeLyricsFile(text), text.toUtf8());
  EXPECT_FALSE(EncodeLyricsFile(text).startsWith("\xef\xbb\xbf"));
  EXPECT_EQ(DecodeLyricsFile(EncodeLyricsFile(text)), text);
}

TEST(LyricsText, NamesAndLeadingBlanks)
{
  const std::pair<const char*, const char*> names[] = {
      {"/d/words", "/d/words.txt"}, {"/d/words.TXT", "/d/words.TXT"}, {"/d/words.lrc", "/d/words.lrc.txt"}};
  for (auto [in, out] : names)
    EXPECT_EQ(LyricsFileNameWithExtension(QString::fromUtf8(in)), QString::fromUtf8(out));

  const std::pair<const char*, const char*> texts[] = {
      {"\n  \n   indented\n\tsecond\n", "indented\nsecond\n"},
      {"   \n \t \n", ""},
      {"first\n  second", "first\nsecond"},
      {"", ""},
      {"\x01\x02 x", "x"},
  };
  for (auto [in, out] : texts)
    EXPECT_EQ(RemoveLeadingSpaces(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}
