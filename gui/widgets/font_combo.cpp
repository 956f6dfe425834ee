/*
 * Fills the combo once, at construction, from the font database. It keeps families that are
 * public, scalable and list the Latin writing system, strips Qt's bracketed foundry suffix, drops
 * duplicates by case-folded name and sorts the rest locale-aware. Preview fonts are stored per
 * item in the font role.
 */
#include "gui/widgets/font_combo.h"

#include <QFontDatabase>
#include <QSet>

#include <algorithm>

TOrvlFontCombo::TOrvlFontCombo(QWidget* Parent) : QComboBox(Parent)
{
  FillList();
}

QString TOrvlFontCombo::FamilyWithoutFoundry(const QString& Family)
{
  const qsizetype open = Family.lastIndexOf(QLatin1String(" ["));
  // Example: "Sans [Foundry]" gives "Sans". open > 0 leaves alone a name that starts with " [".
  if (open > 0 && Family.endsWith(u']'))
    return Family.left(open);
  return Family;
}

void TOrvlFontCombo::FillList()
{
  clear();
  QStringList names;
  QSet<QString> seen;
  for (const QString& family : QFontDatabase::families()) {
    if (QFontDatabase::isPrivateFamily(family) || !QFontDatabase::isScalable(family) ||
        !QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin))
      continue;
    const QString name = FamilyWithoutFoundry(family);
    if (name.isEmpty() || name.startsWith(u'@'))
      continue;
    // Duplicates are matched by case-folded name, so the first spelling met is the one listed.
    const QString key = name.toCaseFolded();
    if (seen.contains(key))
      continue;
    seen.insert(key);
    names << name;
  }
  std::sort(names.begin(), names.end(), [](const QString& A, const QString& B) {
    return QString::localeAwareCompare(A.toCaseFolded(), B.toCaseFolded()) < 0;
  });
  addItems(names);
  // clear() dropped the item data, so the preview fonts are set again. The index is -1, so nothing
  // is chosen.
  SetShowPreview(FPreview);
  setCurrentIndex(-1);
}

void TOrvlFontCombo::SetShowPreview(bool Value)
{
  FPreview = Value;
  for (int i = 0; i < count(); ++i) {
    if (FPreview) {
      QFont f = font();
      f.setFamilies({itemText(i)});
      setItemData(i, f, Qt::FontRole);
    } else {
      setItemData(i, QVariant(), Qt::FontRole);
    }
  }
  update();
}

QString TOrvlFontCombo::SelectedFontName() const
{
  return currentIndex() < 0 ? QString() : itemText(currentIndex());
}

void TOrvlFontCombo::SetSelectedFontName(const QString& Name)
{
  // Resetting first means an unknown name, for which findText returns -1, leaves nothing chosen.
  setCurrentIndex(-1);
  const QString name = Name.trimmed();
  if (!name.isEmpty())
    setCurrentIndex(findText(name, Qt::MatchFixedString));
}
