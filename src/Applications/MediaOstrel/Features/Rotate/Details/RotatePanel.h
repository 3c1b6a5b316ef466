#pragma once

#include "Features/Rotate/Adapters/IRotatePanel.h"
#include "base/Core/EventHandlerList.h"

#include "ui/WidgetKit/ZFrame.h"

#include <map>

class QCheckBox;
class QLabel;
class QPushButton;

namespace Zelmar::Ostrel::Details {

// The quarter-turn and mirroring buttons and the apply-to-all box at the top of the crop page.
// It shows no rotation state: the buttons are commands; what is applied shows on the tool
// button and on Reset.
class RotatePanel : public ZFrame, public Adapters::IRotatePanel {
    Q_OBJECT
public:
    explicit RotatePanel(QWidget* parent = nullptr);
    ~RotatePanel() override;

    void RegisterEventHandler(Adapters::IRotatePanelObserver* observer) override;
    void UnregisterEventHandler(Adapters::IRotatePanelObserver* observer) override;

    void SetApplyToAllChecked(bool checked) override;
    void RequestRefresh() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();
    void OnClicked(Adapters::IRotatePanelObserver::EffectType type);
    void OnToggled(bool checked);

    QLabel* m_rotateTitleLabel;
    QPushButton* m_rotateCounterClockwiseButton;
    QPushButton* m_rotateClockwiseButton;
    QPushButton* m_flipVerticallyButton;
    QPushButton* m_flipHorizontallyButton;
    QCheckBox* m_rotateApplyToAllCheckBox;
    std::map<Adapters::IRotatePanelObserver::EffectType, QPushButton*> m_buttons;
    Core::EventHandlerList<Adapters::IRotatePanelObserver> m_observers;
};

} // namespace Zelmar::Ostrel::Details
