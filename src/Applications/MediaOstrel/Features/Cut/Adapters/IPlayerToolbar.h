/*
 * Numbers the controls of the player toolbar, so that the operations and click reports of
 * IGUIControls work with these ids; it adds no operations of its own.
 */
#pragma once

#include "Features/Cut/Adapters/IGUIControls.h"

#include <cstdint>

namespace Zelmar::Ostrel::Adapters {

enum class PlayerToolbarControl : std::int32_t {
    Fullscreen = 0,
    Snapshot = 1,
    Volume = 2,
    PlaybackControls = 3,
    CutControls = 4,
    ViewMode = 5,
    OpenEditor = 6,
};

using IPlayerToolbarObserver = IGUIControlsObserver<PlayerToolbarControl>;

class IPlayerToolbar : public IGUIControls<PlayerToolbarControl> {
public:
    ~IPlayerToolbar() override = default;
};

} // namespace Zelmar::Ostrel::Adapters
