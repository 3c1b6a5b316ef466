#include "XServerSession.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>

// Last: Xlib's macros (None, Bool, Status …) would clash with the names of the headers above.
#include <X11/Xlib.h>

namespace Zelmar::Test::XServer {

QString MissingPrerequisite(const QStringList& tools)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        return QStringLiteral("no X server (DISPLAY is not set): run the test through xvfb-run, as CTest does when "
                              "the xvfb package is installed");
    }
    for (const QString& tool : tools) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            return tool + QStringLiteral(" is not installed (scripts/setup installs it)");
        }
    }
    if (!QFileInfo(Program).isExecutable()) {
        return QStringLiteral("the program is not built: ") + Program;
    }
    return QString();
}

QProcessEnvironment ProgramEnvironment(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    const QString runtime = home + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    return environment;
}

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

bool CloseAsTheWindowManagerDoes(const QString& window)
{
    bool isNumber = false;
    const unsigned long id = window.toULong(&isNumber);
    if (!isNumber) {
        return false;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return false;
    }
    XEvent message {};
    message.xclient.type = ClientMessage;
    message.xclient.window = Window(id);
    message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display, Window(id), False, NoEventMask, &message) != 0;
    XSync(display, False);
    XCloseDisplay(display);
    return sent;
}

WindowGeometry GeometryOf(const QString& window)
{
    // On a busy machine xwininfo can run out of time and answer nothing: ask again, within a bound,
    // until the window has a size.
    QString answer;
    WaitFor(
        [&] {
            answer = RunTool(QStringLiteral("xwininfo"), { QStringLiteral("-id"), window });
            return answer.contains(QLatin1String("Width:"));
        },
        10000);
    WindowGeometry geometry;
    for (const QString& line : answer.split('\n')) {
        const int value = line.section(':', 1).trimmed().toInt();
        if (line.contains(QLatin1String("Absolute upper-left X"))) {
            geometry.x = value;
        } else if (line.contains(QLatin1String("Absolute upper-left Y"))) {
            geometry.y = value;
        } else if (line.trimmed().startsWith(QLatin1String("Width"))) {
            geometry.width = value;
        } else if (line.trimmed().startsWith(QLatin1String("Height"))) {
            geometry.height = value;
        }
    }
    return geometry;
}

QStringList VisibleWindowsOf(qint64 pid, const QString& titlePattern)
{
    return RunTool(QStringLiteral("xdotool"),
        { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid),
            QStringLiteral("--name"), titlePattern })
        .split('\n', Qt::SkipEmptyParts);
}

QString VisibleWindowOf(qint64 pid, const QString& titlePattern, int minimumWidth)
{
    const QRegularExpression title(titlePattern);
    for (const QString& window : VisibleWindowsOf(pid, titlePattern)) {
        if (!IsOfType(window, QStringLiteral("SPLASH")) && GeometryOf(window).width >= minimumWidth
            && RunTool(QStringLiteral("xdotool"), { QStringLiteral("getwindowname"), window }).contains(title)) {
            return window;
        }
    }
    return QString();
}

QStringList VisibleProgramWindows()
{
    return RunTool(QStringLiteral("xdotool"),
        { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
            QStringLiteral("^MediaOstrel$") })
        .split('\n', Qt::SkipEmptyParts);
}

QString AnyVisibleWindow(const QString& titlePattern)
{
    return RunTool(QStringLiteral("xdotool"),
        { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), titlePattern })
        .section('\n', 0, 0);
}

bool IsOfType(const QString& window, const QString& type)
{
    return RunTool(QStringLiteral("xprop"), { QStringLiteral("-id"), window, QStringLiteral("_NET_WM_WINDOW_TYPE") })
        .contains(QStringLiteral("_NET_WM_WINDOW_TYPE_") + type);
}

QImage Grab(const QRect& area)
{
    QScreen* screen = Gui().primaryScreen();
    if (!screen) {
        ADD_FAILURE() << "the test's X connection has no screen";
        return QImage();
    }
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

QImage Grab(const QString& window)
{
    const QImage image = Grab(GeometryOf(window).Rect());
    EXPECT_FALSE(image.isNull()) << "no picture of window " << window.toStdString();
    return image;
}

namespace {

QImage Saved(const QImage& image, const QString& name)
{
    QDir().mkpath(Screenshots);
    const QString path = Screenshots + QLatin1Char('/') + name + QStringLiteral(".png");
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return image;
}

} // namespace

QImage Screenshot(const QString& window, const QString& name)
{
    return Saved(Grab(window), name);
}

QImage ScreenScreenshot(const QString& name)
{
    QScreen* screen = Gui().primaryScreen();
    if (!screen) {
        ADD_FAILURE() << "the test's X connection has no screen";
        return QImage();
    }
    return Saved(screen->grabWindow(0).toImage(), name);
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    // Checks keep what they found (a window's id): one more after a check that held could find
    // nothing a moment later and leave that empty.
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() >= timeoutMs) {
            return false;
        }
        QThread::msleep(200);
    }
    return true;
}

} // namespace Zelmar::Test::XServer
