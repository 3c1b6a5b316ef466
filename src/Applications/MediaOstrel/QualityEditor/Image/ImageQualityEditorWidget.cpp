/*
 * Lays out the picture quality form and keeps its slider and spin box on the same value. A user's
 * change in either control is copied silently to the other and reported once through
 * QualityChanged, while SetQuality updates both without reporting. The form decides nothing
 * itself: level text, size and prediction state are shown as they are handed in. Fixed texts are
 * set in one place, so a language change can set them again.
 */
#include "QualityEditor/Image/ImageQualityEditorWidget.h"

#include "ui/QtControls/ExtendedLabel.h"
#include "ui/QtUtil/Formatting.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace Zelmar {
namespace Ostrel {

namespace {

ZFrame* MakeFrame(const char* name)
{
    auto* frame = new ZFrame;
    frame->setObjectName(name);
    return frame;
}

} // namespace

// Plain pointers to the form's controls, for quick access; deleting this struct does not delete
// the widgets.
struct ImageQualityEditorWidget::Ui {
    QLabel* topLabel = nullptr;
    QLabel* qualityLabel = nullptr;
    QLabel* currentQualityLabel = nullptr;
    QLabel* sizeLabel = nullptr;
    QLabel* currentSizeLabel = nullptr;
    QSlider* qualitySlider = nullptr;
    QSpinBox* qualitySpinbox = nullptr;
    SizePredictionIndicator* sizePrediction = nullptr;
};

ImageQualityEditorWidget::ImageQualityEditorWidget(QWidget* parent)
    : QualityEditorFrame(parent)
    , m_ui(std::make_unique<Ui>())
{
    Ui& w = *m_ui;
    const FormButtons& b = Buttons();
    w.topLabel = MakeLabel("topLabel");
    w.qualityLabel = MakeLabel("qualityLabel");
    w.currentQualityLabel = MakeLabel("currentQualityLabel");
    w.sizeLabel = MakeLabel("sizeLabel");
    w.currentSizeLabel = MakeLabel("currentSizeLabel");
    w.qualitySlider = new QSlider(Qt::Horizontal);
    w.qualitySlider->setObjectName("qualitySlider");
    // This range and the spin box's must stay equal, or copying a value from one to the other
    // would clamp it. SetQualityMinimum and SetQualityMaximum change both for that reason.
    w.qualitySlider->setRange(0, 100);
    w.qualitySlider->setSingleStep(1);
    w.qualitySlider->setPageStep(10);
    w.qualitySlider->setMinimumWidth(200);
    w.qualitySpinbox = new QSpinBox;
    w.qualitySpinbox->setObjectName("qualitySpinbox");
    w.qualitySpinbox->setRange(0, 100);
    // Makes the spin box the target of the label's keyboard shortcut, should the text have one.
    w.qualityLabel->setBuddy(w.qualitySpinbox);
    w.sizePrediction = new SizePredictionIndicator(this, w.currentSizeLabel, { w.currentSizeLabel });
    b.applyToAllLabel->setWordWrap(true);
    b.applyToAllLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    b.applyToAllLabel->SetElideMode(Qt::ElideNone);

    auto* sliderFrame = MakeFrame("sliderFrame");
    auto* slider = new QHBoxLayout(sliderFrame);
    slider->setContentsMargins(0, 0, 0, 0);
    slider->setSpacing(0);
    slider->addWidget(w.qualitySlider);
    slider->addWidget(w.qualitySpinbox);
    auto* percent = MakeLabel("percentLabel");
    percent->setText("%");
    slider->addWidget(percent);

    auto* qualityAndSizeFrame = MakeFrame("qualityAndSizeFrame");
    auto* grid = new QGridLayout(qualityAndSizeFrame);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setAlignment(Qt::AlignLeft);
    grid->addWidget(w.qualityLabel, 0, 0, Qt::AlignLeft);
    grid->addWidget(w.currentQualityLabel, 0, 1, Qt::AlignLeft);
    grid->addWidget(w.sizeLabel, 1, 0, Qt::AlignLeft);
    // The size text and its loading indicator share one grid cell, so they stay side by side in
    // the value column.
    auto* size = new QHBoxLayout;
    size->setContentsMargins(0, 0, 0, 0);
    size->addWidget(w.currentSizeLabel);
    size->addWidget(w.sizePrediction->Indicator());
    grid->addLayout(size, 1, 1, Qt::AlignLeft);

    auto* layout = new QVBoxLayout(this);
    // Keeps the form from being shrunk below what its contents need.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addWidget(w.topLabel, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(sliderFrame, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(qualityAndSizeFrame, 0, Qt::AlignLeft);
    layout->addWidget(MakeBottomFrame(true), 0);
    FinishFrame();

    SetTexts();
    // Set here and not in SetTexts, because a language change would otherwise replace the level on
    // show with this starting text.
    w.currentQualityLabel->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Undefined")));

    connect(w.qualitySlider, &QSlider::valueChanged, this, [this](int value) {
        {
            // Without the blocker the spin box would report the copied value as well. Dragging to
            // 70 sets the spin box to 70 silently, then emits QualityChanged(70) once. The inner
            // braces end the blocking before the signal goes out.
            const QSignalBlocker blocker(m_ui->qualitySpinbox);
            m_ui->qualitySpinbox->setValue(value);
        }
        emit QualityChanged(value);
    });
    connect(w.qualitySpinbox, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
        {
            const QSignalBlocker blocker(m_ui->qualitySlider);
            m_ui->qualitySlider->setValue(value);
        }
        emit QualityChanged(value);
    });
    // For this form Apply means Closed; whoever listens saves the quality and hides the editor.
    ConnectButtons([this] { emit Closed(); });
}

