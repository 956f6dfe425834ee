#include "gui/widgets/color_picker.h"

#include "core/settings/settings_store.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>
#include <QWidgetAction>

namespace {

const QString ColorsKey = QStringLiteral("Colors");
const QString CustomColorsName = QStringLiteral("CustomColors");

} // namespace

TLyranoColorPicker::TLyranoColorPicker(QWidget* Parent) : QToolButton(Parent)
{
  setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(this);
  auto* grid = new QWidget(menu);
  auto* lay = new QGridLayout(grid);
  lay->setSpacing(2);
  static const char* const Palette[] = {"#000000", "#808080", "#800000", "#808000", "#008000", "#008080",
                                        "#000080", "#800080", "#ffffff", "#c0c0c0", "#ff0000", "#ffff00",
                                        "#00ff00", "#00ffff", "#0000ff", "#ff00ff", "#c4ffd7", "#ccd7ff",
                                        "#ffcce7", "#7a94fc", "#ffe0c0", "#e0e0ff", "#fff0b0", "#d0ffd0"};
  int i = 0;
  for (const char* name : Palette) {
    auto* b = new QToolButton(grid);
    const QColor c(QString::fromLatin1(name));
    QPixmap pix(14, 14);
    pix.fill(c);
    b->setIcon(pix);
    b->setAutoRaise(true);
    b->setObjectName(QStringLiteral("ColorCell_%1").arg(QString::fromLatin1(name + 1)));
    connect(b, &QToolButton::clicked, this, [this, c, menu] {
      menu->close();
      SetColor(c);
    });
    lay->addWidget(b, i / 8, i % 8);
    ++i;
  }
  auto* wa = new QWidgetAction(menu);
  wa->setDefaultWidget(grid);
  menu->addAction(wa);
  menu->addSeparator();
  QAction* more = menu->addAction(tr("&More colors..."));
  more->setObjectName(QStringLiteral("MoreColors"));
  connect(more, &QAction::triggered, this, &TLyranoColorPicker::MoreColors);
  setMenu(menu);
  Repaint();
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
  return (Color.blue() << 16) | (Color.green() << 8) | Color.red();
}

QColor TLyranoColorPicker::FromValue(int Value)
{
  return QColor(Value & 0xFF, (Value >> 8) & 0xFF, (Value >> 16) & 0xFF);
}

int TLyranoColorPicker::ColorValue() const { return ToValue(FColor); }
void TLyranoColorPicker::SetColorValue(int Value) { SetColor(FromValue(Value)); }

void TLyranoColorPicker::MoreColors()
{
  if (FStore)
    LoadCustomColors(*FStore);
  const QColor c = QColorDialog::getColor(FColor, this);
  if (FStore)
    SaveCustomColors(*FStore);
  if (c.isValid())
    SetColor(c);
}

void TLyranoColorPicker::LoadCustomColors(TOrvOtionsRW& Store)
{
  const QStringList words = Store.ReadString(ColorsKey, CustomColorsName, QString()).split(QLatin1Char(','));
  for (int i = 0; i < QColorDialog::customCount() && i < words.size(); ++i) {
    const QColor c(QLatin1Char('#') + words.at(i).trimmed());
    if (c.isValid())
      QColorDialog::setCustomColor(i, c);
  }
}

void TLyranoColorPicker::SaveCustomColors(TOrvOtionsRW& Store)
{
  QStringList words;
  for (int i = 0; i < QColorDialog::customCount(); ++i)
    words << QColorDialog::customColor(i).name().mid(1).toUpper();
  Store.WriteString(ColorsKey, CustomColorsName, words.join(QLatin1Char(',')));
}

void TLyranoColorPicker::Repaint()
{
  QPixmap pix(32, 14);
  pix.fill(FColor);
  setIcon(pix);
  setIconSize(pix.size());
}
