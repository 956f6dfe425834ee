#include "orvUnitMiscFunctions.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// One dimension: Start and Size of the rectangle, BStart and BSize of the
// bounds; returns the new start and cuts Size.
int FitSpan(int Start, int& Size, int BStart, int BSize)
{
  if (Size > BSize)
    Size = BSize;
  if (Start < BStart)
    return BStart;
  if (qint64(Start) + Size > qint64(BStart) + BSize)
    return BStart + BSize - Size;
  return Start;
}

} // namespace

QRect FitRectInto(const QRect& Rect, const QRect& Bounds)
{
  int w = Rect.width(), h = Rect.height();
  const int x = FitSpan(Rect.x(), w, Bounds.x(), Bounds.width());
  const int y = FitSpan(Rect.y(), h, Bounds.y(), Bounds.height());
  return QRect(x, y, w, h);
}

QRect FitRectToWorkArea(const QRect& Rect, const QWidget* Window)
{
  QRect area;
  if (Window) {
    const QScreen* screen = Window->screen();
    if (!screen)
      screen = QGuiApplication::screenAt(Window->frameGeometry().center());
    if (screen)
      area = screen->availableGeometry();
  }
  if (area.isNull()) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() == 1)
      area = screens.front()->availableGeometry();
    else if (!screens.isEmpty())
      area = screens.front()->virtualGeometry();
  }
  if (area.isNull())
    return Rect;
  return FitRectInto(Rect, area);
}

QString RemoveInvisibleChars(const QString& Text)
{
  QString r;
  r.reserve(Text.size());
  for (QChar c : Text) {
    switch (c.unicode()) {
    case 0x200C:
    case 0x200D:
    case 0x200E:
    case 0x00AD:
    case 0x2060:
    case 0xFEFF:
    case 0x200B:
    case 0x2061:
    case 0x115F:
      break;
    default:
      r += c;
    }
  }
  return r;
}
