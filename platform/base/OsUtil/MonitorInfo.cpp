#include "base/OsUtil/MonitorInfo.h"

#include <QGuiApplication>
#include <QScreen>

namespace Zelmar::Core {

namespace {

QRect PrimaryScreenGeometry()
{
    // A QCoreApplication (or none) has no screens to ask.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return QRect();
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

} // namespace

double MainMonitorWidth()
{
    return PrimaryScreenGeometry().width();
}

double MainMonitorHeight()
{
    return PrimaryScreenGeometry().height();
}

} // namespace Zelmar::Core
