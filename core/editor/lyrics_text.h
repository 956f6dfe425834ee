#pragma once
// The lyrics tools of the tag editor: reading a lyrics text file, the bytes a
// saved one holds, the name it is saved under, and removing leading blanks.

#include <QByteArray>
#include <QString>

// A byte-order mark selects UTF-8 or UTF-16; without one, text that is valid
// UTF-8 is read as UTF-8 and anything else in the legacy code page.
QString DecodeLyricsFile(const QByteArray& Bytes);
// UTF-8 without a byte-order mark.
QByteArray EncodeLyricsFile(const QString& Text);
// Appends ".txt" unless the name already ends in it (any case).
QString LyricsFileNameWithExtension(const QString& FileName);
// Drops the leading lines that are blank (all of them when every line is),
// then the leading blanks and control characters of every remaining line.
QString RemoveLeadingSpaces(const QString& Text);
