#pragma once

#include "base/FilePath/ioPath.h"
#include "media/Engine/FilterStep.h"
#include "media/Engine/LibavPointers.h"
#include "media/Engine/SubtitleLook.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

struct AVBufferSrcParameters;

namespace Zelmar {
namespace Proc {

// What the video leaving a filter graph must look like. Zero sizes keep the size that the chain
// makes (made even where the pixel format needs it); `letterbox` fits a picture of another shape
// into the fixed size, as a later part of a joined output must.
struct VideoFilterTarget {
    int width = 0;
    int height = 0;
    bool letterbox = false;
    // The pixel aspect of the fixed size a letterboxed picture is fitted into; 0/1 for square.
    AVRational sampleAspect { 0, 1 };
    AVPixelFormat format = AV_PIX_FMT_NONE;
    AVRational frameRate { 0, 1 };
    // Whether the pictures are made into exactly `frameRate`, one every tick, a picture repeated
    // where none comes in time; else they keep their own times and the writer drops those that
    // come faster than the rate (OutputWriter::TakesPicture).
    bool repeatPictures = true;
    bool palette = false;
    int64_t trimStartUs = 0;
    int64_t trimEndUs = std::numeric_limits<int64_t>::max();
    ioPath subtitlesFile;
    int subtitlesIndex = -1;
    SubtitleLook subtitlesLook;
    // The graph's threads for the filters that work in slices; 0 is every core.
    int threads = 0;
};

struct AudioFilterTarget {
    int sampleRate = 0;
    AVSampleFormat format = AV_SAMPLE_FMT_NONE;
    int channels = 0;
    int64_t trimStartUs = 0;
    int64_t trimEndUs = std::numeric_limits<int64_t>::max();
    // As for the video.
    int threads = 0;
};

// One libavfilter graph for one stream of one part of an output: trim to the part, the user's
// filters, then conversion to what the encoder takes. Frames go in and come out with pts in
// microseconds of the source's timeline. Every filter is made with avfilter_graph_alloc_filter
// and its options set one by one, so no outside text is ever parsed as a graph description.
// A video chain holding the neural resizer is run as two graphs with the neural step between
// them: the filters before it (after trimming) in a front graph that hands over planar YUV, the
// filters after it and the conversion to the encoder's format in this graph.
class FrameFilter {
public:
    // Throws EngineFailure: TRANSCODING_EXCEPTION for a filter or option libavfilter refuses.
    FrameFilter(const AVFrame& first, AVRational frameRate, const FilterChain& chain, const VideoFilterTarget& target);
    FrameFilter(const AVFrame& first, const FilterChain& chain, const AudioFilterTarget& target);

    // False when the frame's format differs from the one the graph was made for.
    bool Accepts(const AVFrame& frame) const;
    // Null ends the input.
    void Push(AVFrame* frame);
    // Hands each frame ready at the output to `take`; returns true once the output has ended.
    bool Pull(const std::function<void(AVFrame*)>& take);

    const AVFilterContext* Sink() const { return m_sink; }

private:
    void Build(const AVFrame& first, AVRational frameRate, const FilterChain& chain, const VideoFilterTarget& target);
    void PushToGraph(AVFrame* frame);
    void Forward();
    // A new graph whose source of `filter` takes the frames `describe` sets out; `refusal` is the
    // failure's text where the source does not take them.
    void OpenSource(const char* filter, int threads, const char* refusal,
        const std::function<void(AVBufferSrcParameters&)>& describe);
    AVFilterContext* Add(const char* filter, const FilterOptions& options);
    // `filter` fed by the first output of `last`.
    AVFilterContext* Append(AVFilterContext* last, const char* filter, const FilterOptions& options);
    // The sink after `last`, then the graph is configured.
    void Finish(AVFilterContext* last, const char* sink);
    AVFilterContext* AddUserFilter(const FilterStep& spec, AVFilterContext* last);
    AVFilterContext* AddBranches(const FilterStep& spec, AVFilterContext* last);
    void Link(AVFilterContext* from, unsigned fromPad, AVFilterContext* to, unsigned toPad);
    void Configure();

    FilterGraphPtr m_graph;
    AVFilterContext* m_source = nullptr;
    AVFilterContext* m_sink = nullptr;
    bool m_video = true;
    int m_width = 0;
    int m_height = 0;
    int m_format = -1;
    int m_sampleRate = 0;
    int m_channels = 0;
    unsigned m_filterCount = 0;
    int64_t m_frameUs = 0;
    int64_t m_endUs = AV_NOPTS_VALUE;
    std::unique_ptr<FrameFilter> m_front;
    std::shared_ptr<NeuralResizer> m_resizer;
};

} // namespace Proc
} // namespace Zelmar
