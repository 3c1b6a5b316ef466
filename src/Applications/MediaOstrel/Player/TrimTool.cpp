/*
 * Runs a trim session on a clone of a list item and copies the result back when the panel requests
 * it. The constructor builds the panel, the presenters, the controllers and the cut interactor
 * around one shared item proxy; Open points that proxy at a fresh clone, and Close applies the
 * segments and ends the session. The panel's buttons go through the interactor, while its
 * RequestApply signal leads to OnRequestApply, which writes the list item. The stored uid ties the
 * clone to its list item, and the open flag decides whether Close and the button handlers act.
 */
#include "Player/TrimTool.h"

#include "Effect/SettingsWidgets/TrimSettingsWidget.h"
#include "Features/AIUpscaling/Entities/DataItemProxy.h"
#include "Features/AIUpscaling/Adapters/FrameViewerController.h"
#include "Features/Cut/Adapters/CutController.h"
#include "Features/Cut/Adapters/FrameViewerPresenter.h"
#include "Features/Cut/Adapters/SaveIntervalStatisticsHandler.h"
#include "Features/Cut/Adapters/StatisticsHandler.h"
#include "Features/Cut/Details/ZoomSlider.h"
#include "Statistics/PlayerStatistics.h"
#include "Features/Cut/Details/FrameViewer.h"
#include "Features/Cut/Details/Timeline.h"
#include "Features/Cut/UseCases/FrameViewerInteractor.h"
#include "media/OstrelCore/FrameViewer/FrameExtractorFactory.h"
#include "Features/Cut/Adapters/CutItemPanelPresenter.h"
#include "Features/Cut/Adapters/CutPresenter.h"
#include "Features/Cut/Adapters/UndoRedoPresenter.h"
#include "Features/Cut/Details/PlayerCutControls.h"
#include "Features/Cut/Effect/Adapters/TranscoderController.h"
#include "Features/AIUpscaling/Entities/ItemEditorProxy.h"
#include "Features/Cut/Entities/PlayerProxy.h"
#include "Features/Cut/UseCases/CutAction.h"
#include "Features/Cut/UseCases/CutControllerFactory.h"
#include "Features/Cut/UseCases/CutInteractor.h"
#include "Features/Cut/UseCases/CutItemSplitter.h"
#include "Features/Cut/UseCases/UndoRedoInteractor.h"
#include "IPC/FileStorageHolder.h"
#include "IPC/IFileStorage.h"
#include "Player/PlayerControlPanel.h"
#include "Player/PlayerController.h"
#include "Player/PlayerWidget.h"
#include "Player/TrimToolPanel.h"
#include "Statistics/EditorCommonStatisticsHandler.h"
#include "components/Items/AddItemControlProxy.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/IDataItemSourceChangeable.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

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
    // Reads as not playing once the control strip has been destroyed.
    bool IsPlaying() const override { return m_panel && m_panel->IsPlaying(); }
    void PauseIfPlaying() override
    {
        if (m_panel) {
            m_panel->PauseIfPlaying();
        }
    }

private:
    QPointer<PlayerControlPanel> m_panel;
};

} // namespace

class TrimTool::Impl : public UseCases::CutPresenterEventObserverBase {
public:
    // Apply is offered while the list differs from what the list item holds.
    void OnIntervalsChanged(const std::vector<Entities::CutInterval>& list) override
    {
        // An item that has left the list gives null here, which turns Apply off.
        const std::shared_ptr<DataItem> listItem = items.GetItem(uid);
        emit panel->ChangeApplyState(listItem && list != listItem->GetCutIntervals());
    }

    explicit Impl(IDataItemSourceChangeable& items)
        : items(items)
    {
    }

