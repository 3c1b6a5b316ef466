/*
 * Checks that a display matrix is read as the right quarter turns and mirroring, and that the
 * filter steps and the direct image turn agree with it. The table cases build a matrix with
 * libavutil, pass it to FromMatrix and compare both fields and the Steps; the image test starts
 * from an Orientation and follows one white pixel through Apply.
 */
#include "media/Engine/Orientation.h"

#include <gtest/gtest.h>

#include <QImage>

extern "C" {
#include <libavutil/display.h>
}

#include <ostream>

using Zelmar::Proc::Orientation;

namespace {

// Display matrices as cameras and libavutil write them, read back as turns.
struct MatrixCase {
    const char* name;
    double clockwiseDegrees;
    bool mirrored;
    // Clockwise and kept within 0 to 3, so -90 degrees is expected as 3.
    int quarterTurns;
    std::vector<std::string> filters;
};

std::ostream& operator<<(std::ostream& out, const MatrixCase& c)
{
    return out << c.name;
}

class OrientationTest : public ::testing::TestWithParam<MatrixCase> {
};

TEST_P(OrientationTest, MatrixGivesTheTurn)
{
    const MatrixCase& c = GetParam();
    int32_t matrix[9];
    // Setting the rotation writes the whole matrix, so the flip has to come after it.
    av_display_rotation_set(matrix, c.clockwiseDegrees);
    if (c.mirrored) {
        av_display_matrix_flip(matrix, 1, 0);
    }
    const Orientation orientation = Orientation::FromMatrix(matrix);
    EXPECT_EQ(orientation.quarterTurns, c.quarterTurns);
    EXPECT_EQ(orientation.mirrored, c.mirrored);
    std::vector<std::string> filters;
    for (const auto& step : orientation.Steps()) {
        // Only the first option's value is joined on, giving "transpose=clock"; a step without
        // options stays a bare name such as "hflip".
        filters.push_back(step.name + (step.options.empty() ? "" : "=" + step.options.front().second));
    }
    EXPECT_EQ(filters, c.filters);
}

INSTANTIATE_TEST_SUITE_P(Matrices, OrientationTest,
    ::testing::Values(MatrixCase { "Upright", 0, false, 0, {} },
        MatrixCase { "Clockwise", 90, false, 1, { "transpose=clock" } },
        MatrixCase { "UpsideDown", 180, false, 2, { "hflip", "vflip" } },
        MatrixCase { "CounterClockwise", 270, false, 3, { "transpose=cclock" } },
        MatrixCase { "NegativeAngle", -90, false, 3, { "transpose=cclock" } },
        // Between quarter turns: the nearest one.
        MatrixCase { "NearlyClockwise", 80, false, 1, { "transpose=clock" } },
        MatrixCase { "Mirror", 0, true, 0, { "hflip" } },
        MatrixCase { "MirroredClockwise", 90, true, 1, { "transpose=clock", "hflip" } }),
    [](const ::testing::TestParamInfo<MatrixCase>& info) { return std::string(info.param.name); });

// The picture turned by Apply is the one the filters make: a pixel at the stored top left ends
// where the turn takes it.
TEST(OrientationImageTest, ApplyTurnsAsTheFiltersDo)
{
    // Unequal sides make a swapped width and height show. One clockwise turn takes (0, 0) to (1,
    // 0) in a 2 x 3 picture; mirroring after the turn brings it back to (0, 0).
    QImage stored(3, 2, QImage::Format_RGB888);
    stored.fill(Qt::black);
    stored.setPixelColor(0, 0, Qt::white);
    struct Expected {
        Orientation orientation;
        QSize size;
        QPoint white;
    };
    for (const Expected& e : { Expected { { 0, false }, { 3, 2 }, { 0, 0 } },
             Expected { { 1, false }, { 2, 3 }, { 1, 0 } }, Expected { { 2, false }, { 3, 2 }, { 2, 1 } },
             Expected { { 3, false }, { 2, 3 }, { 0, 2 } }, Expected { { 1, true }, { 2, 3 }, { 0, 0 } } }) {
        const QImage turned = e.orientation.Apply(stored);
        ASSERT_EQ(turned.size(), e.size);
        EXPECT_EQ(turned.pixelColor(e.white), QColor(Qt::white))
            << e.orientation.quarterTurns << (e.orientation.mirrored ? " mirrored" : "");
    }
}

} // namespace
