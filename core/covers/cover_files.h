#pragma once
// Picture files beside the music: the file type a picture is saved as, the
// name the user confirms, the name template "CoverArtMask", and the one way
// such a file (or any small file the program writes for people) is written.

#include "taglib/record/file_tag_data.h"
#include "taglib/record/write_options.h"

#include <QByteArray>
#include <QString>

// ".jpg", ".png", ".bmp" or ".gif" for a picture's bytes (JPEG when unknown).
QString CoverFileExtension(const QByteArray& Picture);
// The save dialog's filter for a picture's bytes, e.g. "Png file (png)|*.png"
// split into its caption ("Png file") and pattern ("*.png").
struct TCoverFileFilter {
  QString Caption;
  QString Pattern;
};
TCoverFileFilter CoverFileFilter(const QByteArray& Picture);
// The confirmed name, with the picture's extension appended unless it ends in
// one of ".jpg", ".bmp", ".png", ".gif" (any case). The bytes are kept as
// they are whatever the name says.
QString CoverFileNameWithExtension(const QString& FileName, const QByteArray& Picture);

// The name template: "%1" artist, "%2" album, "%3" year (each trimmed), "%f"
// the name of the folder of MusicFile (empty when there is none); then the
// keep-case words, the replace list and the file-name character rule. The
// result never holds a path separator.
QString ExpandCoverArtMask(const QString& Mask, const QString& Artist, const QString& Album, const QString& Year,
                           const QString& MusicFile, const TWriteTagsOptions& TextRules);
// The template as the cover and review files beside the music use it: a
// backslash of the template's own separates a sub-folder (which must exist)
// from the name, and each part is expanded as above. A value never separates
// folders (a backslash in it is dropped, as a slash is); a part that comes out
// empty, "." or ".." makes the whole result empty. The parts are joined by "/".
QString ExpandCoverArtMaskPath(const QString& Mask, const QString& Artist, const QString& Album, const QString& Year,
                               const QString& MusicFile, const TWriteTagsOptions& TextRules);

// Writes Bytes as the whole new contents of FileName through a temporary file
// in the same folder renamed over it; an existing file is replaced only in one
// step, and a failure leaves it as it was. Error gets the reason.
bool SaveFileAtomically(const QString& FileName, const QByteArray& Bytes, QString* Error = nullptr);
