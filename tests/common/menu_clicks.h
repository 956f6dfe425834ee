#pragma once
// Reaches a command as the user does: opens the menu of the main window's
// menu bar that holds the action and clicks its item.

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace lytest {

inline QMenu* MenuBarMenuHolding(QMainWindow* Window, QAction* Action)
{
  for (QAction* top : Window->menuBar()->actions())
    if (QMenu* menu = top->menu(); menu && menu->actions().contains(Action))
      return menu;
  return nullptr;
}

// The click runs the command (and any modal window it opens) before this
// returns.
inline void ChooseFromMenuBar(QMainWindow* Window, QAction* Action)
{
  QMenu* menu = MenuBarMenuHolding(Window, Action);
  ASSERT_TRUE(menu) << "no menu of the menu bar holds " << Action->objectName().toStdString();
  menu->popup(Window->mapToGlobal(QPoint(0, 0)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu)) << menu->title().toStdString() << " did not open";
  ASSERT_TRUE(Action->isEnabled()) << Action->objectName().toStdString() << " is disabled";
  const QRect item = menu->actionGeometry(Action);
  ASSERT_TRUE(item.isValid());
  QTest::mouseClick(menu, Qt::LeftButton, {}, item.center());
}

} // namespace lytest
