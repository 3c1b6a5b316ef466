#include "base/LogControl/GlogSetup.h"

#include "base/Exception/Exception.h"
#include "base/FilePath/ProductTemporaryFiles.h"

#include <QStandardPaths>

#include <glog/logging.h>

#include <mutex>

namespace Zelmar {
namespace Logging {

namespace {

std::mutex g_mutex;
// glog keeps a pointer to the program name, so it lives here for the whole process.
std::string g_programName;

} // namespace

ioPath DefaultLogFolder()
{
    return ioPath(QStandardPaths::writableLocation(QStandardPaths::CacheLocation).toStdString()) / "logs";
}

bool InitializeGlog(const std::string& programName, const ioPath& logFolder)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (google::IsGoogleLoggingInitialized()) {
        return false;
    }
    // Logs name the user's files and folders: only the user may read them.
    Core::MakePrivateFolder(logFolder);
    FLAGS_log_dir = logFolder.string();
    FLAGS_logfile_mode = 0600;
    FLAGS_alsologtostderr = true;
    g_programName = programName.empty() ? std::string("MediaOstrel") : programName;
    google::InitGoogleLogging(g_programName.c_str());
    // One file holds every line; glog would write each warning and error again into a file of
    // its own severity.
    for (const google::LogSeverity severity : { google::GLOG_WARNING, google::GLOG_ERROR, google::GLOG_FATAL }) {
        google::SetLogDestination(severity, "");
    }
    return true;
}

void ShutdownGlog()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!google::IsGoogleLoggingInitialized()) {
        return;
    }
    google::FlushLogFiles(google::GLOG_INFO);
    google::ShutdownGoogleLogging();
}

} // namespace Logging
} // namespace Zelmar
