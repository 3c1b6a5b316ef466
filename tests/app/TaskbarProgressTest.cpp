/*
 * Runs a private D-Bus session bus as a child process and checks what a progress object sends over
 * it. The fixture starts the daemon, reads its address from its output and opens two connections:
 * one for the object under test, one for a listening dock. Signals reach the dock's slot through
 * the Qt event loop and collect in its list, which the test reads after spinning that loop. The
 * listener's match rule has to be on the bus before the first signal goes out. A second test uses
 * the same object on a connection that did not open.
 */
#include "MainWindow/TaskbarProgress.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QVariantMap>

#include <functional>
#include <memory>

using namespace Zelmar;

namespace {

// What a dock hears of the launcher entry.
class Dock : public QObject {
    Q_OBJECT
public:
    // The progress of -1 lies outside the 0 to 1 scale, so a signal without that property cannot
    // pass for a real value.
    struct Update {
        QString application;
        double progress = -1;
        bool visible = false;
    };
    QList<Update> updates;

public slots:
    void OnUpdate(const QDBusMessage& message)
    {
        // value() past the end of the list gives an invalid QVariant, so a short message yields
        // defaults and does not assert.
        const QList<QVariant> arguments = message.arguments();
        Update update;
        update.application = arguments.value(0).toString();
        // QtDBus hands over a nested map still marshalled, so it must be cast from QDBusArgument
        // before its entries can be read.
        const QVariantMap properties = qdbus_cast<QVariantMap>(arguments.value(1).value<QDBusArgument>());
        update.progress = properties.value(QStringLiteral("progress"), -1.0).toDouble();
        update.visible = properties.value(QStringLiteral("progress-visible")).toBool();
        updates << update;
    }
};

// Polls in slices of up to 10 ms and tests the condition once more after the deadline. A condition
// that stays false makes it a plain wait.
bool SpinUntil(const std::function<bool()>& condition, int timeoutMs = 15000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return condition();
}

// A session bus of the test's own, so that nothing of the desktop's is needed or disturbed.
class TaskbarProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            GTEST_SKIP() << "dbus-daemon is not installed (package dbus)";
        }
        // Without forking the daemon stays this QProcess's own child, so terminate() reaches it.
        // Its address goes to descriptor 1, the output read below.
        bus.start(
            daemon, { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1") });
        ASSERT_TRUE(bus.waitForStarted(5000));
        ASSERT_TRUE(SpinUntil([this] { return bus.canReadLine(); })) << "the bus did not say its address";
        address = QString::fromUtf8(bus.readLine()).trimmed();
        listener = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("dock")));
        sender = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("program")));
        ASSERT_TRUE(listener->isConnected());
        ASSERT_TRUE(sender->isConnected());
        // The empty service name accepts the signal from whichever connection sends it.
        ASSERT_TRUE(listener->connect(QString(), TaskbarProgress::ObjectPath(),
            QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"), &dock,
            SLOT(OnUpdate(QDBusMessage))));
        // The match rule travels without waiting; a call answered after it makes sure the bus
        // has it before anything is sent.
        ASSERT_TRUE(listener->interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus")).value());
    }
    void TearDown() override
    {
        // The handles go first, because a named connection closes only once its last
        // QDBusConnection is gone.
        listener.reset();
        sender.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("dock"));
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
        // A skipped test never started the daemon.
        if (bus.state() != QProcess::NotRunning) {
            bus.terminate();
            bus.waitForFinished(5000);
        }
    }

    QProcess bus;
    QString address;
    std::unique_ptr<QDBusConnection> listener;
    std::unique_ptr<QDBusConnection> sender;
    Dock dock;
};

TEST_F(TaskbarProgressTest, TheDockHearsTheProgressOnceAndItsEnd)
{
    // Five calls make three signals: 0.4 for 40, 1.0 for 140 cut to 100, and the hiding. The
    // repeated 40 and the second Clear send nothing.
    TaskbarProgress progress(*sender, QStringLiteral("application://mediaostrel.desktop"));
    progress.SetProgress(40);
    progress.SetProgress(40);
    progress.SetProgress(140);
    progress.Clear();
    progress.Clear();
    ASSERT_TRUE(SpinUntil([this] { return dock.updates.size() >= 3; }));
    // Listens 200 ms longer so that a fourth signal would be counted.
    SpinUntil([] { return false; }, 200);
    ASSERT_EQ(dock.updates.size(), 3) << "an unchanged value is not sent again";
    EXPECT_EQ(dock.updates[0].application, "application://mediaostrel.desktop");
    EXPECT_DOUBLE_EQ(dock.updates[0].progress, 0.4);
    EXPECT_TRUE(dock.updates[0].visible);
    EXPECT_DOUBLE_EQ(dock.updates[1].progress, 1.0) << "held to the whole";
    EXPECT_FALSE(dock.updates[2].visible);
    EXPECT_FALSE(progress.IsShown());
}

TEST(TaskbarProgressWithoutBusTest, NothingFailsWithoutABus)
{
    QDBusConnection none
        = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none"));
    ASSERT_FALSE(none.isConnected());
    TaskbarProgress progress(none, TaskbarProgress::DefaultApplicationUri());
    progress.SetProgress(10);
    EXPECT_TRUE(progress.IsShown());
    progress.Clear();
    EXPECT_FALSE(progress.IsShown());
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
    EXPECT_TRUE(TaskbarProgress::DefaultApplicationUri().startsWith(QLatin1String("application://")));
    EXPECT_TRUE(TaskbarProgress::DefaultApplicationUri().endsWith(QLatin1String(".desktop")));
}

} // namespace

#include "TaskbarProgressTest.moc"
