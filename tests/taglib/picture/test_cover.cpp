// Cover pictures: kind, size from the headers and names, checked against
// pictures made and read back by python3-pil (the resize is tested in core).

#include "tests/common/picture_fixtures.h"
#include "tests/common/test_util.h"
#include "taglib/picture/cover_art.h"

#include <QJsonArray>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace lytest;

namespace {

// Fixture whose SetUp loads the shared pictures into the static Sizes and Pictures maps on the
// first test of the suite; later tests reuse those maps, and TearDownTestSuite frees them.
class CoverArt : public ::testing::Test {
protected:
  // The pictures are made once per test run and shared by the test programs;
  // a failure to make them fails each test (a failed suite set-up would only
  // skip them).
  void SetUp() override
  {
    // A null Sizes means nothing is loaded yet; TearDownTestSuite nulls it again, so a later run
    // of the suite loads the pictures afresh.
    if (!Sizes) {
      const QByteArray json = SharedFixture(QStringLiteral("cover-pictures.json"), [] {
        TTempDir dir;
        // The picture files exist only in this temporary directory, so their bytes go into the
        // JSON as base64 beside PIL's size before the directory is removed.
        const QJsonObject sizes = MakeTestPictures(dir.Path());
        if (sizes.isEmpty())
          return QByteArray();
        QJsonObject all;
        for (auto it = sizes.begin(); it != sizes.end(); ++it)
          all.insert(it.key(), QJsonObject{{QStringLiteral("size"), it.value()},
                                           {QStringLiteral("bytes"), QString::fromLatin1(
                                                ReadFileBytes(dir.File(it.key())).toBase64())}});
        // Each entry has the shape {"size": PIL's value, "bytes": base64 text}, keyed by file
        // name.
        return QJsonDocument(all).toJson(QJsonDocument::Compact);
      });
      const QJsonObject all = QJsonDocument::fromJson(json).object();
      // An empty maker result or unparsable JSON both give an empty object here, which is reported
      // for this test rather than for the suite, as the note above says.
      if (all.isEmpty()) {
        LYTEST_MISSING("PIL could not make the cover pictures");
      }
      Sizes = new QJsonObject;
      Pictures = new QHash<QString, QByteArray>;
      for (auto it = all.begin(); it != all.end(); ++it) {
        Sizes->insert(it.key(), it.value().toObject().value(QStringLiteral("size")));
        Pictures->insert(it.key(), QByteArray::fromBase64(it.value().toObject().value(QStringLiteral("bytes")).toString().toLatin1()));
      }
    }
    // Points the static Dir at this test's own FDir, which lasts only as long as the test object.
    Dir = &FDir;
  }
  static void TearDownTestSuite()
  {
    delete Sizes;
    delete Pictures;
    Sizes = nullptr;
    Pictures = nullptr;
  }
  // An unknown name gives an empty QByteArray, which the first test catches with ASSERT_FALSE
  // before using it.
  static QByteArray Picture(const char* Name) { return Pictures->value(QString::fromUtf8(Name)); }
  TTempDir FDir;
  static inline TTempDir* Dir = nullptr;
  static inline QJsonObject* Sizes = nullptr;
  static inline QHash<QString, QByteArray>* Pictures = nullptr;
};

} // namespace

TEST_F(CoverArt, KindMimeAndSizeAgreeWithPil)
{
  const struct {
    const char* file;
    TCoverImageType type;
    const char* mime;
    const char* name;
  } cases[] = {
      {"progressive.jpg", citJpeg, "image/jpeg", "Jpeg"}, {"exif.jpg", citJpeg, "image/jpeg", "Jpeg"},
      {"plain.bmp", citBmp, "image/bmp", "Bmp"},          {"topdown.bmp", citBmp, "image/bmp", "Bmp"},
      {"pic.gif", citGif, "image/gif", "Gif"},            {"big.png", citPng, "image/png", "Png"},
  };
  for (const auto& c : cases) {
    const QByteArray pic = Picture(c.file);
    ASSERT_FALSE(pic.isEmpty()) << c.file;
    EXPECT_EQ(DetectCoverImageType(pic), c.type) << c.file;
    EXPECT_EQ(CoverImageMimeType(pic), QString::fromUtf8(c.mime)) << c.file;
    TCoverImageProperties props;
    ReadCoverImageProperties(&pic, props);
    // PIL's size is stored as an array: index 0 holds the width, index 1 the height.
    const QJsonArray pil = Sizes->value(QString::fromUtf8(c.file)).toArray();
    EXPECT_TRUE(props.IsExists);
    EXPECT_EQ(props.FileSize, quint32(pic.size()));
    EXPECT_EQ(int(props.Width), pil.at(0).toInt()) << c.file;
    EXPECT_EQ(int(props.Heigth), pil.at(1).toInt()) << c.file;
    EXPECT_EQ(CoverImageTypeName(props), QString::fromUtf8(c.name));
    // Width 800 and height 500 would give the text "800 x 500".
    EXPECT_EQ(CoverImageSizeText(props), QStringLiteral("%1 x %2").arg(props.Width).arg(props.Heigth));
  }
}

