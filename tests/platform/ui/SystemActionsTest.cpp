/*
 * Checks the power-off, hibernate and show-in-folder actions against fake D-Bus services on a
 * private message bus. The fixture starts a daemon, learns its address from its output and catches
 * every file URL the code would open. A test offers a fake on one connection and calls the code
 * under test on another, so each request crosses the bus. The login fake runs on a second thread
 * because its caller blocks, while the file manager fake answers only when the test pumps events.
 * Teardown closes the connections before it stops the thread and the daemon.
 */
#include "ui/QtUtil/SystemActions.h"

#include "support/EventWait.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace Zelmar::Util;

namespace {

using Zelmar::Test::ProcessEventsUntil;

// Stands for logind. Lives on a thread of its own, since the caller blocks on the reply.
class FakeLoginManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    // The slots run on the service thread while the test body reads these from its own, so all
    // four are atomic.
    std::atomic<int> powerOffCalls { 0 };
    std::atomic<int> hibernateCalls { 0 };
    // Starts as true, so reading false after a call shows that the argument really arrived.
    std::atomic<bool> lastInteractive { true };
    std::atomic<bool> refuse { false };

public Q_SLOTS:
    void PowerOff(bool interactive) { Answer(powerOffCalls, interactive); }
    void Hibernate(bool interactive) { Answer(hibernateCalls, interactive); }

private:
    // Counts the call before refusing it, so a test can tell a refused request from one that never
    // came. Without the error reply, Qt answers with an empty success when the slot returns.
    void Answer(std::atomic<int>& calls, bool interactive)
    {
        ++calls;
        lastInteractive = interactive;
        if (refuse) {
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Not allowed"));
        }
    }
};

// Stays on the test's thread, so plain fields are enough, but ShowItems runs only while that
// thread processes events.
class FakeFileManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shownUris;
    int calls = 0;
    bool refuse = false;

public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        Q_UNUSED(startupId)
        shownUris = uris;
        ++calls;
        if (refuse) {
            sendErrorReply(QDBusError::Failed, QStringLiteral("Cannot show"));
        }
    }
};

// Qt calls the URL handler by method name, so Open has to remain a slot with a single QUrl
// parameter.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void Open(const QUrl& url) { opened << url; }
};

} // namespace

// A private message bus, so that no test ever reaches the machine's real logind or file manager.
class SystemActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        // A skip leaves SetUp here and the test body does not run. TearDown still does, and copes
        // with a daemon and a thread that were never started.
        if (daemon.isEmpty()) {
            GTEST_SKIP() << "dbus-daemon is not installed";
        }
        ASSERT_TRUE(m_folder.isValid());
        // The socket is made in the temporary folder, and its address is printed to standard
        // output, where the loop below reads it. Without forking the daemon stays a direct child,
        // so killing the process in TearDown ends it.
        m_daemon.start(daemon,
            { QStringLiteral("--session"), QStringLiteral("--address=unix:dir=") + m_folder.path(),
                QStringLiteral("--nofork"), QStringLiteral("--print-address=1") });
        ASSERT_TRUE(m_daemon.waitForStarted(5000));
        QElapsedTimer timer;
        timer.start();
        // One read may bring only part of the line, so this waits in steps of 100 ms until a whole
        // line is there or 5 seconds have passed.
        while (!m_daemon.canReadLine() && timer.elapsed() < 5000) {
            m_daemon.waitForReadyRead(100);
        }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        ASSERT_FALSE(m_address.isEmpty()) << "the private bus did not start";

        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "Open");
        m_serviceThread.start();
    }

    void TearDown() override
    {
        // The handler refers to m_urls, which dies with the fixture, so it must not stay
        // registered.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        // Qt keeps connections by name for the whole process. If "caller" stayed open, the next
        // test would get this connection back, to a bus that is gone.
        for (const QString& name : m_connections) {
            QDBusConnection::disconnectFromBus(name);
        }
        m_serviceThread.quit();
        // Destroying a QThread that still runs aborts the program, so the wait must finish before
        // the fixture goes.
        m_serviceThread.wait();
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }

    QDBusConnection Connect(const QString& name)
    {
        // Noted before connecting, so that a failed connection is closed in TearDown too.
        m_connections << name;
        return QDBusConnection::connectToBus(m_address, name);
    }

    // Offers object under service at path, on a connection of its own.
    void Offer(QObject* object, const QString& service, const QString& path)
    {
        // The name is built from the service, as in "service-org.freedesktop.login1", which a test
        // can use to close this connection early.
        QDBusConnection connection = Connect(QStringLiteral("service-") + service);
        ASSERT_TRUE(connection.isConnected());
        ASSERT_TRUE(connection.registerService(service));
        ASSERT_TRUE(connection.registerObject(path, object, QDBusConnection::ExportAllSlots));
    }

    // Declared before the daemon and so destroyed after it, since the daemon's socket lies in this
    // folder.
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
    QThread m_serviceThread;
    UrlRecorder m_urls;
};

