#pragma once

#include "Features/Cut/Adapters/IPlaybackControls.h"
#include "Features/Cut/Details/GUIControlsImpl.h"
#include "ui/WidgetKit/ZFrame.h"

#include <memory>

namespace Zelmar::Ostrel::Details {

// Jump to beginning, previous frame, play/pause, next frame, jump to end, with their keys.
class PlaybackControls : public ZFrame, public GUIControlsImpl<Adapters::IPlaybackControls> {
    Q_OBJECT
public:
    explicit PlaybackControls(QWidget* parent = nullptr);
    ~PlaybackControls() override;

    void SetPlaying(bool playing) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar::Ostrel::Details
