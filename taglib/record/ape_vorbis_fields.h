#pragma once
// The field map that APEv2 items and Vorbis comments share: nearly every name
// is the same in both, so one table holds the record field, the name on each
// side, how the text is read there and where the writer sets it. The APEv2
// and Vorbis adapters each walk it for reading and for writing; what differs
// between the two stays in the columns of its side.

#include "taglib/record/file_tag_data.h"
#include "taglib/record/write_options.h"

#include <QString>
#include <QtGlobal>

#include <span>

// A field of TFileTagData the table points at: a text of the record or of its
// sort texts, a yes/no, or a whole number.
struct TRecordFieldRef {
  QString TFileTagData::*Text = nullptr;
  QString TSorting::*Sort = nullptr;
  bool TFileTagData::*Flag = nullptr;
  qint32 TFileTagData::*Number = nullptr;

  constexpr TRecordFieldRef(QString TFileTagData::*M) : Text(M) {}
  constexpr TRecordFieldRef(QString TSorting::*M) : Sort(M) {}
  constexpr TRecordFieldRef(bool TFileTagData::*M) : Flag(M) {}
  constexpr TRecordFieldRef(qint32 TFileTagData::*M) : Number(M) {}

  // The text field (record or sort text); only for the text rules.
  QString& TextOf(TFileTagData& Data) const { return Text ? Data.*Text : Data.Sorting.*Sort; }
  const QString& TextOf(const TFileTagData& Data) const { return Text ? Data.*Text : Data.Sorting.*Sort; }
  bool operator==(const TRecordFieldRef&) const = default;
};

// What kind of value a name holds, the same on both sides.
enum class TItemRule : quint8 {
  Text,        // the record text as it stands
  Flag,        // "1" for yes; reads yes for the whole number 1 only
  Present,     // "1" for yes; reads yes for any text at all
  WholeNumber, // written unless 0; a text that is no whole number reads 0
  Digits,      // only the digits are written and read
  Rating,      // the star rating, each side with its own number rules
  AlbumArtist, // a text whose name follows the album-artist option
  Label,       // a text whose name follows the label option
};

// How a text is taken from the tag.
enum class TItemRead : quint8 { AsIs, RightTrimmed, Trimmed };

// When the writer sets a name.
enum class TItemWrite : quint8 {
  Never,    // read only
  Always,
  WhenHeld, // only to keep a name the file already uses in step
};

// One side of a row: the name (upper case, as written), how it reads, and
// its place among the names that side writes (the writer goes by Step, so a
// new item or comment lands where it always has).
struct TItemName {
  const char* Name = nullptr; // nullptr: the side has no such name
  TItemRead Read = TItemRead::AsIs;
  TItemWrite Write = TItemWrite::Never;
  quint8 Step = 0;
};

struct TSharedItem {
  TRecordFieldRef Field;
  TItemRule Rule;
  // A fallback row is read only while the field is still blank after the
  // rows before it; the field's first row comes first in the table.
  bool Fallback;
  TItemName Ape;
  TItemName Vorbis;
  // Vorbis only: the comment that may hold the total ("TRACKTOTAL"), folded
  // into "number/total" on reading and split out on writing when the option
  // asks for it.
  const char* VorbisTotal = nullptr;
};

// Every row, in reading order (a field's first row before its fallbacks).
std::span<const TSharedItem> ApeVorbisItems();

// The name a row has on one side under the options: the album-artist rows
// swap "ALBUM ARTIST" and "ALBUMARTIST" for MapAlbumArtistFrameTo1, the label
// row is "LABEL" for MapLabelFrameToLABEL.
QLatin1StringView SharedItemName(const TSharedItem& Row, const TItemName& Side, const TWriteTagsOptions& Options);

// The rows of one side that it writes, in its writing order.
enum class TItemSide { Ape, Vorbis };
std::span<const TSharedItem* const> SharedItemsInWriteOrder(TItemSide Side);
inline const TItemName& SideOf(const TSharedItem& Row, TItemSide Side)
{
  return Side == TItemSide::Ape ? Row.Ape : Row.Vorbis;
}
