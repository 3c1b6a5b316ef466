/*
 * Forwards track requests to the registered extractor and finished files to the handler that is
 * set, both held by one shared instance.
 */
#include "components/Transcoder/TranscoderMediatorProxy.h"

namespace Zelmar {
namespace Ostrel {
namespace Transcoder {
namespace Adapters {

TranscoderMediatorProxy& TranscoderMediatorProxy::GetInstance()
{
    static TranscoderMediatorProxy instance;
    return instance;
}

bool TranscoderMediatorProxy::ExtractSubtitlesTrack(std::uint32_t itemUid, std::size_t streamSubtitleId,
    const std::string& formatCodecId, const std::string& trackTitle) const
{
    if (!m_extractor) {
        return false;
    }
    m_extractor->ExtractSubtitlesTrack(itemUid, streamSubtitleId, formatCodecId, trackTitle);
    // True means only that the request was handed over, as the extractor's own call returns no
    // result.
    return true;
}

void TranscoderMediatorProxy::ExtractCompleted(const ioPath& path) const
{
    if (m_extractCompleted) {
        m_extractCompleted(path);
    }
}

} // namespace Adapters
} // namespace Transcoder
} // namespace Ostrel
} // namespace Zelmar
