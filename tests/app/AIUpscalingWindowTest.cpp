/*
 * Checks the window, its widgets and its presenters without media or processing. Orders go from a
 * presenter to the widgets, which the tests then inspect; clicks, drags and typed times go the
 * other way and end in observers that record them. Observers are registered as plain pointers, so
 * they are unregistered before they are destroyed. Times are whole numbers of microseconds, which
 * the timeline rounds to milliseconds. The statistics handler is a shared instance, so its test
 * connects it to local objects and resets it at the end.
 */
#include "Features/AIUpscaling/Details/AIUpscalingWindow.h"
#include "Features/AIUpscaling/Adapters/AIUpscalingDragAndDropPresenter.h"
#include "Features/AIUpscaling/Adapters/AIUpscalingTimeScalePresenter.h"
#include "Features/AIUpscaling/Adapters/AIUpscalingWindowPresenter.h"
#include "Features/AIUpscaling/Adapters/StatisticsHandler.h"
#include "Features/AIUpscaling/Details/AIUpscalingActionsPanel.h"
#include "Features/AIUpscaling/Details/AIUpscalingDragAndDropArea.h"
#include "Features/AIUpscaling/Details/AIUpscalingEffectSettingsWindow.h"
#include "Features/AIUpscaling/Details/AIUpscalingProgressWindow.h"
#include "Features/AIUpscaling/Details/AIUpscalingTimeline.h"
#include "Features/AIUpscaling/Details/AIUpscalingTimelineMarker.h"
#include "Features/AIUpscaling/Details/DeleteButton.h"
#include "Features/AIUpscaling/Details/UpscaleButton.h"
#include "Features/AIUpscaling/UseCases/AIUpscalingWindowState.h"
#include "Features/AIUpscaling/UseCases/IAIUpscalingController.h"
#include "media/OstrelCore/FrameViewer/IFrameViewerController.h"
#include "stats/GeneralStats/GeneralZelmarTracker.h"
#include "support/TrackerDoubles.h"
#include "ui/GuiToolkit/AddDestinationButton.h"
#include "ui/GuiToolkit/CustomStepTimeEdit.h"
#include "ui/PlaybackWidgets/AdvancedSliderThumb.h"
#include "ui/XkGui/TimeScale.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTest>
#include <QTimeEdit>
#include <QUrl>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Zelmar;
namespace Adapters = Zelmar::Ostrel::AIUpscaling::Adapters;
namespace Details = Zelmar::Ostrel::AIUpscaling::Details;
namespace UseCases = Zelmar::Ostrel::AIUpscaling::UseCases;
namespace Ostrel = Zelmar::Ostrel;
namespace Entities = Zelmar::Ostrel::Entities;
namespace Entity = Zelmar::Ostrel::Entity;
using UseCases::IAIUpscalingWindowPresenterObserver;

namespace {

// The real window and its presenter, as the program wires them.
class Window {
public:
    // The window already exists here, because members are initialised before the body runs. The
    // drop presenter is made before the window presenter, which takes it as an argument, and is
    // kept so that tests can call it directly.
    Window()
    {
        drop = std::make_shared<Adapters::AIUpscalingDragAndDropPresenter>(window->GetDragAndDropArea());
        presenter = std::make_shared<Adapters::AIUpscalingWindowPresenter>(window, window->GetTimelinePresenter(),
            window->GetFrameViewerPresenter(),
            std::make_shared<Adapters::AIUpscalingTimeScalePresenter>(window->GetTimeScale()), drop,
            window->GetEffectSettingsWindowPresenter(), window->GetEffectButtonsPresenter(),
            window->GetEffectPanelPresenter(), window->GetProgressPresenter());
    }
    Details::AIUpscalingEffectSettingsWindow& Settings() const { return *window->GetSettingsWidget(); }

