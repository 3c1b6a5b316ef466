// The crop frame behind its presenter: events of the frame in the scene reach the presenter's
// observers with the frame's shape, a kept aspect holds on the keyboard, and the frame leaves
// the scene with the last owner, also when the scene went first.
#include "Features/Crop/Adapters/CropAreaPresenter.h"
#include "Features/Crop/Details/CropAreaControl.h"
#include "Features/Crop/Details/CropFrameItem.h"
#include "Statistics/CropRotateStatisticsHandler.h"

#include <QGraphicsScene>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace Zelmar::Ostrel {
namespace {

using ::testing::_;
using ::testing::DoubleEq;
using ::testing::Mock;

class ObserverMock : public UseCases::ICropAreaPresenterObserver {
public:
    MOCK_METHOD(void, OnFramePressedOrReleased, (), (override));
    MOCK_METHOD(void, OnCropRectChanged, (const QRectF&, double), (override));
    MOCK_METHOD(void, OnCursorChanged, (Qt::CursorShape), (override));
    MOCK_METHOD(void, OnFrameResized, (), (override));
    MOCK_METHOD(void, OnCropRectMoving, (const QRectF&), (override));
};

struct Area {
    explicit Area(QGraphicsScene* scene)
        : control(std::make_shared<Details::CropAreaControl>(scene, nullptr))
        , face(control.get())
        , item(control->GetFrameItem())
        , presenter(std::make_shared<Adapters::CropAreaPresenter>(control))
    {
        control.reset();
        presenter->SetWorkRect(QRectF(0, 0, 640, 360));
        presenter->SetCropRect(QRectF(0.25, 0.25, 0.5, 0.5));
        presenter->RegisterEventHandler(&observer);
    }
    ~Area()
    {
        if (presenter) {
            presenter->UnregisterEventHandler(&observer);
        }
    }
    std::shared_ptr<Details::CropAreaControl> control;
    // The control as the presenter, its only owner, keeps it.
    Details::CropAreaControl* face;
    Details::CropFrameItem* item;
    std::shared_ptr<UseCases::ICropAreaPresenter> presenter;
    ::testing::StrictMock<ObserverMock> observer;
};

TEST(CropAreaTest, AStepOfTheFrameReachesTheObserversWithTheFramesShape)
{
    QGraphicsScene scene;
    Area area(&scene);
    // The frame covers 320 by 180 scene units.
    EXPECT_CALL(area.observer, OnFramePressedOrReleased());
    EXPECT_CALL(area.observer, OnCropRectChanged(_, DoubleEq(16.0 / 9.0)));
    EXPECT_TRUE(area.presenter->StepByKey(Qt::Key_Right, Qt::NoModifier));
    EXPECT_FALSE(area.presenter->StepByKey(Qt::Key_A, Qt::NoModifier));
}

struct AspectCase {
    const char* name;
    bool keep;
    double aspect; // 0: none chosen
    double expected;
};

void PrintTo(const AspectCase& c, std::ostream* out)
{
    *out << c.name;
}

class CropAreaAspectTest : public ::testing::TestWithParam<AspectCase> { };

TEST_P(CropAreaAspectTest, ResizingByTheKeyboardHoldsTheAspectInForce)
{
    const AspectCase& c = GetParam();
    QGraphicsScene scene;
    Area area(&scene);
    // Placing and reshaping the frame is reported too; only the step is looked at here.
    EXPECT_CALL(area.observer, OnCropRectChanged(_, _)).Times(::testing::AnyNumber());
    area.presenter->SetCropRect(QRectF(0.25, 0.25, 0.25, 0.5)); // 160 by 180
    area.presenter->SetAspectRatio(c.aspect);
    area.presenter->SetKeepAspectRatio(c.keep);
    double ratio = 0;
    EXPECT_CALL(area.observer, OnFramePressedOrReleased());
    EXPECT_CALL(area.observer, OnCropRectChanged(_, _)).WillOnce([&](const QRectF&, double r) { ratio = r; });
    ASSERT_TRUE(area.presenter->StepByKey(Qt::Key_Right, Qt::ShiftModifier));
    EXPECT_NEAR(ratio, c.expected, 0.02);
}

INSTANTIATE_TEST_SUITE_P(Cases, CropAreaAspectTest,
    ::testing::Values(AspectCase { "KeptChosen", true, 2.0, 2.0 },
        AspectCase { "KeptOwnShape", true, 0.0, 160.0 / 180.0 },
        AspectCase { "KeptUnknownPictureFallsBackToTheFrame", true, 1.0 / 0.0, 160.0 / 180.0 },
        // A new ratio gives the free frame its shape (360 by 180); the step then widens it alone.
        AspectCase { "Free", false, 2.0, 364.0 / 180.0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CropAreaTest, AsAnEffectPresenterItIsTheCropOverTheSourcePictureAndItRecordsTheFramesSize)
{
    QGraphicsScene scene;
    Area area(&scene);
    EXPECT_CALL(area.observer, OnCropRectChanged(_, _)).Times(::testing::AnyNumber());
    IEffectPresenter& effect = *area.face;
    EXPECT_EQ(effect.GetId(), "$$GUI_EFFECT_CROP$$");
    EXPECT_TRUE(effect.HasOverlay());
    effect.SetVisible(true); // the output view
    EXPECT_FALSE(effect.HasOverlay());
    // One work rectangle for both faces; the effect presenter's frame is the item's.
    effect.SetWorkRect(QRectF(0, 0, 1000, 1000));
    effect.SetFrameRect(QRectF(1, 2, 3, 4));
    CropRotateStatisticsHandler::GetInstance().Reset();
    area.presenter->SetCropRect(QRectF(0.1, 0.1, 0.2009, 0.0995));
    EXPECT_NEAR(effect.GetFrameRect().width(), 200.9, 1e-9);
    // A frame placed by a command is recorded as one the mouse placed.
    std::map<std::string, std::string> placed;
    CropRotateStatisticsHandler::GetInstance().FillParams(placed);
    EXPECT_EQ(placed["WIDTH_CHANGED"], "200");
    EXPECT_EQ(placed["HEIGTH_CHANGED"], "99");

    EXPECT_CALL(area.observer, OnFramePressedOrReleased());
    EXPECT_CALL(area.observer, OnCropRectChanged(_, _));
    ASSERT_TRUE(area.presenter->StepByKey(Qt::Key_Down, Qt::NoModifier));
    std::map<std::string, std::string> recorded;
    CropRotateStatisticsHandler::GetInstance().FillParams(recorded);
    EXPECT_EQ(recorded["WIDTH_CHANGED"], "200");
    EXPECT_EQ(recorded["HEIGTH_CHANGED"], "99");
}

TEST(CropAreaTest, TheFrameLeavesTheSceneWithItsLastOwner)
{
    QGraphicsScene scene;
    auto area = std::make_unique<Area>(&scene);
    ASSERT_EQ(scene.items().size(), 1);
    EXPECT_EQ(scene.items().front(), area->item);
    area.reset();
    EXPECT_TRUE(scene.items().isEmpty());
}

TEST(CropAreaTest, AFrameWhoseSceneWentFirstIsLetGoQuietly)
{
    auto scene = std::make_unique<QGraphicsScene>();
    Area area(scene.get());
    // The scene deletes its items; the control must not delete the frame a second time.
    scene.reset();
    EXPECT_CALL(area.observer, OnCropRectChanged(_, _)).Times(::testing::AnyNumber());
    EXPECT_FALSE(area.presenter->StepByKey(Qt::Key_Right, Qt::NoModifier));
    area.presenter->SetCropRect(QRectF(0, 0, 1, 1));
    area.presenter->UnregisterEventHandler(&area.observer);
    area.presenter.reset();
}

} // namespace
} // namespace Zelmar::Ostrel
