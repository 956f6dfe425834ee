#pragma once
// The tag text tools: the artist-name forms ("The X" / "X, The", "Name
// Surname" / "Surname, Name"), the fixed swaps of two fields and the blank
// trimming over every text field the tools cover.

#include "taglib/record/file_tag_data.h"

#include <QString>

#include <optional>

enum class TArtistFormat {
  TheArtistToArtistThe,     // "The Foxes" -> "Foxes, The"
  ArtistTheToTheArtist,     // "Foxes, The" -> "The Foxes"
  RemoveLeadingThe,         // "The Foxes" -> "Foxes"
  NameSurnameToSurnameName, // "Anna Berg" -> "Berg, Anna"
  SurnameNameToNameSurname, // "Berg, Anna" -> "Anna Berg"
};

// The new artist, or nullopt when the form does not apply or changes nothing.
std::optional<QString> FormatArtistName(const QString& Artist, TArtistFormat Format);

enum class TFieldSwap { ArtistTitle, ArtistAlbum, AlbumTitle };
void SwapFields(TFileTagData& Data, TFieldSwap Swap);

// Trims the blanks (and every character up to code 32) of the tools' 30 text
// fields: at both ends, or at the right end only. True when anything changed.
bool TrimTagFields(TFileTagData& Data, bool RightOnly);
