/*
 * Builds the video quality form and translates between its controls and plain rates, sizes and
 * percents. User input leaves as signals such as BitrateEdited and FileSizeEdited, and the setters
 * bring the resulting values back. m_updating stops a control that is moved by such an answer from
 * sending a new edit, and two further flags keep a spin box from being rewritten while its number
 * is being typed. The ranges have to be set before the values, since the slider mapping and the
 * box limits depend on them.
 */
#include "QualityEditor/Video/VideoQualityEditorWidget.h"

#include "QualityEditor/EditorFormButtons.h"
#include "QualityEditor/QualityLevel.h"
#include "QualityEditor/Video/VideoQualityController.h"
#include "Utils/ProgressButton.h"
#include "ui/QtControls/ExtendedLabel.h"
#include "ui/QtUtil/WidgetHelpers.h"
#include "ui/WidgetKit/ZComboBox.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace Zelmar {
namespace Ostrel {

namespace {

// Shows a value in a spin box in the unit that suits it: whole numbers below the first real
// unit, two decimals for small numbers, one for large.
void ShowScaled(QDoubleSpinBox* box, IntervalScaler& scaler, std::uint64_t value, std::uint64_t unitStep,
    std::uint64_t minimum, std::uint64_t maximum)
{
    // The scaler gets the value before the limits are converted, so that all the numbers in the
    // box are in the unit chosen for this value.
    scaler.SetValue(value);
    const double scaled = scaler.GetScaledValue();
    // Changing the range or the value can emit valueChanged. Unblocked, that would look like
    // typing, raise the being-edited flag and hold back later updates of the box.
    const QSignalBlocker blocker(box);
    // Decimals come first because the spin box rounds its limits and value to them. With a unit
    // step of 1000000, a value of 800000 has no decimals; from the step on, a scaled number below
    // 100 has two and a larger one has one.
    box->setDecimals(value < unitStep ? 0 : scaled < 100.0 ? 2 : 1);
    box->setMinimum(scaler.GetScaledValue(minimum));
    box->setMaximum(scaler.GetScaledValue(maximum));
    box->setValue(scaled);
}

QDoubleSpinBox* MakeSpin(const char* name, const char* lineEditName, int decimals)
{
    auto* spin = new QDoubleSpinBox;
    spin->setObjectName(name);
    spin->setDecimals(decimals);
    // A wide provisional range, narrowed later by ShowScaled or SetPreviewRange; the spin box's
    // default maximum of 99.99 would cut off larger values.
    spin->setRange(0, 4294967295.0);
    spin->setSingleStep(1);
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    if (lineEditName) {
        // The line edit is the spin box's own child, so it exists as soon as the box does.
        spin->findChild<QLineEdit*>()->setObjectName(lineEditName);
    }
    return spin;
}

} // namespace

// Plain pointers to the controls, without ownership: Qt deletes the widgets through their parents,
// and destroying this struct leaves them alone. Some are made in the constructor and others are
// taken from the base frame for shorter access.
struct VideoQualityEditorWidget::Ui {
    QSlider* qualitySlider = nullptr;
    QSlider* sliderVBR = nullptr;
    QDoubleSpinBox* fileSizeSpin = nullptr;
    QDoubleSpinBox* previewTimeSpin = nullptr;
    QDoubleSpinBox* currentBitrateSpin = nullptr;
    ZComboBox* bitrateTypeComboBox = nullptr;
    ProgressButton* previewButton = nullptr;
    QLabel* sizeSuffix = nullptr;
    QLabel* warningLabel = nullptr;
    QLabel* topLabelCBR = nullptr;
    QLabel* topLabelVBR = nullptr;
    QLabel* fileSizeLabel = nullptr;
    QLabel* bitrateLabel = nullptr;
    QLabel* qualityLabel = nullptr;
    QLabel* minVBRQualityLabel = nullptr;
    QLabel* maxVBRQualityLabel = nullptr;
    QLabel* currentQualityLabel = nullptr;
    QLabel* bitrateSuffix = nullptr;
    QLabel* timeSuffix = nullptr;
    QPushButton* previewInfo = nullptr;
    QPushButton* hintVBR = nullptr;
    ZFrame* frameCBR = nullptr;
    ZFrame* frameVBR = nullptr;
};

VideoQualityEditorWidget::VideoQualityEditorWidget(QWidget* parent)
    : RateQualityEditorFrame(parent)
    , m_ui(std::make_unique<Ui>())
{
    Ui& w = *m_ui;
    w.qualitySlider = new QSlider(Qt::Horizontal);
    w.qualitySlider->setObjectName("qualitySlider");
    // These are positions, not rates. SetBitrateRange passes both ends to m_mapping, so changing
    // them changes the slider's resolution without any other edit.
    w.qualitySlider->setRange(0, 1000);
    w.qualitySlider->setMinimumWidth(260);
    w.sliderVBR = MakeVBRSlider(260);
    w.fileSizeSpin = MakeSpin("fileSizeSpin", "fileSizeLineEdit", 0);
    w.previewTimeSpin = MakeSpin("previewTimeSpin", "previewTimeLineEdit", 1);
    w.currentBitrateSpin = MakeSpin("currentBitrateSpin", nullptr, 0);
    w.bitrateTypeComboBox = MakeBitrateTypeBox();
    w.previewButton = PreviewButton();
    // The label set belongs to the base frame; this form just places the labels in its own layout.
    const RateLabels& l = Labels();
    w.sizeSuffix = l.sizeSuffix;
    w.warningLabel = l.warningLabel;
    w.topLabelCBR = MakeLabel("topLabelCBR");
    w.topLabelVBR = MakeLabel("topLabelVBR");
    // The form starts in its CBR look, matching the controller's initial type; SetBitrateType
    // swaps the two label and frame pairs.
    w.topLabelVBR->hide();
    w.fileSizeLabel = l.fileSizeLabel;
    w.bitrateLabel = l.bitrateLabel;
    w.qualityLabel = l.qualityLabel;
    w.minVBRQualityLabel = MakeLabel("minVBRQualityLabel");
    w.maxVBRQualityLabel = MakeLabel("maxVBRQualityLabel");
    w.currentQualityLabel = l.currentQualityLabel;
    w.bitrateSuffix = l.bitrateSuffix;
    w.timeSuffix = l.timeSuffix;
    w.previewInfo = PreviewInfo();
    w.hintVBR = MakeHelpButton("hintVBR");
    w.frameCBR = new ZFrame;
    w.frameCBR->setObjectName("frameCBR");
    w.frameVBR = new ZFrame;
    w.frameVBR->setObjectName("frameVBR");
    w.frameVBR->hide();

    // Controls are created without a parent and get one when a layout installed on a frame takes
    // them in.
    auto* cbr = new QGridLayout(w.frameCBR);
    cbr->setContentsMargins(0, 0, 0, 0);
    cbr->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    cbr->addWidget(w.fileSizeLabel, 0, 0);
    cbr->addWidget(w.qualitySlider, 0, 1);
    cbr->addWidget(w.fileSizeSpin, 0, 2);
    cbr->addWidget(w.sizeSuffix, 0, 3, 1, 2);
    cbr->addWidget(w.qualityLabel, 1, 0);
    cbr->addWidget(w.currentQualityLabel, 1, 1, 1, 2);

    auto* vbr = new QGridLayout(w.frameVBR);
    vbr->setContentsMargins(0, 0, 0, 0);
    vbr->addWidget(w.sliderVBR, 0, 0, 1, 2, Qt::AlignCenter);
    vbr->addWidget(w.minVBRQualityLabel, 1, 0, Qt::AlignLeft);
    vbr->addWidget(w.maxVBRQualityLabel, 1, 1, Qt::AlignRight);

    auto* gridFrame = new ZFrame;
    gridFrame->setObjectName("gridFrame");
    auto* grid = new QGridLayout(gridFrame);
    grid->setContentsMargins(0, 0, 0, 0);
    // The CBR and VBR frames have a row each, but one of them is hidden at any time and a hidden
    // widget takes no room. The row below, with the rate type and the rate, serves both modes.
    grid->addWidget(w.frameCBR, 0, 0, 1, 5);
    grid->addWidget(w.frameVBR, 1, 0, 1, 5);
    grid->addWidget(w.bitrateLabel, 2, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(w.bitrateTypeComboBox, 2, 1, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(w.currentBitrateSpin, 2, 2, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(w.bitrateSuffix, 2, 3, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(w.hintVBR, 2, 4, Qt::AlignRight);

    auto* previewFrame = new ZFrame;
    previewFrame->setObjectName("previewFrame");
    auto* preview = new QHBoxLayout(previewFrame);
    preview->setContentsMargins(0, 0, 0, 0);
    preview->setAlignment(Qt::AlignLeft);
    preview->addWidget(w.previewButton);
    preview->addWidget(w.previewTimeSpin);
    preview->addWidget(w.timeSuffix);
    preview->addWidget(w.previewInfo);
    preview->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignLeft);
    // Keeps the form from being made smaller than its contents need, which change with the rate
    // type.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addWidget(w.warningLabel);
    layout->addWidget(w.topLabelCBR);
    layout->addWidget(w.topLabelVBR);
    layout->addWidget(gridFrame);
    layout->addWidget(previewFrame);
    layout->addWidget(MakeBottomFrame(false));
    FinishFrame();

    // Needs the controls and the two combo box entries to exist already, as it renames the entries
    // by index.
    SetTexts();

    // Signals are connected once the controls are set up, so the initial ranges and texts above do
    // not run the slots.
    connect(w.qualitySlider, &QSlider::valueChanged, this, &VideoQualityEditorWidget::OnQualitySliderChanged);
    connect(w.sliderVBR, &QSlider::valueChanged, this, &VideoQualityEditorWidget::OnVBRSliderChanged);
    connect(w.currentBitrateSpin, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
        &VideoQualityEditorWidget::OnBitrateSpinBoxChanged);
    connect(w.fileSizeSpin, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
        &VideoQualityEditorWidget::OnFileSizeSpinBoxChanged);
    connect(w.previewTimeSpin, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
        &VideoQualityEditorWidget::OnPreviewTimeChanged);
    connect(w.currentBitrateSpin, &QDoubleSpinBox::editingFinished, this, [this] {
        // The flag is cleared before the signal goes out, so the SetBitrate that answers it may
        // write the accepted, possibly clamped, number into the box. During typing the box is left
        // as it is.
        m_bitrateBeingEdited = false;
        emit BitrateEdited(m_bitrateScaler.GetValue(m_ui->currentBitrateSpin->value()));
    });
    connect(w.fileSizeSpin, &QDoubleSpinBox::editingFinished, this, [this] {
        // The same order as for the rate: the box must be open to updates when the accepted size
        // comes back.
        m_sizeBeingEdited = false;
        emit FileSizeEdited(m_sizeScaler.GetValue(m_ui->fileSizeSpin->value()));
    });
    // activated fires for a choice made by the user and not for setCurrentIndex, so SetBitrateType
    // can select an entry without causing another change. The type is read from the item's data,
    // not from its position.
    connect(w.bitrateTypeComboBox, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        emit BitrateTypeChanged(m_ui->bitrateTypeComboBox->itemData(index, BitrateTypeRole).toInt());
    });
    ConnectForm({ w.previewInfo, w.hintVBR });
}

// Defined here because the unique_ptr needs the complete Ui type to delete it, and the struct is
// defined in this source.
VideoQualityEditorWidget::~VideoQualityEditorWidget() = default;

void VideoQualityEditorWidget::SetTexts()
{
    Ui& w = *m_ui;
    w.topLabelCBR->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Set the preferred output size")));
    w.topLabelVBR->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Set the preferred output quality")));
    w.minVBRQualityLabel->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Smaller size")));
    w.maxVBRQualityLabel->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Better quality")));
    SetRateTexts(w.hintVBR,
        Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "<b>VBR (variable bitrate)</b> can make files 2-3 times smaller with the same quality, but can't predict "
           "the exact file size<br><b>CBR (constant bitrate)</b> allows to create files with fixed size (recommended "
           "for DVD recording, streaming)")));
    SetButtonTexts(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Apply bitrate to all files")));
    w.qualitySlider->setAccessibleName(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Size:")));
    w.sliderVBR->setAccessibleName(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Quality:")));
    // Index 0 is CBR and 1 is VBR, the numeric values of BitrateType; SetBitrateType relies on
    // this when it uses the type as the index.
    w.bitrateTypeComboBox->setItemText(0, Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "CBR")));
    w.bitrateTypeComboBox->setItemText(1, Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "VBR")));
}

