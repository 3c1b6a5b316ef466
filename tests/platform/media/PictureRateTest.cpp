#include "media/Engine/PictureRate.h"

#include <gtest/gtest.h>

#include <vector>

using Zelmar::Proc::PictureRate;

namespace {

using Packets = std::vector<PictureRate::PacketTimes>;

// Pictures `count` times, each `stepMs` after the one before, in milliseconds.
Packets Even(int count, int stepMs)
{
    Packets packets;
    for (int i = 0; i < count; ++i) {
        packets.push_back({ int64_t(i) * stepMs, int64_t(i) * stepMs });
    }
    return packets;
}

// Milliseconds alternating between two steps, as 29.97 pictures a second come out in FLV.
Packets Alternating(int count, int first, int second)
{
    Packets packets;
    int64_t time = 0;
    for (int i = 0; i < count; ++i) {
        packets.push_back({ time, time });
        time += i % 2 == 0 ? first : second;
    }
    return packets;
}

// A program stream: only every second packet carries its times.
Packets EverySecondTimed(int count, int stepMs)
{
    Packets packets = Even(count, stepMs);
    for (size_t i = 1; i < packets.size(); i += 2) {
        packets[i] = {};
    }
    return packets;
}

// The first pictures of a recording of a still screen: one a fifth of a second.
Packets SlowStart()
{
    return Even(60, 200);
}

struct RateCase {
    const char* name;
    AVRational stated;
    Packets packets;
    int64_t streamFrames;
    int64_t streamDurationUs;
    AVRational expected;
};

void PrintTo(const RateCase& c, std::ostream* out)
{
    *out << c.name;
}

class PictureRateTest : public ::testing::TestWithParam<RateCase> { };

TEST_P(PictureRateTest, ConvertsAtTheRateThePicturesComeAt)
{
    const RateCase& c = GetParam();
    const AVRational rate
        = PictureRate::Judge(c.stated, c.packets, AVRational { 1, 1000 }, c.streamFrames, c.streamDurationUs);
    EXPECT_EQ(av_cmp_q(rate, c.expected), 0) << rate.num << "/" << rate.den;
}

INSTANTIATE_TEST_SUITE_P(Streams, PictureRateTest,
    ::testing::Values(RateCase { "StatedRateTheTimesShow", { 25, 1 }, Even(60, 40), 0, 0, { 25, 1 } },
        RateCase { "MetadataClaimingFiveTimesAsMany", { 125, 1 }, Even(60, 40), 0, 0, { 25, 1 } },
        RateCase { "ClockRateTakenForAPictureRate", { 90000, 1 }, Even(2, 1000), 0, 0, { 1, 1 } },
        RateCase { "OnePictureAndAClockRate", { 90000, 1 }, Even(1, 40), 0, 0, { 25, 1 } },
        RateCase { "OnePictureAndAPlausibleRate", { 30, 1 }, Even(1, 40), 0, 0, { 30, 1 } },
        RateCase { "NoPicturesAtAll", { 0, 1 }, {}, 0, 0, { 25, 1 } },
        RateCase { "NoStatedRate", { 0, 1 }, Even(60, 40), 0, 0, { 25, 1 } },
        RateCase { "OnlySomePacketsTimed", { 60, 1 }, EverySecondTimed(60, 40), 0, 0, { 25, 1 } },
        RateCase { "MillisecondTimesOfNtscVideo", { 30000, 1001 }, Alternating(60, 33, 34), 0, 0, { 30000, 1001 } },
        RateCase { "WrongRateOverMillisecondTimes", { 125, 1 }, Alternating(60, 33, 34), 0, 0, { 30000, 1001 } },
        RateCase { "HoleAndWildTimesAmongSteadyOnes", { 100, 1 },
            [] {
                Packets packets = Even(60, 40);
                packets[20] = { 900000, 900000 };
                for (size_t i = 40; i < packets.size(); ++i) {
                    packets[i].decodeTime += 5000;
                    packets[i].showTime += 5000;
                }
                return packets;
            }(),
            0, 0, { 25, 1 } },
        // A slow start says nothing against a rate the whole stream's count confirms.
        RateCase { "VariableRateConfirmedByTheWholeStream", { 30, 1 }, SlowStart(), 300, 10000000, { 30, 1 } },
        RateCase { "VariableRateWithoutCount", { 30, 1 }, SlowStart(), 0, 0, { 5, 1 } },
        // Only a rate above the pictures' is mended: one below them leaves nothing repeated.
        RateCase { "StatedRateBelowThePictures", { 5, 1 }, Even(60, 40), 0, 0, { 5, 1 } }),
    [](const ::testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

TEST(PictureRateTest, StatedRateIsTheAverageElseTheBaseRate)
{
    AVStream stream {};
    stream.avg_frame_rate = { 24, 1 };
    stream.r_frame_rate = { 48, 1 };
    EXPECT_EQ(av_cmp_q(PictureRate::Stated(stream), AVRational { 24, 1 }), 0);
    stream.avg_frame_rate = { 0, 0 };
    EXPECT_EQ(av_cmp_q(PictureRate::Stated(stream), AVRational { 48, 1 }), 0);
    stream.r_frame_rate = { 0, 0 };
    EXPECT_EQ(PictureRate::Stated(stream).num, 0);
}

} // namespace
