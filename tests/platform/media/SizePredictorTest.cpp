#include "media/Engine/SizePredictor.h"

#include <gtest/gtest.h>

using Zelmar::Proc::SizePredictor;

namespace {

TEST(SizePredictorTest, ConstantRatesGiveOneSizeWithTheContainersShare)
{
    // 1 Mbit/s video and 128 kbit/s audio for 10 s: 1,410,000 bytes of payload.
    const auto range = SizePredictor::Predict("matroska", 10000000, { { 1000000, false }, { 128000, false } });
    EXPECT_EQ(range.low, range.high);
    EXPECT_NEAR(double(range.low), 1410000.0 * (1.0 + SizePredictor::Overhead("matroska")) + 4096.0, 2.0);
}

TEST(SizePredictorTest, TransportStreamsCostMoreThanMatroska)
{
    const std::vector<SizePredictor::StreamRate> streams { { 2000000, false } };
    EXPECT_GT(SizePredictor::Predict("mpegts", 60000000, streams).low,
        SizePredictor::Predict("matroska", 60000000, streams).low);
}

// The list shows the high end: for an encoder aiming at an average that is the average, with the
// container's share, not a ceiling it hardly ever reaches (shown sizes ran half again above what
// was written); easy pictures may cost less.
TEST(SizePredictorTest, AVariableRateEndsAtTheAverage)
{
    const double payload = 1000000.0 / 8.0 * 20.0;
    const auto range = SizePredictor::Predict("mp4", 20000000, { { 1000000, true } });
    EXPECT_NEAR(double(range.high), payload * (1.0 + SizePredictor::Overhead("mp4")) + 4096.0, 2.0);
    EXPECT_LT(range.low, range.high);
    EXPECT_GT(double(range.low), payload * 0.7);
}

// An encoder known to write above its average is expected to.
TEST(SizePredictorTest, AnEncodersTendencyMovesTheRange)
{
    const auto onTarget = SizePredictor::Predict("avi", 20000000, { { 1000000, true, 1.0 } });
    const auto above = SizePredictor::Predict("avi", 20000000, { { 1000000, true, 1.3 } });
    EXPECT_NEAR(double(above.high - 4096), double(onTarget.high - 4096) * 1.3, 2.0);
    EXPECT_GT(above.low, onTarget.low);
}

TEST(SizePredictorTest, NoDurationOrNoStreamsPredictsNothing)
{
    EXPECT_EQ(SizePredictor::Predict("mp4", 0, { { 1000000, false } }).high, 0);
    EXPECT_EQ(SizePredictor::Predict("mp4", 1000000, {}).high, 0);
}

} // namespace