    // Declared first, so this reference is the last of the three to be released, after both
    // presenters.
    std::shared_ptr<Details::AIUpscalingWindow> window = std::make_shared<Details::AIUpscalingWindow>();
    std::shared_ptr<Adapters::AIUpscalingDragAndDropPresenter> drop;
    std::shared_ptr<Adapters::AIUpscalingWindowPresenter> presenter;
};

// What the window must look like in one state: the current page of each stacked widget, then which
// controls are enabled.
struct StateRow {
    int state;
    int mainPage, innerPage, actionPage;
    bool upscale, destination, scales, del;
};

class WindowStates : public ::testing::TestWithParam<StateRow> { };

// Every row begins from a window already put into another setup, so a control that the state
// change forgets to set keeps its old value and is caught.
TEST_P(WindowStates, StateSetsPagesAndControls)
{
    const StateRow& row = GetParam();
    Window w;
    // A state the window starts from that differs in every control.
    w.presenter->SetState(UseCases::Upscaling);
    // Switched on beforehand, so that a hidden warning can only come from the state change. The
    // check below asks about visibility relative to the settings widget, because the window itself
    // is not shown here.
    w.presenter->SetResolutionWarningVisible(true);
    w.presenter->SetState(row.state);
    EXPECT_EQ(w.window->GetMainStack()->currentIndex(), row.mainPage);
    EXPECT_EQ(w.window->GetInnerStack()->currentIndex(), row.innerPage);
    EXPECT_EQ(w.Settings().GetActionStack()->currentIndex(), row.actionPage);
    // In the Upscaling row this flag is not compared, so its value there has no effect on the
    // result.
    if (row.state != UseCases::Upscaling) {
        EXPECT_EQ(w.Settings().GetUpscaleButton()->isEnabled(), row.upscale);
    }
    EXPECT_EQ(w.Settings().GetDestinationButton()->isEnabled(), row.destination);
    for (int control = 0; control < 3; ++control) {
        EXPECT_EQ(w.Settings().GetScaleButton(control)->isEnabled(), row.scales) << control;
    }
    EXPECT_EQ(w.window->GetActionsPanelWidget()->GetDeleteButton()->isEnabled(), row.del);
    // Only the drop page hides the warning.
    EXPECT_EQ(
        w.Settings().GetControl(Adapters::ResolutionWarning)->isVisibleTo(&w.Settings()), row.state != UseCases::Empty);
    // The Stop button is never disabled.
    EXPECT_TRUE(w.Settings().GetStopButton()->isEnabled());
}

// Of the named states only Ready enables Upscale. PreviewLoading and OutputTooLarge keep the scale
// buttons and the destination usable, so the user can pick another factor without waiting or after
// too big a choice. Delete is locked while a preview loads or a run goes on. PreviewLoading and
// Upscaling share their pages and differ only in the enabled controls.
INSTANTIATE_TEST_SUITE_P(Table, WindowStates,
    ::testing::Values(StateRow { UseCases::Empty, 0, 1, 1, false, true, true, true },
        StateRow { UseCases::Ready, 1, 0, 1, true, true, true, true },
        StateRow { UseCases::Upscaling, 1, 1, 0, false, false, false, false },
        StateRow { UseCases::PreviewLoading, 1, 1, 0, false, true, true, false },
        StateRow { UseCases::OutputTooLarge, 1, 0, 1, false, true, true, true },
        StateRow { 7, 1, 1, 0, true, false, false, false }));

// Records what the window presenter reports. Buttons and window events share one list, so tests
// can compare their exact order, while times and files keep their values in lists of their own. A
// changed destination is noted without its path.
class Heard : public IAIUpscalingWindowPresenterObserver {
public:
    void OnPositionChanged(std::int64_t time) override { positions.push_back(time); }
    void OnFileChosen(const ioPath& path) override { files.push_back(path); }
    void On2xUpscaleClicked() override { events.push_back("2x"); }
    void On4xUpscaleClicked() override { events.push_back("4x"); }
    void On8xUpscaleClicked() override { events.push_back("8x"); }
    void OnUpscaleClicked() override { events.push_back("upscale"); }
    void OnStopClicked() override { events.push_back("stop"); }
    void OnDestinationDirectoryChanged(const ioPath&) override { events.push_back("folder"); }
    void OnDeleteFileClicked() override { events.push_back("delete"); }
    void OnWindowShown() override { events.push_back("shown"); }
    void OnCloseRequestedWhileBusy() override { events.push_back("busy"); }
    void OnWindowClosed() override { events.push_back("closed"); }
    std::vector<std::int64_t> positions;
    std::vector<ioPath> files;
    std::vector<std::string> events;
};

TEST(AIUpscalingWindow, ClicksReachThePresentersObservers)
{
    Window w;
    Heard heard;
    w.presenter->RegisterEventHandler(&heard);
    // The state comes first, because click() does nothing on a disabled button.
    w.presenter->SetState(UseCases::Ready);
    w.Settings().GetScaleButton(1)->click();
    w.Settings().GetScaleButton(2)->click();
    // Clicking the button that is already checked must report again: the presenter passes on
    // clicks, not changes of the checked state, so "8x" is expected twice.
    w.Settings().GetScaleButton(2)->click();
    w.Settings().GetUpscaleButton()->click();
    w.presenter->SetState(UseCases::Upscaling);
    w.Settings().GetStopButton()->click();
    // Nothing here reacts to the stop, so the test sets the state itself. Without this step Delete
    // would still be disabled and its click lost.
    w.presenter->SetState(UseCases::Ready);
    w.window->GetActionsPanelWidget()->GetDeleteButton()->click();
    EXPECT_EQ(heard.events, (std::vector<std::string> { "4x", "8x", "8x", "upscale", "stop", "delete" }));
    // The exclusive group keeps the pressed button checked.
    EXPECT_TRUE(w.Settings().GetScaleButton(2)->isChecked());
    EXPECT_FALSE(w.Settings().GetScaleButton(1)->isChecked());
    w.presenter->UnregisterEventHandler(&heard);
}

// A refused close returns false, leaves the window up and reports "busy" in place of "closed". The
// exact event list also shows that the later, accepted close is reported once.
TEST(AIUpscalingWindow, ABusyWindowStaysOpenAndSaysSo)
{
    Window w;
    Heard heard;
    w.presenter->RegisterEventHandler(&heard);
    w.presenter->Show();
    w.presenter->SetBusy(true);
    EXPECT_FALSE(w.presenter->Close());
    EXPECT_TRUE(w.window->isVisible());
    w.presenter->SetBusy(false);
    EXPECT_TRUE(w.presenter->Close());
    EXPECT_FALSE(w.window->isVisible());
    EXPECT_EQ(heard.events, (std::vector<std::string> { "shown", "busy", "closed" }));
    w.presenter->UnregisterEventHandler(&heard);
}

// The time is start + fraction * (end - start), held between the two ends whichever is larger. For
// the range 10000000..0 at 2.0 this gives -10000000, held at 0; at -1.0 it gives 20000000, held at
// 10000000. A clamp that took the start for the smaller end would go wrong on these reversed rows.
TEST(AIUpscalingWindow, TimelineFractionsBecomeTimesInTheRange)
{
    struct Case {
        std::int64_t start, end;
        double fraction;
        std::int64_t time;
    };
    for (const Case& c :
        { Case { 0, 10000000, 0.5, 5000000 }, Case { 0, 10000000, -0.2, 0 }, Case { 0, 10000000, 1.5, 10000000 },
            Case { 10000000, 0, 2.0, 0 }, Case { 10000000, 0, -1.0, 10000000 } }) {
        // A new window for each case, so that exactly one position is recorded and no range is
        // carried over.
        Window w;
        Heard heard;
        w.presenter->RegisterEventHandler(&heard);
        w.window->GetTimelinePresenter()->SetTimeRange(c.start, c.end);
        w.presenter->OnTimelinePositionChanged(c.fraction);
        ASSERT_EQ(heard.positions.size(), 1u);
        EXPECT_EQ(heard.positions[0], c.time) << c.start << ".." << c.end << " at " << c.fraction;
        w.presenter->UnregisterEventHandler(&heard);
    }
}

TEST(AIUpscalingWindow, TheThumbAndTheTypedTimeReachThePreview)
{
    Window w;
    Heard heard;
    w.presenter->RegisterEventHandler(&heard);
    // The range must be set before any position, since positions are worked out from their share
    // of it.
    w.presenter->SetTimeRange(0, 10000000);
    Details::AIUpscalingTimeline& timeline = *w.window->GetTimelineWidget();
    // The program's own move reports nothing.
    w.presenter->SetPosition(4000000);
    EXPECT_TRUE(heard.positions.empty());
    EXPECT_EQ(timeline.GetPlaybackPosition(), 4000000);
    // The user's move does.
    timeline.setValue(timeline.maximum() / 4);
    ASSERT_EQ(heard.positions.size(), 1u);
    // A quarter of ten seconds is 2500000. One millisecond is allowed, because the slider's
    // maximum is divided as an integer and the time is rounded to milliseconds.
    EXPECT_NEAR(double(heard.positions[0]), 2500000.0, 1000.0);
    // A typed time past the end is held at the end.
    QTimeEdit* edit = timeline.GetMarker()->GetTimeEdit();
    edit->setTime(QTime(0, 0, 7));
    // Setting the field alone reports nothing; the time counts once editing is finished. The
    // signal is emitted by hand here in place of Enter or a loss of focus, and the pair adds one
    // report.
    emit edit->editingFinished();
    ASSERT_EQ(heard.positions.size(), 2u);
    EXPECT_EQ(heard.positions[1], 7000000);
    // Thirty seconds in a ten-second range, so the reported time is the range's end, 10000000.
    edit->setTime(QTime(0, 0, 30));
    emit edit->editingFinished();
    ASSERT_EQ(heard.positions.size(), 3u);
    EXPECT_EQ(heard.positions[2], 10000000);
    w.presenter->UnregisterEventHandler(&heard);
}

// What the timeline tells its own observer, the window presenter.
class TimelineHeard : public Adapters::IAIUpscalingTimelinePresenterObserver {
public:
    void OnTimelinePositionChanged(double fraction) override { fractions.push_back(fraction); }
    std::vector<double> fractions;
};

// Puts a bare timeline, without any presenter, into a shown window and listens to it in two ways:
// the observer hears of choices to report, and the counter hears of changes of the playback time.
class AIUpscalingTimelineTest : public ::testing::Test {
protected:
    AIUpscalingTimelineTest()
    {
        window.resize(600, 200);
        // The window is the parent and deletes the timeline, so no test may delete it.
        timeline = new Details::AIUpscalingTimeline(&window);
        timeline->setGeometry(20, 20, 500, 56);
        // The window is really shown, as the tests rely on laid-out geometry, mouse input and the
        // visibility of the time field.
        window.show();
        timeline->RegisterEventHandler(&heard);
        QObject::connect(timeline, &Details::AIUpscalingTimeline::PlaybackTimeChanged, [this] { ++timeChanges; });
    }
    // Has to happen in the destructor's body: the observer is destroyed before the window, and the
    // timeline lives until the window goes.
    ~AIUpscalingTimelineTest() override { timeline->UnregisterEventHandler(&heard); }

