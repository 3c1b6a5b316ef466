#include "ui/GuiToolkit/CustomStepTimeEdit.h"

namespace Zelmar::GUI {

CustomStepTimeEdit::CustomStepTimeEdit(QWidget* parent)
    : ZTimeEdit(parent)
{
}

void CustomStepTimeEdit::SetSectionSteps(QDateTimeEdit::Section section, unsigned step)
{
    m_steps[section] = step;
}

void CustomStepTimeEdit::stepBy(int steps)
{
    const auto found = m_steps.find(currentSection());
    if (found != m_steps.end() && found->second > 1) {
        // QDateTimeEdit steps one unit per step; a section with its own step moves by that many
        // milliseconds (or seconds …) from the value, staying within the field's range.
        const int unit = static_cast<int>(found->second);
        QTime current = time();
        QTime next = current;
        switch (currentSection()) {
        case QDateTimeEdit::MSecSection:
            next = current.addMSecs(steps * unit);
            break;
        case QDateTimeEdit::SecondSection:
            next = current.addSecs(steps * unit);
            break;
        case QDateTimeEdit::MinuteSection:
            next = current.addSecs(steps * unit * 60);
            break;
        case QDateTimeEdit::HourSection:
            next = current.addSecs(steps * unit * 3600);
            break;
        default:
            ZTimeEdit::stepBy(steps);
            return;
        }
        // addMSecs wraps at midnight; a time field of a file does not.
        if ((steps > 0 && next < current) || next > maximumTime()) {
            next = maximumTime();
        } else if ((steps < 0 && next > current) || next < minimumTime()) {
            next = minimumTime();
        }
        setTime(next);
        return;
    }
    ZTimeEdit::stepBy(steps);
}

} // namespace Zelmar::GUI
