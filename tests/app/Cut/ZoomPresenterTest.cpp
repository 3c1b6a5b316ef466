/*
 * Checks how a zoom level becomes the visible window of the timeline. The tests with a rig build a
 * TrimRig for a file length in microseconds, drive the zoom through child widgets found by object
 * name or through the presenters, and read the outcome from the timeline, scroll bar, time scale
 * or marker thumb. Position and zoom act together: the playback position decides where a new
 * window lies, and the level decides how wide it is. The level count is checked without widgets,
 * through a static function.
 */
#include "TrimRig.h"

#include "ui/PlaybackWidgets/AdvancedSliderThumb.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace TrimTest;
using Zelmar::Ostrel::Adapters::ZoomPresenter;

constexpr std::int64_t Second = 1000000;

struct LevelCase {
    std::int64_t duration;
    int levels;
};

class ZoomLevelCount : public ::testing::TestWithParam<LevelCase> { };

TEST_P(ZoomLevelCount, FollowsTheDuration)
{
    EXPECT_EQ(ZoomPresenter::LevelCountForDuration(GetParam().duration), GetParam().levels);
}

// The first edge lies at 2 s: that length still has one level, and one microsecond more gives
// three. Zero and negative lengths also give one level. The count is 25 at both 3 hours and 100
// hours, which pins the upper limit.
INSTANTIATE_TEST_SUITE_P(Durations, ZoomLevelCount,
    ::testing::Values(LevelCase { 0, 1 }, LevelCase { -5, 1 }, LevelCase { 2000000, 1 }, LevelCase { 2000001, 3 },
        LevelCase { 10 * Second, 6 }, LevelCase { 60 * Second, 11 }, LevelCase { 600 * Second, 17 },
        LevelCase { 3600 * Second, 22 }, LevelCase { 7200 * Second, 24 }, LevelCase { 3 * 3600 * Second, 25 },
        LevelCase { 100 * 3600 * Second, 25 }));

// Zooming in makes this smaller, while scrolling and following the playback position must leave it
// equal.
std::int64_t Width(const TrimRig& rig)
{
    return rig.timeline->GetWindowEnd() - rig.timeline->GetWindowStart();
}

// findChild gives null when no button has this object name, and the callers dereference the result
// at once.
QPushButton* ZoomButton(TrimRig& rig, const char* name)
{
    return rig.zoomSlider->findChild<QPushButton*>(QString::fromLatin1(name));
}

TEST(ZoomPresenterTest, ShortFileHasOneLevelAndNoZoom)
{
    TrimRig rig(2 * Second);
    EXPECT_FALSE(ZoomButton(rig, "zoomIn")->isEnabled());
    EXPECT_FALSE(ZoomButton(rig, "zoomOut")->isEnabled());
    EXPECT_FALSE(rig.zoomSlider->findChild<QSlider*>("zoomLevelSlider")->isEnabled());
    // A click on a disabled QPushButton does nothing, so the window keeps the full 2 s.
    ZoomButton(rig, "zoomIn")->click();
    EXPECT_EQ(Width(rig), 2 * Second);
}

TEST(ZoomPresenterTest, UnknownDurationZoomsNothingAndStaysWhole)
{
    TrimRig rig(0);
    ZoomButton(rig, "zoomIn")->click();
    EXPECT_EQ(rig.timeline->GetWindowStart(), 0);
    EXPECT_EQ(rig.timeline->GetWindowEnd(), 0);
    EXPECT_FALSE(rig.scrollbar->IsPainted());
}

TEST(ZoomPresenterTest, LevelsOfATenSecondFile)
{
    TrimRig rig(10 * Second);
    auto* slider = rig.zoomSlider->findChild<QSlider*>("zoomLevelSlider");
    // Levels count from 0, so the six levels of a 10 s file end at slider value 5.
    EXPECT_EQ(slider->maximum(), 5);
    slider->setValue(1);
    // 10 s is five times the narrowest window of 2 s, and level 1 divides by the sixth root of 5,
    // about 1.31, which gives about 7.65 s.
    EXPECT_NEAR(static_cast<double>(Width(rig)), 10.0 * Second / std::pow(5.0, 1.0 / 6.0), 1000);
    slider->setValue(5);
    // The same step would leave level 5 at about 2.6 s, so the last level has to land exactly on 2
    // s instead.
    EXPECT_EQ(Width(rig), 2 * Second);
    EXPECT_FALSE(ZoomButton(rig, "zoomIn")->isEnabled());
    EXPECT_TRUE(ZoomButton(rig, "zoomOut")->isEnabled());
}

TEST(ZoomPresenterTest, ZoomKeepsTheVisiblePlaybackPositionInPlace)
{
    TrimRig rig(100 * Second);
    rig.presenter->SetPlaybackTime(25 * Second);
    ZoomButton(rig, "zoomIn")->click();
    // Share of the window that lies left of the playback position: 25 s of 100 s is 0.25 before
    // the zoom and must still be 0.25 after it.
    const double place = static_cast<double>(25 * Second - rig.timeline->GetWindowStart()) / Width(rig);
    EXPECT_LT(Width(rig), 100 * Second);
    EXPECT_NEAR(place, 0.25, 0.001);
}

