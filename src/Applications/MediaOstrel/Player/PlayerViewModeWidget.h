#pragma once

#include "ui/WidgetKit/ZFrame.h"

#include <cstdint>
#include <memory>

namespace Zelmar::Ostrel {

// 1 the item before its edits (Input), 2 as it will be converted (Output); 0 none.
enum PlayerViewMode : std::int32_t { PlayerViewModeNone = 0, PlayerViewModeInput = 1, PlayerViewModeOutput = 2 };
// 2: the output format is not valid, the only reason that is explained to the user.
enum PlayerViewModeDisabledReason : std::int32_t { PlayerViewModeNoReason = 0, PlayerViewModeInvalidFormat = 2 };

// The Input/Output switch of the player toolbar.
class PlayerViewModeWidget : public ZFrame {
    Q_OBJECT
public:
    explicit PlayerViewModeWidget(QWidget* parent = nullptr);
    ~PlayerViewModeWidget() override;

    PlayerViewMode GetViewMode() const;
    // Shows the mode without announcing it.
    void SetViewMode(PlayerViewMode mode);
    void SetViewModeEnabled(PlayerViewMode modes, bool enabled, PlayerViewModeDisabledReason reason);

signals:
    void ViewModeChanged(Zelmar::Ostrel::PlayerViewMode playerViewMode);

protected:
    void changeEvent(QEvent* event) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar::Ostrel
