#include "base/LogControl/GlogSetup.h"

#include "base/Exception/Exception.h"

#include <QStandardPaths>

#include <boost/filesystem/operations.hpp>
#include <glog/logging.h>

#include <mutex>

namespace Zelmar { namespace Logging {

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
    boost::system::error_code error;
    boost::filesystem::create_directories(logFolder.native(), error);
    if (error) {
        ZELMAR_THROW(Core::IOException("Cannot create the log folder \"" + logFolder.string()
            + "\": " + error.message()));
    }
    FLAGS_log_dir = logFolder.string();
    FLAGS_alsologtostderr = true;
    g_programName = programName.empty() ? std::string("MediaOstrel") : programName;
    google::InitGoogleLogging(g_programName.c_str());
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

}} // namespace Zelmar::Logging
