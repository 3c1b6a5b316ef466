/*
 * Lays out the form for an audio item's bitrate, bitrate type, sample rate, channels and preview
 * length, and turns the user's edits into signals. Values come in through the Set methods, which
 * block a widget's signals wherever a slot here would take the change for a user's edit. The
 * constant rate slider and the rate box are two views of one list, m_bitrates, and share its
 * indices, while m_busy drops changes that arrive during an edit's own signal. A list has to be
 * set before the value picked from it, because the value is shown by finding its row.
 */
#include "QualityEditor/Audio/AudioQualityEditorWidget.h"

#include "QualityEditor/EditorFormButtons.h"
#include "QualityEditor/QualityLevel.h"
#include "QualityEditor/Video/VideoQualityController.h"
#include "Utils/ProgressButton.h"
#include "ui/QtControls/ExtendedLabel.h"
#include "ui/QtUtil/WidgetHelpers.h"
#include "ui/WidgetKit/ZComboBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Zelmar {
namespace Ostrel {

namespace {

// The context here must equal the one in the QT_TRANSLATE_NOOP around each argument: the macro
// only marks the literal for extraction, and the lookup happens in this call. With a different
// context the text would stay untranslated.
QString Tr(const char* text)
{
    return QCoreApplication::translate("ItemQualityEditor", text);
}

// A rate of 0 stands for keeping the source's rate and reads "Original"; 44100 reads "44100 Hz",
// without digit grouping.
QString SampleRateText(int rate)
{
    return rate == 0 ? Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Original")) : QString::number(rate) + QStringLiteral(" ") + Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Hz"));
}

// Counts without a name of their own fall through to the bare number, so 6 channels read "6".
QString ChannelsText(int channels)
{
    switch (channels) {
    case 0:
        return Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Original"));
    case 1:
        return Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Mono"));
    case 2:
        return Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Stereo"));
    default:
        return QString::number(channels);
    }
}

} // namespace

// Plain pointers that own nothing: Qt's parent and child tree deletes the widgets once a layout or
// a stacked widget has taken them in. Several entries are the base frame's own widgets, kept here
// so that the methods below reach everything through m_ui.
struct AudioQualityEditorWidget::Ui {
    QSlider* qualitySlider = nullptr;
    QSlider* sliderVBR = nullptr;
    QDoubleSpinBox* previewTimeSpin = nullptr;
    ZComboBox* currentBitrateComboBox = nullptr;
    ZComboBox* bitrateTypeComboBox = nullptr;
    ZComboBox* sampleRateComboBox = nullptr;
    ZComboBox* channelsComboBox = nullptr;
    ProgressButton* previewButton = nullptr;
    QLabel* sizeSuffix = nullptr;
    QLabel* warningLabel = nullptr;
    QLabel* topLabel = nullptr;
    QLabel* fileSizeLabel = nullptr;
    QLabel* bitrateLabel = nullptr;
    QLabel* qualityLabel = nullptr;
    QLabel* currentQualityLabel = nullptr;
    QLabel* bitrateSuffix = nullptr;
    QLabel* timeSuffix = nullptr;
    QLabel* bitrateTypeLabel = nullptr;
    QLabel* currentSizeLabel = nullptr;
    QLabel* sampleRateLabel = nullptr;
    QLabel* channelsLabel = nullptr;
    SizePredictionIndicator* sizePrediction = nullptr;
    QPushButton* previewInfo = nullptr;
    QPushButton* bitrateInfo = nullptr;
    QStackedWidget* bitrateTypeStackedWidget = nullptr;
    QStackedWidget* qualityStackedWidget = nullptr;
};

