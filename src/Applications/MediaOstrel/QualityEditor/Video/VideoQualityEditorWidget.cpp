#include "QualityEditor/Video/VideoQualityEditorWidget.h"

#include "FileList/ProgressButton.h"
#include "QualityEditor/EditorFormButtons.h"
#include "QualityEditor/QualityLevel.h"
#include "QualityEditor/Video/VideoQualityController.h"
#include "ui/GuiToolkit/RoundWidgetCorners.h"
#include "ui/QtControls/ExtendedLabel.h"
#include "ui/QtUtil/WidgetHelpers.h"
#include "ui/WidgetKit/ZComboBox.h"

#include <QCheckBox>
#include <QCoreApplication>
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

QString Tr(const char* text)
{
    return QCoreApplication::translate("ItemQualityEditor", text);
}

constexpr int ItemDataRole = 257;
constexpr double MicrosecondsPerMinute = 60000000.0;

// Shows a value in a spin box in the unit that suits it: whole numbers below the first real
// unit, two decimals for small numbers, one for large.
void ShowScaled(QDoubleSpinBox* box, IntervalScaler& scaler, std::uint64_t value, std::uint64_t unitStep,
    std::uint64_t minimum, std::uint64_t maximum)
{
    scaler.SetValue(value);
    const double scaled = scaler.GetScaledValue();
    const QSignalBlocker blocker(box);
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
    spin->setRange(0, 4294967295.0);
    spin->setSingleStep(1);
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    if (lineEditName) {
        spin->findChild<QLineEdit*>()->setObjectName(lineEditName);
    }
    return spin;
}

QLabel* MakeLabel(const char* name)
{
    auto* label = new QLabel;
    label->setObjectName(name);
    return label;
}

} // namespace

struct VideoQualityEditorWidget::Ui {
    QPushButton* applyButton = nullptr;
    QPushButton* resetButton = nullptr;
    QSlider* qualitySlider = nullptr;
    QSlider* sliderVBR = nullptr;
    QDoubleSpinBox* fileSizeSpin = nullptr;
    QDoubleSpinBox* previewTimeSpin = nullptr;
    QDoubleSpinBox* currentBitrateSpin = nullptr;
    ZComboBox* bitrateTypeComboBox = nullptr;
    ProgressButton* previewButton = nullptr;
    QCheckBox* applyToAllCheckBox = nullptr;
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
    Gui::ExtendedLabel* applyToAllLabel = nullptr;
    QPushButton* previewInfo = nullptr;
    QPushButton* hintVBR = nullptr;
    ZFrame* frameCBR = nullptr;
    ZFrame* frameVBR = nullptr;
};

