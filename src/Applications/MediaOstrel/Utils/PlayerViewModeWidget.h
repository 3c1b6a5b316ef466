#pragma once

#include "Constants/PlayerTypes.h"

#include "ui/WidgetKit/ZFrame.h"

#include <memory>

namespace Zelmar {
namespace Ostrel {

// The Input/Output switch of the player toolbar: a label "Input", a check box and a label
// "Output". Checked shows the item as it will be converted.
class PlayerViewModeWidget : public ZFrame {
    Q_OBJECT
public:
    explicit PlayerViewModeWidget(QWidget* parent = nullptr);
    ~PlayerViewModeWidget() override;

    PlayerViewMode GetViewMode() const;

signals:
    void ViewModeChanged(Zelmar::PlayerViewMode playerViewMode);

public slots:
    void SetViewMode(Zelmar::PlayerViewMode mode);
    void SetViewModeEnabled(Zelmar::PlayerViewMode modes, bool enabled, Zelmar::PlayerViewModeDisabledReason reason);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Ostrel
} // namespace Zelmar
