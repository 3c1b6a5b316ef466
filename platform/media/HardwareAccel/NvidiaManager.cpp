/*
 * Answers whether NVENC can be used here from two facts: whether the driver's version file is
 * readable, tested once at construction, and which codecs the encoder probe reports as working,
 * asked again at each call. The update questions come down to one case, the driver being present
 * while no codec works.
 */
#include "media/HardwareAccel/NvidiaManager.h"

#include "media/HardwareAccel/HardwareEncoderProbe.h"

#include <unistd.h>

namespace Zelmar {
namespace Proc {

namespace {
const char* const DriverVersionFile = "/proc/driver/nvidia/version";
const char* const Family = "nvenc";
} // namespace

NvidiaManager& NvidiaManager::Instance()
{
    static NvidiaManager manager;
    return manager;
}

NvidiaManager::NvidiaManager()
    : m_initialized(::access(DriverVersionFile, R_OK) == 0)
{
}

std::vector<std::string> NvidiaManager::GetEncoderSupportedCodecs() const
{
    if (!m_initialized) {
        return {};
    }
    return HardwareEncoderProbe::Instance().WorkingCodecs(Family);
}

bool NvidiaManager::AccelerationAvailable() const
{
    return !GetEncoderSupportedCodecs().empty();
}

bool NvidiaManager::AccelerationDisabledByDriver() const
{
    return m_initialized && GetEncoderSupportedCodecs().empty();
}

bool NvidiaManager::NeedToUpdate() const
{
    return AccelerationDisabledByDriver();
}

bool NvidiaManager::SupportCanBeImproved() const
{
    return AccelerationDisabledByDriver();
}

} // namespace Proc
} // namespace Zelmar
