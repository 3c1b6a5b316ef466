#pragma once

#include "ui/WidgetKit/ZFrame.h"

#include <memory>

namespace Zelmar::Ostrel::Details {

// Four tips shown while a file has no segments yet.
class CutTutorialPanel : public ZFrame {
    Q_OBJECT
public:
    explicit CutTutorialPanel(QWidget* parent = nullptr);
    ~CutTutorialPanel() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar::Ostrel::Details