    // Finds the thumb by its object name, as the timeline offers it no other way here; null if the
    // name does not match.
    Gui::AdvancedSliderThumb* Thumb() const
    {
        return timeline->findChild<Gui::AdvancedSliderThumb*>(QStringLiteral("thumb_playback"));
    }

    QWidget window;
    Details::AIUpscalingTimeline* timeline = nullptr;
    TimelineHeard heard;
    int timeChanges = 0;
};

TEST_F(AIUpscalingTimelineTest, ProgramMovesAreInWholeMillisecondsAndReportNoChoice)
{
    timeline->SetTimeRange(0, 10000000);
    timeline->SetPlaybackPosition(5000000);
    // The slider spreads the range over all positive int values. Five of ten seconds gives 5000 *
    // 2147483647 / 10000 = 1073741823.5, rounded to 1073741824.
    EXPECT_EQ(timeline->value(), int(std::round(5000.0 * 2147483647.0 / 10000.0)));
    EXPECT_EQ(timeChanges, 1);
    EXPECT_EQ(timeline->GetPlaybackPosition(), 5000000);
    // The thumb and the time field follow; no choice of the user's is reported.
    EXPECT_EQ(Thumb()->value(), timeline->value());
    EXPECT_EQ(timeline->GetMarker()->GetTime(), 5000000);
    EXPECT_EQ(timeline->GetMarker()->GetTimeEdit()->time(), QTime(0, 0, 5));
    EXPECT_TRUE(heard.fractions.empty());

    timeline->SetPlaybackPosition(0);
    // Cleared after the move back to the start, so that only the next two moves are counted.
    timeChanges = 0;
    // Under half a millisecond is no move.
    timeline->SetPlaybackPosition(400);
    // 400 microseconds round to 0 milliseconds, where the position already stands, so there is no
    // signal.
    EXPECT_EQ(timeChanges, 0);
    EXPECT_EQ(timeline->GetPlaybackPosition(), 0);
    timeline->SetPlaybackPosition(500);
    EXPECT_EQ(timeChanges, 1);
    // 500 microseconds round up to one whole millisecond, so the position reads back as 1000 and
    // not as the value that was set.
    EXPECT_EQ(timeline->GetPlaybackPosition(), 1000);

    // Set to the start where it already stands, the position is still told, once.
    timeline->SetPlaybackPosition(0);
    // Dropped so that only the repeated call below is judged. That call is the exception to the
    // rule above: a program move that does reach the observer, with the fraction 0.0.
    heard.fractions.clear();
    timeline->SetPlaybackPosition(0);
    EXPECT_EQ(heard.fractions, std::vector<double> { 0.0 });

    // Range ends are rounded in the same way: 1.499 milliseconds goes down to 1, and 2.5 goes up
    // to 3.
    timeline->SetTimeRange(1499, 2500);
    EXPECT_EQ(timeline->GetStartTime(), 1000);
    EXPECT_EQ(timeline->GetEndTime(), 3000);
}

// No range is set, so there is no length to take a fraction of. Even the move to the start, which
// is otherwise reported when repeated, stays silent, and the slider remains at its minimum.
TEST_F(AIUpscalingTimelineTest, AnEmptyRangeTellsNothing)
{
    timeline->SetPlaybackPosition(0);
    timeline->SetPlaybackPosition(3000000);
    EXPECT_TRUE(heard.fractions.empty());
    EXPECT_EQ(timeline->value(), timeline->minimum());
}

TEST_F(AIUpscalingTimelineTest, DraggingTheThumbReportsWhereItWasLeft)
{
    // Over eight seconds, three quarters of the track is 6000000.
    timeline->SetTimeRange(0, 8000000);
    Gui::AdvancedSliderThumb* thumb = Thumb();
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->cursor().shape(), Qt::SizeHorCursor);
    int started = 0;
    int finished = 0;
    QObject::connect(thumb, &Gui::AdvancedSliderThumb::dragStarted, [&] { ++started; });
    QObject::connect(thumb, &Gui::AdvancedSliderThumb::dragFinished, [&] { ++finished; });
    // The thumb is gripped at its middle, so that its centre, and not an edge, is what the drag
    // brings to the target.
    const QPoint grip(thumb->width() / 2, thumb->height() / 2);
    QTest::mousePress(thumb, Qt::LeftButton, Qt::NoModifier, grip);
    // Three quarters along the track, in the thumb's own coordinates.
    const int track = timeline->width() - 2 * timeline->SideInset();
    // The track is the timeline's width less an inset on both sides, measured in the timeline's
    // coordinates. The events go to the thumb, so the point has to be converted to the thumb's
    // own.
    const QPoint target = thumb->mapFromParent(QPoint(timeline->SideInset() + track * 3 / 4, grip.y()));
    // Built by hand so that the move carries the left button as held, which makes it a drag and
    // not a hover.
    QMouseEvent move(
        QEvent::MouseMove, target, thumb->mapToGlobal(target), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(thumb, &move);
    QTest::mouseRelease(thumb, Qt::LeftButton, Qt::NoModifier, target);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 1);
    // The whole gesture of press, move and release gives one report.
    ASSERT_EQ(heard.fractions.size(), 1u);
    EXPECT_NEAR(heard.fractions.back(), 0.75, 0.01);
    // The timeline is 500 pixels wide, so one pixel stands for at least 16 milliseconds of the
    // eight seconds. The allowed 20 milliseconds is therefore about one pixel.
    EXPECT_NEAR(double(timeline->GetPlaybackPosition()), 6000000.0, 20000.0);
    EXPECT_EQ(timeline->GetMarker()->GetTime(), timeline->GetPlaybackPosition());
    // A locked thumb stays where it is.
    timeline->GetMarker()->SetLocked(true);
    // Locking works on two levels: mouse events pass through the thumb, and the thumb itself says
    // that it cannot be moved.
    EXPECT_TRUE(thumb->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(thumb->IsMovable());
}

TEST_F(AIUpscalingTimelineTest, TheTimeFieldStepsByTenMillisecondsAndStopsAtTheEnd)
{
    timeline->SetTimeRange(0, 10000000);
    // The field is reached through the marker, but its parent is the window. As a child of the
    // timeline it would be clipped to that widget's 56 pixels of height.
    GUI::CustomStepTimeEdit* edit = timeline->GetMarker()->GetTimeEdit();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->objectName(), QStringLiteral("cutMarkerTimeEdit"));
    EXPECT_EQ(edit->displayFormat(), QStringLiteral("hh:mm:ss.zzz"));
    EXPECT_EQ(edit->buttonSymbols(), QAbstractSpinBox::NoButtons);
    // It floats in the window, under the track.
    EXPECT_EQ(edit->parentWidget(), &window);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_GT(edit->y(), timeline->y() + Thumb()->y());

