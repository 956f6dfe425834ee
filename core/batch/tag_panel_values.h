#pragma once
// What the multi-file tag panel and a paste ask of a write, and how the
// panel's values change a record.

#include "taglib/record/file_tag_data.h"
#include "taglib/record/write_options.h"

// What the panel asks of a save.
struct TTagPanelValues {
  bool Artist = false, Album = false, Year = false, Genre = false, Comment = false;
  QString ArtistText, AlbumText, YearText, GenreText, CommentText;
  bool CaseOn = false;
  int CaseItem = 0; // 0 lower, 1 UPPER, 2 Capitalize First Letter, 3 Capitalize first word
};

// Overwrites the ticked fields of Data with the panel's texts (Artist, Album,
// Year, Genre, Comment), then, when the case choice is on, converts every text
// field the case conversions handle, ticked or not.
void ApplyTagPanelValues(TFileTagData& Data, const TTagPanelValues& Values, const TWriteTagsOptions& Options);
// The case conversion of a case-group item (0 to 3); other items change nothing.
void ApplyCaseConversion(TFileTagData& Data, int CaseItem, const TWriteTagsOptions& Options);

// Which fields of the target keep their own values.
struct TPasteKeepFields {
  bool Title = true;
  bool Track = true;
  bool Bpm = true;
  bool Lyrics = true;
  bool Artist = false;
  bool operator==(const TPasteKeepFields&) const = default;
};
