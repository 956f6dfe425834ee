// The cover resize, checked against pictures made and read back by
// python3-pil.

#include "tests/common/picture_fixtures.h"
#include "tests/common/test_util.h"
#include "core/covers/cover_resize.h"
#include "taglib/picture/cover_art.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace lytest;

namespace {

// What PIL reports of one picture, filled from the JSON line printed by the script in PilView.
struct TPilView {
  QString Format;
  int Width = 0;
  int Height = 0;
  bool Progressive = false;
  QList<int> Corner; // the pixel at 0, 0 as RGB
};

// Writes the bytes to view.bin in Dir, runs the PIL script on that file and parses its single JSON
// line. Every call overwrites the same file. A failed run is only reported through EXPECT_EQ, so
// the returned view then has an empty Format and zero sizes. Progressive is true when PIL's info
// holds either a 'progressive' or a 'progression' key.
TPilView PilView(const QByteArray& Bytes, const QString& Dir)
{
  const QString file = Dir + QStringLiteral("/view.bin");
  WriteFileBytes(file, Bytes);
  const TRunResult r = RunPython(QStringLiteral(R"(
import sys, json
from PIL import Image
im = Image.open(sys.argv[1])
print(json.dumps({'format': im.format, 'size': im.size,
                  'progressive': bool(im.info.get('progressive') or im.info.get('progression')),
                  'corner': list(im.convert('RGB').getpixel((0, 0)))}))
)"),
                                 {file});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
  const QJsonObject o = QJsonDocument::fromJson(r.Out).object();
  TPilView v;
  v.Format = o.value(QStringLiteral("format")).toString();
  // PIL's size is a [width, height] pair.
  v.Width = o.value(QStringLiteral("size")).toArray().at(0).toInt();
  v.Height = o.value(QStringLiteral("size")).toArray().at(1).toInt();
  v.Progressive = o.value(QStringLiteral("progressive")).toBool();
  for (const QJsonValue& c : o.value(QStringLiteral("corner")).toArray())
    v.Corner << c.toInt();
  return v;
}

// Fixture shared by the whole suite. SetUpTestSuite makes the pictures once in a single temporary
// folder and keeps the JSON that MakeTestPictures returns in Sizes. TearDownTestSuite deletes
// both, so Picture works only between the two.
class CoverArt : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    Dir = new TTempDir;
    Sizes = new QJsonObject(MakeTestPictures(Dir->Path()));
  }
  static void TearDownTestSuite()
  {
    delete Sizes;
    delete Dir;
    Sizes = nullptr;
    Dir = nullptr;
  }
  // Reads one of the suite's pictures by file name from Dir.
  static QByteArray Picture(const char* Name) { return ReadFileBytes(Dir->File(QString::fromUtf8(Name))); }
  static inline TTempDir* Dir = nullptr;
  static inline QJsonObject* Sizes = nullptr;
};

} // namespace

TEST_F(CoverArt, ResizeCasesCheckedWithPil)
{
  const struct {
    const char* file;
    bool convert;
    bool changed;
    const char* format;
    int width;
    int height;
  } cases[] = {
      {"wide.jpg", false, true, "JPEG", 600, 400}, {"tall.jpg", false, true, "JPEG", 400, 600},
      {"wide.jpg", true, true, "JPEG", 600, 400},  {"small.png", true, true, "JPEG", 500, 500},
      {"small.png", false, false, "PNG", 500, 500}, {"big.png", false, true, "PNG", 600, 600},
      {"big.png", true, true, "JPEG", 600, 600},   {"big.gif", false, true, "PNG", 600, 300},
      {"big.bmp", false, true, "BMP", 600, 300},   {"exif.jpg", false, true, "JPEG", 600, 450},
      {"progressive.jpg", false, false, "JPEG", 321, 123},
  };
  for (const auto& c : cases) {
    const QByteArray original = Picture(c.file);
    QByteArray stream = original;
    EXPECT_EQ(ResizeCoverArtStream(stream, 600, 80, c.convert), c.changed) << c.file;
    if (!c.changed) {
      // When nothing changed, the stream must equal the original byte for byte.
      EXPECT_EQ(stream, original) << c.file;
      continue;
    }
    const TPilView v = PilView(stream, Dir->Path());
    EXPECT_EQ(v.Format, QString::fromUtf8(c.format)) << c.file;
    EXPECT_EQ(v.Width, c.width) << c.file;
    EXPECT_EQ(v.Height, c.height) << c.file;
    // No rewritten picture may be progressive, whatever its source was.
    EXPECT_FALSE(v.Progressive) << c.file;
    // Our own measurement agrees with the new picture.
    TCoverImageProperties props;
    // The program's own size reader must give the same width and height as PIL for the new stream.
    ReadCoverImageProperties(&stream, props);
    EXPECT_EQ(int(props.Width), c.width) << c.file;
    EXPECT_EQ(int(props.Heigth), c.height) << c.file;
  }
}

