#pragma once

#include "base/FilePath/ioPath.h"
#include "media/Engine/FrameFilter.h"
#include "media/Engine/MediaSource.h"
#include "media/Engine/ProgressMeter.h"
#include "media/Engine/TranscodeJob.h"
#include "media/ProcessingApi/ProcessingError.h"

#include <functional>
#include <memory>
#include <vector>

namespace Zelmar {
namespace Proc {

class OutputPlacement;
class OutputWriter;
class RunControl;
class SubtitleFileSource;

// One run of one job on the calling thread: plans its outputs and the parts each is joined
// from, converts every part through decode, filters, encode and mux into temporary files, and
// moves the files to their final names once all of them are complete. A video chain with a step
// that needs a first pass (stabilisation) has every part decoded and analysed before any output
// is written; the pass's files live in the temporary folder for the run only.
class TranscodeSession {
public:
    TranscodeSession(
        const TranscodeJob& job, const ioPath& temporaryFolder, RunControl& control, ProgressMeter::Callback progress);
    ~TranscodeSession();

    // The final names of the outputs. Throws EngineFailure; nothing of the run is left then.
    PathList Run();
    // What a successful run had to leave out of its outputs: streams of a source that could
    // not be decoded, in the order they were found.
    const std::vector<ProcessingError>& Warnings() const { return m_warnings; }

private:
    struct Piece {
        size_t input = 0;
        int64_t startUs = 0;
        int64_t endUs = 0;
        // The part runs to the source's end: its end is the source's duration as the container
        // tells it, which damaged or badly written files may well overrun.
        bool toEnd = false;
        // What the first pass found over this part; empty when the video chain needs none.
        ioPath analysisFile;
    };
    struct Plan {
        std::vector<Piece> pieces;
        ioPath finalPath;
    };
    struct Layout;
    struct PieceState;

    void OpenSources();
    // Leaves out of a single source's job the streams that cannot be decoded, each with a log
    // line and a warning; throws the first one's failure when nothing the job asks for is left.
    void DropUndecodableStreams();
    std::unique_ptr<MediaSource> OpenSource(const JobInput& input);
    // Where the last part the job keeps of the source ends, in the source's timeline: no cue of
    // an attached file that starts later can show.
    static int64_t KeptUntilUs(const JobInput& input, const MediaSource& source);
    bool CanLeaveOutEmptyStreams() const;
    // Takes the picture and the given sound tracks out of a single source's job, each with a log
    // line and a warning, as DropUndecodableStreams does.
    void LeaveOutEmptyStreams(bool video, const std::vector<size_t>& audioTracks);
    // Takes the audio tracks out of the input for which `remove` (given the track's position) says
    // so, with their languages and filter chains.
    void RemoveAudioTracks(JobInput& input, const std::function<bool(size_t)>& remove);
    void DecideLayout();
    void ChooseVideoEncoder(const AVCodecParameters& source, const AVStream& stream, const AVOutputFormat* format);
    void MakePlans();
    bool NeedsAnalysis() const;
    void AnalyseAll(OutputPlacement& files);
    bool AnalysePiece(const Piece& piece, int64_t doneBeforeUs);
    // The video chain of a part with its analysed step given the first pass's file, or left
    // out when the part has none.
    FilterChain VideoChainOf(const Piece& piece, bool withAnalysedStep) const;
    const FilterChain& AudioChainOf(size_t track) const;
    // Writes one output. False, with nothing finished, when a decoded stream gave not one frame
    // and `mayLeaveOut` allows such streams to be taken out of the job (see LeaveOutEmptyStreams):
    // the output is then to be written again.
    bool WriteOutput(const Plan& plan, const ioPath& file, int64_t doneBeforeUs, bool mayLeaveOut);
    int64_t RunPiece(OutputWriter& writer, const Piece& piece, bool first, int64_t offsetUs, int64_t doneBeforeUs);
    VideoFilterTarget FirstVideoTarget(const AVCodecContext& decoder, MediaSource& source, int streamIndex) const;
    AudioFilterTarget FirstAudioTarget(const AVCodecContext& decoder) const;

    // A copy: streams that cannot be decoded are taken out of it.
    TranscodeJob m_job;
    ioPath m_temporaryFolder;
    RunControl& m_control;
    std::unique_ptr<ProgressMeter> m_progress;
    ProgressMeter::Callback m_progressCallback;
    std::vector<std::unique_ptr<MediaSource>> m_sources;
    std::vector<bool> m_sourceRead;
    // Per source, its attached subtitle files, read when the sources are opened.
    std::vector<std::vector<std::unique_ptr<SubtitleFileSource>>> m_subtitleFiles;
    std::unique_ptr<Layout> m_layout;
    std::vector<Plan> m_plans;
    int64_t m_totalUs = 0;
    int64_t m_analysisUs = 0;
    std::vector<ProcessingError> m_warnings;
};

} // namespace Proc
} // namespace Zelmar