// Works in a fixed order: make the widgets, arrange them, set the texts, then connect the signals.
// Widgets are made without a parent and get one when their layout is installed on a frame or on
// this widget.
AudioQualityEditorWidget::AudioQualityEditorWidget(QWidget* parent)
    : RateQualityEditorFrame(parent)
    , m_ui(std::make_unique<Ui>())
{
    Ui& w = *m_ui;
    const FormButtons& b = Buttons();
    w.qualitySlider = new QSlider(Qt::Horizontal);
    w.qualitySlider->setObjectName("qualitySlider");
    w.qualitySlider->setMinimum(0);
    // With no rates loaded the slider has a single position; SetBitrates widens the range to the
    // length of its list.
    w.qualitySlider->setMaximum(0);
    w.qualitySlider->setSingleStep(1);
    w.qualitySlider->setPageStep(1);
    w.qualitySlider->setMinimumWidth(240);
    w.sliderVBR = MakeVBRSlider(240);
    w.previewTimeSpin = new QDoubleSpinBox;
    w.previewTimeSpin->setObjectName("previewTimeSpin");
    w.previewTimeSpin->setDecimals(1);
    w.previewTimeSpin->setRange(0, 4294967295.0);
    w.previewTimeSpin->setSingleStep(1);
    // Qt creates the spin box's line edit itself, so it has to be looked up as a child before it
    // can be named.
    w.previewTimeSpin->findChild<QLineEdit*>()->setObjectName("previewTimeLineEdit");
    w.currentBitrateComboBox = new ZComboBox;
    w.currentBitrateComboBox->setObjectName("currentBitrateComboBox");
    w.bitrateTypeComboBox = MakeBitrateTypeBox();
    w.sampleRateComboBox = new ZComboBox;
    w.sampleRateComboBox->setObjectName("sampleRateComboBox");
    w.channelsComboBox = new ZComboBox;
    w.channelsComboBox->setObjectName("channelsComboBox");
    w.previewButton = PreviewButton();
    const RateLabels& l = Labels();
    w.sizeSuffix = l.sizeSuffix;
    w.warningLabel = l.warningLabel;
    w.topLabel = MakeLabel("topLabel");
    w.fileSizeLabel = l.fileSizeLabel;
    w.bitrateLabel = l.bitrateLabel;
    w.qualityLabel = l.qualityLabel;
    w.currentQualityLabel = l.currentQualityLabel;
    w.bitrateSuffix = l.bitrateSuffix;
    w.timeSuffix = l.timeSuffix;
    w.bitrateTypeLabel = MakeLabel("bitrateTypeLabel");
    w.currentSizeLabel = MakeLabel("currentSizeLabel");
    w.sampleRateLabel = MakeLabel("sampleRateLabel");
    w.sampleRateLabel->setBuddy(w.sampleRateComboBox);
    w.channelsLabel = MakeLabel("channelsLabel");
    w.channelsLabel->setBuddy(w.channelsComboBox);
    w.sizePrediction = new SizePredictionIndicator(this, w.currentSizeLabel, { w.currentSizeLabel, w.sizeSuffix });
    b.applyToAllLabel->setWordWrap(true);
    b.applyToAllLabel->SetElideMode(Qt::ElideNone);
    w.previewInfo = PreviewInfo();
    w.bitrateInfo = MakeHelpButton("bitrateInfo");
    w.bitrateTypeStackedWidget = new QStackedWidget;
    w.bitrateTypeStackedWidget->setObjectName("bitrateTypeStackedWidget");
    // Page order matters: SetVBRAvailable selects page 0 for the box with both types and page 1
    // for the fixed CBR label.
    w.bitrateTypeStackedWidget->addWidget(w.bitrateTypeComboBox);
    w.bitrateTypeStackedWidget->addWidget(w.bitrateTypeLabel);
    w.bitrateTypeStackedWidget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    w.qualityStackedWidget = new QStackedWidget;
    w.qualityStackedWidget->setObjectName("qualityStackedWidget");
    // Pages are selected by the integer value of BitrateType, so the constant rate slider has to
    // be added first and the variable quality slider second.
    w.qualityStackedWidget->addWidget(w.qualitySlider);
    w.qualityStackedWidget->addWidget(w.sliderVBR);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(w.qualityLabel, 0, 0);
    grid->addWidget(w.qualityStackedWidget, 0, 1, 1, 3);
    grid->addWidget(w.currentQualityLabel, 1, 1, 1, 3, Qt::AlignRight);
    auto* size = new QHBoxLayout;
    size->addWidget(w.currentSizeLabel);
    size->addWidget(w.sizePrediction->Indicator());
    size->addWidget(w.sizeSuffix);
    size->addStretch();
    grid->addWidget(w.fileSizeLabel, 2, 0);
    grid->addLayout(size, 2, 1, 1, 3);
    auto* rate = new QHBoxLayout;
    rate->addWidget(w.bitrateTypeStackedWidget);
    rate->addWidget(w.currentBitrateComboBox);
    rate->addWidget(w.bitrateSuffix);
    rate->addStretch();
    rate->addWidget(w.bitrateInfo);
    grid->addWidget(w.bitrateLabel, 3, 0);
    grid->addLayout(rate, 3, 1, 1, 3);
    grid->addWidget(w.sampleRateLabel, 4, 0);
    grid->addWidget(w.sampleRateComboBox, 4, 1, Qt::AlignLeft);
    grid->addWidget(w.channelsLabel, 5, 0);
    grid->addWidget(w.channelsComboBox, 5, 1, Qt::AlignLeft);
    auto* qualityFrame = new ZFrame;
    qualityFrame->setObjectName("qualityFrame");
    qualityFrame->setLayout(grid);

    auto* previewFrame = new ZFrame;
    previewFrame->setObjectName("previewFrame");
    auto* preview = new QHBoxLayout(previewFrame);
    preview->setContentsMargins(0, 0, 0, 0);
    preview->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    preview->addWidget(w.previewButton);
    preview->addWidget(w.previewTimeSpin);
    preview->addWidget(w.timeSuffix);
    preview->addStretch();
    preview->addWidget(w.previewInfo);

    auto* layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addWidget(w.warningLabel);
    layout->addWidget(w.topLabel);
    layout->addWidget(qualityFrame);
    layout->addWidget(previewFrame);
    layout->addWidget(MakeBottomFrame(true));
    FinishFrame();

    // Needs every widget above to exist, and runs before the connections below, so filling in
    // texts and boxes cannot reach a slot of this class.
    SetTexts();

    connect(w.qualitySlider, &QSlider::valueChanged, this, &AudioQualityEditorWidget::OnQualitySliderChanged);
    connect(w.sliderVBR, &QSlider::valueChanged, this, &AudioQualityEditorWidget::OnVBRSliderChanged);
    connect(w.currentBitrateComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &AudioQualityEditorWidget::OnBitrateComboBoxSelected);
    connect(w.previewTimeSpin, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
        &AudioQualityEditorWidget::OnPreviewTimeChanged);
    // The activated signal comes only from a user's choice, so setCurrentIndex in ChooseType and
    // SetBitrateType does not lead back into ChooseType.
    connect(w.bitrateTypeComboBox, qOverload<int>(&QComboBox::activated), this, &AudioQualityEditorWidget::ChooseType);
    // Rows of the box match positions in m_sampleRates. Because only activated is connected,
    // refilling the box or calling SetSampleRate is not reported as an edit.
    connect(w.sampleRateComboBox, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (index >= 0 && std::size_t(index) < m_sampleRates.size()) {
            emit SampleRateEdited(m_sampleRates[std::size_t(index)]);
        }
    });
    connect(w.channelsComboBox, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (index >= 0 && std::size_t(index) < m_channelCounts.size()) {
            emit ChannelsEdited(m_channelCounts[std::size_t(index)]);
        }
    });
    ConnectForm({ w.previewInfo, w.bitrateInfo });
}

