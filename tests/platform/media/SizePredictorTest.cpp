#include "media/Engine/SizePredictor.h"

#include <gtest/gtest.h>

using Zelmar::Proc::SizePredictor;

namespace {

TEST(SizePredictorTest, ConstantRatesGiveOneSizeWithTheContainersShare)
{
    // 1 Mbit/s video and 128 kbit/s audio for 10 s: 1,410,000 bytes of payload.
    const auto range = SizePredictor::Predict("matroska", 10000000, { { 1000000, 0, false }, { 128000, 0, false } });
    EXPECT_EQ(range.low, range.high);
    EXPECT_NEAR(double(range.low), 1410000.0 * (1.0 + SizePredictor::Overhead("matroska")) + 4096.0, 2.0);
}

TEST(SizePredictorTest, TransportStreamsCostMoreThanMatroska)
{
    const std::vector<SizePredictor::StreamRate> streams { { 2000000, 0, false } };
    EXPECT_GT(SizePredictor::Predict("mpegts", 60000000, streams).low,
        SizePredictor::Predict("matroska", 60000000, streams).low);
}

TEST(SizePredictorTest, AVariableRateGivesARangeAroundTheAverage)
{
    const int64_t payload = 1000000 / 8 * 20;
    const auto range = SizePredictor::Predict("mp4", 20000000, { { 1000000, 0, true } });
    EXPECT_LT(range.low, payload);
    EXPECT_GT(range.high, payload);
}

TEST(SizePredictorTest, AStatedCeilingBoundsTheHighEnd)
{
    const auto loose = SizePredictor::Predict("mp4", 20000000, { { 1000000, 0, true } });
    const auto capped = SizePredictor::Predict("mp4", 20000000, { { 1000000, 1100000, true } });
    EXPECT_LT(capped.high, loose.high);
    EXPECT_EQ(capped.low, loose.low);
}

TEST(SizePredictorTest, NoDurationOrNoStreamsPredictsNothing)
{
    EXPECT_EQ(SizePredictor::Predict("mp4", 0, { { 1000000, 0, false } }).high, 0);
    EXPECT_EQ(SizePredictor::Predict("mp4", 1000000, {}).high, 0);
}

} // namespace
