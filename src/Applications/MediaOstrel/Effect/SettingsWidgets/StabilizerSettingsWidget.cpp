/*
 * Builds the video stabilization panel and carries its values to and from the edited item. The
 * sliders hold the values that count: a spin box passes its number to its slider, and
 * ApplyEffectLocal reads the sliders and the zoom list, makes a new settings object and hands it
 * to every video stream. SetEditorActive goes the other way, from the streams to the controls, and
 * ResetControls puts the default values back without touching the item. m_reference is the shared
 * state, set by both ApplyEffectLocal and ResetControls, and IsDefaultState compares the controls
 * with it.
 */
#include "Effect/SettingsWidgets/StabilizerSettingsWidget.h"

#include "Statistics/EditorPanelStatistics.h"
#include "Statistics/EditorTabStatisticsHandlers.h"
#include "Utils/AccessibleItemRows.h"
#include "Utils/AdjustPanelControls.h"

#include "media/OstrelCore/DataItem.h"
#include "media/ProcessingSettings/SettingsEffectStabilizer.h"
#include "ui/GuiToolkit/AdvancedSpinBox.h"
#include "ui/WidgetKit/ZComboBox.h"
#include "ui/WidgetKit/ZFrame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace Zelmar::Ostrel {

namespace {

// After the first argument come accuracy 15, shakiness 5, step size 6, smoothing 15 and the zoom
// mode, the same order ApplyEffectLocal uses. Each call makes a new object, so replacing
// m_reference does not change what UpdateAdvancedIndication compares with.
std::shared_ptr<Proc::SettingsEffectStabilizer> Defaults()
{
    return std::make_shared<Proc::SettingsEffectStabilizer>(
        false, 15, 5, 6, 15, Proc::SettingsEffectStabilizer::Static);
}

} // namespace

StabilizerSettingsWidget::StabilizerSettingsWidget(QWidget* parent)
    : AbstractItemEditor(parent)
    , m_reference(Defaults())
{
    setObjectName(QStringLiteral("StabilizerSettingsWidget"));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(8, 8, 8, 8);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_clarification = new QLabel(this);
    m_clarification->setObjectName(QStringLiteral("clarificationLabel"));
    m_clarification->setWordWrap(true);
    layout->addWidget(m_title);
    layout->addWidget(m_clarification);
    // Widgets join the tab order as they are made, so the expander is created between the basic
    // rows and the advanced ones. MakeRow does not put its row into the layout; that happens
    // further down.
    m_accuracy = MakeRow("accuracy", 1, 15, 1);
    m_shakiness = MakeRow("shakiness", 1, 10, 1);
    m_advanced = new QToolButton(this);
    m_advanced->setObjectName(QStringLiteral("advancedSettingsButton"));
    m_advanced->setCheckable(false);
    m_advanced->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_advanced->setAutoRaise(true);
    m_stepSize = MakeRow("stepsize", 1, 32, 3);
    // A page step of 50 takes smoothing from 15 to 65, which suits a range of 1000 values.
    m_smoothing = MakeRow("smoothing", 1, 1000, 50);
    m_zoomFrame = new ZFrame(this);
    m_zoomFrame->setObjectName(QStringLiteral("optzoomWidget"));
    auto* zoomLayout = new QVBoxLayout(m_zoomFrame);
    zoomLayout->setSpacing(0);
    zoomLayout->setContentsMargins(0, 6, 0, 6);
    m_zoomLabel = new QLabel(m_zoomFrame);
    m_zoomLabel->setObjectName(QStringLiteral("optzoomLabel"));
    m_zoom = new ZComboBox(m_zoomFrame);
    m_zoom->setObjectName(QStringLiteral("optzoomComboBox"));
    m_zoom->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    m_zoom->setFocusPolicy(Qt::NoFocus);
    // Its choices are chosen on the accessibility bus as with the mouse.
    Util::ExposeItemRows(m_zoom->view());
    zoomLayout->addWidget(m_zoomLabel);
    zoomLayout->addWidget(m_zoom);

    layout->addWidget(m_accuracy.frame);
    layout->addWidget(m_shakiness.frame);
    layout->addWidget(m_advanced, 0, Qt::AlignLeft);
    layout->addWidget(m_stepSize.frame);
    layout->addWidget(m_smoothing.frame);
    layout->addWidget(m_zoomFrame);
    layout->addStretch(1);

    SetSettingsClassList({ Proc::SettingsEffectStabilizer::CLASS_ID });
    Retranslate();
    // The entries must exist before an index is set: on an empty combo box setCurrentIndex(1)
    // would leave the index at -1.
    FillZoomModes();
    m_zoom->setCurrentIndex(1);
    // Comes before the connections below, so the first values are filled in without writing to an
    // item.
    ResetControls();
    connect(m_advanced, &QToolButton::clicked, this, &StabilizerSettingsWidget::ToggleAdvanced);
    for (QWidget* advanced : { m_stepSize.frame, m_smoothing.frame, m_zoomFrame }) {
        advanced->setVisible(m_expanded);
    }
    m_advanced->setArrowType(Qt::RightArrow);
    UpdateAdvancedIndication();

    // Ties each slider to its spin box. Moving a slider to 9 first applies 9, then sets the spin
    // box to 9, whose own handler sets the slider again and applies the same values once more. The
    // chain ends there, because the slider is blocked at that point.
    for (const Row* row : { &m_accuracy, &m_shakiness, &m_stepSize, &m_smoothing }) {
        QSlider* slider = row->slider;
        QSpinBox* spinBox = row->spinBox;
        connect(slider, &QSlider::valueChanged, this, [this](int) { ApplyEffectLocal(); });
        connect(spinBox, qOverload<int>(&QSpinBox::valueChanged), this, [this, slider](int value) {
            // Without the blocker the slider would signal back to the spin box and apply a second
            // time. The slider has to be set before ApplyEffectLocal, which never looks at the
            // spin boxes.
            const QSignalBlocker blocker(slider);
            slider->setValue(value);
            ApplyEffectLocal();
        });
        connect(slider, &QSlider::valueChanged, spinBox, &QSpinBox::setValue);
    }
    connect(m_zoom, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) { ApplyEffectLocal(); });
    RecordStabilizationControls(this,
        { m_accuracy.spinBox, m_shakiness.spinBox, m_stepSize.spinBox, m_smoothing.spinBox, m_zoom });
}

