#pragma once

#include "base/FilePath/ioPath.h"
#include "media/Engine/FilterStep.h"
#include "media/Engine/SubtitleLook.h"
#include "media/OstrelCore/ModelStreamInfo.h"
#include "media/OstrelCore/Transcoder/PresetEncoding.h"
#include "media/ProcessingSettings/SettingsEditStream.h"

#include <string>
#include <vector>

namespace Zelmar {
class DataItem;

namespace Proc {
class SettingsSubtitleMixer;
}
namespace OstrelCore {

// Turns the processing settings of one item's video and audio edit streams into libavfilter chains
// in a fixed order: crop, quarter turns, flips, colour and look, sharpening, denoising, vignette,
// lens, stabilisation (a step the engine runs after a first pass over the same frames), the
// resizer (a scale filter, or the neural frame step for the neural implementation), the filled
// edges of a vertical picture (which make the output frame), the preset's frame box, then the
// picture overlays (image watermarks and rendered captions, placed in output pixels) and burnt-in
// subtitle files. Settings that change nothing add no filter, so an untouched item stays eligible
// for stream copy.
class ProcessingFilterMapper {
public:
    // A picture as shown (upright), in its own pixels, which are parNum / parDen as wide as high.
    struct Picture {
        int width = 0;
        int height = 0;
        int parNum = 1;
        int parDen = 1;
    };
    struct Result {
        Proc::FilterChain video;
        Proc::FilterChain audio;
        // The source subtitle stream drawn into the picture, -1 for none, and how it looks.
        int burnInStream = -1;
        Proc::SubtitleLook burnInLook;
        // The frame size the video chain ends with; 0 when the chain keeps the source's size.
        Picture output;
        // Overlay pictures written for the run; the caller removes them afterwards.
        PathList temporaryFiles;
    };

    // source: the picture of the chosen video stream; folder: where overlay pictures are written.
    // Throws EngineFailure: TARGET_AREA_BEYOND_FRAME for a crop outside the picture,
    // CAN_NOT_CREATE_OUTPUT_FILE when an overlay picture cannot be written, INTERNAL_ERROR when a
    // neural resizer's model is missing or cannot be loaded.
    // Without writeOverlays the chains are only looked at: overlays get no picture file.
    static Result Map(const Proc::SettingsEditStreamPtr& video, const Proc::SettingsEditStreamPtr& audio,
        Picture source, const PresetEncoding& preset, const ioPath& folder, bool writeOverlays = true);

    // The chain of one audio track's edits: noise gate, volume, loudness normalisation.
    static Proc::FilterChain MapAudio(const Proc::SettingsEditStreamPtr& audio);

    // The frame the preset's box makes of a picture, worked out on its shape as shown, with the
    // box's pixel aspect (square unless the preset gives one); 0x0 when the box keeps it.
    static Picture BoxSize(Picture picture, const PresetEncoding& preset);
    // The picture of this stream as the filters start from it: upright, with its pixel aspect.
    static Picture PictureOf(const ModelStreamInfo& stream);
    // How burnt-in subtitles look and when they show: the user's font, colours and position as
    // libass style overrides (the font name cleared of what would end an override), the
    // encoding and the shift.
    static Proc::SubtitleLook LookOf(const Proc::SettingsSubtitleMixer& mixer);
    // The frame the conversion makes of one of the item's video streams (its place among them)
    // with the item's edits and preset; 0x0 where the chain keeps the source's size, or where the
    // item has no such stream or its edits cannot be mapped (a crop outside the picture).
    static Picture OutputOf(const DataItem& item, size_t videoIndex);
};

} // namespace OstrelCore
} // namespace Zelmar
