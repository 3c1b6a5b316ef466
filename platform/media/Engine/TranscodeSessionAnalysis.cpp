/*
 * Runs a first decoding pass over each planned piece for a video step that needs findings, and
 * builds the filter chains and encoder targets that the conversion works with. AnalyseAll gives
 * each piece a temporary file, AnalysePiece fills it, and VideoChainOf later hands its path to the
 * real filter. The path kept in the piece is the only link between the two passes, so the layout
 * and the plans must exist before the analysis, and the analysis must end before RunPiece asks for
 * its chain.
 */
#include "media/Engine/TranscodeSessionInternal.h"

#include "media/Engine/EncoderChoice.h"
#include "media/Engine/Orientation.h"
#include "media/Engine/OutputPlacement.h"
#include "media/Engine/RunControl.h"
#include "media/Engine/TimestampMender.h"

#include <algorithm>

namespace Zelmar {
namespace Proc {

using namespace TranscodeSessionDetail;

namespace {

// AudioChainOf returns a reference, so the empty chain has to outlive the call.
const FilterChain NoFilters;

// An open end counts as zero, as in the total that MakePlans adds up; subtracting from Unbounded
// would swamp the progress.
int64_t LengthOf(int64_t startUs, int64_t endUs)
{
    return endUs == Unbounded ? 0 : endUs - startUs;
}

FilterChain::const_iterator AnalysedStep(const FilterChain& chain)
{
    return std::find_if(chain.begin(), chain.end(), [](const FilterStep& step) { return step.analysis != nullptr; });
}

} // namespace

// Reads m_layout, so DecideLayout must have run. A copied video is never decoded, which leaves
// nothing to stabilise.
bool TranscodeSession::NeedsAnalysis() const
{
    return m_layout->video && !m_layout->videoCopy && !m_job.singleFrame
        && AnalysedStep(m_job.videoFilters) != m_job.videoFilters.end();
}

void TranscodeSession::AnalyseAll(OutputPlacement& files)
{
    if (!NeedsAnalysis()) {
        return;
    }
    int64_t doneUs = 0;
    for (Plan& plan : m_plans) {
        for (Piece& piece : plan.pieces) {
            // Every part is looked at on its own: its second pass starts its own filters at the
            // part's first frame, and the findings are read frame by frame from there.
            piece.analysisFile = files.CreateTemporary(ioPath("stabilisation.trf"));
            if (!AnalysePiece(piece, doneUs)) {
                // An empty path is how VideoChainOf knows to leave the analysed step out, so a
                // failed pass costs the effect and not the conversion.
                piece.analysisFile.clear();
            }
            doneUs += LengthOf(piece.startUs, piece.endUs);
        }
    }
}

// Returns false when no frame reached the filter. The given piece keeps the claimed end for
// progress and for endUs, while the local copy may be opened to the end of the source, as RunPiece
// does.
bool TranscodeSession::AnalysePiece(const Piece& givenPiece, int64_t doneBeforeUs)
{
    Piece piece = givenPiece;
    if (piece.toEnd) {
        piece.endUs = Unbounded;
    }
    MediaSource& source = *m_sources[piece.input];
    const JobInput& input = m_job.inputs[piece.input];
    const AVStream& stream = *source.Stream(input.videoStream);
    const AVRational rate = source.FrameRate(input.videoStream);
    CodecContextPtr decoder = source.OpenDecoder(input.videoStream);

    const auto analysed = AnalysedStep(m_job.videoFilters);
    // Only the steps ahead of the analysed one run here, since the second pass puts those same
    // steps ahead of it too. For steps A, analysed, B the chain ends with A and the analysing
    // filter, and B is left out.
    FilterChain chain = UprightThen(stream, FilterChain(m_job.videoFilters.cbegin(), analysed));
    FilterStep analysis { analysed->analysis->name, analysed->analysis->options, {} };
    analysis.options.emplace_back(analysed->analysis->resultOption, piece.analysisFile.ToUtf8());
    chain.push_back(analysis);
    VideoFilterTarget target;
    target.trimStartUs = piece.startUs;
    target.trimEndUs = piece.endUs;
    target.threads = m_job.threads;

    if (m_sourceRead[piece.input] || piece.startUs > 0) {
        source.SeekTo(piece.startUs);
    }
    // Tells the next reader of this source, RunPiece included, to seek even when its piece starts
    // at zero.
    m_sourceRead[piece.input] = true;

    std::unique_ptr<FrameFilter> filter;
    bool done = false;
    int64_t lastUs = AV_NOPTS_VALUE;
    const int64_t lengthUs = LengthOf(givenPiece.startUs, givenPiece.endUs);
    // The same streams as the conversion watches, so that both passes mend alike.
    TimestampMender mender = MenderFor(input, source, {});
    // Asked anew for each frame because the delay can grow while reading: a claimed end of 10 s
    // with streams moved 0.5 s later gives 10.5 s.
    auto endUs = [&] {
        if (!piece.toEnd || givenPiece.endUs == Unbounded) {
            return piece.endUs;
        }
        return givenPiece.endUs + mender.LongestDelayUs();
    };
    auto take = [&](AVFrame* frame) {
        if (frame->pts != AV_NOPTS_VALUE) {
            // A frame at 12 s in a piece from 10 s to 15 s reports 2 s on top of the pieces before
            // it. The clamp keeps frames past the claimed end from overrunning the piece's share.
            m_progress->SetDone(doneBeforeUs + std::clamp<int64_t>(frame->pts - piece.startUs, 0, lengthUs));
        }
    };
    auto filterFrame = [&](AVFrame* frame) {
        const int64_t ts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
        int64_t us;
        if (ts == AV_NOPTS_VALUE) {
            // Without an earlier time there is nothing to place the frame by, so it is skipped;
            // later ones go one microsecond after their predecessor, which keeps the times rising.
            if (lastUs == AV_NOPTS_VALUE) {
                return;
            }
            us = lastUs + 1;
        } else {
            us = source.ToSourceUs(ts, stream.time_base);
        }
        lastUs = us;
        if (us >= endUs()) {
            done = true;
            return;
        }
        // Built from the first decoded frame, so it has the real picture format. A filter still
        // null after the loop means that nothing was analysed.
        if (!filter) {
            filter = std::make_unique<FrameFilter>(*frame, rate, chain, target);
        } else if (!filter->Accepts(*frame)) {
            // The second pass leaves the frames after a change of format unstabilised; the
            // findings up to here still serve the frames before it.
            done = true;
            return;
        }
        frame->pts = us;
        filter->Push(frame);
        filter->Pull(take);
    };
    auto decode = [&](AVPacket* packet) {
        DecodePacket(decoder.get(), packet, [&](AVFrame* frame) {
            if (!done) {
                filterFrame(frame);
            }
        });
    };

    PacketPtr packet = MakePacket();
    while (!done && source.ReadPacket(packet.get())) {
        m_control.CheckPoint();
        // Packets of the other watched streams go through the mender as well, before any decoding,
        // since its delay covers them all and moves the end of the piece.
        mender.Mend(*packet);
        if (packet->stream_index == input.videoStream) {
            decode(packet.get());
        }
        av_packet_unref(packet.get());
    }
    // The decoder may still hold frames at the end of the file; once the end of the piece was
    // passed they are of no use.
    if (!done) {
        decode(nullptr);
    }
    if (!filter) {
        return false;
    }
    filter->Push(nullptr);
    filter->Pull(take);
    // The analysing filter completes its file only when it is freed.
    filter.reset();
    m_progress->SetDone(doneBeforeUs + lengthUs);
    return true;
}

// Plain steps are copied in order. The analysed step joins them only if the caller wants it and
// the piece has findings; RunPiece stops wanting it once a change of format follows pushed
// pictures.
FilterChain TranscodeSession::VideoChainOf(const Piece& piece, bool withAnalysedStep) const
{
    // The edits were made on the picture as shown, and every part of a joined output is turned
    // upright on its own.
    FilterChain chain = Orientation::Of(*m_sources[piece.input]->Stream(m_job.inputs[piece.input].videoStream)).Steps();
    for (const FilterStep& step : m_job.videoFilters) {
        if (!step.analysis) {
            chain.push_back(step);
        } else if (withAnalysedStep && !piece.analysisFile.empty()) {
            // The job's step serves every piece, so the path goes into a copy.
            FilterStep resolved = step;
            resolved.options.emplace_back(step.analysis->inputOption, piece.analysisFile.ToUtf8());
            resolved.analysis = nullptr;
            chain.push_back(resolved);
        }
    }
    return chain;
}

const FilterChain& TranscodeSession::AudioChainOf(size_t track) const
{
    return track < m_job.audioFilters.size() ? m_job.audioFilters[track] : NoFilters;
}

// Serves until the video encoder is open; RunPiece then takes size, format and rate from the
// encoder itself.
VideoFilterTarget TranscodeSession::FirstVideoTarget(
    const AVCodecContext& decoder, MediaSource& source, int streamIndex) const
{
    const VideoEncoderSetting& setting = m_layout->videoSetting;
    VideoFilterTarget target;
    target.width = setting.width;
    target.height = setting.height;
    const bool gif = std::string(m_layout->videoEncoder->name) == "gif";
    target.palette = gif && m_job.gifMode == TranscodeJob::GifMode::Palette && setting.pixelFormat.empty();
    if (!target.palette) {
        target.format = EncoderChoice::PixelFormat(m_layout->videoEncoder, decoder.pix_fmt, setting.pixelFormat);
    }
    if (!m_job.singleFrame) {
        // A denominator of zero is raised to one, so 25/0 is read as 25/1.
        const AVRational wanted = setting.frameRateNum > 0
            ? AVRational { setting.frameRateNum, std::max(1, setting.frameRateDen) }
            : source.FrameRate(streamIndex);
        target.frameRate = EncoderChoice::FrameRate(m_layout->videoEncoder, wanted);
    }
    return target;
}

// A rate or channel count of zero in the job means the decoder's own value, which EncoderChoice
// then fits to the encoder.
AudioFilterTarget TranscodeSession::FirstAudioTarget(const AVCodecContext& decoder) const
{
    AudioFilterTarget target;
    const AVCodec* encoder = m_layout->audioEncoder;
    target.sampleRate
        = EncoderChoice::SampleRate(encoder, m_job.audio.sampleRate > 0 ? m_job.audio.sampleRate : decoder.sample_rate);
    target.channels = EncoderChoice::Channels(
        encoder, m_job.audio.channels > 0 ? m_job.audio.channels : decoder.ch_layout.nb_channels);
    target.format = EncoderChoice::SampleFormat(encoder, decoder.sample_fmt);
    return target;
}

} // namespace Proc
} // namespace Zelmar
