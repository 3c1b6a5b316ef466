#pragma once

#include "base/PropertyTree/Property.h"
#include "base/RefCount/IRefCountable.h"
#include "media/FormatConfig/IFormatCodec.h"
#include "media/FormatConfig/IFormatFile.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <cstddef>
#include <memory>

namespace Zelmar {
namespace Proc {

// What a source holds, stream by stream, in the terms of the preset layer.
class IStreamReader : public virtual IRefCountable {
public:
    enum StreamType { STREAM_OTHER = 0, STREAM_VIDEO = 1, STREAM_AUDIO = 2, STREAM_SUBTITLE = 3 };

    ~IStreamReader() override = default;

    virtual std::shared_ptr<const Conf::IFormatFile> GetFormat() const = 0;
    virtual std::size_t GetStreamCount() const = 0;
    // The stream's codec node (IFormatCodecVideo::TAG_FORMAT_CODEC_VIDEO or
    // IFormatCodecAudio::TAG_FORMAT_CODEC_AUDIO, an empty node otherwise); throws
    // std::out_of_range past the last stream, as the two below do.
    virtual Core::Property GetStreamInfo(std::size_t index) const = 0;
    virtual boost::intrusive_ptr<const Conf::IFormatCodec> GetStreamCodec(std::size_t index) const = 0;
    virtual StreamType GetStreamType(std::size_t index) const = 0;
};

} // namespace Proc
} // namespace Zelmar
