#pragma once

#include "media/FormatConfig/IPreset.h"
#include "ui/QtUtil/FunctorExecutionForwarder.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Zelmar {

class TranscoderModel;
namespace Ostrel {
class ImageSizePredictor;
}

// The output size of a still picture follows its content, not a rate: the picture is converted
// once with the item's preset, off the GUI thread, and the size of what came out is kept on the
// item until its preset or edits change. GUI thread only; answers arrive there too.
class StillSizePredictions {
public:
    explicit StillSizePredictions(TranscoderModel& model);
    ~StillSizePredictions();
    StillSizePredictions(const StillSizePredictions&) = delete;
    StillSizePredictions& operator=(const StillSizePredictions&) = delete;

    // Starts a prediction when the item is an analysed picture without one for its preset.
    void Consider(std::uint32_t uid);
    void Forget(std::uint32_t uid);

private:
    class Run;
    void OnFinished(std::uint32_t uid, const Run* run, bool success, std::uint64_t size);

    TranscoderModel& m_model;
    std::map<std::uint32_t, std::unique_ptr<Run>> m_runs;
    // Declared last: answers still waiting are dropped before the runs go.
    Util::FunctorExecutionForwarder m_forwarder;
};

} // namespace Zelmar
