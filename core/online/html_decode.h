#pragma once
// Plain text from a text that may hold HTML: named entities of the Latin-1
// range, tags removed, numeric character references (decimal and
// hexadecimal), and the stray Windows right single quote.

#include <QString>

QString HtmlDecode(const QString& Text);
