#pragma once
// The web search for cover art: the address made from the user's template and
// the tags of a file.

#include <QString>

// Percent-encoding of the text's UTF-8 bytes: "+", digits and ASCII letters
// stay, every other byte becomes "%XY" (upper-case hex).
QString UrlEncodeUtf8(const QString& Text);

// The template with "%1"/"%ARTIST%", "%2"/"%ALBUM%", "%3"/"%YEAR%" and
// "%4"/"%TITLE%" (any case) replaced by the encoded, trimmed values.
QString BuildCoverSearchUrl(const QString& Template, const QString& Artist, const QString& Album,
                            const QString& Year, const QString& Title);
