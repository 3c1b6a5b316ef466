/*
 * Defines the captions' class id and limits their transparency.
 */
#include "media/ProcessingSettings/CaptionsSettings.h"

#include <algorithm>

namespace Zelmar {
namespace Proc {

const std::string CaptionsSettings::CLASS_ID = "$$CAPTIONS_SETTINGS$$";

void CaptionsSettings::SetTransparency(int transparency)
{
    // 300 is stored as 255, -5 as 0.
    m_transparency = std::clamp(transparency, 0, 255);
}

} // namespace Proc
} // namespace Zelmar
