#pragma once
// The ID3v2 tag that WAV, AIFF and DSF files carry as a block of bytes inside
// their own container: read into the record, and rebuilt from it.

#include "taglib/record/file_tag_data.h"
#include "taglib/record/write_options.h"

#include <QByteArray>
#include <QString>

// Maps the tag in Bytes into Data (which is cleared first). CoverStream may be
// nullptr. Bytes that do not begin with "ID3" give an empty record with
// TagExists false.
void ReadId3v2FromBytes(const QByteArray& Bytes, TFileTagData& Data, QByteArray* CoverStream,
                        const TWriteTagsOptions& Options);

// The new tag bytes (ID3v2.3, no padding): the tag in OldBytes, when there is
// one, with the record written over it so that frames the record does not
// cover survive. CoverStream nullptr leaves the pictures alone. Throws
// ETagError when the old tag is of a version that cannot be rewritten or is
// cut short by its container (FileName names the file in the message).
QByteArray BuildId3v2Bytes(const QByteArray& OldBytes, const TFileTagData& Data, const QByteArray* CoverStream,
                           const QString& FileName, const TWriteTagsOptions& Options);
