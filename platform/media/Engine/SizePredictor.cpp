#include "media/Engine/SizePredictor.h"

#include <algorithm>
#include <map>

namespace Zelmar {
namespace Proc {

namespace {
// Headers, index and tags of a short file, whatever its length.
constexpr int64_t FixedOverheadBytes = 4096;
// An encoder aiming at an average may write this much less on easy pictures.
constexpr double VariableLow = 0.8;
} // namespace

double SizePredictor::Overhead(const std::string& muxer)
{
    static const std::map<std::string, double> overheads = {
        { "mp4", 0.015 },
        { "mov", 0.015 },
        { "ipod", 0.015 },
        { "3gp", 0.015 },
        { "matroska", 0.01 },
        { "webm", 0.01 },
        // 4 header bytes of every 188-byte packet, plus PES headers and tables.
        { "mpegts", 0.06 },
        { "mpeg", 0.03 },
        { "vob", 0.03 },
        { "dvd", 0.03 },
        { "avi", 0.02 },
        { "asf", 0.03 },
        { "flv", 0.02 },
        { "ogg", 0.01 },
        { "mp3", 0.005 },
        { "adts", 0.02 },
        { "wav", 0.0 },
        { "flac", 0.005 },
    };
    const auto found = overheads.find(muxer);
    return found == overheads.end() ? 0.02 : found->second;
}

SizePredictor::Range SizePredictor::Predict(
    const std::string& muxer, int64_t durationUs, const std::vector<StreamRate>& streams)
{
    if (durationUs <= 0 || streams.empty()) {
        return {};
    }
    const double seconds = double(durationUs) / 1e6;
    double low = 0.0;
    double high = 0.0;
    for (const StreamRate& stream : streams) {
        const double bytes = double(std::max<int64_t>(stream.bitrate, 0)) / 8.0 * seconds;
        if (stream.variable) {
            const double expected = bytes * (stream.tendency > 0 ? stream.tendency : 1.0);
            low += expected * VariableLow;
            high += expected;
        } else {
            low += bytes;
            high += bytes;
        }
    }
    const double factor = 1.0 + Overhead(muxer);
    return Range { int64_t(low * factor) + FixedOverheadBytes, int64_t(high * factor) + FixedOverheadBytes };
}

} // namespace Proc
} // namespace Zelmar
