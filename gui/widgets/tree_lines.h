#pragma once
// Dotted lines that join each row of a tree view to its parent and its
// siblings, painted in the branch area (Qt's styles draw none of their own).

#include <QTreeWidget>

#include <functional>

class QModelIndex;
class QPainter;
class QRect;
class QTreeView;

void PaintTreeLines(const QTreeView* View, QPainter* Painter, const QRect& Rect, const QModelIndex& Index);

// A tree widget that draws the lines while ShowTreeLines says so (asked at
// each paint, so it follows the option it reads).
class TTreeWidgetWithLines : public QTreeWidget {
public:
  using QTreeWidget::QTreeWidget;
  std::function<bool()> ShowTreeLines;

protected:
  void drawBranches(QPainter* Painter, const QRect& Rect, const QModelIndex& Index) const override;
};
