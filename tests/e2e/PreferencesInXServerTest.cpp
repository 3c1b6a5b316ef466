// The preferences as a user reaches them: opened from the running program's window, changed,
// confirmed, and found again at the next start.

#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPoint>
#include <QSettings>
#include <QThread>

using namespace Zelmar::Test::XServer;

namespace {

// A visible window of the program whose title matches, the splash left out.
QString WaitForWindow(const ProgramRun& run, const QString& title)
{
    QString found;
    WaitFor([&] { return !(found = VisibleWindowOf(run.Pid(), title, 300)).isEmpty(); }, WindowTimeoutMs);
    return found;
}

void Keys(ProgramRun& run, const QString& window, const QString& keys)
{
    RunTool(QStringLiteral("xdotool"), { QStringLiteral("windowactivate"), QStringLiteral("--sync"), window });
    run.Type(window, keys);
}

// The dialog opened from the main window with Ctrl+, once it is shown.
QString OpenPreferences(ProgramRun& run)
{
    const QString main = WaitForWindow(run, QStringLiteral("^MediaOstrel"));
    if (main.isEmpty()) {
        return QString();
    }
    QThread::msleep(1500);
    Keys(run, main, QStringLiteral("ctrl+comma"));
    const QString dialog = WaitForWindow(run, QStringLiteral("^Preferences$"));
    QThread::msleep(500);
    return dialog;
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
    // Both starts are the same user's: one home.
    ProgramRun run;
    const QString product = run.Home() + QStringLiteral("/config/MediaOstrel/Product.ini");
    const auto click = [](const WindowGeometry& g, const QPoint& at) { Click(QPoint(g.x + at.x(), g.y + at.y())); };

    run.StartWith({});
    {
        const QString dialog = OpenPreferences(run);
        ASSERT_FALSE(dialog.isEmpty()) << run.Output().toStdString();
        const WindowGeometry g = GeometryOf(dialog);
        Screenshot(dialog, QStringLiteral("preferences-general"));
        click(g, ConvertTab);
        QThread::msleep(500);
        Screenshot(dialog, QStringLiteral("preferences-convert"));
        click(g, AccelerationTab);
        QThread::msleep(500);
        Screenshot(dialog, QStringLiteral("preferences-acceleration"));
        click(g, GeneralTab);
        QThread::msleep(300);
        // The automatic update check, switched off by its text, then OK.
        click(g, AutoUpdateRow);
        QThread::msleep(300);
        Screenshot(dialog, QStringLiteral("preferences-general-changed"));
        Click(QPoint(g.x + g.width - 160, g.y + g.height - 45));
        ASSERT_TRUE(WaitFor([] { return AnyVisibleWindow(QStringLiteral("^Preferences$")).isEmpty(); }, 10000));
        EXPECT_EQ(run.Quit(), 0);
    }
    ASSERT_TRUE(QFile::exists(product));

    EXPECT_FALSE(QSettings(product, QSettings::IniFormat).value(QStringLiteral("autoUpdate"), true).toBool());

    // The next start shows the option as it was left, and Cancel changes nothing.
    run.StartWith({});
    const QString dialog = OpenPreferences(run);
    ASSERT_FALSE(dialog.isEmpty());
    const WindowGeometry g = GeometryOf(dialog);
    Screenshot(dialog, QStringLiteral("preferences-after-restart"));
    click(g, AutoUpdateRow);
    Keys(run, dialog, QStringLiteral("Escape"));
    QThread::msleep(500);
    EXPECT_EQ(run.Quit(), 0);
    EXPECT_FALSE(QSettings(product, QSettings::IniFormat).value(QStringLiteral("autoUpdate"), true).toBool());
}

} // namespace
