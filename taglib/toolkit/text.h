#pragma once
// Text helpers of the tag readers and writers.

#include <QString>

QString NormalizeLineBreaks(const QString& S);
bool HasNonLatin1Chars(const QString& S);
// The decimal digits of S in their order; every other character dropped.
QString KeepDigitsOnly(const QString& S);