VideoQualityEditorWidget::VideoQualityEditorWidget(QWidget* parent)
    : ZFrame(parent)
    , m_bitrateScaler(IntervalScaler::BitrateIntervals())
    , m_sizeScaler(IntervalScaler::SizeIntervals())
    , m_ui(std::make_unique<Ui>())
{
    Ui& w = *m_ui;
    EditorFormButtons::CreateApplyAndReset(w.applyButton, w.resetButton);
    w.qualitySlider = new QSlider(Qt::Horizontal);
    w.qualitySlider->setObjectName("qualitySlider");
    w.qualitySlider->setRange(0, 1000);
    w.qualitySlider->setMinimumWidth(260);
    w.sliderVBR = new QSlider(Qt::Horizontal);
    w.sliderVBR->setObjectName("sliderVBR");
    w.sliderVBR->setRange(1, 100);
    w.sliderVBR->setValue(DefaultVBRQuality);
    w.sliderVBR->setSingleStep(1);
    w.sliderVBR->setPageStep(10);
    w.sliderVBR->setMinimumWidth(260);
    w.fileSizeSpin = MakeSpin("fileSizeSpin", "fileSizeLineEdit", 0);
    w.previewTimeSpin = MakeSpin("previewTimeSpin", "previewTimeLineEdit", 1);
    w.currentBitrateSpin = MakeSpin("currentBitrateSpin", nullptr, 0);
    w.bitrateTypeComboBox = new ZComboBox;
    w.bitrateTypeComboBox->setObjectName("bitrateTypeComboBox");
    w.bitrateTypeComboBox->addItem(QString(), int(BitrateType::CBR));
    w.bitrateTypeComboBox->setItemData(0, int(BitrateType::CBR), ItemDataRole);
    w.bitrateTypeComboBox->addItem(QString(), int(BitrateType::VBR));
    w.bitrateTypeComboBox->setItemData(1, int(BitrateType::VBR), ItemDataRole);
    w.bitrateTypeComboBox->setMaxVisibleItems(2);
    w.previewButton = new ProgressButton;
    w.previewButton->setObjectName("previewButton");
    w.applyToAllCheckBox = new QCheckBox;
    w.applyToAllCheckBox->setObjectName("applyToAllCheckBox");
    w.sizeSuffix = MakeLabel("sizeSuffix");
    w.sizeSuffix->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    w.warningLabel = MakeLabel("warningLabel");
    w.warningLabel->setWordWrap(true);
    w.warningLabel->hide();
    w.topLabelCBR = MakeLabel("topLabelCBR");
    w.topLabelVBR = MakeLabel("topLabelVBR");
    w.topLabelVBR->hide();
    w.fileSizeLabel = MakeLabel("fileSizeLabel");
    w.bitrateLabel = MakeLabel("bitrateLabel");
    w.qualityLabel = MakeLabel("qualityLabel");
    w.minVBRQualityLabel = MakeLabel("minVBRQualityLabel");
    w.maxVBRQualityLabel = MakeLabel("maxVBRQualityLabel");
    w.currentQualityLabel = MakeLabel("currentQualityLabel");
    w.bitrateSuffix = MakeLabel("bitrateSuffix");
    w.bitrateSuffix->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    w.timeSuffix = MakeLabel("timeSuffix");
    w.timeSuffix->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    w.applyToAllLabel = new Gui::ExtendedLabel;
    w.applyToAllLabel->setObjectName("applyToAllLabel");
    w.applyToAllLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    w.previewInfo = new QPushButton;
    w.previewInfo->setObjectName("previewInfo");
    Util::ApplyWidgetStyle(w.previewInfo, "helpButton", "styleHint");
    w.previewInfo->setIcon(QIcon::fromTheme("help-about"));
    w.hintVBR = new QPushButton;
    w.hintVBR->setObjectName("hintVBR");
    Util::ApplyWidgetStyle(w.hintVBR, "helpButton", "styleHint");
    w.hintVBR->setIcon(QIcon::fromTheme("help-about"));
    w.frameCBR = new ZFrame;
    w.frameCBR->setObjectName("frameCBR");
    w.frameVBR = new ZFrame;
    w.frameVBR->setObjectName("frameVBR");
    w.frameVBR->hide();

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

    auto* bottomFrame = new ZFrame;
    bottomFrame->setObjectName("bottomFrame");
    auto* bottom = new QVBoxLayout(bottomFrame);
    bottom->setContentsMargins(0, 0, 0, 0);
    auto* applyToAll = new QHBoxLayout;
    applyToAll->addWidget(w.applyToAllCheckBox, 0, Qt::AlignLeft | Qt::AlignTop);
    applyToAll->addWidget(w.applyToAllLabel, 1, Qt::AlignLeft | Qt::AlignTop);
    bottom->addLayout(applyToAll);
    auto* applyAndResetFrame = new ZFrame;
    applyAndResetFrame->setObjectName("applyAndResetFrame");
    auto* buttons = new QHBoxLayout(applyAndResetFrame);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(w.resetButton, 0, Qt::AlignRight | Qt::AlignTop);
    buttons->addWidget(w.applyButton, 0, Qt::AlignRight | Qt::AlignTop);
    bottom->addWidget(applyAndResetFrame);

    auto* layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignLeft);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addWidget(w.warningLabel);
    layout->addWidget(w.topLabelCBR);
    layout->addWidget(w.topLabelVBR);
    layout->addWidget(gridFrame);
    layout->addWidget(previewFrame);
    layout->addWidget(bottomFrame);
    setStyle(::Zelmar::Util::SharedFusionStyle());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    GUI::RoundWidgetCorners(this);

    SetTexts();
    m_sizeScaler.SetValue(0);
    m_bitrateScaler.SetValue(0);

    connect(w.qualitySlider, &QSlider::valueChanged, this, &VideoQualityEditorWidget::OnQualitySliderChanged);
    connect(w.sliderVBR, &QSlider::valueChanged, this, &VideoQualityEditorWidget::OnVBRSliderChanged);
    connect(w.currentBitrateSpin, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
        &VideoQualityEditorWidget::OnBitrateSpinBoxChanged);
    connect(w.fileSizeSpin, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
        &VideoQualityEditorWidget::OnFileSizeSpinBoxChanged);
    connect(w.previewTimeSpin, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
        &VideoQualityEditorWidget::OnPreviewTimeChanged);
    connect(w.currentBitrateSpin, &QDoubleSpinBox::editingFinished, this, [this] {
        m_bitrateBeingEdited = false;
        emit BitrateEdited(m_bitrateScaler.GetValue(m_ui->currentBitrateSpin->value()));
    });
    connect(w.fileSizeSpin, &QDoubleSpinBox::editingFinished, this, [this] {
        m_sizeBeingEdited = false;
        emit FileSizeEdited(m_sizeScaler.GetValue(m_ui->fileSizeSpin->value()));
    });
    connect(w.bitrateTypeComboBox, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        emit BitrateTypeChanged(m_ui->bitrateTypeComboBox->itemData(index, ItemDataRole).toInt());
    });
    connect(w.previewButton, &QPushButton::clicked, this, [this] {
        emit Accepted();
        emit PreviewClipRequested();
    });
    connect(w.previewButton, &ProgressButton::Canceled, this, &VideoQualityEditorWidget::PreviewClipAborted);
    EditorFormButtons::ConnectHelp(this, { w.previewInfo, w.hintVBR });
    EditorFormButtons::Connect(
        this, { w.applyButton, w.resetButton, w.applyToAllCheckBox, w.applyToAllLabel },
        [this] {
            emit Accepted();
            hide();
        },
        [this] { emit Reset(); }, [this](bool applyToAll) { emit ApplyToAllChanged(applyToAll); });
}

