#pragma once
#include <QApplication>

namespace lytest {

// The one application object of a test program, of the program's own class
// (so the guard around event handlers is in place). Made on first use, ended
// after the last test while Qt is still whole.
QApplication* App();

} // namespace lytest
