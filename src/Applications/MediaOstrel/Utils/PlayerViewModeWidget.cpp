/*
 * Lets the user switch between two view modes with a check box or by clicking the label on either
 * side of it. Box toggles, label clicks and SetViewMode calls all end in the same stored mode, and
 * a change is announced through ViewModeChanged before it is stored. The label and SetViewMode
 * paths then bring the box in line with its signals blocked, so that one change is not handled
 * twice. SetViewModeEnabled locks the controls and explains why in a tooltip.
 */
#include "Utils/PlayerViewModeWidget.h"

#include "ui/WidgetKit/ZLabel.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleFactory>

namespace Zelmar {
namespace Ostrel {

class PlayerViewModeWidget::Impl {
public:
    QWidget* owner = nullptr;
    ZLabel* inputLabel = nullptr;
    ZLabel* outputLabel = nullptr;
    QCheckBox* switcher = nullptr;
    QString disabledTooltip;
    // Neither mode is chosen at first, so the first choice counts as a change: clicking "Input"
    // emits the signal even though the box is already unchecked.
    PlayerViewMode viewMode = PlayerViewModeNone;

    void LoadTexts()
    {
        // The paragraph tag makes Qt treat the tooltip as rich text, which it wraps instead of
        // showing as one long line.
        disabledTooltip = PlayerViewModeWidget::tr(
            "<p>The \"Output\" mode is not available because the format selected is not valid.</p>");
        inputLabel->SetFullText(PlayerViewModeWidget::tr("Input"));
        outputLabel->SetFullText(PlayerViewModeWidget::tr("Output"));
        switcher->setAccessibleName(PlayerViewModeWidget::tr("Show the output"));
        inputLabel->adjustSize();
        outputLabel->adjustSize();
    }
};

PlayerViewModeWidget::PlayerViewModeWidget(QWidget* parent)
    : ZFrame(parent)
    , m_impl(std::make_unique<Impl>())
{
    setObjectName(QStringLiteral("playerViewModeWidget"));
    Impl& d = *m_impl;
    d.owner = this;
    d.inputLabel = new ZLabel(this);
    d.inputLabel->setObjectName(QStringLiteral("viewModeInputLabel"));
    d.outputLabel = new ZLabel(this);
    d.outputLabel->setObjectName(QStringLiteral("viewModeOutputLabel"));
    d.switcher = new QCheckBox(this);
    d.switcher->setObjectName(QStringLiteral("viewModeSwitcherCheckBox"));
    d.switcher->setCheckable(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addStretch();
    layout->addWidget(d.inputLabel);
    layout->addWidget(d.switcher);
    layout->addWidget(d.outputLabel);
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        // setStyle does not take ownership, so the frame becomes the style's parent and deletes
        // it. A widget's style is not passed on to its children, so the check box needs its own
        // call.
        fusion->setParent(this);
        setStyle(fusion);
        d.switcher->setStyle(fusion);
    }
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    d.inputLabel->installEventFilter(this);
    d.outputLabel->installEventFilter(this);
    connect(d.switcher, &QCheckBox::toggled, this, [this](bool checked) {
        const PlayerViewMode target = checked ? PlayerViewModeOutput : PlayerViewModeInput;
        if (target != m_impl->viewMode) {
            // The signal goes out before the mode is stored, here and in the other two paths: a
            // directly connected slot that calls GetViewMode still reads the previous mode.
            emit ViewModeChanged(target);
            m_impl->viewMode = target;
        }
    });
    d.LoadTexts();
}

PlayerViewModeWidget::~PlayerViewModeWidget() = default;

PlayerViewMode PlayerViewModeWidget::GetViewMode() const
{
    return m_impl->viewMode;
}

bool PlayerViewModeWidget::eventFilter(QObject* watched, QEvent* event)
{
    Impl& d = *m_impl;
    if (event->type() == QEvent::MouseButtonRelease && (watched == d.inputLabel || watched == d.outputLabel)) {
        const PlayerViewMode mode = watched == d.inputLabel ? PlayerViewModeInput : PlayerViewModeOutput;
        // The labels act as two fixed choices, not as a toggle: clicking the label of the current
        // mode does nothing.
        if (d.switcher->isEnabled() && d.viewMode != mode) {
            emit ViewModeChanged(mode);
            d.viewMode = mode;
            const QSignalBlocker blocker(d.switcher);
            d.switcher->setChecked(mode == PlayerViewModeOutput);
        }
        return true;
    }
    return ZFrame::eventFilter(watched, event);
}

void PlayerViewModeWidget::SetViewMode(PlayerViewMode mode)
{
    Impl& d = *m_impl;
    if (mode == d.viewMode) {
        return;
    }
    emit ViewModeChanged(mode);
    d.viewMode = mode;
    // Any mode other than Input checks the box. Without the blocker, going from Input to
    // PlayerViewModeNone would run the toggled handler, which would announce Output and store it
    // over the requested mode.
    const QSignalBlocker blocker(d.switcher);
    d.switcher->setChecked(mode != PlayerViewModeInput);
}

void PlayerViewModeWidget::SetViewModeEnabled(PlayerViewMode modes, bool enabled, PlayerViewModeDisabledReason reason)
{
    Impl& d = *m_impl;
    d.switcher->setEnabled(enabled);
    // The box and the mouse handling of both labels follow the flag whatever modes are named; the
    // modes only choose which labels look enabled or disabled.
    d.inputLabel->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    d.outputLabel->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    if (modes & PlayerViewModeInput) {
        d.inputLabel->setEnabled(enabled);
    }
    if (modes & PlayerViewModeOutput) {
        d.outputLabel->setEnabled(enabled);
    }
    // Enabling Output clears the tooltip whatever the reason. In the other cases the reason
    // decides, and only the invalid format has a text.
    if ((modes & PlayerViewModeOutput) && enabled) {
        setToolTip(QString());
    } else {
        setToolTip(reason == PlayerViewModeDisabledInvalidFormat ? d.disabledTooltip : QString());
    }
}

void PlayerViewModeWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_impl->LoadTexts();
    }
    ZFrame::changeEvent(event);
}

} // namespace Ostrel
} // namespace Zelmar
