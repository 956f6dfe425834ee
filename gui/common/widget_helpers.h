#pragma once
// Small helpers shared by the windows.

class QWidget;

// Enables or disables an input control and gives it the window colour when
// enabled, else the button-face colour.
void ColorAndDisableControl(QWidget* Control, bool Enabled);
