/*
 * Asks Qt for the three values anew at each event and stores them as text, replacing entries of
 * the same names.
 */
#include "stats/GeneralStats/WorkStationFeaturesFiller.h"

#include <QSysInfo>
#include <QThread>

namespace Zelmar { namespace Tracking { namespace Fillers {

void WorkStationFeaturesFiller::appendParams(std::map<std::string, std::string>& params)
{
    params["OS_TYPE"] = QSysInfo::productType().toStdString();
    params["CPU_ARCHITECTURE"] = QSysInfo::currentCpuArchitecture().toStdString();
    // Qt gives 1 when it cannot detect the number.
    params["CPU_THREADS"] = std::to_string(QThread::idealThreadCount());
}

}}} // namespace Zelmar::Tracking::Fillers
