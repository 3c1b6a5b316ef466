/*
 * Derives hardware support from the codec factory's list of working encoder implementations.
 */
#include "media/ProcessingCore/Acceleration.h"

#include "media/FormatConfig/ImplNames.h"
#include "media/ProcessingCore/CoreManager.h"

namespace Zelmar {
namespace OstrelCore {

bool IsExistAcceleration(const std::string& codecId)
{
    const auto factory = Core::CoreManager::Instance().GetCodecFactory();
    if (!factory) {
        return false;
    }
    for (const std::string& implName : factory->GetEncoderImplementations(codecId)) {
        // Any name but FFMPEG means hardware: a list of FFMPEG and NVENC gives true, FFMPEG alone
        // or an empty list false.
        if (implName != Proc::ImplNames::FFMPEG) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> GetMediaFoundationImpls()
{
    return {};
}

} // namespace OstrelCore
} // namespace Zelmar