TEST_F(CoverArt, ResizeQualityTransparencyAndFailures)
{
  QByteArray low = Picture("wide.jpg"), high = low;
  ASSERT_TRUE(ResizeCoverArtStream(low, 600, 10, false));
  ASSERT_TRUE(ResizeCoverArtStream(high, 600, 95, false));
  // The same picture at quality 10 must come out under half the size it has at quality 95.
  EXPECT_LT(low.size() * 2, high.size());

  // Transparent pixels turn white in a JPEG.
  QByteArray alpha = Picture("alpha.png");
  ASSERT_TRUE(ResizeCoverArtStream(alpha, 600, 95, true));
  const TPilView v = PilView(alpha, Dir->Path());
  EXPECT_EQ(v.Format, QStringLiteral("JPEG"));
  EXPECT_EQ(v.Width, 600);
  EXPECT_EQ(v.Height, 300);
  ASSERT_EQ(v.Corner.size(), 3);
  // A channel sum above 450 means a light corner pixel, so the transparent corner of alpha.png was
  // put on white rather than black.
  EXPECT_GT(v.Corner[0] + v.Corner[1] + v.Corner[2], 3 * 150);

  // Pictures that cannot be decoded, and nonsense limits, leave the stream alone.
  QByteArray broken = Picture("wide.jpg").left(600);
  broken[400] = 'x';
  const QByteArray cases[] = {QByteArray(), QByteArray::fromHex("FFD8FFE0000000000000"), QByteArray("not a picture"),
                              Picture("wide.jpg").left(30)};
  // Each input that cannot be decoded makes the call return false and leaves its bytes exactly as
  // they were.
  for (const QByteArray& c : cases) {
    QByteArray s = c;
    EXPECT_FALSE(ResizeCoverArtStream(s, 600, 80, true));
    EXPECT_EQ(s, c);
  }
  QByteArray s = Picture("wide.jpg");
  // A maximum of 0 is refused, and the picture stays byte for byte the same.
  EXPECT_FALSE(ResizeCoverArtStream(s, 0, 80, false));
  EXPECT_EQ(s, Picture("wide.jpg"));
}

TEST(CoverArtScale, ProportionalBoxRoundsHalvesToEvenAndKeepsOnePixel)
{
  const struct {
    int sw, sh, maxW, maxH, w, h;
  } cases[] = {
      {1200, 800, 600, 600, 600, 400}, {800, 1200, 600, 600, 400, 600}, {100, 100, 600, 600, 600, 600},
      {1, 2, 100, 5, 2, 5},            {3, 2, 100, 5, 8, 5},            {3000, 1, 600, 600, 600, 1},
      {1, 3000, 600, 600, 1, 600},     {2, 5, 100, 1, 1, 1},
  };
  // ResizeBitmapProportional fits the source into maxW x maxH and enlarges small sources too, so
  // 100x100 becomes 600x600. For 3x2 into 100x5 the height sets the scale at 2.5, and the width
  // 7.5 rounds to the even 8. For 1x2 the width 2.5 rounds to the even 2. 3000x1 keeps a height of
  // 1, and 2x5 into 100x1 gives 0.4 for the width, which is raised to 1.
  for (const auto& c : cases) {
    QImage src(c.sw, c.sh, QImage::Format_RGB32);
    src.fill(Qt::red);
    QImage dst;
    ResizeBitmapProportional(src, dst, c.maxW, c.maxH);
    EXPECT_EQ(dst.width(), c.w) << c.sw << "x" << c.sh;
    EXPECT_EQ(dst.height(), c.h) << c.sw << "x" << c.sh;
  }
  QImage dst(5, 5, QImage::Format_RGB32);
  // A null source leaves dst null, even though it held a 5x5 picture before.
  ResizeBitmapProportional(QImage(), dst, 600, 600);
  EXPECT_TRUE(dst.isNull());
  QImage src(10, 20, QImage::Format_RGB32);
  // With a maximum width of 0, dst comes out at the source's own size of 10x20.
  ResizeBitmapProportional(src, dst, 0, 600);
  EXPECT_EQ(dst.size(), src.size());
}