    edit->setTime(QTime(0, 0, 2));
    // A step acts on the current section, so the milliseconds have to be selected first.
    edit->setCurrentSection(QDateTimeEdit::MSecSection);
    edit->stepBy(1);
    EXPECT_EQ(edit->time(), QTime(0, 0, 2, 10));
    // Three steps back from 2.010 seconds cross the second and must borrow from it, giving 1.980.
    // Stepping only within the milliseconds could not get there.
    edit->stepBy(-3);
    EXPECT_EQ(edit->time(), QTime(0, 0, 1, 980));

    emit edit->editingFinished();
    // The steps above reported nothing by themselves; the single report comes from the end of
    // editing.
    ASSERT_EQ(heard.fractions.size(), 1u);
    // 1980 of 10000 milliseconds is 0.198. The fraction comes from whole milliseconds, so the
    // tolerance can be tiny.
    EXPECT_NEAR(heard.fractions.back(), 0.198, 1e-9);
    EXPECT_EQ(timeline->GetPlaybackPosition(), 1980000);
    // Past the end it is held at the end.
    edit->setTime(QTime(0, 1, 0));
    emit edit->editingFinished();
    // The field itself is rewritten to ten seconds, so the user sees the time that was really
    // taken and not the minute that was typed.
    EXPECT_EQ(edit->time(), QTime(0, 0, 10));
    EXPECT_EQ(heard.fractions.back(), 1.0);
}

