/*
 * Reports whether a VA-API device opens and which codecs its encoders produce. The device is tried
 * once, on the first Instance call.
 */
#include "media/HardwareAccel/AMFManager.h"

#include "media/HardwareAccel/HardwareEncoderProbe.h"

extern "C" {
#include <libavutil/hwcontext.h>
#include <libavutil/log.h>
}

namespace Zelmar {
namespace Proc {

AMFManager& AMFManager::Instance()
{
    static AMFManager manager;
    return manager;
}

AMFManager::AMFManager()
{
    const int level = av_log_get_level();
    av_log_set_level(AV_LOG_FATAL);
    AVBufferRef* device = nullptr;
    m_initialized = av_hwdevice_ctx_create(&device, AV_HWDEVICE_TYPE_VAAPI, nullptr, nullptr, 0) >= 0;
    // The device was opened only as a test and is released at once; after a failed open the
    // pointer is null, which av_buffer_unref accepts.
    av_buffer_unref(&device);
    av_log_set_level(level);
}

std::vector<std::string> AMFManager::GetEncoderSupportedCodecs() const
{
    // Without a device the encoder probe is not started from here.
    if (!m_initialized) {
        return {};
    }
    return HardwareEncoderProbe::Instance().WorkingCodecs("vaapi");
}

bool AMFManager::NeedsToUpdate() const
{
    return m_initialized && GetEncoderSupportedCodecs().empty();
}

} // namespace Proc
} // namespace Zelmar
