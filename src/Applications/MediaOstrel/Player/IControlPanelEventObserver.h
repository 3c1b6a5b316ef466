#pragma once

#include "media/MediaData/avTime.h"

namespace Zelmar {

// What the transport logic asks of the player controller.
class IControlPanelEventObserver {
public:
    virtual ~IControlPanelEventObserver() = default;
    // The user moved the timeline: a seek.
    virtual void SetPosition(avTime position) = 0;
    // One of PlayerButtonCode.
    virtual void OnButtonClicked(int code) = 0;
    virtual void OnCheckBoxToggled(int code, bool state) = 0;
    virtual void OnVolumeChanged(int volume) = 0;
};

} // namespace Zelmar
