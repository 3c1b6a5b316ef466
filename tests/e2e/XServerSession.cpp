/*
 * Talks to the X server named by DISPLAY from the test's process, to find, read, click and
 * photograph windows of other programs. Window ids travel between the functions as decimal
 * strings: SearchWindows finds them over an Xlib connection of its own, and they are then handed
 * to xwininfo, xprop and xdotool. Pictures take another way, through the one QGuiApplication that
 * Gui() creates on first use. Searches and tool calls answer with empty lists, empty strings or
 * zero sizes instead of errors, which is why callers poll them with WaitFor. MissingPrerequisite
 * goes before the rest, since without a DISPLAY there is nothing to connect to.
 */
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

#include <algorithm>
#include <vector>

// Last: Xlib's macros (None, Bool, Status …) would clash with the names of the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Zelmar::Test::XServer {

QString MissingPrerequisite(const QStringList& tools)
{
    // An empty DISPLAY counts as none. The checks stop at the first thing missing, so the message
    // names one obstacle at a time.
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
    // Starting from the test's own environment passes DISPLAY, PATH and the session bus on to the
    // program; each insert below replaces an inherited value of the same name.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    const QString runtime = home + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    // mkpath leaves the folder's mode to the umask. A runtime folder has to belong to its owner
    // alone (0700), and Qt complains about one that is open to others.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    return environment;
}

QGuiApplication& Gui()
{
    // QGuiApplication keeps referring to argc and argv as long as it lives, so they are static
    // like the application itself. The count of 3 leaves out the closing nullptr. The -platform
    // option wins over a QT_QPA_PLATFORM set for the test process.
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
    // This is also false when the tool could not be started. After a kill the second, short wait
    // collects the process, so that the QProcess is not destroyed while it still runs. The exit
    // code is not looked at: a tool that fails simply prints nothing useful to standard output.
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
    // Read in base 10, the form SearchWindows writes; an id in hexadecimal such as 0x1a is turned
    // down.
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
    // Format 32 makes the server read data.l: first the protocol's atom, then the time.
    message.xclient.format = 32;
    message.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the message goes to the client that created the window, whatever
    // events it selected. XSync gets it to the server before the connection closes. Whether the
    // program then closes the window is for the caller to wait for.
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
    // When the wait above ran out without an answer, the geometry stays all zeros, which a minimum
    // width then turns down.
    WindowGeometry geometry;
    for (const QString& line : answer.split('\n')) {
        // "  Width: 640" gives 640. A line whose value is no number gives 0, which is used only if
        // one of the branches below takes the line.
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

namespace {

// What a search asks of a window; an empty pattern or a pid of 0 asks nothing.
struct WindowQuery {
    qint64 pid = 0;
    QString titlePattern;
    QString classPattern;
    // Applies on top of the other conditions, even when any is set: a hidden window is then never
    // reported.
    bool onlyVisible = true;
    // Either condition met is enough, as in xdotool's search; otherwise all of them.
    bool any = false;
};

// A window the program destroys while the search reads it (a splash ending, a tooltip, a menu)
// makes Xlib's default handler end the whole process, as it ends xdotool's search; here such a
// window is only passed over.
int PassOverGoneWindows(Display*, XErrorEvent*)
{
    // Returning lets Xlib carry on; the call that failed reports it through its own result, which
    // the readers below turn into an empty value or a mismatch.
    return 0;
}

QByteArray Property(Display* display, Window window, Atom property, Atom type)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    QByteArray value;
    if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format, &count, &after, &data)
            == Success
        && data) {
        // Xlib hands over items of format 32 as longs, whatever a long's size: one process id
        // takes 8 bytes where long has 64 bits, not 4. A title of 12 bytes in format 8 takes 12 *
        // 1.
        value = QByteArray(reinterpret_cast<const char*>(data), int(count * (format == 32 ? sizeof(long) : format / 8)));
    }
    if (data) {
        XFree(data);
    }
    return value;
}

QString TitleOf(Display* display, Window window)
{
    const QByteArray name = Property(
        display, window, XInternAtom(display, "_NET_WM_NAME", False), XInternAtom(display, "UTF8_STRING", False));
    if (!name.isEmpty()) {
        return QString::fromUtf8(name);
    }
    return QString::fromLocal8Bit(Property(display, window, XA_WM_NAME, AnyPropertyType));
}

