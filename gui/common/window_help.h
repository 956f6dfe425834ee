#pragma once
// The help context of a window, as F1 and the Help buttons reach it: a
// widget may carry its own ("HelpContext" property, the nearest one from the
// focused control up wins); otherwise each window class has its page, and
// every other window the main window's (1000).

#include <QObject>

#include <functional>

class QWidget;

// The property a widget's own help context is kept in.
inline constexpr char HelpContextProperty[] = "HelpContext";
inline constexpr int MainWindowHelpContext = 1000;
// A window whose property holds this offers no help: F1 there does nothing.
inline constexpr int NoHelpContext = -1;

// The help context of a window class ("TFormTagEditor"); 0 when it has none of its own.
int WindowClassHelpContext(const char* ClassName);
// The context F1 opens for Widget (the focused control): its own or its
// parents' property, else its window's class, else 1000 (NoHelpContext for a
// window that offers none).
int HelpContextOf(const QWidget* Widget);

// F1 in any window but the main one (which has its Help command on F1): a
// window with a Help button presses it (it knows its page, e.g. the options
// page shown); otherwise the window's help context is opened with Show.
class TF1HelpFilter : public QObject {
public:
  TF1HelpFilter(QWidget* MainWindow, std::function<void(int)> Show, QObject* Parent);

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  QWidget* FMain;
  std::function<void(int)> FShow;
};
