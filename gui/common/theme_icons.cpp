#include "gui/common/theme_icons.h"

#include <QStandardPaths>

namespace {
const char* const BundledTheme = "Adwaita";
}

void UseThemeIconsWithFallback()
{
  // Platforms without a desktop theme of their own search Qt's resources
  // only; the freedesktop folders (XDG data folders + "/icons") join them.
  QStringList paths = QIcon::themeSearchPaths();
  for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    const QString icons = data + QStringLiteral("/icons");
    if (!paths.contains(icons))
      paths << icons;
  }
  if (paths != QIcon::themeSearchPaths())
    QIcon::setThemeSearchPaths(paths);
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
