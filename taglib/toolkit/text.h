#pragma once
// Text helpers of the tag readers and writers.

#include <QString>

QString NormalizeLineBreaks(const QString& S);
bool HasNonLatin1Chars(const QString& S);
// The decimal digits of S in their order; every other character dropped.
QString KeepDigitsOnly(const QString& S);
// Text, or an equal text this thread made before: the files of a folder
// mostly share their stream texts (format line, encoder, tag version), and a
// list of thousands of rows then holds one copy of each instead of one per
// row (less memory, fewer blocks to allocate and free).
QString ReusedText(const QString& Text);
