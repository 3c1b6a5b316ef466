// The crop's views behind their presenters: the aspect presets found from ratios, the turned
// frame orientation, the panel's page following the frame, and the panel reporting only real
// changes.
#include "Features/Crop/Adapters/CropPresenter.h"
#include "Features/Crop/Adapters/CropPanelPresenter.h"
#include "Features/Crop/Details/CropPanel.h"
#include "base/Core/EventHandlerList.h"

#include <QCheckBox>
#include <QPushButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

namespace Zelmar::Ostrel {
namespace {

using Adapters::CropPresenter;
using Adapters::ICropPanel;
using Adapters::ICropPanelPresenter;
using Adapters::ICropPanelPresenterObserver;
using Entities::CropFrameSize;
using ::testing::_;
using ::testing::DoubleEq;
using ::testing::InSequence;
using ::testing::NiceMock;
using ::testing::StrictMock;

// The panel's presets reach the presenter only through a conversion, and by the same numbers.
static_assert(!std::is_same_v<ICropPanel::AspectType, ICropPanelPresenter::AspectType>);
static_assert(int(ICropPanel::NineToSixteen) == int(ICropPanelPresenter::NineToSixteen)
    && int(ICropPanel::Original) == int(ICropPanelPresenter::Original));

// The setters are mocked but the observer list is real, so a test can act as the panel through
// Notify and check what the crop presenter sends back through the setters.
class PanelPresenterFake : public ICropPanelPresenter {
public:
    void RegisterEventHandler(ICropPanelPresenterObserver* observer) override { list.RegisterEventHandler(observer); }
    void UnregisterEventHandler(ICropPanelPresenterObserver* observer) override
    {
        list.UnregisterEventHandler(observer);
    }
    // Takes a pointer to an observer method followed by its arguments and passes them to the same
    // list the presenter registered with, so an event reaches it only while it is registered.
    template <class... Args> void Notify(Args&&... args) { list.Notify(std::forward<Args>(args)...); }
    Core::EventHandlerList<ICropPanelPresenterObserver> list;
    MOCK_METHOD(void, SetKeepAspectRatio, (bool), (override));
    MOCK_METHOD(void, SetOutputResolution, (const CropFrameSize&), (override));
    MOCK_METHOD(void, SetSourceAspectType, (AspectType), (override));
    MOCK_METHOD(void, SetAspectType, (AspectType), (override));
    MOCK_METHOD(void, SetCropSize, (const CropFrameSize&), (override));
    MOCK_METHOD(void, ClearAspectSelection, (), (override));
};

// Stands in for the frame over the picture in the same way: events go out through a real list,
// commands come in on mocks. The real list matters when a frame is let go, because silence then
// proves that the presenter unregistered.
class AreaFake : public UseCases::ICropAreaPresenter {
public:
    void RegisterEventHandler(UseCases::ICropAreaPresenterObserver* observer) override
    {
        list.RegisterEventHandler(observer);
    }
    void UnregisterEventHandler(UseCases::ICropAreaPresenterObserver* observer) override
    {
        list.UnregisterEventHandler(observer);
    }
    template <class... Args> void Notify(Args&&... args) { list.Notify(std::forward<Args>(args)...); }
    Core::EventHandlerList<UseCases::ICropAreaPresenterObserver> list;
    MOCK_METHOD(void, SetWorkRect, (const QRectF&), (override));
    MOCK_METHOD(void, SetCropRect, (const QRectF&), (override));
    MOCK_METHOD(void, SetEnabled, (bool), (override));
    MOCK_METHOD(void, SetAspectRatio, (double), (override));
    MOCK_METHOD(void, SetKeepAspectRatio, (bool), (override));
    MOCK_METHOD(bool, StepByKey, (int, Qt::KeyboardModifiers), (override));
};

class ObserverMock : public UseCases::ICropPresenterObserver {
public:
    MOCK_METHOD(void, OnCropFrameTouched, (), (override));
    MOCK_METHOD(void, OnCursorChanged, (Qt::CursorShape), (override));
    MOCK_METHOD(void, OnCropRectChanged, (const QRectF&, double), (override));
    MOCK_METHOD(void, OnAspectRatioChanged, (double), (override));
    MOCK_METHOD(void, OnKeepAspectRatioChanged, (bool), (override));
    MOCK_METHOD(void, OnCropRectMoving, (const QRectF&), (override));
};

struct RatioCase {
    const char* name;
    double ratio;
    ICropPanelPresenter::AspectType expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RatioCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const RatioCase& c, std::ostream* out)
{
    *out << c.name;
}

class CropPresetFromRatioTest : public ::testing::TestWithParam<RatioCase> { };

TEST_P(CropPresetFromRatioTest, OnlyTheExactRatioIsThePreset)
{
    EXPECT_EQ(CropPresenter::AspectTypeFromRatio(GetParam().ratio), GetParam().expected);
}

// 1440.0 / 1080.0 rounds to the same double as 4.0 / 3.0, so it is a preset, while 1366 / 768 is
// about 1.7786 and 1.7778 is about 0.00002 above 16 / 9, so neither is. 0.0 / 0.0 is NaN, which
// compares equal to nothing, and 1.0 / 0.0 is infinity; both must end as Unknown. The names become
// part of the test names, so they hold letters and digits without spaces.
INSTANTIATE_TEST_SUITE_P(Ratios, CropPresetFromRatioTest,
    ::testing::Values(RatioCase { "Wide", 16.0 / 9.0, ICropPanelPresenter::SixteenToNine },
        RatioCase { "NearlyWide", 1.7778, ICropPanelPresenter::Unknown },
        RatioCase { "FromFrameSize1440x1080", 1440.0 / 1080.0, ICropPanelPresenter::FourToThree },
        RatioCase { "FromFrameSize1366x768", 1366.0 / 768.0, ICropPanelPresenter::Unknown },
        RatioCase { "Tall", 9.0 / 16.0, ICropPanelPresenter::NineToSixteen },
        RatioCase { "Square", 1.0, ICropPanelPresenter::OneToOne },
        RatioCase { "NoPicture", 0.0 / 0.0, ICropPanelPresenter::Unknown },
        RatioCase { "ZeroHeight", 1.0 / 0.0, ICropPanelPresenter::Unknown }),
    [](const auto& info) { return std::string(info.param.name); });

// Member order matters: the presenter is built from the panel, so the panel is declared first. The
// observer is registered in the constructor body, when every member exists, and unregistered in
// the destructor body, before the members are destroyed.
struct Presenter {
    Presenter() { presenter.RegisterEventHandler(&observer); }
    ~Presenter() { presenter.UnregisterEventHandler(&observer); }
    std::shared_ptr<NiceMock<PanelPresenterFake>> panel = std::make_shared<NiceMock<PanelPresenterFake>>();
    std::shared_ptr<NiceMock<AreaFake>> area = std::make_shared<NiceMock<AreaFake>>();
    // The callback gives the scale between physical and logical pixels; at 2.0 a length of 1280
    // becomes 640.
    CropPresenter presenter { panel, [] { return 2.0; } };
    // Strict, so a report without a matching expectation fails the test. The tests use this to
    // prove silence as well as calls.
    StrictMock<ObserverMock> observer;
};

TEST(CropPresenterTest, TurningTheOrientationTwiceGivesTheSamePresetBack)
{
    Presenter p;
    p.presenter.SetCropAreaPresenter(p.area);
    // Before any aspect there is nothing to turn.
    p.panel->Notify(&ICropPanelPresenterObserver::OnFrameOrientationChanged, ICropPanelPresenterObserver::Portrait);
    // The observer has no expectations yet, so this also checks that a ratio set from outside is
    // not reported back.
    p.presenter.SetAspectRatio(16.0 / 9.0);
    double turned = 0;
    double back = 0;
    {
        // Without the sequence, gMock would try the later expectation first for both calls, and
        // the second call would exceed its limit of one.
        InSequence order;
        EXPECT_CALL(p.observer, OnAspectRatioChanged(_)).WillOnce([&](double r) { turned = r; });
        EXPECT_CALL(p.observer, OnAspectRatioChanged(_)).WillOnce([&](double r) { back = r; });
    }
    p.panel->Notify(&ICropPanelPresenterObserver::OnFrameOrientationChanged, ICropPanelPresenterObserver::Portrait);
    p.panel->Notify(&ICropPanelPresenterObserver::OnFrameOrientationChanged, ICropPanelPresenterObserver::Landscape);
    EXPECT_DOUBLE_EQ(turned, 0.5625);
    // The ratio is turned over twice, so rounding could creep in. Looking it up as a preset shows
    // that it still counts as 16:9 and not as Unknown.
    EXPECT_EQ(CropPresenter::AspectTypeFromRatio(back), ICropPanelPresenter::SixteenToNine);
}

TEST(CropPresenterTest, OriginalBeforeTheSourceIsKnownGivesASquareAndOnceKnownTheSourcesShape)
{
    Presenter p;
    p.presenter.SetCropAreaPresenter(p.area);
    EXPECT_CALL(*p.area, SetAspectRatio(DoubleEq(1.0)));
    EXPECT_CALL(p.observer, OnAspectRatioChanged(DoubleEq(1.0)));
    p.panel->Notify(&ICropPanelPresenterObserver::OnAspectTypeSelected, ICropPanelPresenter::Original);
    EXPECT_CALL(*p.panel, SetSourceAspectType(ICropPanelPresenter::FourToThree));
    // Learning the size marks 4:3 on the panel but must not reshape the frame: the observer's one
    // expected report is used up, so another here would fail. The new shape waits for the next
    // choice of Original.
    p.presenter.SetSourceFrameSize(CropFrameSize { 1440, 1080 });
    EXPECT_CALL(*p.area, SetAspectRatio(DoubleEq(4.0 / 3.0)));
    EXPECT_CALL(p.observer, OnAspectRatioChanged(DoubleEq(4.0 / 3.0)));
    p.panel->Notify(&ICropPanelPresenterObserver::OnAspectTypeSelected, ICropPanelPresenter::Original);
}

TEST(CropPresenterTest, ThePicturesPlaceReachesTheFrameInLogicalPixels)
{
    Presenter p;
    p.presenter.SetFrameRect(QRectF(100, 50, 1280, 720));
    // The rectangle was given before there was a frame to receive it. Each number is halved by the
    // scale of 2.0, so 100, 50, 1280, 720 becomes 50, 25, 640, 360. The expectation allows one
    // call in total across the two steps below.
    EXPECT_CALL(*p.area, SetWorkRect(QRectF(50, 25, 640, 360)));
    p.presenter.SetCropAreaPresenter(p.area);
    p.presenter.UpdateFrameRect();
}

TEST(CropPresenterTest, AFrameLetGoHearsNothingMore)
{
    Presenter p;
    p.presenter.SetCropAreaPresenter(p.area);
    EXPECT_CALL(p.observer, OnCropRectChanged(_, DoubleEq(2.0)));
    p.area->Notify(&UseCases::ICropAreaPresenterObserver::OnCropRectChanged, QRectF(0, 0, 1, 1), 2.0);
    p.presenter.SetCropAreaPresenter(nullptr);
    // The single expected report was used above, so a second one arriving here would fail the
    // test.
    p.area->Notify(&UseCases::ICropAreaPresenterObserver::OnCropRectChanged, QRectF(0, 0, 1, 1), 2.0);
    // The area is a NiceMock, which lets unexpected calls pass, so the ban has to be written out.
    EXPECT_CALL(*p.area, SetCropRect(_)).Times(0);
    p.presenter.SetCropRect(QRectF(0, 0, 1, 1));
}

struct PageCase {
    const char* name;
    CropFrameSize size;
    // Page 1 holds the landscape presets and page 0 the portrait ones.
    int expectedPage;
};

void PrintTo(const PageCase& c, std::ostream* out)
{
    *out << c.name;
}

class CropPanelPageTest : public ::testing::TestWithParam<PageCase> { };

TEST_P(CropPanelPageTest, ThePanelShowsThePresetsOfTheFramesOrientation)
{
    Details::CropPanel panel;
    // Starting on page 0 makes the landscape case a real switch and lets the square case show that
    // the page is left alone.
    panel.SetOrientationPage(0);
    // The aliasing constructor with an empty owner gives a pointer that never deletes the panel,
    // which lives on the stack. The panel is declared first so that it outlives the presenter.
    Adapters::CropPanelPresenter presenter(std::shared_ptr<ICropPanel>(std::shared_ptr<void>(), &panel));
    presenter.SetCropSize(GetParam().size);
    EXPECT_EQ(panel.GetOrientationPage(), GetParam().expectedPage);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CropPanelPageTest,
    ::testing::Values(PageCase { "Landscape", { 1280, 720 }, 1 }, PageCase { "Portrait", { 720, 1280 }, 0 },
        PageCase { "SquareKeepsThePage", { 640, 640 }, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

class PanelPresenterObserverMock : public ICropPanelPresenterObserver {
public:
    MOCK_METHOD(void, OnAspectTypeSelected, (ICropPanelPresenter::AspectType), (override));
    MOCK_METHOD(void, OnKeepAspectRatioToggled, (bool), (override));
    MOCK_METHOD(void, OnFrameOrientationChanged, (FrameOrientation), (override));
};

TEST(CropPanelPresenterTest, TheKeptBoxIsReportedOnlyWhenItChangesAndKeepsTheChosenPresetMarked)
{
    Details::CropPanel panel;
    Adapters::CropPanelPresenter presenter(std::shared_ptr<ICropPanel>(std::shared_ptr<void>(), &panel));
    StrictMock<PanelPresenterObserverMock> observer;
    presenter.RegisterEventHandler(&observer);
    EXPECT_CALL(observer, OnKeepAspectRatioToggled(true));
    presenter.SetKeepAspectRatio(true);
    // The same value again must stay silent, as the expectation allows one report.
    presenter.SetKeepAspectRatio(true);
    // Marking a preset from code must not come back as a user's selection; the strict observer
    // would fail on OnAspectTypeSelected.
    presenter.SetAspectType(ICropPanelPresenter::SixteenToNine);
    // A handle dragged while the aspect is kept leaves the preset marked.
    presenter.ClearAspectSelection();
    EXPECT_EQ(panel.GetCheckedAspectType(), ICropPanel::SixteenToNine);
    EXPECT_CALL(observer, OnKeepAspectRatioToggled(false));
    panel.findChild<QCheckBox*>(QStringLiteral("keepAspectRatioCheckBox"))->click();
    // The same call that changed nothing while the box was checked now clears the mark, because
    // the click above released the aspect.
    presenter.ClearAspectSelection();
    EXPECT_EQ(panel.GetCheckedAspectType(), ICropPanel::Unknown);
    // A value no preset has marks none.
    presenter.SetAspectType(ICropPanelPresenter::FourToThree);
    presenter.SetAspectType(ICropPanelPresenter::AspectType(42));
    EXPECT_EQ(panel.GetCheckedAspectType(), ICropPanel::Unknown);
    // The orientation button switches the page and turns the frame.
    EXPECT_CALL(observer, OnFrameOrientationChanged(ICropPanelPresenterObserver::Portrait));
    panel.findChild<QPushButton*>(QStringLiteral("frameOrientationButton"))->click();
    EXPECT_EQ(panel.GetOrientationPage(), 0);
    presenter.SetAspectType(ICropPanelPresenter::OneToOne);
    // The square preset has a button for each orientation, and on page 0 the V button is the one
    // that must be checked.
    EXPECT_TRUE(panel.findChild<QPushButton*>(QStringLiteral("aspectOneToOneVButton"))->isChecked());
    // The observer is declared after the presenter and so is destroyed first; unregistering keeps
    // the presenter from holding a dangling pointer.
    presenter.UnregisterEventHandler(&observer);
}

} // namespace
} // namespace Zelmar::Ostrel
