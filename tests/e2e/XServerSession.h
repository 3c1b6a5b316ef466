// What every test of the built program in a real X server needs: where the program and the
// screenshots are, the test's own connection to the X server, running the X tools, and waiting
// with a bound for something to show.
#pragma once

#include <QGuiApplication>
#include <QImage>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

namespace Zelmar::Test::XServer {

inline const QString Program = QStringLiteral(MEDIAOSTREL_EXECUTABLE);
inline const QString Screenshots = QStringLiteral(MEDIAOSTREL_SCREENSHOTS);

// Why the tests cannot run here (no X server, one of the X tools or the program missing), or
// empty when they can.
QString MissingPrerequisite(const QStringList& tools = { QStringLiteral("xdotool") });

// The environment the program starts in: the X server, and a home, settings, data, cache and
// runtime folder of its own under home, so that no run sees another's.
QProcessEnvironment ProgramEnvironment(const QString& home);

// The test's own connection to the X server, for screenshots.
QGuiApplication& Gui();

// Runs an X tool (xdotool, xwininfo, …) and returns what it printed, trimmed; empty when it did
// not finish in time.
QString RunTool(const QString& tool, const QStringList& arguments, int timeoutMs = 10000);

// Moves the pointer to a point of the screen and clicks a button there (1 is the left one).
void Click(const QPoint& point, int button = 1);

// Asks the window to close as a window manager's close button does (the WM_DELETE_WINDOW
// message of the window's protocols), which is not the same as destroying it; whether the
// message went out.
bool CloseAsTheWindowManagerDoes(const QString& window);

// Where a window is on the screen and how large, as the X server says.
struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    QRect Rect() const { return QRect(x, y, width, height); }
};

WindowGeometry GeometryOf(const QString& window);

// Every window of a process, shown or not.
QStringList WindowsOf(qint64 pid);

// The visible windows of a process and those whose title matches the pattern (either is enough,
// as in xdotool's search, which the tests used before).
QStringList VisibleWindowsOf(qint64 pid, const QString& titlePattern);

// The first of those that has the title, is at least minimumWidth wide and is no splash screen
// (the splash carries a title too while it is up); empty when there is none yet.
QString VisibleWindowOf(qint64 pid, const QString& titlePattern, int minimumWidth);

// The program's visible windows found by their class: a search by process also reports windows
// of no one, the root among them.
QStringList VisibleProgramWindows();

// A visible window of any process with a title that matches, or empty.
QString AnyVisibleWindow(const QString& titlePattern);

// Whether the window says it is of the kind (its _NET_WM_WINDOW_TYPE names it, e.g. "DIALOG").
bool IsOfType(const QString& window, const QString& type);

// The screen's picture of a place of it: child windows (the player's OpenGL view) and the
// decoration are in it as a person sees them.
QImage Grab(const QRect& area);

// The window as it is on the screen.
QImage Grab(const QString& window);

// Writes the window's picture under the build folder for a person to look at; returns it.
QImage Screenshot(const QString& window, const QString& name);

// The same for the whole screen (the tray and its menu are windows of other programs).
QImage ScreenScreenshot(const QString& name);

// Polls until done() holds or timeoutMs has passed, the last check after the bound; a check that
// holds is the last one made.
bool WaitFor(const std::function<bool()>& done, int timeoutMs);

} // namespace Zelmar::Test::XServer
