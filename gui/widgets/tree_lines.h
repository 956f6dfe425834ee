#pragma once
// Dotted lines that join each row of a tree view to its parent and its
// siblings, painted in the branch area (Qt's styles draw none of their own).

class QModelIndex;
class QPainter;
class QRect;
class QTreeView;

void PaintTreeLines(const QTreeView* View, QPainter* Painter, const QRect& Rect, const QModelIndex& Index);
