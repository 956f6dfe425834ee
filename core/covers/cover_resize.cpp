#include "core/covers/cover_resize.h"

#include "taglib/picture/cover_art.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace {

const char* QtFormatOf(TCoverImageType Type)
{
  switch (Type) {
  case citPng: return "PNG";
  case citBmp: return "BMP";
  case citGif: return "GIF";
  case citJpeg:
  case citUnknown: break;
  }
  return "JPEG";
}

// Rounds Num / Den to the nearest integer, halves to the even neighbour.
qint64 RoundDiv(qint64 Num, qint64 Den)
{
  qint64 q = Num / Den;
  const qint64 r2 = 2 * (Num % Den);
  if (r2 > Den || (r2 == Den && (q & 1)))
    ++q;
  return q;
}

bool Encode(const QImage& Image, const char* Format, int Quality, QByteArray& Out)
{
  QBuffer buf(&Out);
  if (!buf.open(QIODevice::WriteOnly))
    return false;
  QImageWriter w(&buf, Format);
  if (qstrcmp(Format, "JPEG") == 0) {
    w.setQuality(qBound(0, Quality, 100));
    w.setProgressiveScanWrite(false);
  }
  return w.write(Image) && !Out.isEmpty();
}

// A copy without transparency for JPEG: transparent pixels show white.
QImage Flattened(const QImage& Image)
{
  if (!Image.hasAlphaChannel())
    return Image.convertToFormat(QImage::Format_RGB32);
  QImage out(Image.size(), QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  p.drawImage(0, 0, Image);
  p.end();
  return out;
}

} // namespace

bool ResizeCoverArtStream(QByteArray& Stream, int MaxDimension, int JpegQuality, bool ConvertToJpeg)
{
  try {
    if (Stream.isEmpty() || MaxDimension < 1)
      return false;
    const TCoverImageType type = DetectCoverImageType(Stream);
    QBuffer in(&Stream);
    if (!in.open(QIODevice::ReadOnly))
      return false;
    QImageReader reader(&in, QtFormatOf(type));
    // The new picture carries no EXIF orientation, so it is applied to the pixels.
    reader.setAutoTransform(true);
    QImage image;
    if (!reader.read(&image) || image.isNull())
      return false;
    in.close();

    const bool tooBig = image.width() > MaxDimension || image.height() > MaxDimension;
    const bool isJpeg = type == citJpeg;
    if (!tooBig && !(ConvertToJpeg && !isJpeg))
      return false;

    QByteArray out;
    if (!ConvertToJpeg || isJpeg) {
      QImage scaled;
      ResizeBitmapProportional(image, scaled, MaxDimension, MaxDimension);
      // Qt has no GIF writer: a shrunk GIF becomes a PNG, which keeps its
      // palette transparency.
      const char* format = type == citGif ? "PNG" : QtFormatOf(type);
      if (qstrcmp(format, "JPEG") == 0)
        scaled = Flattened(scaled);
      if (!Encode(scaled, format, JpegQuality, out))
        return false;
    } else {
      QImage flat = Flattened(image);
      if (tooBig) {
        QImage scaled;
        ResizeBitmapProportional(flat, scaled, MaxDimension, MaxDimension);
        flat = scaled;
      }
      if (!Encode(flat, "JPEG", JpegQuality, out))
        return false;
    }
    // Only a complete new picture replaces the old one.
    Stream = out;
    return true;
  } catch (...) {
    return false;
  }
}

void ResizeBitmapProportional(const QImage& Source, QImage& Dest, int MaxWidth, int MaxHeight)
{
  try {
    const qint64 sw = Source.width(), sh = Source.height();
    if (sw < 1 || sh < 1 || MaxWidth < 1 || MaxHeight < 1) {
      Dest = Source.copy();
      return;
    }
    qint64 w = RoundDiv(qint64(MaxHeight) * sw, sh);
    qint64 h = MaxHeight;
    if (MaxWidth < w) {
      w = MaxWidth;
      h = RoundDiv(qint64(MaxWidth) * sh, sw);
    }
    // A very thin picture keeps at least one pixel on each side.
    w = qMax<qint64>(w, 1);
    h = qMax<qint64>(h, 1);
    QImage scaled = Source.scaled(int(w), int(h), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    Dest = scaled.isNull() ? Source.copy() : scaled;
  } catch (...) {
    Dest = Source.copy();
  }
}
