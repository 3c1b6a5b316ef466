/*
 * Builds and runs what the quality editors share: the Apply and Reset row, the rate labels, the
 * preview button and the delayed loading indicator. The constructors make these widgets without a
 * parent or a place, and the editors lay them out and connect them. User actions leave as signals,
 * with Accepted sent ahead of a preview request and ahead of hiding. Two scalers hold the bitrate
 * and the size along with their units and are rebuilt when the language changes.
 * SizePredictionIndicator stands apart: it is driven through SetState and writes to a size label
 * it is given.
 */
#include "QualityEditor/QualityEditorFrame.h"

#include "QualityEditor/EditorFormButtons.h"
#include "QualityEditor/QualityLevel.h"
#include "QualityEditor/Video/VideoQualityController.h"
#include "Utils/ProgressButton.h"
#include "ui/GuiToolkit/RoundWidgetCorners.h"
#include "ui/QtControls/ExtendedLabel.h"
#include "ui/QtUtil/WidgetHelpers.h"
#include "ui/WidgetKit/ZComboBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace Zelmar {
namespace Ostrel {

namespace {

// The predictor's status while it works.
constexpr int Predicting = 1;
// A status that is neither of these two, such as the initial 0, is treated as idle.
constexpr int Ready = 2;

} // namespace

QualityEditorFrame::QualityEditorFrame(QWidget* parent)
    : ZFrame(parent)
{
    FormButtons& b = m_buttons;
    EditorFormButtons::CreateApplyAndReset(b.applyButton, b.resetButton);
    b.applyToAllCheckBox = new QCheckBox;
    b.applyToAllCheckBox->setObjectName("applyToAllCheckBox");
    b.applyToAllLabel = new Gui::ExtendedLabel;
    b.applyToAllLabel->setObjectName("applyToAllLabel");
    b.applyToAllLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QualityEditorFrame::~QualityEditorFrame() = default;

// The text arrives as a run-time pointer, which Qt's string extraction cannot follow. Callers
// therefore wrap the literal in QT_TRANSLATE_NOOP with this same context; under another context
// the translation would not be found.
QString QualityEditorFrame::Tr(const char* text)
{
    return QCoreApplication::translate("ItemQualityEditor", text);
}

QLabel* QualityEditorFrame::MakeLabel(const char* name)
{
    auto* label = new QLabel;
    label->setObjectName(name);
    return label;
}

void QualityEditorFrame::SetApplyEnabled(bool enabled)
{
    m_buttons.applyButton->setEnabled(enabled);
}

void QualityEditorFrame::SetResetEnabled(bool enabled)
{
    m_buttons.resetButton->setEnabled(enabled);
}

void QualityEditorFrame::SetApplyToAll(bool applyToAll)
{
    m_buttons.applyToAllCheckBox->setChecked(applyToAll);
}

// The layouts take over the button widgets of m_buttons, so this is meant to be called once per
// editor: a second call would move the same widgets into the new frame and leave the first one
// empty. The frame returned has no parent until the caller places it.
ZFrame* QualityEditorFrame::MakeBottomFrame(bool minimumSize)
{
    const FormButtons& b = m_buttons;
    auto* bottomFrame = new ZFrame;
    bottomFrame->setObjectName("bottomFrame");
    auto* bottom = new QVBoxLayout(bottomFrame);
    bottom->setContentsMargins(0, 0, 0, 0);
    if (minimumSize) {
        // By default a layout sets a minimum size only on a top-level widget; this makes it hold
        // for a frame nested in the form too.
        bottom->setSizeConstraint(QLayout::SetMinimumSize);
    }
    auto* applyToAll = new QHBoxLayout;
    applyToAll->addWidget(b.applyToAllCheckBox, 0, Qt::AlignLeft | Qt::AlignTop);
    applyToAll->addWidget(b.applyToAllLabel, 1, Qt::AlignLeft | Qt::AlignTop);
    bottom->addLayout(applyToAll);
    auto* applyAndResetFrame = new ZFrame;
    applyAndResetFrame->setObjectName("applyAndResetFrame");
    auto* buttons = new QHBoxLayout(applyAndResetFrame);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(b.resetButton, 0, Qt::AlignRight | Qt::AlignTop);
    buttons->addWidget(b.applyButton, 0, Qt::AlignRight | Qt::AlignTop);
    bottom->addWidget(applyAndResetFrame);
    return bottomFrame;
}

void QualityEditorFrame::ConnectButtons(std::function<void()> applied)
{
    const FormButtons& b = m_buttons;
    EditorFormButtons::Connect(
        this, { b.applyButton, b.resetButton, b.applyToAllCheckBox, b.applyToAllLabel }, std::move(applied),
        [this] { emit Reset(); }, [this](bool applyToAll) { emit ApplyToAllChanged(applyToAll); });
}

void QualityEditorFrame::SetButtonTexts(const QString& applyToAllText)
{
    const FormButtons& b = m_buttons;
    b.applyButton->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Apply")));
    b.resetButton->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Reset")));
    b.applyToAllLabel->SetOriginalText(applyToAllText);
    // The minimum follows the text's measured width plus 8 pixels, so a text 180 pixels wide gives
    // 188. It has to be set again with each new text, as a translation may be longer.
    b.applyToAllLabel->setMinimumWidth(b.applyToAllLabel->fontMetrics().horizontalAdvance(applyToAllText) + 8);
    // The box has no text of its own, since its caption is a separate label, so a screen reader
    // needs the name here.
    b.applyToAllCheckBox->setAccessibleName(applyToAllText);
}

void QualityEditorFrame::FinishFrame()
{
    // Qt does not take ownership of a style set this way and does not pass it on to child widgets.
    setStyle(::Zelmar::Util::SharedFusionStyle());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    GUI::RoundWidgetCorners(this);
}

// Restoring comes first even when holding again. Otherwise a second hold in a row would record the
// already disabled widgets as disabled, and the release would leave them so. The pointers are kept
// until the next call, so the widgets must live that long.
void QualityEditorFrame::HoldDisabled(bool hold, std::initializer_list<QWidget*> widgets)
{
    for (const auto& saved : m_savedEnabled) {
        saved.first->setEnabled(saved.second);
    }
    m_savedEnabled.clear();
    if (!hold) {
        return;
    }
    for (QWidget* widget : widgets) {
        m_savedEnabled.emplace_back(widget, widget->isEnabled());
        widget->setEnabled(false);
    }
}

RateQualityEditorFrame::RateQualityEditorFrame(QWidget* parent)
    : QualityEditorFrame(parent)
    , m_bitrateScaler(IntervalScaler::BitrateIntervals())
    , m_sizeScaler(IntervalScaler::SizeIntervals())
    , m_previewButton(new ProgressButton)
    , m_previewInfo(MakeHelpButton("previewInfo"))
{
    m_previewButton->setObjectName("previewButton");
    RateLabels& l = m_labels;
    l.warningLabel = MakeLabel("warningLabel");
    l.warningLabel->setWordWrap(true);
    // An explicit hide keeps the label hidden when the form is shown; ShowEditable brings it up
    // when there is something to warn about.
    l.warningLabel->hide();
    l.fileSizeLabel = MakeLabel("fileSizeLabel");
    l.bitrateLabel = MakeLabel("bitrateLabel");
    l.qualityLabel = MakeLabel("qualityLabel");
    l.currentQualityLabel = MakeLabel("currentQualityLabel");
    // The loop goes over the addresses of the fields, so each new label lands in m_labels itself;
    // with plain pointers the fields would stay null.
    for (QLabel** suffix : { &l.sizeSuffix, &l.bitrateSuffix, &l.timeSuffix }) {
        *suffix = new QLabel;
        (*suffix)->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    l.sizeSuffix->setObjectName("sizeSuffix");
    l.bitrateSuffix->setObjectName("bitrateSuffix");
    l.timeSuffix->setObjectName("timeSuffix");
    m_sizeScaler.SetValue(0);
    m_bitrateScaler.SetValue(0);
}

RateQualityEditorFrame::~RateQualityEditorFrame() = default;

QSlider* RateQualityEditorFrame::MakeVBRSlider(int minimumWidth)
{
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName("sliderVBR");
    // The range comes before the value because a slider clamps its value: under Qt's default range
    // of 0 to 99 a value of 100 would become 99. The lowest quality is 1, not 0.
    slider->setRange(1, 100);
    slider->setValue(DefaultVBRQuality);
    slider->setSingleStep(1);
    slider->setPageStep(10);
    slider->setMinimumWidth(minimumWidth);
    return slider;
}

ZComboBox* RateQualityEditorFrame::MakeBitrateTypeBox()
{
    auto* box = new ZComboBox;
    box->setObjectName("bitrateTypeComboBox");
    // The entries start without text. The type is stored twice, as the item's default user data
    // and under BitrateTypeRole, so a lookup by either finds it.
    box->addItem(QString(), int(BitrateType::CBR));
    box->setItemData(0, int(BitrateType::CBR), BitrateTypeRole);
    box->addItem(QString(), int(BitrateType::VBR));
    box->setItemData(1, int(BitrateType::VBR), BitrateTypeRole);
    box->setMaxVisibleItems(2);
    return box;
}

QPushButton* RateQualityEditorFrame::MakeHelpButton(const char* name)
{
    auto* help = new QPushButton;
    help->setObjectName(name);
    Util::ApplyWidgetStyle(help, "helpButton", "styleHint");
    help->setIcon(QIcon::fromTheme("help-about"));
    return help;
}

void RateQualityEditorFrame::SetPreviewProgress(Progress progress)
{
    m_previewButton->SetProgress(progress.percent);
}

void RateQualityEditorFrame::ConnectForm(std::initializer_list<QPushButton*> helpButtons)
{
    // Accepted goes out first so that the clip is made with the values now in the form, not those
    // applied earlier.
    connect(m_previewButton, &QPushButton::clicked, this, [this] {
        emit Accepted();
        emit PreviewClipRequested();
    });
    connect(m_previewButton, &ProgressButton::Canceled, this, &RateQualityEditorFrame::PreviewClipAborted);
    EditorFormButtons::ConnectHelp(this, helpButtons);
    ConnectButtons([this] {
        // The values are taken while the editor is still open; hiding comes last.
        emit Accepted();
        hide();
    });
}

void RateQualityEditorFrame::SetRateTexts(QPushButton* bitrateTypeHelp, const QString& bitrateTypeHelpText)
{
    const RateLabels& l = m_labels;
    l.fileSizeLabel->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Size:")));
    l.bitrateLabel->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Bitrate type:")));
    l.qualityLabel->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Quality:")));
    l.sizeSuffix->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "MB")));
    l.bitrateSuffix->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Kb/s")));
    l.timeSuffix->setText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "min.")));
    m_previewButton->SetText(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Preview")));
    m_previewInfo->setToolTip(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "Convert the selected period <br> edit the video and assess whether you are "
                                 "satisfied with the quality before converting the whole file to the whole")));
    m_previewInfo->setAccessibleName(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "About the preview")));
    bitrateTypeHelp->setToolTip(bitrateTypeHelpText);
    bitrateTypeHelp->setAccessibleName(Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "About the bitrate types")));
}

