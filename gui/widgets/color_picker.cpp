/*
 * Implements a colour button whose click opens a frameless pop-up palette of 70 fixed squares, a
 * square showing the current colour and a button leading to the system colour dialog. Each
 * drop-down builds a fresh TLyranoColorPickerForm, held by the button through a QPointer. The form
 * checks the squares matching the current colour, and any pick goes back through SetColor, which
 * repaints the icon and emits ColorChanged only on a real change. Colours convert to and from an
 * integer with red in the low byte. The dialog's custom colours are loaded before it is used and
 * saved after, but only when a store is set and it reports UseRegistry.
 */
#include "gui/widgets/color_picker.h"

#include "core/settings/settings_store.h"

#include <QApplication>
#include <QButtonGroup>
#include <QColorDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace {

const QString CustomColorsKey = QStringLiteral("Colors\\CustomColors");

// Index 0 gives "ColorA" and 1 gives "ColorB"; callers stop at 16, so the names run to "ColorP".
QString CustomColorName(int Index) { return QStringLiteral("Color") + QChar(u'A' + Index); }

// Custom colours are kept only in the native settings; the portable edition
// leaves no trace of them.
bool KeepsCustomColors(const TOrvOtionsRW* Store) { return Store && Store->UseRegistry(); }

} // namespace

// ---- TColBtn ----

TColBtn::TColBtn(QWidget* Parent) : QToolButton(Parent)
{
  // Checkable so SetPickColor can mark the squares holding the current colour; paintEvent draws
  // the frame while a button is checked, focused or hovered.
  setCheckable(true);
  setAutoRaise(true);
  setFocusPolicy(Qt::TabFocus);
}

void TColBtn::SetSqareColor(const QColor& Color)
{
  FSqareColor = Color;
  setToolTip(Color.name().toUpper());
  update();
}

void TColBtn::paintEvent(QPaintEvent*)
{
  QPainter p(this);
  const QRect r = rect();
  if (isChecked() || hasFocus() || underMouse()) {
    // The current colour: a frame in the selection colour around the square.
    p.fillRect(r, isChecked() ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid));
  }
  // In the 20 by 20 buttons the form makes, rect().center() is (9, 9), so the square spans 3 to 16
  // on each axis.
  const QRect square(r.center().x() - 6, r.center().y() - 6, 14, 14);
  p.fillRect(square, FSqareColor);
  p.setPen(Qt::gray);
  // The rectangle is shrunk by one pixel because a 1-pixel pen outline reaches one pixel past the
  // rectangle's width and height.
  p.drawRect(square.adjusted(0, 0, -1, -1));
}

// ---- TLyranoColorPickerForm ----

const std::array<int, 70>& TLyranoColorPickerForm::PaletteValues()
{
  // Entry n becomes button n: the first 56 fill an eight-column grid, the last 14 fill two extra
  // columns in pairs. FromValue reads each entry, so its low byte is red.
  static const std::array<int, 70> values = {
      // the eight-column block, row by row
      0x909090, 0x0000FF, 0xFF00FC, 0xFF0090, 0xFF0000, 0xBEFD00, 0x00FF00, 0x00FD90, //
      0xA0A0A0, 0x2424FF, 0xFF24FC, 0xFF2490, 0xFF2424, 0xBEFD24, 0x24FF24, 0x24FD90, //
      0xB0B0B0, 0x4848FF, 0xFF48FC, 0xFF4890, 0xFF4848, 0xBEFD48, 0x48FF48, 0x48FD90, //
      0xC0C0C0, 0x6C6CFF, 0xFF6CFC, 0xFF6CA0, 0xFF6C6C, 0xCEFD6C, 0x6CFF6C, 0x6CFDA0, //
      0xD0D0D0, 0x9090FF, 0xFF90FC, 0xFF90B0, 0xFF9090, 0xDEFD90, 0x90FF90, 0x90FDB0, //
      0xE0E0E0, 0xB4B4FF, 0xFFB4FD, 0xFFB4C0, 0xFFB4B4, 0xEEFDB4, 0xB4FFB4, 0xB4FDC0, //
      0xF0F0F0, 0xDDDDFF, 0xFFD8FF, 0xFFD8D4, 0xFFDDDD, 0xFEFDD0, 0xDDFFDD, 0xD8FDDD, //
      // the two-column block, left and right of each row
      0x00FDFA, 0x00BAFF, 0x24FDFA, 0x24BAFF, 0x48FDFA, 0x48BAFF, 0x6CFDFA, 0x6CCAFF, //
      0x90FDFA, 0x90DAFF, 0xB4FDFA, 0xB4EAFF, 0xD8FDFC, 0xD8F0FF};
  return values;
}

