#pragma once

#include "Features/Cut/Adapters/IPlayerToolbar.h"
#include "Features/Cut/Details/GUIControlsImpl.h"

#include <QFrame>

class QPushButton;
class QSlider;

namespace Zelmar {

class PlayerBasicPlaybackControls;
namespace Ostrel {
class PlayerViewModeWidget;
}

// The player's row of controls: full screen, snapshot and volume, the playback controls in the
// middle, the Input/Output switch and the Edit button on the right.
class PlayerBasicToolbar : public QFrame, public Ostrel::Details::GUIControlsImpl<Ostrel::Adapters::IPlayerToolbar> {
    Q_OBJECT
public:
    explicit PlayerBasicToolbar(QWidget* parent = nullptr);
    ~PlayerBasicToolbar() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    std::shared_ptr<QPushButton> m_fullscreenButton;
    std::shared_ptr<QPushButton> m_snapshotButton;
    std::shared_ptr<QSlider> m_volume;
    std::shared_ptr<PlayerBasicPlaybackControls> m_playbackControls;
    std::shared_ptr<Ostrel::PlayerViewModeWidget> m_viewMode;
    std::shared_ptr<QPushButton> m_editButton;
};

} // namespace Zelmar
