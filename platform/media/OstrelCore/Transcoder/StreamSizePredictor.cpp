#include "media/OstrelCore/Transcoder/StreamSizePredictor.h"

#include "media/OstrelCore/Transcoder/TranscodeJobBuilder.h"

#include "base/Exception/Exception.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Transcoder/PresetEncoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <string>
#include <vector>

namespace Zelmar {
namespace Ostrel {

namespace {

// Uncompressed PCM has a bitrate fixed by its samples.
int64_t PcmBitrate(const std::string& encoder, int sampleRate, int channels)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(encoder.c_str());
    if (!codec) {
        return 0;
    }
    const int bits = av_get_bits_per_sample(codec->id);
    return bits > 0 ? int64_t(bits) * sampleRate * channels : 0;
}

// The usual average rate of a stereo stream at a variable quality (the preset's 0..31 scale),
// from the encoders' published tables; 0 for an encoder without such a table.
int64_t VariableAudioBitrate(const std::string& encoder, int quality, int channels)
{
    struct Point {
        double level;
        double kbps;
    };
    const auto along = [](const std::vector<Point>& points, double level) {
        if (level <= points.front().level) {
            return points.front().kbps;
        }
        for (std::size_t i = 1; i < points.size(); ++i) {
            if (level <= points[i].level) {
                const Point& a = points[i - 1];
                const Point& b = points[i];
                return a.kbps + (level - a.level) * (b.kbps - a.kbps) / (b.level - a.level);
            }
        }
        return points.back().kbps;
    };
    double kbps = 0;
    const double scale = std::min(31, std::max(0, quality));
    if (encoder == "libmp3lame") {
        // LAME's V0..V9.
        kbps = along({ { 0, 245 }, { 1, 225 }, { 2, 190 }, { 3, 175 }, { 4, 165 }, { 5, 130 }, { 6, 115 }, { 7, 100 },
                         { 8, 85 }, { 9, 65 } },
            scale * 9.0 / 31.0);
    } else if (encoder == "libvorbis") {
        // Vorbis's -q 0..10 (the scale arrives with 31 the best).
        kbps = along({ { 0, 64 }, { 1, 80 }, { 2, 96 }, { 3, 112 }, { 4, 128 }, { 5, 160 }, { 6, 192 }, { 7, 224 },
                         { 8, 256 }, { 9, 320 }, { 10, 500 } },
            scale * 10.0 / 31.0);
    }
    const double share = channels == 1 ? 0.6 : 1.0;
    return int64_t(kbps * 1000.0 * share);
}

// The rate at which a picture's single frame is counted.
constexpr int64_t StillFrameRate = 25;

// What a video encoder writes of the average it is given, measured here on moving pictures of a
// few seconds to a minute: libx264 and the others land on it or a little below, libxvid's single
// pass a fifth to two fifths above it.
double VideoTendency(const std::string& encoder)
{
    return encoder == "libxvid" ? 1.3 : 1.0;
}

} // namespace

void StreamSizePredictor::AddObserver(IItemSizePredictorObserver* observer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end()) {
        m_observers.push_back(observer);
    }
}

void StreamSizePredictor::RemoveObserver(IItemSizePredictorObserver* observer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void StreamSizePredictor::Stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_status == StatusPredicting) {
        m_status = StatusIdle;
    }
}

int StreamSizePredictor::GetStatus() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_status;
}

void StreamSizePredictor::SetItem(const std::shared_ptr<DataItem>& item)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_item = item;
    m_status = StatusIdle;
}

Proc::SizePredictor::Range StreamSizePredictor::Predict(const DataItem& item)
{
    const char* reason = nullptr;
    const boost::optional<Proc::SizePredictor::Range> range = TryPredict(item, &reason);
    if (!range) {
        throw AddCallStack<std::invalid_argument>(reason);
    }
    return *range;
}

