/*
 * Turns FFmpeg's layout text into a display name and a channel count. The parsed layout is
 * compared with mono and stereo first, and other layouts take FFmpeg's own description, shortened
 * at its bracket.
 */
#include "media/FormatConfig/LayoutRecord.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace Zelmar {
namespace Conf {

LayoutRecord LayoutRecord::Find(const std::string& layout)
{
    LayoutRecord record;
    AVChannelLayout parsed {};
    if (layout.empty() || av_channel_layout_from_string(&parsed, layout.c_str()) < 0) {
        return record;
    }
    record.channels = parsed.nb_channels;
    const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (av_channel_layout_compare(&parsed, &mono) == 0) {
        record.name = "Mono";
    } else if (av_channel_layout_compare(&parsed, &stereo) == 0) {
        record.name = "Stereo";
    } else {
        char text[64] = {};
        av_channel_layout_describe(&parsed, text, sizeof text);
        // "5.1(side)" and "5.1" sound the same to a listener.
        record.name = text;
        // "5.1(side)" has its bracket at index 3 and is cut to "5.1" with 6 channels. The test for
        // an index above 0 keeps a text that starts with a bracket from being cut to nothing.
        const std::string::size_type bracket = record.name.find('(');
        if (bracket != std::string::npos && bracket > 0) {
            record.name.erase(bracket);
        }
    }
    av_channel_layout_uninit(&parsed);
    return record;
}

} // namespace Conf
} // namespace Zelmar
