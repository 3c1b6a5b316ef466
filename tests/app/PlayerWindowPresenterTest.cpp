// The player window as the crop tool reaches it, before and after the player is linked.

#include "Features/Crop/Adapters/PlayerWindowPresenter.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Zelmar {
namespace {

using Ostrel::Adapters::PlayerWindowPresenter;
using Mode = Ostrel::UseCases::IPlayerWindowPresenter::PlayerMode;

// Keeps what the presenter reports, in order, for the tests to compare.
class RecordingObserver : public Ostrel::UseCases::IPlayerWindowPresenterObserver {
public:
    void OnImageRectChanged(const QRectF& rect) override
    {
        rects.push_back(rect);
        // The updating flag is up just while observers are told of a rectangle, so it has to be
        // read inside the callback; after the call it is down again.
        updatingWhileTold = PlayerWindowPresenter::Instance().IsImageRectUpdating();
    }
    void OnPlayerModeChanged(Mode mode) override { modes.push_back(mode); }

    std::vector<QRectF> rects;
    std::vector<Mode> modes;
    bool updatingWhileTold = false;
};

// The presenter is a singleton that is handed the address of this fixture's observer. TearDown
// must unregister it before the fixture is destroyed, or the next update would call a dead object.
class PlayerWindowPresenterTest : public ::testing::Test {
protected:
    void SetUp() override { presenter.RegisterEventHandler(&observer); }
    void TearDown() override
    {
        presenter.UnregisterEventHandler(&observer);
        presenter.SetLinks(nullptr, nullptr, nullptr);
        // The callback set in a test captures a local vector by reference and must not outlive
        // that test.
        presenter.SetSwitchPlayerModeCallback(nullptr);
    }

    PlayerWindowPresenter& presenter = PlayerWindowPresenter::Instance();
    RecordingObserver observer;
};

TEST_F(PlayerWindowPresenterTest, SwitchingTheViewWithoutTheMediatorsCallbackDoesNothing)
{
    // No callback is set yet, so this request is dropped. It is not kept for later either: the
    // list below holds just the second one.
    presenter.SwitchPlayerMode(Mode::Output);
    std::vector<Mode> asked;
    presenter.SetSwitchPlayerModeCallback([&](Mode mode) { asked.push_back(mode); });
    presenter.SwitchPlayerMode(Mode::Output);
    EXPECT_EQ(asked, std::vector<Mode> { Mode::Output });
}

// The flag passed with each update decides whether the observer hears of it.
TEST_F(PlayerWindowPresenterTest, OnlyTheCropToolHearsOfThePicturesPlaceAndView)
{
    presenter.UpdateImageRect(QRectF(0, 0, 10, 10), false);
    presenter.UpdatePlayerMode(Mode::Input, false);
    EXPECT_TRUE(observer.rects.empty());
    EXPECT_TRUE(observer.modes.empty());
    presenter.UpdateImageRect(QRectF(5, 5, 100, 50), true);
    // The same rectangle a second time is no change, so one report is expected for the two calls.
    presenter.UpdateImageRect(QRectF(5, 5, 100, 50), true);
    presenter.UpdatePlayerMode(Mode::Output, true);
    ASSERT_EQ(observer.rects.size(), 1u);
    EXPECT_EQ(observer.rects.front(), QRectF(5, 5, 100, 50));
    EXPECT_TRUE(observer.updatingWhileTold);
    EXPECT_FALSE(presenter.IsImageRectUpdating());
    EXPECT_EQ(observer.modes, std::vector<Mode> { Mode::Output });
    EXPECT_EQ(presenter.GetPlayerMode(), Mode::Output);
    EXPECT_EQ(presenter.GetImageRect(), QRectF(5, 5, 100, 50));
}

TEST_F(PlayerWindowPresenterTest, TheOverlayFollowsThePlayerUntilItsViewIsGone)
{
    QWidget player;
    player.setGeometry(10, 20, 300, 200);
    // A view doesn't own its scene, so the test deletes both.
    auto* view = new QGraphicsView(new QGraphicsScene());
    presenter.SetLinks(&player, nullptr, view);
    presenter.FitOverlayToPlayer();
    EXPECT_EQ(view->size(), QSize(300, 200));
    // The scene takes the player's position as well as its size: it starts at 10, 20 and not at
    // the origin.
    EXPECT_EQ(view->sceneRect(), QRectF(10, 20, 300, 200));
    const QImage grabbed = presenter.GrabOverlayImage();
    EXPECT_EQ(grabbed.width(), 300);
    // The scene goes first because it is reached through the view.
    delete view->scene();
    delete view;
    // The presenter still has its link to the deleted view. It has to notice that the view is
    // gone, do nothing here and return a null image below.
    presenter.FitOverlayToPlayer();
    EXPECT_TRUE(presenter.GrabOverlayImage().isNull());
}

} // namespace
} // namespace Zelmar
