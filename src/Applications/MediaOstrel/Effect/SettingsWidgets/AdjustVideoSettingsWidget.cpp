/*
 * Edits the picture settings of an item: colours, three automatic corrections and denoising.
 * WriteColours gathers seven controls into one settings object, while WriteDenoise derives four
 * strengths from a single slider; both store onto the video streams and report to the preview
 * throttle. SetEditorActive loads the stored values by the inverse conversions, and the control
 * handlers that run meanwhile write to the streams with the panel's own signals blocked.
 * ApplyEnablingRules keeps the manual controls in step with the automatic ones, both before a
 * colour write and at the end of a reset.
 */
#include "Effect/SettingsWidgets/AdjustVideoSettingsWidget.h"

#include "Effect/SettingsWidgets/PreviewChangeThrottle.h"
#include "Statistics/EditorPanelStatistics.h"
#include "Statistics/EditorTabStatisticsHandlers.h"
#include "Utils/AdjustPanelControls.h"

#include "media/OstrelCore/DataItem.h"
#include "media/ProcessingSettings/DeprecatedSettingsEffectDenoiseChromaLuma.h"
#include "media/ProcessingSettings/SettingsEditStream.h"
#include "media/ProcessingSettings/SettingsEffectMagicEnhance.h"

#include "ui_AdjustVideoSettingsWidget.h"

#include <cmath>

