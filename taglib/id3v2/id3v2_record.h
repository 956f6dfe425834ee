#pragma once
// The ID3v2 tag joined to the music-file record: the two mappings and their
// small field routines. MPEG files use them through the adapters declared in
// orvFormatAdapters.h; WAV, AIFF, DSF and ASF use the mappings on the ID3v2 tag
// their containers carry, and the other formats reuse the field routines.

#include "taglib/record/file_tag_data.h"
#include "taglib/id3v2/id3v2_tag.h"
#include "taglib/record/write_options.h"

#include <QByteArray>
#include <QString>

// Tag to record. CoverStream (may be nullptr) receives the front cover, else
// the first picture. Always true.
bool Id3v2TagToFileTagData(const TID3v2Tag& Tag, TFileTagData& Data, QByteArray* CoverStream,
                           const TWriteTagsOptions& Options);
// Record to tag, on the tag as read so that frames the record does not cover
// survive. CoverStream nullptr leaves the pictures alone; an empty one removes
// the cover. Always true.
bool FileTagDataToId3v2Tag(TID3v2Tag& Tag, const TFileTagData& Data, const QByteArray* CoverStream,
                           const TWriteTagsOptions& Options);

// Text of the first text frame with that identifier, right-trimmed.
QString GetId3v2FrameText(const TID3v2Tag& Tag, const QByteArray& FrameId);
// The last TXXX of that description; an ISO match wins over a Unicode one.
QString GetTxxxFrameText(const TID3v2Tag& Tag, const QString& Description, bool SearchUnicode, bool SearchIso);
// The first Unicode COMM of that description, else the first ISO one.
QString GetCommFrameText(const TID3v2Tag& Tag, const QString& Description);
bool HasPodcastFrame(const TID3v2Tag& Tag);
void SetPodcastFrame(TID3v2Tag& Tag, bool Podcast);

// Four digits DDMM with a day 1..31 and a month 1..12.
bool IsValidDayMonth(const QString& S);
// "EXCELLENT" 5 ... "POOR" 1, anything else 0.
int RatingFromPreferenceText(const QString& S);
// Popularimeter byte <-> rating 0..5; the two tables agree both ways.
int RatingFromPopmByte(quint8 Byte);
quint8 PopmByteFromRating(int Rating);
// "(17)", "(17)Rock" -> the ID3v1 genre name; anything else unchanged.
QString ResolveNumericGenre(const QString& Genre);
// Whether the record's texts must be written as Unicode under the write options.
bool Id3v2ShouldWriteUnicode(const TFileTagData& Data, const TWriteTagsOptions& Options);
