// The crop frame over a scene: its handles dragged with the mouse, the frame reported as a
// part of the picture, and the cursor that each handle shows.
#include "Features/Crop/Details/CropFrameItem.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>

#include <gtest/gtest.h>

namespace Zelmar::Ostrel {
namespace {

void Send(QGraphicsScene& scene, QEvent::Type type, const QPointF& pos, Qt::MouseButtons buttons)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(pos);
    event.setScreenPos(pos.toPoint());
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setButtons(buttons);
    event.setButtonDownScenePos(Qt::LeftButton, pos);
    QApplication::sendEvent(&scene, &event);
}

struct MouseDrag {
    const char* name;
    QPointF from;
    QPointF to;
    QRectF expected; // normalised
};

void PrintTo(const MouseDrag& c, std::ostream* out)
{
    *out << c.name;
}

class CropFrameMouseTest : public ::testing::TestWithParam<MouseDrag> { };

// The picture at (0, 0, 400, 300) with the frame on its middle quarter (100, 75, 200, 150).
TEST_P(CropFrameMouseTest, ADragEndsAsTheFramesNewPlace)
{
    QGraphicsScene scene(0, 0, 400, 300);
    auto* item = new Details::CropFrameItem();
    scene.addItem(item);
    item->SetPictureRect(QRectF(0, 0, 400, 300));
    item->SetCropRect(QRectF(0.25, 0.25, 0.5, 0.5));
    QRectF finished;
    int reports = 0;
    item->SetChangedCallback([&](const QRectF& rect, bool done) {
        if (done) {
            finished = rect;
            ++reports;
        }
    });
    Send(scene, QEvent::GraphicsSceneMousePress, GetParam().from, Qt::LeftButton);
    Send(scene, QEvent::GraphicsSceneMouseMove, (GetParam().from + GetParam().to) / 2, Qt::LeftButton);
    Send(scene, QEvent::GraphicsSceneMouseMove, GetParam().to, Qt::LeftButton);
    Send(scene, QEvent::GraphicsSceneMouseRelease, GetParam().to, Qt::NoButton);
    ASSERT_EQ(reports, 1);
    EXPECT_NEAR(finished.x(), GetParam().expected.x(), 1e-6);
    EXPECT_NEAR(finished.y(), GetParam().expected.y(), 1e-6);
    EXPECT_NEAR(finished.width(), GetParam().expected.width(), 1e-6);
    EXPECT_NEAR(finished.height(), GetParam().expected.height(), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Drags, CropFrameMouseTest,
    ::testing::Values(MouseDrag { "the middle moves it", { 200, 150 }, { 240, 120 }, { 0.35, 0.15, 0.5, 0.5 } },
        MouseDrag { "moved past the edge it stops there", { 200, 150 }, { 900, 150 }, { 0.5, 0.25, 0.5, 0.5 } },
        MouseDrag { "the bottom right corner resizes it", { 300, 225 }, { 340, 255 }, { 0.25, 0.25, 0.6, 0.6 } },
        MouseDrag { "the left edge moves that side only", { 100, 150 }, { 40, 150 }, { 0.1, 0.25, 0.65, 0.5 } }));

TEST(CropFrameItemTest, HandlesAreFoundNearTheFramesEdges)
{
    Details::CropFrameItem item;
    item.SetPictureRect(QRectF(0, 0, 400, 300));
    item.SetCropRect(QRectF(0.25, 0.25, 0.5, 0.5));
    EXPECT_EQ(item.HandleAt(QPointF(102, 77)), Entities::CropHandle::TopLeft);
    EXPECT_EQ(item.HandleAt(QPointF(200, 224)), Entities::CropHandle::Bottom);
    EXPECT_EQ(item.HandleAt(QPointF(200, 150)), Entities::CropHandle::Move);
    EXPECT_EQ(item.HandleAt(QPointF(20, 20)), Entities::CropHandle::None);
    item.SetEditable(false);
    EXPECT_FALSE(item.KeyStep(Qt::Key_Left, Qt::NoModifier));
}

} // namespace
} // namespace Zelmar::Ostrel