StabilizerSettingsWidget::~StabilizerSettingsWidget() = default;

// Makes a label above a line that holds a slider and a spin box, and returns the pointers; Qt
// parentage owns the widgets. The name is the stem of the object names: "accuracy" gives
// accuracyWidget, accuracyLabel, accuracyFrame, accuracySlider and accuracySpinBox.
StabilizerSettingsWidget::Row StabilizerSettingsWidget::MakeRow(const char* name, int minimum, int maximum, int pageStep)
{
    const QString base = QString::fromLatin1(name);
    Row row;
    row.frame = new ZFrame(this);
    row.frame->setObjectName(base + QStringLiteral("Widget"));
    auto* outer = new QVBoxLayout(row.frame);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 6, 0, 6);
    row.label = new QLabel(row.frame);
    row.label->setObjectName(base + QStringLiteral("Label"));
    auto* line = new ZFrame(row.frame);
    line->setObjectName(base + QStringLiteral("Frame"));
    auto* lineLayout = new QHBoxLayout(line);
    lineLayout->setSpacing(0);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    row.slider = new QSlider(Qt::Horizontal, line);
    row.slider->setObjectName(base + QStringLiteral("Slider"));
    row.slider->setFocusPolicy(Qt::NoFocus);
    row.slider->setMinimumSize(0, 0);
    row.slider->setRange(minimum, maximum);
    row.slider->setPageStep(pageStep);
    row.spinBox = new Gui::AdvancedSpinBox(line);
    row.spinBox->setObjectName(base + QStringLiteral("SpinBox"));
    row.spinBox->setFrame(false);
    row.spinBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row.spinBox->setMinimumSize(56, 16);
    // Must be the slider's range too, or a value passed from one to the other would be clamped and
    // the two would disagree.
    row.spinBox->setRange(minimum, maximum);
    lineLayout->addWidget(row.slider, 1);
    lineLayout->addSpacing(8);
    lineLayout->addWidget(row.spinBox);
    outer->addWidget(row.label);
    outer->addWidget(line);
    return row;
}

