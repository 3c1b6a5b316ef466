#include "Effect/SettingsWidgets/AdjustAudioSettingsWidget.h"

#include "Effect/SettingsWidgets/PreviewChangeThrottle.h"
#include "Statistics/EditorTabStatisticsHandlers.h"

#include "media/OstrelCore/DataItem.h"
#include "media/ProcessingSettings/SettingsAudioNoiseGate.h"
#include "media/ProcessingSettings/SettingsEditStream.h"
#include "media/ProcessingSettings/SettingsFilterAudioVolume.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include "ui_AdjustAudioSettingsWidget.h"

#include <QAbstractButton>
#include <QEvent>
#include <QIcon>
#include <QPushButton>
#include <QToolButton>
#include <QTimer>
#include <QToolTip>

#include <cmath>

namespace Zelmar {

namespace {

constexpr int DefaultNoiseLevel = -30;
constexpr int DefaultVolume = 100;

void SetChildSignalsBlocked(QWidget* root, bool blocked)
{
    for (QWidget* child : root->findChildren<QWidget*>()) {
        child->blockSignals(blocked);
    }
}

} // namespace

AdjustAudioSettingsWidget::AdjustAudioSettingsWidget(QWidget* parent)
    : AbstractItemEditor(parent)
    , m_ui(std::make_unique<Ui::AdjustAudioSettingsWidget>())
    , m_previewChanges(new PreviewChangeThrottle([this] { emit ItemChanged(); }, this))
{
    const QString name = objectName();
    m_ui->setupUi(this);
    // The page names the panel; the form's own name is only for a panel made on its own.
    if (!name.isEmpty()) {
        setObjectName(name);
    }
    SetSettingsClassList({ Proc::SettingsFilterAudioVolume::CLASS_ID, Proc::SettingsAudioNoiseGate::CLASS_ID });

    connect(m_ui->volumeSlider, &QSlider::valueChanged, this, [this](int value) {
        WriteVolume();
        m_ui->volumeSpinBox->setValue(value);
    });
    connect(m_ui->volumeSpinBox, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
        {
            const QSignalBlocker blocker(m_ui->volumeSlider);
            m_ui->volumeSlider->setValue(value);
        }
        WriteVolume();
    });
    connect(m_ui->normalizeVolumeCheckBox, &QCheckBox::toggled, this, [this] {
        WriteVolume();
        UpdateLowVolumeWarning();
    });
    connect(m_ui->removeNoiseCheckBox, &QCheckBox::toggled, this, [this](bool checked) {
        m_ui->noiseLevelSpinBox->setEnabled(checked);
        m_ui->noiseLevelSlider->setEnabled(checked);
        if (checked) {
            WriteNoiseGate();
        } else {
            RemoveNoiseGate();
        }
    });
    connect(m_ui->noiseLevelSlider, &QSlider::valueChanged, this, [this](int value) {
        WriteNoiseGate();
        m_ui->noiseLevelSpinBox->setValue(value);
    });
    connect(m_ui->noiseLevelSpinBox, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
        {
            const QSignalBlocker blocker(m_ui->noiseLevelSlider);
            m_ui->noiseLevelSlider->setValue(value);
        }
        WriteNoiseGate();
    });
    connect(m_ui->volumeSlider, &QSlider::sliderReleased, m_previewChanges, &PreviewChangeThrottle::Flush);
    connect(m_ui->noiseLevelSlider, &QSlider::sliderReleased, m_previewChanges, &PreviewChangeThrottle::Flush);
    connect(m_ui->tooltipButton, &QPushButton::clicked, this, [this] {
        QToolTip::showText(m_ui->tooltipButton->mapToGlobal(QPoint(0, 0)), m_ui->tooltipButton->toolTip());
    });
    m_ui->tooltipButton->setAccessibleName(tr("Help"));
    m_ui->lowVolumeWarningWidget->hide();
    Util::ApplyWidgetStyle(m_ui->tooltipButton, QStringLiteral("helpButton"), "styleHint");
    ShowAsHelpButton(m_ui->tooltipButton);
}

