#include "media/Engine/PictureRate.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Zelmar {
namespace Proc {

namespace {

// A stated rate this much above what the pictures show still counts as theirs: variable rates
// and rounded times move the two apart a little.
constexpr double Tolerance = 1.5;

// Rates the pictures' times are read as where they come close, since times in milliseconds
// cannot hold 29.97 pictures a second exactly.
const AVRational CommonRates[]
    = { { 24000, 1001 }, { 24, 1 }, { 25, 1 }, { 30000, 1001 }, { 30, 1 }, { 48, 1 }, { 50, 1 }, { 60000, 1001 },
          { 60, 1 }, { 100, 1 }, { 120, 1 }, { 15, 1 }, { 12, 1 }, { 10, 1 }, { 5, 1 }, { 1, 1 } };

AVRational Nearest(double rate)
{
    for (const AVRational& common : CommonRates) {
        if (std::abs(rate / av_q2d(common) - 1.0) < 0.015) {
            return common;
        }
    }
    return av_d2q(rate, 1001000);
}

} // namespace

AVRational PictureRate::Stated(const AVStream& stream)
{
    if (stream.avg_frame_rate.num > 0 && stream.avg_frame_rate.den > 0) {
        return stream.avg_frame_rate;
    }
    if (stream.r_frame_rate.num > 0 && stream.r_frame_rate.den > 0) {
        return stream.r_frame_rate;
    }
    return AVRational { 0, 1 };
}

AVRational PictureRate::Judge(AVRational stated, const std::vector<PacketTimes>& packets, AVRational timeBase,
    int64_t streamFrames, int64_t streamDurationUs)
{
    const bool known = stated.num > 0 && stated.den > 0;
    const double statedRate = known ? av_q2d(stated) : 0.0;
    // A container that counts the pictures of the whole stream (MP4) knows its rate better than
    // the first pictures do, which may come slower than the rest.
    if (known && streamFrames > 1 && streamDurationUs > 0
        && statedRate <= Tolerance * double(streamFrames) * 1e6 / double(streamDurationUs)) {
        return stated;
    }
    // How long a picture lasts between two packets' decoding times, over the packets between
    // them: many containers time only some packets (a program stream times each of its PES
    // packets, not each picture). Decoding times come in file order; where the container gives
    // none, showing times do, put in order.
    const auto us = [&](int64_t time) { return av_rescale_q(time, timeBase, AVRational { 1, 1000000 }); };
    std::vector<int64_t> steps;
    std::optional<size_t> last;
    for (size_t i = 0; i < packets.size(); ++i) {
        if (packets[i].decodeTime == AV_NOPTS_VALUE) {
            continue;
        }
        if (last && packets[i].decodeTime > packets[*last].decodeTime) {
            steps.push_back((us(packets[i].decodeTime) - us(packets[*last].decodeTime)) / int64_t(i - *last));
        }
        last = i;
    }
    if (steps.empty()) {
        std::vector<int64_t> shown;
        for (const PacketTimes& packet : packets) {
            if (packet.showTime != AV_NOPTS_VALUE) {
                shown.push_back(us(packet.showTime));
            }
        }
        std::sort(shown.begin(), shown.end());
        shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
        for (size_t i = 1; i < shown.size(); ++i) {
            steps.push_back(shown[i] - shown[i - 1]);
        }
    }
    steps.erase(std::remove(steps.begin(), steps.end(), 0), steps.end());
    if (steps.empty()) {
        if (known && statedRate <= MaxUnconfirmedRate) {
            return stated;
        }
        return AVRational { 25, 1 };
    }
    std::vector<int64_t> ordered = steps;
    std::nth_element(ordered.begin(), ordered.begin() + std::ptrdiff_t(ordered.size() / 2), ordered.end());
    const int64_t median = ordered[ordered.size() / 2];
    // The steps near the usual one: a hole in the file or a damaged time says nothing of the rate.
    int64_t total = 0;
    int64_t count = 0;
    for (int64_t step : steps) {
        if (2 * step >= median && step <= 2 * median) {
            total += step;
            ++count;
        }
    }
    const double shown = 1e6 * double(count) / double(std::max<int64_t>(1, total));
    if (known && statedRate <= Tolerance * shown) {
        return stated;
    }
    return Nearest(shown);
}

} // namespace Proc
} // namespace Zelmar
