#pragma once
// The lists of the rename and name-to-tag previews. TOrvlRenameTestTree: two
// columns, the present and the new name of each file; rows whose new name
// repeats another's, and rows whose new name could not be built, are marked
// with the duplicate colour, the other even rows are striped.

#include <QColor>
#include <QTreeWidget>

#include <functional>
#include <optional>

class TOrvlRenameTestTree : public QTreeWidget {
  Q_OBJECT
public:
  explicit TOrvlRenameTestTree(QWidget* Parent = nullptr);

  // Captions and widths of the two columns, the text that stands for a name
  // that could not be built, the grid lines (ShowLines keeps its value), the
  // colour switch and the two colours.
  void SetOptions(const QString& ABeforeText, const QString& AAfterText, const QString& AInvalidTagString, int Col1W,
                  int Col2W, bool AShowLines, bool UseColor, const QColor& ADoublicateColor, const QColor& AOtherColor);
  void AddItem(const QString& Text1, const QString& Text2);
  // Marks every row whose new name another row has too (case ignored) and
  // gives the number of equal pairs.
  int ColorDoublicates();
  void Clear();
  int Col1Width() const { return columnWidth(0); }
  int Col2Width() const { return columnWidth(1); }
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool Value);
  bool GridLines() const { return FGridLines; }
  bool IsDoublicate(int Row) const;
  // The fill of a cell, or none (the list's own background).
  std::optional<QColor> CellColor(int Row, int Column) const;

private:
  QColor FDoublicateColor{255, 204, 231};
  QColor FOtherColor{196, 255, 215};
  bool FUseColor = true;
  QString FInvalidTagString;
  bool FShowLines = false;
  bool FGridLines = false;
};
