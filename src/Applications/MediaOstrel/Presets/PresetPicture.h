#pragma once

#include <QIcon>
#include <QString>

namespace Zelmar {

// The 112 x 112 picture of a preset or group tile where the resources have none of its own:
// the desktop icon theme's icon of the kind of file (or of the device) and, for a preset, its
// format's name under it, so that tiles of one kind still look apart. It is drawn when it is
// shown, so it follows a change of the icon theme, and it is 112 x 112 at any size asked.
class PresetPicture {
public:
    static QIcon Make(const QString& themeIconName, const QString& label = QString());
    // The theme icon that stands for a group of presets, by its tag.
    static QString GroupIconName(const QString& groupTag);
};

} // namespace Zelmar
