#pragma once
// The main window's own keys, seen before its controls see them.

#include "core/navigation/start_folder.h"

#include <QObject>

#include <functional>

class QWidget;

// Sees every key pressed in a window before its controls do (install it on
// the application) and runs the window's handler for the key's action; a
// consumed key goes no further.
class TMainFormKeyFilter : public QObject {
  Q_OBJECT
public:
  TMainFormKeyFilter(QWidget* Window, std::function<void(TMainKeyAction)> Handler);
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  QWidget* FWindow;
  std::function<void(TMainKeyAction)> FHandler;
};
