#pragma once

#include <cstdint>

namespace Zelmar {

// What a conversion looked like, handed to the statistics at its start and its end.
struct ConversionStatistics {
    // The item, for results of one item; 0 otherwise.
    std::uint32_t itemUid = 0;
    std::uint64_t itemCount = 0;
    std::uint64_t validCheckedCount = 0;
    bool success = false;
    bool joinMode = false;
    bool stopped = false;
    bool paused = false;
    // The watch-folder mode converts automatically.
    bool autoConvertMode = false;
    // 0 ordinary, 1 preview clip, 2 cut without re-encoding, 3 rotate without re-encoding.
    int conversionKind = 0;
    // 1 when started from the trim window.
    int origin = 0;
};

} // namespace Zelmar