namespace Zelmar {

namespace Controls = AdjustPanelControls;

namespace {

// In slider units; DenoiseOfSlider divides by ten, so this is a luma strength of 4.0.
constexpr int DefaultNoise = 40;

} // namespace

// Maps the slider's signed angle to a hue from 0 to 359: 90 stays 90, -90 becomes 270, and -180
// becomes 181. Without the special case -180 would be stored as 180, and the slider would jump to
// its right end on the next load.
int AdjustVideoSettingsWidget::HueOfSlider(int slider)
{
    // -180 and 180 are the same turn; -180 is kept apart from 180 as -179.
    const int value = slider == -180 ? -179 : slider;
    // A C++ remainder keeps the sign of the dividend, so 360 is added before the second one: -90
    // gives 270, while 90 goes to 450 and back to 90.
    return ((value % 360) + 360) % 360;
}

// The inverse of HueOfSlider for hues from 0 to 359: 180 stays at 180, 270 gives -90, and 181
// gives -179, one step from the left end.
int AdjustVideoSettingsWidget::SliderOfHue(int hue)
{
    return hue <= 180 ? hue : hue - 360;
}

// Spreads one slider over four strengths, all in proportion to the luma strength. A slider at 40
// gives x = 4.0, chroma spatial 3.0, luma temporal 6.0 and chroma temporal 6.0 * 3.0 / 4.0 = 4.5.
// LoadFromItem therefore needs just the luma strength to place the slider again.
Proc::DeprecatedSettingsEffectDenoiseChromaLuma AdjustVideoSettingsWidget::DenoiseOfSlider(int slider)
{
    const double x = slider / 10.0;
    const double chromaSpatial = x * 3 * 0.25;
    const double lumaTemporal = x * 6 * 0.25;
    // Derived from the luma strength as the 3D denoiser does; at strength 0 the ratio is 0 / 0,
    // and no strength is the only sound answer.
    const double chromaTemporal = x == 0.0 ? 0.0 : lumaTemporal * chromaSpatial / x;
    return Proc::DeprecatedSettingsEffectDenoiseChromaLuma(x, chromaSpatial, lumaTemporal, chromaTemporal);
}

AdjustVideoSettingsWidget::AdjustVideoSettingsWidget(QWidget* parent)
    : AbstractItemEditor(parent)
    , m_ui(std::make_unique<Ui::AdjustVideoSettingsWidget>())
    , m_previewChanges(new PreviewChangeThrottle([this] { emit ItemChanged(); }, this))
{
    Controls::SetUpForm(*m_ui, this);
    SetSettingsClassList(
        { Proc::SettingsEffectMagicEnhance::CLASS_ID, Proc::DeprecatedSettingsEffectDenoiseChromaLuma::CLASS_ID });

    Controls::Couple(m_ui->brightnessSlider, m_ui->brightnessValueEdit);
    Controls::Couple(m_ui->contrastSlider, m_ui->contrastValueEdit);
    Controls::Couple(m_ui->hueSlider, m_ui->hueValueEdit);
    Controls::Couple(m_ui->saturationSlider, m_ui->saturationValueEdit);
    Controls::Couple(m_ui->noiseSlider, m_ui->noiseSpin);

    // These sliders and the three boxes below share one writer, because their values are stored
    // together in one settings object.
    for (QSlider* slider : { m_ui->brightnessSlider, m_ui->contrastSlider, m_ui->hueSlider, m_ui->saturationSlider }) {
        connect(slider, &QSlider::valueChanged, this, &AdjustVideoSettingsWidget::WriteColours);
    }
    for (QCheckBox* box : { m_ui->autoContrastCheckBox, m_ui->magicEnhanceCheckBox, m_ui->autoWhiteBalanceCheckBox }) {
        connect(box, &QCheckBox::stateChanged, this, &AdjustVideoSettingsWidget::WriteColours);
    }
    connect(m_ui->noiseSlider, &QSlider::valueChanged, this, &AdjustVideoSettingsWidget::WriteDenoise);
    // Clearing the box takes the setting off the streams but leaves the slider where it is, so
    // checking it again brings back the same strength.
    connect(m_ui->denoiseCheckBox, &QCheckBox::stateChanged, this, [this](int state) {
        const bool checked = state != Qt::Unchecked;
        m_ui->noiseSlider->setEnabled(checked);
        m_ui->noiseSpin->setEnabled(checked);
        if (checked) {
            WriteDenoise();
        } else {
            RemoveDenoise();
        }
    });
    m_previewChanges->WatchSliders({ m_ui->brightnessSlider, m_ui->contrastSlider, m_ui->hueSlider,
        m_ui->saturationSlider, m_ui->noiseSlider });
    Ostrel::RecordColorCorrectionControls(this, { m_ui->brightnessSlider, m_ui->contrastSlider, m_ui->hueSlider,
        m_ui->saturationSlider, m_ui->noiseSlider, m_ui->autoContrastCheckBox, m_ui->magicEnhanceCheckBox,
        m_ui->autoWhiteBalanceCheckBox, m_ui->denoiseCheckBox });
    Controls::SetUpHelpButton(m_ui->tooltip, tr("Help on Magic Enhance"));
    Controls::SetUpHelpButton(m_ui->denoiseTooltip, tr("Help on Denoise"));
}

AdjustVideoSettingsWidget::~AdjustVideoSettingsWidget() = default;

// Magic enhance disables auto contrast, brightness, contrast and saturation; auto contrast alone
// disables just brightness and contrast. Hue, white balance and denoising are not touched by these
// rules. The controls are disabled but keep their values, so the manual settings are back when the
// box is cleared.
void AdjustVideoSettingsWidget::ApplyEnablingRules()
{
    const bool magic = m_ui->magicEnhanceCheckBox->isChecked();
    const bool manualContrast = !magic && !m_ui->autoContrastCheckBox->isChecked();
    m_ui->autoContrastCheckBox->setEnabled(!magic);
    m_ui->brightnessSlider->setEnabled(manualContrast);
    m_ui->brightnessValueEdit->setEnabled(manualContrast);
    m_ui->contrastSlider->setEnabled(manualContrast);
    m_ui->contrastValueEdit->setEnabled(manualContrast);
    m_ui->saturationSlider->setEnabled(!magic);
    m_ui->saturationValueEdit->setEnabled(!magic);
}

void AdjustVideoSettingsWidget::WriteColours()
{
    // Done before the item is checked, so the controls follow the boxes even while nothing is
    // being edited.
    ApplyEnablingRules();
    const std::shared_ptr<DataItem> item = GetEditedItem();
    if (!item) {
        return;
    }
    // Values of disabled controls are stored too, next to the flags that disabled them, so a later
    // load brings back the manual settings as well.
    Controls::WriteToEach(item->GetVideoStreams(), [this] {
        auto settings = std::make_shared<Proc::SettingsEffectMagicEnhance>();
        settings->autoContrast = m_ui->autoContrastCheckBox->isChecked() ? 1 : 0;
        settings->SetBrightness(m_ui->brightnessSlider->value());
        settings->SetContrast(m_ui->contrastSlider->value());
        settings->autoWhiteBalance = m_ui->autoWhiteBalanceCheckBox->isChecked() ? 1 : 0;
        settings->magicEnhance = m_ui->magicEnhanceCheckBox->isChecked() ? 1 : 0;
        // The slider is centred on 0 and the stored factor on 1.0: 0 gives 1.0, 50 gives 1.5 and
        // -50 gives 0.5.
        settings->SetSaturation(m_ui->saturationSlider->value() / 100.0 + 1.0);
        settings->hue = HueOfSlider(m_ui->hueSlider->value());
        return settings;
    });
    m_previewChanges->Report();
    emit ChangeResetState(true);
}

void AdjustVideoSettingsWidget::WriteDenoise()
{
    const std::shared_ptr<DataItem> item = GetEditedItem();
    if (!item) {
        return;
    }
    // Computed once; the factory below copies the result into a new object on each call, so no two
    // calls hand out the same one.
    const Proc::DeprecatedSettingsEffectDenoiseChromaLuma strengths = DenoiseOfSlider(m_ui->noiseSlider->value());
    Controls::WriteToEach(item->GetVideoStreams(),
        [&strengths] { return std::make_shared<Proc::DeprecatedSettingsEffectDenoiseChromaLuma>(strengths); });
    m_previewChanges->Report();
    emit ChangeResetState(true);
}

void AdjustVideoSettingsWidget::RemoveDenoise()
{
    const std::shared_ptr<DataItem> item = GetEditedItem();
    if (!item) {
        return;
    }
    // The colour settings are a class of their own and are not removed with the denoiser.
    Controls::RemoveFromEach(item->GetVideoStreams(), Proc::DeprecatedSettingsEffectDenoiseChromaLuma::CLASS_ID);
    m_previewChanges->Report();
    emit ChangeResetState(true);
}

void AdjustVideoSettingsWidget::ResetControls()
{
    // Neither the couplings nor the writers run in here, so sliders and spin boxes are set
    // separately and the defaults are not written to the item.
    const Controls::ChildSignalBlocker silent(this);
    for (QSlider* slider : { m_ui->brightnessSlider, m_ui->contrastSlider, m_ui->hueSlider, m_ui->saturationSlider }) {
        slider->setValue(0);
    }
    for (QSpinBox* spin :
        { m_ui->brightnessValueEdit, m_ui->contrastValueEdit, m_ui->hueValueEdit, m_ui->saturationValueEdit }) {
        spin->setValue(0);
    }
    m_ui->magicEnhanceCheckBox->setChecked(false);
    m_ui->autoContrastCheckBox->setChecked(false);
    m_ui->autoWhiteBalanceCheckBox->setChecked(false);
    m_ui->noiseSpin->setValue(DefaultNoise);
    m_ui->noiseSlider->setValue(DefaultNoise);
    // The denoise box's handler is silent as well, so its level controls are disabled by hand.
    m_ui->noiseSpin->setEnabled(false);
    m_ui->noiseSlider->setEnabled(false);
    m_ui->denoiseCheckBox->setChecked(false);
    // Needed because the boxes' handlers did not run, and placed last because the rules read the
    // boxes just cleared.
    ApplyEnablingRules();
}

void AdjustVideoSettingsWidget::SetEditorActive()
{
    // Drops a report left over from before this activation, so it cannot announce a change while
    // the new values are loaded.
    m_previewChanges->Cancel();
    AbstractItemEditor::SetEditorActive();
    const std::shared_ptr<DataItem> item = GetEditedItem();
    const bool found = item && LoadFromItem(*item);
    // Emitted after LoadFromItem has returned, since its blocker would have swallowed both
    // signals.
    emit ChangeAppliedState(found);
    emit ChangeResetState(found);
    Ostrel::ColorCorrectionStatisticsHandler::GetInstance().OnTabOpened();
}

bool AdjustVideoSettingsWidget::LoadFromItem(const DataItem& item)
{
    // The controls' own handlers rewrite the loaded values; the panel stays silent meanwhile,
    // so loading is not an edit. Each handler replaces the stream's object with one made from
    // the controls, while the one read here stays as it was stored.
    const QSignalBlocker silent(this);
    const bool coloursFound = Controls::ReadStored<Proc::SettingsEffectMagicEnhance>(
        item.GetVideoStreams(), [this](const Proc::SettingsEffectMagicEnhance& stored) {
            // Each control that changes here runs WriteColours, which for a while stores a mix of
            // loaded and earlier values. The last change writes the complete loaded set.
            m_ui->brightnessSlider->setValue(stored.GetBrightness());
            m_ui->contrastSlider->setValue(stored.GetContrast());
            m_ui->hueSlider->setValue(SliderOfHue(stored.hue));
            // The inverse of the stored factor: 1.5 gives 50. Rounding is needed because 1.15 -
            // 1.0 comes out slightly below 0.15, and a plain cast would show 14 instead of 15.
            m_ui->saturationSlider->setValue(int(std::lround((stored.GetSaturation() - 1.0) * 100.0)));
            m_ui->magicEnhanceCheckBox->setChecked(stored.magicEnhance != 0);
            m_ui->autoContrastCheckBox->setChecked(stored.autoContrast != 0);
            m_ui->autoWhiteBalanceCheckBox->setChecked(stored.autoWhiteBalance != 0);
        });
    const bool denoiseFound = Controls::ReadStored<Proc::DeprecatedSettingsEffectDenoiseChromaLuma>(
        item.GetVideoStreams(), [this](const Proc::DeprecatedSettingsEffectDenoiseChromaLuma& denoise) {
            const double luma = denoise.lumaSpatial;
            // Casting NaN or an infinite value to int is undefined, so such a strength is shown as
            // 0; a stored 4.0 gives 40. The slider is set before the box, whose handler takes the
            // strength from it.
            m_ui->noiseSlider->setValue(int(std::isfinite(luma) ? luma * 10.0 : 0.0));
            // Stored denoising is on: the box shows it, and its strength can be changed at once.
            m_ui->denoiseCheckBox->setChecked(true);
        });
    // Colours and denoising are read independently, and finding either is enough for Applied and
    // Reset to be offered.
    return coloursFound || denoiseFound;
}

void AdjustVideoSettingsWidget::ReleaseItem()
{
    // The preview of an item no longer edited has nothing to catch up with.
    m_previewChanges->Cancel();
    AbstractItemEditor::ReleaseItem();
    Ostrel::ColorCorrectionStatisticsHandler::GetInstance().OnTabClosed();
}

void AdjustVideoSettingsWidget::ResetEffect(const std::string& ownerId)
{
    AbstractItemEditor::ResetEffect(ownerId);
    // Puts the defaults back without running the writers, so they are not stored as a fresh edit.
    // It emits no state signals either, which is why the two below follow.
    ResetControls();
    emit ChangeAppliedState(false);
    emit ChangeResetState(false);
}

void AdjustVideoSettingsWidget::changeEvent(QEvent* event)
{
    Controls::RetranslateOnLanguageChange(event, *m_ui, this);
    AbstractItemEditor::changeEvent(event);
}

} // namespace Zelmar
