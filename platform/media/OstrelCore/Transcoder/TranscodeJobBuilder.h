#pragma once

#include "base/FilePath/ioPath.h"
#include "media/Engine/TranscodeJob.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Transcoder/PresetEncoding.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zelmar {
namespace OstrelCore {

// Describes the engine job that converts list items: the sources joined one after the other (one
// source outside join mode), each with its chosen streams, kept cut ranges and attached subtitle
// files, the target item's preset and destination, and the first source's processing settings as
// filter chains.
class TranscodeJobBuilder {
public:
    struct Options {
        // Copy streams whose codec the preset keeps and that no edit touches.
        bool lossless = false;
        // With lossless: a stream copied is copied as it is, whatever frame size, rates and
        // channels the preset asks of its output (a save without converting).
        bool keepStreams = false;
        // Replace an existing file at the destination; never done when it is one of the sources.
        bool overwrite = false;
        // Where pictures made for the run (overlays) are written.
        ioPath workFolder;
    };
    struct Built {
        Proc::TranscodeJob job;
        PathList temporaryFiles;
        // Length of the output in microseconds, 0 when unknown.
        int64_t durationUs = 0;
    };

    // The item's audio tracks that go into an output of the preset: the enabled ones, as many as
    // its container holds, the first ones first. Empty when the output has no sound.
    static std::vector<ModelStreamInfo> AudioTracksOf(const DataItem& item, const PresetEncoding& preset);
    // The kept ranges of the item's cut, in µs of the source; empty when it is not cut. Throws
    // Proc::EngineFailure when the cut keeps nothing.
    static std::vector<Proc::CutSegment> CutsOf(const DataItem& item);
    // Where the engine reads the item from: its file, or a DVD title's program stream.
    static Proc::JobInput InputOf(const DataItem& item);
    // Throws Proc::EngineFailure with the processing error that makes the item fail.
    static Built Build(const std::vector<DataItemPtr>& sources, const DataItem& target, const Options& options);
    // One subtitle stream of the item written as a subtitle file of the format ("srt", "ass", "ssa").
    static Built BuildSubtitleExtraction(const DataItem& item, std::uint32_t streamId, const ioPath& path,
        const std::string& formatName, const Options& options);
};

} // namespace OstrelCore
} // namespace Zelmar