boost::optional<Proc::SizePredictor::Range> StreamSizePredictor::TryPredict(const DataItem& item, const char** reason)
{
    const auto fail = [reason](const char* text) {
        if (reason) {
            *reason = text;
        }
        return boost::none;
    };
    const Conf::IPresetPtr presetObject = item.GetPreset();
    if (!presetObject) {
        return fail("The item has no preset");
    }
    const OstrelCore::PresetEncoding preset = OstrelCore::PresetEncoding::Read(*presetObject, item.GetTrimmedPreset());
    int64_t durationUs = item.GetDestinationDuration(true);
    // A still picture put into a video format becomes one frame, which stands alone and so is
    // coded whole: it costs about two frames' share of the rate.
    const bool stillSource = durationUs <= 0 && item.IsImage() && preset.hasVideo && !preset.still;
    if (stillSource) {
        durationUs = 2 * AV_TIME_BASE / StillFrameRate;
    }
    std::vector<Proc::SizePredictor::StreamRate> rates;
    std::vector<ModelStreamInfo> video;
    for (const ModelStreamInfo& info : item.GetVideoStreamsInfo()) {
        if (!info.attachedPicture && item.GetStreamEnabled(info.streamId)) {
            video.push_back(info);
            break;
        }
    }
    if (preset.hasVideo && !video.empty()) {
        Proc::SizePredictor::StreamRate rate;
        const Proc::VideoEncoderSetting& setting = preset.video;
        if (setting.bitrate > 0 && !preset.videoKeepsCodec) {
            rate.bitrate = setting.bitrate;
            rate.variable = setting.rateControl != Proc::VideoEncoderSetting::RateControl::ConstantBitrate;
        } else {
            // Kept or quality-driven: the source's rate is the best guess, and only a guess; a
            // preset that follows the source is given the source's rate as its average.
            rate.bitrate = video.front().bitrate;
            rate.variable = true;
        }
        if (!preset.videoKeepsCodec) {
            rate.tendency = VideoTendency(setting.encoder);
        }
        if (stillSource && rate.bitrate <= 0) {
            // The picture's own file is what one frame of it costs at its quality.
            rate.bitrate = int64_t(double(item.GetSourceMetadata().fileSize) * 8.0 * AV_TIME_BASE / double(durationUs));
        }
        rates.push_back(rate);
    }
    if (preset.hasAudio && !preset.still) {
        for (const ModelStreamInfo& info : OstrelCore::TranscodeJobBuilder::AudioTracksOf(item, preset)) {
            Proc::SizePredictor::StreamRate rate;
            const int sampleRate = preset.audio.sampleRate > 0 ? preset.audio.sampleRate : info.sampleRate;
            const int channels = preset.audio.channels > 0 ? preset.audio.channels : info.channels;
            rate.bitrate = preset.audioKeepsCodec ? info.bitrate : preset.audio.bitrate;
            if (rate.bitrate <= 0 && !preset.audioKeepsCodec && preset.audio.quality >= 0) {
                rate.bitrate = VariableAudioBitrate(preset.audio.encoder, preset.audio.quality, channels);
                rate.variable = true;
            }
            if (rate.bitrate <= 0) {
                rate.bitrate = PcmBitrate(preset.audio.encoder, sampleRate, channels);
            }
            if (rate.bitrate <= 0) {
                rate.bitrate = info.bitrate;
                rate.variable = true;
            }
            rates.push_back(rate);
        }
    }
    if (preset.still || durationUs <= 0 || rates.empty()) {
        return fail("The output's size cannot be reckoned from its bitrates");
    }
    return Proc::SizePredictor::Predict(preset.muxer, durationUs, rates);
}

void StreamSizePredictor::Start()
{
    std::shared_ptr<DataItem> item;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        item = m_item;
        m_status = StatusPredicting;
    }
    bool success = false;
    Proc::SizePredictor::Range range;
    if (item) {
        try {
            range = Predict(*item);
            success = range.high > 0;
        } catch (const std::exception&) {
            success = false;
        }
    }
    std::vector<IItemSizePredictorObserver*> observers;
    uint64_t size = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_status != StatusPredicting) {
            return; // stopped meanwhile
        }
        m_range = success ? range : Proc::SizePredictor::Range {};
        m_status = success ? StatusReady : StatusIdle;
        size = uint64_t(m_range.low + (m_range.high - m_range.low) / 2);
        observers = m_observers;
    }
    for (IItemSizePredictorObserver* observer : observers) {
        observer->OnPredictionFinished(success, size);
    }
}

std::uint64_t StreamSizePredictor::GetPredictedSize() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return uint64_t(m_range.low + (m_range.high - m_range.low) / 2);
}

Proc::SizePredictor::Range StreamSizePredictor::GetPredictedRange() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_range;
}

} // namespace Ostrel
} // namespace Zelmar
