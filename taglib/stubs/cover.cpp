// Placeholder until the cover-picture routines land.
#include "taglib/orvCoverArt.h"

TCoverImageType DetectCoverImageType(const QByteArray&) { return citUnknown; }
// Returns the same type for any input, even an empty one.
QString CoverImageMimeType(const QByteArray&) { return QStringLiteral("image/jpeg"); }
void GetImageSize(const QByteArray&, TCoverImageType, int& Width, int& Height) { Width = Height = 0; }
// Props is reset first, so nothing from an earlier picture survives. Only a non-null, non-empty
// stream is marked as existing, with its byte count as FileSize; all other fields keep their
// defaults.
void ReadCoverImageProperties(const QByteArray* Stream, TCoverImageProperties& Props)
{
  Props = TCoverImageProperties();
  if (Stream && !Stream->isEmpty()) {
    Props.IsExists = true;
    Props.FileSize = quint32(Stream->size());
  }
}
QString CoverImageTypeName(const TCoverImageProperties&) { return {}; }
QString CoverImageSizeText(const TCoverImageProperties&) { return {}; }
bool ResizeCoverArtStream(QByteArray&, int, int, bool) { return false; }
void ResizeBitmapProportional(const QImage& Source, QImage& Dest, int, int) { Dest = Source; }
