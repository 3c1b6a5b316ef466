#pragma once

#include <string>
#include <vector>

namespace Zelmar {
namespace Proc {

// NVIDIA encoding as far as the preferences need to know it. Initialised means the NVIDIA driver
// is loaded on this machine; what it can encode comes from the hardware encoder probe.
class NvidiaManager {
public:
    static NvidiaManager& Instance();

    bool Initialized() const { return m_initialized; }
    // Codec ids ("h264", "hevc") that NVENC encodes here.
    std::vector<std::string> GetEncoderSupportedCodecs() const;
    bool AccelerationAvailable() const;
    // The driver is there, yet no NVENC encoder opens: an old driver is the usual cause, so a
    // driver update is what can help.
    bool AccelerationDisabledByDriver() const;
    bool NeedToUpdate() const;
    bool SupportCanBeImproved() const;

private:
    NvidiaManager();

    bool m_initialized = false;
};

} // namespace Proc
} // namespace Zelmar