// Defined here, where Ui is complete, because the unique_ptr in the header sees only its
// declaration.
ImageQualityEditorWidget::~ImageQualityEditorWidget() = default;

void ImageQualityEditorWidget::SetTexts()
{
    Ui& w = *m_ui;
    w.topLabel->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Set the preferred output quality:")));
    w.qualityLabel->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Quality:")));
    w.sizeLabel->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Size:")));
    SetButtonTexts(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Apply quality to all files")));
    w.qualitySlider->setAccessibleName(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Quality:")));
    w.qualitySpinbox->setAccessibleName(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Quality:")));
}

// Blocks both controls, so a value coming from the controller is not sent back as a user's edit.
// Values outside the current range are clamped by the controls.
void ImageQualityEditorWidget::SetQuality(int quality)
{
    {
        const QSignalBlocker blocker(m_ui->qualitySlider);
        m_ui->qualitySlider->setValue(quality);
    }
    const QSignalBlocker blocker(m_ui->qualitySpinbox);
    m_ui->qualitySpinbox->setValue(quality);
}

// Nothing is blocked here: a minimum above the current value moves the controls and emits
// QualityChanged. A caller that does not want this must block the editor's signals.
void ImageQualityEditorWidget::SetQualityMinimum(int minimum)
{
    m_ui->qualitySlider->setMinimum(minimum);
    m_ui->qualitySpinbox->setMinimum(minimum);
}

void ImageQualityEditorWidget::SetQualityMaximum(int maximum)
{
    m_ui->qualitySlider->setMaximum(maximum);
    m_ui->qualitySpinbox->setMaximum(maximum);
}

void ImageQualityEditorWidget::SetQualityLevelText(const QString& text)
{
    m_ui->currentQualityLabel->setText(text);
}

void ImageQualityEditorWidget::SetSizeState(int state)
{
    m_ui->sizePrediction->SetState(state);
}

void ImageQualityEditorWidget::SetSize(std::uint64_t bytes)
{
    m_ui->currentSizeLabel->setText(Util::FormatFileSize(bytes, -1, 0, 1024));
}

QString ImageQualityEditorWidget::GetLoadingAnimation() const
{
    return m_ui->sizePrediction->GetAnimation();
}

// Also the writer of the loadingAnimation property, so a style sheet can choose the animation.
void ImageQualityEditorWidget::SetLoadingAnimation(const QString& fileName)
{
    m_ui->sizePrediction->SetAnimation(fileName);
}

void ImageQualityEditorWidget::showEvent(QShowEvent* event)
{
    QualityEditorFrame::showEvent(event);
    // Keeps the spin box from holding the keyboard focus when the form appears.
    m_ui->qualitySpinbox->clearFocus();
}

void ImageQualityEditorWidget::changeEvent(QEvent* event)
{
    QualityEditorFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        SetTexts();
    }
}

} // namespace Ostrel
} // namespace Zelmar
