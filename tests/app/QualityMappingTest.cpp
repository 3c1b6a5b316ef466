/*
 * Pins down the arithmetic that turns quality figures into one another: levels, encoder scales,
 * bitrates, sizes, display units and slider positions. Tables of cases feed parameterized tests,
 * which pass each input to one function or a freshly built object and compare the result with the
 * figure in the table. The unit scaler and the slider mapping hold state, so a value or a range
 * has to be set before they are asked anything. Behaviour at the ends of ranges, at zero and just
 * beside a boundary gets most of the cases.
 */
#include "QualityEditor/QualityLevel.h"
#include "QualityEditor/SliderValueMapping.h"
#include "Utils/IntervalScaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace Zelmar {
namespace Ostrel {
namespace {

// The three level rules, at the ends of each band.
struct LevelCase {
    const char* name;
    // A plain pointer to a one-argument function, so a rule with two arguments needs a wrapper
    // such as CbrOf400.
    int (*rule)(int);
    int input;
    int level;
    // GoogleTest finds this by argument-dependent lookup; without it, a failure would print the
    // raw bytes of the struct.
    friend void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }
};

// Fixes the second argument at 400, so the cases read as ratios: 100 is a quarter and 800 is
// double.
int CbrOf400(int output)
{
    return GetCBRQualityLevel(std::uint64_t(output), 400);
}

class QualityLevelRules : public ::testing::TestWithParam<LevelCase> { };

TEST_P(QualityLevelRules, GiveTheLevelOfTheBand)
{
    EXPECT_EQ(GetParam().rule(GetParam().input), GetParam().level);
}

// Bands include their upper end: 25 is still low and 26 normal, and an output of 800 against 400
// is high while 801 is best. Percentages outside the range, such as 0 and 140, take the level of
// the nearest end.
INSTANTIATE_TEST_SUITE_P(Bands, QualityLevelRules,
    ::testing::Values(LevelCase { "VbrBelowRange", GetVBRQualityLevel, 0, QualityLevelLow },
        LevelCase { "VbrLowest", GetVBRQualityLevel, 1, QualityLevelLow },
        LevelCase { "VbrLowEnd", GetVBRQualityLevel, 25, QualityLevelLow },
        LevelCase { "VbrNormalStart", GetVBRQualityLevel, 26, QualityLevelNormal },
        LevelCase { "VbrTieKeepsSmallerAnchor", GetVBRQualityLevel, 75, QualityLevelNormal },
        LevelCase { "VbrHighStart", GetVBRQualityLevel, 76, QualityLevelHigh },
        LevelCase { "VbrDefault", GetVBRQualityLevel, 80, QualityLevelHigh },
        LevelCase { "VbrBest", GetVBRQualityLevel, 100, QualityLevelHigh },
        LevelCase { "VbrAboveRange", GetVBRQualityLevel, 140, QualityLevelHigh },
        LevelCase { "CbrQuarter", CbrOf400, 100, QualityLevelLow },
        LevelCase { "CbrJustAboveQuarter", CbrOf400, 101, QualityLevelNormal },
        LevelCase { "CbrHalf", CbrOf400, 200, QualityLevelNormal },
        LevelCase { "CbrSame", CbrOf400, 400, QualityLevelGood },
        LevelCase { "CbrDouble", CbrOf400, 800, QualityLevelHigh },
        LevelCase { "CbrAboveDouble", CbrOf400, 801, QualityLevelBest }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QualityLevelNames, NameEveryLevelAndNothingElse)
{
    EXPECT_EQ(GetQualityLevelName(QualityLevelUndefined), "Undefined");
    EXPECT_EQ(GetQualityLevelName(QualityLevelOriginal), "Original");
    EXPECT_EQ(GetQualityLevelName(QualityLevelLow), "Low");
    EXPECT_EQ(GetQualityLevelName(QualityLevelNormal), "Normal");
    EXPECT_EQ(GetQualityLevelName(QualityLevelGood), "Good");
    EXPECT_EQ(GetQualityLevelName(QualityLevelHigh), "High");
    EXPECT_EQ(GetQualityLevelName(QualityLevelBest), "Best");
    // Numbers outside the levels give an empty name, on both sides, instead of an exception.
    EXPECT_TRUE(GetQualityLevelName(7).isEmpty());
    EXPECT_TRUE(GetQualityLevelName(-1).isEmpty());
}

// The percent runs 1..100, the encoder's scale 31..0; the two are not exact inverses.
struct ScaleCase {
    // Either field can be the input: one suite converts percent to scale, the other scale to
    // percent.
    int percent;
    unsigned scale;
};

class PercentToScale : public ::testing::TestWithParam<ScaleCase> { };
TEST_P(PercentToScale, RunsTheOtherWay)
{
    EXPECT_EQ(VBRQualityToScale(GetParam().percent), GetParam().scale);
}
// 150 percent must stop at 0, because the scale is unsigned and a negative result would wrap to a
// huge number.
INSTANTIATE_TEST_SUITE_P(Ends, PercentToScale,
    ::testing::Values(ScaleCase { 1, 31 }, ScaleCase { 50, 16 }, ScaleCase { 80, 6 }, ScaleCase { 100, 0 },
        ScaleCase { 150, 0 }));

class ScaleToPercent : public ::testing::TestWithParam<ScaleCase> { };
TEST_P(ScaleToPercent, RunsTheOtherWay)
{
    EXPECT_EQ(ScaleToVBRQuality(GetParam().scale), GetParam().percent);
}
// Rounding keeps this from being the table above reversed: 80 percent gives scale 6, but scale 6
// gives 81 percent.
INSTANTIATE_TEST_SUITE_P(CodecDefaults, ScaleToPercent,
    ::testing::Values(ScaleCase { 1, 31 }, ScaleCase { 43, 18 }, ScaleCase { 62, 12 }, ScaleCase { 74, 8 },
        ScaleCase { 81, 6 }, ScaleCase { 87, 4 }, ScaleCase { 100, 0 }));

// Durations are in microseconds: 8,000,000 b/s for 10,000,000 µs is 80,000,000 bits, or 10,000,000
// bytes. The two-hour case needs 64-bit arithmetic, since its result of 58,500,000,000 bytes is
// beyond 32 bits.
TEST(BitrateAndSize, EightMegabitsForTenSecondsIsTenMillionBytesAndBack)
{
    EXPECT_EQ(BitrateToSize(8000000, 10000000), 10000000u);
    EXPECT_EQ(SizeToBitrate(10000000, 10000000), 8000000u);
    // An unknown or empty duration gives 0 instead of a division by zero.
    EXPECT_EQ(SizeToBitrate(10000000, 0), 0u);
    EXPECT_EQ(BitrateToSize(8000000, 0), 0u);
    // A stream longer than an hour at a high rate stays exact enough for the size box.
    EXPECT_EQ(BitrateToSize(65000000, 7200000000), 58500000000u);
}

// A value shown in the unit that suits it, and its spin box's decimals.
struct ScalerCase {
    const char* name;
    // Chooses the table: bitrate units step by 1000, size units by 1024.
    bool bitrate;
    std::uint64_t value;
    double scaled;
    const char* tag;
    friend void PrintTo(const ScalerCase& c, std::ostream* os) { *os << c.name; }
};

class ScalerUnits : public ::testing::TestWithParam<ScalerCase> { };

TEST_P(ScalerUnits, PickTheLargestUnitNotAboveTheValue)
{
    const ScalerCase& c = GetParam();
    IntervalScaler scaler(c.bitrate ? IntervalScaler::BitrateIntervals() : IntervalScaler::SizeIntervals());
    // Selects the unit as well as storing the value, so it must come before the scaled value or
    // the tag is read.
    scaler.SetValue(c.value);
    EXPECT_DOUBLE_EQ(scaler.GetScaledValue(), c.scaled);
    EXPECT_EQ(scaler.GetTag(), c.tag);
}

// The unit is chosen before any rounding for display: 999999 stays 999.999 Kb/s and does not
// become 1 Mb/s. Zero still gets a unit because the bitrate table starts at it.
INSTANTIATE_TEST_SUITE_P(Tables, ScalerUnits,
    ::testing::Values(ScalerCase { "Zero", true, 0, 0, "b/s" },
        ScalerCase { "JustBelowMegabit", true, 999999, 999.999, "Kb/s" },
        ScalerCase { "MegabitAndAHalf", true, 1500000, 1.5, "Mb/s" },
        ScalerCase { "HundredFiftyMegabits", true, 150000000, 150, "Mb/s" },
        ScalerCase { "Gigabit", true, 1000000000, 1, "Gb/s" },
        ScalerCase { "JustBelowKilobyte", false, 1023, 1023, "B" },
        ScalerCase { "Kilobyte", false, 1024, 1, "KB" },
        ScalerCase { "Terabyte", false, 1099511627776ull, 1, "TB" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IntervalScalerTest, TurnsATypedNumberBackInTheUnitShown)
{
    IntervalScaler scaler(IntervalScaler::BitrateIntervals());
    scaler.SetValue(2000000);
    // The typed number is multiplied by the selected unit: 2.5 times 1,000,000.
    EXPECT_EQ(scaler.GetValue(2.5), 2500000u);
    // A minimum in another unit is shown in the unit of the current value.
    EXPECT_DOUBLE_EQ(scaler.GetScaledValue(100000), 0.1);
    scaler.SetValue(12);
    // The fraction of a single bit is dropped, not rounded, so 12.9 gives 12.
    EXPECT_EQ(scaler.GetValue(12.9), 12u);
}

TEST(IntervalScalerTest, RefusesToScaleWithoutAUnit)
{
    // Three ways to have no unit: an empty table, no value set yet, and a value below the smallest
    // entry. Setting the value must not throw in these cases; the exception comes from the later
    // query.
    IntervalScaler empty(std::map<std::uint64_t, QString> {});
    empty.SetValue(5);
    EXPECT_THROW(empty.GetTag(), std::logic_error);
    IntervalScaler unselected(IntervalScaler::SizeIntervals());
    EXPECT_THROW(unselected.GetScaledValue(), std::logic_error);
    IntervalScaler noZero({ { 1000, "K" } });
    noZero.SetValue(10);
    EXPECT_THROW(noZero.GetValue(1.0), std::logic_error);
}

TEST(IntervalScalerTest, AMovedScalerKeepsItsUnit)
{
    IntervalScaler scaler(IntervalScaler::BitrateIntervals());
    scaler.SetValue(1500000);
    // The target starts with the size table, so a bitrate tag afterwards can only have come from
    // the source.
    IntervalScaler moved(IntervalScaler::SizeIntervals());
    moved = std::move(scaler);
    EXPECT_EQ(moved.GetTag(), "Mb/s");
    EXPECT_DOUBLE_EQ(moved.GetScaledValue(), 1.5);
}

// Slider positions to values through the anchors, for a slider 0..120.
struct MappingCase {
    const char* name;
    std::uint64_t minimum, maximum, reference;
    // Position to expected value; the next list holds value to expected position. They are
    // separate because rounding loses information: positions 0 and 1 both give 10 in the wide
    // range, while 10 gives position 0.
    std::vector<std::pair<int, std::uint64_t>> positions;
    std::vector<std::pair<std::uint64_t, int>> values;
    friend void PrintTo(const MappingCase& c, std::ostream* os) { *os << c.name; }
};

class SliderMapping : public ::testing::TestWithParam<MappingCase> { };

TEST_P(SliderMapping, FollowsTheAnchors)
{
    const MappingCase& c = GetParam();
    SliderValueMapping mapping;
    mapping.SetRange(0, 120, c.minimum, c.maximum, c.reference);
    for (const auto& [position, value] : c.positions) {
        EXPECT_EQ(mapping.PositionToValue(position), value) << "position " << position;
    }
    // An empty list skips this direction. Inputs beyond the range stop at its ends, so a value of
    // 900 gives position 120.
    for (const auto& [value, position] : c.values) {
        EXPECT_EQ(mapping.ValueToPosition(value), position) << "value " << value;
    }
}

// The reference sits at the middle, 60, and twice the reference at 90. The expected figures fit
// halvings of the reference spread evenly below the middle, as long as they exceed the minimum: 50
// with minimum 10 has 12.5 and 25, at 20 and 40; minimum 20 leaves only 25, at 30. Minimum 64
// under 128 leaves none, so position 20 gives 64 + 64 * 20 / 60 = 85. Where twice the reference is
// above the maximum, as with 50 and 80, the value stays at 50 until 90 and then climbs.
INSTANTIATE_TEST_SUITE_P(Ranges, SliderMapping,
    ::testing::Values(
        MappingCase { "WideRange", 10, 650, 50,
            { { 0, 10 }, { 1, 10 }, { 10, 11 }, { 20, 13 }, { 30, 19 }, { 40, 25 }, { 60, 50 }, { 61, 51 },
                { 75, 65 }, { 90, 100 }, { 100, 283 }, { 119, 632 }, { 120, 650 }, { -5, 10 }, { 500, 650 } },
            { { 20, 33 }, { 30, 44 }, { 75, 75 }, { 200, 95 }, { 5, 0 }, { 10, 0 }, { 650, 120 }, { 900, 120 } } },
        MappingCase { "TopBelowTwiceTheReference", 20, 80, 50, { { 30, 25 }, { 72, 50 }, { 90, 50 }, { 120, 80 } },
            {} },
        MappingCase { "BottomAtHalfTheReference", 64, 320, 128, { { 0, 64 }, { 20, 85 }, { 72, 176 } }, {} },
        // A reference above the whole range (a lossless source's audio): the ends still hold and the
        // rising segment does not wrap around below the minimum (the controller clamps the rest).
        MappingCase { "ReferenceAboveTheRange", 64000, 320000, 2000000,
            { { 0, 64000 }, { 120, 320000 }, { 100, 2000000 } }, { { 64000, 0 }, { 320000, 120 } } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SliderMappingTest, EveryPositionOfARealRangeComesBackToItself)
{
    // The video range with a 2 Mb/s reference on the editor's 0..1000 slider.
    SliderValueMapping mapping;
    mapping.SetRange(0, 1000, 100000, 65000000, 2000000);
    std::uint64_t previous = 0;
    for (int position = 0; position <= 1000; ++position) {
        const std::uint64_t value = mapping.PositionToValue(position);
        // Equal neighbours are allowed, since rounding may give two positions one value; a fall
        // would make the slider run backwards.
        EXPECT_GE(value, previous) << "position " << position;
        // One step of slack covers the rounding in both directions.
        EXPECT_NEAR(mapping.ValueToPosition(value), position, 1) << "position " << position;
        previous = value;
    }
    // The middle of the slider must hit the reference exactly.
    EXPECT_EQ(mapping.PositionToValue(500), 2000000u);
}

} // namespace
} // namespace Ostrel
} // namespace Zelmar