// The format follows the length of the range. Up to and including one minute it shows
// milliseconds; one microsecond more drops them, and from exactly one hour the hours appear. The
// range 10..0 has a negative length and falls under the shortest format.
TEST(AIUpscalingWindow, TimeLabelsFitTheRange)
{
    struct Case {
        std::int64_t start, end;
        const char* format;
    };
    for (const Case& c : { Case { 0, 60000000, "mm:ss.zzz" }, Case { 0, 60000001, "mm:ss" },
             Case { 0, 3599999999, "mm:ss" }, Case { 0, 3600000000, "hh:mm:ss" }, Case { 10, 0, "mm:ss.zzz" } }) {
        auto scale = std::make_shared<Ostrel::Gui::Details::TimeScale>();
        Adapters::AIUpscalingTimeScalePresenter presenter(scale);
        presenter.SetTimeRange(c.start, c.end);
        EXPECT_EQ(scale->GetBoundsTimeFormat().toStdString(), c.format) << c.end;
        EXPECT_EQ(scale->GetTicksTimeFormat().toStdString(), c.format) << c.end;
    }
}

// 3725 seconds is 1 hour, 2 minutes and 5 seconds. Zero or a negative number means that no
// estimate exists, even at 100 percent, so the text depends on the seconds alone while the bar and
// its tooltip follow the percentage.
TEST(AIUpscalingWindow, ProgressShowsTheRemainingTime)
{
    struct Case {
        int percent, seconds;
        const char* text;
    };
    // One widget serves all the cases, so each update has to replace the text of the one before.
    Details::AIUpscalingProgressWindow progress;
    for (const Case& c : { Case { 42, 3725, "01:02:05" }, Case { 10, 0, "calculating..." },
             Case { 5, -3, "calculating..." }, Case { 100, 0, "calculating..." } }) {
        progress.SetProgress({ c.percent, c.seconds });
        EXPECT_EQ(progress.GetRemainingTimeLabel()->text().toStdString(), c.text);
        EXPECT_EQ(progress.GetProgressBar()->value(), c.percent);
        EXPECT_EQ(progress.GetProgressBar()->toolTip(), QStringLiteral("%1%").arg(c.percent));
    }
}

