/*
 * Drives a timeline presenter through real widgets and checks what it reports about cut segments,
 * playback and zoom. Compact strings keep the tables readable: Parse turns a segment list into
 * intervals to hand over, RunOperations turns edits into button clicks and mouse drags, and
 * Describe turns the list last recorded back into text to compare. Each test builds its own
 * TrimRig, so markers and recorded notices do not carry over. Times in the strings are seconds,
 * while the presenter takes whole microseconds.
 */
#include "TrimRig.h"

#include "ui/PlaybackWidgets/AdvancedSliderThumb.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QStringList>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

using namespace TrimTest;
using Zelmar::Ostrel::Adapters::ITimelineMarker;
using Zelmar::Ostrel::Adapters::PlayerCutControl;
using Zelmar::Ostrel::Adapters::PresenterCutInterval;
using Zelmar::Ostrel::Entities::CutInterval;

// Rounds instead of truncating, because a decimal such as 5.001 has no exact double and could
// otherwise land one microsecond short; markers are looked up by exact time.
std::int64_t Seconds(double seconds)
{
    return static_cast<std::int64_t>(std::llround(seconds * 1000000.0));
}

// The 'g' format drops trailing zeros, so 5000000 becomes "5" and 5001000 becomes "5.001", the
// same spelling the tables use.
QString SecondsText(std::int64_t microseconds)
{
    return QString::number(microseconds / 1000000.0, 'g', 10);
}

// "0-5 5-10D" : start-end in seconds, D deleted, S saved.
QString Describe(const std::vector<PresenterCutInterval>& list)
{
    QStringList parts;
    for (const PresenterCutInterval& record : list) {
        QString text = SecondsText(record.interval.start) + "-" + SecondsText(record.interval.end);
        if (record.interval.deleted) {
            text += "D";
        }
        if (record.interval.saved) {
            text += "S";
        }
        parts << text;
    }
    return parts.join(' ');
}

// Reads the notation Describe writes and numbers the intervals from 1 in text order. "0-2 2-4D
// 4-10S" gives three intervals, the third being number 3, from 4000000 to 10000000, saved and not
// deleted. Each part must hold a '-', since both bounds are indexed unchecked.
std::vector<PresenterCutInterval> Parse(const QString& text)
{
    std::vector<PresenterCutInterval> list;
    std::uint32_t number = 1;
    for (QString part : text.split(' ', Qt::SkipEmptyParts)) {
        const bool saved = part.contains('S');
        const bool deleted = part.contains('D');
        part.remove('S').remove('D');
        const QStringList bounds = part.split('-');
        CutInterval interval(number++, Seconds(bounds[0].toDouble()), Seconds(bounds[1].toDouble()), deleted);
        interval.saved = saved;
        list.emplace_back(interval);
    }
    return list;
}

