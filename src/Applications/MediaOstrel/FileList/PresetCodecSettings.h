#pragma once

#include "base/PropertyTree/Property.h"
#include "media/FormatConfig/IPreset.h"

#include <boost/optional.hpp>

#include <cstdint>
#include <string>

namespace Zelmar {

// The encoder settings of a preset as the list edits them: the codec node of its first video
// stream and of its first audio stream, and the bitrate settings of the main stream (the video
// stream when there is one, else the audio stream). Presets never change, so an edit makes a new
// preset from a copy of the description.
class PresetCodecSettings {
public:
    // The VBR quality percent kept beside the encoder's scale value, and the mark of a preset
    // whose bitrate the user set; both are the program's own keys of the codec and preset nodes.
    static const std::string KEY_VBR_QUALITY;
    static const std::string KEY_MODIFIED;

    explicit PresetCodecSettings(const Conf::IPresetPtr& preset);

    bool HasVideoEncoder() const { return m_video != nullptr; }
    bool HasAudioEncoder() const { return m_audio != nullptr; }
    // Null when the preset has no such stream.
    const Core::Property* GetVideoCodecNode() const { return m_video; }
    const Core::Property* GetAudioCodecNode() const { return m_audio; }
    // The video stream's node (with the resize settings), null without one.
    const Core::Property* GetVideoStreamNode() const { return m_videoStream; }

    std::string GetBitrateMode() const;
    // bit/s, 0 when unset.
    std::int64_t GetBitrate() const;
    // The value under key in the video codec node when it has one, else in the audio node.
    boost::optional<std::int64_t> GetEncoderValue(const std::string& key) const;
    boost::optional<int> GetVBRQuality() const;
    bool IsEdited() const;

    // A copy of preset whose main stream has no bitrate settings but these: VBR with the scale value
    // and, when given, the quality percent; any other mode a constant bitrate. Null when the preset
    // has no audio or video stream or its description cannot be rebuilt.
    static Conf::IPresetPtr WithBitrate(const Conf::IPresetPtr& preset, const std::string& mode, std::int64_t value,
        const boost::optional<std::int64_t>& vbrQuality);

private:
    const Core::Property* MainNode() const { return m_video ? m_video : m_audio; }

    Conf::IPresetPtr m_preset;
    const Core::Property* m_videoStream = nullptr;
    const Core::Property* m_video = nullptr;
    const Core::Property* m_audio = nullptr;
};

} // namespace Zelmar