void VideoQualityEditorWidget::OnQualitySliderChanged(int sliderPosition)
{
    if (m_updating) {
        return;
    }
    // Set before the focus is cleared, as ending a pending edit sends its own signal and the
    // answer may move this slider; the nested call then returns at the guard.
    m_updating = true;
    const std::uint64_t value = m_mapping.PositionToValue(sliderPosition);
    // A value still being typed is finished before the slider's one is sent.
    m_ui->currentBitrateSpin->clearFocus();
    // Losing the focus makes a spin box emit editingFinished, whose handler lowers the
    // being-edited flag. The boxes can then follow the slider.
    m_ui->fileSizeSpin->clearFocus();
    // Sent last, so the slider's rate replaces anything the unfinished input has just sent.
    emit BitrateEdited(value);
    m_updating = false;
}

void VideoQualityEditorWidget::OnVBRSliderChanged(int value)
{
    if (m_updating) {
        return;
    }
    // The answer to this signal sets the same slider again through SetVBRQuality, and the guard
    // keeps that from being sent once more.
    m_updating = true;
    emit VBRQualityEdited(value);
    m_updating = false;
}

void VideoQualityEditorWidget::OnFileSizeSpinBoxChanged(double value)
{
    // Raised before the signal, so that the SetFileSize called in answer leaves the text under the
    // cursor alone. The rate box is not marked and does follow.
    m_sizeBeingEdited = true;
    if (m_updating) {
        return;
    }
    m_updating = true;
    // The typed number is in the unit last shown. SetFileSize does not rescale while the flag is
    // up, so the scaler still holds that unit.
    emit FileSizeEdited(m_sizeScaler.GetValue(value));
    m_updating = false;
}

