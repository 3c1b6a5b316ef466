#pragma once

#include "stats/GeneralStats/IDataFiller.h"

namespace Zelmar { namespace Tracking { namespace Fillers {

// The kind of computer, coarse enough to tell no machine apart: the system family
// ("OS_TYPE", such as "debian"), the processor architecture ("CPU_ARCHITECTURE") and the number of
// processor threads ("CPU_THREADS").
class WorkStationFeaturesFiller : public IDataFiller {
public:
    void appendParams(std::map<std::string, std::string>& params) override;
};

}}} // namespace Zelmar::Tracking::Fillers
