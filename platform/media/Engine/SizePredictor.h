#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Zelmar {
namespace Proc {

// The expected size of an output from its streams' bitrates and its duration, with what the
// container adds. A stream of variable bitrate widens the answer into a range.
class SizePredictor {
public:
    struct StreamRate {
        int64_t bitrate = 0; // bit/s, the average asked for
        int64_t maxBitrate = 0; // bit/s, 0 when there is no stated ceiling
        bool variable = false;
    };
    struct Range {
        int64_t low = 0;
        int64_t high = 0;
    };

    static Range Predict(const std::string& muxer, int64_t durationUs, const std::vector<StreamRate>& streams);
    // The share of the payload that the container adds, for example 0.01 for one percent.
    static double Overhead(const std::string& muxer);
};

} // namespace Proc
} // namespace Zelmar