void RateQualityEditorFrame::ShowEditable(QLabel* warning, bool editable, bool hasStreams)
{
    if (!editable) {
        // The text is written only when the warning is about to be shown. Without streams that
        // reason is given, otherwise the format is named as the cause.
        warning->setText(hasStreams ? Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "<b>Sorry, You can not change output size for <br>such format</b>"))
                                    : Tr(QT_TRANSLATE_NOOP("ItemQualityEditor", "<b>The are no media streams in <br>output file</b>")));
    }
    warning->setVisible(!editable);
    // The controls are disabled, not the frame: shown as a pop-up, a disabled frame would keep the
    // pointer and the keyboard, and no click beside it and no key would close it.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The warning stays enabled so it remains readable, and child windows are left alone. Only
        // direct children are set; widgets deeper down follow their parent's state.
        if (child != warning && !child->isWindow()) {
            child->setEnabled(editable);
        }
    }
    // Showing or hiding the warning changes the height the form needs.
    adjustSize();
}

QString RateQualityEditorFrame::ShowQualityLevel(QLabel* levelLabel, QSlider* vbrSlider) const
{
    const QString name = GetQualityLevelName(m_qualityLevel);
    levelLabel->setText(name);
    // For a slider at 75 and a level named Good the tip reads "75% (Good)". The name is filled in
    // last, so a percent marker inside a translated name would not be replaced in turn.
    vbrSlider->setToolTip(QString("%1%2 (%3)").arg(vbrSlider->value()).arg("%").arg(name));
    return name;
}

