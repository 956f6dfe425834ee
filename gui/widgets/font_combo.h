#pragma once
// A box of the installed scalable font families for Latin text, one entry per
// family (the foundry that Qt adds to names found more than once is left
// out), sorted without regard to case, each name drawn in its own face.

#include <QComboBox>

class TOrvlFontCombo : public QComboBox {
  Q_OBJECT
public:
  explicit TOrvlFontCombo(QWidget* Parent = nullptr);
  // The chosen family; empty when none is chosen.
  QString SelectedFontName() const;
  // Chooses the family of that name (case ignored); a name not listed
  // chooses nothing.
  void SetSelectedFontName(const QString& Name);
  bool ShowPreview() const { return FPreview; }
  void SetShowPreview(bool Value);

  // A family name without the foundry Qt puts in brackets after it.
  static QString FamilyWithoutFoundry(const QString& Family);

private:
  void FillList();
  bool FPreview = true;
};
