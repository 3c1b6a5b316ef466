#include "base/LogControl/GlogSetup.h"

#include "base/Exception/Exception.h"
#include "base/FilePath/ProductTemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <glog/logging.h>

#include <mutex>

#include <unistd.h>

namespace Zelmar {
namespace Logging {

namespace {

std::mutex g_mutex;
// glog keeps a pointer to the program name, so it lives here for the whole process.
std::string g_programName;
std::string g_logFolder;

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
    // The link to the latest log is made by LinkLatestLogHere, once this run is known to be the
    // one that goes on.
    google::SetLogSymlink(google::GLOG_INFO, "");
    g_logFolder = logFolder.string();
    return true;
}

bool LinkLatestLogHere()
{
    std::string folder;
    std::string program;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!google::IsGoogleLoggingInitialized() || g_logFolder.empty()) {
            return false;
        }
        folder = g_logFolder;
        program = g_programName;
    }
    // The file exists once a line was written; glog names it "<program>.<host>.<user>.log.INFO.
    // <date>-<time>.<pid>", and this process's newest one is its log.
    google::FlushLogFiles(google::GLOG_INFO);
    const QString suffix = QStringLiteral(".") + QString::number(::getpid());
    const QDir logs(QString::fromStdString(folder));
    const QFileInfoList candidates = logs.entryInfoList(
        { QString::fromStdString(program) + QStringLiteral(".*.log.INFO.*") + suffix }, QDir::Files, QDir::Time);
    if (candidates.isEmpty()) {
        return false;
    }
    const QByteArray target = QFile::encodeName(candidates.front().fileName());
    const QByteArray link = QFile::encodeName(logs.filePath(QString::fromStdString(program) + QStringLiteral(".INFO")));
    const QByteArray fresh = link + suffix.toUtf8() + ".new";
    ::unlink(fresh.constData());
    // Made beside and moved over the old link in one step, so the link is never missing.
    if (::symlink(target.constData(), fresh.constData()) != 0 || ::rename(fresh.constData(), link.constData()) != 0) {
        ::unlink(fresh.constData());
        return false;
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
