#pragma once
// Window placement: rectangle fitting for restored window places, centred
// dialogs, the main window as dialogs see it, the default dialog font; and the
// removal of invisible characters from texts.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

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

// Moves and, where it must, shrinks a shown window so that it lies with its
// frame within the work area of its screen (a maximized or full-screen
// window is left alone). A window cannot become smaller than its minimum
// size.
void FitWindowIntoWorkArea(QWidget* Window);

// FitWindowIntoWorkArea now, and once more as soon as a window manager has
// put its frame around the window: until then the frame's size is unknown,
// and a window placed at the top of the work area would have its title bar
// above it. A window that gets no frame within a few seconds (no window
// manager, or one that draws none) is left where it is.
void FitFramedWindowIntoWorkArea(QWidget* Window);

// The width a window needs for its caption to show whole in its title bar:
// the caption in the bold title font and room for the window's icon and
// buttons.
int CaptionRoom(const QWidget* Window);
// The same for a caption the window does not carry (yet).
int CaptionRoom(const QWidget* Window, const QString& Caption);

// Keeps a laid-out window at least as large as its contents need, whatever
// the language and font, and wide enough for its caption; never smaller than
// DesignedMinimum. Followed again when the contents, the caption, the font or
// the language change. With FixedSize the window keeps exactly that size.
void KeepContentsWhole(QWidget* Window, QSize DesignedMinimum = QSize(), bool FixedSize = false);

// The height (negative: character height in pixels) and the face name of the
// system's interface font; -12 and "Tahoma" when there is none to ask.
int GetIconTitleFontHeight();
QString GetIconTitleFontName();
// The point size of the program's dialog font.
int GetDefaultFontSize();

// Makes every widget of Form take the form's font again (drops fonts set on
// single widgets).
void SetParentFontOnAllComponents(QWidget* Form);

// Form takes the main window's font (the interface font the user chose);
// the widgets on it take it from the form, but for what they set themselves
// (a bold label stays bold, in the chosen face). A window other than the main
// window does not take it by itself: Qt gives every window the application's
// font, whatever its parent's. Nothing happens before there is a main window,
// or for the main window itself.
void TakeMainWindowFont(QWidget* Form);
// TakeMainWindowFont each time Form is about to show (before it is first
// sized, and at every showing, ahead of Form's own show handler), so that a
// window kept between uses follows a font chosen meanwhile.
void FollowMainWindowFont(QWidget* Form);

// The program's main window, as the dialogs and message boxes see it. The
// main window registers itself when it is made; nullptr before that and after
// it is gone.
QWidget* ApplicationMainForm();
void SetApplicationMainForm(QWidget* Form);

// How a dialog is placed when it is shown.
enum class TFormPosition {
  Designed,         // where it is
  MainFormCenter,   // centred on the main window
  OwnerFormCenter,  // centred on its owner (parent) window
  DesktopCenter     // centred on the whole desktop
};

// Where a form of FormSize centred on Reference goes, or nothing when it would
// reach past the right or bottom edge of Desktop.
std::optional<QPoint> CenteredFormPlace(const QRect& Reference, const QSize& FormSize, const QRect& Desktop);

// For a dialog centred on the main window or on its owner: places it there,
// or centred on the desktop when the centred place would reach past the
// desktop's right or bottom edge. Returns the position mode that applies.
// Nothing happens for other modes, without a reference window, or when the
// form is the reference itself.
TFormPosition KeepCenteredFormOnDesktop(QWidget* Form, TFormPosition Position = TFormPosition::OwnerFormCenter);

// Centres Form, frame included, on the work area of the screen that holds the
// main window (without one: of its owner's screen, or its own); a form larger
// than the work area starts at its top left corner. Call it when the form's
// size is known, when it is about to show.
void CenterFormOnScreen(QWidget* Form);
