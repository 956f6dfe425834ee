#include "gui/common/widget_helpers.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QWidget>

void ColorAndDisableControl(QWidget* Control, bool Enabled)
{
  if (!Control)
    return;
  Control->setEnabled(Enabled);
  QPalette p = Control->palette();
  const QPalette app = QApplication::palette();
  const QColor c = Enabled ? app.color(QPalette::Active, QPalette::Base) : app.color(QPalette::Active, QPalette::Button);
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    p.setColor(group, QPalette::Base, c);
  Control->setPalette(p);
}

void StyleAsLink(QLabel* Label)
{
  Label->setCursor(Qt::PointingHandCursor);
  QFont f = Label->font();
  f.setUnderline(true);
  Label->setFont(f);
  QPalette p = Label->palette();
  p.setColor(QPalette::WindowText, Qt::blue);
  Label->setPalette(p);
}
