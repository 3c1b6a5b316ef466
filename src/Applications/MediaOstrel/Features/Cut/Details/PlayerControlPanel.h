#pragma once

#include "Features/Cut/Adapters/IGUIControls.h"
#include "Features/Cut/Details/GUIControlsImpl.h"

#include <cstdint>
#include <memory>

class QWidget;

namespace Zelmar::Ostrel {

namespace Gui::Adapters {
class ITimeScale;
}

namespace Adapters {
class IPlayerToolbar;
class ITimeline;
class IZoomLevelControl;
class IPlayerZoomScrollbar;
class IZoomWindowControl;
} // namespace Adapters

namespace Details {

enum class PlayerControl : std::int32_t { Toolbar = 0, Timeline = 1, TimeScale = 2, ZoomSlider = 3, ZoomScrollbar = 4 };

// The lower part of the player in trim mode: toolbar, timeline with its time scale, zoom scroll
// bar and zoom slider, made on and laid out in the host, and handed out as ports. Not a widget.
class PlayerControlPanel : public GUIControlsImpl<Adapters::IGUIControls<PlayerControl>, PlayerControl> {
public:
    explicit PlayerControlPanel(QWidget* host);
    ~PlayerControlPanel() override;

    std::shared_ptr<Adapters::IPlayerToolbar> GetPlayerToolbar() const;
    std::shared_ptr<Adapters::ITimeline> GetTimeline() const;
    std::shared_ptr<Gui::Adapters::ITimeScale> GetTimeScale() const;
    std::shared_ptr<Adapters::IZoomLevelControl> GetZoomLevelControl() const;
    std::shared_ptr<Adapters::IPlayerZoomScrollbar> GetZoomScrollbar() const;
    std::shared_ptr<Adapters::IZoomWindowControl> GetZoomWindowControl() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Details
} // namespace Zelmar::Ostrel
