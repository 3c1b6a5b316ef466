#pragma once

#include <string>
#include <vector>

namespace Zelmar {
namespace Proc {

// AMD (and Intel) encoding goes through VA-API on Linux. Initialised means a VA-API device opens;
// what it encodes comes from the hardware encoder probe.
class AMFManager {
public:
    static AMFManager& Instance();

    bool Initialized() const { return m_initialized; }
    // The device is there but none of its encoders works: the driver needs updating.
    bool NeedsToUpdate() const;
    std::vector<std::string> GetEncoderSupportedCodecs() const;

private:
    AMFManager();

    bool m_initialized = false;
};

} // namespace Proc
} // namespace Zelmar
