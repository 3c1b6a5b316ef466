/*
 * Creates the effect controller and wires it to the tool bar and settings page of the controller's
 * own player widget. A tool opened on the bar passes through the page, then the controller, then
 * OnEffectActivated, which records it and emits it to the outside. The page can also start the
 * watermark and captions tools itself. Controller signals either update the bar and the page or
 * leave again as this class's signals, while m_controlsEnabled holds the surrounding controls back
 * during a save.
 */
#include "Mediators/EffectMediator.h"

#include "Constants/EffectKeys.h"
#include "Effect/EffectController.h"
#include "Effect/EffectsToolBar.h"
#include "Effect/EffectsWidget.h"
#include "Effect/PlayerWidget.h"
#include "Effect/SettingsWidgets/CaptionsSettingsWidget.h"
#include "Effect/SettingsWidgets/WatermarkSettingsWidget.h"
#include "Effect/SettingsWidgets/WatermarkWidget.h"
#include "Features/AIUpscaling/Entities/ObjectProxy.h"
#include "Features/Crop/Adapters/PlayerWindowPresenter.h"
#include "Player/PlayerControlPanel.h"
#include "Statistics/EditorCommonStatisticsHandler.h"

#include <QToolButton>

namespace Zelmar {

namespace Keys = Ostrel::EffectKeys;

// The initialisers depend on the member order in the header: the controller comes first because
// both widget pointers are fetched from its player widget. Those pointers are not deleted here,
// and the shared controller is kept for the mediator's whole life.
EffectMediator::EffectMediator(
    IDataItemSourceChangeable& itemSource, QWidget* windowParent, std::shared_ptr<App::ISettingsManager> settings)
    : QObject(nullptr)
    , m_effectController(std::make_shared<EffectController>(itemSource, nullptr, windowParent, std::move(settings)))
    , m_effectsWidget(m_effectController->GetPlayerWidget()->GetEffectsWidget())
    , m_effectsToolBar(m_effectController->GetPlayerWidget()->GetEffectsToolBar())
    , m_activeEffect(Keys::GUI_EFFECT_NONE)
{
    EffectController* controller = m_effectController.get();
    // In this order: the page shows the tool before the controller loads it, and both before
    // the others hear of it.
    connect(m_effectsToolBar, &EffectsToolBar::EffectActivated, m_effectsWidget, &EffectsWidget::ShowEffectSettings);
    // The strip takes the trim layout before the trim tool loads its segments onto it.
    connect(m_effectsToolBar, &EffectsToolBar::EffectActivated, controller, [this](const GUIEffectId& id) {
        PlayerControlPanel* panel = m_effectController->GetPlayerControlPanel();
        if (id == Keys::FILTER_CUT_CONTROLLER) {
            panel->ShowCutMarkers();
        } else {
            panel->HideCutMarkers();
        }
        m_effectController->ActivateEffect(id);
    });
    // The page shows the tool that the tool bar just opened: that is no second opening.
    connect(m_effectsWidget, &EffectsWidget::WatermarkActivated, this, [this] {
        if (m_effectController->GetActiveEffectId() != Keys::GUI_EFFECT_WATERMARK) {
            m_effectController->ActivateEffect(Keys::GUI_EFFECT_WATERMARK);
        }
        // Runs whether or not the controller had to be activated, so the recorded tool, the page's
        // mode and the Apply button follow the page as well as the bar.
        OnEffectActivated(Keys::GUI_EFFECT_WATERMARK);
    });
    connect(m_effectsWidget, &EffectsWidget::CaptionsActivated, this, [this] {
        if (m_effectController->GetActiveEffectId() != Keys::GUI_EFFECT_CAPTIONS) {
            m_effectController->ActivateEffect(Keys::GUI_EFFECT_CAPTIONS);
        }
        OnEffectActivated(Keys::GUI_EFFECT_CAPTIONS);
    });
    // Made last of the three EffectActivated connections. Qt calls directly connected slots in the
    // order of connection, so whoever hears this class's EffectActivated finds the page and the
    // controller already switched.
    connect(m_effectsToolBar, &EffectsToolBar::EffectActivated, this, &EffectMediator::OnEffectActivated);
    connect(m_effectsWidget->GetApplyButton(), &QAbstractButton::clicked, this, [this] {
        m_effectController->Apply();
        // The player's mode changes after Apply has run, and only for crop; other tools leave it
        // as it is.
        if (m_activeEffect == Keys::GUI_EFFECT_CROP) {
            Ostrel::Adapters::PlayerWindowPresenter::Instance().SwitchPlayerMode(
                Ostrel::UseCases::IPlayerWindowPresenter::Output);
        }
    });
    connect(m_effectsWidget->GetResetButton(), &QAbstractButton::clicked, this, [this] {
        Ostrel::EditorCommonStatisticsHandler::GetInstance().OnResetClicked();
        m_effectController->Reset();
    });
    // Connected straight to the controller, so Done does not pass through a slot or signal of this
    // class.
    connect(m_effectsWidget->GetDoneButton(), &QAbstractButton::clicked, controller,
        &EffectController::OnPlayerCloseRequest);

    connect(controller, &EffectController::ApplyActiveChanged, m_effectsWidget, &EffectsWidget::SetApplyEnabled);
    // While a segment is saved, Reset rests whatever the tool reports meanwhile.
    connect(controller, &EffectController::ResetActiveChanged, m_effectsWidget,
        [this](bool state) { m_effectsWidget->SetResetEnabled(state && m_controlsEnabled); });
    connect(controller, &EffectController::EffectApplyedChanged, m_effectsWidget, &EffectsWidget::SetEffectApplied);
    connect(controller, &EffectController::SetApplyToAllVisible, m_effectsWidget, &EffectsWidget::SetApplyToAllVisible);
    connect(
        controller, &EffectController::EditorEffectAppliedChanged, m_effectsToolBar, &EffectsToolBar::SetEffectApplied);
    connect(
        controller, &EffectController::AvailableEffectsChanged, m_effectsToolBar, &EffectsToolBar::SetAvailableEffects);
    // From here signals are mostly chained to signals of this class, so the player and conversion
    // side need not know the controller. Some change their name on the way: UpdatePlayer leaves as
    // NeedRebuildNet.
    connect(m_effectsWidget, &EffectsWidget::SubtitlesIndexChanged, this, &EffectMediator::SubtitlesIndexChanged);
    connect(controller, &EffectController::UpdatePlayer, this, &EffectMediator::NeedRebuildNet);
    connect(controller, &EffectController::ItemChanged, this, &EffectMediator::ItemChanged);
    connect(controller, &EffectController::RequestModeIn, this, &EffectMediator::RequestModeIn);
    connect(controller, &EffectController::RequestModeOut, this, &EffectMediator::RequestModeOut);
    connect(controller, &EffectController::ApplyEffectToAll, this, &EffectMediator::ApplyEffectToAll);
    WatermarkWidget* watermark = m_effectsWidget->GetWatermarkWidget();
    // One emission of ResendActiveEffectSettings reaches both settings widgets, whichever of the
    // two tools is open.
    connect(this, &EffectMediator::ResendActiveEffectSettings, watermark->GetWatermarkSettingsWidget(),
        &WatermarkSettingsWidget::OnResendActiveEffectSettings);
    connect(this, &EffectMediator::ResendActiveEffectSettings, watermark->GetCaptionsSettingsWidget(),
        &CaptionsSettingsWidget::OnResendActiveEffectSettings);
    // The list of registered effects is read once, here at construction.
    m_effectsToolBar->SetToolsWithPanel(controller->GetRegisteredEffects());
    // While the trim tool saves its segments, nothing else may change the file.
    connect(Ostrel::Entities::ObjectProxy::Instance(), &Ostrel::Entities::ObjectProxy::ControlsEnableRequsted, this,
        &EffectMediator::OnControlsEnable);
}

EffectMediator::~EffectMediator() = default;

void EffectMediator::SetCurrentItem(uint32_t itemUid)
{
    m_effectController->SetCurrentItem(itemUid);
}

void EffectMediator::ActivateEffect(const GUIEffectId& id)
{
    // Goes to the tool bar and not straight to the controller; otherwise the page, the cut markers
    // and OnEffectActivated would not follow.
    m_effectsToolBar->ActivateEffect(id);
}

void EffectMediator::OnControlsEnable(bool isEnabled)
{
    // Stored first, because the ResetActiveChanged handler combines it with what the controller
    // reports. If the controller reports true during a save, true && false keeps Reset disabled;
    // the later call with true asks IsResetActive afresh, so the report held back in between is
    // not lost.
    m_controlsEnabled = isEnabled;
    m_effectsToolBar->setEnabled(isEnabled);
    m_effectsWidget->GetDoneButton()->setEnabled(isEnabled);
    // Back from a segment's save, Reset is offered as before it: only for something to reset.
    m_effectsWidget->SetResetEnabled(isEnabled && m_effectController->IsResetActive());
}

void EffectMediator::OnEffectActivated(const GUIEffectId& id)
{
    // Recorded before the signal below, so a slot that calls GetActiveEffect gets the new tool.
    m_activeEffect = id;
    if (id == Keys::GUI_EFFECT_WATERMARK || id == Keys::GUI_EFFECT_CAPTIONS) {
        // Watermark and captions share one widget; true selects its watermark mode and false its
        // captions mode.
        m_effectsWidget->GetWatermarkWidget()->SelectMode(id == Keys::GUI_EFFECT_WATERMARK);
    }
    // Trim changes are applied without it: leaving the tool or Done writes the segments.
    m_effectsWidget->GetApplyButton()->setVisible(id != Keys::FILTER_CUT_CONTROLLER);
    emit EffectActivated(id);
}

} // namespace Zelmar
