#pragma once
// Bringing the two tags of an MPEG file into line: the main (ID3v2) tag
// filled from the ID3v1 tag, or the ID3v1 tag filled from the main tag.

#include "taglib/id3v1/id3v1_tag.h"
#include "taglib/record/file_tag_data.h"
#include "taglib/record/write_options.h"

#include <optional>

// What happens when the target tag exists already.
enum TIfTagExists { itDontWriteTag = 0, itOverwriteBlankFields = 1, itOverwriteAllFields = 2 };

struct TId3SyncOptions {
  int IfTagExists = itOverwriteAllFields;
  int CaseIndex = -1; // -1: no case change; 0 lower, 1 UPPER, 2 each word, 3 first word
  TWriteTagsOptions TextRules; // the capitalisation words and separators
};

// "07" for 7, "12" for 12, empty for 0.
QString Id3v1TrackText(quint8 Track);
// The ID3v1 track of a track text: the number before "/", 0 when it is none
// or does not fit the tag's one byte.
quint8 Id3v1TrackFromText(const QString& TrackNr);

// The main tag to write, or nullopt when the file is left alone (no ID3v1
// tag, the main tag exists and is kept, or nothing would change).
std::optional<TFileTagData> CopyId3v1ToMainTag(const TFileTagData& Main, const TId3v1Tag& V1,
                                               const TId3SyncOptions& Options);
// The ID3v1 tag to write, or nullopt when the file is left alone (no main
// tag, the ID3v1 tag exists and is kept, or nothing would change).
std::optional<TId3v1Tag> CopyMainTagToId3v1(const TFileTagData& Main, const TId3v1Tag& V1,
                                            const TId3SyncOptions& Options);
