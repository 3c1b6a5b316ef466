#pragma once

#include "Features/Cut/Adapters/IPlaybackControls.h"
#include "Features/Cut/Details/GUIControlsImpl.h"

#include <QFrame>

class QPushButton;

namespace Zelmar {

// Jump to beginning, previous frame, play/pause, next frame and jump to end as plain buttons
// with the player's keys.
class PlayerBasicPlaybackControls : public QFrame, public Ostrel::Details::GUIControlsImpl<Ostrel::Adapters::IPlaybackControls> {
    Q_OBJECT
public:
    explicit PlayerBasicPlaybackControls(QWidget* parent = nullptr);
    ~PlayerBasicPlaybackControls() override;
    void SetPlaying(bool playing) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    std::shared_ptr<QPushButton> m_playPause;
    std::shared_ptr<QPushButton> m_prevFrame;
    std::shared_ptr<QPushButton> m_nextFrame;
    std::shared_ptr<QPushButton> m_goToStart;
    std::shared_ptr<QPushButton> m_goToEnd;
};

} // namespace Zelmar
