#pragma once

#include "ui/WidgetKit/ZTimeEdit.h"

#include <map>

namespace Zelmar::GUI {

// A time field whose sections step by their own amounts (milliseconds by ten, say).
class CustomStepTimeEdit : public ZTimeEdit {
    Q_OBJECT
public:
    explicit CustomStepTimeEdit(QWidget* parent = nullptr);

    void SetSectionSteps(QDateTimeEdit::Section section, unsigned step);
    void stepBy(int steps) override;

private:
    std::map<QDateTimeEdit::Section, unsigned> m_steps;
};

} // namespace Zelmar::GUI
