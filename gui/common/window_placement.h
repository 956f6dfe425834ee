#pragma once
// Rectangle fitting for restored window places and the removal of invisible
// characters from texts.

#include <QRect>
#include <QString>

class QWidget;

// Fits Rect into Bounds, each dimension by itself: the size is cut to the
// bounds' size; a rectangle starting before the bounds starts at their start,
// otherwise one ending past them ends at their end; otherwise it keeps its
// place. A rectangle inside the bounds comes back unchanged.
QRect FitRectInto(const QRect& Rect, const QRect& Bounds);

// Fits Rect into the work area of the screen nearest Window; without a window
// into the work area of the only screen, or with several screens into the
// whole virtual desktop.
QRect FitRectToWorkArea(const QRect& Rect, const QWidget* Window = nullptr);

// Text without the zero-width and other invisible characters U+200B, U+200C,
// U+200D, U+200E, U+00AD, U+2060, U+2061, U+FEFF and U+115F.
QString RemoveInvisibleChars(const QString& Text);
