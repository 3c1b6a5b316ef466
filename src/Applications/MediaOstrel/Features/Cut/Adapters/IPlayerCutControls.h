#pragma once

#include "base/Core/EventPublisher.h"

#include <cstdint>

namespace Zelmar::Ostrel::Adapters {

enum class PlayerCutControl : std::int32_t { SetCutMarker = 0, Cut = 1 };

class IPlayerCutControlsEventObserver {
public:
    virtual ~IPlayerCutControlsEventObserver() = default;
    virtual void OnSetCutMarkerClicked() = 0;
    virtual void OnCutClicked() = 0;
};

// The set-marker and cut (delete the selected segment) buttons of the trim window.
class IPlayerCutControls : public Core::EventPublisher<IPlayerCutControlsEventObserver> {
public:
    ~IPlayerCutControls() override = default;
    virtual bool IsEnabled(PlayerCutControl control) const = 0;
    virtual void SetEnabled(PlayerCutControl control, bool enabled) = 0;
};

} // namespace Zelmar::Ostrel::Adapters
