// Window placement: rectangles, fonts and centred dialogs.

#include "tests/common/test_app.h"
#include "gui/common/window_placement.h"
#include "tests/common/test_util.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace lytest;

namespace {

// FitRectInto moves a rectangle inside the bounds and keeps its size when it fits, or cuts it to
// the bounds when it is larger. For example, (90,10,50,20) ends at 140 and so shifts left to x 50.
TEST(WindowPlacement, FitRectInto)
{
  const QRect bounds(0, 0, 100, 100);
  const struct {
    QRect rect;
    QRect result;
  } cases[] = {
      {QRect(10, 10, 200, 20), QRect(0, 10, 100, 20)},    // wider than the bounds
      {QRect(-50, 10, 80, 20), QRect(0, 10, 80, 20)},     // starts before them
      {QRect(90, 10, 50, 20), QRect(50, 10, 50, 20)},     // ends past them
      {QRect(20, 30, 40, 40), QRect(20, 30, 40, 40)},     // inside: unchanged
      {QRect(0, 0, 100, 100), QRect(0, 0, 100, 100)},     // exactly the bounds
      {QRect(10, -20, 20, 300), QRect(10, 0, 20, 100)},   // vertical too
      {QRect(95, 95, 10, 10), QRect(90, 90, 10, 10)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FitRectInto(c.rect, bounds), c.result);
  // Bounds away from the origin work the same way: a left edge of 1900 before the bounds' 1920
  // moves to 1920.
  EXPECT_EQ(FitRectInto(QRect(1900, 50, 300, 200), QRect(1920, 0, 1280, 1024)), QRect(1920, 50, 300, 200));
}

// FitRectToWorkArea fits against the primary screen's available geometry. Starting 10 pixels
// before the right edge forces the rectangle to move.
TEST(WindowPlacement, FitRectToWorkAreaUsesTheOnlyScreen)
{
  App();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect r(area.right() - 10, area.top() + 5, 200, 100);
  const QRect fitted = FitRectToWorkArea(r);
  EXPECT_EQ(fitted, FitRectInto(r, area));
  EXPECT_TRUE(area.contains(fitted));
}

// The form is centred on the reference: 100+(800-400)/2 and 100+(600-300)/2 give (300,250). There
// is no place when the centred form would end past the desktop's right or bottom edge: 1520+400
// ends at 1920 and fits, while 1521 does not. Negative left or top places are kept.
TEST(WindowPlacement, CenteredFormPlace)
{
  const QRect desktop(0, 0, 1920, 1080);
  const struct {
    QRect reference;
    QSize form;
    std::optional<QPoint> place;
  } cases[] = {
      {QRect(100, 100, 800, 600), QSize(400, 300), QPoint(300, 250)},
      {QRect(100, 100, 801, 601), QSize(400, 300), QPoint(300, 250)},  // halves are cut
      {QRect(1320, 100, 800, 600), QSize(400, 300), QPoint(1520, 250)},  // ends exactly at the edge
      {QRect(1321, 100, 800, 600), QSize(400, 300), std::nullopt},       // one pixel past the right edge
      {QRect(100, 900, 800, 600), QSize(400, 300), std::nullopt},        // past the bottom edge
      {QRect(-700, 100, 800, 600), QSize(400, 300), QPoint(-500, 250)},  // only the right and bottom edges count
      {QRect(0, 0, 200, 100), QSize(400, 300), QPoint(-100, -100)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CenteredFormPlace(c.reference, c.form, desktop), c.place) << c.reference.x() << "," << c.reference.y();
}

// A main window that straddles the desktop's right edge turns MainFormCenter into DesktopCenter
// and centres the dialog on the desktop. The centres are compared in tens of pixels.
TEST(WindowPlacement, DialogBeyondTheDesktopEdgeIsCentredOnTheDesktop)
{
  App();
  const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
  QWidget main;
  main.setGeometry(desktop.right() - 150, desktop.top() + 50, 300, 200);
  SetApplicationMainForm(&main);
  QWidget dialog(&main, Qt::Dialog);
  dialog.resize(400, 300);
  EXPECT_EQ(KeepCenteredFormOnDesktop(&dialog, TFormPosition::MainFormCenter), TFormPosition::DesktopCenter);
  const QRect g = dialog.frameGeometry();
  EXPECT_EQ(g.center().x() / 10, desktop.center().x() / 10);

  // When the owner lies well inside the desktop, OwnerFormCenter is kept and the dialog's frame is
  // centred on the owner's 600 x 500 size.
  main.setGeometry(desktop.left() + 50, desktop.top() + 50, 600, 500);
  EXPECT_EQ(KeepCenteredFormOnDesktop(&dialog, TFormPosition::OwnerFormCenter), TFormPosition::OwnerFormCenter);
  EXPECT_EQ(dialog.frameGeometry().topLeft(), QPoint(main.frameGeometry().left() + (600 - dialog.frameGeometry().width()) / 2,
                                                     main.frameGeometry().top() + (500 - dialog.frameGeometry().height()) / 2));
  // Other modes and the main window itself are left alone.
  const QPoint here = dialog.pos();
  EXPECT_EQ(KeepCenteredFormOnDesktop(&dialog, TFormPosition::Designed), TFormPosition::Designed);
  EXPECT_EQ(KeepCenteredFormOnDesktop(&main, TFormPosition::MainFormCenter), TFormPosition::MainFormCenter);
  EXPECT_EQ(dialog.pos(), here);
  SetApplicationMainForm(nullptr);
}

// The dialog is centred on the work area wherever the main window stands. One larger than the work
// area is pinned to the area's top-left corner.
TEST(WindowPlacement, FormCentredOnTheScreenWhereverTheMainWindowStands)
{
  App();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget main;
  main.setGeometry(area.left() + 10, area.top() + 10, 200, 150);
  SetApplicationMainForm(&main);
  QWidget dialog(&main, Qt::Dialog);
  dialog.resize(300, 200);
  CenterFormOnScreen(&dialog);
  EXPECT_EQ(dialog.frameGeometry().topLeft(),
            area.topLeft() + QPoint((area.width() - 300) / 2, (area.height() - 200) / 2));
  // Larger than the work area: its title bar and left edge stay on it.
  dialog.resize(area.width() + 100, area.height() + 50);
  CenterFormOnScreen(&dialog);
  EXPECT_EQ(dialog.frameGeometry().topLeft(), area.topLeft());
  SetApplicationMainForm(nullptr);
}

// Every child gets the form's own font again, so the 7-point italic becomes 21-point and loses the
// italic.
TEST(WindowPlacement, ParentFontOnAllComponents)
{
  App();
  QWidget form;
  QFont big = form.font();
  big.setPointSize(21);
  form.setFont(big);
  auto* label = new QLabel("x", &form);
  auto* button = new QPushButton("y", &form);
  QFont odd = label->font();
  odd.setPointSize(7);
  odd.setItalic(true);
  label->setFont(odd);
  button->setFont(odd);
  EXPECT_EQ(label->font().pointSize(), 7);
  SetParentFontOnAllComponents(&form);
  EXPECT_EQ(label->font().pointSize(), 21);
  EXPECT_FALSE(label->font().italic());
  EXPECT_EQ(button->font().pointSize(), 21);
  EXPECT_LT(GetIconTitleFontHeight(), 0);
  EXPECT_FALSE(GetIconTitleFontName().isEmpty());
}

// Without a main form the dialog keeps its font. With one, the dialog and its children take the
// family while a child's own bold stays. The main form itself, and its making its own widgets take
// its font, leave the dialog unchanged.
TEST(WindowPlacement, DialogsTakeTheMainWindowsFontAndKeepIt)
{
  App();
  QWidget main;
  QFont chosen = main.font();
  chosen.setFamily(QStringLiteral("Interface Font"));
  main.setFont(chosen);
  QDialog dialog(&main);
  auto* bold = new QLabel("b", &dialog);
  QFont b;
  b.setBold(true);
  bold->setFont(b);
  // Without a main window nothing is taken.
  TakeMainWindowFont(&dialog);
  EXPECT_NE(dialog.font().family(), "Interface Font");
  SetApplicationMainForm(&main);
  TakeMainWindowFont(&dialog);
  EXPECT_EQ(dialog.font().family(), "Interface Font");
  EXPECT_EQ(bold->font().family(), "Interface Font");
  EXPECT_TRUE(bold->font().bold()); // what a widget sets itself stays
  TakeMainWindowFont(&main); // the main window's own font is its own
  EXPECT_EQ(main.font().family(), "Interface Font");
  // The main window making its widgets take its font leaves its dialogs
  // alone.
  SetParentFontOnAllComponents(&main);
  EXPECT_EQ(dialog.font().family(), "Interface Font");
  EXPECT_TRUE(bold->font().bold());
  SetApplicationMainForm(nullptr);
}

// The default font size is 9.
TEST(WindowPlacement, DefaultFontSize) { EXPECT_EQ(GetDefaultFontSize(), 9); }

} // namespace
