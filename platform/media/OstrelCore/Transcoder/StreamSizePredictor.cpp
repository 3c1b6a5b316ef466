#include "media/OstrelCore/Transcoder/StreamSizePredictor.h"

#include "media/OstrelCore/Transcoder/TranscodeJobBuilder.h"

#include "base/Exception/Exception.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Transcoder/PresetEncoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>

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
    const Conf::IPresetPtr presetObject = item.GetPreset();
    if (!presetObject) {
        throw AddCallStack<std::invalid_argument>("The item has no preset");
    }
    const OstrelCore::PresetEncoding preset = OstrelCore::PresetEncoding::Read(*presetObject, item.GetTrimmedPreset());
    const int64_t durationUs = item.GetDestinationDuration(true);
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
            rate.maxBitrate = setting.maxBitrate;
            rate.variable = setting.rateControl != Proc::VideoEncoderSetting::RateControl::ConstantBitrate;
        } else {
            // Kept or quality-driven: the source's rate is the best guess, and only a guess.
            rate.bitrate = video.front().bitrate;
            rate.variable = true;
        }
        rates.push_back(rate);
    }
    if (preset.hasAudio && !preset.still) {
        for (const ModelStreamInfo& info : OstrelCore::TranscodeJobBuilder::AudioTracksOf(item, preset)) {
            Proc::SizePredictor::StreamRate rate;
            const int sampleRate = preset.audio.sampleRate > 0 ? preset.audio.sampleRate : info.sampleRate;
            const int channels = preset.audio.channels > 0 ? preset.audio.channels : info.channels;
            rate.bitrate = preset.audioKeepsCodec ? info.bitrate : preset.audio.bitrate;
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
        throw AddCallStack<std::invalid_argument>("The output's size cannot be reckoned from its bitrates");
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