void VideoQualityEditorWidget::OnBitrateSpinBoxChanged(double value)
{
    // Works like the size box with the roles exchanged: this box keeps the typed text while the
    // slider and the size follow the rate.
    m_bitrateBeingEdited = true;
    if (m_updating) {
        return;
    }
    m_updating = true;
    emit BitrateEdited(m_bitrateScaler.GetValue(value));
    m_updating = false;
}

void VideoQualityEditorWidget::OnPreviewTimeChanged(double value)
{
    ReportPreviewTime(value);
}

void VideoQualityEditorWidget::SetEditable(bool editable, bool hasStreams)
{
    ShowEditable(m_ui->warningLabel, editable, hasStreams);
}

void VideoQualityEditorWidget::SetBitrateRange(
    std::uint64_t value, std::uint64_t minimum, std::uint64_t maximum, std::uint64_t reference)
{
    // The limits are kept for SetBitrate, which converts them to the box's unit at each update.
    // The box itself is not changed here.
    m_minimumBitrate = minimum;
    m_maximumBitrate = maximum;
    // The mapping needs its new range before ValueToPosition is asked for a position on the next
    // line.
    m_mapping.SetRange(m_ui->qualitySlider->minimum(), m_ui->qualitySlider->maximum(), minimum, maximum, reference);
    // Moving the slider runs OnQualitySliderChanged. During a load the controller blocks this
    // widget's signals, so the rate is not sent back rounded to the nearest slider position.
    m_ui->qualitySlider->setValue(m_mapping.ValueToPosition(value));
}