// Needs all rows, the zoom list and the expander to exist, so the constructor calls it after
// making them. NameAfter comes last, when the labels already carry their new text.
void StabilizerSettingsWidget::Retranslate()
{
    m_title->setText(tr("Video stabilization"));
    m_clarification->setText(tr("Removes camera shake"));
    m_accuracy.label->setText(tr("Accuracy"));
    m_shakiness.label->setText(tr("Shakiness"));
    m_stepSize.label->setText(tr("Stepsize"));
    m_smoothing.label->setText(tr("Smoothing"));
    m_zoomLabel->setText(tr("Optzoom"));
    m_advanced->setText(tr("Advanced"));
    for (const Row* row : { &m_accuracy, &m_shakiness, &m_stepSize, &m_smoothing }) {
        AdjustPanelControls::NameAfter(row->label, { row->slider, row->spinBox });
    }
    AdjustPanelControls::NameAfter(m_zoomLabel, { m_zoom });
}

// Rebuilds the list in the current language and keeps the selected position. The blocker stops
// clear() and the first addItem(), which both move the current index, from reaching
// ApplyEffectLocal and writing a passing zoom mode to the item.
void StabilizerSettingsWidget::FillZoomModes()
{
    const QSignalBlocker blocker(m_zoom);
    const int index = m_zoom->currentIndex();
    m_zoom->clear();
    m_zoom->addItem(QIcon(), tr("Disabled"), 0);
    m_zoom->addItem(QIcon(), tr("Static"), 1);
    m_zoom->addItem(QIcon(), tr("Adaptive"), 2);
    // The index is -1 only while the list has no selection, as on the first call; the constructor
    // then picks the entry itself.
    if (index != -1) {
        m_zoom->setCurrentIndex(index);
    }
}

void StabilizerSettingsWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
        FillZoomModes();
    }
    AbstractItemEditor::changeEvent(event);
}

// Changes what is visible and nothing else: hidden controls keep their values, and
// ApplyEffectLocal still writes them.
void StabilizerSettingsWidget::ToggleAdvanced()
{
    m_expanded = !m_expanded;
    for (QWidget* advanced : { m_stepSize.frame, m_smoothing.frame, m_zoomFrame }) {
        advanced->setVisible(m_expanded);
    }
    m_advanced->setArrowType(m_expanded ? Qt::DownArrow : Qt::RightArrow);
}

// Compares with fresh defaults and not with m_reference, which follows the latest change.
// Smoothing at 20 against the default 15 turns the expander's text bold; back at 15, with the
// other two at their defaults, it turns plain again.
void StabilizerSettingsWidget::UpdateAdvancedIndication()
{
    const auto defaults = Defaults();
    m_advancedIndication = m_stepSize.slider->value() != defaults->GetStepSize()
        || m_smoothing.slider->value() != defaults->GetSmoothing()
        || m_zoom->currentIndex() != int(defaults->GetOptimalZooming());
    // The expander says when something behind it was changed.
    QFont font = m_advanced->font();
    font.setBold(m_advancedIndication);
    m_advanced->setFont(font);
}

void StabilizerSettingsWidget::ApplyEffectLocal()
{
    // Turns the -1 of a list without selection into 0. The index is cast straight to
    // OptimalZooming, so the order of the entries in FillZoomModes has to follow the enum's
    // values.
    const int zoom = std::clamp(m_zoom->currentIndex(), 0, 2);
    UpdateAdvancedIndication();
    // A new object is made for each change, and one pointer goes to all the video streams. Without
    // an edited item only m_reference and the signals change.
    m_reference = std::make_shared<Proc::SettingsEffectStabilizer>(true, m_accuracy.slider->value(),
        m_shakiness.slider->value(), m_stepSize.slider->value(), m_smoothing.slider->value(),
        Proc::SettingsEffectStabilizer::OptimalZooming(zoom));
    if (const std::shared_ptr<DataItem> item = GetEditedItem()) {
        for (const Proc::SettingsEditStreamPtr& stream : item->GetVideoStreams()) {
            stream->SetSettings(m_reference, std::string());
        }
    }
    emit ItemChanged();
    emit ChangeResetState(true);
}

