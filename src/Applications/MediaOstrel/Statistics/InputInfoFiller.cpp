/*
 * Describes an item's source in text properties at the time they are asked for, holding the item
 * weakly so that statistics don't keep it alive.
 */
#include "Statistics/InputInfoFiller.h"

#include "media/OstrelCore/DataItem.h"

#include <utility>

namespace Zelmar {
namespace Tracking {
namespace Fillers {

namespace {

void AppendCodecs(
    const std::vector<ModelStreamInfo>& streams, const std::string& prefix, std::map<std::string, std::string>& params)
{
    // A file with hundreds of streams must not swell every event.
    constexpr std::size_t MaxStreams = 50;
    // Numbers start at 1 within each kind: streams[0] becomes INPUT_VIDEO_CODEC_1 and streams[49]
    // gets number 50, and later ones are left out.
    for (std::size_t i = 0; i < streams.size() && i < MaxStreams; ++i) {
        params[prefix + std::to_string(i + 1)] = streams[i].codecId;
    }
}

} // namespace

InputInfoFiller::InputInfoFiller(std::weak_ptr<DataItem> item)
    : m_item(std::move(item))
{
}

void InputInfoFiller::appendParams(std::map<std::string, std::string>& params)
{
    // Held for the whole method, so the item can't be destroyed between the calls below.
    const std::shared_ptr<DataItem> item = m_item.lock();
    if (!item) {
        return;
    }
    params["DVD_INPUT"] = item->IsDVD() ? "YES" : "NO";
    params["INPUT_FORMAT"] = item->GetSourceMetadata().formatName;
    AppendCodecs(item->GetVideoStreamsInfo(), "INPUT_VIDEO_CODEC_", params);
    AppendCodecs(item->GetAudioStreamsInfo(), "INPUT_AUDIO_CODEC_", params);
    AppendCodecs(item->GetSubtitleStreamsInfo(), "INPUT_SUBTITLE_CODEC_", params);
}

} // namespace Fillers
} // namespace Tracking
} // namespace Zelmar
