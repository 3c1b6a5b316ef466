/*
 * Runs one trial: probes an input, converts it if its status is ready, and counts what libavcodec
 * can decode from the result and from the source. RunTrial goes through the stages in order and
 * fills a report held by Recorder, which writes the whole of it to disk at each Stage call. Values
 * set between two calls therefore reach the file only with the next one. The return value is 0
 * when all stages were passed, even if the conversion reported failure, and 4 when a missing
 * preset or an exception ended the trial.
 */
#include "Trial.h"
#include "Verdict.h"

#include "base/Exception/Exception.h"
#include "media/Engine/LibavPointers.h"
#include "media/Engine/PictureBound.h"
#include "media/MediaClient/PresetStorage.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/DvdReader.h"
#include "media/OstrelCore/Transcoder/PresetEncoding.h"
#include "media/OstrelCore/Transcoder/Transcoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

namespace Zelmar {
namespace Fuzz {

namespace {

const char* StatusName(DataItemStatus status)
{
    switch (status) {
    case DataItemStatusReady:
        return "ready";
    case DataItemStatusCannotOpen:
        return "cannot open";
    case DataItemStatusDamaged:
        return "damaged";
    case DataItemStatusCopyProtected:
        return "copy protected";
    case DataItemStatusAnalyzing:
        return "still analysing";
    default:
        return "other";
    }
}

// Gives null when libavcodec has no decoder for the stream or cannot set one up; the caller then
// leaves that stream out of its count.
Proc::CodecContextPtr OpenDecoder(const AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        return nullptr;
    }
    Proc::CodecContextPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0) {
        return nullptr;
    }
    decoder->pkt_timebase = stream->time_base;
    // This and the picture bound have to be set before avcodec_open2, which sets the decoder up
    // from them.
    decoder->thread_count = 1;
    // The product's decoders make no picture past this bound; neither does the count of what they
    // could give.
    Proc::PictureBound::Apply(*decoder, *stream->codecpar);
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        return nullptr;
    }
    return decoder;
}

// What libavcodec itself can decode from a file: the pictures of its main video stream and the
// seconds of its longest audio stream. Only that much can a conversion be asked to keep; counted
// in frames and samples, since one damaged timestamp would make hours out of a second.
Content DecodableContent(const std::string& path)
{
    Content content;
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) {
        // A file that cannot be opened or read gives the untouched default content, not an
        // exception.
        return content;
    }
    const Proc::InputContextPtr context(raw);
    Proc::PictureBound::StreamInfoOptions options(*context);
    if (avformat_find_stream_info(context.get(), options.Get()) < 0) {
        return content;
    }
    // Negative when there is no video; no index equals it then, so only audio is decoded.
    const int video = av_find_best_stream(context.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    std::vector<Proc::CodecContextPtr> decoders(context->nb_streams);
    std::vector<double> audioSeconds(context->nb_streams, 0.0);
    for (unsigned index = 0; index < context->nb_streams; ++index) {
        const AVMediaType type = context->streams[index]->codecpar->codec_type;
        if (static_cast<int>(index) == video || type == AVMEDIA_TYPE_AUDIO) {
            decoders[index] = OpenDecoder(context->streams[index]);
        }
    }
    const Proc::FramePtr frame = Proc::MakeFrame();
    // Takes all the frames that are ready, so that the decoder has room for the next packet. Each
    // audio frame adds its own length: 1024 samples at 48000 a second add about 0.021 seconds.
    auto receive = [&](unsigned index) {
        AVCodecContext* decoder = decoders[index].get();
        while (avcodec_receive_frame(decoder, frame.get()) >= 0) {
            if (static_cast<int>(index) == video) {
                ++content.videoFrames;
            } else if (frame->sample_rate > 0) {
                audioSeconds[index] += static_cast<double>(frame->nb_samples) / frame->sample_rate;
            }
            av_frame_unref(frame.get());
        }
    };
    const Proc::PacketPtr packet = Proc::MakePacket();
    while (av_read_frame(context.get(), packet.get()) >= 0) {
        const auto index = static_cast<unsigned>(packet->stream_index);
        // Streams can turn up while reading, after the vectors were sized; their packets are
        // passed over, as are those of streams without a decoder.
        if (index < decoders.size() && decoders[index]) {
            // The result is not looked at: a damaged packet gives no frames and the count goes on
            // with the next one.
            avcodec_send_packet(decoders[index].get(), packet.get());
            receive(index);
        }
        av_packet_unref(packet.get());
    }
    // A null packet tells a decoder that the input is over, and it gives out the frames it still
    // holds, such as pictures kept back for reordering. Without this the count would come out
    // short.
    for (unsigned index = 0; index < decoders.size(); ++index) {
        if (decoders[index]) {
            avcodec_send_packet(decoders[index].get(), nullptr);
            receive(index);
        }
    }
    content.audioSeconds = audioSeconds.empty() ? 0.0 : *std::max_element(audioSeconds.begin(), audioSeconds.end());
    return content;
}

