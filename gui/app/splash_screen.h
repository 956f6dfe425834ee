#pragma once
// The picture shown while the program starts: borderless, on top, a little
// transparent, centred on the screen, with the version and the copyright line.

#include <QPixmap>
#include <QWidget>

class QLabel;

class TFormSplashScreen : public QWidget {
  Q_OBJECT
public:
  explicit TFormSplashScreen(QWidget* Parent = nullptr);

  // The splash picture (drawn by the program).
  static QPixmap SplashPicture();

  QLabel* Image;
  QLabel* LabelVersion;
  QLabel* LabelCopyright;
};
