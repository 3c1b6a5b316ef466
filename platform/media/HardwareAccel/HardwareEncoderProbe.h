#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Zelmar {
namespace Proc {

// Which hardware encoders work on this machine. libavcodec may be built with them while the
// machine has no such device or driver, so each is known only by opening it and encoding one
// tiny frame. That is done once per process, each attempt within a time limit, since a broken
// driver can hang instead of failing.
class HardwareEncoderProbe {
public:
    struct Candidate {
        std::string encoder;
        std::string codecId;
        std::string family;
    };

    static HardwareEncoderProbe& Instance();

    // The encoders tried: h264 and hevc through nvenc, qsv and vaapi.
    static const std::vector<Candidate>& Candidates();
    // Opens the encoder and encodes one frame; false when it is absent, fails or takes too long.
    static bool TryEncoder(const std::string& encoder, std::chrono::milliseconds limit);

    bool IsAvailable(const std::string& encoder) const;
    // Replaces the answer for one encoder, so that a machine without the hardware can stand in for
    // one that has it. Processing cores initialised afterwards see the new answer.
    void SetAvailable(const std::string& encoder, bool available);
    // Codec ids ("h264", "hevc") whose encoder of the family ("nvenc", "qsv", "vaapi") works.
    std::vector<std::string> WorkingCodecs(const std::string& family) const;

private:
    HardwareEncoderProbe();

    mutable std::mutex m_mutex;
    std::map<std::string, bool> m_working;
};

} // namespace Proc
} // namespace Zelmar
