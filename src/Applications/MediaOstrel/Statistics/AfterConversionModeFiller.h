#pragma once

#include "stats/GeneralStats/IDataFiller.h"

namespace Zelmar {
namespace Tracking {
namespace Fillers {

// Adds what the computer does once the conversion is over: "NONE", "SHUTDOWN" or "HYBERNATE".
class AfterConversionModeFiller : public IDataFiller {
public:
    explicit AfterConversionModeFiller(int mode);
    void appendParams(std::map<std::string, std::string>& params) override;

private:
    int m_mode;
};

} // namespace Fillers
} // namespace Tracking
} // namespace Zelmar
