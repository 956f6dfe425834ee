/*
 * Changes a cell's background to the owner's fill callback, or to the item's own background brush
 * when no callback is given. The text is recoloured by ReadableTextColor against that fill. After
 * default painting, bottom and right edges are drawn in the palette's Mid colour while the
 * grid-lines callback returns true.
 */
#include "gui/widgets/row_color_delegate.h"

#include "gui/common/widget_helpers.h"

#include <QPainter>

TRowColorDelegate::TRowColorDelegate(QObject* Parent, TFill Fill, std::function<bool()> GridLines)
    : QStyledItemDelegate(Parent), FFill(std::move(Fill)), FGridLines(std::move(GridLines))
{
}

void TRowColorDelegate::initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const
{
  QStyledItemDelegate::initStyleOption(Option, Index);
  std::optional<QColor> fill;
  if (FFill)
    fill = FFill(Index);
  else if (Option->backgroundBrush.style() != Qt::NoBrush)
    fill = Option->backgroundBrush.color();
  if (!fill) {
    // A callback returning no colour also clears any background the item itself supplied.
    Option->backgroundBrush = Qt::NoBrush;
    return;
  }
  Option->backgroundBrush = *fill;
  // The colours are the file list's, chosen for some desktop; the text (a
  // link's colour included) reads on them under any palette.
  const QColor text = ReadableTextColor(*fill, Option->palette.color(QPalette::Text));
  Option->palette.setColor(QPalette::Text, text);
  Option->palette.setColor(QPalette::WindowText, text);
}

void TRowColorDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
  QStyledItemDelegate::paint(Painter, Option, Index);
  if (FGridLines && FGridLines()) {
    Painter->save();
    Painter->setPen(Option.palette.color(QPalette::Mid));
    // Only the bottom and right edges are drawn, so two neighbouring cells never draw the same
    // line twice.
    Painter->drawLine(Option.rect.bottomLeft(), Option.rect.bottomRight());
    Painter->drawLine(Option.rect.topRight(), Option.rect.bottomRight());
    Painter->restore();
  }
}
