/*
 * Runs the trim model on fake widgets and checks that undo and redo bring back the same segment
 * lists everywhere. An edit starts at the fake timeline or at a panel row, passes through the cut
 * presenter to the interactor, and is recorded as a step by the undo and redo interactor. After
 * each step the tests compare three places: the list the observers heard, the one the item keeps
 * and the one the timeline shows. The round trip runs for a table of edits, with a timeline that
 * echoes and with a silent one.
 */
#include "CutTestSupport.h"

#include "Features/AIUpscaling/Entities/DataItemProxy.h"
#include "Features/Cut/Adapters/CutController.h"
#include "Features/Cut/Adapters/CutItemPanelPresenter.h"
#include "Features/Cut/Adapters/CutPresenter.h"
#include "Features/Cut/Adapters/UndoRedoPresenter.h"
#include "Features/Cut/UseCases/CutAction.h"
#include "Features/Cut/UseCases/CutInteractor.h"
#include "Features/Cut/UseCases/ITranscoderController.h"
#include "Features/Cut/UseCases/UndoRedoInteractor.h"
#include "media/OstrelCore/DataItem.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace Zelmar;
using namespace Zelmar::CutTest;
using namespace Zelmar::Ostrel;

namespace {

// Never runs and never reports, so nothing is saved unless a test says so itself, as the saved
// mark test does through MarkSegmentSaved.
class IdleTranscoderController : public UseCases::ITranscoderController {
public:
    void RegisterEventHandler(UseCases::ITranscoderControllerObserver*) override { }
    void UnregisterEventHandler(UseCases::ITranscoderControllerObserver*) override { }
    void SetIntervals(const std::vector<Entities::CutInterval>&) override { }
    void SetItem(const std::shared_ptr<Entities::IItem>&) override { }
    void Start() override { }
    void Stop() override { }
    bool IsRunning() const override { return false; }
    void SetDirectoryMediator(const std::shared_ptr<DirectoryMediator>&) override { }
};

// The trim model composed as the player's control panel composes it, over stand-in widgets.
struct TrimModel {
    // The order matters: the presenters need the widgets, the interactor needs the presenters and
    // controllers, and the item must have its length before LoadItem reads it. The recorder is
    // registered before LoadItem so that it also hears what loading reports.
    TrimModel()
    {
        auto dataItem = std::make_shared<DataItem>(ioPath("/videos/clip.mp4"), nullptr);
        DataItem::AnalysisResult analysis;
        analysis.status = DataItemStatusReady;
        analysis.metadata.duration = 10 * Second;
        dataItem->SetAnalysisResult(analysis);
        item->SetItem(dataItem);

        itemPanelPresenter = std::make_shared<Adapters::CutItemPanelPresenter>(panel);
        cutPresenter = std::make_shared<Adapters::CutPresenter>(timeline, itemPanelPresenter);
        undoRedo = std::make_shared<UseCases::UndoRedoInteractor>(cutPresenter,
            std::make_shared<Adapters::UndoRedoPresenter>(undoControls), std::make_shared<UseCases::CutActionFactory>());
        cutController = std::make_shared<Adapters::CutController>(item);
        interactor = std::make_shared<UseCases::CutInteractor>(item, editor, player, cutPresenter, cutController,
            std::make_shared<IdleTranscoderController>(), undoRedo, nullptr, nullptr);
        cutPresenter->RegisterEventHandler(&recorder);
        interactor->LoadItem();
    }
    // The presenter knows the recorder by address, and the recorder is a member that goes before
    // the presenter does. The body of the destructor runs while both still exist.
    ~TrimModel() { cutPresenter->UnregisterEventHandler(&recorder); }

