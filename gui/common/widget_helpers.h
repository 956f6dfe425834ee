#pragma once
// Small helpers shared by the windows.

class QLabel;
class QWidget;

// Enables or disables an input control and gives it the window colour when
// enabled, else the button-face colour.
void ColorAndDisableControl(QWidget* Control, bool Enabled);

// Makes a label read like a web link: blue, underlined, hand cursor.
void StyleAsLink(QLabel* Label);