VideoQualityEditorWidget::~VideoQualityEditorWidget() = default;

void VideoQualityEditorWidget::SetTexts()
{
    Ui& w = *m_ui;
    w.topLabelCBR->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Set the preferred output size")));
    w.topLabelVBR->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Set the preferred output quality")));
    w.fileSizeLabel->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Size:")));
    w.bitrateLabel->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Bitrate type:")));
    w.qualityLabel->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Quality:")));
    w.minVBRQualityLabel->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Smaller size")));
    w.maxVBRQualityLabel->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Better quality")));
    w.sizeSuffix->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "MB")));
    w.bitrateSuffix->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Kb/s")));
    w.timeSuffix->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "min.")));
    w.previewButton->SetText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Preview")));
    w.previewInfo->setToolTip(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Convert the selected period <br> edit the video and assess whether you are "
                                 "satisfied with the quality before converting the whole file to the whole")));
    w.previewInfo->setAccessibleName(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "About the preview")));
    w.hintVBR->setToolTip(
        Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "<b>VBR (variable bitrate)</b> can make files 2-3 times smaller with the same quality, but can't predict "
           "the exact file size<br><b>CBR (constant bitrate)</b> allows to create files with fixed size (recommended "
           "for DVD recording, streaming)")));
    w.hintVBR->setAccessibleName(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "About the bitrate types")));
    w.applyButton->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Apply")));
    w.resetButton->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Reset")));
    w.applyToAllLabel->SetOriginalText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Apply bitrate to all files")));
    // The label would otherwise be squeezed to a few letters by the fixed-width pop-up.
    w.applyToAllLabel->setMinimumWidth(
        w.applyToAllLabel->fontMetrics().horizontalAdvance(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Apply bitrate to all files"))) + 8);
    w.applyToAllCheckBox->setAccessibleName(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Apply bitrate to all files")));
    w.qualitySlider->setAccessibleName(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Size:")));
    w.sliderVBR->setAccessibleName(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Quality:")));
    w.bitrateTypeComboBox->setItemText(0, Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "CBR")));
    w.bitrateTypeComboBox->setItemText(1, Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "VBR")));
}

