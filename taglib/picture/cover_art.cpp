#include "taglib/picture/cover_art.h"

#include "taglib/toolkit/byte_reader.h"

#include <climits>
#include <cstdlib>

namespace {

// Start-of-frame markers carry the picture size; the others are skipped.
bool IsStartOfFrame(quint8 M)
{
  return M >= 0xC0 && M <= 0xCF && M != 0xC4 && M != 0xC8 && M != 0xCC;
}

// Any read past the end of a picture's bytes fails the reader, and the
// caller keeps what it found so far.
void JpegSize(const QByteArray& D, int& Width, int& Height)
{
  TByteReader r(D);
  if (D.size() <= 8 || r.U8() != 0xFF || r.U8() != 0xD8)
    return;
  quint8 b = r.U8();
  while (r.Ok() && r.Pos() < r.Size() - 8 && b == 0xFF) {
    const quint8 m = r.U8();
    if (!r.Ok())
      return;
    if (IsStartOfFrame(m)) {
      r.Skip(3);
      const int h = r.U16be(), w = r.U16be();
      if (r.Ok()) {
        Height = h;
        Width = w;
      }
      return;
    }
    if (m == 0xFF)
      continue; // fill byte: the marker follows
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD9)) {
      // A marker without a segment: the next one follows at once.
      b = r.U8();
      continue;
    }
    const int len = r.U16be();
    if (!r.Ok() || len < 2 || !r.Skip(len - 2))
      return;
    b = r.U8();
  }
}

void PngSize(const QByteArray& D, int& Width, int& Height)
{
  if (D.size() < 26)
    return;
  // The IHDR sizes are 32-bit; a value past the format's 2^31 - 1 is no size.
  TByteReader r(D);
  const quint32 w = r.U32beAt(16), h = r.U32beAt(20);
  if (w > quint32(INT_MAX) || h > quint32(INT_MAX))
    return;
  Width = int(w);
  Height = int(h);
}

int AbsOrZero(qint32 V) { return V == INT_MIN ? 0 : std::abs(V); }

void BmpSize(const QByteArray& D, int& Width, int& Height)
{
  if (D.size() < 14 + 12 || !D.startsWith("BM"))
    return;
  TByteReader r(D);
  // The old OS/2 header has 16-bit sizes; every later one 32-bit signed ones
  // (a negative height is a top-down picture).
  if (r.U32leAt(14) == 12) {
    Width = r.U16leAt(18);
    Height = r.U16leAt(20);
    return;
  }
  if (D.size() < 14 + 40)
    return;
  Width = AbsOrZero(qint32(r.U32leAt(18)));
  Height = AbsOrZero(qint32(r.U32leAt(22)));
}

void GifSize(const QByteArray& D, int& Width, int& Height)
{
  if (D.size() < 13 || !D.startsWith("GIF"))
    return;
  TByteReader r(D);
  const quint8 flags = r.U8At(10);
  r.Seek(13);
  if ((flags & 0x80) && !r.Skip(3 * (qint64(1) << ((flags & 7) + 1))))
    return;
  // Walk the blocks, so that bytes inside an extension (a delay or a
  // transparent index of 44) are never taken for the image descriptor.
  for (quint8 b = r.U8(); r.Ok(); b = r.U8()) {
    if (b == 0x2C) {
      const qint64 p = r.Pos();
      if (p + 8 <= r.Size()) {
        Width = r.U16leAt(p + 4);
        Height = r.U16leAt(p + 6);
      }
      return;
    }
    if (b == 0x3B)
      return; // trailer: no picture
    if (b != 0x21)
      continue; // not a block start: keep looking byte by byte
    r.U8(); // the label
    for (quint8 len = r.U8(); r.Ok() && len != 0; len = r.U8())
      if (!r.Skip(len))
        return;
  }
}

} // namespace

TCoverImageType DetectCoverImageType(const QByteArray& Stream)
{
  if (Stream.size() < 10)
    return citUnknown;
  const auto b = [&](int i) { return quint8(Stream.at(i)); };
  if (b(0) == 0xFF && b(1) == 0xD8 && b(2) == 0xFF)
    return citJpeg;
  if (b(0) == 0x89 && b(1) == 'P' && b(2) == 'N' && b(3) == 'G')
    return citPng;
  if (b(0) == 'G' && b(1) == 'I' && b(2) == 'F')
    return citGif;
  if (b(0) == 'B' && b(1) == 'M')
    return citBmp;
  return citUnknown;
}

QString CoverImageMimeType(const QByteArray& Stream)
{
  switch (DetectCoverImageType(Stream)) {
  case citPng: return QStringLiteral("image/png");
  case citBmp: return QStringLiteral("image/bmp");
  case citGif: return QStringLiteral("image/gif");
  case citJpeg:
  case citUnknown: break;
  }
  return QStringLiteral("image/jpeg");
}

void GetImageSize(const QByteArray& Stream, TCoverImageType ImageType, int& Width, int& Height)
{
  Width = 0;
  Height = 0;
  switch (ImageType) {
  case citJpeg: JpegSize(Stream, Width, Height); break;
  case citPng: PngSize(Stream, Width, Height); break;
  case citBmp: BmpSize(Stream, Width, Height); break;
  case citGif: GifSize(Stream, Width, Height); break;
  case citUnknown: break;
  }
}

void ReadCoverImageProperties(const QByteArray* Stream, TCoverImageProperties& Props)
{
  Props = TCoverImageProperties();
  if (!Stream || Stream->isEmpty())
    return;
  Props.IsExists = true;
  Props.ImageType = DetectCoverImageType(*Stream);
  Props.FileSize = quint32(quint64(Stream->size()) & 0xFFFFFFFFu);
  int w = 0, h = 0;
  GetImageSize(*Stream, Props.ImageType, w, h);
  Props.Width = quint32(w);
  Props.Heigth = quint32(h);
}

QString CoverImageTypeName(const TCoverImageProperties& Props)
{
  if (!Props.IsExists)
    return {};
  switch (Props.ImageType) {
  case citJpeg: return QStringLiteral("Jpeg");
  case citPng: return QStringLiteral("Png");
  case citBmp: return QStringLiteral("Bmp");
  case citGif: return QStringLiteral("Gif");
  case citUnknown: break;
  }
  return QStringLiteral("Unknown");
}

QString CoverImageSizeText(const TCoverImageProperties& Props)
{
  if (Props.Width == 0 || Props.Heigth == 0)
    return {};
  return QStringLiteral("%1 x %2").arg(Props.Width).arg(Props.Heigth);
}
