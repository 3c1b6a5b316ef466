#include "Effect/EffectController.h"

#include "Constants/EffectKeys.h"
#include "Effect/AbstractItemEditor.h"
#include "Effect/AppliedEffects.h"
#include "Effect/ApplyEffectsDialog.h"
#include "Effect/EffectsWidget.h"
#include "Effect/OGLEffectsController.h"
#include "Effect/PlayerWidget.h"
#include "Effect/SettingsWidgets/AdjustAudioSettingsWidget.h"
#include "Effect/SettingsWidgets/AdjustVideoSettingsWidget.h"
#include "Effect/SettingsWidgets/CaptionsSettingsWidget.h"
#include "Effect/SettingsWidgets/CropSettingsWidget.h"
#include "Effect/SettingsWidgets/EffectsSettingsWidget.h"
#include "Effect/SettingsWidgets/StabilizerSettingsWidget.h"
#include "Effect/SettingsWidgets/SubtitlesSettingsProxy.h"
#include "Effect/SettingsWidgets/TrimToolPanel.h"
#include "Effect/SettingsWidgets/WatermarkSettingsWidget.h"
#include "Effect/SettingsWidgets/WatermarkWidget.h"
#include "Features/AIUpscaling/Entities/DataItemProxy.h"
#include "Features/Crop/Adapters/CropController.h"
#include "Features/Crop/Adapters/CropPresenter.h"
#include "Features/Crop/Adapters/PlayerController.h"
#include "Features/Crop/Adapters/PlayerWindowPresenter.h"
#include "Features/Crop/UseCases/CropInteractor.h"
#include "Features/Cut/UseCases/CutControllerFactory.h"
#include "Features/Cut/UseCases/CutItemSplitter.h"
#include "Features/Rotate/Adapters/RotateController.h"
#include "Features/Rotate/UseCases/RotateInteractor.h"
#include "Player/PlayerControlPanel.h"
#include "Player/PlayerEffectCoordinator.h"
#include "Statistics/EditorCommonStatisticsHandler.h"
#include "app/AppFramework/Application.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "app/SettingsStore/SettingsRange.h"
#include "components/Items/AddItemControlProxy.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/IDataItemSourceChangeable.h"
#include "media/OstrelCore/Settings.h"
#include "media/ProcessingSettings/SettingsEffectCrop.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScopedValueRollback>

#include <algorithm>

