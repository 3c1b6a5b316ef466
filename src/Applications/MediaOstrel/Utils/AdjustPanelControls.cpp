/*
 * Holds the wiring that several panels' controls share: a slider and number box that follow each
 * other, accessible names taken from labels, help buttons, and removal of a settings class from a
 * set of streams. The functions keep no state; ChildSignalBlocker holds the earlier signal state
 * of a panel's children for its own lifetime.
 */
#include "Utils/AdjustPanelControls.h"

#include "ui/QtUtil/WidgetHelpers.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QToolTip>

#include <iterator>

namespace Zelmar::AdjustPanelControls {

// The circle ends because setValue with an unchanged value emits nothing: slider to 25, box to 25,
// and the slider is already there. The box takes its range from rangeChanged, so a range set on
// the slider before this call does not reach it.
void Couple(QSlider* slider, QSpinBox* box)
{
    QObject::connect(slider, &QSlider::rangeChanged, box, &QSpinBox::setRange);
    QObject::connect(slider, &QSlider::valueChanged, box, &QSpinBox::setValue);
    QObject::connect(box, qOverload<int>(&QSpinBox::valueChanged), slider, &QSlider::setValue);
}

void NameAfter(QLabel* label, std::initializer_list<QWidget*> controls)
{
    // The buddy is the one the keyboard reaches: a number box rather than its slider.
    for (QWidget* control : controls) {
        if (control->focusPolicy() != Qt::NoFocus || control == *std::prev(controls.end())) {
            label->setBuddy(control);
            break;
        }
    }
    // "&Speed:" becomes "Speed".
    QString name = label->text();
    name.remove(QLatin1Char('&'));
    name = name.trimmed();
    if (name.endsWith(QLatin1Char(':'))) {
        name.chop(1);
    }
    for (QWidget* control : controls) {
        control->setAccessibleName(name);
    }
}

void ShowAsHelpButton(QAbstractButton* button)
{
    button->setIcon(
        QIcon::fromTheme(QStringLiteral("help-contextual"), QIcon::fromTheme(QStringLiteral("help-about"))));
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(QSize(22, 22));
    if (auto* push = qobject_cast<QPushButton*>(button)) {
        push->setFlat(true);
    } else if (auto* tool = qobject_cast<QToolButton*>(button)) {
        tool->setAutoRaise(true);
    }
}

void SetUpHelpButton(QAbstractButton* button, const QString& accessibleName)
{
    QObject::connect(button, &QAbstractButton::clicked, button,
        [button] { QToolTip::showText(button->mapToGlobal(QPoint(0, 0)), button->toolTip()); });
    button->setAccessibleName(accessibleName);
    Util::ApplyWidgetStyle(button, QStringLiteral("helpButton"), "styleHint");
    ShowAsHelpButton(button);
}

ChildSignalBlocker::ChildSignalBlocker(QWidget* root)
{
    for (QWidget* child : root->findChildren<QWidget*>()) {
        // blockSignals returns the earlier state, so a child that was already silent stays silent
        // afterwards. The pointers are raw: the children must outlive the blocker. The root itself
        // is not blocked.
        m_children.emplace_back(child, child->blockSignals(true));
    }
}

ChildSignalBlocker::~ChildSignalBlocker()
{
    for (const auto& [child, wasBlocked] : m_children) {
        child->blockSignals(wasBlocked);
    }
}

void RemoveFromEach(const std::vector<Proc::SettingsEditStreamPtr>& streams, const std::string& classId)
{
    for (const Proc::SettingsEditStreamPtr& stream : streams) {
        stream->RemoveSettings(classId, std::string());
    }
}

} // namespace Zelmar::AdjustPanelControls