TEST_F(SystemActions, PowerOffAndHibernateAskLogindWithoutInteraction)
{
    auto login = std::make_unique<FakeLoginManager>();
    // Moved before it is registered, so that every call is delivered on the service thread. On
    // this thread the blocked caller would wait for itself.
    login->moveToThread(&m_serviceThread);
    Offer(login.get(), QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"));
    QDBusConnection caller = Connect(QStringLiteral("caller"));

    EXPECT_TRUE(Details::CallLoginManager(caller, QStringLiteral("PowerOff")));
    EXPECT_EQ(login->powerOffCalls, 1);
    EXPECT_FALSE(login->lastInteractive);
    EXPECT_TRUE(Details::CallLoginManager(caller, QStringLiteral("Hibernate")));
    EXPECT_EQ(login->hibernateCalls, 1);

    login->refuse = true;
    EXPECT_FALSE(Details::CallLoginManager(caller, QStringLiteral("PowerOff")));
    // The count went from 1 to 2, so the failure came from the refusal and not from a request that
    // was never sent.
    EXPECT_EQ(login->powerOffCalls, 2);
    QDBusConnection::disconnectFromBus(QStringLiteral("service-org.freedesktop.login1"));
    // The object belongs to the service thread, so its deletion is handed to that thread once the
    // connection is closed. Releasing the pointer keeps this thread from deleting it as well.
    QMetaObject::invokeMethod(login.release(), &QObject::deleteLater);
}

TEST_F(SystemActions, PowerOffFailsWithoutLogindOrWithoutBus)
{
    // The bus works here, but this test has put nobody behind the login service's name.
    EXPECT_FALSE(Details::CallLoginManager(Connect(QStringLiteral("caller")), QStringLiteral("PowerOff")));
    const QDBusConnection nowhere
        = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("nowhere"));
    // This connection does not go through Connect, so its name has to be noted by hand.
    m_connections << QStringLiteral("nowhere");
    EXPECT_FALSE(Details::CallLoginManager(nowhere, QStringLiteral("Hibernate")));
}

TEST_F(SystemActions, ExploreFileSelectsTheFilesAsEncodedUris)
{
    FakeFileManager fileManager;
    Offer(
        &fileManager, QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"));
    // One name is absolute and the other is relative to the folder. A space becomes %20, and #
    // becomes %23, since a bare # would start a URL's fragment.
    Details::ExploreFileOn(Connect(QStringLiteral("caller")), QStringLiteral("/videos/out put"),
        { QStringLiteral("/videos/out put/clip #1.mp4"), QStringLiteral("фильм.mkv") });
    ASSERT_TRUE(ProcessEventsUntil([&fileManager]() { return fileManager.calls == 1; }));
    EXPECT_EQ(fileManager.shownUris,
        (QStringList { QStringLiteral("file:///videos/out%20put/clip%20%231.mp4"),
            QStringLiteral("file:///videos/out%20put/%D1%84%D0%B8%D0%BB%D1%8C%D0%BC.mkv") }));
    EXPECT_TRUE(m_urls.opened.isEmpty());
}

TEST_F(SystemActions, ExploreFileOpensTheFolderWhenTheFileManagerFails)
{
    FakeFileManager fileManager;
    fileManager.refuse = true;
    Offer(
        &fileManager, QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"));
    Details::ExploreFileOn(
        Connect(QStringLiteral("caller")), QStringLiteral("/videos/out"), { QStringLiteral("/videos/out/a.mp4") });
    // The folder is opened only after the error reply has come back, so the test waits for the URL
    // and not for the call.
    ASSERT_TRUE(ProcessEventsUntil([this]() { return !m_urls.opened.isEmpty(); }));
    EXPECT_EQ(m_urls.opened, QList<QUrl> { QUrl::fromLocalFile(QStringLiteral("/videos/out")) });
}

TEST_F(SystemActions, ExploreFileWithoutFilesOrBusOpensTheFolderAtOnce)
{
    Details::ExploreFileOn(Connect(QStringLiteral("caller")), QStringLiteral("/videos/a"), {});
    const QDBusConnection nowhere
        = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("nowhere"));
    m_connections << QStringLiteral("nowhere");
    Details::ExploreFileOn(nowhere, QStringLiteral("/videos/b"), { QStringLiteral("/videos/b/x.mp4") });
    // No events are processed in this test, so both folders must have been opened inside the calls
    // themselves, in call order.
    EXPECT_EQ(m_urls.opened,
        (QList<QUrl> {
            QUrl::fromLocalFile(QStringLiteral("/videos/a")), QUrl::fromLocalFile(QStringLiteral("/videos/b")) }));
}

#include "SystemActionsTest.moc"