    IDataItemSourceChangeable& items;
    QPointer<PlayerWidget> window;
    QPointer<TrimToolPanel> panel;
    // Declared before the player, which holds its raw pointer: members are destroyed in reverse
    // order, so the panel outlives its user.
    std::unique_ptr<PlaybackPanel> playbackPanel;
    // One proxy serves the tool for its whole life. Open swaps the item inside it, so the objects
    // built around it need no rebuilding.
    std::shared_ptr<Entities::DataItemProxy> item = std::make_shared<Entities::DataItemProxy>();
    std::shared_ptr<Entities::ItemEditorProxy> itemEditor;
    std::shared_ptr<Entities::PlayerProxy> player;
    std::shared_ptr<Adapters::CutItemPanelPresenter> itemPanelPresenter;
    std::shared_ptr<Adapters::CutPresenter> cutPresenter;
    std::shared_ptr<UseCases::UndoRedoInteractor> undoRedo;
    std::shared_ptr<Adapters::CutController> cutController;
    std::shared_ptr<Adapters::TranscoderController> transcoderController;
    std::shared_ptr<UseCases::CutInteractor> interactor;
    // The frame under the cursor over the timeline, of the working copy's source.
    std::shared_ptr<Details::FrameViewer> frameViewer;
    std::shared_ptr<Adapters::FrameViewerPresenter> frameViewerPresenter;
    std::shared_ptr<Adapters::FrameViewerController> frameViewerController;
    std::shared_ptr<UseCases::FrameViewerInteractor> frameViewerInteractor;
    std::unique_ptr<Adapters::StatisticsHandler> statistics;
    std::unique_ptr<Adapters::SaveIntervalStatisticsHandler> saveStatistics;
    std::shared_ptr<DataItem> workingCopy;
    // Stays set after Close, which lets Open tell a return to the same item from a change of item.
    std::uint32_t uid = 0;
    bool open = false;
};