AdjustAudioSettingsWidget::~AdjustAudioSettingsWidget() = default;

void AdjustAudioSettingsWidget::SetNormalizeRequested()
{
    m_normalizeRequested = true;
}

void AdjustAudioSettingsWidget::ReportItemChanged()
{
    m_previewChanges->Report(m_ui->volumeSlider->isSliderDown() || m_ui->noiseLevelSlider->isSliderDown());
}

void AdjustAudioSettingsWidget::WriteVolume()
{
    const std::shared_ptr<DataItem> item = GetEditedItem();
    if (!item) {
        return;
    }
    const int volume = m_ui->volumeSlider->value();
    const bool normalize = m_ui->normalizeVolumeCheckBox->isChecked();
    for (const Proc::SettingsEditStreamPtr& stream : item->GetAudioStreams()) {
        stream->SetSettings(std::make_shared<Proc::SettingsFilterAudioVolume>(volume / 100.0, normalize), std::string());
    }
    ReportItemChanged();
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
    for (const Proc::SettingsEditStreamPtr& stream : item->GetAudioStreams()) {
        stream->SetSettings(std::make_shared<Proc::SettingsAudioNoiseGate>(level), std::string());
    }
    ReportItemChanged();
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
    for (const Proc::SettingsEditStreamPtr& stream : item->GetAudioStreams()) {
        stream->RemoveSettings(Proc::SettingsAudioNoiseGate::CLASS_ID, std::string());
    }
    ReportItemChanged();
}

void AdjustAudioSettingsWidget::UpdateLowVolumeWarning()
{
    m_ui->lowVolumeWarningWidget->setVisible(m_lowVolume && !m_ui->normalizeVolumeCheckBox->isChecked());
}

void AdjustAudioSettingsWidget::ResetControls()
{
    SetChildSignalsBlocked(this, true);
    m_ui->normalizeVolumeCheckBox->setChecked(false);
    m_ui->removeNoiseCheckBox->setChecked(false);
    m_ui->noiseLevelSlider->setEnabled(false);
    m_ui->noiseLevelSpinBox->setEnabled(false);
    m_ui->noiseLevelSlider->setValue(DefaultNoiseLevel);
    m_ui->noiseLevelSpinBox->setValue(DefaultNoiseLevel);
    m_ui->volumeSpinBox->setValue(DefaultVolume);
    m_ui->volumeSlider->setValue(DefaultVolume);
    SetChildSignalsBlocked(this, false);
}

void AdjustAudioSettingsWidget::SetEditorActive()
{
    m_previewChanges->Cancel();
    AbstractItemEditor::SetEditorActive();
    const std::shared_ptr<DataItem> item = GetEditedItem();
    bool found = false;
    if (item) {
        // The controls' own handlers rewrite the loaded values; the panel stays silent meanwhile,
        // so loading is not an edit.
        const QSignalBlocker silent(this);
        for (const Proc::SettingsEditStreamPtr& stream : item->GetAudioStreams()) {
            if (const auto volume = std::dynamic_pointer_cast<Proc::SettingsFilterAudioVolume>(
                    stream->GetSettings(Proc::SettingsFilterAudioVolume::CLASS_ID, std::string()))) {
                m_ui->volumeSlider->setValue(int(std::lround(volume->GetVolume() * 100.0)));
                m_ui->normalizeVolumeCheckBox->setChecked(volume->GetNormalize());
                found = true;
            }
        }
        for (const Proc::SettingsEditStreamPtr& stream : item->GetAudioStreams()) {
            if (const auto gate = std::dynamic_pointer_cast<Proc::SettingsAudioNoiseGate>(
                    stream->GetSettings(Proc::SettingsAudioNoiseGate::CLASS_ID, std::string()))) {
                m_ui->noiseLevelSlider->setValue(int(gate->GetLevel()));
                // A stored gate is on: the box shows it, and its level can be changed at once.
                m_ui->removeNoiseCheckBox->setChecked(true);
                found = true;
            }
        }
    }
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
    ResetControls();
}

void AdjustAudioSettingsWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
    }
    AbstractItemEditor::changeEvent(event);
}

} // namespace Zelmar
