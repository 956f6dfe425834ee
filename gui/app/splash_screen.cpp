#include "gui/app/splash_screen.h"
#include "core/util/program_version.h"

#include "core/util/main_helpers.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

QPixmap TFormSplashScreen::SplashPicture()
{
  // A new pixmap's pixels are undefined; the gradient fill below covers every one of them.
  QPixmap pix(420, 200);
  QPainter p(&pix);
  QLinearGradient g(0, 0, 420, 200);
  g.setColorAt(0, QColor(0x1d, 0x2b, 0x53));
  g.setColorAt(1, QColor(0x7e, 0x25, 0x53));
  p.fillRect(pix.rect(), g);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(255, 255, 255, 60), 6));
  // Five rings round (330, 70), with radii 30, 48, 66, 84 and 102.
  for (int i = 0; i < 5; ++i)
    p.drawEllipse(QPoint(330, 70), 30 + i * 18, 30 + i * 18);
  QFont f(QStringLiteral("Sans Serif"), 40, QFont::Bold);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(16, 40, 300, 80), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Lyrano"));
  QFont s(QStringLiteral("Sans Serif"), 11);
  p.setFont(s);
  p.drawText(QRect(20, 110, 380, 30), Qt::AlignLeft, QObject::tr("Tag editor for music files"));
  return pix;
}

TFormSplashScreen::TFormSplashScreen(QWidget* Parent)
    : QWidget(Parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(ProgramTitle());
  setWindowOpacity(200.0 / 255.0);
  setCursor(Qt::WaitCursor);
  QFont font = this->font();
  font.setPointSize(8);
  setFont(font);

  const QPixmap pix = SplashPicture();
  Image = new QLabel(this);
  Image->setPixmap(pix);
  Image->setGeometry(0, 0, pix.width(), pix.height());

  // Each label has a transparent background, so the picture shows through behind its text.
  const auto makeLabel = [this](const QString& Text, int Top) {
    auto* l = new QLabel(Text, this);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    l->move(8, Top);
    l->adjustSize();
    return l;
  };
  LabelVersion = makeLabel(tr("Version: %1").arg(QStringLiteral(LYRANO_VERSION)), 164);
  LabelCopyright = makeLabel(tr("Copyright (C) Orvalin. All rights reserved."), 180);

  // The window takes exactly the picture's size.
  setFixedSize(pix.size());
  // On a 1920x1040 work area the centre (959, 519) minus the picture's centre (209, 99) puts the
  // window at (750, 420).
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}
