#include "gui/common/theme_icons.h"


namespace {
const char* const BundledTheme = "Adwaita";
}

void UseThemeIconsWithFallback()
{
  const QString bundled = QString::fromLatin1(BundledTheme);
  if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == u"hicolor")
    QIcon::setFallbackThemeName(bundled);
  // No theme of the desktop's own: the bundled one is the theme.
  if (QIcon::themeName().isEmpty() || QIcon::themeName() == u"hicolor")
    QIcon::setThemeName(bundled);
}

QIcon ThemeIcon(const char* Name)
{
  return QIcon::fromTheme(QString::fromLatin1(Name));
}