qint64 PidOf(Display* display, Window window)
{
    const QByteArray pid = Property(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL);
    // A missing or short property gives 0, which matches no query, because Matches compares
    // process ids only when the one asked for is not 0.
    return pid.size() >= int(sizeof(long)) ? qint64(*reinterpret_cast<const long*>(pid.constData())) : 0;
}

QString ClassOf(Display* display, Window window)
{
    XClassHint hint {};
    if (!XGetClassHint(display, window, &hint)) {
        return QString();
    }
    const QString name = QString::fromLocal8Bit(hint.res_class ? hint.res_class : "");
    XFree(hint.res_name);
    XFree(hint.res_class);
    return name;
}

bool Matches(Display* display, Window window, const WindowQuery& query)
{
    if (query.onlyVisible) {
        XWindowAttributes attributes {};
        // IsViewable asks that the window and its ancestors are all mapped. A window that has gone
        // in the meantime fails the call and is passed over.
        if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
            return false;
        }
    }
    const auto like = [](const QString& pattern, const QString& text) {
        return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption).match(text).hasMatch();
    };
    // Only the conditions asked for are collected, so one left out can neither satisfy any nor
    // spoil the rest. Another process's window with the right title gives {false, true}: found
    // when any is set, turned down otherwise.
    std::vector<bool> met;
    if (query.pid != 0) {
        met.push_back(PidOf(display, window) == query.pid);
    }
    if (!query.titlePattern.isEmpty()) {
        met.push_back(like(query.titlePattern, TitleOf(display, window)));
    }
    if (!query.classPattern.isEmpty()) {
        met.push_back(like(query.classPattern, ClassOf(display, window)));
    }
    if (met.empty()) {
        return true;
    }
    return query.any ? std::find(met.begin(), met.end(), true) != met.end()
                     : std::find(met.begin(), met.end(), false) == met.end();
}

void Search(Display* display, Window window, const WindowQuery& query, QStringList* found)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) {
        return;
    }
    for (unsigned int i = 0; i < count; ++i) {
        if (Matches(display, children[i], query)) {
            *found << QString::number(children[i]);
        }
        // The descent goes on below windows that do not match, since a window manager puts a
        // program's windows inside frames of its own. The starting window itself is not tested.
        Search(display, children[i], query, found);
    }
    if (children) {
        XFree(children);
    }
}

// The windows of the whole tree that answer the query, by Xlib rather than by xdotool's search,
// which gives up on every window when one of them goes while it reads.
QStringList SearchWindows(const WindowQuery& query)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return {};
    }
    const auto previous = XSetErrorHandler(PassOverGoneWindows);
    QStringList found;
    // One state of the tree: nothing changes under the walk.
    XGrabServer(display);
    // While the server is grabbed it serves this connection alone. The walk must not call RunTool
    // or anything else that waits for another X client, which would not be answered before the
    // ungrab.
    Search(display, DefaultRootWindow(display), query, &found);
    XUngrabServer(display);
    // Errors arrive later than the calls that caused them. Syncing first brings the last ones in
    // while PassOverGoneWindows is still in place; the handler belongs to the whole process and so
    // is put back.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return found;
}

} // namespace

QStringList WindowsOf(qint64 pid)
{
    WindowQuery query;
    query.pid = pid;
    query.onlyVisible = false;
    return SearchWindows(query);
}

QStringList VisibleWindowsOf(qint64 pid, const QString& titlePattern)
{
    WindowQuery query;
    query.pid = pid;
    query.titlePattern = titlePattern;
    query.any = true;
    return SearchWindows(query);
}

QString VisibleWindowOf(qint64 pid, const QString& titlePattern, int minimumWidth)
{
    // The search also lets in windows of the process with other titles, so the title is tested
    // once more, this time minding upper and lower case.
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
    WindowQuery query;
    query.classPattern = QStringLiteral("^MediaOstrel$");
    return SearchWindows(query);
}

QString AnyVisibleWindow(const QString& titlePattern)
{
    WindowQuery query;
    query.titlePattern = titlePattern;
    const QStringList found = SearchWindows(query);
    return found.isEmpty() ? QString() : found.front();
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
    // Window 0 means the whole screen, so whatever lies over the area is in the picture too.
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
        // Tested after a failed check, so done() is asked at least once even with a bound of 0.
        // The pause and a slow check can carry the wait somewhat past the bound.
        if (timer.elapsed() >= timeoutMs) {
            return false;
        }
        QThread::msleep(200);
    }
    return true;
}

} // namespace Zelmar::Test::XServer
