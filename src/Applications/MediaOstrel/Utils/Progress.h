#pragma once

#include <QMetaType>

#include <cstdint>

namespace Zelmar {

// Progress of a conversion as the window shows it.
struct Progress {
    std::int32_t percent = 0;
    // Kept for the layout of the record; always 0.
    std::int32_t reserved = 0;
    // Negative: no estimate; 0: still calculating.
    std::int32_t remainingSeconds = -1;

    friend bool operator==(const Progress& a, const Progress& b)
    {
        return a.percent == b.percent && a.reserved == b.reserved && a.remainingSeconds == b.remainingSeconds;
    }
    friend bool operator!=(const Progress& a, const Progress& b) { return !(a == b); }
};

} // namespace Zelmar

Q_DECLARE_METATYPE(Zelmar::Progress)
