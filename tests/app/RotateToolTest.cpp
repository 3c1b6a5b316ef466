// The rotate half of the crop page: the panel's buttons and box through the presenter and the
// use case to a stand-in controller and the editor's callbacks, and what the tab reports.
#include "Features/Rotate/Adapters/RotatePresenter.h"
#include "Features/Rotate/Details/RotatePanel.h"
#include "Features/Rotate/UseCases/RotateInteractor.h"
#include "Statistics/CropRotateStatisticsHandler.h"
#include "Statistics/EditorCommonStatisticsHandler.h"
#include "base/Core/EventHandlerList.h"
#include "stats/GeneralStats/GeneralZelmarTracker.h"
#include "stats/StatsFactory/IApplicationTracker.h"
#include "support/TrackerDoubles.h"

#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace Zelmar {
namespace {

using Ostrel::Adapters::IRotatePanel;
using Ostrel::Adapters::IRotatePanelObserver;
using Ostrel::UseCases::IRotatePresenterObserver;

// Real panel, presenter and interactor objects run here between a click and a recording
// controller, so a test checks the whole chain from its two ends. A click ends as a pair of apply
// flag and effect kind in the controller's list, and the interactor's callbacks fill a counter and
// a list of booleans in the fixture. Statistics take a separate way: a process-wide handler notes
// the clicks and sends an event to the recorder when an open tab is closed. As that handler
// outlives each test, the fixture resets it before the test and closes the tab after it.
class RecordingController : public Ostrel::UseCases::IRotateController {
public:
    void RegisterEventHandler(Ostrel::UseCases::IRotateControllerObserver* observer) override
    {
        observers.RegisterEventHandler(observer);
    }
    void UnregisterEventHandler(Ostrel::UseCases::IRotateControllerObserver* observer) override
    {
        observers.UnregisterEventHandler(observer);
    }
    void SetItem(const std::shared_ptr<DataItem>&) override { }
    // The command is stored before the observers are told, so one that asks HasEffect() from its
    // handler already gets true.
    void SetEffectState(bool apply, const IRotatePresenterObserver::EffectType& type) override
    {
        commands.emplace_back(apply, int(type));
        observers.Notify(&Ostrel::UseCases::IRotateControllerObserver::OnEffectStateChanged);
    }
    // True from the first command on, whatever its apply flag was, since nothing takes a command
    // off the list.
    bool HasEffect() override { return !commands.empty(); }

    std::vector<std::pair<bool, int>> commands;
    Core::EventHandlerList<Ostrel::UseCases::IRotateControllerObserver> observers;
};

using EventRecorder = Zelmar::Test::EventRecorder;

class RotateToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clicks of earlier tests, made while no tracker listened, are no part of these visits.
        Ostrel::CropRotateStatisticsHandler::GetInstance().Reset();
        // The tracker wraps this test's own recorder, so the events a test counts are those of its
        // own visits.
        Ostrel::CropRotateStatisticsHandler::GetInstance().SetTracker(
            std::make_shared<Tracking::GeneralZelmarTracker>(recorder));
        interactor->SetEffectChangedCallback([this] { ++effectChanges; });
        interactor->SetApplyToAllChangedCallback([this](bool checked) { applyToAll.push_back(checked); });
    }
    // The tab is closed while the tracker is still attached and the tracker is reset last, so a
    // visit that a test left open ends with this test and not in the next one.
    void TearDown() override
    {
        Ostrel::CropRotateStatisticsHandler::GetInstance().OnTabClosed();
        Ostrel::CropRotateStatisticsHandler::GetInstance().ResetTracker();
    }

    // Finds by object name and class; a name the panel does not use gives null, so the names here
    // have to follow the panel's.
    QPushButton* Button(const char* name) const { return panel.findChild<QPushButton*>(QString::fromLatin1(name)); }
    QCheckBox* Box() const { return panel.findChild<QCheckBox*>(QStringLiteral("rotateApplyToAllCheckBox")); }

    Ostrel::Details::RotatePanel panel;
    // The pointer shares ownership with an empty shared_ptr, so it refers to the panel but never
    // deletes it. The panel is a plain member declared earlier: it exists before the presenter and
    // is destroyed after it.
    std::shared_ptr<Ostrel::Adapters::RotatePresenter> presenter = std::make_shared<Ostrel::Adapters::RotatePresenter>(
        std::shared_ptr<IRotatePanel>(std::shared_ptr<void>(), &panel));
    std::shared_ptr<RecordingController> controller = std::make_shared<RecordingController>();
    // Held by a unique_ptr so that a test can end the use case early while the panel and the
    // presenter live on.
    std::unique_ptr<Ostrel::UseCases::RotateInteractor> interactor
        = std::make_unique<Ostrel::UseCases::RotateInteractor>(controller, presenter);
    std::shared_ptr<EventRecorder> recorder = std::make_shared<EventRecorder>();
    int effectChanges = 0;
    // Keeps each reported value in order, so a test sees a needless report as an extra entry.
    std::vector<bool> applyToAll;
};

