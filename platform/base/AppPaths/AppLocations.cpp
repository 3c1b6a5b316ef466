/*
 * Works out the folders afresh on each GetLocations call and returns them as a plain value,
 * searching the disk for the shipped files but taking the user folders as Qt names them, without
 * checking or creating them.
 */
#include "base/AppPaths/AppLocations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Zelmar::Core {

namespace {

const char* const DataFolderName = "mediaostrel";

ioPath ToPath(const QString& folder)
{
    // cleanPath resolves the ".." textually: "/usr/bin/../share" becomes "/usr/share".
    return ioPath(QDir::cleanPath(folder).toStdString());
}

QString FindApplicationFolder()
{
    QStringList candidates;
    // applicationDirPath needs the application object; without one the installed layout is
    // simply not a candidate.
    if (QCoreApplication::instance()) {
        candidates << QCoreApplication::applicationDirPath() + "/../share/" + DataFolderName;
    }
#ifdef MEDIAOSTREL_RESOURCES_DIR
    candidates << QStringLiteral(MEDIAOSTREL_RESOURCES_DIR);
#endif
    // Qt lists the user's own data folder before the system-wide ones, so a copy there is found
    // first.
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        candidates << folder + "/" + DataFolderName;
    }
    for (const QString& candidate : candidates) {
        // A plain file of that name is passed over.
        if (QFileInfo(candidate).isDir()) {
            return QFileInfo(candidate).absoluteFilePath();
        }
    }
    // The folder returned here does not exist, so a caller must still expect opening files in it
    // to fail.
    return candidates.isEmpty() ? QString() : QFileInfo(candidates.front()).absoluteFilePath();
}

} // namespace

AppLocations AppLocations::GetLocations()
{
    AppLocations locations;
    locations.m_applicationFolder = ToPath(FindApplicationFolder());
    locations.m_userConfigFolder = ToPath(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    locations.m_userDataFolder = ToPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    locations.m_userCacheFolder = ToPath(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    return locations;
}

} // namespace Zelmar::Core
