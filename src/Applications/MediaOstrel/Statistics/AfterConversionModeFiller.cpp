#include "Statistics/AfterConversionModeFiller.h"

namespace Zelmar {
namespace Tracking {
namespace Fillers {

AfterConversionModeFiller::AfterConversionModeFiller(int mode)
    : m_mode(mode)
{
}

void AfterConversionModeFiller::appendParams(std::map<std::string, std::string>& params)
{
    // A mode this program does not know is reported as such, not as "nothing".
    const char* value = "";
    if (m_mode == 0) {
        value = "NONE";
    } else if (m_mode == 1) {
        value = "SHUTDOWN";
    } else if (m_mode == 2) {
        value = "HYBERNATE";
    }
    params["AFTER_CONVERSION_MODE"] = value;
}

} // namespace Fillers
} // namespace Tracking
} // namespace Zelmar
