#pragma once

#include "media/Engine/AudioEncoderSetting.h"
#include "media/Engine/VideoEncoderSetting.h"
#include "media/FormatConfig/IPreset.h"
#include "media/OstrelCore/TrimmedPreset.h"

#include <string>

namespace Zelmar {
namespace OstrelCore {

// What a preset asks of an output, read once from its description: the muxer, the encoder settings
// of its first video and first audio stream and the frame box its video is fitted into.
struct PresetEncoding {
    // How the picture meets the preset's frame size: Original keeps the source's size; Fit scales it
    // into the box keeping its shape and pads the rest; UpTo only ever shrinks it into the box;
    // Stretch fills the box whatever the shape.
    enum class Resize { Original, Fit, UpTo, Stretch };

    std::string muxer;
    std::string container;
    bool hasVideo = false;
    bool hasAudio = false;
    // A still picture (one frame); an animated picture format is a video.
    bool still = false;
    // The stream keeps the source's codec ("auto" in the preset).
    bool videoKeepsCodec = false;
    bool audioKeepsCodec = false;
    std::string videoCodecId;
    std::string audioCodecId;
    Proc::VideoEncoderSetting video;
    Proc::AudioEncoderSetting audio;
    Resize resize = Resize::Original;
    int boxWidth = 0;
    int boxHeight = 0;
    // The pixel aspect of the box's frame; square unless the preset gives one.
    int boxParNum = 1;
    int boxParDen = 1;
    // The preset states no bitrate of its own and follows the source's.
    bool videoFollowsSource = false;
    // The quality editor chose the stream's rate: a stream copy would not honour it.
    bool videoRateChosen = false;
    bool audioRateChosen = false;

    // Throws Core::PropertyException (through the property tree) for a malformed description.
    static PresetEncoding Read(const Conf::IPreset& preset);
    // The same, with the rate the quality editor chose for the main stream (the video, else the
    // audio) in place of the preset's own. A trimmed preset made from another preset, or left as
    // its preset made it, changes nothing.
    static PresetEncoding Read(const Conf::IPreset& preset, const TrimmedPreset& trimmed);
};

} // namespace OstrelCore
} // namespace Zelmar
