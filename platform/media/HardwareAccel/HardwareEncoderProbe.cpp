/*
 * Finds out which hardware encoders really work by having each encode one small frame. The first
 * Instance call runs all the candidates one after another and stores the results, so that call can
 * block while later ones only read the map. Each attempt has its own thread and a time limit,
 * because a driver may hang. IsAvailable and SetAvailable share the map under m_mutex, and
 * WorkingCodecs turns the results of one family into codec ids.
 */
#include "media/HardwareAccel/HardwareEncoderProbe.h"

#include "media/Engine/LibavPointers.h"

extern "C" {
#include <libavutil/hwcontext.h>
#include <libavutil/imgutils.h>
}

#include <condition_variable>
#include <memory>
#include <thread>

namespace Zelmar {
namespace Proc {

namespace {

// Applies to each encoder separately: with six candidates the first Instance call can wait up to
// about 18 seconds if all of them hang.
constexpr auto ProbeTimeLimit = std::chrono::milliseconds(3000);
// Small, but above the minimum size hardware encoders accept.
constexpr int ProbeWidth = 256;
constexpr int ProbeHeight = 144;

// Lets a unique_ptr drop one reference on every return path. The buffer itself is freed when its
// last reference goes.
struct BufferDeleter {
    void operator()(AVBufferRef* buffer) const { av_buffer_unref(&buffer); }
};
using BufferPtr = std::unique_ptr<AVBufferRef, BufferDeleter>;

// True only if a packet comes out. An encoder that is compiled into libavcodec may still fail here
// when the driver or the device is missing.
bool EncodeOneFrame(const std::string& name)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (!codec) {
        return false;
    }
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context) {
        return false;
    }
    context->width = ProbeWidth;
    context->height = ProbeHeight;
    context->time_base = AVRational { 1, 25 };
    context->framerate = AVRational { 25, 1 };
    context->thread_count = 0;

    FramePtr frame = MakeFrame();
    frame->width = ProbeWidth;
    frame->height = ProbeHeight;
    frame->format = AV_PIX_FMT_NV12;
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
        return false;
    }
    // The frame stores its line sizes as int, while av_image_fill_black expects ptrdiff_t, so they
    // are copied. The fill is needed because a new frame buffer has undefined content.
    const ptrdiff_t linesizes[4] = { frame->linesize[0], frame->linesize[1], frame->linesize[2], frame->linesize[3] };
    av_image_fill_black(frame->data, linesizes, AV_PIX_FMT_NV12, AVCOL_RANGE_MPEG, ProbeWidth, ProbeHeight);
    frame->pts = 0;

    BufferPtr device;
    FramePtr hardwareFrame;
    if (name.find("vaapi") != std::string::npos) {
        // VA-API encoders take frames in device memory only.
        AVBufferRef* created = nullptr;
        if (av_hwdevice_ctx_create(&created, AV_HWDEVICE_TYPE_VAAPI, nullptr, nullptr, 0) < 0) {
            return false;
        }
        device.reset(created);
        BufferPtr frames(av_hwframe_ctx_alloc(device.get()));
        if (!frames) {
            return false;
        }
        // format is what the encoder sees, a device surface, and sw_format is the pixel layout
        // inside it. The latter must match the NV12 frame that is uploaded below.
        auto* framesContext = reinterpret_cast<AVHWFramesContext*>(frames->data);
        framesContext->format = AV_PIX_FMT_VAAPI;
        framesContext->sw_format = AV_PIX_FMT_NV12;
        framesContext->width = ProbeWidth;
        framesContext->height = ProbeHeight;
        framesContext->initial_pool_size = 4;
        if (av_hwframe_ctx_init(frames.get()) < 0) {
            return false;
        }
        context->pix_fmt = AV_PIX_FMT_VAAPI;
        // Must be set before avcodec_open2, which needs the frame pool for VA-API. The context
        // gets a reference of its own, so the local one may go at the end of this block.
        context->hw_frames_ctx = av_buffer_ref(frames.get());
        hardwareFrame = MakeFrame();
        if (av_hwframe_get_buffer(frames.get(), hardwareFrame.get(), 0) < 0
            || av_hwframe_transfer_data(hardwareFrame.get(), frame.get(), 0) < 0) {
            return false;
        }
        hardwareFrame->pts = 0;
    } else {
        context->pix_fmt = AV_PIX_FMT_NV12;
    }
    if (avcodec_open2(context.get(), codec, nullptr) < 0) {
        return false;
    }
    // The null frame starts draining. Without it an encoder that holds frames back would ask for
    // more input instead of giving a packet, and would be taken for a broken one.
    if (avcodec_send_frame(context.get(), hardwareFrame ? hardwareFrame.get() : frame.get()) < 0
        || avcodec_send_frame(context.get(), nullptr) < 0) {
        return false;
    }
    PacketPtr packet = MakePacket();
    return avcodec_receive_packet(context.get(), packet.get()) >= 0;
}

} // namespace

