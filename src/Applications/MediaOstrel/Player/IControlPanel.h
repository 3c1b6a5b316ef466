#pragma once

#include "Constants/PlayerTypes.h"

#include <QWidget>

#include <memory>

namespace Zelmar {

namespace Ostrel::Adapters {
class IPlayerToolbar;
}

class IPlaybackTimeline;

// The control strip under the picture as the transport logic sees it: the player toolbar with
// its buttons, the timeline, and the strip's own reactions to the time range and the playing
// state.
class IControlPanel : public QWidget {
    Q_OBJECT
public:
    explicit IControlPanel(QWidget* parent = nullptr)
        : QWidget(parent)
    {
    }
    ~IControlPanel() override = default;

    // The toolbar: full screen, snapshot, volume, the playback controls, the view switch ...
    virtual std::shared_ptr<Ostrel::Adapters::IPlayerToolbar> GetPlayerToolbar() const = 0;
    // The position slider, empty when the strip has none.
    virtual std::shared_ptr<IPlaybackTimeline> GetPlaybackTimeline() const = 0;
    virtual void SetTimelineEnabled(bool enabled) = 0;

    virtual void SetTimeRange(avTime start, avTime end) = 0;
    virtual void SetPlaying(bool playing) = 0;
};

} // namespace Zelmar
