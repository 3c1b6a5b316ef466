/*
 * Joins a check box and two labels into one switch and keeps the stored view mode in step with it.
 * A click travels through the check box's toggled signal, which stores the mode and emits
 * ViewModeChanged. SetViewMode goes the other way: it stores the mode and moves the check box with
 * its signals blocked.
 */
#include "Player/PlayerViewModeWidget.h"

#include "ui/QtUtil/SignalBlockGuard.h"
#include "ui/WidgetKit/ZLabel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QStyle>
#include <QStyleFactory>

namespace Zelmar::Ostrel {

class PlayerViewModeWidget::Impl {
public:
    explicit Impl(PlayerViewModeWidget* owner)
        : owner(owner)
        , inputLabel(new ZLabel(owner))
        , outputLabel(new ZLabel(owner))
        , switcher(new QCheckBox(owner))
    {
        inputLabel->setObjectName(QStringLiteral("viewModeInputLabel"));
        outputLabel->setObjectName(QStringLiteral("viewModeOutputLabel"));
        switcher->setObjectName(QStringLiteral("viewModeSwitcherCheckBox"));
        switcher->setCheckable(true);
    }

    void Retranslate()
    {
        inputLabel->SetFullText(QCoreApplication::translate("PlayerControlPanel", "Input"));
        outputLabel->SetFullText(QCoreApplication::translate("PlayerControlPanel", "Output"));
        switcher->setAccessibleName(QCoreApplication::translate("PlayerControlPanel", "Show the output"));
        disabledTooltip = QCoreApplication::translate("PlayerControlPanel",
            "<p>The \"After\" mode is not available because the format selected is not valid.</p>");
    }

    // The parent of the three child widgets below, so Qt deletes them and Impl keeps plain
    // pointers.
    PlayerViewModeWidget* owner;
    ZLabel* inputLabel;
    ZLabel* outputLabel;
    QCheckBox* switcher;
    QString disabledTooltip;
    PlayerViewMode viewMode = PlayerViewModeNone;
};

PlayerViewModeWidget::PlayerViewModeWidget(QWidget* parent)
    : ZFrame(parent)
    , m_impl(std::make_unique<Impl>(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addStretch();
    layout->addWidget(m_impl->inputLabel);
    layout->addWidget(m_impl->switcher);
    layout->addWidget(m_impl->outputLabel);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_impl->Retranslate();
    // Checked means Output and unchecked Input, so a toggle never yields PlayerViewModeNone. From
    // None, where the box is unchecked, the first click gives Output.
    connect(m_impl->switcher, &QCheckBox::toggled, this, [this](bool checked) {
        m_impl->viewMode = checked ? PlayerViewModeOutput : PlayerViewModeInput;
        emit ViewModeChanged(m_impl->viewMode);
    });
}

PlayerViewModeWidget::~PlayerViewModeWidget() = default;

PlayerViewMode PlayerViewModeWidget::GetViewMode() const
{
    return m_impl->viewMode;
}

void PlayerViewModeWidget::SetViewMode(PlayerViewMode mode)
{
    // Without the guard, setChecked could run the toggled handler, which would emit
    // ViewModeChanged and, for PlayerViewModeNone on a checked box, replace the mode with Input.
    Util::SignalBlockGuard guard(m_impl->switcher);
    m_impl->viewMode = mode;
    m_impl->switcher->setChecked(mode == PlayerViewModeOutput);
}

// The modes are tested as bits, so a value of 3 updates both sides in one call. Disabling Output
// also locks the check box, while disabling Input just greys its label.
void PlayerViewModeWidget::SetViewModeEnabled(PlayerViewMode modes, bool enabled, PlayerViewModeDisabledReason reason)
{
    if (modes & PlayerViewModeOutput) {
        m_impl->switcher->setEnabled(enabled);
        m_impl->outputLabel->setEnabled(enabled);
        setToolTip(!enabled && reason == PlayerViewModeInvalidFormat ? m_impl->disabledTooltip : QString());
    }
    if (modes & PlayerViewModeInput) {
        m_impl->inputLabel->setEnabled(enabled);
    }
}

void PlayerViewModeWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_impl->Retranslate();
    }
    ZFrame::changeEvent(event);
}

} // namespace Zelmar::Ostrel
