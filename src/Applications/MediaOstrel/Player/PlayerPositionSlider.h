#pragma once

#include "Player/IPlaybackTimeline.h"

#include <QSlider>

namespace Zelmar {

// The playback position as a plain slider, in whole milliseconds. Emits PlaybackTimeChanged()
// when the user moves it (drag, click, keys), never when the player moves it.
class PlayerPositionSlider : public QSlider, public IPlaybackTimeline {
    Q_OBJECT
public:
    explicit PlayerPositionSlider(QWidget* parent = nullptr);

    QObject* GetSignalSource() override { return this; }
    avTime GetPosition() const override;
    void SetPosition(avTime position) override;
    avTime GetMinimum() const override;
    avTime GetMaximum() const override;
    void SetRange(avTime start, avTime end) override;

signals:
    void PlaybackTimeChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace Zelmar