QPushButton* Button(QWidget* parent, const char* name)
{
    return parent->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Replays a drag on the marker's thumb: press, a small move, two slider values, release. sendEvent
// delivers at once, so the whole drag is over on return. A failed ASSERT leaves only this
// function, not the calling test.
void DragMarker(TrimRig& rig, ITimelineMarker* marker, std::int64_t target)
{
    auto* concrete = dynamic_cast<Zelmar::Ostrel::Details::TimelineMarker*>(marker);
    ASSERT_NE(concrete, nullptr);
    Zelmar::Gui::AdvancedSliderThumb* thumb = concrete->GetThumb();
    // Read before the press, because the small move below may already shift the marker.
    const std::int64_t start = marker->GetTime();
    const QPoint centre = thumb->rect().center();
    QMouseEvent press(
        QEvent::MouseButtonPress, centre, thumb->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(thumb, &press);
    const QPoint moved = centre + QPoint(3, 0);
    // For a move event the changed button is NoButton, while the held buttons must still include
    // the left one for it to count as a drag.
    QMouseEvent move(QEvent::MouseMove, moved, thumb->mapToGlobal(moved), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(thumb, &move);
    // Back to where the drag began, then one step onto the wanted millisecond: the guards judge
    // that last step.
    thumb->setValue(rig.timeline->TimeToValue(Zelmar::Ostrel::Details::Timeline::ToMilliseconds(start)));
    thumb->setValue(rig.timeline->TimeToValue(Zelmar::Ostrel::Details::Timeline::ToMilliseconds(target)));
    QMouseEvent release(
        QEvent::MouseButtonRelease, moved, thumb->mapToGlobal(moved), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(thumb, &release);
}

// Operations: m5 set a marker at 5 s; x7 cut with the playback position at 7 s; d5 press the
// delete button of the marker at 5 s (when it is shown); g5>8 drag the marker at 5 s to 8 s.
void RunOperations(TrimRig& rig, const QString& operations)
{
    // Runs the operations strictly left to right, each on the state the previous one left. A
    // missing marker ends the loop and records a failure, but the calling test goes on to its own
    // checks.
    for (const QString& operation : operations.split(' ', Qt::SkipEmptyParts)) {
        const QChar kind = operation[0];
        const QString argument = operation.mid(1);
        if (kind == 'm' || kind == 'x') {
            // The buttons act at the playback position, so it has to be set before the click.
            rig.presenter->SetPlaybackTime(Seconds(argument.toDouble()));
            Button(rig.cutControls.get(), kind == 'm' ? "cutWidgetSetCutMarkerButton" : "cutWidgetCutButton")->click();
        } else if (kind == 'd') {
            rig.presenter->SetPlaybackTime(Seconds(argument.toDouble()));
            auto* marker
                = dynamic_cast<Zelmar::Ostrel::Details::TimelineMarker*>(rig.CutMarkerAt(Seconds(argument.toDouble())));
            ASSERT_NE(marker, nullptr) << operation.toStdString();
            QPushButton* remove = marker->GetButton(ITimelineMarker::MarkerButton::Delete);
            // click() on a Qt button checks that it is enabled, not that it is visible, so this
            // test stands in for a user who cannot press a hidden button. It relies on the rig's
            // window being shown.
            if (remove->isVisible()) {
                remove->click();
            }
        } else if (kind == 'g') {
            const QStringList times = argument.split('>');
            // The marker is looked up at its present time, so after g5>8 a later operation must
            // name it as 8.
            ITimelineMarker* marker = rig.CutMarkerAt(Seconds(times[0].toDouble()));
            ASSERT_NE(marker, nullptr) << operation.toStdString();
            DragMarker(rig, marker, Seconds(times[1].toDouble()));
        }
    }
}

struct EditCase {
    const char* name;
    const char* initial;
    const char* operations;
    const char* expected;
    // In seconds; a negative value keeps the limit TrimRig has set. The minimal length below is in
    // microseconds.
    double deletedLimit = -1;
    std::int64_t minimalLength = 4200;
};

void PrintTo(const EditCase& value, std::ostream* out)
{
    *out << value.name;
}

class TimelinePresenterEdits : public ::testing::TestWithParam<EditCase> { };

TEST_P(TimelinePresenterEdits, MarkersBecomeSegmentsThatKeepTheirFlags)
{
    const EditCase& edit = GetParam();
    TrimRig rig(Seconds(10));
    rig.presenter->SetMinimalIntervalLength(edit.minimalLength);
    if (edit.deletedLimit >= 0) {
        rig.presenter->SetDeletedDurationLimit(Seconds(edit.deletedLimit));
    }
    // An empty string skips the hand-over altogether, so the case starts from a presenter that was
    // given no list.
    if (*edit.initial) {
        rig.presenter->SetIntervals(Parse(QString::fromLatin1(edit.initial)));
    }
    RunOperations(rig, QString::fromLatin1(edit.operations));
    // Also holds for "" when no change was ever reported, since the recorded list starts empty.
    EXPECT_EQ(Describe(rig.recorder.last).toStdString(), edit.expected);
    // Numbers run 1, 2, 3 … in time order and the segments tile the file.
    for (std::size_t index = 0; index < rig.recorder.last.size(); ++index) {
        EXPECT_EQ(rig.recorder.last[index].interval.number, index + 1);
        if (index > 0) {
            EXPECT_EQ(rig.recorder.last[index - 1].interval.end, rig.recorder.last[index].interval.start);
        }
    }
}

// In the merge case, m3 m6 x4 gives 3-6D, m5 splits it into 3-5D 5-6D, and d5 joins the equal
// halves again. Moving 5 to 1 would delete 9 s: over the limit of 8, so the marker returns to 5,
// but under 9.5, so it stays. With a minimum of 100000 (0.1 s), the 0.05 s segment 5-5.05D ends up
// as 4.95-5.05, exactly the minimum. The last case sets markers 1000 microseconds apart, below the
// default 4200.
INSTANTIATE_TEST_SUITE_P(Table, TimelinePresenterEdits,
    ::testing::Values(EditCase { "OneMarkerMakesTwoSegments", "", "m5", "0-5 5-10" },
        EditCase { "MarkerOnABoundAddsNothing", "", "m0 m10", "" },
        EditCase { "MarkerOnAMarkerAddsNothing", "", "m5 m5", "0-5 5-10" },
        EditCase { "CutDeletesTheSegmentUnderThePosition", "", "m5 x7", "0-5 5-10D" },
        EditCase { "MarkerInsideADeletedSegmentKeepsBothHalvesDeleted", "", "m5 x7 m7", "0-5 5-7D 7-10D" },
        EditCase { "DeletingAMarkerBetweenDeletedSegmentsMerges", "", "m3 m6 x4 m5 d5", "0-3 3-6D 6-10" },
        EditCase { "DeleteButtonHiddenWhileFlagsDiffer", "", "m5 m7 x6 d7", "0-5 5-7D 7-10" },
        EditCase { "DeletingTheLastMarkerEmptiesTheList", "", "m5 d5", "" },
        EditCase { "DragAcrossAMarkerSwallowsIt", "", "m5 m7 g5>8", "0-8 8-10" },
        EditCase { "DragAcrossKeepsTheNeighboursFlags", "", "m5 m7 x8 g5>8", "0-8 8-10D" },
        EditCase { "SavedFlagSurvivesAMarkerElsewhere", "0-5S 5-10", "m7", "0-5S 5-7 7-10" },
        EditCase { "SavedFlagGoesWhenABorderMoves", "0-5S 5-10", "g5>4", "0-4 4-10" },
        EditCase { "HandedOverListMakesItsMarkers", "0-2 2-4D 4-10S", "", "0-2 2-4D 4-10S" },
        EditCase { "GrowingADeletedSegmentToTheLimitPutsTheMarkerBack", "", "m5 x7 g5>1", "0-5 5-10D", 8 },
        EditCase { "GrowingADeletedSegmentBelowTheLimitWorks", "", "m5 x7 g5>1", "0-1 1-10D", 9.5 },
        EditCase { "ShortDeletedSegmentIsNotShrunkFurther", "0-5 5-5.05D 5.05-10", "g5>5.03",
            "0-4.95 4.95-5.05D 5.05-10", -1, 100000 },
        EditCase { "MarkersCloserThanAFrameStillMakeSegments", "", "m5 m5.001", "0-5 5-5.001 5.001-10" }),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST(TimelinePresenterTest, NoMarkersGiveAnEmptyListAndNoCut)
{
    TrimRig rig(Seconds(10));
    rig.presenter->SetIntervals({});
    EXPECT_TRUE(rig.recorder.last.empty());
    // A lower bound, because the recorder listens from the rig's construction on; what matters is
    // that handing over an empty list still notifies.
    EXPECT_GE(rig.recorder.changes, 1);
    EXPECT_FALSE(rig.presenter->IsCutAllowed());
    EXPECT_FALSE(rig.cutControls->IsEnabled(PlayerCutControl::Cut));
}

TEST(TimelinePresenterTest, TheLastKeptSegmentCannotBeCut)
{
    TrimRig rig(Seconds(10));
    RunOperations(rig, "m5 x7");
    // After m5 x7 only 0-5 is kept, and 2 s lies inside it, so cutting there would leave nothing.
    rig.presenter->SetPlaybackTime(Seconds(2));
    EXPECT_FALSE(rig.presenter->IsCutAllowed());
    EXPECT_FALSE(rig.cutControls->IsEnabled(PlayerCutControl::Cut));
}

TEST(TimelinePresenterTest, SetMarkerFollowsThePosition)
{
    TrimRig rig(Seconds(10));
    RunOperations(rig, "m5");
    struct {
        double position;
        bool enabled;
    } const cases[] = { { 0, false }, { 10, false }, { 5, false }, { 3, true } };
    // The file's two ends and the existing marker at 5 s refuse a new marker; 3 s is free.
    for (const auto& entry : cases) {
        rig.presenter->SetPlaybackTime(Seconds(entry.position));
        EXPECT_EQ(rig.cutControls->IsEnabled(PlayerCutControl::SetCutMarker), entry.enabled) << entry.position;
    }
    rig.presenter->SetMode(0);
    EXPECT_FALSE(rig.cutControls->IsEnabled(PlayerCutControl::SetCutMarker));
    // Leaving trim mode takes the cut markers off the timeline as well as disabling the button.
    EXPECT_EQ(rig.CutMarkerAt(Seconds(5)), nullptr);
}

TEST(TimelinePresenterTest, CutSelectsTheSegmentBeforeThePositionAndReportsTheDeleted)
{
    TrimRig rig(Seconds(10));
    RunOperations(rig, "m3 m6 x7");
    // The operations give 0-3 3-6 6-10D. Count and size are asserted first because the lines below
    // index into the lists; index 1 is then 3-6 and index 2 the deleted 6-10.
    ASSERT_EQ(rig.recorder.deletions, 1);
    ASSERT_EQ(rig.recorder.deleted.size(), 1u);
    EXPECT_EQ(rig.recorder.deleted[0].interval.start, Seconds(6));
    // After the cut the selection is the segment before the one under the position.
    ASSERT_EQ(rig.recorder.last.size(), 3u);
    EXPECT_TRUE(rig.recorder.last[1].selected);
    EXPECT_FALSE(rig.recorder.last[2].selected);
}

TEST(TimelinePresenterTest, DragNotifiesStartAndFinishOnce)
{
    TrimRig rig(Seconds(10));
    RunOperations(rig, "m5 g5>6");
    // DragMarker changes the value several times within one press and release, yet start and
    // finish must each be reported once.
    EXPECT_EQ(rig.recorder.dragStarts, 1);
    EXPECT_EQ(rig.recorder.dragFinishes, 1);
    // The playback position follows the dragged marker.
    EXPECT_EQ(rig.timeline->GetPlaybackPosition(), Seconds(6));
}

// Position and expected result are in seconds. In the table, player state 0 goes with playing and
// 1 with not playing.
struct SkipCase {
    const char* name;
    const char* segments;
    double position;
    int playerState;
    double expected;
    int pauses;
};

void PrintTo(const SkipCase& value, std::ostream* out)
{
    *out << value.name;
}

class TimelinePresenterPlayback : public ::testing::TestWithParam<SkipCase> { };

TEST_P(TimelinePresenterPlayback, PlayingSkipsDeletedSegments)
{
    const SkipCase& skip = GetParam();
    TrimRig rig(Seconds(10));
    rig.presenter->SetIntervals(Parse(QString::fromLatin1(skip.segments)));
    // Set before the position is reported, because that report is what makes the presenter decide
    // whether to skip.
    rig.presenter->SetPlayerState(skip.playerState);
    // The player's position reports reach the playback marker.
    rig.timeline->GetPlaybackMarker()->SetTime(Seconds(skip.position));
    EXPECT_EQ(rig.timeline->GetPlaybackPosition(), Seconds(skip.expected));
    EXPECT_EQ(rig.timeline->GetPlaybackMarker()->GetTime(), Seconds(skip.expected));
    EXPECT_EQ(rig.recorder.pauses, skip.pauses);
}

// 2.95 is 0.05 s short of the deleted 3-6, near enough to jump to 6, while 1 is too far away. In
// the last case the kept piece 1-1.05 lasts only 0.05 s and position 0 is itself inside a deleted
// segment, so a second round of skipping would show as a different position or pause count.
INSTANTIATE_TEST_SUITE_P(Table, TimelinePresenterPlayback,
    ::testing::Values(SkipCase { "JumpsToTheNextKeptStart", "0-3 3-6D 6-10", 2.95, 0, 6, 0 },
        SkipCase { "NoKeptSegmentAfterPausesAndGoesToTheStart", "0-3 3-10D", 2.95, 0, 0, 1 },
        SkipCase { "NotPlayingRestsInsideADeletedSegment", "0-3 3-6D 6-10", 4, 1, 4, 0 },
        SkipCase { "FarFromADeletedSegmentNothingHappens", "0-3 3-6D 6-10", 1, 0, 1, 0 },
        // A kept piece shorter than the look-ahead between deleted ones: the jump back to the
        // start must not start the skipping again.
        SkipCase { "ShortKeptPieceBetweenDeletedOnesEndsPaused", "0-1D 1-1.05 1.05-10D", 0.5, 0, 0, 1 }),
    [](const ::testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.name); });

TEST(TimelinePresenterTest, UnchangedBoundsAndModeDoNothing)
{
    TrimRig rig(Seconds(10));
    RunOperations(rig, "m5");
    // Taken after m5, since setting the marker is itself reported; only the two repeated calls may
    // not add to it.
    const int changes = rig.recorder.changes;
    rig.presenter->SetTimeBounds(0, Seconds(10));
    rig.presenter->SetMode(1);
    EXPECT_EQ(rig.recorder.changes, changes);
    EXPECT_NE(rig.CutMarkerAt(Seconds(5)), nullptr);
}

// Out of trim mode the timeline is the player's and draws no segments, even when the segments
// are given to it again (as the trim model does when it reloads a file).
TEST(TimelinePresenterTest, ThePlayersTimelineDrawsNoSegments)
{
    TrimRig plain(Seconds(10));
    plain.presenter->SetMode(0);
    TrimRig cut(Seconds(10));
    RunOperations(cut, "m5 x2");
    ASSERT_EQ(cut.recorder.deletions, 1);
    // A copy, because later notices overwrite the recorder's list.
    const auto segments = cut.recorder.last;
    cut.presenter->SetMode(0);
    cut.presenter->SetIntervals(segments);
    // Both rigs need the same duration, window size and playback position, or the images would
    // differ for reasons other than segments.
    plain.presenter->SetPlaybackTime(Seconds(2));
    cut.presenter->SetPlaybackTime(Seconds(2));
    EXPECT_EQ(cut.timeline->grab().toImage(), plain.timeline->grab().toImage());
    // Back in trim mode, they are there again.
    cut.presenter->SetMode(1);
    EXPECT_NE(cut.CutMarkerAt(Seconds(5)), nullptr);
}

TEST(TimelinePresenterTest, ClearIntervalsRemovesMarkersAndResetsZoom)
{
    TrimRig rig(Seconds(60));
    RunOperations(rig, "m5");
    rig.zoomSlider->findChild<QPushButton*>("zoomIn")->click();
    // Confirms that zooming in really narrowed the window; otherwise the reset checks below would
    // pass with nothing to reset.
    ASSERT_LT(rig.timeline->GetWindowEnd() - rig.timeline->GetWindowStart(), Seconds(60));
    rig.presenter->ClearIntervals();
    EXPECT_EQ(rig.CutMarkerAt(Seconds(5)), nullptr);
    EXPECT_EQ(rig.timeline->GetWindowStart(), 0);
    EXPECT_EQ(rig.timeline->GetWindowEnd(), Seconds(60));
}

TEST(TimelinePresenterTest, UnknownDurationTakesNoMarker)
{
    // With a duration of 0 both bounds are 0, so the only position there is lies on a bound.
    TrimRig rig(0);
    RunOperations(rig, "m0 x0");
    EXPECT_EQ(rig.CutMarkerAt(0), nullptr);
    EXPECT_TRUE(rig.recorder.last.empty());
    EXPECT_FALSE(rig.presenter->IsCutAllowed());
}

TEST(TimelinePresenterTest, PositionFieldShowsHoursOnlyForLongFiles)
{
    // The switch to hours falls exactly at 3600 s: one microsecond less still shows minutes and
    // seconds.
    const std::pair<std::int64_t, const char*> cases[]
        = { { 3600000000, "hh:mm:ss.zzz" }, { 3599999999, "mm:ss.zzz" } };
    for (const auto& [duration, format] : cases) {
        TrimRig rig(duration);
        auto* marker = dynamic_cast<Zelmar::Ostrel::Details::TimelineMarker*>(rig.timeline->GetPlaybackMarker());
        auto* edit = qobject_cast<QTimeEdit*>(marker->GetTimeEdit());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->displayFormat().toStdString(), format) << duration;
    }
}

TEST(TimelinePresenterTest, TheTimelineIsFoundThroughQt)
{
    TrimRig rig(Seconds(10));
    QObject* object = rig.timeline.get();
    // qobject_cast reaches an interface only if the class declares it to Qt's meta-object system.
    // With several bases the interface pointer can differ from the object's address, hence the
    // comparison with a static_cast.
    EXPECT_EQ(qobject_cast<Zelmar::Ostrel::Adapters::ITimeline*>(object),
        static_cast<Zelmar::Ostrel::Adapters::ITimeline*>(rig.timeline.get()));
}

} // namespace
