#pragma once

#include "ui/WidgetKit/ZFrame.h"

class QLabel;
class QPushButton;

namespace Zelmar {
namespace Ostrel {

// The strip above the empty drop area that invites a new user to take the guided tour.
class IntroTutorialPanel : public ZFrame {
    Q_OBJECT
public:
    explicit IntroTutorialPanel(QWidget* parent = nullptr);

    void SetCloseButtonVisible(bool visible);
    void Retranslate();

signals:
    void StartTutorial();
    void Close();

protected:
    void changeEvent(QEvent* event) override;

private:
    QLabel* m_label;
    QPushButton* m_startButton;
    QPushButton* m_closeButton;
};

} // namespace Ostrel
} // namespace Zelmar
