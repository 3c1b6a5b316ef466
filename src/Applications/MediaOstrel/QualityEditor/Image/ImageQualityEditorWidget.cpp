#include "QualityEditor/Image/ImageQualityEditorWidget.h"

#include "QualityEditor/EditorFormButtons.h"
#include "ui/GuiToolkit/RoundWidgetCorners.h"
#include "ui/QtControls/ExtendedLabel.h"
#include "ui/QtUtil/Formatting.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace Zelmar {
namespace Ostrel {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("ItemQualityEditor", text);
}

QLabel* MakeLabel(const char* name)
{
    auto* label = new QLabel;
    label->setObjectName(name);
    return label;
}

ZFrame* MakeFrame(const char* name)
{
    auto* frame = new ZFrame;
    frame->setObjectName(name);
    return frame;
}

} // namespace

struct ImageQualityEditorWidget::Ui {
    QLabel* topLabel = nullptr;
    QLabel* qualityLabel = nullptr;
    QLabel* currentQualityLabel = nullptr;
    QLabel* sizeLabel = nullptr;
    QLabel* currentSizeLabel = nullptr;
    QSlider* qualitySlider = nullptr;
    QSpinBox* qualitySpinbox = nullptr;
    QPushButton* applyButton = nullptr;
    QPushButton* resetButton = nullptr;
    QLabel* loadingIndicator = nullptr;
    QMovie* loadingAnimation = nullptr;
    QCheckBox* applyToAllCheckBox = nullptr;
    Gui::ExtendedLabel* applyToAllLabel = nullptr;
    QTimer* timer = nullptr;
    int sizeState = 0;
};

