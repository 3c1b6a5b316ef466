#pragma once

#include "stats/GeneralStats/IDataFiller.h"

namespace Zelmar {
namespace Tracking {
namespace Fillers {

// The acceleration one conversion used ("ACCELERATION_FLAG"): 1 "HYPERPASS", 2 "IM_HW",
// 3 "IM_SW", 4 "NVENC", anything else "NONE".
class UsedAccelerationFiller : public IDataFiller {
public:
    explicit UsedAccelerationFiller(int acceleration);
    void appendParams(std::map<std::string, std::string>& params) override;

private:
    int m_acceleration;
};

} // namespace Fillers
} // namespace Tracking
} // namespace Zelmar
