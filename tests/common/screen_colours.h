#pragma once
// Colour as a user sees it on grabbed pixels: a dark desktop palette for a
// test's length, and what an area of a grabbed picture shows (its background
// and how strongly its text stands out).

#include "gui/common/widget_helpers.h"

#include <QApplication>
#include <QHash>
#include <QHoverEvent>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <algorithm>

namespace lytest {

// Light text on dark fields, as long as it lives.
class TDarkPalette {
public:
  TDarkPalette() : FOld(QApplication::palette())
  {
    QPalette p;
    p.setColor(QPalette::Window, QColor(45, 45, 48));
    p.setColor(QPalette::WindowText, QColor(235, 235, 235));
    p.setColor(QPalette::Base, QColor(30, 30, 30));
    p.setColor(QPalette::AlternateBase, QColor(40, 40, 40));
    p.setColor(QPalette::Text, QColor(240, 240, 240));
    p.setColor(QPalette::Button, QColor(55, 55, 58));
    p.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
    QApplication::setPalette(p);
  }
  ~TDarkPalette() { QApplication::setPalette(FOld); }
  TDarkPalette(const TDarkPalette&) = delete;
  TDarkPalette& operator=(const TDarkPalette&) = delete;

private:
  QPalette FOld;
};

struct TInk {
  QColor Background; // the colour most pixels of the area have
  double Contrast;   // of the pixel that stands out most against it
};

inline TInk InkIn(const QImage& Image, const QRect& Area)
{
  QHash<QRgb, int> count;
  const QRect r = Area.intersected(Image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      ++count[Image.pixel(x, y) | 0xff000000u];
  QRgb background = 0;
  int most = -1;
  for (auto it = count.cbegin(); it != count.cend(); ++it)
    if (it.value() > most) {
      most = it.value();
      background = it.key();
    }
  double best = 1.0;
  for (auto it = count.cbegin(); it != count.cend(); ++it)
    best = std::max(best, ContrastRatio(QColor(background), QColor(it.key())));
  return {QColor(background), best};
}

// Takes the pointer off a list's viewport, so that no row shows the
// pointer's highlight in a grabbed picture.
inline void LeaveHover(QWidget* Viewport)
{
  QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), QPointF(-1, -1));
  QApplication::sendEvent(Viewport, &leave);
  QApplication::processEvents();
}

} // namespace lytest
