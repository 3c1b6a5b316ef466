/*
 * Runs the trim tool by listening to the presenter, the host panel, the transcoder controller and
 * the player, and passing the effects between them. The current segment list is kept here and
 * written to the item whenever the presenter reports a different one. Apply turns the deleted
 * segments into pieces for the cut controller, while saving sends segments to the transcoder with
 * the controls disabled until the save ends or is cancelled. When items change, ChangeItem has to
 * empty the lists before LoadItem fills them from the new item.
 */
#include "Features/Cut/UseCases/CutInteractor.h"

#include "Features/AIUpscaling/Entities/DataItemProxy.h"
#include "Features/AIUpscaling/Entities/IItemEditor.h"
#include "Statistics/EditorCommonStatisticsHandler.h"
#include "Utils/IFileStorage.h"
#include "ui/QtUtil/SystemActions.h"

namespace Zelmar::Ostrel::UseCases {

class CutInteractor::Impl : public ICutPresenterEventObserver,
                            public Entities::IItemEditorPublisher,
                            public ITranscoderControllerObserver,
                            public Entities::IPlayerObserver {
public:
    // An empty openFolder is replaced by a call to Util::ExploreFile, so OnTranscodingFinished can
    // call it without a test.
    Impl(std::shared_ptr<Entities::DataItemProxy> item, std::shared_ptr<Entities::IItemEditor> itemEditor,
        std::shared_ptr<Entities::IPlayer> player, std::shared_ptr<ICutPresenter> cutPresenter,
        std::shared_ptr<ICutController> cutController, std::shared_ptr<ITranscoderController> transcoderController,
        std::shared_ptr<Entities::IUndoRedoInteractor> undoRedoInteractor, IFileStorage* fileStorage,
        EditorCommonStatisticsHandler* statistics, FolderOpener openFolder)
        : item(std::move(item))
        , itemEditor(std::move(itemEditor))
        , player(std::move(player))
        , cutPresenter(std::move(cutPresenter))
        , cutController(std::move(cutController))
        , transcoderController(std::move(transcoderController))
        , undoRedoInteractor(std::move(undoRedoInteractor))
        , fileStorage(fileStorage)
        , statistics(statistics)
        , openFolder(openFolder ? std::move(openFolder)
                                : FolderOpener([](const ioPath& folder, const std::vector<ioPath>& files) {
                                      Util::ExploreFile(folder, files);
                                  }))
    {
        // The this-> is needed: the parameters have the same names and were moved from above, so
        // the bare names would be null pointers here.
        this->cutPresenter->RegisterEventHandler(this);
        this->itemEditor->RegisterEventHandler(this);
        this->transcoderController->RegisterEventHandler(this);
        this->player->RegisterEventHandler(this);
    }

    ~Impl() override
    {
        // The observed objects are shared and may outlive this one, so each registration has to be
        // taken back.
        cutPresenter->UnregisterEventHandler(this);
        itemEditor->UnregisterEventHandler(this);
        transcoderController->UnregisterEventHandler(this);
        player->UnregisterEventHandler(this);
    }

    // Unknown (0 or negative) while the file's length is not known: no bounds to offer then.
    std::int64_t Duration() const { return item->IsValid() ? item->GetSourceDuration() : 0; }

    // The latest start that still leaves room for the shortest interval. A duration of 10000 with
    // a minimum of 500 gives 9500; a file shorter than the minimum, or of unknown length, gives 0.
    std::int64_t MaxMarkerTime() const
    {
        const std::int64_t duration = Duration();
        const std::int64_t min = cutController->GetMinIntervalDuration();
        return duration > min ? duration - min : 0;
    }

    void SetBounds()
    {
        const std::int64_t duration = Duration();
        cutPresenter->SetTimeBounds(0, duration > 0 ? duration : 0);
    }

    // Cut presenter.
    void OnIntervalsChanged(const std::vector<Entities::CutInterval>& list) override
    {
        // A list equal to the kept one ends here, so it neither writes the item again nor enables
        // Reset.
        if (list == intervals) {
            return;
        }
        intervals = list;
        item->SetCutIntervals(intervals);
        itemEditor->SetButtonState(Entities::IItemEditor::ResetButton, true);
    }

    void OnSaveRequested(const std::vector<Entities::CutInterval>& list) override
    {
        // Item and list go in before Start, which builds its copies from them at once. The
        // controls come back in OnTranscodingFinished, OnSaveCancelled or OnEditorClosed.
        transcoderController->SetItem(item);
        transcoderController->SetIntervals(list);
        transcoderController->Start();
        itemEditor->SetControlsEnabled(false);
    }

    void OnSaveCancelled() override
    {
        transcoderController->Stop();
        // A stopped run sends no OnTranscodingFinished, so the controls have to be enabled here.
        itemEditor->SetControlsEnabled(true);
    }

    void OnPauseRequested() override { player->Pause(); }

    // Nothing to do: the files of a save are handled when the transcoder reports its end.
    void OnSegmentSaved(std::uint32_t) override { }

    // Item editor.
    void OnReset() override
    {
        // Only the controller and the presenter are reset directly here; clearing the kept lists
        // and the item's stored one is the work of Reset().
        cutController->Reset();
        SetBounds();
        cutPresenter->SetMaxMarkerTime(MaxMarkerTime());
        cutPresenter->Clear();
    }

    void OnEditorClosed() override
    {
        // A panel closed during a save stops it and takes back the presenter's saving state,
        // because the aborted run will not report an end. With no save running, nothing is
        // touched.
        if (transcoderController->IsRunning()) {
            transcoderController->Stop();
            cutPresenter->CancelSegmentSaving();
            itemEditor->SetControlsEnabled(true);
        }
    }

    // Transcoder controller.
    void OnTranscodingFinished(bool success, const std::map<ioPath, std::vector<ioPath>>& outputs) override
    {
        // A failed save is not shown as saved, and no folder opens for it.
        if (!success) {
            cutPresenter->CancelSegmentSaving();
            itemEditor->SetControlsEnabled(true);
            return;
        }
        for (const auto& [folder, files] : outputs) {
            openFolder(folder, files);
        }
        cutPresenter->MarkSegmentSaved();
        itemEditor->SetControlsEnabled(true);
        // The storage is optional. It receives the files of each folder in a separate call.
        if (fileStorage) {
            for (const auto& entry : outputs) {
                fileStorage->AddFiles(entry.second);
            }
        }
    }

    void OnProgressChanged(const Progress& progress) override { cutPresenter->SetSaveProgress(progress.percent); }

    void OnTranscodingStarted() override { }

    // Player.
    void OnStateChanged(Entities::IPlayer::State state) override { cutPresenter->SetPlayerState(state); }

    std::shared_ptr<Entities::DataItemProxy> item;
    std::shared_ptr<Entities::IItemEditor> itemEditor;
    std::shared_ptr<Entities::IPlayer> player;
    std::shared_ptr<ICutPresenter> cutPresenter;
    std::shared_ptr<ICutController> cutController;
    std::shared_ptr<ITranscoderController> transcoderController;
    std::shared_ptr<Entities::IUndoRedoInteractor> undoRedoInteractor;
    IFileStorage* fileStorage;
    EditorCommonStatisticsHandler* statistics;
    FolderOpener openFolder;
    // The whole list as last reported or loaded, deleted segments included.
    std::vector<Entities::CutInterval> intervals;
    // The deleted segments as of the last Apply. Activate uses them to decide whether there is
    // something to reset.
    std::vector<Entities::CutInterval> removedIntervals;
};

CutInteractor::CutInteractor(std::shared_ptr<Entities::DataItemProxy> item,
    std::shared_ptr<Entities::IItemEditor> itemEditor, std::shared_ptr<Entities::IPlayer> player,
    std::shared_ptr<ICutPresenter> cutPresenter, std::shared_ptr<ICutController> cutController,
    std::shared_ptr<ITranscoderController> transcoderController,
    std::shared_ptr<Entities::IUndoRedoInteractor> undoRedoInteractor, IFileStorage* fileStorage,
    EditorCommonStatisticsHandler* statistics, FolderOpener openFolder)
    : m_impl(std::make_unique<Impl>(std::move(item), std::move(itemEditor), std::move(player), std::move(cutPresenter),
        std::move(cutController), std::move(transcoderController), std::move(undoRedoInteractor), fileStorage,
        statistics, std::move(openFolder)))
{
}

CutInteractor::~CutInteractor() = default;

void CutInteractor::Apply()
{
    Impl& d = *m_impl;
    d.undoRedoInteractor->Clear();
    d.item->SetCutIntervals(d.intervals);
    d.removedIntervals.clear();
    // Of a kept segment 0 to 4000 and a deleted one 4000 to 6000, only the second is collected,
    // and it reaches the controller below as the piece { 4000, 6000, Unset }.
    for (const Entities::CutInterval& interval : d.intervals) {
        if (interval.deleted) {
            d.removedIntervals.push_back(interval);
        }
    }
    if (d.removedIntervals.empty()) {
        d.itemEditor->Apply();
    }
    // The item already carries the list's filter (storing the list writes it), and the controller
    // would load those pieces before adding them again: start it from a clean item instead. The
    // history was just cleared, so nothing is lost.
    d.cutController->Reset();
    std::vector<ICutController::Interval> pieces;
    for (const Entities::CutInterval& interval : d.removedIntervals) {
        pieces.push_back({ interval.start, interval.end, ICutController::Unset });
    }
    d.cutController->AddIntervals(pieces);
    d.itemEditor->Apply();
    // Counted only when something was really cut out; the statistics handler may be null.
    if (!d.removedIntervals.empty() && d.statistics) {
        d.statistics->OnChangesApplied();
    }
}

void CutInteractor::Activate()
{
    m_impl->cutController->Reset();
    m_impl->itemEditor->Apply();
    // Segments deleted by an earlier Apply can still be taken back, so Reset is offered on
    // entering trim mode.
    if (!m_impl->removedIntervals.empty()) {
        m_impl->itemEditor->SetButtonState(Entities::IItemEditor::ResetButton, true);
    }
}

void CutInteractor::LoadItem()
{
    Impl& d = *m_impl;
    std::vector<Entities::CutInterval> stored = d.item->GetCutIntervals();
    // An item without a stored list leaves the kept one as it is. This is why ChangeItem has to
    // empty it first, or the previous item's segments would show up in the new one.
    if (!stored.empty()) {
        d.intervals = std::move(stored);
    }
    d.cutPresenter->SetPlayerState(d.player->IsPaused() ? Entities::IPlayer::State::Paused : Entities::IPlayer::State::Playing);
    // The limits are set before the segments, so the presenter already has the new item's bounds
    // when the list arrives.
    d.SetBounds();
    d.cutPresenter->SetMinIntervalDuration(d.cutController->GetMinIntervalDuration());
    d.cutPresenter->SetMaxMarkerTime(d.MaxMarkerTime());
    d.cutPresenter->Clear();
    if (!d.intervals.empty()) {
        d.cutPresenter->SetIntervals(d.intervals);
    }
    d.itemEditor->SetButtonState(Entities::IItemEditor::ResetButton, !d.intervals.empty());
    // Recording starts last, so that filling the presenter does not become a step the user could
    // undo.
    d.undoRedoInteractor->StartRecording();
}

void CutInteractor::Reset()
{
    Impl& d = *m_impl;
    // The lists are emptied before the presenter is cleared. If it then reports an empty list,
    // OnIntervalsChanged finds no difference and does not enable Reset again.
    d.intervals.clear();
    d.removedIntervals.clear();
    d.cutPresenter->Clear();
    d.item->ResetCutIntervals();
    // The recorded steps hold segments that were just dropped, and undoing one would bring them
    // back.
    d.undoRedoInteractor->Clear();
    d.cutController->Reset();
    d.itemEditor->Apply();
    if (d.statistics) {
        d.statistics->OnResetClicked();
    }
}

void CutInteractor::ChangeItem(std::uint32_t)
{
    // The index is not used. Emptying the kept list first means that an empty list reported by the
    // presenter's Clear counts as unchanged and is not written over the item's stored segments.
    m_impl->intervals.clear();
    m_impl->removedIntervals.clear();
    m_impl->cutController->Reset();
    m_impl->cutPresenter->Clear();
}

} // namespace Zelmar::Ostrel::UseCases
