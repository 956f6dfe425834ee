#include "gui/widgets/side_scroll_area.h"

#include <QScrollBar>

TSideScrollArea::TSideScrollArea(QWidget* Parent) : QScrollArea(Parent)
{
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QSize TSideScrollArea::sizeHint() const
{
  // The whole contents, not the few lines a plain scroll area settles for.
  if (!widget())
    return QScrollArea::sizeHint();
  const int frame = 2 * frameWidth();
  return widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) + QSize(frame, frame);
}

QSize TSideScrollArea::minimumSizeHint() const
{
  // Narrow at need, but always as tall as the contents and the scroll bar
  // that then shows: it never scrolls up and down.
  if (!widget())
    return QScrollArea::minimumSizeHint();
  const int frame = 2 * frameWidth();
  const int bar = horizontalScrollBar()->sizeHint().height();
  return QSize(QScrollArea::minimumSizeHint().width(), widget()->minimumSizeHint().height() + bar + frame);
}
