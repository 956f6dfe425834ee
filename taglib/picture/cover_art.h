#pragma once
// Cover pictures travel as byte arrays holding a whole JPEG, PNG, BMP or GIF
// file. These routines recognise, measure, and name them (the resize lives in core/covers/cover_resize.h).

#include "taglib/record/file_tag_data.h"

#include <QByteArray>
#include <QString>

TCoverImageType DetectCoverImageType(const QByteArray& Stream);
QString CoverImageMimeType(const QByteArray& Stream);
void GetImageSize(const QByteArray& Stream, TCoverImageType ImageType, int& Width, int& Height);
// Stream may be nullptr (no picture).
void ReadCoverImageProperties(const QByteArray* Stream, TCoverImageProperties& Props);
QString CoverImageTypeName(const TCoverImageProperties& Props);
QString CoverImageSizeText(const TCoverImageProperties& Props);