TEST_F(RotateToolTest, EachButtonIsOneCommandOfItsOwnKind)
{
    // The numbers are the effect kinds the controller should receive: after the third click, for
    // example, the last command is (true, 2).
    const std::pair<const char*, int> buttons[] = { { "rotateCounterClockwiseButton", 0 },
        { "rotateClockwiseButton", 1 }, { "flipVerticallyButton", 2 }, { "flipHorizontallyButton", 3 } };
    for (const auto& button : buttons) {
        ASSERT_TRUE(Button(button.first)) << button.first;
        Button(button.first)->click();
        ASSERT_FALSE(controller->commands.empty());
        EXPECT_EQ(controller->commands.back(), std::make_pair(true, button.second)) << button.first;
    }
    // The loop looks only at the last command, so the total is what shows that no click sent two.
    EXPECT_EQ(controller->commands.size(), 4u);
    EXPECT_EQ(effectChanges, 4);
}

TEST_F(RotateToolTest, AKindThePanelDoesNotKnowGoesNoFurther)
{
    // The panel's own list of observers is the presenter: a stray value reaches it as from the panel.
    class Panel : public IRotatePanel {
    public:
        void RegisterEventHandler(IRotatePanelObserver* observer) override { observers.RegisterEventHandler(observer); }
        void UnregisterEventHandler(IRotatePanelObserver* observer) override
        {
            observers.UnregisterEventHandler(observer);
        }
        void SetApplyToAllChecked(bool) override { }
        void RequestRefresh() override { }
        Core::EventHandlerList<IRotatePanelObserver> observers;
    };
    auto fake = std::make_shared<Panel>();
    // This presenter gets its own panel, so the fixture's presenter hears nothing of the
    // notifications below; the controller is the shared one.
    auto strayPresenter = std::make_shared<Ostrel::Adapters::RotatePresenter>(fake);
    Ostrel::UseCases::RotateInteractor strayInteractor(controller, strayPresenter);
    // The four buttons use kinds 0 to 3, so 7 is none of them.
    fake->observers.Notify(&IRotatePanelObserver::OnEffectClicked, IRotatePanelObserver::EffectType(7));
    EXPECT_TRUE(controller->commands.empty());
    // A known kind by the same route does arrive, which shows that the list was empty because of
    // the value and not because nothing was connected.
    fake->observers.Notify(&IRotatePanelObserver::OnEffectClicked, IRotatePanelObserver::FlipHorizontally);
    EXPECT_EQ(controller->commands.size(), 1u);
}

TEST_F(RotateToolTest, TheApplyToAllBoxTellsTheEditorOnlyWhenItReallyToggles)
{
    // Setting the state from the editor's side ticks the box and is reported too: it gives the
    // true in the list expected below. The second call changes nothing and adds nothing, and the
    // click gives the false.
    interactor->SetApplyToAll(true);
    EXPECT_TRUE(Box()->isChecked());
    interactor->SetApplyToAll(true);
    Box()->click();
    EXPECT_EQ(applyToAll, (std::vector<bool> { true, false }));
    // A refresh shows the stored state again, which the box already has.
    panel.RequestRefresh();
    EXPECT_EQ(applyToAll.size(), 2u);
    EXPECT_FALSE(Box()->isChecked());
}

TEST_F(RotateToolTest, AFinishedUseCaseHearsNothingMore)
{
    // Only the use case goes; the button still exists and can be clicked, but the click no longer
    // becomes a command.
    interactor.reset();
    Button("rotateClockwiseButton")->click();
    EXPECT_TRUE(controller->commands.empty());
}

TEST_F(RotateToolTest, TheTabReportsWhatWasClickedWhenItIsLeft)
{
    Ostrel::CropRotateStatisticsHandler& statistics = Ostrel::CropRotateStatisticsHandler::GetInstance();
    // Clicks outside an open tab are not sent on their own.
    statistics.OnTabClosed();
    EXPECT_TRUE(recorder->events.empty());
    statistics.OnTabOpened();
    Button("flipVerticallyButton")->click();
    statistics.SetCropPreset("9:16");
    statistics.SetMaintainAspectRatioChecked(false);
    statistics.SetCropOrientationClicked();
    statistics.SetWidth(200);
    statistics.OnTabClosed();
    ASSERT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(recorder->events[0].first, "CROP_ROTATE_CLOSED");
    // Copied because operator[] needs a map it may add to; a key that was not sent reads as an
    // empty text and fails its comparison.
    std::map<std::string, std::string> sent = recorder->events[0].second;
    EXPECT_EQ(sent["FLIP_VERTICALLY_CLICKED"], "YES");
    EXPECT_EQ(sent["FLIP_HORIZONTALLY_CLICKED"], "NO");
    EXPECT_EQ(sent["ROTATE_CLOCKWISE_CLICKED"], "NO");
    EXPECT_EQ(sent["WIDTH_CHANGED"], "200");
    // The next visit starts afresh, but for how the person crops: the preset, the kept aspect
    // and the orientation mark stay for the run.
    statistics.OnTabOpened();
    // Nothing was clicked in this visit, so whatever differs from the defaults in its event was
    // carried over from the first.
    statistics.OnTabClosed();
    ASSERT_EQ(recorder->events.size(), 2u);
    sent = recorder->events[1].second;
    EXPECT_EQ(sent["FLIP_VERTICALLY_CLICKED"], "NO");
    EXPECT_EQ(sent["WIDTH_CHANGED"], "default");
    EXPECT_EQ(sent["CROP_PRESET_CHOSEN"], "9:16");
    EXPECT_EQ(sent["MAINTAIN_ASPECT_RATIO_CHECKED"], "NO");
    EXPECT_EQ(sent["CROP_ORIENTATION_CLICKED"], "YES");
}

} // namespace
} // namespace Zelmar
