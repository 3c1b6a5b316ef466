/*
 * Keeps the desktop's icon theme if it is installed, and otherwise sets the first installed
 * candidate. A theme counts as installed when one of Qt's search paths holds its index.theme. If
 * no candidate is found, the theme name is left as it was.
 */
#include "ui/GuiToolkit/IconTheme.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStringList>

namespace Zelmar {
namespace GUI {

namespace {
bool ThemeInstalled(const QString& name)
{
    for (const QString& folder : QIcon::themeSearchPaths()) {
        if (QFileInfo::exists(QDir(folder).filePath(name + QStringLiteral("/index.theme")))) {
            return true;
        }
    }
    return false;
}
} // namespace

void InitializeIconTheme(bool darkTheme)
{
    // The desktop's theme is judged on the first call alone, because a later call would read back
    // the name set below and take it for the desktop's.
    static bool desktopThemeChecked = false;
    static bool desktopHasTheme = false;
    if (!desktopThemeChecked) {
        desktopThemeChecked = true;
        const QString desktop = QIcon::themeName();
        // hicolor is the base theme that others fall back to, so it does not count as a desktop
        // theme.
        desktopHasTheme = !desktop.isEmpty() && desktop != QLatin1String("hicolor") && ThemeInstalled(desktop);
    }
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor")) {
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    }
    if (desktopHasTheme) {
        return;
    }
    const QStringList candidates = darkTheme
        ? QStringList { QStringLiteral("breeze-dark"), QStringLiteral("breeze"), QStringLiteral("Adwaita") }
        : QStringList { QStringLiteral("breeze"), QStringLiteral("Adwaita") };
    for (const QString& name : candidates) {
        if (ThemeInstalled(name)) {
            QIcon::setThemeName(name);
            return;
        }
    }
}

} // namespace GUI
} // namespace Zelmar
