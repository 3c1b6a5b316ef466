/*
 * Runs decoded frames through a libavfilter graph made of a source, an optional trim, the user's
 * steps, conversions to the target and a sink. A video chain with a neural step is split there: a
 * nested `FrameFilter` runs the steps before it, the resizer enlarges what comes out, and this
 * object's own graph runs the rest. Callers `Push` frames with times in microseconds, `Pull`
 * results in the same unit, and end with a null `Push` followed by a last `Pull`. The graph is
 * fixed once constructed, so frames of another shape need another object, which `Accepts` tells.
 */
#include "media/Engine/FrameFilter.h"

#include "media/Engine/EngineFailure.h"
#include "media/Engine/LibavFailure.h"
#include "media/Engine/NeuralResizer.h"

#include <algorithm>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace Zelmar {
namespace Proc {

namespace {

constexpr AVRational MicrosecondBase { 1, 1000000 };

std::string Text(int64_t value)
{
    return std::to_string(value);
}

// A start of 0 and the largest int64 as end stand for the whole source, which needs no trim
// filter.
bool HasTrim(int64_t startUs, int64_t endUs)
{
    return startUs > 0 || endUs != std::numeric_limits<int64_t>::max();
}

// The options of trim and atrim for the part [startUs, endUs) of the source's timeline.
FilterOptions TrimOptions(int64_t startUs, int64_t endUs)
{
    // The "us" suffix makes libavutil read the number as microseconds; a bare number would mean
    // seconds. 1500000 becomes "1500000us", that is 1.5 s. An open end is left out, so the filter
    // runs to the end of the input.
    FilterOptions options { { "starti", Text(startUs) + "us" } };
    if (endUs != std::numeric_limits<int64_t>::max()) {
        options.emplace_back("endi", Text(endUs) + "us");
    }
    return options;
}

// The parameters own what their channel layout points at; the source keeps its own copy.
struct SourceParametersFree {
    void operator()(AVBufferSrcParameters* parameters) const
    {
        av_channel_layout_uninit(&parameters->ch_layout);
        av_free(parameters);
    }
};

// Even sizes where chroma is subsampled, else the encoder refuses the frame.
int Align(int size, int log2Chroma)
{
    // Rounds down to a multiple of the chroma step, but never to 0: with `log2Chroma` 1 the step
    // is 2, so 853 becomes 852 and 1 becomes 2.
    const int step = 1 << log2Chroma;
    return std::max(step, size / step * step);
}

// vid.stab (1.1) stops the whole program with an assertion when its filters get pictures of packed
// RGB, which the filters before them may hand on (the white balance and the colour looks work in
// RGB): they are given the planar formats they take.
const char* PlanarFormatsFor(const std::string& filter)
{
    if (filter == "vidstabdetect" || filter == "vidstabtransform") {
        return "yuv420p|yuv422p|yuv444p|yuv410p|yuv411p|yuv440p|yuva420p|gray";
    }
    return nullptr;
}

} // namespace

// Creates one filter in the graph, not yet linked. The graph owns the returned context and frees
// it, so callers must not. The running number keeps instance names distinct when a filter is used
// more than once.
AVFilterContext* FrameFilter::Add(const char* filter, const FilterOptions& options)
{
    const AVFilter* definition = avfilter_get_by_name(filter);
    if (!definition) {
        throw EngineFailure(TRANSCODING_EXCEPTION, std::string("The filter ") + filter + " does not exist");
    }
    const std::string name = std::string(filter) + "_" + std::to_string(m_filterCount++);
    AVFilterContext* context = avfilter_graph_alloc_filter(m_graph.get(), definition, name.c_str());
    if (!context) {
        throw EngineFailure(MEMORY_FILTER_NOT_ENOUGH, std::string("Cannot create the filter ") + filter);
    }
    for (const auto& option : options) {
        // Options must be set between allocation and initialisation. The child search is what
        // reaches the filter's private options, not just those common to all filters.
        const int error = av_opt_set(context, option.first.c_str(), option.second.c_str(), AV_OPT_SEARCH_CHILDREN);
        if (error < 0) {
            LibavFailure::Throw(
                LibavStep::Filter, error, std::string("The filter ") + filter + " refuses its option " + option.first);
        }
    }
    // No argument string, since the options are already in place.
    const int error = avfilter_init_str(context, nullptr);
    if (error < 0) {
        LibavFailure::Throw(LibavStep::Filter, error, std::string("Cannot set up the filter ") + filter);
    }
    return context;
}

void FrameFilter::Link(AVFilterContext* from, unsigned fromPad, AVFilterContext* to, unsigned toPad)
{
    const int error = avfilter_link(from, fromPad, to, toPad);
    if (error < 0) {
        LibavFailure::Throw(LibavStep::Filter, error,
            std::string("Cannot connect the filter ") + from->filter->name + " to " + to->filter->name);
    }
}

// Hangs one step onto the output of `last` and returns the new end of the chain, which the caller
// must carry on from.
AVFilterContext* FrameFilter::AddUserFilter(const FilterStep& spec, AVFilterContext* last)
{
    if (!spec.nodes.empty()) {
        return AddBranches(spec, last);
    }
    if (const char* formats = PlanarFormatsFor(spec.name)) {
        // The format filter limits what may reach the next filter, and libavfilter converts
        // pictures that do not match.
        AVFilterContext* format = Add("format", { { "pix_fmts", formats } });
        Link(last, 0, format, 0);
        last = format;
    }
    AVFilterContext* filter = Add(spec.name.c_str(), spec.options);
    Link(last, 0, filter, 0);
    if (!spec.secondInput.empty()) {
        // The movie source opens the file by its name given as an option value.
        const char* source = m_video ? "movie" : "amovie";
        AVFilterContext* second = Add(source, { { "filename", spec.secondInput.ToUtf8() } });
        // Pad 0 already carries the main stream; the opened file goes to pad 1.
        Link(second, 0, filter, 1);
    }
    return filter;
}

// Makes the nodes in order, so `made[i]` is the filter of `nodes[i]` and a feed can refer only to
// a filter that already exists. With three nodes, the third may be fed by -1, 0 or 1. The list
// must not be empty, which `AddUserFilter` checks, because the last node becomes the step's
// output.
AVFilterContext* FrameFilter::AddBranches(const FilterStep& spec, AVFilterContext* last)
{
    std::vector<AVFilterContext*> made;
    for (const FilterNode& node : spec.nodes) {
        AVFilterContext* filter = Add(node.name.c_str(), node.options);
        for (unsigned pad = 0; pad < node.inputs.size(); ++pad) {
            const FilterNode::Feed& feed = node.inputs[pad];
            if (feed.node < -1 || feed.node >= int(made.size())) {
                throw EngineFailure(
                    TRANSCODING_EXCEPTION, "The step " + spec.name + " feeds " + node.name + " from a later filter");
            }
            Link(feed.node < 0 ? last : made[size_t(feed.node)], feed.pad, filter, pad);
        }
        made.push_back(filter);
    }
    return made.back();
}

// Starts a new graph with its source filter. The source is described through `describe` before it
// is initialised, as it needs the format and size or sample rate by then. `refusal` is the message
// when libavfilter does not accept that description.
void FrameFilter::OpenSource(
    const char* filter, int threads, const char* refusal, const std::function<void(AVBufferSrcParameters&)>& describe)
{
    m_graph.reset(avfilter_graph_alloc());
    if (!m_graph) {
        throw EngineFailure(MEMORY_FILTER_NOT_ENOUGH, "Cannot create a filter graph");
    }
    // Before the first filter: that is when the graph starts its threads.
    m_graph->nb_threads = std::max(0, threads);
    m_source = avfilter_graph_alloc_filter(m_graph.get(), avfilter_get_by_name(filter), "source");
    const std::unique_ptr<AVBufferSrcParameters, SourceParametersFree> parameters(av_buffersrc_parameters_alloc());
    if (!m_source || !parameters) {
        throw EngineFailure(MEMORY_FILTER_NOT_ENOUGH, "Cannot create the filter source");
    }
    describe(*parameters);
    const int setError = av_buffersrc_parameters_set(m_source, parameters.get());
    if (setError < 0 || avfilter_init_str(m_source, nullptr) < 0) {
        throw EngineFailure(INVALID_FRAME_PARAMETERS, refusal);
    }
}

AVFilterContext* FrameFilter::Append(AVFilterContext* last, const char* filter, const FilterOptions& options)
{
    AVFilterContext* next = Add(filter, options);
    Link(last, 0, next, 0);
    return next;
}

// Must come last: configuring settles the formats and sizes along all links, so every filter has
// to be made and connected by then. `m_sink` is where `Pull` reads.
void FrameFilter::Finish(AVFilterContext* last, const char* sink)
{
    m_sink = Add(sink, {});
    Link(last, 0, m_sink, 0);
    Configure();
}

void FrameFilter::Configure()
{
    // Besides checking the links, this may insert conversion filters where neighbours share no
    // format.
    const int error = avfilter_graph_config(m_graph.get(), nullptr);
    if (error < 0) {
        LibavFailure::Throw(LibavStep::Filter, error, "Cannot set up the filters");
    }
}

// Without a neural step a single graph does everything. Otherwise the steps before it go to
// `m_front` and those after it to this object's graph, with the resizer between the two.
FrameFilter::FrameFilter(
    const AVFrame& first, AVRational frameRate, const FilterChain& chain, const VideoFilterTarget& target)
    : m_video(true)
{
    const auto neural = std::find_if(
        chain.begin(), chain.end(), [](const FilterStep& spec) { return spec.neuralResizer != nullptr; });
    if (neural == chain.end()) {
        Build(first, frameRate, chain, target);
        return;
    }
    m_resizer = neural->neuralResizer;
    // The front graph only trims and runs its steps, ending in the format the resizer works in.
    // Size, frame rate, subtitles and palette are left to the back graph, so they apply to the
    // enlarged picture.
    VideoFilterTarget front;
    front.format = NeuralResizer::WorkFormat(first.format);
    front.trimStartUs = target.trimStartUs;
    front.trimEndUs = target.trimEndUs;
    front.threads = target.threads;
    m_front = std::make_unique<FrameFilter>(first, frameRate, FilterChain(chain.begin(), neural), front);

    // A frame without pixels, used only to describe to `Build` what the resizer will deliver.
    FramePtr upscaled = MakeFrame();
    if (!upscaled) {
        throw EngineFailure(MEMORY_FILTER_NOT_ENOUGH, "Cannot create a filter graph");
    }
    const AVFilterContext* frontSink = m_front->Sink();
    // Read from the configured sink because the front steps may change the size: a crop to 640x360
    // with factor 2 gives a back graph for 1280x720. Both sides grow alike, so the pixel aspect
    // stays.
    upscaled->width = av_buffersink_get_w(frontSink) * m_resizer->Factor();
    upscaled->height = av_buffersink_get_h(frontSink) * m_resizer->Factor();
    upscaled->format = av_buffersink_get_format(frontSink);
    upscaled->sample_aspect_ratio = av_buffersink_get_sample_aspect_ratio(frontSink);
    VideoFilterTarget back = target;
    // The front graph has already cut the part, so the back graph gets no trim.
    back.trimStartUs = 0;
    back.trimEndUs = std::numeric_limits<int64_t>::max();
    Build(*upscaled, frameRate, FilterChain(neural + 1, chain.end()), back);
    // Frames arrive at the front graph, so that is what they are checked against.
    m_width = first.width;
    m_height = first.height;
    m_format = first.format;
}

// Builds the graph in a fixed order: trim, the user's steps, subtitles, size, frame rate, then
// palette or pixel format. The frame rate moves ahead of the first step with a second input or
// branches. `first` only describes the input here; its picture is not pushed.
void FrameFilter::Build(
    const AVFrame& first, AVRational frameRate, const FilterChain& chain, const VideoFilterTarget& target)
{
    m_width = first.width;
    m_height = first.height;
    m_format = first.format;
    OpenSource("buffer", target.threads, "The video frames cannot be filtered", [&](AVBufferSrcParameters& parameters) {
        parameters.format = first.format;
        parameters.width = first.width;
        parameters.height = first.height;
        parameters.time_base = MicrosecondBase;
        // An unknown pixel aspect, with numerator 0, counts as square.
        parameters.sample_aspect_ratio
            = first.sample_aspect_ratio.num > 0 ? first.sample_aspect_ratio : AVRational { 1, 1 };
        parameters.frame_rate = frameRate;
    });
    // The length of one frame, which `PushToGraph` uses to find where the video ends: 25 frames
    // per second gives 40000 and 30000/1001 gives 33367. An unknown rate is treated as 25.
    m_frameUs = frameRate.num > 0 ? av_rescale_q(1, av_inv_q(frameRate), MicrosecondBase) : 40000;

    AVFilterContext* last = m_source;
    const auto append = [&](const char* filter, const FilterOptions& options) { last = Append(last, filter, options); };

    if (HasTrim(target.trimStartUs, target.trimEndUs)) {
        append("trim", TrimOptions(target.trimStartUs, target.trimEndUs));
    }
    // A filter with two inputs ends its output at the time of its last frame, not where the input
    // ends, and the frame rate filter after it would then drop the last picture. The rate is made
    // before the first such step instead; nothing after it changes the timing.
    const auto joining = std::find_if(chain.begin(), chain.end(),
        [](const FilterStep& spec) { return !spec.nodes.empty() || !spec.secondInput.empty(); });
    // `fps` repeats or drops pictures to reach a constant rate, so it is added only when the
    // target allows repeating.
    const bool rate = target.frameRate.num > 0 && target.repeatPictures;
    const bool rateFirst = rate && joining != chain.end();
    for (auto spec = chain.begin(); spec != chain.end(); ++spec) {
        if (rateFirst && spec == joining) {
            append("fps", { { "fps", Text(target.frameRate.num) + "/" + Text(target.frameRate.den) } });
        }
        last = AddUserFilter(*spec, last);
    }
    // Drawn on the picture as the user's edits left it, so a crop, turn or stabilisation never
    // cuts or shakes the text, and an upscaled picture gets text drawn at its own size.
    if (!target.subtitlesFile.empty()) {
        for (const FilterStep& step :
            SubtitleSteps(target.subtitlesFile, std::max(0, target.subtitlesIndex), target.subtitlesLook)) {
            last = AddUserFilter(step, last);
        }
    }

    // The subsampling of the output format decides how sizes are rounded; without a target format
    // that of the input is used. For yuv420p both shifts are 1, for yuv444p both are 0.
    const AVPixFmtDescriptor* descriptor
        = av_pix_fmt_desc_get(target.format != AV_PIX_FMT_NONE ? target.format : AVPixelFormat(first.format));
    const int chromaW = descriptor ? descriptor->log2_chroma_w : 0;
    const int chromaH = descriptor ? descriptor->log2_chroma_h : 0;
    if (target.width > 0 && target.height > 0) {
        const std::string width = Text(Align(target.width, chromaW));
        const std::string height = Text(Align(target.height, chromaH));
        if (target.letterbox) {
            // Fitted by the shape the picture has when shown (`dar`, its pixel aspect included) into
            // the shape the output's frame has when shown, so no part of a joined output is
            // squeezed whatever pixels its source or the output has.
            const AVRational frame = target.sampleAspect.num > 0 && target.sampleAspect.den > 0 ? target.sampleAspect
                                                                                                : AVRational { 1, 1 };
            const std::string pixel = "(" + Text(frame.num) + "/" + Text(frame.den) + ")";
            const std::string step = Text(1 << std::max(chromaW, chromaH));
            // Takes the largest size that fits both ways. For a 1280x720 frame with square pixels
            // and a picture shown at 5:4, the width is min(1280, 720*1.25) = 900 and the height
            // min(720, 1280/1.25) = 720. Both are cut to the chroma step, and `max` keeps a very
            // narrow picture from reaching 0, which scale would read as the input size.
            append("scale",
                { { "w",
                      "max(" + step + ",trunc(min(" + width + "," + height + "*dar/" + pixel + ")/" + step + ")*" + step
                          + ")" },
                    { "h",
                        "max(" + step + ",trunc(min(" + height + "," + width + "*" + pixel + "/dar)/" + step + ")*"
                            + step + ")" } });
            // Centres the picture and fills the rest: in the 900x720 example the bars left and
            // right are (1280-900)/2 = 190 wide.
            append("pad", { { "w", width }, { "h", height }, { "x", "(ow-iw)/2" }, { "y", "(oh-ih)/2" } });
            // scale adjusts the pixel aspect to keep the shown shape, and rounding can leave an
            // odd value, so the frame's own aspect is set again.
            append("setsar", { { "r", Text(frame.num) + "/" + Text(frame.den) } });
        } else {
            // Exactly the given size, whatever the picture's shape; scale makes up for a changed
            // shape through the pixel aspect.
            append("scale", { { "w", width }, { "h", height } });
        }
    } else if (chromaW > 0 || chromaH > 0) {
        // The steps before may have changed the size, so it is rounded by an expression that
        // libavfilter works out from the real input: 853x481 in yuv420p becomes 852x480.
        const std::string width
            = chromaW ? "max(2,trunc(iw/" + Text(1 << chromaW) + ")*" + Text(1 << chromaW) + ")" : "iw";
        const std::string height
            = chromaH ? "max(2,trunc(ih/" + Text(1 << chromaH) + ")*" + Text(1 << chromaH) + ")" : "ih";
        append("scale", { { "w", width }, { "h", height } });
    }
    if (rate && !rateFirst) {
        append("fps", { { "fps", Text(target.frameRate.num) + "/" + Text(target.frameRate.den) } });
    }
    if (target.palette) {
        // One palette for the whole part, made from every frame, then applied to each frame.
        AVFilterContext* split = Add("split", { { "outputs", "2" } });
        Link(last, 0, split, 0);
        AVFilterContext* generate = Add("palettegen", {});
        Link(split, 1, generate, 0);
        AVFilterContext* apply = Add("paletteuse", {});
        Link(split, 0, apply, 0);
        Link(generate, 0, apply, 1);
        last = apply;
    } else if (target.format != AV_PIX_FMT_NONE) {
        append("format", { { "pix_fmts", av_get_pix_fmt_name(target.format) } });
    }
    Finish(last, "buffersink");
}

// The audio graph is always a single one: optional trim, the user's steps, then conversion to the
// format, rate and channels the target names.
FrameFilter::FrameFilter(const AVFrame& first, const FilterChain& chain, const AudioFilterTarget& target)
    : m_video(false)
    , m_format(first.format)
    , m_sampleRate(first.sample_rate)
    , m_channels(first.ch_layout.nb_channels)
{
    OpenSource(
        "abuffer", target.threads, "The audio frames cannot be filtered", [&](AVBufferSrcParameters& parameters) {
            parameters.format = first.format;
            parameters.sample_rate = first.sample_rate;
            parameters.time_base = MicrosecondBase;
            // Some sources give only a channel count; the default layout for it is used then, such
            // as stereo for 2.
            if (first.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
                av_channel_layout_default(&parameters.ch_layout, first.ch_layout.nb_channels);
            } else {
                av_channel_layout_copy(&parameters.ch_layout, &first.ch_layout);
            }
        });

    AVFilterContext* last = m_source;
    const auto append = [&](const char* filter, const FilterOptions& options) { last = Append(last, filter, options); };
    if (HasTrim(target.trimStartUs, target.trimEndUs)) {
        append("atrim", TrimOptions(target.trimStartUs, target.trimEndUs));
    }
    for (const FilterStep& spec : chain) {
        last = AddUserFilter(spec, last);
    }
    // Collects only the properties the target sets; the others pass as the steps leave them, and
    // with none set no conversion is added.
    FilterOptions format;
    if (target.format != AV_SAMPLE_FMT_NONE) {
        format.emplace_back("sample_fmts", av_get_sample_fmt_name(target.format));
    }
    if (target.sampleRate > 0) {
        format.emplace_back("sample_rates", Text(target.sampleRate));
    }
    if (target.channels > 0) {
        AVChannelLayout wanted {};
        av_channel_layout_default(&wanted, target.channels);
        char name[64] = { 0 };
        // aformat takes layouts by name, so the count is turned into its default layout's name: 2
        // gives "stereo", 6 gives "5.1".
        av_channel_layout_describe(&wanted, name, sizeof(name));
        av_channel_layout_uninit(&wanted);
        format.emplace_back("channel_layouts", name);
    }
    if (!format.empty()) {
        // aresample gets no options of its own; its output is negotiated from what aformat behind
        // it allows.
        append("aresample", {});
        append("aformat", format);
    }
    Finish(last, "abuffersink");
}

// The source filter was described with one shape of frame. For audio the channel count is
// compared, not the layout.
bool FrameFilter::Accepts(const AVFrame& frame) const
{
    if (m_video) {
        return frame.width == m_width && frame.height == m_height && frame.format == m_format;
    }
    return frame.format == m_format && frame.sample_rate == m_sampleRate && frame.ch_layout.nb_channels == m_channels;
}

// Feeds one frame, or ends the input with null. With a front graph, the end goes there first and
// the frames it still held are enlarged and passed on; only then is the back graph closed, or
// those last frames would come too late.
void FrameFilter::Push(AVFrame* frame)
{
    if (m_front) {
        m_front->Push(frame);
        Forward();
        if (!frame) {
            PushToGraph(nullptr);
        }
        return;
    }
    PushToGraph(frame);
}

void FrameFilter::Forward()
{
    // Empties the front graph as far as it can go now. The result of `Pull` is not needed, since
    // `Push` passes the end on. `Process` has to deliver a frame with its time set: `PushToGraph`
    // takes null as the end and reads `pts`.
    m_front->Pull([this](AVFrame* frame) {
        FramePtr upscaled = m_resizer->Process(*frame);
        PushToGraph(upscaled.get());
    });
}

void FrameFilter::PushToGraph(AVFrame* frame)
{
    if (!frame) {
        // The input ends where its last frame ends, not where it starts, or the frame rate
        // filter would drop the last picture.
        const int error = av_buffersrc_close(m_source, m_endUs == AV_NOPTS_VALUE ? 0 : m_endUs, AV_BUFFERSRC_FLAG_PUSH);
        // End of file means the graph wants no more input, for instance after trim has passed its
        // end, so it is not a failure here or for a frame below.
        if (error < 0 && error != AVERROR_EOF) {
            LibavFailure::Throw(LibavStep::Filter, error, "The filters refused the end");
        }
        return;
    }
    // Audio length follows from the samples: 1024 at 48000 Hz last 21333 microseconds. Video
    // frames use the nominal length.
    const int64_t duration
        = m_video ? m_frameUs : av_rescale(frame->nb_samples, 1000000, std::max(1, frame->sample_rate));
    // The maximum keeps the end from moving back when a frame comes with an earlier time.
    m_endUs = std::max(m_endUs == AV_NOPTS_VALUE ? INT64_MIN : m_endUs, frame->pts + duration);
    // The graph takes its own reference, so the caller's frame stays usable after the call.
    const int error = av_buffersrc_add_frame_flags(m_source, frame, AV_BUFFERSRC_FLAG_KEEP_REF);
    if (error < 0 && error != AVERROR_EOF) {
        LibavFailure::Throw(LibavStep::Filter, error, "The filters refused a frame");
    }
}

// Hands every frame that is ready to `take`. Returns false when the graph needs more input and
// true once it has ended.
bool FrameFilter::Pull(const std::function<void(AVFrame*)>& take)
{
    FramePtr frame = MakeFrame();
    // Filters such as fps and aresample change the time base on the way.
    const AVRational timeBase = av_buffersink_get_time_base(m_sink);
    for (;;) {
        const int error = av_buffersink_get_frame(m_sink, frame.get());
        if (error == AVERROR(EAGAIN)) {
            return false;
        }
        if (error == AVERROR_EOF) {
            return true;
        }
        if (error < 0) {
            LibavFailure::Throw(LibavStep::Filter, error, "The filters failed");
        }
        if (frame->pts != AV_NOPTS_VALUE) {
            // With a time base of 1/25, a `pts` of 3 becomes 120000.
            frame->pts = av_rescale_q(frame->pts, timeBase, MicrosecondBase);
        }
        // The frame is released and reused right after, so `take` must move it out or add its own
        // reference to keep it.
        take(frame.get());
        av_frame_unref(frame.get());
    }
}

} // namespace Proc
} // namespace Zelmar
