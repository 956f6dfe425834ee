#pragma once
// The three operations through which the program reaches music files, and the
// extension lists that recognise them.

#include "taglib/picture/cover_art.h"
#include "taglib/format_registry.h"
#include "taglib/record/file_tag_data.h"
#include "taglib/record/write_options.h"

#include <QByteArray>
#include <QString>

// Fills Data from the file; leaves the first embedded picture (front cover
// preferred) in CoverStream, or in DefaultCoverStream when it is nullptr.
bool ReadFileTagData(TFileTagData& Data, const QString& FileName, QByteArray* CoverStream = nullptr,
                     bool Silent = false);
// Writes Data into the file. CoverStream is the picture to embed, or nullptr
// to leave the file's pictures alone. Data and CoverStream are changed in place
// by the album-artist rules, the year trim, TagVersion and the cover resize.
bool WriteFileTagData(TFileTagData& Data, const QString& FileName, QByteArray* CoverStream = nullptr);
bool DeleteFileTags(const QString& FileName);

// The text of the last failure of any of the three operations.
const QString& LastTagErrorMessage();
// Scratch picture buffer used when a reader is given none.
QByteArray& DefaultCoverStream();