namespace Zelmar {

namespace Keys = Ostrel::EffectKeys;
using Ostrel::AbstractItemEditor;

namespace {

bool IsOverlayTool(const GUIEffectId& id)
{
    return id == Keys::GUI_EFFECT_CAPTIONS || id == Keys::GUI_EFFECT_WATERMARK;
}

// The parts of the item that a tool's panel writes: the crop page holds the turns too.
std::vector<GUIEffectId> PartsOf(const GUIEffectId& id)
{
    if (id == Keys::GUI_EFFECT_CROP || id == Keys::GUI_EFFECT_ROTATE) {
        return { Keys::GUI_EFFECT_CROP, Keys::GUI_EFFECT_ROTATE };
    }
    return { id };
}

EffectController::Answer AskWithDialog()
{
    ApplyEffectsDialog dialog(QApplication::activeWindow());
    const int result = dialog.exec();
    EffectController::Answer answer;
    if (dialog.cancelled) {
        return answer;
    }
    answer.decision = result == QDialog::Accepted ? EffectController::UnappliedChangesDecision::Apply
                                                  : EffectController::UnappliedChangesDecision::DontApply;
    answer.remember = dialog.IsRememberChecked();
    return answer;
}

} // namespace

EffectController::EffectController(IDataItemSourceChangeable& itemSource, QObject* parent, QWidget* windowParent,
    std::shared_ptr<App::ISettingsManager> settings)
    : QObject(parent)
    , m_itemSource(itemSource)
    , m_settings(std::move(settings))
    , m_window(new PlayerWidget(windowParent))
    , m_question(&AskWithDialog)
{
    if (!m_settings) {
        if (App::Application* application = App::Application::Instance()) {
            m_settings = application->GetSettingsManager();
        }
    }
    m_window->setObjectName(QStringLiteral("PlayerWidget"));
    EffectsWidget* page = m_window->GetEffectsWidget();
    TrimToolPanel* trim = page->GetTrimWidget();
    trim->AttachToWindow(m_window);
    trim->SetListSource(&m_itemSource);
    trim->SetRemoveTools([this](std::uint32_t uid, const std::set<GUIEffectId>& ids) { RemoveEffects(uid, ids); });
    RegisterPanel(Keys::FILTER_CUT_CONTROLLER, trim);
    RegisterPanel(Keys::GUI_EFFECT_WATERMARK, page->GetWatermarkWidget()->GetWatermarkSettingsWidget());
    RegisterPanel(Keys::GUI_EFFECT_CAPTIONS, page->GetWatermarkWidget()->GetCaptionsSettingsWidget());
    RegisterPanel(Keys::GUI_EFFECT_SUBTITLES, page->GetSubtitlesWidget());
    RegisterPanel(Keys::GUI_EFFECT_CROP, page->GetCropWidget());
    RegisterPanel(Keys::GUI_EFFECT_ROTATE, page->GetCropWidget());
    RegisterPanel(Keys::GUI_EFFECT_ADJUST_AUDIO, page->GetAdjustAudioWidget());
    RegisterPanel(Keys::GUI_EFFECT_ADJUST_COLORS, page->GetAdjustVideoWidget());
    Ostrel::EffectsSettingsWidget* looks = page->GetEffectsSettingsWidget();
    looks->SetEffectsController(std::make_unique<Ostrel::OGLEffectsController>(looks));
    RegisterPanel(Keys::GUI_EFFECT_EFFECTS, looks);
    RegisterPanel(Keys::GUI_EFFECT_STABILIZER, page->GetStabilizerSettingsWidget());
    connect(m_window, &PlayerWidget::PlayerCloseRequest, this, &EffectController::OnPlayerCloseRequest);
    connect(page, &EffectsWidget::ApplyToAllWasTriggered, this, [this](bool checked) { m_applyToAll = checked; });
    CropSettingsWidget* crop = page->GetCropWidget();
    m_cropController = std::make_shared<Ostrel::Adapters::CropController>();
    m_cropPresenter = std::make_shared<Ostrel::Adapters::CropPresenter>(page->GetCropPanelPresenter());
    m_cropInteractor = std::make_unique<Ostrel::UseCases::CropInteractor>(m_cropPresenter, m_cropController,
        &Ostrel::Adapters::PlayerController::Instance(), &Ostrel::Adapters::PlayerWindowPresenter::Instance());
    m_cropInteractor->SetCropChangedCallback([crop] { crop->OnCropChanged(); });
    crop->SetCropUseCase(m_cropController, m_cropPresenter, m_cropInteractor.get());
    m_rotateController = std::make_shared<Ostrel::Adapters::RotateController>();
    m_rotateInteractor
        = std::make_unique<Ostrel::UseCases::RotateInteractor>(m_rotateController, page->GetRotatePresenter());
    m_rotateInteractor->SetEffectChangedCallback([this, page] {
        page->GetCropWidget()->OnOrientationChanged();
        // A turn shows in the output: the player shows it.
        SetResetActive(true);
        UpdateApplyState();
        emit m_window->PlayerViewModeChecked(PlayerViewModeOutput);
    });
    // The editor's own box shows the choice too: the other tools apply to all files with it.
    m_rotateInteractor->SetApplyToAllChangedCallback([this, page](bool checked) {
        m_applyToAll = checked;
        page->SetApplyToAllChecked(checked);
    });
    connect(
        page, &EffectsWidget::ApplyToAllWasTriggered, this,
        [this](bool checked) { m_rotateInteractor->SetApplyToAll(checked); }, Qt::DirectConnection);
    page->GetCropWidget()->SetRotateController(m_rotateController);
    // The trim tool's own request to apply its segments; its reports while the controller loads,
    // applies or resets it are part of that work.
    connect(m_window->GetPlaybackControlPanel(), &PlayerControlPanel::RequestApply, this, [this] {
        if (!m_busyWithPanel && m_activeEffectId == Keys::FILTER_CUT_CONTROLLER) {
            Apply();
        }
    });
}

EffectController::~EffectController()
{
    // The panels live in the window: nothing may reach them once it starts to go.
    m_panels.clear();
    // The use cases let go of their presenters while the panels those observe still exist.
    m_window->GetEffectsWidget()->GetCropWidget()->SetCropUseCase(nullptr, nullptr, nullptr);
    m_cropInteractor.reset();
    m_cropPresenter.reset();
    m_cropController.reset();
    m_rotateInteractor.reset();
    delete m_window;
}

void EffectController::RegisterPanel(const GUIEffectId& id, AbstractItemEditor* panel)
{
    if (!panel) {
        return;
    }
    // A later panel for the tool takes its place; the earlier one no longer reaches the controller.
    if (AbstractItemEditor* earlier = PanelOf(id)) {
        if (earlier == panel) {
            return;
        }
        earlier->disconnect(this);
    }
    const bool known
        = std::any_of(m_panels.begin(), m_panels.end(), [panel](const auto& entry) { return entry.second == panel; });
    m_panels[id] = panel;
    if (known) {
        // One page for two tools (the crop page turns too): it reports once, for both.
        return;
    }
    panel->SetItemSource(this);
    // The controller's own state first, then those who follow the edited item.
    connect(panel, &AbstractItemEditor::ItemChanged, this, &EffectController::UpdateApplyState);
    connect(panel, &AbstractItemEditor::ItemChanged, this, &EffectController::ItemChanged);
    connect(panel, &AbstractItemEditor::ChangeResetState, this, &EffectController::SetResetActive);
    connect(panel, &AbstractItemEditor::ChangeApplyState, this, &EffectController::SetApplyActive);
    connect(panel, &AbstractItemEditor::ChangeAppliedState, this,
        [this, id](bool applied) { OnPanelAppliedChanged(id, applied); });
}

std::set<GUIEffectId> EffectController::GetRegisteredEffects() const
{
    std::set<GUIEffectId> ids;
    for (const auto& entry : m_panels) {
        ids.insert(entry.first);
    }
    return ids;
}

AbstractItemEditor* EffectController::PanelOf(const GUIEffectId& id) const
{
    const auto found = m_panels.find(id);
    return found == m_panels.end() ? nullptr : found->second;
}

AbstractItemEditor* EffectController::ActivePanel() const
{
    return PanelOf(m_activeEffectId);
}

std::shared_ptr<DataItem> EffectController::ListItem() const
{
    return m_workingCopy ? m_itemSource.GetItem(m_workingCopy->GetUid()) : nullptr;
}

PlayerWidget* EffectController::GetPlayerWidget() const
{
    return m_window;
}

PlayerControlPanel* EffectController::GetPlayerControlPanel() const
{
    return m_window->GetPlaybackControlPanel();
}

QStackedWidget* EffectController::GetPlayerStackedWidget() const
{
    return m_window->GetPlayerStackedWidget();
}

AdjustAudioSettingsWidget* EffectController::PrepareAudioEditor()
{
    AdjustAudioSettingsWidget* panel = m_window->GetEffectsWidget()->GetAdjustAudioWidget();
    if (panel) {
        panel->SetNormalizeRequested();
    }
    return panel;
}

TrimToolPanel* EffectController::GetTrimPanel() const
{
    return m_window->GetEffectsWidget()->GetTrimWidget();
}

std::shared_ptr<DataItem> EffectController::GetItem(std::uint32_t uid) const
{
    if (m_workingCopy && m_workingCopy->GetUid() != uid) {
        return nullptr;
    }
    return m_workingCopy;
}

GUIEffectId EffectController::GetActiveEffectId() const
{
    return ActivePanel() ? m_activeEffectId : GUIEffectId();
}

bool EffectController::IsEffectApplied(const GUIEffectId& id) const
{
    return PanelOf(id) && AppliedTools().count(id) > 0;
}

void EffectController::SetApplyActive(bool state)
{
    if (state != m_applyActive) {
        m_applyActive = state;
        emit ApplyActiveChanged(state);
    }
}

void EffectController::SetResetActive(bool state)
{
    if (state != m_resetActive) {
        m_resetActive = state;
        emit ResetActiveChanged(state);
    }
}

void EffectController::SetEffectApplyed(bool state)
{
    if (state != m_effectApplyed) {
        m_effectApplyed = state;
        emit EffectApplyedChanged(state);
    }
}

bool EffectController::HasUnappliedChanges() const
{
    const std::shared_ptr<DataItem> listItem = ListItem();
    if (!listItem || !ActivePanel()) {
        return false;
    }
    return !ActivePartsEqual(*listItem);
}

bool EffectController::ActivePartsEqual(const DataItem& listItem) const
{
    for (const GUIEffectId& part : PartsOf(m_activeEffectId)) {
        if (!Ostrel::HaveSameToolSettings(listItem, *m_workingCopy, part)) {
            return false;
        }
    }
    return true;
}

void EffectController::WriteActiveParts(DataItem& listItem) const
{
    for (const GUIEffectId& part : PartsOf(m_activeEffectId)) {
        Ostrel::CopyToolSettings(*m_workingCopy, listItem, part);
    }
}

void EffectController::Discard()
{
    if (!ListItem() || !ActivePanel()) {
        return;
    }
    // Not applying keeps the file as it is: the copy goes back to it. The tool is being left, so
    // nothing loads it again here.
    TakeWorkingCopy(m_workingCopy->GetUid());
    UpdateApplyState();
}

EffectController::UnappliedChangesDecision EffectController::AskApplyChanges()
{
    int remembered = m_settings
        ? m_settings->GetInt(Settings::rememberedEffectAction, Settings::rememberedEffectActionUndefined)
        : Settings::rememberedEffectActionUndefined;
    if (remembered != Settings::rememberedEffectActionUndefined && remembered != Settings::rememberedEffectActionApply
        && remembered != Settings::rememberedEffectActionReject) {
        // No answer the user gave: asking again drops nothing unasked.
        App::LogReplacedSetting(*m_settings, Settings::rememberedEffectAction, std::to_string(remembered),
            std::to_string(Settings::rememberedEffectActionUndefined), "which is no remembered answer");
        remembered = Settings::rememberedEffectActionUndefined;
    }
    if (remembered != Settings::rememberedEffectActionUndefined) {
        return remembered == Settings::rememberedEffectActionApply ? UnappliedChangesDecision::Apply
                                                                   : UnappliedChangesDecision::DontApply;
    }
    const Answer answer = m_question ? m_question() : Answer();
    if (answer.decision != UnappliedChangesDecision::Cancelled && answer.remember && m_settings) {
        m_settings->SetInt(Settings::rememberedEffectAction,
            answer.decision == UnappliedChangesDecision::Apply ? Settings::rememberedEffectActionApply
                                                               : Settings::rememberedEffectActionReject);
    }
    return answer.decision;
}

bool EffectController::SettleActiveTool()
{
    if (!ActivePanel()) {
        return true;
    }
    if (m_activeEffectId == Keys::FILTER_CUT_CONTROLLER) {
        ApplyTrim();
        return true;
    }
    if (!HasUnappliedChanges()) {
        return true;
    }
    switch (AskApplyChanges()) {
    case UnappliedChangesDecision::Apply:
        Apply();
        return true;
    case UnappliedChangesDecision::DontApply:
        Discard();
        return true;
    case UnappliedChangesDecision::Cancelled:
        break;
    }
    return false;
}

void EffectController::ActivateEffect(const GUIEffectId& id)
{
    if (!m_workingCopy || !ListItem()) {
        return;
    }
    AbstractItemEditor* next = PanelOf(id);
    if (!next) {
        // A tool without a panel in this version: nothing to load, the active tool stays.
        return;
    }
    const std::uint32_t uid = m_workingCopy->GetUid();
    // Closing the question without a choice leaves the list item as it was: the tool's changes go.
    if (!SettleActiveTool()) {
        Discard();
    }
    for (const auto& entry : m_panels) {
        entry.second->ReleaseItem();
    }
    // The next tool starts from the file as it is now, not from what the last tool's session
    // left in the copy.
    TakeWorkingCopy(uid);
    if (!m_workingCopy) {
        // The file left the list while the last tool was settled: there is nothing to open.
        m_activeEffectId.clear();
        return;
    }
    Load(*next);
    emit RequestModeOut();
    if (m_coordinator) {
        m_coordinator->SetActiveEffect(id);
    }
    m_activeEffectId = id;
    // "Changes applied" speaks of this tool's edit, not of the tool left.
    const std::set<GUIEffectId> applied = AppliedTools();
    const std::vector<GUIEffectId> parts = PartsOf(id);
    SetEffectApplyed(std::any_of(
        parts.begin(), parts.end(), [&applied](const GUIEffectId& part) { return applied.count(part) > 0; }));
    emit SetApplyToAllVisible(
        !(id == Keys::GUI_EFFECT_CROP || id == Keys::FILTER_CUT_CONTROLLER || id == Keys::GUI_EFFECT_SUBTITLES));
}

void EffectController::Load(AbstractItemEditor& panel)
{
    const QScopedValueRollback<bool> busy(m_busyWithPanel, true);
    panel.SetEditorActive();
}

void EffectController::TakeWorkingCopy(std::uint32_t uid)
{
    const std::shared_ptr<DataItem> listItem = m_itemSource.GetItem(uid);
    m_workingCopy = listItem ? listItem->Clone(true) : nullptr;
}

void EffectController::Apply()
{
    // The panels' own reports during an Apply are part of it, not a second one.
    if (m_applying) {
        return;
    }
    const std::shared_ptr<DataItem> listItem = ListItem();
    AbstractItemEditor* panel = ActivePanel();
    if (!listItem || !panel) {
        return;
    }
    // The stabiliser's two passes and the one-click looks are never put on one file together.
    const auto applied = Ostrel::FindAppliedEffectGroups(*m_workingCopy);
    if ((m_activeEffectId == Keys::GUI_EFFECT_STABILIZER && applied.count(Keys::GROUP_EFFECTS))
        || (m_activeEffectId == Keys::GUI_EFFECT_EFFECTS && applied.count(Keys::GROUP_STABILIZE_VIDEO))) {
        const QString title = tr("Incompatible Tools");
        const QString text = tr("Video stabilization and effects can't be applied to one file together.");
        if (m_alert) {
            m_alert(title, text);
        } else {
            QMessageBox::warning(m_window, title, text);
        }
        return;
    }
    const bool applying = m_applying;
    m_applying = true;
    const std::uint32_t uid = m_workingCopy->GetUid();
    if (m_activeEffectId != Keys::FILTER_CUT_CONTROLLER) {
        Ostrel::EditorCommonStatisticsHandler::GetInstance().OnChangesApplied();
    }
    panel->Apply();
    // Only what this tool edits: the others' parts of the copy may be older than the file's.
    WriteActiveParts(*listItem);
    m_workingCopy = listItem->Clone(true);
    Load(*panel);
    m_itemSource.NotifyItemChanged(uid);
    UpdateApplyState();
    EmitAppliedStates();
    if (m_applyToAll && m_activeEffectId != Keys::FILTER_CUT_CONTROLLER
        && m_activeEffectId != Keys::GUI_EFFECT_SUBTITLES) {
        std::vector<std::string> classes = panel->GetSettingsClassList();
        classes.erase(std::remove(classes.begin(), classes.end(), Proc::SettingsEffectCrop::CLASS_ID), classes.end());
        emit ApplyEffectToAll(uid, classes);
    }
    m_applying = applying;
}

void EffectController::ApplyTrim()
{
    // The segments of the trim tool reach the file without asking. Splitting it into its kept
    // segments waits for the end of the editing session: a tool switch goes on with this file.
    Apply();
}

bool EffectController::WantsSplit() const
{
    const TrimToolPanel* trim = GetTrimPanel();
    return m_workingCopy && trim && trim->WantsSplit(*m_workingCopy);
}

void EffectController::Reset()
{
    const std::shared_ptr<DataItem> listItem = ListItem();
    AbstractItemEditor* panel = ActivePanel();
    if (!listItem || !panel || m_applying) {
        return;
    }
    m_applying = true;
    const std::uint32_t uid = m_workingCopy->GetUid();
    {
        const QScopedValueRollback<bool> busy(m_busyWithPanel, true);
        panel->ResetEffect(IsOverlayTool(m_activeEffectId) ? m_activeEffectId : std::string());
    }
    // The reload below belongs to the same visit of the tool's tab.
    Ostrel::EditorCommonStatisticsHandler::GetInstance().OnChangesDiscarded();
    // A reset takes the tool's edit off the file, what was applied before included.
    WriteActiveParts(*listItem);
    m_workingCopy = listItem->Clone(true);
    panel->ReleaseItem();
    Load(*panel);
    m_itemSource.NotifyItemChanged(uid);
    m_applying = false;
    UpdateApplyState();
    EmitAppliedStates();
}

void EffectController::UpdateApplyState()
{
    const std::shared_ptr<DataItem> listItem = ListItem();
    if (!listItem || !ActivePanel()) {
        return;
    }
    // The trim tool writes its segments into the copy only when applied: it reports itself
    // whether there is something to apply.
    if (m_activeEffectId != Keys::FILTER_CUT_CONTROLLER) {
        SetApplyActive(!ActivePartsEqual(*listItem));
    }
    if (!IsOverlayTool(m_activeEffectId)) {
        emit UpdatePlayer();
    }
}

void EffectController::SetCurrentItem(std::uint32_t uid)
{
    // Another file while a tool is open: what the tool holds is settled on the file it belongs to.
    if (m_workingCopy && m_workingCopy->GetUid() != uid && ActivePanel() && !SettleActiveTool()) {
        Discard();
    }
    m_workingCopy.reset();
    if (uid == 0) {
        return;
    }
    TakeWorkingCopy(uid);
    if (!m_workingCopy) {
        return;
    }
    for (const auto& entry : m_panels) {
        entry.second->SetCurrentItem(uid);
    }
    const EffectsAvailabilitySettings availability = m_workingCopy->GetEffectsAvailabilitySettings();
    emit AvailableEffectsChanged(
        availability.hasVideo, availability.hasAudio, availability.isImage, availability.picturePreset);
    EmitAppliedStates();
}

std::set<GUIEffectId> EffectController::AppliedTools() const
{
    std::set<GUIEffectId> applied;
    if (const std::shared_ptr<DataItem> listItem = ListItem()) {
        for (const auto& entry : Ostrel::FindAppliedEffectGroups(*listItem)) {
            applied.insert(entry.second.begin(), entry.second.end());
        }
    }
    return applied;
}

void EffectController::EmitAppliedStates()
{
    // What the file holds, not what a panel last heard: the tool bar shows the file.
    const std::set<GUIEffectId> applied = AppliedTools();
    for (const auto& entry : m_panels) {
        emit EditorEffectAppliedChanged(entry.first, applied.count(entry.first) > 0);
    }
}

void EffectController::RemoveEffects(std::uint32_t uid, std::set<GUIEffectId> ids)
{
    const std::shared_ptr<DataItem> listItem = m_itemSource.GetItem(uid);
    if (!listItem || ids.empty()) {
        return;
    }
    // The file and its row change, nothing of the editor: no tool's panel is loaded or released
    // for it, so no tab is opened or closed, the open tab's record is left alone and the preview
    // keeps its view.
    const bool edited = m_workingCopy && m_workingCopy->GetUid() == uid;
    for (const GUIEffectId& id : ids) {
        Ostrel::RemoveToolSettings(*listItem, id);
        if (edited) {
            // The preview drops the edit as well; what the other tools hold unapplied stays.
            Ostrel::RemoveToolSettings(*m_workingCopy, id);
        }
    }
    m_itemSource.NotifyItemChanged(uid);
    if (!edited) {
        return;
    }
    const std::vector<GUIEffectId> parts = PartsOf(m_activeEffectId);
    AbstractItemEditor* active = ActivePanel();
    if (active
        && std::any_of(parts.begin(), parts.end(), [&ids](const GUIEffectId& part) { return ids.count(part); })) {
        // The open tool lost its own edit: it shows the file as it is now, in the same visit.
        if (m_activeEffectId == Keys::FILTER_CUT_CONTROLLER) {
            const QScopedValueRollback<bool> busy(m_busyWithPanel, true);
            GetTrimPanel()->ReloadSegments();
        } else {
            Load(*active);
        }
    }
    UpdateApplyState();
    EmitAppliedStates();
}

void EffectController::OnPlayerCloseRequest()
{
    if (m_closing) {
        return;
    }
    m_closing = true;
    bool split = false;
    if (m_window->GetState() == PlayerStateEditor && ListItem() && ActivePanel() && SettleActiveTool()) {
        // "As separate files" holds whatever tool was open last; closing the question without a
        // choice leaves the file whole.
        split = WantsSplit();
        if (!split && m_workingCopy) {
            TakeWorkingCopy(m_workingCopy->GetUid());
        }
    }
    if (m_coordinator && m_coordinator->IsLinked()) {
        m_coordinator->SetActiveEffect(Keys::GUI_EFFECT_NONE);
    }
    // Releasing the trim tool also stops a segment it is still saving.
    if (ActivePanel()) {
        for (const auto& entry : m_panels) {
            entry.second->ReleaseItem();
        }
    }
    m_activeEffectId.clear();
    // The split takes the file out of the list: it runs once nothing here reads the file or its
    // copy any more, and the window closes right after it.
    if (split) {
        SplitCutItem();
    }
    m_window->close();
    m_closing = false;
}

void EffectController::SetPlayerEffectCoordinator(PlayerEffectCoordinator* coordinator)
{
    m_coordinator = coordinator;
    m_window->GetEffectsWidget()->GetCropWidget()->SetPlayerEffectCoordinator(coordinator);
    // The watermark panels place their picture where the person drags it on the preview.
    WatermarkWidget* watermark = m_window->GetEffectsWidget()->GetWatermarkWidget();
    watermark->GetWatermarkSettingsWidget()->SetEffectParameterChangeHandler(coordinator);
    watermark->GetCaptionsSettingsWidget()->SetEffectParameterChangeHandler(coordinator);
    if (coordinator) {
        coordinator->RegisterSelectionFrameListener(
            Keys::GUI_EFFECT_WATERMARK, watermark->GetWatermarkSettingsWidget());
        coordinator->RegisterSelectionFrameListener(Keys::GUI_EFFECT_CAPTIONS, watermark->GetCaptionsSettingsWidget());
    }
}

void EffectController::SplitCutItem()
{
    if (!m_workingCopy) {
        return;
    }
    const std::uint32_t uid = m_workingCopy->GetUid();
    auto source = std::make_shared<Ostrel::Entities::DataItemProxy>();
    source->SetItem(m_itemSource.GetItem(uid));
    Ostrel::UseCases::CutItemSplitter splitter(source, GetTrimPanel()->GetCutPresenter(),
        std::make_shared<Ostrel::UseCases::CutControllerFactory>(),
        &Ostrel::Items::Details::AddItemControlProxy::GetInstance());
    splitter.SetKeepSourceItem(false);
    // The copy belongs to the file that goes: nothing may edit or play it from now on.
    m_workingCopy.reset();
    splitter.Split();
    emit ItemSplit(uid);
}

void EffectController::OnPanelAppliedChanged(const GUIEffectId& id, bool applied)
{
    SetEffectApplyed(applied);
    emit EditorEffectAppliedChanged(id, applied);
    if (id == Keys::GUI_EFFECT_CROP) {
        emit EditorEffectAppliedChanged(Keys::GUI_EFFECT_ROTATE, applied);
    }
}

} // namespace Zelmar
