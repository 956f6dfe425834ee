#include "gui/main_window/main_key_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

TMainFormKeyFilter::TMainFormKeyFilter(QWidget* Window, std::function<void(TWindowKeyAction)> Handler)
    : QObject(Window), FWindow(Window), FHandler(std::move(Handler))
{
}

bool TMainFormKeyFilter::eventFilter(QObject* Watched, QEvent* Event)
{
  if (Event->type() != QEvent::KeyPress && Event->type() != QEvent::ShortcutOverride)
    return QObject::eventFilter(Watched, Event);
  auto* widget = qobject_cast<QWidget*>(Watched);
  if (!widget || widget->window() != FWindow)
    return QObject::eventFilter(Watched, Event);
  // A key not taken travels up to the parents; it counts once, where it
  // was first delivered.
  QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : FWindow;
  if (widget != first)
    return QObject::eventFilter(Watched, Event);
  auto* key = static_cast<QKeyEvent*>(Event);
  const TMainKeyResult r = MainFormKeyAction(key->key(), key->modifiers());
  if (Event->type() == QEvent::ShortcutOverride) {
    // A line edit would claim the keypad keys as text; take them first.
    if (r.Consumed)
      Event->accept();
    return false;
  }
  if (r.Action != TWindowKeyAction::None && FHandler)
    FHandler(r.Action);
  return r.Consumed;
}
