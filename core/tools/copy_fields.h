#pragma once
// Copying one tag field into another, or swapping two, over the selected
// files: the field table (36 fields, and "Play time" as a source of copies),
// how a field's value is read and written, and the record changes.

#include "taglib/record/file_tag_data.h"

#include <QString>
#include <QStringList>

inline constexpr int CopyFieldCount = 36;     // the fields both lists offer
inline constexpr int CopyFieldPlayTime = 36;  // "Play time": a source of copies only
inline constexpr int CopyFieldComment = 5;

// The 36 field names (localized), in index order.
QStringList CopyFramesNames();
QString PlayTimeFieldName();

// The value-read column: Comment gives its first line, trimmed; "Play time"
// the duration as minutes and seconds; any other index the empty text.
QString GetCopyFieldText(const TFileTagData& Data, int Index);
// The value-written column: Season and Episode Number keep the part before a
// "/"; an index outside 0 to 35 changes nothing.
void SetCopyFieldText(TFileTagData& Data, const QString& Text, int Index);

// The two record changes; false when the record came out unchanged.
bool CopyField(TFileTagData& Data, int From, int To);
// Only the main comment's first line takes part in a swap: the lines after
// it stay in the comment.
bool SwapField(TFileTagData& Data, int From, int To);
