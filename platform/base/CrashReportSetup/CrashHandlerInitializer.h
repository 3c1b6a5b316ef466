#pragma once

#include "base/FilePath/ioPath.h"

namespace Zelmar { namespace Tracking {

// Sets up crash reporting for the life of the object: crash reports go to reportFolder, which by
// default is "<user cache>/crash-reports" (Qt's CacheLocation: set the organisation and application
// names first). appType names the application in the reports; 0 is MediaOstrel itself. A folder
// that cannot be made is logged and the reports go to stderr instead: start-up goes on.
class CrashHandlerInitializer {
public:
    explicit CrashHandlerInitializer(int appType, const ioPath& reportFolder = DefaultReportFolder());
    ~CrashHandlerInitializer();
    CrashHandlerInitializer(const CrashHandlerInitializer&) = delete;
    CrashHandlerInitializer& operator=(const CrashHandlerInitializer&) = delete;

    static ioPath DefaultReportFolder();
};

}} // namespace Zelmar::Tracking
