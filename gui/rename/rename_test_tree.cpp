/*
 * Two-column list of present and new file names whose cell fills come from CellColor. A
 * TRowColorDelegate reads those fills and the grid-line flag at paint time. SetOptions sets the
 * captions, widths and colours, and AddItem fills the rows. ColorDoublicates then stores a
 * duplicate flag on each row, which CellColor reads back.
 */
#include "gui/rename/rename_test_tree.h"

#include "core/rename/rename_preview.h"
#include "gui/widgets/row_color_delegate.h"

#include <QHash>
#include <QHeaderView>

TOrvlRenameTestTree::TOrvlRenameTestTree(QWidget* Parent) : QTreeWidget(Parent)
{
  setColumnCount(2);
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAllColumnsShowFocus(true);
  // Sorting stays off so that row i of the tree stays row i of the list ColorDoublicates builds
  // and maps back by index.
  setSortingEnabled(false);
  header()->setSectionsClickable(false);
  header()->setSectionsMovable(false);
  header()->setSectionResizeMode(QHeaderView::Interactive);
  // The delegate asks through these lambdas on every paint, so a change to the colours or to
  // FGridLines only needs a viewport update.
  setItemDelegate(new TRowColorDelegate(
      this, [this](const QModelIndex& Index) { return CellColor(Index.row(), Index.column()); },
      [this] { return FGridLines; }));
}

void TOrvlRenameTestTree::SetOptions(const QString& ABeforeText, const QString& AAfterText,
                                     const QString& AInvalidTagString, int Col1W, int Col2W, bool AShowLines,
                                     bool UseColor, const QColor& ADoublicateColor, const QColor& AOtherColor)
{
  setHeaderLabels({ABeforeText, AAfterText});
  setColumnWidth(0, Col1W);
  setColumnWidth(1, Col2W);
  FInvalidTagString = AInvalidTagString;
  FDoublicateColor = ADoublicateColor;
  FOtherColor = AOtherColor;
  FUseColor = UseColor;
  FGridLines = AShowLines;
  viewport()->update();
}

void TOrvlRenameTestTree::AddItem(const QString& Text1, const QString& Text2)
{
  addTopLevelItem(new QTreeWidgetItem({Text1, Text2}));
}

int TOrvlRenameTestTree::ColorDoublicates()
{
  QList<TRenamePreviewRow> rows;
  rows.reserve(topLevelItemCount());
  for (int i = 0; i < topLevelItemCount(); ++i)
    rows.append({QString(), topLevelItem(i)->text(1)});
  MarkDuplicateNames(rows);
  QHash<QString, int> group;
  int pairs = 0;
  for (int i = 0; i < rows.size(); ++i) {
    // The flag goes on column 1 under Qt::UserRole, where IsDoublicate reads it back.
    topLevelItem(i)->setData(1, Qt::UserRole, rows[i].Duplicate);
    // Example: three flagged rows whose new names fold to the same text add 0, 1 and 2, so 3 pairs
    // are counted.
    if (rows[i].Duplicate)
      pairs += group[rows[i].After.toCaseFolded()]++; // each earlier equal name makes a pair
  }
  viewport()->update();
  return pairs;
}

void TOrvlRenameTestTree::Clear() { clear(); }

void TOrvlRenameTestTree::SetShowLines(bool Value)
{
  // Only FShowLines is compared; when it already equals Value, FGridLines keeps whatever
  // SetOptions set.
  if (Value == FShowLines)
    return;
  FShowLines = Value;
  FGridLines = Value;
  viewport()->update();
}

bool TOrvlRenameTestTree::IsDoublicate(int Row) const
{
  const QTreeWidgetItem* item = topLevelItem(Row);
  return item && item->data(1, Qt::UserRole).toBool();
}

std::optional<QColor> TOrvlRenameTestTree::CellColor(int Row, int Column) const
{
  const QTreeWidgetItem* item = topLevelItem(Row);
  if (!FUseColor || !item)
    return std::nullopt;
  // A duplicate colours only the new-name cell of its row.
  if (Column == 1 && IsDoublicate(Row))
    return FDoublicateColor;
  // A new name equal to the invalid-tag text colours every cell of its row; the other rows are
  // striped from row 0.
  if (!FInvalidTagString.isEmpty() && item->text(1) == FInvalidTagString)
    return FDoublicateColor;
  if (Row % 2 == 0)
    return FOtherColor;
  return std::nullopt;
}
