#pragma once
// Text rules shared by the tag writers, the rename engine and the dialogs.

#include "orvFileTagData.h"

#include <QString>

enum class TReplaceFlag { ReplaceAll = 1, IgnoreCase = 2 };
using TReplaceFlags = int; // bits of TReplaceFlag

QString NormalizeLineBreaks(const QString& S);
QString RemoveIllegalFileNameChars(const QString& S);
QString ApplyReplaceStrings(const QString& S);
QString ReplaceWholeWord(const QString& S, const QString& OldPattern, const QString& NewPattern,
                         bool WholeWordOnly, TReplaceFlags Flags);
QString ApplyKeepStrCase(const QString& S);
bool HasNonLatin1Chars(const QString& S);
// The decimal digits of S in their order; every other character dropped.
QString KeepDigitsOnly(const QString& S);
QString CapitalizeEachWord(const QString& S);
QString CapitalizeFirstLetter(const QString& S);

void LowerCaseTagData(TFileTagData& Data);
void UpperCaseTagData(TFileTagData& Data);
void CapitalizeEachWordTagData(TFileTagData& Data);
void CapitalizeFirstLetterTagData(TFileTagData& Data);
