#pragma once
// Pictures of FLAC files (PICTURE metadata blocks) and of Ogg Vorbis, Speex
// and Opus files (comment entries, in the newer "METADATA_BLOCK_PICTURE" style
// or the older "COVERART" + "COVERARTMIME" pair).

#include "taglib/record/file_tag_data.h"
#include "taglib/xiph/vorbis_comment.h"

#include <QByteArray>

// The picture type of a picture block (3 is the front cover); -1 when the
// block is too short to hold one.
qint64 FlacPictureType(const QByteArray& Block);
// The picture file's bytes of a picture block. False (Picture emptied) when
// a length in the block runs past its end.
bool DecodeFlacPictureBlock(const QByteArray& Block, QByteArray& Picture);
// A front-cover picture block for a picture file: its MIME type, width and
// height from its bytes, no description.
QByteArray EncodeFlacPictureBlock(const QByteArray& Picture);

// The facts about the pictures held in Ogg comment entries.
struct TOggCoverStyles {
  bool NewStyleCover = false;
  bool OldStyleCover = false;
};
TOggCoverStyles OggCoverStyles(const TOGGTagFieldObjects& Comments);
// The picture an Ogg reader delivers, in the style the options prefer; empty
// when there is none. IsExists tells whether the entries hold one.
QByteArray ReadOggCover(const TOGGTagFieldObjects& Comments, bool& IsExists,
                        const TWriteTagsOptions& Options = {});
// The picture step of the Ogg writers. CoverStream nullptr leaves the picture
// as it is, but brings it into the style the options choose; an empty stream
// removes the picture.
void WriteOggCover(TOGGTagFieldObjects& Comments, const QByteArray* CoverStream,
                   const TWriteTagsOptions& Options = {});