const std::vector<HardwareEncoderProbe::Candidate>& HardwareEncoderProbe::Candidates()
{
    static const std::vector<Candidate> candidates = {
        { "h264_nvenc", "h264", "nvenc" },
        { "hevc_nvenc", "hevc", "nvenc" },
        { "h264_qsv", "h264", "qsv" },
        { "hevc_qsv", "hevc", "qsv" },
        { "h264_vaapi", "h264", "vaapi" },
        { "hevc_vaapi", "hevc", "vaapi" },
    };
    return candidates;
}

// Runs the attempt on a second thread and waits no longer than the limit. Failing within the limit
// and running past it both give false.
bool HardwareEncoderProbe::TryEncoder(const std::string& encoder, std::chrono::milliseconds limit)
{
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool working = false;
    };
    // The thread holds its own pointer to the state and its own copy of the name, so both outlive
    // this call if the thread is left behind after a timeout.
    auto shared = std::make_shared<Shared>();
    std::thread attempt([shared, encoder] {
        const bool working = EncodeOneFrame(encoder);
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->working = working;
        shared->finished = true;
        shared->done.notify_all();
    });
    std::unique_lock<std::mutex> lock(shared->mutex);
    // The predicate guards against spurious wake-ups and against a thread that finishes before the
    // wait begins.
    if (shared->done.wait_for(lock, limit, [&] { return shared->finished; })) {
        lock.unlock();
        attempt.join();
        return shared->working;
    }
    // A driver that hangs keeps its thread; the encoder counts as absent.
    lock.unlock();
    attempt.detach();
    return false;
}

HardwareEncoderProbe& HardwareEncoderProbe::Instance()
{
    static HardwareEncoderProbe probe;
    return probe;
}

HardwareEncoderProbe::HardwareEncoderProbe()
{
    // Drivers that are not there complain loudly on every attempt; the answer is all we need.
    const int level = av_log_get_level();
    av_log_set_level(AV_LOG_FATAL);
    // m_working is filled without the mutex, since no other thread can reach the object until the
    // static in Instance is constructed.
    for (const Candidate& candidate : Candidates()) {
        m_working[candidate.encoder] = TryEncoder(candidate.encoder, ProbeTimeLimit);
    }
    av_log_set_level(level);
}

// A name that was neither probed nor set counts as unavailable.
bool HardwareEncoderProbe::IsAvailable(const std::string& encoder) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_working.find(encoder);
    return found != m_working.end() && found->second;
}

// Overrides the probed result or adds a new name. An added name is visible to IsAvailable, but
// WorkingCodecs goes through the candidate list only.
void HardwareEncoderProbe::SetAvailable(const std::string& encoder, bool available)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_working[encoder] = available;
}

std::vector<std::string> HardwareEncoderProbe::WorkingCodecs(const std::string& family) const
{
    std::vector<std::string> codecs;
    for (const Candidate& candidate : Candidates()) {
        // IsAvailable takes the mutex for each candidate, so this method must not hold it, as
        // std::mutex is not recursive. If h264_vaapi works and hevc_vaapi does not, "vaapi" gives
        // just "h264".
        if (candidate.family == family && IsAvailable(candidate.encoder)) {
            codecs.push_back(candidate.codecId);
        }
    }
    return codecs;
}

} // namespace Proc
} // namespace Zelmar