// Defined here, where Ui is a complete type, because destroying m_ui needs its full definition.
AudioQualityEditorWidget::~AudioQualityEditorWidget() = default;

// Can be run again after a language change: it replaces texts and leaves the chosen values alone.
void AudioQualityEditorWidget::SetTexts()
{
    Ui& w = *m_ui;
    w.topLabel->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Set the preferred output quality")));
    w.sampleRateLabel->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Sample rate:")));
    w.channelsLabel->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Channels:")));
    w.bitrateTypeLabel->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "CBR")));
    w.previewButton->setAccessibleName(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Preview")));
    SetRateTexts(w.bitrateInfo,
        QCoreApplication::translate("AudioQualityEditor",
            "<b>VBR (variable bitrate)</b> can make files 2-3 times smaller with the same quality, but can't predict "
            "the exact file size<br><b>CBR (constant bitrate)</b> allows to create files with fixed size (recommended "
            "for DVD recording, streaming)"));
    SetButtonTexts(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Apply bitrate to all files")));
    w.qualitySlider->setAccessibleName(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Bitrate")));
    w.sliderVBR->setAccessibleName(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Quality:")));
    w.currentBitrateComboBox->setAccessibleName(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Bitrate")));
    w.bitrateTypeComboBox->setAccessibleName(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Bitrate type:")));
    w.sampleRateComboBox->setAccessibleName(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Sample rate:")));
    w.channelsComboBox->setAccessibleName(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Channels:")));
    w.previewTimeSpin->setAccessibleName(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Preview length")));
    // Only the display text is replaced. The type stored under BitrateTypeRole stays with the
    // item, and ChooseType depends on it.
    w.bitrateTypeComboBox->setItemText(0, Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "CBR")));
    w.bitrateTypeComboBox->setItemText(1, Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "VBR")));
    // The format boxes hold translated words such as "Original" and "Stereo" as item texts, so
    // they have to be rebuilt along with the other texts.
    FillFormatBoxes();
}

// Rebuilds both boxes from the stored lists, whichever of the two changed. The selected row is
// carried over, not the selected value. That suits a change of language, where the lists stay the
// same; after a new list, SetSampleRate or SetChannels has to pick the row by value. For example,
// row 1 is 44100 in {0, 44100, 48000} but 48000 in {0, 48000}.
void AudioQualityEditorWidget::FillFormatBoxes()
{
    Ui& w = *m_ui;
    {
        const QSignalBlocker blocker(w.sampleRateComboBox);
        const int current = w.sampleRateComboBox->currentIndex();
        w.sampleRateComboBox->clear();
        for (const int rate : m_sampleRates) {
            // The number travels as item data beside the text, which lets SetSampleRate find a row
            // whatever the language.
            w.sampleRateComboBox->addItem(SampleRateText(rate), rate);
        }
        // Qt selects row 0 when the first item enters an empty box, so the earlier row is put back
        // explicitly, including -1 for no selection.
        w.sampleRateComboBox->setCurrentIndex(current);
    }
    {
        const QSignalBlocker blocker(w.channelsComboBox);
        const int current = w.channelsComboBox->currentIndex();
        w.channelsComboBox->clear();
        for (const int channels : m_channelCounts) {
            w.channelsComboBox->addItem(ChannelsText(channels), channels);
        }
        w.channelsComboBox->setCurrentIndex(current);
    }
    // An empty list leaves nothing to choose, so its box stays disabled until a list arrives.
    w.sampleRateComboBox->setEnabled(!m_sampleRates.empty());
    w.channelsComboBox->setEnabled(!m_channelCounts.empty());
}

// Handles a type picked by the user. The stored type also serves as the row of the box and the
// page of the slider stack, so the enum's values must keep matching both orders.
void AudioQualityEditorWidget::ChooseType(int index)
{
    const int type = m_ui->bitrateTypeComboBox->itemData(index, BitrateTypeRole).toInt();
    const bool cbr = type == int(BitrateType::CBR);
    m_ui->currentBitrateComboBox->setEnabled(cbr && m_bitrateEditable);
    m_ui->bitrateSuffix->setEnabled(cbr && m_bitrateEditable);
    m_ui->bitrateTypeComboBox->setCurrentIndex(type);
    m_ui->qualityStackedWidget->setCurrentIndex(type);
    // Emitted after the form already shows the new type, so a listener that answers with
    // SetBitrateType has the last word.
    emit BitrateTypeChanged(type);
}

// Turns a slider position into a rate by index: with rates 96000, 128000 and 192000, position 1
// emits 128000. An empty list or a position outside it emits nothing.
void AudioQualityEditorWidget::OnQualitySliderChanged(int sliderPosition)
{
    if (m_busy) {
        return;
    }
    m_busy = true;
    m_ui->currentBitrateComboBox->clearFocus();
    m_ui->currentSizeLabel->clearFocus();
    if (!m_bitrates.empty() && sliderPosition >= 0 && std::size_t(sliderPosition) < m_bitrates.size()) {
        try {
            emit BitrateEdited(m_bitrates[std::size_t(sliderPosition)]);
        } catch (...) {
            // The flag is cleared before the exception moves on; left set, it would make the
            // slider and rate box handlers ignore every later edit.
            m_busy = false;
            throw;
        }
    }
    m_busy = false;
}

// Uses the same list and the same flag as the slider. Qt reports index -1 when a box loses its
// selection, and the range check drops it.
void AudioQualityEditorWidget::OnBitrateComboBoxSelected(int indexSelected)
{
    if (m_busy) {
        return;
    }
    m_busy = true;
    if (!m_bitrates.empty() && indexSelected >= 0 && std::size_t(indexSelected) < m_bitrates.size()) {
        try {
            emit BitrateEdited(m_bitrates[std::size_t(indexSelected)]);
        } catch (...) {
            m_busy = false;
            throw;
        }
    }
    m_busy = false;
}

// The position is itself the quality here, so it is passed on without a lookup, unlike the
// constant rate slider.
void AudioQualityEditorWidget::OnVBRSliderChanged(int sliderValue)
{
    if (m_busy) {
        return;
    }
    m_busy = true;
    emit VBRQualityEdited(sliderValue);
    m_busy = false;
}

// The value is in the spin box's unit, minutes. No m_busy check is needed, since SetPreviewRange
// and SetPreviewDuration block the spin box's signals.
void AudioQualityEditorWidget::OnPreviewTimeChanged(double value)
{
    ReportPreviewTime(value);
}

void AudioQualityEditorWidget::SetEditable(bool editable, bool hasStreams)
{
    if (!editable) {
        m_ui->currentSizeLabel->setText(QLocale::system().toString(0.0, 'f', 2));
        // Inserting into an empty box makes Qt select the new row and announce it, which would
        // otherwise run OnBitrateComboBoxSelected.
        const QSignalBlocker blocker(m_ui->currentBitrateComboBox);
        m_ui->currentBitrateComboBox->insertItem(0, QStringLiteral("0"));
    }
    ShowEditable(m_ui->warningLabel, editable, hasStreams);
}

// Switches the rate controls without regard to the current type. With VBR chosen, a SetBitrateType
// call afterwards is what disables the rate box and its suffix again.
void AudioQualityEditorWidget::SetBitrateEditable(bool editable)
{
    m_bitrateEditable = editable;
    Ui& w = *m_ui;
    // The list's type is spelled out because the pointers have different classes, and a braced
    // list of mixed types cannot be deduced.
    for (QWidget* widget : std::initializer_list<QWidget*> {
             w.qualitySlider, w.sliderVBR, w.currentBitrateComboBox, w.bitrateSuffix, w.bitrateTypeStackedWidget }) {
        widget->setEnabled(editable);
    }
    // When editable, the tooltip is cleared here and UpdateQualityTexts later fills in the quality
    // level's name; otherwise the reason stays visible.
    w.qualitySlider->setToolTip(editable ? QString() : Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "This format has no bitrate to choose")));
}

void AudioQualityEditorWidget::SetBitrates(const std::vector<std::uint64_t>& bitrates)
{
    // An empty list is ignored and the previous one stays, which also keeps the slider's maximum
    // from becoming -1.
    if (bitrates.empty()) {
        return;
    }
    m_bitrates = bitrates;
    {
        const QSignalBlocker blocker(m_ui->currentBitrateComboBox);
        m_ui->currentBitrateComboBox->clear();
        for (const std::uint64_t bitrate : m_bitrates) {
            m_bitrateScaler.SetValue(bitrate);
            // The 'g' format with six digits drops trailing zeros: 128 reads "128" and 1411.2
            // reads "1411.2". SetBitrate must format in the same way to find the row.
            m_ui->currentBitrateComboBox->addItem(QString::number(m_bitrateScaler.GetScaledValue(), 'g', 6));
        }
    }
    // A smaller maximum can pull the slider's value down, and without the block that would be
    // emitted as a chosen rate.
    const QSignalBlocker blocker(m_ui->qualitySlider);
    m_ui->qualitySlider->setMaximum(int(m_bitrates.size()) - 1);
}

// The row is found by its text, and the slider then follows the box's row, so the box has to be
// set first. In a box that is not editable, Qt keeps the current row when no text matches.
void AudioQualityEditorWidget::SetBitrate(std::uint64_t bitrate)
{
    m_bitrateScaler.SetValue(bitrate);
    const QString text = QString::number(m_bitrateScaler.GetScaledValue(), 'g', 6);
    {
        const QSignalBlocker blocker(m_ui->currentBitrateComboBox);
        m_ui->currentBitrateComboBox->setCurrentText(text);
    }
    {
        const QSignalBlocker blocker(m_ui->qualitySlider);
        // An empty box reports index -1, which becomes position 0.
        m_ui->qualitySlider->setValue(std::max(0, m_ui->currentBitrateComboBox->currentIndex()));
    }
    m_ui->bitrateSuffix->setText(m_bitrateScaler.GetTag());
}

void AudioQualityEditorWidget::SetSampleRates(const std::vector<int>& sampleRates)
{
    m_sampleRates = sampleRates;
    FillFormatBoxes();
}

void AudioQualityEditorWidget::SetSampleRate(int sampleRate)
{
    const QSignalBlocker blocker(m_ui->sampleRateComboBox);
    // A rate that is not in the list gives -1 from findData, which leaves the box with no
    // selection rather than a wrong one.
    m_ui->sampleRateComboBox->setCurrentIndex(m_ui->sampleRateComboBox->findData(sampleRate));
}

void AudioQualityEditorWidget::SetChannelCounts(const std::vector<int>& channelCounts)
{
    m_channelCounts = channelCounts;
    FillFormatBoxes();
}

void AudioQualityEditorWidget::SetChannels(int channels)
{
    const QSignalBlocker blocker(m_ui->channelsComboBox);
    m_ui->channelsComboBox->setCurrentIndex(m_ui->channelsComboBox->findData(channels));
}

// Shows a type without emitting BitrateTypeChanged; otherwise it updates the same widgets as
// ChooseType. The rate box is enabled only when the type is CBR and the format has an editable
// bitrate.
void AudioQualityEditorWidget::SetBitrateType(BitrateType type)
{
    const bool cbr = type == BitrateType::CBR;
    m_ui->currentBitrateComboBox->setEnabled(cbr && m_bitrateEditable);
    m_ui->bitrateSuffix->setEnabled(cbr && m_bitrateEditable);
    m_ui->bitrateTypeComboBox->setCurrentIndex(int(type));
    m_ui->qualityStackedWidget->setCurrentIndex(int(type));
}

// Changes only whether the type can be picked; the type itself and the visible slider are left to
// SetBitrateType.
void AudioQualityEditorWidget::SetVBRAvailable(bool available)
{
    m_ui->bitrateTypeStackedWidget->setCurrentIndex(1);
    if (available) {
        m_ui->bitrateTypeStackedWidget->setCurrentIndex(0);
    }
}

void AudioQualityEditorWidget::SetVBRQuality(int quality)
{
    const QSignalBlocker blocker(m_ui->sliderVBR);
    m_ui->sliderVBR->setValue(quality);
}

void AudioQualityEditorWidget::SetQualityLevel(int level)
{
    m_qualityLevel = level;
    UpdateQualityTexts();
}

void AudioQualityEditorWidget::UpdateQualityTexts()
{
    // The unit is read from the scaler, which follows the last value given to it. SetBitrates runs
    // its whole list through the same scaler, so SetBitrate should come after it.
    m_ui->bitrateSuffix->setText(m_bitrateScaler.GetTag());
    const QString name = ShowQualityLevel(m_ui->currentQualityLabel, m_ui->sliderVBR);
    // For a format without a bitrate to choose, the explanation set by SetBitrateEditable must
    // stay on the slider.
    if (m_bitrateEditable) {
        m_ui->qualitySlider->setToolTip(name);
    }
}

void AudioQualityEditorWidget::SetFileSize(std::uint64_t bytes)
{
    m_sizeScaler.SetValue(bytes);
    const double scaled = m_sizeScaler.GetScaledValue();
    // Below 1024 bytes there are no decimals; above that, a scaled value under 100 gets two and a
    // larger one gets one, so 3.456 reads 3.46 and 345.67 reads 345.7, with the system locale's
    // separator.
    const int decimals = bytes < 1024 ? 0 : scaled < 100.0 ? 2 : 1;
    m_ui->currentSizeLabel->setText(QLocale::system().toString(scaled, 'f', decimals));
    m_ui->sizeSuffix->setText(m_sizeScaler.GetTag());
}

void AudioQualityEditorWidget::SetSizeState(int status)
{
    m_ui->sizePrediction->SetState(status);
}

// Times are divided down to minutes, so 90000000 microseconds become 1.5. Narrowing the range can
// move the current value, and the block keeps that from being reported as the user's edit.
void AudioQualityEditorWidget::SetPreviewRange(avTime minimum, avTime maximum)
{
    const QSignalBlocker blocker(m_ui->previewTimeSpin);
    m_ui->previewTimeSpin->setRange(double(minimum) / MicrosecondsPerMinute, double(maximum) / MicrosecondsPerMinute);
}

// Set the range first, since Qt clamps the value to it. The box keeps one decimal, so 100000000
// microseconds show as 1.7 minutes; with signals blocked, that rounded figure does not travel back
// as a new length.
void AudioQualityEditorWidget::SetPreviewDuration(avTime duration)
{
    const QSignalBlocker blocker(m_ui->previewTimeSpin);
    m_ui->previewTimeSpin->setValue(double(duration) / MicrosecondsPerMinute);
}

void AudioQualityEditorWidget::SetPreviewInProgress(bool inProgress)
{
    repaint();
    m_ui->previewButton->SetProgressEnabled(inProgress);
    const Ui& w = *m_ui;
    const FormButtons& b = Buttons();
    // The preview button is not in this list, as it is the one showing the progress.
    HoldDisabled(inProgress,
        { w.previewTimeSpin, w.topLabel, w.bitrateLabel, w.bitrateTypeComboBox, w.sizeSuffix, w.timeSuffix,
            w.bitrateSuffix, w.previewInfo, w.bitrateInfo, w.currentBitrateComboBox, w.sampleRateComboBox,
            w.channelsComboBox, b.applyButton, b.resetButton, b.applyToAllCheckBox, b.applyToAllLabel });
}

QString AudioQualityEditorWidget::GetLoadingAnimation() const
{
    return m_ui->sizePrediction->GetAnimation();
}

void AudioQualityEditorWidget::SetLoadingAnimation(const QString& fileName)
{
    m_ui->sizePrediction->SetAnimation(fileName);
}

} // namespace Ostrel
} // namespace Zelmar
