#pragma once
// Icons of the commands from the desktop's freedesktop icon theme. Where the
// desktop names no theme (a bare window manager, the offscreen platform), the
// Adwaita theme that the project's setup script installs stands in, so
// toolbars never show bare text.

#include <QIcon>

// Once at start, before the first icon is asked for.
void UseThemeIconsWithFallback();
// The theme icon of a standard name ("document-save"), or a null icon.
QIcon ThemeIcon(const char* Name);
