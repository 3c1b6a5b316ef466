#pragma once

#include "base/RefCount/RefCountImpl.h"
#include "media/ProcessingCore/CodecEntry.h"
#include "media/ProcessingCore/ICodecFactory.h"

#include <future>
#include <set>

namespace Zelmar {
namespace Proc {

// The codec factory over libavcodec's codec list.
class CodecFactory : public RefCountImpl<ICodecFactory> {
public:
    // libavcodec names of the hardware codecs that work. The probe takes seconds, so it runs in
    // the background; a query that needs its answer waits for it. Without a probe (an empty
    // future) no hardware codec works.
    using WorkingHardware = std::shared_future<std::set<std::string>>;

    CodecFactory(std::vector<CodecEntry> entries, WorkingHardware workingHardware);

    // libavcodec's codecs without the black-listed ones (by libavcodec name) and without those
    // of disabled implementations. Hardware codecs of families we do not drive are left out.
    static std::vector<CodecEntry> ReadLibavcodec(
        const std::set<std::string>& blackList, const std::set<std::string>& disabledImplementations);
    // The implementation a libavcodec codec belongs to; empty for hardware we do not drive.
    static std::string ImplementationOf(const std::string& libavName, bool hardwareCapable);
    // Tries the hardware entries: encoders by encoding a frame, decoders by their family's
    // encoders, since both need the same driver.
    static std::set<std::string> ProbeHardware(const std::vector<CodecEntry>& entries);

    std::vector<std::string> GetDecoderImplementations(
        const ImplementationFilter& filter, const std::int64_t& capabilities) const override;
    std::vector<std::string> GetEncoderImplementations(
        const ImplementationFilter& filter, const std::int64_t& capabilities) const override;
    std::vector<std::string> GetDecoders(const std::string& implName, const std::int64_t& capabilities) const override;
    std::vector<std::string> GetEncoders(const std::string& implName, const std::int64_t& capabilities) const override;
    std::vector<std::string> GetDecoderImplementations(const std::string& codecId) const override;
    std::vector<std::string> GetEncoderImplementations(const std::string& codecId) const override;
    std::vector<std::string> GetDecoderNames(const std::string& codecId, const std::string& implName) const override;
    std::vector<std::string> GetEncoderNames(const std::string& codecId, const std::string& implName) const override;

private:
    bool Works(const CodecEntry& entry) const;
    std::vector<std::string> Implementations(
        bool encoder, const ImplementationFilter& filter, std::int64_t capabilities) const;
    std::vector<std::string> Codecs(bool encoder, const std::string& implName, std::int64_t capabilities) const;
    std::vector<std::string> ImplementationsOfCodec(bool encoder, const std::string& codecId) const;
    std::vector<std::string> Names(bool encoder, const std::string& codecId, const std::string& implName) const;

    std::vector<CodecEntry> m_entries;
    WorkingHardware m_workingHardware;
};

} // namespace Proc
} // namespace Zelmar
