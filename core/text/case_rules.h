#pragma once
// Case and replace rules of the program: the replace list, the keep-case
// words, the capitalisation of words, file-name characters, and the case
// conversions of whole records and ID3v1 tags. The lists and the word
// separators come from the options given.

#include "taglib/id3v1/id3v1_tag.h"
#include "taglib/record/file_tag_data.h"
#include "taglib/record/write_options.h"

#include <QString>

enum class TReplaceFlag { ReplaceAll = 1, IgnoreCase = 2 };
using TReplaceFlags = int; // bits of TReplaceFlag

// Removes * ? | : / < " > and blanks the control characters (below U+0020
// and U+007F) as BlankControlChars does: what is left may stand in a file
// name. The backslash stays (the callers decide what it means).
QString RemoveIllegalFileNameChars(const QString& S);
// Each control character becomes a space; a run of spaces and controls that
// holds one folds into a single space.
QString BlankControlChars(const QString& S);
QString ApplyReplaceStrings(const QString& S, const TWriteTagsOptions& Options);
QString ReplaceWholeWord(const QString& S, const QString& OldPattern, const QString& NewPattern,
                         bool WholeWordOnly, TReplaceFlags Flags);
QString ApplyKeepStrCase(const QString& S, const TWriteTagsOptions& Options);
QString CapitalizeEachWord(const QString& S, const TWriteTagsOptions& Options);
QString CapitalizeFirstLetter(const QString& S, const TWriteTagsOptions& Options);

void LowerCaseTagData(TFileTagData& Data);
void UpperCaseTagData(TFileTagData& Data);
void CapitalizeEachWordTagData(TFileTagData& Data, const TWriteTagsOptions& Options);
void CapitalizeFirstLetterTagData(TFileTagData& Data, const TWriteTagsOptions& Options);

TId3v1Tag LowerCaseId3v1Tag(const TId3v1Tag& Tag);
TId3v1Tag UpperCaseId3v1Tag(const TId3v1Tag& Tag);
TId3v1Tag CapitalizeEachWordId3v1Tag(const TId3v1Tag& Tag, const TWriteTagsOptions& Options);
TId3v1Tag CapitalizeFirstLetterId3v1Tag(const TId3v1Tag& Tag, const TWriteTagsOptions& Options);