void RateQualityEditorFrame::ReportPreviewTime(double minutes)
{
    // Minutes become whole microseconds, with any fraction cut off: 1.5 minutes gives 90000000.
    emit PreviewClipDurationChanged(qint64(minutes * MicrosecondsPerMinute));
}

void RateQualityEditorFrame::RenewScalers()
{
    // Both values are read before the scalers are replaced, since a new scaler knows nothing of
    // the old one's value.
    const std::uint64_t bitrate = m_bitrateScaler.GetStoredValue();
    const std::uint64_t size = m_sizeScaler.GetStoredValue();
    m_bitrateScaler = IntervalScaler(IntervalScaler::BitrateIntervals());
    m_bitrateScaler.SetValue(bitrate);
    m_sizeScaler = IntervalScaler(IntervalScaler::SizeIntervals());
    m_sizeScaler.SetValue(size);
}

// The indicator label is made without a parent; the editor places it through Indicator(). The
// animation belongs to the owner and the timer to this object, so Qt deletes both with them.
SizePredictionIndicator::SizePredictionIndicator(
    QWidget* owner, QLabel* sizeLabel, std::vector<QWidget*> hiddenWhileLoading)
    : QObject(owner)
    , m_sizeLabel(sizeLabel)
    , m_hiddenWhileLoading(std::move(hiddenWhileLoading))
    , m_indicator(new QLabel)
    , m_animation(new QMovie(owner))
    , m_timer(new QTimer(this))
{
    m_indicator->setObjectName("loadingIndicator");
    m_indicator->setScaledContents(true);
    m_indicator->setFixedSize(16, 16);
    m_indicator->hide();
    m_animation->setObjectName("loadingAnimation");
    // Until a style names an animation, a still "working" icon stands for it.
    m_indicator->setPixmap(QIcon::fromTheme("view-refresh").pixmap(16, 16));
    m_indicator->setAccessibleName(
        QCoreApplication::translate("ItemQualityEditor", "Predicting the size"));
    // One shot per start: a prediction that ends within 500 ms never hides the size, which avoids
    // a flicker for quick answers.
    m_timer->setSingleShot(true);
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // The status is looked at again when the time is up, since only a prediction still under
        // way may replace the size.
        if (m_state == Predicting) {
            for (QWidget* widget : m_hiddenWhileLoading) {
                widget->hide();
            }
            m_indicator->show();
            m_animation->start();
        }
    });
}

