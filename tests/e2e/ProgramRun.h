// One run of the built program as a user starts it, in a home of its own: its settings found at
// the start, its windows, its keys and clicks, the usage events it writes, its outputs and its end.
#pragma once

#include "XServerSession.h"
#include "support/MediaFixture.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace Zelmar::Test::XServer {

constexpr int WindowTimeoutMs = 30000;
constexpr int ConversionTimeoutMs = 120000;

// One record of the usage-event dump.
struct Event {
    QString name;
    QJsonObject properties;
};

// The list needs a moment to analyse its files after the window shows; tiny clips take far less.
void LetTheListAnalyse();

// A clip that the MP4 H.264 preset must encode (not copy), at 1280 x 720: long enough that the
// program is still converting it while the test acts.
QString LongClip(MediaFixture& media, double seconds, const char* fileName);

// Several such clips, one under each name: the first one made, the others copies of it (making
// a clip this large takes longer than converting it).
QStringList LongClips(MediaFixture& media, double seconds, const QStringList& fileNames);

class ProgramRun {
public:
    // What Quit and StartAgain say when the program did not end in time, or did not end by itself.
    static constexpr int DidNotEnd = -1000;
    static constexpr int Crashed = -2000;

    ProgramRun();
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    QString Home() const { return m_home; }
    QString OutputFolder() const { return m_home + QStringLiteral("/Videos/MediaOstrel"); }
    QString OutputPath(const QString& name) const { return OutputFolder() + QLatin1Char('/') + name; }

    // A setting the program finds at its start, as a user's earlier choice.
    void PresetProductSetting(const QString& key, const QString& value);
    // A choice the window keeps in its own settings, as the user left it (the chosen preset).
    void PresetApplicationSetting(const QString& key, const QString& value);

    // The environment of the program's runs, and of what else the test starts beside it.
    QProcessEnvironment Environment() const;

    // Starts the program with files on its command line, writing its usage events to the dump.
    void Start(const QStringList& files, const QMap<QString, QString>& extraEnvironment = {});
    // Starts it with exactly these arguments.
    void StartWith(const QStringList& arguments, const QMap<QString, QString>& extraEnvironment = {});

    // The program's main window once it is shown: its visible top-level window titled after it
    // that is no splash screen; empty when it did not show in time.
    QString WaitForWindow();
    // Started with the files, the main window once the list has analysed them; empty when the
    // window did not show.
    QString ShowList(const QStringList& files);
    // The visible window of the program with exactly this title, or empty.
    QString WaitForWindowTitled(const QString& title, int timeoutMs = WindowTimeoutMs) const;

    // A click of the left button at a point of the screen, or at a place of a window.
    void Click(int x, int y);
    void Click(const WindowGeometry& window, const QPoint& at);
    void MoveMouse(int x, int y);
    // Keys to whatever window has the keyboard (a pop-up grabs it).
    void Press(const QString& keys);
    // Keys typed into the window, as from the keyboard.
    void Type(const QString& window, const QString& keys);

    QList<Event> Events() const;
    QList<Event> EventsNamed(const QString& name) const;
    bool WaitForEvent(const QString& name, int timeoutMs) const;

    // Ctrl+F5, the window's Convert key; pressed once more when the window had not taken it.
    void StartConverting(const QString& window);
    // The same, then whether the whole batch finished in time.
    bool Convert(const QString& window);

    // Ends the program the way the desktop does at log-out; its exit code, or DidNotEnd, Crashed.
    int Quit();
    // Ends the program at once, as kill -9 does: nothing of it runs to clean up.
    void Kill();

    QString Output();
    // Whether the program still runs; an end not yet noticed is noticed here.
    bool StillRuns();
    qint64 Pid() const { return m_process.processId(); }
    bool IsRunning() { return StillRuns(); }

    // A later start of the program by the same user (same home, so the same runtime folder)
    // with files on its command line; its exit code, or DidNotEnd when it did not end in time.
    int StartAgain(const QStringList& files, qint64* elapsedMs, QString* output);

private:
    // What the program was doing when a step waited for it in vain: how it ended, or the windows
    // it has (shown or not) and, where gdb is installed, the stack of every thread.
    QString Diagnosis();
    void PresetSetting(const QString& file, const QString& key, const QString& value);

    QTemporaryDir m_homeDir;
    QString m_home;
    QString m_dump;
    QProcess m_process;
};

// A system tray (trayer) on the test's X server, ended with the test.
class SystemTray {
public:
    ~SystemTray();
    // The tray owns its selection when this returns, before the program looks for one.
    void Start(const QProcessEnvironment& environment);

private:
    QProcess m_process;
};

} // namespace Zelmar::Test::XServer