void VideoQualityEditorWidget::OnQualitySliderChanged(int sliderPosition)
{
    if (m_updating) {
        return;
    }
    m_updating = true;
    const std::uint64_t value = m_mapping.PositionToValue(sliderPosition);
    // A value still being typed is finished before the slider's one is sent.
    m_ui->currentBitrateSpin->clearFocus();
    m_ui->fileSizeSpin->clearFocus();
    emit BitrateEdited(value);
    m_updating = false;
}

void VideoQualityEditorWidget::OnVBRSliderChanged(int value)
{
    if (m_updating) {
        return;
    }
    m_updating = true;
    emit VBRQualityEdited(value);
    m_updating = false;
}

void VideoQualityEditorWidget::OnFileSizeSpinBoxChanged(double value)
{
    m_sizeBeingEdited = true;
    if (m_updating) {
        return;
    }
    m_updating = true;
    emit FileSizeEdited(m_sizeScaler.GetValue(value));
    m_updating = false;
}

void VideoQualityEditorWidget::OnBitrateSpinBoxChanged(double value)
{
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
    emit PreviewClipDurationChanged(avTime(value * MicrosecondsPerMinute));
}

void VideoQualityEditorWidget::SetEditable(bool editable, bool hasStreams)
{
    if (!editable) {
        m_ui->warningLabel->setText(hasStreams ? Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "<b>Sorry, You can not change output size for <br>such format</b>"))
                                               : Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "<b>The are no media streams in <br>output file</b>")));
    }
    m_ui->warningLabel->setVisible(!editable);
    setEnabled(editable);
    adjustSize();
}

void VideoQualityEditorWidget::SetBitrateRange(
    std::uint64_t value, std::uint64_t minimum, std::uint64_t maximum, std::uint64_t reference)
{
    m_minimumBitrate = minimum;
    m_maximumBitrate = maximum;
    m_mapping.SetRange(m_ui->qualitySlider->minimum(), m_ui->qualitySlider->maximum(), minimum, maximum, reference);
    m_ui->qualitySlider->setValue(m_mapping.ValueToPosition(value));
}

void VideoQualityEditorWidget::SetFileSizeRange(std::uint64_t minimum, std::uint64_t maximum)
{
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
    m_ui->currentBitrateSpin->setEnabled(cbr);
    m_ui->bitrateSuffix->setEnabled(cbr);
    m_ui->bitrateTypeComboBox->setCurrentIndex(int(type));
    adjustSize();
}

void VideoQualityEditorWidget::SetApplyToAll(bool applyToAll)
{
    m_ui->applyToAllCheckBox->setChecked(applyToAll);
}

void VideoQualityEditorWidget::SetBitrateTypeEnabled(bool enabled)
{
    m_ui->bitrateTypeComboBox->setEnabled(enabled);
}

void VideoQualityEditorWidget::SetPreviewRange(avTime minimum, avTime maximum)
{
    m_ui->previewTimeSpin->setMinimum(double(minimum) / MicrosecondsPerMinute);
    m_ui->previewTimeSpin->setMaximum(double(maximum) / MicrosecondsPerMinute);
}

void VideoQualityEditorWidget::SetPreviewDuration(avTime duration)
{
    m_ui->previewTimeSpin->setValue(double(duration) / MicrosecondsPerMinute);
}