TEST(AIUpscalingWindow, AClickOnTheDropAreaOpensTheDialogOnlyWhenItHasItsData)
{
    Window w;
    Heard heard;
    w.presenter->RegisterEventHandler(&heard);
    QString startFolder;
    int dialogs = 0;
    QString answer;
    // Replaces the real dialog, which would wait for a user. It captures by reference, so changing
    // the answer later changes what the next click returns; at first the answer is empty, as after
    // a cancel.
    w.drop->SetFileDialog(
        [&](const std::vector<std::string>&, const QString& start, const auto&, const auto&, const auto&) {
            ++dialogs;
            startFolder = start;
            return answer;
        });
    w.drop->OnAreaClicked();
    EXPECT_EQ(dialogs, 0);
    // The dialog needs the groups and the functions that turn them into a filter, so they are all
    // supplied before the second click.
    w.presenter->SetFileGroups({ "video" });
    w.presenter->SetTranslateFunctor([](const std::string& s) { return s; });
    w.presenter->SetFormatExtensionListFunctor([](const std::string&) { return std::vector<std::string> { "mp4" }; });
    w.presenter->SetFormatExtensionTipFunctor([](const std::string&) { return std::string(); });
    // This folder does not exist, so the dialog has to start in the user's movies folder instead.
    w.presenter->SetAddFileFolder(ioPath("/no/such/folder"));
    w.drop->OnAreaClicked();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(startFolder, QStandardPaths::writableLocation(QStandardPaths::MoviesLocation));
    EXPECT_TRUE(heard.files.empty()) << "a cancelled dialog chooses nothing";
    // The accented name checks that the path survives the way from QString to ioPath unharmed.
    answer = QStringLiteral("/videos/été.mp4");
    w.drop->OnAreaClicked();
    EXPECT_EQ(heard.files, std::vector<ioPath> { ioPath("/videos/été.mp4") });
    w.presenter->UnregisterEventHandler(&heard);
}

