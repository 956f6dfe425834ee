#include "taglib/picture/cover_art.h"


#include <climits>
#include <cstdlib>

namespace {

// Bounds-checked reading of a picture's header bytes: any read past the end
// fails, and the caller keeps what it found so far.
class TByteReader {
public:
  explicit TByteReader(const QByteArray& Data) : FData(Data) {}
  qint64 Pos() const { return FPos; }
  qint64 Size() const { return FData.size(); }
  bool Seek(qint64 P)
  {
    if (P < 0 || P > FData.size())
      return false;
    FPos = P;
    return true;
  }
  bool Skip(qint64 N) { return N >= 0 && Seek(FPos + N); }
  bool Byte(quint8& B)
  {
    if (FPos >= FData.size())
      return false;
    B = quint8(FData.at(FPos++));
    return true;
  }
  bool Be16(int& V)
  {
    quint8 a, b;
    if (!Byte(a) || !Byte(b))
      return false;
    V = (a << 8) | b;
    return true;
  }

private:
  const QByteArray& FData;
  qint64 FPos = 0;
};

quint8 At(const QByteArray& D, qint64 I) { return quint8(D.at(I)); }
quint32 Be32At(const QByteArray& D, qint64 I)
{
  return (quint32(At(D, I)) << 24) | (quint32(At(D, I + 1)) << 16) | (quint32(At(D, I + 2)) << 8) | At(D, I + 3);
}
qint32 Le32At(const QByteArray& D, qint64 I)
{
  return qint32(quint32(At(D, I)) | (quint32(At(D, I + 1)) << 8) | (quint32(At(D, I + 2)) << 16) |
                (quint32(At(D, I + 3)) << 24));
}
int Le16At(const QByteArray& D, qint64 I) { return At(D, I) | (At(D, I + 1) << 8); }

// Start-of-frame markers carry the picture size; the others are skipped.
bool IsStartOfFrame(quint8 M)
{
  return M >= 0xC0 && M <= 0xCF && M != 0xC4 && M != 0xC8 && M != 0xCC;
}

void JpegSize(const QByteArray& D, int& Width, int& Height)
{
  if (D.size() <= 8 || At(D, 0) != 0xFF || At(D, 1) != 0xD8)
    return;
  TByteReader r(D);
  r.Seek(2);
  quint8 b;
  if (!r.Byte(b))
    return;
  while (r.Pos() < r.Size() - 8 && b == 0xFF) {
    quint8 m;
    if (!r.Byte(m))
      return;
    if (IsStartOfFrame(m)) {
      int h, w;
      if (r.Skip(3) && r.Be16(h) && r.Be16(w)) {
        Height = h;
        Width = w;
      }
      return;
    }
    if (m == 0xFF)
      continue; // fill byte: the marker follows
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD9)) {
      // A marker without a segment: the next one follows at once.
      if (!r.Byte(b))
        return;
      continue;
    }
    int len;
    if (!r.Be16(len) || len < 2 || !r.Skip(len - 2) || !r.Byte(b))
      return;
  }
}

void PngSize(const QByteArray& D, int& Width, int& Height)
{
  if (D.size() < 26)
    return;
  // The IHDR sizes are 32-bit; a value past the format's 2^31 - 1 is no size.
  const quint32 w = Be32At(D, 16), h = Be32At(D, 20);
  if (w > quint32(INT_MAX) || h > quint32(INT_MAX))
    return;
  Width = int(w);
  Height = int(h);
}

int AbsOrZero(qint32 V) { return V == INT_MIN ? 0 : std::abs(V); }

void BmpSize(const QByteArray& D, int& Width, int& Height)
{
  if (D.size() < 14 + 12 || At(D, 0) != 'B' || At(D, 1) != 'M')
    return;
  // The old OS/2 header has 16-bit sizes; every later one 32-bit signed ones
  // (a negative height is a top-down picture).
  if (Le32At(D, 14) == 12) {
    Width = Le16At(D, 18);
    Height = Le16At(D, 20);
    return;
  }
  if (D.size() < 14 + 40)
    return;
  Width = AbsOrZero(Le32At(D, 18));
  Height = AbsOrZero(Le32At(D, 22));
}

void GifSize(const QByteArray& D, int& Width, int& Height)
{
  if (D.size() < 13 || !D.startsWith("GIF"))
    return;
  TByteReader r(D);
  r.Seek(13);
  const quint8 flags = At(D, 10);
  if ((flags & 0x80) && !r.Skip(3 * (qint64(1) << ((flags & 7) + 1))))
    return;
  // Walk the blocks, so that bytes inside an extension (a delay or a
  // transparent index of 44) are never taken for the image descriptor.
  quint8 b;
  while (r.Byte(b)) {
    if (b == 0x2C) {
      const qint64 p = r.Pos();
      if (p + 8 <= r.Size()) {
        Width = Le16At(D, p + 4);
        Height = Le16At(D, p + 6);
      }
      return;
    }
    if (b == 0x3B)
      return; // trailer: no picture
    if (b != 0x21)
      continue; // not a block start: keep looking byte by byte
    quint8 label, len;
    if (!r.Byte(label))
      return;
    while (r.Byte(len) && len != 0)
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
