/*
 * Builds the cut model over a player window's control strip and joins it to the editor page that
 * shows the segment list. AttachToWindow creates the model once; until then the panel has a page
 * but no cutting. SetEditorActive puts the working copy into the shared item proxy and loads the
 * model, segment changes come back through Impl::OnIntervalsChanged, and Apply writes them into
 * the copy and asks for the editor's own Apply. ReleaseItem ends the visit. The busy flag
 * separates calls the model makes while the panel drives it from a person's Apply, and the hover
 * picture over the timeline follows the shown file even outside a visit.
 */
#include "Effect/SettingsWidgets/TrimToolPanel.h"

#include "Effect/PlayerWidget.h"
#include "Effect/SettingsWidgets/ItemLosslessSaverWidget.h"
#include "Effect/SettingsWidgets/LosslessSaveHost.h"
#include "Effect/SettingsWidgets/TrimSettingsWidget.h"
#include "Features/AIUpscaling/Adapters/FrameViewerController.h"
#include "Features/AIUpscaling/Entities/DataItemProxy.h"
#include "Features/AIUpscaling/Entities/ItemEditorProxy.h"
#include "Features/Cut/Adapters/CutController.h"
#include "Features/Cut/Adapters/CutItemPanelPresenter.h"
#include "Features/Cut/Adapters/CutPresenter.h"
#include "Features/Cut/Adapters/FrameViewerPresenter.h"
#include "Features/Cut/Adapters/SaveIntervalStatisticsHandler.h"
#include "Features/Cut/Adapters/StatisticsHandler.h"
#include "Features/Cut/Adapters/UndoRedoPresenter.h"
#include "Features/Cut/Details/FrameViewer.h"
#include "Features/Cut/Details/PlayerCutControls.h"
#include "Features/Cut/Details/Timeline.h"
#include "Features/Cut/Details/ZoomSlider.h"
#include "Features/Cut/Effect/Adapters/TranscoderController.h"
#include "Features/Cut/Entities/PlayerProxy.h"
#include "Features/Cut/UseCases/CutAction.h"
#include "Features/Cut/UseCases/CutInteractor.h"
#include "Features/Cut/UseCases/FrameViewerInteractor.h"
#include "Features/Cut/UseCases/UndoRedoInteractor.h"
#include "IPC/FileStorageHolder.h"
#include "Player/PlayerControlPanel.h"
#include "Player/PlayerController.h"
#include "Player/TrimController.h"
#include "Statistics/EditorCommonStatisticsHandler.h"
#include "Statistics/PlayerStatistics.h"
#include "Utils/IFileStorage.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/FrameViewer/FrameExtractorFactory.h"
#include "media/ProcessingSettings/SettingsFilterCutController.h"

#include <QEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <algorithm>

namespace Zelmar {

using namespace Ostrel;

namespace {

// The playing state of the control strip as the cut model's player port needs it.
class PlaybackPanel : public Entities::IPlaybackPanel {
public:
    explicit PlaybackPanel(PlayerControlPanel* panel)
        : m_panel(panel)
    {
    }
    // With the strip gone this answers "not playing", so the cut model sees an idle player.
    bool IsPlaying() const override { return m_panel && m_panel->IsPlaying(); }
    void PauseIfPlaying() override
    {
        if (m_panel) {
            m_panel->PauseIfPlaying();
        }
    }

private:
    // Guarded, because the strip belongs to the window and can be deleted before this port: the
    // pointer then turns null and both calls do nothing.
    QPointer<PlayerControlPanel> m_panel;
};

} // namespace

// State of the panel, and the observer that hears segment changes. The presenter is given a bare
// pointer to it, so the registration made in AttachToWindow has to be taken back in the panel's
// destructor before this object goes.
class TrimToolPanel::Impl : public UseCases::CutPresenterEventObserverBase {
public:
    explicit Impl(TrimToolPanel& owner)
        : owner(owner)
    {
    }

