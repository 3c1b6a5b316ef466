/*
 * Lets the user set volume, normalisation and a noise gate, and stores them as settings on the
 * audio streams of the edited item. A changed control runs one of the write or remove methods,
 * which updates the streams and then reports to the preview throttle. Loading goes the other way:
 * SetEditorActive has the controls set from the streams, and their handlers write the same values
 * back while the panel's own signals are blocked. Resetting the controls blocks the child widgets'
 * signals instead, so no handler runs.
 */
#include "Effect/SettingsWidgets/AdjustAudioSettingsWidget.h"

#include "Effect/SettingsWidgets/PreviewChangeThrottle.h"
#include "Statistics/EditorTabStatisticsHandlers.h"
#include "Utils/AdjustPanelControls.h"

#include "media/OstrelCore/DataItem.h"
#include "media/ProcessingSettings/SettingsAudioNoiseGate.h"
#include "media/ProcessingSettings/SettingsEditStream.h"
#include "media/ProcessingSettings/SettingsFilterAudioVolume.h"

#include "ui_AdjustAudioSettingsWidget.h"

#include <cmath>

namespace Zelmar {

namespace Controls = AdjustPanelControls;

namespace {

// Slider units: the level is passed on as it stands, while a volume of 100 is stored as the factor
// 1.0.
constexpr int DefaultNoiseLevel = -30;
constexpr int DefaultVolume = 100;

} // namespace

AdjustAudioSettingsWidget::AdjustAudioSettingsWidget(QWidget* parent)
    : AbstractItemEditor(parent)
    , m_ui(std::make_unique<Ui::AdjustAudioSettingsWidget>())
    , m_previewChanges(new PreviewChangeThrottle([this] { emit ItemChanged(); }, this))
{
    Controls::SetUpForm(*m_ui, this);
    SetSettingsClassList({ Proc::SettingsFilterAudioVolume::CLASS_ID, Proc::SettingsAudioNoiseGate::CLASS_ID });

    Controls::Couple(m_ui->volumeSlider, m_ui->volumeSpinBox);
    Controls::Couple(m_ui->noiseLevelSlider, m_ui->noiseLevelSpinBox);
    // The writers listen to the sliders and read their values from them, so a number typed into a
    // spin box counts once the coupling has moved its slider.
    connect(m_ui->volumeSlider, &QSlider::valueChanged, this, &AdjustAudioSettingsWidget::WriteVolume);
    connect(m_ui->normalizeVolumeCheckBox, &QCheckBox::toggled, this, [this] {
        WriteVolume();
        UpdateLowVolumeWarning();
    });
    // The level can be changed only while the gate is on. Clearing the box takes the setting off
    // the streams instead of storing a neutral level.
    connect(m_ui->removeNoiseCheckBox, &QCheckBox::toggled, this, [this](bool checked) {
        m_ui->noiseLevelSpinBox->setEnabled(checked);
        m_ui->noiseLevelSlider->setEnabled(checked);
        if (checked) {
            WriteNoiseGate();
        } else {
            RemoveNoiseGate();
        }
    });
    connect(m_ui->noiseLevelSlider, &QSlider::valueChanged, this, &AdjustAudioSettingsWidget::WriteNoiseGate);
    m_previewChanges->WatchSliders({ m_ui->volumeSlider, m_ui->noiseLevelSlider });
    Controls::SetUpHelpButton(m_ui->tooltipButton, tr("Help"));
    // Stays hidden until SetEditorActive has asked an item whether its volume is low.
    m_ui->lowVolumeWarningWidget->hide();
}

AdjustAudioSettingsWidget::~AdjustAudioSettingsWidget() = default;

// Just sets a flag. SetEditorActive uses it after loading and clears it, so one request acts on
// one activation.
void AdjustAudioSettingsWidget::SetNormalizeRequested()
{
    m_normalizeRequested = true;
}

void AdjustAudioSettingsWidget::WriteVolume()
{
    const std::shared_ptr<DataItem> item = GetEditedItem();
    // With no item being edited there are no streams to write to, and the change stays in the
    // controls.
    if (!item) {
        return;
    }
    const int volume = m_ui->volumeSlider->value();
    const bool normalize = m_ui->normalizeVolumeCheckBox->isChecked();
    // Volume and normalisation share one settings object, so a change of either writes both.
    // Dividing by 100.0 keeps the fraction: 150 is stored as 1.5, where integer division would
    // give 1.
    Controls::WriteToEach(item->GetAudioStreams(),
        [&] { return std::make_shared<Proc::SettingsFilterAudioVolume>(volume / 100.0, normalize); });
    // The streams are already up to date here; ItemChanged itself is emitted by the throttle's
    // callback.
    m_previewChanges->Report();
    emit ChangeResetState(true);
    Ostrel::AudioEffectsStatisticsHandler::GetInstance().SetVolume(volume);
    Ostrel::AudioEffectsStatisticsHandler::GetInstance().SetNormalizeChecked(normalize);
}

void AdjustAudioSettingsWidget::WriteNoiseGate()
{
    const std::shared_ptr<DataItem> item = GetEditedItem();
    if (!item) {
        return;
    }
    const double level = m_ui->noiseLevelSlider->value();
    Controls::WriteToEach(item->GetAudioStreams(), [level] { return std::make_shared<Proc::SettingsAudioNoiseGate>(level); });
    m_previewChanges->Report();
    emit ChangeResetState(true);
    Ostrel::AudioEffectsStatisticsHandler::GetInstance().SetRemoveNoiseChecked(m_ui->removeNoiseCheckBox->isChecked());
    Ostrel::AudioEffectsStatisticsHandler::GetInstance().SetNoiseLevel(m_ui->noiseLevelSlider->value());
}

void AdjustAudioSettingsWidget::RemoveNoiseGate()
{
    const std::shared_ptr<DataItem> item = GetEditedItem();
    if (!item) {
        return;
    }
    Controls::RemoveFromEach(item->GetAudioStreams(), Proc::SettingsAudioNoiseGate::CLASS_ID);
    m_previewChanges->Report();
}

void AdjustAudioSettingsWidget::UpdateLowVolumeWarning()
{
    m_ui->lowVolumeWarningWidget->setVisible(m_lowVolume && !m_ui->normalizeVolumeCheckBox->isChecked());
}

void AdjustAudioSettingsWidget::ResetControls()
{
    // With the children silent the defaults are not written to the item. The couplings and the
    // check box handler do not act either, so each slider and spin box is set separately and the
    // level controls are disabled by hand.
    const Controls::ChildSignalBlocker silent(this);
    m_ui->normalizeVolumeCheckBox->setChecked(false);
    m_ui->removeNoiseCheckBox->setChecked(false);
    m_ui->noiseLevelSlider->setEnabled(false);
    m_ui->noiseLevelSpinBox->setEnabled(false);
    m_ui->noiseLevelSlider->setValue(DefaultNoiseLevel);
    m_ui->noiseLevelSpinBox->setValue(DefaultNoiseLevel);
    m_ui->volumeSpinBox->setValue(DefaultVolume);
    m_ui->volumeSlider->setValue(DefaultVolume);
}

void AdjustAudioSettingsWidget::SetEditorActive()
{
    // A report still waiting belongs to the state before this activation, so it is dropped before
    // anything is loaded.
    m_previewChanges->Cancel();
    AbstractItemEditor::SetEditorActive();
    const std::shared_ptr<DataItem> item = GetEditedItem();
    const bool found = item && LoadFromItem(*item);
    // This has to follow the load, or a stored unchecked box would undo the request. Signals are
    // no longer blocked, so if the box changes, its handler writes the setting and reports a real
    // edit.
    if (m_normalizeRequested) {
        m_ui->normalizeVolumeCheckBox->setChecked(true);
        m_normalizeRequested = false;
        emit ChangeApplyState(true);
    }
    emit ChangeAppliedState(found);
    emit ChangeResetState(found);
    m_lowVolume = item && item->IsLowVolume();
    UpdateLowVolumeWarning();
    Ostrel::AudioEffectsStatisticsHandler::GetInstance().OnTabOpened();
}

bool AdjustAudioSettingsWidget::LoadFromItem(const DataItem& item)
{
    // The controls' own handlers rewrite the loaded values; the panel stays silent meanwhile,
    // so loading is not an edit.
    const QSignalBlocker silent(this);
    const bool volumeFound = Controls::ReadStored<Proc::SettingsFilterAudioVolume>(
        item.GetAudioStreams(), [this](const Proc::SettingsFilterAudioVolume& volume) {
            // Rounding keeps the round trip exact: a slider at 115 is stored as 1.15, and 1.15 *
            // 100.0 comes out just below 115, which a plain cast would turn into 114.
            m_ui->volumeSlider->setValue(int(std::lround(volume.GetVolume() * 100.0)));
            // The slider's handler may have written the loaded volume with the box's previous
            // state; if the box changes here, its handler writes both loaded values together.
            m_ui->normalizeVolumeCheckBox->setChecked(volume.GetNormalize());
        });
    const bool gateFound = Controls::ReadStored<Proc::SettingsAudioNoiseGate>(
        item.GetAudioStreams(), [this](const Proc::SettingsAudioNoiseGate& gate) {
            m_ui->noiseLevelSlider->setValue(int(gate.GetLevel()));
            // A stored gate is on: the box shows it, and its level can be changed at once.
            m_ui->removeNoiseCheckBox->setChecked(true);
        });
    // Both reads have run by now, so a missing volume setting does not keep a stored gate from
    // being loaded.
    return volumeFound || gateFound;
}

void AdjustAudioSettingsWidget::ReleaseItem()
{
    // The preview of an item no longer edited has nothing to catch up with.
    m_previewChanges->Cancel();
    AbstractItemEditor::ReleaseItem();
    Ostrel::AudioEffectsStatisticsHandler::GetInstance().OnTabClosed();
}

void AdjustAudioSettingsWidget::ResetEffect(const std::string&)
{
    // Both classes are stored under the empty owner id whatever tool key the caller names.
    AbstractItemEditor::ResetEffect(std::string());
    // Runs without child signals, so the defaults are not stored as a new edit.
    ResetControls();
}

void AdjustAudioSettingsWidget::changeEvent(QEvent* event)
{
    Controls::RetranslateOnLanguageChange(event, *m_ui, this);
    AbstractItemEditor::changeEvent(event);
}

} // namespace Zelmar
