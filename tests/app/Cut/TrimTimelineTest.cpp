/*
 * Drives the timeline, its markers, the zoom slider and the zoom scroll bar as real widgets and
 * checks what they show and report. The fixtures put a widget into the layout of WindowFixture and
 * show it; the tests follow with setters, keys, mouse and wheel events. The observers are gmock
 * objects, nearly all strict, so a report that no expectation names fails the test, and that is
 * how silence is checked. Times go in and come out in microseconds, while TimeToValue takes
 * milliseconds. Observers are removed before they are destroyed, since the widgets outlive them.
 */
#include "TrimWidgetsTestSupport.h"

#include "Features/Cut/Details/PlayerZoomScrollbar.h"
#include "Features/Cut/Details/Timeline.h"
#include "Features/Cut/Details/TimelineMarker.h"
#include "Features/Cut/Details/ZoomSlider.h"
#include "ui/PlaybackWidgets/AdvancedSliderThumb.h"
#include "ui/WidgetKit/ZSliderButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace Zelmar::Ostrel;
using Adapters::ITimelineMarker;
using Adapters::PresenterCutInterval;
using Entities::CutInterval;
using ::testing::_;
using ::testing::StrictMock;
using namespace Zelmar::Ostrel::TrimWidgetsSupport;

class MarkerObserver : public Adapters::ITimelineMarkerEventObserver {
public:
    // The two times are the old and the new one, in microseconds. They can be equal, as after a
    // click that moves nothing.
    MOCK_METHOD(
        void, OnPositionChanged, (std::int64_t, std::int64_t, ITimelineMarker::Type, std::uint16_t), (override));
    MOCK_METHOD(void, OnDragStarted, (ITimelineMarker::Type, std::uint16_t), (override));
    MOCK_METHOD(void, OnDragFinished, (ITimelineMarker::Type, std::uint16_t), (override));
    MOCK_METHOD(void, OnCutClicked, (), (override));
    MOCK_METHOD(void, OnDeleteClicked, (std::uint16_t), (override));
    MOCK_METHOD(void, OnTimeEdited, (std::int64_t), (override));
};

class ZoomLevelObserver : public Adapters::IZoomLevelControlObserver {
public:
    MOCK_METHOD(void, OnZoomIn, (), (override));
    MOCK_METHOD(void, OnZoomOut, (), (override));
    MOCK_METHOD(void, OnZoomLevelChanged, (int), (override));
};

class ZoomWindowObserver : public Adapters::IZoomWindowControlObserver {
public:
    MOCK_METHOD(void, OnScrollLeft, (), (override));
    MOCK_METHOD(void, OnScrollRight, (), (override));
    MOCK_METHOD(void, OnWindowRequested, (std::int64_t, std::int64_t), (override));
};

class TimelineObserver : public Adapters::ITimelineObserver {
public:
    // The position is a fraction of the track, 0.0 at its left end and 1.0 at its right end, not a
    // pixel or a time.
    MOCK_METHOD(void, OnPointerMoved, (double, bool), (override));
    MOCK_METHOD(void, OnPointerEntered, (), (override));
    MOCK_METHOD(void, OnPointerLeft, (), (override));
    MOCK_METHOD(void, OnPlaybackThumbHovered, (bool), (override));
};

// ---- timeline and markers

class TimelineTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        timeline = new Details::Timeline(window.get());
        layout->addWidget(timeline);
        Show();
        timeline->SetTimeBounds(0, 10000000);
        timeline->SetWindow(0, 10000000);
    }

    Details::TimelineMarker* Concrete(ITimelineMarker* marker)
    {
        return dynamic_cast<Details::TimelineMarker*>(marker);
    }

    Details::Timeline* timeline = nullptr;
};

TEST(TimelineRounding, MicrosecondsBecomeWholeMillisecondsHalvesAwayFromZero)
{
    // The negative halves tell this rounding from adding 500 and truncating, which would turn
    // -1500 into -1 instead of -2. The value 2500 tells it from rounding halves to even, which
    // would give 2 instead of 3.
    const std::pair<std::int64_t, std::int64_t> cases[]
        = { { 1499, 1 }, { 1500, 2 }, { -1500, -2 }, { 2600, 3 }, { 2500, 3 }, { -2500, -3 }, { 0, 0 } };
    for (const auto& [microseconds, milliseconds] : cases) {
        EXPECT_EQ(Details::Timeline::ToMilliseconds(microseconds), milliseconds) << microseconds;
    }
}