void SizePredictionIndicator::SetState(int state)
{
    m_state = state;
    if (state == Predicting) {
        // A repeated Predicting does not restart a running count. Were it to, updates arriving
        // every 300 ms would keep pushing the animation back and it would never appear.
        if (!m_timer->isActive()) {
            m_timer->start();
        }
        return;
    }
    if (state == Ready) {
        m_animation->stop();
        m_indicator->hide();
    }
    // Drops a count still running: a result after 300 ms stops the timer before it fires, while
    // one after 700 ms finds the size already hidden and shows it again below.
    m_timer->stop();
    for (QWidget* widget : m_hiddenWhileLoading) {
        widget->show();
    }
    // The label is reset at every status except Predicting, Ready included, so a known size has to
    // be written after SetState, not before it.
    m_sizeLabel->setText(
        QCoreApplication::translate("ItemQualityEditor", QT_TRANSLATE_NOOP("ItemQualityEditor", "Undefined")));
}

QString SizePredictionIndicator::GetAnimation() const
{
    return m_animation->fileName();
}

void SizePredictionIndicator::SetAnimation(const QString& fileName)
{
    m_animation->setFileName(fileName);
    // With an empty name the label keeps what it shows, at first the still icon; setMovie would
    // clear that icon and leave nothing to see.
    if (!fileName.isEmpty()) {
        m_indicator->setMovie(m_animation);
    }
}

void RateQualityEditorFrame::showEvent(QShowEvent* event)
{
    QualityEditorFrame::showEvent(event);
    // Texts and the warning may have changed while the form was hidden, so its size is worked out
    // again each time it is shown.
    adjustSize();
}

void RateQualityEditorFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The scalers are renewed before their unit is read below; the old ones would still give
        // the tag of the previous language.
        RenewScalers();
        SetTexts();
        // SetRateTexts writes MB whatever the size is, so the unit that fits the current size is
        // put back after the texts.
        m_labels.sizeSuffix->setText(m_sizeScaler.GetTag());
        UpdateQualityTexts();
    }
    QualityEditorFrame::changeEvent(event);
}

} // namespace Ostrel
} // namespace Zelmar
