// The crop frame over a scene: its handles dragged with the mouse, the frame reported as a
// part of the picture, the cursors and the notices of a press, a frame that cannot be edited,
// and the pens it is drawn with.
#include "Features/Crop/Details/CropFrameItem.h"
#include "Features/Crop/Details/CropStylingObject.h"
#include "SceneMouse.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Zelmar::Ostrel {
namespace {

using Details::CropFrameItem;
using ::testing::_;

using Test::SendSceneMouse;

// The tests wrap this in NiceMock, so calls they set no expectation for pass silently. An
// expectation of zero calls still fails when one arrives.
class ObserverMock : public Details::ICropFrameItemObserver {
public:
    MOCK_METHOD(void, OnFramePressedOrReleased, (), (override));
    MOCK_METHOD(void, OnCropRectChanged, (const QRectF&), (override));
    MOCK_METHOD(void, OnCursorChanged, (Qt::CursorShape), (override));
    MOCK_METHOD(void, OnFrameResized, (), (override));
    MOCK_METHOD(void, OnCropRectMoving, (const QRectF&), (override));
};

// The picture at (0, 0, 400, 300) with the frame on its middle quarter (100, 75, 200, 150).
struct Frame {
    // The observer is registered last, because placing the frame is itself reported and would
    // otherwise be the first thing the observer hears.
    Frame()
    {
        scene.addItem(item);
        item->SetWorkRect(QRectF(0, 0, 400, 300));
        item->SetCropRect(QRectF(0.25, 0.25, 0.5, 0.5));
        item->RegisterEventHandler(&observer);
    }
    // Members are destroyed in reverse order, so the observer goes before the scene, and the scene
    // deletes the item. Unregistering first keeps the item from holding a pointer to an observer
    // that is gone.
    ~Frame() { item->UnregisterEventHandler(&observer); }
    QGraphicsScene scene { 0, 0, 400, 300 };
    CropFrameItem* item = new CropFrameItem();
    ::testing::NiceMock<ObserverMock> observer;
};

// The mouse points are in scene units on the 400 by 300 picture, while the start and the expected
// frame are fractions of it. The start comes last so that rows using the middle quarter can leave
// it out.
struct MouseDrag {
    const char* name;
    QPointF from;
    QPointF to;
    bool keep;
    QRectF expected; // normalised
    QRectF start = QRectF(0.25, 0.25, 0.5, 0.5); // normalised
};

void PrintTo(const MouseDrag& c, std::ostream* out)
{
    *out << c.name;
}

class CropFrameMouseTest : public ::testing::TestWithParam<MouseDrag> { };

TEST_P(CropFrameMouseTest, ADragEndsAsTheFramesNewPlace)
{
    Frame frame;
    // The start rectangle and the kept flag are set with the observer taken off, so their reports
    // do not mix with the drag's.
    frame.item->UnregisterEventHandler(&frame.observer);
    frame.item->SetCropRect(GetParam().start);
    frame.item->SetKeepAspectRatio(GetParam().keep);
    frame.item->RegisterEventHandler(&frame.observer);
    QRectF finished;
    // WillOnce allows exactly one call, so the two moves on the way must not report a finished
    // rectangle.
    EXPECT_CALL(frame.observer, OnCropRectChanged(_)).WillOnce([&](const QRectF& rect) { finished = rect; });
    SendSceneMouse(frame.scene, QEvent::GraphicsSceneMousePress, GetParam().from, Qt::LeftButton);
    // The drag goes through its midpoint, so the end result has to be right after more than one
    // step.
    SendSceneMouse(frame.scene, QEvent::GraphicsSceneMouseMove, (GetParam().from + GetParam().to) / 2, Qt::LeftButton);
    SendSceneMouse(frame.scene, QEvent::GraphicsSceneMouseMove, GetParam().to, Qt::LeftButton);
    SendSceneMouse(frame.scene, QEvent::GraphicsSceneMouseRelease, GetParam().to, Qt::NoButton);
    EXPECT_NEAR(finished.x(), GetParam().expected.x(), 1e-6);
    EXPECT_NEAR(finished.y(), GetParam().expected.y(), 1e-6);
    EXPECT_NEAR(finished.width(), GetParam().expected.width(), 1e-6);
    EXPECT_NEAR(finished.height(), GetParam().expected.height(), 1e-6);
}

// The first row moves by 40 and -30 units: x becomes 0.25 + 40/400 = 0.35 and y 0.25 - 30/300 =
// 0.15. In the second the frame, half as wide as the picture, can go no further than x = 0.5. In
// the fourth the right edge stays at 300, so a left edge at 40 leaves 260 units, or 0.65.
INSTANTIATE_TEST_SUITE_P(Drags, CropFrameMouseTest,
    ::testing::Values(MouseDrag { "the middle moves it", { 200, 150 }, { 240, 120 }, false, { 0.35, 0.15, 0.5, 0.5 } },
        MouseDrag { "moved past the edge it stops there", { 200, 150 }, { 900, 150 }, false, { 0.5, 0.25, 0.5, 0.5 } },
        MouseDrag { "the bottom right corner resizes it", { 300, 225 }, { 340, 255 }, false, { 0.25, 0.25, 0.6, 0.6 } },
        MouseDrag { "the left edge moves that side only", { 100, 150 }, { 40, 150 }, false, { 0.1, 0.25, 0.65, 0.5 } },
        // Beyond the right edge, the left one stays 16 units wide of the right one.
        MouseDrag { "dragged past the other side it keeps 16 units", { 100, 150 }, { 390, 150 }, false,
            { 284.0 / 400, 0.25, 16.0 / 400, 0.5 } },
        // With the ratio 2 of a 200 by 100 frame kept, a corner dragged nearly onto the opposite
        // one gives 32 by 16.
        MouseDrag { "a kept ratio has 16 units on its short side", { 300, 175 }, { 110, 80 }, true,
            { 0.25, 0.25, 32.0 / 400, 16.0 / 300 }, { 0.25, 0.25, 0.5, 1.0 / 3.0 } }),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in the name of a case, and the
        // blanks are the only other characters in these.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// What the frame does with a ratio, the kept flag and a crop rectangle given by a command, on the
// picture (100, 50, 640, 360) with the frame on its middle quarter (260, 140, 320, 180), 16:9.
struct CommandCase {
    const char* name;
    bool enabled;
    std::function<void(CropFrameItem&)> command;
    QRectF expected; // in the scene
    bool reported;
};

void PrintTo(const CommandCase& c, std::ostream* out)
{
    *out << c.name;
}

class CropFrameCommandTest : public ::testing::TestWithParam<CommandCase> { };

// Places the frame while it is editable, then sets the enabled flag of the case and runs its
// command. The result is judged by the frame in the scene and by whether the observer was told.
TEST_P(CropFrameCommandTest, ARatioReshapesAnEditableFrameFromItsLeftEdge)
{
    QGraphicsScene scene;
    auto* item = new CropFrameItem();
    scene.addItem(item);
    item->SetWorkRect(QRectF(100, 50, 640, 360));
    ::testing::NiceMock<ObserverMock> observer;
    QRectF reported;
    ON_CALL(observer, OnCropRectChanged(_)).WillByDefault([&reported](const QRectF& rect) { reported = rect; });
    item->RegisterEventHandler(&observer);
    item->SetCropRect(QRectF(0.25, 0.25, 0.5, 0.5));
    // The left edge is 100 + 0.25 * 640 = 260 and the top 50 + 0.25 * 360 = 140. The picture does
    // not start at 0, so a forgotten offset would show here.
    ASSERT_EQ(item->GetFrameRect(), QRectF(260, 140, 320, 180));
    EXPECT_EQ(reported, QRectF(0.25, 0.25, 0.5, 0.5)) << "a frame set by a command is reported";
    item->SetEnabled(GetParam().enabled);
    // Emptied after the placement above, so a rectangle that is not null at the end can only come
    // from the command.
    reported = QRectF();
    GetParam().command(*item);
    const QRectF frame = item->GetFrameRect();
    EXPECT_NEAR(frame.x(), GetParam().expected.x(), 1e-6);
    EXPECT_NEAR(frame.y(), GetParam().expected.y(), 1e-6);
    EXPECT_NEAR(frame.width(), GetParam().expected.width(), 1e-6);
    EXPECT_NEAR(frame.height(), GetParam().expected.height(), 1e-6);
    EXPECT_EQ(!reported.isNull(), GetParam().reported);
    item->UnregisterEventHandler(&observer);
}

// The frame's own ratio is 1.7778, and 1.7785 is 0.0007 away from it, so nothing changes.
// Otherwise the left edge, the width and the middle height of 230 are kept: ratio 1.5 gives a
// height of 320 / 1.5 = 213.3, half of it above 230. For 9:16 that height would be 569, more than
// the picture has, so the height becomes 360 and the width 360 * 9 / 16 = 202.5.
INSTANTIATE_TEST_SUITE_P(Commands, CropFrameCommandTest,
    ::testing::Values(CommandCase { "a ratio within 0.001 of the frame's is its own", true,
                          [](CropFrameItem& f) { f.SetAspectRatio(1.7785); }, { 260, 140, 320, 180 }, false },
        CommandCase { "a new ratio reshapes a free frame", true, [](CropFrameItem& f) { f.SetAspectRatio(1.5); },
            { 260, 230 - 320 / 3.0, 320, 640 / 3.0 }, true },
        CommandCase { "an upright ratio stops at the picture's top", true,
            [](CropFrameItem& f) { f.SetAspectRatio(9.0 / 16.0); }, { 260, 50, 202.5, 360 }, true },
        CommandCase { "no ratio is no shape", true, [](CropFrameItem& f) { f.SetAspectRatio(std::nan("")); },
            { 260, 140, 320, 180 }, false },
        CommandCase { "keeping a new ratio reshapes the frame to it", true,
            [](CropFrameItem& f) {
                f.SetAspectRatio(1.0);
                f.SetKeepAspectRatio(true);
                // Setting the flag a second time must leave the 320 by 320 frame as it is.
                f.SetKeepAspectRatio(true);
            },
            { 260, 70, 320, 320 }, true },
        CommandCase { "disabled, a ratio is ignored", false, [](CropFrameItem& f) { f.SetAspectRatio(1.0); },
            { 260, 140, 320, 180 }, false },
        CommandCase { "disabled, keeping is ignored", false, [](CropFrameItem& f) { f.SetKeepAspectRatio(true); },
            { 260, 140, 320, 180 }, false },
        // The output view's frame spans the picture and leaves the user's ratio as it was: back on
        // the source, the same frame's ratio asks for nothing.
        CommandCase { "disabled, a crop rectangle still places it and keeps the ratio", false,
            [](CropFrameItem& f) {
                // The frame becomes 160 by 360, which is far from 16:9. The 16:9 asked for below
                // still changes nothing, because it is compared with the ratio kept from before
                // and not with this shape.
                f.SetCropRect(QRectF(0, 0, 0.25, 1));
                f.SetEnabled(true);
                f.SetAspectRatio(16.0 / 9.0);
            },
            { 100, 50, 160, 360 }, true }),
    [](const ::testing::TestParamInfo<CommandCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

// A handle taken beyond the picture stops where it last was inside: the step out is not one.
TEST(CropFrameItemTest, AResizeStepWithTheMouseOutsideThePictureIsIgnored)
{
    Frame frame;
    SendSceneMouse(frame.scene, QEvent::GraphicsSceneMousePress, { 300, 225 }, Qt::LeftButton);
    // This step is inside the picture and counts: the corner moves by 50 and 35, so the frame
    // grows from 200 by 150 to 250 by 185.
    SendSceneMouse(frame.scene, QEvent::GraphicsSceneMouseMove, { 350, 260 }, Qt::LeftButton);
    // The expectations are set only now, because the step above may send these notices.
    EXPECT_CALL(frame.observer, OnFrameResized()).Times(0);
    EXPECT_CALL(frame.observer, OnCropRectMoving(_)).Times(0);
    // The first point is beyond the right edge at 400 only, the second beyond the bottom edge at
    // 300 only; either is enough. The step is dropped as a whole and not cut to the edge, which
    // would have given a width of 300.
    SendSceneMouse(frame.scene, QEvent::GraphicsSceneMouseMove, { 420, 280 }, Qt::LeftButton);
    SendSceneMouse(frame.scene, QEvent::GraphicsSceneMouseMove, { 380, 320 }, Qt::LeftButton);
    EXPECT_EQ(frame.item->GetFrameRect(), QRectF(100, 75, 250, 185));
}

TEST(CropFrameItemTest, HandlesAreFoundWithinTenUnitsCornersFirst)
{
    Frame frame;
    // The edges lie at 100, 75, 300 and 225. Ten units still count, and they count on both sides
    // of an edge: the point at 224 is inside the frame but one unit from the bottom, and the edge
    // wins over the inside.
    const std::pair<QPointF, CropFrameItem::FrameHandle> cases[] = {
        { { 90, 150 }, CropFrameItem::Left }, // ten units left of the left edge
        { { 89, 150 }, CropFrameItem::None }, // eleven
        { { 108, 83 }, CropFrameItem::TopLeft }, // near the corner and both its edges
        { { 200, 224 }, CropFrameItem::Bottom },
        { { 200, 150 }, CropFrameItem::Inside },
        { { 20, 20 }, CropFrameItem::None },
    };
    for (const auto& [point, handle] : cases) {
        EXPECT_EQ(frame.item->HitTest(point), handle) << point.x() << ", " << point.y();
    }
}

TEST(CropFrameItemTest, APressAndAReleaseSayWhatTheCursorIsAndThatTheFrameWasTouched)
{
    Frame frame;
    // Cursor changes and touches go into one list, so that their order can be compared.
    std::vector<std::string> told;
    ON_CALL(frame.observer, OnCursorChanged(_)).WillByDefault([&](Qt::CursorShape shape) {
        const std::string name = shape == Qt::SizeAllCursor ? "move"
            : shape == Qt::ClosedHandCursor                 ? "closed"
            : shape == Qt::OpenHandCursor                   ? "open"
                                                            : "other";
        // The scene's hover events ask for the inside's cursor again and again.
        if (told.empty() || told.back() != name) {
            told.push_back(name);
        }
    });
    ON_CALL(frame.observer, OnFramePressedOrReleased()).WillByDefault([&] { told.push_back("touched"); });
    SendSceneMouse(frame.scene, QEvent::GraphicsSceneMousePress, { 200, 150 }, Qt::LeftButton);
    SendSceneMouse(frame.scene, QEvent::GraphicsSceneMouseRelease, { 200, 150 }, Qt::NoButton);
    // After the release the scene's hover may ask once more.
    ASSERT_GE(told.size(), 6u);
    // Cuts off what a late hover may have added. The size is checked first, as resize would fill a
    // shorter list with empty strings.
    told.resize(6);
    // In both halves the cursor is settled before the touch is told: the closed hand comes before
    // the first touch, and the open hand and the move cursor before the second.
    EXPECT_EQ(told, (std::vector<std::string> { "move", "closed", "touched", "open", "move", "touched" }));
}

TEST(CropFrameItemTest, AFrameThatCannotBeEditedOnlyReportsTheTouch)
{
    Frame frame;
    frame.item->SetEnabled(false);
    // One notice for the press and one for the release. They still come from a disabled frame,
    // while the move between them reports nothing.
    EXPECT_CALL(frame.observer, OnFramePressedOrReleased()).Times(2);
    EXPECT_CALL(frame.observer, OnCropRectChanged(_)).Times(0);
    EXPECT_CALL(frame.observer, OnCropRectMoving(_)).Times(0);
    SendSceneMouse(frame.scene, QEvent::GraphicsSceneMousePress, { 200, 150 }, Qt::LeftButton);
    SendSceneMouse(frame.scene, QEvent::GraphicsSceneMouseMove, { 260, 150 }, Qt::LeftButton);
    SendSceneMouse(frame.scene, QEvent::GraphicsSceneMouseRelease, { 260, 150 }, Qt::NoButton);
    EXPECT_EQ(frame.item->GetCropRect(), QRectF(0.25, 0.25, 0.5, 0.5));
    // False says that the key was not used; a disabled frame does not step.
    EXPECT_FALSE(frame.item->StepByKey(Qt::Key_Left, Qt::NoModifier));
}

TEST(CropFrameItemTest, ThePictureAroundTheFrameIsShadedAndTheBorderIsDashedOverWhite)
{
    Frame frame;
    const Details::CropStylingObject& style = frame.item->GetStyle();
    const QPen dashed = style.GetPen(Details::CropStylingObject::DashedLine, false);
    // A cosmetic pen keeps its width on the screen however the view is scaled.
    EXPECT_TRUE(dashed.isCosmetic());
    EXPECT_DOUBLE_EQ(dashed.widthF(), 1.5);
    EXPECT_EQ(dashed.color(), QColor(Qt::black));
    // Qt counts dashes in pen widths, so at a width of 1.5 a dash and a gap are 6 pixels each.
    EXPECT_EQ(dashed.dashPattern(), (QVector<qreal> { 4, 4 }));
    EXPECT_EQ(style.GetPen(Details::CropStylingObject::DashedLine, true).color(), QColor(232, 110, 89));
    EXPECT_EQ(style.GetPen(Details::CropStylingObject::Line, false).color(), QColor(Qt::white));
    EXPECT_EQ(style.GetBrush(1, false), QBrush());

    // The image starts fully transparent, so the alpha of a pixel tells whether anything was
    // painted there and how strongly.
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // Scene and image have the same size, so scene coordinates serve as pixel coordinates
        // below. The block ends the painter before the pixels are read.
        QPainter painter(&image);
        frame.scene.render(&painter, QRectF(0, 0, 400, 300), QRectF(0, 0, 400, 300));
    }
    // Outside the frame a half-transparent dark grey, inside nothing.
    EXPECT_EQ(qAlpha(image.pixel(20, 20)), 127);
    EXPECT_EQ(qAlpha(image.pixel(150, 120)), 0);
    // The border is white where the dashes leave a gap, and a handle sits on each corner.
    int white = 0;
    int black = 0;
    // Walks 60 pixels along the top edge, clear of the corner at 100. With dashes and gaps of 6
    // pixels about half should be dark and half light, so asking for more than 10 of each leaves
    // room for blended pixels at the ends of the dashes.
    for (int x = 120; x < 180; ++x) {
        const QColor pixel = QColor::fromRgba(image.pixel(x, 75));
        // The comparison adds 1 or 0. The alpha limit of 200 leaves out the shade, which has an
        // alpha of 127.
        white += pixel.lightness() > 200 && pixel.alpha() > 200;
        black += pixel.lightness() < 50 && pixel.alpha() > 200;
    }
    EXPECT_GT(white, 10);
    EXPECT_GT(black, 10);
    EXPECT_GT(QColor::fromRgba(image.pixel(100, 75)).lightness(), 200) << "no handle on the corner";
}

} // namespace
} // namespace Zelmar::Ostrel