TEST_F(TimelineTest, PlaybackPositionIsReportedOnlyWhenItChanges)
{
    QSignalSpy changed(timeline, &Details::Timeline::PlaybackTimeChanged);
    timeline->SetPlaybackPosition(1499);
    // 1499 microseconds round to 1 ms and read back as 1000. The same call again leads to the same
    // position, so the count stays at one.
    EXPECT_EQ(timeline->GetPlaybackPosition(), 1000);
    timeline->SetPlaybackPosition(1499);
    EXPECT_EQ(changed.count(), 1);
    // A move of the slider by the user is reported every time.
    timeline->setValue(timeline->value() + 1);
    timeline->setValue(timeline->value() + 1);
    EXPECT_EQ(changed.count(), 3);
    // SyncPlaybackPosition moves the position without the signal, so the count is still one from
    // SetPlaybackPosition plus two from the slider moves.
    timeline->SyncPlaybackPosition(5000000);
    EXPECT_EQ(timeline->GetPlaybackPosition(), 5000000);
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(TimelineTest, MarkerIdsCountUpAndAreNotReused)
{
    ITimelineMarker* first = timeline->AddMarker(ITimelineMarker::Type::Cut, 1000000);
    ITimelineMarker* second = timeline->AddMarker(ITimelineMarker::Type::Cut, 2000000);
    // The sum is an int after promotion, so it is cast back to 16 bits; without the cast the
    // comparison would fail if the id went from 65535 to 0.
    EXPECT_EQ(static_cast<std::uint16_t>(first->GetId() + 1), second->GetId());
    const std::uint16_t secondId = second->GetId();
    // The freed id must not be handed out again: the third marker gets the id after the second
    // one, although the first is gone.
    timeline->RemoveMarker(first);
    ITimelineMarker* third = timeline->AddMarker(ITimelineMarker::Type::Cut, 3000000);
    EXPECT_EQ(static_cast<std::uint16_t>(secondId + 1), third->GetId());
    EXPECT_EQ(timeline->GetMarker(third->GetId()), third);
    EXPECT_EQ(Concrete(third)->GetThumb()->objectName(), QStringLiteral("thumb_%1").arg(third->GetId()));
    EXPECT_EQ(Concrete(timeline->GetPlaybackMarker())->GetThumb()->objectName(), QStringLiteral("thumb_playback"));
}

TEST_F(TimelineTest, SetTimeReportsOnThePlaybackMarkerOnly)
{
    StrictMock<MarkerObserver> observer;
    ITimelineMarker* playback = timeline->GetPlaybackMarker();
    ITimelineMarker* cut = timeline->AddMarker(ITimelineMarker::Type::Cut, 1000000);
    playback->AddObserver(&observer);
    cut->AddObserver(&observer);
    EXPECT_CALL(observer, OnPositionChanged(0, 2000000, ITimelineMarker::Type::Playback, playback->GetId()));
    playback->SetTime(2000000);
    // Setting the time the marker already has is still reported, unlike SetPlaybackPosition on the
    // timeline, which emits nothing for a repeated position.
    EXPECT_CALL(observer, OnPositionChanged(2000000, 2000000, ITimelineMarker::Type::Playback, playback->GetId()));
    playback->SetTime(2000000);
    cut->SetTime(4000000);
    EXPECT_EQ(cut->GetTime(), 4000000);
    playback->RemoveObserver(&observer);
    cut->RemoveObserver(&observer);
}

TEST_F(TimelineTest, ThumbMovesBelowOneMillisecondSendNothingAndAClickSendsTheSameTime)
{
    StrictMock<MarkerObserver> observer;
    ITimelineMarker* cut = timeline->AddMarker(ITimelineMarker::Type::Cut, 1000000);
    cut->AddObserver(&observer);
    auto* thumb = Concrete(cut)->GetThumb();
    // One slider step is a small enough part of the ten seconds to stay within the same
    // millisecond. No expectation is set yet, so a report here would fail the test.
    thumb->setValue(thumb->value() + 1);
    EXPECT_CALL(observer, OnPositionChanged(1000000, 1000000, ITimelineMarker::Type::Cut, cut->GetId()));
    QTest::mouseClick(thumb, Qt::LeftButton);
    EXPECT_CALL(observer, OnPositionChanged(1000000, 1500000, ITimelineMarker::Type::Cut, cut->GetId()));
    // TimeToValue takes milliseconds, so 1500 here arrives as 1500000 microseconds. The old time
    // is still 1000000, as the single step before did not change it.
    thumb->setValue(timeline->TimeToValue(1500));
    cut->RemoveObserver(&observer);
}

TEST_F(TimelineTest, TimeTypedBeyondTheEndIsHeldAtTheEnd)
{
    StrictMock<MarkerObserver> observer;
    ITimelineMarker* playback = timeline->GetPlaybackMarker();
    playback->AddObserver(&observer);
    auto* edit = qobject_cast<QTimeEdit*>(Concrete(playback)->GetTimeEdit());
    ASSERT_NE(edit, nullptr);
    // The edit's own maximum is raised first; a low one would make QTimeEdit cut the 30 seconds
    // back itself, and the marker's limit would go untested.
    edit->setMaximumTime(QTime(23, 0));
    edit->setTime(QTime(0, 0, 30));
    EXPECT_CALL(observer, OnTimeEdited(10000000));
    // Setting the time from code does not emit editingFinished, so the test emits it. The marker
    // then limits 30 s to the bound of 10 s, reports 10000000 and writes the limited time back
    // into the edit.
    emit edit->editingFinished();
    EXPECT_EQ(edit->time(), QTime(0, 0, 10));
    playback->RemoveObserver(&observer);
}

TEST_F(TimelineTest, AButtonAskedForWhileHiddenAppearsWithTheMarker)
{
    ITimelineMarker* cut = timeline->AddMarker(ITimelineMarker::Type::Cut, 1000000);
    QPushButton* remove = Concrete(cut)->GetButton(ITimelineMarker::MarkerButton::Delete);
    cut->SetVisible(false);
    // The request comes while the marker is hidden and must be remembered: the button stays hidden
    // now and appears when the marker is shown again.
    cut->SetButtonState(ITimelineMarker::MarkerButton::Delete, ITimelineMarker::ButtonProperty::Visible, true);
    EXPECT_FALSE(remove->isVisible());
    cut->SetVisible(true);
    EXPECT_TRUE(remove->isVisible());
    EXPECT_EQ(remove->objectName(), QStringLiteral("markerDeleteButton"));
    EXPECT_FALSE(remove->accessibleName().isEmpty());
}

TEST_F(TimelineTest, DeleteButtonAnswersCtrlDelete)
{
    StrictMock<MarkerObserver> observer;
    ITimelineMarker* cut = timeline->AddMarker(ITimelineMarker::Type::Cut, 1000000);
    cut->AddObserver(&observer);
    cut->SetButtonState(ITimelineMarker::MarkerButton::Delete, ITimelineMarker::ButtonProperty::Visible, true);
    EXPECT_CALL(observer, OnDeleteClicked(cut->GetId()));
    QTest::keyClick(window.get(), Qt::Key_Delete, Qt::ControlModifier);
    cut->RemoveObserver(&observer);
}

TEST_F(TimelineTest, FloatingControlsFollowTheTimelineIntoItsWindow)
{
    auto* loose = new Details::Timeline();
    auto* marker = dynamic_cast<Details::TimelineMarker*>(loose->GetPlaybackMarker());
    ASSERT_EQ(marker->GetTimeEdit()->parentWidget(), loose);
    layout->addWidget(loose);
    loose->show();
    QApplication::processEvents();
    EXPECT_EQ(marker->GetTimeEdit()->parentWidget(), window.get());
    EXPECT_EQ(marker->GetButton(ITimelineMarker::MarkerButton::Cut)->parentWidget(), window.get());
    // QWidget::setParent hides the widget it moves, so the edit has to be shown again after the
    // change. As a child of the window it is no longer clipped to the timeline's area.
    EXPECT_TRUE(marker->GetTimeEdit()->isVisible());
}

struct RangeCase {
    const char* name;
    std::int64_t start;
    std::int64_t end;
    bool deleted;
    bool selected;
    int ranges;
    // The expected tag, where -1 stands for a range without one.
    int tag;
};

class TimelineRanges : public TimelineTest, public ::testing::WithParamInterface<RangeCase> { };

TEST_P(TimelineRanges, SegmentsBecomeRangesOfTheVisibleWindow)
{
    const RangeCase& range = GetParam();
    timeline->SetWindow(2000000, 6000000);
    timeline->setRanges({});
    CutInterval interval(1, range.start, range.end, range.deleted);
    PresenterCutInterval record(interval);
    record.selected = range.selected;
    timeline->SetCutIntervals({ record });
    const auto ranges = timeline->ranges();
    ASSERT_EQ(ranges.size(), range.ranges);
    if (range.ranges == 1) {
        // The expected edges are limited to the window of 2 s to 6 s. For the segment from 1 s to
        // 3 s the start is max(1000, 2000) = 2000 and the end min(3000, 6000) = 3000, both in
        // milliseconds.
        EXPECT_EQ(ranges[0].start, timeline->TimeToValue(std::max<std::int64_t>(range.start / 1000, 2000)));
        EXPECT_EQ(ranges[0].end, timeline->TimeToValue(std::min<std::int64_t>(range.end / 1000, 6000)));
        EXPECT_EQ(ranges[0].tag.has_value(), range.tag >= 0);
        if (range.tag >= 0) {
            EXPECT_EQ(*ranges[0].tag, range.tag);
        }
    }
}

// A deleted segment gets tag 1 when selected and 0 when not; a kept one has no tag even when
// selected. The case name becomes part of the test name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, TimelineRanges,
    ::testing::Values(RangeCase { "Outside", 7000000, 9000000, false, false, 0, -1 },
        RangeCase { "CrossingIsClipped", 1000000, 3000000, false, false, 1, -1 },
        RangeCase { "DeletedSelected", 3000000, 4000000, true, true, 1, 1 },
        RangeCase { "DeletedNotSelected", 3000000, 4000000, true, false, 1, 0 },
        RangeCase { "KeptHasNoTag", 3000000, 4000000, false, true, 1, -1 }),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

TEST_F(TimelineTest, RemovingAMarkerClearsTheRangesAndClearingIntervalsDoesNot)
{
    timeline->SetCutIntervals({ PresenterCutInterval(CutInterval(1, 0, 5000000, false)) });
    // Clearing the intervals leaves the range in place, whereas removing a marker empties the
    // list. After a removal the intervals have to be set again for the ranges to return.
    timeline->ClearCutIntervals();
    EXPECT_EQ(timeline->ranges().size(), 1);
    timeline->RemoveMarker(timeline->AddMarker(ITimelineMarker::Type::Cut, 5000000));
    EXPECT_TRUE(timeline->ranges().isEmpty());
}

TEST_F(TimelineTest, WheelZoomsAndCtrlWheelScrolls)
{
    StrictMock<ZoomLevelObserver> levels;
    StrictMock<ZoomWindowObserver> windows;
    timeline->AddObserver(static_cast<Adapters::IZoomLevelControlObserver*>(&levels));
    timeline->AddObserver(static_cast<Adapters::IZoomWindowControlObserver*>(&windows));
    const auto wheel = [this](int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWheelEvent event(QPointF(10, 10), QPointF(timeline->mapToGlobal(QPoint(10, 10))), QPoint(), QPoint(0, delta),
            Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(timeline, &event);
    };
    EXPECT_CALL(levels, OnZoomIn());
    wheel(120);
    // A delta of 0 zooms out just like -120, hence two calls.
    EXPECT_CALL(levels, OnZoomOut()).Times(2);
    wheel(-120);
    wheel(0);
    // With Ctrl a delta of 0 scrolls right, and the key Ctrl+Right adds the second call.
    EXPECT_CALL(windows, OnScrollRight()).Times(2);
    wheel(0, Qt::ControlModifier);
    QTest::keyClick(timeline, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_CALL(windows, OnScrollLeft());
    wheel(120, Qt::ControlModifier);
    EXPECT_CALL(windows, OnScrollLeft());
    QTest::keyClick(timeline, Qt::Key_Left, Qt::ControlModifier);
    timeline->RemoveObserver(static_cast<Adapters::IZoomLevelControlObserver*>(&levels));
    timeline->RemoveObserver(static_cast<Adapters::IZoomWindowControlObserver*>(&windows));
}

TEST_F(TimelineTest, PointerIsReportedRelativeToTheTrack)
{
    TimelineObserver observer;
    timeline->AddObserver(static_cast<Adapters::ITimelineObserver*>(&observer));
    const int inset = timeline->SideInset();
    EXPECT_CALL(observer, OnPlaybackThumbHovered(_)).Times(::testing::AnyNumber());
    EXPECT_CALL(observer, OnPointerEntered()).Times(::testing::AnyNumber());
    const auto move = [this](int x) {
        const QPoint point(x, timeline->height() - 2);
        QMouseEvent event(
            QEvent::MouseMove, point, timeline->mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(timeline, &event);
    };
    // The track starts SideInset pixels from the left edge and ends as many from the right. The
    // results must be exactly 0.0 and 1.0, because gmock compares the doubles with ==.
    EXPECT_CALL(observer, OnPointerMoved(0.0, false));
    move(inset);
    EXPECT_CALL(observer, OnPointerMoved(1.0, false));
    move(timeline->width() - inset);
    timeline->RemoveObserver(static_cast<Adapters::ITimelineObserver*>(&observer));
}

// ---- zoom slider and scroll bar

class ZoomSliderTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        slider = new Details::ZoomSlider(window.get());
        layout->addWidget(slider);
        Show();
        slider->AddObserver(static_cast<Adapters::IZoomLevelControlObserver*>(&levels));
        slider->AddObserver(static_cast<Adapters::IZoomWindowControlObserver*>(&windows));
        slider->SetLevelCount(6);
    }
    void TearDown() override
    {
        // The mocks are members of this fixture and are destroyed before the members of the base
        // class, so the slider has to let go of them here.
        slider->RemoveObserver(static_cast<Adapters::IZoomLevelControlObserver*>(&levels));
        slider->RemoveObserver(static_cast<Adapters::IZoomWindowControlObserver*>(&windows));
    }
    QSlider* Levels() { return slider->findChild<QSlider*>("zoomLevelSlider"); }

    StrictMock<ZoomLevelObserver> levels;
    StrictMock<ZoomWindowObserver> windows;
    Details::ZoomSlider* slider = nullptr;
};

TEST_F(ZoomSliderTest, SetLevelIsSilentAndUserMovesAreReported)
{
    slider->SetLevel(3);
    EXPECT_EQ(Levels()->value(), 3);
    EXPECT_CALL(levels, OnZoomLevelChanged(4));
    Levels()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // The highest value is the count minus one. QSlider pulls the value down from 4 to the new
    // maximum 0, and that move must not be reported either.
    slider->SetLevelCount(1);
    EXPECT_EQ(Levels()->maximum(), 0);
}

TEST_F(ZoomSliderTest, WheelZoomsWithoutMovingTheSlider)
{
    slider->SetLevel(2);
    const auto wheel = [this](int delta) {
        QWheelEvent event(QPointF(5, 5), QPointF(Levels()->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, delta),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Levels(), &event);
    };
    // A plain QSlider would change its value on the wheel. Here the wheel becomes a zoom step for
    // the observer and the value stays at 2.
    EXPECT_CALL(levels, OnZoomIn());
    wheel(120);
    EXPECT_CALL(levels, OnZoomOut());
    wheel(0);
    EXPECT_EQ(Levels()->value(), 2);
}

class ZoomSliderKeys : public ZoomSliderTest, public ::testing::WithParamInterface<KeyCase> { };

TEST_P(ZoomSliderKeys, KeysZoomAndScroll)
{
    // The order must match the numbers in the table below, where 0 is zoom in and 3 is scroll
    // right.
    enum { In, Out, Left, Right };
    switch (GetParam().expected) {
    case In:
        EXPECT_CALL(levels, OnZoomIn());
        break;
    case Out:
        EXPECT_CALL(levels, OnZoomOut());
        break;
    case Left:
        EXPECT_CALL(windows, OnScrollLeft());
        break;
    case Right:
        EXPECT_CALL(windows, OnScrollRight());
        break;
    }
    QTest::keyClick(window.get(), static_cast<Qt::Key>(GetParam().key), GetParam().modifiers);
}

// Ctrl with the equals key zooms in as well, because on many keyboards plus shares that key and
// needs Shift.
INSTANTIATE_TEST_SUITE_P(Table, ZoomSliderKeys,
    ::testing::Values(KeyCase { "CtrlPlus", Qt::Key_Plus, Qt::ControlModifier, 0 },
        KeyCase { "CtrlEqual", Qt::Key_Equal, Qt::ControlModifier, 0 },
        KeyCase { "CtrlMinus", Qt::Key_Minus, Qt::ControlModifier, 1 },
        KeyCase { "CtrlLeft", Qt::Key_Left, Qt::ControlModifier, 2 },
        KeyCase { "CtrlRight", Qt::Key_Right, Qt::ControlModifier, 3 }),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(ZoomSliderTest, HidingKeepsTheFrameAndUnknownControlsAreIgnored)
{
    // SetVisible hides the contents but keeps the widget itself visible, so it goes on taking its
    // place in the layout. QWidget::setVisible would hide the frame too.
    slider->SetVisible(false);
    EXPECT_TRUE(slider->isVisible());
    EXPECT_FALSE(Levels()->isVisible());
    slider->SetControlEnabled(static_cast<Adapters::ZoomControl>(7), false);
    EXPECT_TRUE(slider->findChild<QPushButton*>("zoomIn")->isEnabled());
}

class ScrollbarTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        scrollbar = new Details::PlayerZoomScrollbar(window.get());
        // The fixed width makes the pixel numbers in the tests exact: 400 pixels for ten seconds
        // are 40 pixels a second.
        scrollbar->setFixedWidth(400);
        layout->addWidget(scrollbar);
        Show();
        scrollbar->AddObserver(&windows);
    }
    void TearDown() override { scrollbar->RemoveObserver(&windows); }

    StrictMock<ZoomWindowObserver> windows;
    Details::PlayerZoomScrollbar* scrollbar = nullptr;
};

TEST_F(ScrollbarTest, HandleStandsForTheWindow)
{
    ASSERT_EQ(scrollbar->contentsRect().width(), 400);
    scrollbar->SetTimeBounds(0, 10000000);
    scrollbar->SetWindow(0, 10000000);
    EXPECT_FALSE(scrollbar->IsPainted());
    scrollbar->SetWindow(2500000, 5000000);
    EXPECT_TRUE(scrollbar->IsPainted());
    // The bar counts in pixels. A window of 2.5 s out of 10 s gives a handle of 400 * 2.5 / 10 =
    // 100, which leaves 400 - 100 = 300 as the maximum. Its start at 2.5 s is value 100.
    EXPECT_EQ(scrollbar->pageStep(), 100);
    EXPECT_EQ(scrollbar->singleStep(), 100);
    EXPECT_EQ(scrollbar->maximum(), 300);
    EXPECT_EQ(scrollbar->value(), 100);
    // Value 200 of 400 pixels is half of ten seconds, so the requested window starts at 5 s and
    // keeps its length of 2.5 s.
    EXPECT_CALL(windows, OnWindowRequested(5000000, 7500000));
    scrollbar->setValue(200);
}

TEST_F(ScrollbarTest, CtrlArrowsScrollOnceAndPlainArrowsStepAHandle)
{
    scrollbar->SetTimeBounds(0, 10000000);
    scrollbar->SetWindow(2500000, 5000000);
    scrollbar->setFocus();
    // Ctrl+Right is one step of the presenter, not also a step of the bar.
    EXPECT_CALL(windows, OnScrollRight());
    QTest::keyClick(scrollbar, Qt::Key_Right, Qt::ControlModifier);
    // The bar is still at 100, as the mock moves nothing, so one step of 100 leads to 200 and a
    // window from 5 s. Had Ctrl+Right moved the bar too, the request would start at 7.5 s.
    EXPECT_CALL(windows, OnWindowRequested(5000000, 7500000));
    QTest::keyClick(scrollbar, Qt::Key_Right);
}

TEST_F(ScrollbarTest, IndicatorIsCentredOnThePosition)
{
    scrollbar->SetTimeBounds(0, 10000000);
    scrollbar->SetWindow(2500000, 5000000);
    scrollbar->SetIndicatorPosition(0);
    EXPECT_EQ(scrollbar->IndicatorRect().x(), 0);
    // The position is measured against the whole bounds, not the window, and half the width is
    // taken off. With a width of 4, time 0 gives 0 - 2 = -2, and 5 s gives 400 * 5 / 10 - 2 = 198.
    scrollbar->SetIndicatorWidth(4);
    EXPECT_EQ(scrollbar->IndicatorRect().x(), -2);
    scrollbar->SetIndicatorPosition(5000000);
    EXPECT_EQ(scrollbar->IndicatorRect().x(), 198);
}

} // namespace
