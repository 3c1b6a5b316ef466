// The crop frame's geometry: drags of each handle with and without a kept aspect, the picture
// as the bound, the pixel rectangle written for the encoders, and turns and mirrorings.
#include "Features/Crop/Entities/CropGeometry.h"
#include "Features/Crop/Adapters/CropController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

namespace Zelmar::Ostrel {
namespace {

using Entities::CropFrameSize;
using Entities::CropHandle;
using Entities::Orientation;

void ExpectNear(const QRectF& actual, const QRectF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6) << "x";
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6) << "y";
    EXPECT_NEAR(actual.width(), expected.width(), 1e-6) << "width";
    EXPECT_NEAR(actual.height(), expected.height(), 1e-6) << "height";
}

struct DragCase {
    const char* name;
    CropHandle handle;
    QPointF to;
    std::optional<double> aspect;
    QRectF expected;
};

void PrintTo(const DragCase& c, std::ostream* out)
{
    *out << c.name;
}

class CropDragTest : public ::testing::TestWithParam<DragCase> { };

// The frame (100, 100, 200, 100) on a 400 × 300 picture, the smallest frame 20 × 20.
TEST_P(CropDragTest, HandleDragKeepsTheFrameOnThePicture)
{
    const QRectF picture(0, 0, 400, 300);
    const QRectF frame(100, 100, 200, 100);
    ExpectNear(
        Entities::DragHandle(frame, GetParam().handle, GetParam().to, picture, GetParam().aspect, QSizeF(20, 20)),
        GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Handles, CropDragTest,
    ::testing::Values(
        DragCase { "bottom right free", CropHandle::BottomRight, { 350, 250 }, {}, { 100, 100, 250, 150 } },
        DragCase { "top left free", CropHandle::TopLeft, { 50, 20 }, {}, { 50, 20, 250, 180 } },
        DragCase { "right edge free", CropHandle::Right, { 380, 0 }, {}, { 100, 100, 280, 100 } },
        DragCase { "top edge free", CropHandle::Top, { 0, 40 }, {}, { 100, 40, 200, 160 } },
        DragCase {
            "past the picture is held at its edge", CropHandle::BottomRight, { 900, 900 }, {}, { 100, 100, 300, 200 } },
        DragCase { "past the left edge", CropHandle::Left, { -50, 0 }, {}, { 0, 100, 300, 100 } },
        DragCase {
            "across the other side stops at the smallest", CropHandle::Right, { 0, 0 }, {}, { 100, 100, 20, 100 } },
        DragCase { "corner with 2:1 follows the wider pull", CropHandle::BottomRight, { 340, 150 }, 2.0,
            { 100, 100, 240, 120 } },
        DragCase { "corner with 2:1 follows the taller pull", CropHandle::BottomRight, { 200, 250 }, 2.0,
            { 100, 100, 300, 150 } },
        DragCase {
            "corner with 2:1 held by the picture", CropHandle::BottomRight, { 900, 900 }, 2.0, { 100, 100, 300, 150 } },
        DragCase { "edge with 1:1 grows about the centre", CropHandle::Right, { 260, 0 }, 1.0, { 100, 70, 160, 160 } },
        DragCase { "edge with 1:1 stays on the picture", CropHandle::Bottom, { 0, 290 }, 1.0, { 105, 100, 190, 190 } },
        DragCase { "zero aspect counts as free", CropHandle::BottomRight, { 350, 250 }, 0.0, { 100, 100, 250, 150 } }));

TEST(CropGeometryTest, MovingStopsAtThePictureEdges)
{
    const QRectF picture(10, 10, 400, 300);
    ExpectNear(
        Entities::MoveWithin(QRectF(100, 100, 200, 100), QPointF(500, -500), picture), QRectF(210, 10, 200, 100));
    ExpectNear(Entities::MoveWithin(QRectF(100, 100, 200, 100), QPointF(-5, 7), picture), QRectF(95, 107, 200, 100));
}

// A chosen aspect reshapes the frame from its left edge and its vertical centre, inside the
// picture (100, 50, 640, 360); the frame starts as the quarter inset (260, 140, 320, 180).
struct AspectCase {
    const char* name;
    QRectF frame;
    double ratio;
    QRectF expected;
};

void PrintTo(const AspectCase& c, std::ostream* out)
{
    *out << c.name;
}

class CropAspectTest : public ::testing::TestWithParam<AspectCase> { };

TEST_P(CropAspectTest, TheFrameKeepsItsLeftEdgeAndItsMiddle)
{
    const QRectF picture(100, 50, 640, 360);
    ExpectNear(Entities::ApplyAspectRatio(GetParam().frame, GetParam().ratio, picture, 16.0), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Ratios, CropAspectTest,
    ::testing::Values(AspectCase { "square keeps the width", { 260, 140, 320, 180 }, 1.0, { 260, 70, 320, 320 } },
        AspectCase { "wide keeps the width", { 260, 140, 320, 180 }, 4.0, { 260, 190, 320, 80 } },
        // Too tall for the picture around the same middle: as tall as it allows.
        AspectCase { "upright stops at the top", { 260, 140, 320, 180 }, 9.0 / 16.0, { 260, 50, 202.5, 360 } },
        // An upright frame keeps its height; too wide for the picture right of its left edge.
        AspectCase { "wide stops at the right", { 600, 140, 100, 180 }, 16.0 / 9.0, { 600, 190.625, 140, 78.75 } },
        AspectCase { "no side under 16", { 260, 140, 20, 10 }, 10.0, { 260, 137, 160, 16 } },
        AspectCase { "no ratio changes nothing", { 260, 140, 320, 180 }, std::nan(""), { 260, 140, 320, 180 } }),
    [](const ::testing::TestParamInfo<AspectCase>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(CropGeometryTest, AspectOfAZeroHeightIsNothing)
{
    EXPECT_FALSE(Entities::AspectOf(16, 0));
    EXPECT_FALSE(Entities::AspectOf(0, 0));
    EXPECT_FALSE(Entities::AspectOf(std::nan(""), 9));
    EXPECT_DOUBLE_EQ(*Entities::AspectOf(16, 9), 16.0 / 9.0);
}

struct PixelCase {
    QRectF normalised;
    CropFrameSize source;
    QRect expected;
};

class CropPixelsTest : public ::testing::TestWithParam<PixelCase> { };

TEST_P(CropPixelsTest, SizesAreEvenAndInsideThePicture)
{
    const QRect pixels = Entities::ToSourcePixels(GetParam().normalised, GetParam().source);
    EXPECT_EQ(pixels, GetParam().expected);
    EXPECT_EQ(pixels.width() % 2, 0);
    EXPECT_EQ(pixels.height() % 2, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CropPixelsTest,
    ::testing::Values(PixelCase { { 0.25, 0.25, 0.5, 0.5 }, { 320, 240 }, { 80, 60, 160, 120 } },
        // Truncated, then even: 0.5 × 321 = 160.5 gives 160, 121.5 gives 121 and so 120.
        PixelCase { { 0.0, 0.0, 0.5, 0.5 }, { 321, 243 }, { 0, 0, 160, 120 } },
        // 136.6, 76.8, 683 and 384: 136, 76, 682, 384.
        PixelCase { { 0.1, 0.1, 0.5, 0.5 }, { 1366, 768 }, { 136, 76, 682, 384 } },
        // A product a hair below a whole number is that number: 0.3 × 1000.
        PixelCase { { 0.3, 0.3, 0.3, 0.3 }, { 1000, 1000 }, { 300, 300, 300, 300 } },
        // The whole odd picture: its even part.
        PixelCase { { 0.0, 0.0, 1.0, 1.0 }, { 321, 243 }, { 0, 0, 320, 242 } },
        PixelCase { { 0.99, 0.99, 0.5, 0.5 }, { 320, 240 }, { 316, 236, 4, 4 } },
        PixelCase { { 0.1, 0.1, 0.0, 0.0 }, { 320, 240 }, { 32, 24, 2, 2 } },
        PixelCase { { std::nan(""), 0.0, std::nan(""), 1.0 }, { 320, 240 }, { 0, 0, 320, 240 } }));

TEST(CropGeometryTest, TurnsAndMirroringsMoveTheCornersAsShown)
{
    // The top left corner of the source, where the output shows it.
    const QPointF corner(0.0, 0.0);
    EXPECT_EQ(Entities::MapToOutput(corner, Orientation { 1, false, false }), QPointF(1.0, 0.0));
    EXPECT_EQ(Entities::MapToOutput(corner, Orientation { 2, false, false }), QPointF(1.0, 1.0));
    EXPECT_EQ(Entities::MapToOutput(corner, Orientation { 3, false, false }), QPointF(0.0, 1.0));
    EXPECT_EQ(Entities::MapToOutput(corner, Orientation { 1, true, false }), QPointF(0.0, 0.0));

    // A turn after a single mirroring turns what is shown, not what lies beneath it.
    for (const Orientation start : { Orientation {}, Orientation { 1, true, false }, Orientation { 2, false, true },
             Orientation { 3, true, true } }) {
        const Orientation turned = Entities::TurnClockwise(start);
        for (const QPointF point : { QPointF(0.1, 0.2), QPointF(0.9, 0.3) }) {
            const QPointF before = Entities::MapToOutput(point, start);
            EXPECT_EQ(Entities::MapToOutput(point, turned), QPointF(1.0 - before.y(), before.x()));
        }
        EXPECT_EQ(Entities::TurnCounterClockwise(turned), start);
    }
}

TEST(CropGeometryTest, ACropOnTheShownPictureMapsToTheSourceAndBack)
{
    const QRectF shown(0.0, 0.0, 0.75, 0.5);
    for (int turns = 0; turns < 4; ++turns) {
        for (const bool flip : { false, true }) {
            const Orientation orientation { turns, flip, false };
            ExpectNear(Adapters::SourceToShown(Adapters::ShownToSource(shown, orientation), orientation), shown);
        }
    }
    // Turned clockwise, the shown top left lies at the source's bottom left.
    ExpectNear(Adapters::ShownToSource(shown, Orientation { 1, false, false }), QRectF(0.0, 0.25, 0.5, 0.75));
}

} // namespace
} // namespace Zelmar::Ostrel