    std::shared_ptr<Entities::DataItemProxy> item = std::make_shared<Entities::DataItemProxy>();
    std::shared_ptr<FakePanel> panel = std::make_shared<FakePanel>();
    std::shared_ptr<FakeTimelinePresenter> timeline = std::make_shared<FakeTimelinePresenter>();
    std::shared_ptr<FakeUndoRedoControls> undoControls = std::make_shared<FakeUndoRedoControls>();
    std::shared_ptr<FakeItemEditor> editor = std::make_shared<FakeItemEditor>();
    std::shared_ptr<FakePlayer> player = std::make_shared<FakePlayer>();
    std::shared_ptr<Adapters::CutItemPanelPresenter> itemPanelPresenter;
    std::shared_ptr<Adapters::CutPresenter> cutPresenter;
    std::shared_ptr<UseCases::UndoRedoInteractor> undoRedo;
    std::shared_ptr<Adapters::CutController> cutController;
    std::shared_ptr<UseCases::CutInteractor> interactor;
    ListRecorder recorder;
};

// The list everyone must agree on: what the observers heard, what the item keeps and what the
// timeline shows.
void ExpectState(TrimModel& model, const Intervals& expected, const char* when)
{
    // Adds the step's name to each failure below, since one test calls this many times.
    SCOPED_TRACE(when);
    EXPECT_EQ(model.recorder.last, expected) << Describe(model.recorder.last) << " != " << Describe(expected);
    EXPECT_EQ(model.item->GetCutIntervals(), expected) << Describe(model.item->GetCutIntervals());
    EXPECT_EQ(model.timeline->Plain(), expected) << Describe(model.timeline->Plain());
}

// One row of the round trip table. The edit must add exactly one step, because one undo has to
// lead from after back to before; setUp may add several.
struct EditCase {
    const char* name;
    std::function<void(TrimModel&)> setUp;
    Intervals before;
    std::function<void(TrimModel&)> edit;
    Intervals after;
};

// Segment 1 is 0-4 s and segment 2 is 4-10 s. It must stay above kEdits, whose entries copy it
// while they are initialized in order of definition.
const Intervals OneMarker = Segments({ 4 * Second }, 10 * Second);

const EditCase kEdits[] = {
    { "AddMarker", [](TrimModel& m) { m.timeline->Report(OneMarker); }, OneMarker,
        [](TrimModel& m) { m.timeline->Report(Segments({ 2 * Second, 4 * Second }, 10 * Second)); },
        Segments({ 2 * Second, 4 * Second }, 10 * Second) },
    { "FirstMarker", [](TrimModel&) {}, Intervals(), [](TrimModel& m) { m.timeline->Report(OneMarker); }, OneMarker },
    { "MoveMarker", [](TrimModel& m) { m.timeline->Report(OneMarker); }, OneMarker,
        [](TrimModel& m) { m.timeline->Drag(Segments({ 6 * Second }, 10 * Second)); },
        Segments({ 6 * Second }, 10 * Second) },
    { "DeleteSegment", [](TrimModel& m) { m.timeline->Report(OneMarker); }, OneMarker,
        [](TrimModel& m) { m.panel->Row(2)->ClickDelete(); }, WithDeleted(OneMarker, 2) },
    { "RestoreSegment",
        [](TrimModel& m) {
            // Two steps go on the history here, the marker and the delete. The undo in the test
            // takes back just the restore that follows, so segment 1 is deleted again.
            m.timeline->Report(OneMarker);
            m.panel->Row(1)->ClickDelete();
        },
        WithDeleted(OneMarker, 1), [](TrimModel& m) { m.panel->Row(1)->ClickRestore(); }, OneMarker },
    { "ClearMarkers", [](TrimModel& m) { m.timeline->Report(WithDeleted(OneMarker, 2)); }, WithDeleted(OneMarker, 2),
        [](TrimModel& m) { m.timeline->Report(Intervals()); }, Intervals() },
};

// Each edit with a timeline that reports back every list it is given, and with one that stays
// silent: undo and redo must reach the item either way.
class CutUndoRedoRoundTrip : public ::testing::TestWithParam<std::tuple<EditCase, bool>> { };

TEST_P(CutUndoRedoRoundTrip, UndoThenRedoRestoresEachState)
{
    const EditCase& edit = std::get<0>(GetParam());
    TrimModel model;
    // Set after the model was built, so loading ran without echo and the two variants begin from
    // the same state.
    model.timeline->echo = std::get<1>(GetParam());

    edit.setUp(model);
    // FirstMarker starts with no list and has nothing to check yet.
    if (!edit.before.empty()) {
        ExpectState(model, edit.before, "before");
    }
    edit.edit(model);
    ExpectState(model, edit.after, "after the edit");
    // An edit opens undo and leaves nothing to redo.
    EXPECT_TRUE(model.undoControls->enabled[0]);
    EXPECT_FALSE(model.undoControls->enabled[1]);

    model.undoControls->ClickUndo();
    ExpectState(model, edit.before, "after undo");
    // Undo itself is not checked here, because edits from setUp may still be on the history.
    EXPECT_TRUE(model.undoControls->enabled[1]);

    model.undoControls->ClickRedo();
    ExpectState(model, edit.after, "after redo");
    // The one step that was undone has been played again, so redo is off. With echo on, this also
    // shows that the echoed list was not taken for a new edit.
    EXPECT_FALSE(model.undoControls->enabled[1]);

    // A second round trip lands on the same states: nothing was recorded by playing back.
    model.undoControls->ClickUndo();
    ExpectState(model, edit.before, "after the second undo");
    model.undoControls->ClickRedo();
    ExpectState(model, edit.after, "after the second redo");
}

// Six edits with two timelines each give 12 tests. Test names may hold letters, digits and
// underscores, so the name and the suffix are joined directly, as in AddMarkerEchoed.
INSTANTIATE_TEST_SUITE_P(CutModel, CutUndoRedoRoundTrip,
    ::testing::Combine(::testing::ValuesIn(kEdits), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<EditCase, bool>>& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Echoed" : "Silent");
    });

TEST(CutUndoRedo, ANewEditAfterUndoDropsTheRedoSteps)
{
    TrimModel model;
    model.timeline->Report(OneMarker);
    model.timeline->Report(Segments({ 2 * Second, 4 * Second }, 10 * Second));
    model.undoControls->ClickUndo();
    // Two reports made two steps, so the second undo reaches the empty list from before the first
    // marker.
    model.undoControls->ClickUndo();
    ExpectState(model, Intervals(), "after two undos");
    EXPECT_TRUE(model.undoControls->enabled[1]);

    model.timeline->Report(Segments({ 7 * Second }, 10 * Second));
    EXPECT_FALSE(model.undoControls->enabled[1]);
    // The fake sends the click although redo is off, so the model itself has to ignore it and keep
    // the marker at 7 s.
    model.undoControls->ClickRedo();
    ExpectState(model, Segments({ 7 * Second }, 10 * Second), "redo with nothing to redo");
}

TEST(CutUndoRedo, TheSameListReportedTwiceIsOneStep)
{
    TrimModel model;
    model.timeline->Report(OneMarker);
    model.timeline->Report(Segments({ 2 * Second, 4 * Second }, 10 * Second));
    model.timeline->Report(Segments({ 2 * Second, 4 * Second }, 10 * Second));
    // If the repeated report were a step of its own, one undo would leave the markers at 2 s and 4
    // s in place.
    model.undoControls->ClickUndo();
    ExpectState(model, OneMarker, "one undo");
}

// A saved mark joins the step that made the list: undo goes back past it in one click.
TEST(CutUndoRedo, ASavedMarkFoldsIntoTheStepBefore)
{
    TrimModel model;
    model.timeline->Report(OneMarker);
    model.panel->Row(2)->ClickSave();
    // The save click names segment 2, and this call reports it as saved, in place of a finished
    // transcoding.
    model.cutPresenter->MarkSegmentSaved();
    Intervals saved = OneMarker;
    // Index 1 holds the segment with number 2, since numbers start at 1.
    saved[1].saved = true;
    ExpectState(model, saved, "saved");
    // The braces make a list with the one number 2, not two zeros.
    EXPECT_EQ(model.recorder.saved, std::vector<std::uint32_t> { 2 });

    model.undoControls->ClickUndo();
    ExpectState(model, Intervals(), "undo of the marker with its saved mark");
    // The marker and its saved mark were one step, so the history is now empty.
    EXPECT_FALSE(model.undoControls->enabled[0]);
}

TEST(CutUndoRedo, ApplyAndResetEndTheHistory)
{
    TrimModel model;
    model.timeline->Report(OneMarker);
    model.interactor->Apply();
    // Apply ended the history but kept the list, so the click finds nothing to take back and the
    // marker stays.
    model.undoControls->ClickUndo();
    ExpectState(model, OneMarker, "undo after apply");

    model.interactor->Reset();
    EXPECT_TRUE(model.item->GetCutIntervals().empty());
    EXPECT_TRUE(model.timeline->Plain().empty());
    // Reset empties the item and the timeline without leaving a step behind, so this click must
    // not bring the marker back.
    model.undoControls->ClickUndo();
    EXPECT_TRUE(model.item->GetCutIntervals().empty());
}

} // namespace
