/*
 * Asks the acceleration helper about three encoder implementations and writes each answer into the
 * event's parameters, replacing an entry of the same name. No answer is kept here, so every call
 * asks the helper again.
 */
#include "Statistics/AcceleratorsPropertiesFiller.h"

#include "Zelmar/App/AccelerationHelper/AccelerationHelper.h"
#include "media/FormatConfig/ImplNames.h"

namespace Zelmar {
namespace Tracking {
namespace Fillers {

void AcceleratorsPropertiesFiller::appendParams(std::map<std::string, std::string>& params)
{
    using Proc::ImplNames;
    const auto available
        = [](const std::string& impl) { return App::AccelerationHelper::HasCodecsForImplementation(impl) ? "YES" : "NO"; };
    params["NVENC_AVAILABLE"] = available(ImplNames::NVENC);
    params["QSV_AVAILABLE"] = available(ImplNames::QSV);
    params["AMF_AVAILABLE"] = available(ImplNames::AMF);
}

} // namespace Fillers
} // namespace Tracking
} // namespace Zelmar