TEST(ZoomPresenterTest, WindowAskedBeyondTheEndIsMovedBackWithItsWidth)
{
    TrimRig rig(100 * Second);
    ZoomButton(rig, "zoomIn")->click();
    const std::int64_t width = Width(rig);
    rig.zoom->SetPlaybackTime(0);
    // The scroll bar asks; the presenter limits.
    rig.scrollbar->setValue(rig.scrollbar->maximum() + 50);
    EXPECT_EQ(rig.timeline->GetWindowEnd(), 100 * Second);
    // An equal width shows that the window was shifted back as a whole, not cut off at the end of
    // the file.
    EXPECT_EQ(Width(rig), width);
}

TEST(ZoomPresenterTest, WindowFollowsThePlaybackPositionEvenWithZoomOff)
{
    TrimRig rig(100 * Second);
    ZoomButton(rig, "zoomIn")->click();
    const std::int64_t width = Width(rig);
    rig.zoom->SetZoomEnabled(false);
    rig.zoom->SetPlaybackTime(90 * Second);
    // A position to the right of the window becomes its end, and below a position to the left
    // becomes its start, so the window moves no further than it must.
    EXPECT_EQ(rig.timeline->GetWindowEnd(), 90 * Second);
    EXPECT_EQ(Width(rig), width);
    rig.zoom->SetPlaybackTime(1 * Second);
    EXPECT_EQ(rig.timeline->GetWindowStart(), 1 * Second);
}

TEST(ZoomPresenterTest, ScrollAtTheStartKeepsTheWindow)
{
    TrimRig rig(100 * Second);
    ZoomButton(rig, "zoomIn")->click();
    rig.zoom->ResetZoom();
    ZoomButton(rig, "zoomIn")->click();
    rig.zoom->SetPlaybackTime(0);
    const std::int64_t width = Width(rig);
    rig.timeline->setFocus();
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::ControlModifier);
    QApplication::sendEvent(rig.timeline.get(), &left);
    EXPECT_EQ(rig.timeline->GetWindowStart(), 0);
    EXPECT_EQ(Width(rig), width);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier);
    QApplication::sendEvent(rig.timeline.get(), &right);
    // One Ctrl+Right step is a tenth of the visible width, so the step shrinks as the zoom goes
    // in.
    EXPECT_EQ(rig.timeline->GetWindowStart(), width / 10);
}

struct FormatCase {
    std::int64_t duration;
    int level;
    const char* format;
};

class ZoomTimeFormat : public ::testing::TestWithParam<FormatCase> { };

TEST_P(ZoomTimeFormat, FollowsTheWindowAndTheFile)
{
    TrimRig rig(GetParam().duration);
    rig.zoomSlider->findChild<QSlider*>("zoomLevelSlider")->setValue(GetParam().level);
    EXPECT_EQ(rig.timeScale->GetTicksTimeFormat().toStdString(), GetParam().format);
    EXPECT_EQ(rig.timeScale->GetBoundsTimeFormat().toStdString(), GetParam().format);
}

// Milliseconds depend on the window and hours on the file. A 60 s window still shows milliseconds
// and one microsecond more drops them; a file of exactly one hour shows hours and one microsecond
// less does not. Level 21, the last of an hour-long file, shows both.
INSTANTIATE_TEST_SUITE_P(Windows, ZoomTimeFormat,
    ::testing::Values(FormatCase { 60 * Second, 0, "mm:ss.zzz" }, FormatCase { 60 * Second + 1, 0, "mm:ss" },
        FormatCase { 3600 * Second, 0, "hh:mm:ss" }, FormatCase { 3600 * Second, 21, "hh:mm:ss.zzz" },
        FormatCase { 3600 * Second - 1, 0, "mm:ss" }));

TEST(ZoomPresenterTest, MarkersOutsideTheWindowAreHidden)
{
    TrimRig rig(100 * Second);
    // The cut button places its marker at the playback position, so the position goes to 90 s
    // first and back to 0 before the zoom, which leaves the marker outside the window.
    rig.presenter->SetPlaybackTime(90 * Second);
    rig.cutControls->findChild<QPushButton*>("cutWidgetSetCutMarkerButton")->click();
    rig.presenter->SetPlaybackTime(0);
    ZoomButton(rig, "zoomIn")->click();
    auto* marker = dynamic_cast<Zelmar::Ostrel::Details::TimelineMarker*>(rig.CutMarkerAt(90 * Second));
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->GetThumb()->isHidden());
    rig.zoom->ResetZoom();
    EXPECT_FALSE(marker->GetThumb()->isHidden());
}

} // namespace
