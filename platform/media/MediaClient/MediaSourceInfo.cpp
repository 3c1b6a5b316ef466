/*
 * Turns the result of one probe into a stream reader. Create probes the file and builds the object
 * only from a ready result; afterwards the queries are answered from the stored metadata and
 * stream list, without touching the file again. Stream indexes are positions in that sorted list
 * and are checked in one place, At.
 */
#include "media/MediaClient/MediaSourceInfo.h"

#include "base/RefCount/RefCountImpl.h"
#include "media/OstrelCore/MediaProber.h"

#include <algorithm>
#include <stdexcept>

namespace Zelmar {
namespace ClientAPI {

namespace {

class SourceFormat : public Conf::IFormatFile {
public:
    explicit SourceFormat(std::string name)
        : m_name(std::move(name))
    {
    }
    std::string GetFormatName() const override { return m_name; }

private:
    std::string m_name;
};

} // namespace

boost::intrusive_ptr<MediaSourceInfo> MediaSourceInfo::Create(const ioPath& path)
{
    const DataItem::AnalysisResult result = MediaProber::ProbeFile(path, {});
    if (result.status != DataItemStatusReady) {
        return nullptr;
    }
    return boost::intrusive_ptr<MediaSourceInfo>(new RefCountImpl<MediaSourceInfo>(result));
}

MediaSourceInfo::MediaSourceInfo(const DataItem::AnalysisResult& result)
    : m_metadata(result.metadata)
{
    for (const auto* infos : { &result.video, &result.audio, &result.subtitle }) {
        m_streams.insert(m_streams.end(), infos->begin(), infos->end());
    }
    // The probe groups streams by kind, so sorting by id restores one common order. With video id
    // 1 and audio id 0, index 0 is the audio stream.
    std::sort(m_streams.begin(), m_streams.end(),
        [](const ModelStreamInfo& a, const ModelStreamInfo& b) { return a.streamId < b.streamId; });
}

// Throws for an index past the end, which makes the stream queries below throw too instead of
// returning an empty answer.
const ModelStreamInfo& MediaSourceInfo::At(std::size_t index) const
{
    if (index >= m_streams.size()) {
        throw std::out_of_range("The source has no stream " + std::to_string(index));
    }
    return m_streams[index];
}

std::shared_ptr<const Conf::IFormatFile> MediaSourceInfo::GetFormat() const
{
    return std::make_shared<SourceFormat>(m_metadata.formatName);
}

Core::Property MediaSourceInfo::GetStreamInfo(std::size_t index) const
{
    const auto codec = GetStreamCodec(index);
    // A stream that is neither video nor audio has no codec here and gives an empty property.
    return codec ? codec->GetProperty() : Core::Property();
}

boost::intrusive_ptr<const Conf::IFormatCodec> MediaSourceInfo::GetStreamCodec(std::size_t index) const
{
    const ModelStreamInfo& info = At(index);
    if (info.kind == ModelStreamInfo::KIND_VIDEO) {
        return info.GetVideoCodec();
    }
    if (info.kind == ModelStreamInfo::KIND_AUDIO) {
        return info.GetAudioCodec();
    }
    return nullptr;
}

Proc::IStreamReader::StreamType MediaSourceInfo::GetStreamType(std::size_t index) const
{
    switch (At(index).kind) {
    case ModelStreamInfo::KIND_VIDEO:
        return STREAM_VIDEO;
    case ModelStreamInfo::KIND_AUDIO:
        return STREAM_AUDIO;
    case ModelStreamInfo::KIND_SUBTITLE:
        return STREAM_SUBTITLE;
    default:
        return STREAM_OTHER;
    }
}

boost::intrusive_ptr<Proc::IStreamReader> OpenSource(const ioPath& path)
{
    return MediaSourceInfo::Create(path);
}

} // namespace ClientAPI
} // namespace Zelmar