TLyranoColorPickerForm::TLyranoColorPickerForm(TLyranoColorPicker* Combo)
    : QWidget(Combo, Qt::Popup | Qt::FramelessWindowHint), AssignedColorPickCombo(Combo),
      FStore(KeepsCustomColors(Combo->Store()) ? Combo->Store() : nullptr)
{
  setObjectName(QStringLiteral("LyranoColorPickerForm"));
  // Qt::Popup closes the form on a click outside it. WA_DeleteOnClose makes every close() free the
  // form, which also clears the picker's QPointer.
  setAttribute(Qt::WA_DeleteOnClose);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
  // The eight columns start at 5 + 20·col and the extra columns at 165 and 185, so squares end at
  // x 205. The bottom button ends at y 171 (148 + 23).
  setFixedSize(209, 177);
  if (FStore)
    TLyranoColorPicker::LoadCustomColors(*FStore);

  FGroup = new QButtonGroup(this);
  FGroup->setExclusive(false); // several squares may hold the same colour
  const std::array<int, 70>& values = PaletteValues();
  for (int n = 0; n < 70; ++n) {
    auto* b = new TColBtn(this);
    b->setObjectName(QStringLiteral("ColBtn%1").arg(n + 1));
    // For example, n = 13 lands in column 5, row 1, at (105, 25). For n = 60, the offset 4 is
    // even, so it goes to x 165, row 2, at y 45.
    if (n < 56)
      b->setGeometry((n % 8) * 20 + 5, (n / 8) * 20 + 5, 20, 20);
    else
      b->setGeometry((n - 56) % 2 == 0 ? 165 : 185, ((n - 56) / 2) * 20 + 5, 20, 20);
    b->SetSqareColor(TLyranoColorPicker::FromValue(values[n]));
    FGroup->addButton(b);
    ColBtns[n] = b;
  }
  OtherColBtn = new TColBtn(this);
  OtherColBtn->setObjectName(QStringLiteral("OtherColBtn"));
  OtherColBtn->setGeometry(5, 150, 20, 20);
  FGroup->addButton(OtherColBtn);
  // Only TColBtn buttons are added to FGroup, so the cast matches what was added. A click picks
  // that square's colour, which closes the form.
  connect(FGroup, &QButtonGroup::buttonClicked, this,
          [this](QAbstractButton* B) { Pick(static_cast<TColBtn*>(B)->SqareColor()); });
  OtherBtn = new QPushButton(tr("More colors..."), this);
  OtherBtn->setObjectName(QStringLiteral("OtherBtn"));
  OtherBtn->setGeometry(32, 148, width() - 64, 23);
  connect(OtherBtn, &QPushButton::clicked, this, &TLyranoColorPickerForm::OtherBtnClick);
}

TLyranoColorPickerForm::~TLyranoColorPickerForm()
{
  // Runs when close() deletes the form, so the custom colours changed in the dialog are written
  // back.
  if (FStore)
    TLyranoColorPicker::SaveCustomColors(*FStore);
}

void TLyranoColorPickerForm::SetOtherBtnCaption(const QString& Caption)
{
  // An empty caption keeps the translated default text.
  if (!Caption.isEmpty())
    OtherBtn->setText(Caption);
}

void TLyranoColorPickerForm::SetPickColor(const QColor& Color)
{
  FPickColor = Color;
  bool matched = false;
  for (TColBtn* b : ColBtns) {
    // Comparing rgb() ignores alpha and colour spec. When no square matches, only the
    // current-colour square ends up checked.
    const bool same = b->SqareColor().rgb() == Color.rgb();
    b->setChecked(same);
    matched = matched || same;
  }
  OtherColBtn->SetSqareColor(Color);
  OtherColBtn->setChecked(!matched);
}

void TLyranoColorPickerForm::Pick(const QColor& Color)
{
  SetPickColor(Color);
  // SetColor returns early when the colour is unchanged, so re-picking the same colour emits
  // nothing.
  if (AssignedColorPickCombo)
    AssignedColorPickCombo->SetColor(Color);
  close();
}

void TLyranoColorPickerForm::OtherBtnClick()
{
  FDoingDialog = true;
  // The palette is a pop-up: it makes way for the dialog, which then picks.
  hide();
  // getColor returns an invalid colour on cancel; the picker is the dialog's parent because the
  // form is hidden.
  const QColor c = QColorDialog::getColor(FPickColor, AssignedColorPickCombo);
  FDoingDialog = false;
  if (c.isValid()) {
    OtherColBtn->SetSqareColor(c);
    Pick(c);
  } else {
    close();
  }
}

