#pragma once

#include "media/MediaData/avTime.h"

class QObject;

namespace Zelmar {

// The timeline as the transport logic uses it: the playback position and the range shown, in
// microseconds. Its QObject emits PlaybackTimeChanged() when the user moves the position, and
// sliderPressed() and sliderReleased() while the user holds it.
class IPlaybackTimeline {
public:
    virtual ~IPlaybackTimeline() = default;
    virtual QObject* GetSignalSource() = 0;
    virtual avTime GetPosition() const = 0;
    // Moves the position without telling anyone that the user moved it.
    virtual void SetPosition(avTime position) = 0;
    virtual avTime GetMinimum() const = 0;
    virtual avTime GetMaximum() const = 0;
    virtual void SetRange(avTime start, avTime end) = 0;
};

} // namespace Zelmar
