// The filter functions the engine calls, forwarded to libavfilter, which is loaded with the first
// filter graph. Linked at start, libavfilter and the thirty-odd libraries behind it (speech
// synthesis, Vulkan, LV2 and more) made every start of the program slower, though the first
// window filters nothing.

#include "media/Engine/EngineFailure.h"

#include "base/DynLoad/DynamicLibrary.h"
#include "base/Exception/Exception.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavfilter/version.h>
}

#include <mutex>
#include <string>

namespace Zelmar {
namespace Proc {
namespace {

// One pointer for each forwarded function. Taking the types from libavfilter's own headers through
// decltype makes a changed signature show up as a compile error in the wrappers below, and
// decltype alone creates no link-time reference to the library. The pointers are null until the
// whole set has been resolved.
struct AvFilterFunctions {
    decltype(&::avfilter_get_by_name) getByName = nullptr;
    decltype(&::avfilter_graph_alloc) graphAlloc = nullptr;
    decltype(&::avfilter_graph_alloc_filter) graphAllocFilter = nullptr;
    decltype(&::avfilter_graph_config) graphConfig = nullptr;
    decltype(&::avfilter_graph_free) graphFree = nullptr;
    decltype(&::avfilter_init_str) initStr = nullptr;
    decltype(&::avfilter_link) link = nullptr;
    decltype(&::av_buffersink_get_ch_layout) sinkChannelLayout = nullptr;
    decltype(&::av_buffersink_get_format) sinkFormat = nullptr;
    decltype(&::av_buffersink_get_frame) sinkFrame = nullptr;
    decltype(&::av_buffersink_get_frame_rate) sinkFrameRate = nullptr;
    decltype(&::av_buffersink_get_h) sinkHeight = nullptr;
    decltype(&::av_buffersink_get_w) sinkWidth = nullptr;
    decltype(&::av_buffersink_get_sample_aspect_ratio) sinkAspect = nullptr;
    decltype(&::av_buffersink_get_sample_rate) sinkSampleRate = nullptr;
    decltype(&::av_buffersink_get_time_base) sinkTimeBase = nullptr;
    decltype(&::av_buffersrc_add_frame_flags) sourceAddFrame = nullptr;
    decltype(&::av_buffersrc_close) sourceClose = nullptr;
    decltype(&::av_buffersrc_parameters_alloc) sourceParametersAlloc = nullptr;
    decltype(&::av_buffersrc_parameters_set) sourceParametersSet = nullptr;
};

// The symbol's address is cast to whatever type the member has, so the name must be that of the
// function the member was declared from. The compiler cannot check that a pointer and its string
// belong together.
template <class Function> void Resolve(const Core::DynamicLibrary& library, Function& function, const char* name)
{
    function = reinterpret_cast<Function>(library.GetSymbol(name));
}

// Returns the shared function table, or null with the reason copied to failure, which may itself
// be null. The first caller does the loading while concurrent callers wait in call_once; later
// calls only test the result.
const AvFilterFunctions* Loaded(std::string* failure)
{
    static std::once_flag once;
    static AvFilterFunctions functions;
    static std::string reason;
    std::call_once(once, [] {
        // The exception is caught inside the lambda because one that leaves call_once would not
        // count as a completed run, and the next call would try to load again. Caught here, the
        // failure is final for the process and its text is kept for later callers.
        try {
            // The build's own major version: another one has another ABI.
            static const Core::DynamicLibrary library("libavfilter.so." AV_STRINGIFY(LIBAVFILTER_VERSION_MAJOR));
            // The table is filled in a local, so an exception halfway leaves the shared one
            // entirely null. The library object above is static because the pointers taken from it
            // are used long after this lambda returns.
            AvFilterFunctions f;
            Resolve(library, f.getByName, "avfilter_get_by_name");
            Resolve(library, f.graphAlloc, "avfilter_graph_alloc");
            Resolve(library, f.graphAllocFilter, "avfilter_graph_alloc_filter");
            Resolve(library, f.graphConfig, "avfilter_graph_config");
            Resolve(library, f.graphFree, "avfilter_graph_free");
            Resolve(library, f.initStr, "avfilter_init_str");
            Resolve(library, f.link, "avfilter_link");
            Resolve(library, f.sinkChannelLayout, "av_buffersink_get_ch_layout");
            Resolve(library, f.sinkFormat, "av_buffersink_get_format");
            Resolve(library, f.sinkFrame, "av_buffersink_get_frame");
            Resolve(library, f.sinkFrameRate, "av_buffersink_get_frame_rate");
            Resolve(library, f.sinkHeight, "av_buffersink_get_h");
            Resolve(library, f.sinkWidth, "av_buffersink_get_w");
            Resolve(library, f.sinkAspect, "av_buffersink_get_sample_aspect_ratio");
            Resolve(library, f.sinkSampleRate, "av_buffersink_get_sample_rate");
            Resolve(library, f.sinkTimeBase, "av_buffersink_get_time_base");
            Resolve(library, f.sourceAddFrame, "av_buffersrc_add_frame_flags");
            Resolve(library, f.sourceClose, "av_buffersrc_close");
            Resolve(library, f.sourceParametersAlloc, "av_buffersrc_parameters_alloc");
            Resolve(library, f.sourceParametersSet, "av_buffersrc_parameters_set");
            functions = f;
        } catch (const Zelmar::Exception& error) {
            reason = error.what();
        }
    });
    // Since the table is published in one assignment after the last symbol, this one pointer tells
    // whether all of them are there.
    if (!functions.graphAlloc) {
        if (failure) {
            *failure = reason;
        }
        return nullptr;
    }
    return &functions;
}

// Every graph starts with avfilter_graph_alloc or avfilter_get_by_name, which report a missing
// library; the other functions take objects only a loaded library made.
const AvFilterFunctions& Functions()
{
    std::string reason;
    const AvFilterFunctions* functions = Loaded(&reason);
    if (!functions) {
        // A failed load reaches the caller as this exception, also through wrappers whose
        // libavfilter counterparts report trouble by a null pointer or an error code.
        throw EngineFailure(INTERNAL_ERROR, "The filter library cannot be loaded: " + reason);
    }
    return *functions;
}

} // namespace
} // namespace Proc
} // namespace Zelmar

