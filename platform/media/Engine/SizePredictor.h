#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Zelmar {
namespace Proc {

// The expected size of an output from its streams' bitrates and its duration, with what the
// container adds. A stream of variable bitrate widens the answer into a range below what its
// encoder is expected to write: the list shows the range's high end, so that end is the
// expectation itself, not a ceiling the encoder hardly ever reaches.
class SizePredictor {
public:
    struct StreamRate {
        int64_t bitrate = 0; // bit/s, the average asked for
        bool variable = false;
        // The share of the average the stream's encoder writes over a whole file, as measured:
        // most land on it, some above it.
        double tendency = 1.0;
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
