// Cover pictures: kind, size from the headers, names, and the resize, checked
// against pictures made and read back by python3-pil.

#include "tests/common/test_util.h"
#include "taglib/picture/cover_art.h"

#include <QJsonArray>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace lytest;

namespace {

// Makes the pictures with PIL and returns what PIL says of each: name -> [w, h].
QJsonObject MakePictures(const QString& Dir)
{
  // Drawing them pixel by pixel is slow on a loaded machine: no short limit.
  const TRunResult r = RunProgram(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, os, json, struct
from PIL import Image
d = sys.argv[1]
def grad(w, h, mode='RGB'):
    im = Image.new(mode, (w, h))
    im.putdata([((x * 255) // w, (y * 255) // h, 90) + ((255,) if mode == 'RGBA' else ()) for y in range(h) for x in range(w)])
    return im
out = {}
grad(321, 123).save(os.path.join(d, 'progressive.jpg'), quality=85, progressive=True)
ex = Image.Exif(); ex[0x010F] = 'Camera maker'; ex[0x0110] = 'Model' * 40; ex[0x0131] = 'Software'
grad(640, 480).save(os.path.join(d, 'exif.jpg'), exif=ex.tobytes())
grad(200, 100).save(os.path.join(d, 'plain.bmp'))
b = bytearray(open(os.path.join(d, 'plain.bmp'), 'rb').read())
struct.pack_into('<i', b, 22, -100)
open(os.path.join(d, 'topdown.bmp'), 'wb').write(b)
# A transparent index and a delay of 44 put the byte 0x2C into the
# graphic-control extension in front of the image descriptor.
g = grad(300, 150).convert('P', palette=Image.ADAPTIVE, colors=64)
g.save(os.path.join(d, 'pic.gif'), transparency=44, duration=440, comment=b',,,,')
grad(1200, 800).save(os.path.join(d, 'wide.jpg'), quality=90)
grad(800, 1200).save(os.path.join(d, 'tall.jpg'), quality=90)
grad(500, 500).save(os.path.join(d, 'small.png'))
grad(1000, 1000).save(os.path.join(d, 'big.png'))
a = grad(1000, 500, 'RGBA'); a.putpixel((0, 0), (0, 0, 0, 0)); a.putpixel((1, 0), (0, 0, 0, 0))
a.putpixel((0, 1), (0, 0, 0, 0)); a.putpixel((1, 1), (0, 0, 0, 0)); a.save(os.path.join(d, 'alpha.png'))
grad(800, 400).convert('P', palette=Image.ADAPTIVE).save(os.path.join(d, 'big.gif'))
grad(1000, 500).save(os.path.join(d, 'big.bmp'))
for n in sorted(os.listdir(d)):
    with Image.open(os.path.join(d, n)) as im:
        out[n] = list(im.size)
print(json.dumps(out))
)"), Dir},
                                  600000);
  if (r.ExitCode != 0)
    return {};
  return QJsonDocument::fromJson(r.Out).object();
}

struct TPilView {
  QString Format;
  int Width = 0;
  int Height = 0;
  bool Progressive = false;
  QList<int> Corner; // the pixel at 0, 0 as RGB
};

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
  v.Width = o.value(QStringLiteral("size")).toArray().at(0).toInt();
  v.Height = o.value(QStringLiteral("size")).toArray().at(1).toInt();
  v.Progressive = o.value(QStringLiteral("progressive")).toBool();
  for (const QJsonValue& c : o.value(QStringLiteral("corner")).toArray())
    v.Corner << c.toInt();
  return v;
}

class CoverArt : public ::testing::Test {
protected:
  // The pictures are made once per test run and shared by the test programs;
  // a failure to make them fails each test (a failed suite set-up would only
  // skip them).
  void SetUp() override
  {
    if (!Sizes) {
      const QByteArray json = SharedFixture(QStringLiteral("cover-pictures.json"), [] {
        TTempDir dir;
        const QJsonObject sizes = MakePictures(dir.Path());
        if (sizes.isEmpty())
          return QByteArray();
        QJsonObject all;
        for (auto it = sizes.begin(); it != sizes.end(); ++it)
          all.insert(it.key(), QJsonObject{{QStringLiteral("size"), it.value()},
                                           {QStringLiteral("bytes"), QString::fromLatin1(
                                                ReadFileBytes(dir.File(it.key())).toBase64())}});
        return QJsonDocument(all).toJson(QJsonDocument::Compact);
      });
      const QJsonObject all = QJsonDocument::fromJson(json).object();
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
    Dir = &FDir;
  }
  static void TearDownTestSuite()
  {
    delete Sizes;
    delete Pictures;
    Sizes = nullptr;
    Pictures = nullptr;
  }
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
    const QJsonArray pil = Sizes->value(QString::fromUtf8(c.file)).toArray();
    EXPECT_TRUE(props.IsExists);
    EXPECT_EQ(props.FileSize, quint32(pic.size()));
    EXPECT_EQ(int(props.Width), pil.at(0).toInt()) << c.file;
    EXPECT_EQ(int(props.Heigth), pil.at(1).toInt()) << c.file;
    EXPECT_EQ(CoverImageTypeName(props), QString::fromUtf8(c.name));
    EXPECT_EQ(CoverImageSizeText(props), QStringLiteral("%1 x %2").arg(props.Width).arg(props.Heigth));
  }
}

TEST(CoverArtHeaders, SignaturesAndHandMadeHeaders)
{
  EXPECT_EQ(DetectCoverImageType(QByteArray::fromHex("FFD8FFE000104A464946")), citJpeg);
  EXPECT_EQ(DetectCoverImageType(QByteArray::fromHex("FFD8FFE000104A4649")), citUnknown);
  EXPECT_EQ(DetectCoverImageType(QByteArray("RIFFxxxxWEBP")), citUnknown);
  EXPECT_EQ(CoverImageMimeType(QByteArray("RIFFxxxxWEBP")), QStringLiteral("image/jpeg"));
  EXPECT_EQ(CoverImageMimeType(QByteArray()), QStringLiteral("image/jpeg"));

  // PNG sizes are whole 32-bit numbers, not their low halves.
  QByteArray png = QByteArray::fromHex("89504E470D0A1A0A0000000D49484452") +
                   QByteArray::fromHex("00011170" "00000003" "0802000000");
  int w = -1, h = -1;
  GetImageSize(png, citPng, w, h);
  EXPECT_EQ(w, 70000);
  EXPECT_EQ(h, 3);

  // Fill bytes before a marker, then a baseline frame header.
  const QByteArray jpeg = QByteArray::fromHex("FFD8FFFFFFC000110801F40320030122000211010311010000000000");
  GetImageSize(jpeg, citJpeg, w, h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 500);

  // An OS/2 bitmap header has 16-bit sizes.
  QByteArray os2 = QByteArray("BM") + QByteArray(12, '\0') + QByteArray::fromHex("0C000000" "4001" "F000" "0100" "1800");
  GetImageSize(os2, citBmp, w, h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);

  TCoverImageProperties props;
  props.IsExists = true;
  props.Width = 300;
  EXPECT_TRUE(CoverImageSizeText(props).isEmpty()); // height unknown
  ReadCoverImageProperties(nullptr, props);
  EXPECT_EQ(props, TCoverImageProperties());
  const QByteArray empty;
  ReadCoverImageProperties(&empty, props);
  EXPECT_FALSE(props.IsExists);
  EXPECT_TRUE(CoverImageTypeName(props).isEmpty());
  const QByteArray odd("0123456789abc");
  ReadCoverImageProperties(&odd, props);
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
      EXPECT_LE(props.Width, 1200u);
    }
  }
  int w = -1, h = -1;
  for (const char* hex : {"FFD8FFE00000000000000000", "FFD8FFE00001000000000000", "FFD8FFE0FFFF000000000000",
                          "FFD8FFC0001108", "474946383961000000008700"}) {
    const QByteArray bad = QByteArray::fromHex(hex);
    GetImageSize(bad, DetectCoverImageType(bad.leftJustified(10, '\0')), w, h);
    EXPECT_EQ(w, 0) << hex;
    EXPECT_EQ(h, 0) << hex;
  }
  QByteArray bmp = Picture("plain.bmp");
  bmp.replace(22, 4, QByteArray::fromHex("00000080")); // the most negative height
  GetImageSize(bmp, citBmp, w, h);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 0);
}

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
      EXPECT_EQ(stream, original) << c.file;
      continue;
    }
    const TPilView v = PilView(stream, Dir->Path());
    EXPECT_EQ(v.Format, QString::fromUtf8(c.format)) << c.file;
    EXPECT_EQ(v.Width, c.width) << c.file;
    EXPECT_EQ(v.Height, c.height) << c.file;
    EXPECT_FALSE(v.Progressive) << c.file;
    // Our own measurement agrees with the new picture.
    TCoverImageProperties props;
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
  EXPECT_LT(low.size() * 2, high.size());

  // Transparent pixels turn white in a JPEG.
  QByteArray alpha = Picture("alpha.png");
  ASSERT_TRUE(ResizeCoverArtStream(alpha, 600, 95, true));
  const TPilView v = PilView(alpha, Dir->Path());
  EXPECT_EQ(v.Format, QStringLiteral("JPEG"));
  EXPECT_EQ(v.Width, 600);
  EXPECT_EQ(v.Height, 300);
  ASSERT_EQ(v.Corner.size(), 3);
  EXPECT_GT(v.Corner[0] + v.Corner[1] + v.Corner[2], 3 * 150);

  // Pictures that cannot be decoded, and nonsense limits, leave the stream alone.
  QByteArray broken = Picture("wide.jpg").left(600);
  broken[400] = 'x';
  const QByteArray cases[] = {QByteArray(), QByteArray::fromHex("FFD8FFE0000000000000"), QByteArray("not a picture"),
                              Picture("wide.jpg").left(30)};
  for (const QByteArray& c : cases) {
    QByteArray s = c;
    EXPECT_FALSE(ResizeCoverArtStream(s, 600, 80, true));
    EXPECT_EQ(s, c);
  }
  QByteArray s = Picture("wide.jpg");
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
  for (const auto& c : cases) {
    QImage src(c.sw, c.sh, QImage::Format_RGB32);
    src.fill(Qt::red);
    QImage dst;
    ResizeBitmapProportional(src, dst, c.maxW, c.maxH);
    EXPECT_EQ(dst.width(), c.w) << c.sw << "x" << c.sh;
    EXPECT_EQ(dst.height(), c.h) << c.sw << "x" << c.sh;
  }
  QImage dst(5, 5, QImage::Format_RGB32);
  ResizeBitmapProportional(QImage(), dst, 600, 600);
  EXPECT_TRUE(dst.isNull());
  QImage src(10, 20, QImage::Format_RGB32);
  ResizeBitmapProportional(src, dst, 0, 600);
  EXPECT_EQ(dst.size(), src.size());
}
