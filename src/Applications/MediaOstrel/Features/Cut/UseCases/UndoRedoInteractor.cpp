/*
 * Keeps the undo and redo history of the segment list. Each list the cut presenter reports is
 * compared with the last one known; while recording, a real change becomes an action on the undo
 * stack and empties the redo stack. The undo and redo buttons move an action from one stack to the
 * other and run it, with a flag set so that the change it causes isn't recorded again.
 */
#include "Features/Cut/UseCases/UndoRedoInteractor.h"

#include <QVector>

namespace Zelmar::Ostrel::UseCases {

namespace {

// Same segments, marked alike; saved flags and numbers may differ.
bool SameSegments(const std::vector<Entities::CutInterval>& a, const std::vector<Entities::CutInterval>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t index = 0; index < a.size(); ++index) {
        if (a[index].start != b[index].start || a[index].end != b[index].end || a[index].deleted != b[index].deleted) {
            return false;
        }
    }
    return true;
}

} // namespace

class UndoRedoInteractor::Impl : public CutPresenterEventObserverBase, public IUndoRedoPresenterObserver {
public:
    Impl(std::shared_ptr<ICutPresenter> cutPresenter, std::shared_ptr<IUndoRedoPresenter> undoRedoPresenter,
        std::shared_ptr<ICutActionFactory> actionFactory)
        : cutPresenter(std::move(cutPresenter))
        , undoRedoPresenter(std::move(undoRedoPresenter))
        , actionFactory(std::move(actionFactory))
    {
        // Registers through the members, since the parameters of the same names are null after the
        // move.
        this->cutPresenter->RegisterEventHandler(this);
        this->undoRedoPresenter->RegisterEventHandler(this);
    }

    ~Impl() override
    {
        cutPresenter->UnregisterEventHandler(this);
        undoRedoPresenter->UnregisterEventHandler(this);
    }

    void PublishStates()
    {
        undoRedoPresenter->SetEnabled(IUndoRedoPresenter::Undo, !undoStack.isEmpty());
        undoRedoPresenter->SetEnabled(IUndoRedoPresenter::Redo, !redoStack.isEmpty());
    }

    void OnIntervalsChanged(const std::vector<Entities::CutInterval>& list) override
    {
        // A repeated list is no step and leaves the replaying flag as it was.
        if (list == intervals) {
            return;
        }
        if (recording) {
            if (SameSegments(list, intervals)) {
                // A saved mark joins the step that made the list it marks.
                if (!undoStack.isEmpty()) {
                    // The top step keeps its starting list and gets the marked list as its result:
                    // A to B becomes A to B with the mark, so no extra undo step appears. The redo
                    // stack stays, as no segment changed.
                    const std::shared_ptr<Entities::ICutAction> top = undoStack.takeLast();
                    undoStack.push_back(actionFactory->Create(cutPresenter, top->GetBefore(), list));
                }
            } else if (!replaying) {
                // Must run before intervals takes the new list, as it still holds the state to go
                // back to. A new change also makes the reverted steps obsolete.
                undoStack.push_back(actionFactory->Create(cutPresenter, intervals, list));
                redoStack.clear();
            }
        }
        PublishStates();
        // Done even when not recording, so a list loaded before StartRecording becomes the
        // starting point of the first step.
        intervals = list;
        replaying = false;
    }

    void OnUndo() override
    {
        if (undoStack.isEmpty()) {
            return;
        }
        // Set before the action runs, because OnIntervalsChanged checks it to tell a replayed
        // change from the user's and clears it afterwards.
        replaying = true;
        const std::shared_ptr<Entities::ICutAction> action = undoStack.takeLast();
        redoStack.push_back(action);
        action->Undo();
        PublishStates();
    }

    void OnRedo() override
    {
        if (redoStack.isEmpty()) {
            return;
        }
        replaying = true;
        const std::shared_ptr<Entities::ICutAction> action = redoStack.takeLast();
        undoStack.push_back(action);
        action->Redo();
        PublishStates();
    }

    QVector<std::shared_ptr<Entities::ICutAction>> undoStack;
    QVector<std::shared_ptr<Entities::ICutAction>> redoStack;
    bool recording = false;
    bool replaying = false;
    std::vector<Entities::CutInterval> intervals;
    std::shared_ptr<ICutPresenter> cutPresenter;
    std::shared_ptr<IUndoRedoPresenter> undoRedoPresenter;
    std::shared_ptr<ICutActionFactory> actionFactory;
};

UndoRedoInteractor::UndoRedoInteractor(std::shared_ptr<ICutPresenter> cutPresenter,
    std::shared_ptr<IUndoRedoPresenter> undoRedoPresenter, std::shared_ptr<ICutActionFactory> actionFactory)
    : m_impl(std::make_unique<Impl>(std::move(cutPresenter), std::move(undoRedoPresenter), std::move(actionFactory)))
{
}

UndoRedoInteractor::~UndoRedoInteractor() = default;

void UndoRedoInteractor::StartRecording()
{
    // Brings the buttons in line with the stacks, which StopRecording leaves untouched and Clear
    // empties.
    m_impl->recording = true;
    m_impl->PublishStates();
}

void UndoRedoInteractor::StopRecording()
{
    m_impl->recording = false;
}

void UndoRedoInteractor::Clear()
{
    m_impl->recording = false;
    m_impl->replaying = false;
    m_impl->intervals.clear();
    m_impl->undoStack.clear();
    m_impl->redoStack.clear();
}

} // namespace Zelmar::Ostrel::UseCases