class Recorder {
public:
    explicit Recorder(std::string path)
        : m_path(std::move(path))
    {
    }
    TrialReport& operator*() { return m_report; }
    TrialReport* operator->() { return &m_report; }
    // Written at once, so that the harness knows the stage when the process dies in it.
    void Stage(const std::string& stage)
    {
        // The stage is set before the report is written, and the file is truncated, so it holds
        // just the latest state.
        m_report.stage = stage;
        std::ofstream(m_path, std::ios::trunc) << m_report.Serialise() << std::flush;
    }

private:
    std::string m_path;
    TrialReport m_report;
};

// Gives back an item in every case but an exception other than IOException, which goes on to
// RunTrial. Failures of the disc or the file show in the item's status.
DataItemPtr Analyse(const TrialOptions& options, const Conf::IPresetPtr& preset)
{
    auto item = std::make_shared<DataItem>(ioPath(options.input), preset);
    if (options.disc) {
        // The file list opens a folder as a disc and makes an item of each title; the first will do.
        std::unique_ptr<DvdReader> reader;
        try {
            reader = std::make_unique<DvdReader>(ioPath(options.input));
        } catch (const Core::IOException&) {
            item->SetStatus(DataItemStatusCannotOpen);
            return item;
        }
        if (reader->GetTitles().empty()) {
            item->SetStatus(DataItemStatusCannotOpen);
            return item;
        }
        // The title has to be chosen before ExtractStreamsInfo runs, as it tells the item which
        // part of the disc is meant.
        item->SetDVDTitle(reader->GetTitles().front().number, reader->GetVolumeName());
    }
    try {
        item->ExtractStreamsInfo();
    } catch (const Core::IOException&) {
        // The status tells why.
    }
    return item;
}

} // namespace

int RunTrial(const TrialOptions& options)
{
    Recorder report(options.reportPath);
    try {
        report.Stage("probe");
        auto storage = ClientAPI::PresetStorage::Create();
        storage->LoadPresets(
            ioPath(std::string(OSTREL_SOURCE_DIR) + "/resources/presets/StandardPresets.json"), ioPath());
        const Conf::IPresetPtr preset = storage->GetPreset(options.presetId);
        if (!preset) {
            report->exception = "the catalogue has no preset " + options.presetId;
            // Writes the file again, since the exception text was set after the first write.
            report.Stage("probe");
            return 4;
        }
        const OstrelCore::PresetEncoding encoding = OstrelCore::PresetEncoding::Read(*preset);
        // True for a preset with moving video that sets no frame rate of its own.
        report->rateKept = encoding.hasVideo && !encoding.still && encoding.video.frameRateNum <= 0;
        const DataItemPtr item = Analyse(options, preset);
        report->probeStatus = StatusName(item->GetStatus());

        if (item->GetStatus() == DataItemStatusReady) {
            // Says that a conversion was begun, not that it worked. It is set before the stage is
            // written, so the file has it even if the process dies while converting.
            report->converted = true;
            report.Stage("convert");
            item->SetDestinationPath(ioPath(options.outputFolder) / ioPath("output." + preset->GetFileExtension()));
            if (options.copy) {
                item->SetTranscodingFeatures(TranscodingFeaturesHyperpass);
            }
            // These four are declared outside the transcoder's block because the callback refers
            // to them; they have to outlive the transcoder.
            std::mutex mutex;
            std::condition_variable done;
            bool finished = false;
            Transcoder::TranscondingResult result;
            {
                Transcoder transcoder;
                transcoder.SetTemporaryDir(ioPath(options.temporaryFolder));
                transcoder.SetTranscondingResultCallback([&](const Transcoder::TranscondingResult& reported) {
                    std::lock_guard<std::mutex> lock(mutex);
                    result = reported;
                    finished = true;
                    done.notify_all();
                });
                transcoder.Start({ item });
                // No bound here: the harness kills a trial that runs past its time limit.
                std::unique_lock<std::mutex> lock(mutex);
                // The flag covers a callback that came before the wait began as well as wake-ups
                // without cause. The lock is declared after the transcoder, so it is released
                // before the transcoder is destroyed.
                done.wait(lock, [&] { return finished; });
            }
            report->success = result.success;
            for (const ioPath& output : result.outputs) {
                report->outputs.push_back(output.ToUtf8());
            }
        }

        // Written before any counting, so that a death inside a decoder here is not taken for one
        // in the conversion.
        report.Stage("measure");
        if (report->success && !report->outputs.empty()) {
            // Only the first output is counted, even if the conversion made several.
            report->output = DecodableContent(report->outputs.front());
            // libavformat cannot read a disc folder: only files are judged by what it decodes.
            if (!options.disc) {
                report->source = DecodableContent(options.input);
            }
        }
        report.Stage("done");
        return 0;
    } catch (const std::exception& error) {
        report->exception = error.what();
    } catch (...) {
        report->exception = "an exception of unknown type";
    }
    // Keeps the stage that was reached and writes the report once more, now with the exception's
    // text.
    report.Stage(report->stage);
    return 4;
}

} // namespace Fuzz
} // namespace Zelmar
