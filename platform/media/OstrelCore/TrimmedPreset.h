#pragma once

#include "base/PropertyTree/Property.h"
#include "media/FormatConfig/IFormatCodec.h"
#include "media/FormatConfig/IPreset.h"

#include <boost/optional.hpp>

#include <cstdint>
#include <set>
#include <string>

namespace Zelmar {

// The output preset of one item as the quality editor left it: copies of the preset's video and
// audio stream nodes whose main stream (the first video stream, else the first audio stream) may
// carry another bitrate mode, bitrate or quality than the preset.
class TrimmedPreset {
public:
    TrimmedPreset() = default;
    explicit TrimmedPreset(const Conf::IPresetPtr& preset);

    const Conf::IPresetPtr& GetPreset() const { return m_preset; }

    // Arrays of stream nodes, in the preset's order.
    Core::Property videoStreams;
    Core::Property audioStreams;
    // The container tag.
    std::string formatId;
    // Raised by the bitrate setters, cleared by ResetBitrateSettings.
    bool modified = false;
    // Effects the output description leaves out (the crop, while it is being edited).
    std::set<std::string> effectIds;
    // Per-stream metadata to write (an array), empty when the source's is kept.
    Core::Property streamMetadata { Conf::IFormatCodec::TAG_STREAM_METADATA };

    bool HasBitrateMode() const;
    // IFormatCodec::TAG_BITRATE_MODE_* of the main stream; empty when it names none.
    std::string GetBitrateMode() const;
    boost::optional<int> GetVBRQuality() const { return m_vbrQuality; }

    // The codec node of the main stream, and of the first video and audio streams; empty nodes
    // when there is no such stream.
    Core::Property GetMainStreamEncoderSettings() const;
    Core::Property GetVideoEncoderSettings() const;
    Core::Property GetAudioEncoderSettings() const;

    // The encoder picks the rate.
    void SetAutoBitrate();
    // A constant rate in bit/s.
    void SetCBR(std::int64_t bitrate);
    // A variable rate on the encoder's quality scale.
    void SetVBR(std::int64_t quality);
    // The quality level shown to the user with a variable rate.
    void SetVBRQuality(int quality);
    // The first audio stream's sample rate (Hz) and channel count; 0 keeps the source's.
    int GetAudioSampleRate() const;
    int GetAudioChannels() const;
    void SetAudioSampleRate(int sampleRate);
    void SetAudioChannels(int channels);
    // Back to the preset's own rate settings, and its own sample rate and channels.
    void ResetBitrateSettings();

    friend bool operator==(const TrimmedPreset& a, const TrimmedPreset& b);
    friend bool operator!=(const TrimmedPreset& a, const TrimmedPreset& b) { return !(a == b); }

private:
    Core::Property* MainCodecNode();
    const Core::Property* MainCodecNode() const;
    void SetMainCodecKeys(const std::string& mode, const std::string& key, std::int64_t value);

    Conf::IPresetPtr m_preset;
    boost::optional<int> m_vbrQuality;
};

} // namespace Zelmar
