#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <cstdlib>

namespace {

// Each test process gets its own home for settings, data, caches and runtime files, so a test
// never reads or writes the developer's own configuration and tests can run in parallel.
void IsolateUserFolders(const QTemporaryDir& home)
{
    const QByteArray root = home.path().toUtf8();
    for (const char* name : {"config", "data", "cache", "runtime"}) {
        QDir(home.path()).mkpath(QString::fromLatin1(name));
    }
    QFile::setPermissions(home.path() + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv("HOME", root.constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/runtime").constData(), 1);
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir home;
    if (!home.isValid()) {
        return 2;
    }
    // A test may start this binary again as a second process that must share its folders.
    if (qEnvironmentVariableIsEmpty("OSTREL_TEST_SHARE_HOME")) {
        IsolateUserFolders(home);
    }

    ::testing::InitGoogleMock(&argc, argv);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("MediaOstrelTests"));
    QCoreApplication::setApplicationName(QStringLiteral("MediaOstrelTests"));
    return RUN_ALL_TESTS();
}
