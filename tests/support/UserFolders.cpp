/*
 * Points the home and XDG folders of this process into a temporary folder, which must outlive
 * their use. It has to run before anything looks these paths up; both early returns leave the
 * environment as it was.
 */
#include "support/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace Zelmar { namespace Test {

bool IsolateUserFolders(const QTemporaryDir& home)
{
    if (!home.isValid()) {
        return false;
    }
    if (!qEnvironmentVariableIsEmpty("OSTREL_TEST_SHARE_HOME")) {
        return true;
    }
    const QByteArray root = home.path().toUtf8();
    for (const char* name : {"config", "data", "cache", "runtime"}) {
        QDir(home.path()).mkpath(QString::fromLatin1(name));
    }
    // The XDG rules want the runtime folder open to its owner alone.
    QFile::setPermissions(home.path() + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv("HOME", root.constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/runtime").constData(), 1);
    return true;
}

}} // namespace Zelmar::Test
