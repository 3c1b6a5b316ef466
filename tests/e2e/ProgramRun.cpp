/*
 * Drives one run of the built program from a test and watches it from outside. The constructor
 * fixes a temporary home and a dump path inside it. Presets written there must come before the
 * start, which hands both paths to the child process. After that, xdotool sends input to the
 * windows, while progress is read by polling the window list and the dump file against a timeout.
 * The process handle is shared by the waits, the output reading and the ending calls, so an end
 * noticed by one is seen by the others.
 */
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <iostream>

namespace Zelmar::Test::XServer {

void LetTheListAnalyse()
{
    QThread::msleep(3000);
}

QString LongClip(MediaFixture& media, double seconds, const char* fileName)
{
    VideoSpec spec;
    spec.container = "matroska";
    spec.videoCodec = "mpeg4";
    spec.width = 1280;
    spec.height = 720;
    spec.seconds = seconds;
    spec.fileName = fileName;
    return QString::fromStdString(media.Make(spec));
}

QStringList LongClips(MediaFixture& media, double seconds, const QStringList& fileNames)
{
    QStringList clips;
    for (const QString& name : fileNames) {
        if (clips.isEmpty()) {
            // The temporary byte array lives until the whole call returns, so the pointer stays
            // valid for as long as LongClip reads it.
            clips << LongClip(media, seconds, name.toUtf8().constData());
            continue;
        }
        const QString copy = QDir(QString::fromStdString(media.Dir())).filePath(name);
        // QFile::copy refuses to overwrite, so a name given twice is reported as a failure here.
        // The failure does not stop the loop, and the path is still added, which keeps one entry
        // per name.
        if (!QFile::copy(clips.front(), copy)) {
            ADD_FAILURE() << "could not copy " << clips.front().toStdString() << " to " << copy.toStdString();
        }
        clips << copy;
    }
    return clips;
}

// Each initialiser reads the member before it, so the declaration order in the class (temporary
// directory, home, dump) has to stay as it is.
ProgramRun::ProgramRun()
    : m_home(QDir::cleanPath(m_homeDir.path()))
    , m_dump(m_home + QStringLiteral("/usage-events.json"))
{
}

// The body runs before the members are destroyed, so the program is stopped before its temporary
// home is deleted.
ProgramRun::~ProgramRun()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void ProgramRun::PresetSetting(const QString& file, const QString& key, const QString& value)
{
    const QString folder = m_home + QStringLiteral("/config/MediaOstrel");
    QDir().mkpath(folder);
    QFile settings(folder + QLatin1Char('/') + file);
    // Append keeps the settings of earlier calls, each adding its own [General] header and line. A
    // failed assertion leaves only this method; the caller carries on.
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text));
    // The two-argument form of arg fills both places in one pass, so a value that itself contains
    // %1 is written unchanged.
    settings.write(QStringLiteral("[General]\n%1=%2\n").arg(key, value).toUtf8());
}

void ProgramRun::PresetProductSetting(const QString& key, const QString& value)
{
    PresetSetting(QStringLiteral("Product.ini"), key, value);
}

void ProgramRun::PresetApplicationSetting(const QString& key, const QString& value)
{
    PresetSetting(QStringLiteral("Application.ini"), key, value);
}

QProcessEnvironment ProgramRun::Environment() const
{
    // The test's own home stays the test's: the program gets the one made for it.
    QProcessEnvironment environment = ProgramEnvironment(m_home);
    environment.remove(QStringLiteral("OSTREL_TEST_SHARE_HOME"));
    return environment;
}

void ProgramRun::Start(const QStringList& files, const QMap<QString, QString>& extraEnvironment)
{
    StartWith(QStringList { QStringLiteral("--statistic-dump-file=") + m_dump } + files, extraEnvironment);
}

void ProgramRun::StartWith(const QStringList& arguments, const QMap<QString, QString>& extraEnvironment)
{
    QProcessEnvironment environment = Environment();
    // Inserting replaces a variable of the same name, so the caller's values win over the
    // defaults.
    for (auto it = extraEnvironment.cbegin(); it != extraEnvironment.cend(); ++it) {
        environment.insert(it.key(), it.value());
    }
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setWorkingDirectory(m_home);
    m_process.start(Program, arguments);
    ASSERT_TRUE(m_process.waitForStarted(10000)) << m_process.errorString().toStdString();
}

