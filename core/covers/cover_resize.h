#pragma once
// The shrink of a cover picture before it is embedded (Qt Gui's image
// classes decode and encode it).

#include <QByteArray>
#include <QImage>

// True only when a new picture replaced the content of Stream.
bool ResizeCoverArtStream(QByteArray& Stream, int MaxDimension, int JpegQuality, bool ConvertToJpeg);
void ResizeBitmapProportional(const QImage& Source, QImage& Dest, int MaxWidth, int MaxHeight);