void VideoQualityEditorWidget::SetFileSizeRange(std::uint64_t minimum, std::uint64_t maximum)
{
    // Just stored: the size box takes these limits at the next SetFileSize, where their unit is
    // known.
    m_minimumSize = minimum;
    m_maximumSize = maximum;
}

void VideoQualityEditorWidget::SetBitrateType(BitrateType type)
{
    const bool cbr = type == BitrateType::CBR;
    m_ui->frameCBR->setVisible(cbr);
    m_ui->topLabelCBR->setVisible(cbr);
    m_ui->frameVBR->setVisible(!cbr);
    m_ui->topLabelVBR->setVisible(!cbr);
    // Under VBR the rate is a result of the chosen quality, so its box stays visible but cannot be
    // edited.
    m_ui->currentBitrateSpin->setEnabled(cbr);
    m_ui->bitrateSuffix->setEnabled(cbr);
    m_ui->bitrateTypeComboBox->setCurrentIndex(int(type));
    // Done after the frames are swapped, because the two differ in height.
    adjustSize();
}

void VideoQualityEditorWidget::SetBitrateTypeEnabled(bool enabled)
{
    m_ui->bitrateTypeComboBox->setEnabled(enabled);
}

void VideoQualityEditorWidget::SetPreviewRange(avTime minimum, avTime maximum)
{
    // The box counts in minutes while avTime is in microseconds, so the default clip of 30000000
    // is shown as 0.5.
    m_ui->previewTimeSpin->setMinimum(double(minimum) / MicrosecondsPerMinute);
    m_ui->previewTimeSpin->setMaximum(double(maximum) / MicrosecondsPerMinute);
}