QString ProgramRun::WaitForWindow()
{
    QElapsedTimer timer;
    timer.start();
    // The loop also stops once the program has ended, so a crash at startup is reported at once
    // instead of after the full 30 seconds.
    while (timer.elapsed() < WindowTimeoutMs && StillRuns()) {
        // The splash carries the name too.
        const QString window = VisibleWindowOf(m_process.processId(), QStringLiteral("^MediaOstrel"), 400);
        if (!window.isEmpty()) {
            return window;
        }
        QThread::msleep(100);
    }
    // Said here, where every wait in vain passes, for the test that then fails on it.
    std::cerr << "no main window: " << Diagnosis().toStdString() << "\n";
    return QString();
}

QString ProgramRun::ShowList(const QStringList& files)
{
    Start(files);
    const QString window = WaitForWindow();
    if (!window.isEmpty()) {
        LetTheListAnalyse();
    }
    return window;
}

QString ProgramRun::WaitForWindowTitled(const QString& title, int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        // The escaped title is still a pattern that could match part of a longer title, hence the
        // exact comparison below. A window with the right title but narrower than 800 is passed
        // over.
        for (const QString& window : VisibleWindowsOf(m_process.processId(), QRegularExpression::escape(title))) {
            const QString name = RunTool(QStringLiteral("xdotool"), { QStringLiteral("getwindowname"), window });
            if (name == title && GeometryOf(window).width >= 800) {
                return window;
            }
        }
        QThread::msleep(100);
    }
    return QString();
}

void ProgramRun::Click(int x, int y)
{
    // The full name is needed: inside the class, the member Click hides the free function.
    Zelmar::Test::XServer::Click(QPoint(x, y));
}

void ProgramRun::Click(const WindowGeometry& window, const QPoint& at)
{
    // Turns a place in the window into a screen point: a window at (100, 50) and a place (20, 10)
    // give (120, 60).
    Click(window.x + at.x(), window.y + at.y());
}

void ProgramRun::MoveMouse(int x, int y)
{
    RunTool(QStringLiteral("xdotool"), { QStringLiteral("mousemove"), QString::number(x), QString::number(y) });
}

void ProgramRun::Press(const QString& keys)
{
    RunTool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys });
}

void ProgramRun::Type(const QString& window, const QString& keys)
{
    // With --sync xdotool waits until the focus has changed, so the keys do not go to the window
    // that had it before.
    RunTool(QStringLiteral("xdotool"), { QStringLiteral("windowfocus"), QStringLiteral("--sync"), window });
    Press(keys);
}

QList<Event> ProgramRun::Events() const
{
    QList<Event> events;
    QFile file(m_dump);
    if (!file.open(QIODevice::ReadOnly)) {
        return events;
    }
    // The dump holds one JSON object per line. The empty piece after the last newline, or a line
    // only half written, does not parse and yields an empty object, which is skipped; the next
    // poll reads the file afresh.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (object.contains(QLatin1String("event"))) {
            events.append({ object.value(QLatin1String("event")).toString(),
                object.value(QLatin1String("properties")).toObject() });
        }
    }
    return events;
}

QList<Event> ProgramRun::EventsNamed(const QString& name) const
{
    QList<Event> named;
    for (const Event& event : Events()) {
        if (event.name == name) {
            named.append(event);
        }
    }
    return named;
}

// The whole dump is searched each time, so an event recorded earlier in the run satisfies the wait
// immediately.
bool ProgramRun::WaitForEvent(const QString& name, int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (!EventsNamed(name).isEmpty()) {
            return true;
        }
        QThread::msleep(100);
    }
    return false;
}

void ProgramRun::StartConverting(const QString& window)
{
    Type(window, QStringLiteral("ctrl+F5"));
    if (!WaitForEvent(QStringLiteral("CONVERT_STARTED"), 10000)) {
        Type(window, QStringLiteral("ctrl+F5"));
    }
}

bool ProgramRun::Convert(const QString& window)
{
    StartConverting(window);
    return WaitForEvent(QStringLiteral("ALL_TRANSCODING_FINISH"), ConversionTimeoutMs);
}

