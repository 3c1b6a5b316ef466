#pragma once

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>

namespace Zelmar::Test {

// A left-button press, move or release at a scene position, as a view hands it to its scene.
inline void SendSceneMouse(QGraphicsScene& scene, QEvent::Type type, const QPointF& pos, Qt::MouseButtons buttons)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(pos);
    event.setScreenPos(pos.toPoint());
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setButtons(buttons);
    event.setButtonDownScenePos(Qt::LeftButton, pos);
    QApplication::sendEvent(&scene, &event);
}

} // namespace Zelmar::Test
