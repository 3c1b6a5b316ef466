#include "base/AppPaths/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace Zelmar::Core {

namespace {

// A folder that another user made first (the shared temporary folder is open to all) would let
// that user take the lock names and the sockets: only a folder of our own, closed to others, will do.
bool MakeOwnFolder(const QString& folder)
{
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        return false;
    }
    const QFileInfo info(folder);
    if (info.isSymLink() || !info.isDir() || info.ownerId() != getuid()) {
        return false;
    }
    return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

QString PrivateRuntimeFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty()) {
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return runtime;
    }
    const QString shared = QDir::tempPath() + QStringLiteral("/mediaostrel-") + QString::number(getuid());
    if (MakeOwnFolder(shared)) {
        return shared;
    }
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/mediaostrel-runtime");
    MakeOwnFolder(cache);
    return cache;
}

} // namespace Zelmar::Core
