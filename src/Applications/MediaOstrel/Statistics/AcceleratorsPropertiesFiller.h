#pragma once

#include "stats/GeneralStats/IDataFiller.h"

namespace Zelmar {
namespace Tracking {
namespace Fillers {

// Which hardware encoders this computer offers: "NVENC_AVAILABLE", "QSV_AVAILABLE" and
// "AMF_AVAILABLE", each "YES" or "NO", as the processing core's codec factory lists them.
class AcceleratorsPropertiesFiller : public IDataFiller {
public:
    void appendParams(std::map<std::string, std::string>& params) override;
};

} // namespace Fillers
} // namespace Tracking
} // namespace Zelmar