void VideoQualityEditorWidget::SetPreviewDuration(avTime duration)
{
    // The range must be set first, as the spin box forces the value into the limits it has at this
    // moment.
    m_ui->previewTimeSpin->setValue(double(duration) / MicrosecondsPerMinute);
}

void VideoQualityEditorWidget::SetBitrate(std::uint64_t bitrate)
{
    // The slider follows even while the rate is being typed; just the box and its unit wait for
    // the edit to end.
    m_ui->qualitySlider->setValue(m_mapping.ValueToPosition(bitrate));
    if (!m_bitrateBeingEdited) {
        // The step of 1000000 separates rates shown as whole numbers from those shown with
        // decimals.
        ShowScaled(m_ui->currentBitrateSpin, m_bitrateScaler, bitrate, 1000000, m_minimumBitrate, m_maximumBitrate);
        m_ui->bitrateSuffix->setText(m_bitrateScaler.GetTag());
    }
}

void VideoQualityEditorWidget::SetFileSize(std::uint64_t size)
{
    if (!m_sizeBeingEdited) {
        // Sizes use a step of 1024, so a size under 1024 bytes is shown without decimals.
        ShowScaled(m_ui->fileSizeSpin, m_sizeScaler, size, 1024, m_minimumSize, m_maximumSize);
        m_ui->sizeSuffix->setText(m_sizeScaler.GetTag());
    }
}

void VideoQualityEditorWidget::SetVBRQuality(int quality)
{
    // The slider works directly in percent and needs no mapping.
    m_ui->sliderVBR->setValue(quality);
}

void VideoQualityEditorWidget::SetQualityLevel(int level)
{
    // The level is kept in a member so that UpdateQualityTexts can build the texts again without
    // the controller.
    m_qualityLevel = level;
    UpdateQualityTexts();
}

void VideoQualityEditorWidget::UpdateQualityTexts()
{
    // The unit text comes from the scaler, so it matches the number now in the rate box.
    m_ui->bitrateSuffix->setText(m_bitrateScaler.GetTag());
    ShowQualityLevel(m_ui->currentQualityLabel, m_ui->sliderVBR);
}

void VideoQualityEditorWidget::SetPreviewInProgress(bool inProgress)
{
    repaint();
    m_ui->previewButton->SetProgressEnabled(inProgress);
    // Disabling a frame disables its children too, so the quality slider, the size box and the VBR
    // slider are covered by frameCBR and frameVBR and need no entry of their own.
    const Ui& w = *m_ui;
    const FormButtons& b = Buttons();
    // The preview button stays usable, so that the clip can be cancelled.
    HoldDisabled(inProgress,
        { w.frameCBR, w.frameVBR, w.previewTimeSpin, w.topLabelCBR, w.topLabelVBR, w.bitrateLabel,
            w.bitrateTypeComboBox, w.sizeSuffix, w.timeSuffix, w.bitrateSuffix, w.previewInfo, w.hintVBR,
            w.currentBitrateSpin, b.applyButton, b.resetButton, b.applyToAllCheckBox, b.applyToAllLabel });
}

} // namespace Ostrel
} // namespace Zelmar
