/*
 * Checks which calls the keeper makes on the session bus, with the test thread playing the
 * desktop's service and a second thread playing the engine. Each test registers a fake service,
 * drives the keeper through OnEngineThread, then compares what the fake recorded. The fake answers
 * only while the test thread processes events, so each wait here pumps the event loop. Without a
 * session bus, or with the service name already taken, the tests are skipped.
 */
#include "playback/PlaybackEngine/ScreenSaverAwakeKeeper.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

#include <functional>
#include <future>

using namespace Zelmar::Player;

namespace {

// The desktop's screen saver service as the keeper meets it on the session bus.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList applications;
    QList<uint> released;
    // Raised before it is returned, so the first hold gets 42 and a second one would get 43.
    uint nextCookie = 41;

public slots:
    uint Inhibit(const QString& application, const QString&)
    {
        applications << application;
        return ++nextCookie;
    }
    void UnInhibit(uint cookie) { released << cookie; }
};

// Runs the call on another thread, as the engine does, while this thread answers for the service.
void OnEngineThread(const std::function<void()>& call)
{
    auto done = std::async(std::launch::async, call);
    // Inhibit runs on the thread that owns the service object, which is this one. Merely blocking
    // on the future would leave a caller that waits for its reply stuck.
    while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Rethrows here whatever the call threw on its own thread.
    done.get();
}

bool SpinUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Asked once more after the loop, so a condition met during the last round of events still
    // counts.
    return condition();
}

class ScreenSaverAwakeKeeperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bus = std::make_unique<QDBusConnection>(QDBusConnection::sessionBus());
        if (!bus->isConnected()) {
            GTEST_SKIP() << "no session bus here; this runs again under dbus-run-session (PlaybackAwakeOnSessionBus)";
        }
        // The object goes up before the name, so whoever finds the name finds something behind it.
        ASSERT_TRUE(bus->registerObject(
            QStringLiteral("/org/freedesktop/ScreenSaver"), &service, QDBusConnection::ExportAllSlots));
        if (!bus->registerService(QStringLiteral("org.freedesktop.ScreenSaver"))) {
            GTEST_SKIP() << "the session bus already has a screen saver service";
        }
    }
    void TearDown() override
    {
        // Also runs after a skip in SetUp. The connection is shared by the process, and the path
        // must be free again before the next test can register its own service there.
        if (bus && bus->isConnected()) {
            bus->unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
            bus->unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
        }
    }

    std::unique_ptr<QDBusConnection> bus;
    FakeScreenSaver service;
};

TEST_F(ScreenSaverAwakeKeeperTest, HoldsOnceAndReleasesWithTheCookieItGot)
{
    ScreenSaverAwakeKeeper keeper;
    OnEngineThread([&] {
        keeper.Hold();
        keeper.Hold();
    });
    EXPECT_EQ(service.applications, QStringList { QStringLiteral("MediaOstrel") }) << "one hold, however often asked";

    OnEngineThread([&] { keeper.Release(); });
    // The release may reach the fake after Release has returned, so it is waited for.
    ASSERT_TRUE(SpinUntil([&] { return !service.released.isEmpty(); }));
    EXPECT_EQ(service.released, QList<uint> { 42 });
}

TEST_F(ScreenSaverAwakeKeeperTest, GoingAwayReleasesTheHold)
{
    {
        auto keeper = std::make_unique<ScreenSaverAwakeKeeper>();
        OnEngineThread([&] { keeper->Hold(); });
        ASSERT_EQ(service.applications.size(), 1);
        // The keeper is destroyed on the engine's thread while still holding, with no Release
        // before it.
        OnEngineThread([&] { keeper.reset(); });
    }
    ASSERT_TRUE(SpinUntil([&] { return !service.released.isEmpty(); }));
    EXPECT_EQ(service.released, QList<uint> { 42 });
}

TEST_F(ScreenSaverAwakeKeeperTest, AReleaseWithoutAHoldSendsNothing)
{
    ScreenSaverAwakeKeeper keeper;
    OnEngineThread([&] { keeper.Release(); });
    // Long enough for a stray call to arrive.
    SpinUntil([] { return false; }, 300);
    EXPECT_TRUE(service.released.isEmpty());
}

} // namespace

#include "ScreenSaverAwakeKeeperTest.moc"
