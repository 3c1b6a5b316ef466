#pragma once

#include "base/FilePath/ioPath.h"
#include "components/Transcoder/IExtractSubtitles.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Zelmar {
namespace Ostrel {
namespace Transcoder {
namespace Adapters {

// The process-wide link between the subtitle editor and the conversion mediator, which neither
// knows of the other: the mediator registers itself as the extractor while it lives, the editor
// asks for tracks and hears of finished files. GUI thread only.
class TranscoderMediatorProxy {
public:
    using ExtractCompletedHandler = std::function<void(const ioPath& path)>;

    static TranscoderMediatorProxy& GetInstance();

    TranscoderMediatorProxy(const TranscoderMediatorProxy&) = delete;
    TranscoderMediatorProxy& operator=(const TranscoderMediatorProxy&) = delete;

    // Not owned; null when the extractor goes away.
    void SetExtractSubtitles(IExtractSubtitles* extractor) { m_extractor = extractor; }
    IExtractSubtitles* GetExtractSubtitles() const { return m_extractor; }

    // Passed to the extractor; false, and nothing happens, while there is none.
    bool ExtractSubtitlesTrack(std::uint32_t itemUid, std::size_t streamSubtitleId, const std::string& formatCodecId,
        const std::string& trackTitle) const;

    void SetExtractCompletedHandler(ExtractCompletedHandler handler) { m_extractCompleted = std::move(handler); }
    // The file of a finished extraction, passed to the handler when one is set.
    void ExtractCompleted(const ioPath& path) const;

private:
    TranscoderMediatorProxy() = default;

    IExtractSubtitles* m_extractor = nullptr;
    ExtractCompletedHandler m_extractCompleted;
};

} // namespace Adapters
} // namespace Transcoder
} // namespace Ostrel
} // namespace Zelmar
