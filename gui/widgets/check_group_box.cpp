/*
 * A group box with a check box laid over the start of its title. The caption is kept without
 * leading blanks, and the shown title gets enough blanks in front to make room for the box. The
 * box is moved onto the style's label rectangle after every caption, font, style or size change,
 * and toggling it emits Click and CheckBoxClicked. TOrvlCheckRadioGroup adds one radio button per
 * item in a column-major grid, enabled only while the box is hidden or checked.
 */
#include "gui/widgets/check_group_box.h"

#include <QStyle>
#include <QStyleOptionGroupBox>

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QRadioButton>

TOrvlCheckGroupBox::TOrvlCheckGroupBox(QWidget* Parent) : TOrvlCheckGroupBox(QString(), Parent) {}

TOrvlCheckGroupBox::TOrvlCheckGroupBox(const QString& Caption, QWidget* Parent) : QGroupBox(Parent)
{
  FCheckBox = new QCheckBox(this);
  // The switch is reached by Tab like the buttons it enables.
  FCheckBox->setFocusPolicy(Qt::StrongFocus);
  // toggled also fires for SetChecked, but only when the state actually changes.
  connect(FCheckBox, &QCheckBox::toggled, this, [this] { CheckBoxClick(); });
  SetCaption(Caption);
}

bool TOrvlCheckGroupBox::Checked() const
{
  return FCheckBox->isChecked();
}

void TOrvlCheckGroupBox::SetChecked(bool Value)
{
  FCheckBox->setChecked(Value); // toggled -> CheckBoxClick when it changes
}

void TOrvlCheckGroupBox::SetShowCheckBox(bool Value)
{
  FShowCheckBox = Value;
  FCheckBox->setEnabled(Value);
  FCheckBox->setVisible(Value);
  LayoutCheckBox();
}

void TOrvlCheckGroupBox::SetCaption(const QString& Value)
{
  // Leading blanks were the old way to make room for the box; the room is
  // made here, from the font.
  qsizetype i = 0;
  // Only spaces are stripped: "   Case" becomes "Case".
  while (i < Value.size() && Value[i] == QLatin1Char(' '))
    ++i;
  FCaption = Value.mid(i);
  LayoutCheckBox();
}

void TOrvlCheckGroupBox::CheckBoxClick()
{
  emit Click();
  emit CheckBoxClicked();
}

void TOrvlCheckGroupBox::LayoutCheckBox()
{
  QString title = FCaption;
  const QSize hint = FCheckBox->sizeHint();
  if (FShowCheckBox) {
    // Blanks in front of the caption make the room; the box then sits where
    // the style starts the title, with a small gap before the text.
    const QFontMetrics fm(font());
    QString prefix = QStringLiteral(" ");
    // Example: with a 4-pixel blank and a 16-pixel box, the loop stops at 5 blanks, 20 pixels,
    // which is the box width plus one blank.
    while (fm.horizontalAdvance(prefix) < hint.width() + fm.horizontalAdvance(QLatin1Char(' ')))
      prefix += QLatin1Char(' ');
    title = prefix + FCaption;
  }
  // The title is set only when it differs, as resizeEvent runs this method on every resize.
  if (title != QGroupBox::title())
    setTitle(title);
  if (FShowCheckBox) {
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    // The label rectangle is read after the padded title is set, so it already includes the
    // blanks.
    const QRect label = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    FCheckBox->setGeometry(label.left(), label.center().y() - hint.height() / 2, hint.width(), hint.height());
    // Raised so that radio buttons or other children added later do not cover it.
    FCheckBox->raise();
  }
}

void TOrvlCheckGroupBox::changeEvent(QEvent* Event)
{
  QGroupBox::changeEvent(Event);
  if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange)
    LayoutCheckBox();
}

void TOrvlCheckGroupBox::resizeEvent(QResizeEvent* Event)
{
  QGroupBox::resizeEvent(Event);
  LayoutCheckBox();
}

TOrvlCheckRadioGroup::TOrvlCheckRadioGroup(QWidget* Parent) : TOrvlCheckRadioGroup(QString(), Parent) {}

TOrvlCheckRadioGroup::TOrvlCheckRadioGroup(const QString& Caption, QWidget* Parent)
    : TOrvlCheckGroupBox(Caption, Parent)
{
  FGroup = new QButtonGroup(this);
  FLayout = new QGridLayout(this);
  UpdateButtonsEnabled();
}

void TOrvlCheckRadioGroup::SetItems(const QStringList& Items)
{
  // The checked item survives if it is still in the new list; for example, item 3 checked with 2
  // new items clears the check.
  const int index = ItemIndex();
  FItems = Items;
  Rebuild();
  SetItemIndex(index < FItems.size() ? index : -1);
}

int TOrvlCheckRadioGroup::ItemIndex() const
{
  return FGroup->checkedId();
}

void TOrvlCheckRadioGroup::SetItemIndex(int Index)
{
  if (Index >= 0 && Index < FButtons.size()) {
    FButtons[Index]->setChecked(true);
  } else if (auto* b = FGroup->checkedButton()) {
    // An exclusive QButtonGroup will not uncheck its checked button, so exclusivity is dropped for
    // that one step.
    FGroup->setExclusive(false);
    b->setChecked(false);
    FGroup->setExclusive(true);
  }
}

void TOrvlCheckRadioGroup::SetColumns(int Value)
{
  // At least one column, which also keeps Rebuild from dividing by 0.
  FColumns = std::max(1, Value);
  const int index = ItemIndex();
  Rebuild();
  SetItemIndex(index);
}

QRadioButton* TOrvlCheckRadioGroup::Button(int Index) const
{
  return Index >= 0 && Index < FButtons.size() ? FButtons[Index] : nullptr;
}

void TOrvlCheckRadioGroup::Rebuild()
{
  // Old buttons leave the group before they are deleted, and the new ids run from 0, so checkedId
  // equals the item index.
  for (QRadioButton* b : FButtons) {
    FGroup->removeButton(b);
    delete b;
  }
  FButtons.clear();
  // Example: 5 items in 2 columns give 3 rows, with items 0 to 2 in column 0 and items 3 and 4 in
  // column 1.
  const int rows = (static_cast<int>(FItems.size()) + FColumns - 1) / FColumns;
  for (int i = 0; i < FItems.size(); ++i) {
    auto* b = new QRadioButton(FItems[i], this);
    FGroup->addButton(b, i);
    FLayout->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
    FButtons.push_back(b);
  }
  UpdateButtonsEnabled();
}

void TOrvlCheckRadioGroup::UpdateButtonsEnabled()
{
  // While the box is not shown, the buttons are always enabled.
  const bool enabled = !FShowCheckBox || Checked();
  for (QRadioButton* b : FButtons)
    b->setEnabled(enabled);
}

void TOrvlCheckRadioGroup::CheckBoxClick()
{
  // Click is sent before the buttons change state, and CheckBoxClicked after.
  emit Click();
  UpdateButtonsEnabled();
  emit CheckBoxClicked();
}

void TOrvlCheckRadioGroup::SetShowCheckBox(bool Value)
{
  TOrvlCheckGroupBox::SetShowCheckBox(Value);
  UpdateButtonsEnabled();
}
