#pragma once
// The main window's own keys, seen before its controls see them.

#include "gui/common/window_keys.h"

#include <QObject>

#include <functional>

class QWidget;

// Sees every key pressed in a window before its controls do (install it on
// the application) and runs the window's handler for the action the key
// table gives the key (MainFormKeyAction); a consumed key goes no further.
class TMainFormKeyFilter : public QObject {
  Q_OBJECT
public:
  TMainFormKeyFilter(QWidget* Window, std::function<void(TWindowKeyAction)> Handler);
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  QWidget* FWindow;
  std::function<void(TWindowKeyAction)> FHandler;
};
