/*
 * Shows a playback position on a slider whose integer steps are 1000 avTime units each. Positions
 * set by the program make no signal, while user actions are reported through PlaybackTimeChanged.
 */
#include "Player/PlayerPositionSlider.h"

#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>

namespace Zelmar {

PlayerPositionSlider::PlayerPositionSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("playerPositionSlider"));
    setAccessibleName(tr("Playback position"));
    setRange(0, 0);
    setSingleStep(40);
    setPageStep(5000);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderNoAction) {
            // The value moves after this signal: report it once it has.
            QMetaObject::invokeMethod(this, &PlayerPositionSlider::PlaybackTimeChanged, Qt::QueuedConnection);
        }
    });
}

avTime PlayerPositionSlider::GetPosition() const
{
    return avTime(value()) * 1000;
}

void PlayerPositionSlider::SetPosition(avTime position)
{
    // Without the blocker each playback update would look like a change made by the user.
    const QSignalBlocker blocker(this);
    // Rounds to the nearest step: 1499 gives 1 and 1500 gives 2.
    setValue(int((position + 500) / 1000));
}

avTime PlayerPositionSlider::GetMinimum() const
{
    return avTime(minimum()) * 1000;
}

avTime PlayerPositionSlider::GetMaximum() const
{
    return avTime(maximum()) * 1000;
}

void PlayerPositionSlider::SetRange(avTime start, avTime end)
{
    const QSignalBlocker blocker(this);
    setRange(int(start / 1000), int(end / 1000));
}

void PlayerPositionSlider::mousePressEvent(QMouseEvent* event)
{
    // A click on the groove jumps there rather than a page on.
    if (event->button() == Qt::LeftButton && maximum() > minimum()) {
        // With a range of 0 to 10000 and a width of 200, a click at x = 50 gives 2500. An empty
        // range is skipped.
        const int value = QStyle::sliderValueFromPosition(minimum(), maximum(), event->pos().x(), width());
        setSliderPosition(value);
        triggerAction(QAbstractSlider::SliderMove);
    }
    QSlider::mousePressEvent(event);
}

} // namespace Zelmar