void VideoQualityEditorWidget::SetBitrate(std::uint64_t bitrate)
{
    m_ui->qualitySlider->setValue(m_mapping.ValueToPosition(bitrate));
    if (!m_bitrateBeingEdited) {
        ShowScaled(m_ui->currentBitrateSpin, m_bitrateScaler, bitrate, 1000000, m_minimumBitrate, m_maximumBitrate);
        m_ui->bitrateSuffix->setText(m_bitrateScaler.GetTag());
    }
}

void VideoQualityEditorWidget::SetFileSize(std::uint64_t size)
{
    if (!m_sizeBeingEdited) {
        ShowScaled(m_ui->fileSizeSpin, m_sizeScaler, size, 1024, m_minimumSize, m_maximumSize);
        m_ui->sizeSuffix->setText(m_sizeScaler.GetTag());
    }
}

void VideoQualityEditorWidget::SetVBRQuality(int quality)
{
    m_ui->sliderVBR->setValue(quality);
}

void VideoQualityEditorWidget::SetQualityLevel(int level)
{
    m_qualityLevel = level;
    UpdateQualityTexts();
}

void VideoQualityEditorWidget::UpdateQualityTexts()
{
    m_ui->bitrateSuffix->setText(m_bitrateScaler.GetTag());
    const QString name = GetQualityLevelName(m_qualityLevel);
    m_ui->currentQualityLabel->setText(name);
    m_ui->sliderVBR->setToolTip(QString("%1%2 (%3)").arg(m_ui->sliderVBR->value()).arg("%").arg(name));
}

void VideoQualityEditorWidget::SetApplyEnabled(bool enabled)
{
    m_ui->applyButton->setEnabled(enabled);
}

void VideoQualityEditorWidget::SetResetEnabled(bool enabled)
{
    m_ui->resetButton->setEnabled(enabled);
}

void VideoQualityEditorWidget::SetPreviewProgress(Progress progress)
{
    m_ui->previewButton->SetProgress(progress.percent);
}

void VideoQualityEditorWidget::SetPreviewInProgress(bool inProgress)
{
    repaint();
    m_ui->previewButton->SetProgressEnabled(inProgress);
    for (const auto& saved : m_savedEnabled) {
        saved.first->setEnabled(saved.second);
    }
    m_savedEnabled.clear();
    if (!inProgress) {
        return;
    }
    Ui& w = *m_ui;
    // The preview button stays usable, so that the clip can be cancelled.
    for (QWidget* widget :
        std::initializer_list<QWidget*> { w.frameCBR, w.frameVBR, w.previewTimeSpin, w.topLabelCBR, w.topLabelVBR,
            w.bitrateLabel, w.bitrateTypeComboBox, w.sizeSuffix, w.timeSuffix, w.bitrateSuffix, w.previewInfo,
            w.hintVBR, w.currentBitrateSpin, w.applyButton, w.resetButton, w.applyToAllCheckBox, w.applyToAllLabel }) {
        m_savedEnabled.emplace_back(widget, widget->isEnabled());
        widget->setEnabled(false);
    }
}

void VideoQualityEditorWidget::showEvent(QShowEvent* event)
{
    ZFrame::showEvent(event);
    adjustSize();
}

void VideoQualityEditorWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        const std::uint64_t bitrate = m_bitrateScaler.GetStoredValue();
        const std::uint64_t size = m_sizeScaler.GetStoredValue();
        m_bitrateScaler = IntervalScaler(IntervalScaler::BitrateIntervals());
        m_bitrateScaler.SetValue(bitrate);
        m_sizeScaler = IntervalScaler(IntervalScaler::SizeIntervals());
        m_sizeScaler.SetValue(size);
        SetTexts();
        m_ui->sizeSuffix->setText(m_sizeScaler.GetTag());
        UpdateQualityTexts();
    }
    ZFrame::changeEvent(event);
}

} // namespace Ostrel
} // namespace Zelmar
