/*
 * Finds how much of a cut-off file can still be played by comparing the demuxer's packet index
 * with the size in bytes. For each indexed picture or sound stream it looks for the first entry
 * that runs past the size and takes that entry's time as the stream's end. The furthest stream
 * sets the result, and without a missing packet there is none.
 */
#include "media/Engine/TruncatedSource.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>

namespace Zelmar {
namespace Proc {

std::optional<int64_t> TruncatedSource::ReadableLengthUs(const AVFormatContext& context, std::uint64_t size)
{
    if (size == 0) {
        return std::nullopt;
    }
    const int64_t startUs = context.start_time != AV_NOPTS_VALUE ? context.start_time : 0;
    bool cutShort = false;
    int64_t readable = 0;
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        AVStream* stream = context.streams[i];
        const AVMediaType type = stream->codecpar->codec_type;
        if ((type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO)
            || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            continue;
        }
        const int count = avformat_index_get_entries_count(stream);
        if (count <= 0) {
            // Nothing tells where its packets lie, nor whether they are there.
            continue;
        }
        int64_t streamEnd = -1;
        for (int k = 0; k < count; ++k) {
            const AVIndexEntry* entry = avformat_index_get_entry(stream, k);
            // With a size of 1000, an entry at 900 of 200 bytes ends at 1100 and is missing. A
            // timestamp of 90000 in 1/90000 units then gives 1000000 µs, less the start time.
            if (entry && entry->pos >= 0
                && std::uint64_t(entry->pos) + std::uint64_t(std::max(entry->size, 0)) > size) {
                streamEnd = std::max<int64_t>(
                    0, av_rescale_q(entry->timestamp, stream->time_base, AVRational { 1, AV_TIME_BASE }) - startUs);
                break;
            }
        }
        if (streamEnd >= 0) {
            cutShort = true;
        } else if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
            // A stream with its packets present counts with its full duration, so it can outlast
            // the one cut short.
            streamEnd = av_rescale_q(stream->duration, stream->time_base, AVRational { 1, AV_TIME_BASE });
        }
        readable = std::max(readable, streamEnd);
    }
    if (!cutShort) {
        return std::nullopt;
    }
    return readable;
}

} // namespace Proc
} // namespace Zelmar
