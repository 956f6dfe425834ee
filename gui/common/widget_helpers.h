#pragma once
// Small helpers shared by the windows.

#include <QColor>
#include <QString>
#include <Qt>

class QDockWidget;
class QDropEvent;
class QLabel;
class QListView;
class QPalette;
class QWidget;

// Enables or disables an input control and gives it the window colour when
// enabled, else the button-face colour.
void ColorAndDisableControl(QWidget* Control, bool Enabled);

// Makes a label read like a web link: blue, underlined, hand cursor.
void StyleAsLink(QLabel* Label);

// The contrast of two colours as a ratio from 1 (equal) to 21 (black on
// white), by their relative luminance.
double ContrastRatio(const QColor& A, const QColor& B);
// Preferred when it reads well enough on Background (MinRatio), else black
// or white, whichever stands out more. A row colour chosen for a light
// desktop stays readable on a dark one.
QColor ReadableTextColor(const QColor& Background, const QColor& Preferred, double MinRatio = 4.5);
// The link blue, or a light blue where the background is dark.
QColor LinkColorOn(const QColor& Background);
// Text, window text and button text of Palette made readable on Background.
void MakeTextReadableOn(QPalette& Palette, const QColor& Background);
// A caption as a menu or button shows it: without the "&" of its access key
// ("&&" stands for one "&").
QString PlainCaption(QString Caption);
// Text as a tooltip shows it as written: a tooltip reads a text that looks
// like markup ("<b>…") as markup, so such a text comes back escaped, its line
// breaks kept; any other text comes back as it is.
QString PlainToolTip(const QString& Text);

// The mouse resting on a dock's title bar shows the whole title as a tooltip:
// a narrow dock cuts its title short.
void ShowTitleAsTooltip(QDockWidget* Dock);

// The list's items in Columns columns of equal width, filled row by row:
// every column shows at once, whatever the items' texts (a text too long for
// its column is cut short, its tooltip gives it whole), and the list scrolls
// up and down, never sideways.
void ShowInColumns(QListView* List, int Columns);

// Tells a drop's source what the drop did, once it is done: Done when it was
// carried out, nothing (the drop ignored) for a drop that was declined,
// refused or failed. A source that removes what it dragged after a reported
// move must never be told "move" for a file that is still only where it was;
// an action the source did not offer is reported as nothing, since Qt would
// turn it into the source's default action.
void TellDropSource(QDropEvent* Event, Qt::DropAction Done);
