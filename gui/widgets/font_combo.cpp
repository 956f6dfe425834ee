#include "gui/widgets/font_combo.h"

#include <QFontDatabase>

TOrvlFontCombo::TOrvlFontCombo(QWidget* Parent) : QComboBox(Parent)
{
  for (const QString& family : QFontDatabase::families())
    if (!QFontDatabase::isPrivateFamily(family))
      addItem(family);
}

void TOrvlFontCombo::SetSelectedFontName(const QString& Name)
{
  int i = findText(Name, Qt::MatchFixedString);
  if (i < 0 && !Name.isEmpty()) {
    addItem(Name);
    i = count() - 1;
  }
  setCurrentIndex(i);
}
