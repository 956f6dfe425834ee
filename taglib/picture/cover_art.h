#pragma once
// Cover pictures travel as byte arrays holding a whole JPEG, PNG, BMP or GIF
// file. These routines recognise, measure, name and shrink them.

#include "taglib/record/file_tag_data.h"

#include <QByteArray>
#include <QImage>
#include <QString>

TCoverImageType DetectCoverImageType(const QByteArray& Stream);
QString CoverImageMimeType(const QByteArray& Stream);
void GetImageSize(const QByteArray& Stream, TCoverImageType ImageType, int& Width, int& Height);
// Stream may be nullptr (no picture).
void ReadCoverImageProperties(const QByteArray* Stream, TCoverImageProperties& Props);
QString CoverImageTypeName(const TCoverImageProperties& Props);
QString CoverImageSizeText(const TCoverImageProperties& Props);
// True only when a new picture replaced the content of Stream.
bool ResizeCoverArtStream(QByteArray& Stream, int MaxDimension, int JpegQuality, bool ConvertToJpeg);
void ResizeBitmapProportional(const QImage& Source, QImage& Dest, int MaxWidth, int MaxHeight);
