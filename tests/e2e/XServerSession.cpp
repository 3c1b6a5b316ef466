#include "XServerSession.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

namespace Zelmar::Test::XServer {

QGuiApplication& Gui()
{
    static int argc = 3;
    static char name[] = "test_e2e";
    static char platformOption[] = "-platform";
    static char platform[] = "xcb";
    static char* argv[] = { name, platformOption, platform, nullptr };
    static QGuiApplication application(argc, argv);
    return application;
}

QString RunTool(const QString& tool, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

void Click(const QPoint& point, int button)
{
    RunTool(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()), QStringLiteral("click"),
            QString::number(button) });
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QThread::msleep(200);
    }
    return done();
}

} // namespace Zelmar::Test::XServer
