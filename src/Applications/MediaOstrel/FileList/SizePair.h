#pragma once

#include <QMetaType>
#include <QtGlobal>

// Two unsigned 64-bit values: a byte range (low, high) of a predicted size, or a subtitle choice
// (index, stream count).
struct SizePair {
    quint64 first = 0;
    quint64 second = 0;

    friend bool operator==(const SizePair& a, const SizePair& b) { return a.first == b.first && a.second == b.second; }
    friend bool operator!=(const SizePair& a, const SizePair& b) { return !(a == b); }
};

Q_DECLARE_METATYPE(SizePair)
