#pragma once

#include "base/FilePath/ioPath.h"
#include "media/OstrelCore/DataItem.h"

#include <functional>
#include <string>

struct AVIOContext;

namespace Zelmar {

// Analyses one source with libavformat: its streams, length, size, format and a preview picture.
// The outcome is in the result's status: ready, cannot open (missing, unreadable, not media),
// damaged or protected (a known format that does not parse, no usable stream, encrypted streams).
// An abort check that answers true stops the work; the status is then still "analysing".
class MediaProber {
public:
    using AbortCheck = std::function<bool()>;

    static DataItem::AnalysisResult ProbeFile(const ioPath& path, const AbortCheck& aborted);
    // A source read through io (a DVD title), demuxed by the named demuxer; size in bytes.
    static DataItem::AnalysisResult ProbeCustom(
        AVIOContext* io, const std::string& demuxer, std::uint64_t size, const AbortCheck& aborted);

    // Longest side of preview pictures.
    static constexpr int PREVIEW_SIZE = 320;
};

} // namespace Zelmar