TEST(CoverArtHeaders, SignaturesAndHandMadeHeaders)
{
  EXPECT_EQ(DetectCoverImageType(QByteArray::fromHex("FFD8FFE000104A464946")), citJpeg);
  // Dropping the last byte of the ten above gives citUnknown, so detection needs all ten signature
  // bytes.
  EXPECT_EQ(DetectCoverImageType(QByteArray::fromHex("FFD8FFE000104A4649")), citUnknown);
  EXPECT_EQ(DetectCoverImageType(QByteArray("RIFFxxxxWEBP")), citUnknown);
  // Unknown data and empty input both fall back to the image/jpeg MIME type.
  EXPECT_EQ(CoverImageMimeType(QByteArray("RIFFxxxxWEBP")), QStringLiteral("image/jpeg"));
  EXPECT_EQ(CoverImageMimeType(QByteArray()), QStringLiteral("image/jpeg"));

  // PNG sizes are whole 32-bit numbers, not their low halves.
  QByteArray png = QByteArray::fromHex("89504E470D0A1A0A0000000D49484452") +
                   QByteArray::fromHex("00011170" "00000003" "0802000000");
  int w = -1, h = -1;
  GetImageSize(png, citPng, w, h);
  // The IHDR width bytes 00011170 read as 0x11170 = 70000; the low half alone, 0x1170, would be
  // 4464.
  EXPECT_EQ(w, 70000);
  EXPECT_EQ(h, 3);

  // Fill bytes before a marker, then a baseline frame header.
  const QByteArray jpeg = QByteArray::fromHex("FFD8FFFFFFC000110801F40320030122000211010311010000000000");
  // After the SOI marker FF D8 and one FF fill byte, the C0 frame header holds the height 0x01F4 =
  // 500 and then the width 0x0320 = 800.
  GetImageSize(jpeg, citJpeg, w, h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 500);

  // An OS/2 bitmap header has 16-bit sizes.
  QByteArray os2 = QByteArray("BM") + QByteArray(12, '\0') + QByteArray::fromHex("0C000000" "4001" "F000" "0100" "1800");
  // A 14-byte file header is followed by a 12-byte info header, which selects 16-bit little-endian
  // sizes: 4001 is 320 and F000 is 240.
  GetImageSize(os2, citBmp, w, h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);

  TCoverImageProperties props;
  props.IsExists = true;
  props.Width = 300;
  // The size text needs both width and height, so a zero height leaves it empty.
  EXPECT_TRUE(CoverImageSizeText(props).isEmpty()); // height unknown
  ReadCoverImageProperties(nullptr, props);
  // A null picture resets every field to its default, even fields set beforehand.
  EXPECT_EQ(props, TCoverImageProperties());
  const QByteArray empty;
  ReadCoverImageProperties(&empty, props);
  EXPECT_FALSE(props.IsExists);
  EXPECT_TRUE(CoverImageTypeName(props).isEmpty());
  const QByteArray odd("0123456789abc");
  ReadCoverImageProperties(&odd, props);
  // Thirteen bytes with no known signature still count as a picture, under the type name
  // "Unknown".
  EXPECT_EQ(CoverImageTypeName(props), QStringLiteral("Unknown"));
}

TEST_F(CoverArt, TruncatedAndHostileHeadersNeverReadPastTheEnd)
{
  // Every prefix of every picture, and segment lengths that point nowhere.
  for (const char* name : {"progressive.jpg", "exif.jpg", "topdown.bmp", "pic.gif", "big.png"}) {
    const QByteArray pic = Picture(name);
    for (qsizetype n = 0; n < qMin<qsizetype>(pic.size(), 2000); ++n) {
      const QByteArray part = pic.left(n);
      TCoverImageProperties props;
      ReadCoverImageProperties(&part, props);
      // A width above this bound would mean bytes were read from beyond the cut.
      EXPECT_LE(props.Width, 1200u);
    }
  }
  int w = -1, h = -1;
  for (const char* hex : {"FFD8FFE00000000000000000", "FFD8FFE00001000000000000", "FFD8FFE0FFFF000000000000",
                          "FFD8FFC0001108", "474946383961000000008700"}) {
    const QByteArray bad = QByteArray::fromHex(hex);
    // Padding to ten bytes lets the short headers reach detection's signature length; GetImageSize
    // itself still gets the unpadded bytes.
    GetImageSize(bad, DetectCoverImageType(bad.leftJustified(10, '\0')), w, h);
    EXPECT_EQ(w, 0) << hex;
    EXPECT_EQ(h, 0) << hex;
  }
  QByteArray bmp = Picture("plain.bmp");
  // Offset 22 is the height in the info header (14 + 4 + 4 bytes in); 0x80000000 is the most
  // negative 32-bit value, and the size reader gives height 0 for it while still reading the
  // width.
  bmp.replace(22, 4, QByteArray::fromHex("00000080")); // the most negative height
  GetImageSize(bmp, citBmp, w, h);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 0);
}
