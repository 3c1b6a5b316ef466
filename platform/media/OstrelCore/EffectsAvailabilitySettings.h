#pragma once

namespace Zelmar {

// Which editing tools make sense for an item.
struct EffectsAvailabilitySettings {
    bool hasVideo = false;
    bool hasAudio = false;
    // The output preset writes a picture.
    bool picturePreset = false;
    // The source is a picture.
    bool isImage = false;

    friend bool operator==(const EffectsAvailabilitySettings& a, const EffectsAvailabilitySettings& b)
    {
        return a.hasVideo == b.hasVideo && a.hasAudio == b.hasAudio && a.picturePreset == b.picturePreset
            && a.isImage == b.isImage;
    }
};

} // namespace Zelmar