// A video, a text file and a folder go through in drop order. Judging them is left to the
// observer, so whoever listens here must expect paths that are no media at all.
TEST(AIUpscalingWindow, EveryDroppedFileIsPassedOnUnjudged)
{
    Window w;
    Heard heard;
    w.presenter->RegisterEventHandler(&heard);
    // Lives on the stack past both synchronous sends, which is enough, as the events only point at
    // it.
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(QStringLiteral("/a/one.mp4")), QUrl::fromLocalFile(QStringLiteral("/a/two.txt")),
        QUrl::fromLocalFile(QStringLiteral("/a/folder")) });
    QWidget* area = w.window->GetDropAreaWidget();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &drop);
    EXPECT_EQ(heard.files, (std::vector<ioPath> { ioPath("/a/one.mp4"), ioPath("/a/two.txt"), ioPath("/a/folder") }));
    w.presenter->UnregisterEventHandler(&heard);
}

using RecordingTracker = Zelmar::Test::EventRecorder;

// Supplies the frame sizes and does nothing else. The two sizes differ, so the test can tell which
// one an event used.
class FixedSizes : public Ostrel::UseCases::IFrameViewerController {
public:
    void RegisterEventHandler(Ostrel::UseCases::IFrameViewerControllerObserver*) override { }
    void UnregisterEventHandler(Ostrel::UseCases::IFrameViewerControllerObserver*) override { }
    void Init(const std::shared_ptr<Entities::IItem>&) override { }
    void Deinit() override { }
    void CreateFrame(std::int64_t, FrameType) override { }
    void SetFrameExtractorSettings(const std::shared_ptr<Entity::FrameExtractorSettings>&) override { }
    void SetFrameDonePolicy(int) override { }
    std::pair<unsigned, unsigned> GetOriginalSize() const override { return { 1920, 1080 }; }
    std::pair<unsigned, unsigned> GetIncreasedSize() const override { return { 3840, 2160 }; }
    bool IsProcessing() const override { return false; }
};

