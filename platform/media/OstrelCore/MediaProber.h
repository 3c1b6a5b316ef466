#pragma once

#include "base/FilePath/ioPath.h"
#include "media/OstrelCore/DataItem.h"

#include <functional>
#include <string>

struct AVIOContext;
struct AVStream;

namespace Zelmar {

// Analyses one source with libavformat: its streams, length, size, format and a preview picture.
// The outcome is in the result's status: ready, cannot open (missing, unreadable, not media),
// damaged or protected (a known format that does not parse, no usable stream, encrypted streams).
// An abort check that answers true stops the work; the status is then still "analysing".
class MediaProber {
public:
    using AbortCheck = std::function<bool()>;
    // Sees every stream once the demuxer has found them, before they are described, so that a
    // source knowing more than its container (a DVD's audio languages) can add it to the tags.
    using StreamTagger = std::function<void(AVStream&)>;

    static DataItem::AnalysisResult ProbeFile(const ioPath& path, const AbortCheck& aborted);
    // A source read through io (a DVD title), demuxed by the named demuxer; size in bytes.
    static DataItem::AnalysisResult ProbeCustom(AVIOContext* io, const std::string& demuxer, std::uint64_t size,
        const AbortCheck& aborted, const StreamTagger& tagger = {});

    // Whether a regular file's beginning names a format libavformat reads (a damaged file of a
    // known format still does; text, random bytes and empty files do not). Reads a few kilobytes.
    // Where the file could not be opened at all, openError (if given) gets libav's error for it.
    static bool LooksLikeMedia(const ioPath& path, int* openError = nullptr);
    // Whether a libav error says the process or the system has no file descriptor left.
    static bool IsOutOfFileDescriptors(int error);
    // Whether a regular file's beginning is that of a text subtitle file (SubRip, ASS, WebVTT and
    // the other formats an added subtitle track may be in). Reads a few kilobytes.
    static bool LooksLikeSubtitles(const ioPath& path);

    // Longest side of preview pictures.
    // Why a file that a demuxer took for its own does not open, in words for the user: libav's
    // own texts ("patches welcome", a bare -1 read as "Operation not permitted") say nothing to
    // them. Errors of the file system keep their usual text.
    static std::string DamageReason(int libavError);

    static constexpr int PREVIEW_SIZE = 320;

private:
    static DataItem::AnalysisResult ProbeRegularFile(
        const ioPath& path, std::uint64_t size, const AbortCheck& aborted);
};

} // namespace Zelmar
