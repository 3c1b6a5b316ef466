/*
 * Ties crash reporting to one object's lifetime: construction installs the reporter with the
 * folder and application number, destruction uninstalls it, and the default folder is built from
 * Qt's cache location.
 */
#include "base/CrashReportSetup/CrashHandlerInitializer.h"

#include "base/CrashReport/CrashReporter.h"

#include <QStandardPaths>

namespace Zelmar { namespace Tracking {

CrashHandlerInitializer::CrashHandlerInitializer(int appType, const ioPath& reportFolder)
{
    CrashHandler::CrashReporter::Install(reportFolder, appType);
}

CrashHandlerInitializer::~CrashHandlerInitializer()
{
    CrashHandler::CrashReporter::Uninstall();
}

ioPath CrashHandlerInitializer::DefaultReportFolder()
{
    return ioPath(QStandardPaths::writableLocation(QStandardPaths::CacheLocation).toStdString()) / "crash-reports";
}

}} // namespace Zelmar::Tracking
