/*
 * Writes the multi-file panel's ticked texts into a record and then, when asked, runs one of four
 * case conversions over it.
 */
#include "core/batch/tag_panel_values.h"

#include "core/text/case_rules.h"

void ApplyCaseConversion(TFileTagData& Data, int CaseItem, const TWriteTagsOptions& Options)
{
  switch (CaseItem) {
  case 0: LowerCaseTagData(Data); break;
  case 1: UpperCaseTagData(Data); break;
  case 2: CapitalizeEachWordTagData(Data, Options); break;
  case 3: CapitalizeFirstLetterTagData(Data, Options); break;
  default: break;
  }
}

void ApplyTagPanelValues(TFileTagData& Data, const TTagPanelValues& Values, const TWriteTagsOptions& Options)
{
  if (Values.Artist)
    Data.Artist = Values.ArtistText;
  if (Values.Album)
    Data.Album = Values.AlbumText;
  if (Values.Year)
    Data.Year = Values.YearText;
  if (Values.Genre)
    Data.Genre = Values.GenreText;
  if (Values.Comment)
    Data.Comment = Values.CommentText;
  // Runs after the overwrites, so the panel's new texts are converted too.
  if (Values.CaseOn)
    ApplyCaseConversion(Data, Values.CaseItem, Options);
}
