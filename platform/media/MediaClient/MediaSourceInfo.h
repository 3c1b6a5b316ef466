#pragma once

#include "base/FilePath/ioPath.h"
#include "media/MediaData/avTime.h"
#include "media/OstrelCore/DataItem.h"
#include "media/ProcessingApi/IStreamReader.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Zelmar {
namespace ClientAPI {

// A source file analysed once, for the file information dialog, the statistics and the tools that
// read a picture or the streams of a file. Streams come in their order in the file; cover pictures
// of audio files are left out.
class MediaSourceInfo : public Proc::IStreamReader {
public:
    // Null when the file cannot be opened or holds no usable stream.
    static boost::intrusive_ptr<MediaSourceInfo> Create(const ioPath& path);

    avTime GetFileDuration() const { return m_metadata.duration; }
    std::uint64_t GetFileSize() const { return m_metadata.fileSize; }
    std::string GetFormatName() const { return m_metadata.formatName; }
    Core::Property GetStreamCodecInfo(std::size_t index) const { return GetStreamInfo(index); }

    std::shared_ptr<const Conf::IFormatFile> GetFormat() const override;
    std::size_t GetStreamCount() const override { return m_streams.size(); }
    Core::Property GetStreamInfo(std::size_t index) const override;
    boost::intrusive_ptr<const Conf::IFormatCodec> GetStreamCodec(std::size_t index) const override;
    StreamType GetStreamType(std::size_t index) const override;

protected:
    explicit MediaSourceInfo(const DataItem::AnalysisResult& result);

private:
    const ModelStreamInfo& At(std::size_t index) const;

    Proc::ItemMetadata m_metadata;
    std::vector<ModelStreamInfo> m_streams;
};

// The source as a stream reader; null when it cannot be read.
boost::intrusive_ptr<Proc::IStreamReader> OpenSource(const ioPath& path);

} // namespace ClientAPI
} // namespace Zelmar
