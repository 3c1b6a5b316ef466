/*
 * Checks the codec quality tables: the conversion from a quantiser to a quality, the default for
 * unknown video codecs, and the split between lossless and variable bit rate audio codecs. The
 * table sizes are pinned, so adding or removing a codec means updating these tests too.
 */
#include "Constants/CodecTables.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace Zelmar::Ostrel::CodecTables;

struct QuantiserCase {
    int quantiser;
    int quality;
};

void PrintTo(const QuantiserCase& c, std::ostream* os)
{
    *os << c.quantiser;
}

class QuantiserQuality : public testing::TestWithParam<QuantiserCase> { };

TEST_P(QuantiserQuality, RoundsHalfAwayFromZero)
{
    EXPECT_EQ(QualityFromQuantiser(GetParam().quantiser), GetParam().quality);
}

INSTANTIATE_TEST_SUITE_P(Quantisers, QuantiserQuality,
    testing::Values(QuantiserCase { 31, 1 }, QuantiserCase { 18, 43 }, QuantiserCase { 12, 62 },
        QuantiserCase { 8, 74 }, QuantiserCase { 4, 87 }, QuantiserCase { 6, 81 }, QuantiserCase { 0, 100 }));

TEST(CodecTables, VideoCodecsOutsideTheTableGetTheDefaultQuality)
{
    EXPECT_EQ(DefaultVideoQualities().size(), 6u);
    EXPECT_EQ(DefaultVideoQuality(""), DefaultQuality);
    EXPECT_EQ(DefaultVideoQuality("no-such-codec"), 80);
    for (const auto& entry : DefaultVideoQualities()) {
        EXPECT_EQ(DefaultVideoQuality(entry.first), entry.second);
        // If an entry equalled the default, the lookup above could not tell a hit from the
        // fallback.
        EXPECT_NE(entry.second, DefaultQuality) << entry.first;
        // Lookups are exact: a near spelling is another codec.
        EXPECT_EQ(DefaultVideoQuality(entry.first + " "), DefaultQuality);
    }
}

TEST(CodecTables, LosslessAndVbrAudioCodecsAreDisjoint)
{
    EXPECT_EQ(LosslessAudioCodecs().size(), 4u);
    EXPECT_EQ(VbrAudioCodecs().size(), 3u);
    for (const auto& codec : LosslessAudioCodecs()) {
        EXPECT_TRUE(IsLosslessAudioCodec(codec));
        EXPECT_FALSE(HasAudioVbrQuality(codec)) << codec;
    }
    for (const auto& entry : VbrAudioCodecs()) {
        EXPECT_TRUE(HasAudioVbrQuality(entry.first));
        EXPECT_FALSE(IsLosslessAudioCodec(entry.first)) << entry.first;
        // Unlike the video table, these entries do hold the default quality.
        EXPECT_EQ(entry.second, DefaultQuality);
    }
    EXPECT_FALSE(IsLosslessAudioCodec(""));
    EXPECT_FALSE(HasAudioVbrQuality(""));
}

} // namespace