// Loads the stored settings into the controls. A stream without stabilizer settings is skipped; if
// none has them, the controls stay as they were and found reports false.
void StabilizerSettingsWidget::SetEditorActive()
{
    AbstractItemEditor::SetEditorActive();
    bool found = false;
    if (const std::shared_ptr<DataItem> item = GetEditedItem()) {
        for (const Proc::SettingsEditStreamPtr& stream : item->GetVideoStreams()) {
            const auto stored = std::dynamic_pointer_cast<Proc::SettingsEffectStabilizer>(
                stream->GetSettings(Proc::SettingsEffectStabilizer::CLASS_ID, std::string()));
            if (!stored) {
                continue;
            }
            // Silences this widget's own signals, not those of the sliders. A slider that gets a
            // different value still moves its spin box and runs ApplyEffectLocal, but the
            // ItemChanged and ChangeResetState raised there go unheard.
            const QSignalBlocker blocker(this);
            m_accuracy.slider->setValue(stored->GetAccuracy());
            m_shakiness.slider->setValue(stored->GetShakiness());
            m_stepSize.slider->setValue(stored->GetStepSize());
            m_smoothing.slider->setValue(stored->GetSmoothing());
            m_zoom->setCurrentIndex(int(stored->GetOptimalZooming()));
            found = true;
        }
    }
    // The blocker lives for one pass of the loop, so these signals do get out.
    emit ChangeAppliedState(found);
    emit ChangeResetState(found);
    emit ChangeApplyState(true);
    StabilizationStatisticsHandler::GetInstance().OnTabOpened();
}

void StabilizerSettingsWidget::ReleaseItem()
{
    AbstractItemEditor::ReleaseItem();
    StabilizationStatisticsHandler::GetInstance().OnTabClosed();
}

// The owner id is ignored: the settings are stored and read under the empty owner, so they must be
// removed under it as well.
void StabilizerSettingsWidget::ResetEffect(const std::string&)
{
    AbstractItemEditor::ResetEffect(std::string());
    ResetControls();
}

// Writes the controls even if nobody moved them, so applying untouched defaults still stores a
// settings object on the streams.
void StabilizerSettingsWidget::Apply()
{
    AbstractItemEditor::Apply();
    ApplyEffectLocal();
}

// Brings the controls and m_reference back to the defaults; the item is left to the caller. As the
// blocked sliders cannot pass their values on, each spin box is set by hand.
void StabilizerSettingsWidget::ResetControls()
{
    m_reference = Defaults();
    const QList<QWidget*> children = findChildren<QWidget*>();
    for (QWidget* child : children) {
        child->blockSignals(true);
    }
    m_accuracy.slider->setValue(m_reference->GetAccuracy());
    m_accuracy.spinBox->setValue(m_reference->GetAccuracy());
    m_shakiness.slider->setValue(m_reference->GetShakiness());
    m_shakiness.spinBox->setValue(m_reference->GetShakiness());
    m_stepSize.slider->setValue(m_reference->GetStepSize());
    m_stepSize.spinBox->setValue(m_reference->GetStepSize());
    m_smoothing.slider->setValue(m_reference->GetSmoothing());
    m_smoothing.spinBox->setValue(m_reference->GetSmoothing());
    m_zoom->setCurrentIndex(int(m_reference->GetOptimalZooming()));
    UpdateAdvancedIndication();
    // Lifts the block from every child whatever its state was before, so do not call this while a
    // QSignalBlocker on one of them is meant to hold.
    for (QWidget* child : children) {
        child->blockSignals(false);
    }
}

// True while the controls match m_reference: the defaults after ResetControls, but the latest
// written values after ApplyEffectLocal.
bool StabilizerSettingsWidget::IsDefaultState() const
{
    return m_accuracy.slider->value() == m_reference->GetAccuracy()
        && m_shakiness.slider->value() == m_reference->GetShakiness()
        && m_stepSize.slider->value() == m_reference->GetStepSize()
        && m_smoothing.slider->value() == m_reference->GetSmoothing()
        && m_zoom->currentIndex() == int(m_reference->GetOptimalZooming());
}

} // namespace Zelmar::Ostrel
