#pragma once
// The APE-tagged formats (.MPC .MP+ .APE .OFR .OFS .WV .TTA) and the music-file
// record. The adapters themselves are declared in orvFormatAdapters.h.

#include <QString>
#include <QtGlobal>

// The star rating of a "RATING" text: a decimal number with "." or "," as
// the decimal point (whatever the user's locale), plus 0.2, rounded half to
// even; 0 when the text is no number.
qint32 ApeRatingFromText(const QString& Text);
