#pragma once
// A box of the installed font families (no substitutes), each shown by name.

#include <QComboBox>

class TOrvlFontCombo : public QComboBox {
  Q_OBJECT
public:
  explicit TOrvlFontCombo(QWidget* Parent = nullptr);
  QString SelectedFontName() const { return currentText(); }
  // Selects the family; a name not installed is added so it is kept as it is.
  void SetSelectedFontName(const QString& Name);
};
