/*
 * Initializes the given tracker with nothing but a dump path, and logs whether it accepted it.
 */
#include "Statistics/StatisticsDump.h"

#include "stats/StatsFactory/IApplicationTracker.h"

#include <QFileInfo>
#include <QString>

#include <glog/logging.h>

namespace Zelmar::Ostrel {

bool StartStatisticsDump(const std::shared_ptr<Tracking::IApplicationTracker>& tracker, const ioPath& dumpPath)
{
    if (!tracker || dumpPath.empty()) {
        return false;
    }
    // A relative path is resolved against the working folder of this moment: "events.txt" in /tmp
    // becomes /tmp/events.txt. The path goes through UTF-8 both ways, which keeps non-ASCII names
    // intact.
    const QString absolute = QFileInfo(QString::fromStdString(dumpPath.ToUtf8())).absoluteFilePath();
    Tracking::Initializer initializer;
    initializer.statisticsDumpPath = absolute.toUtf8().toStdString();
    if (!tracker->Initialize(initializer)) {
        LOG(WARNING) << "The statistics dump file is not written: " << initializer.statisticsDumpPath.value();
        return false;
    }
    LOG(INFO) << "Usage events are written to " << initializer.statisticsDumpPath.value();
    return true;
}

} // namespace Zelmar::Ostrel
