#include "gui/widgets/tree_lines.h"

#include <QAbstractItemModel>
#include <QPainter>
#include <QPen>
#include <QTreeView>

namespace {

bool HasNextSibling(const QModelIndex& Index)
{
  return Index.isValid() && Index.row() + 1 < Index.model()->rowCount(Index.parent());
}

} // namespace

void PaintTreeLines(const QTreeView* View, QPainter* Painter, const QRect& Rect, const QModelIndex& Index)
{
  if (!Index.isValid())
    return;
  const int indent = View->indentation();
  if (indent <= 0)
    return;
  int depth = 0;
  for (QModelIndex p = Index.parent(); p.isValid(); p = p.parent())
    ++depth;
  const int levels = depth + (View->rootIsDecorated() ? 1 : 0);
  if (levels == 0)
    return;
  Painter->save();
  QPen pen(View->palette().color(QPalette::Mid));
  pen.setStyle(Qt::DotLine);
  Painter->setPen(pen);
  const int right = Rect.right() + 1; // the branch area ends where the cell starts
  const int midY = Rect.top() + Rect.height() / 2;
  // The row's own level: a line up to the parent, across to the row, and on
  // down when a sibling follows.
  int x = right - indent / 2;
  Painter->drawLine(x, Rect.top(), x, HasNextSibling(Index) ? Rect.bottom() : midY);
  Painter->drawLine(x, midY, right - 2, midY);
  // Each ancestor whose own siblings follow keeps its line going through.
  QModelIndex ancestor = Index.parent();
  for (int level = 1; level < levels && ancestor.isValid(); ++level, ancestor = ancestor.parent()) {
    x -= indent;
    if (HasNextSibling(ancestor))
      Painter->drawLine(x, Rect.top(), x, Rect.bottom());
  }
  Painter->restore();
}

void TTreeWidgetWithLines::drawBranches(QPainter* Painter, const QRect& Rect, const QModelIndex& Index) const
{
  if (ShowTreeLines && ShowTreeLines())
    PaintTreeLines(this, Painter, Rect, Index);
  QTreeWidget::drawBranches(Painter, Rect, Index);
}
