// The preferences as a user reaches them: opened from the running program's window, changed,
// confirmed, and found again at the next start.

#include "XServerSession.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <iostream>

using namespace Zelmar::Test::XServer;

namespace {

struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

Geometry GeometryOf(const QString& window)
{
    Geometry geometry;
    for (const QString& line : RunTool(QStringLiteral("xwininfo"), { QStringLiteral("-id"), window }).split('\n')) {
        const QString value = line.section(':', 1).trimmed();
        if (line.contains(QLatin1String("Absolute upper-left X"))) {
            geometry.x = value.toInt();
        } else if (line.contains(QLatin1String("Absolute upper-left Y"))) {
            geometry.y = value.toInt();
        } else if (line.trimmed().startsWith(QLatin1String("Width"))) {
            geometry.width = value.toInt();
        } else if (line.trimmed().startsWith(QLatin1String("Height"))) {
            geometry.height = value.toInt();
        }
    }
    return geometry;
}

QImage Screenshot(const QString& window, const QString& name)
{
    QDir().mkpath(Screenshots);
    const Geometry g = GeometryOf(window);
    QScreen* screen = Gui().primaryScreen();
    const QImage image = screen ? screen->grabWindow(0, g.x, g.y, g.width, g.height).toImage() : QImage();
    EXPECT_TRUE(image.save(Screenshots + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
    return image;
}

class PreferencesRun {
public:
    explicit PreferencesRun(const QString& home)
        : m_home(home)
    {
    }
    ~PreferencesRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    void Start()
    {
        QProcessEnvironment environment = ProgramEnvironment(m_home);
        environment.remove(QStringLiteral("OSTREL_TEST_SHARE_HOME"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setWorkingDirectory(m_home);
        m_process.start(Program, QStringList());
        ASSERT_TRUE(m_process.waitForStarted(10000));
    }

    // A visible window of the program whose title matches, the splash left out.
    QString WaitForWindow(const QString& title)
    {
        QString found;
        WaitFor(
            [&] {
                const QStringList windows = RunTool(QStringLiteral("xdotool"),
                    { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                        QString::number(m_process.processId()), QStringLiteral("--name"), title })
                                                .split('\n', Qt::SkipEmptyParts);
                for (const QString& window : windows) {
                    const QString type = RunTool(QStringLiteral("xprop"),
                        { QStringLiteral("-id"), window, QStringLiteral("_NET_WM_WINDOW_TYPE") });
                    const QString name
                        = RunTool(QStringLiteral("xdotool"), { QStringLiteral("getwindowname"), window });
                    if (!type.contains(QLatin1String("SPLASH")) && GeometryOf(window).width >= 300
                        && name.contains(QRegularExpression(title))) {
                        found = window;
                        return true;
                    }
                }
                return false;
            },
            30000);
        return found;
    }

    void Keys(const QString& window, const QString& keys)
    {
        RunTool(QStringLiteral("xdotool"), { QStringLiteral("windowactivate"), QStringLiteral("--sync"), window });
        RunTool(QStringLiteral("xdotool"), { QStringLiteral("windowfocus"), QStringLiteral("--sync"), window });
        RunTool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys });
    }

    int Quit()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
            return -1000;
        }
        return m_process.exitCode();
    }

    QString Output() { return QString::fromUtf8(m_process.readAll()); }

private:
    QString m_home;
    QProcess m_process;
};

QString MissingPrerequisite()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        return QStringLiteral("no X server (DISPLAY is not set): run the test through xvfb-run");
    }
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        return QStringLiteral("xdotool is not installed (scripts/setup installs it)");
    }
    if (!QFileInfo(Program).isExecutable()) {
        return QStringLiteral("the program is not built: ") + Program;
    }
    return QString();
}

// Tab centres and option rows, from the dialog's top-left corner (its layout is fixed in width);
// OK sits 160 and 45 pixels from its bottom-right corner.
const QPoint GeneralTab(70, 45);
const QPoint ConvertTab(140, 45);
const QPoint AccelerationTab(230, 45);
const QPoint AutoUpdateRow(120, 112);

TEST(PreferencesInXServer, AChangeConfirmedWithOkIsKeptAfterARestart)
{
    const QString missing = MissingPrerequisite();
    if (!missing.isEmpty()) {
        GTEST_SKIP() << missing.toStdString();
    }
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString product = QDir::cleanPath(home.path()) + QStringLiteral("/config/MediaOstrel/Product.ini");

    {
        PreferencesRun run(QDir::cleanPath(home.path()));
        run.Start();
        const QString main = run.WaitForWindow(QStringLiteral("^MediaOstrel"));
        ASSERT_FALSE(main.isEmpty()) << run.Output().toStdString();
        QThread::msleep(1500);
        run.Keys(main, QStringLiteral("ctrl+comma"));
        const QString dialog = run.WaitForWindow(QStringLiteral("^Preferences$"));
        ASSERT_FALSE(dialog.isEmpty()) << run.Output().toStdString();
        QThread::msleep(500);
        const Geometry g = GeometryOf(dialog);
        Screenshot(dialog, QStringLiteral("preferences-general"));
        Click(QPoint(g.x + ConvertTab.x(), g.y + ConvertTab.y()));
        QThread::msleep(500);
        Screenshot(dialog, QStringLiteral("preferences-convert"));
        Click(QPoint(g.x + AccelerationTab.x(), g.y + AccelerationTab.y()));
        QThread::msleep(500);
        Screenshot(dialog, QStringLiteral("preferences-acceleration"));
        Click(QPoint(g.x + GeneralTab.x(), g.y + GeneralTab.y()));
        QThread::msleep(300);
        // The automatic update check, switched off by its text, then OK.
        Click(QPoint(g.x + AutoUpdateRow.x(), g.y + AutoUpdateRow.y()));
        QThread::msleep(300);
        Screenshot(dialog, QStringLiteral("preferences-general-changed"));
        Click(QPoint(g.x + g.width - 160, g.y + g.height - 45));
        ASSERT_TRUE(WaitFor([&] { return RunTool(QStringLiteral("xdotool"),
                                             { QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--name"), QStringLiteral("^Preferences$") })
                                      .isEmpty(); },
            10000));
        EXPECT_EQ(run.Quit(), 0);
    }
    ASSERT_TRUE(QFile::exists(product));

    EXPECT_FALSE(QSettings(product, QSettings::IniFormat).value(QStringLiteral("autoUpdate"), true).toBool());

    // The next start shows the option as it was left, and Cancel changes nothing.
    PreferencesRun again(QDir::cleanPath(home.path()));
    again.Start();
    const QString main = again.WaitForWindow(QStringLiteral("^MediaOstrel"));
    ASSERT_FALSE(main.isEmpty());
    QThread::msleep(1500);
    again.Keys(main, QStringLiteral("ctrl+comma"));
    const QString dialog = again.WaitForWindow(QStringLiteral("^Preferences$"));
    ASSERT_FALSE(dialog.isEmpty());
    QThread::msleep(500);
    const Geometry g = GeometryOf(dialog);
    Screenshot(dialog, QStringLiteral("preferences-after-restart"));
    Click(QPoint(g.x + AutoUpdateRow.x(), g.y + AutoUpdateRow.y()));
    again.Keys(dialog, QStringLiteral("Escape"));
    QThread::msleep(500);
    EXPECT_EQ(again.Quit(), 0);
    EXPECT_FALSE(QSettings(product, QSettings::IniFormat).value(QStringLiteral("autoUpdate"), true).toBool());
}

} // namespace