    // Apply is offered while the segments differ from what the list's item holds.
    void OnIntervalsChanged(const std::vector<Entities::CutInterval>& list) override
    {
        // With a list set, the comparison is against the list's item and not the working copy,
        // because the copy may already carry segments that were not applied. Without a list the
        // edited item stands in. When neither gives an item, Apply is not offered.
        const std::shared_ptr<DataItem> listItem
            = owner.m_list ? owner.m_list->GetItem(owner.GetCurrentItemId()) : owner.GetEditedItem();
        // If the item holds one segment 0-10 s and it is split at 4 s, the lists differ and the
        // signal carries true; undoing the split makes them equal again and it carries false.
        emit owner.ChangeApplyState(listItem && list != listItem->GetCutIntervals());
        // Stored before the refresh below: the callback given to the lossless host in the
        // constructor returns this list, so a refresh that asks for segments gets the new ones.
        shown = list;
        // A copy keeps whole groups of pictures: new segment borders decide whether it can.
        owner.m_lossless->Refresh();
    }

    TrimToolPanel& owner;
    // The segments the page shows now, applied or not.
    std::vector<Entities::CutInterval> shown;
    // True while the panel itself drives the cut model. It is set through a scoped rollback, so
    // nested use restores the earlier value and an early return cannot leave it on.
    bool busy = false;
    // True from SetEditorActive to ReleaseItem. Apply, ReloadSegments and the model's part of
    // ResetEffect do nothing without it.
    bool loaded = false;
    // The item last announced with ChangeItem on entering the tool. ReleaseItem leaves it, so
    // coming back to the same item does not count as a change.
    std::uint32_t uid = 0;
    // UTF-8 path of the file the hover picture is made from, compared before a reset so that the
    // same file does not start it again.
    std::string hoverSource;
    int viewMode = 0;
    // Made with the panel and not in AttachToWindow, so GetTrimHistory can return a reference at
    // any time.
    std::unique_ptr<TrimController> trimHistory = std::make_unique<TrimController>();
    // The player proxy holds a bare pointer to this, so it is declared ahead of it and destroyed
    // after it.
    std::unique_ptr<PlaybackPanel> playbackPanel;
    // One proxy shared by the cut model, the hover picture and the statistics: a single SetItem
    // moves them all to another item.
    std::shared_ptr<Entities::DataItemProxy> item = std::make_shared<Entities::DataItemProxy>();
    std::shared_ptr<Entities::ItemEditorProxy> itemEditor;
    std::shared_ptr<Entities::PlayerProxy> player;
    std::shared_ptr<Adapters::CutItemPanelPresenter> itemPanelPresenter;
    std::shared_ptr<Adapters::CutPresenter> cutPresenter;
    std::shared_ptr<UseCases::UndoRedoInteractor> undoRedo;
    std::shared_ptr<Adapters::CutController> cutController;
    std::shared_ptr<Adapters::TranscoderController> transcoderController;
    std::shared_ptr<UseCases::CutInteractor> interactor;
    // The frame under the cursor over the timeline, of the current item's source.
    std::shared_ptr<Details::FrameViewer> frameViewer;
    std::shared_ptr<Adapters::FrameViewerPresenter> frameViewerPresenter;
    std::shared_ptr<Adapters::FrameViewerController> frameViewerController;
    std::shared_ptr<UseCases::FrameViewerInteractor> frameViewerInteractor;
    std::unique_ptr<Adapters::StatisticsHandler> statistics;
    std::unique_ptr<Adapters::SaveIntervalStatisticsHandler> saveStatistics;
};

TrimToolPanel::TrimToolPanel(QWidget* parent)
    : AbstractItemEditor(parent)
    , m_impl(std::make_unique<Impl>(*this))
    , m_page(new TrimSettingsWidget(this))
    , m_losslessSaver(new Ostrel::ItemLosslessSaverWidget(this))
    , m_lossless(new LosslessSaveHost(m_losslessSaver, this))
{
    setObjectName("trimToolPanel");
    SetSettingsClassList({ Proc::SettingsFilterCutController::CLASS_ID });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    // The segment list takes the column's height; the page's own spacer gives way to it.
    layout->addWidget(m_page, 1);
    // Gives the stretch to the first entry of the page's layout. A page whose layout is not a box
    // layout is left as designed.
    if (auto* pageLayout = qobject_cast<QBoxLayout*>(m_page->layout())) {
        pageLayout->setStretch(0, 1);
    }
    m_losslessSaver->setObjectName(QStringLiteral("itemLosslessSaverWidget"));
    // The page's own margins frame it; its nested rows add none of their own.
    m_losslessSaver->SetMargin(0);
    layout->addWidget(m_losslessSaver);
    // Reads the list when called, so a save without converting takes the segments now on the page,
    // applied or not.
    m_lossless->SetSegments([this] { return m_impl->shown; });
}

void TrimToolPanel::SetRemoveTools(std::function<void(std::uint32_t, const std::set<std::string>&)> remove)
{
    m_lossless->SetRemoveTools([this, remove](std::uint32_t uid, const std::set<std::string>& ids) {
        // Both are taken before the removal, which may replace the working copy. Holding the old
        // copy also keeps its address from being reused, so the pointer comparison below reliably
        // tells a new copy from the old one.
        const std::shared_ptr<DataItem> edited = GetEditedItem();
        const std::vector<Entities::CutInterval> segments
            = edited ? edited->GetCutIntervals() : std::vector<Entities::CutInterval>();
        remove(uid, ids);
        // The removal leaves a new working copy: the page goes on with it, keeping the segments
        // the person has not applied yet.
        if (const std::shared_ptr<DataItem> copy = CurrentSourceItem(); copy && copy != edited) {
            // Written before SetEditorActive, which loads the cut model from this copy; the other
            // order would show the new copy's own segments.
            copy->SetCutIntervals(segments);
            SetEditorActive();
        }
    });
}

TrimToolPanel::~TrimToolPanel()
{
    Impl& d = *m_impl;
    if (d.cutPresenter) {
        d.cutPresenter->UnregisterEventHandler(&d);
    }
    // The statistics and the hover picture go before the widgets they observe.
    d.statistics.reset();
    d.saveStatistics.reset();
    // Taken down in the reverse of the order they were built: the interactor uses the controller
    // and presenter, and the presenter uses the viewer.
    d.frameViewerInteractor.reset();
    d.frameViewerController.reset();
    d.frameViewerPresenter.reset();
    d.frameViewer.reset();
}

// Has to run before ConnectPlayer and SetDirectoryMediator, which return without effect while the
// parts made here are missing.
void TrimToolPanel::AttachToWindow(PlayerWidget* window)
{
    Impl& d = *m_impl;
    // The interactor marks the model as built, so a second call, even with another window, changes
    // nothing.
    if (d.interactor || !window) {
        return;
    }
    PlayerControlPanel* controlPanel = window->GetPlaybackControlPanel();
    d.playbackPanel = std::make_unique<PlaybackPanel>(controlPanel);
    d.player = std::make_shared<Entities::PlayerProxy>(d.playbackPanel.get());
    d.itemEditor = std::make_shared<Entities::ItemEditorProxy>(this);

    const auto cutControls = controlPanel->GetPlayerToolbar()->GetControlAs<Details::PlayerCutControls>(
        Adapters::PlayerToolbarControl::CutControls);
    // The accessor gives the panel of the newest trim page, which is this panel's own as long as
    // no other page was made since the constructor.
    d.itemPanelPresenter
        = std::make_shared<Adapters::CutItemPanelPresenter>(TrimSettingsWidget::GetCutItemCollectionPanel());
    d.cutPresenter
        = std::make_shared<Adapters::CutPresenter>(controlPanel->GetTimelinePresenter(), d.itemPanelPresenter);
    d.itemPanelPresenter->SetSaveMode(UseCases::ICutPresenter::SingleFile);
    // The history registers with the presenter before the use case, so it hears every list first.
    d.undoRedo = std::make_shared<UseCases::UndoRedoInteractor>(d.cutPresenter,
        std::make_shared<Adapters::UndoRedoPresenter>(cutControls), std::make_shared<UseCases::CutActionFactory>());
    d.cutController = std::make_shared<Adapters::CutController>(d.item);
    d.transcoderController = std::make_shared<Adapters::TranscoderController>();
    // The interactor receives a bare pointer, so it relies on the holder to keep the storage after
    // this local pointer ends.
    const std::shared_ptr<IFileStorage> storage = Ostrel::FileStorageHolder::Instance().GetStorage();
    d.interactor
        = std::make_shared<UseCases::CutInteractor>(d.item, d.itemEditor, d.player, d.cutPresenter, d.cutController,
            d.transcoderController, d.undoRedo, storage.get(), &EditorCommonStatisticsHandler::GetInstance());
    d.cutPresenter->RegisterEventHandler(&d);
    d.saveStatistics = std::make_unique<Adapters::SaveIntervalStatisticsHandler>(d.transcoderController, d.item);
    // "As separate files" is a choice for one editing session: a later file is saved whole again.
    connect(controlPanel, &PlayerControlPanel::CutModeReset, this,
        [this] { m_impl->cutPresenter->SetSaveMode(UseCases::ICutPresenter::SingleFile); });
    connect(
        controlPanel, &PlayerControlPanel::TimeRangeChanged, this, [this] { m_impl->cutPresenter->RefreshSegments(); });
    // Asked for at call time: outside a visit of the tool, or with no edited item, the duration is
    // 0.
    controlPanel->SetEditedDuration([this]() -> avTime {
        const std::shared_ptr<DataItem> edited = m_impl->loaded ? GetEditedItem() : nullptr;
        return edited ? edited->GetSourceMetadata().duration : 0;
    });
    // The cut model's apply request is the strip's, which the editor applies.
    connect(this, &TrimToolPanel::RequestApply, controlPanel, &PlayerControlPanel::RequestApply);

    // A strip without a timeline gets neither statistics nor a hover picture. Those members stay
    // null, which is why later code tests them before use.
    if (auto* timeline = controlPanel->findChild<Details::Timeline*>("timeline")) {
        // The strip's presenters share its widgets and outlive what is made here; these pointers
        // only borrow them.
        const std::shared_ptr<Adapters::ITimeline> borrowed(std::shared_ptr<void>(), timeline);
        // Built with an empty owner like the timeline's pointer, so it deletes nothing; it stays
        // null when the strip has no zoom slider.
        std::shared_ptr<Adapters::IZoomLevelControl> zoom;
        if (auto* slider = controlPanel->findChild<Details::ZoomSlider*>("zoomSlider")) {
            zoom = std::shared_ptr<Adapters::IZoomLevelControl>(std::shared_ptr<void>(), slider);
        }
        d.statistics = std::make_unique<Adapters::StatisticsHandler>(d.itemPanelPresenter,
            controlPanel->GetTimelinePresenter(), borrowed, cutControls, d.cutController, d.cutPresenter, d.item,
            d.itemEditor, zoom, &PlayerStatistics::GetInstance(), &EditorCommonStatisticsHandler::GetInstance());
        d.frameViewer = std::make_shared<Details::FrameViewer>(timeline);
        d.frameViewerPresenter = std::make_shared<Adapters::FrameViewerPresenter>(borrowed, d.frameViewer);
        d.frameViewerController
            = std::make_shared<Adapters::FrameViewerController>(std::make_shared<Adapters::FrameExtractorFactory>());
        // The cursor moves faster than frames are made: only the newest request is worth making.
        d.frameViewerController->SetFrameDonePolicy(UseCases::IFrameViewerController::LatestFrame);
        d.frameViewerInteractor = std::make_shared<UseCases::FrameViewerInteractor>(
            d.item, d.frameViewerPresenter, d.frameViewerController);
    }
}

void TrimToolPanel::ConnectPlayer(PlayerController* playerController)
{
    if (!playerController || !m_impl->player) {
        return;
    }
    connect(playerController, &PlayerController::PlayPlbck, this,
        [this] { m_impl->player->NotifyStateChanged(Entities::IPlayer::State::Playing); });
    // The cut model is told of two states here, so a stop counts as a pause.
    const auto paused = [this] { m_impl->player->NotifyStateChanged(Entities::IPlayer::State::Paused); };
    connect(playerController, &PlayerController::PausePlbck, this, paused);
    connect(playerController, &PlayerController::StopPlbck, this, paused);
    // Full screen during a trim session is part of what the session reports.
    connect(playerController, &PlayerController::FullscreenStateChanged, this,
        [](bool fullScreen) { Adapters::StatisticsHandler::OnFullScreenChanged(fullScreen); });
}

// The mediator is passed on and not remembered, so a call before AttachToWindow has no effect.
void TrimToolPanel::SetDirectoryMediator(const std::shared_ptr<DirectoryMediator>& mediator)
{
    if (m_impl->transcoderController) {
        m_impl->transcoderController->SetDirectoryMediator(mediator);
    }
}

std::shared_ptr<UseCases::ICutPresenter> TrimToolPanel::GetCutPresenter() const
{
    return m_impl->cutPresenter;
}

void TrimToolPanel::SetViewMode(int mode)
{
    // Kept even when there is no hover picture, so GetViewMode still gives the last mode set.
    m_impl->viewMode = mode;
    if (m_impl->frameViewerInteractor) {
        m_impl->frameViewerInteractor->SetMode(mode);
    }
}

TrimController& TrimToolPanel::GetTrimHistory() const
{
    return *m_impl->trimHistory;
}

int TrimToolPanel::GetViewMode() const
{
    return m_impl->viewMode;
}

std::string TrimToolPanel::GetHoverSource() const
{
    return m_impl->hoverSource;
}

void TrimToolPanel::SetCurrentItem(std::uint32_t itemId)
{
    AbstractItemEditor::SetCurrentItem(itemId);
    Impl& d = *m_impl;
    // During a visit the proxy holds the working copy the cut model edits; putting another item
    // there would take it from under the model.
    if (d.loaded) {
        return;
    }
    // The timeline is the player's as well: its hover picture follows every file shown, not
    // only the first one trimmed.
    const std::shared_ptr<DataItem> item = CurrentSourceItem();
    // No item gives an empty path, which equals the initial value, so nothing is reset before the
    // first file. Two items made from one file also compare equal and leave the hover picture as
    // it is.
    const std::string source = item ? item->GetSourcePath().ToUtf8() : std::string();
    if (source == d.hoverSource) {
        return;
    }
    d.hoverSource = source;
    d.item->SetItem(item);
    if (d.frameViewerInteractor) {
        d.frameViewerInteractor->ResetItem();
    }
}

void TrimToolPanel::SetEditorActive()
{
    Impl& d = *m_impl;
    // The cut model calls back into the panel (Apply, RequestApply) meanwhile: those calls only
    // report, they are not a new Apply.
    const QScopedValueRollback<bool> busy(d.busy, true);
    AbstractItemEditor::SetEditorActive();
    const std::shared_ptr<DataItem> edited = GetEditedItem();
    if (!edited || !d.interactor) {
        return;
    }
    // Another item empties the shown list and is announced to the model before its data is loaded.
    // Entering again with the same uid, as SetRemoveTools does, swaps in the new copy without
    // either step.
    if (d.uid != GetCurrentItemId()) {
        d.shown.clear();
        d.interactor->ChangeItem(GetCurrentItemId());
    }
    d.uid = GetCurrentItemId();
    d.item->SetItem(edited);
    d.trimHistory->SetItem(edited);
    const std::string source = edited->GetSourcePath().ToUtf8();
    // Compared before hoverSource is overwritten: when SetCurrentItem has already prepared this
    // file, the hover picture is not reset again.
    if (d.frameViewerInteractor && source != d.hoverSource) {
        d.frameViewerInteractor->ResetItem();
    }
    d.hoverSource = source;
    // Set ahead of LoadItem, because the strip's duration callback answers 0 until it is true.
    d.loaded = true;
    d.interactor->LoadItem();
    d.interactor->Activate();
    m_lossless->SetItem(edited);
    if (d.statistics) {
        d.statistics->OnTrimWindowOpened();
    }
    // Sent last, so it replaces whatever OnIntervalsChanged reported during the load.
    emit ChangeApplyState(false);
}

void TrimToolPanel::ReloadSegments()
{
    Impl& d = *m_impl;
    if (!d.loaded || !d.interactor) {
        return;
    }
    const QScopedValueRollback<bool> busy(d.busy, true);
    d.shown.clear();
    // Called although the uid is the same, unlike on entering the tool: the model has to drop its
    // earlier segments and read the item's present ones.
    d.interactor->ChangeItem(GetCurrentItemId());
    d.interactor->LoadItem();
    d.interactor->Activate();
    emit ChangeApplyState(false);
}

void TrimToolPanel::ReleaseItem()
{
    Impl& d = *m_impl;
    if (d.loaded) {
        const QScopedValueRollback<bool> busy(d.busy, true);
        // Cleared before the close is announced, so an Apply or a duration request made in answer
        // already finds the tool closed.
        d.loaded = false;
        d.itemEditor->NotifyEditorClosed();
        if (d.statistics) {
            d.statistics->OnTrimWindowClosed();
        }
        if (d.frameViewer) {
            d.frameViewer->Hide();
        }
    }
    // Outside the test above, so the lossless page is emptied even when no visit was under way.
    m_lossless->SetItem(nullptr);
    AbstractItemEditor::ReleaseItem();
}

void TrimToolPanel::Apply()
{
    Impl& d = *m_impl;
    // The cut model's own report while it loads, resets or applies is no Apply of the person.
    if (d.busy || !d.loaded || !d.interactor) {
        return;
    }
    {
        const QScopedValueRollback<bool> busy(d.busy, true);
        // The model writes its segments into the working copy first; RequestApply then lets the
        // editor hand on a copy that is up to date. Both run under busy, so an Apply called back
        // in answer returns at once.
        d.interactor->Apply();
        emit RequestApply();
    }
    // Applied is what the file keeps: a segment taken out.
    const std::shared_ptr<DataItem> edited = GetEditedItem();
    const std::vector<Entities::CutInterval> intervals
        = edited ? edited->GetCutIntervals() : std::vector<Entities::CutInterval>();
    // Splitting alone does not count: two segments that are both kept give false, while three with
    // the middle one deleted give true.
    const bool applied = std::any_of(
        intervals.begin(), intervals.end(), [](const Entities::CutInterval& interval) { return interval.deleted; });
    SetAppliedFlag(applied);
    emit ChangeAppliedState(applied);
    emit ChangeApplyState(false);
}

void TrimToolPanel::ResetEffect(const std::string& ownerId)
{
    Impl& d = *m_impl;
    if (d.loaded && d.interactor) {
        // Covers just the model's reset. The base class runs after the flag is back, once the
        // model has dropped its segments.
        const QScopedValueRollback<bool> busy(d.busy, true);
        d.itemEditor->NotifyReset();
        d.interactor->Reset();
    }
    AbstractItemEditor::ResetEffect(ownerId);
    emit ChangeApplyState(false);
}

bool TrimToolPanel::WantsSplit(const DataItem& item) const
{
    const Impl& d = *m_impl;
    // Without an attached strip there is no save mode to ask for, and the answer is no.
    if (!d.cutPresenter || d.cutPresenter->GetSaveMode() != UseCases::ICutPresenter::SeparateFiles) {
        return false;
    }
    // One copy: the item hands out its segments by value.
    const std::vector<Entities::CutInterval> intervals = item.GetCutIntervals();
    const auto kept = std::count_if(
        intervals.begin(), intervals.end(), [](const Entities::CutInterval& interval) { return !interval.deleted; });
    // Three segments with one deleted pass with two kept, and two with one deleted pass with one
    // kept. A single segment fails on the size, and a list with all segments deleted fails on the
    // count.
    return kept > 0 && intervals.size() >= 2;
}

void TrimToolPanel::changeEvent(QEvent* event)
{
    AbstractItemEditor::changeEvent(event);
}

} // namespace Zelmar