ImageQualityEditorWidget::ImageQualityEditorWidget(QWidget* parent)
    : ZFrame(parent)
    , m_ui(std::make_unique<Ui>())
{
    Ui& w = *m_ui;
    w.topLabel = MakeLabel("topLabel");
    w.qualityLabel = MakeLabel("qualityLabel");
    w.currentQualityLabel = MakeLabel("currentQualityLabel");
    w.sizeLabel = MakeLabel("sizeLabel");
    w.currentSizeLabel = MakeLabel("currentSizeLabel");
    w.qualitySlider = new QSlider(Qt::Horizontal);
    w.qualitySlider->setObjectName("qualitySlider");
    w.qualitySlider->setRange(0, 100);
    w.qualitySlider->setSingleStep(1);
    w.qualitySlider->setPageStep(10);
    w.qualitySlider->setMinimumWidth(200);
    w.qualitySpinbox = new QSpinBox;
    w.qualitySpinbox->setObjectName("qualitySpinbox");
    w.qualitySpinbox->setRange(0, 100);
    w.qualityLabel->setBuddy(w.qualitySpinbox);
    EditorFormButtons::CreateApplyAndReset(w.applyButton, w.resetButton);
    w.loadingIndicator = MakeLabel("loadingIndicator");
    w.loadingIndicator->setScaledContents(true);
    w.loadingIndicator->setFixedSize(16, 16);
    w.loadingIndicator->hide();
    w.loadingAnimation = new QMovie(this);
    w.loadingAnimation->setObjectName("loadingAnimation");
    // Until a style names an animation, a still "working" icon stands for it.
    w.loadingIndicator->setPixmap(QIcon::fromTheme("view-refresh").pixmap(16, 16));
    w.loadingIndicator->setAccessibleName(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Predicting the size")));
    w.applyToAllCheckBox = new QCheckBox;
    w.applyToAllCheckBox->setObjectName("applyToAllCheckBox");
    w.applyToAllLabel = new Gui::ExtendedLabel;
    w.applyToAllLabel->setObjectName("applyToAllLabel");
    w.applyToAllLabel->setWordWrap(true);
    w.applyToAllLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    w.applyToAllLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    w.applyToAllLabel->SetElideMode(Qt::ElideNone);
    w.timer = new QTimer(this);
    w.timer->setSingleShot(true);
    w.timer->setInterval(500);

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
    auto* size = new QHBoxLayout;
    size->setContentsMargins(0, 0, 0, 0);
    size->addWidget(w.currentSizeLabel);
    size->addWidget(w.loadingIndicator);
    grid->addLayout(size, 1, 1, Qt::AlignLeft);

    auto* bottomFrame = MakeFrame("bottomFrame");
    auto* bottom = new QVBoxLayout(bottomFrame);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSizeConstraint(QLayout::SetMinimumSize);
    auto* applyToAll = new QHBoxLayout;
    applyToAll->addWidget(w.applyToAllCheckBox, 0, Qt::AlignLeft | Qt::AlignTop);
    applyToAll->addWidget(w.applyToAllLabel, 1, Qt::AlignLeft | Qt::AlignTop);
    bottom->addLayout(applyToAll);
    auto* applyAndResetFrame = MakeFrame("applyAndResetFrame");
    auto* buttons = new QHBoxLayout(applyAndResetFrame);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(w.resetButton, 0, Qt::AlignRight | Qt::AlignTop);
    buttons->addWidget(w.applyButton, 0, Qt::AlignRight | Qt::AlignTop);
    bottom->addWidget(applyAndResetFrame);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addWidget(w.topLabel, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(sliderFrame, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(qualityAndSizeFrame, 0, Qt::AlignLeft);
    layout->addWidget(bottomFrame, 0);
    setStyle(::Zelmar::Util::SharedFusionStyle());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    GUI::RoundWidgetCorners(this);

    SetTexts();
    w.currentQualityLabel->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Undefined")));

    connect(w.qualitySlider, &QSlider::valueChanged, this, [this](int value) {
        {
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
    EditorFormButtons::Connect(
        this, { w.applyButton, w.resetButton, w.applyToAllCheckBox, w.applyToAllLabel }, [this] { emit Closed(); },
        [this] { emit Reset(); }, [this](bool applyToAll) { emit ApplyToAllChanged(applyToAll); });
    connect(w.timer, &QTimer::timeout, this, [this] {
        if (m_ui->sizeState == 1) {
            m_ui->currentSizeLabel->hide();
            m_ui->loadingIndicator->show();
            m_ui->loadingAnimation->start();
        }
    });
}

ImageQualityEditorWidget::~ImageQualityEditorWidget() = default;

void ImageQualityEditorWidget::SetTexts()
{
    Ui& w = *m_ui;
    w.topLabel->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Set the preferred output quality:")));
    w.qualityLabel->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Quality:")));
    w.sizeLabel->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Size:")));
    w.applyButton->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Apply")));
    w.resetButton->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Reset")));
    w.applyToAllLabel->SetOriginalText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Apply quality to all files")));
    w.applyToAllLabel->setMinimumWidth(
        w.applyToAllLabel->fontMetrics().horizontalAdvance(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Apply quality to all files"))) + 8);
    w.applyToAllCheckBox->setAccessibleName(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Apply quality to all files")));
    w.qualitySlider->setAccessibleName(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Quality:")));
    w.qualitySpinbox->setAccessibleName(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Quality:")));
}

void ImageQualityEditorWidget::SetQuality(int quality)
{
    {
        const QSignalBlocker blocker(m_ui->qualitySlider);
        m_ui->qualitySlider->setValue(quality);
    }
    const QSignalBlocker blocker(m_ui->qualitySpinbox);
    m_ui->qualitySpinbox->setValue(quality);
}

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

void ImageQualityEditorWidget::SetApplyEnabled(bool enabled)
{
    m_ui->applyButton->setEnabled(enabled);
}

void ImageQualityEditorWidget::SetResetEnabled(bool enabled)
{
    m_ui->resetButton->setEnabled(enabled);
}

void ImageQualityEditorWidget::SetSizeState(int state)
{
    m_ui->sizeState = state;
    if (state == 1) {
        if (!m_ui->timer->isActive()) {
            m_ui->timer->start();
        }
        return;
    }
    if (state == 2) {
        m_ui->loadingAnimation->stop();
        m_ui->loadingIndicator->hide();
    }
    m_ui->timer->stop();
    m_ui->currentSizeLabel->show();
    m_ui->currentSizeLabel->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Undefined")));
}

void ImageQualityEditorWidget::SetSize(std::uint64_t bytes)
{
    m_ui->currentSizeLabel->setText(Util::FormatFileSize(bytes, -1, 0, 1024));
}

QString ImageQualityEditorWidget::GetLoadingAnimation() const
{
    return m_ui->loadingAnimation->fileName();
}

void ImageQualityEditorWidget::SetLoadingAnimation(const QString& fileName)
{
    m_ui->loadingAnimation->setFileName(fileName);
    if (!fileName.isEmpty()) {
        m_ui->loadingIndicator->setMovie(m_ui->loadingAnimation);
    }
}

void ImageQualityEditorWidget::showEvent(QShowEvent* event)
{
    ZFrame::showEvent(event);
    m_ui->qualitySpinbox->clearFocus();
}

void ImageQualityEditorWidget::changeEvent(QEvent* event)
{
    ZFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        SetTexts();
    }
}

} // namespace Ostrel
} // namespace Zelmar