void TLyranoColorPickerForm::keyPressEvent(QKeyEvent* Event)
{
  if (Event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(Event);
}

// ---- TLyranoColorPicker ----

TLyranoColorPicker::TLyranoColorPicker(QWidget* Parent) : QToolButton(Parent)
{
  FOtherBtnCaption = tr("More colors...");
  setPopupMode(QToolButton::DelayedPopup);
  setArrowType(Qt::NoArrow);
  connect(this, &QToolButton::clicked, this, [this] { DropDown(); });
  Repaint();
}

TLyranoColorPicker::~TLyranoColorPicker()
{
  // data() is null once the form has been deleted on close, and deleting null does nothing.
  delete FLyranoColorPickerForm.data();
}

TLyranoColorPickerForm* TLyranoColorPicker::DropDown()
{
  // An open palette is closed before a new one is made.
  if (FLyranoColorPickerForm)
    FLyranoColorPickerForm->close();
  auto* form = new TLyranoColorPickerForm(this);
  FLyranoColorPickerForm = form;
  form->SetPickColor(FColor);
  form->SetOtherBtnCaption(FOtherBtnCaption);
  // Below the button, kept whole on its screen: left of the right edge, above
  // the button near the bottom.
  QPoint p = mapToGlobal(QPoint(0, height()));
  if (const QScreen* s = screen()) {
    const QRect area = s->availableGeometry();
    // Example: with the area's right edge at 1919 and the form 209 wide, x = 1800 overflows (2009
    // > 1920), so x becomes max(left, 1711).
    if (p.x() + form->width() > area.right() + 1)
      p.setX(std::max(area.left(), area.right() + 1 - form->width()));
    if (p.y() + form->height() > area.bottom() + 1)
      p.setY(std::max(area.top(), mapToGlobal(QPoint(0, 0)).y() - form->height()));
  }
  form->move(p);
  form->show();
  return form;
}

void TLyranoColorPicker::SetColor(const QColor& Color)
{
  if (Color == FColor)
    return;
  FColor = Color;
  Repaint();
  emit ColorChanged(FColor);
}

int TLyranoColorPicker::ToValue(const QColor& Color)
{
  // Example: QColor(0x12, 0x34, 0x56) gives 0x563412.
  return (Color.blue() << 16) | (Color.green() << 8) | Color.red();
}

QColor TLyranoColorPicker::FromValue(int Value)
{
  // Bits above the low 24 are ignored.
  return QColor(Value & 0xFF, (Value >> 8) & 0xFF, (Value >> 16) & 0xFF);
}

int TLyranoColorPicker::ColorValue() const { return ToValue(FColor); }
void TLyranoColorPicker::SetColorValue(int Value) { SetColor(FromValue(Value)); }

void TLyranoColorPicker::MoreColors()
{
  if (KeepsCustomColors(FStore))
    LoadCustomColors(*FStore);
  const QColor c = QColorDialog::getColor(FColor, this);
  if (KeepsCustomColors(FStore))
    SaveCustomColors(*FStore);
  if (c.isValid())
    SetColor(c);
}

void TLyranoColorPicker::LoadCustomColors(TOrvOtionsRW& Store)
{
  // Six hex digits each, blue first as the settings keep colours.
  for (int i = 0; i < QColorDialog::customCount() && i < 16; ++i) {
    const QString text = Store.ReadString(CustomColorsKey, CustomColorName(i), QString()).trimmed();
    bool ok = false;
    const int value = text.toInt(&ok, 16);
    // Text longer than six digits is rejected, and a missing or empty entry fails toInt. In both
    // cases the dialog's own colour stays. Example: "FF" sets red 255.
    if (ok && text.size() <= 6)
      QColorDialog::setCustomColor(i, FromValue(value));
  }
}

void TLyranoColorPicker::SaveCustomColors(TOrvOtionsRW& Store)
{
  // Example: pure red has ToValue 255 and is written as "0000FF".
  for (int i = 0; i < QColorDialog::customCount() && i < 16; ++i)
    Store.WriteString(CustomColorsKey, CustomColorName(i),
                      QStringLiteral("%1").arg(ToValue(QColorDialog::customColor(i)), 6, 16, QLatin1Char('0')).toUpper());
}

void TLyranoColorPicker::Repaint()
{
  QPixmap pix(32, 14);
  pix.fill(FColor);
  QPainter p(&pix);
  p.setPen(Qt::gray);
  p.drawRect(pix.rect().adjusted(0, 0, -1, -1));
  p.end();
  setIcon(pix);
  // The icon size matches the 32 by 14 pixmap, so the swatch is shown unscaled.
  setIconSize(pix.size());
}
