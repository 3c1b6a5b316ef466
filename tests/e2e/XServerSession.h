// What every test of the built program in a real X server needs: where the program and the
// screenshots are, the test's own connection to the X server, running the X tools, and waiting
// with a bound for something to show.
#pragma once

#include <QGuiApplication>
#include <QPoint>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace Zelmar::Test::XServer {

inline const QString Program = QStringLiteral(MEDIAOSTREL_EXECUTABLE);
inline const QString Screenshots = QStringLiteral(MEDIAOSTREL_SCREENSHOTS);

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

// Polls until done() holds or timeoutMs has passed; looks once more at the end.
bool WaitFor(const std::function<bool()>& done, int timeoutMs);

} // namespace Zelmar::Test::XServer
