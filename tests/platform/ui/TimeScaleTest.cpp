/*
 * Lays out the labels of a time scale for several widths, ranges and formats, and checks where
 * they land. Each case sets up a scale that is never shown, asks it for its labels, and walks them
 * from left to right comparing each with the edges and with the one before.
 */
#include "ui/XkGui/TimeScale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

using Zelmar::Ostrel::Gui::Details::TimeScale;

struct ScaleCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    int width;
    int inset;
    // Times are in microseconds: the one-second case ends at 1000000.
    std::int64_t start;
    std::int64_t end;
    const char* format;
    // GoogleTest finds this by argument lookup and prints the case's name instead of its raw
    // bytes.
    friend void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }
};

class TimeScaleLabels : public ::testing::TestWithParam<ScaleCase> { };

// However dense the ticks, the labels at the ends are pushed inside the scale without landing on
// their neighbours, and the range's last tick keeps its label.
TEST_P(TimeScaleLabels, StandApartInsideTheScale)
{
    const ScaleCase& c = GetParam();
    TimeScale scale;
    scale.resize(c.width, scale.sizeHint().height());
    scale.SetSideInset(c.inset);
    scale.SetTicksTimeFormat(QString::fromLatin1(c.format));
    scale.SetZoomWindow(c.start, c.end);
    const std::vector<TimeScale::Label> labels = scale.LaidOutLabels();
    ASSERT_FALSE(labels.empty());
    for (size_t i = 0; i < labels.size(); ++i) {
        EXPECT_GE(labels[i].area.left(), 0) << labels[i].text.toStdString();
        EXPECT_LE(labels[i].area.right(), c.width - 1) << labels[i].text.toStdString();
        if (i > 0) {
            // Strictly less, so two labels that share even one pixel column fail.
            EXPECT_LT(labels[i - 1].area.right(), labels[i].area.left())
                << labels[i - 1].text.toStdString() << " runs into " << labels[i].text.toStdString();
        }
    }
    EXPECT_EQ(labels.front().time, c.start);
    // The gap between the last two labels serves as the step, so a single label has nothing to
    // compare. With a label every 1000000 and an end of 6187706, a last label at 6000000 passes,
    // being above 5187706. Were it dropped, 5000000 would fail.
    if (labels.size() > 1) {
        // The last label is the last tick's, at or just before the end.
        EXPECT_GT(labels.back().time, c.end - (labels.back().time - labels[labels.size() - 2].time));
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, TimeScaleLabels,
    ::testing::Values(ScaleCase { "OneSecondMilliseconds", 795, 12, 0, 1000000, "mm:ss.zzz" },
        ScaleCase { "SixSeconds", 700, 12, 0, 6187706, "mm:ss.zzz" },
        ScaleCase { "HalfASecond", 700, 12, 0, 575000, "mm:ss.zzz" },
        ScaleCase { "FiveMinutesNarrow", 200, 12, 0, 300000000, "mm:ss.zzz" },
        ScaleCase { "EightSecondsNarrow", 420, 12, 0, 8040000, "hh:mm:ss.zzz" },
        ScaleCase { "TwoMinutesNarrow", 300, 12, 0, 120000000, "mm:ss" },
        ScaleCase { "ThreeSecondsWide", 1500, 12, 0, 3000000, "mm:ss.zzz" },
        ScaleCase { "HourLong", 560, 12, 0, 3600000000, "hh:mm:ss" },
        ScaleCase { "ZoomedIn", 795, 12, 2000000, 2600000, "mm:ss.zzz" }),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

} // namespace