namespace {

// Call this while the process still counts as running: waitForFinished also returns false when the
// end was noticed before, and the result is then DidNotEnd. The exit code is read only after a
// normal exit, as it means nothing after a crash.
int ExitOf(QProcess& process, int timeoutMs)
{
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return ProgramRun::DidNotEnd;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : ProgramRun::Crashed;
}

} // namespace

int ProgramRun::Quit()
{
    // On Unix this sends SIGTERM, which the program can handle and shut down in order, unlike the
    // kill that follows after 30 seconds.
    m_process.terminate();
    return ExitOf(m_process, 30000);
}

void ProgramRun::Kill()
{
    m_process.kill();
    m_process.waitForFinished(10000);
}

QString ProgramRun::Output()
{
    // What the program wrote since the last wait is still in the pipe.
    if (StillRuns()) {
        // Each round moves output that is already waiting into the buffer without blocking. The
        // limit of 100 keeps a program that writes without pause from holding the test here.
        // Reading empties the buffer, so the next call returns only newer output.
        for (int round = 0; round < 100 && m_process.waitForReadyRead(0); ++round) {
        }
    }
    return QString::fromUtf8(m_process.readAll());
}

bool ProgramRun::StillRuns()
{
    // Without an event loop QProcess learns of its child's end only when asked to wait for it:
    // until then an ended program would count as running, and its last words stay in the pipe.
    return m_process.state() == QProcess::Running && !m_process.waitForFinished(0);
}

QString ProgramRun::Diagnosis()
{
    if (!StillRuns()) {
        return m_process.exitStatus() == QProcess::CrashExit
            ? QStringLiteral("the program crashed")
            : QStringLiteral("the program ended with exit code %1").arg(m_process.exitCode());
    }
    const QString pid = QString::number(m_process.processId());
    QString text = QStringLiteral("the program still runs; its windows: ")
        + WindowsOf(m_process.processId()).join(QStringLiteral(", "));
    if (QStandardPaths::findExecutable(QStringLiteral("gdb")).isEmpty()) {
        return text;
    }
    QProcess gdb;
    gdb.setProcessChannelMode(QProcess::MergedChannels);
    // Attaching halts the program while gdb prints up to 30 frames per thread; batch mode then
    // detaches and quits. If gdb has to be killed after 60 seconds, whatever it printed by then is
    // still returned.
    gdb.start(QStringLiteral("gdb"),
        { QStringLiteral("-batch"), QStringLiteral("-p"), pid, QStringLiteral("-ex"),
            QStringLiteral("thread apply all bt 30") });
    if (!gdb.waitForFinished(60000)) {
        gdb.kill();
        gdb.waitForFinished(1000);
    }
    return text + QStringLiteral("\nits threads:\n") + QString::fromUtf8(gdb.readAll());
}

int ProgramRun::StartAgain(const QStringList& files, qint64* elapsedMs, QString* output)
{
    // A separate process object leaves the first run untouched. This start gets neither the dump
    // option nor the extra variables given to the first one.
    QProcess later;
    later.setProcessEnvironment(Environment());
    later.setProcessChannelMode(QProcess::MergedChannels);
    later.setWorkingDirectory(m_home);
    QElapsedTimer timer;
    timer.start();
    later.start(Program, files);
    // On this return the two out parameters stay unset; on every later path both are written, so
    // the pointers must be valid.
    if (!later.waitForStarted(10000)) {
        return DidNotEnd;
    }
    const int exit = ExitOf(later, 60000);
    *elapsedMs = timer.elapsed();
    *output = QString::fromUtf8(later.readAll());
    return exit;
}

SystemTray::~SystemTray()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void SystemTray::Start(const QProcessEnvironment& environment)
{
    m_process.setProcessEnvironment(environment);
    m_process.start(QStringLiteral("trayer"), { QStringLiteral("--edge"), QStringLiteral("top") });
    ASSERT_TRUE(m_process.waitForStarted(10000));
    // A started process has not necessarily claimed the tray selection yet; the pause gives it
    // time to do so.
    QThread::msleep(1500);
}

} // namespace Zelmar::Test::XServer
