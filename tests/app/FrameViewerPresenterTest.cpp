/*
 * Sends mouse, enter and leave events straight to a timeline widget and checks what the presenter
 * asks for and when the picture window is visible. The events are delivered synchronously, so each
 * reaction is complete before the next check. No frame source is connected: the observer merely
 * stores the requested times, and the tests hand frames in through ShowFrame themselves. A table
 * of cases then hides the timeline in different ways and expects the picture to go too.
 */
#include "Features/Cut/Adapters/FrameViewerPresenter.h"
#include "Features/Cut/Details/FrameViewer.h"
#include "Features/Cut/Details/Timeline.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>

#include <functional>

#include <gtest/gtest.h>

using namespace Zelmar::Ostrel;

namespace {

struct Requests : UseCases::IFrameViewerPresenterObserver {
    void OnFrameRequested(std::int64_t time) override { times.push_back(time); }
    std::vector<std::int64_t> times;
};

// The trim timeline showing 2 s to 6 s of a 10 s file, with the hover picture over it.
class FrameViewerPresenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.resize(800, 200);
        timeline->setParent(&host);
        timeline->setGeometry(100, 150, 600, 30);
        timeline->SetTimeBounds(0, 10000000);
        timeline->SetWindow(2000000, 6000000);
        host.show();
        presenter.RegisterEventHandler(&requests);
    }
    void TearDown() override
    {
        // The observer is declared after the presenter and so destroyed before it; without this
        // call the presenter would outlive an observer it still knows. Detaching the timeline then
        // leaves its lifetime to the shared pointers instead of also to the parent widget.
        presenter.UnregisterEventHandler(&requests);
        timeline->setParent(nullptr);
    }

    void MoveTo(int x)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(timeline.get(), &move);
    }

    // Maps x to a time in the visible window, leaving out the inset at both sides. At x = 300 of
    // 600 the ratio is 0.5 whatever the inset is, so the result is 2000000 + 4000000 * 0.5 =
    // 4000000.
    std::int64_t TimeAt(int x) const
    {
        const int inset = timeline->SideInset();
        const double ratio = double(x - inset) / double(timeline->width() - 2 * inset);
        return std::int64_t(2000000 + 4000000 * ratio);
    }

    QWidget host;
    std::shared_ptr<Details::Timeline> timeline = std::make_shared<Details::Timeline>();
    std::shared_ptr<Details::FrameViewer> viewer = std::make_shared<Details::FrameViewer>(timeline.get());
    Adapters::FrameViewerPresenter presenter { timeline, viewer };
    Requests requests;
};

TEST_F(FrameViewerPresenterTest, ThePointerAsksForTheFrameOfTheVisibleTimeUnderIt)
{
    MoveTo(300);
    ASSERT_EQ(requests.times.size(), 1u);
    // One unit of slack allows for a different rounding of the fraction; the clamped ends below
    // must match exactly.
    EXPECT_NEAR(double(requests.times[0]), double(TimeAt(300)), 1.0);
    // Beyond the ends the time stays inside the window shown.
    MoveTo(-40);
    MoveTo(700);
    ASSERT_EQ(requests.times.size(), 3u);
    EXPECT_EQ(requests.times[1], 2000000);
    EXPECT_EQ(requests.times[2], 6000000);
}

TEST_F(FrameViewerPresenterTest, TheViewerShowsOnlyAPictureAlwaysAtItsOwnSize)
{
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(timeline.get(), &enter);
    EXPECT_FALSE(viewer->isVisible()) << "no picture yet, no empty window";

    presenter.ShowFrame(QImage());
    EXPECT_FALSE(viewer->HasPicture());
    QImage wide(1920, 400, QImage::Format_RGB32);
    wide.fill(Qt::red);
    presenter.ShowFrame(wide);
    // The source is 4.8 times as wide as high, yet the label still gets 142 by 85: the frame's
    // shape does not change the window.
    EXPECT_EQ(viewer->findChild<QLabel*>("framePreview")->pixmap(Qt::ReturnByValue).size(), QSize(142, 85));
    viewer->Show();
    EXPECT_TRUE(viewer->isVisible());

    // Kept inside the timeline at both ends.
    const QPoint timelineLeft = timeline->mapToGlobal(QPoint(0, 0));
    // The position is a fraction of the timeline, 0 for the left end and 1 for the right. The
    // viewer is a separate window, so the comparison needs global coordinates.
    presenter.SetPosition(0.0);
    EXPECT_GE(viewer->x(), timelineLeft.x());
    presenter.SetPosition(1.0);
    EXPECT_LE(viewer->x() + viewer->width(), timelineLeft.x() + timeline->width() - 2);
    EXPECT_EQ(viewer->y(), timelineLeft.y() - 97);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(timeline.get(), &leave);
    EXPECT_FALSE(viewer->isVisible());
    // Leaving has hidden the window but kept the picture. Once that is cleared, Show has nothing
    // to display and must do nothing.
    presenter.ClearFrame();
    viewer->Show();
    EXPECT_FALSE(viewer->isVisible());
}

// The picture is a window of its own: whatever takes the timeline out of sight takes it along,
// and it does not come back over a hidden timeline.
struct HidingCase {
    const char* name;
    std::function<void(QWidget& window, QWidget& timeline)> hide;
    std::function<void(QWidget& window, QWidget& timeline)> prepare = nullptr;
};

class FrameViewerHiding : public FrameViewerPresenterTest, public ::testing::WithParamInterface<HidingCase> { };

TEST_P(FrameViewerHiding, ThePictureGoesWithTheTimeline)
{
    // Must run before the picture is shown, since giving the timeline another parent hides it for
    // a moment.
    if (GetParam().prepare) {
        GetParam().prepare(host, *timeline);
    }
    QImage frame(160, 90, QImage::Format_RGB32);
    frame.fill(Qt::blue);
    presenter.ShowFrame(frame);
    viewer->Show();
    ASSERT_TRUE(viewer->isVisible());

    GetParam().hide(host, *timeline);
    EXPECT_FALSE(viewer->isVisible());
    viewer->Show();
    EXPECT_FALSE(viewer->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Table, FrameViewerHiding,
    ::testing::Values(HidingCase { "WindowHidden", [](QWidget& window, QWidget&) { window.hide(); } },
        HidingCase { "WindowClosed", [](QWidget& window, QWidget&) { window.close(); } },
        HidingCase { "TimelineHidden", [](QWidget&, QWidget& timeline) { timeline.hide(); } },
        HidingCase { "ParentOfTheTimelineHidden",
            [](QWidget& window, QWidget&) { window.findChild<QWidget*>("strip")->hide(); },
            [](QWidget& window, QWidget& timeline) {
                auto* strip = new QWidget(&window);
                strip->setObjectName("strip");
                strip->setGeometry(0, 0, 800, 200);
                // setParent hides the widget and moves it to the new parent's origin, hence the
                // geometry set again and the explicit show afterwards.
                timeline.setParent(strip);
                timeline.setGeometry(100, 150, 600, 30);
                strip->show();
                timeline.show();
            } }),
    [](const ::testing::TestParamInfo<HidingCase>& info) { return std::string(info.param.name); });

} // namespace