// Starts no work of its own. Its observer list is public, so a test can announce the start,
// success or failure of a run whenever it likes.
class QuietController : public UseCases::IAIUpscalingController {
public:
    Core::EventHandlerList<UseCases::IAIUpscalingControllerObserver> observers;
    void RegisterEventHandler(UseCases::IAIUpscalingControllerObserver* o) override
    {
        observers.RegisterEventHandler(o);
    }
    void UnregisterEventHandler(UseCases::IAIUpscalingControllerObserver* o) override
    {
        observers.UnregisterEventHandler(o);
    }
    void SetItem(const std::shared_ptr<Entities::IItem>&) override { }
    void Reset() override { }
    void Start() override { }
    void Stop() override { }
    bool IsRunning() override { return false; }
    void AddResizer() override { }
    void RemoveResizer() override { }
    bool HasResizer() override { return false; }
    void SetFrameExtractorSettings(const std::shared_ptr<Entity::FrameExtractorSettings>&) override { }
};

// Fires clicks and run events by hand and compares what reaches the tracker. The factor is
// remembered from the last click and falls back to x2 once the window closes or a run succeeds.
TEST(AIUpscalingStatistics, EventsCarryTheFactorAndTheSizes)
{
    Window w;
    // Held here as well as by the tracker, so the recorded events can still be read after the
    // handler is reset.
    auto recorded = std::make_shared<RecordingTracker>();
    auto controller = std::make_shared<QuietController>();
    Adapters::StatisticsHandler& statistics = Adapters::StatisticsHandler::Instance();
    statistics.SetWindowPresenter(w.presenter);
    statistics.SetController(controller);
    statistics.SetFrameViewerController(std::make_shared<FixedSizes>());
    // Without a tracker nothing is sent, but a close still forgets the factor.
    w.presenter->On8xUpscaleClicked();
    w.presenter->OnWindowClosed();
    // From here on events are recorded. The first one must say x2, which shows that the close
    // above dropped the earlier 8x.
    statistics.SetTracker(std::make_shared<Tracking::GeneralZelmarTracker>(recorded));
    using C = UseCases::IAIUpscalingControllerObserver;
    controller->observers.Notify(&C::OnUpscalingStarted);
    w.presenter->On8xUpscaleClicked();
    controller->observers.Notify(&C::OnUpscalingStarted);
    controller->observers.Notify(&C::OnUpscalingSucceeded);
    // Started straight after a success with no new click, so it has to carry x2 again.
    controller->observers.Notify(&C::OnUpscalingStarted);
    // A failure sends no event: in the expected names, the stop follows directly on the third
    // start.
    controller->observers.Notify(&C::OnUpscalingFailed);
    w.presenter->OnStopClicked();
    w.presenter->OnWindowShown();
    // Each showing counts, so two opens are expected.
    w.presenter->OnWindowShown();
    // Cuts the shared handler off from this test's objects. The showing after it must add nothing
    // to the list.
    statistics.Reset();
    w.presenter->OnWindowShown();

    std::vector<std::string> names;
    for (const auto& event : recorded->events) {
        names.push_back(event.first);
    }
    EXPECT_EQ(names,
        (std::vector<std::string> { "UPSCALING_START", "UPSCALING_START", "UPSCALING_SUCCESS", "UPSCALING_START",
            "UPSCALING_STOPPED", "UPSCALING_WINDOW_OPEN", "UPSCALING_WINDOW_OPEN" }));
    // The checks below index up to the fourth event, so a shorter list must end the test first.
    ASSERT_GE(recorded->events.size(), 4u);
    EXPECT_EQ(recorded->events[0].second.at("MULTI"), "x2");
    EXPECT_EQ(recorded->events[1].second.at("MULTI"), "x8");
    EXPECT_EQ(recorded->events[1].second.at("RESOLUTION_WIDTH"), "1920");
    EXPECT_EQ(recorded->events[1].second.at("RESOLUTION_HEIGHT"), "1080");
    // A success carries the enlarged size, 3840 wide, where a start carries the source's 1920; it
    // leaves the factor out.
    EXPECT_EQ(recorded->events[2].second.at("RESOLUTION_WIDTH"), "3840");
    EXPECT_EQ(recorded->events[2].second.count("MULTI"), 0u);
    EXPECT_EQ(recorded->events[3].second.at("MULTI"), "x2") << "a success forgets the factor";
}

} // namespace
