#pragma once
// The row colours and grid lines that the lists beside the file list share:
// a cell is filled with the colour its owner gives (or the item's own
// background), its text takes a colour that reads on that fill under any
// palette, and grid lines are drawn while the owner asks for them.

#include <QColor>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class TRowColorDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  // Fill: the colour of a cell, or none; empty: the item's background role.
  using TFill = std::function<std::optional<QColor>(const QModelIndex&)>;
  TRowColorDelegate(QObject* Parent, TFill Fill, std::function<bool()> GridLines);
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

protected:
  void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override;

private:
  TFill FFill;
  std::function<bool()> FGridLines;
};