using Zelmar::Proc::Functions;

extern "C" {

// The definitions from here on have libavfilter's names and C linkage, so the engine's ordinary
// calls bind to them when the program is linked. A new libavfilter function used by the engine
// needs a member in the table, a Resolve line and a wrapper here.
const AVFilter* avfilter_get_by_name(const char* name)
{
    return Functions().getByName(name);
}

// Null still means that libavfilter could not allocate the graph; a library that cannot be loaded
// is thrown instead.
AVFilterGraph* avfilter_graph_alloc(void)
{
    return Functions().graphAlloc();
}

AVFilterContext* avfilter_graph_alloc_filter(AVFilterGraph* graph, const AVFilter* filter, const char* name)
{
    return Functions().graphAllocFilter(graph, filter, name);
}

// Errors in the graph itself come back as the library's own negative codes, unchanged.
int avfilter_graph_config(AVFilterGraph* graph, void* logContext)
{
    return Functions().graphConfig(graph, logContext);
}

void avfilter_graph_free(AVFilterGraph** graph)
{
    // Called from destructors: nothing to free never needs the library.
    if (graph && *graph) {
        // The library receives the address of the caller's pointer and sets it to null, so a
        // repeated call stops at the test above.
        Functions().graphFree(graph);
    }
}

int avfilter_init_str(AVFilterContext* context, const char* arguments)
{
    return Functions().initStr(context, arguments);
}

int avfilter_link(AVFilterContext* source, unsigned sourcePad, AVFilterContext* target, unsigned targetPad)
{
    return Functions().link(source, sourcePad, target, targetPad);
}

int av_buffersink_get_ch_layout(const AVFilterContext* context, AVChannelLayout* layout)
{
    return Functions().sinkChannelLayout(context, layout);
}

// This and the other format getters of the sink describe what the filters agreed on, so they are
// meaningful only once avfilter_graph_config has succeeded.
int av_buffersink_get_format(const AVFilterContext* context)
{
    return Functions().sinkFormat(context);
}

// AVERROR(EAGAIN), when the graph needs more input, and AVERROR_EOF, when it is drained, pass
// through as they are; callers must tell them apart from real errors.
int av_buffersink_get_frame(AVFilterContext* context, AVFrame* frame)
{
    return Functions().sinkFrame(context, frame);
}

AVRational av_buffersink_get_frame_rate(const AVFilterContext* context)
{
    return Functions().sinkFrameRate(context);
}

int av_buffersink_get_h(const AVFilterContext* context)
{
    return Functions().sinkHeight(context);
}

int av_buffersink_get_w(const AVFilterContext* context)
{
    return Functions().sinkWidth(context);
}

AVRational av_buffersink_get_sample_aspect_ratio(const AVFilterContext* context)
{
    return Functions().sinkAspect(context);
}

int av_buffersink_get_sample_rate(const AVFilterContext* context)
{
    return Functions().sinkSampleRate(context);
}

AVRational av_buffersink_get_time_base(const AVFilterContext* context)
{
    return Functions().sinkTimeBase(context);
}

// The flags decide who keeps the frame's data: without AV_BUFFERSRC_FLAG_KEEP_REF a
// reference-counted frame is moved into the graph and the caller's frame is reset.
int av_buffersrc_add_frame_flags(AVFilterContext* source, AVFrame* frame, int flags)
{
    return Functions().sourceAddFrame(source, frame, flags);
}

int av_buffersrc_close(AVFilterContext* context, int64_t pts, unsigned flags)
{
    return Functions().sourceClose(context, pts, flags);
}

// The caller frees the result with av_free from libavutil, so no matching free function needs
// forwarding.
AVBufferSrcParameters* av_buffersrc_parameters_alloc(void)
{
    return Functions().sourceParametersAlloc();
}

int av_buffersrc_parameters_set(AVFilterContext* context, AVBufferSrcParameters* parameters)
{
    return Functions().sourceParametersSet(context, parameters);
}

} // extern "C"