TrimTool::TrimTool(PlayerWidget* window, PlayerController* playerController, IDataItemSourceChangeable& items, QObject* parent)
    : QObject(parent)
    , m_impl(std::make_unique<Impl>(items))
{
    Impl& d = *m_impl;
    d.window = window;
    QWidget* column = window->GetEffectsEditPanel();
    auto* columnLayout = qobject_cast<QVBoxLayout*>(column->layout());
    if (!columnLayout) {
        // A widget takes one layout at a time, so a layout of another kind has to be deleted
        // before the new one can be installed.
        delete column->layout();
        columnLayout = new QVBoxLayout(column);
        columnLayout->setContentsMargins(0, 0, 0, 0);
    }
    d.panel = new TrimToolPanel(column);
    // The column's page for the other tools stays empty until they exist: the trim tool takes the room.
    columnLayout->addWidget(d.panel, 1);
    // The panel can ask for its item through GetItem, which hands out the working copy and not the
    // list item.
    d.panel->SetItemSource(this);

    PlayerControlPanel* controlPanel = window->GetPlaybackControlPanel();
    d.playbackPanel = std::make_unique<PlaybackPanel>(controlPanel);
    d.player = std::make_shared<Entities::PlayerProxy>(d.playbackPanel.get());
    d.itemEditor = std::make_shared<Entities::ItemEditorProxy>(d.panel);

    const auto cutControls = controlPanel->GetPlayerToolbar()->GetControlAs<Details::PlayerCutControls>(
        Adapters::PlayerToolbarControl::CutControls);
    d.itemPanelPresenter = std::make_shared<Adapters::CutItemPanelPresenter>(TrimSettingsWidget::GetCutItemCollectionPanel());
    d.cutPresenter = std::make_shared<Adapters::CutPresenter>(controlPanel->GetTimelinePresenter(), d.itemPanelPresenter);
    // In this mode OnApplyClicked stops after applying; splitting needs SeparateFiles.
    d.itemPanelPresenter->SetSaveMode(UseCases::ICutPresenter::SingleFile);
    // The history registers with the presenter before the use case, so it hears every list first.
    d.undoRedo = std::make_shared<UseCases::UndoRedoInteractor>(d.cutPresenter,
        std::make_shared<Adapters::UndoRedoPresenter>(cutControls), std::make_shared<UseCases::CutActionFactory>());
    d.cutController = std::make_shared<Adapters::CutController>(d.item);
    d.transcoderController = std::make_shared<Adapters::TranscoderController>();
    // The interactor receives the raw pointer, and this local reference ends with the constructor,
    // so the storage has to be kept alive by its holder.
    const std::shared_ptr<IFileStorage> storage = Ostrel::FileStorageHolder::Instance().GetStorage();
    d.interactor = std::make_shared<UseCases::CutInteractor>(d.item, d.itemEditor, d.player, d.cutPresenter,
        d.cutController, d.transcoderController, d.undoRedo, storage.get(), &EditorCommonStatisticsHandler::GetInstance());
    d.cutPresenter->RegisterEventHandler(&d);
    d.saveStatistics = std::make_unique<Adapters::SaveIntervalStatisticsHandler>(d.transcoderController, d.item);

    // Without a timeline widget the statistics and the hover frame objects stay null, which is why
    // Open and Close test them before use.
    if (auto* timeline = controlPanel->findChild<Details::Timeline*>("timeline")) {
        // The strip's presenters share its widgets and outlive what is made here; these pointers
        // only borrow them.
        const std::shared_ptr<Adapters::ITimeline> borrowed(std::shared_ptr<void>(), timeline);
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

    connect(d.panel, &TrimToolPanel::ApplyClicked, this, &TrimTool::OnApplyClicked);
    connect(d.panel, &TrimToolPanel::ResetClicked, this, &TrimTool::OnResetClicked);
    connect(d.panel, &TrimToolPanel::RequestApply, this, &TrimTool::OnRequestApply);
    connect(playerController, &PlayerController::PlayPlbck, this,
        [this] { m_impl->player->NotifyStateChanged(Entities::IPlayer::State::Playing); });
    // The cut model's player port is told Paused for a stop as well as for a pause.
    const auto paused = [this] { m_impl->player->NotifyStateChanged(Entities::IPlayer::State::Paused); };
    connect(playerController, &PlayerController::PausePlbck, this, paused);
    connect(playerController, &PlayerController::StopPlbck, this, paused);
    // Full screen during a trim session is part of what the session reports.
    connect(playerController, &PlayerController::FullscreenStateChanged, this,
        [](bool fullScreen) { Adapters::StatisticsHandler::OnFullScreenChanged(fullScreen); });
}

TrimTool::~TrimTool()
{
    // The presenter is shared through GetCutPresenter and can outlive this object, so the address
    // of Impl must not stay registered with it.
    m_impl->cutPresenter->UnregisterEventHandler(m_impl.get());
    // The statistics and the hover picture go before the widgets they observe.
    m_impl->statistics.reset();
    m_impl->saveStatistics.reset();
    m_impl->frameViewerInteractor.reset();
    m_impl->frameViewerController.reset();
    m_impl->frameViewerPresenter.reset();
    m_impl->frameViewer.reset();
}

void TrimTool::SetDirectoryMediator(const std::shared_ptr<DirectoryMediator>& mediator)
{
    m_impl->transcoderController->SetDirectoryMediator(mediator);
}

// Answers for the last opened uid, also after Close. Before the first Open there is no working
// copy, so uid 0 gives null as well.
std::shared_ptr<DataItem> TrimTool::GetItem(std::uint32_t uid) const
{
    return uid == m_impl->uid ? m_impl->workingCopy : nullptr;
}

TrimToolPanel* TrimTool::GetPanel() const
{
    return m_impl->panel;
}

std::shared_ptr<UseCases::ICutPresenter> TrimTool::GetCutPresenter() const
{
    return m_impl->cutPresenter;
}

bool TrimTool::IsOpen() const
{
    return m_impl->open;
}

// An unknown uid leaves a running session untouched, because the list is asked before anything is
// closed. Opening the item that is already open applies its segments through Close and then starts
// again from a new clone.
void TrimTool::Open(std::uint32_t itemUid)
{
    Impl& d = *m_impl;
    const std::shared_ptr<DataItem> listItem = d.items.GetItem(itemUid);
    if (!listItem) {
        return;
    }
    if (d.open) {
        // Has to run while the uid and the working copy are still those of the old session, since
        // OnRequestApply uses both.
        Close();
    }
    if (d.uid != itemUid) {
        d.interactor->ChangeItem(itemUid);
    }
    // Set before the interactor loads the item: OnIntervalsChanged and OnRequestApply find the
    // list item by this uid.
    d.uid = itemUid;
    d.workingCopy = listItem->Clone(false);
    d.item->SetItem(d.workingCopy);
    d.panel->SetCurrentItem(itemUid);
    d.panel->SetEditorActive();
    d.open = true;
    if (d.frameViewerInteractor) {
        d.frameViewerInteractor->ResetItem();
    }
    d.interactor->LoadItem();
    d.interactor->Activate();
    if (d.statistics) {
        d.statistics->OnTrimWindowOpened();
    }
    // Comes last, so it stands over any state OnIntervalsChanged sent during loading. The clone is
    // fresh and there is nothing to apply yet.
    emit d.panel->ChangeApplyState(false);
}

// Ends the session but keeps the uid and the working copy. A second call returns at once, so
// callers need not check IsOpen first.
void TrimTool::Close()
{
    Impl& d = *m_impl;
    if (!d.open) {
        return;
    }
    d.itemEditor->NotifyEditorClosed();
    // Leaving the tool settles it: the list item keeps the segments as they are now.
    d.interactor->Apply();
    d.open = false;
    // The panel keeps its item until Apply has run, as the request to write the list item arrives
    // through the panel's RequestApply signal.
    d.panel->ReleaseItem();
    if (d.statistics) {
        d.statistics->OnTrimWindowClosed();
    }
    if (d.frameViewer) {
        d.frameViewer->Hide();
    }
}

// Applies the segments and, in SeparateFiles mode, goes on to split the list item. The session
// stays open unless the split takes place.
void TrimTool::OnApplyClicked()
{
    Impl& d = *m_impl;
    if (!d.open) {
        return;
    }
    d.interactor->Apply();
    emit d.panel->ChangeApplyState(false);
    if (d.cutPresenter->GetSaveMode() != UseCases::ICutPresenter::SeparateFiles) {
        return;
    }
    const std::shared_ptr<DataItem> listItem = d.items.GetItem(d.uid);
    // The splitter gets a proxy of its own holding the list item, while the tool's proxy still
    // holds the working copy.
    auto source = std::make_shared<Entities::DataItemProxy>();
    source->SetItem(listItem);
    const std::size_t kept = std::count_if(d.workingCopy->GetCutIntervals().begin(),
        d.workingCopy->GetCutIntervals().end(), [](const Entities::CutInterval& interval) { return !interval.deleted; });
    UseCases::CutItemSplitter splitter(source, d.cutPresenter, std::make_shared<UseCases::CutControllerFactory>(),
        &Items::Details::AddItemControlProxy::GetInstance());
    splitter.SetKeepSourceItem(false);
    // Three intervals with the middle one deleted give kept 2 and size 3, so the item is split. A
    // single interval, or two that are both deleted, is left as applied.
    if (kept > 0 && d.workingCopy->GetCutIntervals().size() >= 2) {
        // Copied first, so ItemSplit names the item that was split even if a call below opens
        // another one.
        const std::uint32_t uid = d.uid;
        // Cleared before Split, so a Close called in the meantime returns at once and does not
        // apply again.
        d.open = false;
        d.panel->ReleaseItem();
        splitter.Split();
        emit ItemSplit(uid);
    }
}

void TrimTool::OnResetClicked()
{
    Impl& d = *m_impl;
    if (!d.open) {
        return;
    }
    d.itemEditor->NotifyReset();
    d.interactor->Reset();
    d.panel->ResetEffect(std::string());
    // Sent after the interactor's reset, so it overrides any state OnIntervalsChanged sent during
    // it. The session stays open on the same working copy.
    emit d.panel->ChangeApplyState(false);
}

// Copies the settings into the existing list item instead of replacing the object, so pointers to
// it stay valid. The open flag is not consulted; an item that has left the list, or a missing
// working copy, makes the call do nothing.
void TrimTool::OnRequestApply()
{
    Impl& d = *m_impl;
    const std::shared_ptr<DataItem> listItem = d.items.GetItem(d.uid);
    if (!listItem || !d.workingCopy) {
        return;
    }
    listItem->ApplySettingsFromItem(*d.workingCopy);
    // Announced after the copy, so a listener that reads the item finds the new settings.
    d.items.NotifyItemChanged(d.uid);
}

} // namespace Zelmar
